/*
 * Keeps per-thread stocks of free blocks in front of a bucket allocator and moves whole magazines
 * between them and the allocator's shared lists. A request that the inline pop or push can't serve
 * comes to TryAllocate or TryDeallocate, which find or attach the calling thread's cache, refill
 * or make room, then repeat the inline step. Attached caches hang in one list per slot, guarded by
 * a single registry mutex, so that counting, allocator destruction and forking can reach other
 * threads' caches. Magazine exchanges run without that mutex, since a thread changes only its own
 * magazines there.
 */
#include "Runtime/Allocator/BucketThreadCache.h"
#include "Runtime/Allocator/BucketAllocator.h"
#include "Platform/POSIX/ThreadEndCallback.h"
#include "Runtime/Threads/Mutex.h"
#include <algorithm>
#include <pthread.h>
#include <new>

// The paths that leave the magazines stay out of line, so that the common
// path needs no stack frame.
#define NORVO_COLD_PATH __attribute__((noinline, cold))

namespace BucketThreadCache
{
    // The extra last entry keeps allocatorId 0. ClaimSlot hands out identifiers from 1 up, even
    // when it finds no slot, so a lookup there never matches.
    __thread SlotCache t_SlotCaches[kSlotCount + 1];
}

namespace
{
    using namespace BucketThreadCache;

    // Set once the thread's caches were given back at its end; later requests
    // of that thread go to the shared lists.
    __thread bool t_CachesRetired = false;

    // The identifier of the allocator that holds each slot, 0 for a free slot. Read and written
    // with the registry locked.
    uint64_t g_SlotOwners[kSlotCount];
    SlotCache* g_SlotLists[kSlotCount];
    uint64_t g_LastAllocatorId = 0;

    // Raw storage gets no destructor call at exit, and lets the forked child build a new mutex at
    // the address RegistryMutex() has already handed out.
    alignas(Mutex) unsigned char g_RegistryMutexStorage[sizeof(Mutex)];

    // Valid only once RegistryMutex() has built the mutex; the fork handlers are registered after
    // that, so they may use it directly.
    Mutex& RegistryMutexStorage() { return *reinterpret_cast<Mutex*>(g_RegistryMutexStorage); }

    // Held across a fork, so that the child finds the lists whole.
    void LockRegistryForFork() { RegistryMutexStorage().Lock(); }
    // Runs in the parent only; the child gets KeepOnlyTheForkingThreadsCaches instead.
    void UnlockRegistryAfterFork() { RegistryMutexStorage().Unlock(); }

    // The blocks a vanished thread handed out stay live in the child, which
    // may free them: its unfolded counts join the allocator's.
    void FoldVanishedCache(const SlotCache& cache)
    {
        for (size_t classIndex = 0; classIndex < kCachedClassCount; ++classIndex)
        {
            const ClassMagazines& magazines = cache.classes[classIndex];
            // Both counts matter: three hand-outs and three give-backs leave unfoldedUsed at 0 but
            // highestUnfoldedUsed at 3, which may still raise the peak.
            if (magazines.unfoldedUsed != 0 || magazines.highestUnfoldedUsed != 0)
                cache.allocator->FoldUsedCount(classIndex, magazines.unfoldedUsed,
                                               magazines.sharedUsedAtFold + magazines.highestUnfoldedUsed);
        }
    }

    // A forked child has only the forking thread. The other threads' caches
    // lie in stacks the child's own new threads reuse or unmap: the child
    // keeps a registry of the forking thread's caches alone. The free blocks
    // the vanished threads held stay out of reach, as their threads do.
    void KeepOnlyTheForkingThreadsCaches()
    {
        for (int slot = 0; slot < kSlotCount; ++slot)
        {
            SlotCache& own = t_SlotCaches[slot];
            // Walks the old list before it is dropped: this is the last time the child reads the
            // vanished threads' memory.
            for (const SlotCache* cache = g_SlotLists[slot]; cache != nullptr; cache = cache->nextInSlot)
            {
                if (cache != &own)
                    FoldVanishedCache(*cache);
            }
            g_SlotLists[slot] = nullptr;
            // The old neighbours may be vanished caches; a link left to one would make a later
            // Unlink write into memory that is no longer a cache.
            own.previousInSlot = own.nextInSlot = nullptr;
            if (own.allocatorId != 0)
                g_SlotLists[slot] = &own;
        }
        // The mutex was locked just before the fork. A new one starts unlocked, and comes last,
        // when the lists are whole again.
        new (g_RegistryMutexStorage) Mutex();
    }

