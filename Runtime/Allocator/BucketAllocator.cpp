#include "Runtime/Allocator/BucketAllocator.h"
#include "Runtime/Allocator/AllocatorPoisoning.h"
#include "Runtime/Allocator/BucketThreadCache.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
    const uint32_t kCursorIndexMask = 0xFF;
    // The cursor's 8 index bits and 32-bit offset bound the large blocks.
    const size_t kMaxLargeBlockCount = kCursorIndexMask + 1;
    const size_t kMaxLargeBlockSize = size_t(1) << 31;
    // A chunk's first word holds its block size; its blocks start after this.
    const size_t kChunkHeaderSize = 16;

    const int kMagazineSize = BucketThreadCache::kMagazineSize;

    void RaiseToAtLeast(std::atomic<int64_t>& value, int64_t candidate)
    {
        int64_t current = value.load(std::memory_order_relaxed);
        while (current < candidate && !value.compare_exchange_weak(current, candidate, std::memory_order_relaxed))
        {
        }
    }
}

BucketAllocator::BucketAllocator(const char* name, size_t granularity, size_t classCount, size_t largeBlockSize, size_t maxLargeBlocks)
    : BaseAllocator(name)
    , m_Granularity(std::bit_ceil(std::max<size_t>(granularity, 16)))
    , m_Shift(std::countr_zero(m_Granularity))
    , m_LargestSize(m_Granularity * classCount)
    , m_LargeBlockSize(std::min(largeBlockSize, kMaxLargeBlockSize) & ~(kChunkSize - 1))
    , m_LargeBlocks(nullptr)
    , m_FirstLargeBlockStart(0)
    , m_FirstLargeBlockSize(0)
    , m_LargeBlockCount(0)
    , m_Cursor(0)
    , m_MaxLargeBlocks(std::min(maxLargeBlocks, kMaxLargeBlockCount))
    , m_Buckets(kMemDynamicArray)
    , m_CacheSlot(-1)
    , m_CacheId(0)
    , m_CacheOffset(0)
{
    m_CacheSlot = BucketThreadCache::ClaimSlot(m_CacheId);
    m_CacheOffset = BucketThreadCache::CacheOffset(m_CacheSlot);
    m_Buckets.reserve(classCount);
    for (size_t i = 0; i < classCount; ++i)
    {
        Buckets* buckets = NORVO_NEW(Buckets, kMemDefault)();
        buckets->blockSize = (i + 1) * m_Granularity;
        buckets->realSize = GetRealBucketSize(buckets->blockSize);
        m_Buckets.push_back(buckets);
    }

    if (m_MaxLargeBlocks > 0)
        m_LargeBlocks = static_cast<LargeBlock*>(NORVO_MALLOC_ALIGNED(kMemDefault, m_MaxLargeBlocks * sizeof(LargeBlock), 16));
    if (m_LargeBlocks == nullptr || !AddLargeBlock())
    {
        for (Buckets* buckets : m_Buckets)
            buckets->canGrow = 0;
    }
}

BucketAllocator::~BucketAllocator()
{
    // Cached blocks die with the large blocks.
    BucketThreadCache::ReleaseSlot(m_CacheSlot);
    for (Buckets*& buckets : m_Buckets)
        NORVO_DELETE(buckets, kMemDefault);
    const int count = m_LargeBlockCount.load();
    for (int i = 0; i < count; ++i)
    {
        MarkAllocatorBlockLive(m_LargeBlocks[i].start, m_LargeBlockSize);
        LowLevelAllocator::Free(m_LargeBlocks[i].start, m_LargeBlockSize);
    }
    NORVO_FREE(kMemDefault, m_LargeBlocks);
}

void* BucketAllocator::Allocate(size_t size, int align)
{
    // Refuses sizes above the largest class and alignments of 0 or less too.
    const size_t classIndex = ClassIndexForSize(size);
    if (classIndex >= m_Buckets.size() || unsigned(align) - 1 >= unsigned(kMaxAlignment))
        return nullptr;

    if (void* block = AllocateFromThreadCache(size))
        return block;
    AtomicNode* raw = nullptr;
    if (!BucketThreadCache::TryAllocate(*this, classIndex, raw))
        raw = PopShared(m_Buckets[classIndex]);
    if (raw == nullptr)
        return nullptr;
    UnpoisonHandedOutBlock(raw, (classIndex + 1) << m_Shift);
    return AllocationHeader::InitUnpadded(raw, size);
}

