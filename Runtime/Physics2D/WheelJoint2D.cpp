/*
 * Builds and tunes a Box2D wheel joint: a sprung axis in the own body's frame and an optional
 * motor on the rotation. Create needs a connected body and turns the stored degrees into the
 * solver's radians and axis vector. A motor change goes to the live joint at once, while a
 * suspension change has the joint rebuilt. The setters refuse non-finite input but do not clamp;
 * CheckConsistency does, and falls back to default structs on NaN.
 */
#include "Runtime/Physics2D/WheelJoint2D.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2WheelJoint.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include <cmath>

namespace
{
    const int kWheelJoint2DAwakeAnimated = 16;
    // Shorter steps report a torque of 0, which also keeps 1 / timeStep from dividing by zero.
    const float kWheelJoint2DMinTimeStep = 0.0001F;
    const float kWheelJoint2DPi = 3.1415927F;

    Vector3f WheelJoint2DLossyScale(const Norvo::Component& component)
    {
        const Norvo::GameObject* gameObject = component.GetGameObjectPtr();
        const Transform* transform =
            gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryComponentTransform()) : nullptr;
        return transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0F, 1.0F, 1.0F);
    }

    // Stricter than ClampJointSuspension2D, which rejects only NaN: here an infinity fails too.
    bool WheelJoint2DFinite(const JointSuspension2D& s)
    {
        return IsFinite(s.m_DampingRatio) && IsFinite(s.m_Frequency) && IsFinite(s.m_Angle);
    }

    bool WheelJoint2DFinite(const JointMotor2D& m) { return IsFinite(m.m_MotorSpeed) && IsFinite(m.m_MaximumMotorForce); }
}

template<class TransferFunction>
void JointSuspension2D::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
    // Version 1 stored a direction instead of an angle. (0, 1) gives pi / 2, which times 0.5 / pi
    // * 360 is 90 degrees; (1, 1) gives 45, as the vector's length does not matter. The early
    // return skips m_Angle, which such data does not hold.
    if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(1))
    {
        Vector2f axis(0.0F, 1.0F);
        transfer.Transfer(axis, "m_LocalAxis");
        m_Angle = IsFinite(axis.x) && IsFinite(axis.y) ? std::atan2(axis.y, axis.x) * 0.5F / kWheelJoint2DPi * 360.0F : 90.0F;
        return;
    }
    transfer.Transfer(m_Angle, "m_Angle");
}

bool ClampJointSuspension2D(JointSuspension2D& suspension)
{
    // All three are tested before any is written, so a false result leaves the struct unchanged.
    if (IsNAN(suspension.m_DampingRatio) || IsNAN(suspension.m_Frequency) || IsNAN(suspension.m_Angle))
        return false;
    suspension.m_DampingRatio = ClampJointValue2D(suspension.m_DampingRatio, 0.0F);
    if (suspension.m_DampingRatio > 1.0F)
        suspension.m_DampingRatio = 1.0F;
    suspension.m_Frequency = ClampJointValue2D(suspension.m_Frequency, 0.0F);
    // No lower bound of 0 is passed here, since a negative angle is a direction too.
    suspension.m_Angle = ClampJointValue2D(suspension.m_Angle);
    return true;
}

template<class TransferFunction>
void WheelJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Suspension, "m_Suspension");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
}

IMPLEMENT_OBJECT_SERIALIZE(WheelJoint2D)

WheelJoint2D::WheelJoint2D(MemLabelId label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}

void WheelJoint2D::RegisterClass() { RegisterObjectClass<WheelJoint2D>(kClassSealed); }

void WheelJoint2D::Reset()
{
    Super::Reset();
    m_Suspension = JointSuspension2D();
    m_UseMotor = false;
    m_Motor = JointMotor2D();
}

void WheelJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    // One NaN discards the whole struct, so sound values beside it also go back to their defaults.
    if (!ClampJointSuspension2D(m_Suspension))
        m_Suspension = JointSuspension2D();
    if (!ClampJointMotor2D(m_Motor))
        m_Motor = JointMotor2D();
}

b2WheelJoint* WheelJoint2D::GetWheelJoint() const
{
    return m_Joint != nullptr && m_Joint->GetType() == e_wheelJoint ? static_cast<b2WheelJoint*>(m_Joint) : nullptr;
}

