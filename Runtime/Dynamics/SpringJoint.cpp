/*
 * Exposes the physics layer's distance joint as a spring with a damper and two distance limits.
 * The member fields hold the settings, and Create copies them into a new layer joint. Each setter
 * clamps, stores and then forwards to the layer only if m_Joint exists, so values set earlier wait
 * in the fields for Create. CheckConsistency applies the same clamps to all fields at once.
 */
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Platform/PhysicsSdk/Joints.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Dynamics/PhysicsManager.h"

namespace
{
    // The cast is unchecked. It holds because Create requests kLayerDistanceJoint, the one kind of
    // joint this class makes; a null pointer stays null.
    physicssdk::DistanceJoint* AsDistanceJoint(physicssdk::Joint* joint)
    {
        return static_cast<physicssdk::DistanceJoint*>(joint);
    }

    // Unlike the other settings, the tolerance has a lower bound above zero, so a tolerance of 0
    // becomes 1e-20.
    float ClampSpringTolerance(float tolerance)
    {
        return ClampJointValue(tolerance, 1e-20F, kJointValueBound);
    }
}

SpringJoint::SpringJoint(MemLabelId label, ObjectCreationMode mode) : Joint(label, mode)
{
    SetDefaults();
}

SpringJoint::~SpringJoint() = default;

// Shared by the constructor and Reset, so a new joint and a reset one start alike. Both limits at
// 0 leave no slack between the anchors.
void SpringJoint::SetDefaults()
{
    m_MinDistance = 0.0F;
    m_MaxDistance = 0.0F;
    m_Spring = 10.0F;
    m_Damper = 0.2F;
    m_Tolerance = 0.025F;
}

void SpringJoint::RegisterClass()
{
    RegisterObjectClass<SpringJoint>(kClassSealed);
}

template<class TransferFunction>
void SpringJoint::Transfer(TransferFunction& transfer)
{
    // The base joint's data is split around this class's fields: one part goes before them, the
    // rest after in JointTransferPost.
    JointTransferPreNoAxis(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Spring, "m_Spring", TransferMetaFlags(2048));
    transfer.Transfer(m_Damper, "m_Damper", TransferMetaFlags(2048));
    transfer.Transfer(m_MinDistance, "m_MinDistance", TransferMetaFlags(2048));
    transfer.Transfer(m_MaxDistance, "m_MaxDistance", TransferMetaFlags(2048));
    transfer.Transfer(m_Tolerance, "m_Tolerance", TransferMetaFlags(2048));
    JointTransferPost(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(SpringJoint)

void SpringJoint::CheckConsistency()
{
    Super::CheckConsistency();
    // Values are clamped one by one; the two distances are not compared with each other here.
    m_Spring = ClampJointMagnitude(m_Spring);
    m_Damper = ClampJointMagnitude(m_Damper);
    m_MinDistance = ClampJointMagnitude(m_MinDistance);
    m_MaxDistance = ClampJointMagnitude(m_MaxDistance);
    m_Tolerance = ClampSpringTolerance(m_Tolerance);
}

void SpringJoint::Reset()
{
    Super::Reset();
    SetDefaults();
}

void SpringJoint::WriteDistances()
{
    physicssdk::DistanceJoint* joint = AsDistanceJoint(m_Joint);
    const float current = joint->getMinDistance();
    if (m_MaxDistance > current)
    {
        joint->setMinDistance(m_MinDistance);
        joint->setMaxDistance(m_MaxDistance);
    }
    else
    {
        joint->setMinDistance(m_MaxDistance);
        joint->setMaxDistance(m_MinDistance);
    }
}

void SpringJoint::Create()
{
    // On false, nothing below runs, so no settings are written and the joint is not finalized.
    if (!CreateLayerJointIfMissing(kLayerDistanceJoint))
        return;
    physicssdk::DistanceJoint* joint = AsDistanceJoint(m_Joint);
    joint->setStiffness(m_Spring);
    joint->setDamping(m_Damper);
    joint->setTolerance(m_Tolerance);
    WriteDistances();
    // Limits and spring are switched on by flags, apart from their values. Or-ing them in keeps
    // flags the joint already has.
    joint->setDistanceJointFlags(joint->getDistanceJointFlags() | physicssdk::kDistanceMaxEnabled | physicssdk::kDistanceMinEnabled |
                                 physicssdk::kDistanceSpringEnabled);
    // Comes last, once the joint has all its settings.
    FinalizeCreate(false);
}

void SpringJoint::ApplySetupAxesToDesc(int flags)
{
    SetupAxesIfLive(flags);
}

void SpringJoint::SetSpring(float spring)
{
    // Clamping before storing means the getter and the layer both report the value really in use,
    // not the raw argument.
    m_Spring = ClampJointMagnitude(spring);
    if (m_Joint != nullptr)
        AsDistanceJoint(m_Joint)->setStiffness(m_Spring);
}

void SpringJoint::SetDamper(float damper)
{
    m_Damper = ClampJointMagnitude(damper);
    if (m_Joint != nullptr)
        AsDistanceJoint(m_Joint)->setDamping(m_Damper);
}

// Both limits are rewritten, not just the minimum, because WriteDistances decides which stored
// value goes into which slot.
void SpringJoint::SetMinDistance(float distance)
{
    m_MinDistance = ClampJointMagnitude(distance);
    if (m_Joint != nullptr)
        WriteDistances();
}

void SpringJoint::SetMaxDistance(float distance)
{
    m_MaxDistance = ClampJointMagnitude(distance);
    if (m_Joint != nullptr)
        WriteDistances();
}

void SpringJoint::SetTolerance(float tolerance)
{
    m_Tolerance = ClampSpringTolerance(tolerance);
    if (m_Joint != nullptr)
        AsDistanceJoint(m_Joint)->setTolerance(m_Tolerance);
}

NORVO_DEFINE_CLASS_REGISTRATION(SpringJoint)
