#pragma once
// The one object all labelled memory flows through. It routes each label to an
// allocator and tells the memory profiler about every regular block.
//
// This build serves every label from the aligned system heap: ALLOC_DEFAULT
// (with owner words) takes the regular labels and TempLabels/TempOverflow,
// ALLOC_TEMP_THREAD (no owner words) takes TempAlloc and TempJobAlloc.
//
// The manager is created on first use and never destroyed, so it serves
// allocations from any static constructor or destructor. Until the main
// thread is initialised every request goes, unregistered, to ALLOC_FALLBACK.
// The main thread is initialised from a static initialiser that runs before
// ordinary static constructors, so the memory profiler exists before any of
// them allocates; a later StaticInitialize or ThreadInitialize on the main
// thread finds it done.
#include "Runtime/Allocator/AlignedMallocAllocator.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include <atomic>
#include <cstddef>

class MemoryManager
{
public:
    MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    // Initialises the main thread's allocators (the caller is the main
    // thread); later calls do nothing.
    static void StaticInitialize();
    // First thing on every engine thread; size 0 takes the default stack size.
    void ThreadInitialize(size_t size = 0);
    // Last thing on every engine thread.
    void ThreadCleanup();
    void FrameMaintenance(bool cleanup);

    // Size 0 becomes 1; alignment becomes a power of two of at least 16.
    // Options bit 0: fail silently with null.
    void* Allocate(size_t size, size_t align, const MemLabelId& label, int options, const char* file, int line);
    void* Reallocate(void* block, size_t size, size_t align, const MemLabelId& label, int options, const char* file, int line);
    void Deallocate(void* block, const MemLabelId& label);
    // Without a label: the allocator holding the block is searched for; a
    // block no allocator holds goes back to the system heap.
    void Deallocate(void* block);

    BaseAllocator* GetAllocator(const MemLabelId& label) const;
    BaseAllocator* GetAllocatorContainingPtr(const void* block) const;
    int GetAllocatorCount() const { return kAllocatorCount; }
    BaseAllocator* GetAllocatorAtIndex(int index) const;

    void RegisterAllocation(void* block, size_t size, const MemLabelId& label, const char* action, const char* file, int line);
    void RegisterDeallocation(void* block, const MemLabelId& label, const char* action);

    // Statistics of the fixed labels; kept only while the memory profiler exists.
    size_t GetAllocatedMemory(const MemLabelId& label) const;
    size_t GetAllocCount(const MemLabelId& label) const;
    size_t GetLargestAlloc(const MemLabelId& label) const;

    // The system heap, for code that must not depend on the manager.
    static void* LowLevelAllocate(size_t size);
    static void* LowLevelCAllocate(size_t count, size_t size);
    static void* LowLevelReallocate(void* block, size_t size, size_t oldSize);
    static void LowLevelFree(void* block, size_t size);

private:
    struct LabelStatistics
    {
        std::atomic<size_t> allocatedBytes;
        std::atomic<size_t> largestAllocation;
        std::atomic<size_t> allocationCount;
    };

    static const int kAllocatorCount = 1;

    void InitializeMainThreadAllocators();

    std::atomic<bool> m_MainThreadAllocatorsInitialized;
    // Routing by label is in force; otherwise the fallback serves everything.
    std::atomic<bool> m_Active;
    AlignedMallocAllocator m_FallbackAllocator;
    AlignedMallocAllocator m_DefaultAllocator;
    AlignedMallocAllocator m_TempAllocator;
    BaseAllocator* m_Allocators[kAllocatorCount];
    BaseAllocator* m_LabelAllocators[kMemLabelCount];
    LabelStatistics m_LabelStatistics[kMemLabelCount];
};

MemoryManager& GetMemoryManager();

// Logs the out-of-memory report; the caller then returns null.
void OutOfMemoryError(size_t size, size_t align, const MemLabelId& label, int line, const char* file);
