#pragma once
// Builds the memory manager's fixed allocators. This is the only place that
// names the concrete allocator classes; the manager itself sees them through
// BaseAllocator. The manager and its fixed allocators live in one static
// region sized for exactly them, so they never depend on the heap they manage.
#include <cstddef>

class BaseAllocator;
class BucketAllocator;
class MemoryManager;

namespace AllocatorSet
{
    // Storage for the manager and its allocators; running out is fatal.
    void* GetPreallocatedMemory(size_t size, size_t align);

    MemoryManager* CreateMemoryManager();
    // Heap over 1 MB pools with locking: serves everything until the set is active.
    BaseAllocator* CreateFallbackAllocator();
    // The small-block tier shared by every dual allocator.
    BucketAllocator* CreateBucketAllocator();

    struct DualAllocatorSettings
    {
        const char* name;
        const char* mainHeapName;
        const char* threadHeapName;
        size_t mainPoolSize;
        size_t threadPoolSize;
        size_t splitLimit;
    };
    struct DualAllocatorParts
    {
        BaseAllocator* dual;
        BaseAllocator* mainHeap;
        BaseAllocator* threadHeap;
    };
    // A main-thread heap without locking and an other-thread heap with it,
    // behind the bucket tier.
    DualAllocatorParts CreateDualAllocator(const DualAllocatorSettings& settings, BaseAllocator* bucketAllocator);

    // ALLOC_TEMP_THREAD: forwards to the calling thread's stack.
    BaseAllocator* CreateTempThreadAllocator();
    // ALLOC_TEMP_JOB: linear job memory, 1 MB blocks, at most 64.
    BaseAllocator* CreateTempJobAllocator();
    // One thread's temporary stack, a heap object under kMemManager that the
    // temporary allocator destroys when the thread cleans up.
    BaseAllocator* CreateThreadStack(size_t size);
    void SetCurrentThreadStackSize(BaseAllocator* tempThreadAllocator, size_t size);

    // Runs the destructor; the static memory is not reused.
    void Destroy(BaseAllocator* allocator);
}
