// Single-block file data over a borrowed buffer, over owned storage and
// reserved capacity, and its bytes lent where they lie.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/SingleBlockMemoryFileData.h"
#include <atomic>
#include <cstring>
#include <vector>

namespace SingleBlockLendTests
{
    // Writes one byte on a thread of its own and says when the write returned.
    struct LateWriter
    {
        SingleBlockMemoryFileData* data;
        std::atomic<bool> written{false};

        // The flag is set after Write has returned, so seeing it false means the write has not
        // been completed.
        static void* Write(void* context)
        {
            LateWriter& writer = *static_cast<LateWriter*>(context);
            const uint8_t byte = 0xEE;
            writer.data->Write(0, 1, &byte);
            writer.written.store(true);
            return nullptr;
        }
    };
}

SUITE(SingleBlockMemoryFileDataTests)
{
    TEST(BorrowedBuffer_WritesStopAtItsCapacity_UntilSetLengthMovesItIntoOwnedStorage)
    {
        uint8_t buffer[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        const uint8_t bytes[4] = {0xA0, 0xA1, 0xA2, 0xA3};
        SingleBlockMemoryFileData data(kMemTempAlloc, buffer, sizeof(buffer), false);
        CHECK_EQUAL(10u, data.Size());

        // Only offsets 8 and 9 are left in the borrowed array, so two of the four bytes are
        // stored.
        CHECK_EQUAL(2u, data.Write(8, 4, bytes));
        CHECK_EQUAL(0xA1, buffer[9]);   // in place
        // Starting at the capacity itself leaves no room, and borrowed storage is not grown by a
        // write.
        CHECK_EQUAL(0u, data.Write(10, 4, bytes));
        CHECK_EQUAL(10u, data.Size());

        // The one call that may take borrowed content to a larger array; the capacity becomes
        // exactly 20 and not a doubled value.
        data.SetLength(20);
        CHECK(data.OwnsStorage());
        CHECK_EQUAL(20u, data.Capacity());
        CHECK_EQUAL(20u, data.Size());
        // The content moved; the caller's buffer is no longer written.
        CHECK_EQUAL(4u, data.Write(20, 4, bytes));
        CHECK_EQUAL(24u, data.Size());
        // Changes the first byte of the new array; the caller's buffer keeps its 0, which proves
        // that the two are separate.
        data.Write(0, 1, bytes);
        CHECK_EQUAL(0, buffer[0]);
        uint8_t out[24];
        CHECK_EQUAL(24u, data.Read(0, 24, out));
        CHECK_EQUAL(0xA0, out[0]);
        CHECK_EQUAL(0xA1, out[9]);
        CHECK_EQUAL(0, out[15]);   // room made by SetLength
        CHECK_EQUAL(0xA3, out[23]);
    }

    TEST(NullBufferWithSize_ReservesOwnedCapacityForEmptyContent)
    {
        // The false flag has no effect here: without a buffer the storage is allocated by the data
        // and owned by it.
        SingleBlockMemoryFileData data(kMemTempAlloc, nullptr, 100, false);
        CHECK_EQUAL(0u, data.Size());
        CHECK_EQUAL(100u, data.Capacity());
        void* pointer = reinterpret_cast<void*>(1);
        // Succeeds although there is nothing to point at. The 100 bytes are capacity and not
        // content, so the pointer is null, and Unlock is still needed.
        CHECK(data.Lock(&pointer));
        CHECK(pointer == nullptr);
        data.Unlock(pointer);
    }

    TEST(OwnedBuffer_IsFreedWithTheData_AndGrowsByDoubling)
    {
        // Allocated with the label that the data gets, because the data frees the buffer through
        // its own label.
        uint8_t* buffer = static_cast<uint8_t*>(NORVO_MALLOC(kMemTempAlloc, 8));
        std::memset(buffer, 3, 8);
        SingleBlockMemoryFileData* data = NORVO_NEW(SingleBlockMemoryFileData, kMemTempAlloc)(kMemTempAlloc, buffer, 8, true);
        const uint8_t byte = 9;
        // Writes just past the 8 bytes. The end of 9 exceeds the capacity, and doubling to 16
        // covers it.
        CHECK_EQUAL(1u, data->Write(8, 1, &byte));
        CHECK_EQUAL(16u, data->Capacity());
        void* pointer = nullptr;
        CHECK(data->Lock(&pointer));
        // Index 8 is the byte just added, read from the storage after the move.
        CHECK_EQUAL(9, static_cast<uint8_t*>(pointer)[8]);
        data->Unlock(pointer);
        data->Release();
    }

    TEST(LendRange_LendsOnlyRangesWhollyStored)
    {
        uint8_t buffer[8] = {0, 1, 2, 3, 4, 5, 6, 7};
        SingleBlockMemoryFileData data(kMemTempAlloc, buffer, sizeof(buffer), false);
        struct Case
        {
            uint64_t offset, count;
            bool lent;
        };
        // The refused cases are one byte too long, start at or past the end, have no bytes, or
        // have an offset and count whose sum wraps: 1 + (2^64 - 1) is 0, and (2^64 - 1) + 2 is 1.
        const Case cases[] = {
            {0, 8, true},  {3, 5, true},  {7, 1, true},  {0, 9, false},     {4, 5, false},
            {8, 1, false}, {9, 0, false}, {0, 0, false}, {1, ~0ull, false}, {~0ull, 2, false},
        };
        for (const Case& c : cases)
        {
            const uint8_t* bytes = nullptr;
            const bool lent = data.LendRange(c.offset, c.count, &bytes);
            CHECK_EQUAL(c.lent, lent);
            if (lent)
            {
                // A lend points into the array itself and makes no copy.
                CHECK(bytes == buffer + c.offset);
                // Each successful lend is ended, or the write after the loop would wait without
                // end.
                data.EndLend();
            }
        }
        // Nothing lent is left behind: a write goes through at once.
        const uint8_t byte = 9;
        CHECK_EQUAL(1u, data.Write(0, 1, &byte));
        CHECK_EQUAL(9, buffer[0]);
    }

    TEST(WriteFromAnotherThread_WaitsUntilTheLendEnds)
    {
        uint8_t buffer[4] = {1, 2, 3, 4};
        SingleBlockMemoryFileData data(kMemTempAlloc, buffer, sizeof(buffer), false);
        const uint8_t* bytes = nullptr;
        // Taken before the thread starts, so the writer is sure to meet an open lend.
        CHECK(data.LendRange(0, 4, &bytes));

        SingleBlockLendTests::LateWriter writer;
        writer.data = &data;
        Thread thread;
        thread.Run(&SingleBlockLendTests::LateWriter::Write, &writer);
        // (The lender may not touch the data until it ends the lend: the
        // writer holds the data's lock while it waits.)
        Thread::Sleep(0.05);
        // The write has not returned, and the lent bytes below still show the old value.
        CHECK(!writer.written.load());
        CHECK_EQUAL(1, bytes[0]);

        // Must come before the wait for the thread: the writer cannot finish while the lend is
        // open.
        data.EndLend();
        thread.WaitForExit();
        CHECK(writer.written.load());
        CHECK_EQUAL(0xEE, buffer[0]);
    }

    TEST(Read_IsCutAtTheLength)
    {
        uint8_t buffer[4] = {1, 2, 3, 4};
        SingleBlockMemoryFileData data(kMemTempAlloc, buffer, 4, false);
        uint8_t out[8] = {};
        // Two bytes lie between offset 2 and the length of 4; the other six asked for are not
        // delivered.
        CHECK_EQUAL(2u, data.Read(2, 8, out));
        CHECK_EQUAL(3, out[0]);
        CHECK_EQUAL(0u, data.Read(4, 8, out));
        // The offset is compared with the length before any subtraction, so even the largest one
        // gives 0.
        CHECK_EQUAL(0u, data.Read(~0ull, 8, out));
    }
}
