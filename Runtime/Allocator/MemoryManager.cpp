#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Profiler/MemoryProfiler.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/LogAssert.h"
#include <bit>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
    // Requests whose size, alignment and this margin pass 4 GB are refused.
    const size_t kLargestRequest = 0xFFFFFFFFu;
    const size_t kOverflowMargin = 65536;

    bool IsTemporary(const MemLabelId& label)
    {
        return label.identifier >= 0 && label.identifier < kMemRegularLabelsId;
    }

    bool IsFixed(const MemLabelId& label)
    {
        return label.identifier >= 0 && label.identifier < kMemLabelCount;
    }

    // At least 16 and a multiple of 16; the allocators need a power of two,
    // so sizes such as 48 go up to the next one.
    size_t RoundAlignment(size_t align)
    {
        if (align > kLargestRequest)
            return align;
        size_t alignment = align <= 16 ? 16 : ((align - 1) | 15) + 1;
        return std::bit_ceil(alignment);
    }

    bool RefuseOversize(size_t size, size_t alignment)
    {
        if (alignment <= INT_MAX && size <= kLargestRequest && alignment + kOverflowMargin <= kLargestRequest - size)
            return false;
        DebugStringToFile("Overflow in memory allocator", 0, __FILE__, __LINE__, kLogModeError | kLogModeFailedCheck);
        return true;
    }

    void ReportFailure(size_t size, size_t alignment, const MemLabelId& label, int options, const char* file, int line)
    {
        if ((options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
            OutOfMemoryError(size, alignment, label, line, file);
    }

    void RaiseToAtLeast(std::atomic<size_t>& value, size_t candidate)
    {
        size_t current = value.load(std::memory_order_relaxed);
        while (current < candidate && !value.compare_exchange_weak(current, candidate, std::memory_order_relaxed))
        {
        }
    }

    struct MainThreadMemoryInitializer
    {
        MainThreadMemoryInitializer() { MemoryManager::StaticInitialize(); }
    };
    // Static initialisers run on the main thread; this one runs before the
    // ordinary ones so that they allocate with the memory profiler in place.
    __attribute__((init_priority(101))) MainThreadMemoryInitializer gMainThreadMemoryInitializer;
}

MemoryManager& GetMemoryManager()
{
    // Never destroyed: static destructors still free through it.
    alignas(MemoryManager) static unsigned char storage[sizeof(MemoryManager)];
    static MemoryManager* const manager = new (storage) MemoryManager();
    return *manager;
}

MemoryManager::MemoryManager()
    : m_MainThreadAllocatorsInitialized(false)
    , m_Active(false)
    , m_FallbackAllocator("ALLOC_FALLBACK", true)
    , m_DefaultAllocator("ALLOC_DEFAULT", true)
    , m_TempAllocator("ALLOC_TEMP_THREAD", false)
    , m_Allocators{&m_DefaultAllocator}
{
    for (int i = 0; i < kMemLabelCount; ++i)
    {
        m_LabelAllocators[i] = &m_DefaultAllocator;
        m_LabelStatistics[i].allocatedBytes = 0;
        m_LabelStatistics[i].largestAllocation = 0;
        m_LabelStatistics[i].allocationCount = 0;
    }
    m_LabelAllocators[kMemTempAllocId] = &m_TempAllocator;
    m_LabelAllocators[kMemTempJobAllocId] = &m_TempAllocator;
}

void MemoryManager::StaticInitialize()
{
    GetMemoryManager().InitializeMainThreadAllocators();
}

void MemoryManager::InitializeMainThreadAllocators()
{
    if (m_MainThreadAllocatorsInitialized.exchange(true))
        return;
    m_Active = true;
    MemoryProfiler::StaticInitialize();
}

void MemoryManager::ThreadInitialize(size_t)
{
    // Temporary memory has no per-thread stacks in this build, so only the
    // main thread has work here.
    if (CurrentThread::IsMainThread())
        InitializeMainThreadAllocators();
}

void MemoryManager::ThreadCleanup()
{
    for (BaseAllocator* allocator : m_Allocators)
        allocator->ThreadCleanup();
    if (!CurrentThread::IsMainThread())
    {
        if (MemoryProfiler::s_MemoryProfiler)
            MemoryProfiler::s_MemoryProfiler->ThreadCleanup();
        return;
    }
    // The main thread ends the engine: back to the fallback allocator. Its
    // blocks stay valid and are still found by the label-less search.
    m_Active = false;
}

void MemoryManager::FrameMaintenance(bool cleanup)
{
    m_TempAllocator.FrameMaintenance(cleanup);
    for (BaseAllocator* allocator : m_Allocators)
        allocator->FrameMaintenance(cleanup);
}

BaseAllocator* MemoryManager::GetAllocator(const MemLabelId& label) const
{
    return IsFixed(label) ? m_LabelAllocators[label.identifier] : nullptr;
}

BaseAllocator* MemoryManager::GetAllocatorAtIndex(int index) const
{
    return index >= 0 && index < kAllocatorCount ? m_Allocators[index] : nullptr;
}

BaseAllocator* MemoryManager::GetAllocatorContainingPtr(const void* block) const
{
    for (BaseAllocator* allocator : m_Allocators)
    {
        if (allocator->IsAssigned() && allocator->Contains(block))
            return allocator;
    }
    if (m_FallbackAllocator.Contains(block))
        return const_cast<AlignedMallocAllocator*>(&m_FallbackAllocator);
    if (m_TempAllocator.Contains(block))
        return const_cast<AlignedMallocAllocator*>(&m_TempAllocator);
    return nullptr;
}

void* MemoryManager::Allocate(size_t size, size_t align, const MemLabelId& label, int options, const char* file, int line)
{
    if (size == 0)
        size = 1;
    size_t alignment = RoundAlignment(align);
    if (RefuseOversize(size, alignment))
        return nullptr;

    if (!m_Active)
    {
        void* block = m_FallbackAllocator.Allocate(size, (int)alignment);
        if (block == nullptr)
            ReportFailure(size, alignment, label, options, file, line);
        return block;
    }

    BaseAllocator* allocator = GetAllocator(label);
    void* block = allocator ? allocator->Allocate(size, (int)alignment) : nullptr;
    if (block == nullptr)
    {
        ReportFailure(size, alignment, label, options, file, line);
        return nullptr;
    }
    if (!IsTemporary(label))
        RegisterAllocation(block, size, label, "Allocate", file, line);
    return block;
}

void* MemoryManager::Reallocate(void* block, size_t size, size_t align, const MemLabelId& label, int options, const char* file, int line)
{
    if (block == nullptr)
        return Allocate(size, align, label, options, file, line);
    if (size == 0)
    {
        Deallocate(block, label);
        return nullptr;
    }
    size_t alignment = RoundAlignment(align);
    if (RefuseOversize(size, alignment))
        return nullptr;

    BaseAllocator* allocator = m_Active ? GetAllocator(label) : &m_FallbackAllocator;
    if (allocator == nullptr || !allocator->Contains(block))
    {
        // The block comes from another allocator: move it over.
        BaseAllocator* source = GetAllocatorContainingPtr(block);
        if (source == nullptr)
        {
            AssertString("Reallocating a block that no allocator holds");
            return nullptr;
        }
        void* newBlock = Allocate(size, align, label, options, file, line);
        if (newBlock == nullptr)
            return nullptr;
        size_t oldSize = source->GetPtrSize(block);
        memcpy(newBlock, block, oldSize < size ? oldSize : size);
        Deallocate(block);
        return newBlock;
    }

    if (!m_Active || IsTemporary(label))
    {
        void* newBlock = allocator->Reallocate(block, size, (int)alignment);
        if (newBlock == nullptr)
            ReportFailure(size, alignment, label, options, file, line);
        return newBlock;
    }

    // Keep the owner alive across the deregistration: this block may be its last.
    ProfilerAllocationHeader* header = allocator->GetProfilerHeader(block);
    AllocationRootReference* owner = header ? header->rootReference : nullptr;
    if (owner)
        owner->Retain();
    MemLabelId ownedLabel = {label.identifier, owner};
    size_t oldSize = allocator->GetRequestedPtrSize(block);

    RegisterDeallocation(block, label, "Reallocate");
    void* newBlock = allocator->Reallocate(block, size, (int)alignment);
    if (newBlock == nullptr)
    {
        // The old block is still live; leaving it deregistered would count
        // it off twice when it is freed.
        RegisterAllocation(block, oldSize, ownedLabel, "Reallocate", file, line);
        if (owner)
            owner->Release();
        ReportFailure(size, alignment, label, options, file, line);
        return nullptr;
    }
    RegisterAllocation(newBlock, size, ownedLabel, "Reallocate", file, line);
    if (owner)
        owner->Release();
    return newBlock;
}

void MemoryManager::Deallocate(void* block, const MemLabelId& label)
{
    if (block == nullptr)
        return;
    BaseAllocator* allocator = m_Active ? GetAllocator(label) : nullptr;
    if (allocator == nullptr || !allocator->Contains(block))
    {
        Deallocate(block);
        return;
    }
    if (!IsTemporary(label))
        RegisterDeallocation(block, label, "Deallocate");
    allocator->Deallocate(block);
}

void MemoryManager::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    BaseAllocator* allocator = GetAllocatorContainingPtr(block);
    if (allocator == nullptr)
    {
        // Not ours: it came from the system heap.
        std::free(block);
        return;
    }
    MemoryProfiler* profiler = MemoryProfiler::s_MemoryProfiler;
    if (profiler && allocator != &m_FallbackAllocator && allocator->GetProfilerHeader(block))
        profiler->UnregisterAllocation(block, allocator->GetRequestedPtrSize(block), kMemDefault);
    allocator->Deallocate(block);
}

