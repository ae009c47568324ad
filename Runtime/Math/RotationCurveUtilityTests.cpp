/*
 * Builds small curves by hand, runs the hemisphere fixes and the Euler conversions on them and
 * checks the resulting keys. The helpers in the unnamed namespace put rotation keys one second
 * apart and make straight float curves, so expected slopes can be worked out on paper. The two
 * conversion directions are also tested against each other: Euler curves become a quaternion curve
 * and are read back as Euler curves.
 */
#include "Runtime/Math/RotationCurveUtility.h"
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Math/AnimationCurveUtility.h"
#include "Runtime/Math/Tests/AnimationCurveTestHelpers.h"
#include <cmath>

namespace
{
const Quaternionf kZero(0.0F, 0.0F, 0.0F, 0.0F);

// Keys sit at 0, 1, 2 and so on, so a chord between neighbours equals the plain difference of
// their values. The out-slope is twice the in-slope, which lets a test notice the two being
// swapped.
QuaternionCurve MakeRotationKeys(std::initializer_list<Quaternionf> values, const Quaternionf& slope = kZero)
{
    QuaternionCurve curve;
    float time = 0.0F;
    for (const Quaternionf& q : values)
    {
        curve.AddKey(MakeKey<Quaternionf>(time, q, slope, slope * 2.0F));
        time += 1.0F;
    }
    return curve;
}

// Both tangents equal the chord, which makes the cubic between the keys a straight line: 10 to 50
// over one second gives slope 40 throughout. The two times must differ, since their difference is
// the divisor.
FloatCurve MakeLinearCurve(float time0, float value0, float time1, float value1)
{
    const float slope = (value1 - value0) / (time1 - time0);
    return MakeFloatCurve({MakeKey(time0, value0, slope, slope), MakeKey(time1, value1, slope, slope)});
}

float AngleBetweenDegrees(const Quaternionf& a, const Quaternionf& b)
{
    return AngularDistance(NormalizeSafe(a), NormalizeSafe(b)) * 57.295776F;
}
} // namespace

