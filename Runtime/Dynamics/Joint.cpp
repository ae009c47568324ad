/*
 * Carries one joint component from its stored settings to a live layer joint and back. Creation
 * first secures an actor for the own body and for the connected one, then makes the layer joint,
 * then FinalizeCreate writes thresholds, flags, actors and frames. Frames come from the current
 * Transforms: SetupAxes turns one world-space anchor, axis and normal into a local pose per actor
 * slot, with m_OwnActorIndex telling which slot is the own body's. Setters store their value first
 * and touch the layer joint only when it exists. Cleanup releases it and marks the frames as
 * pending, so the next creation writes them again.
 */
#include "Runtime/Dynamics/Joint.h"
#include "Platform/PhysicsSdk/Joints.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/ColliderPhysicsTypes.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/GameObjectRendererBounds.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
    // The rotation whose x, y and z axes are the columns a, n and a x n.
    Quaternionf JointFrameRotation(const Vector3f& a, const Vector3f& n)
    {
        // Both inputs must be of unit length and perpendicular, or the matrix is no rotation. The
        // cross product keeps the frame right-handed: a = (1,0,0) and n = (0,1,0) give c =
        // (0,0,1), the identity.
        const Vector3f c = Cross(a, n);
        Matrix3x3f m;
        m.Get(0, 0) = a.x, m.Get(1, 0) = a.y, m.Get(2, 0) = a.z;
        m.Get(0, 1) = n.x, m.Get(1, 1) = n.y, m.Get(2, 1) = n.z;
        m.Get(0, 2) = c.x, m.Get(1, 2) = c.y, m.Get(2, 2) = c.z;
        Quaternionf q;
        MatrixToQuaternion(m, q);
        return NormalizeSafe(q);
    }

    // The default for both break thresholds, meaning that the joint doesn't break;
    // ToNovodexInfinity translates it for the layer.
    const float kJointInfinity = std::numeric_limits<float>::infinity();
}

// Starting with m_FramesPending set makes the first FinalizeCreate replace the identity frames a
// new layer joint has.
Joint::Joint(MemLabelId label, ObjectCreationMode mode)
    : Norvo::Component(label, mode),
      m_Joint(nullptr),
      m_AutoConfigureConnectedAnchor(true),
      m_Anchor(Vector3f::zero),
      m_ConnectedAnchor(Vector3f::zero),
      m_Axis(1, 0, 0),
      m_FramesPending(true),
      m_BreakForce(kJointInfinity),
      m_BreakTorque(kJointInfinity),
      m_EnableCollision(false),
      m_EnablePreprocessing(true),
      m_OwnActorIndex(0)
{
}

Joint::~Joint()
{
    // A joint destroyed without its main-thread clean-up still gives the
    // layer joint back.
    if (m_Joint != nullptr)
    {
        // Only the layer joint is released here. Cleanup would also look up the game object and
        // wake the bodies, which may no longer be reachable during destruction.
        m_Joint->release();
        m_Joint = nullptr;
    }
}

void Joint::RegisterClass()
{
    // The base class must be in the registry before a class that names its ID as parent.
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    // Joint has pure virtual methods and can't be instantiated, so ProduceNothing stands in as its
    // factory.
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(Joint)), &ProduceNothing, true, false);
}

float Joint::ToNovodexInfinity(float x)
{
    // Only positive infinity is mapped, to the largest finite float; 250 stays 250.
    return x == kJointInfinity ? FLT_MAX : x;
}

bool Joint::IsGameObjectActive() const
{
    Norvo::GameObject* owner = GetGameObjectPtr();
    return owner != nullptr && owner->IsActive();
}

Rigidbody* Joint::GetOwnBody() const
{
    Norvo::GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr)
        return nullptr;
    return static_cast<Rigidbody*>(owner->QueryComponentImplementation(Rigidbody::kClassID));
}

Rigidbody* Joint::GetConnectedBodyIfAny() const
{
    return m_ConnectedBody;
}

physicssdk::RigidActor* Joint::PrepareOwnActor() const
{
    Rigidbody* body = GetOwnBody();
    if (body == nullptr)
        return nullptr;
    // The pose is fetched after Create because there must be an actor to receive it. Without this
    // step a joint made before its body would have nothing to attach to.
    if (body->GetActor() == nullptr)
    {
        body->Create(true);
        body->FetchPoseFromTransform();
    }
    return body->GetActor();
}

