/*
 * Serves requests from TLSF pools and, where those cannot help, from system allocations of their
 * own. Allocate tries the bucket allocator, then, on an unlocked heap, the front pool of the
 * matching list; the rest goes to AllocateUncommon, which searches other pools, creates one or
 * calls AllocateLarge. A free asks the bucket, then the sorted range index for the pool, then the
 * list of large blocks. Pool lists, index and large list change under the recursive mutex, so
 * methods that hold it may call others that lock again. Bucket blocks do not enter this heap's
 * counters.
 */
#pragma once
// Member definitions of DynamicHeapAllocator, for the units that instantiate
// it with a system-heap policy.
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/AllocatorPoisoning.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cstring>

namespace dynamic_heap_detail
{
    // Header plus the worst padding of a 16-aligned block.
    constexpr size_t kPooledBlockBookkeeping = AllocationHeader::CalculateNeededAllocationSize(0, 16);
    const int kLargeAllocationRetries = 4;
    // Multiplied by the attempt number: pauses of 0.05, 0.10, 0.15 and 0.20 in the unit of
    // Thread::Sleep.
    const double kLargeAllocationRetryPause = 0.05;
}

// Takes no system memory; the first pool is created when a request needs it.
template<class LLAllocator>
DynamicHeapAllocator<LLAllocator>::DynamicHeapAllocator(size_t poolSize, size_t splitLimit, bool useLocking,
                                                        BaseAllocator* bucketAllocator, const char* name)
    : BaseAllocator(name)
    , m_BucketAllocator(bucketAllocator)
    , m_SplitLimit(splitLimit)
    , m_UseLocking(useLocking)
    , m_PoolSize(poolSize)
    , m_LargeAllocations(nullptr)
    , m_PoolRanges(nullptr)
    , m_PoolRangeCount(0)
    , m_PoolRangeCapacity(0)
{
}

template<class LLAllocator>
DynamicHeapAllocator<LLAllocator>::~DynamicHeapAllocator()
{
    // ReleasePool locks again inside this scope, which the recursive mutex allows.
    Mutex::AutoLock lock(m_Mutex);
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
    {
        while (!list->IsEmpty())
            ReleasePool(list->head.next);
    }
    // Blocks of their own would otherwise outlive the heap unreachable.
    while (m_LargeAllocations != nullptr)
    {
        // The next link must be read before its record is freed.
        LargeAllocation* record = m_LargeAllocations;
        m_LargeAllocations = record->next;
        LLAllocator::Free(record->raw, record->rawSize);
        LLAllocator::Free(record, sizeof(LargeAllocation));
    }
    // Freed after the pools, because releasing a pool still edits the index.
    if (m_PoolRanges != nullptr)
        LLAllocator::Free(m_PoolRanges, m_PoolRangeCapacity * sizeof(PoolRange));
}

// The last range starting at or before the block, picked without branching
// on the comparisons: frees come in no order a predictor could follow.
template<class LLAllocator>
typename DynamicHeapAllocator<LLAllocator>::PoolElement* DynamicHeapAllocator<LLAllocator>::FindPoolFromPtr(const void* block) const
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(block);
    const PoolRange* range = m_PoolRanges;
    size_t count = m_PoolRangeCount;
    // Before the first pool the array pointer is null and must not be read.
    if (count == 0)
        return nullptr;
    // The range sought stays among the count entries from range on. With five ranges and the block
    // in index 3: half 2 moves to index 2 with 3 left, half 1 moves to index 3 with 2 left, half 1
    // stays and 1 is left.
    while (count > 1)
    {
        const size_t half = count / 2;
        range = range[half].start <= address ? range + half : range;
        count -= half;
    }
    // The subtraction is unsigned: an address below the first start wraps to a huge value and
    // fails the same comparison that rejects one past the end.
    return address - range->start < range->size ? range->pool : nullptr;
}

