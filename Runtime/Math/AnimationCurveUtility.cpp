/*
 * Edits and samples curves made of cubic Hermite segments. Smooth slopes are a blend of chords,
 * the straight lines from a key to its neighbours, and the functions that add a key insert it
 * first and then smooth around it. Moving a key takes it out and adds it again in time order,
 * putting the original back when the add is refused. Slopes are per unit of curve time while the
 * Hermite weights run over 0 to 1, so the code multiplies or divides by the segment's length to
 * convert.
 */
#include "Runtime/Math/AnimationCurveUtility.h"
#include <cmath>

namespace
{
// Chords over shorter time steps contribute nothing to a smooth slope.
const float kMinChordTimeStep = 0.00001F;
// A moved key this close to another key's time keeps its old time.
const float kMoveKeySnapDistance = 0.00001F;
// An in-between key's parameter may stray this far outside 0..1.
const float kInbetweenTolerance = 0.00001F;
// Below this segment length the in-between slope is this large finite value
// instead of a division by almost zero.
const float kMinInbetweenSegment = 1.7453293e-7F;
const float kInbetweenSlopeLimit = 5729578.0F;
const float kMinFitSegment = 1.1920929e-7F;

template<class T>
T ChordSlope(const KeyframeTpl<T>& from, const KeyframeTpl<T>& to, float timeStep)
{
    // fabs matters for looping curves, where a wrapped neighbour lies on the other side in time: a
    // key at 0 whose previous key is at 1 has a step of -1 and still yields a chord.
    if (std::fabs(timeStep) > kMinChordTimeStep)
        return (to.value - from.value) / timeStep;
    return ZeroCurveValue<T>();
}

// Bias 1 takes the incoming chord, -1 the outgoing one.
template<class T>
T BlendedSlope(const KeyframeTpl<T>& prev, const KeyframeTpl<T>& key, const KeyframeTpl<T>& next, float bias)
{
    // The weights add up to 1. With chords of 1 coming in and -1 going out, bias 0.5 gives -1 *
    // 0.25 + 1 * 0.75 = 0.5. A chord too short to count enters as zero but keeps its weight.
    const T outgoing = ChordSlope(key, next, next.time - key.time);
    const T incoming = ChordSlope(prev, key, key.time - prev.time);
    return outgoing * ((1.0F - bias) * 0.5F) + incoming * ((1.0F + bias) * 0.5F);
}

template<class T>
void SetBothSlopes(KeyframeTpl<T>& key, const T& slope)
{
    key.inSlope = slope;
    key.outSlope = slope;
}

// Puts a removed key back where it was, for the edits that must not lose it.
void RestoreKey(AnimationCurveTpl<float>& curve, int index, const KeyframeTpl<float>& key)
{
    // With the key removed, its old index is again the right place for it and time order holds.
    // The insertion goes straight into the key array, past AddKey, so the caches are cleared by
    // hand.
    curve.GetKeys().insert(curve.begin() + index, &key, &key + 1);
    curve.InvalidateCache();
}
} // namespace

void HermiteCooficients(double t, double& h00, double& h10, double& h11, double& h01)
{
    const double t2 = t * t;
    const double t3 = t2 * t;
    h00 = 2.0 * t3 - 3.0 * t2 + 1.0;
    h10 = t3 - 2.0 * t2 + t;
    h11 = t3 - t2;
    h01 = 3.0 * t2 - 2.0 * t3;
}

template<class T>
T InterpolateKeyframe(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, float time)
{
    const float dx = rhs.time - lhs.time;
    float s = 0.0F;
    T m1 = ZeroCurveValue<T>();
    T m2 = ZeroCurveValue<T>();
    // Keys at the same time leave s and the tangents at zero, so the result is lhs.value.
    // Otherwise the slopes are scaled by dx to suit the 0 to 1 parameter.
    if (dx != 0.0F)
    {
        s = (time - lhs.time) / dx;
        m1 = lhs.outSlope * dx;
        m2 = rhs.inSlope * dx;
    }
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0F * s3 - 3.0F * s2 + 1.0F;
    const float h10 = s3 - 2.0F * s2 + s;
    const float h11 = s3 - s2;
    const float h01 = 3.0F * s2 - 2.0F * s3;
    return rhs.value * h01 + (m2 * h11 + (m1 * h10 + lhs.value * h00));
}

