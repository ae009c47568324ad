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
    if (size == 0)
        size = 1;
    BucketAllocator* smallBlocks = SmallBlocksFor(size, align, label);
    if (smallBlocks == nullptr)
        return nullptr;
    const bool counted = memory_manager_detail::IsRegular(label) && MemoryProfiler::s_MemoryProfiler != nullptr;
    if (counted && !CanCountCommonBlock(size, label))
        return nullptr;
    // The block's owner word is cleared as its header is written.
    void* block = smallBlocks->AllocateFromThreadCache(size);
    if (block != nullptr && counted)
        LabelCounterShards::AddToOwnShard(LabelCounterShards::t_Shard, label.identifier, size, 1);
    return block;
}

inline __attribute__((always_inline)) bool MemoryManager::TryDeallocateCommon(void* block, const MemLabelId& label)
{
    if (block == nullptr)
        return true;
    BucketAllocator* smallBlocks = SmallBlocksHolding(block, label);
    if (smallBlocks == nullptr)
        return false;
    const bool counted = memory_manager_detail::IsRegular(label) && MemoryProfiler::s_MemoryProfiler != nullptr;
    // Read before the block joins the cache, which reuses its header.
    size_t requested = 0;
    if (counted)
    {
        if (!CanUncountCommonBlock(AllocationHeader::GetProfilerHeader(block)))
            return false;
        requested = AllocationHeader::GetHeader(block)->GetRequestedSize();
    }
    if (!smallBlocks->DeallocateToThreadCache(block))
        return false;
    if (counted)
        LabelCounterShards::AddToOwnShard(LabelCounterShards::t_Shard, label.identifier, 0 - uint64_t(requested), 0 - uint64_t(1));
    return true;
}
