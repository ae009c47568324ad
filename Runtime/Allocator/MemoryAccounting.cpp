// The memory manager's accounting: per-label counters, attribution of regular
// blocks through the memory profiler, the allocation log and the totals.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Profiler/MemoryProfiler.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    const float kBytesPerMB = 1048576.0f;

    bool IsFixed(const MemLabelId& label) { return unsigned(label.identifier) < unsigned(kMemLabelCount); }

    void RaiseToAtLeast(std::atomic<uint64_t>& value, uint64_t candidate)
    {
        uint64_t current = value.load(std::memory_order_relaxed);
        while (current < candidate && !value.compare_exchange_weak(current, candidate, std::memory_order_relaxed))
        {
        }
    }
}

void MemoryManager::RegisterAllocation(void* block, size_t size, const MemLabelId& label, const char* action, const char* file, int line)
{
    MemoryProfiler* profiler = MemoryProfiler::s_MemoryProfiler;
    BaseAllocator* allocator = GetAllocator(label);
    if (profiler == nullptr || allocator == nullptr)
        return;
    const size_t requested = allocator->GetRequestedPtrSize(block);
    if (IsFixed(label))
    {
        LabelEntry& entry = m_Labels[label.identifier];
        entry.allocatedBytes.fetch_add(requested, std::memory_order_relaxed);
        entry.allocationCount.fetch_add(1, std::memory_order_relaxed);
        RaiseToAtLeast(entry.largestAllocation, requested);
    }
    profiler->RegisterAllocation(block, label, file, line, requested);

    if (m_LogAllocations.load(std::memory_order_relaxed) && size >= m_LogAllocationsThreshold)
    {
        const size_t total = GetTotalAllocatedMemory();
        printf_console("%s (%p): %11zu\tTotal: %.2fMB (%zu) in %s:%d\n", action, block, size, total / kBytesPerMB, total, file ? file : "",
                       line);
    }
}

void MemoryManager::RegisterDeallocation(void* block, const MemLabelId& label, const char* action)
{
    MemoryProfiler* profiler = MemoryProfiler::s_MemoryProfiler;
    BaseAllocator* allocator = GetAllocator(label);
    if (block == nullptr || profiler == nullptr || allocator == nullptr)
        return;
    const size_t requested = allocator->GetRequestedPtrSize(block);
    profiler->UnregisterAllocation(block, requested, label);
    if (IsFixed(label))
    {
        LabelEntry& entry = m_Labels[label.identifier];
        entry.allocatedBytes.fetch_sub(requested, std::memory_order_relaxed);
        entry.allocationCount.fetch_sub(1, std::memory_order_relaxed);
    }

    if (m_LogAllocations.load(std::memory_order_relaxed) && requested >= m_LogAllocationsThreshold)
    {
        const size_t total = GetTotalAllocatedMemory();
        const size_t remaining = total > requested ? total - requested : 0;
        printf_console("%s (%p): %11lld\tTotal: %.2fMB (%zu)\n", action, block, -(long long)requested, remaining / kBytesPerMB, remaining);
    }
}

size_t MemoryManager::GetAllocatedMemory(const MemLabelId& label) const
{
    if (label.identifier == kMemTempAllocId)
        return m_TempAllocator ? m_TempAllocator->GetAllocatedMemorySize() : 0;
    return IsFixed(label) ? m_Labels[label.identifier].allocatedBytes.load(std::memory_order_relaxed) : 0;
}

size_t MemoryManager::GetAllocCount(const MemLabelId& label) const
{
    return IsFixed(label) ? m_Labels[label.identifier].allocationCount.load(std::memory_order_relaxed) : 0;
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
    const size_t reserved = GetTotalReservedMemory();
    const size_t allocated = GetTotalAllocatedMemory();
    return reserved > allocated ? reserved - allocated : 0;
}

size_t MemoryManager::GetTotalProfilerMemory() const
{
    BaseAllocator* allocator = GetAllocator(kMemProfiler);
    return allocator ? allocator->GetAllocatedMemorySize() : 0;
}

void MemoryManager::StartLoggingAllocations(size_t threshold)
{
    m_LogAllocationsThreshold = threshold;
    m_LogAllocations = true;
}

void MemoryManager::StopLoggingAllocations()
{
    m_LogAllocations = false;
}
