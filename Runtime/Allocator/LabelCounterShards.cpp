#include "Runtime/Allocator/LabelCounterShards.h"
#include "Platform/POSIX/ThreadEndCallback.h"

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

    __thread int t_OwnedIndex = -1;

    // Gives the shard back when the thread ends; later updates of the thread
    // (from other thread-exit code) go to the shared shard.
    void GiveShardBack()
    {
        const int index = t_OwnedIndex;
        if (index < 0)
            return;
        t_OwnedIndex = -1;
        LabelCounterShards::t_Shard = &g_SharedShard;
        LabelCounterShards::t_OwnShard = nullptr;
        g_ShardOwned[index].store(false, std::memory_order_release);
    }
    ThreadEndCallback g_ShardReturn(GiveShardBack);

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
        g_ShardReturn.Arm();
    }

    Shard* ClaimShard()
    {
        // A thread with no room to register the give-back counts in the
        // shared shard.
        if (!g_ShardReturn.Arm())
            return t_Shard = &g_SharedShard;
        for (int i = 0; i < kOwnedShardCount; ++i)
        {
            bool expected = false;
            if (!g_ShardOwned[i].load(std::memory_order_relaxed) &&
                g_ShardOwned[i].compare_exchange_strong(expected, true, std::memory_order_acquire))
            {
                t_OwnedIndex = i;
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
