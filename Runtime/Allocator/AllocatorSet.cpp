#include "Runtime/Allocator/AllocatorSet.h"
#include "Runtime/Allocator/BucketAllocator.h"
#include "Runtime/Allocator/DualThreadAllocator.h"
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cstdlib>
#include <new>
#include <utility>

namespace
{
    typedef DynamicHeapAllocator<LowLevelAllocator> HeapAllocator;
    typedef DualThreadAllocator DualAllocator;
    typedef TLSAllocator<StackAllocator> TempThreadAllocator;

    const size_t kRegionGranularity = 16;
    const int kHeapCount = 11;  // the fallback and a main and thread heap per dual allocator
    const int kDualCount = 5;

    constexpr size_t RoundUp(size_t size, size_t granularity) { return (size + granularity - 1) / granularity * granularity; }

    // Room for one object, with slack for an alignment stricter than the region's.
    template<class T>
    constexpr size_t RegionShare()
    {
        return RoundUp(sizeof(T), kRegionGranularity) + (alignof(T) > kRegionGranularity ? alignof(T) : 0);
    }

    constexpr size_t kStaticRegionSize = RegionShare<MemoryManager>() + kHeapCount * RegionShare<HeapAllocator>() +
                                         RegionShare<BucketAllocator>() + kDualCount * RegionShare<DualAllocator>() +
                                         RegionShare<TempThreadAllocator>() + RegionShare<ThreadsafeLinearAllocator>();

    alignas(kRegionGranularity) unsigned char g_StaticRegion[kStaticRegionSize];
    unsigned char* g_MemoryBlockPtr = g_StaticRegion;

    template<class T, class... Args>
    T* CreateInRegion(Args&&... args)
    {
        void* memory = AllocatorSet::GetPreallocatedMemory(sizeof(T), alignof(T));
        return new (memory) T(std::forward<Args>(args)...);
    }

    const size_t kMB = 1024 * 1024;
}

namespace AllocatorSet
{
    void* GetPreallocatedMemory(size_t size, size_t align)
    {
        const size_t alignment = align > kRegionGranularity ? align : kRegionGranularity;
        unsigned char* start = g_StaticRegion + RoundUp(size_t(g_MemoryBlockPtr - g_StaticRegion), alignment);
        if (start + size > g_StaticRegion + kStaticRegionSize)
        {
            // Only a change to the fixed set can get here; nothing can be served without it.
            DebugStringToFile("The memory manager's static region is exhausted", 0, __FILE__, __LINE__, kLogModeError | kLogModeFatal);
            abort();
        }
        g_MemoryBlockPtr = start + RoundUp(size, kRegionGranularity);
        return start;
    }

    MemoryManager* CreateMemoryManager()
    {
        return CreateInRegion<MemoryManager>();
    }

    BaseAllocator* CreateFallbackAllocator()
    {
        return CreateInRegion<HeapAllocator>(1 * kMB, 0, true, nullptr, "ALLOC_FALLBACK");
    }

    BucketAllocator* CreateBucketAllocator()
    {
        return CreateInRegion<BucketAllocator>("ALLOC_BUCKET", 16, 8, 16 * kMB, 1);
    }

    DualAllocatorParts CreateDualAllocator(const DualAllocatorSettings& settings, BaseAllocator* bucketAllocator)
    {
        DualAllocatorParts parts;
        parts.mainHeap = CreateInRegion<HeapAllocator>(settings.mainPoolSize, settings.splitLimit, false, nullptr, settings.mainHeapName);
        parts.threadHeap = CreateInRegion<HeapAllocator>(settings.threadPoolSize, settings.splitLimit, true, nullptr, settings.threadHeapName);
        parts.dual = CreateInRegion<DualAllocator>(settings.name, bucketAllocator, parts.mainHeap, parts.threadHeap);
        return parts;
    }

    BaseAllocator* CreateTempThreadAllocator()
    {
        return CreateInRegion<TempThreadAllocator>("ALLOC_TEMP_THREAD");
    }

    BaseAllocator* CreateTempJobAllocator()
    {
        return CreateInRegion<ThreadsafeLinearAllocator>(1 * (int)kMB, 64, "ALLOC_TEMP_JOB");
    }

    BaseAllocator* CreateThreadStack(size_t size)
    {
        void* memory = NORVO_MALLOC_NULL(kMemManager, sizeof(StackAllocator));
        return memory ? new (memory) StackAllocator(size, "ALLOC_TEMP_THREAD") : nullptr;
    }

    void SetCurrentThreadStackSize(BaseAllocator* tempThreadAllocator, size_t size)
    {
        StackAllocator* stack = static_cast<TempThreadAllocator*>(tempThreadAllocator)->GetCurrentAllocator();
        if (stack)
            stack->SetBlockSize(size);
    }

    void Destroy(BaseAllocator* allocator)
    {
        if (allocator)
            allocator->~BaseAllocator();
    }
}
