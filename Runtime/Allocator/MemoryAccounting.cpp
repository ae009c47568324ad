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

    // Live bytes and blocks per label, in shards. A thread owns a shard and
    // updates it with plain atomic loads and stores, so threads never fight
    // over a cache line; threads past the shard count share the last shard,
    // which takes atomic adds. A label's value is the wrapping sum of its
    // shards: a block freed on another thread than it was allocated on
    // subtracts in that thread's shard.
    const int kOwnedShardCount = 64;

    struct alignas(64) LabelCounterShard
    {
        std::atomic<uint64_t> allocatedBytes[kMemLabelCount];
        std::atomic<uint64_t> allocationCount[kMemLabelCount];
    };

    LabelCounterShard g_CounterShards[kOwnedShardCount + 1];
    LabelCounterShard* const g_SharedShard = &g_CounterShards[kOwnedShardCount];
    std::atomic<bool> g_ShardOwned[kOwnedShardCount];

    // Trivially destructible, so it stays readable while the thread ends.
    thread_local LabelCounterShard* t_Shard = nullptr;

    // Gives the shard back when the thread ends; later updates of the thread
    // (from other thread-exit code) go to the shared shard.
    struct ShardOwnership
    {
        int index = -1;
        ~ShardOwnership()
        {
            if (index < 0)
                return;
            t_Shard = g_SharedShard;
            g_ShardOwned[index].store(false, std::memory_order_release);
        }
    };
    thread_local ShardOwnership t_ShardOwnership;

    LabelCounterShard* ClaimShard()
    {
        for (int i = 0; i < kOwnedShardCount; ++i)
        {
            bool expected = false;
            if (!g_ShardOwned[i].load(std::memory_order_relaxed) &&
                g_ShardOwned[i].compare_exchange_strong(expected, true, std::memory_order_acquire))
            {
                t_ShardOwnership.index = i;
                return t_Shard = &g_CounterShards[i];
            }
        }
        return t_Shard = g_SharedShard;
    }

    void AddToCounter(LabelCounterShard* shard, std::atomic<uint64_t>& counter, uint64_t delta)
    {
        if (shard == g_SharedShard)
            counter.fetch_add(delta, std::memory_order_relaxed);
        else
            counter.store(counter.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
    }

    void CountBlock(MemLabelIdentifier label, uint64_t bytes, uint64_t blocks)
    {
        LabelCounterShard* shard = t_Shard ? t_Shard : ClaimShard();
        AddToCounter(shard, shard->allocatedBytes[label], bytes);
        AddToCounter(shard, shard->allocationCount[label], blocks);
    }

    template<class Field>
    size_t SumOverShards(Field field)
    {
        uint64_t total = 0;
        for (LabelCounterShard& shard : g_CounterShards)
            total += field(shard).load(std::memory_order_relaxed);
        return size_t(total);
    }
}

void MemoryManager::RegisterAllocation(void* block, size_t size, const MemLabelId& label, const char* action, const char* file, int line)
{
    if (BaseAllocator* allocator = GetAllocator(label))
        RegisterAllocationWith(allocator, block, size, label, action, file, line);
}

void MemoryManager::RegisterAllocationWith(BaseAllocator* allocator, void* block, size_t size, const MemLabelId& label, const char* action,
                                           const char* file, int line)
{
    MemoryProfiler* profiler = MemoryProfiler::s_MemoryProfiler;
    if (profiler == nullptr)
        return;
    const size_t requested = allocator->GetRequestedPtrSize(block);
    if (IsFixed(label))
    {
        CountBlock(label.identifier, requested, 1);
        RaiseToAtLeast(m_Labels[label.identifier].largestAllocation, requested);
    }
    profiler->AttributeAllocation(allocator->GetProfilerHeader(block), label, requested);

    if (m_LogAllocations.load(std::memory_order_relaxed) && size >= m_LogAllocationsThreshold)
    {
        const size_t total = GetTotalAllocatedMemory();
        printf_console("%s (%p): %11zu\tTotal: %.2fMB (%zu) in %s:%d\n", action, block, size, total / kBytesPerMB, total, file ? file : "",
                       line);
    }
}

void MemoryManager::RegisterDeallocation(void* block, const MemLabelId& label, const char* action)
{
    if (BaseAllocator* allocator = GetAllocator(label))
        RegisterDeallocationWith(allocator, block, label, action);
}

void MemoryManager::RegisterDeallocationWith(BaseAllocator* allocator, void* block, const MemLabelId& label, const char* action)
{
    MemoryProfiler* profiler = MemoryProfiler::s_MemoryProfiler;
    if (block == nullptr || profiler == nullptr)
        return;
    const size_t requested = allocator->GetRequestedPtrSize(block);
    profiler->DetachAllocation(allocator->GetProfilerHeader(block), requested, label);
    if (IsFixed(label))
        CountBlock(label.identifier, 0 - uint64_t(requested), 0 - uint64_t(1));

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
    if (!IsFixed(label))
        return 0;
    const int id = label.identifier;
    return SumOverShards([id](LabelCounterShard& shard) -> std::atomic<uint64_t>& { return shard.allocatedBytes[id]; });
}

size_t MemoryManager::GetAllocCount(const MemLabelId& label) const
{
    if (!IsFixed(label))
        return 0;
    const int id = label.identifier;
    return SumOverShards([id](LabelCounterShard& shard) -> std::atomic<uint64_t>& { return shard.allocationCount[id]; });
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
