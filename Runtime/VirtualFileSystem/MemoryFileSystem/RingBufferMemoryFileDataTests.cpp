// Ring-buffer file data: 1 MiB streamed from a writer thread to a reader that
// gives back what it has read, without and with blocking; positions that stay
// absolute after blocks are released; and the three ways a held-back writer
// is let go.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/RingBufferMemoryFileData.h"
#include <atomic>
#include <cstring>
#include <functional>

namespace
{
    // 64 blocks of the 16384 bytes that the fixture uses.
    const uint64_t kStreamSize = 1048576;

    // Gives 1 to 16383 bytes, cut to what is left of the stream. A draw of zero becomes 1, so a
    // request is never empty; position must therefore be below kStreamSize. A piece is shorter
    // than a block and touches two blocks at most.
    uint64_t NextPieceSize(Rand& random, uint64_t position)
    {
        uint64_t n = random.Get() & 0x3FFF;
        if (n == 0)
            return 1;
        return n < kStreamSize - position ? n : kStreamSize - position;
    }

    // Streams source through the file into read, with the writer on its own thread and the reader
    // on the test's thread. The two arrays have their full size before the writer starts, so
    // neither moves while the threads use pointers into them.
    template<bool blocking>
    struct RingBufferMemoryFileDataTestFixture
    {
        RingBufferMemoryFileDataTestFixture() : source(kMemDynamicArray), read(kMemDynamicArray)
        {
            read.resize_uninitialized(kStreamSize);
            source.resize_uninitialized(kStreamSize);
            // A fixed seed gives the same content on each run. The loop fills four bytes at a time
            // and covers the whole array.
            Rand random(0);
            for (uint64_t i = 0; i < kStreamSize / 4; ++i)
            {
                const uint32_t word = random.Get();
                std::memcpy(&source[i * 4], &word, 4);
            }
            file = NORVO_NEW(RingBufferMemoryFileData, kMemFile)(kMemFile, 16384);
            file->SetBlocking(blocking);
        }

        ~RingBufferMemoryFileDataTestFixture()
        {
            NORVO_DELETE(file, kMemFile);
        }

        // Goes on from what Write really stored, so a short write is followed by another from the
        // first missing byte.
        static void* WriteThreadFunc(void* argument)
        {
            RingBufferMemoryFileDataTestFixture* fixture = static_cast<RingBufferMemoryFileDataTestFixture*>(argument);
            // The reader starts from the same seed but also draws for reads that return nothing,
            // so the two sequences of sizes can drift apart and pieces need not line up.
            Rand random(0);
            for (uint64_t position = 0; position < kStreamSize;)
            {
                const uint64_t n = NextPieceSize(random, position);
                position += fixture->file->Write(position, n, &fixture->source[position]);
            }
            return nullptr;
        }

        void TestWriteRead()
        {
            Thread writer;
            writer.Run(WriteThreadFunc, this, 0, -1);
            Rand random(0);
            for (uint64_t position = 0; position < kStreamSize;)
            {
                // Returns 0 while the writer has nothing new; the loop then simply tries again
                // from the same position.
                const uint64_t got = file->Read(position, NextPieceSize(random, position), &read[position]);
                // Slows the reader so that the writer can get more than seven blocks ahead and has
                // to wait.
                if (blocking)
                    Thread::Sleep(0.001);
                position += got;
                // A block that ends exactly at position is still held after this and goes with a
                // later call.
                file->ConsumeReadBytes(position);
            }
            // The writer uses this fixture and its file, so it must have ended before either goes
            // away.
            writer.WaitForExit(true);
            CHECK_EQUAL(0, std::memcmp(read.data(), source.data(), kStreamSize));
        }

        dynamic_array<uint8_t> source;
        dynamic_array<uint8_t> read;
        RingBufferMemoryFileData* file;
    };

    typedef RingBufferMemoryFileDataTestFixture<false> NonBlockingRingBufferMemoryFileDataTestFixture;
    typedef RingBufferMemoryFileDataTestFixture<true> BlockingRingBufferMemoryFileDataTestFixture;

