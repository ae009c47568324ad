/*
 * Turns a sorted vector into a map by giving the base a comparator that sees only the key half of
 * each pair. Most members forward to the base, while operator[] works on the base's vector
 * directly and so has to keep the order itself. Keys are not const in the stored pairs: changing
 * one through an iterator would break the order that later searches rely on.
 */
#pragma once
// A map held as a vector of (key, value) pairs sorted by key; lookups are
// binary searches, inserting a present key leaves its pair unchanged.
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Utilities/sorted_vector.h"
#include <functional>
#include <utility>

// Orders pairs by key alone, and pairs against bare keys for lookups.
template<typename Key, typename Value, typename KeyCompare>
struct vector_map_key_compare
{
    typedef std::pair<Key, Value> pair_type;
    KeyCompare keyCompare;

    bool operator()(const pair_type& a, const pair_type& b) const { return keyCompare(a.first, b.first); }
    // The two mixed forms let a search compare a stored pair with a bare key, in either direction,
    // without building a Value for the probe.
    bool operator()(const pair_type& a, const Key& b) const { return keyCompare(a.first, b); }
    bool operator()(const Key& a, const pair_type& b) const { return keyCompare(a, b.first); }
};

template<typename Key, typename Value, typename Compare = std::less<Key>,
         typename Allocator = stl_allocator<std::pair<Key, Value>, kMemSTLId, 16> >
class vector_map : public sorted_vector<std::pair<Key, Value>, vector_map_key_compare<Key, Value, Compare>, Allocator>
{
    typedef sorted_vector<std::pair<Key, Value>, vector_map_key_compare<Key, Value, Compare>, Allocator> base;

public:
    typedef Key key_type;
    typedef Value mapped_type;
    typedef std::pair<Key, Value> value_type;
    typedef typename base::iterator iterator;
    typedef typename base::const_iterator const_iterator;
    typedef typename base::size_type size_type;

    vector_map() = default;
    explicit vector_map(const Compare& compare, const Allocator& allocator = Allocator())
        : base(vector_map_key_compare<Key, Value, Compare>{compare}, allocator) {}

    iterator find(const Key& key) { return base::find(key); }
    const_iterator find(const Key& key) const { return base::find(key); }
    size_type count(const Key& key) const { return base::count(key); }
    iterator lower_bound(const Key& key) { return base::lower_bound(key); }
    const_iterator lower_bound(const Key& key) const { return base::lower_bound(key); }
    iterator upper_bound(const Key& key) { return base::upper_bound(key); }
    const_iterator upper_bound(const Key& key) const { return base::upper_bound(key); }

    std::pair<iterator, bool> insert(const value_type& pair) { return this->insert_one(pair); }
    using base::erase;
    size_type erase(const Key& key) { return this->erase_one(key); }

    // The value of key, inserted default-constructed when absent.
    Value& operator[](const Key& key)
    {
        // With keys 2 and 5, asking for 3 lands on 5; 3 orders before 5, so 3 is absent and goes
        // in at that spot. Asking for 5 lands on 5 and inserts nothing. The end test comes first
        // because end cannot be dereferenced.
        iterator it = base::lower_bound(key);
        if (it == this->c.end() || this->comp(key, *it))
            it = this->c.insert(it, value_type(key, Value()));
        // The reference points into the vector, so a later insert or erase may invalidate it.
        return it->second;
    }
};
