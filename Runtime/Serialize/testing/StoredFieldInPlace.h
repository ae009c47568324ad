#pragma once
// Test support: writes a value into a field of an object's own stored form at
// the place its type tree records, around the setters (which clamp), so that
// a test can store values out of range. Only for fields the object holds
// itself (not behind a pointer); false when the path names no such field of
// the value's size.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include <cstring>

template<class T>
bool StoreFieldInPlace(Object& object, const char* path, T value)
{
    TypeTree tree;
    GenerateTypeTree(object, &tree, kNoTransferInstructionFlags);
    const TypeTreeIterator node = FindAttributeInTypeTreeNoArrays(tree.Root(), path);
    if (node.IsNull() || node.ByteOffset() == TypeTree::kNoByteOffset || node->m_ByteSize != int(sizeof(T)))
        return false;
    std::memcpy(reinterpret_cast<char*>(&object) + node.ByteOffset(), &value, sizeof(T));
    return true;
}