template<class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::IndexPool(PoolElement* pool)
{
    // Capacity starts at 8 and doubles. The new array is obtained before the old one is freed, so
    // a failure leaves the index as it was.
    if (m_PoolRangeCount == m_PoolRangeCapacity)
    {
        const size_t capacity = m_PoolRangeCapacity == 0 ? 8 : m_PoolRangeCapacity * 2;
        PoolRange* ranges = static_cast<PoolRange*>(LLAllocator::Malloc(capacity * sizeof(PoolRange)));
        if (ranges == nullptr)
            return false;
        if (m_PoolRanges != nullptr)
        {
            memcpy(ranges, m_PoolRanges, m_PoolRangeCount * sizeof(PoolRange));
            LLAllocator::Free(m_PoolRanges, m_PoolRangeCapacity * sizeof(PoolRange));
        }
        m_PoolRanges = ranges;
        m_PoolRangeCapacity = capacity;
    }
    const uintptr_t start = reinterpret_cast<uintptr_t>(pool->memory);
    size_t at = m_PoolRangeCount;
    // Shifts later starts up by one until the new entry fits. FindPoolFromPtr depends on this
    // ascending order, and the pool's memory and size must be set before the call.
    while (at > 0 && m_PoolRanges[at - 1].start > start)
    {
        m_PoolRanges[at] = m_PoolRanges[at - 1];
        --at;
    }
    m_PoolRanges[at] = PoolRange{start, pool->size, pool};
    ++m_PoolRangeCount;
    return true;
}

template<class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::UnindexPool(PoolElement* pool)
{
    size_t at = 0;
    while (at < m_PoolRangeCount && m_PoolRanges[at].pool != pool)
        ++at;
    if (at == m_PoolRangeCount)
        return;
    // The ranges overlap, hence memmove. Removing index 1 of 4 moves 4 - 1 - 1 = 2 entries;
    // removing the last moves none.
    memmove(m_PoolRanges + at, m_PoolRanges + at + 1, (m_PoolRangeCount - at - 1) * sizeof(PoolRange));
    --m_PoolRangeCount;
}

template<class LLAllocator>
typename DynamicHeapAllocator<LLAllocator>::LargeAllocation** DynamicHeapAllocator<LLAllocator>::FindLargeAllocation(const void* block) const
{
    // Walks the links rather than the records, so the caller can unlink a record by overwriting
    // the returned link. The result itself is never null; it points to a null link when no block
    // has exactly this address.
    LargeAllocation* const* link = &m_LargeAllocations;
    while (*link != nullptr && (*link)->block != block)
        link = &(*link)->next;
    return const_cast<LargeAllocation**>(link);
}

template<class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::ReadersMustLock() const
{
    // An unlocked heap treats the main thread as its owner: it makes the changes itself and can
    // read without the lock, while other threads must take it.
    return m_UseLocking || !CurrentThread::IsMainThread();
}

template<class LLAllocator>
size_t DynamicHeapAllocator<LLAllocator>::PooledUsableSize(const void* block)
{
    const AllocationHeader* header = AllocationHeader::GetHeader(block);
    // TLSF may give more than was asked for, and all of it past header and padding is usable: a
    // 256-byte block with 16 bytes of padding leaves 240 less the header. Valid for pooled blocks
    // alone, as it reads TLSF's own size.
    return tlsf_block_size(header->GetAllocationPtr()) - AllocationHeader::kHeaderSize - header->GetPadding();
}

template<class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::RegisterBlock(size_t allocated, size_t bookkeeping)
{
    m_TotalAllocatedBytes += allocated;
    m_BookKeepingMemoryUsage += bookkeeping;
    // The peak follows the total, so it has to be compared after the addition. Reallocate repeats
    // this step because it changes the total without registering a new block.
    if (m_TotalAllocatedBytes > m_PeakAllocatedBytes)
        m_PeakAllocatedBytes = m_TotalAllocatedBytes;
    m_NumAllocations += 1;
}

template<class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::MoveToFront(PoolList& list, PoolElement* pool)
{
    Mutex::AutoLock lock(m_Mutex);
    // Takes the pool out and puts it right behind the sentinel, where Allocate looks first. The
    // sentinel makes both ends ordinary neighbours, so no null checks are needed.
    pool->previous->next = pool->next;
    pool->next->previous = pool->previous;
    pool->previous = &list.head;
    pool->next = list.head.next;
    list.head.next->previous = pool;
    list.head.next = pool;
}

