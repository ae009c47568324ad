/*
 * Checks the Vector2f operations on small hand-worked inputs. The tests share no state and can run
 * in any order, since each builds its own vectors. CHECK_EQUAL compares floats exactly, so the
 * inputs are ones whose results are exact or must round to the very literal given.
 */
#include "Runtime/Math/Vector2.h"
#include <UnitTest++/UnitTest++.h>

SUITE(Vector2Tests)
{
    TEST(Abs_WithTwoPositiveValues_ReturnsTwoPositiveValues)
    {
        const Vector2f v = Abs(Vector2f(1.0F, 1.0F));
        CHECK_EQUAL(1.0F, v.x);
        CHECK_EQUAL(1.0F, v.y);
    }

    TEST(Abs_WithTwoNegativeValues_ReturnsTwoPositiveValues)
    {
        const Vector2f v = Abs(Vector2f(-1.0F, -1.0F));
        CHECK_EQUAL(1.0F, v.x);
        CHECK_EQUAL(1.0F, v.y);
    }

    TEST(Abs_WithOneNegativeAndOnePositiveValue_ReturnsTwoPositiveValues)
    {
        // Both sign layouts are tried, so an Abs that handles just one of the components fails.
        const Vector2f v1 = Abs(Vector2f(-1.0F, 1.0F));
        CHECK_EQUAL(1.0F, v1.x);
        CHECK_EQUAL(1.0F, v1.y);
        const Vector2f v2 = Abs(Vector2f(1.0F, -1.0F));
        CHECK_EQUAL(1.0F, v2.x);
        CHECK_EQUAL(1.0F, v2.y);
    }

    TEST(Set_OnVectorWithDifferentValues_UpdatesExistingValuesInVector)
    {
        // The starting values differ from the new ones, so a Set that skips a component is
        // noticed.
        Vector2f v(7.0F, 9.0F);
        v.Set(-2.0F, 2.0F);
        CHECK_EQUAL(-2.0F, v.x);
        CHECK_EQUAL(2.0F, v.y);
    }

    TEST(Scale_WithAnotherVector_ScalesExistingValuesInVector)
    {
        Vector2f v(1.0F, 2.0F);
        v.Scale(Vector2f(5.0F, 5.0F));
        CHECK_EQUAL(5.0F, v.x);
        CHECK_EQUAL(10.0F, v.y);
    }

    TEST(Magnitude_OfVector_IsCorrectlyCalculated)
    {
        // 9 + 16 = 25 and its root 5 are exact in float, so no tolerance is needed. The minus sign
        // has to vanish in the square.
        CHECK_EQUAL(5.0F, Magnitude(Vector2f(3.0F, -4.0F)));
    }

    TEST(SqrMagnitude_OfVector_IsCorrectlyCalculated)
    {
        CHECK_EQUAL(25.0F, SqrMagnitude(Vector2f(-3.0F, 4.0F)));
    }

    // The three forms must round 3/5 and 4/5 correctly.
    TEST(Normalize_ByDefault_NormalizezValuesInVector)
    {
        const Vector2f v = Normalize(Vector2f(3.0F, 4.0F));
        CHECK_EQUAL(0.6F, v.x);
        CHECK_EQUAL(0.8F, v.y);
    }

    TEST(NormalizeFast_ByDefault_NormalizezValuesInVector)
    {
        // The squared length is 25, so the inverse root has to come so close to 0.2 that 3 and 4
        // times it round to these literals. A coarser approximation in FastInvSqrt would fail
        // here.
        const Vector2f v = NormalizeFast(Vector2f(3.0F, 4.0F));
        CHECK_EQUAL(0.6F, v.x);
        CHECK_EQUAL(0.8F, v.y);
    }

    TEST(NormalizeSafe_ByDefault_NormalizezValuesInVector)
    {
        // Length 5 is far above epsilon, so this takes the dividing path.
        const Vector2f v = NormalizeSafe(Vector2f(3.0F, 4.0F));
        CHECK_EQUAL(0.6F, v.x);
        CHECK_EQUAL(0.8F, v.y);
        // Too short to have a direction: the fallback.
        CHECK(NormalizeSafe(Vector2f(0.000001F, 0.0F), Vector2f::yAxis) == Vector2f::yAxis);
    }

    TEST(IndexAccessor_OnVector_ReturnsValuesAtIndex)
    {
        const Vector2f v(2.0F, 3.0F);
        CHECK_EQUAL(2.0F, v[0]);
        CHECK_EQUAL(3.0F, v[1]);
    }

    TEST(IsNormalized_WithNormalizedVector_ReturnsTrue)
    {
        // 0.6F and 0.8F are rounded values, so their squares need the tolerance to count as a sum
        // of 1.
        CHECK(IsNormalized(Vector2f(0.6F, 0.8F)));
        CHECK(IsNormalized(Vector2f(0.0F, -1.0F)));
    }

    TEST(IsNormalized_WithNonNormalizedVector_ReturnsFalse)
    {
        // The squared lengths are 2 and 0, one on either side of 1.
        CHECK(!IsNormalized(Vector2f(1.0F, 1.0F)));
        CHECK(!IsNormalized(Vector2f(0.0F, 0.0F)));
    }

    TEST(Inverse_WithNonZeroValues_ReturnsInversedValues)
    {
        // A float division rounds correctly, so 1/5 is the same float as the literal 0.2F.
        const Vector2f v = Inverse(Vector2f(2.0F, 5.0F));
        CHECK_EQUAL(0.5F, v.x);
        CHECK_EQUAL(0.2F, v.y);
    }

    TEST(Inverse_WithZeroValues_ReturnsInfinity)
    {
        // IEEE division of 1 by 0 gives +infinity, which equals itself, so CHECK_EQUAL works on
        // it.
        const Vector2f v = Inverse(Vector2f(0.0F, 0.0F));
        CHECK_EQUAL(Vector2f::infinity, v.x);
        CHECK_EQUAL(Vector2f::infinity, v.y);
    }

    TEST(Equality_WithSameVectors_ReturnsTrue)
    {
        CHECK(Vector2f(1.5F, -2.0F) == Vector2f(1.5F, -2.0F));
    }

    TEST(Equality_WithDifferentVectors_ReturnsFalse)
    {
        // Each pair differs in one component, first y and then x, so a comparison that ignores
        // either one fails.
        CHECK(!(Vector2f(1.5F, -2.0F) == Vector2f(1.5F, 2.0F)));
        CHECK(!(Vector2f(1.5F, -2.0F) == Vector2f(-1.5F, -2.0F)));
    }

    TEST(Inequality_WithDifferentVectors_ReturnsTrue)
    {
        // operator!= has its own expression instead of negating operator==, so it needs the same
        // pairs again.
        CHECK(Vector2f(1.5F, -2.0F) != Vector2f(1.5F, 2.0F));
        CHECK(Vector2f(1.5F, -2.0F) != Vector2f(-1.5F, -2.0F));
    }

    TEST(Inequality_WithSameVectors_ReturnsFalse)
    {
        CHECK(!(Vector2f(1.5F, -2.0F) != Vector2f(1.5F, -2.0F)));
    }

    TEST(IsFinite_WithFiniteVector_ReturnsTrue)
    {
        // The largest finite float and a denormal one: both ends of the range still count as
        // finite.
        CHECK(IsFinite(Vector2f(3.4028235e38F, -1.0e-45F)));
    }

    TEST(IsFinite_WithInfiniteVector_ReturnsFalse)
    {
        // Infinity in x alone, in y alone with a minus sign, and in both; NaN follows as the other
        // non-finite value.
        const Vector2f v1(Vector2f::infinity, 0.0F);
        const Vector2f v2(0.0F, -Vector2f::infinity);
        const Vector2f v3(Vector2f::infinity, Vector2f::infinity);
        CHECK(!IsFinite (v1));
        CHECK(!IsFinite (v2));
        CHECK(!IsFinite (v3));
        CHECK(!IsFinite(Vector2f(0.0F, std::numeric_limits<float>::quiet_NaN())));
    }

    TEST(Min_WithTwoVectors_ReturnsMinimumOne)
    {
        // x comes from the second vector and y from the first, so returning either input whole
        // would fail.
        CHECK(Min(Vector2f(1.0F, -4.0F), Vector2f(-2.0F, 3.0F)) == Vector2f(-2.0F, -4.0F));
    }

    TEST(Max_WithTwoVectors_ReturnsMaximumOne)
    {
        CHECK(Max(Vector2f(1.0F, -4.0F), Vector2f(-2.0F, 3.0F)) == Vector2f(1.0F, 3.0F));
    }
}
