#pragma once
// A vector kept in ascending order without two equivalent elements; the
// storage of vector_set and vector_map. Lookups are binary searches.
//
// Compare orders two values; for keyed lookups it also orders a value against
// a key and a key against a value (see vector_map).
#include <algorithm>
#include <utility>
#include <vector>

template<typename Value, typename Compare, typename Allocator>
class sorted_vector
{
public:
    typedef std::vector<Value, Allocator> container_type;
    typedef Value value_type;
    typedef Compare value_compare;
    typedef typename container_type::iterator iterator;
    typedef typename container_type::const_iterator const_iterator;
    typedef typename container_type::size_type size_type;

    sorted_vector() = default;
    explicit sorted_vector(const Compare& compare, const Allocator& allocator = Allocator())
        : c(allocator), comp(compare) {}

    iterator begin() { return c.begin(); }
    iterator end() { return c.end(); }
    const_iterator begin() const { return c.begin(); }
    const_iterator end() const { return c.end(); }
    size_type size() const { return c.size(); }
    bool empty() const { return c.empty(); }
    size_type capacity() const { return c.capacity(); }
    void reserve(size_type n) { c.reserve(n); }
    void clear() { c.clear(); }
    const Value& operator[](size_type index) const { return c[index]; }

    // First element not ordered before key.
    template<typename Key>
    iterator lower_bound(const Key& key)
    {
        return std::lower_bound(c.begin(), c.end(), key, comp);
    }
    template<typename Key>
    const_iterator lower_bound(const Key& key) const
    {
        return std::lower_bound(c.begin(), c.end(), key, comp);
    }
    // First element ordered after key.
    template<typename Key>
    iterator upper_bound(const Key& key)
    {
        return std::upper_bound(c.begin(), c.end(), key, comp);
    }
    template<typename Key>
    const_iterator upper_bound(const Key& key) const
    {
        return std::upper_bound(c.begin(), c.end(), key, comp);
    }

    template<typename Key>
    iterator find(const Key& key)
    {
        iterator it = lower_bound(key);
        return it != c.end() && !comp(key, *it) ? it : c.end();
    }
    template<typename Key>
    const_iterator find(const Key& key) const
    {
        const_iterator it = lower_bound(key);
        return it != c.end() && !comp(key, *it) ? it : c.end();
    }
    template<typename Key>
    size_type count(const Key& key) const { return find(key) != c.end() ? 1 : 0; }

    // Inserts in order; an equivalent element already present stays unchanged
    // and the result's flag is false.
    std::pair<iterator, bool> insert_one(const Value& value)
    {
        iterator it = lower_bound(value);
        if (it != c.end() && !comp(value, *it))
            return std::make_pair(it, false);
        return std::make_pair(c.insert(it, value), true);
    }

    iterator erase(iterator position) { return c.erase(position); }
    iterator erase(iterator first, iterator last) { return c.erase(first, last); }
    template<typename Key>
    size_type erase_one(const Key& key)
    {
        iterator it = find(key);
        if (it == c.end())
            return 0;
        c.erase(it);
        return 1;
    }

    // For bulk filling: append unsorted, then restore the order once with
    // sort_clear_duplicates.
    void push_unsorted(const Value& value) { c.push_back(value); }

    // Stable sort, then of each run of equivalent elements the first stays;
    // the capacity is kept.
    void sort_clear_duplicates()
    {
        std::stable_sort(c.begin(), c.end(), comp);
        if (c.empty())
            return;
        iterator kept = c.begin();
        for (iterator it = c.begin() + 1; it != c.end(); ++it)
        {
            if (comp(*kept, *it))
            {
                ++kept;
                if (kept != it)
                    *kept = std::move(*it);
            }
        }
        c.erase(kept + 1, c.end());
    }

    container_type& get_vector() { return c; }
    const container_type& get_vector() const { return c; }

protected:
    container_type c;
    Compare comp;
};
