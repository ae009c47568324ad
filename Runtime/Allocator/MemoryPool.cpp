/*
 * Serves fixed-size blocks by popping a linked free list whose links sit inside the free blocks
 * themselves. When the list is empty, Allocate has AllocNewBubble take a larger chunk, thread its
 * blocks together and put them at the head. Deallocate pushes a block back without returning
 * memory; bubbles go back to the heap only all at once, in DeallocateAll. Pools in gStaticPools
 * are torn down together by StaticDestroy.
 */
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"
#include <cstring>

namespace
{
    const int kBubbleGranularity = 4096;
    const int kMinimumBlockSize = int(sizeof(void*));

    typedef dynamic_array<MemoryPool*> StaticPoolList;
    StaticPoolList* gStaticPools = nullptr;

    RegisterRuntimeInitializeAndCleanup gStaticPoolsRegistration(MemoryPool::StaticInitialize, MemoryPool::StaticDestroy, 0);
}

MemoryPool::MemoryPool(bool /*threadCheck*/, const char* /*name*/, int blockSize, int bubbleSize, MemLabelId label, int alignment)
    : m_BlockSize(blockSize < kMinimumBlockSize ? kMinimumBlockSize : blockSize)
    , m_BubbleSize(((bubbleSize > 0 ? bubbleSize : 1) + kBubbleGranularity - 1) / kBubbleGranularity * kBubbleGranularity)
    , m_BlocksPerBubble(0)
    , m_Bubbles(label)
    , m_FreeList(nullptr)
    , m_AllocateMemoryAutomatically(true)
    , m_Alignment(alignment)
    , m_Label(label)
{
    // Keeps at least one block in every bubble; linking the last block and the division in
    // PreallocateMemory both rely on that.
    if (m_BubbleSize < m_BlockSize)
        m_BubbleSize = (m_BlockSize + kBubbleGranularity - 1) / kBubbleGranularity * kBubbleGranularity;
    m_BlocksPerBubble = m_BubbleSize / m_BlockSize;
}

MemoryPool::~MemoryPool()
{
    DeallocateAll();
}

// Links are copied bytewise: blocks of an odd size are not pointer-aligned.
void* MemoryPool::NextOf(void* block)
{
    void* next;
    memcpy(&next, block, sizeof(next));
    return next;
}

void MemoryPool::SetNext(void* block, void* next)
{
    memcpy(block, &next, sizeof(next));
}

void MemoryPool::AllocNewBubble()
{
    if (!m_AllocateMemoryAutomatically)
        return;
    char* bubble = static_cast<char*>(NORVO_MALLOC_ALIGNED(m_Label, size_t(m_BubbleSize), size_t(m_Alignment)));
    if (bubble != nullptr)
    {
        m_Bubbles.push_back(bubble);
        // Links run upwards in address, so a fresh bubble is handed out front to back.
        for (int i = 0; i + 1 < m_BlocksPerBubble; ++i)
            SetNext(bubble + size_t(i) * m_BlockSize, bubble + size_t(i + 1) * m_BlockSize);
        // The previous list hangs behind the last new block, so no free block is lost when
        // PreallocateMemory grows a pool that still has some.
        SetNext(bubble + size_t(m_BlocksPerBubble - 1) * m_BlockSize, m_FreeList);
        m_FreeList = bubble;
    }
    // A failed allocation is reported only if no older free block remains to be served.
    if (m_FreeList == nullptr)
        ErrorString("out of memory!");
}

void* MemoryPool::Allocate(unsigned long size)
{
    if (size > (unsigned long)m_BlockSize)
    {
        ErrorString(Format("requested larger amount than block size! requested: %d, blocksize: %d", (int)size, m_BlockSize));
        return nullptr;
    }
    if (m_FreeList == nullptr)
        AllocNewBubble();
    void* block = m_FreeList;
    // The link has to be read before the caller gets the block and writes over it.
    if (block != nullptr)
        m_FreeList = NextOf(block);
    return block;
}

void MemoryPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    SetNext(block, m_FreeList);
    m_FreeList = block;
}

void MemoryPool::PreallocateMemory(int bytes)
{
    const bool automatic = m_AllocateMemoryAutomatically;
    m_AllocateMemoryAutomatically = true;
    // With 12-byte blocks a bubble holds 341 * 12 = 4092 usable bytes, so 5000 bytes give 5000 /
    // 4092 + 1 = 2 bubbles.
    const int bubbles = (bytes > 0 ? bytes : 0) / (m_BlockSize * m_BlocksPerBubble) + 1;
    for (int i = 0; i < bubbles; ++i)
        AllocNewBubble();
    m_AllocateMemoryAutomatically = automatic;
}

void MemoryPool::DeallocateAll()
{
    for (void* bubble : m_Bubbles)
        NORVO_FREE(m_Label, bubble);
    m_Bubbles.clear_and_free();
    // The links lived in the bubbles just freed, so the head must be dropped too; the pool can
    // then grow afresh.
    m_FreeList = nullptr;
}

void MemoryPool::RegisterStaticMemoryPool(MemoryPool* pool)
{
    if (gStaticPools == nullptr)
        StaticInitialize();
    gStaticPools->push_back(pool);
}

void MemoryPool::StaticInitialize(void*)
{
    if (gStaticPools == nullptr)
        gStaticPools = NORVO_NEW(StaticPoolList, kMemPoolAlloc)(kMemPoolAlloc);
}

void MemoryPool::StaticDestroy(void*)
{
    if (gStaticPools == nullptr)
        return;
    for (MemoryPool* pool : *gStaticPools)
    {
        pool->DeallocateAll();
        NORVO_DELETE(pool, kMemPoolAlloc);
    }
    NORVO_DELETE(gStaticPools, kMemPoolAlloc);
}
