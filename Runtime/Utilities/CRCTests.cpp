/*
 * Checks the running CRC against the standard check value, against zlib's own result and on empty
 * input. Data goes in both whole and in pieces, and the two must agree because the register
 * returned by one feed is the full state for the next; CRCDone is applied once, after the last
 * piece.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Utilities/CRC.h"
#include <random>
#include <vector>
#include <zlib.h>

namespace
{
    uint32_t CRCOf(const void* bytes, size_t length)
    {
        return CRCDone(CRCFeed(CRCBegin(), bytes, length));
    }
}

SUITE(CRCTests)
{
    TEST(CheckValue_WholeAndInPieces)
    {
        CHECK_EQUAL(0xCBF43926u, CRCOf("123456789", 9));
        uint32_t crc = CRCFeed(CRCBegin(), "1234", 4);
        crc = CRCFeed(crc, "56789", 5);
        CHECK_EQUAL(0xCBF43926u, CRCDone(crc));
    }

    TEST(EmptyFeed_LeavesRegisterUnchanged)
    {
        // The null pointer is never read, since a length of 0 returns first.
        CHECK_EQUAL(0x12345678u, CRCFeed(0x12345678u, nullptr, 0));
        CHECK_EQUAL(0u, CRCOf("", 0));
    }

    TEST(RandomBuffers_MatchZlib_WholeAndSplit)
    {
        std::mt19937 random(20240611u);
        std::vector<uint8_t> data(1 << 20);
        for (uint8_t& b : data)
            b = uint8_t(random());
        const size_t lengths[] = {0, 1, 2, 3, 7, 8, 255, 4096, 65535, 65537, 333333, 1 << 20};
        for (size_t length : lengths)
        {
            uint32_t expected = uint32_t(crc32_z(0, data.data(), length));
            CHECK_EQUAL(expected, CRCOf(data.data(), length));

            // Odd-sized pieces at random split points.
            uint32_t crc = CRCBegin();
            size_t offset = 0;
            while (offset < length)
            {
                // Capped at what is left, so offset ends exactly on length.
                size_t piece = std::min<size_t>(length - offset, 1 + random() % 9973);
                crc = CRCFeed(crc, data.data() + offset, piece);
                offset += piece;
            }
            CHECK_EQUAL(expected, CRCDone(crc));
        }
    }
}
