#pragma once
// A map stored as an array of pairs sorted by key, held in memory exactly in
// stored order (no sorting, no merging of equal keys) and searched by lower
// bound. Its stored shape is that of a map: "map" > "Array" > "size", "data"
// ("pair" > "first", "second").
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <algorithm>
#include <cstdint>
#include <utility>

template<class Key, class Value>
struct StoredOrderMap
{
    typedef std::pair<Key, Value> Entry;

    StoredOrderMap() : entries(kMemDynamicArray) {}

    // Null when the key is absent.
    const Value* Find(const Key& key) const
    {
        const Entry* found = std::lower_bound(entries.begin(), entries.end(), key,
                                              [](const Entry& entry, const Key& wanted) { return entry.first < wanted; });
        if (found == entries.end() || found->first != key)
            return nullptr;
        return &found->second;
    }

    dynamic_array<Entry> entries;
};

template<class Key, class Value>
class SerializeTraits<StoredOrderMap<Key, Value>>
    : public SerializeTraitsForContainer<StoredOrderMap<Key, Value>, std::pair<Key, Value>>
{
public:
    static const char* GetTypeString() { return "map"; }

    template<class TransferFunction>
    static void Transfer(StoredOrderMap<Key, Value>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data.entries, kNoTransferFlags);
    }
};
