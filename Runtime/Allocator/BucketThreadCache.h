#pragma once
// Each thread's stock of free blocks in front of a bucket allocator's shared
// lists, so that most allocations and frees touch no shared cache line.
//
// Per size class a thread holds a loaded magazine of at most kMagazineSize
// blocks, a spare one that is empty or full, and up to kMaxExtraMagazines
// more full ones. Allocation pops from the loaded magazine; when it and the
// spare are empty, the next full one is loaded, or failing that a full one
// (or single blocks) comes from the allocator's shared lists. A free pushes
// onto the loaded magazine; when it and the spare are full, the spare joins
// the extra ones, or with those at the limit goes back to the allocator in a
// single step. A thread therefore holds at most kMaxCachedBlocks blocks per
// class and allocator (50 KB of the 128-byte class), and a thread that keeps
// its use within that touches nothing shared: blocks stay in the caches of
// the core that uses them. A thread that had to add a chunk to a class keeps
// the whole chunk, so that no other thread's blocks share its cache lines.
//
// The price: a class can run out while other threads still hold free blocks
// of it in their caches; the callers then use their heaps, as for any
// exhausted class.
//
// Cached blocks count as free: the allocator's used counters mean blocks
// handed to callers. Each thread counts its own hand-outs and give-backs and
// folds them into the allocator's shared counters whenever it exchanges a
// magazine; the allocator's readers add the unfolded counts of every thread.
//
// The cache is given back when the thread cleans up through the memory
// manager, or at the latest when it ends. Only the first kSlotCount bucket
// allocators alive at a time get caches, and only their first
// kCachedClassCount classes; the rest use the shared lists directly.
#include "Runtime/Threads/AtomicNode.h"
#include <atomic>
#include <cstddef>
#include <cstdint>

class BucketAllocator;

// A free block's second word chains it to the next block of a magazine; its
// first word stays free for the shared lists' link.
inline AtomicNode* NextInChain(const AtomicNode* block) { return static_cast<AtomicNode*>(block->data[0]); }
inline void SetNextInChain(AtomicNode* block, AtomicNode* next) { block->data[0] = next; }

namespace BucketThreadCache
{
    const int kMagazineSize = 32;
    const int kMaxExtraMagazines = 8;
    const int kMaxCachedBlocks = (kMaxExtraMagazines + 2) * kMagazineSize;
    const size_t kCachedClassCount = 8;
    const int kSlotCount = 4;

    // The counts are written by the owning thread only and read by the
    // allocator's readers on other threads (through std::atomic_ref).
    struct ClassMagazines
    {
        AtomicNode* loaded = nullptr;
        AtomicNode* previous = nullptr;  // empty or full
        // Full magazines, their heads linked through the first word.
        AtomicNode* extra = nullptr;
        int loadedCount = 0;
        int previousCount = 0;
        int extraCount = 0;
        // Blocks handed out less blocks given back since the last fold.
        int64_t unfoldedUsed = 0;
        int64_t highestUnfoldedUsed = 0;
        // The allocator's used count right after the last fold.
        int64_t sharedUsedAtFold = 0;
    };

    // One thread's cache of the allocator in one slot; linked into the slot's
    // list while attached, so that readers and the allocator's destructor
    // find it.
    struct SlotCache
    {
        // The attached allocator's identifier; 0 when detached.
        uint64_t allocatorId = 0;
        BucketAllocator* allocator = nullptr;
        SlotCache* previousInSlot = nullptr;
        SlotCache* nextInSlot = nullptr;
        ClassMagazines classes[kCachedClassCount];
    };

    // Constant-initialised and trivially destructible: no guard on access,
    // and still usable while the thread's other thread-local objects end.
    // The one past the slots never attaches: it stands for "no slot".
    extern __thread SlotCache t_SlotCaches[kSlotCount + 1];

    inline SlotCache* AttachedCache(int slot, uint64_t allocatorId)
    {
        if (unsigned(slot) >= unsigned(kSlotCount))
            return nullptr;
        SlotCache& cache = t_SlotCaches[slot];
        return std::atomic_ref<uint64_t>(cache.allocatorId).load(std::memory_order_relaxed) == allocatorId ? &cache : nullptr;
    }

