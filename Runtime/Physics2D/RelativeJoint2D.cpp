/*
 * Ties two 2D bodies together with a Box2D motor joint and keeps the serialized settings in step
 * with it. Create builds the solver joint from the stored fields; after that a setter stores its
 * value first and forwards it when GetMotorJoint finds a live joint. Values written by loading or
 * animation bypass the setters, so CheckConsistency, Create and AwakeFromLoad bring them back into
 * range. Stored angles are in degrees and the solver's in radians, so the conversion happens
 * wherever a value crosses between them.
 */
#include "Runtime/Physics2D/RelativeJoint2D.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2MotorJoint.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Physics2D/JointValues2D.h"
#include <cmath>

namespace
{
    const int kRelativeJoint2DAwakeAnimated = 16;

    bool RelativeJoint2DFinite(const Vector2f& v) { return IsFinite(v.x) && IsFinite(v.y); }
}

template<class TransferFunction>
void RelativeJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MaxForce, "m_MaxForce");
    transfer.Transfer(m_MaxTorque, "m_MaxTorque");
    transfer.Transfer(m_CorrectionScale, "m_CorrectionScale");
    transfer.Transfer(m_AutoConfigureOffset, "m_AutoConfigureOffset");
    // The bool before this leaves the stream off a word boundary, so the padding is part of the
    // stored layout.
    transfer.Align();
    transfer.Transfer(m_LinearOffset, "m_LinearOffset");
    transfer.Transfer(m_AngularOffset, "m_AngularOffset");
}

IMPLEMENT_OBJECT_SERIALIZE(RelativeJoint2D)

RelativeJoint2D::RelativeJoint2D(MemLabelId label, ObjectCreationMode mode) : Joint2D(label, mode) {}

void RelativeJoint2D::RegisterClass() { RegisterObjectClass<RelativeJoint2D>(kClassSealed); }

void RelativeJoint2D::Reset()
{
    Super::Reset();
    m_MaxForce = 10000.0F;
    m_MaxTorque = 10000.0F;
    m_CorrectionScale = 0.3F;
    m_AutoConfigureOffset = true;
    m_LinearOffset = Vector2f(0.0F, 0.0F);
    m_AngularOffset = 0.0F;
}

void RelativeJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    LimitStoredValues();
}

void RelativeJoint2D::LimitStoredValues()
{
    // NaN is tested first because it fails every comparison and could slip through a clamp. An
    // infinite force goes on to the clamp, while an infinite offset below falls back to zero,
    // having no range to clamp to.
    m_MaxForce = IsNAN(m_MaxForce) ? 10000.0F : ClampJointValue2D(m_MaxForce, 0.0F);
    m_MaxTorque = IsNAN(m_MaxTorque) ? 10000.0F : ClampJointValue2D(m_MaxTorque, 0.0F);
    m_CorrectionScale = IsNAN(m_CorrectionScale) ? 0.3F : ClampJointRatio2D(m_CorrectionScale);
    if (!RelativeJoint2DFinite(m_LinearOffset))
        m_LinearOffset = Vector2f(0.0F, 0.0F);
    if (!IsFinite(m_AngularOffset))
        m_AngularOffset = 0.0F;
}

b2MotorJoint* RelativeJoint2D::GetMotorJoint() const
{
    // The pointer is typed as a general joint, so the solver type is checked before the cast.
    // Callers read null as "store the value only".
    return m_Joint != nullptr && m_Joint->GetType() == e_motorJoint ? static_cast<b2MotorJoint*>(m_Joint) : nullptr;
}

void RelativeJoint2D::SetMaxForce(float force)
{
    // NaN leaves the old limit in place. Storing comes before forwarding, so a joint created later
    // starts from the same value.
    if (IsNAN(force))
        return;
    m_MaxForce = ClampJointValue2D(force, 0.0F);
    if (b2MotorJoint* joint = GetMotorJoint())
        joint->SetMaxForce(m_MaxForce);
}

void RelativeJoint2D::SetMaxTorque(float torque)
{
    if (IsNAN(torque))
        return;
    m_MaxTorque = ClampJointValue2D(torque, 0.0F);
    if (b2MotorJoint* joint = GetMotorJoint())
        joint->SetMaxTorque(m_MaxTorque);
}

void RelativeJoint2D::SetCorrectionScale(float scale)
{
    if (IsNAN(scale))
        return;
    m_CorrectionScale = ClampJointRatio2D(scale);
    if (b2MotorJoint* joint = GetMotorJoint())
        joint->SetCorrectionFactor(m_CorrectionScale);
}

