#include "Runtime/Math/FloatConversion.h"
#include <UnitTest++/UnitTest++.h>
#include <limits>

SUITE(FloatConversionTests)
{
    TEST(NANTests)
    {
        struct Case
        {
            float value;
            bool isNaN;
        };
        const Case cases[] = {
            {std::numeric_limits<float>::quiet_NaN(), true},
            {BitsAsFloat(0x7f800001u), true}, // signalling, smallest payload
            {BitsAsFloat(0xffc00001u), true}, // negative, with payload
            {std::numeric_limits<float>::infinity(), false},
            {-0.0F, false},
        };
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.isNaN, IsNAN(c.value));
            CHECK_EQUAL(c.isNaN, IsNAN((double)c.value));
        }
    }

    TEST(FloatConversionTests_IsFinite)
    {
        CHECK(IsFinite(0.0F));
        CHECK(IsFinite(-3.4028235e38F));
        CHECK(IsFinite(1.0e-45F));
        CHECK(!IsFinite(std::numeric_limits<float>::infinity()));
        CHECK(!IsFinite(-std::numeric_limits<float>::infinity()));
        CHECK(!IsFinite(std::numeric_limits<float>::quiet_NaN()));
    }

    TEST(FloatConversionTests_SignOrZero)
    {
        const float inf = std::numeric_limits<float>::infinity();
        const float values[12] = {1.0F, 0.0001F, 1.0e-45F, 1.0e30F, inf, 0.0F, -0.0F, -1.0F, -0.0001F, -1.0e-45F, -1.0e30F, -inf};
        const int expected[12] = {1, 1, 1, 1, 1, 0, 0, -1, -1, -1, -1, -1};
        for (int i = 0; i < 12; ++i)
            CHECK_EQUAL(expected[i], SignOrZero(values[i]));
    }

    TEST(FloatByteConversionTest)
    {
        const float unsignedInputs[7] = {-1.0F, 0.0F, 0.498F, 0.5F, 1.0F, 1.5F, 1000.0F};
        const int unsignedExpected[7] = {0, 0, 127, 128, 255, 255, 255};
        for (int i = 0; i < 7; ++i)
            CHECK_EQUAL(unsignedExpected[i], (int)NormalizedToByte(unsignedInputs[i]));
        CHECK_EQUAL(0.0F, ByteToNormalized(0));
        CHECK_EQUAL(1.0F, ByteToNormalized(255));

        // Never -128: the range is symmetric around zero.
        const float signedInputs[10] = {-100.0F, -1.5F, -1.0F, -0.51F, -0.001F, 0.0F, 0.63F, 1.0F, 2.0F, 1.0e10F};
        const int signedExpected[10] = {-127, -127, -127, -65, 0, 0, 80, 127, 127, 127};
        for (int i = 0; i < 10; ++i)
            CHECK_EQUAL(signedExpected[i], (int)NormalizedToSignedByte(signedInputs[i]));
        CHECK_EQUAL(-1.0F, SignedByteToNormalized(-127));
        CHECK_EQUAL(0.0F, SignedByteToNormalized(0));
        CHECK_EQUAL(1.0F, SignedByteToNormalized(127));
        CHECK_EQUAL(-1.0F, SignedByteToNormalized(-128));
    }

    TEST(FloatConversion_DeltaAngleRad)
    {
        CHECK_EQUAL(0, DeltaAngleRad(1.0F, 1.0F));
        // A half turn either way reads as +pi.
        CHECK_EQUAL(kPI, DeltaAngleRad(0.0F, kPI));
        CHECK_EQUAL(kPI, DeltaAngleRad(0.0F, -kPI));
        CHECK_EQUAL(kPI, DeltaAngleRad(-kPI, 0.0F));
        CHECK_EQUAL(0, DeltaAngleRad(kTwoPI, 0.0F));
        CHECK_EQUAL(0, DeltaAngleRad(0.0F, 2.0F * kTwoPI));
        CHECK_CLOSE(1.5707964F, DeltaAngleRad(0.0F, kHalfPI), 1e-05F);
        CHECK_CLOSE(-1.5707964F, DeltaAngleRad(0.0F, -kHalfPI), 1e-05F);
    }

    TEST(FloatConversion_Repeat)
    {
        CHECK_EQUAL(15.0F, Repeat(15.0F, 20.0F));
        CHECK_EQUAL(5.0F, Repeat(25.0F, 20.0F));
        CHECK_EQUAL(5.0F, Repeat(-15.0F, 20.0F));
        CHECK_EQUAL(0.0F, Repeat(20.0F, 20.0F));
        CHECK_EQUAL(0.0F, Repeat(0.0F, 20.0F));
        CHECK_EQUAL(19.9F, Repeat(19.9F, 20.0F));
        CHECK_EQUAL(10.0F, Repeat(-30.0F, 20.0F));
        CHECK_CLOSE(0.139999F, Repeat(20.14F, 20.0F), 1e-05F);

        // A negative length wraps into (length, 0].
        struct Case
        {
            float t, length, expected;
        };
        const Case cases[] = {
            {3.0F, 5.0F, 3.0F}, {3.0F, -5.0F, -2.0F}, {-3.0F, -5.0F, -3.0F}, {-3.0F, 5.0F, 2.0F}, {-0.0F, 5.0F, 0.0F},
            {-5.0F, -5.0F, 0.0F}, {11.0F, 5.0F, 1.0F}, {-10.0F, 5.0F, 0.0F}, {59.0F, 30.0F, 29.0F},
        };
        for (const Case& c : cases)
            CHECK_CLOSE(c.expected, Repeat(c.t, c.length), 1e-05F);
    }
}