template<class LLAllocator>
typename DynamicHeapAllocator<LLAllocator>::PoolElement* DynamicHeapAllocator<LLAllocator>::CreatePool(PoolList& list, size_t size)
{
    size_t poolSize = m_PoolSize;
    void* memory = LLAllocator::Malloc(poolSize);
    // Halves the pool while the half is still more than twice the request. With 16 MB pools and a
    // 1 MB request it tries 16, 8 and 4 MB; 2 MB is not more than twice 1 MB, so it stops.
    while (memory == nullptr && poolSize / 2 > 2 * size)
    {
        poolSize /= 2;
        memory = LLAllocator::Malloc(poolSize);
    }
    if (memory == nullptr)
        return nullptr;

    PoolElement* pool = static_cast<PoolElement*>(LLAllocator::Malloc(sizeof(PoolElement)));
    tlsf_t tlsf = pool ? tlsf_create(memory, poolSize) : nullptr;
    // Covers both a missing element and a failed tlsf_create, so the element is freed just when it
    // exists.
    if (tlsf == nullptr)
    {
        LLAllocator::Free(memory, poolSize);
        if (pool != nullptr)
            LLAllocator::Free(pool, sizeof(PoolElement));
        return nullptr;
    }
    pool->tlsf = tlsf;
    pool->memory = memory;
    pool->size = poolSize;
    pool->liveBlocks = 0;

    Mutex::AutoLock lock(m_Mutex);
    // Indexed before it is linked, so a failure here has no list to repair.
    if (!IndexPool(pool))
    {
        LLAllocator::Free(memory, poolSize);
        LLAllocator::Free(pool, sizeof(PoolElement));
        return nullptr;
    }
    m_TotalReservedBytes += poolSize;
    // The new pool goes to the front and becomes the active one.
    pool->previous = &list.head;
    pool->next = list.head.next;
    list.head.next->previous = pool;
    list.head.next = pool;
    return pool;
}

template<class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::ReleasePool(PoolElement* pool)
{
    {
        // Unlinked and unindexed before its memory goes, so that another thread's Contains cannot
        // find a pool that is being torn down.
        Mutex::AutoLock lock(m_Mutex);
        pool->previous->next = pool->next;
        pool->next->previous = pool->previous;
        UnindexPool(pool);
    }
    tlsf_destroy(pool->tlsf);
    // Free blocks in the pool still carry their freed marks. These are lifted over the whole range
    // before the system heap takes it back.
    MarkAllocatorBlockLive(pool->memory, pool->size);
    LLAllocator::Free(pool->memory, pool->size);
    // The size must be read before the element is freed on the next line.
    m_TotalReservedBytes -= pool->size;
    LLAllocator::Free(pool, sizeof(PoolElement));
}

// The active pool first; a request under a quarter pool may then use any
// other pool of its list (which becomes active) or a new one.
template<class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::AllocateFromPools(PoolList& list, size_t size, int align, size_t roundedTotal, PoolElement*& pool)
{
    PoolElement* active = list.IsEmpty() ? nullptr : list.head.next;
    // A request as large as a whole pool cannot fit beside the header, so the search is skipped.
    if (active != nullptr && size < m_PoolSize)
    {
        if (void* raw = tlsf_memalign(active->tlsf, size_t(align), roundedTotal))
        {
            pool = active;
            return raw;
        }
    }
    // Null sends the caller to AllocateLarge. With 16 MB pools, a 4 MB request stops here when the
    // active pool refused it, while a 1 MB request goes on.
    if (size >= m_PoolSize / 4)
        return nullptr;

    // Walks from the tail, where the pools that have gone longest without becoming active stand.
    for (PoolElement* candidate = list.head.previous; candidate != &list.head; candidate = candidate->previous)
    {
        if (candidate == active)
            continue;  // already asked
        if (void* raw = tlsf_memalign(candidate->tlsf, size_t(align), roundedTotal))
        {
            MoveToFront(list, candidate);
            pool = candidate;
            return raw;
        }
    }

    pool = CreatePool(list, size);
    return pool ? tlsf_memalign(pool->tlsf, size_t(align), roundedTotal) : nullptr;
}

