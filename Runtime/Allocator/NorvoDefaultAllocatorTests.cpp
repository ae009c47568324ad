/*
 * Exercises NorvoDefaultAllocator through its public calls, with the real system heap and with a
 * policy whose reallocation fails. The tests follow the counters through allocation, resizing and
 * release, and expect them to return to zero, page tables included. Since the counters belong to
 * one allocator object, each test creates its own and can compare exact figures.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/NorvoDefaultAllocatorImpl.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include <cstdint>
#include <cstring>

namespace
{
    // The system heap, except that reallocation always fails.
    struct NoReallocLowLevelAllocator
    {
        static void* Malloc(size_t size) { return LowLevelAllocator::Malloc(size); }
        // Touches nothing, just as a failing realloc leaves the old block valid. Malloc and Free
        // still work, so the failure is confined to the resizing step.
        static void* Realloc(void*, size_t, size_t) { return nullptr; }
        static void Free(void* block, size_t size) { LowLevelAllocator::Free(block, size); }
    };

    // Adds up one table of each level, which is what a single live block needs in an otherwise
    // empty page table.
    size_t PathBytes()
    {
        size_t bytes = 0;
        for (size_t tableBytes : AllocationPageTable::kTableBytes)
            bytes += tableBytes;
        return bytes;
    }
}


SUITE(NorvoDefaultAllocatorTests)
{
    TEST(Allocate_CountsRequestedSizeOverheadAndPageTables)
    {
        NorvoDefaultAllocator<LowLevelAllocator> allocator("TestAlloc");
        unsigned char* block = static_cast<unsigned char*>(allocator.Allocate(1024, 1));
        // REQUIRE ends the test on failure, because the lines below use the block.
        REQUIRE CHECK(block != nullptr);
        const size_t overhead = NorvoDefaultAllocator<LowLevelAllocator>::GetOverheadSize(block);
        // Header plus worst padding at alignment 16. The figure is the same for this block of
        // alignment 1, as the overhead does not depend on the block.
        CHECK_EQUAL(31u, overhead);
        CHECK_EQUAL(1024u, allocator.GetAllocatedMemorySize());
        CHECK_EQUAL(overhead + PathBytes(), allocator.GetBookKeepingMemorySize());
        CHECK_EQUAL(1024u + overhead, allocator.GetReservedMemorySize());
        CHECK_EQUAL(1024u, allocator.GetPtrSize(block));
        CHECK(allocator.GetProfilerHeader(block) == reinterpret_cast<ProfilerAllocationHeader*>(block - 8));

        CHECK(allocator.Contains(block));
        // This address lies inside the block but is not its start, so it must not count as a
        // block.
        CHECK(!allocator.Contains(block + 16));
        allocator.Deallocate(block);
        CHECK(!allocator.Contains(block));
        CHECK_EQUAL(0u, allocator.GetAllocatedMemorySize());
        CHECK_EQUAL(0u, allocator.GetBookKeepingMemorySize());
        CHECK_EQUAL(0u, allocator.GetReservedMemorySize());
        // The peak stays at its highest value after the block is gone.
        CHECK_EQUAL(1024u, allocator.GetPeakAllocatedMemorySize());
        allocator.Deallocate(nullptr);
    }

    TEST(Reallocate_HonoursEachAlignmentAndKeepsTheLeadingBytes)
    {
        NorvoDefaultAllocator<LowLevelAllocator> allocator("TestAlloc");
        for (int k = 0; k < 64; ++k)
        {
            // Sizes run from 1024 to 2047 and alignments from 2 to 256, varied separately. For k =
            // 2 the alignment goes from 128 down to 8; for k = 3 it goes from 4 up to 256.
            const size_t size = 1024 + (20457 * k) % 1024;
            const int align = 1 << (1 + (3 * k) % 8);
            const int newAlign = 1 << (1 + (5 * k) % 8);  // often smaller than the first
            const size_t newSize = 1024 + (236047 * k) % 1024;
            unsigned char* block = static_cast<unsigned char*>(allocator.Allocate(size, align));
            REQUIRE CHECK(block != nullptr);
            CHECK_EQUAL(0u, reinterpret_cast<uintptr_t>(block) % align);
            // The value changes with the index, so data left at the wrong padding shows up as a
            // mismatch.
            for (size_t i = 0; i < size; ++i)
                block[i] = (unsigned char)(i + k);

            unsigned char* moved = static_cast<unsigned char*>(allocator.Reallocate(block, newSize, newAlign));
            REQUIRE CHECK(moved != nullptr);
            CHECK_EQUAL(0u, reinterpret_cast<uintptr_t>(moved) % newAlign);
            // One block is live per round, so the total must be exactly the new size, with nothing
            // left of the old one.
            CHECK_EQUAL(newSize, allocator.GetAllocatedMemorySize());
            CHECK(allocator.Contains(moved));
            bool kept = true;
            // Bytes past the smaller of the two sizes are not compared, as reallocation does not
            // define them.
            for (size_t i = 0; i < (size < newSize ? size : newSize); ++i)
                kept = kept && moved[i] == (unsigned char)(i + k);
            CHECK(kept);
            allocator.Deallocate(moved);
            CHECK_EQUAL(0u, allocator.GetAllocatedMemorySize());
        }
        CHECK_EQUAL(0u, allocator.GetBookKeepingMemorySize());
    }

    TEST(FailedReallocation_LeavesTheOldBlockRegisteredAndIntact)
    {
        NorvoDefaultAllocator<NoReallocLowLevelAllocator> allocator("TestAlloc");
        unsigned char* block = static_cast<unsigned char*>(allocator.Allocate(100, 16));
        memset(block, 0x3C, 100);
        const size_t bookkeeping = allocator.GetBookKeepingMemorySize();
        // Asks for both a larger size and a stricter alignment, yet the old block has to survive
        // unchanged.
        CHECK(allocator.Reallocate(block, 5000, 64) == nullptr);
        CHECK(allocator.Contains(block));
        CHECK_EQUAL(100u, allocator.GetAllocatedMemorySize());
        CHECK_EQUAL(1u, allocator.GetNumberOfAllocations());
        CHECK_EQUAL(100u, allocator.GetRequestedPtrSize(block));
        CHECK(block[0] == 0x3C && block[99] == 0x3C);
        CHECK(allocator.GetBookKeepingMemorySize() >= bookkeeping);  // spare tables kept for the next try
        allocator.Deallocate(block);
        CHECK_EQUAL(0u, allocator.GetBookKeepingMemorySize());
    }
}
