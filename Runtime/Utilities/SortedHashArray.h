#pragma once
// A set of elements keyed by a Hash128, kept as one array that is sorted and
// cleared of duplicate keys lazily, on the first read after a change. Also
// keeps a hash over the whole set, so that two sets compare in one step.
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/ScratchBuffer.h"
#include "Runtime/Utilities/SpookyV2.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <algorithm>
#include <type_traits>

extern ProfilerInformation gSortedHashArraySortMarker;

// The key of an element is its leading Hash128.
template<class T>
struct DefaultHashFunctor
{
    static_assert(std::is_standard_layout_v<T>, "the element must start with its Hash128 key");
    const Hash128& operator()(const T& element) const { return *reinterpret_cast<const Hash128*>(&element); }
};

template<>
struct DefaultHashFunctor<Hash128>
{
    const Hash128& operator()(const Hash128& element) const { return element; }
};

template<class T, class HashFunctor = DefaultHashFunctor<T>>
class SortedHashArray
{
public:
    typedef const T* const_iterator;

    explicit SortedHashArray(const MemLabelId& label = kMemDynamicArray)
        : m_Elements(label), m_NeedsSort(false), m_CombinedHashDirty(false) {}

    // No duplicate check here: that waits for the next sort.
    void push_back(const T& element)
    {
        m_Elements.push_back(element);
        MarkChanged();
    }

    // Takes out the element with this key, if there is one.
    void remove(const Hash128& key)
    {
        size_t index;
        if (!find_index(key, index))
            return;
        remove_at(index);
        MarkChanged();
    }

    // Takes out every element whose key is listed, in any order. Indices are
    // collected first, then the holes are filled from the end downwards, so
    // no element moves before its own removal.
    void remove(const Hash128* keys, size_t count)
    {
        if (count == 0)
            return;
        ScratchBuffer scratch(count * sizeof(uint32_t));
        uint32_t* indices = scratch.As<uint32_t>();
        if (indices == nullptr)
            return;
        size_t found = 0;
        for (size_t i = 0; i < count; ++i)
        {
            size_t index;
            if (find_index(keys[i], index))
                indices[found++] = uint32_t(index);
        }
        // A key listed twice must not take out a second, unrelated element.
        std::sort(indices, indices + found);
        found = size_t(std::unique(indices, indices + found) - indices);
        for (size_t i = found; i-- > 0;)
            remove_at(indices[i]);
        if (found != 0)
            MarkChanged();
    }

    // Sorts by key and drops later elements of equal keys; a no-op while
    // nothing changed. Const because every read calls it first.
    void sort() const
    {
        if (!m_NeedsSort)
            return;
        if (m_Elements.size() > 1)
        {
            PROFILER_AUTO(gSortedHashArraySortMarker);
            const HashFunctor& key = m_HashFunctor;
            std::sort(m_Elements.begin(), m_Elements.end(), [&key](const T& a, const T& b) { return key(a) < key(b); });
            T* last = std::unique(m_Elements.begin(), m_Elements.end(),
                                  [&key](const T& a, const T& b) { return key(a) == key(b); });
            m_Elements.resize_uninitialized(size_t(last - m_Elements.begin()));
        }
        m_NeedsSort = false;
    }

    bool exists(const Hash128& key) const
    {
        size_t index;
        return find_index(key, index);
    }
    // The element with this key, or null.
    const T* find(const Hash128& key) const
    {
        size_t index;
        return find_index(key, index) ? &m_Elements[index] : nullptr;
    }

    size_t size() const { sort(); return m_Elements.size(); }
    bool empty() const { return size() == 0; }
    const T& operator[](size_t index) const { sort(); return m_Elements[index]; }
    const_iterator begin() const { sort(); return m_Elements.begin(); }
    const_iterator end() const { sort(); return m_Elements.end(); }
    void clear()
    {
        m_Elements.clear();
        MarkChanged();
    }

    // SpookyHash chained over the keys in sorted order, from zero; zero for
    // an empty set.
    const Hash128& GetCombinedHash() const
    {
        if (m_CombinedHashDirty)
        {
            sort();
            Hash128 combined;
            for (const T& element : m_Elements)
                SpookyHash::Hash128(&m_HashFunctor(element), sizeof(Hash128), &combined.hashData.u64[0], &combined.hashData.u64[1]);
            m_CombinedHash = combined;
            m_CombinedHashDirty = false;
        }
        return m_CombinedHash;
    }

    // Sets with equal combined hashes are taken to be equal.
    friend bool operator==(const SortedHashArray& a, const SortedHashArray& b) { return a.GetCombinedHash() == b.GetCombinedHash(); }

private:
    void MarkChanged()
    {
        m_NeedsSort = true;
        m_CombinedHashDirty = true;
    }

    bool find_index(const Hash128& key, size_t& index) const
    {
        sort();
        const HashFunctor& keyOf = m_HashFunctor;
        const T* found = std::lower_bound(m_Elements.begin(), m_Elements.end(), key,
                                          [&keyOf](const T& element, const Hash128& k) { return keyOf(element) < k; });
        if (found == m_Elements.end() || !(keyOf(*found) == key))
            return false;
        index = size_t(found - m_Elements.begin());
        return true;
    }

    void remove_at(size_t index)
    {
        m_Elements[index] = m_Elements.back();
        m_Elements.pop_back();
    }

    HashFunctor m_HashFunctor;
    mutable dynamic_array<T> m_Elements;
    mutable bool m_NeedsSort;
    mutable Hash128 m_CombinedHash;
    mutable bool m_CombinedHashDirty;
};