Vector2f RelativeJoint2D::GetLinearOffset() const
{
    if (const b2MotorJoint* joint = GetMotorJoint())
        return Vector2f(joint->GetLinearOffset().x, joint->GetLinearOffset().y);
    return m_LinearOffset;
}

void RelativeJoint2D::SetLinearOffset(const Vector2f& offset)
{
    // A NaN offset would pull the body to nowhere every step.
    if (!RelativeJoint2DFinite(offset))
        return;
    m_LinearOffset = offset;
    if (b2MotorJoint* joint = GetMotorJoint())
        joint->SetLinearOffset(b2Vec2(offset.x, offset.y));
}

float RelativeJoint2D::GetAngularOffset() const
{
    if (const b2MotorJoint* joint = GetMotorJoint())
        return joint->GetAngularOffset() * kJoint2DRadiansToDegrees;
    return m_AngularOffset;
}

void RelativeJoint2D::SetAngularOffset(float degrees)
{
    if (!IsFinite(degrees))
        return;
    m_AngularOffset = degrees;
    if (b2MotorJoint* joint = GetMotorJoint())
        joint->SetAngularOffset(degrees * kJoint2DDegreesToRadians);
}

Vector2f RelativeJoint2D::GetTarget() const
{
    const b2MotorJoint* joint = GetMotorJoint();
    if (joint == nullptr)
        return Vector2f(0.0F, 0.0F);
    FetchBodyA();
    const b2Body* bodyB = FetchBodyB();
    if (bodyB == nullptr)
        return Vector2f(0.0F, 0.0F);
    // Undoes the offset that Create measures. The connected body's angle less the angular offset
    // is the angle the own body should have, and the linear offset turned by it is subtracted from
    // the connected position. With B at (1, 3) and 90 degrees, offsets (2, 0) and 0, the result is
    // (1, 1).
    const float phi = bodyB->GetAngle() - joint->GetAngularOffset();
    const b2Vec2& lo = joint->GetLinearOffset();
    const b2Vec2& p = bodyB->GetPosition();
    const float c = std::cos(phi);
    const float s = std::sin(phi);
    return Vector2f(p.x - c * lo.x + s * lo.y, p.y - s * lo.x - c * lo.y);
}

void RelativeJoint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kRelativeJoint2DAwakeAnimated) == 0)
        return;
    // Passing each field through its own setter clamps it and hands it to the live joint. A NaN
    // written by animation is refused, so the joint keeps its last usable value.
    SetMaxForce(m_MaxForce);
    SetMaxTorque(m_MaxTorque);
    SetCorrectionScale(m_CorrectionScale);
    SetLinearOffset(m_LinearOffset);
    SetAngularOffset(m_AngularOffset);
}

void RelativeJoint2D::Create()
{
    if (!CanCreateJoint())
        return;
    const b2Body* bodyA = FetchBodyA();
    const b2Body* bodyB = FetchBodyB();
    if (bodyA == nullptr || bodyB == nullptr)
        return;
    // Animation writes the fields directly, past the setters' limits.
    LimitStoredValues();
    b2MotorJointDef def;
    def.collideConnected = false;
    def.maxForce = m_MaxForce;
    def.maxTorque = m_MaxTorque;
    def.correctionFactor = m_CorrectionScale;
    // Measures the present pose as the offset, overwriting the stored one. The world distance is
    // turned back by A's rotation: with A at (1, 1) and 90 degrees (c = 0, s = 1) and B at (1, 3),
    // d is (0, 2) and the offset becomes (2, 0).
    if (m_AutoConfigureOffset && !m_CreatedWhilePlaying)
    {
        const b2Transform& a = bodyA->GetTransform();
        const b2Vec2 d = bodyB->GetTransform().p - a.p;
        m_LinearOffset = Vector2f(a.q.c * d.x + a.q.s * d.y, a.q.c * d.y - a.q.s * d.x);
        m_AngularOffset = (bodyB->GetAngle() - bodyA->GetAngle()) * kJoint2DRadiansToDegrees;
    }
    def.linearOffset.Set(m_LinearOffset.x, m_LinearOffset.y);
    def.angularOffset = m_AngularOffset * kJoint2DDegreesToRadians;
    FinalizeCreateJoint(&def);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(RelativeJoint2D)
