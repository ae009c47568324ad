#pragma once
// Set of block addresses, stored on the system heap so that it never calls
// back into the memory manager. Addresses are kept complemented: leak
// checkers scanning memory must not take the set for a reference that keeps
// the blocks alive.
#include <cstddef>
#include <cstdint>

class LiveBlockSet
{
public:
    LiveBlockSet() = default;
    ~LiveBlockSet();
    LiveBlockSet(const LiveBlockSet&) = delete;
    LiveBlockSet& operator=(const LiveBlockSet&) = delete;

    // False when the set could not grow; the address is then not recorded.
    bool Insert(const void* block);
    // False when the address was not in the set.
    bool Erase(const void* block);
    bool Contains(const void* block) const;
    size_t GetCount() const { return m_Count; }
    size_t GetTableBytes() const { return m_Capacity * sizeof(uintptr_t); }

private:
    size_t FindSlot(uintptr_t key) const;
    bool Rehash(size_t capacity);

    uintptr_t* m_Slots = nullptr;
    size_t m_Capacity = 0;  // a power of two, or 0
    size_t m_Count = 0;
    size_t m_Tombstones = 0;
};
