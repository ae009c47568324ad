#pragma once
// Live bytes and blocks per fixed label, in shards. A thread owns a shard and
// updates it with plain atomic loads and stores, so threads never fight over
// a cache line; threads past the shard count share the last shard, which
// takes atomic adds. A label's value is the wrapping sum of its shards: a
// block freed on another thread than it was allocated on subtracts in that
// thread's shard.
#include "Runtime/Allocator/MemoryLabels.h"
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace LabelCounterShards
{
    struct LabelCounters
    {
        std::atomic<uint64_t> allocatedBytes;
        std::atomic<uint64_t> allocationCount;
    };

    struct alignas(64) Shard
    {
        LabelCounters labels[kMemLabelCount];
    };

    // Taken by the threads that find every other shard owned.
    extern Shard g_SharedShard;
    // The calling thread's shard; null until its first count. Trivially
    // destructible, so it stays usable while the thread ends.
    extern __thread Shard* t_Shard;
    // The same while the thread owns it, else null: one test for the common
    // paths, which count only into a shard of the thread's own.
    extern __thread Shard* t_OwnShard;
    Shard* ClaimShard();
    // Registers the calling thread's shard return at its end now rather than
    // with its first count.
    void RegisterThreadEnd();

    inline void AddToCounter(const Shard* shard, std::atomic<uint64_t>& counter, uint64_t delta)
    {
        if (shard == &g_SharedShard)
            counter.fetch_add(delta, std::memory_order_relaxed);
        else
            counter.store(counter.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
    }

    // Adds a (wrapping) number of bytes and blocks to a fixed label.
    inline void CountBlock(MemLabelIdentifier label, uint64_t bytes, uint64_t blocks)
    {
        Shard* shard = t_Shard;
        if (shard == nullptr)
            shard = ClaimShard();
        LabelCounters& counters = shard->labels[label];
        AddToCounter(shard, counters.allocatedBytes, bytes);
        AddToCounter(shard, counters.allocationCount, blocks);
    }

    // The same for a thread that holds a shard of its own (neither null nor
    // the shared one).
    inline void AddToOwnShard(Shard* shard, MemLabelIdentifier label, uint64_t bytes, uint64_t blocks)
    {
        LabelCounters& counters = shard->labels[label];
        counters.allocatedBytes.store(counters.allocatedBytes.load(std::memory_order_relaxed) + bytes, std::memory_order_relaxed);
        counters.allocationCount.store(counters.allocationCount.load(std::memory_order_relaxed) + blocks, std::memory_order_relaxed);
    }

    size_t GetAllocatedBytes(MemLabelIdentifier label);
    size_t GetAllocationCount(MemLabelIdentifier label);
}
