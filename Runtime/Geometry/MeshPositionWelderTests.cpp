/*
 * Checks the welder through the index that Add returns and the size of the array it fills: merging
 * by distance, refusing at the limit, and finding old positions again after thousands of
 * additions. Each test starts from its own empty array, and the order of its Add calls matters,
 * because a position can merge only into one added before it.
 */
#include "Runtime/Geometry/MeshPositionWelder.h"

#include <UnitTest++/UnitTest++.h>
#include <limits>

SUITE(MeshPositionWelderTests)
{
    TEST(Add_MergesIntoTheFirstPositionWithinEpsilonOnBothAxes)
    {
        dynamic_array<Vector2f> positions;
        MeshPositionWelder welder(positions, 1e-5F, 100);
        const struct
        {
            Vector2f position;
            int index;
        } cases[] = {
            {Vector2f(1, 1), 0},
            {Vector2f(1.000005F, 0.999995F), 0},  // within on both axes
            {Vector2f(1.00003F, 1), 1},            // too far on x
            {Vector2f(1, 1.00003F), 2},            // too far on y
            {Vector2f(1.000015F, 1), 3},
            {Vector2f(1.000008F, 1), 0},           // within 0 and 3: the first wins
            {Vector2f(-3, 7), 4},
            {Vector2f(-3, 7), 4},
        };
        // The sixth case lies 0.000008 from position 0 and 0.000007 from position 3, so a search
        // for the nearest would return 3.
        for (const auto& c : cases)
            CHECK_EQUAL(c.index, welder.Add(c.position));
        CHECK_EQUAL(5u, positions.size());
    }

    TEST(Add_StopsAtTheLimitButStillMerges)
    {
        dynamic_array<Vector2f> positions;
        MeshPositionWelder welder(positions, 1e-5F, 2);
        CHECK_EQUAL(0, welder.Add(Vector2f(0, 0)));
        CHECK_EQUAL(1, welder.Add(Vector2f(5, 0)));
        CHECK_EQUAL(-1, welder.Add(Vector2f(9, 9)));
        CHECK_EQUAL(1, welder.Add(Vector2f(5, 0)));
        CHECK_EQUAL(2u, positions.size());
    }

    TEST(Add_KeepsFindingPositionsAcrossGrowthAndFarCoordinates)
    {
        dynamic_array<Vector2f> positions;
        MeshPositionWelder welder(positions, 1e-5F, 100000);
        // Neighbours are 0.5 or 0.25 apart, far beyond epsilon, so each gets a new index.
        for (int i = 0; i < 5000; ++i)
            CHECK_EQUAL(i, welder.Add(Vector2f((float)(i % 71) * 0.5F, (float)(i / 71) * 0.25F)));
        for (int i = 0; i < 5000; i += 37)
            CHECK_EQUAL(i, welder.Add(Vector2f((float)(i % 71) * 0.5F, (float)(i / 71) * 0.25F)));
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const int huge = welder.Add(Vector2f(3e30F, -3e30F));
        CHECK_EQUAL(huge, welder.Add(Vector2f(3e30F, -3e30F)));
        // NaN compares false with everything, so neither call can merge, even with the other.
        CHECK(welder.Add(Vector2f(nan, 0)) != welder.Add(Vector2f(nan, 0)));
    }
}
