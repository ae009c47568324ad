/*
 * These tests drive the stream over an in-memory file and check both the bytes delivered and the
 * exact file accesses made, since the window's purpose is to reduce those. The recording handler
 * notes every access as a (position, size) pair. The chart mask and the probe positions are then
 * saved and loaded through the same stream, including files whose counts don't match their
 * contents. Writers are flushed before a reader is made, because each stream has its own window.
 */
#include "Runtime/GI/ChartMask.h"
#include "Runtime/GI/NorvoGeoStream.h"
#include "Runtime/GI/ProbeSetPositions.h"
#include "Runtime/GI/testing/GIDataBuilder.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/SpookyV2.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/TestMemoryHandler.h"

#include <UnitTest++/UnitTest++.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
    typedef std::pair<uint64_t, uint64_t> Span;

    // Records the position and size of every read and write, those at the
    // file's current position too.
    struct RecordingHandler : TestMemoryHandler
    {
        RecordingHandler() : TestMemoryHandler("gistream:") {}
        bool Read(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override
        {
            // Recorded before forwarding, so an access that then fails is listed as well.
            reads.push_back(Span(position, size));
            return TestMemoryHandler::Read(entry, position, size, buffer, bytesRead);
        }
        bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override
        {
            // The position has to be taken before the base call, which advances it.
            reads.push_back(Span(Position(entry), size));
            return TestMemoryHandler::Read(entry, size, buffer, bytesRead);
        }
        bool Write(FileEntryData& entry, uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten) override
        {
            writes.push_back(Span(position, size));
            return TestMemoryHandler::Write(entry, position, size, buffer, bytesWritten);
        }
        bool Write(FileEntryData& entry, uint64_t size, const void* buffer, uint64_t* bytesWritten) override
        {
            writes.push_back(Span(Position(entry), size));
            return TestMemoryHandler::Write(entry, size, buffer, bytesWritten);
        }
        std::vector<Span> reads;
        std::vector<Span> writes;
    };

    // Byte i is i * 7 + 1 modulo 256. As 7 is odd, the values repeat only after 256 bytes, so a
    // read that is off by a few bytes is noticed.
    std::string Counting(size_t size)
    {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i)
            bytes[i] = char(i * 7 + 1);
        return bytes;
    }

    // The handler is declared before the file and so outlives it on destruction. A test calls
    // OpenWith once, before it makes a stream.
    struct StreamFixture
    {
        StreamFixture() {}
        void OpenWith(const std::string& contents)
        {
            handler.SetContents("gistream:file", contents);
            FileSystemEntry entry("gistream:file", handler);
            CHECK(file.Open(entry, kReadWritePermission));
        }
        RecordingHandler handler;
        FileAccessor file;
    };
}

