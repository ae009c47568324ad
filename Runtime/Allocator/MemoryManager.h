#pragma once
// The one object all labelled memory flows through. It owns the fixed set of
// allocators, routes each label to one of them, gives every engine thread its
// temporary stack, keeps up to 512 custom allocators under labels of their
// own, counts what each label holds and tells the memory profiler about every
// regular block.
//
// The manager is created on first use in static storage and never destroyed,
// so static constructors and destructors may allocate through it. Until the
// main thread initialises the allocator set every request goes, unregistered,
// to ALLOC_FALLBACK. The main thread is initialised from a static initialiser
// that runs before the ordinary ones, so the memory profiler exists before any
// of them allocates.
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Mutex.h"
#include <atomic>
#include <cstddef>
#include <cstdint>

class BucketAllocator;

// The system heap beneath every allocator. Tests replace it to make it fail.
struct SystemHeap
{
    void* (*allocate)(size_t size);
    void* (*reallocate)(void* block, size_t size, size_t oldSize);
    void (*free)(void* block, size_t size);
};

class MemoryManager
{
public:
    static const int kMaxAllocators = 16;
    static const int kMaxCustomAllocators = 512;
    // Default temporary stack sizes.
    static const size_t kMainThreadTempStackSize = 512 * 1024;
    static const size_t kWorkerThreadTempStackSize = 64 * 1024;

    MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    // Runtime start-up, on the main thread: ThreadInitialize(0) for it.
    static void StaticInitialize();
    static void StaticDestroy() {}
    // First thing on every engine thread: creates the allocator set on the
    // main thread, then gives the calling thread its temporary stack (size 0:
    // 512 KB on the main thread, 64 KB elsewhere). A thread that already has
    // a stack keeps it.
    void ThreadInitialize(size_t size = 0);
    // Last thing on every engine thread. On the main thread that built the
    // allocator set it also tears the set down: every label goes back to
    // ALLOC_FALLBACK.
    void ThreadCleanup();
    // Registers the calling thread's allocator clean-up at its end now (the
    // thread-local records that give back its caches, shard and root stack),
    // instead of with its first allocation.
    static void RegisterThreadEnd();
    // Once per frame on the main thread: overflowed temporary stacks regrow
    // and delayed cross-thread frees are carried out. On other threads only
    // the calling thread's stack is looked after.
    void FrameMaintenance(bool cleanup);
    void ThreadTempAllocFrameMaintenance();
    // Resizes the calling thread's temporary stack; call it while the stack is empty.
    void SetTempAllocatorSize(size_t size);
    void DisallowAllocationsOnThisThread() {}
    void ReallowAllocationsOnThisThread() {}

    // Size 0 becomes 1; the alignment becomes a power of two of at least 16.
    // Requests within 64 KB of 4 GB are refused ("Overflow in memory
    // allocator"). Options bit 0: fail silently with null, otherwise a failure
    // writes the out-of-memory report.
    void* Allocate(size_t size, size_t align, const MemLabelId& label, int options, const char* file, int line);
    void* Reallocate(void* block, size_t size, size_t align, const MemLabelId& label, int options, const char* file, int line);
    void Deallocate(void* block, const MemLabelId& label);
    // The entry points' shortcuts: a small block from the calling thread's
    // cache, counted, or null; a small block back into it, or false. The full
    // calls above then do the rest.
    void* TryAllocateCommon(size_t size, size_t align, const MemLabelId& label);
    bool TryDeallocateCommon(void* block, const MemLabelId& label);
    // Allocate without its shortcut, for a caller that has just tried it.
    __attribute__((noinline)) void* AllocateUncommon(size_t size, size_t align, const MemLabelId& label, int options, const char* file,
                                                     int line);
    // Without a label: the allocator holding the block is searched for; a
    // block no allocator holds goes back to the system heap.
    void Deallocate(void* block);

    // The allocator a label routes to; null for a free or invalid custom label.
    BaseAllocator* GetAllocator(const MemLabelId& label) const;
    BaseAllocator* GetAllocatorContainingPtr(const void* block) const;
    int GetAllocatorCount() const { return m_AllocatorCount; }
    BaseAllocator* GetAllocatorAtIndex(int index) const;
    // The allocator count when the allocator is not in the list.
    int GetAllocatorIndex(const BaseAllocator* allocator) const;
    // "Custom" past the end of the list.
    const char* GetAllocatorName(int index) const;
    // The label's name; "Custom" above the fixed labels.
    static const char* GetMemcatName(const MemLabelId& label);
    bool IsActive() const { return m_Active.load(std::memory_order_relaxed); }
    // The small-block tier the dual allocators share; null while the
    // allocator set does not exist.
    BucketAllocator* GetBucketAllocator() const { return m_BucketAllocator; }

