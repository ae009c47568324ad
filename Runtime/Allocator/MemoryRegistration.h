/*
 * Keeps the per-label counts, owner attribution and log in step with blocks being allocated and
 * freed. RegisterBlock and RegisterFreedBlock do the full work, while the two Try functions only
 * adjust the calling thread's own counter shard and return false when a block needs more than
 * that. A false return has changed nothing, so the full function can still run for the same block.
 * Without a profiler none of them records anything.
 */
#pragma once
// The memory manager's registration of regular blocks: label counters,
// attribution to owners and the allocation log. Inline, so that the common
// paths of Allocate and Deallocate do it without further calls; only the
// manager's own units include it.
#include "Runtime/Allocator/LabelCounterShards.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Profiler/MemoryProfiler.h"
#include <algorithm>

inline void MemoryManager::RegisterBlock(void* block, size_t requested, ProfilerAllocationHeader* header, size_t size,
                                         const MemLabelId& label, const char* action, const char* file, int line)
{
    MemoryProfiler* profiler = MemoryProfiler::s_MemoryProfiler;
    if (profiler == nullptr)
        return;
    // The cast turns a negative identifier into a large number, so one comparison rejects both
    // ends of the range before the label table is indexed.
    if (unsigned(label.identifier) < unsigned(kMemLabelCount))
    {
        LabelCounterShards::CountBlock(label.identifier, requested, 1);
        LabelEntry& entry = m_Labels[label.identifier];
        uint64_t current = entry.largestAllocation.load(std::memory_order_relaxed);
        // Raises the maximum without a lock. A failed exchange reloads current, so the loop ends
        // once another thread has stored a value at least as large.
        while (current < requested && !entry.largestAllocation.compare_exchange_weak(current, requested, std::memory_order_relaxed))
        {
        }
        // After a successful exchange current still holds the old maximum, so this is true just
        // for the thread that raised it.
        if (current < requested)
            OpenCommonPathUpTo(entry, requested);
    }
    profiler->AttributeAllocation(header, label, requested);
    if (m_LogAllocations.load(std::memory_order_relaxed) && size >= m_LogAllocationsThreshold)
        LogAllocation(action, block, size, file, line);
}

inline void MemoryManager::RegisterFreedBlock(void* block, size_t requested, ProfilerAllocationHeader* header, const MemLabelId& label,
                                              const char* action)
{
    MemoryProfiler* profiler = MemoryProfiler::s_MemoryProfiler;
    if (profiler == nullptr)
        return;
    profiler->DetachAllocation(header, requested, label);
    // Counters are unsigned and wrap, so adding 0 - 100 lowers the total by 100.
    if (unsigned(label.identifier) < unsigned(kMemLabelCount))
        LabelCounterShards::CountBlock(label.identifier, 0 - uint64_t(requested), 0 - uint64_t(1));
    if (m_LogAllocations.load(std::memory_order_relaxed) && requested >= m_LogAllocationsThreshold)
        LogDeallocation(action, block, requested);
}

// A new largest block of the label lets the shortcut take requests up to
// it, as far as the small-block tier serves them from the caches.
inline void MemoryManager::OpenCommonPathUpTo(LabelEntry& entry, size_t requested)
{
    // For a request of 300 and a small-block limit of 256 the reach is 256; a common limit of 128
    // then rises to 256, and one already at 256 stays. The limit is never lowered here.
    const size_t reach = std::min(requested, entry.smallBlocksLimit.load(std::memory_order_relaxed));
    size_t open = entry.commonSizeLimit.load(std::memory_order_relaxed);
    while (open < reach && !entry.commonSizeLimit.compare_exchange_weak(open, reach, std::memory_order_relaxed))
    {
    }
}

inline __attribute__((always_inline)) bool MemoryManager::CanCountCommonBlock(size_t requested, const MemLabelId& label) const
{
    // Each condition rules out work the shortcut skips: a thread without a shard, an owner to
    // attribute to, a new largest block to record, or a log entry to write.
    return LabelCounterShards::t_OwnShard != nullptr && unsigned(label.identifier) < unsigned(kMemLabelCount) &&
           label.rootReference == nullptr && MemoryProfiler::s_ThreadCurrentRoot == nullptr &&
           m_Labels[label.identifier].largestAllocation.load(std::memory_order_relaxed) >= requested &&
           !m_LogAllocations.load(std::memory_order_relaxed);
}

inline __attribute__((always_inline)) bool MemoryManager::CanUncountCommonBlock(const ProfilerAllocationHeader* header) const
{
    // A header with an owner must go through DetachAllocation, so it is turned away here.
    return LabelCounterShards::t_OwnShard != nullptr && header->rootReference == nullptr && !m_LogAllocations.load(std::memory_order_relaxed);
}

inline __attribute__((always_inline)) bool MemoryManager::TryRegisterCommonBlock(ProfilerAllocationHeader* header, size_t requested,
                                                                                 const MemLabelId& label)
{
    if (MemoryProfiler::s_MemoryProfiler == nullptr)
        return true;
    if (!CanCountCommonBlock(requested, label))
        return false;
    LabelCounterShards::AddToOwnShard(LabelCounterShards::t_OwnShard, label.identifier, requested, 1);
    // Marks the block as having no owner; CanUncountCommonBlock reads this field when the block is
    // freed, so it must not keep an old value.
    header->rootReference = nullptr;
    return true;
}

inline __attribute__((always_inline)) bool MemoryManager::TryRegisterCommonFreedBlock(const ProfilerAllocationHeader* header,
                                                                                      size_t requested, const MemLabelId& label)
{
    if (MemoryProfiler::s_MemoryProfiler == nullptr)
        return true;
    // The identifier is checked here because CanUncountCommonBlock looks at the header alone, and
    // the shard is indexed by label.
    if (unsigned(label.identifier) >= unsigned(kMemLabelCount) || !CanUncountCommonBlock(header))
        return false;
    LabelCounterShards::AddToOwnShard(LabelCounterShards::t_OwnShard, label.identifier, 0 - uint64_t(requested), 0 - uint64_t(1));
    return true;
}
