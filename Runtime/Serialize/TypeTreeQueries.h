#pragma once
// Questions asked of type trees by the readers: layout compatibility,
// container parts, reference class names and debug paths.
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Serialize/TypeTree.h"
#include <string>

// Whether the two subtrees give the same streamed bytes: equal byte sizes,
// versions, names, type names and kMetaAlignAfter at every node, with the
// same children in the same order. Array marks, indices and offsets are not
// compared.
bool IsStreamedBinaryCompatible(const TypeTreeIterator& a, const TypeTreeIterator& b);
// The same, and every pair of nodes has the same index.
bool IsStreamedBinaryCompatibleAndIndices(const TypeTreeIterator& a, const TypeTreeIterator& b);

// The "data" node under a container's "Array"; null without that structure.
TypeTreeIterator GetContainerElementType(const TypeTreeIterator& container);
// The element count a container keeps at the start of its memory.
int GetContainerArraySize(const TypeTreeIterator& container, const void* address);

// Characters before the first '.' of a field path (all when there is none).
int FindTypeTreeSeperator(const char* path);

// "Mesh" for "PPtr<Mesh>"; empty for script references and other types.
core::string ExtractPPtrClassName(const TypeTreeIterator& node);
// "Foo" for "PPtr<$Foo>"; empty for engine references and other types.
core::string ExtractMonoPPtrClassName(const TypeTreeIterator& node);

// Appends the node's ancestry for messages: " -> " and the parent's path,
// then "name(type) ".
void GetTypePath(const TypeTreeIterator& node, std::string& text);
