#pragma once
// The root motion of one clip step: the displacement of the motion transform
// between the previous and the current playback time, across loop
// boundaries and in reverse, written to a motion output as velocities.
#include "Runtime/kinetra/animation/ClipMuscle.h"
#include "Runtime/kinetra/animation/MotionOutput.h"

namespace kinetra
{
namespace animation
{
void EvaluateClipRootMotionDeltaX(const ClipMuscleConstant& constant, const ClipMuscleInput& input,
                                  MotionOutput& output, ClipMemory& memory);
// The raw motion, root and feet transforms at the previous clip time.
void EvaluateClipMusclePrevTime(const ClipMuscleConstant& constant, const ClipMuscleInput& input,
                                MotionOutput& output, ClipMemory& memory);

// The motion from previous to x crossing loops boundaries of a clip running
// from start to stop; loops - 1 whole cycles lie between the two ends.
math::trsX GetDeltaX(const math::trsX& x, const math::trsX& previous, const math::trsX& start,
                     const math::trsX& stop, int loops);
// x to the power n with scale 1, by repeated squaring; identity for n <= 0.
math::trsX xformPow(const math::trsX& x, int n);

// A clip's root transform as a motion transform, by the clip's orientation
// offset, level, keep-original and bake options; start is the raw root
// transform at the clip's start.
math::trsX ComputeRootMotionX(const ClipMuscleConstant& constant, const math::trsX& root, const math::trsX& start);

// Whole loop boundaries between two cycle numbers: |d| saturated to the int
// range, 0 for NaN.
int ClipMuscleLoopCount(float cycleDifference);

// The clip times (seconds) of one step, and the cycles of both times.
struct ClipMuscleStepTimes
{
    float previousTime;
    float currentTime;
    float previousCycle;
    float currentCycle;
};
ClipMuscleStepTimes ComputeClipMuscleStepTimes(const ClipMuscleConstant& constant, const ClipMuscleInput& input);

// The step's delta from previous to x, across loop boundaries, written as velocities and delta time;
// a root path keeps only the turn about the vertical axis and honours the bake options.
void ClipRootMotionStep(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const ClipMuscleStepTimes& times,
                        const math::trsX& x, const math::trsX& previous, math::trsX start, math::trsX stop, bool rootPath,
                        MotionOutput& output);
} // namespace animation
} // namespace kinetra
