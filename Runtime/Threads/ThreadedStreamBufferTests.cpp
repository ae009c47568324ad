/*
 * Tests one stream buffer class in its three uses: a growable recording, a read-only replay of
 * recorded bytes, and a fixed-size ring shared by one writer and one reader. In the ring tests,
 * written bytes become readable once WriteSubmitData publishes them, and read bytes become
 * writable again once ReadReleaseData or a cursor hands them back. The helper structs hold static
 * thread entry points that act as the writer while the test thread reads and compares. A reader
 * must repeat the writer's sizes, alignments and chunk sizes in the same order, because both sides
 * have to arrive at the same offsets. Threaded tests join the writer before its stream and data
 * leave scope.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include <atomic>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    // Turns a block pointer into its distance from the buffer start, so tests can check placement
    // without depending on where the memory was allocated. GetBuffer is called in here, after the
    // write that produced the block, so the two pointers belong to the same memory even if that
    // write made the buffer grow.
    ptrdiff_t OffsetIn(const ThreadedStreamBuffer& buffer, const void* block)
    {
        return static_cast<const char*>(block) - buffer.GetBuffer();
    }

    // The 32-byte ring holds eight int32_t values while the test passes 100, or 400 bytes, so the
    // ring wraps many times and the producer depends on the reader for room.
    struct ProduceConsumeFixture
    {
        ProduceConsumeFixture() : stream(ThreadedStreamBuffer::kModeThreaded, 32) {}
        ~ProduceConsumeFixture() { stream.Destroy(); }

        static void* ProducerThread(void* userData)
        {
            ThreadedStreamBuffer* stream = static_cast<ThreadedStreamBuffer*>(userData);
            for (int32_t i = 0; i < 100; ++i)
            {
                stream->WriteValue(i);
                // Publishing after each value lets the reader take it at once. Values left
                // unsubmitted would stay invisible, and with a ring this small both sides could
                // end up waiting.
                stream->WriteSubmitData();
            }
            return nullptr;
        }

        // Compares 99 neighbouring pairs, so a lost, repeated or reordered value shows up. A
        // sequence that starts at the wrong number would still pass, which is why the test checks
        // values[0] separately.
        bool ElementsOrderedAndConsequent() const
        {
            for (int i = 0; i < 99; ++i)
            {
                if (values[i] + 1 != values[i + 1])
                    return false;
            }
            return true;
        }

        int32_t values[100] = {};
        Thread producer;
        ThreadedStreamBuffer stream;
    };

    // Gives repeatable bytes that do not repeat every 256. The term i * 7 alone has that period,
    // and i / 251 shifts it: byte 0 is 0, while byte 256 is 1792 + 1, which becomes 1. Data
    // displaced by a 256-byte ring therefore compares as different.
    std::vector<unsigned char> Pattern(size_t size)
    {
        std::vector<unsigned char> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = (unsigned char)(i * 7 + i / 251);
        return bytes;
    }

    // Streams a byte range from another thread while this one reads it.
    struct StreamingWriter
    {
        // Both pointers are borrowed, so the stream and the data must outlive the thread that runs
        // Write.
        ThreadedStreamBuffer* stream;
        const std::vector<unsigned char>* data;
        // The reader has to pass the same alignment and chunk size to ReadStreamingData, or it
        // would look for the chunks at other offsets.
        unsigned alignment;
        unsigned chunk;

        static void* Write(void* userData)
        {
            StreamingWriter* writer = static_cast<StreamingWriter*>(userData);
            writer->stream->WriteStreamingData(writer->data->data(), (unsigned)writer->data->size(), writer->alignment,
                                               writer->chunk);
            return nullptr;
        }
    };

    // Hands out a byte range in pieces of up to the chunk size.
    struct PieceSource
    {
        const std::vector<unsigned char>* data;
        // Progress is kept here between calls, so a source serves one pass over its data and needs
        // a fresh offset of 0 for another.
        size_t offset;

        // Returns whether more data follows the piece just written, so the last piece comes
        // together with false. With 20000 bytes and a capacity of 496, forty calls return true and
        // the next writes the remaining 160 bytes and returns false. An empty source writes 0
        // bytes and returns false at once.
        static bool Fill(void* destination, unsigned capacity, unsigned& written, void* userData)
        {
            PieceSource* source = static_cast<PieceSource*>(userData);
            const size_t left = source->data->size() - source->offset;
            // The smaller of the two values never exceeds capacity, so narrowing it to unsigned
            // loses nothing.
            written = (unsigned)(left < capacity ? left : capacity);
            memcpy(destination, source->data->data() + source->offset, written);
            source->offset += written;
            return source->offset < source->data->size();
        }
    };

    struct CallbackWriter
    {
        ThreadedStreamBuffer* stream;
        // Held by value, so the read offset lives as long as the writer. Write passes its address
        // to the stream, and the struct must therefore stay in place until the thread has been
        // joined.
        PieceSource source;
        unsigned chunk;

        static void* Write(void* userData)
        {
            CallbackWriter* writer = static_cast<CallbackWriter*>(userData);
            writer->stream->WriteStreamingData(PieceSource::Fill, &writer->source, 16, writer->chunk);
            return nullptr;
        }
    };

    // Copies the bytes out during the call, so the received data does not depend on ring memory
    // that the writer may fill again later.
    void AppendBytes(const void* data, unsigned size, void* userData)
    {
        std::vector<unsigned char>* received = static_cast<std::vector<unsigned char>*>(userData);
        received->insert(received->end(), static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size);
    }

    // Writes records of three sizes and alignments in turn (each carrying
    // its index) through a small ring, publishing every few, then an end mark.
    struct MixedRecordWriter
    {
        static constexpr uint32_t kRecords = 600;
        // Lies above the highest record index, 599, so a reader that is one record out of step
        // cannot mistake an index for the end.
        static constexpr uint32_t kEndMark = 0xE0D;
        struct Triple
        {
            uint32_t index, twice, thrice;
        };
        ThreadedStreamBuffer* stream;

        static void* Write(void* userData)
        {
            ThreadedStreamBuffer* stream = static_cast<MixedRecordWriter*>(userData)->stream;
            for (uint32_t i = 0; i < kRecords; ++i)
            {
                switch (i % 3)
                {
                    case 0: stream->WriteValue(i); break;
                    // Both halves carry the index, so a value put together from two different
                    // records is detected, and the first four bytes equal the index in either byte
                    // order.
                    case 1: stream->WriteValue(uint64_t(i) << 32 | i); break;
                    default: stream->WriteValue(Triple{i, 2 * i, 3 * i}); break;
                }
                // Five shares no factor with the three record shapes, so publishing falls after
                // each shape in turn (records 4, 9 and 14). Five records in a row come to at most
                // 44 bytes before padding, which keeps the unpublished part below half of a
                // 128-byte ring.
                if (i % 5 == 4)
                    stream->WriteSubmitData();
            }
            stream->WriteValue(kEndMark);
            // The loop last publishes at record 599, before the end mark is written. Without this
            // call the reader would wait for the mark forever.
            stream->WriteSubmitData();
            return nullptr;
        }
    };

    // Counts the sleeps each side announces through its wait callback.
    std::atomic<int> s_ReaderSleeps{0}, s_ReaderWakes{0}, s_WriterSleeps{0}, s_WriterWakes{0};
    // Counts one sleep for true and one wake for false. The counters are shared by the whole file,
    // so a test that uses them must set them to zero before its writer starts.
    void CountReaderWait(bool sleeping) { ++(sleeping ? s_ReaderSleeps : s_ReaderWakes); }
    void CountWriterWait(bool sleeping) { ++(sleeping ? s_WriterSleeps : s_WriterWakes); }

    // Fills the ring in bursts and lets the reader drain it in bursts, so
    // both sides keep finding it full or empty and go to sleep.
    struct BurstWriter
    {
        static constexpr int kBursts = 300;
        static constexpr int kValuesPerBurst = 40;  // 160 bytes: twice the ring
        ThreadedStreamBuffer* stream;

        static void* Write(void* userData)
        {
            ThreadedStreamBuffer* stream = static_cast<BurstWriter*>(userData)->stream;
            uint32_t next = 0;
            for (int burst = 0; burst < kBursts; ++burst)
            {
                for (int i = 0; i < kValuesPerBurst; ++i)
                {
                    // The count runs on across bursts, so the reader can check one unbroken
                    // sequence of 12000 values.
                    stream->WriteValue(next++);
                    // Publishes 16 bytes at a time, a fifth of the 80-byte ring. A burst is larger
                    // than the ring, so publishing only at its end would leave the writer waiting
                    // for room that the reader has no data to free.
                    if (i % 4 == 3)
                        stream->WriteSubmitData();
                }
                stream->WriteSubmitData();
                // Pausing after every third burst gives the reader time to run dry. The reader
                // pauses after every fifth, so the two rhythms keep shifting against each other.
                if (burst % 3 == 0)
                    Thread::Sleep(0.0001);
            }
            return nullptr;
        }
    };
}

SUITE(ThreadedStreamBufferTests)
{
    TEST(AlignmentTests)
    {
        ThreadedStreamBuffer recording(ThreadedStreamBuffer::kModeGrowable, 0);
        recording.WriteValue(true);
        // A bool still advances the stream by a multiple of four bytes, which keeps the next
        // 4-byte value aligned.
        CHECK_EQUAL(0u, recording.GetCurrentSize() % 4);
        recording.WriteValue(false);
        CHECK_EQUAL(0u, recording.GetCurrentSize() % 4);
        recording.WriteValue(true);

        // Each block is filled through its pointer before the next write asks for more memory, so
        // no pointer is used across a growth of the buffer.
        unsigned char* block16 = static_cast<unsigned char*>(recording.WriteBlock(16, 16));
        CHECK_EQUAL(0, OffsetIn(recording, block16) % 16);
        CHECK_EQUAL(0u, recording.GetCurrentSize() % 16);
        for (int i = 0; i < 16; ++i)
            block16[i] = (unsigned char)i;
        unsigned char* block128 = static_cast<unsigned char*>(recording.WriteBlock(128, 128));
        // The 16-byte block ends at 32, and the next multiple of 128 is 128. Adding the block's
        // own 128 bytes gives the size of 256 checked next.
        CHECK_EQUAL(128, OffsetIn(recording, block128));
        CHECK_EQUAL(256u, recording.GetCurrentSize());
        for (int i = 0; i < 128; ++i)
            block128[i] = (unsigned char)i;

        ThreadedStreamBuffer replay;
        replay.CreateReadOnly(recording.GetBuffer(), recording.GetCurrentSize());
        CHECK(replay.ReadValue<bool>());
        CHECK(!replay.ReadValue<bool>());
        CHECK(replay.ReadValue<bool>());
        // Asking for the same size and alignment as the writer makes the replay skip the same
        // padding: from the end of the bools to 16, then from 32 to 128.
        const unsigned char* read16 = static_cast<const unsigned char*>(replay.ReadBlock(16, 16));
        CHECK_EQUAL(16, OffsetIn(replay, read16));
        const unsigned char* read128 = static_cast<const unsigned char*>(replay.ReadBlock(128, 128));
        CHECK_EQUAL(128, OffsetIn(replay, read128));
        // Mismatches are added up and checked once, so a damaged block gives one failure with a
        // count instead of one per byte.
        int wrongBytes = 0;
        for (int i = 0; i < 16; ++i)
            wrongBytes += read16[i] != i;
        for (int i = 0; i < 128; ++i)
            wrongBytes += read128[i] != i;
        CHECK_EQUAL(0, wrongBytes);
        CHECK(!replay.HasDataToRead());
        replay.Destroy();
        recording.Destroy();
    }

    TEST(ReadOnly_HasDataToRead)
    {
        ThreadedStreamBuffer recording(ThreadedStreamBuffer::kModeGrowable, 0);
        recording.WriteValue<uint16_t>(123);
        recording.WriteValue<uint32_t>(456);
        recording.WriteValue<uint64_t>(789);
        // The 2-byte value takes up 4 bytes, the 4-byte value ends at 8, and the 8-byte value
        // starts there and ends at 16.
        CHECK_EQUAL(16u, recording.GetCurrentSize());

        ThreadedStreamBuffer replay;
        replay.CreateReadOnly(recording.GetBuffer(), recording.GetCurrentSize());
        CHECK(replay.HasDataToRead());
        CHECK_EQUAL(123, replay.ReadValue<uint16_t>());
        CHECK(replay.HasDataToRead());
        CHECK_EQUAL(456u, replay.ReadValue<uint32_t>());
        CHECK(replay.HasDataToRead());
        CHECK_EQUAL(789u, replay.ReadValue<uint64_t>());
        CHECK(!replay.HasDataToRead());

        // Past the end there is no writer to wait for.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Reading past the end of a stream buffer");
        // A read with nothing left logs the error and yields zero instead of waiting.
        CHECK_EQUAL(0u, replay.ReadValue<uint32_t>());
    }

    TEST(Threaded_HasDataToRead)
    {
        // One thread can play both sides here, because the few bytes written fit the ring and
        // nothing is read before it has been published.
        ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 256);
        CHECK(!stream.HasDataToRead());
        stream.WriteValue<uint32_t>(42);
        stream.WriteValue(true);
        CHECK(!stream.HasDataToRead());
        stream.WriteSubmitData();
        CHECK(stream.HasDataToRead());
        CHECK_EQUAL(42u, stream.ReadValue<uint32_t>());
        // One submit published both values, so the bool is still readable after the integer has
        // been taken.
        CHECK(stream.HasDataToRead());
        CHECK(stream.ReadValue<bool>());
        CHECK(!stream.HasDataToRead());
    }

    TEST_FIXTURE(ProduceConsumeFixture, CanProduceConsumeInDifferentThreads)
    {
        producer.Run(ProducerThread, &stream, 0, -1);
        for (int i = 0; i < 100; ++i)
        {
            values[i] = stream.ReadValue<int32_t>();
            // Hands four bytes back after each value. Without it the producer would fill the ring
            // after eight values and the reader would then wait for a ninth that cannot be
            // written.
            stream.ReadReleaseData();
        }
        producer.WaitForExit(false);
        CHECK(ElementsOrderedAndConsequent());
        CHECK_EQUAL(0, values[0]);
    }

    TEST(BlockPastTheRingsEnd_StartsAtOffsetZeroOnBothSides)
    {
        ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 64);
        stream.WriteBlock(40);
        stream.WriteSubmitData();
        stream.ReadBlock(40);
        // The release frees offsets 0 to 40 for the next block. No other thread could do it later,
        // so without this the 32-byte write below would wait forever.
        stream.ReadReleaseData();

        // 40 + 32 > 64: the 24 bytes of tail are skipped.
        void* written = stream.WriteBlock(32);
        CHECK_EQUAL(0, OffsetIn(stream, written));
        memset(written, 0x5A, 32);
        stream.WriteSubmitData();
        const unsigned char* read = static_cast<const unsigned char*>(stream.ReadBlock(32));
        // The reader is not told about the skipped tail: the same request from the same position
        // leads it to offset 0 as well.
        CHECK_EQUAL(0, OffsetIn(stream, read));
        CHECK_EQUAL(0x5A, (int)read[31]);
        CHECK(!stream.HasDataToRead());
    }

    TEST(ACursor_ReadsInStepAcrossWrapsAndWaits_AndCommitsWhereTheStreamGoesOn)
    {
        // 128 bytes: the writer wraps every dozen records and waits for
        // room, the cursor catches up with it and waits for data. What the
        // writer holds unpublished stays within half the ring.
        ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 128);
        MixedRecordWriter writer{&stream};
        Thread producer;
        producer.Run(MixedRecordWriter::Write, &writer, 0, -1);
        uint32_t inStep = 0;
        {
            // The cursor reads ahead with a position of its own, and the stream learns of it
            // through Commit. The scope ends the cursor's use before the stream reads for itself
            // again.
            ThreadedStreamBuffer::ReadCursor cursor(stream);
            for (uint32_t i = 0; i < MixedRecordWriter::kRecords; ++i)
            {
                bool same = false;
                if (i % 3 == 0)
                {
                    const void* block = cursor.ReadBlock(4, 4);
                    same = block != nullptr && *static_cast<const uint32_t*>(block) == i;
                }
                else if (i % 3 == 1)
                {
                    const void* block = cursor.ReadBlock(8, 8);
                    same = block != nullptr && *static_cast<const uint64_t*>(block) == (uint64_t(i) << 32 | i);
                }
                else
                {
                    const void* block = cursor.ReadBlock(sizeof(MixedRecordWriter::Triple), 4);
                    const MixedRecordWriter::Triple* triple = static_cast<const MixedRecordWriter::Triple*>(block);
                    same = triple != nullptr && triple->index == i && triple->twice == 2 * i && triple->thrice == 3 * i;
                }
                // Matches are counted instead of checked one by one, so a stream that slips out of
                // step gives a single failure with the number of good records.
                inStep += same ? 1 : 0;
                // What the cursor read goes back to the writer once committed.
                if (i % 4 == 3)
                {
                    // Commit has to come first: it moves the stream's read position up to the
                    // cursor, and ReadReleaseData then hands back what lies before that position.
                    cursor.Commit();
                    stream.ReadReleaseData();
                }
            }
            // Covers records read since the last commit in the loop. With 600 records that one
            // fell on record 599, so this matters if the count stops being a multiple of four.
            cursor.Commit();
        }
        // The stream itself reads on from where the cursor stopped.
        CHECK_EQUAL(MixedRecordWriter::kEndMark, stream.ReadValue<uint32_t>());
        stream.ReadReleaseData();
        producer.WaitForExit(false);
        CHECK_EQUAL(MixedRecordWriter::kRecords, inStep);
        CHECK(!stream.HasDataToRead());
    }

    TEST(ACursorWithAReleaseStep_HandsTheRingBackItselfAndReadsInStep)
    {
        // Nothing but the cursor releases: the writer, short of room in the
        // 128-byte ring, goes on only with what the cursor hands back every
        // 32 bytes and before it waits for data.
        ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 128);
        MixedRecordWriter writer{&stream};
        Thread producer;
        producer.Run(MixedRecordWriter::Write, &writer, 0, -1);
        uint32_t inStep = 0;
        {
            // The second argument is the release step in bytes. A cursor built without it, as in
            // the test before, leaves releasing to its user.
            ThreadedStreamBuffer::ReadCursor cursor(stream, 32);
            for (uint32_t i = 0; i < MixedRecordWriter::kRecords; ++i)
            {
                const void* block = i % 3 == 0   ? cursor.ReadBlock(4, 4)
                                    : i % 3 == 1 ? cursor.ReadBlock(8, 8)
                                                 : cursor.ReadBlock(sizeof(MixedRecordWriter::Triple), 4);
                // The index sits in the first four bytes of all three shapes: the plain value,
                // either half of the 64-bit value and the first field of Triple. One 4-byte copy
                // therefore serves them all.
                uint32_t first = 0;
                if (block != nullptr)
                    std::memcpy(&first, block, 4);
                inStep += first == i ? 1 : 0;
            }
            CHECK_EQUAL(MixedRecordWriter::kEndMark, *static_cast<const uint32_t*>(cursor.ReadBlock(4, 4)));
            // Without the commit the stream would still stand at an older position, and the
            // HasDataToRead check below would see data that the cursor has already read.
            cursor.Commit();
        }
        producer.WaitForExit(false);
        CHECK_EQUAL(MixedRecordWriter::kRecords, inStep);
        // This test never calls ReadReleaseData, so a released position other than zero comes from
        // the cursor.
        CHECK(stream.GetReleasedPosition() != 0);
        CHECK(!stream.HasDataToRead());
    }

    TEST(ACursorWithAReleaseStep_HandsBackNothingPastItsHold)
    {
        // A command's records read in place stay the reader's: the cursor's
        // own releases stop at the mark its reader set at the command's start.
        struct Case
        {
            const char* what;
            // Chooses whether HoldFromHere is called once markAfter values have been read.
            bool holds;
            unsigned markAfter;  // values read before the mark
            unsigned readsAfter; // values read after it
            // The bounds are byte positions, and a range is allowed because the exact moment of a
            // release is left to the cursor. Equal bounds demand an exact position.
            unsigned releasedAtMost;
            unsigned releasedAtLeast;
        };
        // Values are 4 bytes and the release step is 16. Twelve reads without a hold reach byte
        // 48, so at least one step must have been released. With the mark after ten values the
        // cursor reads on to byte 52, but the release must stop at 40, which is not a multiple of
        // the step.
        const Case cases[] = {
            {"no hold: up to the read position", false, 0, 12, 48, 16},
            {"held from the start: nothing", true, 0, 12, 0, 0},
            {"held from the tenth value: up to it", true, 10, 3, 40, 40},
        };
        for (const Case& c : cases)
        {
            // The 48 values take 192 bytes and fit the ring with nothing released, so this thread
            // can write them all before it starts to read.
            ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 256);
            for (uint32_t i = 0; i < 48; ++i)
                stream.WriteValue(i);
            stream.WriteSubmitData();
            ThreadedStreamBuffer::ReadCursor cursor(stream, 16);
            uint32_t inStep = 0, i = 0;
            for (; i < c.markAfter; ++i)
                inStep += *static_cast<const uint32_t*>(cursor.ReadBlock(4, 4)) == i ? 1 : 0;
            if (c.holds)
                cursor.HoldFromHere();
            for (unsigned read = 0; read < c.readsAfter; ++read, ++i)
                inStep += *static_cast<const uint32_t*>(cursor.ReadBlock(4, 4)) == i ? 1 : 0;
            cursor.Commit();
            // The index keeps counting across the mark, so it equals the total number of reads and
            // shows that the hold did not disturb the data.
            CHECK_EQUAL(i, inStep);
            const unsigned released = stream.GetReleasedPosition();
            CHECK(released <= c.releasedAtMost && released >= c.releasedAtLeast);
            // The checks do not say which case they ran for, so the case name is printed when a
            // bound is missed.
            if (released > c.releasedAtMost || released < c.releasedAtLeast)
                printf("%s: released %u\n", c.what, released);
        }
    }

    TEST(ACursor_OverAViewAtAnyAddress_ReadsTheBlocksWhereTheStreamPutsThem)
    {
        // Blocks align from the view's start, wherever the view lies.
        ThreadedStreamBuffer recorded(ThreadedStreamBuffer::kModeGrowable, 64);
        const uint32_t kValues = 12;
        for (uint32_t i = 0; i < kValues; ++i)
        {
            if (i % 2 == 0)
                recorded.WriteValue(i);
            else
                recorded.WriteValue(uint64_t(i) << 32 | i);
        }
        const unsigned size = recorded.GetCurrentSize();
        // The extra 16 bytes make room for the largest shift, 12, behind a copy of up to 256
        // bytes. The array itself is 16-aligned, so the shifts alone decide how the view is
        // misaligned.
        alignas(16) unsigned char bytes[16 + 256] = {};
        // Ends the test before the copies below could run past the array.
        REQUIRE CHECK(size <= 256);
        for (unsigned offset : {0u, 4u, 8u, 12u})
        {
            std::memcpy(bytes + offset, recorded.GetBuffer(), size);
            ThreadedStreamBuffer view;
            view.CreateReadOnly(bytes + offset, size);
            uint32_t inStep = 0;
            {
                ThreadedStreamBuffer::ReadCursor cursor(view);
                for (uint32_t i = 0; i < kValues; ++i)
                {
                    const void* block = cursor.ReadBlock(i % 2 == 0 ? 4 : 8, i % 2 == 0 ? 4 : 8);
                    // Starts at zero because even records fill only four of its eight bytes.
                    // Copying is needed because in the views shifted by 4 or 12 an 8-byte block
                    // lies at an address that is not a multiple of 8.
                    uint64_t value = 0;
                    if (block != nullptr)
                        std::memcpy(&value, block, i % 2 == 0 ? 4 : 8);
                    inStep += value == (i % 2 == 0 ? uint64_t(i) : uint64_t(i) << 32 | i) ? 1 : 0;
                }
                cursor.Commit();
            }
            // The shift is put into both strings so that a failure names the view it happened in.
            CHECK_EQUAL("at " + std::to_string(offset) + ": " + std::to_string(kValues),
                        "at " + std::to_string(offset) + ": " + std::to_string(inStep));
            CHECK(!view.HasDataToRead());
        }
    }

    TEST(StreamingData_LargerThanTheRing_ArrivesIntactWhileReadConcurrently)
    {
        ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 8192);
        const std::vector<unsigned char> data = Pattern(10000);
        StreamingWriter writer = {&stream, &data, 4, 4096};
        Thread thread;
        thread.Run(StreamingWriter::Write, &writer);

        std::vector<unsigned char> received(10000, 0);
        // The writer sends 4096, 4096 and 1808 bytes, more than the ring holds. Neither side calls
        // WriteSubmitData or ReadReleaseData, so the streaming calls themselves must publish and
        // release as they go.
        stream.ReadStreamingData(received.data(), 10000, 4, 4096);
        thread.WaitForExit(false);
        CHECK(data == received);
        CHECK(!stream.HasDataToRead());
    }

    TEST(StreamingData_FromACallback_ArrivesIntactWhileReadConcurrently)
    {
        ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 1024);
        const std::vector<unsigned char> data = Pattern(20000);
        // The largest 16-aligned chunk a 1024-byte ring takes: with the
        // count word it must fit half the ring.
        CallbackWriter writer = {&stream, {&data, 0}, 1024 / 2 - 16};
        Thread thread;
        thread.Run(CallbackWriter::Write, &writer);

        std::vector<unsigned char> received;
        // The callback form carries no total up front, so the reader learns the length from the
        // stream and returns it. Chunks of 496 bytes give forty full ones and a last one of 160.
        const unsigned total = stream.ReadStreamingData(AppendBytes, &received, 16, writer.chunk);
        thread.WaitForExit(false);
        CHECK_EQUAL(20000u, total);
        CHECK(data == received);
    }

    TEST(StreamChunksOfTheLargestSize_PassFromEveryStartPosition)
    {
        // A chunk group that wraps while the reader has caught up gets only
        // the space behind the reader; the chunk limits keep that enough.
        const unsigned kRing = 256;
        const std::vector<unsigned char> data = Pattern(kRing * 3);
        const unsigned pieceChunk = kRing / 2 - 16;
        const std::vector<unsigned char> piece = Pattern(pieceChunk);
        int damaged = 0;
        // Steps through the 64 possible 4-byte start positions, so a chunk group meets the ring's
        // end at each of its possible places, once for each alignment.
        for (unsigned start = 0; start < kRing; start += 4)
        {
            for (unsigned alignment : {4u, 16u})
            {
                ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, kRing);
                if (start > 0)
                {
                    // Moves both sides to the start position and leaves the ring empty there.
                    // Position 0 needs no such block, as a new ring already starts there.
                    stream.WriteBlock(start);
                    stream.WriteSubmitData();
                    stream.ReadBlock(start);
                    stream.ReadReleaseData();
                }
                // One callback chunk is one group: it must go in without a
                // reader at all.
                PieceSource source = {&piece, 0};
                stream.WriteStreamingData(PieceSource::Fill, &source, alignment, pieceChunk);
                std::vector<unsigned char> pieces;
                stream.ReadStreamingData(AppendBytes, &pieces, alignment, pieceChunk);
                damaged += piece != pieces;

                // The sized form takes chunks of half the ring, 128 bytes, where the callback form
                // stops at 112 to leave room for its count word. The data is three rings long, so
                // it needs a reader running at the same time.
                StreamingWriter writer = {&stream, &data, alignment, kRing / 2};
                Thread thread;
                thread.Run(StreamingWriter::Write, &writer);
                std::vector<unsigned char> received(data.size(), 0);
                stream.ReadStreamingData(received.data(), (unsigned)data.size(), alignment, kRing / 2);
                thread.WaitForExit(false);
                damaged += data != received;
            }
        }
        CHECK_EQUAL(0, damaged);
    }

    TEST(StreamingData_RecordedAndReplayed_KeepsTheValuesAroundIt)
    {
        struct Case { unsigned size; unsigned alignment; unsigned chunk; };
        // Covers no data at all, less than one aligned unit, exactly one chunk, a chunk size that
        // is not a multiple of the alignment, and a last chunk of just 3 bytes.
        const Case cases[] = {{0, 4, 64}, {1, 4, 64}, {64, 16, 64}, {1000, 32, 100}, {4099, 4, 4096}};
        for (const Case& c : cases)
        {
            const std::vector<unsigned char> data = Pattern(c.size);
            ThreadedStreamBuffer recording(ThreadedStreamBuffer::kModeGrowable, 0);
            // The values before and after the streamed data act as markers: if the reader consumed
            // more or fewer bytes than were written, the second one would not read back as 0xB2.
            recording.WriteValue<uint32_t>(0xA1);
            recording.WriteStreamingData(data.data(), c.size, c.alignment, c.chunk);
            recording.WriteValue<uint32_t>(0xB2);

            ThreadedStreamBuffer replay;
            replay.CreateReadOnly(recording.GetBuffer(), recording.GetCurrentSize());
            CHECK_EQUAL(0xA1u, replay.ReadValue<uint32_t>());
            // One extra byte behind the destination keeps its fill value unless the read runs past
            // the requested size.
            std::vector<unsigned char> received(c.size + 1, 0xEE);
            replay.ReadStreamingData(received.data(), c.size, c.alignment, c.chunk);
            CHECK_EQUAL(0xB2u, replay.ReadValue<uint32_t>());
            CHECK(std::equal(data.begin(), data.end(), received.begin()));
            CHECK_EQUAL(0xEE, (int)received[c.size]);
            CHECK(!replay.HasDataToRead());
        }
    }

    TEST(StreamingData_IntoASmallerDestination_CopiesWhatFitsAndStaysInStep)
    {
        const std::vector<unsigned char> data = Pattern(300);
        ThreadedStreamBuffer recording(ThreadedStreamBuffer::kModeGrowable, 0);
        recording.WriteStreamingData(data.data(), 300, 4, 128);
        recording.WriteValue<uint32_t>(77);

        ThreadedStreamBuffer replay;
        replay.CreateReadOnly(recording.GetBuffer(), recording.GetCurrentSize());
        std::vector<unsigned char> received(201, 0xEE);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Streamed data of 300 bytes read as 200 bytes");
        // The data lies in chunks of 128, 128 and 44 bytes. The destination takes the first chunk
        // and 72 bytes of the second; the remaining 100 bytes must still be passed over, or the 77
        // behind them would be misread.
        replay.ReadStreamingData(received.data(), 200, 4, 128);
        CHECK(std::equal(data.begin(), data.begin() + 200, received.begin()));
        CHECK_EQUAL(0xEE, (int)received[200]);
        CHECK_EQUAL(77u, replay.ReadValue<uint32_t>());
    }

    TEST(AlternatingFullAndEmpty_NeitherSideSleepsForever)
    {
        s_ReaderSleeps = s_ReaderWakes = s_WriterSleeps = s_WriterWakes = 0;
        ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 80);
        // No spinning: every wait goes through the sleep handshake.
        stream.SetSpinCount(0);
        stream.SetReadWaitCallback(CountReaderWait);
        stream.SetWriteWaitCallback(CountWriterWait);
        BurstWriter writer = {&stream};
        Thread thread;
        thread.Run(BurstWriter::Write, &writer);

        uint32_t expected = 0;
        int wrongValues = 0;
        for (int burst = 0; burst < BurstWriter::kBursts; ++burst)
        {
            for (int i = 0; i < BurstWriter::kValuesPerBurst; ++i)
            {
                wrongValues += stream.ReadValue<uint32_t>() != expected++;
                // Releases 32 bytes at a time. When both sides wait, at most 28 bytes are read but
                // unreleased and 12 written but unpublished, which leaves half of the 80-byte ring
                // free for the writer to go on.
                if (i % 8 == 7)
                    stream.ReadReleaseData();
            }
            stream.ReadReleaseData();
            if (burst % 5 == 0)
                Thread::Sleep(0.0001);
        }
        thread.WaitForExit(false);
        CHECK_EQUAL(0, wrongValues);
        CHECK(s_ReaderSleeps + s_WriterSleeps > 0);
        // Compared after the join, when the writer can no longer be between its sleep and its
        // wake. Equal counts mean that each announced sleep also ended.
        CHECK_EQUAL(s_ReaderSleeps.load(), s_ReaderWakes.load());
        CHECK_EQUAL(s_WriterSleeps.load(), s_WriterWakes.load());
        CHECK(stream.GetReadWaitTime() >= 0.0);
    }

    // Writes 1,024 values of 256 bytes into a 16 KiB ring as fast as it can.
    struct SteadyWriter
    {
        static constexpr int kValues = 1024;
        struct Value
        {
            // With the 63 words behind it the value is 256 bytes, so the 16 KiB ring holds 64 of
            // them.
            uint32_t index;
            uint32_t words[63];
        };
        static void* Write(void* data)
        {
            ThreadedStreamBuffer& stream = *static_cast<SteadyWriter*>(data)->stream;
            for (uint32_t i = 0; i < kValues; ++i)
            {
                Value value = {};
                value.index = i;
                stream.WriteValue(value);
                stream.WriteSubmitData();
            }
            return nullptr;
        }
        ThreadedStreamBuffer* stream;
    };

    TEST(AWriterShortOfRoom_SleepsUntilAQuarterRingMoreThanItNeedsIsFree)
    {
        s_ReaderSleeps = s_ReaderWakes = s_WriterSleeps = s_WriterWakes = 0;
        ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 16384);
        stream.SetSpinCount(0);
        stream.SetWriteWaitCallback(CountWriterWait);
        SteadyWriter writer = {&stream};
        Thread thread;
        thread.Run(SteadyWriter::Write, &writer);
        // A reader slower than the writer wakes, which hands back every value
        // it read: the ring stays full, and a writer woken at each release
        // would sleep once a value.
        int wrongValues = 0;
        for (uint32_t i = 0; i < SteadyWriter::kValues; ++i)
        {
            wrongValues += stream.ReadValue<SteadyWriter::Value>().index != i;
            // Releasing after each single value offers the writer as many chances to wake too
            // early as possible.
            stream.ReadReleaseData();
            Thread::Sleep(0.00005);
        }
        thread.WaitForExit(false);
        CHECK_EQUAL(0, wrongValues);
        CHECK_EQUAL(s_WriterSleeps.load(), s_WriterWakes.load());
        // A quarter ring is 16 values: about one sleep per 16 values read
        // (twice that for a loaded machine, where the reader may run dry),
        // where a wake at each release would sleep about once per value.
        CHECK(s_WriterSleeps.load() <= SteadyWriter::kValues / 8);
    }

    TEST(Sizes_FollowTheCapacity)
    {
        ThreadedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 8 * 1024 * 1024);
        // For a ring the current size is its capacity, even before anything is written. For a
        // growable buffer it is the number of bytes recorded.
        CHECK_EQUAL(8u * 1024 * 1024, ring.GetCurrentSize());
        CHECK_EQUAL(4u * 1024 * 1024, ring.GetMaxNonStreamSize());
        struct Case { int size; int clamped; };
        // Negative sizes become 0, sizes up to the capacity pass unchanged, and larger ones are
        // cut to the capacity.
        const Case cases[] = {{-5, 0}, {0, 0}, {100, 100}, {8 * 1024 * 1024, 8 * 1024 * 1024}, {9 * 1024 * 1024, 8 * 1024 * 1024}};
        for (const Case& c : cases)
            CHECK_EQUAL(c.clamped, ring.ClampToBufferSize(c.size));
    }

    TEST(Growable_GrowsPastAnAlignedStart_AndResetKeepsItsMemory)
    {
        ThreadedStreamBuffer recording(ThreadedStreamBuffer::kModeGrowable, 0);
        // A grow step smaller than the padding in front of the block.
        recording.SetGrowStep(4);
        recording.WriteValue<uint32_t>(1);
        unsigned char* block = static_cast<unsigned char*>(recording.WriteBlock(64, 256));
        // The first value ends at 4, so 252 bytes of padding precede the block and it ends at 320.
        // The growth has to cover padding and block together, far more than one step of 4.
        CHECK_EQUAL(256, OffsetIn(recording, block));
        memset(block, 0xAB, 64);
        CHECK_EQUAL(320u, recording.GetCurrentSize());

        // Taken after the last growth, so a different address later would mean that the reset
        // itself replaced the memory.
        const char* memory = recording.GetBuffer();
        recording.ResetGrowable();
        CHECK_EQUAL(0u, recording.GetCurrentSize());
        CHECK(memory == recording.GetBuffer());
        CHECK_EQUAL(0, OffsetIn(recording, recording.WriteBlock(8)));
    }

    TEST(BadRequests_AreRefusedWithoutBreakingTheStream)
    {
        ThreadedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 64);
        ExpectLogMessageTriggeredByTest(LogType_Error, "can never fit a ring of 64 bytes");
        // The request exceeds the whole ring, so waiting for room could not help. It has to fail
        // at once, especially as no reader runs here.
        CHECK(ring.WriteBlock(68) == nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Error, "can never fit a ring of 64 bytes");
        // The largest unsigned size would wrap to a small number if a position or padding were
        // added to it, so it must be refused on its own value.
        CHECK(ring.WriteBlock(0xFFFFFFFFu) == nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Error, "does not fit half of a 64-byte ring");
        // Half of this ring is 32 bytes, so a chunk size of 40 is refused although the data is
        // just 3 bytes long.
        ring.WriteStreamingData("abc", 3, 4, 40);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Stream chunk of 0 bytes cannot be streamed");
        ring.WriteStreamingData("abc", 3, 4, 0);
        CHECK(!ring.HasDataToRead());

        // An ordinary round trip shows that the refused requests left the write and read positions
        // usable.
        ring.WriteValue<uint32_t>(9);
        ring.WriteSubmitData();
        CHECK_EQUAL(9u, ring.ReadValue<uint32_t>());

        // A buffer that was given neither a mode nor data refuses writes just as a read-only one
        // does.
        ThreadedStreamBuffer view;
        ExpectLogMessageTriggeredByTest(LogType_Error, "Writing to a read-only stream buffer");
        CHECK(view.WriteBlock(4) == nullptr);
    }
}
