#pragma once
// Moves generic root motion out of the animated root bone: the bone is
// re-expressed relative to the motion transform, so the motion output and
// the bone animation do not apply the same displacement twice.
#include "Runtime/Math/Simd/Xform.h"
#include "Runtime/kinetra/skeleton/Skeleton.h"

namespace kinetra
{
struct ValueArray;
namespace animation
{
struct AvatarConstant;
struct MotionOutput;
struct SkeletonTQSMap;

// On the avatar's root-motion skeleton, whose last node is the root-motion
// node; pose and global pose are scratch poses of that skeleton.
void AdjustPoseForMotion(const AvatarConstant& avatar, const SkeletonTQSMap* map, const math::trsX& motionX, ValueArray& values,
                         skeleton::SkeletonPose& pose, skeleton::SkeletonPose& globalPose);
// The same for the values and, when looping, for the start and stop values.
void ComputeRootMotion(const AvatarConstant& avatar, const SkeletonTQSMap* map, const MotionOutput& motion, ValueArray& values,
                       ValueArray* startValues, ValueArray* stopValues, skeleton::SkeletonPose& pose, skeleton::SkeletonPose& globalPose,
                       bool loop);
} // namespace animation
} // namespace kinetra