bool BucketAllocator::Grow(Buckets* buckets, bool& grewHere)
{
    grewHere = false;
    if (buckets->canGrow.load(std::memory_order_acquire) == 0)
        return false;
    const int growCount = buckets->growCount.load(std::memory_order_acquire);
    Mutex::AutoLock lock(buckets->mutex);
    // A changed count means another thread grew the class meanwhile.
    if (growCount != buckets->growCount.load(std::memory_order_acquire))
        return true;
    grewHere = AddMoreBuckets(buckets);
    return grewHere;
}

AtomicNode* BucketAllocator::PopShared(Buckets* buckets)
{
    AtomicNode* raw = buckets->freeBlocks.Pop();
    while (raw == nullptr)
    {
        if (AtomicNode* magazine = buckets->freeBatches.Pop())
        {
            if (AtomicNode* rest = NextInChain(magazine))
                PushAsSingles(buckets, rest);
            raw = magazine;
            break;
        }
        bool grewHere;
        if (!Grow(buckets, grewHere))
            return nullptr;
        raw = buckets->freeBlocks.Pop();
    }

    const int64_t used = buckets->usedCount.fetch_add(1, std::memory_order_relaxed) + 1;
    RaiseToAtLeast(buckets->peakUsed, used);
    return raw;
}

void BucketAllocator::PushAsSingles(Buckets* buckets, AtomicNode* chain)
{
    AtomicNode* last = chain;
    for (AtomicNode* next = NextInChain(last); next != nullptr; next = NextInChain(last))
    {
        last->Link(next);
        last = next;
    }
    buckets->freeBlocks.PushAll(chain, last);
}

AtomicNode* BucketAllocator::TakeFreeBlocks(size_t classIndex, int maxExtraMagazines, int& count, int& extraMagazineCount)
{
    Buckets* buckets = m_Buckets[classIndex];
    extraMagazineCount = 0;
    bool grewHere = false;
    for (;;)
    {
        if (AtomicNode* magazine = buckets->freeBatches.Pop())
        {
            count = kMagazineSize;
            // A thread that carved a chunk keeps the rest of it too, so that
            // no other thread's blocks share its cache lines.
            AtomicNode* last = magazine;
            while (grewHere && extraMagazineCount < maxExtraMagazines)
            {
                AtomicNode* extra = buckets->freeBatches.Pop();
                if (extra == nullptr)
                    break;
                last->SetNext(extra);
                last = extra;
                ++extraMagazineCount;
            }
            last->SetNext(nullptr);
            return magazine;
        }
        AtomicNode* chain = nullptr;
        int taken = 0;
        while (taken < kMagazineSize)
        {
            AtomicNode* single = buckets->freeBlocks.Pop();
            if (single == nullptr)
                break;
            SetNextInChain(single, chain);
            chain = single;
            ++taken;
        }
        if (taken > 0)
        {
            count = taken;
            chain->SetNext(nullptr);
            return chain;
        }
        if (!Grow(buckets, grewHere))
            return nullptr;
    }
}

void BucketAllocator::GiveBackFreeBlocks(size_t classIndex, AtomicNode* chain, int count)
{
    Buckets* buckets = m_Buckets[classIndex];
    if (count == kMagazineSize)
        buckets->freeBatches.Push(chain);
    else
        PushAsSingles(buckets, chain);
}

int64_t BucketAllocator::FoldUsedCount(size_t classIndex, int64_t delta, int64_t highest)
{
    Buckets* buckets = m_Buckets[classIndex];
    const int64_t used = delta == 0 ? buckets->usedCount.load(std::memory_order_relaxed)
                                    : buckets->usedCount.fetch_add(delta, std::memory_order_relaxed) + delta;
    RaiseToAtLeast(buckets->peakUsed, std::max(used, highest));
    return used;
}

