#pragma once
// The transform groups of the muscle-clip table (motion, root, four goals)
// read back as transforms, sampled from the clip or taken from the start and
// stop values, and the delta pose between a clip's start and stop.
#include "Runtime/kinetra/animation/ClipMuscle.h"

namespace kinetra
{
namespace animation
{
// The clip value index of table curve k, or -1 when the clip lacks it or the
// entry points outside the clip.
int ClipMuscleValueIndex(const ClipMuscleConstant& constant, int curve);

math::trsX EvaluateMotion(const ClipMuscleConstant& constant, ClipMemory& memory, float time);
math::trsX EvaluateRoot(const ClipMuscleConstant& constant, ClipMemory& memory, float time);
math::trsX EvaluateGoal(const ClipMuscleConstant& constant, ClipMemory& memory, float time, int goal);

math::trsX GetMotionStartX(const ClipMuscleConstant& constant);
math::trsX GetMotionStopX(const ClipMuscleConstant& constant);
math::trsX GetRootStartX(const ClipMuscleConstant& constant);
math::trsX GetRootStopX(const ClipMuscleConstant& constant);

bool HasMotionCurves(const ClipMuscleConstant& constant);
bool HasRootCurves(const ClipMuscleConstant& constant);

void ComputeClipMuscleDeltaPose(const ClipMuscleConstant& constant, float startTime, float stopTime,
                                human::HumanPose& deltaPose, math::trsX& startX, math::trsX& leftFootStartX,
                                math::trsX& rightFootStartX, memory::Allocator& allocator);

// The rotation about +Y by an angle in degrees, wrapped into -180..180 and
// evaluated with the fast sine and cosine.
math::_float4 ClipMuscleOrientationOffsetY(float degrees);
// The part of a rotation that turns about the vertical axis.
math::_float4 ClipMuscleYaw(const math::_float4& q);
} // namespace animation
} // namespace kinetra
