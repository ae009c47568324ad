#pragma once
// Storage for the profiler's owner records. Every engine object is an owner,
// so making and destroying one must stay cheap: records live in fixed slots
// of large chunks, taken from and given back to a free list, instead of one
// heap block per record plus one tree node per set entry. The chunks are
// kept in address order and every slot knows whether it holds a record, so
// the live records can still be walked in ascending address order.
// Not thread-safe: the profiler calls it under its mutex.
#include "Runtime/Profiler/AllocationRootReference.h"
#include <cstddef>
#include <cstdint>

class AllocationRootPool
{
public:
    AllocationRootPool() = default;
    ~AllocationRootPool();
    AllocationRootPool(const AllocationRootPool&) = delete;
    AllocationRootPool& operator=(const AllocationRootPool&) = delete;

    // Storage for one record, counted live from now on; null when no chunk
    // can be allocated.
    void* Acquire();
    // Takes back the storage of a record already destroyed.
    void Release(void* record);

    size_t GetLiveCount() const { return m_LiveCount; }
    // Whether the address is a live record of this pool.
    bool HoldsLive(const void* record) const;
    size_t GetChunkCount() const { return m_ChunkCount; }

    // Calls visit(AllocationRootReference*) for every live record, lowest
    // address first.
    template<class Visitor>
    void ForEachLive(Visitor&& visit) const
    {
        for (size_t chunk = 0; chunk < m_ChunkCount; ++chunk)
            for (Slot& slot : m_Chunks[chunk]->slots)
                if (slot.live)
                    visit(reinterpret_cast<AllocationRootReference*>(slot.storage));
    }

    static const size_t kSlotsPerChunk = 256;

private:
    struct Slot
    {
        // First, so that a record's address is its slot's address.
        alignas(16) unsigned char storage[sizeof(AllocationRootReference)];
        Slot* nextFree;
        bool live;
    };
    struct Chunk
    {
        Slot slots[kSlotsPerChunk];
    };

    bool AddChunk();

    Slot* m_FreeList = nullptr;
    Chunk** m_Chunks = nullptr;
    size_t m_ChunkCount = 0;
    size_t m_ChunkCapacity = 0;
    size_t m_LiveCount = 0;
};
