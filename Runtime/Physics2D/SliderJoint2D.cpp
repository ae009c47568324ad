/*
 * Keeps the settings of a sliding joint and mirrors them into a Box2D prismatic joint while there
 * is one. The motor and limit setters store a checked value first and then pass it to the live
 * joint, while a new angle needs the joint re-created. Create builds the solver joint from the
 * same fields, so settings made without one are picked up then. Cleanup notes the reference angle
 * before the joint goes, and the next Create uses it again, so a rebuilt joint keeps its original
 * relative rotation.
 */
#include "Runtime/Physics2D/SliderJoint2D.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2PrismaticJoint.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include <algorithm>
#include <cmath>

namespace
{
    const int kSliderJoint2DAwakeAnimated = 16;
    // Keeps the inverse step passed to Box2D at 10000 or less.
    const float kSliderJoint2DMinTimeStep = 0.0001F;

    // Returns false and leaves the limits untouched if either one is NaN. The caller decides what
    // follows: SetLimits ignores the call, CheckConsistency goes back to the defaults.
    bool SliderJoint2DClampLimits(JointTranslationLimits2D& limits)
    {
        if (IsNAN(limits.m_LowerTranslation) || IsNAN(limits.m_UpperTranslation))
            return false;
        limits.m_LowerTranslation = ClampJointValue2D(limits.m_LowerTranslation);
        limits.m_UpperTranslation = ClampJointValue2D(limits.m_UpperTranslation, limits.m_LowerTranslation);
        return true;
    }
}

template<class TransferFunction>
void SliderJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AutoConfigureAngle, "m_AutoConfigureAngle");
    transfer.Align();
    transfer.Transfer(m_Angle, "m_Angle");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_TranslationLimits, "m_TranslationLimits");
    // The conversions below apply to old data being read; when writing they would alter the live
    // settings.
    if (!transfer.IsReading())
        return;
    // The axis used to be measured from the vertical.
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        // A stored 90 becomes 0, which Create turns into the axis (1, 0).
        m_Angle -= 90.0F;
    }
    else if (transfer.IsVersionSmallerOrEqual(3))
    {
        // Motor speeds were stored in degrees.
        m_AutoConfigureAngle = false;
        m_Motor.m_MotorSpeed *= kJoint2DDegreesToRadians;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(SliderJoint2D)

SliderJoint2D::SliderJoint2D(MemLabelId label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}

void SliderJoint2D::RegisterClass() { RegisterObjectClass<SliderJoint2D>(kClassSealed); }

void SliderJoint2D::Reset()
{
    Super::Reset();
    m_AutoConfigureConnectedAnchor = false;
    m_AutoConfigureAngle = true;
    m_Angle = 0.0F;
    m_UseMotor = false;
    m_Motor = JointMotor2D();
    m_UseLimits = false;
    m_TranslationLimits = JointTranslationLimits2D();
}

void SliderJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Angle = IsNAN(m_Angle) ? 0.0F : ClampJointValue2D(m_Angle);
    if (!ClampJointMotor2D(m_Motor))
        m_Motor = JointMotor2D();
    if (!SliderJoint2DClampLimits(m_TranslationLimits))
        m_TranslationLimits = JointTranslationLimits2D();
}

// Null without a solver joint or with one of another type. Setters then only store the value and
// getters return 0.
b2PrismaticJoint* SliderJoint2D::GetPrismaticJoint() const
{
    return m_Joint != nullptr && m_Joint->GetType() == e_prismaticJoint ? static_cast<b2PrismaticJoint*>(m_Joint) : nullptr;
}

void SliderJoint2D::SetAngle(float angle)
{
    if (IsNAN(angle))
        return;
    m_Angle = ClampJointValue2D(angle);
    // A new axis takes a fresh reference angle.
    if (m_Joint != nullptr)
        ReCreate(true);
}

void SliderJoint2D::SetUseMotor(bool enable)
{
    m_UseMotor = enable;
    if (b2PrismaticJoint* joint = GetPrismaticJoint())
        joint->EnableMotor(enable);
}

void SliderJoint2D::SetUseLimits(bool enable)
{
    m_UseLimits = enable;
    if (b2PrismaticJoint* joint = GetPrismaticJoint())
        joint->EnableLimit(enable);
}

void SliderJoint2D::SetMotor(const JointMotor2D& motor)
{
    // Worked on as a copy, so a refused motor leaves the current one as it was.
    JointMotor2D clamped = motor;
    if (!ClampJointMotor2D(clamped))
        return;
    m_Motor = clamped;
    // Setting a motor also switches it on; AwakeFromLoad has to undo this side effect.
    m_UseMotor = true;
    if (b2PrismaticJoint* joint = GetPrismaticJoint())
    {
        joint->EnableMotor(true);
        joint->SetMotorSpeed(m_Motor.m_MotorSpeed);
        joint->SetMaxMotorForce(m_Motor.m_MaximumMotorForce);
    }
}

