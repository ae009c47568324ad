#pragma once
// Growable slot arrays of the mesh (tiles, links, off-mesh connections): a
// free list threaded through each entry's next index, doubled from 4 by
// reallocation when it runs dry.
#include "Runtime/AI/Internal/NavMesh/NavMeshAlloc.h"

#include <cstdint>
#include <cstring>

// Takes the head of the free list, growing the array first when the list is
// empty; -1 when the capacity cannot grow. New entries are zeroed, then given
// to prepare(entry) before being chained in ascending order.
template <typename Slot, typename Prepare>
int32_t dtTakeSlot(Slot*& slots, int& capacity, int32_t& freeHead, int64_t maxCapacity, Prepare prepare)
{
    if (freeHead == -1)
    {
        const int64_t grown = capacity == 0 ? 4 : (int64_t)capacity * 2;
        if (grown > maxCapacity)
            return -1;
        Slot* bigger = (Slot*)dtReallocArray(slots, (size_t)grown, sizeof(Slot));
        if (bigger == nullptr)
            return -1;
        std::memset((void*)(bigger + capacity), 0, sizeof(Slot) * (size_t)(grown - capacity));
        for (int64_t i = capacity; i < grown; ++i)
        {
            prepare(bigger[i]);
            bigger[i].next = i + 1 < grown ? (int32_t)(i + 1) : -1;
        }
        freeHead = capacity;
        slots = bigger;
        capacity = (int)grown;
    }
    const int32_t index = freeHead;
    freeHead = slots[index].next;
    return index;
}
