/*
 * Checks Vector3f scaling, approximate normalising, inversion and loading from an array, then runs
 * one table of cases through CompareApproximately for two, three and four components. That table
 * is why the Vector2 and Vector4 headers are needed here. Exact results use CHECK_EQUAL, while the
 * approximate inverse roots get a tolerance suited to their precision.
 */
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include <UnitTest++/UnitTest++.h>
#include <limits>
#include <string>

SUITE(Vector3Tests)
{
    TEST(Scale_WithTwoVectors_ReturnsVectorElementsMultiplied)
    {
        // The z factor differs from the other two, so a mixed-up component shows.
        const Vector3f v = Scale(Vector3f(1.0F, 2.0F, 3.0F), Vector3f(5.0F, 5.0F, 2.0F));
        CHECK_EQUAL(5.0F, v.x);
        CHECK_EQUAL(10.0F, v.y);
        CHECK_EQUAL(6.0F, v.z);
    }

    TEST(NormalizeFast_ByDefault_NormalizezValuesInVector)
    {
        const Vector3f v = NormalizeFast(Vector3f(0.0F, 3.0F, -4.0F));
        // Floats between 0.5 and 1 lie about 6e-8 apart, so 1e-7 allows an error of a single step.
        CHECK_CLOSE(0.0F, v.x, 1e-7F);
        CHECK_CLOSE(0.6F, v.y, 1e-7F);
        CHECK_CLOSE(-0.8F, v.z, 1e-7F);
    }

    TEST(NormalizeFastest_ByDefault_NormalizezValuesInVector)
    {
        const Vector3f v = NormalizeFastest(Vector3f(3.0F, 4.0F, 0.0F));
        // An error of 0.2% moves 0.8 by about 0.0016, well inside this tolerance.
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

    TEST(CompareApproximately_HoldsTheLengthOfTheDifferenceToTheTolerance)
    {
        // NaN minus NaN is NaN, so rows with NaN on both sides still have to come out as apart.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        struct Case
        {
            int components; // which vector type compares a and b
            // Always stored with four components; a row for a smaller type leaves the rest at 0,
            // and they are not read.
            Vector4f a, b;
            // The expected answer at a tolerance of 0.001.
            bool close;
        };
        // The diagonal rows are within the tolerance on every component, yet
        // their difference is longer than it.
        const Case cases[] = {
            {2, Vector4f(0, 0, 0, 0), Vector4f(0.0009F, -0.0009F, 0, 0), false},
            {2, Vector4f(1, 2, 0, 0), Vector4f(1.0006F, 2.0006F, 0, 0), true},
            {2, Vector4f(0, 0, 0, 0), Vector4f(0, 0.0011F, 0, 0), false},
            {2, Vector4f(nan, 0, 0, 0), Vector4f(nan, 0, 0, 0), false},
            {3, Vector4f(0, 0, 0, 0), Vector4f(0.0009F, 0.0009F, 0.0009F, 0), false},
            {3, Vector4f(0, 0, 0, 0), Vector4f(0.0005F, 0.0005F, -0.0005F, 0), true},
            {3, Vector4f(1, 2, 3, 0), Vector4f(1, 2, 3, 0), true},
            {3, Vector4f(0, 0, 0, 0), Vector4f(0, 0, -0.0011F, 0), false},
            {3, Vector4f(nan, 0, 0, 0), Vector4f(nan, 0, 0, 0), false},
            {4, Vector4f(0, 0, 0, 0), Vector4f(0.0006F, 0.0006F, 0.0006F, 0.0006F), false},
            {4, Vector4f(0, 0, 0, 1), Vector4f(0.0004F, 0.0004F, 0.0004F, 1.0004F), true},
            {4, Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 0.0011F), false},
            {4, Vector4f(0, 0, 0, nan), Vector4f(0, 0, 0, nan), false},
        };
        // The limit on the squared length is 1e-6. Two offsets of 0.0009 sum to 1.62e-6 and are
        // apart, while two of 0.0006 give 7.2e-7 and are close; four of 0.0006 reach 1.44e-6 and
        // are apart again.
        for (const Case& c : cases)
        {
            bool close = false;
            if (c.components == 2)
                close = CompareApproximately(Vector2f(c.a.x, c.a.y), Vector2f(c.b.x, c.b.y), 0.001F);
            else if (c.components == 3)
                close = CompareApproximately(Vector3f(c.a.x, c.a.y, c.a.z), Vector3f(c.b.x, c.b.y, c.b.z), 0.001F);
            else
                close = CompareApproximately(c.a, c.b, 0.001F);
            // Names the vector type of a failing row.
            const std::string type = "Vector" + std::to_string(c.components) + "f ";
            // Both strings start with the same type name, so they differ just when the result
            // does.
            CHECK_EQUAL(type + (c.close ? "close" : "apart"), type + (close ? "close" : "apart"));
        }
    }
}
