#pragma once
// A standard allocator for node containers (map, set, list): single nodes
// come one per block from the shared pool of their size ("mempoolalloc"), so
// frequent insertions and removals leave the general heap alone; larger
// requests go to the heap. Containers on different threads may use it.
#include "Runtime/Allocator/MemoryPoolImpl.h"
#include <cstddef>
#include <new>

template<class T>
class MemoryPoolNodeAllocator
{
public:
    typedef T value_type;

    MemoryPoolNodeAllocator() = default;
    template<class U>
    MemoryPoolNodeAllocator(const MemoryPoolNodeAllocator<U>&) {}

    T* allocate(size_t count)
    {
        if (count == 1)
            return static_cast<T*>(memory_pool_impl<sizeof(T)>::Allocate());
        return static_cast<T*>(::operator new(count * sizeof(T)));
    }
    void deallocate(T* node, size_t count)
    {
        if (count == 1)
            memory_pool_impl<sizeof(T)>::Deallocate(node);
        else
            ::operator delete(node);
    }

    template<class U>
    bool operator==(const MemoryPoolNodeAllocator<U>&) const { return true; }
    template<class U>
    bool operator!=(const MemoryPoolNodeAllocator<U>&) const { return false; }
};
