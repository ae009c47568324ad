/*
 * Exercises the allocator through its public calls and checks the outcome from outside: returned
 * addresses, byte patterns left in blocks, heap walks and tlsf_check_heap, which gives 0 for a
 * consistent heap and a negative count of violations otherwise. Most tests start from a fixture
 * holding a new heap in its own region. Several tests rely on where blocks land: ordinary
 * allocations are carved from the end of a free block, so allocations made in turn from one free
 * block run downwards in address. Tests of printed text run their calls in a child process and
 * compare the captured output.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/tlsf/tlsf.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
    struct Region
    {
        // aligned_alloc wants a size that is a multiple of the alignment, so the allocation is
        // rounded up to whole 4096-byte pages while size keeps the requested value: 6032 bytes
        // reserve 8192. The page alignment also exceeds the 16 bytes tlsf_create insists on. The
        // destructor frees the memory, so a Region must not be copied.
        explicit Region(size_t bytes) : size(bytes), memory(aligned_alloc(4096, (bytes + 4095) & ~size_t(4095))) {}
        ~Region() { free(memory); }
        size_t size;
        void* memory;
    };

    struct HeapFixture
    {
        HeapFixture() : region(256 * 1024), tlsf(tlsf_create(region.memory, region.size)) {}
        // Must stay declared before tlsf: members are initialised in declaration order, and
        // tlsf_create writes its control structure into this memory. No tlsf_destroy is needed,
        // since the heap holds nothing outside the region.
        Region region;
        tlsf_t tlsf;
    };

    struct WalkTally
    {
        int freeBlocks = 0;
        int usedBlocks = 0;
        size_t freeBytes = 0;
    };

    // Walker callback for tlsf_walk_heap; user must point to a WalkTally. Counts add up across
    // walks, so a new WalkTally is needed for each one. The zero-sized block that ends the region
    // stops the walk and is not counted.
    void Tally(void*, size_t size, int used, void* user)
    {
        WalkTally* tally = static_cast<WalkTally*>(user);
        if (used)
            tally->usedBlocks += 1;
        else
        {
            tally->freeBlocks += 1;
            tally->freeBytes += size;
        }
    }

    struct LiveBlock
    {
        unsigned char* block;
        // The requested size, which may be less than tlsf_block_size; only these bytes are filled
        // and compared.
        size_t size;
        unsigned char pattern;
    };

    bool HoldsPattern(const LiveBlock& live)
    {
        for (size_t i = 0; i < live.size; ++i)
        {
            if (live.block[i] != live.pattern)
                return false;
        }
        return true;
    }
}

SUITE(TLSFTests)
{
    TEST(Create_RefusesRegionsOutsideTheBlockLimitsAndPrintsThem)
    {
        // 16 bytes is the smallest block, just enough for the two list links a free block keeps in
        // its user area.
        CHECK(tlsf_pool_size_min() == tlsf_overhead() + 16);
        CHECK(tlsf_pool_size_max() < (size_t(1) << 32));

        Region smallest(tlsf_pool_size_min());
        CHECK(tlsf_create(smallest.memory, tlsf_pool_size_min()) != nullptr);

        // The size is checked before the memory is touched.
        alignas(16) static unsigned char dummy[64];
        logtest::ChildResult refused = logtest::RunInChildProcess([] {
            // The && chain stops at the first accepted size, so three refusals print the message
            // exactly three times. One byte over the maximum is already too much: the usable part
            // is rounded down to 16 bytes and then comes to 2^31, while the largest block is 2^31
            // - 16.
            bool allNull = tlsf_create(dummy, tlsf_pool_size_min() - 1) == nullptr &&
                           tlsf_create(dummy, 0) == nullptr &&
                           tlsf_create(dummy, tlsf_pool_size_max() + 1) == nullptr;
            printf("%s\n", allNull ? "all refused" : "accepted");
        });
        char expected[128];
        snprintf(expected, sizeof(expected), "tlsf_create: Pool size must be between %u and %u bytes.\n",
                 (unsigned)tlsf_pool_size_min(), (unsigned)tlsf_pool_size_max());
        std::string line(expected);
        CHECK_EQUAL(line + line + line + "all refused\n", refused.output);
    }

    TEST_FIXTURE(HeapFixture, FreshHeapIsOneFreeBlockOfTheUsableSize)
    {
        // REQUIRE ends the test on failure, so a null heap is never walked.
        REQUIRE CHECK(tlsf != nullptr);
        WalkTally tally;
        tlsf_walk_heap(tlsf, Tally, &tally);
        CHECK_EQUAL(1, tally.freeBlocks);
        CHECK_EQUAL(0, tally.usedBlocks);
        // Holds exactly because both numbers are multiples of 16: 262144 - 6016 = 256128.
        // Otherwise tlsf_create would round the usable size down.
        CHECK_EQUAL(region.size - tlsf_overhead(), tally.freeBytes);
        CHECK_EQUAL(0, tlsf_check_heap(tlsf));
    }

    TEST(RoundToClass_FollowsTheClassGranularity)
    {
        // Below 512 the classes are 16 bytes apart; from there each power of two is cut into 32
        // steps. 1131 lies in 1024..2047 with steps of 32, giving 1152; 1048607 is just past 2^20
        // with steps of 32768, giving 1081344. A result of 0 means no class can hold the size, and
        // the allocator turns it into a null block.
        struct { size_t size; size_t rounded; } cases[] = {
            {1, 16}, {100, 112}, {511, 512}, {512, 512}, {513, 528}, {931, 944}, {1131, 1152},
            {1048607, 1081344}, {SIZE_MAX - 3, 0},
        };
        for (auto& c : cases)
            CHECK_EQUAL(c.rounded, tlsf_round_to_class(c.size));
    }

    // A size already at a class boundary gives the very block tlsf_malloc
    // would, in two heaps that start alike and see the same frees.
    TEST(MallocOfClassSize_GivesTheBlockMallocGives)
    {
        Region first(256 * 1024), second(256 * 1024);
        tlsf_t byMalloc = tlsf_create(first.memory, first.size);
        tlsf_t byClass = tlsf_create(second.memory, second.size);
        const size_t requests[] = {1, 16, 31, 100, 511, 512, 513, 931, 1131, 4000, 20000, 70000};
        std::vector<void*> kept[2];
        for (int pass = 0; pass < 3; ++pass)
        {
            for (size_t request : requests)
            {
                // Rounding first makes both calls search the same class and carve the same size,
                // since tlsf_malloc's own rounding then changes nothing.
                const size_t size = tlsf_round_to_class(request);
                char* a = static_cast<char*>(tlsf_malloc(byMalloc, size));
                char* b = static_cast<char*>(tlsf_malloc_class(byClass, size));
                // A full heap is a valid outcome, as long as both heaps run out on the same
                // request.
                REQUIRE CHECK_EQUAL(a == nullptr, b == nullptr);
                if (a == nullptr)
                    continue;
                // The regions have different addresses, so positions are compared as offsets from
                // each region's start.
                CHECK_EQUAL(a - static_cast<char*>(first.memory), b - static_cast<char*>(second.memory));
                CHECK_EQUAL(tlsf_block_size(a), tlsf_block_size(b));
                kept[0].push_back(a);
                kept[1].push_back(b);
            }
            // Every other block back, so the next pass carves from holes.
            for (size_t i = pass % 2; i < kept[0].size(); i += 2)
            {
                tlsf_free(byMalloc, kept[0][i]);
                tlsf_free(byClass, kept[1][i]);
                // Nulls mark the freed entries for removal below. Both vectors lose the same
                // indices, so kept[0][i] and kept[1][i] remain counterparts.
                kept[0][i] = kept[1][i] = nullptr;
            }
            for (std::vector<void*>& blocks : kept)
                blocks.erase(std::remove(blocks.begin(), blocks.end(), nullptr), blocks.end());
        }
        CHECK_EQUAL(0, tlsf_check_heap(byMalloc));
        CHECK_EQUAL(0, tlsf_check_heap(byClass));
        CHECK(tlsf_malloc_class(byClass, 0) == nullptr);
        // 262144 is already a class boundary but exceeds the 256128 usable bytes, so even an empty
        // heap would refuse it.
        CHECK(tlsf_malloc_class(byClass, tlsf_round_to_class(second.size)) == nullptr);
    }

    TEST_FIXTURE(HeapFixture, RandomWorkload_KeepsBlocksAlignedDisjointAndTheHeapSound)
    {
        // The fixed seed makes a failure repeatable, and the page-aligned region makes the
        // alignment gaps depend only on offsets within it.
        std::mt19937 random(1234);
        std::vector<LiveBlock> live;
        const size_t alignments[] = {1, 16, 32, 64, 256, 4096};
        for (int step = 0; step < 3000; ++step)
        {
            int action = int(random() % 4);
            // Half of the steps allocate, a quarter reallocate and a quarter free. With nothing
            // live, the step allocates whatever was drawn, because the other branches index into
            // live.
            if (action < 2 || live.empty())
            {
                // About one request in eight may reach 20000 bytes, the rest at most 300, so small
                // and large classes mix.
                size_t size = 1 + random() % (random() % 8 == 0 ? 20000 : 300);
                size_t align = alignments[random() % 6];
                unsigned char* block = static_cast<unsigned char*>(tlsf_memalign(tlsf, align, size));
                if (block == nullptr)
                    continue;
                // Alignments below 16 still give 16, the spacing of the user areas.
                CHECK_EQUAL(0u, reinterpret_cast<uintptr_t>(block) % (align < 16 ? 16 : align));
                CHECK(tlsf_block_size(block) >= size);
                // Setting the low bit keeps the pattern from being 0, so zeroed memory cannot pass
                // for intact contents.
                LiveBlock entry{block, size, (unsigned char)(random() | 1)};
                memset(block, entry.pattern, size);
                live.push_back(entry);
            }
            else if (action == 2)
            {
                size_t index = random() % live.size();
                size_t size = 1 + random() % 3000;
                size_t align = alignments[random() % 3];
                LiveBlock& entry = live[index];
                unsigned char* moved = static_cast<unsigned char*>(tlsf_realloc_align(tlsf, entry.block, align, size));
                if (moved == nullptr)
                {
                    // A failed realloc must leave the old block allocated and unchanged, so the
                    // entry stays live as it was.
                    CHECK(HoldsPattern(entry));
                    continue;
                }
                entry.block = moved;
                // Only the smaller of the old and new sizes is preserved. Growing 300 to 2000
                // bytes checks the first 300; then the entry takes the full size and is refilled
                // so that later checks cover all 2000.
                entry.size = entry.size < size ? entry.size : size;
                CHECK(HoldsPattern(entry));
                entry.size = size;
                memset(moved, entry.pattern, size);
            }
            else
            {
                size_t index = random() % live.size();
                CHECK(HoldsPattern(live[index]));
                tlsf_free(tlsf, live[index].block);
                // The last entry fills the gap, as the order of live does not matter.
                live[index] = live.back();
                live.pop_back();
            }
            if (step % 100 == 0)
                CHECK_EQUAL(0, tlsf_check_heap(tlsf));
        }
        for (const LiveBlock& entry : live)
        {
            CHECK(HoldsPattern(entry));
            tlsf_free(tlsf, entry.block);
        }
        CHECK_EQUAL(0, tlsf_check_heap(tlsf));
        WalkTally tally;
        tlsf_walk_heap(tlsf, Tally, &tally);
        // With everything freed, merging with both neighbours must have restored the single block
        // of the fresh heap.
        CHECK_EQUAL(1, tally.freeBlocks);
        CHECK_EQUAL(region.size - tlsf_overhead(), tally.freeBytes);
    }

    // Four same-size free blocks share one list; merging a neighbour into a
    // block takes it off that list at the head, in the middle or at the end.
    TEST_FIXTURE(HeapFixture, MergingBlocksOutOfAnyListPosition_KeepsTheHeapSound)
    {
        REQUIRE CHECK(tlsf != nullptr);
        for (int position = 0; position < 4; ++position)
        {
            // Used separators keep the four 256-byte blocks from merging.
            void* blocks[4];
            void* separators[4];
            for (int i = 0; i < 4; ++i)
            {
                blocks[i] = tlsf_malloc(tlsf, 256);
                // Carving runs downwards, so separators[i] lies just below blocks[i] and just
                // above blocks[i + 1].
                separators[i] = tlsf_malloc(tlsf, 64);
            }
            for (int i = 0; i < 4; ++i)
                tlsf_free(tlsf, blocks[i]);
            CHECK_EQUAL(0, tlsf_check_heap(tlsf));
            // The last one freed heads the list: position 0 merges the head.
            tlsf_free(tlsf, separators[3 - position]);
            CHECK_EQUAL(0, tlsf_check_heap(tlsf));
            // Allocating the same size again takes a block through the list links and bitmaps that
            // the removal just rewrote.
            void* again = tlsf_malloc(tlsf, 256);
            CHECK(again != nullptr);
            CHECK_EQUAL(0, tlsf_check_heap(tlsf));
            tlsf_free(tlsf, again);
            for (int i = 0; i < 4; ++i)
            {
                // The separator freed above must not be freed twice; returning the rest brings
                // back one free block for the next position.
                if (i != 3 - position)
                    tlsf_free(tlsf, separators[i]);
            }
            CHECK_EQUAL(0, tlsf_check_heap(tlsf));
            WalkTally tally;
            tlsf_walk_heap(tlsf, Tally, &tally);
            CHECK_EQUAL(1, tally.freeBlocks);
            CHECK_EQUAL(0, tally.usedBlocks);
        }
    }

    // A 1024-byte free block between used ones serves each request from its
    // end; the front stays a listed free block when it can hold one, and
    // freeing the request merges the two back into the original block.
    TEST_FIXTURE(HeapFixture, CarvingFromAFreeBlocksEnd_KeepsTheHeapSoundAtEverySplitEdge)
    {
        void* fences[2];
        fences[0] = tlsf_malloc(tlsf, 64);
        unsigned char* hole = static_cast<unsigned char*>(tlsf_malloc(tlsf, 1024));
        fences[1] = tlsf_malloc(tlsf, 64);
        // The cases below depend on this exact size. The hole is also the smaller of the two free
        // blocks, so each request finds it before the large one at the front of the region.
        REQUIRE CHECK(hole != nullptr && tlsf_block_size(hole) == 1024);
        tlsf_free(tlsf, hole);
        WalkTally before;
        tlsf_walk_heap(tlsf, Tally, &before);

        // A split needs size + 32 bytes: a 16-byte header and a 16-byte minimum block. 992 + 32 =
        // 1024 just splits and leaves a 16-byte front; 1008 + 32 does not, so that block keeps all
        // 1024 bytes.
        struct { size_t size; int freeBlocksWhileUsed; } cases[] = {
            {1024, 0},  // exact fit
            {1008, 0},  // the front could not hold a block: the request takes it all
            {992, 1},   // the smallest front that is a block of its own
            {600, 1},
            {16, 1},
        };
        for (auto& c : cases)
        {
            unsigned char* block = static_cast<unsigned char*>(tlsf_malloc(tlsf, c.size));
            REQUIRE CHECK(block != nullptr);
            // Whether the request is carved from the end or takes the whole hole, its block ends
            // where the hole ended.
            CHECK(block >= hole && block + tlsf_block_size(block) == hole + 1024);
            CHECK(tlsf_block_size(block) >= c.size);
            memset(block, 0x77, c.size);
            CHECK_EQUAL(0, tlsf_check_heap(tlsf));
            WalkTally during;
            tlsf_walk_heap(tlsf, Tally, &during);
            // The hole leaves the count and its front, if it remains a block, comes back: 2 - 1 +
            // 1 = 2 for a request of 600.
            CHECK_EQUAL(before.freeBlocks - 1 + c.freeBlocksWhileUsed, during.freeBlocks);

            tlsf_free(tlsf, block);
            CHECK_EQUAL(0, tlsf_check_heap(tlsf));
            WalkTally after;
            tlsf_walk_heap(tlsf, Tally, &after);
            CHECK_EQUAL(before.freeBlocks, after.freeBlocks);
            CHECK_EQUAL(before.freeBytes, after.freeBytes);
            // Whole again: the original block serves its own size.
            void* whole = tlsf_malloc(tlsf, 1024);
            CHECK(whole == hole);
            tlsf_free(tlsf, whole);
        }
        tlsf_free(tlsf, fences[0]);
        tlsf_free(tlsf, fences[1]);
        CHECK_EQUAL(0, tlsf_check_heap(tlsf));
    }

    TEST_FIXTURE(HeapFixture, ReallocAlign_GrowsInPlaceOnlyIntoAFreeSuccessor)
    {
        // Carved in turn from the fresh heap's one free block, the lower of
        // the first two has the other as its successor.
        void* first = tlsf_malloc(tlsf, 1000);
        void* second = tlsf_malloc(tlsf, 1000);
        unsigned char* a = static_cast<unsigned char*>(tlsf_malloc(tlsf, 1000));
        void* b = tlsf_malloc(tlsf, 1000);
        // A used block below b, so that freeing b cannot merge it with the large free block at the
        // front.
        void* fence = tlsf_malloc(tlsf, 100);
        memset(a, 0x5A, 1000);

        // Successor used: the block moves and keeps its bytes.
        unsigned char* moved = static_cast<unsigned char*>(tlsf_realloc_align(tlsf, a, 16, 1500));
        CHECK(moved != a);
        CHECK(moved[0] == 0x5A && moved[999] == 0x5A);

        // Successor free: growth stays put.
        tlsf_free(tlsf, b);
        void* c = first < second ? first : second;
        tlsf_free(tlsf, first < second ? second : first);
        // Taking in the successor gives 1008 + 16 + 1008 = 2032 bytes. 1904 are kept, and the
        // other 128 become a free block of 112 plus its header.
        unsigned char* grown = static_cast<unsigned char*>(tlsf_realloc_align(tlsf, c, 16, 1900));
        CHECK(grown == c);
        CHECK(tlsf_block_size(grown) >= 1900);

        // Shrinking keeps the address and gives the tail back.
        CHECK(tlsf_realloc_align(tlsf, grown, 16, 64) == grown);
        // The cut-off tail has to merge with the free block behind it, as two adjacent free blocks
        // would count as a violation.
        CHECK_EQUAL(0, tlsf_check_heap(tlsf));

        // A block lacking the alignment moves even when it could stay.
        REQUIRE CHECK(reinterpret_cast<uintptr_t>(grown) % 4096 != 0);
        void* aligned = tlsf_realloc_align(tlsf, grown, 4096, 32);
        CHECK(aligned != grown);
        CHECK_EQUAL(0u, reinterpret_cast<uintptr_t>(aligned) % 4096);
        grown = static_cast<unsigned char*>(aligned);

        // A request that cannot be served leaves the block untouched.
        CHECK(tlsf_realloc_align(tlsf, moved, 16, region.size) == nullptr);
        // region.size exceeds what the heap can ever serve, and realloc returns null before it
        // copies or frees anything.
        CHECK(moved[0] == 0x5A && moved[999] == 0x5A);

        tlsf_free(tlsf, moved);
        tlsf_free(tlsf, grown);
        tlsf_free(tlsf, fence);
        // A null block makes realloc a plain allocation, and an allocation of 0 bytes gives null.
        CHECK(tlsf_realloc_align(tlsf, nullptr, 16, 0) == nullptr);
        CHECK_EQUAL(0, tlsf_check_heap(tlsf));
    }

    // An array grown by doubling would otherwise move on every growth: a
    // moved block lands in front of free room and grows there next time.
    TEST_FIXTURE(HeapFixture, ReallocThatMoves_LeavesRoomToGrowInPlaceNext)
    {
        unsigned char* block = static_cast<unsigned char*>(tlsf_malloc(tlsf, 1000));
        void* successor = tlsf_malloc(tlsf, 1000);  // carved next, at the lower address
        REQUIRE CHECK(block != nullptr && successor != nullptr);
        memset(block, 0x3C, 1000);
        size_t size = 1000;
        int moves = 0;
        // Seven doublings take 1000 to 128000 bytes, which still fits in the region.
        while (size < 64 * 1024)
        {
            unsigned char* grown = static_cast<unsigned char*>(tlsf_realloc_align(tlsf, block, 16, size * 2));
            REQUIRE CHECK(grown != nullptr);
            moves += grown != block ? 1 : 0;
            // Checks both ends of the old contents; the refill below then extends the pattern for
            // the next round.
            CHECK(grown[0] == 0x3C && grown[size - 1] == 0x3C);
            memset(grown, 0x3C, size * 2);
            block = grown;
            size *= 2;
            CHECK_EQUAL(0, tlsf_check_heap(tlsf));
        }
        // The first growth must move, as block sits at the region's end with nothing to grow into.
        // It lands at the front of the large free block, and the later six extend into the room
        // behind it.
        CHECK_EQUAL(1, moves);
        tlsf_free(tlsf, block);
        tlsf_free(tlsf, successor);
        CHECK_EQUAL(0, tlsf_check_heap(tlsf));
    }

    TEST_FIXTURE(HeapFixture, ExhaustionGivesNullAndFreeingCoalescesTheWholeRegion)
    {
        std::vector<void*> blocks;
        // Each block costs 4000 + 16 bytes, so 63 fit in 256128. The 3120 bytes left are too few
        // for another.
        while (void* block = tlsf_malloc(tlsf, 4000))
            blocks.push_back(block);
        CHECK(blocks.size() > 50u);
        CHECK(tlsf_malloc(tlsf, 4000) == nullptr);
        CHECK(tlsf_malloc(tlsf, 0) == nullptr);
        for (void* block : blocks)
            tlsf_free(tlsf, block);
        CHECK_EQUAL(0, tlsf_check_heap(tlsf));
        WalkTally tally;
        tlsf_walk_heap(tlsf, Tally, &tally);
        CHECK_EQUAL(1, tally.freeBlocks);
        CHECK_EQUAL(region.size - tlsf_overhead(), tally.freeBytes);
        // Requests are served from a class wholly above them: the largest
        // class boundary within the region is the most one request gets.
        void* most = tlsf_malloc(tlsf, 128 * 1024 + 96 * 1024);
        // The free 256128 bytes are listed in the class starting at 253952, and 229376 is itself a
        // class boundary below that. A request of 254000 would round up to 258048 and be refused,
        // although the block could hold it.
        CHECK(most != nullptr);
        tlsf_free(tlsf, most);
    }

    TEST_FIXTURE(HeapFixture, CheckHeap_CountsCorruptedSizeWords)
    {
        unsigned char* a = static_cast<unsigned char*>(tlsf_malloc(tlsf, 256));
        tlsf_malloc(tlsf, 256);
        size_t saved;
        // The word just before the user area holds the block's size, with its flags in the low two
        // bits.
        memcpy(&saved, a - 8, sizeof(saved));
        size_t corrupted = saved | 1;  // claims to be free, yet sits on no list
        memcpy(a - 8, &corrupted, sizeof(corrupted));
        // The walk over the region notices the mismatch: a now reads as free, while the block
        // after it still records a used predecessor.
        CHECK(tlsf_check_heap(tlsf) < 0);
        memcpy(a - 8, &saved, sizeof(saved));
        CHECK_EQUAL(0, tlsf_check_heap(tlsf));
    }

    TEST(DefaultWalker_PrintsEveryBlock)
    {
        logtest::ChildResult walk = logtest::RunInChildProcess([] {
            Region region(64 * 1024);
            tlsf_t tlsf = tlsf_create(region.memory, region.size);
            void* block = tlsf_malloc(tlsf, 100);
            printf("block %p\n", block);
            // A null walker selects the default one, which prints a line per block.
            tlsf_walk_heap(tlsf, nullptr, nullptr);
        });
        // An address from the child process, used only to rebuild the expected text and never
        // dereferenced here.
        void* block = nullptr;
        CHECK(sscanf(walk.output.c_str(), "block %p", &block) == 1);
        char used[128];
        // The 100-byte request became a 112-byte block, printed in hex as 70, and the address in
        // brackets is its header, 16 bytes before the user area.
        snprintf(used, sizeof(used), "\t%p used size: %x (%p)\n", block, 112u, (void*)(static_cast<char*>(block) - 16));
        CHECK(walk.output.find(used) != std::string::npos);
        CHECK(walk.output.find(" free size: ") != std::string::npos);
    }
}
