#pragma once
// Job memory (TempJobAlloc): short-lived blocks handed between threads. Blocks
// are carved linearly from a current block with two atomic additions and no
// lock; a block is reused whole once all its allocations are freed. Requests
// that find no room (every block pinned, or too large for a block) go to the
// general heap under TempOverflow.
//
// 12-byte header in front of every user block:
//   requested size (32 bit)
//   info: (user block - allocation start) * 512 + block index * 2, +1 for overflow
//   marker: 0xCACEF00D while live, 0xCDCDCDCD once freed
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <atomic>
#include <cstdint>

class ThreadsafeLinearAllocator : public BaseAllocator
{
public:
    static constexpr uint32_t kLiveMarker = 0xCACEF00Du;
    static constexpr uint32_t kFreedMarker = 0xCDCDCDCDu;
    static constexpr size_t kHeaderSize = 12;
    // Bits 1 to 8 of the info word hold the block index.
    static constexpr int kMaxBlocks = 256;

    // maxBlocks is clamped to kMaxBlocks.
    ThreadsafeLinearAllocator(int blockSize, int maxBlocks, const char* name);
    ~ThreadsafeLinearAllocator() override;

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* block, size_t size, int align) override;
    void Deallocate(void* block) override;
    bool TryDeallocate(void* block) override
    {
        Deallocate(block);
        return true;
    }
    bool Contains(const void* block) const override;
    size_t GetPtrSize(const void* block) const override { return GetRequestedPtrSize(block); }
    size_t GetRequestedPtrSize(const void* block) const override;
    ProfilerAllocationHeader* GetProfilerHeader(const void*) const override { return nullptr; }
    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;

    // The marker word of a block of this allocator.
    static uint32_t GetMarker(const void* block);
    // Whether the block was served by TempOverflow.
    static bool IsOverflowAllocation(const void* block);
    int GetBlockCount() const { return m_BlockCount.load(); }
    int GetCurrentBlock() const { return m_CurrentBlock.load(); }

private:
    struct Block
    {
        char* memory;
        // Offset of the next free byte; passes the block size after a failed attempt.
        std::atomic<size_t> used;
        std::atomic<int> liveAllocations;
    };

    struct Header
    {
        uint32_t size;
        uint32_t info;
        uint32_t marker;
    };

    static Header ReadHeader(const void* block);
    static void WriteHeader(void* block, const Header& header);
    static void* WriteAllocation(char* start, size_t size, int align, uint32_t blockBits);

    bool SelectFreeBlock();
    // True when the block holds no allocation, leaving it closed to any
    // allocation still on its way in; the caller resets its use.
    bool CloseIfEmpty(Block& block);
    void* AllocateOverflow(size_t need, size_t size, int align);

    Block* m_Blocks;
    std::atomic<int> m_CurrentBlock;
    std::atomic<int> m_BlockCount;
    // Overflow blocks live in TempOverflow's allocator; only the exact user
    // blocks handed out here are ours (that allocator holds many others).
    std::atomic<int> m_LiveOverflowBlocks;
    mutable Mutex m_OverflowMutex;
    dynamic_array<const void*> m_OverflowBlocks;
    int m_BlockSize;
    int m_MaxBlocks;
    Mutex m_Mutex;
};
