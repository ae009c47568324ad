/*
 * Pins the noise to fixed values and to the properties its callers rely on: zeros on the lattice,
 * mirroring, period, range, and zero for non-finite input.
 */
#include "Runtime/Terrain/PerlinNoise/PerlinNoise.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <limits>

SUITE(PerlinNoiseTests)
{
TEST(Noise_AtCellCentre_IsTheGradientBlend)
{
    // The fade weight at 0.5 is 6/32 - 15/16 + 10/8 = 0.5, so the result is the plain mean of the
    // four corner terms, which here sum to -1.
    CHECK_CLOSE(-0.25f, PerlinNoise::Noise(0.5f, 0.5f), 1e-6f);
}

TEST(Noise_OnTheLattice_IsZero)
{
    // These cover the wrap at 256, a negative coordinate, and 1e30f, which has no fraction but is
    // far beyond the range of an int.
    const float points[][2] = {{0, 0}, {1, 0}, {0, 1}, {3, 7}, {255, 255}, {256, 1}, {-20, 1000}, {1e30f, 2}};
    for (const auto& p : points)
        CHECK_EQUAL(0.0f, PerlinNoise::Noise(p[0], p[1]));
}

TEST(Noise_IsMirroredInSignAndPeriodic)
{
    const float points[][2] = {{3.25f, 7.75f}, {0.125f, 200.5f}, {17.6f, 0.3f}, {254.9f, 255.5f}};
    for (const auto& p : points)
    {
        float n = PerlinNoise::Noise(p[0], p[1]);
        CHECK_EQUAL(n, PerlinNoise::Noise(-p[0], p[1]));
        CHECK_EQUAL(n, PerlinNoise::Noise(p[0], -p[1]));
        // Adding a period rounds away low bits of a fraction such as 17.6f, hence a tolerance here
        // and exact equality for the sign flips.
        CHECK_CLOSE(n, PerlinNoise::Noise(p[0] + 256.0f, p[1]), 1e-4f);
        CHECK_CLOSE(n, PerlinNoise::Noise(p[0], p[1] + 512.0f), 1e-4f);
    }
}

TEST(Noise_StaysWithinUnitRange)
{
    float lowest = 0.0f, highest = 0.0f;
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < 200; ++j)
        {
            float n = PerlinNoise::Noise(i * 0.13f, j * 0.17f);
            lowest = std::fmin(lowest, n);
            highest = std::fmax(highest, n);
        }
    // The inner bounds of -0.3 and 0.3 make a flat result fail too.
    CHECK(lowest >= -1.0f && lowest < -0.3f);
    CHECK(highest <= 1.0f && highest > 0.3f);
}

TEST(Noise_WithNonFiniteCoordinates_IsZero)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CHECK_EQUAL(0.0f, PerlinNoise::Noise(inf, 0.5f));
    CHECK_EQUAL(0.0f, PerlinNoise::Noise(0.5f, -inf));
    CHECK_EQUAL(0.0f, PerlinNoise::Noise(nan, nan));
}
}
