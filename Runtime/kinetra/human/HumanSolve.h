#pragma once
// Solves on a whole humanoid after retargeting: the full-body reach of a
// human pose's look-at and limb goals, the redistribution of limb twist, and
// a pose's closeness to the zero pose weighted by the bodies' masses.
#include "Runtime/kinetra/human/HumanPose.h"

namespace kinetra
{
namespace human
{
// The look-at rotation turning the look along axis from position (as seen from pivot) toward target, scaled by weight.
math::_float4 GetLookAtDeltaQ(const math::_float4& pivot, const math::_float4& position, const math::_float4& rotation,
                              const math::_float4& axis, const math::_float4& target, const math::_float1& weight);

// The global pose must be current on entry; on return the local pose holds the result and the global one is stale.
void FullBodySolve(const Human* human, const HumanPose* pose, skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* globalPose,
                   skeleton::SkeletonPose* workPose);

void TwistSolve(const Human* human, skeleton::SkeletonPose* pose, skeleton::SkeletonPose* workPose);

// Writes the mass of bone and everything below it into masses (kLastBone entries) and returns it.
float ComputeHierarchicMass(int bone, float* masses);
// 1 when every muscle is 0, fading to 0 as the muscles reach tolerance, weighted by hierarchic mass.
float DeltaPoseQuality(const HumanPose& pose, float tolerance);
} // namespace human
} // namespace kinetra
