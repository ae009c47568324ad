#pragma once
// Three allocators as one: a shared small-block tier, a heap only the main
// thread uses (no lock) and a locking heap for every other thread. Blocks move
// freely between threads; when another thread frees a main-thread heap block
// the free is queued and carried out by the main thread at its next
// allocation above the small-block sizes or at its next frame upkeep.
//
// Every tier writes the allocation header of AllocationHeader.h, from which
// requested sizes and owner words are read.
#include "Runtime/Allocator/BaseAllocator.h"
#include <atomic>

class DelayedPointerDeletionManager;

class DualThreadAllocator : public BaseAllocator
{
public:
    // bucket may be null. Requests of up to bucketLargestSize bytes with
    // alignment up to 16 try the bucket tier first.
    DualThreadAllocator(const char* name, BaseAllocator* bucket, BaseAllocator* mainHeap, BaseAllocator* threadHeap,
                        size_t bucketLargestSize = 128);
    // Leaves the heaps alone: their owner destroys them.
    ~DualThreadAllocator() override;

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* block, size_t size, int align) override;
    void Deallocate(void* block) override { TryDeallocate(block); }
    bool TryDeallocate(void* block) override;
    bool Contains(const void* block) const override;
    size_t GetPtrSize(const void* block) const override;
    size_t GetRequestedPtrSize(const void* block) const override;
    ProfilerAllocationHeader* GetProfilerHeader(const void* block) const override;
    bool ValidateIntegrity(const void*) const override { return true; }
    bool CheckIntegrity() override;

    size_t GetAllocatedMemorySize() const override;
    size_t GetBookKeepingMemorySize() const override;
    size_t GetReservedMemorySize() const override;

    // Main thread: flushes the queued frees and releases the queue.
    void ThreadCleanup() override;
    // Flushes the queued frees; with cleanup also releases the queue.
    void FrameMaintenance(bool cleanup) override;

    // The heap that serves the calling thread.
    BaseAllocator* GetCurrentAllocator() const;
    // Null until the first cross-thread free of a main-thread heap block.
    DelayedPointerDeletionManager* GetDelayedDeletionManager() const { return m_DelayedDeletion.load(std::memory_order_acquire); }

private:
    DelayedPointerDeletionManager* CreateDelayedDeletionManager();
    void ReleaseDelayedDeletionManager();
    void FlushDelayedFrees();
    bool FitsBucket(size_t size, int align) const { return m_Bucket != nullptr && align <= 16 && size <= m_BucketLargestSize; }

    BaseAllocator* m_Bucket;
    BaseAllocator* m_MainHeap;
    BaseAllocator* m_ThreadHeap;
    std::atomic<DelayedPointerDeletionManager*> m_DelayedDeletion;
    size_t m_BucketLargestSize;
};
