/*
 * Checks the ring from one thread first, then with competing writers. The fixture supplies a
 * 1024-byte ring, a source holding the bytes 0 to 255 and a destination to read into; the
 * single-threaded tests reserve, publish and read in turn and compare the bytes. Two tests use
 * threads: one publishes a later slot while an earlier one is still open, the other lets four
 * writers race against the test's thread as the only reader. Slots must be published in
 * reservation order, so a test that publishes from one thread has to keep to that order itself.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Threads/MultiWriterSingleReaderAtomicCircularBuffer.h"
#include "Runtime/Threads/Thread.h"
#include <atomic>
#include <climits>
#include <cstring>

namespace
{
    struct MWSRACircularBufferFixture
    {
        MWSRACircularBufferFixture() : buffer(1024)
        {
            // Each byte equals its index, so data copied from or to a wrong offset shows up in a
            // comparison.
            for (int i = 0; i < 256; ++i)
                source[i] = (unsigned char)i;
            std::memset(destination, 0, sizeof(destination));
        }

        // Moves all three positions forward by `bytes` (a multiple of 8) so
        // the next slot starts there.
        void AdvanceRing(int bytes)
        {
            // A 4-byte payload takes an 8-byte slot. Each round reserves, publishes and reads one,
            // so the ring is empty again afterwards: 1008 bytes take 126 rounds.
            for (int moved = 0; moved < bytes; moved += 8)
            {
                AtomicCircularBufferHandle* handle = buffer.ReserveSpaceForData(4);
                buffer.CopyDataAndMakeAvailableForRead(handle, source, 0, 4);
                buffer.ReadNextPayload(destination, 4);
            }
        }

        unsigned char source[256];
        unsigned char destination[256];
        MultiWriterSingleReaderAtomicCircularBuffer buffer;
    };

    // Shared between the test and its publishing thread, so it must stay alive until that thread
    // has been joined.
    struct PublishArguments
    {
        MultiWriterSingleReaderAtomicCircularBuffer* buffer;
        AtomicCircularBufferHandle* handle;
        const unsigned char* data;
        std::atomic<bool> done{false};
    };

    void* PublishOnOtherThread(void* userData)
    {
        PublishArguments* arguments = static_cast<PublishArguments*>(userData);
        arguments->buffer->CopyDataAndMakeAvailableForRead(arguments->handle, arguments->data, 0, 4);
        // Set only after the publishing call has returned, so while it is false the slot may still
        // be waiting for an earlier one.
        arguments->done = true;
        return nullptr;
    }

    // Each writer sends its index and a running count; the reader checks that
    // every writer's payloads arrive whole and in its own order.
    struct ConcurrentWriters
    {
        static constexpr int kWriters = 4;
        static constexpr int kPayloadsPerWriter = 2000;

        struct Writer
        {
            ConcurrentWriters* owner;
            int index;
        };

        MultiWriterSingleReaderAtomicCircularBuffer buffer{256};
        Writer writers[kWriters];

        // Sizes of 8 to 20 bytes, so slots of every length wrap the ring.
        static int PayloadSize(int count) { return 8 + 4 * (count % 4); }
        // Each word after the first is derived from count, so a reader that knows the writer and
        // count can rebuild the whole payload and detect mixed or torn data.
        static void Fill(int (&payload)[5], int writer, int count)
        {
            payload[0] = writer;
            payload[1] = count;
            payload[2] = count ^ 0x5a5a;
            payload[3] = ~count;
            payload[4] = count * 7;
        }

        static void* Write(void* userData)
        {
            Writer* writer = static_cast<Writer*>(userData);
            for (int count = 0; count < kPayloadsPerWriter; ++count)
            {
                // All five words are filled, but only the first size bytes are sent: counts 0 to 3
                // give 8, 12, 16 and 20 bytes, then the sizes repeat.
                int payload[5];
                Fill(payload, writer->index, count);
                const int size = PayloadSize(count);
                AtomicCircularBufferHandle* handle;
                // The ring holds only a few slots of this size, so a null handle is normal here
                // and means waiting for the reader to free space.
                while ((handle = writer->owner->buffer.ReserveSpaceForData(size)) == nullptr)
                    Thread::Sleep(0.00001);
                writer->owner->buffer.CopyDataAndMakeAvailableForRead(handle, reinterpret_cast<unsigned char*>(payload), 0, size);
            }
            return nullptr;
        }
    };
}

SUITE(MultiWriterSingleReaderAtomicCircularBufferTestSuite)
{
    TEST_FIXTURE(MWSRACircularBufferFixture, MWSRACB_BasicFixedSizeAddsAndRemoves)
    {
        // Passes after the first start where the last stopped, so they wrap.
        for (int pass = 0; pass < 4; ++pass)
        {
            int written = 0;
            // Slots of 8 bytes: 127 of them take 1016 of the 1024 bytes, and a 128th would reach
            // the capacity, which is refused.
            for (int j = 0; j < 127; ++j)
            {
                AtomicCircularBufferHandle* handle = buffer.ReserveSpaceForData(4);
                CHECK(handle != nullptr);
                if (handle == nullptr)
                    break;
                // Since j stays below 128, no value repeats across passes, and a leftover from an
                // earlier pass cannot pass for a new one.
                int value = pass * 128 + j;
                buffer.CopyDataAndMakeAvailableForRead(handle, reinterpret_cast<unsigned char*>(&value), 0, 4);
                ++written;
            }
            CHECK(buffer.ReserveSpaceForData(4) == nullptr);
            // Reads back exactly what was written, which also leaves the ring empty for the next
            // pass at a shifted offset.
            for (int k = 0; k < written; ++k)
            {
                int value = -1;
                CHECK(buffer.ReadNextPayload(reinterpret_cast<unsigned char*>(&value), 4));
                CHECK_EQUAL(pass * 128 + k, value);
            }
            CHECK_EQUAL(0, buffer.GetNextPayloadSize());
            CHECK(!buffer.ReadNextPayload(destination, 4));
        }
    }

    TEST_FIXTURE(MWSRACircularBufferFixture, MWSRACB_VariableSizeAddsAndRemoves)
    {
        int size = 0;
        for (int pass = 0; pass < 10; ++pass)
        {
            size = 0;
            // Fills the ring with payloads of growing size until one is refused, reads that batch
            // back, then goes on with the refused size. Starting empty, the first batch holds
            // sizes 0 to 39 in 1000 bytes; size 40 needs 44 more and has to wait.
            while (size <= 255)
            {
                const int batchStart = size;
                AtomicCircularBufferHandle* handle;
                while (size <= 255 && (handle = buffer.ReserveSpaceForData(size)) != nullptr)
                {
                    buffer.CopyDataAndMakeAvailableForRead(handle, source, 0, size);
                    ++size;
                }
                // The ring is empty at the start of a batch and the largest slot, for 255 bytes,
                // takes 260, so at least one payload must fit.
                CHECK(size > batchStart);
                for (int expected = batchStart; expected < size; ++expected)
                {
                    CHECK_EQUAL(expected, buffer.GetNextPayloadSize());
                    std::memset(destination, 0xEE, sizeof(destination));
                    // For size 0 this read must still succeed and consume the slot, although
                    // GetNextPayloadSize gives the same 0 as for an empty ring.
                    CHECK(buffer.ReadNextPayload(destination, sizeof(destination)));
                    CHECK_EQUAL(0, std::memcmp(source, destination, expected));
                    // Nothing past the payload is written.
                    CHECK_EQUAL(0xEE, (int)destination[expected]);
                }
                // Without this exit, a batch that made no progress would repeat for ever, as CHECK
                // does not stop the test.
                if (size == batchStart)
                    break;
            }
        }
    }

    TEST_FIXTURE(MWSRACircularBufferFixture, ReserveSpaceForData_RefusesSizesThatCanNeverFit)
    {
        struct Case { int payloadSize; bool fits; };
        // 1017 rounds up to a slot of (1017 + 7) & ~3 = 1024, the whole ring, and is refused.
        // INT_MIN and INT_MAX exercise the range test that comes before any rounding.
        const Case cases[] = {
            {0, true}, {1016, true},      // 1020-byte slot, the largest below 1024
            {-1, false}, {-4096, false}, {INT_MIN, false},
            {1017, false}, {1020, false}, {1024, false}, {INT_MAX, false},
        };
        // The fixture's destination has 256 bytes, too few for the 1016-byte payload.
        static unsigned char large[1024];
        for (const Case& c : cases)
        {
            AtomicCircularBufferHandle* handle = buffer.ReserveSpaceForData(c.payloadSize);
            CHECK_EQUAL(c.fits, handle != nullptr);
            if (handle)
            {
                // Publishes without copying, then reads the slot back, so the next case starts
                // with an empty ring.
                buffer.CopyDataAndMakeAvailableForRead(handle, nullptr, 0, 0);
                CHECK(buffer.ReadNextPayload(large, sizeof(large)));
            }
        }
        CHECK_EQUAL(0, buffer.GetNextPayloadSize());
    }

    TEST_FIXTURE(MWSRACircularBufferFixture, ReadNextPayload_NeverWritesPastTheGivenSize)
    {
        // A 5-byte payload occupies 8 payload bytes in its slot.
        AtomicCircularBufferHandle* handle = buffer.ReserveSpaceForData(5);
        // The source starts at value 10, so the payload bytes differ from both zero and the 0xEE
        // fill.
        buffer.CopyDataAndMakeAvailableForRead(handle, source + 10, 0, 5);

        // Too small: refused, nothing written, the slot stays for a retry.
        std::memset(destination, 0xEE, sizeof(destination));
        // One byte short of the payload. The read gives up before copying or moving the read
        // position, which is why the size is still 5 afterwards.
        CHECK(!buffer.ReadNextPayload(destination, 4));
        CHECK_EQUAL(0xEE, (int)destination[0]);
        CHECK_EQUAL(5, buffer.GetNextPayloadSize());

        // Exactly the payload: its 5 bytes and not the 3 rounding bytes.
        CHECK(buffer.ReadNextPayload(destination, 5));
        CHECK_EQUAL(0, std::memcmp(source + 10, destination, 5));
        for (int i = 5; i < 8; ++i)
            CHECK_EQUAL(0xEE, (int)destination[i]);
        CHECK_EQUAL(0, buffer.GetNextPayloadSize());
    }

    TEST_FIXTURE(MWSRACircularBufferFixture, WrappedPayload_ArrivesIntact_AndOffsetsPastTheEndLandAtTheStart)
    {
        // The slot starts 16 bytes before the end: header + 12 bytes fit, the
        // other 188 continue at the start.
        AdvanceRing(1024 - 16);
        // The header sits at 1008 and the payload starts at 1012.
        AtomicCircularBufferHandle* handle = buffer.ReserveSpaceForData(200);
        CHECK(handle != nullptr);
        if (!handle)
            return;
        // The second half goes in first, by offset: 1008 + 4 + 100 = 1112 wraps to 88. The first
        // half then splits into 12 bytes at the end and 88 at the start, ending just before it.
        buffer.CopyDataToBuffer(handle, source + 100, 100, 100);
        buffer.CopyDataAndMakeAvailableForRead(handle, source, 0, 100);
        CHECK(buffer.ReadNextPayload(destination, 200));
        CHECK_EQUAL(0, std::memcmp(source, destination, 200));
    }

    TEST_FIXTURE(MWSRACircularBufferFixture, CopyOutsideThePayload_IsRefused)
    {
        AtomicCircularBufferHandle* handle = buffer.ReserveSpaceForData(8);
        // The neighbour starts right behind the first slot, at byte 12, so a copy that ran over
        // would damage it.
        AtomicCircularBufferHandle* next = buffer.ReserveSpaceForData(8);
        unsigned char marker[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        buffer.CopyDataToBuffer(next, marker, 0, 8);

        ExpectLogMessageTriggeredByTest(LogType_Error, "does not fit a payload of 8 bytes");
        // Bytes 4 to 11 of an 8-byte payload: the last four would land on the header of the next
        // slot.
        buffer.CopyDataToBuffer(handle, source, 4, 8);
        ExpectLogMessageTriggeredByTest(LogType_Error, "does not fit a payload of 8 bytes");
        // An offset of -4 would address the slot's own header and overwrite its size.
        buffer.CopyDataToBuffer(handle, source, -4, 4);

        // The first slot must be published before the second. On a single thread the reverse order
        // would never return, because publishing waits for the earlier slot.
        buffer.CopyDataAndMakeAvailableForRead(handle, nullptr, 0, 0);
        buffer.CopyDataAndMakeAvailableForRead(next, nullptr, 0, 0);
        CHECK(buffer.ReadNextPayload(destination, 8));
        CHECK(buffer.ReadNextPayload(destination, 8));
        // The first payload was never filled, so only the second is compared; its marker must have
        // survived both refused copies.
        CHECK_EQUAL(0, std::memcmp(marker, destination, 8));
    }

    TEST_FIXTURE(MWSRACircularBufferFixture, LaterSlot_BecomesReadableOnlyAfterTheEarlierOne)
    {
        AtomicCircularBufferHandle* first = buffer.ReserveSpaceForData(4);
        AtomicCircularBufferHandle* second = buffer.ReserveSpaceForData(4);
        const int firstValue = 111, secondValue = 222;

        PublishArguments arguments;
        arguments.buffer = &buffer;
        // The later slot goes to the other thread, since publishing it blocks until the first one
        // is published.
        arguments.handle = second;
        arguments.data = reinterpret_cast<const unsigned char*>(&secondValue);
        Thread publisher;
        publisher.Run(PublishOnOtherThread, &arguments);
        // Whenever the publisher gets here, it must still be held back.
        for (int i = 0; i < 100 && !arguments.done; ++i)
            Thread::Sleep(0.0001);
        CHECK(!arguments.done);
        // Even if the second slot's bytes are already in place, the reader sees nothing while the
        // first is unpublished.
        CHECK_EQUAL(0, buffer.GetNextPayloadSize());

        // Publishing the first slot lets the waiting thread move the committed position past the
        // second. Joining it then ensures that both are readable.
        buffer.CopyDataAndMakeAvailableForRead(first, reinterpret_cast<const unsigned char*>(&firstValue), 0, 4);
        publisher.WaitForExit(false);
        int value = 0;
        CHECK(buffer.ReadNextPayload(reinterpret_cast<unsigned char*>(&value), 4));
        CHECK_EQUAL(firstValue, value);
        CHECK(buffer.ReadNextPayload(reinterpret_cast<unsigned char*>(&value), 4));
        CHECK_EQUAL(secondValue, value);
    }

    TEST(ConcurrentWriters_EachWritersPayloadsArriveWholeAndInOrder)
    {
        ConcurrentWriters shared;
        Thread threads[ConcurrentWriters::kWriters];
        for (int i = 0; i < ConcurrentWriters::kWriters; ++i)
        {
            // Filled in before its thread starts; the entry is passed by address and lives in
            // shared, which outlasts the threads.
            shared.writers[i] = {&shared, i};
            threads[i].Run(ConcurrentWriters::Write, &shared.writers[i]);
        }
        int nextCount[ConcurrentWriters::kWriters] = {};
        int received = 0, damaged = 0;
        // Reading while the writers run is required: 8000 payloads do not fit 256 bytes, so the
        // writers wait for space.
        while (received < ConcurrentWriters::kWriters * ConcurrentWriters::kPayloadsPerWriter)
        {
            // Every payload here has 8 bytes or more: 0 means none yet.
            const int size = shared.buffer.GetNextPayloadSize();
            if (size == 0)
            {
                Thread::Sleep(0.00001);
                continue;
            }
            // Large enough for the biggest payload of 20 bytes, so the read is never refused for
            // its size.
            int payload[5] = {};
            CHECK(shared.buffer.ReadNextPayload(reinterpret_cast<unsigned char*>(payload), sizeof(payload)));
            ++received;
            const int writer = payload[0];
            // A damaged index must not be used on nextCount. The payload still counts as received,
            // so the loop can end.
            if (writer < 0 || writer >= ConcurrentWriters::kWriters)
            {
                ++damaged;
                continue;
            }
            int expected[5] = {};
            // Writers interleave freely, but each one's own payloads keep their order, so its next
            // count is known without trusting the one received.
            const int count = nextCount[writer]++;
            ConcurrentWriters::Fill(expected, writer, count);
            // Only the first size bytes are compared, because a shorter payload leaves the
            // remaining words zero while expected has all five filled.
            if (size != ConcurrentWriters::PayloadSize(count) || std::memcmp(expected, payload, size) != 0)
                ++damaged;
        }
        for (Thread& thread : threads)
            thread.WaitForExit(false);
        CHECK_EQUAL(0, damaged);
        for (int i = 0; i < ConcurrentWriters::kWriters; ++i)
            CHECK_EQUAL(ConcurrentWriters::kPayloadsPerWriter, nextCount[i]);
    }
}
