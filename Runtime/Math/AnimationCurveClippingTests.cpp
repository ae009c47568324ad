/*
 * Checks curve cutting, splitting and merging mostly by comparing the result with the source
 * curve. A cut is judged by its key times, by the source's value at those times and by a sweep
 * over the window. Splitting and merging are compared key by key, then run as a round trip that
 * has to give back the original quaternion curve. The remaining merge tests cover key times that
 * one side lacks, times that are nearly equal, and curves with a single key.
 */
#include "Runtime/Math/AnimationCurveClipping.h"
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Math/Tests/AnimationCurveTestHelpers.h"
#include <cmath>
#include <vector>

namespace
{
// Keys at 0, 1, 2, 3 with values and slopes that differ per key.
FloatCurve MakeClipSource()
{
    return MakeFloatCurve({MakeKey(0.0F, 0.0F, 1.0F, 1.0F), MakeKey(1.0F, 2.0F, -1.0F, -1.0F), MakeKey(2.0F, 1.0F, 0.5F, 0.5F),
                           MakeKey(3.0F, 3.0F, 2.0F, 2.0F)});
}

QuaternionCurve MakeRotationCurve()
{
    // Components, slopes and the two wrap modes differ from one another, so swapped components or
    // swapped ends show up in the comparisons. The infinite y in-slope on the last key checks that
    // stepped segments survive splitting and merging.
    QuaternionCurve curve =
        MakeCurve<Quaternionf>({MakeKey<Quaternionf>(0.0F, Quaternionf(0.0F, 0.0F, 0.0F, 1.0F), Quaternionf(0.1F, 0.2F, 0.3F, 0.4F), Quaternionf(0.5F, 0.6F, 0.7F, 0.8F)),
                                MakeKey<Quaternionf>(0.5F, Quaternionf(0.5F, 0.5F, 0.5F, 0.5F), Quaternionf(1.0F, 2.0F, 3.0F, 4.0F), Quaternionf(-1.0F, -2.0F, -3.0F, -4.0F)),
                                MakeKey<Quaternionf>(2.0F, Quaternionf(0.0F, 1.0F, 0.0F, 0.0F), Quaternionf(0.0F, kTestInfinity, 0.0F, 0.0F), Quaternionf(9.0F, 8.0F, 7.0F, 6.0F))});
    curve.SetPreInfinity(4);
    curve.SetPostInfinity(2);
    curve.SetRotationOrder(math::kRotationOrderXZY);
    return curve;
}

template<class T>
bool SameKey(const KeyframeTpl<T>& a, const KeyframeTpl<T>& b)
{
    // There is no tolerance on time, so this suits keys that were copied, not recomputed. Equal
    // infinities match, while a NaN time would make a key differ even from itself.
    return a.time == b.time && a.value == b.value && a.inSlope == b.inSlope && a.outSlope == b.outSlope;
}
} // namespace

