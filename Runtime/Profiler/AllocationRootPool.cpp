#include "Runtime/Profiler/AllocationRootPool.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include <algorithm>
#include <cstring>

AllocationRootPool::~AllocationRootPool()
{
    for (size_t chunk = 0; chunk < m_ChunkCount; ++chunk)
        free_alloc_internal(m_Chunks[chunk], kMemMemoryProfiler);
    free_alloc_internal(m_Chunks, kMemMemoryProfiler);
}

void* AllocationRootPool::Acquire()
{
    if (m_FreeList == nullptr && !AddChunk())
        return nullptr;
    Slot* slot = m_FreeList;
    m_FreeList = slot->nextFree;
    slot->live = true;
    ++m_LiveCount;
    return slot->storage;
}

void AllocationRootPool::Release(void* record)
{
    Slot* slot = reinterpret_cast<Slot*>(record);
    slot->live = false;
    slot->nextFree = m_FreeList;
    m_FreeList = slot;
    --m_LiveCount;
}

bool AllocationRootPool::HoldsLive(const void* record) const
{
    for (size_t chunk = 0; chunk < m_ChunkCount; ++chunk)
    {
        const uintptr_t first = reinterpret_cast<uintptr_t>(m_Chunks[chunk]->slots);
        const uintptr_t address = reinterpret_cast<uintptr_t>(record);
        if (address >= first && address < first + sizeof(Chunk))
            return (address - first) % sizeof(Slot) == 0 && reinterpret_cast<const Slot*>(address)->live;
    }
    return false;
}

bool AllocationRootPool::AddChunk()
{
    if (m_ChunkCount == m_ChunkCapacity)
    {
        size_t capacity = m_ChunkCapacity ? m_ChunkCapacity * 2 : 16;
        Chunk** chunks = static_cast<Chunk**>(NORVO_MALLOC_NULL(kMemMemoryProfiler, capacity * sizeof(Chunk*)));
        if (chunks == nullptr)
            return false;
        if (m_ChunkCount)
            std::memcpy(chunks, m_Chunks, m_ChunkCount * sizeof(Chunk*));
        free_alloc_internal(m_Chunks, kMemMemoryProfiler);
        m_Chunks = chunks;
        m_ChunkCapacity = capacity;
    }
    Chunk* chunk = static_cast<Chunk*>(NORVO_MALLOC_NULL(kMemMemoryProfiler, sizeof(Chunk)));
    if (chunk == nullptr)
        return false;
    Chunk** position = std::lower_bound(m_Chunks, m_Chunks + m_ChunkCount, chunk);
    std::memmove(position + 1, position, (m_Chunks + m_ChunkCount - position) * sizeof(Chunk*));
    *position = chunk;
    ++m_ChunkCount;

    // Lowest slot first out, so a fresh chunk fills in address order.
    for (size_t i = kSlotsPerChunk; i-- > 0;)
    {
        chunk->slots[i].live = false;
        chunk->slots[i].nextFree = m_FreeList;
        m_FreeList = &chunk->slots[i];
    }
    return true;
}