void MemoryManager::RegisterAllocation(void* block, size_t, const MemLabelId& label, const char*, const char* file, int line)
{
    MemoryProfiler* profiler = MemoryProfiler::s_MemoryProfiler;
    BaseAllocator* allocator = GetAllocator(label);
    if (profiler == nullptr || allocator == nullptr)
        return;
    size_t requested = allocator->GetRequestedPtrSize(block);
    LabelStatistics& statistics = m_LabelStatistics[label.identifier];
    statistics.allocatedBytes.fetch_add(requested, std::memory_order_relaxed);
    statistics.allocationCount.fetch_add(1, std::memory_order_relaxed);
    RaiseToAtLeast(statistics.largestAllocation, requested);
    profiler->RegisterAllocation(block, label, file, line, requested);
}

void MemoryManager::RegisterDeallocation(void* block, const MemLabelId& label, const char*)
{
    MemoryProfiler* profiler = MemoryProfiler::s_MemoryProfiler;
    BaseAllocator* allocator = GetAllocator(label);
    if (block == nullptr || profiler == nullptr || allocator == nullptr)
        return;
    size_t requested = allocator->GetRequestedPtrSize(block);
    profiler->UnregisterAllocation(block, requested, label);
    LabelStatistics& statistics = m_LabelStatistics[label.identifier];
    statistics.allocatedBytes.fetch_sub(requested, std::memory_order_relaxed);
    statistics.allocationCount.fetch_sub(1, std::memory_order_relaxed);
}

