/*
 * Pins the bit stream's wire layout by comparing whole byte lists, then reads the same streams
 * back. It also covers two users of the stream, socket addresses and length-prefixed strings. The
 * failure cases check that a refused read leaves the read offset, and for strings the output too,
 * as it was.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/SystemAddress.h"
#include <string>
#include <vector>

using legacynet::BitStream;

namespace
{
// Widening to unsigned lets the result be compared directly with the lists of expected numbers.
// The last byte is included even when only some of its bits are used.
std::vector<unsigned> Bytes(const BitStream& stream)
{
    return std::vector<unsigned>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}
}

SUITE(LegacyNetBitStreamTests)
{
    TEST(Write_BitsGoMostSignificantFirstAndValuesBigEndian)
    {
        BitStream stream;
        stream.Write1();
        stream.Write0();
        stream.Write1();
        stream.Write(uint16_t(0x1234)); // unaligned: shifts across bytes
        CHECK_EQUAL(19u, stream.GetNumberOfBitsUsed());
        // 101 then 0001 0010 0011 0100 -> 1010 0010 0100 0110 100x xxxx
        const std::vector<unsigned> expected = {0xA2, 0x46, 0x80};
        CHECK(expected == Bytes(stream));

        BitStream aligned;
        aligned.Write(uint32_t(0x01020304));
        // Minus one in two's complement is the single byte 0xFF.
        aligned.Write(int8_t(-1));
        const std::vector<unsigned> alignedBytes = {1, 2, 3, 4, 0xFF};
        CHECK(alignedBytes == Bytes(aligned));
    }

    TEST(WriteBits_RightAlignedTakesWholeBytesThenLowBitsOfTheLast)
    {
        // The value is passed by address, so its bytes go out in memory order, and the expected
        // lists assume the lowest byte comes first. With 29 bits of 0x12345678, the bytes 0x78,
        // 0x56 and 0x34 go whole, then the low five bits of 0x12, 10010, fill the top of the last
        // byte as 0x90.
        struct Case { uint32_t value; unsigned bits; std::vector<unsigned> bytes; };
        const Case cases[] = {
            // 300 = 0x012C in 14 bits: 0x2C, then the low 6 bits of 0x01 -> 0000 01xx
            {300, 14, {0x2C, 0x04}},
            {0x3FF, 10, {0xFF, 0xC0}},
            {5, 3, {0xA0}},
            {0x12345678, 29, {0x78, 0x56, 0x34, 0x90}},
            {0xAB, 8, {0xAB}},
        };
        for (const Case& c : cases)
        {
            BitStream stream;
            stream.WriteBits(&c.value, c.bits);
            CHECK_EQUAL(c.bits, stream.GetNumberOfBitsUsed());
            CHECK(c.bytes == Bytes(stream));
            // Must start at zero, because ReadBits writes only the bytes that the bit count
            // touches and the comparison covers all four.
            uint32_t back = 0;
            CHECK(stream.ReadBits(&back, c.bits));
            CHECK_EQUAL(c.value, back);
            CHECK_EQUAL(0u, stream.GetNumberOfUnreadBits());
        }
    }

    TEST(Reads_FailWithoutMovingWhenTooFewBitsRemain)
    {
        const unsigned char data[] = {0xFF, 0x01};
        BitStream stream(data, sizeof(data));
        uint32_t wide = 0;
        // Sixteen bits are held, so 32 and 17 are both too many, and the offset has to stay at
        // zero for the single-bit read that follows.
        CHECK(!stream.Read(wide));
        CHECK_EQUAL(0u, stream.GetReadOffset());
        CHECK(!stream.ReadBits(&wide, 17));
        CHECK(!stream.IgnoreBits(17));
        bool bit = false;
        REQUIRE CHECK(stream.ReadBit(bit));
        CHECK(bit);
        // 15 bits left: a 16-bit read fails, 15 single bits do not.
        uint16_t narrow = 0;
        CHECK(!stream.Read(narrow));
        CHECK(stream.IgnoreBits(15));
        CHECK(!stream.ReadBit(bit));
        unsigned char none[1];
        // A read of no bytes succeeds even with the stream used up.
        CHECK(stream.ReadBytes(none, 0));
    }

    TEST(WriteStream_AppendsAnotherStreamBitForBit)
    {
        BitStream first;
        first.Write1();
        BitStream second;
        second.Write0();
        second.Write(uint8_t(0xFF));
        // The source starts with a 0 and the target ends after one bit, so the result is 1, 0 and
        // eight ones: 1011 1111 11, or 0xBF 0xC0.
        first.WriteStream(second);
        CHECK_EQUAL(10u, first.GetNumberOfBitsUsed());
        const std::vector<unsigned> expected = {0xBF, 0xC0};
        CHECK(expected == Bytes(first));
    }

    TEST(SystemAddress_TravelsAsComplementedOctetsAndPort)
    {
        legacynet::SystemAddress address;
        CHECK(address.IsUnassigned());
        REQUIRE CHECK(address.SetFromText("127.0.0.1", 25000));
        CHECK_EQUAL(std::string("127.0.0.1:25000"), address.ToString());
        CHECK_EQUAL(std::string("127.0.0.1"), address.ToString(false));
        // A refused text has to leave the address as it was, which the unchanged port shows.
        CHECK(!address.SetFromText("not.an.address", 1));
        CHECK_EQUAL(25000, address.port);

        BitStream stream;
        address.Write(stream);
        // The octets are inverted, 127 (0x7F) to 0x80, 0 to 0xFF and 1 to 0xFE, while the port
        // 25000 goes out plainly as 0x61A8.
        const std::vector<unsigned> expected = {0x80, 0xFF, 0xFF, 0xFE, 0x61, 0xA8};
        CHECK(expected == Bytes(stream));
        legacynet::SystemAddress back;
        CHECK(back.Read(stream));
        CHECK(back == address);
        // The first read took all six bytes, so a second finds nothing.
        CHECK(!back.Read(stream));
    }

    TEST(WireString_BoundedByItsLimitAndByTheBytesLeft)
    {
        BitStream stream;
        legacynet::WriteWireString(stream, "hello");
        // Longer than the limit, so the writer has to shorten it; the count it writes must match
        // the shortened text or the read below would fail.
        legacynet::WriteWireString(stream, std::string(5000, 'a'));
        std::string text;
        REQUIRE CHECK(legacynet::ReadWireString(stream, text));
        CHECK_EQUAL(std::string("hello"), text);
        REQUIRE CHECK(legacynet::ReadWireString(stream, text));
        CHECK_EQUAL(size_t(legacynet::kMaxWireStringLength), text.size());

        struct Case { std::vector<unsigned char> bytes; };
        const Case refused[] = {
            {{0x00}},                   // no room for the count
            {{0x00, 0x05, 'a', 'b'}},   // count beyond the bytes left
            {{0x10, 0x00}},             // 4096: above the limit
        };
        for (const Case& c : refused)
        {
            BitStream damaged(c.bytes.data(), c.bytes.size());
            std::string kept = "kept";
            CHECK(!legacynet::ReadWireString(damaged, kept));
            CHECK_EQUAL(std::string("kept"), kept);
            // The offset is back at zero even in the cases where the two count bytes could be
            // read.
            CHECK_EQUAL(0u, damaged.GetReadOffset());
        }
    }
}
