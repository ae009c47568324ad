/*
 * Holds the settings of a joint as plain members and copies them onto a D6 joint of the physics
 * layer. The members are the authority: loading, resetting and the setters write them, and SetupD6
 * turns them into the full state of the layer joint. Most setters store, clamp where a range
 * applies and then rerun SetupD6 if a joint exists; without one the value waits in its member
 * until Create. The target setters patch just their own part of a live joint, while a change of
 * space or body order goes through Create and then refreshes the frames.
 */
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Dynamics/ColliderPhysicsTypes.h"
#include "Runtime/Dynamics/D6JointSetup.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include <cmath>

namespace
{
    Vector3f ClampJointTargetVector(const Vector3f& v)
    {
        return Vector3f(ClampJointTarget(v.x), ClampJointTarget(v.y), ClampJointTarget(v.z));
    }

    // One bad component discards the whole rotation, since the remaining ones mean nothing alone.
    // A finite quaternion passes unchanged and is not normalised here.
    Quaternionf ClampJointTargetRotation(const Quaternionf& q)
    {
        return IsFinite(q) ? q : Quaternionf::identity();
    }

    // Motions are handed on as stored; the layer acts on unknown ones as free.
    physicssdk::D6Motion LayerMotion(int motion)
    {
        // The cast goes through unsigned, so a stored -1 arrives as 4294967295 and not as a
        // negative enum value.
        return physicssdk::D6Motion(uint32_t(motion));
    }
}

ConfigurableJoint::ConfigurableJoint(MemLabelId label, ObjectCreationMode mode) : Joint(label, mode)
{
    SetDefaults();
}

ConfigurableJoint::~ConfigurableJoint() = default;

// Shared by the constructor and Reset, so a new joint and a reset one start from the same values.
// It writes members only; a layer joint sees them the next time SetupD6 runs.
void ConfigurableJoint::SetDefaults()
{
    // None of these is 1, the value SetupD6 tests before it locks an axis with no range, so a
    // default joint has no axis locked that way.
    m_XMotion = m_YMotion = m_ZMotion = 2;
    m_AngularXMotion = m_AngularYMotion = m_AngularZMotion = 2;
    m_LinearLimitSpring = m_AngularXLimitSpring = m_AngularYZLimitSpring = SoftJointLimitSpring();
    m_LinearLimit = m_LowAngularXLimit = m_HighAngularXLimit = m_AngularYLimit = m_AngularZLimit = SoftJointLimit();
    m_XDrive = m_YDrive = m_ZDrive = m_AngularYZDrive = m_AngularXDrive = m_SlerpDrive = JointDrive();
    m_ProjectionMode = 0;
    m_ProjectionDistance = 0.1F;
    m_ProjectionAngle = 180.0F;
    // Zero selects the separate twist and swing drives in SetupD6; any other value selects the
    // slerp drive.
    m_RotationDriveMode = 0;
    m_ConfiguredInWorldSpace = false;
    m_SwapBodies = false;
    m_TargetPosition = m_TargetVelocity = m_TargetAngularVelocity = Vector3f::zero;
    m_TargetRotation = Quaternionf::identity();
    // Perpendicular to the X axis that CalculateGlobalHingeSpace falls back to, so the two
    // defaults already span a valid frame.
    m_SecondaryAxis = Vector3f(0, 1, 0);
}

void ConfigurableJoint::RegisterClass()
{
    RegisterObjectClass<ConfigurableJoint>(kClassSealed);
}

