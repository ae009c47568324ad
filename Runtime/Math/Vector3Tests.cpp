#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include <UnitTest++/UnitTest++.h>
#include <limits>

SUITE(Vector3Tests)
{
    TEST(Scale_WithTwoVectors_ReturnsVectorElementsMultiplied)
    {
        const Vector3f v = Scale(Vector3f(1.0F, 2.0F, 3.0F), Vector3f(5.0F, 5.0F, 2.0F));
        CHECK_EQUAL(5.0F, v.x);
        CHECK_EQUAL(10.0F, v.y);
        CHECK_EQUAL(6.0F, v.z);
    }

    TEST(NormalizeFast_ByDefault_NormalizezValuesInVector)
    {
        const Vector3f v = NormalizeFast(Vector3f(0.0F, 3.0F, -4.0F));
        CHECK_CLOSE(0.0F, v.x, 1e-7F);
        CHECK_CLOSE(0.6F, v.y, 1e-7F);
        CHECK_CLOSE(-0.8F, v.z, 1e-7F);
    }

    TEST(NormalizeFastest_ByDefault_NormalizezValuesInVector)
    {
        const Vector3f v = NormalizeFastest(Vector3f(3.0F, 4.0F, 0.0F));
        CHECK_CLOSE(0.6F, v.x, 0.01F);
        CHECK_CLOSE(0.8F, v.y, 0.01F);
        CHECK_CLOSE(0.0F, v.z, 0.01F);
    }

    TEST(Inverse_WithNonZeroValues_ReturnsInversedValues)
    {
        const Vector3f v = Inverse(Vector3f(2.0F, 5.0F, 1.0F));
        CHECK_EQUAL(0.5F, v.x);
        CHECK_EQUAL(0.2F, v.y);
        CHECK_EQUAL(1.0F, v.z);
    }

    TEST(Inverse_WithZeroValues_ReturnsInfinity)
    {
        const Vector3f v = Inverse(Vector3f(0.0F, 0.0F, 0.0F));
        CHECK_EQUAL(Vector3f::infinity, v.x);
        CHECK_EQUAL(Vector3f::infinity, v.y);
        CHECK_EQUAL(Vector3f::infinity, v.z);
    }

    TEST(Set_WithArrayOfValues_UpdatesExistingValuesInVector)
    {
        const float values[3] = {1.0F, 2.0F, 3.0F};
        Vector3f v;
        v.Set(values);
        CHECK_EQUAL(1.0F, v.x);
        CHECK_EQUAL(2.0F, v.y);
        CHECK_EQUAL(3.0F, v.z);
    }

    TEST(CompareApproximately_HoldsEachComponentToTheTolerance)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        struct Case
        {
            Vector3f a, b;
            bool close;
        };
        // Three components just inside the tolerance are close, though their
        // difference is longer than it.
        const Case cases[] = {
            {Vector3f(0, 0, 0), Vector3f(0.0009F, 0.0009F, 0.0009F), true},
            {Vector3f(1, 2, 3), Vector3f(1, 2, 3), true},
            {Vector3f(0, 0, 0), Vector3f(0.0011F, 0, 0), false},
            {Vector3f(0, 0, 0), Vector3f(0, 0, -0.0011F), false},
            {Vector3f(nan, 0, 0), Vector3f(nan, 0, 0), false},
        };
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.close, CompareApproximately(c.a, c.b, 0.001F));
            CHECK_EQUAL(c.close, CompareApproximately(Vector4f(c.a.x, c.a.y, c.a.z, 1),
                                                      Vector4f(c.b.x, c.b.y, c.b.z, 1), 0.001F));
        }
        CHECK(CompareApproximately(Vector2f(0, 0), Vector2f(0.0009F, -0.0009F), 0.001F));
        CHECK(!CompareApproximately(Vector2f(0, 0), Vector2f(0, 0.0011F), 0.001F));
    }
}
