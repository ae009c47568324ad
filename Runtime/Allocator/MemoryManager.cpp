/*
 * Routes allocations by label number and keeps the profiler's books on regular ones. A request
 * tries a shortcut first, then the small-block tier, then the allocator its label is routed to; a
 * free goes the same way and ends in a search of the allocators when the label does not lead to
 * the block. Before the main thread has built the allocator set, and after it has torn it down,
 * requests are served by the fallback allocator. Custom allocators live in a slot array that
 * doubles as its own free list. The low-level calls at the end bypass the labels and use a
 * replaceable system heap.
 */
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/AllocatorSet.h"
#include "Runtime/Allocator/BucketAllocator.h"
#include "Runtime/Allocator/BucketThreadCache.h"
#include "Runtime/Allocator/LabelCounterShards.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryCommonPaths.h"
#include "Runtime/Profiler/AllocationRootReference.h"
#include "Runtime/Profiler/MemoryProfiler.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/LogAssert.h"
#include <bit>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
    // Requests whose size, alignment and this margin pass 4 GB are refused.
    const size_t kLargestRequest = 0xFFFFFFFFu;
    // With the minimum alignment of 16 the largest size accepted is 4294967295 - 65536 - 16 =
    // 4294901743 bytes.
    const size_t kOverflowMargin = 65536;
    const size_t kMB = 1024 * 1024;

    // The list: ALLOC_DEFAULT, ALLOC_TEMP_JOB, then the other dual allocators
    // in this order. Pool sizes are those of the main and the thread heap.
    const AllocatorSet::DualAllocatorSettings kDefaultAllocatorSettings =
        {"ALLOC_DEFAULT", "ALLOC_DEFAULT_MAIN", "ALLOC_DEFAULT_THREAD", 4 * kMB, 1 * kMB, 1024};
    // Row n lands at index n + 2 of m_Allocators, behind ALLOC_DEFAULT at 0 and ALLOC_TEMP_JOB at
    // 1. The index constants below rely on this order, so moving or inserting a row means changing
    // them too.
    const AllocatorSet::DualAllocatorSettings kLaterDualAllocatorSettings[] = {
        {"ALLOC_GFX", "ALLOC_GFX_MAIN", "ALLOC_GFX_THREAD", 4 * kMB, 1 * kMB, 0},
        {"ALLOC_CACHEOBJECTS", "ALLOC_CACHEOBJECTS_MAIN", "ALLOC_CACHEOBJECTS_THREAD", 8 * kMB, 2 * kMB, 0},
        {"ALLOC_TYPETREE", "ALLOC_TYPETREE_MAIN", "ALLOC_TYPETREE_THREAD", 4 * kMB, 1 * kMB, 0},
        {"ALLOC_PROFILER", "ALLOC_PROFILER_MAIN", "ALLOC_PROFILER_THREAD", 4 * kMB, 4 * kMB, 0},
    };
    const int kGfxIndex = 2;
    const int kCacheObjectsIndex = 3;
    const int kTypeTreeIndex = 4;
    const int kProfilerIndex = 5;

    // Labels in none of these lists stay on ALLOC_DEFAULT, apart from the few that
    // InitializeMainThreadAllocators routes one by one.
    const MemLabelIdentifier kGfxLabels[] = {kMemDynamicGeometryId, kMemVertexDataId, kMemImmediateGeometryId, kMemGeometryId,
                                             kMemBatchedGeometryId, kMemTextureId};
    const MemLabelIdentifier kCacheObjectsLabels[] = {kMemTextureCacheId, kMemSerializationId, kMemFileId};
    const MemLabelIdentifier kProfilerLabels[] = {kMemProfilerId, kMemMemoryProfilerId, kMemMemoryProfilerStringId};

    // At least 16 and a multiple of 16. The allocators need a power of two,
    // so an alignment such as 48 goes up to the next one.
    size_t RoundAlignment(size_t align)
    {
        // Rounding up a value near the top of size_t would wrap to a small one. Returned as it is,
        // the alignment is turned down by RefuseOversize.
        if (align > kLargestRequest)
            return align;
        // An align of 0 gives 16, and 17 gives (16 | 15) + 1 = 32.
        const size_t alignment = ((align == 0 ? 0 : align - 1) | 15) + 1;
        return std::bit_ceil(alignment);
    }

    bool RefuseOversize(size_t size, size_t alignment)
    {
        // The order matters: the first two tests make sure that neither the addition nor the
        // subtraction in the third can wrap. The INT_MAX bound also covers the casts to int where
        // alignments are handed to the allocators.
        if (alignment <= INT_MAX && size <= kLargestRequest && alignment + kOverflowMargin <= kLargestRequest - size)
            return false;
        DebugStringToFile("Overflow in memory allocator", 0, __FILE__, __LINE__, kLogModeError | kLogModeFailedCheck);
        return true;
    }

    void ReportFailure(size_t size, size_t alignment, const MemLabelId& label, int options, const char* file, int line)
    {
        // The option silences the report alone; the caller returns null either way.
        if ((options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
            OutOfMemoryError(size, alignment, label, line, file);
    }

    using memory_manager_detail::IsFixed;
    using memory_manager_detail::IsRegular;
    using memory_manager_detail::kSmallBlockAlignment;

    void* SystemAllocate(size_t size) { return std::malloc(size); }
    void* SystemReallocate(void* block, size_t size, size_t) { return std::realloc(block, size); }
    void SystemFree(void* block, size_t) { std::free(block); }
    const SystemHeap kCLibraryHeap = {SystemAllocate, SystemReallocate, SystemFree};
    // Initialised with a constant address, so the low-level calls find a valid heap even when they
    // run before any static constructor.
    std::atomic<const SystemHeap*> g_SystemHeap(&kCLibraryHeap);

    struct MainThreadMemoryInitializer
    {
        MainThreadMemoryInitializer() { MemoryManager::StaticInitialize(); }
    };
    // Static initialisers run on the main thread. This one follows the one
    // that records the main thread and precedes the ordinary ones, so that
    // they allocate with the allocator set and the memory profiler in place.
    __attribute__((init_priority(102))) MainThreadMemoryInitializer gMainThreadMemoryInitializer;
}

// Constant initialisation, done before any constructor runs. A manager created during early static
// initialisation is therefore not overwritten with null later.
MemoryManager* g_MemoryManager = nullptr;

MemoryManager& CreateMemoryManagerOnFirstUse()
{
    // The function-local static makes creation happen once even if several threads arrive
    // together. CreateMemoryManager must not come back through this function, since re-entering
    // the initialisation of a static is undefined.
    static MemoryManager* const manager = g_MemoryManager = AllocatorSet::CreateMemoryManager();
    return *manager;
}

MemoryManager::MemoryManager()
    : m_AllocatorCount(0)
    , m_LogAllocations(false)
    , m_MainThreadAllocatorsInitialized(false)
    , m_AllocatorSetOwner()
    , m_Active(false)
    , m_TempAllocator(nullptr)
    , m_BucketAllocator(nullptr)
    , m_FallbackAllocator(nullptr)
    , m_Allocators()
    , m_MainAllocators()
    , m_ThreadAllocators()
    , m_NextFreeCustomAllocatorIndex(0)
    , m_LogAllocationsThreshold(0)
    , m_RegisteredGfxDriverMemory(0)
{
    // Chains the free slots: each holds the index of the next, and the last holds
    // kMaxCustomAllocators, which AddCustomAllocator reads as full. A slot in use holds an
    // allocator pointer instead, and IsCustomLink tells the two apart.
    for (int slot = 0; slot < kMaxCustomAllocators; ++slot)
        m_CustomAllocators[slot].store(uintptr_t(slot + 1), std::memory_order_relaxed);
    for (LabelEntry& entry : m_Labels)
    {
        entry.smallBlocks = nullptr;
        entry.largestAllocation = 0;
        entry.smallBlocksLimit = 0;
        entry.commonSizeLimit = 0;
    }
    // From here on every built-in label has an allocator, so requests can be served before the
    // main thread sets up the real ones.
    m_FallbackAllocator = AllocatorSet::CreateFallbackAllocator();
    RouteAllLabelsTo(m_FallbackAllocator);
}

void MemoryManager::RouteAllLabelsTo(BaseAllocator* allocator)
{
    for (LabelEntry& entry : m_Labels)
        entry.allocator = allocator;
}

// Gives the small-block tier to labels routed to a dual allocator, or takes it from all labels
// when smallBlocks is null. It compares the current routes, so it has to run after the labels have
// been assigned. TempAlloc, TempJobAlloc, Thread and GfxThread get no tier.
void MemoryManager::RouteSmallBlocks(BucketAllocator* smallBlocks)
{
    for (int identifier = 0; identifier < kMemLabelCount; ++identifier)
    {
        LabelEntry& entry = m_Labels[identifier];
        // Closed first, so that no shortcut finds the tier going.
        entry.commonSizeLimit.store(0, std::memory_order_relaxed);
        entry.smallBlocksLimit.store(0, std::memory_order_relaxed);
        entry.smallBlocks = nullptr;
        for (int i = 0; smallBlocks && i < m_AllocatorCount; ++i)
        {
            // Only the dual allocators have a main-thread heap.
            if (entry.allocator == m_Allocators[i] && m_MainAllocators[i] != nullptr)
                entry.smallBlocks = smallBlocks;
        }
        if (entry.smallBlocks == nullptr)
            continue;
        const size_t limit = entry.smallBlocks->GetLargestCachedSize();
        entry.smallBlocksLimit.store(limit, std::memory_order_relaxed);
        const size_t largest = size_t(entry.largestAllocation.load(std::memory_order_relaxed));
        const bool counted = identifier >= kMemRegularLabelsId;
        // For a counted label the common size ends at its largest allocation so far. With a cached
        // limit of 256 and a largest of 40 it is 40, and with nothing allocated yet it is 0.
        // Temporary labels get the full 256.
        entry.commonSizeLimit.store(counted && largest < limit ? largest : limit, std::memory_order_relaxed);
    }
}

void MemoryManager::StaticInitialize()
{
    GetMemoryManager().ThreadInitialize(0);
}

// Builds the allocator set on the main thread. The bucket allocator comes first because the dual
// allocators are created on top of it. Labels are all sent to ALLOC_DEFAULT and then the
// exceptions are rerouted, so a label without special treatment needs no line here.
void MemoryManager::InitializeMainThreadAllocators()
{
    m_BucketAllocator = AllocatorSet::CreateBucketAllocator();

    AllocatorSet::DualAllocatorParts defaultParts = AllocatorSet::CreateDualAllocator(kDefaultAllocatorSettings, m_BucketAllocator);
    m_Allocators[0] = defaultParts.dual;
    m_MainAllocators[0] = defaultParts.mainHeap;
    m_ThreadAllocators[0] = defaultParts.threadHeap;
    m_AllocatorCount = 1;
    RouteAllLabelsTo(defaultParts.dual);

    m_TempAllocator = AllocatorSet::CreateTempThreadAllocator();
    BaseAllocator* tempJobAllocator = AllocatorSet::CreateTempJobAllocator();
    // Takes index 1, which kGfxIndex and the constants after it count on. Its main and thread heap
    // entries stay null, and this is how RouteSmallBlocks recognises that it is not a dual
    // allocator.
    m_Allocators[m_AllocatorCount++] = tempJobAllocator;

    CreateRemainingDualAllocators();

    m_Labels[kMemTempAllocId].allocator = m_TempAllocator;
    m_Labels[kMemTempJobAllocId].allocator = tempJobAllocator;
    m_Labels[kMemThreadId].allocator = m_ThreadAllocators[0];
    for (MemLabelIdentifier identifier : kGfxLabels)
        m_Labels[identifier].allocator = m_Allocators[kGfxIndex];
    m_Labels[kMemGfxThreadId].allocator = m_ThreadAllocators[kGfxIndex];
    for (MemLabelIdentifier identifier : kCacheObjectsLabels)
        m_Labels[identifier].allocator = m_Allocators[kCacheObjectsIndex];
    m_Labels[kMemTypeTreeId].allocator = m_Allocators[kTypeTreeIndex];
    for (MemLabelIdentifier identifier : kProfilerLabels)
        m_Labels[identifier].allocator = m_Allocators[kProfilerIndex];

    m_MainThreadAllocatorsInitialized = true;
    m_AllocatorSetOwner = CurrentThread::GetID();
    // Set once every label has its final allocator, since an active manager trusts the label
    // table. The small-block routing and the profiler follow, so the profiler starts on a working
    // set.
    m_Active = true;
    RouteSmallBlocks(m_BucketAllocator);
    MemoryProfiler::StaticInitialize();
}

void MemoryManager::CreateRemainingDualAllocators()
{
    for (const AllocatorSet::DualAllocatorSettings& settings : kLaterDualAllocatorSettings)
    {
        AllocatorSet::DualAllocatorParts parts = AllocatorSet::CreateDualAllocator(settings, m_BucketAllocator);
        m_Allocators[m_AllocatorCount] = parts.dual;
        m_MainAllocators[m_AllocatorCount] = parts.mainHeap;
        m_ThreadAllocators[m_AllocatorCount] = parts.threadHeap;
        ++m_AllocatorCount;
    }
}

// Prepares the calling thread's temp stack and, on the main thread's first call, the whole
// allocator set. ThreadCleanup leaves the flag tested here set, so a later call does not build the
// set again.
void MemoryManager::ThreadInitialize(size_t size)
{
    size_t stackSize = kWorkerThreadTempStackSize;
    if (CurrentThread::IsMainThread() && !m_MainThreadAllocatorsInitialized)
    {
        InitializeMainThreadAllocators();
        stackSize = kMainThreadTempStackSize;
    }
    // An explicit size wins over both defaults, on the main thread too.
    if (size != 0)
        stackSize = size;
    // A second stack would orphan the first one with its live blocks.
    if (m_TempAllocator == nullptr || m_TempAllocator->IsAssigned())
        return;
    // If no stack can be created the thread goes without one, and AllocateTemporary serves its
    // TempAlloc requests from job memory.
    if (BaseAllocator* stack = AllocatorSet::CreateThreadStack(stackSize))
        m_TempAllocator->ThreadInitialize(stack);
}

void MemoryManager::RegisterThreadEnd()
{
    BucketThreadCache::RegisterThreadEnd();
    LabelCounterShards::RegisterThreadEnd();
    MemoryProfiler::RegisterThreadEnd();
}

void MemoryManager::ThreadCleanup()
{
    // Runs while the set still exists, for workers and the main thread alike, before the paths
    // part below.
    for (int i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->ThreadCleanup();

    // A thread that only took over the main-thread record ends like any other.
    const bool ownsAllocatorSet = CurrentThread::IsMainThread() && m_MainThreadAllocatorsInitialized &&
                                  pthread_equal(CurrentThread::GetID(), m_AllocatorSetOwner);
    if (!ownsAllocatorSet)
    {
        if (MemoryProfiler::s_MemoryProfiler)
            MemoryProfiler::s_MemoryProfiler->ThreadCleanup();
        if (m_TempAllocator)
            m_TempAllocator->ThreadCleanup();
        // Last: the steps above free small blocks into the thread's cache.
        if (m_BucketAllocator)
            m_BucketAllocator->ThreadCleanup();
        return;
    }

    // The main thread ends the engine: back to the fallback allocator. Its
    // blocks stay valid and are still found by the label-less search.
    if (m_TempAllocator)
        m_TempAllocator->ThreadCleanup();
    // The tier is closed and the manager made inactive before anything is destroyed. The label
    // table still points at the old allocators during the teardown, but an inactive manager
    // allocates from the fallback without reading it.
    RouteSmallBlocks(nullptr);
    m_Active = false;
    m_TempAllocator = nullptr;
    DestroyAllocatorSet();
    RouteAllLabelsTo(m_FallbackAllocator);
}

void MemoryManager::DestroyAllocatorSet()
{
    // Goes in reverse order of creation, and takes each dual allocator before the two heaps it was
    // built from. The bucket allocator all of them share goes last.
    for (int i = m_AllocatorCount - 1; i >= 0; --i)
    {
        AllocatorSet::Destroy(m_Allocators[i]);
        AllocatorSet::Destroy(m_MainAllocators[i]);
        AllocatorSet::Destroy(m_ThreadAllocators[i]);
        m_Allocators[i] = m_MainAllocators[i] = m_ThreadAllocators[i] = nullptr;
    }
    m_AllocatorCount = 0;
    AllocatorSet::Destroy(m_BucketAllocator);
    m_BucketAllocator = nullptr;
}

void MemoryManager::FrameMaintenance(bool cleanup)
{
    if (m_TempAllocator)
        m_TempAllocator->FrameMaintenance(cleanup);
    // The dual allocators free delayed blocks into main-thread heaps, which
    // take no lock: only the main thread may run their upkeep.
    if (!CurrentThread::IsMainThread())
        return;
    for (int i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->FrameMaintenance(cleanup);
}

void MemoryManager::ThreadTempAllocFrameMaintenance()
{
    if (m_TempAllocator)
        m_TempAllocator->FrameMaintenance(false);
}

void MemoryManager::SetTempAllocatorSize(size_t size)
{
    if (m_TempAllocator)
        AllocatorSet::SetCurrentThreadStackSize(m_TempAllocator, size);
}

void* MemoryManager::AllocateSmallBlock(size_t size, const MemLabelId& label, int options, const char* file, int line)
{
    // Requires a label that has a small-block tier; AllocateUncommon checks this before calling.
    void* block = m_Labels[label.identifier].smallBlocks->Allocate(size, kSmallBlockAlignment);
    // AllocateRouted registers the block itself, so this path must not register it again.
    if (block == nullptr)
        return AllocateRouted(size, kSmallBlockAlignment, label, options, file, line);
    return IsRegular(label) ? RegisterSmallBlock(block, size, label, file, line) : block;
}

void* MemoryManager::Allocate(size_t size, size_t align, const MemLabelId& label, int options, const char* file, int line)
{
    // Null means that the shortcut does not apply, not that memory has run out.
    if (void* block = TryAllocateCommon(size, align, label))
        return block;
    return AllocateUncommon(size, align, label, options, file, line);
}

void* MemoryManager::AllocateUncommon(size_t size, size_t align, const MemLabelId& label, int options, const char* file, int line)
{
    // Done before the tier is chosen, so the size class, the profiler and the allocator all see 1
    // byte.
    if (size == 0)
        size = 1;
    BucketAllocator* smallBlocks = SmallBlocksFor(size, align, label);
    if (smallBlocks == nullptr)
        return AllocateRouted(size, align, label, options, file, line);
    void* block = smallBlocks->AllocateFromThreadCache(size);
    // The thread's cache had nothing to give. AllocateSmallBlock asks the bucket allocator itself
    // and then the label's routed allocator.
    if (block == nullptr)
        return AllocateSmallBlock(size, label, options, file, line);
    // The quick registration can decline; the full one then takes over, so a regular block is
    // registered once whichever way it goes.
    if (IsRegular(label) && !TryRegisterCommonBlock(AllocationHeader::GetProfilerHeader(block), size, label))
        return RegisterSmallBlock(block, size, label, file, line);
    return block;
}

void* MemoryManager::RegisterSmallBlock(void* block, size_t size, const MemLabelId& label, const char* file, int line)
{
    RegisterBlock(block, size, AllocationHeader::GetProfilerHeader(block), size, label, "Allocate", file, line);
    return block;
}

void* MemoryManager::AllocateRouted(size_t size, size_t align, const MemLabelId& label, int options, const char* file, int line)
{
    const size_t alignment = RoundAlignment(align);
    // A refusal logs its own message and skips ReportFailure, so an oversized request returns null
    // even without the null option.
    if (RefuseOversize(size, alignment))
        return nullptr;

    // Blocks from the fallback allocator are never registered with the profiler, and the
    // label-less Deallocate leaves them out of its owner bookkeeping to match.
    if (!IsActive())
    {
        void* block = m_FallbackAllocator->Allocate(size, (int)alignment);
        if (block == nullptr)
            ReportFailure(size, alignment, label, options, file, line);
        return block;
    }
    if (label.identifier == kMemTempAllocId)
        return AllocateTemporary(size, alignment, label, options, file, line);

    BaseAllocator* allocator = GetAllocator(label);
    // A label with no allocator, such as a custom number whose slot is free, is treated like a
    // failed allocation.
    void* block = allocator ? allocator->Allocate(size, (int)alignment) : nullptr;
    if (block == nullptr)
    {
        ReportFailure(size, alignment, label, options, file, line);
        return nullptr;
    }
    if (IsRegular(label))
        RegisterAllocationWith(allocator, block, size, label, "Allocate", file, line);
    return block;
}

void* MemoryManager::AllocateTemporary(size_t size, size_t alignment, const MemLabelId&, int options, const char* file, int line)
{
    // A thread without a stack (or a stack whose overflow failed) gets job memory.
    if (void* block = m_TempAllocator->Allocate(size, (int)alignment))
        return block;
    // Does not lead back here, because kMemTempJobAlloc is routed like an ordinary label. A
    // failure is reported under that label too.
    return Allocate(size, alignment, kMemTempJobAlloc, options, file, line);
}

void* MemoryManager::Reallocate(void* block, size_t size, size_t align, const MemLabelId& label, int options, const char* file, int line)
{
    // Tested before the size, so a null block with size 0 allocates 1 byte instead of returning
    // null.
    if (block == nullptr)
        return Allocate(size, align, label, options, file, line);
    // Here null means that the block was freed. Everywhere else in this method a null result
    // leaves the old block live and still the caller's.
    if (size == 0)
    {
        Deallocate(block, label);
        return nullptr;
    }
    const size_t alignment = RoundAlignment(align);
    if (RefuseOversize(size, alignment))
        return nullptr;

    if (!IsActive())
    {
        if (!m_FallbackAllocator->Contains(block))
            return MoveToLabel(block, size, alignment, label, options, file, line);
        void* moved = m_FallbackAllocator->Reallocate(block, size, (int)alignment);
        if (moved == nullptr)
            ReportFailure(size, alignment, label, options, file, line);
        return moved;
    }
    if (label.IsTemporary())
        return ReallocateTemporary(block, size, alignment, label, options, file, line);

    BaseAllocator* allocator = GetAllocator(label);
    // The block was allocated under a label with another allocator, so it is copied into this
    // label's allocator instead of being resized in place.
    if (allocator == nullptr || !allocator->Contains(block))
        return MoveToLabel(block, size, alignment, label, options, file, line);

    // Keep the owner alive across the deregistration: this block may be its last.
    ProfilerAllocationHeader* header = allocator->GetProfilerHeader(block);
    AllocationRootReference* owner = header ? header->rootReference : nullptr;
    if (owner)
        owner->Retain();
    // The block stays with the owner recorded in its header, even if the caller's label names
    // another one. Without a header the caller's label is used unchanged.
    const MemLabelId ownedLabel = header ? MemLabelId{label.identifier, owner} : label;
    const size_t oldSize = allocator->GetRequestedPtrSize(block);

    // Must come before the reallocation, which may move the block and take its old header away.
    // The old size is read above for the same reason.
    RegisterDeallocationWith(allocator, block, label, "Reallocate");
    void* moved = allocator->Reallocate(block, size, (int)alignment);
    if (moved == nullptr)
    {
        // The old block is still live: leaving it deregistered would count
        // it off a second time when it is freed.
        RegisterAllocationWith(allocator, block, oldSize, ownedLabel, "Reallocate", file, line);
        if (owner)
            owner->Release();
        ReportFailure(size, alignment, label, options, file, line);
        return nullptr;
    }
    RegisterAllocationWith(allocator, moved, size, ownedLabel, "Reallocate", file, line);
    if (owner)
        owner->Release();
    return moved;
}

void* MemoryManager::ReallocateTemporary(void* block, size_t size, size_t alignment, const MemLabelId& label, int options, const char* file,
                                         int line)
{
    BaseAllocator* allocator = GetAllocator(label);
    if (label.identifier == kMemTempAllocId && !allocator->Contains(block))
    {
        // TempAlloc of a thread without a stack lives in job memory.
        allocator = GetAllocator(kMemTempJobAlloc);
    }
    // Also reached when the block was allocated under another label; MoveToLabel then finds its
    // real allocator.
    if (allocator == nullptr || !allocator->Contains(block))
        return MoveToLabel(block, size, alignment, label, options, file, line);

    void* moved = allocator->Reallocate(block, size, (int)alignment);
    if (moved != nullptr)
        return moved;
    if (allocator == m_TempAllocator)
    {
        // The stack and its overflow are exhausted: continue in job memory.
        return MoveToLabel(block, size, alignment, kMemTempJobAlloc, options, file, line);
    }
    ReportFailure(size, alignment, label, options, file, line);
    return nullptr;
}

// Moves a block between allocators by allocating, copying and freeing. If the allocation fails,
// the old block is untouched and still belongs to the caller.
void* MemoryManager::MoveToLabel(void* block, size_t size, size_t alignment, const MemLabelId& label, int options, const char* file, int line)
{
    BaseAllocator* source = GetAllocatorContainingPtr(block);
    if (source == nullptr)
    {
        AssertString("Reallocating a block that no allocator holds");
        return nullptr;
    }
    void* moved = Allocate(size, alignment, label, options, file, line);
    if (moved == nullptr)
        return nullptr;
    // Copies the smaller of the two sizes. Shrinking 100 bytes to 40 copies 40; growing 40 to 100
    // copies 40 and leaves the remaining bytes unset.
    const size_t oldSize = source->GetPtrSize(block);
    memcpy(moved, block, oldSize < size ? oldSize : size);
    // Freed without a label, because the passed label is that of the destination and not the one
    // the block was allocated under.
    Deallocate(block);
    return moved;
}

void MemoryManager::Deallocate(void* block, const MemLabelId& label)
{
    if (!TryDeallocateCommon(block, label))
        DeallocateUncommon(block, label);
}

void MemoryManager::DeallocateUncommon(void* block, const MemLabelId& label)
{
    BucketAllocator* smallBlocks = SmallBlocksHolding(block, label);
    if (smallBlocks == nullptr)
    {
        DeallocateRouted(block, label);
        return;
    }
    // The headers are read while the block is still allocated, so the books are settled before
    // either path gives it back.
    if (IsRegular(label) && !TryRegisterCommonFreedBlock(AllocationHeader::GetProfilerHeader(block),
                                                         AllocationHeader::GetHeader(block)->GetRequestedSize(), label))
    {
        DeallocateSmallBlock(smallBlocks, block, label);
        return;
    }
    smallBlocks->Deallocate(block);
}

void MemoryManager::DeallocateSmallBlock(BucketAllocator* smallBlocks, void* block, const MemLabelId& label)
{
    // Registration needs the block's headers and therefore comes before the free.
    RegisterFreedBlock(block, AllocationHeader::GetHeader(block)->GetRequestedSize(), AllocationHeader::GetProfilerHeader(block), label,
                       "Deallocate");
    smallBlocks->Deallocate(block);
}

void MemoryManager::DeallocateRouted(void* block, const MemLabelId& label)
{
    if (!IsActive())
    {
        // Without an active set the label says nothing about where the block lives, so the search
        // decides.
        Deallocate(block);
        return;
    }
    if (label.identifier == kMemTempAllocId)
    {
        // A thread without a stack declines: its TempAlloc came from job memory.
        if (!m_TempAllocator->TryDeallocate(block))
            Deallocate(block, kMemTempJobAlloc);
        return;
    }
    BaseAllocator* allocator = GetAllocator(label);
    // Temporary blocks are not registered with the profiler, so they go straight to their
    // allocator.
    if (label.IsTemporary())
    {
        allocator->Deallocate(block);
        return;
    }
    // A label that does not match the block is tolerated: the label-less search finds the real
    // allocator, at the price of asking the allocators one after another.
    if (allocator == nullptr || !allocator->Contains(block))
    {
        Deallocate(block);
        return;
    }
    RegisterDeallocationWith(allocator, block, label, "Deallocate");
    allocator->Deallocate(block);
}

// Frees a block whose label is unknown or did not match. The allocator is found by address, which
// makes this far slower than a free with the right label.
void MemoryManager::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    BaseAllocator* allocator = GetAllocatorContainingPtr(block);
    if (allocator == nullptr)
    {
        // Not ours: it came from the system heap. Before activation (or after
        // the allocator set is gone) it is left alone.
        if (IsActive())
            std::free(block);
        return;
    }
    if (MemoryProfiler::s_MemoryProfiler && allocator != m_FallbackAllocator)
    {
        // Detached through the block's own allocator: custom allocators keep
        // the owner word where they like.
        const size_t requested = allocator->GetRequestedPtrSize(block);
        ProfilerAllocationHeader* header = allocator->GetProfilerHeader(block);
        // Takes the block off its owner before the memory and the header go back to the allocator.
        if (header && header->rootReference)
            header->rootReference->RemoveReference(header, requested);
        if (m_LogAllocations.load(std::memory_order_relaxed))
        {
            const size_t total = GetTotalAllocatedMemory();
            printf_console("Deallocate (%p): %11lld\tTotal: %.2fMB (%zu)\n", block, -(long long)requested, total / 1048576.0f, total);
        }
    }
    allocator->Deallocate(block);
}

// Returns null for negative numbers, numbers above 632 and free custom slots. Cast to unsigned, -1
// becomes 4294967295, so one comparison rejects both ends of the built-in range. Custom labels map
// 121 to slot 0 and 632 to slot 511.
BaseAllocator* MemoryManager::GetAllocator(const MemLabelId& label) const
{
    const MemLabelIdentifier identifier = label.identifier;
    if (unsigned(identifier) < unsigned(kMemLabelCount))
        return m_Labels[identifier].allocator;
    if (identifier < kMemFirstCustomLabelId || identifier > kMemLastCustomLabelId)
        return nullptr;
    // The acquire pairs with the release in AddCustomAllocator: a thread that sees the pointer
    // also sees the allocator as it was when registered, without taking the mutex.
    const uintptr_t word = m_CustomAllocators[identifier - kMemFirstCustomLabelId].load(std::memory_order_acquire);
    return IsCustomLink(word) ? nullptr : reinterpret_cast<BaseAllocator*>(word);
}

// Asks the allocator list, the fallback, the custom allocators and last the temp allocator, and
// returns the first that claims the address. A miss costs a walk through all custom slots under
// the mutex.
BaseAllocator* MemoryManager::GetAllocatorContainingPtr(const void* block) const
{
    for (int i = 0; i < m_AllocatorCount; ++i)
    {
        if (m_Allocators[i]->IsAssigned() && m_Allocators[i]->Contains(block))
            return m_Allocators[i];
    }
    if (m_FallbackAllocator->Contains(block))
        return m_FallbackAllocator;
    {
        // RemoveCustomAllocator takes the same mutex, so a custom allocator cannot be unregistered
        // while it is being asked.
        Mutex::AutoLock lock(m_CustomAllocatorMutex);
        for (const std::atomic<uintptr_t>& slot : m_CustomAllocators)
        {
            const uintptr_t word = slot.load(std::memory_order_relaxed);
            if (!IsCustomLink(word) && reinterpret_cast<BaseAllocator*>(word)->Contains(block))
                return reinterpret_cast<BaseAllocator*>(word);
        }
    }
    if (m_TempAllocator && m_TempAllocator->Contains(block))
        return m_TempAllocator;
    return nullptr;
}

BaseAllocator* MemoryManager::GetAllocatorAtIndex(int index) const
{
    return index >= 0 && index < m_AllocatorCount ? m_Allocators[index] : nullptr;
}

int MemoryManager::GetAllocatorIndex(const BaseAllocator* allocator) const
{
    for (int i = 0; i < m_AllocatorCount; ++i)
    {
        if (m_Allocators[i] == allocator)
            return i;
    }
    // One past the last index stands for not found; GetAllocatorName turns it into "Custom" and
    // GetAllocatorAtIndex into null.
    return m_AllocatorCount;
}

const char* MemoryManager::GetAllocatorName(int index) const
{
    return index >= 0 && index < m_AllocatorCount ? m_Allocators[index]->GetName() : "Custom";
}

const char* MemoryManager::GetMemcatName(const MemLabelId& label)
{
    return unsigned(label.identifier) < unsigned(kMemLabelCount) ? MemLabelName[label.identifier] : "Custom";
}

// Takes the first free slot and returns its label: the first call gives 121, the next 122. On
// failure the label is 633, for which GetAllocator returns null. The manager stores the bare
// pointer, so the allocator has to stay alive until it is removed.
MemLabelId MemoryManager::AddCustomAllocator(BaseAllocator* allocator)
{
    const MemLabelId unrouted = {kMemLastCustomLabelId + 1, nullptr};
    // A stored null would be the word 0, which is also the link to slot 0.
    if (allocator == nullptr)
    {
        ErrorString("AddCustomAllocator: a custom allocator cannot be null");
        return unrouted;
    }
    Mutex::AutoLock lock(m_CustomAllocatorMutex);
    const int slot = m_NextFreeCustomAllocatorIndex;
    if (slot >= kMaxCustomAllocators)
    {
        ErrorString("AddCustomAllocator: all 512 custom memory labels are in use");
        return unrouted;
    }
    // The link to the next free slot is stored in this slot, so it must be read before the pointer
    // overwrites it.
    m_NextFreeCustomAllocatorIndex = int(m_CustomAllocators[slot].load(std::memory_order_relaxed));
    m_CustomAllocators[slot].store(reinterpret_cast<uintptr_t>(allocator), std::memory_order_release);
    return MemLabelId{kMemFirstCustomLabelId + slot, nullptr};
}

void MemoryManager::RemoveCustomAllocator(const MemLabelId& label)
{
    Mutex::AutoLock lock(m_CustomAllocatorMutex);
    const int slot = label.identifier - kMemFirstCustomLabelId;
    if (slot < 0 || slot >= kMaxCustomAllocators || IsCustomLink(m_CustomAllocators[slot].load(std::memory_order_relaxed)))
    {
        // Freeing a free slot twice would loop the free list.
        char message[128];
        snprintf(message, sizeof(message), "RemoveCustomAllocator: label %d is not a registered custom allocator", label.identifier);
        ErrorString(message);
        return;
    }
    // The slot goes to the head of the free list, so the next registration gets the same number. A
    // leftover copy of the old label would then reach the new allocator. The allocator itself is
    // not destroyed here.
    m_CustomAllocators[slot].store(uintptr_t(m_NextFreeCustomAllocatorIndex), std::memory_order_release);
    m_NextFreeCustomAllocatorIndex = slot;
}

BaseAllocator* MemoryManager::GetCustomAllocator(const MemLabelId& label) const
{
    // GetAllocator takes no lock, so calling it with the mutex held does not lock twice. Built-in
    // labels give null here.
    Mutex::AutoLock lock(m_CustomAllocatorMutex);
    return label.identifier >= kMemFirstCustomLabelId ? GetAllocator(label) : nullptr;
}

void* MemoryManager::LowLevelAllocate(size_t size)
{
    return g_SystemHeap.load(std::memory_order_acquire)->allocate(size);
}

void* MemoryManager::LowLevelCAllocate(size_t count, size_t size)
{
    size_t total;
    // With a 64-bit size_t, 2^33 items of 2^31 bytes would wrap to 0 and yield a block far too
    // small for the caller.
    if (__builtin_mul_overflow(count, size, &total))
    {
        DebugStringToFile("Size overflow in allocator.", 0, __FILE__, __LINE__, kLogModeError | kLogModeFailedCheck);
        return nullptr;
    }
    void* block = LowLevelAllocate(total);
    if (block)
        memset(block, 0, total);
    return block;
}

void* MemoryManager::LowLevelReallocate(void* block, size_t size, size_t oldSize)
{
    // The old size is passed for heaps that need it; the C library heap ignores it.
    return g_SystemHeap.load(std::memory_order_acquire)->reallocate(block, size, oldSize);
}

void MemoryManager::LowLevelFree(void* block, size_t size)
{
    // Null is filtered here, so a replacement heap's free function does not have to handle it.
    if (block)
        g_SystemHeap.load(std::memory_order_acquire)->free(block, size);
}

const SystemHeap* MemoryManager::ReplaceSystemHeap(const SystemHeap* heap)
{
    // Null brings the C library heap back, and is also what is returned when that heap was in
    // place, so the result can be passed in again to undo the change. Just the pointer is kept, so
    // the SystemHeap must outlive its use, and blocks are freed through whichever heap is
    // installed at that moment.
    const SystemHeap* previous = g_SystemHeap.exchange(heap ? heap : &kCLibraryHeap);
    return previous == &kCLibraryHeap ? nullptr : previous;
}