    // Where a slot's cache lies among the calling thread's, in bytes; a slot
    // of -1 gets the one that never attaches. The common paths take this, so
    // that finding the cache needs neither a bounds check nor a multiply.
    inline size_t CacheOffset(int slot)
    {
        return (unsigned(slot) < unsigned(kSlotCount) ? size_t(slot) : size_t(kSlotCount)) * sizeof(SlotCache);
    }

    inline SlotCache* AttachedCacheAt(size_t offset, uint64_t allocatorId)
    {
        SlotCache* cache = reinterpret_cast<SlotCache*>(reinterpret_cast<char*>(t_SlotCaches) + offset);
        return std::atomic_ref<uint64_t>(cache->allocatorId).load(std::memory_order_relaxed) == allocatorId ? cache : nullptr;
    }

    inline void StoreCount(int64_t& count, int64_t value) { std::atomic_ref<int64_t>(count).store(value, std::memory_order_relaxed); }

    // The common paths (for the cache at CacheOffset): a block from the
    // calling thread's loaded magazine, null when there is none; taking a
    // block into it, false when it is full or absent. The callers then use TryAllocate and TryDeallocate.
    // For a class below kCachedClassCount.
    inline AtomicNode* PopCachedClass(size_t cacheOffset, uint64_t allocatorId, size_t classIndex)
    {
        SlotCache* cache = AttachedCacheAt(cacheOffset, allocatorId);
        if (cache == nullptr)
            return nullptr;
        ClassMagazines& magazines = cache->classes[classIndex];
        AtomicNode* block = magazines.loaded;
        if (block == nullptr)
            return nullptr;
        magazines.loaded = NextInChain(block);
        --magazines.loadedCount;
        const int64_t used = magazines.unfoldedUsed + 1;
        StoreCount(magazines.unfoldedUsed, used);
        if (used > magazines.highestUnfoldedUsed)
            StoreCount(magazines.highestUnfoldedUsed, used);
        return block;
    }

    inline AtomicNode* PopCached(size_t cacheOffset, uint64_t allocatorId, size_t classIndex)
    {
        return classIndex < kCachedClassCount ? PopCachedClass(cacheOffset, allocatorId, classIndex) : nullptr;
    }

    inline bool PushCached(size_t cacheOffset, uint64_t allocatorId, size_t classIndex, AtomicNode* block)
    {
        SlotCache* cache = AttachedCacheAt(cacheOffset, allocatorId);
        if (cache == nullptr || classIndex >= kCachedClassCount)
            return false;
        ClassMagazines& magazines = cache->classes[classIndex];
        if (magazines.loadedCount == kMagazineSize)
            return false;
        SetNextInChain(block, magazines.loaded);
        magazines.loaded = block;
        ++magazines.loadedCount;
        StoreCount(magazines.unfoldedUsed, magazines.unfoldedUsed - 1);
        return true;
    }

    // A slot for a new allocator, or -1 when all are taken (it then runs
    // without caches), and an identifier that no later allocator gets.
    int ClaimSlot(uint64_t& id);
    // Drops every thread's cache of the slot's allocator, whose memory is
    // about to go, and frees the slot.
    void ReleaseSlot(int slot);
    // Registers the calling thread's give-back at its end now rather than
    // with its first cached block.
    void RegisterThreadEnd();

    // The paths behind PopCached and PushCached: attach the calling thread's
    // cache, refill or make room. False when the thread keeps no cache for
    // this allocator and class, and the caller must use the shared lists. On
    // true, block is null only when the class is exhausted.
    bool TryAllocate(BucketAllocator& allocator, size_t classIndex, AtomicNode*& block);
    bool TryDeallocate(BucketAllocator& allocator, size_t classIndex, AtomicNode* block);

    // Gives the calling thread's blocks of the allocator back to its shared lists.
    void Flush(BucketAllocator& allocator);

    // The threads' unfolded counts per cached class: blocks handed out less
    // blocks given back, and the highest use each thread has seen since it
    // last folded.
    struct Counts
    {
        int64_t used[kCachedClassCount];
        int64_t peak[kCachedClassCount];
    };
    Counts SumThreadCounts(const BucketAllocator& allocator);
    // Threads that hold a cache of the allocator.
    int CountCachingThreads(const BucketAllocator& allocator);
}
