#pragma once
// Limb inverse kinematics on a local and a global pose of one skeleton:
// the two-bone solve of arms and legs with its stretch and hint turn, and the
// three-bone finger solve. Each names its chain by top, mid and end nodes.
#include "Runtime/kinetra/skeleton/Skeleton.h"

namespace kinetra
{
namespace skeleton
{
void Skeleton2BoneIK(const Skeleton* skeleton, int top, int mid, int end, const math::_float4& goal, float weight,
                     SkeletonPose* localPose, SkeletonPose* globalPose);
void Skeleton2BoneAdjustLength(const Skeleton* skeleton, int top, int mid, int end, const math::_float4& goal,
                               const math::_float1& stretch, SkeletonPose* localPose, SkeletonPose* globalPose);
void Skeleton2BoneAdjustHint(const Skeleton* skeleton, int top, int mid, int end, const math::_float4& hint, float weight,
                             SkeletonPose* localPose, SkeletonPose* globalPose, float minimumBend);
void Skeleton3BoneIK(const Skeleton* skeleton, int top, int mid, int end, const math::_float4& goal, float weight,
                     SkeletonPose* localPose, SkeletonPose* globalPose);
} // namespace skeleton
} // namespace kinetra
