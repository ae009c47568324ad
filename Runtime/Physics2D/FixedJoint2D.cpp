/*
 * Keeps the spring settings of a weld in the component and mirrors them to a Box2D weld joint
 * while one exists. Create fills the definition from the stored fields; the setters clamp, store
 * and then update the live joint without rebuilding it. Cleanup saves the solver's reference angle
 * before the base class destroys the joint, and the next Create uses it again, so bodies that have
 * sagged out of their rest pose do not get the sagged pose as the new one.
 */
#include "Runtime/Physics2D/FixedJoint2D.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2WeldJoint.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Physics2D/JointValues2D.h"

namespace
{
    const int kFixedJoint2DAwakeAnimated = 16;
}

template<class TransferFunction>
void FixedJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
}

IMPLEMENT_OBJECT_SERIALIZE(FixedJoint2D)

FixedJoint2D::FixedJoint2D(MemLabelId label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}

void FixedJoint2D::RegisterClass() { RegisterObjectClass<FixedJoint2D>(kClassSealed); }

void FixedJoint2D::Reset()
{
    Super::Reset();
    m_DampingRatio = 0.0F;
    m_Frequency = 0.0F;
}

void FixedJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    // A stored NaN falls back to the default 0 here, while the setters ignore a NaN and keep the
    // old value.
    m_DampingRatio = IsNAN(m_DampingRatio) ? 0.0F : ClampJointRatio2D(m_DampingRatio);
    m_Frequency = IsNAN(m_Frequency) ? 0.0F : ClampJointValue2D(m_Frequency, 0.0F);
}

b2WeldJoint* FixedJoint2D::GetWeldJoint() const
{
    // m_Joint is a base pointer, so the type is checked before the cast. Null means there is no
    // live weld to update.
    return m_Joint != nullptr && m_Joint->GetType() == e_weldJoint ? static_cast<b2WeldJoint*>(m_Joint) : nullptr;
}

void FixedJoint2D::SetDampingRatio(float ratio)
{
    if (IsNAN(ratio))
        return;
    m_DampingRatio = ClampJointRatio2D(ratio);
    if (b2WeldJoint* joint = GetWeldJoint())
        joint->SetDampingRatio(m_DampingRatio);
}

void FixedJoint2D::SetFrequency(float frequency)
{
    if (IsNAN(frequency))
        return;
    m_Frequency = ClampJointValue2D(frequency, 0.0F);
    if (b2WeldJoint* joint = GetWeldJoint())
        joint->SetFrequency(m_Frequency);
}

float FixedJoint2D::GetReferenceAngle() const
{
    const b2WeldJoint* joint = GetWeldJoint();
    return joint != nullptr ? joint->GetReferenceAngle() * kJoint2DRadiansToDegrees : 0.0F;
}

void FixedJoint2D::Cleanup(bool connectedBodyChanged)
{
    // The angle must be read before Super::Cleanup, which destroys the joint and clears m_Joint.
    // With another connected body the old angle has no meaning, so it is dropped and Create
    // measures a new one.
    if (connectedBodyChanged)
        m_HasStoredReferenceAngle = false;
    else if (const b2WeldJoint* joint = GetWeldJoint())
    {
        m_StoredReferenceAngle = joint->GetReferenceAngle();
        m_HasStoredReferenceAngle = true;
    }
    Super::Cleanup(connectedBodyChanged);
}

void FixedJoint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kFixedJoint2DAwakeAnimated) == 0)
        return;
    // The fields already hold the new values; passing them through their own setters clamps them
    // and hands them to the live joint.
    SetDampingRatio(m_DampingRatio);
    SetFrequency(m_Frequency);
}

void FixedJoint2D::Create()
{
    if (!CanCreateJoint())
        return;
    const b2Body* bodyB = FetchBodyB();
    const b2Body* bodyA = FetchBodyA();
    if (bodyA == nullptr || bodyB == nullptr)
        return;
    b2WeldJointDef def;
    def.frequencyHz = m_Frequency;
    def.dampingRatio = m_DampingRatio;
    // In radians, as the solver wants it. With no stored angle the present pose becomes the rest
    // pose: body B at 1.5 and body A at 0.5 give 1.0.
    def.referenceAngle = m_HasStoredReferenceAngle ? m_StoredReferenceAngle : bodyB->GetAngle() - bodyA->GetAngle();
    ConfigureAnchors(def.localAnchorA, def.localAnchorB);
    FinalizeCreateJoint(&def);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(FixedJoint2D)
