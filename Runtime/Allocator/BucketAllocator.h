#pragma once
// Small blocks (up to granularity x class count bytes, alignment up to 16)
// from per-size-class free lists that threads pop and push without locks.
// Classes are carved in 16 KB chunks from a few large system blocks; a chunk
// starts on a 16 KB boundary and records its block size in its first word, so
// a block's class is found from its address alone. Chunks never return to the
// system before the allocator is destroyed.
//
// In front of the shared lists each thread keeps a small cache of free blocks
// per class (BucketThreadCache.h), refilled and given back a magazine at a
// time; ThreadCleanup gives the calling thread's cache back. Besides the list
// of single free blocks, each class therefore keeps a list of full
// magazines. Blocks in a cache count as free; the used counts, and with them
// the allocated sizes, mean blocks handed to callers.
//
// Built with AddressSanitizer, a free block is poisoned from its user part
// to its end, so a use after free is reported even while the block waits in
// a cache; the bytes past a block's class size stay poisoned throughout.
#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/AllocatorPoisoning.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/BucketThreadCache.h"
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <atomic>
#include <cstdint>

class BucketAllocator final : public BaseAllocator
{
public:
    static constexpr size_t kChunkSize = 16 * 1024;
    static constexpr int kMaxAlignment = 16;

    // Classes are 1 .. classCount times the granularity, which is raised to a
    // power of two of at least 16; large blocks are cut to whole 16 KB chunks,
    // at most 2 GB, and at most 256 of them. When the first large block cannot
    // be had, every request answers null.
    BucketAllocator(const char* name, size_t granularity, size_t classCount, size_t largeBlockSize, size_t maxLargeBlocks);
    ~BucketAllocator() override;

    // Null when size is above the largest class or align above 16.
    void* Allocate(size_t size, int align) override;
    // The common paths, inline for the memory manager: a block of 1 ..
    // GetLargestSize() bytes (any alignment up to 16) from the calling
    // thread's loaded magazine, null when there is none; a block of this
    // allocator back into it, false when it is full or absent. Allocate and
    // Deallocate do the rest.
    void* AllocateFromThreadCache(size_t size)
    {
        const size_t classIndex = ClassIndexForSize(size);
        return classIndex < BucketThreadCache::kCachedClassCount ? TakeCachedBlock(classIndex, size) : nullptr;
    }
    // The same for a size of 1 .. GetLargestCachedSize().
    void* AllocateFromThreadCacheUpToLimit(size_t size) { return TakeCachedBlock((size - 1) >> m_Shift, size); }
    // The largest request whose class the threads' caches keep.
    size_t GetLargestCachedSize() const
    {
        const size_t cached = BucketThreadCache::kCachedClassCount << m_Shift;
        return m_LargestSize < cached ? m_LargestSize : cached;
    }
    bool DeallocateToThreadCache(void* block)
    {
        // Never padded (see above): the header starts the block.
        AtomicNode* raw = reinterpret_cast<AtomicNode*>(AllocationHeader::GetHeader(block));
        // A chunk that holds blocks has a block size of at least the granularity.
        const size_t classIndex = (ChunkBlockSize(raw) - 1) >> m_Shift;
        if (!BucketThreadCache::PushCached(m_CacheOffset, m_CacheId, classIndex, raw))
            return false;
        PoisonFreeBlock(raw, m_Buckets[classIndex]->realSize);
        return true;
    }
    void* Reallocate(void* block, size_t size, int align) override;
    void Deallocate(void* block) override;
    bool TryDeallocate(void* block) override;
    // Inside one of the large blocks.
    bool Contains(const void* block) const override
    {
        // Most blocks lie in the first; asked on every free.
        if (InFirstLargeBlock(block))
            return true;
        const char* address = static_cast<const char*>(block);
        const int count = m_LargeBlockCount.load(std::memory_order_acquire);
        for (int i = 1; i < count; ++i)
        {
            if (address >= m_LargeBlocks[i].start && address < m_LargeBlocks[i].end)
                return true;
        }
        return false;
    }
    bool InFirstLargeBlock(const void* block) const
    {
        return reinterpret_cast<uintptr_t>(block) - m_FirstLargeBlockStart < m_FirstLargeBlockSize;
    }
    // The class's block size; 0 for a block outside the large blocks.
    size_t GetPtrSize(const void* block) const override;
    size_t GetRequestedPtrSize(const void* block) const override;
    ProfilerAllocationHeader* GetProfilerHeader(const void* block) const override;

    // Counted in class block sizes.
    size_t GetAllocatedMemorySize() const override;
    size_t GetPeakAllocatedMemorySize() const override;
    size_t GetBookKeepingMemorySize() const override { return 0; }
    size_t GetReservedMemorySize() const override;
    size_t GetNumberOfAllocations() const override;

    // Gives the calling thread's cached blocks back to the shared lists.
    void ThreadCleanup() override;
    // Threads that currently hold cached blocks of this allocator (or an
    // empty cache they have not given back yet).
    int GetThreadCacheCount() const { return BucketThreadCache::CountCachingThreads(*this); }

    size_t GetLargestSize() const { return m_LargestSize; }
    size_t GetClassCount() const { return m_Buckets.size(); }

