/*
 * Checks the scalar float helpers and the half-float conversions against literal results or values
 * computed a second way. Several tests walk a local table whose inputs sit on or near the points
 * where a helper changes its answer. The half-float test goes through all 65536 patterns,
 * comparing HalfToFloat with ReferenceHalfValue and sending each result back through
 * g_FloatToHalf. Comparisons are exact except for a few angle and wrapping results.
 */
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/HalfConversion.h"

#include <UnitTest++/UnitTest++.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

SUITE(FloatConversionTests)
{
const float kInfinity = std::numeric_limits<float>::infinity();

TEST(NANTests)
{
    struct Case
    {
        float value;
        bool expected;
    };
    const Case cases[] = {
        {std::bit_cast<float>(0x7FC00000u), true},  // quiet
        {std::bit_cast<float>(0x7F800001u), true},  // signalling, smallest payload
        {std::bit_cast<float>(0xFFFFFFFFu), true},  // negative, every payload bit
        {1.0f, false},
        {FLT_MAX, false},
        {kInfinity, false},
    };
    for (const Case& t : cases)
    {
        CHECK_EQUAL(t.expected, IsNAN(t.value));
        // Negation changes only the sign bit, which IsNAN masks off, so the answer must stay the
        // same.
        CHECK_EQUAL(t.expected, IsNAN(-t.value));
    }
}

// The half's value computed from its fields, independently of the bit tricks.
float ReferenceHalfValue(uint16_t half)
{
    // A half has 1 sign bit, 5 exponent bits and 10 mantissa bits. 0x3C00 gives exponent 15 and
    // mantissa 0, hence 1.0 * 2^0 = 1.
    const int exponent = (half >> 10) & 0x1F;
    const int mantissa = half & 0x3FF;
    const float sign = (half & 0x8000) ? -1.0f : 1.0f;
    // Zeros and denormals have no implicit leading 1, so the mantissa counts steps of 2^-24:
    // 0x0001 is 2^-24 and 0x03FF is 1023 * 2^-24.
    if (exponent == 0)
        return sign * std::ldexp((float)mantissa, -24);
    // The mantissa is ignored here, so a NaN pattern would come out as infinity; the caller checks
    // NaNs separately.
    if (exponent == 31)
        return sign * kInfinity;
    return sign * std::ldexp(1.0f + (float)mantissa / 1024.0f, exponent - 15);
}

TEST(FloatConversionTests_FloatToHalf)
{
    if (!g_FloatToHalf.m_Initialized)
        g_FloatToHalf.InitializePrecomputeTables();

    // Every pattern: signed zeros, denormals, infinities and NaN payloads.
    int wrongValues = 0, wrongRoundTrips = 0, firstWrong = -1;
    // The counter is wider than 16 bits because a uint16_t could never exceed 0xFFFF and the loop
    // would not end.
    for (uint32_t pattern = 0; pattern <= 0xFFFF; ++pattern)
    {
        const uint16_t half = (uint16_t)pattern;
        const float value = HalfToFloat(half);
        // Comparing bits rather than floats tells -0 from +0 and lets NaN payloads be compared,
        // since a NaN is not equal even to itself.
        const uint32_t bits = std::bit_cast<uint32_t>(value);
        const bool isNaN = ((half >> 10) & 0x1F) == 31 && (half & 0x3FF) != 0;
        // A NaN keeps its payload in the top mantissa bits.
        const bool valueRight = isNaN ? IsNAN(value) && (bits & 0x7FFFFF) == (uint32_t)(half & 0x3FF) << 13
                                      : bits == std::bit_cast<uint32_t>(ReferenceHalfValue(half));
        const bool roundTrips = g_FloatToHalf.Convert(value) == half;
        wrongValues += valueRight ? 0 : 1;
        wrongRoundTrips += roundTrips ? 0 : 1;
        // Keeps only the lowest failing pattern, so that a failure reports one value to start from
        // instead of up to 65536 messages. It stays -1 when nothing fails.
        if ((!valueRight || !roundTrips) && firstWrong < 0)
            firstWrong = (int)pattern;
    }
    CHECK_EQUAL(0, wrongValues);
    CHECK_EQUAL(0, wrongRoundTrips);
    CHECK_EQUAL(-1, firstWrong);

    struct Case
    {
        float value;
        uint16_t expected;
    };
    // A float has 13 more mantissa bits than a half, and they are dropped. 0x3F801FFF has all 13
    // set and still gives 0x3C00. In the same way 65520, halfway between 65504 and 65536, stays at
    // 0x7BFF.
    const Case cases[] = {
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {65504.0f, 0x7BFF},
        {65520.0f, 0x7BFF}, // truncated, not rounded up to infinity
        {65536.0f, 0x7C00},
        {FLT_MAX, 0x7C00},
        {std::ldexp(1.0f, -24), 0x0001},
        {std::ldexp(1.0f, -14), 0x0400},                         // smallest normal
        {std::ldexp(1.0f, -14) - std::ldexp(1.0f, -24), 0x03FF}, // largest denormal
        {1e-8f, 0x0000},
        {-1e-8f, 0x8000},
        {-0.0f, 0x8000},
        {std::bit_cast<float>(0x3F801FFFu), 0x3C00}, // just below the next half: truncated
        {kInfinity, 0x7C00},
        {-kInfinity, 0xFC00},
        {std::bit_cast<float>(0x7FC00000u), 0x7E00}, // only the top mantissa bit set
        {std::bit_cast<float>(0xFFC00000u), 0xFE00},
    };
    for (const Case& c : cases)
        CHECK_EQUAL(c.expected, FloatToHalf(c.value));
}

TEST(FloatToHalfConverter_BuildsItsTablesOnFirstUse)
{
    // The global one is ready before any code runs; others build on demand.
    CHECK(g_FloatToHalf.m_Initialized);
    FloatToHalfConverter converter;
    CHECK(!converter.m_Initialized);
    // 0.333333 is about 1.333332 * 2^-2: exponent field 13 gives 0x3400, and 0.333332 * 1024
    // truncates to 341 (0x155), together 0x3555.
    CHECK_EQUAL(0x3555, converter.Convert(0.333333f));
    CHECK(converter.m_Initialized);
    CHECK_EQUAL(0, std::memcmp(converter.m_BaseTable, g_FloatToHalf.m_BaseTable, sizeof(converter.m_BaseTable)));
    CHECK_EQUAL(0, std::memcmp(converter.m_ShiftTable, g_FloatToHalf.m_ShiftTable, sizeof(converter.m_ShiftTable)));
}

TEST(FloatConversionTests_IsFinite)
{
    struct Case
    {
        float value;
        bool expected;
    };
    // The bit pattern 1 is the smallest denormal; its exponent bits are all zero, so it counts as
    // finite.
    const Case cases[] = {
        {0.0f, true}, {-FLT_MAX, true}, {FLT_MAX, true}, {std::bit_cast<float>(1u), true},
        {kInfinity, false}, {-kInfinity, false}, {std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const Case& t : cases)
        CHECK_EQUAL(t.expected, IsFinite(t.value));
}

TEST(FloatConversionTests_SignOrZero)
{
    struct Case
    {
        float value;
        int expected;
    };
    // There is no tolerance around zero: even the smallest denormal has a sign, while -0.0
    // compares equal to zero and gives 0.
    const Case cases[] = {
        {std::bit_cast<float>(1u), 1}, {1e-30f, 1}, {0.5f, 1}, {FLT_MAX, 1}, {kInfinity, 1},
        {0.0f, 0}, {-0.0f, 0},
        {-std::bit_cast<float>(1u), -1}, {-1e-30f, -1}, {-0.5f, -1}, {-FLT_MAX, -1}, {-kInfinity, -1},
    };
    for (const Case& t : cases)
        CHECK_EQUAL(t.expected, SignOrZero(t.value));
}

TEST(FloatByteConversionTest)
{
    struct ToByte
    {
        float value;
        int expected;
    };
    // The step between 127 and 128 lies just below 0.5: 0.498 * 255 + 0.5 = 127.49 becomes 127,
    // while 0.5 * 255 + 0.5 = 128.
    const ToByte unsignedCases[] = {
        {-1.0f, 0}, {0.0f, 0}, {0.498f, 127}, {0.5f, 128}, {1.0f, 255}, {1.5f, 255}, {100.0f, 255},
    };
    for (const ToByte& t : unsignedCases)
        CHECK_EQUAL(t.expected, (int)NormalizedToByte(t.value));
    CHECK_EQUAL(0.0f, ByteToNormalized(0));
    CHECK_EQUAL(1.0f, ByteToNormalized(255));

    // Negative values depend on the floor: -0.51 * 127 + 0.5 = -64.27 goes down to -65, where a
    // plain cast would give -64.
    const ToByte signedCases[] = {
        {-100.0f, -127}, {-1.5f, -127}, {-1.0f, -127}, {-0.51f, -65}, {0.0f, 0},
        {0.001f, 0}, {0.63f, 80}, {1.0f, 127}, {1.5f, 127}, {100.0f, 127},
    };
    for (const ToByte& t : signedCases)
        CHECK_EQUAL(t.expected, (int)NormalizedToSignedByte(t.value));
    CHECK_EQUAL(-1.0f, SignedByteToNormalized(-127));
    CHECK_EQUAL(-1.0f, SignedByteToNormalized(-128));
    CHECK_EQUAL(0.0f, SignedByteToNormalized(0));
    CHECK_EQUAL(1.0f, SignedByteToNormalized(127));
}

TEST(FloatConversion_DeltaAngleRad)
{
    const float pi = 3.1415927f, twoPi = 6.2831855f;
    CHECK_EQUAL(0, DeltaAngleRad(1.0f, 1.0f));
    // A difference of exactly half a turn stays positive.
    CHECK_EQUAL(pi, DeltaAngleRad(0.0f, pi));
    CHECK_EQUAL(pi, DeltaAngleRad(pi, twoPi));
    CHECK_EQUAL(pi, DeltaAngleRad(-pi, 0.0f));
    CHECK_EQUAL(0, DeltaAngleRad(0.0f, twoPi));
    // The difference is -2pi; Repeat takes its floor as -1 turn and adds 2pi back, leaving 0.
    CHECK_EQUAL(0, DeltaAngleRad(pi, -pi));
    CHECK_CLOSE(1.5707964f, DeltaAngleRad(0.0f, 1.5707965f), 1e-05f);
    // Three quarters of a turn exceeds pi, so a full turn is subtracted: 4.7123895 - 6.2831855 is
    // about -1.570796.
    CHECK_CLOSE(-1.5707964f, DeltaAngleRad(0.0f, 4.7123895f), 1e-05f);
}

TEST(FloatConversion_Repeat)
{
    CHECK_EQUAL(15.0f, Repeat(15.0f, 20.0f));
    CHECK_EQUAL(5.0f, Repeat(25.0f, 20.0f));
    // floor(-15 / 20) is -1, so one length is added: -15 + 20 = 5. Truncating toward zero would
    // leave -15.
    CHECK_EQUAL(5.0f, Repeat(-15.0f, 20.0f));
    CHECK_EQUAL(0.0f, Repeat(20.0f, 20.0f));
    CHECK_EQUAL(0.0f, Repeat(0.0f, 20.0f));
    CHECK_EQUAL(19.9f, Repeat(19.9f, 20.0f));
    CHECK_EQUAL(10.0f, Repeat(50.0f, 20.0f));
    // 60.14 has no exact float, and subtracting 60 leaves its rounding error in a much smaller
    // result, hence the tolerance.
    CHECK_CLOSE(0.139999f, Repeat(60.14f, 20.0f), 1e-05f);

    struct Case
    {
        float t, length, expected;
    };
    // A negative length wraps into (length, 0].
    const Case cases[] = {
        {3, 5, 3}, {3, -5, -2}, {-3, -5, -3}, {-3, 5, 2}, {-0.0f, 5, 0}, {10, 5, 0},
        {7.5f, 6.5f, 1}, {0.5f, 0.5f, 0}, {-1, 30, 29},
    };
    // For t = 3 and length = -5, floor(-0.6) is -1 and 3 - (-1 * -5) = -2.
    for (const Case& c : cases)
        CHECK_CLOSE(c.expected, Repeat(c.t, c.length), 1e-05f);
}
}
