/*
 * Exercises StackAllocator on small local stacks: free order, alignment, overflow and regrowth,
 * reallocation, walking and resizing. The tests check addresses and counters together, because an
 * entry may be released in the counters while its space is still held below the top. Fill patterns
 * written before a move or a later allocation show whether bytes were kept. Most tests end by
 * freeing what they took, and several then confirm that every counter is back at zero.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/AllocatorTestHelpers.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
    using allocatortest::kKilobyte;
    using allocatortest::IsAligned;

    void Fill(void* block, size_t size, unsigned char value)
    {
        memset(block, value, size);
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

    // The top pointer, byte total and entry count are updated separately, so an empty stack is
    // confirmed through each of them.
    void CheckEmpty(StackAllocator& stack)
    {
        CHECK(stack.IsEmpty());
        CHECK_EQUAL(0u, stack.GetAllocatedMemorySize());
        CHECK_EQUAL(0u, stack.GetBookKeepingMemorySize());
        CHECK_EQUAL(0u, stack.GetNumberOfAllocations());
    }

    // The callback has no context parameter, so the results go into a function-local static. It
    // outlives a test, which is why a test must clear it before walking.
    struct WalkRecord
    {
        static std::vector<std::pair<const void*, size_t>>& Entries()
        {
            static std::vector<std::pair<const void*, size_t>> entries;
            return entries;
        }
        static void Callback(const void* block, size_t size, void* const* frames, size_t frameCount)
        {
            // An entry reported with stack frames is dropped, so a wrong frame argument shows up
            // as a missing entry in the size check.
            if (frames == nullptr && frameCount == 0)
                Entries().push_back({block, size});
        }
    };
}

SUITE(StackAllocatorTests)
{
    TEST(StackAllocator_AnyFreeOrderUnwindsToAnEmptyStack)
    {
        // Each row frees A (0), B (1), C (2) in its order; the top after each
        // free is given as the index of the entry, -1 for none.
        struct Case { int order[3]; int topAfter[3]; } cases[] = {
            {{1, 2, 0}, {2, 0, -1}},
            {{2, 1, 0}, {1, 0, -1}},
            {{0, 1, 2}, {2, 2, -1}},
            {{0, 2, 1}, {2, 1, -1}},
            {{1, 0, 2}, {2, 2, -1}},
            {{2, 0, 1}, {1, 1, -1}},
        };
        StackAllocator stack(4 * kKilobyte, "TestStack");
        void* firstAddress = nullptr;
        for (const Case& c : cases)
        {
            // A braced list is evaluated from left to right, so A is at the bottom and C on top,
            // as the table expects.
            void* blocks[3] = {stack.Allocate(100, 16), stack.Allocate(200, 16), stack.Allocate(50, 16)};
            if (firstAddress == nullptr)
                firstAddress = blocks[0];
            // Space comes back in full: A sits where the first A sat.
            CHECK_EQUAL(firstAddress, blocks[0]);
            // 100 + 200 + 50 requested bytes; headers and padding are counted apart, as
            // bookkeeping or not at all.
            CHECK_EQUAL(350u, stack.GetAllocatedMemorySize());
            CHECK_EQUAL(3 * StackAllocator::kEntryHeaderSize, stack.GetBookKeepingMemorySize());
            for (int step = 0; step < 3; ++step)
            {
                CHECK(stack.TryDeallocate(blocks[c.order[step]]));
                const int top = c.topAfter[step];
                CHECK_EQUAL(top < 0 ? nullptr : blocks[top], stack.GetTop());
            }
            CheckEmpty(stack);
        }
        // Still one round's worth after six rounds. Bytes left uncounted by a free would have
        // pushed the peak higher.
        CHECK_EQUAL(350u, stack.GetPeakAllocatedMemorySize());
    }

    TEST(StackAllocator_BlocksAreAlignedAndDoNotOverlap)
    {
        // Alignments rise and fall so that padding appears between entries, and the zero-size
        // entry checks that a header alone is enough to keep neighbours apart.
        struct Case { size_t size; int align; } cases[] = {
            {1, 16}, {17, 16}, {3, 32}, {100, 64}, {7, 256}, {0, 16}, {40, 128},
        };
        StackAllocator stack(16 * kKilobyte, "TestStack");
        std::vector<std::pair<void*, size_t>> live;
        unsigned char pattern = 1;
        for (const Case& c : cases)
        {
            void* block = stack.Allocate(c.size, c.align);
            CHECK(stack.IsInBlock(block));
            CHECK(IsAligned(block, size_t(c.align)));
            CHECK_EQUAL(c.size, stack.GetPtrSize(block));
            if (!live.empty())
            {
                // The 16-byte header lies between the previous entry and this one.
                const char* previousEnd = static_cast<const char*>(live.back().first) + live.back().second;
                CHECK(static_cast<const char*>(block) - StackAllocator::kEntryHeaderSize >= previousEnd);
            }
            // Each entry gets its own value, so a write that ran into a neighbour would be seen
            // below. The zero-size entry uses up a value too, which keeps both passes in step.
            Fill(block, c.size, pattern++);
            live.push_back({block, c.size});
        }
        pattern = 1;
        for (auto& entry : live)
            CHECK(AllBytesAre(entry.first, entry.second, pattern++));
        // The test reads i before the decrement, so the body runs down to index 0 and the unsigned
        // counter never indexes past the start.
        for (size_t i = live.size(); i-- > 0;)
            stack.Deallocate(live[i].first);
        CheckEmpty(stack);
    }

    TEST(StackAllocator_FullStackOverflowsAndRegrowsAtUpkeep)
    {
        StackAllocator stack(64 * kKilobyte, "TestStack");
        // 100 KB exceeds the whole 64 KB block, so this overflows even though the stack is empty.
        void* overflow = stack.Allocate(100 * kKilobyte, 16);
        CHECK(overflow != nullptr);
        CHECK(!stack.IsInBlock(overflow));
        CHECK(stack.IsOverflowAllocation(overflow));
        CHECK(stack.Contains(overflow));
        CHECK_EQUAL(100 * kKilobyte, stack.GetPtrSize(overflow));
        CHECK(stack.GetOverflowBytes() >= int64_t(100 * kKilobyte));
        Fill(overflow, 100 * kKilobyte, 0x3C);

        // Upkeep waits while the overflow block is live, and while the stack is not empty.
        stack.FrameMaintenance(false);
        CHECK_EQUAL(64 * kKilobyte, stack.GetBlockSize());
        stack.Deallocate(overflow);
        CHECK_EQUAL(0, stack.GetOverflowBytes());
        // The overflow count is zero by now but the peak is still set, so this entry alone is what
        // holds growth back.
        void* held = stack.Allocate(16, 16);
        stack.FrameMaintenance(false);
        CHECK_EQUAL(64 * kKilobyte, stack.GetBlockSize());
        stack.Deallocate(held);

        // Nothing is live any more: 64 KB of block plus the 100 KB peak is 164 KB, which rounds up
        // to 256 KB.
        stack.FrameMaintenance(false);
        CHECK_EQUAL(256 * kKilobyte, stack.GetBlockSize());
        CHECK_EQUAL(256 * kKilobyte, stack.GetReservedMemorySize());
        CHECK_EQUAL(0, stack.GetPeakOverflowBytes());

        void* fits = stack.Allocate(100 * kKilobyte, 16);
        CHECK(stack.IsInBlock(fits));
        stack.Deallocate(fits);
        // Nothing overflowed since: the size stays.
        stack.ManageSize();
        CHECK_EQUAL(256 * kKilobyte, stack.GetBlockSize());
    }

    TEST(StackAllocator_GrownBlockSizeFollowsPowersOfTwoThenMegabytes)
    {
        const size_t MB = 1024 * 1024;
        // The switch lies just above 2 MB: one byte more gives 3 MB, where a power of two would
        // give 4 MB. Target 0 still yields a block of one byte.
        struct Case { size_t target; size_t size; } cases[] = {
            {0, 1}, {1, 1}, {2, 2}, {3, 4}, {164 * kKilobyte, 256 * kKilobyte}, {512 * kKilobyte, 512 * kKilobyte},
            {2 * MB, 2 * MB}, {2 * MB + 1, 3 * MB}, {5 * MB + MB / 2, 6 * MB}, {7 * MB, 7 * MB},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.size, StackAllocator::GrownBlockSize(c.target));
    }

    TEST(StackAllocator_ReallocateGrowsTheTopInPlaceAndMovesOthers)
    {
        StackAllocator stack(4 * kKilobyte, "TestStack");
        void* lower = stack.Allocate(64, 16);
        Fill(lower, 64, 0x11);
        void* top = stack.Allocate(64, 16);
        Fill(top, 64, 0x22);

        // The top grows where it is, as long as the block has room.
        CHECK_EQUAL(top, stack.Reallocate(top, 1000, 16));
        CHECK_EQUAL(1000u, stack.GetPtrSize(top));
        CHECK(AllBytesAre(top, 64, 0x22));
        // 64 for the lower entry plus 1000 for the grown top.
        CHECK_EQUAL(1064u, stack.GetAllocatedMemorySize());

        // Shrinking keeps any entry in place.
        CHECK_EQUAL(lower, stack.Reallocate(lower, 32, 16));
        CHECK_EQUAL(1032u, stack.GetAllocatedMemorySize());

        // Growing an entry below the top moves it and keeps its bytes.
        void* moved = stack.Reallocate(lower, 128, 16);
        CHECK(moved != lower);
        CHECK(stack.IsInBlock(moved));
        CHECK(AllBytesAre(moved, 32, 0x11));
        CHECK_EQUAL(moved, stack.GetTop());

        // Past the block's end the top moves to the overflow allocator.
        void* overflowed = stack.Reallocate(moved, 8 * kKilobyte, 16);
        CHECK(!stack.IsInBlock(overflowed));
        CHECK(AllBytesAre(overflowed, 32, 0x11));
        // A block that has overflowed is resized by the overflow allocator and does not return to
        // the stack.
        void* regrown = stack.Reallocate(overflowed, 16 * kKilobyte, 16);
        CHECK(!stack.IsInBlock(regrown));
        CHECK(AllBytesAre(regrown, 32, 0x11));
        CHECK(stack.GetOverflowBytes() >= int64_t(16 * kKilobyte));

        stack.Deallocate(regrown);
        CHECK_EQUAL(0, stack.GetOverflowBytes());
        CHECK_EQUAL(top, stack.GetTop());
        // Releasing the last live entry also skips the lower one, marked freed when it was moved,
        // so the stack ends up empty.
        stack.Deallocate(top);
        CheckEmpty(stack);
    }

    TEST(StackAllocator_ContainsNothingInItsBlockWhileEmpty)
    {
        StackAllocator stack(4 * kKilobyte, "TestStack");
        void* a = stack.Allocate(32, 16);
        void* b = stack.Allocate(32, 16);
        CHECK(stack.Contains(a));
        CHECK(stack.Contains(b));
        stack.Deallocate(b);
        stack.Deallocate(a);
        // The addresses still lie inside the block, but with no top entry the stack claims none of
        // them.
        CHECK(!stack.Contains(a));
        CHECK(!stack.Contains(b));
    }

    TEST(StackAllocator_WalkListsLiveEntriesFromTheTop)
    {
        StackAllocator stack(4 * kKilobyte, "TestStack");
        void* a = stack.Allocate(10, 16);
        void* b = stack.Allocate(20, 16);
        void* c = stack.Allocate(30, 16);
        // The freed entry stays linked below c, so the walk has to pass through it without
        // reporting it.
        stack.Deallocate(b);
        WalkRecord::Entries().clear();
        stack.WalkAllocations(WalkRecord::Callback);
        CHECK_EQUAL(2u, WalkRecord::Entries().size());
        // A failed CHECK does not end the test, so this guard keeps the indexing below in range.
        if (WalkRecord::Entries().size() == 2)
        {
            CHECK_EQUAL(c, WalkRecord::Entries()[0].first);
            CHECK_EQUAL(30u, WalkRecord::Entries()[0].second);
            CHECK_EQUAL(a, WalkRecord::Entries()[1].first);
        }
        stack.Deallocate(c);
        stack.Deallocate(a);
    }

    TEST(StackAllocator_SecondFreeOfAnEntryChangesNothing)
    {
        StackAllocator stack(4 * kKilobyte, "TestStack");
        void* a = stack.Allocate(10, 16);
        void* b = stack.Allocate(20, 16);
        stack.Deallocate(a);
        // The entry is still below b with its freed bit set, so this call finds the bit and leaves
        // the counters alone. Subtracting again would turn the expected 20 bytes into 10.
        stack.Deallocate(a);
        CHECK_EQUAL(1u, stack.GetNumberOfAllocations());
        CHECK_EQUAL(20u, stack.GetAllocatedMemorySize());
        stack.Deallocate(b);
        CheckEmpty(stack);
    }

    TEST(StackAllocator_SetBlockSizeResizesOnlyAnEmptyStack)
    {
        StackAllocator stack(64 * kKilobyte, "TestStack");
        stack.SetBlockSize(256 * kKilobyte);
        CHECK_EQUAL(256 * kKilobyte, stack.GetBlockSize());
        CHECK_EQUAL(256 * kKilobyte, stack.GetReservedMemorySize());
        void* fits = stack.Allocate(200 * kKilobyte, 16);
        CHECK(stack.IsInBlock(fits));

        // Must be registered before the call that logs the error.
        ExpectLogMessageTriggeredByTest(LogType_Error, "can only be resized while it holds no allocations");
        stack.SetBlockSize(4 * kKilobyte);
        CHECK_EQUAL(256 * kKilobyte, stack.GetBlockSize());
        // The refusal comes before the block is touched, so the live entry keeps its place.
        CHECK(stack.IsInBlock(fits));
        stack.Deallocate(fits);
    }
}
