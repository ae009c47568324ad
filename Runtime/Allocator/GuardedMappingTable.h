#pragma once
// The live mappings of the debug allocator, keyed by user block, kept on the
// system heap so that lookups never read the blocks themselves (a freed or
// foreign address may not be readable). Not thread-safe: the owner locks.
#include <cstddef>
#include <cstdint>

class GuardedMappingTable
{
public:
    struct Mapping
    {
        void* start;
        size_t size;
    };

    GuardedMappingTable() = default;
    ~GuardedMappingTable();
    GuardedMappingTable(const GuardedMappingTable&) = delete;
    GuardedMappingTable& operator=(const GuardedMappingTable&) = delete;

    // False when the table could not grow.
    bool Insert(const void* block, const Mapping& mapping);
    // False when the block is not in the table.
    bool Find(const void* block, Mapping* mapping) const;
    bool Erase(const void* block, Mapping* mapping);
    size_t GetCount() const { return m_Count; }

private:
    struct Slot
    {
        uintptr_t block;  // 0 when empty
        Mapping mapping;
    };

    size_t SlotOf(uintptr_t block) const;
    bool Grow();

    Slot* m_Slots = nullptr;
    size_t m_Capacity = 0;  // a power of two, or 0
    size_t m_Count = 0;
};
