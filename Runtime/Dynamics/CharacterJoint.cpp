/*
 * Drives a six-axis layer joint whose three linear axes are locked and whose twist and two swings
 * are limited. Limits sit in the members in degrees; a setter stores its value first and then, if
 * the layer joint exists, converts it and writes it there. Create sends the stored members back
 * through those same setters, so a new joint and a live edit take one path. WriteTwistEnd and
 * WriteSwing read the layer's current limit before they change it, so the other end or the other
 * swing keeps its value.
 */
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Dynamics/D6JointSetup.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include <cfloat>

// No layer joint is built here; that waits for Create. The projection tolerances start at zero,
// and Reset later gives them and the four limits their working defaults.
CharacterJoint::CharacterJoint(MemLabelId label, ObjectCreationMode mode)
    : Joint(label, mode), m_SwingAxis(0, 1, 0), m_EnableProjection(false), m_ProjectionDistance(0.0F), m_ProjectionAngle(0.0F)
{
}

CharacterJoint::~CharacterJoint() = default;

void CharacterJoint::RegisterClass()
{
    RegisterObjectClass<CharacterJoint>(kClassSealed);
}

// The order of the calls is the order of the stored fields. Version 1 data kept a spring inside
// each limit, while version 2 keeps one spring per pair, so old data is read into temporaries and
// split afterwards.
template<class TransferFunction>
void CharacterJoint::Transfer(TransferFunction& transfer)
{
    JointTransferPre(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_SwingAxis, "m_SwingAxis", TransferMetaFlags(2048));
    if (transfer.IsOldVersion(1))
    {
        SoftJointLimitWithSpring low, high, swing1, swing2;
        transfer.Transfer(low, "m_LowTwistLimit");
        transfer.Transfer(high, "m_HighTwistLimit");
        transfer.Transfer(swing1, "m_Swing1Limit");
        transfer.Transfer(swing2, "m_Swing2Limit");
        // Two old limits, each with its own spring, become two plain limits and the one spring
        // they now share.
        ConvertOldLimitPair(low, high, m_LowTwistLimit, m_HighTwistLimit, m_TwistLimitSpring);
        ConvertOldLimitPair(swing1, swing2, m_Swing1Limit, m_Swing2Limit, m_SwingLimitSpring);
    }
    else
    {
        transfer.Transfer(m_TwistLimitSpring, "m_TwistLimitSpring", TransferMetaFlags(2048));
        transfer.Transfer(m_LowTwistLimit, "m_LowTwistLimit", TransferMetaFlags(2048));
        transfer.Transfer(m_HighTwistLimit, "m_HighTwistLimit", TransferMetaFlags(2048));
        transfer.Transfer(m_SwingLimitSpring, "m_SwingLimitSpring", TransferMetaFlags(2048));
        transfer.Transfer(m_Swing1Limit, "m_Swing1Limit", TransferMetaFlags(2048));
        transfer.Transfer(m_Swing2Limit, "m_Swing2Limit", TransferMetaFlags(2048));
    }
    transfer.Transfer(m_EnableProjection, "m_EnableProjection");
    // A lone bool leaves the stream off the float boundary, so padding has to come before the two
    // floats.
    transfer.Align();
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
    JointTransferPost(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(CharacterJoint)

void CharacterJoint::Reset()
{
    Super::Reset();
    m_TwistLimitSpring = m_SwingLimitSpring = SoftJointLimitSpring();
    m_LowTwistLimit = m_HighTwistLimit = m_Swing1Limit = m_Swing2Limit = SoftJointLimit();
    // These four lines must follow the blanket assignment above, which would otherwise wipe them.
    // The twist range then runs from -20 to 70 degrees, 90 degrees wide.
    m_LowTwistLimit.limit = -20.0F;
    m_HighTwistLimit.limit = 70.0F;
    m_Swing1Limit.limit = 40.0F;
    m_Swing2Limit.limit = 40.0F;
    m_ProjectionDistance = 0.1F;
    m_ProjectionAngle = 180.0F;
}

void CharacterJoint::CheckConsistency()
{
    Super::CheckConsistency();
    // The flag names the end that was just changed, as in SetLowTwistLimit and SetHighTwistLimit.
    // Here either end may be out of range, so the pair is clamped once for each.
    ClampTwistPair(m_LowTwistLimit, m_HighTwistLimit, true);
    ClampTwistPair(m_LowTwistLimit, m_HighTwistLimit, false);
    ClampSwingLimit(m_Swing1Limit);
    ClampSwingLimit(m_Swing2Limit);
    ClampSoftJointLimitSpring(m_TwistLimitSpring);
    ClampSoftJointLimitSpring(m_SwingLimitSpring);
    m_ProjectionDistance = ClampJointMagnitude(m_ProjectionDistance);
    m_ProjectionAngle = ClampJointValue(m_ProjectionAngle, 0.0F, 180.0F);
}

// Gives the joint frame in world space. With m_Axis at zero and m_SwingAxis at (0, 1, 0), the
// local axis falls back to (1, 0, 0) and the normal stays (0, 1, 0).
void CharacterJoint::CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    const Transform& transform = *GetGameObjectPtr()->GetTransformPtr();
    Vector3f localAxis = SqrMagnitude(m_Axis) < Vector3f::epsilon ? Vector3f(1, 0, 0) : m_Axis;
    Vector3f localNormal = m_SwingAxis;
    // The swing axis may be stored at any length or slant, so the pair is made perpendicular and
    // of unit length here, before it is turned to world space.
    OrthoNormalize(&localAxis, &localNormal);
    anchor = transform.TransformPoint(m_Anchor);
    axis = transform.TransformDirection(localAxis);
    normal = transform.TransformDirection(localNormal);
}

void CharacterJoint::Create()
{
    if (!CreateLayerJointIfMissing(kLayerD6Joint))
        return;
    using physicssdk::D6Axis;
    using physicssdk::D6Motion;
    physicssdk::D6Joint* d6 = AsD6Joint(m_Joint);
    d6->setMotion(D6Axis::X, D6Motion::Locked);
    d6->setMotion(D6Axis::Y, D6Motion::Locked);
    d6->setMotion(D6Axis::Z, D6Motion::Locked);
    d6->setMotion(D6Axis::Twist, D6Motion::Limited);
    d6->setMotion(D6Axis::Swing1, D6Motion::Limited);
    d6->setMotion(D6Axis::Swing2, D6Motion::Limited);
    d6->setProjectionLinearTolerance(m_ProjectionDistance);
    d6->setProjectionAngularTolerance(m_ProjectionAngle * kJointDegToRad);
    d6->setConstraintFlag(physicssdk::kConstraintProjection, m_EnableProjection);
    // Passing a member to its own setter is a harmless self-assignment; the point is the clamp and
    // the write to the layer. The limits go before the springs because SetTwistLimitSpring reads
    // back the restitution that the limits have set.
    SetLowTwistLimit(m_LowTwistLimit);
    SetHighTwistLimit(m_HighTwistLimit);
    SetSwing1Limit(m_Swing1Limit);
    SetSwing2Limit(m_Swing2Limit);
    SetTwistLimitSpring(m_TwistLimitSpring);
    SetSwingLimitSpring(m_SwingLimitSpring);
    FinalizeCreate(false);
}

void CharacterJoint::ApplySetupAxesToDesc(int flags)
{
    SetupAxesIfLive(flags);
}

void CharacterJoint::SetSwingAxis(const Vector3f& axis)
{
    m_SwingAxis = axis;
    // The swing axis feeds the normal of the joint frame but not the anchor, so refreshing the
    // rotations is enough.
    SetupAxesIfLive(kSetupRotations);
}

// Writes one end of the twist range from its member, which must already be clamped. The layer
// holds both ends and the spring in one struct, so that struct is fetched, changed in part and put
// back.
void CharacterJoint::WriteTwistEnd(bool low)
{
    if (m_Joint == nullptr)
        return;
    physicssdk::D6Joint* d6 = AsD6Joint(m_Joint);
    const SoftJointLimit& limit = low ? m_LowTwistLimit : m_HighTwistLimit;
    physicssdk::JointAngularLimitPair pair = d6->getTwistLimit();
    // The pair has a single restitution for both ends, so the end written last decides it; in
    // Create that is the high one.
    pair.restitution = limit.bounciness;
    (low ? pair.lower : pair.upper) = limit.limit * kJointDegToRad;
    pair.contactDistance = SoftLimitContactDistance(limit.bounciness, limit.contactDistance * kJointDegToRad);
    // An earlier call may have locked the axis, so it is opened again before the new range goes
    // in.
    d6->setMotion(physicssdk::D6Axis::Twist, physicssdk::D6Motion::Limited);
    d6->setTwistLimit(pair);
    // A range of no width becomes a locked axis. With both ends at 0 degrees the twist is held
    // fast; with -20 and 70 it stays limited.
    if (pair.lower == pair.upper)
        d6->setMotion(physicssdk::D6Axis::Twist, physicssdk::D6Motion::Locked);
}

// Works like WriteTwistEnd for the swing cone: the first swing owns yAngle and the second zAngle,
// and the other angle is left as the layer had it.
void CharacterJoint::WriteSwing(bool first)
{
    if (m_Joint == nullptr)
        return;
    physicssdk::D6Joint* d6 = AsD6Joint(m_Joint);
    const SoftJointLimit& limit = first ? m_Swing1Limit : m_Swing2Limit;
    physicssdk::JointLimitCone cone = d6->getSwingLimit();
    cone.restitution = limit.bounciness;
    (first ? cone.yAngle : cone.zAngle) = SwingConeAngle(limit.limit);
    cone.contactDistance = SoftLimitContactDistance(limit.bounciness, limit.contactDistance * kJointDegToRad);
    const physicssdk::D6Axis axis = first ? physicssdk::D6Axis::Swing1 : physicssdk::D6Axis::Swing2;
    d6->setMotion(axis, physicssdk::D6Motion::Limited);
    d6->setSwingLimit(cone);
    // The test uses the stored degrees, not the converted cone angle. A swing of exactly 0 locks
    // its axis, and a later non-zero value frees it through the Limited call above.
    if (limit.limit == 0.0F)
        d6->setMotion(axis, physicssdk::D6Motion::Locked);
}

void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& limit)
{
    m_LowTwistLimit = limit;
    ClampTwistPair(m_LowTwistLimit, m_HighTwistLimit, true);
    WriteTwistEnd(true);
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& limit)
{
    m_HighTwistLimit = limit;
    ClampTwistPair(m_LowTwistLimit, m_HighTwistLimit, false);
    WriteTwistEnd(false);
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& limit)
{
    m_Swing1Limit = limit;
    ClampSwingLimit(m_Swing1Limit);
    WriteSwing(true);
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& limit)
{
    m_Swing2Limit = limit;
    ClampSwingLimit(m_Swing2Limit);
    WriteSwing(false);
}