    // Guards the slot table and lists; never destroyed, since threads may end
    // after static destruction.
    Mutex& RegistryMutex()
    {
        // The static's initialisation runs once even when threads race to it, so the fork handlers
        // are registered a single time.
        static Mutex* const mutex = [] {
            Mutex* created = new (g_RegistryMutexStorage) Mutex();
            pthread_atfork(&LockRegistryForFork, &UnlockRegistryAfterFork, &KeepOnlyTheForkingThreadsCaches);
            return created;
        }();
        return *mutex;
    }

    // Relaxed loads give whole values but no common moment: two counts read in turn may straddle
    // an allocation by the owning thread.
    int64_t LoadCount(const int64_t& count) { return std::atomic_ref<const int64_t>(count).load(std::memory_order_relaxed); }

    // Puts the cache at the head of the slot's list. Link and Unlink need the registry locked.
    void Link(int slot, SlotCache& cache)
    {
        cache.previousInSlot = nullptr;
        cache.nextInSlot = g_SlotLists[slot];
        if (cache.nextInSlot)
            cache.nextInSlot->previousInSlot = &cache;
        g_SlotLists[slot] = &cache;
    }

    void Unlink(int slot, SlotCache& cache)
    {
        if (cache.previousInSlot)
            cache.previousInSlot->nextInSlot = cache.nextInSlot;
        else
            g_SlotLists[slot] = cache.nextInSlot;
        if (cache.nextInSlot)
            cache.nextInSlot->previousInSlot = cache.previousInSlot;
        cache.previousInSlot = cache.nextInSlot = nullptr;
    }

    // Forgets the blocks without giving them back and leaves the list links alone: callers return
    // the blocks first if the allocator lives on, and call Unlink themselves.
    void Clear(SlotCache& cache)
    {
        // Atomic because ReleaseSlot may clear another thread's cache while that thread compares
        // the identifier without the lock.
        std::atomic_ref<uint64_t>(cache.allocatorId).store(0, std::memory_order_relaxed);
        cache.allocator = nullptr;
        for (ClassMagazines& magazines : cache.classes)
        {
            magazines.loaded = magazines.previous = magazines.extra = nullptr;
            magazines.loadedCount = magazines.previousCount = magazines.extraCount = 0;
            StoreCount(magazines.unfoldedUsed, 0);
            StoreCount(magazines.highestUnfoldedUsed, 0);
            StoreCount(magazines.sharedUsedAtFold, 0);
        }
    }

    // Moves the thread's own counts into the shared ones and starts again from the new shared
    // count. With sharedUsedAtFold 100, unfoldedUsed 5 and highestUnfoldedUsed 12, it reports a
    // change of 5 and a high of 112. The high must be computed before the counts are reset.
    void Fold(BucketAllocator& allocator, size_t classIndex, ClassMagazines& magazines)
    {
        const int64_t highest = magazines.sharedUsedAtFold + magazines.highestUnfoldedUsed;
        const int64_t shared = allocator.FoldUsedCount(classIndex, magazines.unfoldedUsed, highest);
        StoreCount(magazines.unfoldedUsed, 0);
        StoreCount(magazines.highestUnfoldedUsed, 0);
        StoreCount(magazines.sharedUsedAtFold, shared);
    }

    // Both magazines are empty: take blocks from the shared lists.
    NORVO_COLD_PATH bool Reload(BucketAllocator& allocator, size_t classIndex, ClassMagazines& magazines)
    {
        // Tries the nearest stock first: the spare, then an extra magazine, and only then the
        // shared lists. The first two cost no fold.
        if (magazines.previousCount > 0)
        {
            magazines.loaded = magazines.previous;
            magazines.loadedCount = magazines.previousCount;
            magazines.previous = nullptr;
            magazines.previousCount = 0;
            return true;
        }
        if (magazines.extraCount > 0)
        {
            magazines.loaded = magazines.extra;
            // Extra magazines are always full, so their size needs no storing.
            magazines.loadedCount = kMagazineSize;
            magazines.extra = magazines.extra->Next();
            --magazines.extraCount;
            return true;
        }
        Fold(allocator, classIndex, magazines);
        int count = 0;
        int extraCount = 0;
        AtomicNode* blocks = allocator.TakeFreeBlocks(classIndex, kMaxExtraMagazines, count, extraCount);
        if (blocks == nullptr)
            return false;
        magazines.loaded = blocks;
        // The count may be below kMagazineSize; the loaded magazine is the only one that may be
        // partly filled.
        magazines.loadedCount = count;
        // The further magazines hang from the first block's first word; they are detached here,
        // before that block can be handed out.
        magazines.extra = blocks->Next();
        magazines.extraCount = extraCount;
        return true;
    }

