#pragma once
// stl_allocator with the pre-C++11 member types that Google's sparsehash
// tables still ask of their allocator.
#include "Runtime/Allocator/STLAllocator.h"

#include <limits>

template<typename T, MemLabelIdentifier L = kMemSTLId, int Align = 16>
class sparsehash_stl_allocator : public stl_allocator<T, L, Align>
{
public:
    typedef T* pointer;
    typedef const T* const_pointer;
    typedef T& reference;
    typedef const T& const_reference;

    template<typename U> struct rebind { typedef sparsehash_stl_allocator<U, L, Align> other; };

    sparsehash_stl_allocator() = default;
    template<typename U>
    sparsehash_stl_allocator(const sparsehash_stl_allocator<U, L, Align>& other) : stl_allocator<T, L, Align>(other) {}

    size_t max_size() const { return std::numeric_limits<size_t>::max() / sizeof(T); }
};
