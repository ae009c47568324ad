#pragma once
// Joint frames of skeleton nodes: set-up from a reference pose, rotation to
// degrees of freedom and back, bone end points and bone alignment.
#include "Runtime/kinetra/skeleton/Skeleton.h"

namespace kinetra
{
namespace skeleton
{
// One row of the hand and human models' set-up tables (22 32-bit values).
struct SetupAxesInfo
{
    float m_PreRotation[4];
    float m_MainAxis[4];
    float m_MinDegrees[4];
    float m_MaxDegrees[4];
    float m_Signs[4];
    std::int32_t m_AxesType;
    // 0: towards the axis node; 1, 2, 3: global +X, +Y, +Z; -1, -2: -X, -Y; anything else: -Z.
    std::int32_t m_AxisSelector;
};
static_assert(sizeof(SetupAxesInfo) == 22 * 4, "a set-up row is 22 values");

// Fills the joint record of node index from a global reference pose; nothing for a node without one.
void SetupAxes(Skeleton* skeleton, const SkeletonPose* globalPose, const SetupAxesInfo& info, int index, int axisIndex,
               bool side, float length);

// Degrees of freedom of node index from a local pose (w is 0), and back into its local rotation.
math::_float4 SkeletonGetDoF(const Skeleton* skeleton, const SkeletonPose* localPose, int index);
void SkeletonSetDoF(const Skeleton* skeleton, SkeletonPose* localPose, const math::_float4& dof, int index);

// The joint's degrees of freedom for a rotation, and back; used where the rotation is not in a pose.
math::_float4 AxesGetDoF(const math::Axes& axes, const math::_float4& q);
math::_float4 AxesSetDoF(const math::Axes& axes, const math::_float4& dof);

// End point of the node's bone in the pose's space; a node without a joint record has length 0.
math::_float4 SkeletonNodeEndPoint(const Skeleton* skeleton, int index, const SkeletonPose* pose);

// Swings rotation so that its bone points along the reference rotation's bone.
void SkeletonAlign(const Skeleton* skeleton, const math::_float4& reference, math::_float4& rotation, int index);
void SkeletonAlign(const Skeleton* skeleton, const SkeletonPose* referencePose, SkeletonPose* pose, int index);
} // namespace skeleton
} // namespace kinetra