void WheelJoint2D::SetSuspension(const JointSuspension2D& suspension)
{
    // A NaN here would reach the solver's spring.
    if (!WheelJoint2DFinite(suspension))
        return;
    m_Suspension = suspension;
    // The axis is fixed when the Box2D joint is made, so a new angle needs a new joint.
    if (m_Joint != nullptr)
        ReCreate(false);
}

void WheelJoint2D::SetUseMotor(bool enable)
{
    m_UseMotor = enable;
    if (b2WheelJoint* joint = GetWheelJoint())
        joint->EnableMotor(enable);
}

void WheelJoint2D::ApplyMotor()
{
    if (b2WheelJoint* joint = GetWheelJoint())
    {
        joint->EnableMotor(true);
        joint->SetMotorSpeed(m_Motor.m_MotorSpeed * kJoint2DDegreesToRadians);
        joint->SetMaxMotorTorque(m_Motor.m_MaximumMotorForce);
    }
}

void WheelJoint2D::SetMotor(const JointMotor2D& motor)
{
    // Stored unclamped (the load check clamps), but never non-finite.
    if (!WheelJoint2DFinite(motor))
        return;
    m_Motor = motor;
    // Giving a motor also switches it on; SetUseMotor(false) turns it off and keeps the values.
    m_UseMotor = true;
    ApplyMotor();
}

float WheelJoint2D::GetJointTranslation() const
{
    const b2WheelJoint* joint = GetWheelJoint();
    return joint != nullptr ? joint->GetJointTranslation() : 0.0F;
}

float WheelJoint2D::GetJointSpeed() const
{
    const b2WheelJoint* joint = GetWheelJoint();
    return joint != nullptr ? joint->GetJointSpeed() * kJoint2DRadiansToDegrees : 0.0F;
}

float WheelJoint2D::GetMotorTorque(float timeStep) const
{
    const b2WheelJoint* joint = GetWheelJoint();
    // The negated test catches a NaN step as well. A step of 0.02 hands the solver an inverse of
    // 50.
    if (!(timeStep >= kWheelJoint2DMinTimeStep) || joint == nullptr)
        return 0.0F;
    return joint->GetMotorTorque(1.0F / timeStep);
}

void WheelJoint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kWheelJoint2DAwakeAnimated) == 0)
        return;
    const bool useMotor = m_UseMotor;
    if (WheelJoint2DFinite(m_Motor))
        ApplyMotor();
    // Must come last: ApplyMotor has just enabled the motor, and a false flag turns it off again.
    // It also runs when a non-finite motor was skipped.
    SetUseMotor(useMotor);
}

void WheelJoint2D::Create()
{
    // Never against the ground body: the wheel is the connected body.
    Rigidbody2D* connected = GetConnectedBody();
    if (connected == nullptr || !CanCreateJoint())
        return;
    const b2Body* bodyA = FetchBodyA();
    const b2Body* bodyB = FetchBodyB();
    // Anchor B is given in the connected body's frame, so a different body in that place is
    // refused.
    if (bodyA == nullptr || bodyB == nullptr || bodyB != connected->GetBody())
        return;
    b2WheelJointDef def;
    def.enableMotor = m_UseMotor;
    def.motorSpeed = m_Motor.m_MotorSpeed * kJoint2DDegreesToRadians;
    def.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    def.frequencyHz = m_Suspension.m_Frequency;
    def.dampingRatio = m_Suspension.m_DampingRatio;
    // Reverses the conversion in JointSuspension2D::Transfer: 90 / 360 * 2 * pi is pi / 2, an axis
    // of about (0, 1), of unit length.
    const float radians = m_Suspension.m_Angle / 360.0F * 2.0F * kWheelJoint2DPi;
    def.localAxisA.Set(std::cos(radians), std::sin(radians));
    const Vector3f ownScale = WheelJoint2DLossyScale(*this);
    const Vector3f connectedScale = WheelJoint2DLossyScale(*connected);
    // Each anchor takes the scale of its own object: (0.5, -1) at scale 2 becomes (1, -2).
    def.localAnchorA.Set(m_Anchor.x * ownScale.x, m_Anchor.y * ownScale.y);
    def.localAnchorB.Set(m_ConnectedAnchor.x * connectedScale.x, m_ConnectedAnchor.y * connectedScale.y);
    FinalizeCreateJoint(&def);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(WheelJoint2D)
