#pragma once
// Moving poses between a humanoid skeleton and muscle space, with the
// corrections that keep limb directions and end rotations through the
// muscles' limited degrees of freedom. Pure functions over caller-owned
// poses of the human's skeleton; bones are human bone numbers.
#include "Runtime/kinetra/human/HumanPose.h"

namespace kinetra
{
namespace human
{
// Human pose to skeleton pose. b, when given, supplies muscles, hands, translation offsets and goals
// while a places the body; x is the placement of the whole result. out must differ from a and b.
void RetargetTo(const Human* human, const HumanPose* a, const HumanPose* b, const math::trsX& x, HumanPose* out,
                skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* globalPose);
void RetargetToTDoF(const Human* human, const HumanPose* pose, skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* globalPose);

// Skeleton pose to human pose. tdofBase may be null: the human's default offsets are measured then.
void RetargetFrom(const Human* human, const skeleton::SkeletonPose* input, HumanPose* out, skeleton::SkeletonPose* referencePose,
                  skeleton::SkeletonPose* globalPose, skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* workPose,
                  const math::_float4* tdofBase);
void RetargetFromTDoF(const Human* human, const skeleton::SkeletonPose* referencePose, const math::_float4* tdofBase, HumanPose* out,
                      skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* globalPose);
// The default offset of each translated bone from its parent, in the parent's joint frame (kLastTDoF entries).
void RetargetFromTDoFBase(const Human* human, skeleton::SkeletonPose* workPose, math::_float4* tdofBase);

// Corrections. The work pose is scratch: its chain is measured against an identity parent.
void HumanAlignSkeletonPose(const Human* human, const skeleton::SkeletonPose* referencePose, HumanPose* pose,
                            skeleton::SkeletonPose* globalPose, skeleton::SkeletonPose* localPose, int bone, int topBone);
void Human2LimbAlign(const Human* human, const skeleton::SkeletonPose* referencePose, skeleton::SkeletonPose* globalPose,
                     skeleton::SkeletonPose* localPose, int endBone, int topBone);
void HumanFixEndPointsSkeletonPose(const Human* human, const skeleton::SkeletonPose* referencePose, HumanPose* pose,
                                   skeleton::SkeletonPose* globalPose, skeleton::SkeletonPose* localPose,
                                   skeleton::SkeletonPose* otherPose, int bone);
void HumanFixMidDoF(const Human* human, skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* workPose, int topBone, int midBone,
                    float thresholdDegrees, int iterations);
void HumanFixEndDoF(const Human* human, skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* workPose,
                    int midBone, int endBone, float thresholdDegrees, int iterations);
void ReachGoalRotation(const Human* human, const math::_float4& goalRotation, int goal,
                       skeleton::SkeletonPose* localPose, const skeleton::SkeletonPose* globalPose,
                       skeleton::SkeletonPose* workPose);
void HumanFixTwist(const Human* human, skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* workPose, int bone, int childBone,
                   const math::_float1& share);
} // namespace human
} // namespace kinetra
