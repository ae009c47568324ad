/*
 * Checks curve and gradient evaluation against values that can be worked out by hand, together
 * with the random draws and the polynomial form behind them. The tests set the state and the
 * editor curves directly and call BuildCurves, or SetScalar, which calls it, where the fast form
 * matters. Exact comparisons stand where a result must match to the bit, and tolerances where
 * polynomial arithmetic rounds.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/ParticleSystem/ParticleSystemCurves.h"
#include <vector>

namespace
{
    // Every key gets the same value, so the curve is flat and a test can vary the key times
    // without changing what the curve evaluates to.
    AnimationCurve CurveWithKeysAt(std::initializer_list<float> times, float value = 1.0F)
    {
        std::vector<AnimationCurve::Keyframe> keys;
        for (float t : times)
            keys.push_back(AnimationCurve::Keyframe(t, value));
        AnimationCurve curve;
        curve.Assign(keys.data(), keys.data() + keys.size());
        return curve;
    }
}

SUITE(ParticleSystemCurvesTests)
{
    // The samples vary both the time and the random value, because a scalar curve has to ignore
    // both.
    TEST(DefaultCurve_IsOneEverywhereAndItsRangeIsOne)
    {
        MinMaxCurve curve;
        const float samples[][2] = {{0.0F, 0.0F}, {0.5F, 0.3F}, {1.0F, 1.0F}, {0.25F, 0.99F}};
        for (const auto& sample : samples)
            CHECK_EQUAL(1.0F, curve.Evaluate(sample[0], sample[1]));
        const Vector2f range = curve.FindMinMax();
        CHECK_EQUAL(1.0F, range.x);
        CHECK_EQUAL(1.0F, range.y);
        CHECK_EQUAL(kEMScalar, curve.GetEvalMode());
    }

    // The cases sit on each side of the limits: four keys are too many, a last key at 0.99 ends
    // too early, 0.99995 still counts as 1, and a single key may lie anywhere.
    TEST(BuildCurves_OptimizesOnlyCurvesOfAtMostThreeKeysFromZeroToOne)
    {
        struct Case
        {
            std::initializer_list<float> times;
            bool optimized;
        };
        const Case cases[] = {
            {{0.0F, 0.3F, 0.6F, 1.0F}, false},
            {{0.0F, 0.5F, 1.0F}, true},
            {{0.0F, 0.99F}, false},
            {{0.0F, 0.99995F}, true},
            {{0.5F}, true},
        };
        for (const Case& c : cases)
        {
            MinMaxCurve curve;
            curve.minMaxState = kMMCCurve;
            curve.GetMaxCurve() = CurveWithKeysAt(c.times);
            curve.BuildCurves();
            CHECK_EQUAL(c.optimized, curve.isOptimizedCurve);
            // A curve that does not fit the fast form must report kEMSlow, which evaluates the
            // editor curves and not the polynomials.
            CHECK_EQUAL(c.optimized ? kEMOptimized : kEMSlow, curve.GetEvalMode());
        }
    }

    TEST(TwoConstants_PickBetweenTheFirstKeysByTheRandomValue)
    {
        MinMaxCurve curve;
        curve.minMaxState = kMMCTwoConstants;
        curve.GetMinCurve() = CurveWithKeysAt({0.0F}, 0.2F);
        curve.GetMaxCurve() = CurveWithKeysAt({0.0F}, 0.6F);
        // SetScalar comes after both curves are assigned because it rebuilds the fast form from
        // them. The results are 0.2 * 5 = 1 at random value 0, 0.6 * 5 = 3 at 1, and their mean 2
        // at 0.5.
        curve.SetScalar(5.0F);
        CHECK_CLOSE(1.0F, curve.Evaluate(0.7F, 0.0F), 1e-5F);
        CHECK_CLOSE(3.0F, curve.Evaluate(0.7F, 1.0F), 1e-5F);
        CHECK_CLOSE(2.0F, curve.Evaluate(0.7F, 0.5F), 1e-5F);
    }

    // Neither curve is rebuilt after the edits, so the range has to come from the editor curves
    // and the scalar. A caller that needs ordered bounds must sort x and y itself.
    TEST(FindMinMax_ScalesButDoesNotReorder)
    {
        MinMaxCurve single;
        single.GetMaxCurve() = CurveWithKeysAt({0.0F}, -2.0F);
        single.scalar = 3.0F;
        CHECK_EQUAL(-6.0F, single.FindMinMax().x);
        CHECK_EQUAL(-6.0F, single.FindMinMax().y);

        MinMaxCurve ramp;
        const AnimationCurve::Keyframe keys[2] = {AnimationCurve::Keyframe(0.0F, 0.0F), AnimationCurve::Keyframe(1.0F, 1.0F)};
        ramp.GetMaxCurve().Assign(keys, keys + 2);
        // The ramp's range 0 to 1 times -1 gives x = 0 and y = -1, so x is the larger of the two.
        ramp.scalar = -1.0F;
        CHECK_EQUAL(0.0F, ramp.FindMinMax().x);
        CHECK_EQUAL(-1.0F, ramp.FindMinMax().y);
    }

    TEST(RandomValue_OfKnownSeeds)
    {
        // For seed 0 the xorshift part is zero and only 0x714ACB3F ^ (0x714ACB3F >> 19) is left.
        // Its low 23 bits, 0x4AC516, make the fraction 4900118 / 8388607 = 0.58414, and shifted
        // right by 15 they make the byte 149.
        CHECK_EQUAL(0x714AC516u, ParticleRandomWord(0));
        CHECK_CLOSE(0.5841396F, GenerateRandom(0), 1e-7F);
        CHECK_EQUAL(149u, GenerateRandomByte(0));
        CHECK_EQUAL(255u, GenerateRandomByte(1));
        // The same draw as a freshly seeded generator's first float.
        for (uint32_t seed : {0u, 1u, 0x1337u, 0xFFFFFFFFu})
        {
            Rand generator(seed);
            // The floats are compared exactly: the shortcut has to give the same bits as the
            // generator, or one seed would yield two different values.
            CHECK_EQUAL(generator.GetFloat(), GenerateRandom(seed));
        }
    }

    TEST(Gradient_ByState)
    {
        MinMaxGradient gradient;
        gradient.minColor = ColorRGBA32(0, 0, 0, 0);
        gradient.maxColor = ColorRGBA32(200, 100, 50, 255);
        gradient.minMaxState = kMMGColor;
        CHECK(gradient.Evaluate(0.3F, 7).GetPacked() == gradient.maxColor.GetPacked());

        gradient.minMaxState = kMMGRandomBetweenTwoColors;
        // The blend divides by 256 and drops the remainder: alpha is 255 * 128 / 256 = 127.5, cut
        // to 127, where a division by 255 would give 128. The time plays no part in this state.
        CHECK(gradient.Evaluate(0.3F, 128).GetPacked() == ColorRGBA32(100, 50, 25, 127).GetPacked());

        const GradientNEW::ColorKey colors[2] = {GradientNEW::ColorKey(ColorRGBAf(1, 0, 0, 1), 0.0F),
                                                 GradientNEW::ColorKey(ColorRGBAf(0, 0, 1, 1), 1.0F)};
        const GradientNEW::AlphaKey alphas[2] = {GradientNEW::AlphaKey(1.0F, 0.0F), GradientNEW::AlphaKey(1.0F, 1.0F)};
        gradient.maxGradient.SetKeys(colors, 2, alphas, 2);
        gradient.minMaxState = kMMGGradient;
        // Halfway from red to blue both channels are 127.5 and are cut down to 127.
        CHECK(gradient.Evaluate(0.5F, 0).GetPacked() == ColorRGBA32(127, 0, 127, 255).GetPacked());
    }

    // Keys inside the range need a flat segment on either side: 2 is held up to time 0.2, 4 is
    // held from 0.8 on, and the last segment ends at 1.01, beyond the end of normalized time.
    TEST(PolynomialCurve_SegmentsOfAnInnerKeyRange)
    {
        const AnimationCurve::Keyframe keys[2] = {AnimationCurve::Keyframe(0.2F, 2.0F), AnimationCurve::Keyframe(0.8F, 4.0F)};
        AnimationCurve curve;
        curve.Assign(keys, keys + 2);
        PolynomialCurve polynomial;
        CHECK(polynomial.BuildCurve(curve, 1.0F));
        CHECK_EQUAL(3, polynomial.segmentCount);
        CHECK_EQUAL(0.2F, polynomial.times[0]);
        CHECK_EQUAL(0.8F, polynomial.times[1]);
        CHECK_EQUAL(1.01F, polynomial.times[2]);
        CHECK_CLOSE(2.0F, polynomial.Evaluate(0.1F), 1e-5F);
        CHECK_CLOSE(4.0F, polynomial.Evaluate(0.9F), 1e-5F);
    }

    // Eight segments are the limit. Nine keys from 0 to 1 need eight, eight keys starting at 0.1
    // need seven and a lead-in, and eight keys from 0.1 to 0.9 also need a tail, which makes nine.
    TEST(PolynomialCurve_IsValidCurve_CountsTheSegmentsNeeded)
    {
        // The count must be at least 2, since the spacing divides by count - 1.
        auto evenly = [](int count, float first, float last) {
            std::vector<AnimationCurve::Keyframe> keys;
            for (int i = 0; i < count; ++i)
                keys.push_back(AnimationCurve::Keyframe(first + (last - first) * i / (count - 1), 1.0F));
            AnimationCurve curve;
            curve.Assign(keys.data(), keys.data() + keys.size());
            return curve;
        };
        CHECK(PolynomialCurve::IsValidCurve(evenly(9, 0.0F, 1.0F)));
        CHECK(PolynomialCurve::IsValidCurve(evenly(8, 0.1F, 1.0F)));
        CHECK(!PolynomialCurve::IsValidCurve(evenly(8, 0.1F, 0.9F)));
        // No key to read: one zero segment.
        CHECK(PolynomialCurve::IsValidCurve(AnimationCurve()));
        PolynomialCurve empty;
        empty.BuildCurve(AnimationCurve(), 2.0F);
        CHECK_EQUAL(1, empty.segmentCount);
        CHECK_EQUAL(0.0F, empty.Evaluate(0.5F));
    }

    TEST(PolynomialCurve_ConstantScaledByThree)
    {
        AnimationCurve curve;
        OptimizedPolynomialCurve unit;
        SetPolynomialCurveToValue(curve, unit, 1.0F);
        OptimizedPolynomialCurve polynomial;
        CHECK(polynomial.BuildOptimizedCurve(curve, 3.0F));
        CHECK_CLOSE(3.0F, polynomial.Evaluate(0.4F), 1e-5F);
        // Integration changes the polynomial in place, so the single integral works on a copy and
        // leaves the original for DoubleIntegrate. For the constant 3 at 0.4 the integrals are 3 *
        // 0.4 = 1.2 and 3 * 0.16 / 2 = 0.24.
        OptimizedPolynomialCurve integrated = polynomial;
        integrated.Integrate();
        CHECK_CLOSE(1.2F, integrated.EvaluateIntegrated(0.4F), 1e-5F);
        polynomial.DoubleIntegrate();
        CHECK_CLOSE(1.5F * 0.16F, polynomial.EvaluateDoubleIntegrated(0.4F), 1e-5F);
    }

    TEST(CubicRoots_LinearAndThreeRealRoots)
    {
        float roots[3];
        // Coefficients run from the cubic term down, so this is 2x - 4 = 0. The second call is (x
        // - 1)(x - 2)(x - 3), whose roots come back largest first.
        CHECK_EQUAL(1, CubicPolynomialRootsGeneric(roots, 0.0, 0.0, 2.0, -4.0));
        CHECK_CLOSE(2.0F, roots[0], 1e-5F);
        CHECK_EQUAL(3, CubicPolynomialRootsGeneric(roots, 1.0, -6.0, 11.0, -6.0));
        CHECK_CLOSE(3.0F, roots[0], 1e-4F);
        CHECK_CLOSE(2.0F, roots[1], 1e-3F);
        CHECK_CLOSE(1.0F, roots[2], 1e-3F);
    }

    TEST(FindMinMaxIntegrated_OfANegativeCurveKeepsZeroAsMaximum)
    {
        MinMaxCurve curve;
        curve.SetScalar(-2.0F);
        curve.minMaxState = kMMCCurve;
        // The state changed after SetScalar had built the curves, so they are built again. The
        // integral of -2 falls from 0 to -2, and its maximum is the start value 0, which no key
        // holds.
        curve.BuildCurves();
        const Vector2f range = curve.FindMinMaxIntegrated();
        CHECK_CLOSE(-2.0F, range.x, 1e-4F);
        CHECK_EQUAL(0.0F, range.y);
    }
}
