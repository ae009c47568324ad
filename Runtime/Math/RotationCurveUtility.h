#pragma once
// Rotation tracks: keeping quaternion keys on one hemisphere so that
// interpolation takes the short way, and converting between quaternion curves
// and Euler curves in degrees. The rotation order comes from the curve that
// supplies the rotations (the quaternion curve, or the x Euler curve).
#include "Runtime/Math/AnimationCurve.h"

// Four float curves x, y, z, w with equal key counts; flips keys, then
// smooths every slope. Missing or mismatched curves are left alone.
void EnsureQuaternionContinuity(AnimationCurveTpl<float>* const curves[4]);
// Flips keys together with their slopes; the caches are left to the caller.
void EnsureQuaternionContinuityPreserveSlope(AnimationCurveTpl<Quaternionf>& curve);
// Flips key values, then smooths every slope.
void EnsureQuaternionContinuityAndRecalculateSlope(AnimationCurveTpl<Quaternionf>& curve);
// Aligns the last key with the one before it and smooths the loop seam.
void EnsureQuaternionContinuityLoopFrame(AnimationCurveTpl<Quaternionf>& curve);

// Euler curves in degrees whose tangents follow the quaternion tangents.
// Key values are not unwrapped between keys. A single key gets zero slopes.
// Nothing happens when an output is missing.
void QuaternionCurveToEulerCurve(const AnimationCurveTpl<Quaternionf>& quat, AnimationCurveTpl<float>* const out[3]);
// A quaternion key at every key time of x, y and z, with slopes sampled
// from the Euler curves just inside each segment.
void EulerToQuaternionCurve(const AnimationCurveTpl<float>& x, const AnimationCurveTpl<float>& y, const AnimationCurveTpl<float>& z,
                            AnimationCurveTpl<Quaternionf>& quat);
Quaternionf EvaluateQuaternionFromEulerCurves(const AnimationCurveTpl<float>& x, const AnimationCurveTpl<float>& y,
                                              const AnimationCurveTpl<float>& z, float time);
