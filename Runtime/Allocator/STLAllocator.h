/*
 * Gives standard containers memory from malloc_internal under label L. The allocation root is read
 * once, at default construction, and then travels with copies and rebinds, so allocate and
 * deallocate build the same label.
 */
#pragma once
// Standard-library allocator over a memory label; the owner is the thread's
// current allocation root at construction.
#include "Runtime/Allocator/MemoryMacros.h"
#include <cstddef>

template<typename T, MemLabelIdentifier L = kMemSTLId, int Align = 16>
class stl_allocator
{
public:
    typedef T value_type;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;

    template<typename U> struct rebind { typedef stl_allocator<U, L, Align> other; };

    AllocationRootReference* rootReference;

    stl_allocator() : rootReference(get_current_allocation_root_reference_internal()) {}
    stl_allocator(const stl_allocator& other) = default;
    // Containers rebind to their node type through this constructor. It takes over the source's
    // root; reading the thread's current root again could charge the nodes to another owner.
    template<typename U, MemLabelIdentifier L2, int A2>
    stl_allocator(const stl_allocator<U, L2, A2>& other) : rootReference(other.rootReference) {}

    MemLabelId GetLabel() const { return MemLabelId{L, rootReference}; }

    T* allocate(size_t n)
    {
        return static_cast<T*>(malloc_internal(n * sizeof(T), Align, GetLabel(), kAllocateOptionNone, "./Runtime/Allocator/STLAllocator", 72));
    }
    void deallocate(T* p, size_t) { free_alloc_internal(p, GetLabel()); }

    // The label identifier alone decides equality; element type, alignment and root play no part.
    template<typename U, MemLabelIdentifier L2, int A2>
    bool operator==(const stl_allocator<U, L2, A2>&) const { return L == L2; }
    template<typename U, MemLabelIdentifier L2, int A2>
    bool operator!=(const stl_allocator<U, L2, A2>&) const { return L != L2; }
};
