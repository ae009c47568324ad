/*
 * Drives a hinge through one of two layer joints: a revolute joint, which can carry a motor, or a
 * D6 joint with a free or limited twist, which carries the spring. The motor wins when both are
 * switched on, and m_UseSpringInternal holds that decision. Setters store their value first and
 * then write it to the live joint, if there is one; a change of kind releases the joint and builds
 * the other with the same local frames. GetAngle measures against the rest rotation taken in
 * Create, and GetVelocity about the same axis.
 */
#include "Runtime/Dynamics/HingeJoint.h"
#include "Platform/PhysicsSdk/Actors.h"
#include "Platform/PhysicsSdk/Joints.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Dynamics/ColliderPhysicsTypes.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
    // Hinge angles reach the layer negated: the layer turns actor 1 against
    // actor 0, the hinge measures the own body against the connected one.
    float HingeToLayerRadians(float degrees)
    {
        // 90 degrees becomes about -1.571 radians; the motor's speed in degrees per second goes
        // through the same conversion.
        return -degrees / 360.0F * 2.0F * 3.1415927F;
    }

    // Negating reverses the order, so max yields lower and min yields upper: limits of -30 to 90
    // degrees become -1.571 to 0.524 radians. The clamp comes first and holds the whole range to
    // at most 354 degrees.
    void HingeLimitRange(const JointLimits& limits, float& lower, float& upper)
    {
        lower = HingeToLayerRadians(std::clamp(limits.max, -177.0F, 177.0F));
        upper = HingeToLayerRadians(std::clamp(limits.min, -177.0F, 177.0F));
    }
}

HingeJoint::HingeJoint(MemLabelId label, ObjectCreationMode mode)
    : Joint(label, mode),
      m_RestRotation(Quaternionf::identity()),
      m_UseLimits(false),
      m_UseMotor(false),
      m_UseSpring(false),
      m_UseSpringInternal(false)
{
}

HingeJoint::~HingeJoint() = default;

void HingeJoint::RegisterClass()
{
    RegisterObjectClass<HingeJoint>(kClassSealed);
}

