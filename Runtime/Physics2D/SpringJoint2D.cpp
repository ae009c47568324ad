/*
 * Runs a damped spring on a Box2D distance joint from three stored values: length, damping ratio
 * and frequency. Create copies them into a joint definition. After that each setter clamps and
 * stores its value and hands it to the solver joint if there is one, so tuning needs no rebuild.
 * CheckConsistency applies the same clamps to the fields alone, while AwakeFromLoad also updates a
 * live joint, but only for one mode bit.
 */
#include "Runtime/Physics2D/SpringJoint2D.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2DistanceJoint.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Physics2D/DistanceJoint2D.h"
#include "Runtime/Physics2D/JointValues2D.h"

namespace
{
    const int kSpringJoint2DAwakeAnimated = 16;

    // The negated test sends NaN, which fails every ordered comparison, to 0 along with the
    // negatives: -0.3 and NaN give 0, 1.7 gives 1, and 0.4 stays.
    float SpringJoint2DClampRatio(float ratio) { return !(ratio >= 0.0F) ? 0.0F : (ratio > 1.0F ? 1.0F : ratio); }

    float SpringJoint2DClampFrequency(float frequency) { return !(frequency >= 0.0F) ? 0.0F : ClampJointValue2D(frequency); }

    // The type is tested first because a static cast checks nothing itself; callers take null as
    // no joint to update.
    b2DistanceJoint* SpringJoint2DSolverJoint(b2Joint* joint)
    {
        return joint != nullptr && joint->GetType() == e_distanceJoint ? static_cast<b2DistanceJoint*>(joint) : nullptr;
    }
}

template<class TransferFunction>
void SpringJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AutoConfigureDistance, "m_AutoConfigureDistance");
    transfer.Align();
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
    // Data of version 3 or older keeps its stored distance: with the flag on, Create could measure
    // and overwrite it. This must follow the read of the flag.
    if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(3))
        m_AutoConfigureDistance = false;
}

IMPLEMENT_OBJECT_SERIALIZE(SpringJoint2D)

SpringJoint2D::SpringJoint2D(MemLabelId label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}

void SpringJoint2D::RegisterClass() { RegisterObjectClass<SpringJoint2D>(kClassSealed); }

void SpringJoint2D::Reset()
{
    Super::Reset();
    m_AutoConfigureConnectedAnchor = false;
    m_AutoConfigureDistance = true;
    m_Distance = 1.0F;
    m_DampingRatio = 0.0F;
    m_Frequency = 1.0F;
}

void SpringJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = ClampJointDistance2D(m_Distance);
    m_DampingRatio = SpringJoint2DClampRatio(m_DampingRatio);
    m_Frequency = SpringJoint2DClampFrequency(m_Frequency);
}

void SpringJoint2D::SetDistance(float distance)
{
    // NaN leaves the old length in place; infinity is left to the clamp.
    if (IsNAN(distance))
        return;
    m_Distance = ClampJointDistance2D(distance);
    if (b2DistanceJoint* joint = SpringJoint2DSolverJoint(m_Joint))
        joint->SetLength(m_Distance);
}

void SpringJoint2D::SetDampingRatio(float ratio)
{
    if (IsNAN(ratio))
        return;
    m_DampingRatio = SpringJoint2DClampRatio(ratio);
    if (b2DistanceJoint* joint = SpringJoint2DSolverJoint(m_Joint))
        joint->SetDampingRatio(m_DampingRatio);
}

void SpringJoint2D::SetFrequency(float frequency)
{
    if (IsNAN(frequency))
        return;
    m_Frequency = SpringJoint2DClampFrequency(frequency);
    if (b2DistanceJoint* joint = SpringJoint2DSolverJoint(m_Joint))
        joint->SetFrequency(m_Frequency);
}

void SpringJoint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kSpringJoint2DAwakeAnimated) == 0)
        return;
    // Clamped again before the solver sees them, since this path does not use the setters.
    m_Distance = ClampJointDistance2D(m_Distance);
    m_DampingRatio = SpringJoint2DClampRatio(m_DampingRatio);
    m_Frequency = SpringJoint2DClampFrequency(m_Frequency);
    if (b2DistanceJoint* joint = SpringJoint2DSolverJoint(m_Joint))
    {
        joint->SetLength(m_Distance);
        joint->SetDampingRatio(m_DampingRatio);
        joint->SetFrequency(m_Frequency);
    }
}

void SpringJoint2D::Create()
{
    if (!CanCreateJoint())
        return;
    b2DistanceJointDef def;
    ConfigureAnchors(def.localAnchorA, def.localAnchorB);
    // The anchors must be filled in first, as the distance is worked out from them. The result
    // replaces m_Distance, so GetDistance then reports it.
    if (m_AutoConfigureDistance && !m_CreatedWhilePlaying)
        m_Distance = ClampJointDistance2D(ConfigureDistance(def.localAnchorA, def.localAnchorB));
    def.dampingRatio = m_DampingRatio;
    def.frequencyHz = m_Frequency;
    def.length = m_Distance;
    FinalizeCreateJoint(&def);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(SpringJoint2D)
