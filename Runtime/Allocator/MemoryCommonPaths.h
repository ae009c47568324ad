#pragma once
// The memory manager's common small-block paths, inline so that the entry
// points serve a block from the calling thread's cache and count it without
// a further call or stack frame. Only the manager's own units include it.
#include "Runtime/Allocator/BucketAllocator.h"
#include "Runtime/Allocator/MemoryRegistration.h"

namespace memory_manager_detail
{
    inline bool IsRegular(const MemLabelId& label) { return label.identifier >= kMemRegularLabelsId; }
    inline bool IsFixed(const MemLabelId& label) { return unsigned(label.identifier) < unsigned(kMemLabelCount); }
    // What every alignment up to 16 is rounded to.
    const size_t kSmallBlockAlignment = 16;
}

inline __attribute__((always_inline)) BucketAllocator* MemoryManager::SmallBlocksFor(size_t size, size_t align,
                                                                                     const MemLabelId& label) const
{
    if (align > memory_manager_detail::kSmallBlockAlignment || !memory_manager_detail::IsFixed(label))
        return nullptr;
    BucketAllocator* smallBlocks = m_Labels[label.identifier].smallBlocks;
    return smallBlocks != nullptr && size <= smallBlocks->GetLargestSize() ? smallBlocks : nullptr;
}

inline __attribute__((always_inline)) BucketAllocator* MemoryManager::SmallBlocksHolding(const void* block, const MemLabelId& label) const
{
    if (!memory_manager_detail::IsFixed(label))
        return nullptr;
    BucketAllocator* smallBlocks = m_Labels[label.identifier].smallBlocks;
    return smallBlocks != nullptr && smallBlocks->Contains(block) ? smallBlocks : nullptr;
}

// The conditions are checked before a block is taken, so that a refusal
// leaves nothing to undo and the full path starts from scratch.
inline __attribute__((always_inline)) void* MemoryManager::TryAllocateCommon(size_t size, size_t align, const MemLabelId& label)
{
    if (align > memory_manager_detail::kSmallBlockAlignment || !memory_manager_detail::IsFixed(label))
        return nullptr;
    const LabelEntry& entry = m_Labels[label.identifier];
    // Size 0, which the full path serves as 1 byte, wraps past the limit.
    if (size - 1 >= entry.commonSizeLimit.load(std::memory_order_relaxed))
        return nullptr;
    BucketAllocator* smallBlocks = entry.smallBlocks;
    if (smallBlocks == nullptr)
        return nullptr;
    LabelCounterShards::Shard* shard = nullptr;
    if (memory_manager_detail::IsRegular(label) && MemoryProfiler::s_MemoryProfiler != nullptr)
    {
        // The limit has seen to the label's largest block.
        shard = LabelCounterShards::t_OwnShard;
        if (shard == nullptr || label.rootReference != nullptr || MemoryProfiler::s_ThreadCurrentRoot != nullptr ||
            m_LogAllocations.load(std::memory_order_relaxed))
            return nullptr;
    }
    // The block's owner word is cleared as its header is written.
    void* block = smallBlocks->AllocateFromThreadCacheUpToLimit(size);
    if (block != nullptr && shard != nullptr)
        LabelCounterShards::AddToOwnShard(shard, label.identifier, size, 1);
    return block;
}

inline __attribute__((always_inline)) bool MemoryManager::TryDeallocateCommon(void* block, const MemLabelId& label)
{
    if (block == nullptr)
        return true;
    if (!memory_manager_detail::IsFixed(label))
        return false;
    BucketAllocator* smallBlocks = m_Labels[label.identifier].smallBlocks;
    // Blocks of the later large blocks take the full path.
    if (smallBlocks == nullptr || !smallBlocks->InFirstLargeBlock(block))
        return false;
    LabelCounterShards::Shard* shard = nullptr;
    // Read before the block joins the cache, which reuses its header.
    size_t requested = 0;
    if (memory_manager_detail::IsRegular(label) && MemoryProfiler::s_MemoryProfiler != nullptr)
    {
        shard = LabelCounterShards::t_OwnShard;
        if (shard == nullptr || AllocationHeader::GetProfilerHeader(block)->rootReference != nullptr ||
            m_LogAllocations.load(std::memory_order_relaxed))
            return false;
        requested = AllocationHeader::GetHeader(block)->GetRequestedSize();
    }
    if (!smallBlocks->DeallocateToThreadCache(block))
        return false;
    if (shard != nullptr)
        LabelCounterShards::AddToOwnShard(shard, label.identifier, 0 - uint64_t(requested), 0 - uint64_t(1));
    return true;
}
