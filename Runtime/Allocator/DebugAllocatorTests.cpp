/*
 * Exercises the guarded allocator through its size totals, block addresses, page faults and
 * ownership answers. The tests lean on the placement order: a new allocator puts its first block
 * at the start of a mapping and its second at the end, so many cases allocate once just to reach
 * the wanted placement. Accesses meant to fault run in a child process, which keeps the test run
 * alive and lets the ending signal be inspected.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/DebugAllocator.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <csignal>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
    // Built anew for each test, so placement starts over. The allocator must be declared before
    // page, because members initialise in declaration order and page is read from it.
    struct DebugAllocatorFixture
    {
        DebugAllocatorFixture() : allocator("TestDebugAlloc"), page(allocator.GetPageSize()) {}
        DebugAllocator allocator;
        const size_t page;
    };

    bool EndsBeforeAPage(const void* block, size_t size, size_t page)
    {
        return (reinterpret_cast<uintptr_t>(block) + size) % page == 0;
    }

    // Runs body in a child process: true when a memory fault ended it (a
    // child stopped for running too long did not fault).
    template<class Body>
    bool Faults(Body body)
    {
        // Both signals count, since the one raised for a protected page depends on the platform.
        logtest::ChildResult result = logtest::RunInChildProcess(body);
        return result.signal == SIGSEGV || result.signal == SIGBUS;
    }
}

SUITE(DebugAllocatorTests)
{
    TEST_FIXTURE(DebugAllocatorFixture, Allocate_MapsWholePagesAroundTheBlock)
    {
        // The fixed totals below hold only for 4096-byte pages, so any other page size stops the
        // test here.
        REQUIRE CHECK_EQUAL(4096u, page);
        void* block = allocator.Allocate(100, 16);
        REQUIRE CHECK(block != nullptr);
        // 100 + 16 + 3 * 4096 + 15 is 12419, which rounds down to three whole pages.
        CHECK_EQUAL(12288u, allocator.GetReservedMemorySize());
        CHECK_EQUAL(100u, allocator.GetAllocatedMemorySize());
        CHECK_EQUAL(12288u - 100, allocator.GetBookKeepingMemorySize());
        CHECK_EQUAL(100u, allocator.GetPtrSize(block));
        allocator.Deallocate(block);
        CHECK_EQUAL(0u, allocator.GetReservedMemorySize());
        CHECK_EQUAL(0u, allocator.GetAllocatedMemorySize());
        CHECK_EQUAL(0u, allocator.GetNumberOfAllocations());
    }

    TEST_FIXTURE(DebugAllocatorFixture, Placements_AlternateStartingAtTheStart)
    {
        std::vector<void*> blocks;
        for (int i = 0; i < 4; ++i)
        {
            // 112 is a multiple of 16, so an end-placed block loses nothing to alignment and ends
            // exactly on the page boundary: 8192 - 112 = 8080 = 505 * 16.
            void* block = allocator.Allocate(112, 16);
            const bool endPlaced = i % 2 == 1;
            CHECK_EQUAL(endPlaced, EndsBeforeAPage(block, 112, page));
            CHECK_EQUAL(!endPlaced, reinterpret_cast<uintptr_t>(block) % page == 0);
            // The owner word is writable in both placements.
            ProfilerAllocationHeader* owner = allocator.GetProfilerHeader(block);
            // 112 is also a multiple of 8, so the owner word of a start-placed block follows the
            // data with no gap.
            const uintptr_t expected = endPlaced ? reinterpret_cast<uintptr_t>(block) - 24 : reinterpret_cast<uintptr_t>(block) + 112;
            CHECK_EQUAL(expected, reinterpret_cast<uintptr_t>(owner));
            // The store is itself the check: it would fault if the word lay in a protected page.
            owner->rootReference = nullptr;
            blocks.push_back(block);
        }
        for (void* block : blocks)
            allocator.Deallocate(block);
    }

    TEST(GuardPages_FaultOnOverrunUnderrunAndUseAfterFree)
    {
        struct Case
        {
            const char* what;
            bool faults;
            void (*touch)(DebugAllocator&);
        };
        Case cases[] = {
            {"last byte of an end-placed block", false, [](DebugAllocator& a) {
                 // Uses up the start placement so that the next block is end-placed.
                 a.Allocate(112, 16);
                 static_cast<volatile char*>(a.Allocate(112, 16))[111] = 1;
             }},
            {"one byte past an end-placed block", true, [](DebugAllocator& a) {
                 a.Allocate(112, 16);
                 // Offset 112 is the first byte of the inaccessible last page.
                 static_cast<volatile char*>(a.Allocate(112, 16))[112] = 1;
             }},
            {"header of a start-placed block", true, [](DebugAllocator& a) {
                 // The first block is start-placed, so -1 is the last header byte, inside the
                 // read-only page. Only a write faults there; the allocator itself still reads the
                 // header.
                 static_cast<volatile char*>(a.Allocate(112, 16))[-1] = 1;
             }},
            {"reading a freed block", true, [](DebugAllocator& a) {
                 // Volatile keeps the compiler from dropping a read whose value is unused.
                 volatile char* block = static_cast<volatile char*>(a.Allocate(112, 16));
                 a.Deallocate((void*)block);
                 char value = block[0];
                 (void)value;
             }},
        };
        for (Case& c : cases)
        {
            // A new allocator for each case restarts the placement order the cases count on.
            DebugAllocator fresh("ChildDebugAlloc");
            bool faulted = Faults([&] { c.touch(fresh); });
            CHECK_EQUAL(c.faults, faulted);
            // The failed check shows only two booleans, so the case is named separately.
            if (c.faults != faulted)
                printf("unexpected outcome: %s\n", c.what);
        }
    }

    TEST_FIXTURE(DebugAllocatorFixture, Contains_AnswersLiveBlocksWithoutReadingOthers)
    {
        char* start = static_cast<char*>(allocator.Allocate(64, 16));
        char* end = static_cast<char*>(allocator.Allocate(64, 16));
        int local = 0;
        CHECK(allocator.Contains(start));
        CHECK(allocator.Contains(end));
        CHECK(allocator.ValidateIntegrity(end));
        CHECK(!allocator.Contains(&local));
        CHECK(!allocator.Contains(reinterpret_cast<void*>(0x10)));  // unmapped: must not be read
        // Inside a live block, yet the table is keyed by the block's start address alone.
        CHECK(!allocator.Contains(start + 16));

        // An underrun into an end-placed block's header spoils its marker.
        uint32_t marker;
        // The marker is the last of the three header words, hence 4 bytes before the block. The
        // end-placed block is used because its header lies in a writable page.
        memcpy(&marker, end - 4, sizeof(marker));
        // Flips bit 8. HasMarker ignores the low four bits, which carry the placement flag, so a
        // change there would go unnoticed.
        uint32_t spoiled = marker ^ 0x100;
        memcpy(end - 4, &spoiled, sizeof(spoiled));
        CHECK(!allocator.Contains(end));
        CHECK(!allocator.ValidateIntegrity(end));
        memcpy(end - 4, &marker, sizeof(marker));

        allocator.Deallocate(start);
        // The table lookup fails first, and the short-circuit skips the header read that would
        // fault.
        CHECK(!allocator.Contains(start));  // freed and inaccessible
        CHECK(!allocator.ValidateIntegrity(start));
        allocator.Deallocate(end);
        CHECK_EQUAL(0u, allocator.GetNumberOfAllocations());
    }

    TEST_FIXTURE(DebugAllocatorFixture, Reallocate_CopiesIntoAFreshMapping)
    {
        unsigned char* block = static_cast<unsigned char*>(allocator.Allocate(300, 16));
        memset(block, 0x42, 300);
        // The second placement is end-placed: 5000 bytes in a 16384-byte mapping start at 12288 -
        // 5000 = 7288, aligned down to 7232 = 113 * 64.
        unsigned char* grown = static_cast<unsigned char*>(allocator.Reallocate(block, 5000, 64));
        REQUIRE CHECK(grown != nullptr);
        CHECK_EQUAL(0u, reinterpret_cast<uintptr_t>(grown) % 64);
        // Byte 299 is the last one copied, as the copy takes the smaller of the old and new sizes.
        CHECK(grown[0] == 0x42 && grown[299] == 0x42);
        CHECK_EQUAL(5000u, allocator.GetRequestedPtrSize(grown));
        CHECK(!allocator.Contains(block));
        CHECK_EQUAL(1u, allocator.GetNumberOfAllocations());
        // One more than UINT32_MAX, so Allocate refuses it before mapping anything and the old
        // block stays live.
        CHECK(allocator.Reallocate(grown, 0x100000000ull, 16) == nullptr);  // beyond the 32-bit size field
        CHECK(allocator.Contains(grown));
        allocator.Deallocate(grown);
        // A null block makes Reallocate a plain Allocate with nothing to copy or free.
        void* fresh = allocator.Reallocate(nullptr, 10, 16);
        CHECK(allocator.Contains(fresh));
        allocator.Deallocate(fresh);
    }
}
