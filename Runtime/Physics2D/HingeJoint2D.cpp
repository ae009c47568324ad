/*
 * Maps a motor and a pair of angle limits in degrees to a Box2D revolute joint, which works in
 * radians. Setters clamp and store first, then update the live joint if there is one; the getters
 * that read the solver convert back to degrees and give 0 without a joint. Cleanup and Create work
 * as a pair: the first saves the reference angle before the joint is destroyed, the second puts it
 * into the next definition, so joint angles and limits keep the same zero.
 */
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2RevoluteJoint.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Math/FloatConversion.h"
#include <algorithm>

namespace
{
    const int kHingeJoint2DAwakeAnimated = 16;
    // Shortest step for which a motor torque is computed; it keeps the inverse step at about 10000
    // or less.
    const float kHingeJoint2DMinTimeStep = 0.0001F;

    // Both values are tested before either is written, so on false the limits are unchanged. The
    // two are not put in order here; that happens where they are handed to the solver.
    bool HingeJoint2DClampLimits(JointAngleLimits2D& limits)
    {
        if (IsNAN(limits.m_LowerAngle) || IsNAN(limits.m_UpperAngle))
            return false;
        limits.m_LowerAngle = ClampJointValue2D(limits.m_LowerAngle);
        limits.m_UpperAngle = ClampJointValue2D(limits.m_UpperAngle);
        return true;
    }
}

// Works in place. A NaN in either value gives false and leaves the motor untouched. The speed may
// be negative, which turns the other way, but the force has 0 as its lower bound.
bool ClampJointMotor2D(JointMotor2D& motor)
{
    if (IsNAN(motor.m_MotorSpeed) || IsNAN(motor.m_MaximumMotorForce))
        return false;
    motor.m_MotorSpeed = ClampJointValue2D(motor.m_MotorSpeed);
    motor.m_MaximumMotorForce = ClampJointValue2D(motor.m_MaximumMotorForce, 0.0F);
    return true;
}

template<class TransferFunction>
void HingeJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    // Pads the stream after the single bool so that the struct behind it starts aligned. The order
    // of fields and Align calls is the stored layout; changing it would misread saved data.
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_AngleLimits, "m_AngleLimits");
}

IMPLEMENT_OBJECT_SERIALIZE(HingeJoint2D)

HingeJoint2D::HingeJoint2D(MemLabelId label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}

void HingeJoint2D::RegisterClass() { RegisterObjectClass<HingeJoint2D>(kClassSealed); }

void HingeJoint2D::Reset()
{
    Super::Reset();
    m_UseMotor = false;
    m_Motor = JointMotor2D();
    m_UseLimits = false;
    m_AngleLimits = JointAngleLimits2D();
}

void HingeJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    // One NaN discards the whole struct, so a valid speed does not survive a NaN force.
    if (!ClampJointMotor2D(m_Motor))
        m_Motor = JointMotor2D();
    if (!HingeJoint2DClampLimits(m_AngleLimits))
        m_AngleLimits = JointAngleLimits2D();
}

b2RevoluteJoint* HingeJoint2D::GetRevoluteJoint() const
{
    return m_Joint != nullptr && m_Joint->GetType() == e_revoluteJoint ? static_cast<b2RevoluteJoint*>(m_Joint) : nullptr;
}

void HingeJoint2D::SetUseMotor(bool enable)
{
    m_UseMotor = enable;
    if (b2RevoluteJoint* joint = GetRevoluteJoint())
        joint->EnableMotor(enable);
}

void HingeJoint2D::SetUseLimits(bool enable)
{
    m_UseLimits = enable;
    if (b2RevoluteJoint* joint = GetRevoluteJoint())
        joint->EnableLimit(enable);
}

// Also switches the motor on, whatever m_UseMotor was. The clamping is done on a copy, so a
// rejected motor leaves the stored one as it was.
void HingeJoint2D::SetMotor(const JointMotor2D& motor)
{
    JointMotor2D clamped = motor;
    if (!ClampJointMotor2D(clamped))
        return;
    m_Motor = clamped;
    m_UseMotor = true;
    if (b2RevoluteJoint* joint = GetRevoluteJoint())
    {
        joint->EnableMotor(true);
        joint->SetMotorSpeed(m_Motor.m_MotorSpeed * kJoint2DDegreesToRadians);
        joint->SetMaxMotorTorque(m_Motor.m_MaximumMotorForce);
    }
}

