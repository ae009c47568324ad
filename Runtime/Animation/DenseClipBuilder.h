#pragma once
// Resamples keyframed curves at a fixed rate into the dense form of a
// run-time clip: a frame-major table, linear between frames at playback.
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/kinetra/animation/Clip.h"
#include "Runtime/kinetra/memory/Allocator.h"
#include <cstdint>

// Most floats one dense table may hold; a larger request leaves the dense part empty.
const std::uint64_t kMaxDenseClipSamples = std::uint64_t(1) << 28;

// Frames needed for (end - begin) * rate: at least two, the last at or after
// the end. A negative or non-finite product gives two.
std::int64_t ComputeDenseClipFrameCount(float beginTime, float endTime, float sampleRate);

// Sets the header and a zero-filled table of curveCount * frames floats.
// A table above kMaxDenseClipSamples is refused with an error: the clip is
// left empty (no frames, no curves).
void CreateDenseClip(kinetra::animation::DenseClip& clip, std::uint32_t curveCount, float beginTime, float endTime,
                     float sampleRate, kinetra::memory::Allocator& allocator);

// Fills the curve's columns first, first + 1, ... of every frame with its
// clamped evaluation. False, changing nothing, when they would lie past the
// clip's curve count.
template<class T>
bool AddCurveToDenseClip(kinetra::animation::DenseClip& clip, int firstCurveIndex, const AnimationCurveTpl<T>& curve);
