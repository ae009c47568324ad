#pragma once
// Test support: writes a value into a field of an object's own stored form at
// the place its type tree records, around the setters (which clamp), so that
// a test can store values out of range, and reads one back where the test
// cannot include the class. Only for fields the object holds itself (not
// behind a pointer); false when the path names no such field of the value's
// size.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include <cstdint>
#include <cstring>

// The field's offset in the object, or TypeTree::kNoByteOffset.
inline std::uint32_t StoredFieldOffset(Object& object, const char* path, size_t size)
{
    TypeTree tree;
    GenerateTypeTree(object, &tree, kNoTransferInstructionFlags);
    const TypeTreeIterator node = FindAttributeInTypeTreeNoArrays(tree.Root(), path);
    if (node.IsNull() || node->m_ByteSize != int(size))
        return TypeTree::kNoByteOffset;
    return node.ByteOffset();
}

template<class T>
bool StoreFieldInPlace(Object& object, const char* path, T value)
{
    const std::uint32_t offset = StoredFieldOffset(object, path, sizeof(T));
    if (offset == TypeTree::kNoByteOffset)
        return false;
    std::memcpy(reinterpret_cast<char*>(&object) + offset, &value, sizeof(T));
    return true;
}

template<class T>
bool ReadFieldInPlace(Object& object, const char* path, T& value)
{
    const std::uint32_t offset = StoredFieldOffset(object, path, sizeof(T));
    if (offset == TypeTree::kNoByteOffset)
        return false;
    std::memcpy(&value, reinterpret_cast<const char*>(&object) + offset, sizeof(T));
    return true;
}