physicssdk::RigidActor* Joint::ConnectedActor() const
{
    Rigidbody* other = GetConnectedBodyIfAny();
    // A connected body on an inactive game object counts as absent, so that slot gets null and the
    // joint holds to the world.
    if (other == nullptr || other->GetGameObjectPtr() == nullptr || !other->GetGameObjectPtr()->IsActive())
        return nullptr;
    if (other->GetActor() == nullptr)
    {
        other->Create(true);
        other->FetchPoseFromTransform();
    }
    return other->GetActor();
}

bool Joint::CreateLayerJointIfMissing(LayerJointKind kind)
{
    // An existing layer joint is kept whatever kind is asked for, so a caller that wants another
    // kind must release the old one first.
    if (m_Joint == nullptr)
    {
        physicssdk::Sdk* sdk = PhysicsSdkIfStarted();
        physicssdk::RigidActor* own = PrepareOwnActor();
        if (sdk == nullptr || own == nullptr)
            return false;
        physicssdk::RigidActor* connected = ConnectedActor();
        switch (kind)
        {
            case kLayerFixedJoint:
                m_Joint = physicssdk::createFixedJoint(*sdk, own, physicssdk::Pose(), connected, physicssdk::Pose());
                break;
            case kLayerDistanceJoint:
                m_Joint = physicssdk::createDistanceJoint(*sdk, own, physicssdk::Pose(), connected, physicssdk::Pose());
                break;
            case kLayerD6Joint:
                m_Joint = physicssdk::createD6Joint(*sdk, own, physicssdk::Pose(), connected, physicssdk::Pose());
                break;
        }
        // The own actor was passed first, hence slot 0. FinalizeCreate compares against this index
        // to notice a later swap.
        m_OwnActorIndex = 0;
    }
    return m_Joint != nullptr;
}

void Joint::RebindJointsOf(const Rigidbody& body)
{
    dynamic_array<Object*> joints(kMemTempAlloc);
    Object::FindObjectsOfType(Joint::kClassID, joints);
    for (Object* object : joints)
    {
        Joint& joint = *static_cast<Joint*>(object);
        if (joint.m_Joint == nullptr || !joint.IsGameObjectActive())
            continue;
        // Matches the body at either end. The connected side is compared by instance ID, which
        // needs no lookup of the object.
        const bool named = joint.m_ConnectedBody.GetInstanceID() == body.GetInstanceID() || joint.GetOwnBody() == &body;
        if (!named)
            continue;
        physicssdk::RigidActor* actors[2] = {nullptr, nullptr};
        // Slots keep their meaning: with m_OwnActorIndex 1 the own actor goes to slot 1 and the
        // connected one to 1 - 1 = 0. SetupAxes isn't called, so the rest pose of the joint isn't
        // taken anew from where the bodies are now.
        actors[joint.m_OwnActorIndex] = joint.PrepareOwnActor();
        actors[1 - joint.m_OwnActorIndex] = joint.ConnectedActor();
        joint.m_Joint->setActors(actors[0], actors[1]);
        joint.WakeJointActors();
    }
}

void Joint::WakeJointActors() const
{
    if (m_Joint == nullptr)
        return;
    // The actors are asked of the layer joint itself, so those woken are the ones it really holds,
    // in either slot order.
    physicssdk::RigidActor* a0 = nullptr;
    physicssdk::RigidActor* a1 = nullptr;
    m_Joint->getActors(a0, a1);
    Rigidbody::WakeupPxActorIfPossible(a0);
    Rigidbody::WakeupPxActorIfPossible(a1);
}

// --- Life cycle -------------------------------------------------------------

void Joint::Reset()
{
    Super::Reset();
    AABB bounds;
    Norvo::GameObject* owner = GetGameObjectPtr();
    // Puts the anchor at the top of the bounds on the local Y axis: centre y 0.5 and extent y 1
    // give (0, 1.5, 0). Without bounds it falls back to the local origin.
    if (owner != nullptr && CalculateLocalAABB(GameObjectRendererBounds(*owner), bounds))
        m_Anchor = Vector3f(0, bounds.m_Center.y + bounds.m_Extent.y, 0);
    else
        m_Anchor = Vector3f::zero;
    m_ConnectedAnchor = Vector3f::zero;
    m_AutoConfigureConnectedAnchor = true;
    m_Axis = Vector3f(1, 0, 0);
}

void Joint::CheckConsistency()
{
    Super::CheckConsistency();
    Rigidbody* own = GetOwnBody();
    // Loaded data may name the own body as the connected one; the link is cleared, which leaves
    // the joint tied to the world. SetConnectedBody keeps the same rule for callers.
    if (own != nullptr && m_ConnectedBody.GetInstanceID() == own->GetInstanceID())
        m_ConnectedBody = PPtr<Rigidbody>();
}