    // Custom labels run from 121 to 632. With every slot taken, Add logs an
    // error and returns a label that routes nowhere.
    MemLabelId AddCustomAllocator(BaseAllocator* allocator);
    void RemoveCustomAllocator(const MemLabelId& label);
    // The allocator in the label's slot; null when the slot is free.
    BaseAllocator* GetCustomAllocator(const MemLabelId& label) const;

    // Statistics of the fixed labels. TempAlloc answers what all threads'
    // stacks hold; labels 0 to 3 otherwise stay 0.
    size_t GetAllocatedMemory(const MemLabelId& label) const;
    size_t GetAllocCount(const MemLabelId& label) const;
    size_t GetLargestAlloc(const MemLabelId& label) const;

    // Sums over the temporary, bucket, listed and custom allocators.
    size_t GetTotalAllocatedMemory() const;
    size_t GetTotalReservedMemory() const;
    size_t GetTotalUnusedReservedMemory() const;
    size_t GetTotalProfilerMemory() const;

    // Prints every registered allocation (and free) of at least threshold bytes.
    void StartLoggingAllocations(size_t threshold);
    void StopLoggingAllocations();

    // Driver-side memory registered by the graphics devices.
    size_t GetRegisteredGfxDriverMemory() const { return m_RegisteredGfxDriverMemory.load(std::memory_order_relaxed); }
    void AddRegisteredGfxDriverMemory(size_t size) { m_RegisteredGfxDriverMemory.fetch_add(size, std::memory_order_relaxed); }
    void RemoveRegisteredGfxDriverMemory(size_t size) { m_RegisteredGfxDriverMemory.fetch_sub(size, std::memory_order_relaxed); }

    // The system heap, for code that must not depend on the manager.
    static void* LowLevelAllocate(size_t size);
    // Zero-filled; a count * size that overflows is refused ("Size overflow in allocator.").
    static void* LowLevelCAllocate(size_t count, size_t size);
    static void* LowLevelReallocate(void* block, size_t size, size_t oldSize);
    static void LowLevelFree(void* block, size_t size);
    // Returns the heap it replaces; null puts the C library's heap back.
    static const SystemHeap* ReplaceSystemHeap(const SystemHeap* heap);

private:
    // Read on every allocation; the live counters are kept per thread elsewhere
    // so that threads do not contend for these lines.
    struct LabelEntry
    {
        BaseAllocator* allocator;
        // The small-block tier in front of the label's dual allocator, which
        // the manager asks directly for blocks it would serve anyway; null for
        // labels on other allocators and while the manager is not active.
        BucketAllocator* smallBlocks;
        std::atomic<uint64_t> largestAllocation;
        // The largest request the small-block tier serves from the threads'
        // caches for this label (0 without a tier), and the largest one the
        // entry points' shortcut takes: for a counted label no more than its
        // largest block so far, which the shortcut cannot raise.
        std::atomic<size_t> smallBlocksLimit;
        std::atomic<size_t> commonSizeLimit;
    };

