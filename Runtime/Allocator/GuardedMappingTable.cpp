#include "Runtime/Allocator/GuardedMappingTable.h"
#include "Runtime/Allocator/BlockAddressHash.h"
#include "Runtime/Allocator/MemoryManager.h"

namespace
{
    const size_t kMinimumTableCapacity = 64;
}

GuardedMappingTable::~GuardedMappingTable()
{
    MemoryManager::LowLevelFree(m_Slots, m_Capacity * sizeof(Slot));
}

// The slot holding the block, or the empty slot ending its probe sequence.
size_t GuardedMappingTable::SlotOf(uintptr_t block) const
{
    const size_t mask = m_Capacity - 1;
    size_t i = HashBlockAddress(block) & mask;
    while (m_Slots[i].block != 0 && m_Slots[i].block != block)
        i = (i + 1) & mask;
    return i;
}

bool GuardedMappingTable::Grow()
{
    size_t capacity = m_Capacity ? m_Capacity * 2 : kMinimumTableCapacity;
    Slot* slots = static_cast<Slot*>(MemoryManager::LowLevelCAllocate(capacity, sizeof(Slot)));
    if (slots == nullptr)
        return false;
    Slot* old = m_Slots;
    size_t oldCapacity = m_Capacity;
    m_Slots = slots;
    m_Capacity = capacity;
    for (size_t i = 0; i < oldCapacity; ++i)
    {
        if (old[i].block != 0)
            m_Slots[SlotOf(old[i].block)] = old[i];
    }
    MemoryManager::LowLevelFree(old, oldCapacity * sizeof(Slot));
    return true;
}

bool GuardedMappingTable::Insert(const void* block, const Mapping& mapping)
{
    uintptr_t key = reinterpret_cast<uintptr_t>(block);
    if (key == 0)
        return false;
    if ((m_Count + 1) * 2 > m_Capacity && !Grow())
        return false;
    Slot& slot = m_Slots[SlotOf(key)];
    if (slot.block == 0)
        m_Count += 1;
    slot.block = key;
    slot.mapping = mapping;
    return true;
}

bool GuardedMappingTable::Find(const void* block, Mapping* mapping) const
{
    uintptr_t key = reinterpret_cast<uintptr_t>(block);
    if (m_Capacity == 0 || key == 0)
        return false;
    const Slot& slot = m_Slots[SlotOf(key)];
    if (slot.block != key)
        return false;
    if (mapping != nullptr)
        *mapping = slot.mapping;
    return true;
}

bool GuardedMappingTable::Erase(const void* block, Mapping* mapping)
{
    uintptr_t key = reinterpret_cast<uintptr_t>(block);
    if (m_Capacity == 0 || key == 0)
        return false;
    const size_t mask = m_Capacity - 1;
    size_t hole = SlotOf(key);
    if (m_Slots[hole].block != key)
        return false;
    if (mapping != nullptr)
        *mapping = m_Slots[hole].mapping;
    m_Slots[hole].block = 0;
    m_Count -= 1;

    // Shift later members of the probe run back so that no lookup stops early.
    for (size_t i = (hole + 1) & mask; m_Slots[i].block != 0; i = (i + 1) & mask)
    {
        size_t home = HashBlockAddress(m_Slots[i].block) & mask;
        bool homeBetweenHoleAndSlot = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
        if (homeBetweenHoleAndSlot)
            continue;
        m_Slots[hole] = m_Slots[i];
        m_Slots[i].block = 0;
        hole = i;
    }
    return true;
}
