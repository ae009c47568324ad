/*
 * Writes known bytes through CachedWriter into memory sinks and compares the result, either in the
 * array itself or by reading it back through CachedReader. Many cases sit around the 256-byte
 * block boundary, where a value is split, a block is exactly full or a position is refused. A
 * second suite covers the memory sources and sinks themselves: blocks that end early, locks that
 * must be paired, and ReadFileCache. Written contents are examined after CompleteWriting, which
 * settles their size.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Serialize/SerializationCaching/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/SerializationCaching/CacheTestSupport.h"
#include "Runtime/Serialize/SerializationCaching/CachedReader.h"
#include "Runtime/Serialize/SerializationCaching/CachedWriter.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheWriter.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <algorithm>
#include <cstdint>
#include <vector>

using namespace cachetest;

namespace
{
    std::vector<std::uint8_t> Pattern(unsigned long size)
    {
        std::vector<std::uint8_t> bytes(size);
        for (unsigned long i = 0; i < size; ++i)
            bytes[i] = PatternByte(i);
        return bytes;
    }
}

SUITE(CachedWriterTests)
{
    TEST(Write_AcrossBlocks_ProducesTheBytesInOrder)
    {
        dynamic_array<std::uint8_t> data(kMemTempAlloc);
        MemoryCacheWriter sink(data);
        CachedWriter writer;
        writer.InitWrite(sink);
        // Values that end exactly on a block end, straddle one, and a large block.
        const std::vector<std::uint8_t> bytes = Pattern(1000);
        // The words follow at 250, 254 and 258; the middle one has two bytes on each side of the
        // boundary at 256.
        writer.Write(bytes.data(), 250);
        for (unsigned long i = 250; i < 262; i += 4)
        {
            std::uint32_t word;
            memcpy(&word, bytes.data() + i, 4);
            writer.Write(word);
        }
        writer.Write(bytes.data() + 262, 1000 - 262);
        CHECK_EQUAL(1000ul, writer.GetPosition());
        CHECK(writer.CompleteWriting());
        CHECK_EQUAL(1000ul, writer.GetPosition());
        CHECK_EQUAL(0, sink.GetLockCount());
        CHECK_EQUAL(1000u, data.size());
        // An array that began without storage ends with none to spare; the reuse test below shows
        // the other case.
        CHECK_EQUAL(1000u, data.capacity());
        CHECK_ARRAY_EQUAL(bytes.data(), data.data(), 1000);
    }

    TEST(Align4Write_PadsWithZerosOnlyWhenNeeded)
    {
        dynamic_array<std::uint8_t> data(kMemTempAlloc);
        MemoryCacheWriter sink(data);
        CachedWriter writer;
        writer.InitWrite(sink);
        std::uint8_t one = 0xAB;
        writer.Write(one);
        // The first call adds three zeros at position 1; the second finds position 4 and adds
        // none.
        writer.Align4Write();
        writer.Align4Write();
        std::uint32_t word = 0x11223344;
        writer.Write(word);
        CHECK(writer.CompleteWriting());
        const std::uint8_t expected[] = {0xAB, 0, 0, 0, 0x44, 0x33, 0x22, 0x11};
        CHECK_EQUAL(8u, data.size());
        CHECK_ARRAY_EQUAL(expected, data.data(), 8);
    }

    TEST(SetPosition_ReachesTheLockedAndNextBlockOnly)
    {
        dynamic_array<std::uint8_t> data(kMemTempAlloc);
        MemoryCacheWriter sink(data);
        CachedWriter writer;
        writer.InitWrite(sink);
        CHECK(writer.SetPosition(100));
        // 513 lies in block 2, and only blocks 0 and 1 are in reach; the refusal must leave the
        // position at 100.
        CHECK(!writer.SetPosition(2 * 256 + 1));
        CHECK_EQUAL(100ul, writer.GetPosition());
        CHECK(writer.SetPosition(256 + 3));
        CHECK_EQUAL(259ul, writer.GetPosition());
        std::uint8_t byte = 7;
        writer.Write(byte);
        CHECK(writer.CompleteWriting());
        // The size is the final position, 259 + 1, not the count of bytes written.
        CHECK_EQUAL(260u, data.size());
        CHECK_EQUAL(7, data[259]);
        // The bytes skipped over were never written: they read zero.
        const std::vector<std::uint8_t> zeros(259, 0);
        CHECK_ARRAY_EQUAL(zeros.data(), data.data(), 259);
    }

    TEST(MemoryCacheWriter_AReusedArrayKeepsItsStorage_AndSkippedBytesReadZero)
    {
        dynamic_array<std::uint8_t> data(kMemTempAlloc);
        data.reserve(64);
        const std::vector<std::uint8_t> bytes = Pattern(1000);
        const std::uint8_t* storage = nullptr;
        size_t capacity = 0;
        // Full rounds, a shorter one, and one that skips bytes over what the
        // earlier rounds left in the storage.
        struct Round
        {
            unsigned long size;
            unsigned long skipTo;
        };
        // The last round writes 10 bytes, jumps to 290 in block 1 and writes 310 more up to 600.
        // Positions 10 to 289 were filled by earlier rounds in the same storage and have to come
        // out as zero.
        const Round rounds[] = {{1000, 0}, {1000, 0}, {300, 0}, {600, 290}};
        for (const Round& round : rounds)
        {
            // Empties the array; the checks below expect its storage to stay.
            data.resize_uninitialized(0);
            MemoryCacheWriter sink(data);
            CachedWriter writer;
            writer.InitWrite(sink);
            if (round.skipTo != 0)
            {
                writer.Write(bytes.data(), 10);
                REQUIRE CHECK(writer.SetPosition(round.skipTo));
                writer.Write(bytes.data() + round.skipTo, round.size - round.skipTo);
            }
            else
                writer.Write(bytes.data(), round.size);
            REQUIRE CHECK(writer.CompleteWriting());
            // REQUIRE ends the test on a mismatch, because the comparison below reads round.size
            // bytes from the array.
            REQUIRE CHECK_EQUAL(round.size, data.size());
            std::vector<std::uint8_t> expected(bytes.begin(), bytes.begin() + round.size);
            if (round.skipTo != 0)
                std::fill(expected.begin() + 10, expected.begin() + round.skipTo, std::uint8_t(0));
            CHECK_ARRAY_EQUAL(expected.data(), data.data(), int(round.size));
            if (storage == nullptr)
            {
                // Grown by the writer and not cut back to fit.
                CHECK(data.capacity() > 1000u);
                storage = data.data();
                capacity = data.capacity();
                continue;
            }
            // Later rounds neither shrink nor grow it again.
            CHECK(data.data() == storage);
            CHECK_EQUAL(capacity, data.capacity());
        }
    }

    TEST(UpdateWriteCache_RefusesMoreThanOneBlock)
    {
        dynamic_array<std::uint8_t> data(kMemTempAlloc);
        MemoryCacheWriter sink(data);
        CachedWriter writer;
        writer.InitWrite(sink);
        const std::vector<std::uint8_t> bytes = Pattern(257);
        // One byte over a block is refused before anything is stored. 256 bytes then fill block 0
        // exactly, and position 256 is already the start of block 1.
        writer.UpdateWriteCache(bytes.data(), 257);
        CHECK_EQUAL(0ul, writer.GetPosition());
        writer.UpdateWriteCache(bytes.data(), 256);
        CHECK_EQUAL(256ul, writer.GetPosition());
        CHECK(writer.CompleteWriting());
    }
}

SUITE(MemoryCacheTests)
{
    TEST(BlockMemoryCacheWriter_CompleteWriting_KeepsOneBlockMoreThanFullBlocks)
    {
        // Bytes written and blocks expected, size / 256 + 1: 512 bytes fill blocks 0 and 1 and
        // leave the writer at the start of block 2, so 3 are kept; 511 end inside block 1, so 2.
        const unsigned long cases[][2] = {{512, 3}, {0, 1}, {511, 2}, {100, 1}};
        for (const auto& c : cases)
        {
            BlockMemoryCacheWriter sink(kMemTempAlloc);
            CachedWriter writer;
            writer.InitWrite(sink);
            const std::vector<std::uint8_t> bytes = Pattern(c[0]);
            // For 0 bytes Write returns at once, and block 0, locked by InitWrite, is the one
            // counted.
            writer.Write(bytes.data(), bytes.size());
            CHECK(writer.CompleteWriting());
            CHECK_EQUAL(c[0], sink.GetFileLength());
            CHECK_EQUAL(c[1], sink.GetBlockCount());
            CHECK_EQUAL(0, sink.GetLockCount());
        }
    }

    TEST(BlockMemoryCacheWriter_ReadsBackThroughMemoryCacherReadBlocks)
    {
        BlockMemoryCacheWriter sink(kMemTempAlloc);
        CachedWriter writer;
        writer.InitWrite(sink);
        const std::vector<std::uint8_t> bytes = Pattern(1300);
        writer.Write(bytes.data(), bytes.size());
        CHECK(writer.CompleteWriting());

        // Reads the sink's own blocks, as the address check at the end shows, so the sink has to
        // outlive it.
        MemoryCacherReadBlocks source(sink.GetCacheBlocks(), sink.GetFileLength(), 256);
        CachedReader reader;
        reader.InitRead(source, 0, source.GetFileLength());
        std::vector<std::uint8_t> back(1300);
        // 10 bytes, then a read with whole blocks (served by ReadFileCache).
        reader.Read(back.data(), 10);
        // From position 10 this takes 246 bytes to the boundary, four whole blocks up to 1280 and
        // a tail of 20.
        reader.Read(back.data() + 10, 1290);
        CHECK_EQUAL(1300ul, reader.End());
        CHECK(!reader.HasOutOfBoundsError());
        CHECK_ARRAY_EQUAL(bytes.data(), back.data(), 1300);
        CHECK(source.GetAddressOfMemory() == sink.GetCacheBlocks()[0]);
    }

    TEST(MemoryCacheReader_Blocks_EndAtTheArraySize)
    {
        dynamic_array<std::uint8_t> data(kMemTempAlloc);
        data.resize_initialized(300, 1);
        MemoryCacheReader source(data);
        unsigned char* begin = nullptr;
        unsigned char* end = nullptr;
        // Block 1 covers 256 to 511, but the array ends at 300, so 44 bytes are handed out.
        source.LockCacheBlock(1, &begin, &end);
        CHECK(begin == data.data() + 256);
        CHECK(end == data.data() + 300);
        source.UnlockCacheBlock(1);
        // Block 2 starts past the array's end. The lock counts although no memory is given, so it
        // needs its unlock.
        source.LockCacheBlock(2, &begin, &end);
        CHECK(begin == nullptr && end == nullptr);
        source.UnlockCacheBlock(2);
        CHECK_EQUAL(0, source.GetLockCount());
        CHECK(source.GetAddressOfMemory() == data.data());
    }

    TEST(MemoryCacheReader_ReadsAtTheEndOfTheArray)
    {
        dynamic_array<std::uint8_t> data(kMemTempAlloc);
        data.resize_initialized(512, 9);
        MemoryCacheReader source(data);
        CachedReader reader;
        reader.InitRead(source, 0, 512);
        // The end of the range is a valid position even though block 2 has no memory: CachedReader
        // puts a block of no bytes in its place. The one-byte read then fails and does not move
        // the position.
        reader.SetPosition(512);
        CHECK(!reader.HasOutOfBoundsError());
        ExpectLogMessageTriggeredByTest(LogType_Error, MemoryStreamCorruptedMessage().c_str());
        std::uint8_t byte = 1;
        reader.Read(byte);
        CHECK_EQUAL(0, byte);
        CHECK_EQUAL(512ul, reader.End());
    }

    TEST(GetAddressOfMemory_IsAnErrorForStreamsWithoutOneBlock)
    {
        // Its memory is in separate blocks, so the base version answers, with an error and null.
        BlockMemoryCacheWriter sink(kMemTempAlloc);
        ExpectLogMessageTriggeredByTest(LogType_Error, "GetAddressOfMemory called on CacheWriterBase which does not support it");
        CHECK(sink.GetAddressOfMemory() == nullptr);
        RecordingSource source(10, 256);
        ExpectLogMessageTriggeredByTest(LogType_Error, "GetAddressOfMemory called on CacheReaderBase which does not support it");
        CHECK(source.GetAddressOfMemory() == nullptr);
    }

    TEST(ReadFileCache_CopiesTheOverlapOfEachBlock)
    {
        RecordingSource source(1000, 256);
        std::vector<std::uint8_t> bytes(600, 0xEE);
        // Bytes 200 to 799 touch four blocks, with 56, 256, 256 and 32 bytes taken from them.
        ReadFileCache(source, bytes.data(), 200, 600);
        bool same = true;
        for (unsigned long i = 0; i < 600; ++i)
            same = same && bytes[i] == PatternByte(200 + i);
        CHECK(same);
        CHECK_EQUAL(4u, source.lockedBlocks.size());
        CHECK_EQUAL(0, source.lockCount);
        // An empty request locks nothing, so the count stays at 4.
        ReadFileCache(source, bytes.data(), 0, 0);
        CHECK_EQUAL(4u, source.lockedBlocks.size());
    }
}