    // The loaded magazine is full: it becomes the spare, and a full spare
    // joins the extra magazines or goes back to the shared lists.
    NORVO_COLD_PATH void MakeRoom(BucketAllocator& allocator, size_t classIndex, ClassMagazines& magazines)
    {
        // At the limit a thread holds 8 extra magazines, the spare and the loaded one, 320 blocks.
        // One more free returns the spare's 32 and leaves 289 with the new block.
        if (magazines.previousCount > 0 && magazines.extraCount < kMaxExtraMagazines)
        {
            magazines.previous->SetNext(magazines.extra);
            magazines.extra = magazines.previous;
            ++magazines.extraCount;
        }
        else if (magazines.previousCount > 0)
        {
            Fold(allocator, classIndex, magazines);
            allocator.GiveBackFreeBlocks(classIndex, magazines.previous, magazines.previousCount);
        }
        // Without a spare, neither branch above runs and the full magazine just moves over.
        // Keeping it as the spare lets a thread that frees and allocates around this boundary stay
        // off the shared lists.
        magazines.previous = magazines.loaded;
        magazines.previousCount = magazines.loadedCount;
        magazines.loaded = nullptr;
        magazines.loadedCount = 0;
    }

    // Called with the registry locked.
    void GiveBackAndDetach(int slot, SlotCache& cache)
    {
        // Needs an attached cache of the calling thread, as allocator is null in a detached one.
        BucketAllocator& allocator = *cache.allocator;
        for (size_t classIndex = 0; classIndex < kCachedClassCount; ++classIndex)
        {
            ClassMagazines& magazines = cache.classes[classIndex];
            if (magazines.unfoldedUsed != 0 || magazines.highestUnfoldedUsed != 0)
                Fold(allocator, classIndex, magazines);
            if (magazines.previousCount > 0)
                allocator.GiveBackFreeBlocks(classIndex, magazines.previous, magazines.previousCount);
            if (magazines.loadedCount > 0)
                allocator.GiveBackFreeBlocks(classIndex, magazines.loaded, magazines.loadedCount);
            while (AtomicNode* magazine = magazines.extra)
            {
                // The link is read before the magazine is given back, because the shared lists use
                // the same first word.
                magazines.extra = magazine->Next();
                allocator.GiveBackFreeBlocks(classIndex, magazine, kMagazineSize);
            }
        }
        Unlink(slot, cache);
        Clear(cache);
    }

    // Gives the caches back when the thread ends.
    void ReapCaches()
    {
        // Set first, so that a request later in the thread's end can't attach a cache that nothing
        // would give back.
        t_CachesRetired = true;
        Mutex::AutoLock lock(RegistryMutex());
        for (int slot = 0; slot < kSlotCount; ++slot)
        {
            if (t_SlotCaches[slot].allocatorId != 0)
                GiveBackAndDetach(slot, t_SlotCaches[slot]);
        }
    }
    ThreadEndCallback g_CacheReaper(ReapCaches);

    SlotCache* Attach(BucketAllocator& allocator, int slot)
    {
        if (t_CachesRetired)
            return nullptr;
        // Registers the give-back at thread end before anything is cached; a
        // thread with no room to register it takes from the shared lists.
        if (!g_CacheReaper.Arm())
            return nullptr;
        SlotCache& cache = t_SlotCaches[slot];
        Mutex::AutoLock lock(RegistryMutex());
        // Checked under the lock: a cache is linked only for the allocator that owns the slot at
        // this moment.
        if (g_SlotOwners[slot] != allocator.GetCacheId())
            return nullptr;
        // A cache marked for an earlier owner of the slot was dropped with it.
        Clear(cache);
        cache.allocator = &allocator;
        // An allocator may have fewer classes than kCachedClassCount; the rest keep the zeros from
        // Clear. The shared count is the base from which this thread's first high is measured.
        const size_t classCount = std::min(kCachedClassCount, allocator.GetClassCount());
        for (size_t classIndex = 0; classIndex < classCount; ++classIndex)
            StoreCount(cache.classes[classIndex].sharedUsedAtFold, allocator.GetSharedUsedCount(classIndex));
        Link(slot, cache);
        // From here on AttachedCache finds the cache, and the thread's requests skip the lock.
        std::atomic_ref<uint64_t>(cache.allocatorId).store(allocator.GetCacheId(), std::memory_order_relaxed);
        return &cache;
    }

    // Null sends the caller to the shared lists. The class is checked here, so callers may index
    // the cache's classes without a check of their own.
    SlotCache* CacheOf(BucketAllocator& allocator, size_t classIndex)
    {
        const int slot = allocator.GetCacheSlot();
        if (slot < 0 || classIndex >= kCachedClassCount)
            return nullptr;
        if (SlotCache* cache = AttachedCache(slot, allocator.GetCacheId()))
            return cache;
        return Attach(allocator, slot);
    }
}

