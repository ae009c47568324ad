/*
 * Checks the closed-form integrals of both curve forms against known formulas and against numeric
 * sums over the source curve, then the trimming of keys to what the two-segment form accepts. A
 * typical test sets up a curve, builds the polynomial, integrates it once and compares values at a
 * few normalized times. Integrating overwrites the coefficients, so tests that need another
 * integral, or the plain values, build again or read those values first. The helpers taking keys
 * do the build and pass the result to the overloads that compare.
 */
#include <UnitTest++/UnitTest++.h>
#include <vector>
#include "Runtime/Math/AnimationCurveUtility.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/ParticleSystem/PolynomialCurve.h"

namespace
{
    // Closed form for the curve 4x - 1, which climbs from -1 to 1 over the first half: integrating
    // twice gives 2/3 x^3 - x^2 / 2. At x = 0.5 that is 0.08333 - 0.125 = -0.04167.
    float TriangleShapeIntegralFirstHalf(float x)
    {
        return (-0.5F * x) * x + ((2.0F / 3.0F * x) * x) * x;
    }

    void CompareIntegrateCurve(const AnimationCurve& curve, const OptimizedPolynomialCurve& integrated)
    {
        CHECK_CLOSE(0.0F, integrated.EvaluateIntegrated(0.0F), 0.0001F);
        float sum = 0.0F;
        for (int i = 1; i < 100; ++i)
        {
            const float t = i / 100.0F;
            // Sampling the middle of each step makes the sum exact, up to rounding, for straight
            // pieces. A kink at 0.5 falls on a step boundary, so it does not disturb this.
            sum += curve.Evaluate(t - 0.005F) * 0.01F;
            CHECK_CLOSE(sum, integrated.EvaluateIntegrated(t), 0.0001F);
        }
    }

    void CompareDoubleIntegrateCurve(      const AnimationCurve& curve, const OptimizedPolynomialCurve& doubleIntegrated)
    {
        CHECK_CLOSE(0.0F, doubleIntegrated.Evaluate(0.0F), 0.0001F);
        float sum = 0.0F;
        float total = 0.0F;
        for (int i = 1; i < 1000; ++i)
        {
            const float t = i / 1000.0F;
            sum += curve.Evaluate(t - 0.0005F) * 0.001F;
            // Uses the area at the end of each step, so the total runs slightly high; the
            // tolerance is wider than for the single integral to allow for it.
            total += sum * 0.001F;
            CHECK_CLOSE(total, doubleIntegrated.EvaluateDoubleIntegrated(t), 0.001F);
        }
    }

    // The keys must suit BuildOptimizedCurve: at most three, with the ends at 0 and 1. The source
    // curve stays as it was and serves as the reference, while only the polynomial is integrated.
    void CompareIntegrateCurve(const AnimationCurve::Keyframe* keys, int count)
    {
        AnimationCurve curve;
        curve.Assign(keys, keys + count);
        OptimizedPolynomialCurve polynomial;
        AnimationCurve copy = curve;
        polynomial.BuildOptimizedCurve(copy, 1.0F);
        polynomial.Integrate();
        CompareIntegrateCurve(curve, polynomial);
    }

    void CompareDoubleIntegrateCurve(      const AnimationCurve::Keyframe* keys, int count)
    {
        AnimationCurve curve;
        curve.Assign(keys, keys + count);
        OptimizedPolynomialCurve polynomial;
        AnimationCurve copy = curve;
        polynomial.BuildOptimizedCurve(copy, 1.0F);
        polynomial.DoubleIntegrate();
        CompareDoubleIntegrateCurve(curve, polynomial);
    }

    bool RangeIs(const Vector2f& range, float min, float max)
    {
        return CompareApproximately(range, Vector2f(min, max), 0.0001F);
    }
}