template<class T>
void RecalculateSplineSlopeT(AnimationCurveTpl<T>& curve, int index, float bias)
{
    const int count = curve.GetKeyCount();
    if (count < 2)
        return;

    KeyframeTpl<T>& key = curve.GetKey(index);
    T slope;
    // An end key has one neighbour and takes that chord whole; bias and the short-step cut-off
    // play no part.
    if (index == 0)
    {
        const KeyframeTpl<T>& next = curve.GetKey(1);
        slope = (next.value - key.value) / (next.time - key.time);
    }
    else if (index == count - 1)
    {
        const KeyframeTpl<T>& prev = curve.GetKey(index - 1);
        slope = (key.value - prev.value) / (key.time - prev.time);
    }
    else
    {
        slope = BlendedSlope(curve.GetKey(index - 1), key, curve.GetKey(index + 1), bias);
    }
    SetBothSlopes(key, slope);
    curve.InvalidateCache();
}

void RecalculateSplineSlope(AnimationCurveTpl<float>& curve, int index, float bias)
{
    RecalculateSplineSlopeT(curve, index, bias);
}

void RecalculateSplineSlope(AnimationCurveTpl<float>& curve)
{
    for (int i = 0; i < curve.GetKeyCount(); ++i)
        RecalculateSplineSlopeT(curve, i, 0.0F);
}

template<class T>
void RecalculateSplineSlopeLoop(AnimationCurveTpl<T>& curve, int index, float bias)
{
    const int count = curve.GetKeyCount();
    if (count < 2)
        return;
    // The stored times are used as they are: no period is added or removed.
    const int prev = index == 0 ? count - 2 : index - 1;
    // With two keys, a key becomes its own neighbour on one side. That step is 0 and counts as a
    // zero chord, so bias 0 gives half the real chord.
    const int next = index == count - 1 ? 1 : index + 1;
    KeyframeTpl<T>& key = curve.GetKey(index);
    SetBothSlopes(key, BlendedSlope(curve.GetKey(prev), key, curve.GetKey(next), bias));
    curve.InvalidateCache();
}

void RecalculateSplineSlopeLinear(AnimationCurveTpl<float>& curve, int index)
{
    if (index < 0 || index + 1 >= curve.GetKeyCount())
        return;
    KeyframeTpl<float>& lhs = curve.GetKey(index);
    KeyframeTpl<float>& rhs = curve.GetKey(index + 1);
    const float slope = (lhs.value - rhs.value) / (lhs.time - rhs.time);
    // The outer sides, lhs.inSlope and rhs.outSlope, belong to the neighbouring segments and stay
    // as they are.
    lhs.outSlope = slope;
    rhs.inSlope = slope;
}

void RecalculateSplineSlopeLinear(AnimationCurveTpl<float>& curve)
{
    for (int i = 0; i + 1 < curve.GetKeyCount(); ++i)
        RecalculateSplineSlopeLinear(curve, i);
}

int AddKeySmoothTangents(AnimationCurveTpl<float>& curve, float time, float value)
{
    const int index = curve.AddKey(KeyframeTpl<float>(time, value));
    if (index == -1)
        return -1;
    // The new key replaces the chord between its neighbours, so their slopes are out of date too;
    // keys further away keep theirs.
    if (index > 0)
        RecalculateSplineSlope(curve, index - 1, 0.0F);
    RecalculateSplineSlope(curve, index, 0.0F);
    if (index + 1 < curve.GetKeyCount())
        RecalculateSplineSlope(curve, index + 1, 0.0F);
    return index;
}

