/*
 * Checks the buffer through exact positions, sizes and capacities, so a change to the alignment
 * rule or the growth formula shows up here. Values go in with Append and come back through Read,
 * which must be called with the same types in the same order, because the buffer stores no type
 * information. The later tests cover growth, copying, reading past the end and refused growth.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Containers/GrowableBuffer.h"
#include "Runtime/Testing/NativeTestReporter.h"

namespace
{
    struct ThreeInts
    {
        int32_t a, b, c;
    };

    // The alignment also pads sizeof to 64, so one value fills 64 bytes although it holds a single
    // int.
    struct alignas(64) Aligned64
    {
        int32_t first;
    };
}

SUITE(GrowableBufferTests)
{
    TEST(GrowableBuffer_Created_IsEmpty_NonEmptyCapacity)
    {
        GrowableBuffer buf(256, 8192);
        CHECK_EQUAL(0u, buf.size());
        CHECK(buf.capacity() > 0);
    }

    TEST(GrowableBuffer_BasicWriteRead_Works)
    {
        GrowableBuffer buf(256, 8192);
        CHECK_EQUAL(0u, buf.Append(int32_t(-1337)));
        CHECK_EQUAL(4u, buf.Append(char(11)));
        // The char ends at 5, which rounds up to 8 for a float: (5 + 3) & ~3.
        CHECK_EQUAL(8u, buf.Append(7.5f));
        CHECK_EQUAL(12u, buf.Append(ThreeInts{1, 2, 3}));

        uint32_t position = 0;
        CHECK_EQUAL(-1337, buf.Read<int32_t>(position));
        CHECK_EQUAL(11, buf.Read<char>(position));
        CHECK_EQUAL(7.5f, buf.Read<float>(position));
        ThreeInts record = buf.Read<ThreeInts>(position);
        CHECK_EQUAL(1, record.a);
        CHECK_EQUAL(2, record.b);
        CHECK_EQUAL(3, record.c);
        CHECK_EQUAL(24u, buf.size());
        // Read skips the same padding as Append, so the position lands exactly on the size.
        CHECK_EQUAL(buf.size(), position);
    }

    TEST(GrowableBuffer_DataAlignment_Works)
    {
        GrowableBuffer buf(256, 8192);
        struct Step { uint32_t position; uint32_t size; };
        const Step expected[] = {{0, 1}, {1, 2}, {8, 16}, {16, 20}, {64, 128}};
        Step got[5];
        // Braced initializers run left to right, so size() is taken after the append.
        got[0] = {buf.Append(uint8_t(7)), buf.size()};
        got[1] = {buf.Append(uint8_t(8)), buf.size()};
        got[2] = {buf.Append(2.5), buf.size()};
        // An int fits at 16 without a gap and ends at 20; the next value then skips to 64 and ends
        // at 128.
        got[3] = {buf.Append(int32_t(-1337)), buf.size()};
        got[4] = {buf.Append(Aligned64{12345}), buf.size()};
        for (int i = 0; i < 5; ++i)
        {
            CHECK_EQUAL(expected[i].position, got[i].position);
            CHECK_EQUAL(expected[i].size, got[i].size);
        }
        // Positions are aligned relative to the start of the data, so the start itself must be
        // 64-byte aligned for the addresses to be aligned too.
        CHECK_EQUAL(0u, reinterpret_cast<uintptr_t>(buf.data()) % 64);

        uint32_t position = 0;
        CHECK_EQUAL(7, buf.Read<uint8_t>(position));
        CHECK_EQUAL(8, buf.Read<uint8_t>(position));
        CHECK_EQUAL(2.5, buf.Read<double>(position));
        CHECK_EQUAL(-1337, buf.Read<int32_t>(position));
        CHECK_EQUAL(12345, buf.Read<Aligned64>(position).first);
        CHECK_EQUAL(128u, position);
    }

    TEST(GrowableBuffer_PreservesData_WhenGrowing)
    {
        GrowableBuffer buf(4, 16);
        CHECK_EQUAL(4u, buf.capacity());
        buf.Append(uint32_t(1337));
        CHECK_EQUAL(4u, buf.size());
        CHECK_EQUAL(4u, buf.capacity());  // an exact fit does not grow
        buf.Append(uint32_t(456));
        CHECK_EQUAL(8u, buf.size());
        // The second value needs 4 bytes, less than the step, so the capacity becomes 4 + 16 = 20.
        CHECK_EQUAL(20u, buf.capacity());
        const uint32_t* words = reinterpret_cast<const uint32_t*>(buf.data());
        CHECK_EQUAL(1337u, words[0]);
        CHECK_EQUAL(456u, words[1]);
    }

    TEST(GrowableBuffer_CanGrowByMoreThanStepIfNeeded)
    {
        GrowableBuffer buf(4, 4);
        CHECK_EQUAL(4u, buf.capacity());
        buf.Append(uint32_t(12345));
        buf.Append(uint32_t(23456));
        CHECK_EQUAL(8u, buf.size());
        CHECK_EQUAL(8u, buf.capacity());
        // The double needs 8 bytes, more than the step of 4, so the capacity goes from 8 to 8 + 8
        // = 16.
        CHECK_EQUAL(8u, buf.Append(13.5));
        CHECK_EQUAL(16u, buf.size());
        CHECK_EQUAL(16u, buf.capacity());
        uint32_t position = 0;
        CHECK_EQUAL(12345u, buf.Read<uint32_t>(position));
        CHECK_EQUAL(23456u, buf.Read<uint32_t>(position));
        CHECK_EQUAL(13.5, buf.Read<double>(position));
    }

    TEST(GrowableBuffer_Copy_IsIndependent)
    {
        GrowableBuffer original(8, 8);
        original.Append(uint32_t(1));
        original.Append(uint32_t(2));
        GrowableBuffer copy(original);
        // The original is full at 8 bytes, so this append makes it grow; the copy must keep its
        // own size and capacity.
        original.Append(uint32_t(3));
        CHECK_EQUAL(8u, copy.size());
        CHECK_EQUAL(8u, copy.capacity());
        uint32_t position = 4;
        CHECK_EQUAL(2u, copy.Read<uint32_t>(position));
        CHECK(copy.data() != original.data());
    }

    TEST(GrowableBuffer_ReadPastTheEnd_GivesZeroAndStops)
    {
        GrowableBuffer buf(16, 16);
        buf.Append(uint32_t(9));
        uint32_t position = 0;
        // Only 4 of the 8 bytes exist. The result is zero rather than a partial value, and the
        // position moves to the end at 4.
        CHECK_EQUAL(0.0, buf.Read<double>(position));
        CHECK_EQUAL(4u, position);
    }

    // Sizes are 32-bit: growth past 4 GB is refused, not wrapped.
    TEST(GrowableBuffer_GrowthPast4GB_IsRefused)
    {
        GrowableBuffer buf(8, 0xFFFFFFFFu);
        buf.Append(uint64_t(77));
        // The step exceeds the 4 bytes needed, so the request is 8 + 4294967295 = 4294967303,
        // above the 32-bit limit. The expectation is set before the append that logs the error.
        ExpectLogMessageTriggeredByTest(LogType_Error, "GrowableBuffer cannot grow to 4294967303 bytes");
        CHECK_EQUAL(GrowableBuffer::kAppendFailed, buf.Append(uint32_t(5)));
        CHECK_EQUAL(8u, buf.size());
        CHECK_EQUAL(8u, buf.capacity());
        // The refusal comes before the reallocation, so the first value is still readable.
        uint32_t position = 0;
        CHECK_EQUAL(77u, buf.Read<uint64_t>(position));
    }
}
