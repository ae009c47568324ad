#pragma once
// Builders shared by the curve test suites.
#include "Runtime/Math/AnimationCurve.h"
#include <initializer_list>
#include <limits>

typedef AnimationCurveTpl<float> FloatCurve;
typedef AnimationCurveTpl<Vector3f> Vector3Curve;
typedef AnimationCurveTpl<Quaternionf> QuaternionCurve;

const float kTestInfinity = std::numeric_limits<float>::infinity();

template<class T>
KeyframeTpl<T> MakeKey(float time, const T& value, const T& inSlope, const T& outSlope)
{
    KeyframeTpl<T> key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

inline KeyframeTpl<float> MakeKey(float time, float value, float inSlope = 0.0F, float outSlope = 0.0F)
{
    return MakeKey<float>(time, value, inSlope, outSlope);
}

// The keys as given, without sorting.
template<class T>
AnimationCurveTpl<T> MakeCurve(std::initializer_list<KeyframeTpl<T> > keys)
{
    AnimationCurveTpl<T> curve;
    curve.Assign(keys.begin(), keys.end());
    return curve;
}

inline FloatCurve MakeFloatCurve(std::initializer_list<KeyframeTpl<float> > keys) { return MakeCurve<float>(keys); }

// Keys at the times with value = time and zero slopes.
inline FloatCurve MakeRampCurve(std::initializer_list<float> times)
{
    FloatCurve curve;
    for (float t : times)
        curve.AddKey(KeyframeTpl<float>(t, t));
    return curve;
}

// An invalidated cache starts at +infinity.
template<class Cache>
bool IsCacheEmpty(const Cache& cache)
{
    return cache.time == kTestInfinity;
}
