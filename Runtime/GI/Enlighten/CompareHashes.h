#pragma once
// The difference between the set realtime GI holds and the set it wants,
// both SortedHashArrays, walked in hash order.
#include "Runtime/Utilities/SortedHashArray.h"

template<class Current, class Wanted>
struct HashSetDifference
{
    explicit HashSetDifference(const MemLabelId& label = kMemTempAlloc) : removed(label), added(label) {}
    dynamic_array<Current> removed;
    dynamic_array<Wanted> added;
};

// Added plus removed entries; 0 without looking further when the two
// combined hashes are equal.
template<class Current, class CurrentHash, class Wanted, class WantedHash>
size_t CompareHashes(const SortedHashArray<Current, CurrentHash>& current, const SortedHashArray<Wanted, WantedHash>& wanted,
                     HashSetDifference<Current, Wanted>& diff)
{
    if (current.GetCombinedHash() == wanted.GetCombinedHash())
        return 0;
    const CurrentHash currentKey;
    const WantedHash wantedKey;
    size_t c = 0, w = 0;
    const size_t currentCount = current.size(), wantedCount = wanted.size();
    while (c < currentCount || w < wantedCount)
    {
        if (w == wantedCount)
            diff.removed.push_back(current[c++]);
        else if (c == currentCount)
            diff.added.push_back(wanted[w++]);
        else if (currentKey(current[c]) == wantedKey(wanted[w]))
        {
            ++c;
            ++w;
        }
        else if (wantedKey(wanted[w]) < currentKey(current[c]))
            diff.added.push_back(wanted[w++]);
        else
            diff.removed.push_back(current[c++]);
    }
    return diff.added.size() + diff.removed.size();
}