    // A writer held back by 57 unread bytes in 8-byte blocks, on a thread of its own.
    struct HeldBackWriter
    {
        // The first write runs on the constructing thread and must not wait. It leaves 57 bytes
        // pending, one more than seven blocks of 8, so the one-byte write on the new thread is the
        // first to be held.
        HeldBackWriter()
        {
            file = NORVO_NEW(RingBufferMemoryFileData, kMemFile)(kMemFile, 8);
            file->SetBlocking(true);
            uint8_t bytes[57] = {};
            // Each piece checks the backlog before it is stored: 56 bytes
            // unread do not hold the 57th back.
            written = file->Write(0, sizeof(bytes), bytes);
            thread.Run(Entry, this, 0, -1);
        }

        static void* Entry(void* argument)
        {
            HeldBackWriter* self = static_cast<HeldBackWriter*>(argument);
            const uint8_t byte = 1;
            // Stored before returned is set, so whoever sees returned as true also finds the
            // result here.
            self->lastWrite = self->file->Write(57, 1, &byte);
            self->returned = true;
            return nullptr;
        }

        bool StillWaitingAfterAWhile()
        {
            Thread::Sleep(0.05);
            return !returned;
        }

        // Not freed by this struct: the tests delete it, in one case while the writer is still
        // waiting.
        RingBufferMemoryFileData* file;
        uint64_t written = 0;
        // Starts as a value that a one-byte write cannot return, so "not finished" differs from
        // "stored nothing".
        std::atomic<uint64_t> lastWrite{~0ull};
        std::atomic<bool> returned{false};
        Thread thread;
    };
}

