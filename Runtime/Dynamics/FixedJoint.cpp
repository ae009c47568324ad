/*
 * Supplies what sets a fixed joint apart from its base Joint: the kind of layer joint it asks for,
 * the few fields it stores and an anchor that resets to zero.
 */
#include "Runtime/Dynamics/FixedJoint.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Platform/PhysicsSdk/Joints.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Dynamics/PhysicsManager.h"

FixedJoint::FixedJoint(MemLabelId label, ObjectCreationMode mode) : Joint(label, mode) {}

FixedJoint::~FixedJoint() = default;

void FixedJoint::RegisterClass()
{
    RegisterObjectClass<FixedJoint>(kClassSealed);
}

// Anchor, axis and connected anchor are not stored: a loaded fixed joint
// holds the pose it finds.
template<class TransferFunction>
void FixedJoint::Transfer(TransferFunction& transfer)
{
    Norvo::Component::Transfer(transfer);
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", TransferMetaFlags(2048));
    JointTransferPost(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(FixedJoint)

void FixedJoint::Reset()
{
    Super::Reset();
    // Has to follow the base reset, so that zero is the value that remains.
    m_Anchor = Vector3f::zero;
}

void FixedJoint::Create()
{
    // FinalizeCreate runs only after this call has reported success.
    if (!CreateLayerJointIfMissing(kLayerFixedJoint))
        return;
    FinalizeCreate(false);
}

void FixedJoint::ApplySetupAxesToDesc(int flags)
{
    SetupAxesIfLive(flags);
}

NORVO_DEFINE_CLASS_REGISTRATION(FixedJoint)
