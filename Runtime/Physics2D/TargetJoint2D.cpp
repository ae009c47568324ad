/*
 * Pulls a body's anchor toward a world-space target through a Box2D mouse joint. Create fills the
 * joint definition from the stored fields, first taking the object's position as the target if
 * that is configured. Later changes to target, force, damping and frequency go straight to the
 * live joint, while a new anchor has it rebuilt. GetMouseJoint gives the setters null when there
 * is no joint of the right type, and then only the field changes.
 */
#include "Runtime/Physics2D/TargetJoint2D.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2MouseJoint.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Physics2D/JointValues2D.h"

namespace
{
    const int kTargetJoint2DAwakeAnimated = 16;

    // Null when the component has no game object; callers then keep the stored target or use a
    // scale of 1.
    const Transform* TargetJoint2DTransform(const Norvo::Component& component)
    {
        const Norvo::GameObject* gameObject = component.GetGameObjectPtr();
        return gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryComponentTransform()) : nullptr;
    }

    bool TargetJoint2DFinite(const Vector2f& v) { return IsFinite(v.x) && IsFinite(v.y); }
}

template<class TransferFunction>
void TargetJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Target, "m_Target");
    transfer.Transfer(m_AutoConfigureTarget, "m_AutoConfigureTarget");
    transfer.Align();
    transfer.Transfer(m_MaxForce, "m_MaxForce");
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
}

IMPLEMENT_OBJECT_SERIALIZE(TargetJoint2D)

TargetJoint2D::TargetJoint2D(MemLabelId label, ObjectCreationMode mode) : Joint2D(label, mode) {}

void TargetJoint2D::RegisterClass() { RegisterObjectClass<TargetJoint2D>(kClassSealed); }

void TargetJoint2D::Reset()
{
    Super::Reset();
    m_Anchor = Vector2f(0.0F, 0.0F);
    m_Target = Vector2f(0.0F, 0.0F);
    m_AutoConfigureTarget = true;
    m_MaxForce = 10000.0F;
    m_DampingRatio = 1.0F;
    m_Frequency = 5.0F;
}

void TargetJoint2D::SmartReset()
{
    Super::SmartReset();
    // Moves the target from the origin, where Reset leaves it, to the object's own position, so
    // the joint does not start with a pull toward the origin.
    if (const Transform* transform = TargetJoint2DTransform(*this))
    {
        const Vector3f position = transform->GetPosition();
        m_Target = Vector2f(position.x, position.y);
    }
}

void TargetJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    ClearConnectionForUnconnectedJoint();
    // Each field is repaired alone, but a vector with one bad component is replaced whole: (NaN,
    // 3) becomes (0, 0).
    if (!TargetJoint2DFinite(m_Anchor))
        m_Anchor = Vector2f(0.0F, 0.0F);
    if (!TargetJoint2DFinite(m_Target))
        m_Target = Vector2f(0.0F, 0.0F);
    // NaN takes the default from Reset; infinities and negatives are left to the clamp, whose
    // lower bound is 0.
    m_MaxForce = IsNAN(m_MaxForce) ? 10000.0F : ClampJointValue2D(m_MaxForce, 0.0F);
    m_DampingRatio = IsNAN(m_DampingRatio) ? 1.0F : ClampJointRatio2D(m_DampingRatio);
    m_Frequency = IsNAN(m_Frequency) ? 5.0F : ClampJointValue2D(m_Frequency, 0.0F);
}

b2MouseJoint* TargetJoint2D::GetMouseJoint() const
{
    return m_Joint != nullptr && m_Joint->GetType() == e_mouseJoint ? static_cast<b2MouseJoint*>(m_Joint) : nullptr;
}

void TargetJoint2D::SetAnchor(const Vector2f& anchor)
{
    if (!TargetJoint2DFinite(anchor))
        return;
    m_Anchor = anchor;
    // Box2D's mouse joint has no setter for its local anchor, so a live joint is rebuilt.
    if (m_Joint != nullptr)
        ReCreate(false);
}

void TargetJoint2D::SetTarget(const Vector2f& target)
{
    // A NaN target would drag the body to the origin every step.
    if (!TargetJoint2DFinite(target))
        return;
    m_Target = target;
    if (b2MouseJoint* joint = GetMouseJoint())
        joint->SetTarget(b2Vec2(target.x, target.y));
}

void TargetJoint2D::SetMaxForce(float force)
{
    if (IsNAN(force))
        return;
    m_MaxForce = ClampJointValue2D(force, 0.0F);
    if (b2MouseJoint* joint = GetMouseJoint())
        joint->SetMaxForce(m_MaxForce);
}

void TargetJoint2D::SetDampingRatio(float ratio)
{
    if (IsNAN(ratio))
        return;
    m_DampingRatio = ClampJointRatio2D(ratio);
    if (b2MouseJoint* joint = GetMouseJoint())
        joint->SetDampingRatio(m_DampingRatio);
}

void TargetJoint2D::SetFrequency(float frequency)
{
    if (IsNAN(frequency))
        return;
    m_Frequency = ClampJointValue2D(frequency, 0.0F);
    if (b2MouseJoint* joint = GetMouseJoint())
        joint->SetFrequency(m_Frequency);
}

void TargetJoint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kTargetJoint2DAwakeAnimated) == 0)
        return;
    // A non-finite target is held back, and the solver keeps the last one it was given.
    if (b2MouseJoint* joint = GetMouseJoint())
        if (TargetJoint2DFinite(m_Target))
            joint->SetTarget(b2Vec2(m_Target.x, m_Target.y));
    // Passing a field to its own setter clamps it, stores it back and updates the solver. If the
    // field is NaN the setter returns early and the solver keeps its previous value.
    SetMaxForce(m_MaxForce);
    SetDampingRatio(m_DampingRatio);
    SetFrequency(m_Frequency);
}

void TargetJoint2D::Create()
{
    if (!CanCreateJoint())
        return;
    // With m_CreatedWhilePlaying set the stored target stands, so one given through SetTarget is
    // not overwritten here.
    if (m_AutoConfigureTarget && !m_CreatedWhilePlaying)
        if (const Transform* transform = TargetJoint2DTransform(*this))
        {
            const Vector3f position = transform->GetPosition();
            m_Target = Vector2f(position.x, position.y);
        }
    b2MouseJointDef def;
    def.target.Set(m_Target.x, m_Target.y);
    const Transform* transform = TargetJoint2DTransform(*this);
    const Vector3f scale = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0F, 1.0F, 1.0F);
    // Solver bodies have no scale, so it is worked into the anchor: (1, 2) under a scale of (2,
    // 0.5) becomes (2, 1). The target is already in world space and stays unscaled.
    def.localAnchorB.Set(m_Anchor.x * scale.x, m_Anchor.y * scale.y);
    def.maxForce = m_MaxForce;
    def.frequencyHz = m_Frequency;
    def.dampingRatio = m_DampingRatio;
    FinalizeCreateJoint(&def);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(TargetJoint2D)
