#include "Runtime/Allocator/LabelCounterShards.h"

namespace LabelCounterShards
{
    Shard g_SharedShard;
    __thread Shard* t_Shard = nullptr;
    __thread Shard* t_OwnShard = nullptr;
}

namespace
{
    using LabelCounterShards::g_SharedShard;
    using LabelCounterShards::Shard;

    const int kOwnedShardCount = 64;

    Shard g_OwnedShards[kOwnedShardCount];
    std::atomic<bool> g_ShardOwned[kOwnedShardCount];

    // Gives the shard back when the thread ends; later updates of the thread
    // (from other thread-exit code) go to the shared shard.
    struct ShardOwnership
    {
        int index = -1;
        ~ShardOwnership()
        {
            if (index < 0)
                return;
            LabelCounterShards::t_Shard = &g_SharedShard;
            LabelCounterShards::t_OwnShard = nullptr;
            g_ShardOwned[index].store(false, std::memory_order_release);
        }
    };
    thread_local ShardOwnership t_ShardOwnership;

    template<class Field>
    size_t SumOverShards(MemLabelIdentifier label, Field field)
    {
        uint64_t total = field(g_SharedShard.labels[label]).load(std::memory_order_relaxed);
        for (Shard& shard : g_OwnedShards)
            total += field(shard.labels[label]).load(std::memory_order_relaxed);
        return size_t(total);
    }
}

namespace LabelCounterShards
{
    void RegisterThreadEnd()
    {
        ShardOwnership* ownership = &t_ShardOwnership;
        asm volatile("" : : "r"(ownership) : "memory");
    }

    Shard* ClaimShard()
    {
        for (int i = 0; i < kOwnedShardCount; ++i)
        {
            bool expected = false;
            if (!g_ShardOwned[i].load(std::memory_order_relaxed) &&
                g_ShardOwned[i].compare_exchange_strong(expected, true, std::memory_order_acquire))
            {
                t_ShardOwnership.index = i;
                t_OwnShard = &g_OwnedShards[i];
                return t_Shard = &g_OwnedShards[i];
            }
        }
        return t_Shard = &g_SharedShard;
    }

    size_t GetAllocatedBytes(MemLabelIdentifier label)
    {
        return SumOverShards(label, [](LabelCounters& counters) -> std::atomic<uint64_t>& { return counters.allocatedBytes; });
    }

    size_t GetAllocationCount(MemLabelIdentifier label)
    {
        return SumOverShards(label, [](LabelCounters& counters) -> std::atomic<uint64_t>& { return counters.allocationCount; });
    }
}
