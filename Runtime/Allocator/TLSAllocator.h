#pragma once
// The one allocator the memory manager routes TempAlloc to: it forwards each
// call to the calling thread's own stack, found through a thread_local, so
// no call takes a lock. A thread without a stack gets null from Allocate and
// false from TryDeallocate; the manager then serves it from TempJobAlloc.
//
// Only one instance may exist: the thread_local is shared by the class.
#include "Runtime/Allocator/BaseAllocator.h"
#include <atomic>

template<class StackType>
class TLSAllocator : public BaseAllocator
{
public:
    static constexpr int kMaxThreads = 128;

    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    // Makes the stack the calling thread's and lists it for the statistics;
    // past kMaxThreads it is used but not listed.
    void ThreadInitialize(BaseAllocator* stack) override;
    // Destroys the calling thread's stack and frees it under kMemManager.
    void ThreadCleanup() override;
    void FrameMaintenance(bool cleanup) override;

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* block, size_t size, int align) override;
    void Deallocate(void* block) override;
    bool TryDeallocate(void* block) override;
    bool Contains(const void* block) const override;
    size_t GetPtrSize(const void* block) const override;
    size_t GetRequestedPtrSize(const void* block) const override;
    ProfilerAllocationHeader* GetProfilerHeader(const void*) const override { return nullptr; }
    bool CheckIntegrity() override { return true; }
    void WalkAllocations(AllocationWalkCallback callback) const override;
    bool IsAssigned() const override { return GetCurrentAllocator() != nullptr; }

    size_t GetAllocatedMemorySize() const override;
    size_t GetBookKeepingMemorySize() const override;
    size_t GetReservedMemorySize() const override;

    StackType* GetCurrentAllocator() const;
    static int GetInstanceCount();

private:
    template<class Getter>
    size_t SumOverStacks(Getter getter) const;

    std::atomic<StackType*> m_ThreadTempAllocators[kMaxThreads];
};

class StackAllocator;
extern template class TLSAllocator<StackAllocator>;