int MoveCurveKey(AnimationCurveTpl<float>& curve, int index, const KeyframeTpl<float>& key)
{
    const KeyframeTpl<float> original = curve.GetKey(index);
    KeyframeTpl<float> moved = key;
    curve.RemoveKeys(curve.begin() + index, curve.begin() + index + 1);

    // The search runs without the moved key, so it cannot be too near to itself. A time at or past
    // the last key gives no segment and skips the nearness test: with a last key at 3, moving to
    // 3.0 is refused by AddKey, while 3.000005 becomes a new last key.
    const int segment = curve.FindIndex(moved.time);
    if (segment >= 0)
    {
        const int count = curve.GetKeyCount();
        auto isNear = [&](int i) { return std::fabs(moved.time - curve.GetKey(i).time) < kMoveKeySnapDistance; };
        if ((segment > 0 && isNear(segment - 1)) || isNear(segment) || (segment + 1 < count && isNear(segment + 1)) || isNear(count - 1))
            moved.time = original.time;
    }

    // A key that snapped back is not refused, because its old time came free with the removal; -1
    // means the new time belongs to another key.
    const int newIndex = curve.AddKey(moved);
    if (newIndex == -1)
        RestoreKey(curve, index, original);
    return newIndex;
}

void UpdateCurveKey(AnimationCurveTpl<float>& curve, int index, const KeyframeTpl<float>& key)
{
    const int count = curve.GetKeyCount();
    // Both comparisons are strict: a time equal to a neighbour's must go on to AddKey, which
    // refuses it, and the original then returns.
    const bool afterPrevious = index == 0 || key.time > curve.GetKey(index - 1).time;
    const bool beforeNext = index == count - 1 || key.time < curve.GetKey(index + 1).time;
    if (afterPrevious && beforeNext)
    {
        curve.GetKey(index) = key;
        curve.InvalidateCache();
        return;
    }

    const KeyframeTpl<float> original = curve.GetKey(index);
    curve.RemoveKeys(curve.begin() + index, curve.begin() + index + 1);
    if (curve.AddKey(key) == -1)
        RestoreKey(curve, index, original);
}

template<class T>
void AddLoopingFrame(AnimationCurveTpl<T>& curve, float time)
{
    if (curve.GetKeyCount() == 0)
        return;
    // The copy is finished before AddKey, which can move the keys in memory and leave this
    // reference dangling.
    const KeyframeTpl<T>& first = curve.GetKey(0);
    KeyframeTpl<T> loopKey(time, first.value);
    SetBothSlopes(loopKey, first.outSlope);
    curve.AddKey(loopKey);
    if (curve.GetKeyCount() >= 2)
    {
        // These calls treat whatever key is last as the repeat of the first, so time has to be
        // later than the existing keys.
        RecalculateSplineSlopeLoop(curve, 0, 0.0F);
        RecalculateSplineSlopeLoop(curve, curve.GetKeyCount() - 1, 0.0F);
    }
}

template<class T>
KeyframeTpl<T> CalculateInbetweenKey(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, float t)
{
    typedef TToArray<T> A;
    const float dt = rhs.time - lhs.time;
    const float s = (t - lhs.time) / dt;
    // The tolerance lets rounding at the ends through to the polynomial: on a segment from 0 to 1,
    // t = 1.000005 is still evaluated, while 1.5 returns rhs.value with zero slopes.
    if (s < -kInbetweenTolerance)
        return KeyframeTpl<T>(t, lhs.value);
    if (s > 1.0F + kInbetweenTolerance)
        return KeyframeTpl<T>(t, rhs.value);

    const float s2 = s * s;
    const float s3 = s2 * s;
    T value, slope;
    for (int c = 0; c < A::CoordinateCount; ++c)
    {
        const float p0 = A::Index(lhs.value, c);
        const float p1 = A::Index(rhs.value, c);
        const float m1 = A::Index(lhs.outSlope, c) * dt;
        const float m2 = A::Index(rhs.inSlope, c) * dt;
        A::Index(value, c) = (2.0F * s3 - 3.0F * s2 + 1.0F) * p0 + (s3 - 2.0F * s2 + s) * m1 + (s3 - s2) * m2 + (3.0F * s2 - 2.0F * s3) * p1;
        const float derivative = (6.0F * s2 - 6.0F * s) * p0 + (3.0F * s2 - 4.0F * s + 1.0F) * m1 + (3.0F * s2 - 2.0F * s) * m2 + (6.0F * s - 6.0F * s2) * p1;
        A::Index(slope, c) = dt > kMinInbetweenSegment ? derivative / dt : kInbetweenSlopeLimit;
    }
    // An infinite slope makes the sums above useless, so the stepped results have to be written
    // over them afterwards.
    HandleSteppedTangent(lhs, rhs, slope);
    HandleSteppedCurve(lhs, rhs, value);

    KeyframeTpl<T> key(t, value);
    SetBothSlopes(key, slope);
    return key;
}