namespace BucketThreadCache
{
    // A failed Arm is ignored here, since Attach arms again and refuses to cache if that fails.
    void RegisterThreadEnd()
    {
        g_CacheReaper.Arm();
    }

    int ClaimSlot(uint64_t& id)
    {
        Mutex::AutoLock lock(RegistryMutex());
        id = ++g_LastAllocatorId;
        for (int slot = 0; slot < kSlotCount; ++slot)
        {
            if (g_SlotOwners[slot] == 0)
            {
                g_SlotOwners[slot] = id;
                return slot;
            }
        }
        return -1;
    }

    void ReleaseSlot(int slot)
    {
        if (slot < 0)
            return;
        Mutex::AutoLock lock(RegistryMutex());
        // Each Unlink moves the list's head on, which ends the loop. The blocks are dropped, not
        // returned, and the magazine fields are plain, so no other thread may still be using the
        // allocator.
        while (SlotCache* cache = g_SlotLists[slot])
        {
            Unlink(slot, *cache);
            Clear(*cache);
        }
        g_SlotOwners[slot] = 0;
    }

    bool TryAllocate(BucketAllocator& allocator, size_t classIndex, AtomicNode*& block)
    {
        SlotCache* cache = CacheOf(allocator, classIndex);
        if (cache == nullptr)
            return false;
        ClassMagazines& magazines = cache->classes[classIndex];
        // A failed Reload means an exhausted class, reported as true with a null block so that the
        // caller doesn't try the shared lists again.
        if (magazines.loaded == nullptr && !Reload(allocator, classIndex, magazines))
        {
            block = nullptr;
            return true;
        }
        // Can't come back empty, as loaded is set by now; going through PopCached also counts the
        // hand-out.
        block = PopCached(CacheOffset(allocator.GetCacheSlot()), allocator.GetCacheId(), classIndex);
        return true;
    }

    bool TryDeallocate(BucketAllocator& allocator, size_t classIndex, AtomicNode* block)
    {
        SlotCache* cache = CacheOf(allocator, classIndex);
        if (cache == nullptr)
            return false;
        ClassMagazines& magazines = cache->classes[classIndex];
        // MakeRoom leaves the loaded magazine empty, so the push below finds room.
        if (magazines.loadedCount == kMagazineSize)
            MakeRoom(allocator, classIndex, magazines);
        return PushCached(CacheOffset(allocator.GetCacheSlot()), allocator.GetCacheId(), classIndex, block);
    }

    void Flush(BucketAllocator& allocator)
    {
        const int slot = allocator.GetCacheSlot();
        if (slot < 0)
            return;
        Mutex::AutoLock lock(RegistryMutex());
        // The identifier check passes over a cache that isn't attached to this allocator. The
        // thread isn't retired by this: its next request attaches again.
        if (AttachedCache(slot, allocator.GetCacheId()) != nullptr)
            GiveBackAndDetach(slot, t_SlotCaches[slot]);
    }

    int CountCachingThreads(const BucketAllocator& allocator)
    {
        const int slot = allocator.GetCacheSlot();
        if (slot < 0)
            return 0;
        Mutex::AutoLock lock(RegistryMutex());
        int count = 0;
        // Counts attached caches, including those whose magazines are empty.
        for (const SlotCache* cache = g_SlotLists[slot]; cache != nullptr; cache = cache->nextInSlot)
            ++count;
        return count;
    }

    Counts SumThreadCounts(const BucketAllocator& allocator)
    {
        Counts counts = {};
        const int slot = allocator.GetCacheSlot();
        if (slot < 0)
            return counts;
        Mutex::AutoLock lock(RegistryMutex());
        for (const SlotCache* cache = g_SlotLists[slot]; cache != nullptr; cache = cache->nextInSlot)
        {
            for (size_t classIndex = 0; classIndex < kCachedClassCount; ++classIndex)
            {
                const ClassMagazines& magazines = cache->classes[classIndex];
                // One thread's count may be negative: if one hands out 5 blocks and another frees
                // 3 of them, 5 and -3 add up to 2.
                counts.used[classIndex] += LoadCount(magazines.unfoldedUsed);
                // Highs are compared, not added, since each already includes the shared count: 100
                // + 12 and 90 + 30 give a peak of 120.
                const int64_t highest = LoadCount(magazines.sharedUsedAtFold) + LoadCount(magazines.highestUnfoldedUsed);
                if (highest > counts.peak[classIndex])
                    counts.peak[classIndex] = highest;
            }
        }
        return counts;
    }
}
