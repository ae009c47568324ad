#pragma once
// General-purpose heap: large pools from the system heap, each a TLSF heap;
// small and large requests kept in separate pool lists when a split limit is
// given; requests of a quarter pool or more that the active pool cannot take
// get their own system allocation. A pool goes back to the system when its
// last block is freed. Every block carries the allocation header.
//
// Without locking the instance belongs to one thread; Contains and
// GetPtrSize still lock when asked from another thread, and the pool lists
// are only changed under the mutex so that those answers stay consistent.
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/tlsf/tlsf.h"
#include "Runtime/Threads/Mutex.h"
#include <cstddef>
#include <cstdint>

// Block counts by floor(log2(size)), the last entry taking every larger size.
struct TlsfBlockHistogram
{
    int* counts;
    int countsSize;

    void Add(size_t size)
    {
        int index = size > 1 ? 63 - __builtin_clzll(size) : 0;
        counts[index < countsSize ? index : countsSize - 1] += 1;
    }
};

template<class LLAllocator>
class DynamicHeapAllocator : public BaseAllocator
{
public:
    // splitLimit 0 puts every pooled request in one list. The bucket
    // allocator, when given, serves requests it can take (alignment up to 16)
    // before the pools do; it is only used through its allocator interface.
    DynamicHeapAllocator(size_t poolSize, size_t splitLimit, bool useLocking, BaseAllocator* bucketAllocator, const char* name);
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* block, size_t size, int align) override;
    void Deallocate(void* block) override { TryDeallocate(block); }
    bool TryDeallocate(void* block) override;
    // True for any address inside a pool, and for the user address of a
    // block of its own.
    bool Contains(const void* block) const override;
    size_t GetPtrSize(const void* block) const override;
    size_t GetRequestedPtrSize(const void* block) const override;
    ProfilerAllocationHeader* GetProfilerHeader(const void* block) const override;
    bool CheckIntegrity() override;
    // Read under the heap's lock where other threads change the figures.
    size_t GetAllocatedMemorySize() const override { return ReadFigure(m_TotalAllocatedBytes); }
    size_t GetReservedMemorySize() const override { return ReadFigure(m_TotalReservedBytes); }
    size_t GetPeakAllocatedMemorySize() const override { return ReadFigure(m_PeakAllocatedBytes); }
    size_t GetBookKeepingMemorySize() const override { return ReadFigure(m_BookKeepingMemoryUsage); }
    size_t GetNumberOfAllocations() const override { return ReadFigure(m_NumAllocations); }

    // TLSF walkers counting free or used blocks into a TlsfBlockHistogram
    // passed as user.
    static void FreeBlockCount(void* block, size_t size, int used, void* user);
    static void UsedBlockCount(void* block, size_t size, int used, void* user);

private:
    struct PoolElement
    {
        PoolElement* previous;
        PoolElement* next;
        tlsf_t tlsf;
        void* memory;
        size_t size;
        size_t liveBlocks;

        bool Contains(const void* block) const
        {
            const char* address = static_cast<const char*>(block);
            const char* start = static_cast<const char*>(memory);
            return address >= start && address < start + size;
        }
    };

    // Circular list around a sentinel; the first element is the active pool.
    struct PoolList
    {
        PoolElement head;
        PoolList() { head.previous = head.next = &head; }
        bool IsEmpty() const { return head.next == &head; }
    };

    struct LargeAllocation
    {
        LargeAllocation* next;
        void* raw;
        void* block;
        size_t rawSize;
        size_t requestedSize;
    };

    // Locks when asked to; the mutex is recursive.
    class ConditionalLock
    {
    public:
        ConditionalLock(Mutex& mutex, bool lock) : m_Mutex(lock ? &mutex : nullptr) { if (m_Mutex) m_Mutex->Lock(); }
        ~ConditionalLock() { if (m_Mutex) m_Mutex->Unlock(); }
        ConditionalLock(const ConditionalLock&) = delete;
        ConditionalLock& operator=(const ConditionalLock&) = delete;
    private:
        Mutex* m_Mutex;
    };

    // Every pool of both lists by start address, so that a block's pool is
    // found without walking the lists.
    struct PoolRange
    {
        uintptr_t start;
        size_t size;
        PoolElement* pool;
    };

    PoolList& GetPoolList(size_t size) { return size < m_SplitLimit ? m_SmallPools : m_LargePools; }
    PoolElement* FindPoolFromPtr(const void* block) const;
    // Under the mutex; false when the index cannot grow.
    bool IndexPool(PoolElement* pool);
    void UnindexPool(PoolElement* pool);
    // Allocate and TryDeallocate past the common case of a request the active
    // pool serves and of a pooled block whose pool stays.
    void* AllocateUncommon(size_t size, int align);
    bool DeallocateUncommon(void* block);
    // Counts a block the pool's heap has just given, or takes one back.
    void* FinishPooledBlock(PoolElement* pool, void* raw, size_t size, int align);
    void FreePooledBlock(PoolElement* pool, void* block);
    LargeAllocation** FindLargeAllocation(const void* block) const;
    bool ReadersMustLock() const;
    size_t ReadFigure(const size_t& figure) const;

    void* AllocateFromPools(PoolList& list, size_t size, int align, size_t roundedTotal, PoolElement*& pool);
    PoolElement* CreatePool(PoolList& list, size_t size);
    void ReleasePool(PoolElement* pool);
    void MoveToFront(PoolList& list, PoolElement* pool);
    void* AllocateLarge(size_t size, int align, size_t total);
    void* ReallocateMoving(void* block, size_t size, int align, size_t oldSize);
    void RegisterBlock(size_t allocated, size_t bookkeeping);
    static size_t PooledUsableSize(const void* block);

    BaseAllocator* m_BucketAllocator;
    size_t m_SplitLimit;
    PoolList m_SmallPools;
    PoolList m_LargePools;
    mutable Mutex m_Mutex;
    bool m_UseLocking;
    size_t m_PoolSize;
    LargeAllocation* m_LargeAllocations;
    PoolRange* m_PoolRanges;
    size_t m_PoolRangeCount;
    size_t m_PoolRangeCapacity;
};
