/*
 * Converts rotation curves between quaternion and Euler form and keeps neighbouring quaternion
 * keys in the same hemisphere. q and -q are the same rotation, but interpolating from one to the
 * other swings through unrelated rotations. The continuity functions that walk a whole curve share
 * AlignHemispheres and differ in their tangents, which are either negated with the value or
 * recomputed afterwards. Euler curves hold degrees, while the conversion functions work in
 * radians, so the helpers here scale on the way in and out.
 */
#include "Runtime/Math/RotationCurveUtility.h"
#include "Runtime/Math/AnimationCurveUtility.h"
#include <cmath>

namespace
{
const float kRadiansToDegrees = 57.295776F;
const float kDegreesToRadians = 0.017453294F;

// Negates each quaternion that points away from the one before it. The
// reference starts at the last key, so that key 0 agrees with the last key
// and a looping track stays continuous across its seam.
template<class GetQuaternion, class FlipKey>
void AlignHemispheres(int count, GetQuaternion get, FlipKey flip)
{
    if (count == 0)
        return;
    Quaternionf reference = get(count - 1);
    for (int i = 0; i < count; ++i)
    {
        Quaternionf q = get(i);
        if (Dot(reference, q) < 0.0F)
        {
            flip(i);
            // flip changes the stored key but not this copy, which becomes the next reference. For
            // keys a, -a, a the middle one flips, and the third is then compared with a and stays
            // as it is.
            q = -q;
        }
        reference = q;
    }
}

// Only the values change sign. The tangents keep their old one, so the caller has to recompute
// them.
void AlignQuaternionCurveValues(AnimationCurveTpl<Quaternionf>& curve)
{
    AlignHemispheres(
        curve.GetKeyCount(), [&](int i) { return curve.GetKey(i).value; },
        [&](int i) { curve.GetKey(i).value = -curve.GetKey(i).value; });
}

// x moved by whole turns to lie within half a turn of reference.
float WrapNear(float x, float reference)
{
    // The result lies in [reference - 180, reference + 180). For x = 350 and reference = 10,
    // shifted is 520, one turn comes off to leave 160, and the result is -10. floor rather than
    // truncation makes this work for negative shifted values too.
    const float shifted = x - reference + 180.0F;
    return shifted - std::floor(shifted / 360.0F) * 360.0F + reference - 180.0F;
}

// Normalises first because the tangent samples passed in, a value plus part of a slope, are not of
// unit length.
Vector3f QuaternionToEulerDegrees(const Quaternionf& q, math::RotationOrder order)
{
    return QuaternionToEuler(NormalizeSafe(q), order) * kRadiansToDegrees;
}
} // namespace

// Treats four float curves as the components of one quaternion track, paired by key index; key
// times are not compared. A null curve, an empty first curve or differing key counts leave all
// four untouched.
void EnsureQuaternionContinuity(AnimationCurveTpl<float>* const curves[4])
{
    for (int c = 0; c < 4; ++c)
        if (curves[c] == nullptr)
            return;
    const int count = curves[0]->GetKeyCount();
    if (count == 0)
        return;
    for (int c = 1; c < 4; ++c)
        if (curves[c]->GetKeyCount() != count)
            return;

    AlignHemispheres(
        count,
        [&](int i) {
            return Quaternionf(curves[0]->GetKey(i).value, curves[1]->GetKey(i).value, curves[2]->GetKey(i).value,
                               curves[3]->GetKey(i).value);
        },
        [&](int i) {
            for (int c = 0; c < 4; ++c)
                curves[c]->GetKey(i).value = -curves[c]->GetKey(i).value;
        });

    // The flips negated values but not tangents, so the slopes of all keys are rebuilt, once every
    // sign is settled.
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < count; ++i)
            RecalculateSplineSlopeT(*curves[c], i, 0.0F);
}

// Negating the value and both tangents together keeps the shape of the curve around the key, so
// authored slopes survive and need no new estimate.
void EnsureQuaternionContinuityPreserveSlope(AnimationCurveTpl<Quaternionf>& curve)
{
    AlignHemispheres(
        curve.GetKeyCount(), [&](int i) { return curve.GetKey(i).value; },
        [&](int i) {
            KeyframeTpl<Quaternionf>& key = curve.GetKey(i);
            key.value = -key.value;
            key.inSlope = -key.inSlope;
            key.outSlope = -key.outSlope;
        });
}

void EnsureQuaternionContinuityAndRecalculateSlope(AnimationCurveTpl<Quaternionf>& curve)
{
    AlignQuaternionCurveValues(curve);
    for (int i = 0; i < curve.GetKeyCount(); ++i)
        RecalculateSplineSlopeT(curve, i, 0.0F);
}

// Only the last key may change sign, to match the one before it; the earlier keys are taken as
// they are. Fewer than two keys leave nothing to compare.
void EnsureQuaternionContinuityLoopFrame(AnimationCurveTpl<Quaternionf>& curve)
{
    const int count = curve.GetKeyCount();
    if (count < 2)
        return;
    KeyframeTpl<Quaternionf>& last = curve.GetKey(count - 1);
    if (Dot(last.value, curve.GetKey(count - 2).value) < 0.0F)
        last.value = -last.value;
    RecalculateSplineSlopeLoop(curve, count - 1, 0.0F);
}

