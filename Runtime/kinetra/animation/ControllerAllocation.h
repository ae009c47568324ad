#pragma once
// Typed construction through the animation core's two-operation allocator,
// for the controller's records: single records and value-initialised arrays
// (count 0 gives null).
#include "Runtime/kinetra/memory/Allocator.h"

#include <cstdint>
#include <new>

namespace kinetra
{
namespace animation
{
template<class T>
T* ConstructRecord(memory::Allocator& alloc)
{
    void* block = alloc.Allocate(sizeof(T), alignof(T));
    return block != nullptr ? new (block) T() : nullptr;
}

template<class T>
void DestroyRecord(T* record, memory::Allocator& alloc)
{
    if (record == nullptr)
        return;
    record->~T();
    alloc.Deallocate(record);
}

template<class T>
T* ConstructRecordArray(std::uint32_t count, memory::Allocator& alloc)
{
    if (count == 0)
        return nullptr;
    void* block = alloc.Allocate(sizeof(T) * std::size_t(count), alignof(T));
    if (block == nullptr)
        return nullptr;
    T* items = static_cast<T*>(block);
    for (std::uint32_t i = 0; i < count; ++i)
        new (items + i) T();
    return items;
}

template<class T>
void DestroyRecordArray(T* items, std::uint32_t count, memory::Allocator& alloc)
{
    if (items == nullptr)
        return;
    for (std::uint32_t i = 0; i < count; ++i)
        items[i].~T();
    alloc.Deallocate(items);
}
} // namespace animation
} // namespace kinetra
