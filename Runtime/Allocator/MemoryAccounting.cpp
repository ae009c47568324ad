// The memory manager's accounting: per-label counters, attribution of regular
// blocks through the memory profiler, the allocation log and the totals.
#include "Runtime/Allocator/BucketAllocator.h"
#include "Runtime/Allocator/MemoryCommonPaths.h"
#include "Runtime/Allocator/MemoryRegistration.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    const float kBytesPerMB = 1048576.0f;

    using memory_manager_detail::IsFixed;
}

// The allocator must be the one that holds the block, because the recorded size and the profiler
// header are both read through it. Without a profiler nothing is registered.
void MemoryManager::RegisterAllocationWith(BaseAllocator* allocator, void* block, size_t size, const MemLabelId& label, const char* action,
                                           const char* file, int line)
{
    if (MemoryProfiler::s_MemoryProfiler != nullptr)
        RegisterBlock(block, allocator->GetRequestedPtrSize(block), allocator->GetProfilerHeader(block), size, label, action, file, line);
}

void MemoryManager::LogAllocation(const char* action, void* block, size_t size, const char* file, int line)
{
    const size_t total = GetTotalAllocatedMemory();
    printf_console("%s (%p): %11zu\tTotal: %.2fMB (%zu) in %s:%d\n", action, block, size, total / kBytesPerMB, total, file ? file : "", line);
}

// Has to run while the block is still live: its size and owner are read from it, and a freed
// block's header may be reused.
void MemoryManager::RegisterDeallocationWith(BaseAllocator* allocator, void* block, const MemLabelId& label, const char* action)
{
    if (block != nullptr && MemoryProfiler::s_MemoryProfiler != nullptr)
        RegisterFreedBlock(block, allocator->GetRequestedPtrSize(block), allocator->GetProfilerHeader(block), label, action);
}

void MemoryManager::LogDeallocation(const char* action, void* block, size_t requested)
{
    const size_t total = GetTotalAllocatedMemory();
    // Prints what is left once this block is taken off: a total of 1048576 with 524288 requested
    // gives 0.50MB. The total is summed without stopping other threads, so it is held at 0 instead
    // of wrapping.
    const size_t remaining = total > requested ? total - requested : 0;
    printf_console("%s (%p): %11lld\tTotal: %.2fMB (%zu)\n", action, block, -(long long)requested, remaining / kBytesPerMB, remaining);
}

size_t MemoryManager::GetAllocatedMemory(const MemLabelId& label) const
{
    // Temporary blocks are not in the label counters, so the allocator itself is asked. This has
    // to come before the counter lookup.
    if (label.identifier == kMemTempAllocId)
        return m_TempAllocator ? m_TempAllocator->GetAllocatedMemorySize() : 0;
    if (!IsFixed(label))
        return 0;
    return LabelCounterShards::GetAllocatedBytes(label.identifier);
}

size_t MemoryManager::GetAllocCount(const MemLabelId& label) const
{
    // Identifiers outside the fixed labels have no counter to read, so they report 0.
    if (!IsFixed(label))
        return 0;
    return LabelCounterShards::GetAllocationCount(label.identifier);
}

size_t MemoryManager::GetLargestAlloc(const MemLabelId& label) const
{
    return IsFixed(label) ? m_Labels[label.identifier].largestAllocation.load(std::memory_order_relaxed) : 0;
}

template<class Measure>
size_t MemoryManager::SumOverAllocators(Measure measure) const
{
    size_t total = 0;
    if (m_TempAllocator)
        total += measure(*m_TempAllocator);
    if (m_BucketAllocator)
        total += measure(*m_BucketAllocator);
    for (int i = 0; i < m_AllocatorCount; ++i)
        total += measure(*m_Allocators[i]);
    // The custom slots are read under the mutex, and measure runs with it held. A slot's word is
    // either an allocator's address or a link, and a link must not be dereferenced.
    Mutex::AutoLock lock(m_CustomAllocatorMutex);
    for (const std::atomic<uintptr_t>& slot : m_CustomAllocators)
    {
        const uintptr_t word = slot.load(std::memory_order_relaxed);
        if (!IsCustomLink(word))
            total += measure(*reinterpret_cast<const BaseAllocator*>(word));
    }
    return total;
}

size_t MemoryManager::GetTotalAllocatedMemory() const
{
    return SumOverAllocators([](const BaseAllocator& allocator) { return allocator.GetAllocatedMemorySize(); });
}

size_t MemoryManager::GetTotalReservedMemory() const
{
    return SumOverAllocators([](const BaseAllocator& allocator) { return allocator.GetReservedMemorySize(); });
}

size_t MemoryManager::GetTotalUnusedReservedMemory() const
{
    // The two sums are taken one after the other, so allocations in between can make the second
    // larger; the result is then 0 rather than a huge wrapped number.
    const size_t reserved = GetTotalReservedMemory();
    const size_t allocated = GetTotalAllocatedMemory();
    return reserved > allocated ? reserved - allocated : 0;
}

size_t MemoryManager::GetTotalProfilerMemory() const
{
    // This is the figure of the whole allocator behind kMemProfiler, so blocks that other labels
    // place there are included.
    BaseAllocator* allocator = GetAllocator(kMemProfiler);
    return allocator ? allocator->GetAllocatedMemorySize() : 0;
}

void MemoryManager::StartLoggingAllocations(size_t threshold)
{
    // The threshold is stored before the switch is turned on. While the switch is on and a
    // profiler exists, the inline common paths turn regular blocks away, so these take the full
    // path.
    m_LogAllocationsThreshold = threshold;
    m_LogAllocations = true;
}

void MemoryManager::StopLoggingAllocations()
{
    m_LogAllocations = false;
}
