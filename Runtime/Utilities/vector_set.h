#pragma once
// A sorted set held in one vector: cheap to iterate and small in memory;
// insertion and removal move the later elements.
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Utilities/sorted_vector.h"
#include <functional>
#include <utility>

template<typename T, typename Compare = std::less<T>, typename Allocator = stl_allocator<T, kMemSTLId, 16> >
class vector_set : public sorted_vector<T, Compare, Allocator>
{
    typedef sorted_vector<T, Compare, Allocator> base;

public:
    typedef T key_type;
    typedef typename base::iterator iterator;
    typedef typename base::size_type size_type;

    vector_set() = default;
    explicit vector_set(const Compare& compare, const Allocator& allocator = Allocator()) : base(compare, allocator) {}

    std::pair<iterator, bool> insert(const T& value) { return this->insert_one(value); }
    using base::erase;
    size_type erase(const T& value) { return this->erase_one(value); }

    // Takes [first, last) as given, then sorts and keeps the first of each
    // run of equivalent elements.
    template<typename InputIterator>
    void assign_clear_duplicates(InputIterator first, InputIterator last)
    {
        this->c.assign(first, last);
        this->sort_clear_duplicates();
    }
};
