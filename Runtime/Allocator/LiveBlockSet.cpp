#include "Runtime/Allocator/LiveBlockSet.h"
#include "Runtime/Allocator/BlockAddressHash.h"
#include <cstdlib>

namespace
{
    // Complements of addresses no block can have.
    const uintptr_t kEmpty = 0;
    const uintptr_t kTombstone = 1;
    const size_t kMinimumSetCapacity = 64;

    uintptr_t KeyOf(const void* block) { return ~reinterpret_cast<uintptr_t>(block); }
}

LiveBlockSet::~LiveBlockSet()
{
    std::free(m_Slots);
}

// The slot holding key, or the first free one of its probe sequence.
size_t LiveBlockSet::FindSlot(uintptr_t key) const
{
    size_t mask = m_Capacity - 1;
    size_t firstFree = m_Capacity;
    for (size_t i = HashBlockAddress(key) & mask;; i = (i + 1) & mask)
    {
        uintptr_t slot = m_Slots[i];
        if (slot == key)
            return i;
        if (slot == kEmpty)
            return firstFree != m_Capacity ? firstFree : i;
        if (slot == kTombstone && firstFree == m_Capacity)
            firstFree = i;
    }
}

bool LiveBlockSet::Rehash(size_t capacity)
{
    uintptr_t* slots = static_cast<uintptr_t*>(std::calloc(capacity, sizeof(uintptr_t)));
    if (slots == nullptr)
        return false;
    uintptr_t* oldSlots = m_Slots;
    size_t oldCapacity = m_Capacity;
    m_Slots = slots;
    m_Capacity = capacity;
    m_Tombstones = 0;
    for (size_t i = 0; i < oldCapacity; ++i)
    {
        if (oldSlots[i] != kEmpty && oldSlots[i] != kTombstone)
            m_Slots[FindSlot(oldSlots[i])] = oldSlots[i];
    }
    std::free(oldSlots);
    return true;
}

bool LiveBlockSet::Insert(const void* block)
{
    // Keep at least half the table empty so probes stay short and end.
    if ((m_Count + m_Tombstones + 1) * 2 > m_Capacity)
    {
        size_t capacity = m_Capacity < kMinimumSetCapacity ? kMinimumSetCapacity : m_Capacity;
        if ((m_Count + 1) * 2 > capacity / 2)
            capacity *= 2;
        if (!Rehash(capacity))
            return false;
    }
    uintptr_t key = KeyOf(block);
    size_t i = FindSlot(key);
    if (m_Slots[i] == key)
        return true;
    if (m_Slots[i] == kTombstone)
        --m_Tombstones;
    m_Slots[i] = key;
    ++m_Count;
    return true;
}

bool LiveBlockSet::Erase(const void* block)
{
    if (m_Capacity == 0)
        return false;
    uintptr_t key = KeyOf(block);
    size_t i = FindSlot(key);
    if (m_Slots[i] != key)
        return false;
    m_Slots[i] = kTombstone;
    --m_Count;
    ++m_Tombstones;
    return true;
}

bool LiveBlockSet::Contains(const void* block) const
{
    if (m_Capacity == 0)
        return false;
    uintptr_t key = KeyOf(block);
    return m_Slots[FindSlot(key)] == key;
}
