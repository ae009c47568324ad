/*
 * Compares three ways of reading a curve: Evaluate, which applies the wrap modes and caches the
 * segment it used; EvaluateClamp, which ignores the modes and has its own cache; and
 * EvaluateWithoutCache, which serves as the reference. A cache holds a cubic's coefficients and
 * the time interval they cover, and it is filled even through a const curve, so earlier calls can
 * influence later ones. Several tests therefore evaluate first and then look at the cache, or edit
 * the curve and expect both caches to be empty. In the public wrap codes used here, 8 clamps, 2
 * repeats, 4 reflects and 0 gives the values of a repeat.
 */
#include "Runtime/Math/AnimationCurve.h"
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Math/Tests/AnimationCurveTestHelpers.h"
#include <cmath>

namespace
{
// Keys (0, 0) and (1, 1) with zero slopes: a smooth step.
FloatCurve MakeSmoothStep(int prePublic = 8, int postPublic = 8)
{
    FloatCurve curve = MakeRampCurve({0.0F, 1.0F});
    curve.SetPreInfinity(prePublic);
    curve.SetPostInfinity(postPublic);
    return curve;
}

float EvaluateUncached(const FloatCurve& curve, float time)
{
    // Filled by the call below even when the curve has no keys, in which case the result is zero.
    float value;
    curve.EvaluateWithoutCache(time, value);
    return value;
}

// Four keys with uneven slopes and spacing, so that wrong segments or
// offsets show in the values.
FloatCurve MakeUnevenCurve(int prePublic, int postPublic)
{
    // The range runs from -0.5 to 2.5, a period of 3 that does not start at zero, so wrapping that
    // counts from time zero instead of from the first key gives wrong values.
    FloatCurve curve = MakeFloatCurve({MakeKey(-0.5F, 1.0F, 0.0F, 2.0F), MakeKey(0.25F, -1.0F, 3.0F, -0.5F), MakeKey(1.0F, 0.5F, 1.0F, 1.0F),
                                       MakeKey(2.5F, 2.0F, -2.0F, 0.0F)});
    curve.SetPreInfinity(prePublic);
    curve.SetPostInfinity(postPublic);
    return curve;
}
} // namespace