template<class TransferFunction>
void ConfigurableJoint::Transfer(TransferFunction& transfer)
{
    // The base class's part is split around the fields of this class, so this call and
    // JointTransferPost must stay first and last. Reading and writing share this one function and
    // therefore the same field order.
    JointTransferPre(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_SecondaryAxis, "m_SecondaryAxis");
    transfer.Transfer(m_XMotion, "m_XMotion");
    transfer.Transfer(m_YMotion, "m_YMotion");
    transfer.Transfer(m_ZMotion, "m_ZMotion");
    transfer.Transfer(m_AngularXMotion, "m_AngularXMotion");
    transfer.Transfer(m_AngularYMotion, "m_AngularYMotion");
    transfer.Transfer(m_AngularZMotion, "m_AngularZMotion");
    // Data of version 1 stored a spring inside each limit. Newer data stores limits and springs
    // apart, so the old form is read into temporaries under the same field names and then split.
    if (transfer.IsOldVersion(1))
    {
        SoftJointLimitWithSpring linear, low, high, y, z;
        transfer.Transfer(linear, "m_LinearLimit");
        transfer.Transfer(low, "m_LowAngularXLimit");
        transfer.Transfer(high, "m_HighAngularXLimit");
        transfer.Transfer(y, "m_AngularYLimit");
        transfer.Transfer(z, "m_AngularZLimit");
        ConvertOldLimit(linear, m_LinearLimit, m_LinearLimitSpring);
        // Two old limits, each with its own spring, end in two limits that share one spring, so
        // both must be read before the conversion. The Y and Z limits below follow the same
        // pattern.
        ConvertOldLimitPair(low, high, m_LowAngularXLimit, m_HighAngularXLimit, m_AngularXLimitSpring);
        ConvertOldLimitPair(y, z, m_AngularYLimit, m_AngularZLimit, m_AngularYZLimitSpring);
    }
    else
    {
        transfer.Transfer(m_LinearLimitSpring, "m_LinearLimitSpring");
        transfer.Transfer(m_LinearLimit, "m_LinearLimit");
        transfer.Transfer(m_AngularXLimitSpring, "m_AngularXLimitSpring");
        transfer.Transfer(m_LowAngularXLimit, "m_LowAngularXLimit");
        transfer.Transfer(m_HighAngularXLimit, "m_HighAngularXLimit");
        transfer.Transfer(m_AngularYZLimitSpring, "m_AngularYZLimitSpring");
        transfer.Transfer(m_AngularYLimit, "m_AngularYLimit");
        transfer.Transfer(m_AngularZLimit, "m_AngularZLimit");
    }
    transfer.Transfer(m_TargetPosition, "m_TargetPosition");
    transfer.Transfer(m_TargetVelocity, "m_TargetVelocity");
    transfer.Transfer(m_XDrive, "m_XDrive");
    transfer.Transfer(m_YDrive, "m_YDrive");
    transfer.Transfer(m_ZDrive, "m_ZDrive");
    transfer.Transfer(m_TargetRotation, "m_TargetRotation");
    transfer.Transfer(m_TargetAngularVelocity, "m_TargetAngularVelocity");
    transfer.Transfer(m_RotationDriveMode, "m_RotationDriveMode");
    transfer.Transfer(m_AngularXDrive, "m_AngularXDrive");
    transfer.Transfer(m_AngularYZDrive, "m_AngularYZDrive");
    transfer.Transfer(m_SlerpDrive, "m_SlerpDrive");
    transfer.Transfer(m_ProjectionMode, "m_ProjectionMode");
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
    transfer.Transfer(m_ConfiguredInWorldSpace, "m_ConfiguredInWorldSpace");
    transfer.Transfer(m_SwapBodies, "m_SwapBodies");
    // The two bools before this can leave the stream at an uneven offset; the alignment restores
    // it before the base class continues.
    transfer.Align();
    JointTransferPost(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(ConfigurableJoint)

void ConfigurableJoint::Reset()
{
    Super::Reset();
    SetDefaults();
}

// Loaded values reach the members without passing through the setters, so the same clamps are
// applied here. Motions, modes and the secondary axis are left as stored.
void ConfigurableJoint::CheckConsistency()
{
    Super::CheckConsistency();
    ClampLinearSoftLimit(m_LinearLimit);
    // The flag is true where the low limit is the one just set and false for the high one, as in
    // the two setters. After a load either side may be out of range, so the pair is clamped from
    // both sides.
    ClampTwistPair(m_LowAngularXLimit, m_HighAngularXLimit, true);
    ClampTwistPair(m_LowAngularXLimit, m_HighAngularXLimit, false);
    ClampSwingLimit(m_AngularYLimit);
    ClampSwingLimit(m_AngularZLimit);
    ClampSoftJointLimitSpring(m_LinearLimitSpring);
    ClampSoftJointLimitSpring(m_AngularXLimitSpring);
    ClampSoftJointLimitSpring(m_AngularYZLimitSpring);
    for (JointDrive* drive : {&m_XDrive, &m_YDrive, &m_ZDrive, &m_AngularXDrive, &m_AngularYZDrive, &m_SlerpDrive})
        ClampJointDrive(*drive);
    m_ProjectionDistance = ClampJointMagnitude(m_ProjectionDistance);
    m_ProjectionAngle = ClampJointValue(m_ProjectionAngle, 0.0F, 180.0F);
    m_TargetPosition = ClampJointTargetVector(m_TargetPosition);
    m_TargetRotation = ClampJointTargetRotation(m_TargetRotation);
    m_TargetVelocity = ClampJointTargetVector(m_TargetVelocity);
    m_TargetAngularVelocity = ClampJointTargetVector(m_TargetAngularVelocity);
}

// Builds the joint frame from the stored axes without altering them. The joint must sit on a game
// object with a transform, as both are used without a test.
void ConfigurableJoint::CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    const Transform& transform = *GetGameObjectPtr()->GetTransformPtr();
    // A zero axis has no direction to normalise, so X takes its place. The test compares the
    // squared length: (0, 0, 0) gives (1, 0, 0), while (0, 2, 0) is kept.
    axis = SqrMagnitude(m_Axis) < Vector3f::epsilon ? Vector3f(1, 0, 0) : m_Axis;
    normal = m_SecondaryAxis;
    // The axis keeps its direction and the normal is bent to be perpendicular to it: axis (1, 0,
    // 0) with secondary axis (1, 1, 0) gives the normal (0, 1, 0).
    OrthoNormalize(&axis, &normal);
    // The anchor is local in either mode. The world space setting concerns only the two
    // directions, which are then used without being turned by the transform.
    anchor = transform.TransformPoint(m_Anchor);
    if (!m_ConfiguredInWorldSpace)
    {
        axis = transform.TransformDirection(axis);
        normal = transform.TransformDirection(normal);
    }
}

void ConfigurableJoint::Create()
{
    // A false result must end here, because SetupD6 uses m_Joint without a null test.
    if (!CreateLayerJointIfMissing(kLayerD6Joint))
        return;
    SetupD6();
    // The base keeps each actor slot on its own body's frame, swapped or not,
    // so no exchange of the frames follows.
    FinalizeCreate(m_SwapBodies);
}

// Rewrites the whole D6 state from the members, so it can be repeated after any change. m_Joint
// must be a live D6 joint.
void ConfigurableJoint::SetupD6()
{
    using physicssdk::D6Axis;
    using physicssdk::D6Drive;
    using physicssdk::D6Motion;
    physicssdk::D6Joint* d6 = AsD6Joint(m_Joint);
    // The stored motions go first because the limit checks below may override them with Locked.
    // Setting them again on each run also undoes an earlier lock once its limit is no longer zero,
    // as the members never record the lock.
    d6->setMotion(D6Axis::X, LayerMotion(m_XMotion));
    d6->setMotion(D6Axis::Y, LayerMotion(m_YMotion));
    d6->setMotion(D6Axis::Z, LayerMotion(m_ZMotion));
    // The angular axes are renamed on the way: Y becomes Swing1, Z becomes Swing2 and X becomes
    // Twist.
    d6->setMotion(D6Axis::Swing1, LayerMotion(m_AngularYMotion));
    d6->setMotion(D6Axis::Swing2, LayerMotion(m_AngularZMotion));
    d6->setMotion(D6Axis::Twist, LayerMotion(m_AngularXMotion));

    // A limit of zero leaves a limited axis no room, so it is locked and no linear limit is passed
    // on. With motions 1, 2, 1 and limit 0, X and Z are locked while Y keeps its stored motion.
    if (m_LinearLimit.limit == 0.0F)
    {
        const D6Axis linear[] = {D6Axis::X, D6Axis::Y, D6Axis::Z};
        const int motions[] = {m_XMotion, m_YMotion, m_ZMotion};
        for (int i = 0; i < 3; ++i)
        {
            if (motions[i] == 1)
                d6->setMotion(linear[i], D6Motion::Locked);
        }
    }
    else
        d6->setLinearLimit(MakeLinearLimit(m_LinearLimit, m_LinearLimitSpring));

    // One cone with one spring covers both swing axes, yet each axis is locked by itself: with Y
    // limit 0, Z limit 30 and both motions 1, Swing1 is locked and Swing2 stays limited by the
    // cone.
    d6->setSwingLimit(MakeSwingCone(m_AngularYLimit, m_AngularZLimit, m_AngularYLimit, m_AngularYZLimitSpring));
    if (m_AngularYLimit.limit == 0.0F && m_AngularYMotion == 1)
        d6->setMotion(D6Axis::Swing1, D6Motion::Locked);
    if (m_AngularZLimit.limit == 0.0F && m_AngularZMotion == 1)
        d6->setMotion(D6Axis::Swing2, D6Motion::Locked);

    d6->setTwistLimit(MakeTwistLimitPair(m_LowAngularXLimit, m_HighAngularXLimit, m_LowAngularXLimit, m_AngularXLimitSpring, true));
    // Equal ends leave no twist range, as with low 0 and high 0. The comparison is exact, so ends
    // that differ even slightly keep the limit.
    if (m_LowAngularXLimit.limit == m_HighAngularXLimit.limit && m_AngularXMotion == 1)
        d6->setMotion(D6Axis::Twist, D6Motion::Locked);

    d6->setDrive(D6Drive::X, MakeD6Drive(m_XDrive));
    d6->setDrive(D6Drive::Y, MakeD6Drive(m_YDrive));
    d6->setDrive(D6Drive::Z, MakeD6Drive(m_ZDrive));
    if (m_RotationDriveMode != 0)
        d6->setDrive(D6Drive::Slerp, MakeD6Drive(m_SlerpDrive));
    else
    {
        d6->setDrive(D6Drive::Twist, MakeD6Drive(m_AngularXDrive));
        d6->setDrive(D6Drive::Swing, MakeD6Drive(m_AngularYZDrive));
    }
    // The layer takes position and rotation as one pose, so both targets are sent together.
    d6->setDrivePosition(ToSdkPose(m_TargetPosition, m_TargetRotation));
    d6->setDriveVelocity(ToSdk(m_TargetVelocity), ToSdk(m_TargetAngularVelocity));
    d6->setProjectionLinearTolerance(m_ProjectionDistance);
    // The member is in degrees and the layer takes radians: 180 becomes about 3.1416.
    d6->setProjectionAngularTolerance(m_ProjectionAngle * kJointDegToRad);
    // The flag is written on each run, so leaving mode 1 turns projection off again.
    d6->setConstraintFlag(physicssdk::kConstraintProjection, m_ProjectionMode == 1);
}

void ConfigurableJoint::ApplySetupAxesToDesc(int flags)
{
    SetupAxesIfLive(flags);
}

// Reapplies everything, not just the changed setting. The targets survive this because their
// setters update the members as well as the live joint.
void ConfigurableJoint::ApplyKeepConfigurationSpace()
{
    if (m_Joint != nullptr)
        SetupD6();
}

void ConfigurableJoint::ApplyRebuildConfigurationSpace()
{
    Create();
    // A new space or actor order reaches the frames of a live joint too.
    SetupAxesIfLive(kSetupAll);
}

void ConfigurableJoint::SetSecondaryAxis(const Vector3f& axis)
{
    // Stored as given, even if zero or parallel to the main axis; the frame calculation works on a
    // copy. Only the rotations are refreshed, since the anchor does not depend on this axis.
    m_SecondaryAxis = axis;
    SetupAxesIfLive(kSetupRotations);
}

// These setters store the integer without a range check, in line with CheckConsistency, which
// leaves motions and modes alone.
#define NORVO_CONFIGURABLE_MOTION_SETTER(Name, Member) \
    void ConfigurableJoint::Set##Name(int motion)      \
    {                                                  \
        Member = motion;                               \
        ApplyKeepConfigurationSpace();                 \
    }
NORVO_CONFIGURABLE_MOTION_SETTER(XMotion, m_XMotion)
NORVO_CONFIGURABLE_MOTION_SETTER(YMotion, m_YMotion)
NORVO_CONFIGURABLE_MOTION_SETTER(ZMotion, m_ZMotion)
NORVO_CONFIGURABLE_MOTION_SETTER(AngularXMotion, m_AngularXMotion)
NORVO_CONFIGURABLE_MOTION_SETTER(AngularYMotion, m_AngularYMotion)
NORVO_CONFIGURABLE_MOTION_SETTER(AngularZMotion, m_AngularZMotion)
NORVO_CONFIGURABLE_MOTION_SETTER(RotationDriveMode, m_RotationDriveMode)
NORVO_CONFIGURABLE_MOTION_SETTER(ProjectionMode, m_ProjectionMode)
#undef NORVO_CONFIGURABLE_MOTION_SETTER

#define NORVO_CONFIGURABLE_CLAMPED_SETTER(Name, Type, Member, Clamp) \
    void ConfigurableJoint::Set##Name(const Type& value)             \
    {                                                                \
        Member = value;                                              \
        Clamp(Member);                                               \
        ApplyKeepConfigurationSpace();                               \
    }
NORVO_CONFIGURABLE_CLAMPED_SETTER(LinearLimitSpring, SoftJointLimitSpring, m_LinearLimitSpring, ClampSoftJointLimitSpring)
NORVO_CONFIGURABLE_CLAMPED_SETTER(AngularXLimitSpring, SoftJointLimitSpring, m_AngularXLimitSpring, ClampSoftJointLimitSpring)
NORVO_CONFIGURABLE_CLAMPED_SETTER(AngularYZLimitSpring, SoftJointLimitSpring, m_AngularYZLimitSpring, ClampSoftJointLimitSpring)
NORVO_CONFIGURABLE_CLAMPED_SETTER(LinearLimit, SoftJointLimit, m_LinearLimit, ClampLinearSoftLimit)
NORVO_CONFIGURABLE_CLAMPED_SETTER(AngularYLimit, SoftJointLimit, m_AngularYLimit, ClampSwingLimit)
NORVO_CONFIGURABLE_CLAMPED_SETTER(AngularZLimit, SoftJointLimit, m_AngularZLimit, ClampSwingLimit)
NORVO_CONFIGURABLE_CLAMPED_SETTER(XDrive, JointDrive, m_XDrive, ClampJointDrive)
NORVO_CONFIGURABLE_CLAMPED_SETTER(YDrive, JointDrive, m_YDrive, ClampJointDrive)
NORVO_CONFIGURABLE_CLAMPED_SETTER(ZDrive, JointDrive, m_ZDrive, ClampJointDrive)
NORVO_CONFIGURABLE_CLAMPED_SETTER(AngularXDrive, JointDrive, m_AngularXDrive, ClampJointDrive)
NORVO_CONFIGURABLE_CLAMPED_SETTER(AngularYZDrive, JointDrive, m_AngularYZDrive, ClampJointDrive)
NORVO_CONFIGURABLE_CLAMPED_SETTER(SlerpDrive, JointDrive, m_SlerpDrive, ClampJointDrive)
#undef NORVO_CONFIGURABLE_CLAMPED_SETTER

void ConfigurableJoint::SetLowAngularXLimit(const SoftJointLimit& limit)
{
    m_LowAngularXLimit = limit;
    // Both limits are passed because the valid range of one depends on the other; this must
    // precede the push to the layer joint.
    ClampTwistPair(m_LowAngularXLimit, m_HighAngularXLimit, true);
    ApplyKeepConfigurationSpace();
}

void ConfigurableJoint::SetHighAngularXLimit(const SoftJointLimit& limit)
{
    m_HighAngularXLimit = limit;
    ClampTwistPair(m_LowAngularXLimit, m_HighAngularXLimit, false);
    ApplyKeepConfigurationSpace();
}

void ConfigurableJoint::SetProjectionDistance(float distance)
{
    m_ProjectionDistance = ClampJointMagnitude(distance);
    ApplyKeepConfigurationSpace();
}

void ConfigurableJoint::SetProjectionAngle(float degrees)
{
    m_ProjectionAngle = ClampJointValue(degrees, 0.0F, 180.0F);
    ApplyKeepConfigurationSpace();
}

void ConfigurableJoint::SetConfiguredInWorldSpace(bool value)
{
    // This changes how the axes are read, which SetupD6 does not look at, so the rebuild path is
    // needed.
    m_ConfiguredInWorldSpace = value;
    ApplyRebuildConfigurationSpace();
}

void ConfigurableJoint::SetSwapBodies(bool value)
{
    // Create hands this value to FinalizeCreate; SetupD6 alone would not carry it to the joint.
    m_SwapBodies = value;
    ApplyRebuildConfigurationSpace();
}

void ConfigurableJoint::SetTargetPosition(const Vector3f& position)
{
    m_TargetPosition = ClampJointTargetVector(position);
    if (m_Joint == nullptr)
        return;
    physicssdk::D6Joint* d6 = AsD6Joint(m_Joint);
    // The pose holds both targets, so it is read back and only the position replaced; a fresh pose
    // would lose the rotation target. Limits, motions and drives are not touched.
    physicssdk::Pose pose = d6->getDrivePosition();
    pose.p = ToSdk(m_TargetPosition);
    d6->setDrivePosition(pose);
}

void ConfigurableJoint::SetTargetRotation(const Quaternionf& rotation)
{
    m_TargetRotation = ClampJointTargetRotation(rotation);
    if (m_Joint == nullptr)
        return;
    physicssdk::D6Joint* d6 = AsD6Joint(m_Joint);
    // The mirror of SetTargetPosition: the position read back here is returned unchanged.
    physicssdk::Pose pose = d6->getDrivePosition();
    pose.q = ToSdk(m_TargetRotation);
    d6->setDrivePosition(pose);
}

void ConfigurableJoint::SetTargetVelocity(const Vector3f& velocity)
{
    m_TargetVelocity = ClampJointTargetVector(velocity);
    if (m_Joint == nullptr)
        return;
    physicssdk::D6Joint* d6 = AsD6Joint(m_Joint);
    physicssdk::Vec3 linear, angular;
    // Linear and angular velocity can only be set as a pair, so the angular part is fetched first
    // and handed back as it was.
    d6->getDriveVelocity(linear, angular);
    d6->setDriveVelocity(ToSdk(m_TargetVelocity), angular);
}

void ConfigurableJoint::SetTargetAngularVelocity(const Vector3f& velocity)
{
    m_TargetAngularVelocity = ClampJointTargetVector(velocity);
    if (m_Joint == nullptr)
        return;
    physicssdk::D6Joint* d6 = AsD6Joint(m_Joint);
    physicssdk::Vec3 linear, angular;
    // Here the linear part is the one preserved, and the angular target is replaced by the clamped
    // member rather than the raw argument.
    d6->getDriveVelocity(linear, angular);
    d6->setDriveVelocity(linear, ToSdk(m_TargetAngularVelocity));
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(ConfigurableJoint)