void BucketAllocator::GiveBack(void* block)
{
    if (DeallocateToThreadCache(block))
        return;
    AtomicNode* raw = static_cast<AtomicNode*>(AllocationHeader::GetHeader(block)->GetAllocationPtr());
    const size_t classIndex = ClassIndexForSize(ChunkBlockSize(raw));
    Buckets* buckets = m_Buckets[classIndex];
    PoisonFreeBlock(raw, buckets->realSize);
    if (BucketThreadCache::TryDeallocate(*this, classIndex, raw))
        return;
    buckets->freeBlocks.Push(raw);
    buckets->usedCount.fetch_sub(1, std::memory_order_relaxed);
}

void BucketAllocator::ThreadCleanup()
{
    BucketThreadCache::Flush(*this);
}

void BucketAllocator::Deallocate(void* block)
{
    if (block != nullptr)
        GiveBack(block);
}

bool BucketAllocator::TryDeallocate(void* block)
{
    if (!Contains(block))
        return false;
    GiveBack(block);
    return true;
}

void* BucketAllocator::MoveToNewBlock(void* block, size_t copySize, size_t size, int align)
{
    void* moved = Allocate(size, align);
    if (moved == nullptr)
        return nullptr;
    memcpy(moved, block, std::min(copySize, size));
    GiveBack(block);
    return moved;
}

void* BucketAllocator::Reallocate(void* block, size_t size, int align)
{
    if (block == nullptr)
        return Allocate(size, align);
    if (size == 0)
    {
        GiveBack(block);
        return nullptr;
    }

    const size_t blockSize = ChunkBlockSize(block);
    if (blockSize < size)
        return MoveToNewBlock(block, blockSize, size, align);

    AllocationHeader* header = AllocationHeader::GetHeader(block);
    void* raw = header->GetAllocationPtr();
    if (AllocationHeader::PaddingFor(raw, align) != header->GetPadding())
        return MoveToNewBlock(block, blockSize, size, align);
    // Same place: only the size word changes; the owner word stays.
    ProfilerAllocationHeader owner = *header->GetProfilerHeader();
    void* same = AllocationHeader::Init(raw, size, align);
    *AllocationHeader::GetProfilerHeader(same) = owner;
    return same;
}

size_t BucketAllocator::GetPtrSize(const void* block) const
{
    return Contains(block) ? ChunkBlockSize(block) : 0;
}

size_t BucketAllocator::GetRequestedPtrSize(const void* block) const
{
    return AllocationHeader::GetHeader(block)->GetRequestedSize();
}

ProfilerAllocationHeader* BucketAllocator::GetProfilerHeader(const void* block) const
{
    return AllocationHeader::GetProfilerHeader(block);
}

int64_t BucketAllocator::UsedCount(size_t classIndex, const BucketThreadCache::Counts& threadCounts) const
{
    const int64_t used = m_Buckets[classIndex]->usedCount.load(std::memory_order_relaxed);
    return classIndex < BucketThreadCache::kCachedClassCount ? used + threadCounts.used[classIndex] : used;
}

size_t BucketAllocator::GetAllocatedMemorySize() const
{
    const BucketThreadCache::Counts threadCounts = BucketThreadCache::SumThreadCounts(*this);
    size_t total = 0;
    for (size_t i = 0; i < m_Buckets.size(); ++i)
        total += m_Buckets[i]->blockSize * size_t(std::max<int64_t>(UsedCount(i, threadCounts), 0));
    return total;
}

size_t BucketAllocator::GetPeakAllocatedMemorySize() const
{
    const BucketThreadCache::Counts threadCounts = BucketThreadCache::SumThreadCounts(*this);
    size_t total = 0;
    for (size_t i = 0; i < m_Buckets.size(); ++i)
    {
        int64_t peak = m_Buckets[i]->peakUsed.load(std::memory_order_relaxed);
        if (i < BucketThreadCache::kCachedClassCount)
            peak = std::max(peak, threadCounts.peak[i]);
        total += m_Buckets[i]->blockSize * size_t(peak);
    }
    return total;
}

size_t BucketAllocator::GetReservedMemorySize() const
{
    return m_LargeBlockSize * size_t(m_LargeBlockCount.load(std::memory_order_acquire));
}

