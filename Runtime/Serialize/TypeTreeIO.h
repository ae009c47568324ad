#pragma once
// The stored forms of type trees: the binary form (TypeTree::BlobWrite and
// BlobRead) and the recursive form of old serialized files.
#include "Runtime/Serialize/TypeTree.h"
#include <cstdint>

void WriteTypeTree(const TypeTree& tree, dynamic_array<std::uint8_t>& bytes, bool swap);

// The form a serialized file of formatVersion uses: binary for 10 and from 12
// on, recursive otherwise. A recursive read starts from a reset tree.
bool ReadTypeTree(TypeTree& tree, const std::uint8_t*& cursor, const std::uint8_t* end, int formatVersion, bool swap);

// A 4-byte format version followed by the recursive form of that version.
// At the end of the data the tree is reset and the answer is false.
bool ReadVersionedTypeTreeFromVector(TypeTree& tree, const std::uint8_t*& cursor, const std::uint8_t* end, bool swap);
