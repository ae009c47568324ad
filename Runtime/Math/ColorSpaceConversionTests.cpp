/*
 * Checks both scalar conversions at exactly 1, at points on their other branches, and as a round
 * trip.
 */
#include "Runtime/Math/ColorSpaceConversion.h"

#include <UnitTest++/UnitTest++.h>

SUITE(ColorSpaceConversionTests)
{
TEST(ConvertFloatValueOne)
{
    CHECK_EQUAL(1.0f, GammaToLinearSpace(1.0f));
    CHECK_EQUAL(1.0f, LinearToGammaSpace(1.0f));
}

TEST(Conversions_OnEachBranch_MatchTheCurves)
{
    struct Case
    {
        float value, toLinear, toGamma;
    };
    // The value 0.002 lies on both straight segments: 0.002 / 12.92 = 0.000154799 and 0.002 *
    // 12.92 = 0.02584. At -1 only the conversion to gamma limits its result to 0.
    const Case cases[] = {
        {-1.0f, -0.0773994f, 0.0f},
        {0.0f, 0.0f, 0.0f},
        {0.002f, 0.000154799f, 0.02584f},
        {0.04045f, 0.0031308f, 0.2222055f},
        {0.5f, 0.2140412f, 0.7353569f},
        {2.0f, 4.5947936f, 1.3703510f},
    };
    for (const Case& c : cases)
    {
        CHECK_CLOSE(c.toLinear, GammaToLinearSpace(c.value), 1e-6f);
        CHECK_CLOSE(c.toGamma, LinearToGammaSpace(c.value), 1e-6f);
    }
}

TEST(Conversions_AreInverse_WithinTheUnitRange)
{
    for (int i = 0; i <= 100; ++i)
    {
        const float v = (float)i / 100.0f;
        CHECK_CLOSE(v, LinearToGammaSpace(GammaToLinearSpace(v)), 1e-5f);
    }
}
}
