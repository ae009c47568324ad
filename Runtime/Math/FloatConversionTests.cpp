#include "Runtime/Math/FloatConversion.h"

#include <UnitTest++/UnitTest++.h>

#include <bit>
#include <cfloat>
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
        CHECK_EQUAL(t.expected, IsNAN(-t.value));
    }
}

TEST(FloatConversionTests_IsFinite)
{
    struct Case
    {
        float value;
        bool expected;
    };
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
    const ToByte unsignedCases[] = {
        {-1.0f, 0}, {0.0f, 0}, {0.498f, 127}, {0.5f, 128}, {1.0f, 255}, {1.5f, 255}, {100.0f, 255},
    };
    for (const ToByte& t : unsignedCases)
        CHECK_EQUAL(t.expected, (int)NormalizedToByte(t.value));
    CHECK_EQUAL(0.0f, ByteToNormalized(0));
    CHECK_EQUAL(1.0f, ByteToNormalized(255));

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
    CHECK_EQUAL(0, DeltaAngleRad(pi, -pi));
    CHECK_CLOSE(1.5707964f, DeltaAngleRad(0.0f, 1.5707965f), 1e-05f);
    CHECK_CLOSE(-1.5707964f, DeltaAngleRad(0.0f, 4.7123895f), 1e-05f);
}

TEST(FloatConversion_Repeat)
{
    CHECK_EQUAL(15.0f, Repeat(15.0f, 20.0f));
    CHECK_EQUAL(5.0f, Repeat(25.0f, 20.0f));
    CHECK_EQUAL(5.0f, Repeat(-15.0f, 20.0f));
    CHECK_EQUAL(0.0f, Repeat(20.0f, 20.0f));
    CHECK_EQUAL(0.0f, Repeat(0.0f, 20.0f));
    CHECK_EQUAL(19.9f, Repeat(19.9f, 20.0f));
    CHECK_EQUAL(10.0f, Repeat(50.0f, 20.0f));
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
    for (const Case& c : cases)
        CHECK_CLOSE(c.expected, Repeat(c.t, c.length), 1e-05f);
}
}