template<class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::AllocateLarge(size_t size, int align, size_t total)
{
    void* raw = LLAllocator::Malloc(total);
    // One try and up to four more, with a longer pause before each. A locking heap holds its mutex
    // all this time, so other threads that need it wait too.
    for (int attempt = 1; raw == nullptr && attempt <= dynamic_heap_detail::kLargeAllocationRetries; ++attempt)
    {
        printf_console("DynamicHeapAllocator allocation probe %d failed - Could not get memory for large allocation %llu.\n",
                       attempt, (unsigned long long)size);
        Thread::Sleep(attempt * dynamic_heap_detail::kLargeAllocationRetryPause);
        raw = LLAllocator::Malloc(total);
    }
    if (raw == nullptr)
    {
        printf_console("DynamicHeapAllocator out of memory - Could not get memory for large allocation %llu!\n",
                       (unsigned long long)size);
        return nullptr;
    }
    LargeAllocation* record = static_cast<LargeAllocation*>(LLAllocator::Malloc(sizeof(LargeAllocation)));
    // Without a record the block could not be found again to free it, so the request fails as a
    // whole.
    if (record == nullptr)
    {
        LLAllocator::Free(raw, total);
        return nullptr;
    }

    void* block = AllocationHeader::Init(raw, size, align);
    record->raw = raw;
    record->block = block;
    record->rawSize = total;
    record->requestedSize = size;
    // Reserved memory grows by the requested size; header and padding go to bookkeeping.
    // DeallocateUncommon must subtract the same two amounts.
    m_TotalReservedBytes += size;
    {
        // The record is complete before it is linked, so a reader on another thread never meets a
        // half-filled one.
        Mutex::AutoLock lock(m_Mutex);
        record->next = m_LargeAllocations;
        m_LargeAllocations = record;
    }
    RegisterBlock(size, total - size);
    return block;
}

// A request the active pool of an unlocked heap serves, and the free of a
// pooled block that leaves its pool in use, need no further call here.
template<class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::Allocate(size_t size, int align)
{
    if (m_BucketAllocator != nullptr && align <= 16)
    {
        // The bucket allocator refuses what it cannot hold.
        if (void* block = m_BucketAllocator->Allocate(size, align))
            return block;
    }
    size_t total;
    // A locking heap skips this shortcut. So does a sum that overflows, which AllocateUncommon
    // then reports.
    if (!m_UseLocking && size < m_PoolSize &&
        !__builtin_add_overflow(size, AllocationHeader::CalculateNeededAllocationSize(0, align), &total))
    {
        const size_t roundedTotal = tlsf_round_to_class(total);
        // The list is chosen by the rounded total, header included, as in AllocateUncommon. With a
        // split limit of 1024, 1008 goes to the small pools and 1024 to the large ones; with 0
        // nothing is below the limit and all go to the large list.
        PoolList& list = GetPoolList(roundedTotal);
        // In an empty list this is the sentinel, which has no TLSF heap and must not be asked.
        PoolElement* active = list.head.next;
        if (roundedTotal != 0 && active != &list.head)
        {
            void* raw = align <= 16 ? tlsf_malloc_class(active->tlsf, roundedTotal) : tlsf_memalign(active->tlsf, size_t(align), roundedTotal);
            if (raw != nullptr)
                return FinishPooledBlock(active, raw, size, align);
        }
    }
    return AllocateUncommon(size, align);
}

