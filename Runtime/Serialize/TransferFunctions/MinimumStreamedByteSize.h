#pragma once
// The fewest bytes one value of a type can take in a streamed stream: fixed
// fields count their bytes, every container its 32-bit count only. Readers
// use it to refuse element counts that cannot fit in what is left of an
// object before they resize anything.
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include <cstdint>

// The same for a node of a generated or stored tree.
std::uint64_t GetMinimumByteSize(const TypeTreeIterator& node);

template<class T>
std::uint64_t ComputeMinimumStreamedByteSize()
{
    if (SerializeTraits<T>::IsBasicType())
        return sizeof(T);
    TypeTree tree(kMemTempAlloc);
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
    T value = T();
    proxy.Transfer(value, "data");
    return GetMinimumByteSize(tree.Root());
}

// Computed once per type.
template<class T>
std::uint64_t GetMinimumStreamedByteSize()
{
    static const std::uint64_t size = ComputeMinimumStreamedByteSize<T>();
    return size;
}
