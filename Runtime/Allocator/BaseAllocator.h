#pragma once
// The interface every allocator of the engine implements; the memory manager
// talks to allocators only through it.
#include "Runtime/Profiler/ProfilerAllocationHeader.h"
#include <cstddef>

// Called once per live block by WalkAllocations; frames may be null.
typedef void (*AllocationWalkCallback)(const void* block, size_t size, void* const* frames, size_t frameCount);

class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator() {}
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    virtual void* Allocate(size_t size, int align) = 0;
    virtual void* Reallocate(void* block, size_t size, int align) = 0;
    virtual void Deallocate(void* block) = 0;
    // Frees the block when this allocator holds it.
    virtual bool TryDeallocate(void* block);
    virtual bool Contains(const void* block) const = 0;
    // Usable size of the block.
    virtual size_t GetPtrSize(const void* block) const = 0;
    // False makes the manager skip this allocator when looking for a block's owner.
    virtual bool IsAssigned() const { return true; }
    virtual bool CheckIntegrity() { return true; }

    virtual size_t GetAllocatedMemorySize() const { return m_TotalAllocatedBytes; }
    virtual size_t GetReservedMemorySize() const { return m_TotalReservedBytes; }
    virtual size_t GetPeakAllocatedMemorySize() const { return m_PeakAllocatedBytes; }
    virtual size_t GetBookKeepingMemorySize() const { return m_BookKeepingMemoryUsage; }
    virtual size_t GetNumberOfAllocations() const { return m_NumAllocations; }
    virtual void GetFreeBlockCount(int* /*counts*/, int /*countsSize*/) {}
    virtual void GetUsedBlockCount(int* /*counts*/, int /*countsSize*/) {}

    virtual void ThreadInitialize(BaseAllocator* /*threadAllocator*/) {}
    virtual void ThreadCleanup() {}
    virtual void FrameMaintenance(bool /*cleanup*/) {}

    // The block's owner word, or null when this allocator keeps none.
    virtual ProfilerAllocationHeader* GetProfilerHeader(const void* block) const = 0;
    // The size that was asked for.
    virtual size_t GetRequestedPtrSize(const void* block) const = 0;
    virtual bool ValidateIntegrity(const void* /*block*/) const { return true; }
    virtual void WalkAllocations(AllocationWalkCallback /*callback*/) const {}
    virtual bool IsDelayedRelease() const { return false; }

    // A ready-made WalkAllocations callback: logs the block's size and
    // address, and the stack trace when frames are given.
    static void LogAllocationInfo(const void* block, size_t size, void* const* frames, size_t frameCount);

    const char* GetName() const { return m_Name; }
    int GetAllocatorIdentifier() const { return m_AllocatorIdentifier; }

protected:
    const char* m_Name;
    int m_AllocatorIdentifier;
    size_t m_NumAllocations;
    size_t m_TotalAllocatedBytes;
    size_t m_TotalReservedBytes;
    size_t m_PeakAllocatedBytes;
    size_t m_BookKeepingMemoryUsage;
};