    // Distance between blocks of a class: room for the header, and for any
    // padding an alignment up to 16 asks.
    static size_t GetRealBucketSize(size_t size) { return (size + 38) & ~size_t(15); }

    // For the thread caches. Free blocks travel in chains linked through
    // NextInChain. The slot is -1 for an allocator without caches.
    int GetCacheSlot() const { return m_CacheSlot; }
    uint64_t GetCacheId() const { return m_CacheId; }
    // Up to a magazine of free blocks of the class, growing it when needed;
    // null when the class is exhausted. After growing, up to
    // maxExtraMagazines more full magazines of the new chunk follow, linked
    // from the first one's head through the first word.
    AtomicNode* TakeFreeBlocks(size_t classIndex, int maxExtraMagazines, int& count, int& extraMagazineCount);
    void GiveBackFreeBlocks(size_t classIndex, AtomicNode* chain, int count);
    // Adds a thread's count of blocks handed out less blocks given back to
    // the class's used count and raises its peak to at least highest; returns
    // the new used count.
    int64_t FoldUsedCount(size_t classIndex, int64_t delta, int64_t highest);
    int64_t GetSharedUsedCount(size_t classIndex) const { return m_Buckets[classIndex]->usedCount.load(std::memory_order_relaxed); }

private:
    // The free list's head and the counters are written by every thread:
    // each gets a cache line of its own.
    struct alignas(64) Buckets
    {
        AtomicStack freeBlocks;
        // Full magazines: the heads are linked by the stack, the rest of each
        // magazine hangs off its head's chain.
        alignas(64) AtomicStack freeBatches;
        // Blocks handed to callers, less the counts threads have not folded in yet.
        alignas(64) std::atomic<int64_t> usedCount{0};
        std::atomic<int> growCount{0};
        std::atomic<int64_t> peakUsed{0};
        alignas(64) std::atomic<int> canGrow{1};
        size_t blockSize = 0;
        size_t realSize = 0;
        // Serialises growth of this class.
        Mutex mutex;
    };

    struct LargeBlock
    {
        char* start;
        char* end;
        // The first 16 KB boundary at or after start.
        char* firstChunk;
    };

    size_t ClassIndexForSize(size_t size) const { return size == 0 ? 0 : (size - 1) >> m_Shift; }
    void* TakeCachedBlock(size_t classIndex, size_t size)
    {
        AtomicNode* raw = BucketThreadCache::PopCachedClass(m_CacheOffset, m_CacheId, classIndex);
        if (raw == nullptr)
            return nullptr;
        UnpoisonHandedOutBlock(raw, (classIndex + 1) << m_Shift);
        // Blocks sit 16 bytes apart from a 16-aligned start: never padded.
        return AllocationHeader::InitUnpadded(raw, size);
    }
    static size_t ChunkBlockSize(const void* address)
    {
        const uintptr_t chunk = reinterpret_cast<uintptr_t>(address) & ~uintptr_t(kChunkSize - 1);
        return *reinterpret_cast<const size_t*>(chunk);
    }
    // The header's two words stay readable in a free block: they carry the
    // list and chain links, and a thread that lost the race for the block may
    // still read the first one.
    static void PoisonFreeBlock(void* raw, size_t realSize)
    {
        MarkAllocatorBlockFreed(static_cast<char*>(raw) + AllocationHeader::kHeaderSize, realSize - AllocationHeader::kHeaderSize);
    }
    static void UnpoisonHandedOutBlock(void* raw, size_t blockSize)
    {
        MarkAllocatorBlockLive(static_cast<char*>(raw) + AllocationHeader::kHeaderSize, blockSize);
    }
    void GiveBack(void* block);
    // Blocks of the class handed to callers, the threads' unfolded counts included.
    int64_t UsedCount(size_t classIndex, const BucketThreadCache::Counts& threadCounts) const;
    AtomicNode* PopShared(Buckets* buckets);
    // False when the class cannot grow; grewHere tells whether this call
    // added the chunk or another thread did meanwhile.
    bool Grow(Buckets* buckets, bool& grewHere);
    static void PushAsSingles(Buckets* buckets, AtomicNode* chain);
    void* MoveToNewBlock(void* block, size_t oldBlockSize, size_t size, int align);

    bool AddLargeBlock();
    bool AddMoreBuckets(Buckets* buckets);
    void AddBlockToBuckets(Buckets* buckets, char* chunk, size_t chunkSize);

    size_t m_Granularity;
    int m_Shift;
    size_t m_LargestSize;
    size_t m_LargeBlockSize;
    LargeBlock* m_LargeBlocks;
    // The first large block's start and size, 0 until it exists: a block's
    // membership in one subtraction and test.
    uintptr_t m_FirstLargeBlockStart;
    size_t m_FirstLargeBlockSize;
    std::atomic<int> m_LargeBlockCount;
    // Bits 0-7: index of the large block being carved; bits 14 and up: end
    // offset of the last chunk handed out from it.
    std::atomic<uint32_t> m_Cursor;
    size_t m_MaxLargeBlocks;
    dynamic_array<Buckets*> m_Buckets;
    // Serialises adding large blocks.
    Mutex m_Mutex;
    int m_CacheSlot;
    uint64_t m_CacheId;
    // The slot's place among a thread's caches (BucketThreadCache::CacheOffset).
    size_t m_CacheOffset;
};
