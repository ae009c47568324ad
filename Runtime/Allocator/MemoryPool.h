#pragma once
// Blocks of one fixed size carved from large allocations (bubbles), with
// freed blocks on an intrusive free list. Not thread-safe: a pool belongs to
// one thread at a time.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/dynamic_array.h"

class MemoryPool
{
public:
    // A free block holds the list link, so blocks are at least a pointer
    // wide; bubbles are whole multiples of 4096 bytes. The flag and the name
    // are not kept.
    MemoryPool(bool threadCheck, const char* name, int blockSize, int bubbleSize, MemLabelId label = kMemPoolAlloc, int alignment = 16);
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    void* Allocate() { return Allocate((unsigned long)m_BlockSize); }
    // Null, with an error, for more than the block size; null when no bubble
    // can be added.
    void* Allocate(unsigned long size);
    // The block is the next one Allocate returns.
    void Deallocate(void* block);
    // Adds bytes / (bubble capacity) + 1 bubbles, even with automatic
    // allocation off.
    void PreallocateMemory(int bytes);
    // Frees every bubble; blocks handed out before become invalid.
    void DeallocateAll();
    // Forgets the free blocks without freeing anything.
    void Reset() { m_FreeList = nullptr; }

    void SetAllocateMemoryAutomatically(bool automatic) { m_AllocateMemoryAutomatically = automatic; }
    bool GetAllocateMemoryAutomatically() const { return m_AllocateMemoryAutomatically; }
    int GetBlockSize() const { return m_BlockSize; }
    int GetBubbleSize() const { return m_BubbleSize; }
    int GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    size_t GetBubbleCount() const { return m_Bubbles.size(); }

    // Pools living until shutdown; StaticDestroy frees and deletes them
    // (they must have been made with NORVO_NEW under kMemPoolAlloc).
    static void RegisterStaticMemoryPool(MemoryPool* pool);
    static void StaticInitialize(void* userData = nullptr);
    static void StaticDestroy(void* userData = nullptr);

private:
    void AllocNewBubble();
    static void* NextOf(void* block);
    static void SetNext(void* block, void* next);

    int m_BlockSize;
    int m_BubbleSize;
    int m_BlocksPerBubble;
    dynamic_array<void*> m_Bubbles;
    void* m_FreeList;
    bool m_AllocateMemoryAutomatically;
    int m_Alignment;
    MemLabelId m_Label;
};
