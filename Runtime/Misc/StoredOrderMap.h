#pragma once
// A map stored as an array of pairs sorted by key, held in memory exactly in
// stored order (no sorting, no merging of equal keys) and searched by lower
// bound. Its stored shape is that of a map: "map" > "Array" > "size", "data"
// ("pair" > "first", "second").
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/Utilities/Hash128.h"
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

// A hash is stored as its 16 bytes in order.
template<>
class SerializeTraits<Hash128> : public SerializeTraitsBase<Hash128>
{
public:
    static const char* GetTypeString() { return "Hash128"; }
    static bool MightContainPPtr() { return false; }

    template<class TransferFunction>
    static void Transfer(Hash128& data, TransferFunction& transfer)
    {
        static const char* const kByteNames[16] = {"bytes[0]",  "bytes[1]",  "bytes[2]",  "bytes[3]",
                                                   "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
                                                   "bytes[8]",  "bytes[9]",  "bytes[10]", "bytes[11]",
                                                   "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(data.hashData.bytes[i], kByteNames[i]);
    }
};
