#include "Runtime/Allocator/BucketAllocator.h"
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
    , m_LargeBlockCount(0)
    , m_Cursor(0)
    , m_MaxLargeBlocks(std::min(maxLargeBlocks, kMaxLargeBlockCount))
    , m_Buckets(kMemDynamicArray)
{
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
    for (Buckets*& buckets : m_Buckets)
        NORVO_DELETE(buckets, kMemDefault);
    const int count = m_LargeBlockCount.load();
    for (int i = 0; i < count; ++i)
        LowLevelAllocator::Free(m_LargeBlocks[i].start, m_LargeBlockSize);
    NORVO_FREE(kMemDefault, m_LargeBlocks);
}

size_t BucketAllocator::ChunkBlockSize(const void* address)
{
    const uintptr_t chunk = reinterpret_cast<uintptr_t>(address) & ~uintptr_t(kChunkSize - 1);
    return *reinterpret_cast<const size_t*>(chunk);
}

void* BucketAllocator::Allocate(size_t size, int align)
{
    // Refuses sizes above the largest class and alignments of 0 or less too.
    const size_t classIndex = ClassIndexForSize(size);
    if (classIndex >= m_Buckets.size() || unsigned(align) - 1 >= unsigned(kMaxAlignment))
        return nullptr;

    Buckets* buckets = m_Buckets[classIndex];
    AtomicNode* raw = buckets->freeBlocks.Pop();
    while (raw == nullptr)
    {
        if (buckets->canGrow.load(std::memory_order_acquire) == 0)
            return nullptr;
        const int growCount = buckets->growCount.load(std::memory_order_acquire);
        {
            Mutex::AutoLock lock(buckets->mutex);
            // A changed count means another thread grew the class meanwhile.
            if (growCount == buckets->growCount.load(std::memory_order_acquire) && !AddMoreBuckets(buckets))
                return nullptr;
        }
        raw = buckets->freeBlocks.Pop();
    }

    const int64_t used = buckets->usedCount.fetch_add(1, std::memory_order_relaxed) + 1;
    RaiseToAtLeast(buckets->peakUsed, used);
    return AllocationHeader::Init(raw, size, align);
}

void BucketAllocator::GiveBack(void* block)
{
    void* raw = AllocationHeader::GetHeader(block)->GetAllocationPtr();
    Buckets* buckets = BucketsOfBlock(raw);
    buckets->freeBlocks.Push(static_cast<AtomicNode*>(raw));
    buckets->usedCount.fetch_sub(1, std::memory_order_relaxed);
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

size_t BucketAllocator::GetAllocatedMemorySize() const
{
    size_t total = 0;
    for (const Buckets* buckets : m_Buckets)
        total += buckets->blockSize * size_t(std::max<int64_t>(buckets->usedCount.load(std::memory_order_relaxed), 0));
    return total;
}

size_t BucketAllocator::GetPeakAllocatedMemorySize() const
{
    size_t total = 0;
    for (const Buckets* buckets : m_Buckets)
        total += buckets->blockSize * size_t(buckets->peakUsed.load(std::memory_order_relaxed));
    return total;
}

size_t BucketAllocator::GetReservedMemorySize() const
{
    return m_LargeBlockSize * size_t(m_LargeBlockCount.load(std::memory_order_acquire));
}

size_t BucketAllocator::GetNumberOfAllocations() const
{
    int64_t total = 0;
    for (const Buckets* buckets : m_Buckets)
        total += buckets->usedCount.load(std::memory_order_relaxed);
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
    // Link the chunk's blocks in address order and push them in one step.
    char* const last = chunk + chunkSize - buckets->realSize;
    AtomicNode* first = nullptr;
    AtomicNode* previous = nullptr;
    for (char* position = chunk + kChunkHeaderSize; position <= last; position += buckets->realSize)
    {
        AtomicNode* node = reinterpret_cast<AtomicNode*>(position);
        if (previous != nullptr)
            previous->Link(node);
        else
            first = node;
        previous = node;
    }
    if (first != nullptr)
        buckets->freeBlocks.PushAll(first, previous);
}
