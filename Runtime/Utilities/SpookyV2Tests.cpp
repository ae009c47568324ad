#include <UnitTest++/UnitTest++.h>
#include "Runtime/Utilities/SpookyV2.h"
#include <cstring>
#include <vector>

namespace
{
    // The SMHasher verification code (see MurmurHashTests) of the 128-bit
    // form with both seeds set to the 32-bit seed. Lengths 0 to 255 cover
    // the short path and the first long ones; the final 4096-byte hash runs
    // the block loop.
    uint32_t VerificationCode128()
    {
        uint8_t key[256];
        std::vector<uint64_t> results(2 * 256);
        for (int i = 0; i < 256; ++i)
        {
            key[i] = uint8_t(i);
            uint64_t h1 = uint64_t(256 - i), h2 = uint64_t(256 - i);
            SpookyHash::Hash128(key, size_t(i), &h1, &h2);
            results[2 * i] = h1;
            results[2 * i + 1] = h2;
        }
        uint64_t h1 = 0, h2 = 0;
        SpookyHash::Hash128(results.data(), results.size() * 8, &h1, &h2);
        return uint32_t(h1);
    }

    // The message of the algorithm's published test: byte i is i + 128.
    struct PublishedMessage
    {
        PublishedMessage()
        {
            for (int i = 0; i < 512; ++i)
                bytes[i] = uint8_t(i + 128);
        }
        uint8_t bytes[512];
    };
}

SUITE(SpookyV2Tests)
{
    TEST(Hash128_GivesSMHasherVerificationCode)
    {
        CHECK_EQUAL(0x893CFCBEu, VerificationCode128());
    }

    TEST_FIXTURE(PublishedMessage, Hash32_MatchesPublishedResults_ForShortMessages)
    {
        const uint32_t expected[8] = {0x6BF50919u, 0x70DE1D26u, 0xA2B37298u, 0x35BC5FBFu,
                                      0x8223B279u, 0x5BCB315Eu, 0x53FE88A1u, 0xF9F1A233u};
        for (size_t length = 0; length < 8; ++length)
            CHECK_EQUAL(expected[length], SpookyHash::Hash32(bytes, length, 0));
    }

    // 191 bytes is the longest message of the short path, 192 the shortest
    // of the block path.
    TEST_FIXTURE(PublishedMessage, Hash128_ShortAndLongPathBoundary)
    {
        struct Case { size_t length; uint64_t h1; uint64_t h2; };
        const Case cases[] = {
            {191, 0x57067B56E13D9E19ull, 0x2F4AF0DC8BE304D6ull},
            {192, 0x246ED6EE77E012BDull, 0xD3AEED226839E477ull},
        };
        for (const Case& c : cases)
        {
            uint64_t h1 = 0, h2 = 0;
            SpookyHash::Hash128(bytes, c.length, &h1, &h2);
            CHECK_EQUAL(c.h1, h1);
            CHECK_EQUAL(c.h2, h2);
        }
    }

    TEST_FIXTURE(PublishedMessage, Streaming_EqualsOneShot_ForEverySplit)
    {
        const size_t lengths[] = {0, 1, 15, 16, 31, 95, 96, 97, 191, 192, 193, 287, 288, 383, 384, 500};
        const size_t pieces[] = {1, 7, 95, 96, 100, 191, 192, 512};
        for (size_t length : lengths)
        {
            uint64_t expected1 = 0x0123456789ABCDEFull, expected2 = 0xFEDCBA9876543210ull;
            SpookyHash::Hash128(bytes, length, &expected1, &expected2);
            for (size_t piece : pieces)
            {
                SpookyHash stream;
                stream.Init(0x0123456789ABCDEFull, 0xFEDCBA9876543210ull);
                for (size_t offset = 0; offset < length; offset += piece)
                    stream.Update(bytes + offset, std::min(piece, length - offset));
                uint64_t h1, h2;
                stream.Final(&h1, &h2);
                CHECK_EQUAL(expected1, h1);
                CHECK_EQUAL(expected2, h2);
            }
        }
    }
}
