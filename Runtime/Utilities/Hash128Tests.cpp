#include <UnitTest++/UnitTest++.h>
#include "Runtime/Utilities/Hash128.h"
#include <string>

namespace
{
    Hash128 CountingBytes()
    {
        char bytes[16];
        for (int i = 0; i < 16; ++i)
            bytes[i] = char(i);
        return Hash128(bytes, 16);
    }

    std::string Text(const core::string& s) { return std::string(s.c_str(), s.size()); }
}

SUITE(Hash128Tests)
{
    TEST(ToString_WritesBytesInOrder_HighNibbleFirst)
    {
        CHECK_EQUAL("000102030405060708090a0b0c0d0e0f", Text(Hash128ToString(CountingBytes())));
        CHECK_EQUAL("00000000000000000000000000000000", Text(Hash128ToString(Hash128())));
        // Words are little-endian: word 0 = bytes 0..3.
        CHECK_EQUAL("78563412efbeadde0100000000000080", Text(Hash128ToString(0x12345678u, 0xDEADBEEFu, 1u, 0x80000000u)));
    }

    TEST(StringToHash128_RoundTripsBothCases)
    {
        CHECK(CountingBytes() == StringToHash128(Hash128ToString(CountingBytes())));
        CHECK(CountingBytes() == StringToHash128(core::string("000102030405060708090A0B0C0D0E0F")));
    }

    TEST(StringToHash128_PartialAndMalformedText)
    {
        struct Case { const char* text; const char* expected; };
        const Case cases[] = {
            {"deadbeef", "deadbeef000000000000000000000000"},              // bytes 0..3 only
            {"abc", "ab000000000000000000000000000000"},                   // odd last character ignored
            {"zz12", "00120000000000000000000000000000"},                  // non-hex counts as 0
            {"000102030405060708090a0b0c0d0e0fff", "000102030405060708090a0b0c0d0e0f"},  // past 32 ignored
            {"", "00000000000000000000000000000000"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, Text(Hash128ToString(StringToHash128(core::string(c.text)))));
        CHECK(StringToHash128(nullptr, 10) == Hash128());
    }

    TEST(Set_CopiesAtMost16Bytes_AndZeroesTheRest)
    {
        Hash128 hash = CountingBytes();
        hash.Set("\x01\x02", 2);
        CHECK_EQUAL("01020000000000000000000000000000", Text(Hash128ToString(hash)));
        hash.Set("0123456789abcdefXYZ", 19);
        CHECK_EQUAL("30313233343536373839616263646566", Text(Hash128ToString(hash)));
    }

    TEST(Ordering_ComparesHalvesAsUnsigned)
    {
        CHECK(Hash128(1, 0xFFFFFFFFFFFFFFFFull) < Hash128(2, 0));
        CHECK(Hash128(5, 1) < Hash128(5, 0x8000000000000000ull));
        CHECK(Hash128(0x7FFFFFFFFFFFFFFFull, 0) < Hash128(0x8000000000000000ull, 0));
        CHECK(!(Hash128(5, 1) < Hash128(5, 1)));
    }

    TEST(PackToUInt32_XorsTheWords)
    {
        CHECK_EQUAL(0x12345678u ^ 0x9ABCDEF0u ^ 0x0F0F0F0Fu ^ 0x11111111u,
                    Hash128(0x12345678u, 0x9ABCDEF0u, 0x0F0F0F0Fu, 0x11111111u).PackToUInt32());
    }
}