SUITE(RingBufferMemoryFileData)
{
    // Nothing holds the writer here: it may run to the end before the reader starts, with all 64
    // blocks held at once.
    TEST_FIXTURE(NonBlockingRingBufferMemoryFileDataTestFixture, Read_WithNonBlockingWrite_MatchesTestData)
    {
        TestWriteRead();
    }

    // The writer now has to pause whenever more than 7 * 16384 = 114688 bytes are unread, and each
    // release may let it go on.
    TEST_FIXTURE(BlockingRingBufferMemoryFileDataTestFixture, Read_WithBlockingWrite_MatchesTestData)
    {
        TestWriteRead();
    }

    TEST(Write_AfterConsumeReadBytes_WritesRequiredNumberOfBytes)
    {
        static const uint8_t kData[8] = {0, 1, 2, 3, 4, 5, 6, 7};
        RingBufferMemoryFileData* file = NORVO_NEW(RingBufferMemoryFileData, kMemTempAlloc)(kMemTempAlloc, 8);
        file->SetBlocking(false);
        const uint64_t w = file->Write(0, 8, kData);
        CHECK_EQUAL(8u, w);
        // The only block ends exactly at 8 and stays.
        file->ConsumeReadBytes(8);
        // Needs a second block, as the first is full and still held.
        const uint64_t w2 = file->Write(w, 8, kData);
        CHECK_EQUAL(8u, w2);
        CHECK_EQUAL(16u, file->Size());
        uint8_t buffer[8];
        CHECK_EQUAL(8u, file->Read(0, 8, buffer));
        // One byte past the end of the first block: 0 + 8 < 9 releases it, so the stream now
        // starts at 8 and offset 0 reads nothing.
        file->ConsumeReadBytes(9);
        CHECK_EQUAL(0u, file->Read(0, 8, buffer));
        CHECK_EQUAL(8u, file->Read(8, 8, buffer));
        CHECK_ARRAY_EQUAL(kData, buffer, 8);
        NORVO_DELETE(file, kMemTempAlloc);
    }

    TEST(Read_AfterConsumeReadBytesAndWrite_MatchesTestData)
    {
        // Blocks of 7 put the 8-byte pieces across block ends. The first write fills one block and
        // puts 1 byte in the next; consuming up to 8 releases the full one. The second write then
        // puts 6 bytes in the held block and 2 in the recycled one, and the read has to join them
        // again.
        static const uint8_t kData[8] = {0, 1, 2, 3, 4, 5, 6, 7};
        RingBufferMemoryFileData* file = NORVO_NEW(RingBufferMemoryFileData, kMemTempAlloc)(kMemTempAlloc, 7);
        file->SetBlocking(false);
        const uint64_t w = file->Write(0, 8, kData);
        file->ConsumeReadBytes(8);
        file->Write(w, 8, kData);
        uint8_t buffer[8] = {};
        CHECK_EQUAL(8u, file->Read(8, 8, buffer));
        CHECK_ARRAY_EQUAL(kData, buffer, 8);
        NORVO_DELETE(file, kMemTempAlloc);
    }

    TEST(Write_ElsewhereThanTheEnd_StoresNothing_AndLockHandsOutNothing)
    {
        static const uint8_t kData[4] = {1, 2, 3, 4};
        RingBufferMemoryFileData file(kMemTempAlloc, 8);
        CHECK_EQUAL(4u, file.Write(0, 4, kData));
        // The end is at 4, so an offset inside the content is refused just like the one beyond it
        // below; nothing is overwritten and no gap is made.
        CHECK_EQUAL(0u, file.Write(2, 4, kData));
        CHECK_EQUAL(0u, file.Write(40, 4, kData));
        CHECK_EQUAL(4u, file.Size());
        // A non-null start value shows that Lock itself clears the pointer when it refuses.
        void* pointer = reinterpret_cast<void*>(1);
        CHECK(!file.Lock(&pointer));
        CHECK(pointer == nullptr);
    }

    // Each way starts from a fresh writer held at 57 bytes, lets it go in one manner and checks
    // what its last write returned.
    TEST(BlockingWriter_WithMoreThanSevenBlocksUnread_WaitsForARelease_BlockingOff_OrDestruction)
    {
        struct Way
        {
            const char* name;
            std::function<void(HeldBackWriter&)> letGo;
            uint64_t expectedWrite;
        };
        const Way ways[] = {
            // Passing the end of the first two blocks releases them.
            {"release", [](HeldBackWriter& w) { w.file->ConsumeReadBytes(17); }, 1},
            {"blocking off", [](HeldBackWriter& w) { w.file->SetBlocking(false); }, 1},
            // Destruction lets the writer go, and waits for it to leave, but
            // nothing more is stored.
            {"destruction", [](HeldBackWriter& w) { NORVO_DELETE(w.file, kMemFile); }, 0},
        };
        for (const Way& way : ways)
        {
            HeldBackWriter writer;
            CHECK_EQUAL(57u, writer.written);
            CHECK(writer.StillWaitingAfterAWhile());
            way.letGo(writer);
            // The result is final once the thread has ended.
            writer.thread.WaitForExit(false);
            CHECK(writer.returned);
            CHECK_EQUAL(way.expectedWrite, writer.lastWrite.load());
            // After destruction there is no file left to look at; the test relies on NORVO_DELETE
            // having cleared the pointer.
            if (writer.file != nullptr)
            {
                // 57 + 1 bytes, also after the release, because the size counts bytes that were
                // given back.
                CHECK_EQUAL(58u, writer.file->Size());
                NORVO_DELETE(writer.file, kMemFile);
            }
        }
    }

    TEST(SetBlocking_ForgetsReleasesMadeBeforeIt)
    {
        HeldBackWriter writer;
        CHECK(writer.StillWaitingAfterAWhile());
        writer.file->ConsumeReadBytes(17);
        // The first writer must be gone before this thread writes, as the stream takes one writer
        // at a time.
        writer.thread.WaitForExit(false);
        // The writer used that release. Another one, made while nobody
        // waits, must not let a wait pass once blocking is switched on again.
        uint8_t bytes[15] = {};
        // 42 bytes are unread before this write, which goes in as 6, 8 and 1. The backlog is 56
        // when the last piece is checked, so this thread is not held.
        CHECK_EQUAL(15u, writer.file->Write(58, 15, bytes));
        // Releases the block ending at 24 and leaves a signal in the semaphore, since no writer is
        // waiting to take it.
        writer.file->ConsumeReadBytes(25);
        // Brings the backlog from 49 back to 57, so the next write must wait.
        CHECK_EQUAL(8u, writer.file->Write(73, 8, bytes));
        // Blocking is already on; the call is made for its other effect, emptying the semaphore of
        // the signal left above.
        writer.file->SetBlocking(true);
        writer.returned = false;
        writer.thread.Run(
            [](void* argument) -> void* {
                HeldBackWriter* self = static_cast<HeldBackWriter*>(argument);
                const uint8_t byte = 2;
                self->lastWrite = self->file->Write(81, 1, &byte);
                self->returned = true;
                return nullptr;
            },
            &writer, 0, -1);
        CHECK(writer.StillWaitingAfterAWhile());
        writer.file->SetBlocking(false);
        writer.thread.WaitForExit(false);
        CHECK_EQUAL(1u, writer.lastWrite.load());
        NORVO_DELETE(writer.file, kMemFile);
    }
}
