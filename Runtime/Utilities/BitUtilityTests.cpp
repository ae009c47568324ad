/*
 * Checks the bit helpers against tables of masks, with the weight on the edges: zero, all bits
 * set, and the top bit.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Utilities/BitUtility.h"

SUITE(BitUtilityTests)
{
    TEST(Math_BitsInMask32)
    {
        struct Case { uint32_t mask; int bits; };
        // 0x7FFFF000 has 31 low bits less the 12 cleared ones, giving 19.
        const Case cases[] = {
            {0u, 0}, {0xFFFFFFFFu, 32}, {1u, 1}, {0x80000000u, 1}, {0x80000001u, 2},
            {0x00010101u, 3}, {0xFFFFFF00u, 24}, {0x7FFFF000u, 19},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.bits, BitsInMask(c.mask));
    }

    TEST(Math_BitsInMask64)
    {
        struct Case { uint64_t mask; int bits; };
        // Masks with bits in both halves would expose a count cut to 32 bits: the last has 32
        // above and 11 below, 43 in all.
        const Case cases[] = {
            {0ull, 0}, {~0ull, 64}, {1ull << 63, 1}, {(1ull << 63) | 1ull, 2}, {0x0000000100000001ull, 2},
            {0x8000000100000001ull, 3}, {0xFFFFFF0000000000ull, 24}, {0x00000000FFFFE000ull, 19},
            {0xFFFFFFFF000007FFull, 43},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.bits, BitsInMask64(c.mask));
    }

    TEST(Math_HighestBit)
    {
        struct Case { uint32_t mask; int bit; };
        // Lower bits do not matter: 2 and 3 both give 1.
        const Case cases[] = { {0u, -1}, {1u, 0}, {2u, 1}, {3u, 1}, {0x80000000u, 31}, {0xFFFFFFFFu, 31} };
        for (const Case& c : cases)
            CHECK_EQUAL(c.bit, HighestBit(c.mask));
    }
}
