/*
 * Stores a force limit and a torque limit and hands them to a Box2D friction joint, at creation
 * through the definition and afterwards through the setters. The stored fields are the lasting
 * copy: they hold while no solver joint exists, and each Create starts from them. There is no
 * Cleanup override, since nothing has to be carried from one solver joint to the next.
 */
#include "Runtime/Physics2D/FrictionJoint2D.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2FrictionJoint.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Physics2D/JointValues2D.h"

namespace
{
    const int kFrictionJoint2DAwakeAnimated = 16;
}

template<class TransferFunction>
void FrictionJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MaxForce, "m_MaxForce");
    transfer.Transfer(m_MaxTorque, "m_MaxTorque");
}

IMPLEMENT_OBJECT_SERIALIZE(FrictionJoint2D)

FrictionJoint2D::FrictionJoint2D(MemLabelId label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}

void FrictionJoint2D::RegisterClass() { RegisterObjectClass<FrictionJoint2D>(kClassSealed); }

void FrictionJoint2D::Reset()
{
    Super::Reset();
    m_MaxForce = 1.0F;
    m_MaxTorque = 1.0F;
}

void FrictionJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    // A NaN returns to 1, the value Reset gives, and not to 0, which would turn the friction off.
    m_MaxForce = IsNAN(m_MaxForce) ? 1.0F : ClampJointValue2D(m_MaxForce, 0.0F);
    m_MaxTorque = IsNAN(m_MaxTorque) ? 1.0F : ClampJointValue2D(m_MaxTorque, 0.0F);
}

b2FrictionJoint* FrictionJoint2D::GetFrictionJoint() const
{
    // Null when no joint exists or it is of another type; the setters then just store the value.
    return m_Joint != nullptr && m_Joint->GetType() == e_frictionJoint ? static_cast<b2FrictionJoint*>(m_Joint) : nullptr;
}

void FrictionJoint2D::SetMaxForce(float force)
{
    // Returns before the store, so a NaN changes neither the field nor the live joint.
    if (IsNAN(force))
        return;
    m_MaxForce = ClampJointValue2D(force, 0.0F);
    if (b2FrictionJoint* joint = GetFrictionJoint())
        joint->SetMaxForce(m_MaxForce);
}

void FrictionJoint2D::SetMaxTorque(float torque)
{
    if (IsNAN(torque))
        return;
    m_MaxTorque = ClampJointValue2D(torque, 0.0F);
    if (b2FrictionJoint* joint = GetFrictionJoint())
        joint->SetMaxTorque(m_MaxTorque);
}

void FrictionJoint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kFrictionJoint2DAwakeAnimated) == 0)
        return;
    // Reapplies the stored limits through the setters, so they are clamped and reach the live
    // joint without a rebuild.
    SetMaxForce(m_MaxForce);
    SetMaxTorque(m_MaxTorque);
}

void FrictionJoint2D::Create()
{
    if (!CanCreateJoint())
        return;
    // Fetching also creates a solver body that does not exist yet. The results are only tested
    // here, because FinalizeCreateJoint fetches the bodies again.
    if (FetchBodyA() == nullptr || FetchBodyB() == nullptr)
        return;
    b2FrictionJointDef def;
    def.maxForce = m_MaxForce;
    def.maxTorque = m_MaxTorque;
    ConfigureAnchors(def.localAnchorA, def.localAnchorB);
    FinalizeCreateJoint(&def);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(FrictionJoint2D)