template<class T>
void FitTangents(KeyframeTpl<T>& key0, KeyframeTpl<T>& key1, float t1, float t2, const T& sample1, const T& sample2)
{
    typedef TToArray<T> A;
    const float dt = key1.time - key0.time;
    if (std::fabs(dt) < kMinFitSegment)
    {
        key0.outSlope = ZeroCurveValue<T>();
        key1.inSlope = ZeroCurveValue<T>();
        return;
    }

    double a00, a10, a11, a01, b00, b10, b11, b01;
    HermiteCooficients(t1, a00, a10, a11, a01);
    HermiteCooficients(t2, b00, b10, b11, b01);
    for (int c = 0; c < A::CoordinateCount; ++c)
    {
        const double p0 = A::Index(key0.value, c);
        const double p1 = A::Index(key1.value, c);
        // What the tangent terms must add to the value terms at each sample.
        const double r1 = (double)A::Index(sample1, c) - a00 * p0 - a01 * p1;
        const double r2 = (double)A::Index(sample2, c) - b00 * p0 - b01 * p1;
        // The unknowns satisfy a10 * m0 + a11 * m1 = r1, and likewise with b and r2. Dividing each
        // equation by its h11 weight and subtracting removes m1. For t1 = 0.25, t2 = 0.75, r1 =
        // 1.03125 and r2 = 0.84375 this is (-22 + 6) / (-3 + 1/3) = 6, and then m1 = -4. A sample
        // time of 0 or 1 would make an h11 weight zero, and equal times the divisor.
        const double m0 = (r1 / a11 - r2 / b11) / (a10 / a11 - b10 / b11);
        const double m1 = (r1 - a10 * m0) / a11;
        A::Index(key0.outSlope, c) = (float)(m0 / dt);
        A::Index(key1.inSlope, c) = (float)(m1 / dt);
    }
}

// The header only declares these templates and their bodies are here, so other sources can link
// them just for the types listed below; a new value type needs its own line.
#define INSTANTIATE_CURVE_TOOLS(T)                                                                                   \
    template T InterpolateKeyframe<T>(const KeyframeTpl<T>&, const KeyframeTpl<T>&, float);                          \
    template void RecalculateSplineSlopeT<T>(AnimationCurveTpl<T>&, int, float);                                     \
    template void RecalculateSplineSlopeLoop<T>(AnimationCurveTpl<T>&, int, float);                                  \
    template void AddLoopingFrame<T>(AnimationCurveTpl<T>&, float);                                                  \
    template KeyframeTpl<T> CalculateInbetweenKey<T>(const KeyframeTpl<T>&, const KeyframeTpl<T>&, float);           \
    template void FitTangents<T>(KeyframeTpl<T>&, KeyframeTpl<T>&, float, float, const T&, const T&);

INSTANTIATE_CURVE_TOOLS(float)
INSTANTIATE_CURVE_TOOLS(Vector3f)
INSTANTIATE_CURVE_TOOLS(Quaternionf)
#undef INSTANTIATE_CURVE_TOOLS