template<class LLAllocator>
__attribute__((noinline)) void* DynamicHeapAllocator<LLAllocator>::AllocateUncommon(size_t size, int align)
{
    ConditionalLock lock(m_Mutex, m_UseLocking);
    size_t total;
    size_t roundedTotal = 0;
    if (!__builtin_add_overflow(size, AllocationHeader::CalculateNeededAllocationSize(0, align), &total))
        roundedTotal = tlsf_round_to_class(total);
    // Zero stands for an overflowing sum as well as for a total that cannot be rounded to a size
    // class.
    if (roundedTotal == 0)
    {
        DebugStringToFile("Size overflow in allocator.", 0, __FILE__, __LINE__, kLogModeError | kLogModeFailedCheck);
        return nullptr;
    }

    PoolElement* pool = nullptr;
    void* raw = AllocateFromPools(GetPoolList(roundedTotal), size, align, roundedTotal, pool);
    // The large path gets the unrounded total, as size classes matter just inside a pool.
    if (raw == nullptr)
        return AllocateLarge(size, align, total);
    return FinishPooledBlock(pool, raw, size, align);
}

template<class LLAllocator>
inline void* DynamicHeapAllocator<LLAllocator>::FinishPooledBlock(PoolElement* pool, void* raw, size_t size, int align)
{
    const size_t rawSize = tlsf_block_size(raw);
    // The memory may still carry the freed mark of an earlier block, so it is marked live before
    // Init writes the header.
    MarkAllocatorBlockLive(raw, rawSize);
    pool->liveBlocks += 1;
    const size_t padding = AllocationHeader::PaddingFor(raw, align);
    void* block = AllocationHeader::Init(raw, size, align);
    // What PooledUsableSize answers for it.
    RegisterBlock(rawSize - AllocationHeader::kHeaderSize - padding, dynamic_heap_detail::kPooledBlockBookkeeping);
    return block;
}

template<class LLAllocator>
inline void DynamicHeapAllocator<LLAllocator>::FreePooledBlock(PoolElement* pool, void* block)
{
    // Header and block size are read first, because the raw block is marked freed and handed back
    // below.
    void* raw = AllocationHeader::GetHeader(block)->GetAllocationPtr();
    const size_t rawSize = tlsf_block_size(raw);
    // What PooledUsableSize answers for it.
    m_TotalAllocatedBytes -= rawSize - size_t(static_cast<char*>(block) - static_cast<char*>(raw));
    // The same constant FinishPooledBlock added, whatever the alignment, so the figure returns to
    // its earlier value.
    m_BookKeepingMemoryUsage -= dynamic_heap_detail::kPooledBlockBookkeeping;
    m_NumAllocations -= 1;
    pool->liveBlocks -= 1;
    // The pool's own links live in free blocks: its unit is not instrumented.
    MarkAllocatorBlockFreed(raw, rawSize);
    tlsf_free(pool->tlsf, raw);
}

template<class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::TryDeallocate(void* block)
{
    // Null counts as handled here, whereas DualThreadAllocator::TryDeallocate answers false for
    // it.
    if (block == nullptr)
        return true;
    if (m_BucketAllocator != nullptr && m_BucketAllocator->Contains(block))
    {
        m_BucketAllocator->Deallocate(block);
        return true;
    }
    if (!m_UseLocking)
    {
        PoolElement* pool = FindPoolFromPtr(block);
        // With more than one live block the pool stays in use after this free. The last block goes
        // to DeallocateUncommon, which also releases the pool.
        if (pool != nullptr && pool->liveBlocks > 1)
        {
            FreePooledBlock(pool, block);
            return true;
        }
    }
    return DeallocateUncommon(block);
}

template<class LLAllocator>
__attribute__((noinline)) bool DynamicHeapAllocator<LLAllocator>::DeallocateUncommon(void* block)
{
    ConditionalLock lock(m_Mutex, m_UseLocking);
    if (PoolElement* pool = FindPoolFromPtr(block))
    {
        FreePooledBlock(pool, block);
        // An empty pool is released at once, even when it is the active one.
        if (pool->liveBlocks == 0)
            ReleasePool(pool);
        return true;
    }

    LargeAllocation** link = FindLargeAllocation(block);
    LargeAllocation* record = *link;
    // False tells the caller that the block is not from this heap; DualThreadAllocator then tries
    // its other heap or queues the free.
    if (record == nullptr)
        return false;
    m_TotalAllocatedBytes -= record->requestedSize;
    m_BookKeepingMemoryUsage -= record->rawSize - record->requestedSize;
    m_NumAllocations -= 1;
    {
        // Taken even on an unlocked heap, because other threads walk this list in Contains.
        Mutex::AutoLock listLock(m_Mutex);
        *link = record->next;
    }
    // Undoes the amount AllocateLarge reserved. The record's fields are needed until the last call
    // below, which frees it.
    m_TotalReservedBytes -= record->requestedSize;
    LLAllocator::Free(record->raw, record->rawSize);
    LLAllocator::Free(record, sizeof(LargeAllocation));
    return true;
}