void SliderJoint2D::SetLimits(const JointTranslationLimits2D& limits)
{
    JointTranslationLimits2D clamped = limits;
    if (!SliderJoint2DClampLimits(clamped))
        return;
    m_TranslationLimits = clamped;
    m_UseLimits = true;
    if (b2PrismaticJoint* joint = GetPrismaticJoint())
    {
        joint->EnableLimit(true);
        // Box2D asserts that the lower limit does not exceed the upper, so the pair is put in
        // order here and in Create.
        joint->SetLimits(std::min(clamped.m_LowerTranslation, clamped.m_UpperTranslation),
                         std::max(clamped.m_LowerTranslation, clamped.m_UpperTranslation));
    }
}

int SliderJoint2D::GetLimitState() const
{
    const b2PrismaticJoint* joint = GetPrismaticJoint();
    return joint != nullptr ? int(joint->GetLimitState()) : 0;
}

float SliderJoint2D::GetReferenceAngle() const
{
    const b2PrismaticJoint* joint = GetPrismaticJoint();
    return joint != nullptr ? joint->GetReferenceAngle() * kJoint2DRadiansToDegrees : 0.0F;
}

float SliderJoint2D::GetJointTranslation() const
{
    const b2PrismaticJoint* joint = GetPrismaticJoint();
    return joint != nullptr ? joint->GetJointTranslation() : 0.0F;
}

float SliderJoint2D::GetJointSpeed() const
{
    const b2PrismaticJoint* joint = GetPrismaticJoint();
    return joint != nullptr ? joint->GetJointSpeed() * kJoint2DRadiansToDegrees : 0.0F;
}

float SliderJoint2D::GetMotorForce(float timeStep) const
{
    const b2PrismaticJoint* joint = GetPrismaticJoint();
    // Written as a negated comparison so that a NaN time step also returns 0.
    if (!(timeStep >= kSliderJoint2DMinTimeStep) || joint == nullptr)
        return 0.0F;
    // Box2D wants the inverse step: 0.02 is passed as 50.
    return joint->GetMotorForce(1.0F / timeStep);
}

void SliderJoint2D::Cleanup(bool connectedBodyChanged)
{
    // The old angle was relative to the former connected body and means nothing for a new one, so
    // the next Create measures afresh.
    if (connectedBodyChanged)
        m_HasStoredReferenceAngle = false;
    else if (const b2PrismaticJoint* joint = GetPrismaticJoint())
    {
        // Read before Super::Cleanup, while the solver joint is still there.
        m_StoredReferenceAngle = joint->GetReferenceAngle();
        m_HasStoredReferenceAngle = true;
    }
    Super::Cleanup(connectedBodyChanged);
}

void SliderJoint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kSliderJoint2DAwakeAnimated) == 0)
        return;
    // Saved because SetMotor and SetLimits both switch their feature on. With an animated
    // m_UseMotor of false, SetMotor would make it true, and SetUseMotor below puts false back in
    // the field and the solver joint.
    const bool useMotor = m_UseMotor;
    const bool useLimits = m_UseLimits;
    SetMotor(m_Motor);
    SetLimits(m_TranslationLimits);
    SetUseMotor(useMotor);
    SetUseLimits(useLimits);
}

void SliderJoint2D::Create()
{
    if (!CanCreateJoint())
        return;
    const b2Body* bodyB = FetchBodyB();
    const b2Body* bodyA = FetchBodyA();
    if (bodyA == nullptr || bodyB == nullptr)
        return;
    b2PrismaticJointDef def;
    def.enableLimit = m_UseLimits;
    def.lowerTranslation = std::min(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation);
    def.upperTranslation = std::max(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation);
    def.enableMotor = m_UseMotor;
    def.maxMotorForce = m_Motor.m_MaximumMotorForce;
    def.motorSpeed = m_Motor.m_MotorSpeed;
    // The relative rotation the joint will hold: with B at 0.5 and A at 0.2 radians it is 0.3,
    // unless an earlier joint left its own value.
    def.referenceAngle = m_HasStoredReferenceAngle ? m_StoredReferenceAngle : bodyB->GetAngle() - bodyA->GetAngle();
    // Has to come before the angle is worked out, which uses both anchors.
    ConfigureAnchors(def.localAnchorA, def.localAnchorB);
    if (m_AutoConfigureAngle && !m_CreatedWhilePlaying)
    {
        // The axis runs from A's anchor to B's in world space. An offset of (1, 1) gives 45
        // degrees; anchors in the same place give 0, as atan2(0, 0) is 0. The result replaces
        // m_Angle, including one set by hand.
        const b2Vec2 delta = bodyB->GetWorldPoint(def.localAnchorB) - bodyA->GetWorldPoint(def.localAnchorA);
        m_Angle = ClampJointValue2D(std::atan2(delta.y, delta.x) * kJoint2DRadiansToDegrees);
    }
    const float radians = m_Angle * kJoint2DDegreesToRadians;
    // Cosine and sine already give an axis of unit length, so it needs no normalising.
    def.localAxisA.Set(std::cos(radians), std::sin(radians));
    FinalizeCreateJoint(&def);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(SliderJoint2D)