size_t BucketAllocator::GetNumberOfAllocations() const
{
    const BucketThreadCache::Counts threadCounts = BucketThreadCache::SumThreadCounts(*this);
    int64_t total = 0;
    for (size_t i = 0; i < m_Buckets.size(); ++i)
        total += UsedCount(i, threadCounts);
    return size_t(std::max<int64_t>(total, 0));
}

bool BucketAllocator::AddLargeBlock()
{
    const int index = m_LargeBlockCount.load(std::memory_order_relaxed);
    if (size_t(index) >= m_MaxLargeBlocks || m_LargeBlockSize == 0)
        return false;
    char* start = static_cast<char*>(LowLevelAllocator::Malloc(m_LargeBlockSize));
    if (start == nullptr)
        return false;

    LargeBlock& record = m_LargeBlocks[index];
    record.start = start;
    record.end = start + m_LargeBlockSize;
    record.firstChunk = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(start) + kChunkSize - 1) & ~uintptr_t(kChunkSize - 1));
    if (index == 0)
    {
        m_FirstLargeBlockStart = reinterpret_cast<uintptr_t>(start);
        m_FirstLargeBlockSize = m_LargeBlockSize;
    }
    // Counted before chunks are handed out, so every block handed out from it
    // is already found by Contains.
    m_LargeBlockCount.store(index + 1, std::memory_order_release);
    m_Cursor.store(uint32_t(index) | uint32_t(kChunkSize), std::memory_order_release);
    return true;
}

bool BucketAllocator::AddMoreBuckets(Buckets* buckets)
{
    const uint32_t cursor = m_Cursor.fetch_add(uint32_t(kChunkSize), std::memory_order_acq_rel) + uint32_t(kChunkSize);
    if (cursor < m_LargeBlockSize)
    {
        // Chunk k of a large block ends at (k + 1) x 16 KB past its first
        // boundary; the one at the boundary itself is never handed out.
        char* chunk = m_LargeBlocks[cursor & kCursorIndexMask].firstChunk + ((cursor - uint32_t(kChunkSize)) & ~kCursorIndexMask);
        buckets->growCount.fetch_add(1, std::memory_order_acq_rel);
        AddBlockToBuckets(buckets, chunk, kChunkSize);
        return true;
    }

    // The current large block is used up.
    Mutex::AutoLock lock(m_Mutex);
    if ((m_Cursor.load(std::memory_order_acquire) & kCursorIndexMask) != (cursor & kCursorIndexMask))
        return true;  // another thread already added one
    if (AddLargeBlock())
        return true;
    buckets->canGrow.store(0, std::memory_order_release);
    return false;
}

void BucketAllocator::AddBlockToBuckets(Buckets* buckets, char* chunk, size_t chunkSize)
{
    *reinterpret_cast<size_t*>(chunk) = buckets->blockSize;
    const size_t realSize = buckets->realSize;
    if (chunkSize < kChunkHeaderSize + realSize)
        return;
    char* const firstBlock = chunk + kChunkHeaderSize;
    const size_t blockCount = (chunkSize - kChunkHeaderSize - realSize) / realSize + 1;
    for (size_t i = 0; i < blockCount; ++i)
        PoisonFreeBlock(firstBlock + i * realSize, realSize);
    AtomicNode* const blocks = reinterpret_cast<AtomicNode*>(firstBlock);
    auto block = [blocks, realSize](size_t i) { return reinterpret_cast<AtomicNode*>(reinterpret_cast<char*>(blocks) + i * realSize); };

    // Whole magazines from the top down, so that blocks come off in address
    // order; the rest as single blocks.
    const size_t magazineCount = blockCount / kMagazineSize;
    for (size_t m = magazineCount; m-- > 0;)
    {
        const size_t begin = m * kMagazineSize;
        for (size_t i = begin; i + 1 < begin + kMagazineSize; ++i)
            SetNextInChain(block(i), block(i + 1));
        SetNextInChain(block(begin + kMagazineSize - 1), nullptr);
        buckets->freeBatches.Push(block(begin));
    }
    const size_t restBegin = magazineCount * kMagazineSize;
    if (restBegin == blockCount)
        return;
    for (size_t i = restBegin; i + 1 < blockCount; ++i)
        block(i)->Link(block(i + 1));
    buckets->freeBlocks.PushAll(block(restBegin), block(blockCount - 1));
}
