/*
 * Checks the pool's size rounding, its growth, the reuse order of freed blocks, refusals,
 * preallocation and resetting, mostly by watching the bubble count, which shows when the pool went
 * to the heap. The last test runs list-filling jobs in parallel against one shared node pool and
 * counts the values that come back wrong.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/Allocator/MemoryPoolNodeAllocator.h"
#include "Runtime/Jobs/JobSystemForTests.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <array>
#include <atomic>
#include <cstdint>
#include <list>
#include <set>
#include <vector>

namespace memorypooltest
{
    // Lists whose nodes all come from one shared pool, filled and emptied by
    // several jobs at once; a node handed out twice shows as a wrong value.
    typedef std::array<uint64_t, 5> Entry;
    typedef std::list<Entry, MemoryPoolNodeAllocator<Entry>> PooledList;

    // Shared by all jobs of one run, hence the atomic counter; the test reads it after the fence.
    struct SharedPoolWork
    {
        std::atomic<int> wrongEntries{0};
    };

    void FillAndCheckPooledLists(void* userData, unsigned job)
    {
        SharedPoolWork& work = *static_cast<SharedPoolWork*>(userData);
        for (uint64_t round = 0; round < 40; ++round)
        {
            // Made anew each round, so its nodes go back to the pool at the end of the round and
            // are taken again while other jobs do the same.
            PooledList list;
            for (uint64_t i = 0; i < 300; ++i)
            {
                // Job, round and index occupy separate bits, as 300 and 40 both fit in 16, so no
                // two entries share a tag: job 2, round 3, index 5 gives 0x200030005.
                const uint64_t tag = (uint64_t(job) << 32) | (round << 16) | i;
                list.push_back(Entry{tag, tag, tag, tag, tag});
            }
            // Checking starts only after all 300 insertions, which leaves other jobs time to
            // overwrite a node that was handed out twice.
            uint64_t i = 0;
            for (const Entry& entry : list)
            {
                const uint64_t tag = (uint64_t(job) << 32) | (round << 16) | i++;
                if (entry != Entry{tag, tag, tag, tag, tag})
                    work.wrongEntries.fetch_add(1);
            }
        }
    }
}

SUITE(MemoryPoolTests)
{
    TEST(Sizes_HoldAPointerAndWholePages)
    {
        // Expected values assume 8-byte pointers. In the third case 4096 / 12 = 341, with 4 bytes
        // left over; in the fourth, one byte past two pages costs a third; in the last, the block
        // outgrows the requested bubble and 10000 rounds up to 12288.
        struct { int blockSize; int bubbleSize; int block; int bubble; int perBubble; } cases[] = {
            {2, 5000, 8, 8192, 1024},
            {8, 4096, 8, 4096, 512},
            {12, 100, 12, 4096, 341},
            {24, 8193, 24, 12288, 512},
            {10000, 4096, 10000, 12288, 1},
        };
        for (auto& c : cases)
        {
            MemoryPool pool(false, "TestPool", c.blockSize, c.bubbleSize);
            CHECK_EQUAL(c.block, pool.GetBlockSize());
            CHECK_EQUAL(c.bubble, pool.GetBubbleSize());
            CHECK_EQUAL(c.perBubble, pool.GetBlocksPerBubble());
        }
    }

    TEST(Allocate_AddsABubbleOnlyWhenTheFreeListRunsDry)
    {
        MemoryPool pool(false, "TestPool", 2, 5000);
        std::set<uintptr_t> blocks;
        for (int i = 0; i < 1024; ++i)
        {
            void* block = pool.Allocate();
            CHECK_EQUAL(1u, pool.GetBubbleCount());
            blocks.insert(reinterpret_cast<uintptr_t>(block));
        }
        // A set drops duplicates, so 1024 entries mean that no block was handed out twice.
        CHECK_EQUAL(1024u, blocks.size());
        CHECK_EQUAL(uintptr_t(1023 * 8), *blocks.rbegin() - *blocks.begin());  // one bubble, packed
        pool.Allocate();
        CHECK_EQUAL(2u, pool.GetBubbleCount());
    }

    TEST(FreedBlocks_AreReusedLastInFirstOutEvenWhenUnaligned)
    {
        MemoryPool pool(false, "TestPool", 12, 4096);
        std::vector<void*> blocks;
        for (int i = 0; i < 341; ++i)
            blocks.push_back(pool.Allocate(10));
        // Frees 171 blocks, 0 to 340 in steps of two. Block 340 goes in last, so it has to come
        // out first. With a 12-byte stride, block 1 and its like start off an 8-byte boundary.
        for (int i = 0; i < 341; i += 2)
            pool.Deallocate(blocks[i]);
        for (int i = 340; i >= 0; i -= 2)
            CHECK_EQUAL(blocks[i], pool.Allocate());
        CHECK_EQUAL(1u, pool.GetBubbleCount());
        pool.Deallocate(nullptr);
    }

    TEST(Allocate_RefusesMoreThanTheBlockSize)
    {
        MemoryPool pool(false, "TestPool", 32, 4096);
        ExpectLogMessageTriggeredByTest(LogType_Error, "requested larger amount than block size! requested: 33, blocksize: 32");
        CHECK(pool.Allocate(33) == nullptr);
        // The size is checked before the free list, so a refused request does not grow the pool.
        CHECK_EQUAL(0u, pool.GetBubbleCount());
    }

    TEST(PreallocateMemory_AddsBubblesEvenWithAutomaticAllocationOff)
    {
        MemoryPool pool(false, "TestPool", 16, 4096);
        pool.SetAllocateMemoryAutomatically(false);
        // With growth off, an empty pool returns null without logging an error.
        CHECK(pool.Allocate() == nullptr);
        pool.PreallocateMemory(0);
        CHECK_EQUAL(1u, pool.GetBubbleCount());
        // A bubble holds 256 * 16 = 4096 bytes, so this adds 8192 / 4096 + 1 = 3 bubbles to the
        // one already there.
        pool.PreallocateMemory(2 * 4096);
        CHECK_EQUAL(4u, pool.GetBubbleCount());
        CHECK(!pool.GetAllocateMemoryAutomatically());
        for (int i = 0; i < 4 * 256; ++i)
            CHECK(pool.Allocate() != nullptr);
        CHECK(pool.Allocate() == nullptr);
    }

    TEST(ResetAndDeallocateAll_EmptyTheFreeList)
    {
        MemoryPool pool(false, "TestPool", 64, 4096);
        pool.Allocate();
        pool.Reset();
        // The first bubble still has 63 unused blocks, but Reset dropped the list that led to
        // them, so a second bubble is needed. Both remain recorded, and DeallocateAll frees them.
        pool.Allocate();
        CHECK_EQUAL(2u, pool.GetBubbleCount());
        pool.DeallocateAll();
        CHECK_EQUAL(0u, pool.GetBubbleCount());
        CHECK(pool.Allocate() != nullptr);
        CHECK_EQUAL(1u, pool.GetBubbleCount());
    }

    TEST(SharedNodePool_ServesContainersOnSeveralWorkersAtOnce)
    {
        JobSystemForTests jobSystem(3);
        memorypooltest::SharedPoolWork work;
        JobFence fence;
        ScheduleJobForEachInternal(fence, memorypooltest::FillAndCheckPooledLists, &work, 8, nullptr);
        // The jobs write to a local object, so they must have finished before it is read or goes
        // out of scope.
        SyncFence(fence);
        CHECK_EQUAL(0, work.wrongEntries.load());
    }
}
