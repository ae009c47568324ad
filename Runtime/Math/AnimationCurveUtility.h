#pragma once
// Slope and key tools for animation curves: smooth, looping and linear
// tangents, keys added or moved without disturbing the curve's shape, and
// tangents fitted through samples.
#include "Runtime/Math/AnimationCurve.h"

// Hermite basis at t, in double: 2t^3 - 3t^2 + 1, t^3 - 2t^2 + t, t^3 - t^2,
// 3t^2 - 2t^3.
void HermiteCooficients(double t, double& h00, double& h10, double& h11, double& h01);

// The segment's Hermite value at the time, without stepping or clamping.
template<class T>
T InterpolateKeyframe(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, float time);

// Smooth slope of one key, written to both of its slopes. Bias 1 takes the
// incoming chord, -1 the outgoing one, 0 their mean. Invalidates the caches
// when the curve has two or more keys.
template<class T>
void RecalculateSplineSlopeT(AnimationCurveTpl<T>& curve, int index, float bias);
void RecalculateSplineSlope(AnimationCurveTpl<float>& curve, int index, float bias);
// Every key with bias 0.
void RecalculateSplineSlope(AnimationCurveTpl<float>& curve);

// As the smooth slope, for a curve whose last key repeats the first: key 0's
// previous key is key n - 2 and the last key's next one is key 1.
template<class T>
void RecalculateSplineSlopeLoop(AnimationCurveTpl<T>& curve, int index, float bias);

// Straight-line slopes on every segment, or on the one starting at index.
// The caches are left alone: callers that evaluated before invalidate them.
void RecalculateSplineSlopeLinear(AnimationCurveTpl<float>& curve);
void RecalculateSplineSlopeLinear(AnimationCurveTpl<float>& curve, int index);

// Adds (time, value) and smooths it and its neighbours; -1 when a key has
// that time already.
int AddKeySmoothTangents(AnimationCurveTpl<float>& curve, float time, float value);

// Moves key index to key's time, value and slopes and returns its new index.
// A new time within 0.00001 of another key inside the range keeps the old
// time. When the new time is taken by another key the curve is left as it
// was and -1 is returned.
int MoveCurveKey(AnimationCurveTpl<float>& curve, int index, const KeyframeTpl<float>& key);

// Replaces key index, keeping the keys in time order. When the new time is
// taken by another key the curve is left as it was.
void UpdateCurveKey(AnimationCurveTpl<float>& curve, int index, const KeyframeTpl<float>& key);

// Closes a looping curve: a copy of the first key at the time, then looping
// slopes at both ends of the seam.
template<class T>
void AddLoopingFrame(AnimationCurveTpl<T>& curve, float time);

// A key on the segment at time t with the segment's value and slope there,
// so that inserting it leaves the shape unchanged; stepped components stay
// stepped. Outside the segment: the nearer end's value with zero slopes.
template<class T>
KeyframeTpl<T> CalculateInbetweenKey(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, float t);

// key0's out-slope and key1's in-slope such that the segment passes through
// sample1 at normalised time t1 and sample2 at t2 (both strictly inside 0..1
// and different). The owning curve's caches are not touched.
template<class T>
void FitTangents(KeyframeTpl<T>& key0, KeyframeTpl<T>& key1, float t1, float t2, const T& sample1, const T& sample2);
