#pragma once
// The root motion one animation node produces in one step. The step's delta
// is kept as velocities so that outputs of several nodes blend as weighted
// sums; the transforms carry the motion and the previous body and feet.
#include "Runtime/Math/Simd/Xform.h"
#include "Runtime/kinetra/human/HumanPose.h"

namespace kinetra
{
namespace animation
{
struct alignas(16) MotionOutput
{
    float m_DeltaTime;
    math::_float4 m_Velocity;
    math::_float4 m_AngularVelocity;
    math::trsX m_PrevMotionX;
    math::trsX m_MotionX;
    math::trsX m_MotionStartX;
    math::trsX m_MotionStopX;
    math::trsX m_PrevRootX;
    math::trsX m_PrevLeftFootX;
    math::trsX m_PrevRightFootX;
    math::trsX m_TargetX;
    float m_GravityWeight;
    float m_FeetPivotWeight;
    float m_LeftFootSpeedT;
    float m_LeftFootSpeedQ;
    float m_RightFootSpeedT;
    float m_RightFootSpeedQ;
};

void MotionOutputClear(MotionOutput* output);
void MotionOutputCopy(MotionOutput* dst, const MotionOutput* src, bool hasRootMotion, bool isHuman,
                      const human::HumanPoseMask& humanMask);
void MotionOutputBlendBegin(MotionOutput* output, bool hasRootMotion, bool isHuman);
void MotionOutputBlendNode(MotionOutput* dst, MotionOutput* src, float weight, bool hasRootMotion, bool isHuman,
                           const human::HumanPoseMask& humanMask);
void MotionOutputBlendEnd(MotionOutput* output, bool hasRootMotion, bool isHuman,
                          const human::HumanPoseMask& humanMask, float& weightSum);
void MotionAddOverrideLayer(MotionOutput* dst, const MotionOutput* src, float weight, bool hasRootMotion,
                            bool isHuman, const human::HumanPoseMask& humanMask);

math::_float4 MotionOutputGetDeltaPosition(const MotionOutput* output);
math::_float4 MotionOutputGetDeltaRotation(const MotionOutput* output);
math::trsX MotionOutputGetDeltaTransform(const MotionOutput* output);
void MotionOutputSetDeltaPosition(MotionOutput* output, const math::_float4& position);
void MotionOutputSetDeltaRotation(MotionOutput* output, const math::_float4& rotation);
void MotionOutputSetDeltaTransform(MotionOutput* output, const math::trsX& x);

// Rotation vector (axis times angle, w 0) of a unit quaternion, by the fast
// arcsine; shared with the root-motion step.
math::_float4 MotionRotationVector(const math::_float4& unitQuaternion);
} // namespace animation
} // namespace kinetra