void CharacterJoint::SetTwistLimitSpring(const SoftJointLimitSpring& spring)
{
    m_TwistLimitSpring = spring;
    ClampSoftJointLimitSpring(m_TwistLimitSpring);
    if (m_Joint == nullptr)
        return;
    physicssdk::D6Joint* d6 = AsD6Joint(m_Joint);
    physicssdk::JointAngularLimitPair pair = d6->getTwistLimit();
    pair.stiffness = m_TwistLimitSpring.spring;
    pair.damping = m_TwistLimitSpring.damper;
    pair.contactDistance = SoftLimitContactDistance(pair.restitution, m_LowTwistLimit.contactDistance * kJointDegToRad);
    d6->setTwistLimit(pair);
}

void CharacterJoint::SetSwingLimitSpring(const SoftJointLimitSpring& spring)
{
    m_SwingLimitSpring = spring;
    ClampSoftJointLimitSpring(m_SwingLimitSpring);
    if (m_Joint == nullptr)
        return;
    physicssdk::D6Joint* d6 = AsD6Joint(m_Joint);
    physicssdk::JointLimitCone cone = d6->getSwingLimit();
    cone.stiffness = m_SwingLimitSpring.spring;
    cone.damping = m_SwingLimitSpring.damper;
    d6->setSwingLimit(cone);
}

void CharacterJoint::SetEnableProjection(bool value)
{
    m_EnableProjection = value;
    if (m_Joint != nullptr)
        m_Joint->setConstraintFlag(physicssdk::kConstraintProjection, value);
}

void CharacterJoint::SetProjectionDistance(float distance)
{
    // Negative distances become 0; there is no practical upper bound.
    m_ProjectionDistance = ClampJointValue(distance, 0.0F, FLT_MAX);
    if (m_Joint != nullptr)
        m_Joint->setProjectionLinearTolerance(m_ProjectionDistance);
}

void CharacterJoint::SetProjectionAngle(float degrees)
{
    // The member stays in degrees and the layer gets radians: 200 is cut to 180 and sent as about
    // 3.14.
    m_ProjectionAngle = ClampJointValue(degrees, 0.0F, 180.0F);
    if (m_Joint != nullptr)
        m_Joint->setProjectionAngularTolerance(m_ProjectionAngle * kJointDegToRad);
}

NORVO_DEFINE_CLASS_REGISTRATION(CharacterJoint)
