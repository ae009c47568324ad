/*
 * Tests the slope and key tools on small curves whose results can be worked out by hand from the
 * chords between keys. Several tests evaluate a curve before editing it, which fills its cache and
 * gives the later cache check something to detect. In-between keys and fitted tangents are also
 * judged by the segment itself: a split curve must evaluate as before, and fitting must recover
 * the slopes that produced the samples.
 */
#include "Runtime/Math/AnimationCurveUtility.h"
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Math/Tests/AnimationCurveTestHelpers.h"
#include <cmath>

namespace
{
// Times are compared exactly, because an edited key has either its old time or the new one
// unrounded. The index test keeps the loop inside a curve that turned out too short.
void CheckTimes(const FloatCurve& curve, std::initializer_list<float> times)
{
    CHECK_EQUAL((int)times.size(), curve.GetKeyCount());
    int i = 0;
    for (float t : times)
    {
        if (i < curve.GetKeyCount())
            CHECK_EQUAL(t, curve.GetKey(i).time);
        ++i;
    }
}
} // namespace

SUITE(AnimationCurveUtilityTests)
{
    TEST(RecalculateSplineSlope_BlendsTheChordsByBias)
    {
        struct Case
        {
            float bias;
            float expected;
        };
        // The key is a peak: its incoming chord is 1 and its outgoing one -1. Bias 0.5 weighs them
        // 0.75 and 0.25, which gives 0.5; bias 0 cancels them.
        const Case cases[] = {{0.0F, 0.0F}, {1.0F, 1.0F}, {-1.0F, -1.0F}, {0.5F, 0.5F}};
        for (const Case& c : cases)
        {
            FloatCurve curve = MakeFloatCurve({MakeKey(0.0F, 0.0F), MakeKey(1.0F, 1.0F), MakeKey(2.0F, 0.0F)});
            curve.Evaluate(0.5F);
            RecalculateSplineSlope(curve, 1, c.bias);
            CHECK_CLOSE(c.expected, curve.GetKey(1).inSlope, 1e-6F);
            CHECK_CLOSE(c.expected, curve.GetKey(1).outSlope, 1e-6F);
            CHECK(IsCacheEmpty(curve.GetCache()));
        }
    }

    TEST(RecalculateSplineSlope_EndKeysTakeTheirChord_ShortChordsCountAsFlat)
    {
        FloatCurve pair = MakeFloatCurve({MakeKey(0.0F, 0.0F), MakeKey(1.0F, 2.0F)});
        RecalculateSplineSlope(pair);
        for (int i = 0; i < 2; ++i)
        {
            CHECK_EQUAL(2.0F, pair.GetKey(i).inSlope);
            CHECK_EQUAL(2.0F, pair.GetKey(i).outSlope);
        }

        // The step of 0.000001 is under the 0.00001 cut-off, so the rise of 5 counts as zero, and
        // the outgoing chord is flat. Divided as usual, the rise would have added 2500000 to the
        // slope.
        FloatCurve shortChord = MakeFloatCurve({MakeKey(0.0F, 0.0F), MakeKey(0.000001F, 5.0F), MakeKey(1.0F, 5.0F)});
        RecalculateSplineSlope(shortChord, 1, 0.0F);
        CHECK_EQUAL(0.0F, shortChord.GetKey(1).outSlope);

        // Quaternion keys are smoothed per component.
        const Quaternionf zero = ZeroCurveValue<Quaternionf>();
        QuaternionCurve rotations = MakeCurve<Quaternionf>({KeyframeTpl<Quaternionf>(0.0F, zero), KeyframeTpl<Quaternionf>(1.0F, Quaternionf(1.0F, 2.0F, 0.0F, 1.0F)),
                                                            KeyframeTpl<Quaternionf>(3.0F, Quaternionf(1.0F, 6.0F, 4.0F, 1.0F))});
        RecalculateSplineSlopeT(rotations, 1, 0.0F);
        // The chords are (1, 2, 0, 1) and, over two units of time, (0, 2, 2, 0); this is their
        // plain mean, not normalised.
        CHECK(rotations.GetKey(1).outSlope == Quaternionf(0.5F, 2.0F, 1.0F, 0.5F));
    }

    TEST(RecalculateSplineSlopeLinear_SetsChordSlopes_AndLeavesTheCaches)
    {
        // The slopes of 7 and 9 mark the sides that must be left alone: the curve's outermost
        // slopes border no segment.
        FloatCurve curve = MakeFloatCurve({MakeKey(0.0F, 0.0F, 7.0F, 7.0F), MakeKey(1.0F, 2.0F), MakeKey(3.0F, 2.0F, 9.0F, 9.0F)});
        curve.Evaluate(0.5F);
        RecalculateSplineSlopeLinear(curve);
        CHECK_EQUAL(7.0F, curve.GetKey(0).inSlope);
        CHECK_EQUAL(2.0F, curve.GetKey(0).outSlope);
        CHECK_EQUAL(2.0F, curve.GetKey(1).inSlope);
        CHECK_EQUAL(0.0F, curve.GetKey(1).outSlope);
        CHECK_EQUAL(0.0F, curve.GetKey(2).inSlope);
        CHECK_EQUAL(9.0F, curve.GetKey(2).outSlope);
        CHECK(!IsCacheEmpty(curve.GetCache()));

        FloatCurve single = MakeFloatCurve({MakeKey(0.0F, 0.0F, 7.0F, 7.0F), MakeKey(1.0F, 2.0F), MakeKey(3.0F, 2.0F, 9.0F, 9.0F)});
        RecalculateSplineSlopeLinear(single, 1);
        CHECK_EQUAL(7.0F, single.GetKey(0).outSlope);
        CHECK_EQUAL(0.0F, single.GetKey(1).outSlope);
        CHECK_EQUAL(0.0F, single.GetKey(2).inSlope);
        RecalculateSplineSlopeLinear(single, 2); // no segment starts at the last key
        CHECK_EQUAL(9.0F, single.GetKey(2).outSlope);
    }

    TEST(AddKeySmoothTangents_SmoothsTheNewKeyAndItsNeighbours)
    {
        FloatCurve curve = MakeFloatCurve({MakeKey(0.0F, 0.0F), MakeKey(2.0F, 0.0F), MakeKey(4.0F, 4.0F, 9.0F, 9.0F)});
        CHECK_EQUAL(1, AddKeySmoothTangents(curve, 1.0F, 2.0F));
        CHECK_EQUAL(2.0F, curve.GetKey(0).outSlope);
        CHECK_EQUAL(0.0F, curve.GetKey(1).outSlope);
        CHECK_EQUAL(0.0F, curve.GetKey(2).outSlope); // chords -2 and +2
        CHECK_EQUAL(9.0F, curve.GetKey(3).outSlope);

        // Time 2 is taken, so nothing may change, neither the value there nor the neighbours'
        // slopes, which are smoothed only after a successful add.
        CHECK_EQUAL(-1, AddKeySmoothTangents(curve, 2.0F, 7.0F));
        CHECK_EQUAL(4, curve.GetKeyCount());
        CHECK_EQUAL(0.0F, curve.GetKey(2).value);
        CHECK_EQUAL(9.0F, curve.GetKey(3).inSlope);
    }

    TEST(MoveCurveKey_PlacesTheKeyByItsNewTime_OrLeavesTheCurveWhenTheTimeIsTaken)
    {
        struct Case
        {
            float newTime;
            int expectedIndex;
            std::initializer_list<float> times;
        };
        // The moved key is taken out first, so the expected index counts among the times 0, 2 and
        // 3: 2.5 lands at index 2. Both 3.0 and 3.000005 are at or past the last key, where no
        // snapping is done, so the first is refused and the second is kept as given.
        const Case cases[] = {
            {2.000005F, 1, {0.0F, 1.0F, 2.0F, 3.0F}}, // too close to key 2: keeps its time
            {2.5F, 2, {0.0F, 2.0F, 2.5F, 3.0F}},
            {3.0F, -1, {0.0F, 1.0F, 2.0F, 3.0F}}, // taken: the key stays where it was
            {3.000005F, 3, {0.0F, 2.0F, 3.0F, 3.000005F}},
            {-1.0F, 0, {-1.0F, 0.0F, 2.0F, 3.0F}},
        };
        for (const Case& c : cases)
        {
            FloatCurve curve = MakeRampCurve({0.0F, 1.0F, 2.0F, 3.0F});
            CHECK_EQUAL(c.expectedIndex, MoveCurveKey(curve, 1, MakeKey(c.newTime, 10.0F, 1.0F, 2.0F)));
            CheckTimes(curve, c.times);
            // After a refused move the key is looked up at its old index, with its old value 1 and
            // slope 0. In the 2.000005 case only the time is kept; the new value and slopes still
            // apply.
            const int moved = c.expectedIndex == -1 ? 1 : c.expectedIndex;
            CHECK_EQUAL(c.expectedIndex == -1 ? 1.0F : 10.0F, curve.GetKey(moved).value);
            CHECK_EQUAL(c.expectedIndex == -1 ? 0.0F : 2.0F, curve.GetKey(moved).outSlope);
        }
    }

    TEST(UpdateCurveKey_OverwritesInPlace_ReordersWhenNeeded_KeepsTheKeyWhenTheTimeIsTaken)
    {
        FloatCurve inPlace = MakeRampCurve({0.0F, 1.0F, 2.0F});
        inPlace.Evaluate(0.5F);
        // 1.5 lies strictly between the neighbours at 0 and 2, so the key is overwritten where it
        // stands, and that path must clear the cache itself.
        UpdateCurveKey(inPlace, 1, MakeKey(1.5F, 9.0F));
        CheckTimes(inPlace, {0.0F, 1.5F, 2.0F});
        CHECK_EQUAL(9.0F, inPlace.GetKey(1).value);
        CHECK(IsCacheEmpty(inPlace.GetCache()));

        FloatCurve reordered = MakeRampCurve({0.0F, 1.0F, 2.0F});
        UpdateCurveKey(reordered, 0, MakeKey(3.0F, 9.0F));
        CheckTimes(reordered, {1.0F, 2.0F, 3.0F});
        CHECK_EQUAL(9.0F, reordered.GetKey(2).value);

        FloatCurve taken = MakeRampCurve({0.0F, 1.0F, 2.0F});
        UpdateCurveKey(taken, 0, MakeKey(2.0F, 9.0F));
        CheckTimes(taken, {0.0F, 1.0F, 2.0F});
        CHECK_EQUAL(0.0F, taken.GetKey(0).value);
        CHECK_EQUAL(2.0F, taken.GetKey(2).value);
    }

    TEST(AddLoopingFrame_RepeatsTheFirstKey_AndSmoothsTheSeam)
    {
        FloatCurve curve = MakeRampCurve({0.0F, 1.0F});
        AddLoopingFrame(curve, 2.0F);
        CheckTimes(curve, {0.0F, 1.0F, 2.0F});
        CHECK_EQUAL(0.0F, curve.GetKey(2).value);
        // Key 0 takes key 1 as its previous key at the stored time, so its incoming chord is (0 -
        // 1) / (0 - 1) = 1, the same as the outgoing one. At the last key both chords are -1. Key
        // 1 is not recalculated and keeps its 0.
        CHECK_EQUAL(1.0F, curve.GetKey(0).inSlope);
        CHECK_EQUAL(1.0F, curve.GetKey(0).outSlope);
        CHECK_EQUAL(0.0F, curve.GetKey(1).inSlope);
        CHECK_EQUAL(0.0F, curve.GetKey(1).outSlope);
        CHECK_EQUAL(-1.0F, curve.GetKey(2).inSlope);
        CHECK_EQUAL(-1.0F, curve.GetKey(2).outSlope);

        FloatCurve existing = MakeRampCurve({0.0F, 1.0F});
        AddLoopingFrame(existing, 1.0F);
        CHECK_EQUAL(2, existing.GetKeyCount());
        FloatCurve empty;
        AddLoopingFrame(empty, 1.0F);
        CHECK_EQUAL(0, empty.GetKeyCount());

        QuaternionCurve rotations = MakeCurve<Quaternionf>({KeyframeTpl<Quaternionf>(0.0F, Quaternionf::identity()),
                                                            KeyframeTpl<Quaternionf>(1.0F, Quaternionf(1.0F, 0.0F, 0.0F, 0.0F))});
        AddLoopingFrame(rotations, 2.0F);
        CHECK(rotations.GetKey(2).value == Quaternionf::identity());
        CHECK(rotations.GetKey(0).outSlope == Quaternionf(1.0F, 0.0F, 0.0F, -1.0F));
    }

    TEST(CalculateInbetweenKey_LiesOnTheSegment)
    {
        const KeyframeTpl<float> lhs = MakeKey(0.0F, 0.0F), rhs = MakeKey(1.0F, 1.0F);
        struct Case
        {
            float time;
            float value;
            float slope;
        };
        // With flat ends the value is 3s^2 - 2s^3 and the slope 6s - 6s^2: at 0.25 that is 0.1875
        // - 0.03125 = 0.15625 and 1.5 - 0.375 = 1.125. The time 1.000005 is within the tolerance
        // and goes through the same formulas.
        const Case cases[] = {{0.5F, 0.5F, 1.5F}, {0.25F, 0.15625F, 1.125F}, {-0.5F, 0.0F, 0.0F}, {1.5F, 1.0F, 0.0F}, {1.000005F, 1.0F, 0.0F}};
        for (const Case& c : cases)
        {
            const KeyframeTpl<float> key = CalculateInbetweenKey(lhs, rhs, c.time);
            CHECK_EQUAL(c.time, key.time);
            CHECK_CLOSE(c.value, key.value, 1e-5F);
            CHECK_CLOSE(c.slope, key.inSlope, 1e-4F);
            CHECK_EQUAL(key.inSlope, key.outSlope);
        }

        // The new key leaves the curve's shape unchanged.
        FloatCurve curve = MakeFloatCurve({MakeKey(0.0F, 1.0F, 0.0F, 3.0F), MakeKey(2.0F, -1.0F, 0.5F, 0.0F)});
        FloatCurve split = curve;
        // A cubic is fixed by the values and slopes at its two ends, so two parts that share the
        // right value and slope at 0.7 retrace the original segment.
        split.AddKey(CalculateInbetweenKey(curve.GetKey(0), curve.GetKey(1), 0.7F));
        for (float t = 0.0F; t <= 2.0F; t += 0.05F)
            CHECK_CLOSE(curve.Evaluate(t), split.Evaluate(t), 1e-4F);

        // A segment too short for a slope.
        const KeyframeTpl<float> tiny = CalculateInbetweenKey(MakeKey(0.0F, 0.0F), MakeKey(1e-7F, 1.0F), 0.5e-7F);
        // The segment of 1e-7 is below the limit of 1.7453293e-7, so the fixed slope is used;
        // dividing 1.5 by 1e-7 would have given about 15000000.
        CHECK_EQUAL(5729578.0F, tiny.inSlope);
    }

    TEST(CalculateInbetweenKey_KeepsSteppedComponentsStepped)
    {
        // An infinite out-slope on the first key holds its value across the segment, so 2 is
        // expected and nothing between 2 and 5. Infinite slopes on the new key keep both parts
        // stepped.
        const KeyframeTpl<float> stepped = CalculateInbetweenKey(MakeKey(0.0F, 2.0F, 0.0F, kTestInfinity), MakeKey(1.0F, 5.0F), 0.5F);
        CHECK_EQUAL(2.0F, stepped.value);
        CHECK_EQUAL(kTestInfinity, stepped.inSlope);
        CHECK_EQUAL(kTestInfinity, stepped.outSlope);

        const KeyframeTpl<Vector3f> vector = CalculateInbetweenKey(
            MakeKey<Vector3f>(0.0F, Vector3f::zero, Vector3f::zero, Vector3f(0.0F, kTestInfinity, 0.0F)), MakeKey<Vector3f>(1.0F, Vector3f::one, Vector3f::zero, Vector3f::zero), 0.5F);
        CHECK_CLOSE(0.5F, vector.value.x, 1e-6F);
        CHECK_EQUAL(0.0F, vector.value.y);
        CHECK_CLOSE(1.5F, vector.outSlope.x, 1e-5F);
        CHECK_EQUAL(kTestInfinity, vector.outSlope.y);

        // Quaternion values step as a whole, their slopes per component.
        const Quaternionf zero = ZeroCurveValue<Quaternionf>();
        const KeyframeTpl<Quaternionf> rotation = CalculateInbetweenKey(MakeKey<Quaternionf>(0.0F, Quaternionf::identity(), zero, Quaternionf(0.0F, 0.0F, 0.0F, kTestInfinity)),
                                                                        MakeKey<Quaternionf>(1.0F, Quaternionf(1.0F, 0.0F, 0.0F, 0.0F), zero, zero), 0.5F);
        // Only w has the infinite slope, yet the whole value stays at the first key's, while x
        // still gets its ordinary slope of 1.5.
        CHECK(rotation.value == Quaternionf::identity());
        CHECK_CLOSE(1.5F, rotation.outSlope.x, 1e-5F);
        CHECK_EQUAL(kTestInfinity, rotation.outSlope.w);
    }

    TEST(FitTangents_RecoversTheSlopesThatProducedTheSamples)
    {
        const KeyframeTpl<float> source0 = MakeKey(1.0F, 2.0F, 0.0F, 3.0F), source1 = MakeKey(3.0F, -1.0F, -2.0F, 0.0F);
        KeyframeTpl<float> key0 = MakeKey(1.0F, 2.0F), key1 = MakeKey(3.0F, -1.0F);
        // FitTangents takes normalised times and InterpolateKeyframe curve times: on the segment
        // from 1 to 3, 0.25 is 1 + 0.25 * 2 = 1.5 and 0.75 is 2.5.
        FitTangents(key0, key1, 0.25F, 0.75F, InterpolateKeyframe(source0, source1, 1.5F), InterpolateKeyframe(source0, source1, 2.5F));
        CHECK_CLOSE(3.0F, key0.outSlope, 1e-4F);
        CHECK_CLOSE(-2.0F, key1.inSlope, 1e-4F);

        KeyframeTpl<Vector3f> v0 = MakeKey<Vector3f>(0.0F, Vector3f::zero, Vector3f::zero, Vector3f(1.0F, -1.0F, 4.0F));
        KeyframeTpl<Vector3f> v1 = MakeKey<Vector3f>(2.0F, Vector3f::one, Vector3f(0.5F, 2.0F, -3.0F), Vector3f::zero);
        KeyframeTpl<Vector3f> f0(0.0F, Vector3f::zero), f1(2.0F, Vector3f::one);
        FitTangents(f0, f1, 0.3F, 0.6F, InterpolateKeyframe(v0, v1, 0.6F), InterpolateKeyframe(v0, v1, 1.2F));
        CHECK(CompareApproximately(v0.outSlope, f0.outSlope, 1e-3F));
        CHECK(CompareApproximately(v1.inSlope, f1.inSlope, 1e-3F));

        // Both keys are at time 1, so there is no segment to fit; the facing slopes of 5 must be
        // replaced by zero.
        KeyframeTpl<float> same0 = MakeKey(1.0F, 2.0F, 5.0F, 5.0F), same1 = MakeKey(1.0F, 3.0F, 5.0F, 5.0F);
        FitTangents(same0, same1, 0.25F, 0.75F, 1.0F, 1.0F);
        CHECK_EQUAL(0.0F, same0.outSlope);
        CHECK_EQUAL(0.0F, same1.inSlope);
    }

    TEST(HermiteCooficients_AreTheCubicBasis)
    {
        double h00, h10, h11, h01;
        HermiteCooficients(0.5, h00, h10, h11, h01);
        // Inputs and results are exact in binary, so plain equality is enough: h00 is 2 * 0.125 -
        // 3 * 0.25 + 1 = 0.5.
        CHECK_EQUAL(0.5, h00);
        CHECK_EQUAL(0.125, h10);
        CHECK_EQUAL(-0.125, h11);
        CHECK_EQUAL(0.5, h01);
        HermiteCooficients(1.0, h00, h10, h11, h01);
        CHECK_EQUAL(0.0, h00);
        CHECK_EQUAL(1.0, h01);
    }
}