void HingeJoint2D::SetLimits(const JointAngleLimits2D& limits)
{
    JointAngleLimits2D clamped = limits;
    if (!HingeJoint2DClampLimits(clamped))
        return;
    m_AngleLimits = clamped;
    m_UseLimits = true;
    if (b2RevoluteJoint* joint = GetRevoluteJoint())
    {
        joint->EnableLimit(true);
        // Box2D requires lower <= upper, so the pair is sorted on the way out while the fields
        // keep the order given. Limits of 90 and -30 reach the solver as about -0.524 and 1.571
        // radians.
        joint->SetLimits(std::min(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kJoint2DDegreesToRadians,
                         std::max(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kJoint2DDegreesToRadians);
    }
}

int HingeJoint2D::GetLimitState() const
{
    const b2RevoluteJoint* joint = GetRevoluteJoint();
    // The solver's enum value as a number; 0 is also its inactive state, so the result does not
    // tell that apart from a missing joint.
    return joint != nullptr ? int(joint->GetLimitState()) : 0;
}

float HingeJoint2D::GetReferenceAngle() const
{
    const b2RevoluteJoint* joint = GetRevoluteJoint();
    return joint != nullptr ? joint->GetReferenceAngle() * kJoint2DRadiansToDegrees : 0.0F;
}

float HingeJoint2D::GetJointAngle() const
{
    const b2RevoluteJoint* joint = GetRevoluteJoint();
    return joint != nullptr ? joint->GetJointAngle() * kJoint2DRadiansToDegrees : 0.0F;
}

float HingeJoint2D::GetJointSpeed() const
{
    const b2RevoluteJoint* joint = GetRevoluteJoint();
    return joint != nullptr ? joint->GetJointSpeed() * kJoint2DRadiansToDegrees : 0.0F;
}

float HingeJoint2D::GetMotorTorque(float timeStep) const
{
    const b2RevoluteJoint* joint = GetRevoluteJoint();
    // Written as a negated >= so that a NaN step returns 0 too. A step of 0.02 passes and asks the
    // solver with an inverse step of 50.
    if (!(timeStep >= kHingeJoint2DMinTimeStep) || joint == nullptr)
        return 0.0F;
    return joint->GetMotorTorque(1.0F / timeStep);
}

void HingeJoint2D::Cleanup(bool connectedBodyChanged)
{
    // Must come before Super::Cleanup, which destroys the joint the angle is read from. A changed
    // connected body makes the old angle meaningless.
    if (connectedBodyChanged)
        m_HasStoredReferenceAngle = false;
    else if (const b2RevoluteJoint* joint = GetRevoluteJoint())
    {
        m_StoredReferenceAngle = joint->GetReferenceAngle();
        m_HasStoredReferenceAngle = true;
    }
    Super::Cleanup(connectedBodyChanged);
}

void HingeJoint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kHingeJoint2DAwakeAnimated) == 0)
        return;
    // SetMotor and SetLimits both switch their feature on, so the flags are saved first and
    // restored last. Without this, a hinge with its motor off would start turning after the
    // update.
    const bool useMotor = m_UseMotor;
    const bool useLimits = m_UseLimits;
    SetMotor(m_Motor);
    SetLimits(m_AngleLimits);
    SetUseMotor(useMotor);
    SetUseLimits(useLimits);
}

void HingeJoint2D::Create()
{
    if (!CanCreateJoint())
        return;
    b2RevoluteJointDef def;
    def.enableLimit = m_UseLimits;
    def.enableMotor = m_UseMotor;
    def.motorSpeed = m_Motor.m_MotorSpeed * kJoint2DDegreesToRadians;
    def.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    def.lowerAngle = std::min(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kJoint2DDegreesToRadians;
    def.upperAngle = std::max(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kJoint2DDegreesToRadians;
    // With a stored angle the bodies are not fetched here; FinalizeCreateJoint does that and stops
    // if one is missing. Otherwise the present pose becomes angle 0 of the joint.
    if (m_HasStoredReferenceAngle)
    {
        def.referenceAngle = m_StoredReferenceAngle;
    }
    else
    {
        const b2Body* bodyB = FetchBodyB();
        const b2Body* bodyA = FetchBodyA();
        if (bodyA == nullptr || bodyB == nullptr)
            return;
        def.referenceAngle = bodyB->GetAngle() - bodyA->GetAngle();
    }
    ConfigureAnchors(def.localAnchorA, def.localAnchorB);
    FinalizeCreateJoint(&def);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(HingeJoint2D)
