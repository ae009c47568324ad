#pragma once
// The small value types the motorised and limited 2D joints store and
// exchange whole with scripts.
#include "Runtime/Serialize/SerializeUtility.h"

struct JointMotor2D
{
    // Degrees per second for rotating joints, units per second for sliders.
    float m_MotorSpeed = 0.0F;
    // A torque for rotating joints, a force for sliders.
    float m_MaximumMotorForce = 10000.0F;

    DECLARE_SERIALIZE_NO_PPTR(JointMotor2D)
};

template<class TransferFunction>
void JointMotor2D::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_MotorSpeed, "m_MotorSpeed");
    transfer.Transfer(m_MaximumMotorForce, "m_MaximumMotorForce");
}

struct JointAngleLimits2D
{
    // Degrees; a lower angle above the upper one is sorted when applied.
    float m_LowerAngle = 0.0F;
    float m_UpperAngle = 359.0F;

    DECLARE_SERIALIZE_NO_PPTR(JointAngleLimits2D)
};

template<class TransferFunction>
void JointAngleLimits2D::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_LowerAngle, "m_LowerAngle");
    transfer.Transfer(m_UpperAngle, "m_UpperAngle");
}

struct JointTranslationLimits2D
{
    float m_LowerTranslation = 0.0F;
    float m_UpperTranslation = 0.0F;

    DECLARE_SERIALIZE_NO_PPTR(JointTranslationLimits2D)
};

template<class TransferFunction>
void JointTranslationLimits2D::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_LowerTranslation, "m_LowerTranslation");
    transfer.Transfer(m_UpperTranslation, "m_UpperTranslation");
}

// Shared limits of the joint values.
const float kJoint2DMaxValue = 1000000.0F;
const float kJoint2DDegreesToRadians = 0.017453292F;
const float kJoint2DRadiansToDegrees = 57.29578F;

// Clamped to [-1e6, 1e6]; NaN stays NaN (callers refuse it first).
inline float ClampJointValue2D(float value, float low = -kJoint2DMaxValue)
{
    return value < low ? low : (value > kJoint2DMaxValue ? kJoint2DMaxValue : value);
}

// Clamped to [0, 1]; NaN stays NaN (callers refuse it first).
inline float ClampJointRatio2D(float value)
{
    return value < 0.0F ? 0.0F : (value > 1.0F ? 1.0F : value);
}
