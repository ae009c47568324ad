/*
 * Checks FNVHash against a second route to the same value: a plain FNV-1a written out here,
 * followed by the avalanche steps of Mix. The plain hash is first held against known values, so
 * the later comparisons rest on a tested reference. ASCII texts must then agree with it, while the
 * samples holding bytes from 0x80 up must not.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Utilities/FNVHash.h"

namespace
{
    // The published FNV-1a, bytes taken unsigned.
    uint32_t PlainFNV1a(const char* text)
    {
        uint32_t h = 2166136261u;
        for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != 0; ++c)
        {
            h ^= *c;
            h *= 16777619u;
        }
        return h;
    }

    uint32_t Mix(uint32_t h)
    {
        // Unsigned 32-bit arithmetic, so overflow wraps by definition. The order of the five steps
        // is part of the result.
        h += h << 13;
        h ^= h >> 7;
        h += h << 3;
        h ^= h >> 17;
        h += h << 5;
        return h;
    }
}

SUITE(FNVHashTests)
{
    TEST(ReferenceFNV1a_MatchesPublishedVectors)
    {
        CHECK_EQUAL(0x811C9DC5u, PlainFNV1a(""));
        CHECK_EQUAL(0xE40C292Cu, PlainFNV1a("a"));
        CHECK_EQUAL(0xBF9CF968u, PlainFNV1a("foobar"));
    }

    TEST(AsciiText_IsMixedFNV1a)
    {
        const char* texts[] = {"", "a", "foobar", "Horizontal", "Mouse ScrollWheel"};
        for (const char* text : texts)
            CHECK_EQUAL(Mix(PlainFNV1a(text)), FNVHash(text));
        CHECK_EQUAL(FNVHash(""), FNVHash(nullptr));
    }

    // Bytes from 0x80 are sign-extended before the XOR.
    TEST(HighBytes_DifferFromPlainFNV1a)
    {
        const char* texts[] = {"\x80", "caf\xC3\xA9", "\xFF\xFE", "a\x7F"};
        CHECK(Mix(PlainFNV1a(texts[0])) != FNVHash(texts[0]));
        CHECK(Mix(PlainFNV1a(texts[1])) != FNVHash(texts[1]));
        CHECK(Mix(PlainFNV1a(texts[2])) != FNVHash(texts[2]));
        // 0x7F is the last byte with a clear top bit: sign extension leaves it alone and both
        // hashes agree.
        CHECK_EQUAL(Mix(PlainFNV1a(texts[3])), FNVHash(texts[3]));

        // One 0x80 byte: (basis ^ 0xFFFFFF80) * prime, then the mix.
        CHECK_EQUAL(Mix((2166136261u ^ 0xFFFFFF80u) * 16777619u), FNVHash("\x80"));
    }
}