    void RegisterAllocationWith(BaseAllocator* allocator, void* block, size_t size, const MemLabelId& label, const char* action,
                                const char* file, int line);
    void RegisterDeallocationWith(BaseAllocator* allocator, void* block, const MemLabelId& label, const char* action);
    // The same for a caller that has already read the block's requested size and owner word.
    void RegisterBlock(void* block, size_t requested, ProfilerAllocationHeader* header, size_t size, const MemLabelId& label,
                       const char* action, const char* file, int line);
    void RegisterFreedBlock(void* block, size_t requested, ProfilerAllocationHeader* header, const MemLabelId& label, const char* action);
    // The common cases of the two, with no call: a thread with a shard of
    // its own, no owner to attribute, no log and no new largest block. False
    // when the caller must register in full (nothing is counted then).
    bool TryRegisterCommonBlock(ProfilerAllocationHeader* header, size_t requested, const MemLabelId& label);
    bool TryRegisterCommonFreedBlock(const ProfilerAllocationHeader* header, size_t requested, const MemLabelId& label);
    void OpenCommonPathUpTo(LabelEntry& entry, size_t requested);
    // Their conditions, for a fixed label while the memory profiler exists.
    bool CanCountCommonBlock(size_t requested, const MemLabelId& label) const;
    bool CanUncountCommonBlock(const ProfilerAllocationHeader* header) const;
    // Registers a small block's freeing in full and gives it back.
    __attribute__((noinline)) void DeallocateSmallBlock(BucketAllocator* smallBlocks, void* block, const MemLabelId& label);
    // Registers a small block in full; returns it.
    __attribute__((noinline)) void* RegisterSmallBlock(void* block, size_t size, const MemLabelId& label, const char* file, int line);
    void LogAllocation(const char* action, void* block, size_t size, const char* file, int line);
    void LogDeallocation(const char* action, void* block, size_t requested);
    // Small blocks of labels on dual allocators go straight to the shared
    // small-block tier, as the dual allocator would send them: the tier for
    // a request or block, null when the label or request does not qualify.
    BucketAllocator* SmallBlocksFor(size_t size, size_t align, const MemLabelId& label) const;
    BucketAllocator* SmallBlocksHolding(const void* block, const MemLabelId& label) const;
    // A small block when the thread's cache had none to hand out: from the
    // tier's shared lists, or past the tier when the class is exhausted.
    __attribute__((noinline)) void* AllocateSmallBlock(size_t size, const MemLabelId& label, int options, const char* file, int line);
    // Null stops the shortcut for every label.
    void RouteSmallBlocks(BucketAllocator* smallBlocks);
    // Deallocate once the shortcut refused (a block that is not null); out
    // of line, so that the shortcut needs no frame.
    __attribute__((noinline)) void DeallocateUncommon(void* block, const MemLabelId& label);
    // Allocate and Deallocate past the small-block shortcut; out of line so
    // that the shortcut needs no frame for them.
    __attribute__((noinline)) void* AllocateRouted(size_t size, size_t align, const MemLabelId& label, int options, const char* file, int line);
    __attribute__((noinline)) void DeallocateRouted(void* block, const MemLabelId& label);
    void InitializeMainThreadAllocators();
    void CreateRemainingDualAllocators();
    void DestroyAllocatorSet();
    void RouteAllLabelsTo(BaseAllocator* allocator);
    void* AllocateTemporary(size_t size, size_t alignment, const MemLabelId& label, int options, const char* file, int line);
    void* ReallocateTemporary(void* block, size_t size, size_t alignment, const MemLabelId& label, int options, const char* file, int line);
    void* MoveToLabel(void* block, size_t size, size_t alignment, const MemLabelId& label, int options, const char* file, int line);
    bool IsCustomLink(uintptr_t word) const { return word <= uintptr_t(kMaxCustomAllocators); }
    template<class Measure> size_t SumOverAllocators(Measure measure) const;

    int m_AllocatorCount;
    std::atomic<bool> m_LogAllocations;
    bool m_MainThreadAllocatorsInitialized;
    // The thread that built the allocator set; only its cleanup tears it down.
    ThreadId m_AllocatorSetOwner;
    // Routing by label is in force; otherwise the fallback serves everything.
    std::atomic<bool> m_Active;
    BaseAllocator* m_TempAllocator;
    BucketAllocator* m_BucketAllocator;
    BaseAllocator* m_FallbackAllocator;
    BaseAllocator* m_Allocators[kMaxAllocators];
    BaseAllocator* m_MainAllocators[kMaxAllocators];
    BaseAllocator* m_ThreadAllocators[kMaxAllocators];
    mutable Mutex m_CustomAllocatorMutex;
    // Each slot holds an allocator or, when free, the index of the next free slot.
    std::atomic<uintptr_t> m_CustomAllocators[kMaxCustomAllocators];
    int m_NextFreeCustomAllocatorIndex;
    size_t m_LogAllocationsThreshold;
    std::atomic<size_t> m_RegisteredGfxDriverMemory;
    LabelEntry m_Labels[kMemLabelCount];
};

// The singleton, created on first use.
extern MemoryManager* g_MemoryManager;
MemoryManager& CreateMemoryManagerOnFirstUse();
inline MemoryManager& GetMemoryManager()
{
    MemoryManager* manager = g_MemoryManager;
    return manager ? *manager : CreateMemoryManagerOnFirstUse();
}

// Writes the out-of-memory report, then ends the process where the player
// asks (gOutOfMemoryEndHook); otherwise the caller returns null.
void OutOfMemoryError(size_t size, size_t align, const MemLabelId& label, int line, const char* file);
