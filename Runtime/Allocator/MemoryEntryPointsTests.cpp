/*
 * Runs the labelled entry points and the global new and delete operators against the live memory
 * manager, and checks the results through the manager's own lookups and label counters. The
 * manager is shared with the rest of the process, so counters are compared with values read at the
 * start of a test, and blocks are freed before the final comparison. Refusals are checked by
 * capturing the log and counting messages. One block is allocated during static initialisation, so
 * that use before main is covered too.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/AllocatorTestHelpers.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/ScopedLogCapture.h"
#include "Runtime/Profiler/MemoryProfiler.h"
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

namespace
{
    using allocatortest::IsAligned;
    // Looks the allocator up by address, so the answer does not depend on the label the block was
    // allocated under. A block that no allocator holds gives 0.
    size_t RequestedSize(const void* block)
    {
        BaseAllocator* allocator = GetMemoryManager().GetAllocatorContainingPtr(block);
        return allocator ? allocator->GetRequestedPtrSize(block) : 0;
    }

    bool AllBytesAre(const void* block, size_t size, unsigned char value)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(block);
        for (size_t i = 0; i < size; ++i)
        {
            if (bytes[i] != value)
                return false;
        }
        return true;
    }

    // Allocated by a static constructor, before main runs.
    struct StaticTimeAllocation
    {
        // Members are initialised in the order they are declared, so the allocation runs before
        // the profiler is looked for. The flag therefore tells whether a profiler was there once
        // the allocation had returned.
        StaticTimeAllocation()
            : block(new char[32])
            , profilerExisted(MemoryProfiler::s_MemoryProfiler != nullptr)
        {
            memset(block, 0x5A, 32);
        }
        // Runs during static destruction, after main has returned, so the manager must still
        // accept a free by then.
        ~StaticTimeAllocation() { delete[] block; }

        // Must stay declared ahead of profilerExisted, or the flag would be read before the
        // allocation.
        char* block;
        bool profilerExisted;
    };
    StaticTimeAllocation gStaticTimeAllocation;

    const char* const kOverflowMessage = "Overflow in memory allocator";
}

SUITE(MemoryEntryPointsTests)
{
    TEST(ZeroSizedRequests_GiveDistinctBlocks)
    {
        MemoryManager& manager = GetMemoryManager();
        size_t newDeleteCount = manager.GetAllocCount(kMemNewDelete);
        // The braced list is evaluated from left to right and all six blocks are alive together,
        // which the comparison of addresses needs. A size of 0 is recorded as 4 bytes by the
        // throwing operators, and as 1 by the nothrow form and malloc_internal.
        struct { const char* form; void* block; size_t expectedSize; } cases[] = {
            {"new", ::operator new(0), 4},
            {"new again", ::operator new(0), 4},
            {"new[]", ::operator new[](0), 4},
            {"new nothrow", ::operator new(0, std::nothrow), 1},
            {"new aligned", ::operator new(0, std::align_val_t(64)), 4},
            {"malloc_internal", malloc_internal(0, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__), 1},
        };
        // Five of the six blocks count under kMemNewDelete; the one from malloc_internal counts
        // under kMemDefault.
        CHECK_EQUAL(newDeleteCount + 5, manager.GetAllocCount(kMemNewDelete));
        for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        {
            CHECK(cases[i].block != nullptr);
            CHECK_EQUAL(cases[i].expectedSize, RequestedSize(cases[i].block));
            // Compares the block with those before it, so each pair is checked once.
            for (size_t j = 0; j < i; ++j)
                CHECK(cases[i].block != cases[j].block);
        }
        ::operator delete(cases[0].block);
        ::operator delete(cases[1].block);
        ::operator delete[](cases[2].block);
        ::operator delete(cases[3].block, std::nothrow);
        ::operator delete(cases[4].block, std::align_val_t(64));
        free_alloc_internal(cases[5].block, kMemDefault);
        CHECK_EQUAL(newDeleteCount, manager.GetAllocCount(kMemNewDelete));
    }

    TEST(Alignment_IsRaisedToAPowerOfTwoOfAtLeastSixteen)
    {
        // Values below 16 are raised to 16, and others go up to the next power of two: 24 is
        // served as 32 and 48 as 64.
        struct { size_t requested; size_t served; } cases[] = {
            {0, 16}, {1, 16}, {4, 16}, {16, 16}, {24, 32}, {32, 32}, {48, 64}, {64, 64}, {4096, 4096},
        };
        for (auto& c : cases)
        {
            void* block = malloc_internal(40, c.requested, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
            CHECK(block != nullptr);
            CHECK(IsAligned(block, c.served));
            CHECK_EQUAL(40u, RequestedSize(block));
            memset(block, 0xEE, 40);
            // Growing from 40 to 400 bytes may move the block, and both the alignment and the
            // first 40 bytes must survive that.
            block = realloc_internal(block, 400, c.requested, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
            CHECK(IsAligned(block, c.served));
            CHECK(AllBytesAre(block, 40, 0xEE));
            free_internal(block);
        }
    }

    TEST(AlignedNew_HonoursTheTypesAlignment)
    {
        // An alignment of 256 is above the default for new, so the compiler picks the operators
        // that take std::align_val_t. The size is rounded up from 300 to 512, which keeps the
        // elements of the array aligned as well.
        struct alignas(256) Wide { char bytes[300]; };
        Wide* one = new Wide;
        Wide* many = new Wide[3];
        CHECK(IsAligned(one, 256));
        CHECK(IsAligned(many, 256));
        memset(many, 1, sizeof(Wide) * 3);
        delete one;
        delete[] many;
    }

    TEST(Calloc_FillsWithZero)
    {
        // A fresh block may happen to hold zeros, so this proves most for blocks whose memory was
        // used before.
        const size_t sizes[] = {1, 17, 4000, 70000};
        for (size_t size : sizes)
        {
            unsigned char* block = static_cast<unsigned char*>(calloc_internal(size, 1, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__));
            CHECK(block != nullptr);
            CHECK(AllBytesAre(block, size, 0));
            free_alloc_internal(block, kMemDefault);
        }
        // Here both factors matter: with 4-byte ints the block must be recorded as 400 bytes.
        int* numbers = static_cast<int*>(calloc_internal(100, sizeof(int), 16, kMemUtility, kAllocateOptionNone, __FILE__, __LINE__));
        CHECK(AllBytesAre(numbers, 100 * sizeof(int), 0));
        CHECK_EQUAL(100 * sizeof(int), RequestedSize(numbers));
        free_internal(numbers);
    }

    TEST(Calloc_RefusesProductsThatWrapOrPassTheLimit)
    {
        struct { size_t count; size_t size; } cases[] = {
            {size_t(1) << 33, size_t(1) << 31},  // wraps to 0
            {SIZE_MAX / 2 + 2, 2},               // wraps to 2
            {SIZE_MAX, SIZE_MAX},
            {size_t(1) << 20, size_t(1) << 13},  // 8 GB, no wrap
        };
        for (auto& c : cases)
        {
            ScopedLogCapture log;
            // The first three products saturate to SIZE_MAX, while the last fits in size_t and is
            // stopped by the manager's own limit. All four have to end in the same single message.
            CHECK(calloc_internal(c.count, c.size, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__) == nullptr);
            CHECK_EQUAL(1, log.CountOf(kOverflowMessage));
        }
    }

    TEST(OversizedRequests_AreRefusedBeforeAnyAllocator)
    {
        // This comes to 4294901744, 16 bytes below the 0xFFFF0000 of the first case, so the limit
        // is tried right at its edge.
        const size_t justOver = 0xFFFFFFFFu - 16 - 65536 + 1;
        struct { size_t size; size_t align; } cases[] = {
            {0xFFFF0000u, 16},  // 4 GB less 64 KB
            {justOver, 16},
            {SIZE_MAX, 16},
            {16, size_t(1) << 31},
            {16, size_t(1) << 40},
        };
        for (auto& c : cases)
        {
            ScopedLogCapture log;
            CHECK(malloc_internal(c.size, c.align, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__) == nullptr);
            CHECK_EQUAL(1, log.CountOf(kOverflowMessage));
            // An allocator that had been tried and had failed would be reported as out of memory,
            // so the absence of that message shows the request was turned away earlier.
            CHECK_EQUAL(0, log.CountOf("out of memory"));
        }

        char* block = static_cast<char*>(NORVO_MALLOC(kMemDefault, 8));
        // The eight bytes include the terminating null, so the block can be compared as a string
        // afterwards.
        memcpy(block, "intact!", 8);
        {
            ScopedLogCapture log;
            CHECK(realloc_internal(block, 0xFFFF0000u, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__) == nullptr);
            CHECK_EQUAL(1, log.CountOf(kOverflowMessage));
        }
        // A refused reallocation leaves the old block valid and still owned by the caller, who has
        // to free it.
        CHECK_EQUAL("intact!", block);
        NORVO_FREE(kMemDefault, block);
    }

    TEST(FreeingNull_IsIgnored)
    {
        ScopedLogCapture log;
        free_alloc_internal(nullptr, kMemDefault);
        free_alloc_internal(nullptr, kMemTempAlloc);
        free_internal(nullptr);
        ::operator delete(nullptr);
        ::operator delete[](nullptr);
        // A null treated as an unknown block would leave a message, so an empty log shows that it
        // was passed over quietly.
        CHECK(log.IsEmpty());
    }

    TEST(Reallocate_KeepsContentsAndTreatsNullAndZeroAsAllocateAndFree)
    {
        // A null block makes this a plain allocation. The block then grows to 1000 bytes and
        // shrinks to 5, keeping the smaller of the two sizes each time.
        char* block = static_cast<char*>(realloc_internal(nullptr, 10, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__));
        CHECK(block != nullptr);
        memcpy(block, "0123456789", 10);
        block = static_cast<char*>(NORVO_REALLOC(kMemDefault, block, 1000));
        CHECK_EQUAL(1000u, RequestedSize(block));
        CHECK(memcmp(block, "0123456789", 10) == 0);
        block = static_cast<char*>(NORVO_REALLOC(kMemDefault, block, 5));
        CHECK(memcmp(block, "01234", 5) == 0);
        // Size 0 frees the block and returns null, so there is nothing left to free after this
        // line.
        CHECK(NORVO_REALLOC(kMemDefault, block, 0) == nullptr);
    }

    TEST(Reallocate_MovesBlocksFromAnotherAllocator)
    {
        MemoryManager& manager = GetMemoryManager();
        // One case shrinks and one grows, and in both the smaller size, 16 bytes, is what must be
        // carried over.
        struct { size_t oldSize; size_t newSize; } cases[] = {{64, 16}, {16, 64}};
        for (auto& c : cases)
        {
            unsigned char* temp = static_cast<unsigned char*>(NORVO_MALLOC(kMemTempAlloc, c.oldSize));
            memset(temp, 0x3C, c.oldSize);
            CHECK(manager.GetAllocatorContainingPtr(temp) != manager.GetAllocator(kMemDefault));

            // The label names the destination, not the place where the block lives now, so the
            // manager has to find the old allocator from the address.
            unsigned char* moved = static_cast<unsigned char*>(NORVO_REALLOC(kMemDefault, temp, c.newSize));
            CHECK(manager.GetAllocatorContainingPtr(moved) == manager.GetAllocator(kMemDefault));
            // No allocator claims the old address any more, which shows that the temporary block
            // was released and not merely copied.
            CHECK(manager.GetAllocatorContainingPtr(temp) == nullptr);
            size_t copied = c.oldSize < c.newSize ? c.oldSize : c.newSize;
            CHECK(AllBytesAre(moved, copied, 0x3C));
            NORVO_FREE(kMemDefault, moved);
        }
    }

    TEST(FreeWithoutLabel_FindsTheAllocatorHoldingTheBlock)
    {
        MemoryManager& manager = GetMemoryManager();
        // Job memory keeps counting a block's bytes while others in it live.
        struct { MemLabelId label; bool countsExactly; } cases[] = {
            {MakeMemLabel(kMemTempLabelsId), true}, {kMemTempAlloc, true}, {kMemTempJobAlloc, false}, {kMemTempOverflow, true},
            {kMemDefault, true}, {kMemNewDelete, true}, {kMemTexture, true},
        };
        for (auto& c : cases)
        {
            BaseAllocator* allocator = manager.GetAllocator(c.label);
            const size_t before = allocator->GetAllocatedMemorySize();
            // Above the small-block sizes, which every dual allocator shares.
            void* block = NORVO_MALLOC(c.label, 240);
            // Confirms that the label led to the expected allocator; otherwise the byte comparison
            // below would be watching the wrong one.
            CHECK(manager.GetAllocatorContainingPtr(block) == allocator);
            free_internal(block);
            if (c.countsExactly)
                CHECK_EQUAL(before, allocator->GetAllocatedMemorySize());
        }
        // A wrong label still frees the block where it lives.
        BaseAllocator* stack = manager.GetAllocator(kMemTempAlloc);
        const size_t before = stack->GetAllocatedMemorySize();
        void* temp = NORVO_MALLOC(kMemTempAlloc, 24);
        free_alloc_internal(temp, kMemDefault);
        // The stack's figure is back where it was, so the block went to the stack and not to the
        // allocator the label named.
        CHECK_EQUAL(before, stack->GetAllocatedMemorySize());
    }

    TEST(FreeWithoutLabel_ReturnsForeignBlocksToTheSystemHeap)
    {
        // This block comes straight from the C library, so the manager finds no allocator for it
        // and must give it back to the system heap. The test passes if the free returns normally.
        void* foreign = std::malloc(32);
        CHECK(GetMemoryManager().GetAllocatorContainingPtr(foreign) == nullptr);
        free_internal(foreign);
    }

    TEST(LabelStatistics_FollowRegularBlocksOnly)
    {
        MemoryManager& manager = GetMemoryManager();
        size_t bytes = manager.GetAllocatedMemory(kMemAudio);
        size_t count = manager.GetAllocCount(kMemAudio);
        void* block = NORVO_MALLOC(kMemAudio, 100);
        CHECK_EQUAL(bytes + 100, manager.GetAllocatedMemory(kMemAudio));
        CHECK_EQUAL(count + 1, manager.GetAllocCount(kMemAudio));
        // Not an exact match, since a larger kMemAudio block may have been allocated earlier in
        // the process.
        CHECK(manager.GetLargestAlloc(kMemAudio) >= 100);
        block = NORVO_REALLOC(kMemAudio, block, 300);
        CHECK_EQUAL(bytes + 300, manager.GetAllocatedMemory(kMemAudio));
        // A reallocation changes the bytes by the difference, here from 100 to 300, while the
        // number of blocks stays at one more than before.
        CHECK_EQUAL(count + 1, manager.GetAllocCount(kMemAudio));
        NORVO_FREE(kMemAudio, block);
        CHECK_EQUAL(bytes, manager.GetAllocatedMemory(kMemAudio));
        CHECK_EQUAL(count, manager.GetAllocCount(kMemAudio));

        // Temporary labels keep no counters; TempAlloc answers what the stacks hold.
        size_t stacks = manager.GetAllocatedMemory(kMemTempAlloc);
        void* temp = NORVO_MALLOC(kMemTempAlloc, 100);
        // The stacks may hold more for a block than was asked for, so only a lower bound is
        // checked. After the free the figure must match exactly.
        CHECK(manager.GetAllocatedMemory(kMemTempAlloc) >= stacks + 100);
        CHECK_EQUAL(0u, manager.GetAllocCount(kMemTempAlloc));
        NORVO_FREE(kMemTempAlloc, temp);
        CHECK_EQUAL(stacks, manager.GetAllocatedMemory(kMemTempAlloc));
    }

    TEST(StaticConstructors_AllocateThroughTheManager)
    {
        CHECK(gStaticTimeAllocation.profilerExisted);
        CHECK(GetMemoryManager().GetAllocatorContainingPtr(gStaticTimeAllocation.block) != nullptr);
        CHECK(AllBytesAre(gStaticTimeAllocation.block, 32, 0x5A));
    }

    TEST(Threads_AllocateAndFreeConcurrently)
    {
        const int kThreads = 4;
        const int kBlocks = 2000;
        std::atomic<int> failures(0);
        // Each thread writes only to its own element, so the array needs no lock, and main reads
        // it after the joins.
        std::vector<void*> handedOver[kThreads];
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
        {
            threads.emplace_back([t, &failures, &handedOver] {
                std::vector<void*> blocks;
                for (int i = 0; i < kBlocks; ++i)
                {
                    // Even indices take temporary blocks and odd ones take kMemDefault, with sizes
                    // from 16 to 79 bytes.
                    void* block = NORVO_MALLOC(i % 2 ? kMemDefault : kMemTempAlloc, 16 + i % 64);
                    // Failures are counted in an atomic and checked after the joins, which keeps
                    // the test framework's macros out of the threads.
                    if (block == nullptr)
                        ++failures;
                    blocks.push_back(block);
                }
                // The temporary blocks are freed on the thread that allocated them, oldest first,
                // so the allocator cannot count on frees coming in reverse order.
                for (int i = 0; i < kBlocks; i += 2)
                    free_internal(blocks[i]);
                // The odd blocks outlive their thread. Main frees these 4000 blocks once the
                // threads have ended, which covers frees from a thread other than the allocating
                // one.
                for (int i = 1; i < kBlocks; i += 2)
                    handedOver[t].push_back(blocks[i]);
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        CHECK_EQUAL(0, failures.load());
        for (auto& blocks : handedOver)
        {
            for (void* block : blocks)
                NORVO_FREE(kMemDefault, block);
        }
    }
}
