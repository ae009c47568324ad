#pragma once
// Cutting a time window out of a curve, and converting between a vector or
// quaternion curve and its per-component float curves.
#include "Runtime/Math/AnimationCurve.h"

// Copies the part of src between start and end (clamped to src's keys) into
// dst, with times relative to start; keys are interpolated at the window's
// ends unless a key lies within 0.001 of them. False, with dst unchanged,
// for an empty source or a window of 0.001 or less. dst's wrap modes and
// rotation order are kept.
template<class T>
bool ClipAnimationCurve(const AnimationCurveTpl<T>& src, AnimationCurveTpl<T>& dst, float start, float end);

// One float curve per component (x, y, z[, w]), with src's wrap modes and
// rotation order. Null entries are skipped.
void ExpandVector3Curve(const AnimationCurveTpl<Vector3f>& src, AnimationCurveTpl<float>* const out[3]);
void ExpandQuaternionCurve(const AnimationCurveTpl<Quaternionf>& src, AnimationCurveTpl<float>* const out[4]);

// Writes src into component `component` of dst. Keys missing on either side
// are added as in-between keys, so neither curve's shape changes; outside
// dst's keys its first or last segment is extended. Component 0 also carries
// the wrap modes over. An empty dst takes src's keys and rotation order.
template<class T>
void CombineCurve(const AnimationCurveTpl<float>& src, int component, AnimationCurveTpl<T>& dst);