SUITE(AnimationCurveClippingTests)
{
    TEST(ClipAnimationCurve_CutsTheWindow_WithInbetweenKeysAtItsEnds)
    {
        struct Case
        {
            float start, end;
            // Expected key times in the clip, counted from the requested start.
            std::vector<float> times;
        };
        // In the first window, 0.5 to 2.5, keys 1 and 2 move to 0.5 and 1.5, and new keys appear
        // at 0 and at the window length 2. In the second, key 1 stands in for a start key, so its
        // time becomes 1 - 1.0005 = -0.0005: a clip's first key can lie slightly before zero.
        const Case cases[] = {
            {0.5F, 2.5F, {0.0F, 0.5F, 1.5F, 2.0F}},
            {1.0005F, 2.0F, {-0.0005F, 0.9995F}}, // key 1 lies within 0.001 of the start
            {-1.0F, 5.0F, {1.0F, 2.0F, 3.0F, 4.0F}}, // clamped to the keys, times relative to the requested start
            {0.9F, 1.2F, {0.0F, 0.1F, 0.3F}},
        };
        const FloatCurve source = MakeClipSource();
        for (const Case& c : cases)
        {
            FloatCurve clip;
            // The source clamps after its last key, so still reading 2 at the end shows that
            // cutting leaves the destination's own wrap mode alone.
            clip.SetPostInfinity(2);
            CHECK(ClipAnimationCurve(source, clip, c.start, c.end));
            CHECK_EQUAL((int)c.times.size(), clip.GetKeyCount());
            // Bounding by both counts keeps a wrong key count a failed check instead of a read
            // past the last key.
            for (int i = 0; i < (int)c.times.size() && i < clip.GetKeyCount(); ++i)
            {
                CHECK_CLOSE(c.times[i], clip.GetKey(i).time, 1e-6F);
                // Copied and in-between keys alike follow the source.
                CHECK_CLOSE(source.EvaluateClamp(clip.GetKey(i).time + c.start), clip.GetKey(i).value, 1e-5F);
            }
            CHECK_EQUAL(2, clip.GetPostInfinity());
        }

        // The clip has the source's shape over the window.
        FloatCurve clip;
        // The match between keys depends on the slopes given to the in-between keys: a cubic
        // segment cut in two keeps its shape only if value and slope at the cut both come from the
        // source.
        ClipAnimationCurve(source, clip, 0.5F, 2.5F);
        for (float t = 0.0F; t <= 2.0F; t += 0.05F)
            CHECK_CLOSE(source.Evaluate(t + 0.5F), clip.Evaluate(t), 1e-4F);
    }

    TEST(ClipAnimationCurve_RefusesEmptySourcesAndTinyWindows_LeavingTheDestination)
    {
        const FloatCurve source = MakeClipSource();
        // These are a window 0.0005 wide, one wholly past the last key at 3 that clamps to
        // nothing, a reversed one, and one with a NaN start. Ordered comparisons with NaN are
        // false, so the refusal has to hold for that case too.
        const float windows[][2] = {{1.0F, 1.0005F}, {4.0F, 6.0F}, {2.0F, 1.9995F}, {std::nanf(""), 2.0F}};
        for (const float* w : windows)
        {
            // The source has no key at 7, so finding this key afterwards shows that the refused
            // call wrote nothing.
            FloatCurve clip = MakeRampCurve({7.0F});
            CHECK(!ClipAnimationCurve(source, clip, w[0], w[1]));
            CHECK_EQUAL(1, clip.GetKeyCount());
            CHECK_EQUAL(7.0F, clip.GetKey(0).time);
        }
        FloatCurve clip = MakeRampCurve({7.0F});
        CHECK(!ClipAnimationCurve(FloatCurve(), clip, 0.0F, 1.0F));
        CHECK_EQUAL(1, clip.GetKeyCount());
    }

    TEST(ClipAnimationCurve_VectorCurve_InterpolatesEveryComponent)
    {
        // Both keys lie outside the window 0.5 to 1.5, so the clip consists of two in-between keys
        // and nothing copied.
        const Vector3Curve source = MakeCurve<Vector3f>({MakeKey<Vector3f>(0.0F, Vector3f::zero, Vector3f::zero, Vector3f(1.0F, 2.0F, 3.0F)),
                                                         MakeKey<Vector3f>(2.0F, Vector3f(4.0F, 5.0F, 6.0F), Vector3f::zero, Vector3f::zero)});
        Vector3Curve clip;
        CHECK(ClipAnimationCurve(source, clip, 0.5F, 1.5F));
        CHECK_EQUAL(2, clip.GetKeyCount());
        CHECK(CompareApproximately(source.Evaluate(0.5F), clip.GetKey(0).value, 1e-5F));
        CHECK(CompareApproximately(source.Evaluate(1.5F), clip.GetKey(1).value, 1e-5F));
    }

    TEST(ExpandCurves_SplitComponents_AndCarryWrapModesAndRotationOrder)
    {
        const QuaternionCurve rotation = MakeRotationCurve();
        FloatCurve curves[4];
        FloatCurve* out[4] = {&curves[0], &curves[1], &curves[2], &curves[3]};
        ExpandQuaternionCurve(rotation, out);
        for (int c = 0; c < 4; ++c)
        {
            CHECK_EQUAL(3, curves[c].GetKeyCount());
            for (int i = 0; i < 3; ++i)
            {
                // Exact equality is intended here: splitting has to pass the numbers on without
                // arithmetic, including the infinite slope.
                CHECK_EQUAL(rotation.GetKey(i).time, curves[c].GetKey(i).time);
                CHECK_EQUAL(rotation.GetKey(i).value[c], curves[c].GetKey(i).value);
                CHECK_EQUAL(rotation.GetKey(i).inSlope[c], curves[c].GetKey(i).inSlope);
                CHECK_EQUAL(rotation.GetKey(i).outSlope[c], curves[c].GetKey(i).outSlope);
            }
            CHECK_EQUAL(4, curves[c].GetPreInfinity());
            CHECK_EQUAL(2, curves[c].GetPostInfinity());
            CHECK_EQUAL((int)math::kRotationOrderXZY, (int)curves[c].GetRotationOrder());
        }

        const Vector3Curve position = MakeCurve<Vector3f>({MakeKey<Vector3f>(1.0F, Vector3f(1.0F, 2.0F, 3.0F), Vector3f(4.0F, 5.0F, 6.0F), Vector3f(7.0F, 8.0F, 9.0F))});
        FloatCurve y;
        // With null for x and z, the middle component alone is written: value 2, in-slope 5 and
        // out-slope 8.
        FloatCurve* partial[3] = {nullptr, &y, nullptr};
        ExpandVector3Curve(position, partial);
        CHECK_EQUAL(1, y.GetKeyCount());
        CHECK_EQUAL(2.0F, y.GetKey(0).value);
        CHECK_EQUAL(5.0F, y.GetKey(0).inSlope);
        CHECK_EQUAL(8.0F, y.GetKey(0).outSlope);
    }

    TEST(ExpandThenCombine_RebuildsTheQuaternionCurve)
    {
        const QuaternionCurve rotation = MakeRotationCurve();
        FloatCurve curves[4];
        FloatCurve* out[4] = {&curves[0], &curves[1], &curves[2], &curves[3]};
        ExpandQuaternionCurve(rotation, out);

        // Starting empty matters: the first call creates the three keys and sets the rotation
        // order, and the next three calls find every key time already present and fill in their
        // own component.
        QuaternionCurve combined;
        for (int c = 0; c < 4; ++c)
            CombineCurve(curves[c], c, combined);
        CHECK_EQUAL(3, combined.GetKeyCount());
        for (int i = 0; i < 3; ++i)
            CHECK(SameKey(rotation.GetKey(i), combined.GetKey(i)));
        CHECK_EQUAL(4, combined.GetPreInfinity());
        CHECK_EQUAL(2, combined.GetPostInfinity());
        CHECK_EQUAL((int)math::kRotationOrderXZY, (int)combined.GetRotationOrder());
        // A segment left in the cache would let a later Evaluate answer with coefficients computed
        // before the last component was written.
        CHECK(IsCacheEmpty(combined.GetCache()));
    }

    // Source keys outside the destination's keys extend its outer segments.
    TEST(CombineCurve_AddsMissingKeyTimes_WithoutChangingTheOtherComponents)
    {
        Vector3Curve position = MakeCurve<Vector3f>({MakeKey<Vector3f>(0.0F, Vector3f(1.0F, 0.0F, 2.0F), Vector3f::zero, Vector3f(1.0F, 0.0F, 1.0F)),
                                                     MakeKey<Vector3f>(1.0F, Vector3f(3.0F, 0.0F, 4.0F), Vector3f(2.0F, 0.0F, 2.0F), Vector3f(5.0F, 0.0F, 5.0F))});
        position.SetRotationOrder(math::kRotationOrderYXZ);
        // Taken before the merge, since CombineCurve changes position in place.
        const Vector3Curve before = position;
        // This curve has no key at 1, and position has none at -1 or 2, so both sides need added
        // keys. The union of times is -1, 0, 1, 2.
        FloatCurve y = MakeFloatCurve({MakeKey(-1.0F, 10.0F, 0.0F, 1.0F), MakeKey(0.0F, 20.0F, 1.0F, 1.0F), MakeKey(2.0F, 30.0F, 2.0F, 2.0F)});
        y.SetPostInfinity(4);

        CombineCurve(y, 1, position);
        CHECK_EQUAL(4, position.GetKeyCount());
        const float times[] = {-1.0F, 0.0F, 1.0F, 2.0F};
        for (int i = 0; i < 4; ++i)
        {
            const KeyframeTpl<Vector3f>& key = position.GetKey(i);
            CHECK_EQUAL(times[i], key.time);
            CHECK_CLOSE(y.Evaluate(times[i]), key.value.y, 1e-5F);
        }
        // Outside the old keys: the end key's value with zero slopes.
        CHECK(position.GetKey(0).value == Vector3f(1.0F, 10.0F, 2.0F));
        CHECK_EQUAL(0.0F, position.GetKey(0).outSlope.x);
        CHECK(position.GetKey(3).value == Vector3f(3.0F, 30.0F, 4.0F));
        CHECK_EQUAL(0.0F, position.GetKey(3).inSlope.z);
        // Inside: untouched components keep the old shape, keys keep their slopes.
        for (int i = 0; i < 2; ++i)
        {
            const KeyframeTpl<Vector3f>& old = before.GetKey(i);
            // The key added at -1 shifts the old keys up by one index.
            const KeyframeTpl<Vector3f>& now = position.GetKey(i + 1);
            CHECK_EQUAL(old.value.x, now.value.x);
            CHECK_EQUAL(old.value.z, now.value.z);
            CHECK_EQUAL(old.inSlope.x, now.inSlope.x);
            CHECK_EQUAL(old.outSlope.z, now.outSlope.z);
        }
        // Here y gets an in-between key halfway from (0, 20) to (2, 30) with slopes 1 and 2: 25 +
        // 2 * 0.125 * (1 - 2) = 24.75.
        CHECK_CLOSE(y.Evaluate(1.0F), position.GetKey(2).value.y, 1e-5F);
        // Only component 0 carries the wrap modes; the rotation order stays.
        CHECK_EQUAL(8, position.GetPostInfinity());
        CHECK_EQUAL((int)math::kRotationOrderYXZ, (int)position.GetRotationOrder());
    }

    TEST(CombineCurve_KeysWithinTwoMicrosecondsAreTheSameKey)
    {
        Vector3Curve position = MakeCurve<Vector3f>({KeyframeTpl<Vector3f>(0.0F, Vector3f::zero), KeyframeTpl<Vector3f>(1.0F, Vector3f::one)});
        // The second key is about one microsecond after the destination's. The destination's time
        // 1 stays, while value and slopes come from this curve.
        const FloatCurve z = MakeFloatCurve({MakeKey(0.0F, 5.0F), MakeKey(1.000001F, 6.0F, 0.5F, 0.5F)});
        CombineCurve(z, 2, position);
        CHECK_EQUAL(2, position.GetKeyCount());
        CHECK_EQUAL(1.0F, position.GetKey(1).time);
        CHECK_EQUAL(6.0F, position.GetKey(1).value.z);
        CHECK_EQUAL(0.5F, position.GetKey(1).inSlope.z);
    }

    TEST(CombineCurve_OneKeyDestinationOrSource)
    {
        // A single key has no segment to extend, so its value is held at the added times 0 and 2
        // even though its slopes are one.
        Vector3Curve single = MakeCurve<Vector3f>({MakeKey<Vector3f>(1.0F, Vector3f(1.0F, 2.0F, 3.0F), Vector3f::one, Vector3f::one)});
        CombineCurve(MakeRampCurve({0.0F, 2.0F}), 0, single);
        CHECK_EQUAL(3, single.GetKeyCount());
        const float times[] = {0.0F, 1.0F, 2.0F};
        for (int i = 0; i < 3; ++i)
        {
            CHECK_EQUAL(times[i], single.GetKey(i).time);
            CHECK_EQUAL(2.0F, single.GetKey(i).value.y);
        }
        CHECK_EQUAL(0.0F, single.GetKey(0).value.x);
        CHECK_EQUAL(2.0F, single.GetKey(2).value.x);

        // A source with one key is constant: 9 is written at all three times with zero out-slope,
        // so its slope of 3 is not carried over, even at time 5.
        Vector3Curve position = MakeCurve<Vector3f>({KeyframeTpl<Vector3f>(0.0F, Vector3f::zero), KeyframeTpl<Vector3f>(1.0F, Vector3f::one)});
        CombineCurve(MakeFloatCurve({MakeKey(5.0F, 9.0F, 3.0F, 3.0F)}), 1, position);
        CHECK_EQUAL(3, position.GetKeyCount());
        for (int i = 0; i < 3; ++i)
        {
            CHECK_EQUAL(9.0F, position.GetKey(i).value.y);
            CHECK_EQUAL(0.0F, position.GetKey(i).outSlope.y);
        }
    }
}
