#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cstdint>
#include <set>
#include <vector>

SUITE(MemoryPoolTests)
{
    TEST(Sizes_HoldAPointerAndWholePages)
    {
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
        CHECK_EQUAL(0u, pool.GetBubbleCount());
    }

    TEST(PreallocateMemory_AddsBubblesEvenWithAutomaticAllocationOff)
    {
        MemoryPool pool(false, "TestPool", 16, 4096);
        pool.SetAllocateMemoryAutomatically(false);
        CHECK(pool.Allocate() == nullptr);
        pool.PreallocateMemory(0);
        CHECK_EQUAL(1u, pool.GetBubbleCount());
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
        pool.Allocate();
        CHECK_EQUAL(2u, pool.GetBubbleCount());
        pool.DeallocateAll();
        CHECK_EQUAL(0u, pool.GetBubbleCount());
        CHECK(pool.Allocate() != nullptr);
        CHECK_EQUAL(1u, pool.GetBubbleCount());
    }
}