void Joint::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Create has to cope with a layer joint that is already there, and Cleanup returns at once
    // when there is none, so either branch may run repeatedly.
    if (IsGameObjectActive())
        Create();
    else
        Cleanup();
}

void Joint::Deactivate(Norvo::DeactivateOperation operation)
{
    // Runs before the base class call, as Cleanup still needs the game object to find the own
    // body.
    Cleanup();
    Super::Deactivate(operation);
}

void Joint::MainThreadCleanup()
{
    Cleanup();
    Super::MainThreadCleanup();
}

void Joint::Cleanup()
{
    if (m_Joint == nullptr)
        return;
    m_Joint->release();
    m_Joint = nullptr;
    // The next layer joint starts at identity frames, so they must be written again even if its
    // actors already match.
    m_FramesPending = true;
    // A sleeping body that was held up by the joint would otherwise stay frozen in place after the
    // release.
    if (Rigidbody* other = GetConnectedBodyIfAny())
        other->WakeUp();
    if (Rigidbody* own = GetOwnBody())
        own->WakeUp();
}

void Joint::FinalizeCreate(bool swapBodies)
{
    if (m_Joint == nullptr)
        return;
    m_Joint->setBreakForce(ToNovodexInfinity(m_BreakForce), ToNovodexInfinity(m_BreakTorque));
    // Leads from the layer joint back to this component.
    m_Joint->userData = this;
    m_Joint->setConstraintFlag(physicssdk::kConstraintDisablePreprocessing, !m_EnablePreprocessing);
    // The response threshold goes with the preprocessing flag: 0 while preprocessing is on, 1e-8
    // while it is off. SetEnablePreprocessing writes the same pair, so change both together.
    if (physicssdk::Constraint* constraint = m_Joint->getConstraint())
        constraint->setMinResponseThreshold(m_EnablePreprocessing ? 0.0F : 1e-8F);
    m_Joint->setConstraintFlag(physicssdk::kConstraintCollisionEnabled, m_EnableCollision);
    m_Joint->setConstraintFlag(physicssdk::kConstraintVisualization, false);

    physicssdk::RigidActor* own = nullptr;
    if (Rigidbody* body = GetOwnBody())
    {
        body->Create(true);
        body->FetchPoseFromTransform();
        // Read after Create and the pose fetch, so the comparison below uses the actor the body
        // ends up with.
        own = body->GetActor();
    }
    physicssdk::RigidActor* other = ConnectedActor();

    physicssdk::RigidActor* actors[2] = {nullptr, nullptr};
    m_Joint->getActors(actors[0], actors[1]);
    const int ownIndex = swapBodies ? 1 : 0;
    // A new slot order counts as a change by itself. With actors A, B and the own body A,
    // swapBodies turns them into B, A, and each frame must move with its body.
    bool changed = ownIndex != m_OwnActorIndex;
    m_OwnActorIndex = ownIndex;
    if (actors[ownIndex] != own)
    {
        actors[ownIndex] = own;
        changed = true;
    }
    if (actors[1 - ownIndex] != other)
    {
        actors[1 - ownIndex] = other;
        changed = true;
    }
    if (changed)
    {
        m_Joint->setActors(actors[0], actors[1]);
        // Frames are relative to an actor, so they're derived again from the current Transforms
        // once the actors or their order change. A refresh that changes neither leaves the frames
        // alone, and the joint keeps its rest pose.
        SetupAxes(kSetupAll);
    }
    // A new layer joint usually holds the right actors already, so the branch above is skipped and
    // this flag is what gets its frames written.
    if (m_FramesPending)
    {
        SetupAxes(kSetupAll);
        m_FramesPending = false;
    }
}

// --- Frames -------------------------------------------------------------------

void Joint::CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    // Needs a game object; SetupAxes checks for one before calling.
    const Transform& transform = *GetGameObjectPtr()->GetTransformPtr();
    // An axis of nearly zero length has no direction, so local X takes its place.
    Vector3f localAxis = SqrMagnitude(m_Axis) < Vector3f::epsilon ? Vector3f(1, 0, 0) : m_Axis;
    anchor = transform.TransformPoint(m_Anchor);
    // The normal is perpendicular to both axis and anchor: axis (1,0,0) and anchor (0,2,0) give
    // (0,0,2), then (0,0,1) once normalised. An anchor at the origin or along the axis gives a
    // zero vector, and the normal is then up to OrthoNormalize.
    Vector3f localNormal = Cross(localAxis, m_Anchor);
    OrthoNormalize(&localAxis, &localNormal);
    axis = transform.TransformDirection(localAxis);
    normal = transform.TransformDirection(localNormal);
}