size_t MemoryManager::GetAllocatedMemory(const MemLabelId& label) const
{
    return IsFixed(label) ? m_LabelStatistics[label.identifier].allocatedBytes.load(std::memory_order_relaxed) : 0;
}

size_t MemoryManager::GetAllocCount(const MemLabelId& label) const
{
    return IsFixed(label) ? m_LabelStatistics[label.identifier].allocationCount.load(std::memory_order_relaxed) : 0;
}

size_t MemoryManager::GetLargestAlloc(const MemLabelId& label) const
{
    return IsFixed(label) ? m_LabelStatistics[label.identifier].largestAllocation.load(std::memory_order_relaxed) : 0;
}

void* MemoryManager::LowLevelAllocate(size_t size)
{
    return std::malloc(size);
}

void* MemoryManager::LowLevelCAllocate(size_t count, size_t size)
{
    size_t total;
    if (__builtin_mul_overflow(count, size, &total))
    {
        DebugStringToFile("Size overflow in allocator.", 0, __FILE__, __LINE__, kLogModeError | kLogModeFailedCheck);
        return nullptr;
    }
    return std::calloc(count, size);
}

void* MemoryManager::LowLevelReallocate(void* block, size_t size, size_t)
{
    return std::realloc(block, size);
}

void MemoryManager::LowLevelFree(void* block, size_t)
{
    std::free(block);
}

void OutOfMemoryError(size_t size, size_t align, const MemLabelId& label, int line, const char* file)
{
    // Built on the stack: the heap has just failed.
    char report[1024];
    snprintf(report, sizeof(report),
             "Could not allocate memory: System out of memory!\n"
             "Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n"
             "Allocation happend at: Line:%d in %s\n",
             size, (int)align, GetMemLabelName(label.identifier), line, file ? file : "");
    printf_console("%s", report);
    DebugStringToFile(report, 0, __FILE__, __LINE__, kLogModeError | kLogModeFailedCheck | kLogModeFatal);
}
