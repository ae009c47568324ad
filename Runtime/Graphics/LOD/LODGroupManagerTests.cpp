/*
 * Checks that PrevPowerOfTwo returns the lower bit of a uint8_t mask with one bit or two adjacent
 * bits.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/LOD/LODGroupManager.h"

SUITE(LODGroupManagerTests)
{
    TEST(PrevPowerOfTwoUInt8)
    {
        // Stops at 6, where the pair's upper bit is 1 << 7, the highest that fits.
        for (int i = 0; i < 7; ++i)
        {
            const uint8_t single = uint8_t(1 << i);
            const uint8_t pair = uint8_t((1 << i) | (1 << (i + 1)));
            CHECK_EQUAL(int(single), int(PrevPowerOfTwo(single)));
            CHECK_EQUAL(int(single), int(PrevPowerOfTwo(pair)));
        }
        // The top pair smears to 255: the 32-bit step gives 256 / 4.
        CHECK_EQUAL(64, int(PrevPowerOfTwo(192)));
        CHECK_EQUAL(128, int(PrevPowerOfTwo(128)));
    }
}