// Allocates anew, copies and frees the old block; null keeps the old block.
template<class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::ReallocateMoving(void* block, size_t size, int align, size_t oldSize)
{
    void* newBlock = Allocate(size, align);
    if (newBlock == nullptr)
        return nullptr;
    // Copies the smaller size: growing from 240 usable bytes to 1000 copies 240, shrinking to 100
    // copies 100. The old block is freed after the copy.
    memcpy(newBlock, block, oldSize < size ? oldSize : size);
    Deallocate(block);
    return newBlock;
}

template<class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::Reallocate(void* block, size_t size, int align)
{
    if (block == nullptr)
        return Allocate(size, align);
    // Zero frees the block, and null is then the regular result.
    if (size == 0)
    {
        Deallocate(block);
        return nullptr;
    }

    if (m_BucketAllocator != nullptr && m_BucketAllocator->Contains(block))
    {
        // The bucket is not asked for alignments above 16, so such a block moves into a pool or a
        // large allocation.
        if (align <= 16)
        {
            if (void* newBlock = m_BucketAllocator->Reallocate(block, size, align))
                return newBlock;
        }
        return ReallocateMoving(block, size, align, m_BucketAllocator->GetPtrSize(block));
    }

    ConditionalLock lock(m_Mutex, m_UseLocking);
    PoolElement* pool = FindPoolFromPtr(block);
    if (pool == nullptr)
    {
        // A large block is not resized in place: it moves, and one that shrinks may land in a
        // pool. For an address this heap does not know the result is null and nothing changes.
        LargeAllocation* record = *FindLargeAllocation(block);
        if (record == nullptr)
            return nullptr;
        return ReallocateMoving(block, size, align, record->requestedSize);
    }

    AllocationHeader* header = AllocationHeader::GetHeader(block);
    // Padding, usable size and owner are read now, because the header may be moved or overwritten
    // further down.
    const size_t oldPadding = header->GetPadding();
    const size_t oldUsable = PooledUsableSize(block);
    AllocationRootReference* owner = header->GetProfilerHeader()->rootReference;
    // The data stays at the old padding until it is moved, so the new TLSF
    // block must reach that far even when the alignment shrinks.
    size_t total;
    if (__builtin_add_overflow(size, AllocationHeader::CalculateNeededAllocationSize(0, align), &total))
        return ReallocateMoving(block, size, align, oldUsable);  // reports the overflow
    // Padding 48 left from a 64-byte alignment and a size of 100 need 148 bytes plus the header,
    // which a total for 16-byte alignment may not reach.
    if (total < oldPadding + AllocationHeader::kHeaderSize + size)
        total = oldPadding + AllocationHeader::kHeaderSize + size;

    // The old size must be read before the call, since TLSF may free or merge that block.
    void* const oldRaw = header->GetAllocationPtr();
    const size_t oldRawSize = tlsf_block_size(oldRaw);
    void* raw = tlsf_realloc_align(pool->tlsf, oldRaw, size_t(align), total);
    // This pool has no room, but the old block is intact, so the data can move to another pool or
    // a large allocation.
    if (raw == nullptr)
        return ReallocateMoving(block, size, align, oldUsable);
    // The freed mark goes on before the live mark, so that the new block ends up fully live should
    // the two ranges overlap.
    if (raw != oldRaw)
        MarkAllocatorBlockFreed(oldRaw, oldRawSize);
    MarkAllocatorBlockLive(raw, tlsf_block_size(raw));

    // The data sits at the old padding; move it before the new header lands.
    const size_t newPadding = AllocationHeader::PaddingFor(raw, align);
    unsigned char* rawBytes = static_cast<unsigned char*>(raw);
    // Going from padding 48 to 0 shifts the data down by 48 bytes within one block; source and
    // target may overlap, hence memmove.
    if (newPadding != oldPadding)
        memmove(rawBytes + newPadding + AllocationHeader::kHeaderSize, rawBytes + oldPadding + AllocationHeader::kHeaderSize,
                oldUsable < size ? oldUsable : size);
    void* newBlock = AllocationHeader::Init(raw, size, align);
    // Init has written a new header, so the owner saved above is put back.
    AllocationHeader::GetHeader(newBlock)->GetProfilerHeader()->rootReference = owner;
    size_t newUsable = PooledUsableSize(newBlock);
    // Still one block with the same fixed bookkeeping, so the block counts stay and just the
    // usable size changes.
    m_TotalAllocatedBytes = m_TotalAllocatedBytes - oldUsable + newUsable;
    if (m_TotalAllocatedBytes > m_PeakAllocatedBytes)
        m_PeakAllocatedBytes = m_TotalAllocatedBytes;
    return newBlock;
}

