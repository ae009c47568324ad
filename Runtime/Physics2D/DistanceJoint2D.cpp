/*
 * Builds one of two Box2D joints from the same settings: a rope joint when only the maximum
 * distance counts, otherwise a rigid distance joint. Create measures or takes over the distance
 * and hands the definition to the base class. Later distance changes go to the live joint through
 * ApplyDistance, while switching the kind rebuilds it. Stored distances pass through
 * ClampJointDistance2D before they reach the solver from the setter or the animated awake.
 */
#include "Runtime/Physics2D/DistanceJoint2D.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2DistanceJoint.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2RopeJoint.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Physics2D/JointValues2D.h"

namespace
{
    const int kDistanceJoint2DAwakeAnimated = 16;
}

// Results lie between b2_linearSlop and kJoint2DMaxValue: -3 gives the lower bound, infinity the
// upper.
float ClampJointDistance2D(float distance)
{
    // Not "max": NaN becomes the minimum too.
    if (!(distance >= b2_linearSlop))
        return b2_linearSlop;
    return distance > kJoint2DMaxValue ? kJoint2DMaxValue : distance;
}

template<class TransferFunction>
void DistanceJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AutoConfigureDistance, "m_AutoConfigureDistance");
    transfer.Align();
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_MaxDistanceOnly, "m_MaxDistanceOnly");
    transfer.Align();
    // Data of version 3 or lower ends with auto-configure off whatever was read, so Create keeps
    // its stored distance.
    if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(3))
        m_AutoConfigureDistance = false;
}

IMPLEMENT_OBJECT_SERIALIZE(DistanceJoint2D)

DistanceJoint2D::DistanceJoint2D(MemLabelId label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}

void DistanceJoint2D::RegisterClass() { RegisterObjectClass<DistanceJoint2D>(kClassSealed); }

void DistanceJoint2D::Reset()
{
    Super::Reset();
    // Has to follow Super::Reset, so that this value is the one that stays.
    m_AutoConfigureConnectedAnchor = false;
    m_AutoConfigureDistance = true;
    m_Distance = 1.0F;
    m_MaxDistanceOnly = false;
}

void DistanceJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = ClampJointDistance2D(m_Distance);
}

void DistanceJoint2D::ApplyDistance()
{
    if (m_Joint == nullptr)
        return;
    // The joint's own type picks the cast, as the two kinds keep their length in different
    // classes.
    if (m_Joint->GetType() == e_ropeJoint)
        static_cast<b2RopeJoint*>(m_Joint)->SetMaxLength(m_Distance);
    else if (m_Joint->GetType() == e_distanceJoint)
        static_cast<b2DistanceJoint*>(m_Joint)->SetLength(m_Distance);
}

void DistanceJoint2D::SetDistance(float distance)
{
    // NaN is turned away before the clamp, which would otherwise replace the present distance with
    // the minimum.
    if (IsNAN(distance))
        return;
    m_Distance = ClampJointDistance2D(distance);
    ApplyDistance();
}

void DistanceJoint2D::SetMaxDistanceOnly(bool enable)
{
    if (enable == m_MaxDistanceOnly)
        return;
    m_MaxDistanceOnly = enable;
    // A Box2D joint cannot change its type, so a live one is built anew.
    if (m_Joint != nullptr)
        ReCreate(false);
}

void DistanceJoint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kDistanceJoint2DAwakeAnimated) != 0)
    {
        // This path does not come through SetDistance, so the field is clamped here before it goes
        // to the live joint.
        m_Distance = ClampJointDistance2D(m_Distance);
        ApplyDistance();
    }
}

void DistanceJoint2D::Create()
{
    if (!CanCreateJoint())
        return;
    b2RopeJointDef rope;
    b2DistanceJointDef distance;
    // The references pick the definition that is used below, so the anchors are worked out in one
    // place.
    b2Vec2& anchorA = m_MaxDistanceOnly ? rope.localAnchorA : distance.localAnchorA;
    b2Vec2& anchorB = m_MaxDistanceOnly ? rope.localAnchorB : distance.localAnchorB;
    ConfigureAnchors(anchorA, anchorB);
    // Needs the anchors from the line above. Once m_CreatedWhilePlaying is set, a rebuild keeps
    // m_Distance instead of measuring again.
    if (m_AutoConfigureDistance && !m_CreatedWhilePlaying)
        m_Distance = ClampJointDistance2D(ConfigureDistance(anchorA, anchorB));
    if (m_MaxDistanceOnly)
    {
        rope.maxLength = m_Distance;
        FinalizeCreateJoint(&rope);
    }
    else
    {
        distance.length = m_Distance;
        // Zero frequency turns off Box2D's spring softness and makes the joint rigid.
        distance.frequencyHz = 0.0F;
        distance.dampingRatio = 1.0F;
        FinalizeCreateJoint(&distance);
    }
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(DistanceJoint2D)