SUITE(PolynomialCurveTests)
{
    TEST(PolynomialCurve_ConstantIntegrate)
    {
        AnimationCurve curve;
        OptimizedPolynomialCurve polynomial;
        PolynomialCurve general;

        SetPolynomialCurveToValue(curve, polynomial, 1.0F);
        polynomial.Integrate();
        general.BuildCurve(curve, 1.0F);
        general.Integrate();
        const float times[] = {0.0F, 0.5F, 1.0F};
        const float constant[] = {0.0F, 0.5F, 1.0F};
        for (int i = 0; i < 3; ++i)
        {
            CHECK_CLOSE(constant[i], polynomial.EvaluateIntegrated(times[i]), 0.0001F);
            CHECK_CLOSE(constant[i], general.EvaluateIntegrated(times[i]), 0.0001F);
        }
        CHECK(RangeIs(polynomial.FindMinMaxIntegrated(), 0.0F, 1.0F));
        // The general form's last segment ends at 1.01, and its range includes that end, so the
        // maximum is 1.01 where the optimized form gives 1.
        CHECK(RangeIs(general.FindMinMaxIntegrated(), 0.0F, 1.01F));

        // Sets the curve and rebuilds both forms, replacing the coefficients integrated above.
        SetPolynomialCurveToLinear(curve, polynomial);
        polynomial.Integrate();
        general.BuildCurve(curve, 1.0F);
        general.Integrate();
        const float linear[] = {0.0F, 0.125F, 0.5F};
        for (int i = 0; i < 3; ++i)
        {
            CHECK_CLOSE(linear[i], polynomial.EvaluateIntegrated(times[i]), 0.0001F);
            CHECK_CLOSE(linear[i], general.EvaluateIntegrated(times[i]), 0.0001F);
        }
        CHECK(RangeIs(polynomial.FindMinMaxIntegrated(), 0.0F, 0.5F));
        // The integral of the line is t^2 / 2, and at the general form's end 0.5 * 1.01 * 1.01 =
        // 0.51005.
        CHECK(RangeIs(general.FindMinMaxIntegrated(), 0.0F, 0.51005F));
    }

    TEST(PolynomialCurve_ConstantDoubleIntegrate)
    {
        const float times[] = {0.0F, 0.25F, 0.5F, 0.75F, 1.0F};
        // A constant 1 integrated twice is t^2 / 2, so t = 0.75 gives 0.28125.
        const float expected[] = {0.0F, 0.03125F, 0.125F, 0.28125F, 0.5F};

        AnimationCurve curve;
        OptimizedPolynomialCurve polynomial;
        PolynomialCurve general;
        SetPolynomialCurveToValue(curve, polynomial, 1.0F);
        general.BuildCurve(curve, 1.0F);
        polynomial.DoubleIntegrate();
        general.DoubleIntegrate();
        for (int i = 0; i < 5; ++i)
        {
            CHECK_CLOSE(expected[i], polynomial.EvaluateDoubleIntegrated(times[i]), 0.0001F);
            CHECK_CLOSE(expected[i], general.EvaluateDoubleIntegrated(times[i]), 0.0001F);
        }
        CHECK(RangeIs(polynomial.FindMinMaxDoubleIntegrated(), 0.0F, 0.5F));
        // The double range is sampled up to about t = 1 and does not visit 1.01, so here both
        // forms give 0.5.
        CHECK(RangeIs(general.FindMinMaxDoubleIntegrated(), 0.0F, 0.5F));

        // The same constant with a key in the middle must give the same values, which tests the
        // area carried over the split. At 0.75: 0.125 + 0.03125 + 0.25 * 0.5 = 0.28125.
        const AnimationCurve::Keyframe keys[3] = {AnimationCurve::Keyframe(0.0F, 1.0F), AnimationCurve::Keyframe(0.5F, 1.0F),
                                                  AnimationCurve::Keyframe(1.0F, 1.0F)};
        curve.Assign(keys, keys + 3);
        CHECK(polynomial.BuildOptimizedCurve(curve, 1.0F));
        general.BuildCurve(curve, 1.0F);
        polynomial.DoubleIntegrate();
        general.DoubleIntegrate();
        for (int i = 0; i < 5; ++i)
        {
            CHECK_CLOSE(expected[i], polynomial.EvaluateDoubleIntegrated(times[i]), 0.0001F);
            CHECK_CLOSE(expected[i], general.EvaluateDoubleIntegrated(times[i]), 0.0001F);
        }
        CHECK(RangeIs(polynomial.FindMinMaxDoubleIntegrated(), 0.0F, 0.5F));
        CHECK(RangeIs(general.FindMinMaxDoubleIntegrated(), 0.0F, 0.5F));
    }

    TEST(PolynomialCurve_GravityIntegrate)
    {
        AnimationCurve curve;
        OptimizedPolynomialCurve polynomial;
        SetPolynomialCurveToValue(curve, polynomial, -9.81F);
        polynomial.DoubleIntegrate();
        const float times[] = {0.0F, 0.1F, 0.2F, 1.0F};
        for (float t : times)
        {
            // The curve runs over normalized time, so two integrations need the lifetime squared
            // to become a distance. At t = 0.2 the age is 1 second: -9.81 * 0.02 * 25 = -4.905,
            // the same as -9.81 / 2.
            const float lifetime = 5.0F;
            const float expected = -9.81F * 0.5F * (lifetime * t) * (lifetime * t);
            CHECK_CLOSE(expected, polynomial.EvaluateDoubleIntegrated(t) * lifetime * lifetime, 0.0001F);
        }
    }

    TEST(PolynomialCurve_TriangleShapeDoubleIntegrate)
    {
        AnimationCurve curve;
        const AnimationCurve::Keyframe keys[3] = {AnimationCurve::Keyframe(0.0F, -1.0F), AnimationCurve::Keyframe(0.5F, 1.0F),
                                                  AnimationCurve::Keyframe(1.0F, -1.0F)};
        curve.Assign(keys, keys + 3);
        // The closed form and the values below assume straight segments, so the slopes must be
        // made linear before the build.
        RecalculateSplineSlopeLinear(curve);
        OptimizedPolynomialCurve polynomial;
        CHECK(polynomial.BuildOptimizedCurve(curve, 1.0F));
        const float times[] = {0.0F, 0.25F, 0.5F, 0.75F, 1.0F};
        const float values[] = {-1.0F, 0.0F, 1.0F, 0.0F, -1.0F};
        // Read before DoubleIntegrate, after which Evaluate no longer returns the curve.
        for (int i = 0; i < 5; ++i)
            CHECK_CLOSE(values[i], polynomial.Evaluate(times[i]), 0.0001F);

        polynomial.DoubleIntegrate();
        CHECK_CLOSE(0.0F, polynomial.EvaluateDoubleIntegrated(0.0F), 0.0001F);
        CHECK_CLOSE(TriangleShapeIntegralFirstHalf(0.25F), polynomial.EvaluateDoubleIntegrated(0.25F), 0.0001F);
        CHECK_CLOSE(TriangleShapeIntegralFirstHalf(0.5F), polynomial.EvaluateDoubleIntegrated(0.5F), 0.0001F);
        // The first half has zero net area, so nothing is carried over the split. Its double
        // integral of -0.0416667 plus 0.0208333 from the falling half gives this value, and by t =
        // 1 the two halves cancel.
        CHECK_CLOSE(-0.0208333F, polynomial.EvaluateDoubleIntegrated(0.75F), 0.0001F);
        CHECK_CLOSE(0.0F, polynomial.EvaluateDoubleIntegrated(1.0F), 0.0001F);
    }

    TEST(PolynomialCurve_TriangleCurve)
    {
        AnimationCurve curve;
        const AnimationCurve::Keyframe keys[3] = {AnimationCurve::Keyframe(0.0F, 0.0F), AnimationCurve::Keyframe(0.5F, 1.0F),
                                                  AnimationCurve::Keyframe(1.0F, 0.0F)};
        curve.Assign(keys, keys + 3);
        RecalculateSplineSlopeLinear(curve);
        // Passing the keys back out of the curve hands over the recalculated slopes too.
        CompareIntegrateCurve(curve.GetKeys().data(), curve.GetKeyCount());
        CompareDoubleIntegrateCurve(curve.GetKeys().data(), curve.GetKeyCount());
    }

    TEST(PolynomialCurve_LineCurve)
    {
        AnimationCurve curve;
        // Two keys leave the split at 1, so this covers the case where segment 0 does all the
        // work.
        const AnimationCurve::Keyframe keys[2] = {AnimationCurve::Keyframe(0.0F, 0.0F), AnimationCurve::Keyframe(1.0F, 1.0F)};
        curve.Assign(keys, keys + 2);
        RecalculateSplineSlopeLinear(curve);
        CompareIntegrateCurve(curve.GetKeys().data(), curve.GetKeyCount());
        CompareDoubleIntegrateCurve(curve.GetKeys().data(), curve.GetKeyCount());
    }

    // At most three keys remain, the ends pinned to 0 and 1; one key stays
    // where it was.
    TEST(ConstrainToPolynomialCurve_KeepsThreeKeysAndPinsTheEnds)
    {
        struct Case
        {
            std::vector<float> times;
            std::vector<float> constrained;
        } const cases[] = {{{0.2F, 0.4F, 0.6F, 0.8F, 0.9F}, {0.0F, 0.4F, 1.0F}},
                           {{0.25F, 0.5F}, {0.0F, 1.0F}},
                           {{-1.0F, 0.5F, 3.0F}, {0.0F, 0.5F, 1.0F}},
                           {{0.7F}, {0.7F}},
                           {{}, {}}};
        for (const Case& c : cases)
        {
            AnimationCurve curve;
            std::vector<AnimationCurve::Keyframe> keys;
            // Each value is the key's index, so the checks below show which keys survived and that
            // only times were changed.
            for (size_t i = 0; i < c.times.size(); ++i)
                keys.push_back(AnimationCurve::Keyframe(c.times[i], float(i)));
            curve.Assign(keys.data(), keys.data() + keys.size());
            ConstrainToPolynomialCurve(curve);
            // REQUIRE ends the test on a mismatch, before the loop could index past the expected
            // times.
            REQUIRE CHECK_EQUAL(int(c.constrained.size()), curve.GetKeyCount());
            for (int i = 0; i < curve.GetKeyCount(); ++i)
            {
                // Exact comparison holds because times are either set to 0 or 1 or left untouched.
                CHECK_EQUAL(c.constrained[size_t(i)], curve.GetKey(i).time);
                CHECK_EQUAL(float(i), curve.GetKey(i).value);
            }
        }
    }
}