Vector3f Joint::CalculateGlobalConnectedAnchor(bool autoConfigure)
{
    Rigidbody* other = GetConnectedBodyIfAny();
    const Transform* connected = other != nullptr && other->GetGameObjectPtr() != nullptr ? other->GetGameObjectPtr()->GetTransformPtr() : nullptr;
    // Automatic mode overwrites m_ConnectedAnchor, which is why this method isn't const. After the
    // mode is switched off, the last derived value stays in use.
    if (autoConfigure)
    {
        const Vector3f global = GetGameObjectPtr()->GetTransformPtr()->TransformPoint(m_Anchor);
        // Without a connected body the connected anchor is a world-space point.
        if (connected == nullptr)
        {
            m_ConnectedAnchor = global;
            return global;
        }
        // With the anchor at world (3,1,0) and an unrotated, unscaled body at (2,0,0), (1,1,0) is
        // stored. The result is then computed from the stored value, as in manual mode.
        m_ConnectedAnchor = connected->InverseTransformPoint(global);
        return connected->TransformPoint(m_ConnectedAnchor);
    }
    return connected == nullptr ? m_ConnectedAnchor : connected->TransformPoint(m_ConnectedAnchor);
}

void Joint::SetupAxes(int flags)
{
    if (m_Joint == nullptr || GetGameObjectPtr() == nullptr)
        return;
    Vector3f anchor, axis, normal;
    CalculateGlobalHingeSpace(anchor, axis, normal);
    const Vector3f connectedAnchor = CalculateGlobalConnectedAnchor(m_AutoConfigureConnectedAnchor);

    const int ownIndex = m_OwnActorIndex;
    const Transform& own = *GetGameObjectPtr()->GetTransformPtr();
    // Starts from the present pose so that a part not selected by the flags is kept.
    physicssdk::Pose frame0 = m_Joint->getLocalPose(ownIndex);
    // Only the rotation is undone, not the scale, since actor poses carry none. With scale 2 and a
    // local anchor (1,0,0) the offset is (2,0,0), the true distance from the body.
    if (flags & kSetupPositions)
        frame0.p = ToSdk(own.InverseTransformDirection(anchor - own.GetPosition()));
    if (flags & kSetupRotations)
        frame0.q = ToSdk(JointFrameRotation(own.InverseTransformDirection(axis), own.InverseTransformDirection(normal)));
    m_Joint->setLocalPose(ownIndex, frame0);

    Rigidbody* other = GetConnectedBodyIfAny();
    const Transform* connected = other != nullptr && other->GetGameObjectPtr() != nullptr ? other->GetGameObjectPtr()->GetTransformPtr() : nullptr;
    physicssdk::Pose frame1 = m_Joint->getLocalPose(1 - ownIndex);
    if (connected != nullptr)
    {
        if (flags & kSetupPositions)
            frame1.p = ToSdk(connected->InverseTransformDirection(connectedAnchor - connected->GetPosition()));
        // Uses the same world axis and normal as the own frame, so the two frames coincide in
        // rotation at this moment and the current pose becomes the joint's zero.
        if (flags & kSetupRotations)
            frame1.q = ToSdk(JointFrameRotation(connected->InverseTransformDirection(axis), connected->InverseTransformDirection(normal)));
    }
    else
    {
        // The world has no pose of its own, so world coordinates serve directly as the local
        // frame.
        if (flags & kSetupPositions)
            frame1.p = ToSdk(connectedAnchor);
        if (flags & kSetupRotations)
            frame1.q = ToSdk(JointFrameRotation(axis, normal));
    }
    m_Joint->setLocalPose(1 - ownIndex, frame1);
}

void Joint::SetupAxesIfLive(int flags)
{
    if (IsGameObjectActive() && m_Joint != nullptr)
        SetupAxes(flags);
}

// --- Settings ---------------------------------------------------------------

void Joint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    // The virtual call lets each joint type decide how a change reaches its layer joint. The axis
    // has no effect on positions, so only rotations are asked for.
    ApplySetupAxesToDesc(kSetupRotations);
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    ApplySetupAxesToDesc(kSetupPositions);
}

