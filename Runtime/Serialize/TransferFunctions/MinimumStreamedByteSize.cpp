#include "Runtime/Serialize/TransferFunctions/MinimumStreamedByteSize.h"

std::uint64_t GetMinimumByteSize(const TypeTreeIterator& node)
{
    const TypeTreeNode& record = *node.GetNode();
    if (record.m_ByteSize >= 0)
        return std::uint64_t(record.m_ByteSize);
    // An array may hold no elements: only its count is certain.
    if (record.m_IsArray)
        return 4;
    std::uint64_t size = 0;
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        size += GetMinimumByteSize(child);
    return size;
}