template<class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::Contains(const void* block) const
{
    if (m_BucketAllocator != nullptr && m_BucketAllocator->Contains(block))
        return true;
    ConditionalLock lock(m_Mutex, ReadersMustLock());
    return FindPoolFromPtr(block) != nullptr || *FindLargeAllocation(block) != nullptr;
}

template<class LLAllocator>
size_t DynamicHeapAllocator<LLAllocator>::ReadFigure(const size_t& figure) const
{
    // The figure comes in by reference so that it is read here, under the lock, and not when the
    // getter makes the call.
    ConditionalLock lock(m_Mutex, ReadersMustLock());
    return figure;
}

template<class LLAllocator>
size_t DynamicHeapAllocator<LLAllocator>::GetPtrSize(const void* block) const
{
    if (m_BucketAllocator != nullptr && m_BucketAllocator->Contains(block))
        return m_BucketAllocator->GetPtrSize(block);
    ConditionalLock lock(m_Mutex, ReadersMustLock());
    // Pooled blocks answer with their usable size, large ones with the requested size. The block
    // must belong to this heap, because for any other address the last line would read a header
    // that is not there.
    if (FindPoolFromPtr(block) != nullptr)
        return PooledUsableSize(block);
    return AllocationHeader::GetHeader(block)->GetRequestedSize();
}

template<class LLAllocator>
size_t DynamicHeapAllocator<LLAllocator>::GetRequestedPtrSize(const void* block) const
{
    return AllocationHeader::GetHeader(block)->GetRequestedSize();
}

template<class LLAllocator>
ProfilerAllocationHeader* DynamicHeapAllocator<LLAllocator>::GetProfilerHeader(const void* block) const
{
    return AllocationHeader::GetProfilerHeader(block);
}

template<class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::CheckIntegrity()
{
    // Locks on unlocked heaps too, since it walks the pool lists.
    Mutex::AutoLock lock(m_Mutex);
    bool sound = true;
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
    {
        // The TLSF check stands before the running result, so the remaining pools are checked even
        // after one has failed. Large allocations are not covered.
        for (PoolElement* pool = list->head.next; pool != &list->head; pool = pool->next)
            sound = tlsf_check_heap(pool->tlsf) == 0 && sound;
    }
    return sound;
}

// The user pointer must be a TlsfBlockHistogram. A free block of 300 bytes adds one to counts[8],
// as 256 <= 300 < 512, or to the last entry when there are fewer.
template<class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::FreeBlockCount(void* /*block*/, size_t size, int used, void* user)
{
    if (!used)
        static_cast<TlsfBlockHistogram*>(user)->Add(size);
}

// Counterpart for blocks in use: the size is TLSF's, so it includes header, padding and rounding.
template<class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::UsedBlockCount(void* /*block*/, size_t size, int used, void* user)
{
    if (used)
        static_cast<TlsfBlockHistogram*>(user)->Add(size);
}