// Carries tangents over by way of control points: a third of the segment along the quaternion
// tangent is converted to Euler angles, and the difference from the key's own angles times 3 / dt
// is the Euler slope. The output curves' old keys are replaced, but a null output returns before
// anything is written.
void QuaternionCurveToEulerCurve(const AnimationCurveTpl<Quaternionf>& quat, AnimationCurveTpl<float>* const out[3])
{
    for (int c = 0; c < 3; ++c)
        if (out[c] == nullptr)
            return;
    const int count = quat.GetKeyCount();
    const math::RotationOrder order = quat.GetRotationOrder();
    for (int c = 0; c < 3; ++c)
        out[c]->GetKeys().resize_uninitialized(count);

    for (int i = 0; i < count; ++i)
    {
        const KeyframeTpl<Quaternionf>& key = quat.GetKey(i);
        const Vector3f euler = QuaternionToEulerDegrees(key.value, order);
        if (count == 1)
        {
            // No neighbour gives a time step for the tangents.
            for (int c = 0; c < 3; ++c)
                out[c]->GetKey(i) = KeyframeTpl<float>(key.time, euler[c]);
            continue;
        }

        // The first and last keys have a neighbour on one side only and use that segment's length
        // for both tangents. Index 1 and index i - 1 exist because a single key was handled above.
        const float dtIn = i == 0 ? quat.GetKey(1).time - quat.GetKey(0).time : key.time - quat.GetKey(i - 1).time;
        const float dtOut = i < count - 1 ? quat.GetKey(i + 1).time - key.time : key.time - quat.GetKey(i - 1).time;
        // The quaternions a third of a step along each tangent.
        const Vector3f eulerIn = QuaternionToEulerDegrees(key.value + key.inSlope * dtIn / 3.0F, order);
        const Vector3f eulerOut = QuaternionToEulerDegrees(key.value + key.outSlope * dtOut / 3.0F, order);
        for (int c = 0; c < 3; ++c)
        {
            KeyframeTpl<float>& eulerKey = out[c]->GetKey(i);
            eulerKey.time = key.time;
            eulerKey.value = euler[c];
            // Both samples step forward in time, so the difference already has the sign of the
            // slope. WrapNear stops a step across the half turn from reading as nearly a full one:
            // from 179 to -179 counts as 2 degrees, which at dt = 0.5 gives a slope of 12.
            eulerKey.inSlope = (WrapNear(eulerIn[c], euler[c]) - euler[c]) * 3.0F / dtIn;
            eulerKey.outSlope = (WrapNear(eulerOut[c], euler[c]) - euler[c]) * 3.0F / dtOut;
        }
    }

    for (int c = 0; c < 3; ++c)
    {
        out[c]->SetPreInfinity(quat.GetPreInfinity());
        out[c]->SetPostInfinity(quat.GetPostInfinity());
        // The keys were written in place through GetKey, so anything the curve cached from its
        // former keys must go.
        out[c]->InvalidateCache();
    }
}

Quaternionf EvaluateQuaternionFromEulerCurves(const AnimationCurveTpl<float>& x, const AnimationCurveTpl<float>& y,
                                              const AnimationCurveTpl<float>& z, float time)
{
    const Vector3f euler(x.Evaluate(time), y.Evaluate(time), z.Evaluate(time));
    // The rotation order comes from the x curve alone; those of y and z are not consulted.
    return EulerToQuaternion(euler * kDegreesToRadians, x.GetRotationOrder());
}

// Builds keys at the key times of all three Euler curves, then samples the combined rotation at
// each. Keys already in quat are not removed and are resampled as well.
void EulerToQuaternionCurve(const AnimationCurveTpl<float>& x, const AnimationCurveTpl<float>& y, const AnimationCurveTpl<float>& z,
                            AnimationCurveTpl<Quaternionf>& quat)
{
    const Quaternionf zero = ZeroCurveValue<Quaternionf>();
    const AnimationCurveTpl<float>* const eulerCurves[3] = {&x, &y, &z};
    for (const AnimationCurveTpl<float>* curve : eulerCurves)
        for (const KeyframeTpl<float>& key : *curve)
            quat.AddKey(KeyframeTpl<Quaternionf>(key.time, zero));

    const int count = quat.GetKeyCount();
    for (int i = 0; i < count; ++i)
    {
        KeyframeTpl<Quaternionf>& key = quat.GetKey(i);
        key.value = EvaluateQuaternionFromEulerCurves(x, y, z, key.time);
    }

    // Slopes from samples a thousandth of the segment inside each end.
    for (int i = 0; i + 1 < count; ++i)
    {
        KeyframeTpl<Quaternionf>& lhs = quat.GetKey(i);
        KeyframeTpl<Quaternionf>& rhs = quat.GetKey(i + 1);
        const float a = lhs.time;
        const float b = rhs.time;
        const Quaternionf nearStart = EvaluateQuaternionFromEulerCurves(x, y, z, a * 0.999F + b * 0.001F);
        const Quaternionf nearEnd = EvaluateQuaternionFromEulerCurves(x, y, z, a * 0.001F + b * 0.999F);
        // The sample lies (b - a) / 1000 from the key, so this divides by that distance: a segment
        // of 2 seconds gives a step of 0.002 and a factor of 500. Sampling inside the segment lets
        // a key keep different slopes on its two sides.
        lhs.outSlope = (nearStart - lhs.value) * 1000.0F / (b - a);
        rhs.inSlope = (rhs.value - nearEnd) * 1000.0F / (b - a);
    }

    quat.SetPreInfinity(x.GetPreInfinity());
    quat.SetPostInfinity(x.GetPostInfinity());
    quat.InvalidateCache();
    // Alignment comes last because each slope was measured in its own key's sign; value and slopes
    // then flip together.
    EnsureQuaternionContinuityPreserveSlope(quat);
}