SUITE(NorvoGeoStreamTests)
{
    // The file reaches the handler through its base: reads and writes at
    // the current position are recorded with that position.
    TEST_FIXTURE(StreamFixture, RecordingHandler_SeesReadsAndWritesAtTheCurrentPositionThroughTheBase)
    {
        OpenWith(Counting(100));
        uint8_t got[8];
        uint64_t count = 0;
        REQUIRE CHECK(file.Seek(10, kBeginning));
        REQUIRE CHECK(file.Read(8, got, &count));
        CHECK_EQUAL(8u, count);
        CHECK_EQUAL(uint8_t(Counting(100)[10]), got[0]);
        REQUIRE CHECK(file.Write(4, got, &count));
        // Exactly one record also shows that the base doesn't route this call through the other
        // recorded overload, which would list it twice.
        REQUIRE CHECK_EQUAL(1u, handler.reads.size());
        CHECK(handler.reads[0] == Span(10, 8));
        REQUIRE CHECK_EQUAL(1u, handler.writes.size());
        // The read of 8 bytes from 10 left the position at 18.
        CHECK(handler.writes[0] == Span(18, 4));
    }

    TEST_FIXTURE(StreamFixture, SmallReads_AreServedFromOneAlignedPage)
    {
        const std::string bytes = Counting(5000);
        OpenWith(bytes);
        NorvoGeoStream stream(file);
        uint8_t got[4];
        CHECK_EQUAL(1u, stream.Read(got, 4, 1));
        CHECK_EQUAL(2u, stream.Read(got, 1, 2));
        REQUIRE CHECK_EQUAL(1u, handler.reads.size());
        // Only 4 bytes were wanted, but the whole page was requested; the second read found its 2
        // bytes there.
        CHECK(handler.reads[0] == Span(0, 4096));
        CHECK_EQUAL(uint8_t(bytes[4]), got[0]);
        CHECK_EQUAL(6u, stream.GetPosition());

        // Backwards inside the page: still no file read.
        stream.SetPosition(1);
        CHECK_EQUAL(1u, stream.Read(got, 1, 1));
        CHECK_EQUAL(uint8_t(bytes[1]), got[0]);
        CHECK_EQUAL(1u, handler.reads.size());
    }

    TEST_FIXTURE(StreamFixture, ReadsThatCrossOrLeaveThePage_GoToTheFileOrTheNextPage)
    {
        const std::string bytes = Counting(5000);
        OpenWith(bytes);
        NorvoGeoStream stream(file);
        uint8_t got[8];
        // Loads page 0, so that the next read starts inside the window and only its end lies
        // outside.
        stream.Read(got, 1, 1);
        // 4 bytes at 4094 do not fit the page: read straight from the file.
        stream.SetPosition(4094);
        CHECK_EQUAL(1u, stream.Read(got, 4, 1));
        REQUIRE CHECK_EQUAL(2u, handler.reads.size());
        CHECK(handler.reads[1] == Span(4094, 4));
        CHECK_EQUAL(uint8_t(bytes[4097]), got[3]);
        // 2 bytes at 4096 refill with the next page (904 bytes long).
        stream.SetPosition(4096);
        CHECK_EQUAL(1u, stream.Read(got, 2, 1));
        REQUIRE CHECK_EQUAL(3u, handler.reads.size());
        // The request is a full page even though 5000 - 4096 = 904 bytes remain, and the short
        // answer doesn't clear ok.
        CHECK(handler.reads[2] == Span(4096, 4096));
        CHECK(stream.IsOk());
    }

    TEST_FIXTURE(StreamFixture, ReadPastTheEnd_GivesNoWholeElementAndClearsOk)
    {
        OpenWith(Counting(5000));
        NorvoGeoStream stream(file);
        uint8_t got[8];
        stream.SetPosition(4998);
        // The page at 4096 is loaded but ends at 5000, short of the 5006 needed. The direct read
        // that follows gets 2 bytes, and 2 / 8 is no whole element.
        CHECK_EQUAL(0u, stream.Read(got, 8, 1));
        CHECK(!stream.IsOk());
        CHECK(!stream.IsEof());
        CHECK_EQUAL(4998u, stream.GetPosition());
        // Ok stays cleared even after a good read.
        stream.SetPosition(0);
        CHECK_EQUAL(1u, stream.Read(got, 4, 1));
        CHECK(!stream.IsOk());
    }

    TEST_FIXTURE(StreamFixture, WritesThatContinueEachOther_AreSentInOneWrite)
    {
        OpenWith("");
        NorvoGeoStream stream(file);
        const std::string source = Counting(5000);
        CHECK_EQUAL(1u, stream.Write(source.data(), 10, 1));
        CHECK_EQUAL(1u, stream.Write(source.data() + 10, 10, 1));
        // The second write starts where the first ended, so both wait in the window.
        CHECK(handler.writes.empty());

        // Position 100 lies beyond the 20 pending bytes. Caching there would leave a gap, so the
        // next write first sends those 20.
        stream.SetPosition(100);
        CHECK_EQUAL(1u, stream.Write(source.data(), 4, 1));
        REQUIRE CHECK_EQUAL(1u, handler.writes.size());
        CHECK(handler.writes[0] == Span(0, 20));

        // Too big for the window: the cached 4 bytes go first, then the write itself.
        CHECK_EQUAL(1u, stream.Write(source.data(), 5000, 1));
        REQUIRE CHECK_EQUAL(3u, handler.writes.size());
        CHECK(handler.writes[1] == Span(100, 4));
        CHECK(handler.writes[2] == Span(104, 5000));
        CHECK(stream.FlushWriteCache());
        // The large write bypassed the window and left it empty, so the flush had nothing to send.
        CHECK_EQUAL(3u, handler.writes.size());
        CHECK(handler.Contents("gistream:file").substr(0, 20) == source.substr(0, 20));
        // The large write began at 104, after the 4 bytes at 100, and 104 + 5000 = 5104.
        CHECK_EQUAL(5104u, handler.Contents("gistream:file").size());
    }

    TEST_FIXTURE(StreamFixture, ChartMask_RoundTripsAndRefusesWhatTheFileCannotHold)
    {
        OpenWith("");
        {
            ChartMask* mask = ChartMask::Create(3, 2);
            REQUIRE CHECK(mask != nullptr && mask->data != nullptr);
            for (int i = 0; i < 6; ++i)
                mask->data[i] = uint32_t(i * 3);
            NorvoGeoStream writer(file);
            CHECK(mask->Save(writer));
            // Without this the bytes would stay in the writer's window, and the reader below would
            // find an empty file.
            CHECK(writer.FlushWriteCache());
            mask->Release();
        }
        {
            NorvoGeoStream reader(file);
            ChartMask* mask = ChartMask::Create(0, 0);
            CHECK(mask->data == nullptr);
            CHECK(mask->Load(reader));
            CHECK_EQUAL(3, mask->width);
            CHECK_EQUAL(2, mask->height);
            REQUIRE CHECK(mask->data != nullptr);
            // The last of the 3 x 2 values, 5 * 3.
            CHECK_EQUAL(15u, mask->data[5]);
            mask->Release();
        }

        struct Case
        {
            int32_t width, height;
            size_t valueCount;
            bool loads;
        };
        // Some sizes look harmless once multiplied: -3 * -4 is 12, and 65536 * 65536 wraps to 0 in
        // 32 bits. The signs and the full product therefore matter. The last case claims a million
        // values and supplies 4.
        const Case cases[] = {
            {0, 5, 0, true},              // empty: success, no data
            {-3, -4, 0, true},            // both negative is no size
            {2, 2, 3, false},             // one value short
            {65536, 65536, 1, false},     // the product overflows 32 bits
            {1000, 1000, 4, false},       // far beyond the file
        };
        for (const Case& c : cases)
        {
            handler.SetContents("gistream:file", "");
            const gitest::Bytes bytes = gitest::ChartMaskFile(c.width, c.height, std::vector<uint32_t>(c.valueCount, 9));
            handler.SetContents("gistream:file", std::string(bytes.begin(), bytes.end()));
            // A new reader for each case, since a used one could answer from its old window and
            // would keep a cleared ok.
            NorvoGeoStream reader(file);
            ChartMask* mask = ChartMask::Create(0, 0);
            CHECK_EQUAL(c.loads, mask->Load(reader));
            // Both cases that load are empty ones, so neither may leave data behind.
            if (c.loads)
                CHECK(mask->data == nullptr);
            mask->Release();
        }
    }

    TEST_FIXTURE(StreamFixture, ProbeSetPositions_RoundTripWithWZero_AndRefuseBadCounts)
    {
        OpenWith("");
        const Vector3f points[2] = {Vector3f(1, 2, 3), Vector3f(-4, 5, 6)};
        ProbeSetPositions* saved = ProbeSetPositions::Create(2, points);
        {
            NorvoGeoStream writer(file);
            CHECK(saved->Save(writer));
            CHECK(writer.FlushWriteCache());
        }
        ProbeSetPositions* loaded = ProbeSetPositions::Create();
        {
            NorvoGeoStream reader(file);
            CHECK(loaded->Load(reader));
        }
        REQUIRE CHECK_EQUAL(2u, loaded->positions.size());
        CHECK_EQUAL(-4.0f, loaded->positions[1].x);
        CHECK_EQUAL(0.0f, loaded->positions[1].w);
        // The hash covers the raw bytes of the positions, so equality here compares all components
        // of both points, w included.
        CHECK(loaded->GetHash() == saved->GetHash());

        // Each pair is the stored count and the number of positions really present. The second
        // claims 48 bytes and has 32; the third claims 2147483647 * 16 bytes, which doesn't fit 32
        // bits.
        const std::vector<std::pair<int32_t, size_t>> bad = {{-1, 0}, {3, 2}, {0x7FFFFFFF, 1}};
        for (const auto& c : bad)
        {
            gitest::Bytes bytes;
            gitest::Append32(bytes, uint32_t(c.first));
            // The first 4 bytes are the count; the positions after it are zero-filled.
            bytes.resize(4 + c.second * 16, 0);
            handler.SetContents("gistream:file", std::string(bytes.begin(), bytes.end()));
            NorvoGeoStream reader(file);
            CHECK(!loaded->Load(reader));
            // The two points from the earlier load must survive each refusal.
            CHECK_EQUAL(2u, loaded->positions.size());
        }

        ProbeSetPositions* empty = ProbeSetPositions::Create();
        Hash128 zeroBytes(uint64_t(0), uint64_t(0));
        // The two words are seeds on the way in and the hash on the way out, so they have to be
        // zero before the call.
        SpookyHash::Hash128("", 0, &zeroBytes.hashData.u64[0], &zeroBytes.hashData.u64[1]);
        CHECK(empty->GetHash() == zeroBytes);
        ProbeSetPositions::Release(empty);
        ProbeSetPositions::Release(loaded);
        ProbeSetPositions::Release(saved);
        ProbeSetPositions::Release(nullptr);
    }
}