SUITE(RotationCurveUtilityTests)
{
    TEST(EnsureQuaternionContinuity_FlipsFloatCurveKeysOntoOneHemisphere_AndSmoothsSlopes)
    {
        FloatCurve curves[4];
        const float w[] = {1.0F, -1.0F, 1.0F};
        for (int i = 0; i < 3; ++i)
            for (int c = 0; c < 4; ++c)
                curves[c].AddKey(MakeKey((float)i, c == 3 ? w[i] : 0.0F, 5.0F, 5.0F));
        FloatCurve* pointers[4] = {&curves[0], &curves[1], &curves[2], &curves[3]};
        EnsureQuaternionContinuity(pointers);
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 3; ++i)
            {
                CHECK_EQUAL(c == 3 ? 1.0F : 0.0F, curves[c].GetKey(i).value);
                // The middle key was the same rotation with the opposite sign. Once it is flipped
                // the three keys are equal and their chords zero, so smoothing must replace the
                // starting slopes of 5 with 0.
                CHECK_EQUAL(0.0F, curves[c].GetKey(i).inSlope);
                CHECK_EQUAL(0.0F, curves[c].GetKey(i).outSlope);
            }
    }

    TEST(EnsureQuaternionContinuity_LeavesMissingOrMismatchedCurvesAlone)
    {
        FloatCurve curves[4];
        for (int c = 0; c < 4; ++c)
        {
            curves[c].AddKey(MakeKey(0.0F, c == 3 ? 1.0F : 0.0F));
            curves[c].AddKey(MakeKey(1.0F, c == 3 ? -1.0F : 0.0F));
        }
        FloatCurve* missing[4] = {&curves[0], nullptr, &curves[2], &curves[3]};
        EnsureQuaternionContinuity(missing);
        // The w keys 1 and -1 are opposed, so a run that went ahead in spite of the null y curve
        // would have turned this into 1.
        CHECK_EQUAL(-1.0F, curves[3].GetKey(1).value);

        curves[2].AddKey(MakeKey(2.0F, 0.0F));
        FloatCurve* mismatched[4] = {&curves[0], &curves[1], &curves[2], &curves[3]};
        EnsureQuaternionContinuity(mismatched);
        CHECK_EQUAL(-1.0F, curves[3].GetKey(1).value);
    }

    TEST(EnsureQuaternionContinuityPreserveSlope_AlignsTheFirstKeyWithTheLast)
    {
        QuaternionCurve curve = MakeRotationKeys({Quaternionf(0.0F, 0.0F, 0.0F, 1.0F), Quaternionf(0.0F, 0.0F, 0.0F, -1.0F)}, Quaternionf(1.0F, 2.0F, 3.0F, 4.0F));
        EnsureQuaternionContinuityPreserveSlope(curve);
        CHECK(curve.GetKey(0).value == Quaternionf(0.0F, 0.0F, 0.0F, -1.0F));
        // The last key is the reference, so key 0 is the one negated. Negating its value and both
        // slopes together traces the same rotations on the other hemisphere; with the old slopes
        // the curve would leave the key in the opposite direction.
        CHECK(curve.GetKey(0).inSlope == Quaternionf(-1.0F, -2.0F, -3.0F, -4.0F));
        CHECK(curve.GetKey(0).outSlope == Quaternionf(-2.0F, -4.0F, -6.0F, -8.0F));
        CHECK(curve.GetKey(1).value == Quaternionf(0.0F, 0.0F, 0.0F, -1.0F));
        CHECK(curve.GetKey(1).inSlope == Quaternionf(1.0F, 2.0F, 3.0F, 4.0F));
    }

    TEST(EnsureQuaternionContinuityAndRecalculateSlope_FlipsValuesThenSmooths)
    {
        QuaternionCurve curve =
            MakeRotationKeys({Quaternionf(0.0F, 0.0F, 0.0F, 1.0F), Quaternionf(0.0F, 0.0F, 0.0F, -1.0F), Quaternionf(0.0F, 0.0F, 0.0F, 1.0F)}, Quaternionf(5.0F, 5.0F, 5.0F, 5.0F));
        // Evaluating first gives the curve a chance to fill its cache; otherwise the check for an
        // empty cache at the end could pass without anything having been cleared.
        curve.Evaluate(0.5F);
        EnsureQuaternionContinuityAndRecalculateSlope(curve);
        for (int i = 0; i < 3; ++i)
        {
            CHECK(curve.GetKey(i).value == Quaternionf(0.0F, 0.0F, 0.0F, 1.0F));
            CHECK(curve.GetKey(i).inSlope == kZero);
            CHECK(curve.GetKey(i).outSlope == kZero);
        }
        CHECK(IsCacheEmpty(curve.GetCache()));
    }

    TEST(EnsureQuaternionContinuityLoopFrame_NegatesAnOpposedLastKey_AndSmoothsTheSeam)
    {
        QuaternionCurve two = MakeRotationKeys({Quaternionf(0.0F, 0.0F, 0.0F, 1.0F), Quaternionf(0.0F, 0.0F, 0.0F, -1.0F)});
        EnsureQuaternionContinuityLoopFrame(two);
        CHECK(two.GetKey(1).value == Quaternionf(0.0F, 0.0F, 0.0F, 1.0F));
        CHECK(two.GetKey(0).value == Quaternionf(0.0F, 0.0F, 0.0F, 1.0F));

        const Quaternionf q0(0.0F, 0.0F, 0.0F, 1.0F), q1(0.6F, 0.0F, 0.0F, 0.8F);
        // The dot product of -q0 and q1 is -0.8, so the last key is negated to q0. Its smoothed
        // slope is then q0 - q1 = (-0.6, 0, 0, 0.2) per second.
        QuaternionCurve three = MakeRotationKeys({q0, q1, -q0});
        EnsureQuaternionContinuityLoopFrame(three);
        CHECK(three.GetKey(2).value == q0);
        // Both chords at the seam run from key 1 to the loop key.
        CHECK(CompareApproximately(q0 - q1, three.GetKey(2).outSlope));
        CHECK(three.GetKey(0).outSlope == kZero);

        QuaternionCurve single = MakeRotationKeys({Quaternionf(0.0F, 0.0F, 0.0F, -1.0F)});
        EnsureQuaternionContinuityLoopFrame(single);
        CHECK(single.GetKey(0).value == Quaternionf(0.0F, 0.0F, 0.0F, -1.0F));
    }

    TEST(QuaternionCurveToEulerCurve_FollowsTheRotation_WithDegreeSlopes)
    {
        // Only y moves, by 40 degrees in one second, so slope leaking from one axis into another
        // would show up on x or z.
        FloatCurve x = MakeLinearCurve(0.0F, 20.0F, 1.0F, 20.0F);
        FloatCurve y = MakeLinearCurve(0.0F, 10.0F, 1.0F, 50.0F);
        FloatCurve z = MakeLinearCurve(0.0F, 5.0F, 1.0F, 5.0F);
        QuaternionCurve quat;
        EulerToQuaternionCurve(x, y, z, quat);
        quat.SetPreInfinity(4);
        quat.SetPostInfinity(2);

        FloatCurve euler[3];
        FloatCurve* out[3] = {&euler[0], &euler[1], &euler[2]};
        QuaternionCurveToEulerCurve(quat, out);
        const float values[3][2] = {{20.0F, 20.0F}, {10.0F, 50.0F}, {5.0F, 5.0F}};
        const float slopes[3] = {0.0F, 40.0F, 0.0F};
        for (int c = 0; c < 3; ++c)
        {
            CHECK_EQUAL(2, euler[c].GetKeyCount());
            for (int i = 0; i < 2; ++i)
                CHECK_CLOSE(values[c][i], euler[c].GetKey(i).value, 0.01F);
            // The quaternion curve's outer slopes are zero, its inner ones follow the Euler curves.
            CHECK_CLOSE(slopes[c], euler[c].GetKey(0).outSlope, 1.0F);
            CHECK_CLOSE(slopes[c], euler[c].GetKey(1).inSlope, 1.0F);
            CHECK_CLOSE(0.0F, euler[c].GetKey(0).inSlope, 1e-3F);
            CHECK_EQUAL(4, euler[c].GetPreInfinity());
            CHECK_EQUAL(2, euler[c].GetPostInfinity());
        }
    }

    TEST(QuaternionCurveToEulerCurve_KeepsEachKeysOwnAngle_AndWrapsTangentsNearIt)
    {
        QuaternionCurve quat = MakeRotationKeys({AxisAndAngleToQuaternion(Vector3f::yAxis, -0.17453294F), AxisAndAngleToQuaternion(Vector3f::yAxis, 0.17453294F)});
        // The keys stand at -10 and +10 degrees about y and were built with zero slopes. This
        // gives each the chord between them, a turn of 20 degrees in one second.
        RecalculateSplineSlopeT(quat, 0, 0.0F);
        RecalculateSplineSlopeT(quat, 1, 0.0F);
        FloatCurve euler[3];
        FloatCurve* out[3] = {&euler[0], &euler[1], &euler[2]};
        QuaternionCurveToEulerCurve(quat, out);
        // Each key is wrapped by itself, so -10 degrees reads as 350 and the stored values drop by
        // 340 between the keys.
        CHECK_CLOSE(350.0F, euler[1].GetKey(0).value, 0.01F);
        CHECK_CLOSE(10.0F, euler[1].GetKey(1).value, 0.01F);
        for (int i = 0; i < 2; ++i)
        {
            // The tangent still follows the rotation, 20 degrees per second upwards, and not the
            // -340 that the key values suggest.
            CHECK_CLOSE(20.0F, euler[1].GetKey(i).inSlope, 1.0F);
            CHECK_CLOSE(20.0F, euler[1].GetKey(i).outSlope, 1.0F);
        }
    }

    TEST(QuaternionCurveToEulerCurve_OneKeyGetsItsAngleWithFlatSlopes)
    {
        QuaternionCurve quat;
        quat.AddKey(MakeKey<Quaternionf>(2.0F, AxisAndAngleToQuaternion(Vector3f::xAxis, 0.5F), Quaternionf(1.0F, 1.0F, 1.0F, 1.0F), Quaternionf(1.0F, 1.0F, 1.0F, 1.0F)));
        quat.SetRotationOrder(math::kRotationOrderXYZ);
        FloatCurve euler[3];
        FloatCurve* out[3] = {&euler[0], &euler[1], &euler[2]};
        QuaternionCurveToEulerCurve(quat, out);
        const Vector3f expected = QuaternionToEuler(quat.GetKey(0).value, math::kRotationOrderXYZ) * 57.295776F;
        for (int c = 0; c < 3; ++c)
        {
            CHECK_EQUAL(1, euler[c].GetKeyCount());
            CHECK_EQUAL(2.0F, euler[c].GetKey(0).time);
            CHECK_CLOSE(expected[c], euler[c].GetKey(0).value, 1e-4F);
            CHECK_EQUAL(0.0F, euler[c].GetKey(0).inSlope);
            CHECK_EQUAL(0.0F, euler[c].GetKey(0).outSlope);
        }

        // The first output still holds its one key from the call above; the two-key source would
        // have changed that count had anything been written.
        FloatCurve* missing[3] = {&euler[0], nullptr, &euler[2]};
        QuaternionCurveToEulerCurve(MakeRotationKeys({Quaternionf::identity(), Quaternionf::identity()}), missing);
        CHECK_EQUAL(1, euler[0].GetKeyCount());
    }

    TEST(EulerToQuaternionCurve_KeysEveryEulerKeyTime_AndFollowsTheEulerRotation)
    {
        // x turns 200 degrees, so its end keys are more than half a turn apart. y adds a key time
        // of its own at 0.5, and z has no keys and adds none.
        FloatCurve x = MakeLinearCurve(0.0F, 0.0F, 1.0F, 200.0F);
        FloatCurve y = MakeFloatCurve({MakeKey(0.5F, 30.0F)});
        FloatCurve z;
        x.SetPreInfinity(2);
        x.SetRotationOrder(math::kRotationOrderYXZ);
        QuaternionCurve quat;
        EulerToQuaternionCurve(x, y, z, quat);

        CHECK_EQUAL(3, quat.GetKeyCount());
        const float times[] = {0.0F, 0.5F, 1.0F};
        for (int i = 0; i < 3; ++i)
        {
            CHECK_EQUAL(times[i], quat.GetKey(i).time);
            CHECK(CompareApproximately(EvaluateQuaternionFromEulerCurves(x, y, z, times[i]), quat.GetKey(i).value, 1e-5F));
        }
        // One hemisphere, so interpolation takes the short way.
        CHECK(Dot(quat.GetKey(0).value, quat.GetKey(1).value) >= 0.0F);
        // Each half second covers 100 degrees about x, which gives neighbouring keys a dot product
        // of cos(50 degrees), about 0.64.
        CHECK(Dot(quat.GetKey(1).value, quat.GetKey(2).value) >= 0.0F);
        CHECK_EQUAL(2, quat.GetPreInfinity());
        // The step is 1/32, which a float holds exactly, so the last pass lands on t = 1 and the
        // end key is included.
        for (float t = 0.0F; t <= 1.0F; t += 0.03125F)
            CHECK_CLOSE(0.0F, AngleBetweenDegrees(EvaluateQuaternionFromEulerCurves(x, y, z, t), quat.Evaluate(t)), 0.5F);
    }

    TEST(EvaluateQuaternionFromEulerCurves_UsesTheXCurvesRotationOrder)
    {
        // A turn about a single axis is the same in each order, since the other two factors are
        // identity. The empty z curve counts as an angle of zero.
        const Quaternionf expected = AxisAndAngleToQuaternion(Vector3f::xAxis, kHalfPI);
        FloatCurve x = MakeFloatCurve({MakeKey(0.0F, 90.0F)});
        const FloatCurve y = MakeFloatCurve({MakeKey(0.0F, 0.0F)});
        const FloatCurve z;
        for (int order = 0; order < math::kRotationOrderCount; ++order)
        {
            x.SetRotationOrder((math::RotationOrder)order);
            CHECK(CompareApproximately(expected, EvaluateQuaternionFromEulerCurves(x, y, z, 0.5F), 1e-5F));
        }

        // With two axes the order matters.
        FloatCurve x2 = MakeFloatCurve({MakeKey(0.0F, 90.0F)});
        const FloatCurve y2 = MakeFloatCurve({MakeKey(0.0F, 90.0F)});
        x2.SetRotationOrder(math::kRotationOrderXYZ);
        // X first gives (0.5, 0.5, -0.5, 0.5) and Y first gives (0.5, 0.5, 0.5, 0.5): the sign of
        // z tells the two orders apart.
        const Quaternionf xyz = EvaluateQuaternionFromEulerCurves(x2, y2, z, 0.0F);
        x2.SetRotationOrder(math::kRotationOrderYXZ);
        CHECK(!CompareApproximately(xyz, EvaluateQuaternionFromEulerCurves(x2, y2, z, 0.0F), 1e-3F));
    }
}
