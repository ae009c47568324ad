#pragma once
// A humanoid clip at the current playback time as a human pose in motion
// space, with the step's root motion, the previous feet, the foot speeds and
// the match target written to the motion output.
#include "Runtime/kinetra/animation/MotionOutput.h"
#include "Runtime/kinetra/animation/RootMotion.h"

namespace kinetra
{
namespace animation
{
// The motion output's previous transforms must come from EvaluateClipMusclePrevTime of the same step.
void EvaluateClipMuscle(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const float* values, MotionOutput& output,
                        human::HumanPose& pose, ClipMemory& memory);
} // namespace animation
} // namespace kinetra