SUITE(AnimationCurveEvaluationTests)
{
    TEST(SmoothStep_InterpolatesInside_AndClampsOutside)
    {
        const FloatCurve curve = MakeSmoothStep();
        const float times[] = {0.5F, 0.0F, 1.0F, 2.0F, -5.0F, 0.25F};
        // With zero slopes the segment is 3t^2 - 2t^3, so at 0.25 it gives 0.1875 - 0.03125 =
        // 0.15625. Times outside 0 to 1 take the value of the nearer end key.
        const float expected[] = {0.5F, 0.0F, 1.0F, 1.0F, 0.0F, 0.15625F};
        for (int i = 0; i < 6; ++i)
        {
            CHECK_CLOSE(expected[i], curve.Evaluate(times[i]), 1e-6F);
            CHECK_CLOSE(expected[i], curve.EvaluateClamp(times[i]), 1e-6F);
            CHECK_CLOSE(expected[i], EvaluateUncached(curve, times[i]), 1e-6F);
        }
    }

    TEST(WrapModes_MapOutsideTimesIntoTheKeyRange)
    {
        const FloatCurve reference = MakeSmoothStep();
        struct Case
        {
            int prePublic, postPublic;
            float time;
            // The time between 0 and 1 that has to give the same value as the outside time.
            float insideTime;
        };
        // Repeating shifts by whole periods: 3.6 becomes 0.6 and -2.6 becomes -2.6 + 3 = 0.4.
        // Reflecting runs every other period backwards: 1.25 becomes 2 - 1.25 = 0.75, while 2.25
        // is two periods on and becomes 0.25.
        const Case cases[] = {
            {8, 2, 1.25F, 0.25F}, {8, 2, 3.6F, 0.6F},   {8, 4, 1.25F, 0.75F}, {8, 4, 2.25F, 0.25F}, {4, 8, -0.25F, 0.25F},
            {2, 8, -0.25F, 0.75F}, {2, 8, -2.6F, 0.4F}, {8, 0, 1.25F, 0.25F}, {0, 8, -0.25F, 0.75F},
        };
        for (const Case& c : cases)
        {
            const FloatCurve curve = MakeSmoothStep(c.prePublic, c.postPublic);
            const float expected = reference.Evaluate(c.insideTime);
            CHECK_CLOSE(expected, curve.Evaluate(c.time), 1e-5F);
            CHECK_CLOSE(expected, EvaluateUncached(curve, c.time), 1e-5F);
        }
    }

    TEST(AtTheLastKeyTime_RepeatGivesTheFirstValue_TheUncachedModesTheLastValue)
    {
        // For a cached repeat, time 1 is already the start of the next period, so the first key's
        // value 0 comes back. The other paths still count the last key's time as part of the range
        // and give 1.
        CHECK_EQUAL(0.0F, MakeSmoothStep(8, 2).Evaluate(1.0F));
        CHECK_EQUAL(1.0F, MakeSmoothStep(8, 0).Evaluate(1.0F));
        CHECK_EQUAL(1.0F, MakeSmoothStep(8, 4).Evaluate(1.0F));
        CHECK_EQUAL(1.0F, MakeSmoothStep(8, 2).EvaluateClamp(1.0F));
        CHECK_EQUAL(1.0F, EvaluateUncached(MakeSmoothStep(8, 2), 1.0F));
    }

    TEST(DefaultWrapCode_CachesInsideTheKeys_ButNotOutside)
    {
        const FloatCurve curve = MakeSmoothStep(0, 0);
        curve.Evaluate(1.25F);
        curve.Evaluate(-0.25F);
        // Exactly the last key's time counts as outside for this mode, so this call leaves the
        // cache empty too.
        curve.Evaluate(1.0F);
        CHECK(IsCacheEmpty(curve.GetCache()));
        curve.Evaluate(0.5F);
        CHECK_EQUAL(0.0F, curve.GetCache().time);
        CHECK_EQUAL(1.0F, curve.GetCache().timeEnd);
    }

    TEST(CachedIntervals_CoverClampedRegions_AndRepeatedPeriods)
    {
        const FloatCurve clamped = MakeSmoothStep();
        clamped.Evaluate(2.0F);
        CHECK_EQUAL(1.0F, clamped.GetCache().time);
        // Past the last key one cached constant covers all later times.
        CHECK_EQUAL(kTestInfinity, clamped.GetCache().timeEnd);
        clamped.Evaluate(-5.0F);
        // Before the first key the interval begins 1000 seconds before the requested time, -5 -
        // 1000 = -1005, and not at minus infinity.
        CHECK_EQUAL(-1005.0F, clamped.GetCache().time);
        CHECK_EQUAL(0.0F, clamped.GetCache().timeEnd);

        const FloatCurve repeated = MakeSmoothStep(2, 2);
        repeated.Evaluate(3.25F);
        // The interval is stored in the caller's time, shifted by the three whole periods before
        // 3.25, so further times between 3 and 4 can hit the cache without being wrapped again.
        CHECK_EQUAL(3.0F, repeated.GetCache().time);
        CHECK_EQUAL(4.0F, repeated.GetCache().timeEnd);
        repeated.Evaluate(-1.75F);
        // Negative times round down to their period: -1.75 belongs to the one from -2 to -1.
        CHECK_EQUAL(-2.0F, repeated.GetCache().time);
        CHECK_EQUAL(-1.0F, repeated.GetCache().timeEnd);
    }

    // The cached polynomial and the uncached Hermite basis are independent
    // computations; sweeping both over every wrap combination catches wrong
    // segments, offsets and stale cache hits.
    TEST(CachedAndUncachedEvaluation_AgreeEverywhere)
    {
        const int modes[] = {8, 2, 4};
        for (int pre : modes)
            for (int post : modes)
            {
                // One curve serves both sweeps, so its caches carry over from sample to sample and
                // a stale hit would show.
                const FloatCurve curve = MakeUnevenCurve(pre, post);
                const FloatCurve clamped = MakeUnevenCurve(8, 8);
                // The sweep goes more than two periods of 3 beyond either end, so reflection is
                // seen running both backwards and forwards. The step size keeps samples off the
                // last key's time 2.5, where a cached repeat and the uncached path differ by
                // design of the test above.
                for (float t = -7.3F; t < 9.0F; t += 0.0371F)
                {
                    CHECK_CLOSE(EvaluateUncached(curve, t), curve.Evaluate(t), 2e-4F);
                    // Interleaved so that the two caches of one curve must not disturb each other.
                    CHECK_CLOSE(clamped.Evaluate(t), curve.EvaluateClamp(t), 2e-4F);
                }
                // Backwards, where the hint search walks down.
                for (float t = 9.0F; t > -7.3F; t -= 0.0529F)
                    CHECK_CLOSE(EvaluateUncached(curve, t), curve.Evaluate(t), 2e-4F);
            }
    }

    TEST(SteppedSegment_HoldsTheLeftValueUntilTheNextKey)
    {
        // A segment is stepped if either the left key's out-slope or the right key's in-slope is
        // plus infinity; the two curves cover one case each.
        const FloatCurve outStepped = MakeFloatCurve({MakeKey(0.0F, 1.0F, 0.0F, kTestInfinity), MakeKey(1.0F, 5.0F)});
        const FloatCurve inStepped = MakeFloatCurve({MakeKey(0.0F, 1.0F), MakeKey(1.0F, 5.0F, kTestInfinity, 0.0F)});
        const FloatCurve* curves[] = {&outStepped, &inStepped};
        for (const FloatCurve* curve : curves)
        {
            const float times[] = {0.0F, 0.3F, 0.999F};
            for (float t : times)
            {
                CHECK_EQUAL(1.0F, curve->Evaluate(t));
                CHECK_EQUAL(1.0F, curve->EvaluateClamp(t));
                CHECK_EQUAL(1.0F, EvaluateUncached(*curve, t));
            }
            CHECK_EQUAL(5.0F, curve->Evaluate(1.0F));
            CHECK_EQUAL(5.0F, curve->EvaluateClamp(1.0F));
        }

        // Only +infinity steps.
        const FloatCurve notStepped = MakeFloatCurve({MakeKey(0.0F, 1.0F, 0.0F, -kTestInfinity), MakeKey(1.0F, 5.0F)});
        // Inequality is enough here, because the arithmetic with minus infinity need not give a
        // finite number, and NaN also differs from 1.
        CHECK(notStepped.Evaluate(0.5F) != 1.0F);
    }

    TEST(SteppedVectorComponent_HoldsAlone)
    {
        const Vector3f stepY(0.0F, kTestInfinity, 0.0F);
        const Vector3Curve curve = MakeCurve<Vector3f>({MakeKey<Vector3f>(0.0F, Vector3f::zero, Vector3f::zero, stepY),
                                                        MakeKey<Vector3f>(1.0F, Vector3f::one, Vector3f::zero, Vector3f::zero)});
        Vector3f uncached;
        curve.EvaluateWithoutCache(0.5F, uncached);
        // The three paths detect stepping on their own, so all are sampled at the same time.
        const Vector3f values[] = {curve.Evaluate(0.5F), curve.EvaluateClamp(0.5F), uncached};
        for (const Vector3f& v : values)
        {
            CHECK_CLOSE(0.5F, v.x, 1e-6F);
            CHECK_EQUAL(0.0F, v.y);
            CHECK_CLOSE(0.5F, v.z, 1e-6F);
        }
    }

    TEST(SteppedQuaternionComponent_HoldsAllFour)
    {
        // The keys differ in z and w, but only w gets an infinite slope. If w alone were held, z
        // would read 0.5 and the result would not equal q0.
        const Quaternionf q0(0.0F, 0.0F, 0.0F, 1.0F), q1(0.0F, 0.0F, 1.0F, 0.0F);
        const Quaternionf zero = ZeroCurveValue<Quaternionf>();
        const QuaternionCurve curve =
            MakeCurve<Quaternionf>({MakeKey<Quaternionf>(0.0F, q0, zero, Quaternionf(0.0F, 0.0F, 0.0F, kTestInfinity)), MakeKey<Quaternionf>(1.0F, q1, zero, zero)});
        Quaternionf uncached;
        curve.EvaluateWithoutCache(0.5F, uncached);
        CHECK(curve.Evaluate(0.5F) == q0);
        CHECK(curve.EvaluateClamp(0.5F) == q0);
        CHECK(uncached == q0);
    }

    TEST(QuaternionCurve_IsInterpolatedPerComponent_WithoutNormalising)
    {
        const Quaternionf zero = ZeroCurveValue<Quaternionf>();
        const QuaternionCurve curve = MakeCurve<Quaternionf>(
            {MakeKey<Quaternionf>(0.0F, Quaternionf(0.0F, 0.0F, 0.0F, 1.0F), zero, zero), MakeKey<Quaternionf>(1.0F, Quaternionf(0.0F, 0.0F, 1.0F, 0.0F), zero, zero)});
        const Quaternionf half = curve.Evaluate(0.5F);
        CHECK_CLOSE(0.5F, half.z, 1e-6F);
        CHECK_CLOSE(0.5F, half.w, 1e-6F);
        // The length is sqrt(0.5 * 0.5 + 0.5 * 0.5), about 0.707. A normalised result would have
        // length 1, so callers that need a unit rotation have to normalise it themselves.
        CHECK(Magnitude(half) < 0.75F);
    }

    TEST(EmptyCurveYieldsZero_OneKeyCurveYieldsItsValueEverywhere)
    {
        const FloatCurve emptyFloat;
        CHECK_EQUAL(0.0F, emptyFloat.Evaluate(1.0F));
        CHECK_EQUAL(0.0F, emptyFloat.EvaluateClamp(1.0F));
        CHECK_EQUAL(0.0F, EvaluateUncached(emptyFloat, 1.0F));
        const QuaternionCurve emptyRotation;
        CHECK(emptyRotation.Evaluate(1.0F) == ZeroCurveValue<Quaternionf>());
        CHECK(Vector3Curve().EvaluateClamp(1.0F) == Vector3f::zero);

        // The range of a single key has length zero, so there is no period to repeat or reflect
        // over. The key's value has to come back regardless of the wrap modes and of its slopes.
        FloatCurve single = MakeFloatCurve({MakeKey(2.0F, 7.0F, 1.0F, 1.0F)});
        single.SetPreInfinity(2);
        single.SetPostInfinity(4);
        const float times[] = {-10.0F, 2.0F, 2.5F, 10.0F};
        for (float t : times)
        {
            CHECK_EQUAL(7.0F, single.Evaluate(t));
            CHECK_EQUAL(7.0F, single.EvaluateClamp(t));
            CHECK_EQUAL(7.0F, EvaluateUncached(single, t));
        }
    }

    TEST(EveryEdit_InvalidatesTheCache)
    {
        struct Case
        {
            void (*edit)(FloatCurve&);
            // Chosen so that the edit changes the value there; otherwise a stale cache would give
            // the right answer by chance. For example, repeating turns the value at 1.25 from 1
            // into 0.15625.
            float time;
        };
        const Case cases[] = {
            {[](FloatCurve& c) { c.AddKey(KeyframeTpl<float>(0.5F, 3.0F)); }, 0.5F},
            {[](FloatCurve& c) { c.RemoveKeys(c.begin() + 1, c.end()); }, 0.5F},
            {[](FloatCurve& c) {
                 const KeyframeTpl<float> keys[] = {MakeKey(0.0F, 2.0F), MakeKey(1.0F, 4.0F)};
                 // The end pointer is one past the last key. The array dies with this lambda, so
                 // the curve has to hold its own copies.
                 c.Assign(keys, keys + 2);
             },
             0.5F},
            {[](FloatCurve& c) { c.SetPostInfinity(2); }, 1.25F},
            {[](FloatCurve& c) { c.SetPreInfinity(4); }, -0.25F},
            {[](FloatCurve& c) { ScaleCurveValue(c, 2.0F); }, 0.5F},
            {[](FloatCurve& c) { OffsetCurveTime(c, 0.25F); }, 0.5F},
        };
        for (const Case& c : cases)
        {
            FloatCurve curve = MakeSmoothStep();
            // Both caches are filled at the sampled time before the edit, so one that was not
            // reset would answer the later call.
            curve.Evaluate(c.time);
            curve.EvaluateClamp(c.time);
            c.edit(curve);
            const FloatCurve fresh = curve;
            // The caches have to be inspected before the last check, because its Evaluate fills
            // one of them again.
            CHECK(IsCacheEmpty(curve.GetCache()));
            CHECK(IsCacheEmpty(curve.GetClampCache()));
            CHECK_EQUAL(EvaluateUncached(fresh, c.time), curve.Evaluate(c.time));
        }
    }

    TEST(EvaluateClamp_IgnoresTheWrapModes)
    {
        const FloatCurve curve = MakeSmoothStep(4, 2);
        CHECK_EQUAL(1.0F, curve.EvaluateClamp(1.5F));
        // Repeating maps 1.5 to 0.5, and below, reflecting maps -0.25 to 0.25; the clamped calls
        // give the end values 1 and 0.
        CHECK_CLOSE(0.5F, curve.Evaluate(1.5F), 1e-6F);
        CHECK_EQUAL(0.0F, curve.EvaluateClamp(-0.25F));
        CHECK_CLOSE(0.15625F, curve.Evaluate(-0.25F), 1e-6F);
    }

    TEST(CalculateCacheData_GivesThePolynomialInPowersOfTimeFromTheLeftKey)
    {
        const FloatCurve curve = MakeFloatCurve({MakeKey(1.0F, 2.0F, 0.0F, 3.0F), MakeKey(3.0F, 5.0F, -1.0F, 0.0F)});
        FloatCurve::Cache cache;
        // The last argument moves the covered interval from 1..3 to 11..13 but leaves the
        // coefficients alone, since they count time from the left key. At the right key, t = 2,
        // they give -2 - 1 + 6 + 2 = 5.
        curve.CalculateCacheData(cache, 0, 1, 10.0F);
        CHECK_EQUAL(0, cache.index);
        CHECK_EQUAL(11.0F, cache.time);
        CHECK_EQUAL(13.0F, cache.timeEnd);
        CHECK_CLOSE(-0.25F, cache.coeff[0], 1e-6F);
        CHECK_CLOSE(-0.25F, cache.coeff[1], 1e-6F);
        CHECK_EQUAL(3.0F, cache.coeff[2]);
        CHECK_EQUAL(2.0F, cache.coeff[3]);

        // A zero-length segment is built over 0.0001 seconds and starts at its left value.
        const FloatCurve shared = MakeFloatCurve({MakeKey(1.0F, 2.0F, 0.0F, 0.0F), MakeKey(1.0F, 4.0F)});
        shared.CalculateCacheData(cache, 0, 1, 0.0F);
        CHECK_EQUAL(2.0F, cache.coeff[3]);
        // With zero slopes the quadratic coefficient is 3 * 2 / 0.0001^2 = 6e8; the tolerance is
        // one part in 100000.
        CHECK_CLOSE(6e8F, cache.coeff[1], 6e3F);
    }

    TEST(FindIndexForSampling_StartsTheSegmentAtAKeyTime)
    {
        const FloatCurve curve = MakeRampCurve({0.0F, 1.0F, 2.0F, 3.0F});
        struct Case
        {
            int hint;
            float time;
            int lhs, rhs;
        };
        // At the last key there is no segment to start, so both indices name that key. The hints
        // -1 and 99 name no key and must not affect the result.
        const Case cases[] = {
            {-1, 0.0F, 0, 1}, {-1, 1.0F, 1, 2}, {-1, 3.0F, 3, 3}, {0, 2.5F, 2, 3},  {0, 3.0F, 3, 3},
            {3, 0.5F, 0, 1},  {3, 1.5F, 1, 2},  {2, 2.0F, 2, 3},  {99, 1.5F, 1, 2},
        };
        for (const Case& c : cases)
        {
            FloatCurve::Cache cache;
            cache.index = c.hint;
            // No key has index -7, so an output that was left unwritten fails the check.
            int lhs = -7, rhs = -7;
            curve.FindIndexForSampling(cache, c.time, lhs, rhs);
            CHECK_EQUAL(c.lhs, lhs);
            CHECK_EQUAL(c.rhs, rhs);
        }
    }

    TEST(WrapTime_ClampsRepeatsOrReflects)
    {
        struct Case
        {
            int publicCode;
            float time;
            float expected;
        };
        // Keys from 1 to 3; the same mode before and after.
        const Case cases[] = {
            {8, 0.5F, 1.0F}, {8, 4.5F, 3.0F}, {2, 0.5F, 2.5F}, {2, 4.5F, 2.5F}, {0, 0.5F, 2.5F},
            {4, 0.5F, 1.5F}, {4, 4.5F, 1.5F}, {4, 6.5F, 2.5F}, {2, 3.0F, 3.0F}, {4, 1.75F, 1.75F},
        };
        for (const Case& c : cases)
        {
            FloatCurve curve = MakeRampCurve({1.0F, 2.0F, 3.0F});
            curve.SetPreInfinity(c.publicCode);
            curve.SetPostInfinity(c.publicCode);
            // Repeating adds or takes off the length 2: 0.5 becomes 2.5. Reflecting mirrors at the
            // ends: 4.5 becomes 6 - 4.5 = 1.5, and 6.5 is first brought back by the full cycle of
            // 4 to 2.5. Time 3 stays 3 when repeating, because both end keys belong to the range.
            CHECK_CLOSE(c.expected, curve.WrapTime(c.time), 1e-6F);
        }
    }
}