void Joint::SetConnectedAnchor(const Vector3f& anchor)
{
    m_ConnectedAnchor = anchor;
    // While automatic configuration is on, the next SetupAxes replaces this value with one derived
    // from m_Anchor.
    ApplySetupAxesToDesc(kSetupPositions);
}

void Joint::SetAutoConfigureConnectedAnchor(bool value)
{
    m_AutoConfigureConnectedAnchor = value;
    ApplySetupAxesToDesc(kSetupAll);
}

void Joint::SetConnectedBody(PPtr<Rigidbody> body)
{
    if (body != m_ConnectedBody)
    {
        Rigidbody* own = GetOwnBody();
        // A self-connection is refused with an error and the previous body stays.
        if (own != nullptr && body.GetInstanceID() == own->GetInstanceID())
            ErrorStringObject("It is illegal for a joint to connect a rigid body to itself.", this);
        else
            m_ConnectedBody = body;
    }
    if (IsGameObjectActive())
        Create();
}

void Joint::SetBreakForce(float force)
{
    m_BreakForce = force;
    if (m_Joint != nullptr)
        m_Joint->setBreakForce(ToNovodexInfinity(m_BreakForce), ToNovodexInfinity(m_BreakTorque));
}

void Joint::SetBreakTorque(float torque)
{
    m_BreakTorque = torque;
    if (m_Joint != nullptr)
        m_Joint->setBreakForce(ToNovodexInfinity(m_BreakForce), ToNovodexInfinity(m_BreakTorque));
}

void Joint::SetEnableCollision(bool value)
{
    m_EnableCollision = value;
    if (m_Joint != nullptr)
        m_Joint->setConstraintFlag(physicssdk::kConstraintCollisionEnabled, value);
}

void Joint::SetEnablePreprocessing(bool value)
{
    m_EnablePreprocessing = value;
    if (m_Joint == nullptr)
        return;
    m_Joint->setConstraintFlag(physicssdk::kConstraintDisablePreprocessing, !value);
    if (physicssdk::Constraint* constraint = m_Joint->getConstraint())
        constraint->setMinResponseThreshold(value ? 0.0F : 1e-8F);
}

void Joint::GetCurrentForces(Vector3f& linear, Vector3f& angular) const
{
    // Cleared first so that the early return still leaves defined results.
    linear = angular = Vector3f::zero;
    physicssdk::Constraint* constraint = m_Joint != nullptr ? m_Joint->getConstraint() : nullptr;
    if (constraint == nullptr)
        return;
    physicssdk::Vec3 force, torque;
    constraint->getForce(force, torque);
    linear = FromSdk(force);
    angular = FromSdk(torque);
}

// --- Breaking -----------------------------------------------------------------

namespace
{
    Joint* ResolveBrokenJoint(int instanceID)
    {
        Object* object = Object::IDToPointer(instanceID);
        // Gives null for an ID that no longer resolves or that belongs to something other than a
        // joint.
        return object != nullptr && object->IsDerivedFrom(Joint::kClassID) ? static_cast<Joint*>(object) : nullptr;
    }
}

void ProcessBrokenJoints(const int* instanceIDs, int count)
{
    for (int i = 0; i < count; ++i)
    {
        Joint* joint = ResolveBrokenJoint(instanceIDs[i]);
        if (joint == nullptr)
            continue;
        Norvo::GameObject* owner = joint->GetGameObjectPtr();
        // An inactive owner gets no message, but its joint is destroyed all the same.
        if (owner != nullptr && owner->IsActive())
        {
            Vector3f linear, angular;
            joint->GetCurrentForces(linear, angular);
            MessageData data;
            // The message carries only the size of the linear force, so (3,4,0) is sent as 5. The
            // torque is left out, even when it was what broke the joint.
            data.SetData(Magnitude(linear), kMessageParamFloat);
            joint->SendMessageAny(kJointBreak, data);
        }
        // The handler may have destroyed it (or anything else) meanwhile.
        joint = ResolveBrokenJoint(instanceIDs[i]);
        // Also covers an ID listed twice: the first round destroyed the joint, so the second finds
        // nothing.
        if (joint == nullptr || joint->GetGameObjectPtr() == nullptr)
            continue;
        // Immediate destruction is allowed for this one call and the earlier setting is put back,
        // so a caller that had it disabled finds it so afterwards.
        const bool wasDisabled = GetDisableImmediateDestruction();
        SetDisableImmediateDestruction(false);
        DestroyObjectHighLevel(joint);
        SetDisableImmediateDestruction(wasDisabled);
    }
}

NORVO_DEFINE_CLASS_REGISTRATION(Joint)
