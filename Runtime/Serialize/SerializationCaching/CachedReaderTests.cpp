/*
 * Drives CachedReader over a recording source with known bytes, a lock count and lists of locked
 * blocks and direct reads, and over an array in memory. The tests pin down the limits of the byte
 * range, the single report per reader with the zeros that follow it, and the way a large read is
 * split. An expected error is announced before the call that logs it. CHECK does not stop a test,
 * so the recorded lists are indexed only after their size was tested.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Serialize/SerializationCaching/CacheTestSupport.h"
#include "Runtime/Serialize/SerializationCaching/CachedReader.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cstdint>
#include <vector>

using namespace cachetest;

namespace
{
    // The range cases below are built around the block boundary at 7168.
    const unsigned long kFileBlockSize = 7168;

    bool MatchesSource(const std::vector<std::uint8_t>& bytes, unsigned long position)
    {
        for (size_t i = 0; i < bytes.size(); ++i)
        {
            if (bytes[i] != PatternByte(position + i))
                return false;
        }
        return true;
    }
}

SUITE(CachedReaderTests)
{
    TEST(ReadPastObjectRange_ReportsOnceAsFileError_ThenReadsZerosSilently)
    {
        RecordingSource source(20000, kFileBlockSize);
        CachedReader reader;
        reader.InitRead(source, 100, 50);
        // The range ends at 150 and the block is cut there, so 4 bytes at 148 fail, although the
        // source holds 20000 bytes.
        reader.SetPosition(148);

        // Installed before the first bad read so that no report escapes it; the three bad reads
        // together must leave one entry.
        LogModeRecorder modes;
        ExpectLogMessageTriggeredByTest(LogType_Error, CorruptedMessage("Library/level0").c_str());
        std::uint32_t value = 0xFFFFFFFF;
        // Inside the locked block: only the clamped block end sends it to the check.
        reader.Read(value);
        CHECK_EQUAL(0u, value);

        // Further bad reads of the same reader read zeros without a word.
        std::vector<std::uint8_t> more(8, 0xFF);
        reader.Read(more.data(), more.size());
        value = 0xFFFFFFFF;
        reader.Read(value);
        CHECK(AllZero(more));
        CHECK_EQUAL(0u, value);
        CHECK_EQUAL(1u, LogModeRecorder::Modes().size());
        if (!LogModeRecorder::Modes().empty())
            CHECK_EQUAL(0x8011, LogModeRecorder::Modes()[0]);
    }

    // Bytes in memory are no file a player could remove: the report says
    // what was read.
    TEST(ReadPastTheRangeOfAMemoryStream_ReportsAMemoryStream_NotAFile)
    {
        // The array holds 16 bytes but the range only 8, so 4 bytes at 6 leave the range and not
        // the array.
        dynamic_array<std::uint8_t> bytes(16, std::uint8_t(7), kMemTempAlloc);
        MemoryCacheReader source(bytes);
        CachedReader reader;
        reader.InitRead(source, 0, 8);
        reader.SetPosition(6);
        logtest::LogCapture capture;
        std::uint32_t value = 1;
        reader.Read(value);
        CHECK_EQUAL(0u, value);
        CHECK(capture.Text().find(MemoryStreamCorruptedMessage()) != std::string::npos);
        // The joined word and the advice to remove a file must both be missing from the text.
        CHECK(capture.Text().find("MemoryStream") == std::string::npos);
        CHECK(capture.Text().find("Remove it") == std::string::npos);
    }

    TEST(RangeCheck_AcceptsEveryAccessInsideTheRangeAndRejectsTheRest)
    {
        struct Case
        {
            unsigned long start, size;   // the object's range
            unsigned long at, count;     // one read
            bool rejected;
        };
        // The fourth case traced: block 1 starts at 7168 and is cut to 132 bytes, the position is
        // 130 bytes into it, and 4 more reach 134. In the last one the range ends at 20090, so the
        // source's length of 20000 is what rejects it.
        const Case cases[] = {
            {100, 50, 146, 4, false},     // ends exactly at the range end
            {100, 50, 147, 4, true},      // one byte past it, first block
            {7000, 300, 7296, 4, false},  // range end inside the second block
            {7000, 300, 7298, 4, true},   // past it inside a block locked later
            {7000, 300, 7166, 4, false},  // straddles a block boundary
            {19990, 100, 19996, 4, false},
            {19990, 100, 19998, 4, true}, // range runs past the source
        };
        for (const Case& c : cases)
        {
            // A failure sticks to its reader, so each case starts with a fresh one.
            RecordingSource source(20000, kFileBlockSize);
            CachedReader reader;
            reader.InitRead(source, c.start, c.size);
            reader.SetPosition(c.at);
            if (c.rejected)
                ExpectLogMessageTriggeredByTest(LogType_Error, "is corrupted!");
            std::vector<std::uint8_t> bytes(c.count, 0xEE);
            reader.Read(bytes.data(), bytes.size());
            CHECK_EQUAL(c.rejected, reader.HasOutOfBoundsError());
            CHECK(c.rejected ? AllZero(bytes) : MatchesSource(bytes, c.at));
            // The block is released after a rejected read too.
            reader.End();
            CHECK_EQUAL(0, source.lockCount);
        }
    }

    TEST(Positioning_OutsideTheRange_IsReportedAndLeavesThePosition)
    {
        RecordingSource source(20000, kFileBlockSize);
        {
            CachedReader reader;
            reader.InitRead(source, 100, 50);
            reader.SetPosition(120);
            ExpectLogMessageTriggeredByTest(LogType_Error, "is corrupted!");
            // One below the range start. The skip after it is silent, since only the first failure
            // is reported, and it moves nothing either.
            reader.SetPosition(99);
            CHECK_EQUAL(120ul, reader.GetPosition());
            reader.Skip(1000);
            CHECK_EQUAL(120ul, reader.GetPosition());
            reader.End();
        }
        {
            CachedReader reader;
            reader.InitRead(source, 7000, 8000);
            // Block 0 holds only 168 bytes from 7000 on, so the skip goes through SetPosition to
            // block 1, offset 6832.
            reader.Skip(7000);
            CHECK_EQUAL(14000ul, reader.GetPosition());
            std::uint8_t byte = 0;
            reader.Read(byte);
            CHECK_EQUAL(PatternByte(14000), byte);
            CHECK(!reader.HasOutOfBoundsError());
            reader.End();
        }
        {
            CachedReader reader;
            reader.InitRead(source, 100, 50);
            reader.SetPosition(130);
            ExpectLogMessageTriggeredByTest(LogType_Error, "is corrupted!");
            // 130 + 30 = 160 lies past the range end of 150.
            reader.Skip(30);
            CHECK_EQUAL(130ul, reader.GetPosition());
        }
    }

    TEST(End_ReturnsThePositionAndReportsOneOutsideTheRange)
    {
        RecordingSource source(1000, 256);
        CachedReader reader;
        reader.InitRead(source, 10, 20);
        // 10 + 20 = 30 is the range end itself, which is a valid position because no byte is
        // accessed there.
        reader.Skip(20);
        CHECK_EQUAL(30ul, reader.End());
        CHECK_EQUAL(0, source.lockCount);
        CHECK(!reader.HasOutOfBoundsError());

        CachedReader starter;
        ExpectLogMessageTriggeredByTest(LogType_Error, "is corrupted!");
        // The range is empty, so it is the source's length of 1000 that the start exceeds, already
        // inside InitRead.
        starter.InitRead(source, 1001, 0);
        CHECK(starter.HasOutOfBoundsError());
        starter.End();
    }

    TEST(LargeRead_GoesThroughTheCacheToTheBoundary_ThenWholeBlocksDirect_ThenTheCache)
    {
        const unsigned long blockSize = 256;
        RecordingSource source(10 * blockSize, blockSize);
        CachedReader reader;
        reader.InitRead(source, 0, 10 * blockSize);
        // This is 507, five bytes before block 2.
        const unsigned long start = 2 * blockSize - 5;
        reader.SetPosition(start);
        // Forgets the locks made by InitRead and SetPosition, so the list shows the read alone.
        source.lockedBlocks.clear();

        // 5 bytes up to the boundary, 3 whole blocks, 10 bytes after them.
        std::vector<std::uint8_t> bytes(5 + 3 * blockSize + 10);
        reader.Read(bytes.data(), bytes.size());

        CHECK(MatchesSource(bytes, start));
        // 507 + 783 = 1290: the direct read has to advance the position as well.
        CHECK_EQUAL(start + bytes.size(), reader.GetPosition());
        CHECK_EQUAL(1u, source.directReads.size());
        if (source.directReads.size() == 1)
        {
            CHECK_EQUAL(2 * blockSize, source.directReads[0].first);
            CHECK_EQUAL(3 * blockSize, source.directReads[0].second);
        }
        // Block 1 was already locked for the first 5 bytes; the 10 come from block 5.
        CHECK_EQUAL(1u, source.lockedBlocks.size());
        if (source.lockedBlocks.size() == 1)
            CHECK_EQUAL(5ul, source.lockedBlocks[0]);
        reader.End();
        CHECK_EQUAL(0, source.lockCount);
    }

    TEST(SmallReads_CrossBlockBoundariesThroughTheCache)
    {
        RecordingSource source(1000, 256);
        CachedReader reader;
        reader.InitRead(source, 0, 1000);
        // Two bytes come from block 0 and two from block 1.
        reader.SetPosition(254);
        std::uint32_t value = 0;
        reader.Read(value);
        std::uint32_t expected = 0;
        // Builds the value with byte 254 lowest, as a little-endian machine loads it.
        for (int i = 3; i >= 0; --i)
            expected = (expected << 8) | PatternByte(254 + i);
        CHECK_EQUAL(expected, value);
        CHECK_EQUAL(258ul, reader.GetPosition());
        CHECK(source.directReads.empty());
        reader.End();
    }

    TEST(Align4Read_RoundsTheOffsetUp)
    {
        // 255 moves to 256, the end of block 0, without locking block 1; 257 is offset 1 of block
        // 1 and goes to offset 4, hence 260.
        const unsigned long cases[][2] = {{5, 8}, {8, 8}, {255, 256}, {257, 260}};
        for (const auto& c : cases)
        {
            RecordingSource source(1000, 256);
            CachedReader reader;
            reader.InitRead(source, 0, 1000);
            reader.SetPosition(c[0]);
            reader.Align4Read();
            CHECK_EQUAL(c[1], reader.GetPosition());
            reader.End();
        }
    }

    TEST(CanReadElements_ComparesTheWholeCountWithTheBytesLeft)
    {
        struct Case
        {
            std::uint64_t count, elementSize;
            bool accepted;
        };
        const Case cases[] = {
            {0, 4, true},
            {8, 1, true},
            {2, 4, true},
            {9, 1, false},
            {3, 4, false},
            {8, 0, true},   // sizes below one byte count as one
            {9, 0, false},
            {0x7FFFFFFF, 1, false},
            {0xFFFFFFFF, 0xFFFFFFFF, false},
        };
        for (const Case& c : cases)
        {
            RecordingSource source(100, 256);
            CachedReader reader;
            reader.InitRead(source, 40, 12);
            // The range is 40 to 52, so 8 bytes are left for the counts above.
            reader.Skip(4);
            if (!c.accepted)
                ExpectLogMessageTriggeredByTest(LogType_Error, "is corrupted!");
            CHECK_EQUAL(c.accepted, reader.CanReadElements(c.count, c.elementSize));
            CHECK_EQUAL(!c.accepted, reader.HasOutOfBoundsError());
        }
    }

    TEST(FetchResourceImageData_WithoutAnImage_LogsAndGivesNull)
    {
        RecordingSource source(100, 256, "Library/sharedassets0.assets");
        CachedReader reader;
        // InitResourceImages is not called, so there is no image of this kind to fetch from.
        reader.InitRead(source, 0, 100);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Resource image for 'Library/sharedassets0.assets' couldn't be loaded!");
        CHECK(reader.FetchResourceImageData(kGPUResourceImage, 0, 4) == nullptr);
        reader.End();
    }
}