template<class TransferFunction>
void HingeJoint::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the stored layout. Each Align follows a lone bool, so that the
    // struct after it starts at an aligned position.
    JointTransferPre(transfer);
    transfer.Transfer(m_UseSpring, "m_UseSpring");
    transfer.Align();
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_Limits");
    JointTransferPost(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(HingeJoint)

void HingeJoint::CheckConsistency()
{
    // Applies the same clamps as the setters to values that did not come through a setter, such as
    // loaded ones.
    Super::CheckConsistency();
    ClampJointMotor(m_Motor);
    ClampJointLimits(m_Limits);
    ClampJointSpring(m_Spring);
}

// Asks the live joint rather than m_UseSpringInternal, because the two can differ once a setting
// has changed. It is also false without a joint, so callers test for null before they cast to the
// revolute kind.
bool HingeJoint::IsSpringKind() const
{
    return m_Joint != nullptr && m_Joint->getConcreteType() == physicssdk::kJointD6;
}

void HingeJoint::GetLocalFrames(physicssdk::Pose& frame0, physicssdk::Pose& frame1) const
{
    if (m_Joint == nullptr)
    {
        frame0 = frame1 = physicssdk::Pose();
        return;
    }
    frame0 = m_Joint->getLocalPose(0);
    frame1 = m_Joint->getLocalPose(1);
}

void HingeJoint::ApplySetupAxesToDesc(int flags)
{
    SetupAxesIfLive(flags);
}

void HingeJoint::Create()
{
    // Decided first, since ReleaseAndCreateJoint picks the kind of joint from it.
    m_UseSpringInternal = !m_UseMotor && m_UseSpring;
    physicssdk::Pose f0, f1;
    // The frames have to be read before the old joint is released; without a joint both are
    // identity.
    GetLocalFrames(f0, f1);
    ReleaseAndCreateJoint();
    if (m_Joint == nullptr)
        return;
    WriteStateOnNewJoint(f0, f1);
    FinalizeCreate(false);
    Quaternionf own, connected;
    GetActorRotations(own, connected);
    // Taken once the joint is finished. In this pose the product in GetAngle cancels out to
    // identity, so the angle starts at 0.
    m_RestRotation = connected * Conjugate(own);
}

void HingeJoint::ReleaseAndCreateJoint()
{
    if (m_Joint != nullptr)
    {
        m_Joint->release();
        // Cleared at once, so an early return below leaves null instead of a released joint.
        m_Joint = nullptr;
    }
    physicssdk::Sdk* sdk = PhysicsSdkIfStarted();
    physicssdk::RigidActor* own = PrepareOwnActor();
    if (sdk == nullptr || own == nullptr)
        return;
    physicssdk::RigidActor* connected = ConnectedActor();
    const physicssdk::Pose identity;
    if (m_UseSpringInternal)
    {
        physicssdk::D6Joint* d6 = physicssdk::createD6Joint(*sdk, own, identity, connected, identity);
        if (d6 != nullptr)
        {
            using physicssdk::D6Axis;
            using physicssdk::D6Motion;
            // With the three linear axes and both swings locked, the twist is the only motion
            // left: that is the hinge.
            d6->setMotion(D6Axis::X, D6Motion::Locked);
            d6->setMotion(D6Axis::Y, D6Motion::Locked);
            d6->setMotion(D6Axis::Z, D6Motion::Locked);
            d6->setMotion(D6Axis::Twist, m_UseLimits ? D6Motion::Limited : D6Motion::Free);
            d6->setMotion(D6Axis::Swing1, D6Motion::Locked);
            d6->setMotion(D6Axis::Swing2, D6Motion::Locked);
        }
        m_Joint = d6;
    }
    else
        m_Joint = physicssdk::createRevoluteJoint(*sdk, own, identity, connected, identity);
    // A fresh joint has its own body first, until a finalisation says else.
    m_OwnActorIndex = 0;
    WakeJointActors();
}

void HingeJoint::WriteStateOnNewJoint(const physicssdk::Pose& frame0, const physicssdk::Pose& frame1)
{
    // Needs a joint, since m_Joint is used unchecked further down; both callers return early when
    // creation has failed.
    WriteUseLimits();
    if (m_UseLimits)
        WriteJointLimits();
    if (m_UseSpringInternal)
        WriteJointSpring();
    if (!IsSpringKind())
    {
        if (m_UseMotor)
            static_cast<physicssdk::RevoluteJoint*>(m_Joint)->setRevoluteJointFlag(physicssdk::kRevoluteDriveEnabled, true);
        WriteMotor();
    }
    m_Joint->setLocalPose(0, frame0);
    m_Joint->setLocalPose(1, frame1);
    WakeJointActors();
}

void HingeJoint::WriteJointLimits()
{
    if (m_Joint == nullptr)
        return;
    float lower, upper;
    // From here on all angles are in radians.
    HingeLimitRange(m_Limits, lower, upper);
    const float range = upper - lower;
    const float cd = m_Limits.contactDistance * kJointDegToRad;
    const float t = cd < 0.0F ? 0.0F : std::min(cd, range);
    const float baseDistance = m_Limits.contactDistance > 0.0F ? t : std::min(0.1F, 0.49F * range);
    physicssdk::JointAngularLimitPair pair(lower, upper);
    // A bouncy limit gets an almost zero contact distance; otherwise it is at least 0.2. With
    // limits of -30 to 90 and a contact distance of 20 degrees, range is 2.094 and the result
    // 0.349; 5 degrees would be 0.087 and is raised to 0.2.
    pair.contactDistance = m_Limits.bounciness > 0.0F ? 1e-5F : std::max(0.2F, baseDistance);
    pair.restitution = m_Limits.bounciness;
    pair.bounceThreshold = m_Limits.bounceMinVelocity;
    pair.stiffness = 0.0F;
    pair.damping = 0.0F;
    if (IsSpringKind())
    {
        physicssdk::D6Joint* d6 = static_cast<physicssdk::D6Joint*>(m_Joint);
        // Sets the twist to limited or locked without looking at m_UseLimits, so callers with
        // limits off need WriteUseLimits afterwards.
        d6->setMotion(physicssdk::D6Axis::Twist, lower != upper ? physicssdk::D6Motion::Limited : physicssdk::D6Motion::Locked);
        d6->setTwistLimit(pair);
    }
    else
        static_cast<physicssdk::RevoluteJoint*>(m_Joint)->setLimit(pair);
    WakeJointActors();
}

void HingeJoint::WriteUseLimits()
{
    if (m_Joint == nullptr)
        return;
    if (IsSpringKind())
    {
        float lower, upper;
        HingeLimitRange(m_Limits, lower, upper);
        physicssdk::D6Motion motion = physicssdk::D6Motion::Free;
        // Equal limits leave no range to move in, so the twist is locked instead of limited.
        if (m_UseLimits)
            motion = lower != upper ? physicssdk::D6Motion::Limited : physicssdk::D6Motion::Locked;
        static_cast<physicssdk::D6Joint*>(m_Joint)->setMotion(physicssdk::D6Axis::Twist, motion);
    }
    else
        static_cast<physicssdk::RevoluteJoint*>(m_Joint)->setRevoluteJointFlag(physicssdk::kRevoluteLimitEnabled, m_UseLimits);
    WakeJointActors();
}

void HingeJoint::WriteJointSpring()
{
    if (m_Joint == nullptr || !IsSpringKind())
        return;
    physicssdk::D6Joint* d6 = static_cast<physicssdk::D6Joint*>(m_Joint);
    // The joint can be a D6 with the spring off: when motor and spring are both off,
    // SwitchKindIfNeeded keeps the present kind. The drive is then zeroed instead.
    if (m_UseSpringInternal)
    {
        d6->setDrive(physicssdk::D6Drive::Twist, physicssdk::D6JointDrive(m_Spring.spring, m_Spring.damper, FLT_MAX));
        // Half the target angle, negated for the layer, as a quaternion about x needs it: a target
        // of 90 degrees gives -0.785, so x is -0.707 and w is 0.707.
        const float h = m_Spring.targetPosition / 360.0F * 2.0F * 3.1415927F * -0.5F;
        d6->setDrivePosition(physicssdk::Pose(physicssdk::Vec3(), physicssdk::Quat(std::sin(h), 0.0F, 0.0F, std::cos(h))));
    }
    else
        d6->setDrive(physicssdk::D6Drive::Twist, physicssdk::D6JointDrive(0.0F, 0.0F, FLT_MAX));
    WakeJointActors();
}

void HingeJoint::WriteMotor()
{
    // A D6 joint takes no motor values; they stay in m_Motor and are written when a revolute joint
    // is built.
    if (m_Joint == nullptr || IsSpringKind())
        return;
    physicssdk::RevoluteJoint* revolute = static_cast<physicssdk::RevoluteJoint*>(m_Joint);
    revolute->setDriveVelocity(HingeToLayerRadians(m_Motor.targetVelocity));
    revolute->setDriveForceLimit(m_Motor.force);
    revolute->setRevoluteJointFlag(physicssdk::kRevoluteDriveFreeSpin, m_Motor.freeSpin != 0);
    WakeJointActors();
}

void HingeJoint::SetMotor(const JointMotor& motor)
{
    m_Motor = motor;
    // Clamped before the write, so the layer gets the same values that the component keeps.
    ClampJointMotor(m_Motor);
    WriteMotor();
}

void HingeJoint::SetLimits(const JointLimits& limits)
{
    m_Limits = limits;
    ClampJointLimits(m_Limits);
    if (m_Joint == nullptr)
        return;
    WriteJointLimits();
    // Must come second: on a D6 joint WriteJointLimits has just restricted the twist, and with
    // limits off this call frees it again.
    WriteUseLimits();
}

void HingeJoint::SetSpring(const JointSpring& spring)
{
    m_Spring = spring;
    ClampJointSpring(m_Spring);
    WriteJointSpring();
}

void HingeJoint::SetUseLimits(bool value)
{
    m_UseLimits = value;
    // A joint made with limits off has never been given them: without this
    // it would hold whatever range the layer starts with.
    if (value)
        WriteJointLimits();
    WriteUseLimits();
}

void HingeJoint::SetUseMotor(bool value)
{
    m_UseMotor = value;
    SwitchKindIfNeeded(true, value);
}

void HingeJoint::SetUseSpring(bool value)
{
    m_UseSpring = value;
    SwitchKindIfNeeded(false, value);
}

// Called after m_UseMotor or m_UseSpring has changed; motorSwitch tells which one, and value is
// its new state.
void HingeJoint::SwitchKindIfNeeded(bool motorSwitch, bool value)
{
    m_UseSpringInternal = !m_UseMotor && m_UseSpring;
    if (m_Joint == nullptr)
        return;
    // Motor on asks for a revolute joint, spring alone for a D6. With both off the two sides of
    // the first test are equal, so either kind may stay.
    if (m_UseMotor != m_UseSpringInternal && IsSpringKind() != m_UseSpringInternal)
    {
        physicssdk::Pose f0, f1;
        GetLocalFrames(f0, f1);
        // ReleaseAndCreateJoint resets the index to 0, so it is saved here and put back before
        // finalising.
        const int ownIndex = m_OwnActorIndex;
        ReleaseAndCreateJoint();
        if (m_Joint == nullptr)
            return;
        WriteStateOnNewJoint(f0, f1);
        // The new joint gets everything a creation gives it (break values,
        // flags, user data): without them it could neither break nor report.
        m_OwnActorIndex = ownIndex;
        // m_RestRotation is left alone, so GetAngle goes on counting from the pose at Create.
        FinalizeCreate(false);
        return;
    }
    // No rebuild was needed, so only the drive of the present kind is switched.
    if (motorSwitch && !IsSpringKind())
    {
        static_cast<physicssdk::RevoluteJoint*>(m_Joint)->setRevoluteJointFlag(physicssdk::kRevoluteDriveEnabled, value);
        WakeJointActors();
    }
    else if (!motorSwitch && IsSpringKind())
        WriteJointSpring();
}

void HingeJoint::GetActorRotations(Quaternionf& own, Quaternionf& connected) const
{
    // Identity stays in place for a missing actor, as when the hinge is tied to the world.
    own = connected = Quaternionf::identity();
    if (m_Joint == nullptr)
        return;
    physicssdk::RigidActor* actors[2] = {nullptr, nullptr};
    m_Joint->getActors(actors[0], actors[1]);
    if (physicssdk::RigidActor* a = actors[m_OwnActorIndex])
        own = FromSdk(a->getGlobalPose().q);
    if (physicssdk::RigidActor* b = actors[1 - m_OwnActorIndex])
        connected = FromSdk(b->getGlobalPose().q);
}

float HingeJoint::GetAngle() const
{
    if (m_Joint == nullptr)
        return 0.0F;
    Quaternionf q0, q1;
    GetActorRotations(q0, q1);
    // The turn made since Create, as a quaternion whose vector part lies along the turning axis
    // and whose w is the cosine of half the angle.
    const Quaternionf t = q0 * Conjugate(q1) * m_RestRotation;
    const Vector3f v(t.x, t.y, t.z);
    const float s = SqrMagnitude(v);
    // Too small a turn has no usable axis to take the sign from, so it counts as 0.
    if (s < 1e-16F)
        return 0.0F;
    // With w close to zero the turn is half a circle, and half of that is a right angle.
    const float half = std::fabs(t.w) < 1e-8F ? 3.1415927F / 2.0F : std::atan2(std::sqrt(s), t.w);
    // Dividing by pi and multiplying by 360 doubles the half angle and converts it to degrees:
    // 0.785 gives 90. If the vector part points against the hinge axis, 90 becomes 270, and the
    // fold below makes it -90. Results thus lie above -180 and go up to 180.
    float angle = half / 3.1415927F * 360.0F;
    if (Dot(v, q0 * m_Axis) < 0.0F)
        angle = 360.0F - angle;
    if (angle > 180.0F)
        angle -= 360.0F;
    return angle;
}

float HingeJoint::GetVelocity() const
{
    if (m_Joint == nullptr)
        return 0.0F;
    physicssdk::RigidActor* actors[2] = {nullptr, nullptr};
    m_Joint->getActors(actors[0], actors[1]);
    auto angularVelocityOf = [](physicssdk::RigidActor* actor) {
        // A missing or static actor counts as standing still; it must not reach the cast to
        // RigidBody.
        if (actor == nullptr || actor->getType() == physicssdk::ActorType::RigidStatic)
            return Vector3f::zero;
        return FromSdk(static_cast<physicssdk::RigidBody*>(actor)->getAngularVelocity());
    };
    Quaternionf q0, q1;
    GetActorRotations(q0, q1);
    const Vector3f w0 = angularVelocityOf(actors[m_OwnActorIndex]);
    const Vector3f w1 = angularVelocityOf(actors[1 - m_OwnActorIndex]);
    // The own body's spin relative to the connected one, projected on the hinge axis in world
    // space and turned into degrees per second. The sign follows the axis directly, without the
    // layer's negation.
    return Dot(w0 - w1, q0 * m_Axis) * 180.0F / 3.1415927F;
}

NORVO_DEFINE_CLASS_REGISTRATION(HingeJoint)
