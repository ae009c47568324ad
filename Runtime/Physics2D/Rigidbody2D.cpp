/*
 * Owns one Box2D body and keeps it in agreement with the stored settings and the Transform. Create
 * builds the body from the fields, setters store a value and forward it if a body exists, and
 * Cleanup detaches colliders and joints before destroying it. Transform messages reach
 * TransformChanged through the handlers set up in InitializeClass. MovePosition and MoveRotation
 * work by a temporary velocity; while such a move is pending, m_MovementState keeps the real
 * velocity, and drag changes wait in their fields until the move is reset. Public angles are in
 * degrees, the body's in radians.
 */
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2WheelJoint.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cmath>

namespace
{
    // The floor is above zero so that the inverse mass stays finite: a requested mass of 0 becomes
    // 0.0001. The same two limits also bound a custom inertia.
    const float kRigidbody2DMinMass = 0.0001F;
    const float kRigidbody2DMaxMass = 1000000.0F;
    const float kRigidbody2DMaxDrag = 1000000.0F;
    const float kRigidbody2DMaxGravityScale = 1000000.0F;
    const float kRigidbody2DMaxPosition = 1000000.0F;
    const float kRigidbody2DMaxDegrees = 1000000.0F;
    const float kRigidbody2DRadToDeg = 57.29578F;
    // How far an interpolating Transform may sit from the written pose before
    // a position change counts as a teleport.
    const float kRigidbody2DInterpolatedMoveTolerance = 0.0001F;
    // The awake after animation wrote a property.
    const int kRigidbody2DAwakeAnimated = 16;

    ProfilerInformation gRigidbody2DRecalculateContacts("Physics2D.Rigidbody2DRecalculateContacts", kGroupPhysics, false);
    ProfilerInformation gRigidbody2DLayerChanged("Physics2D.Rigidbody2DLayerChanged", kGroupPhysics, false);

    bool Rigidbody2DIsFinite(const Vector2f& v) { return IsFinite(v.x) && IsFinite(v.y); }

    // Message handlers are plain functions that get the receiver as a void pointer. The cast holds
    // because InitializeClass registers them under this class's own ID.
    void OnRigidbody2DTransformChanged(void* receiver, int, MessageData& data)
    {
        static_cast<Rigidbody2D*>(receiver)->TransformChanged(data.GetData<int>());
    }

    void OnRigidbody2DLayerChanged(void* receiver, int, MessageData&) { static_cast<Rigidbody2D*>(receiver)->LayerChanged(); }

    void OnRigidbody2DAnimatorMove(void* receiver, int, MessageData& data)
    {
        // A message without motion data is ignored. The data is passed on by reference, so the
        // didApply mark set by the component is visible to the sender.
        if (RootMotionData2D* motion = data.GetData<RootMotionData2D*>())
            static_cast<Rigidbody2D*>(receiver)->ApplyRootMotionBuiltin(*motion);
    }

    b2Vec2 Rigidbody2DToB2(const Vector2f& v) { return b2Vec2(v.x, v.y); }
    Vector2f Rigidbody2DFromB2(const b2Vec2& v) { return Vector2f(v.x, v.y); }

    // Collects the colliders owning the body's fixtures, each once.
    void CollectRigidbody2DColliders(b2Body* body, dynamic_array<Collider2D*>& out)
    {
        // Only the part appended here is sorted and made unique; entries already in the array keep
        // their place. Fixtures owned by A, B, A add just A and B. Sorting is by address, so
        // callers must not rely on the order.
        const size_t first = out.size();
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
            if (Collider2D* collider = static_cast<Collider2D*>(fixture->GetUserData()))
                out.push_back(collider);
        std::sort(out.begin() + first, out.end());
        out.resize_uninitialized(size_t(std::unique(out.begin() + first, out.end()) - out.begin()));
    }

    void WakeRigidbody2DBody(b2Body* body)
    {
        if (body != nullptr)
            body->Wake();
    }
}

// Makes the current pose the start of the next interpolation span. Until a newer current pose is
// written, both ends are equal and interpolating between them gives no movement.
void RigidbodyMovementState2D::SetInterpolationState()
{
    m_PreviousPosition = m_CurrentPosition;
    m_PreviousRotation = m_CurrentRotation;
    m_InterpolationValid = true;
}

// Stops interpolation from using the stored poses. With resetPoses both ends also jump to the last
// known Transform pose, so a later span can't start from a stale place.
void RigidbodyMovementState2D::ResetInterpolationState(bool resetPoses)
{
    m_InterpolationValid = false;
    if (!resetPoses)
        return;
    m_PreviousPosition = m_CurrentPosition = m_TransformPosition;
    m_PreviousRotation = m_CurrentRotation = m_TransformRotation;
}

template<class TransferFunction>
void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The version must be set before the check further down, which converts data of version 1 or
    // older.
    transfer.SetVersion(2);
    transfer.Transfer(m_UseAutoMass, "m_UseAutoMass", kMetaHidden);
    transfer.Align();
    transfer.Transfer(m_Mass, "m_Mass", kMetaHidden);
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_SleepingMode, "m_SleepingMode");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    // The four settings before this are narrow values packed side by side; the padding brings the
    // stream back to a word boundary for the constraints.
    transfer.Align();
    transfer.Transfer(m_Constraints, "m_Constraints", TransferMetaFlags(0x400001));
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        // Old data had a single switch for rotation; without it the stored
        // constraints stay as read.
        bool fixedAngle = GetFreezeRotation();
        transfer.Transfer(fixedAngle, "m_FixedAngle");
        if (fixedAngle)
            m_Constraints |= kFreezeRotation;
        else
            m_Constraints &= ~kFreezeRotation;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Rigidbody2D)

Rigidbody2D::Rigidbody2D(MemLabelId label, ObjectCreationMode mode)
    : Norvo::Component(label, mode), m_UpdateNode(this), m_MovementState(this)
{
}

Rigidbody2D::~Rigidbody2D()
{
    // The solver objects went with Deactivate; only the list links remain.
    m_UpdateNode.RemoveFromList();
    // Both nodes are embedded in this object, so a list still linking to them would point into
    // freed memory.
    m_MovementState.m_InterpolationNode.RemoveFromList();
}

void Rigidbody2D::RegisterClass() { RegisterObjectClass<Rigidbody2D>(kClassSealed); }

void Rigidbody2D::InitializeClass()
{
    Norvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnRigidbody2DTransformChanged, kMessageParamInt);
    Norvo::GameObject::RegisterMessageHandler(kClassID, kLayerChanged, &OnRigidbody2DLayerChanged, 0);
    Norvo::GameObject::RegisterMessageHandler(kClassID, kAnimatorMoveBuiltin, &OnRigidbody2DAnimatorMove,
                                              kMessageParamAnimatorMove);
}

void Rigidbody2D::Reset()
{
    // Only the fields are reset. A live body keeps its old settings until ApplySettingsToBody
    // copies them over.
    Super::Reset();
    m_UseAutoMass = false;
    m_Mass = 1.0F;
    m_LinearDrag = 0.0F;
    m_AngularDrag = 0.05F;
    m_GravityScale = 1.0F;
    m_IsKinematic = false;
    m_Interpolate = kInterpolation2DNone;
    m_SleepingMode = kSleepMode2DStartAwake;
    m_CollisionDetection = kCollisionDetection2DDiscrete;
    m_Constraints = kFreezeNone;
}

void Rigidbody2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Infinities clamp like any value out of range; a NaN would reach the
    // solver, so it gets its default back.
    m_Mass = IsNAN(m_Mass) ? 1.0F : clamp(m_Mass, kRigidbody2DMinMass, kRigidbody2DMaxMass);
    m_LinearDrag = IsNAN(m_LinearDrag) ? 0.0F : clamp(m_LinearDrag, 0.0F, kRigidbody2DMaxDrag);
    m_AngularDrag = IsNAN(m_AngularDrag) ? 0.05F : clamp(m_AngularDrag, 0.0F, kRigidbody2DMaxDrag);
    m_GravityScale = IsNAN(m_GravityScale)
                         ? 1.0F
                         : clamp(m_GravityScale, -kRigidbody2DMaxGravityScale, kRigidbody2DMaxGravityScale);
    // Stored modes may hold any number, so whatever lies above the last known mode falls back to
    // the default. A mode added after the named constant has to move this bound too.
    if (m_Interpolate > kInterpolation2DExtrapolate)
        m_Interpolate = kInterpolation2DNone;
    if (m_SleepingMode > kSleepMode2DStartAsleep)
        m_SleepingMode = kSleepMode2DStartAwake;
    if (m_CollisionDetection > kCollisionDetection2DContinuous)
        m_CollisionDetection = kCollisionDetection2DDiscrete;
}

Transform* Rigidbody2D::GetTransformPtr() const
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryComponentTransform()) : nullptr;
}

// Gives the rotation about z in radians, between -pi and pi. A quaternion and its negative mean
// the same rotation, so the sign is flipped until w is not negative; otherwise the doubled
// arctangent could leave that range. For z = 0.7071, w = -0.7071 the flip gives -0.7071 and
// 0.7071, thus -90 degrees rather than 270.
float Rigidbody2D::RotationToAngle2D(const Quaternionf& rotation)
{
    float z = rotation.z;
    float w = rotation.w;
    if (w < 0.0F)
    {
        z = -z;
        w = -w;
    }
    return 2.0F * std::atan2(z, w);
}

void Rigidbody2D::Create()
{
    // Makes a second call harmless: an existing body is kept, never replaced or leaked.
    if (m_Body != nullptr)
        return;
    b2World* world = GetPhysicsWorld2D();
    if (world == nullptr)
        return;

    b2BodyDef def;
    def.type = m_IsKinematic ? b2_kinematicBody : b2_dynamicBody;
    def.linearDamping = m_LinearDrag;
    def.angularDamping = m_AngularDrag;
    def.gravityScale = m_GravityScale;
    // One stored mode feeds two solver flags: never-sleep forbids sleeping altogether, while
    // start-asleep only decides the first state and lets the body sleep and wake afterwards.
    def.allowSleep = m_SleepingMode != kSleepMode2DNeverSleep;
    def.awake = m_SleepingMode != kSleepMode2DStartAsleep;
    def.fixedRotation = GetFreezeRotation();
    def.bullet = m_CollisionDetection == kCollisionDetection2DContinuous;
    def.active = true;
    def.userData = this;
    // No mass is given in the definition. The body gets this component as its mass source instead,
    // and ResetMassData after creation brings the mass in.
    def.massSource = this;

    Norvo::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = GetTransformPtr();
    // Without an active game object and a Transform the body keeps the definition's default pose.
    if (gameObject != nullptr && gameObject->IsActive() && transform != nullptr)
    {
        transform->GetPositionAndRotation(m_MovementState.m_TransformPosition, m_MovementState.m_TransformRotation);
        const b2Vec2 position(m_MovementState.m_TransformPosition.x, m_MovementState.m_TransformPosition.y);
        const float angle = RotationToAngle2D(m_MovementState.m_TransformRotation);
        // A Transform off the finite numbers must not reach the broad phase.
        if (std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(angle))
        {
            def.position = position;
            def.angle = angle;
        }
    }

    SyncJobsBeforeWorldWrite2D();
    m_Body = world->CreateBody(&def);
    if (m_Body == nullptr)
        return;
    m_Body->ResetMassData();
    // The solver skips the constraint hook for kinematic bodies.
    if (m_Body->GetType() != b2_dynamicBody)
        UpdateConstraints(false);
    // A new body has no earlier pose to blend from.
    m_MovementState.m_InterpolationValid = false;
    // Registered only once the body exists, so a failed creation leaves nothing in the manager.
    // Cleanup takes the entry out again.
    if (Physics2DManager* manager = GetPhysicsManager2D())
        manager->AddRigidbodyUpdates(this);
}

void Rigidbody2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    // The body has to be made before the steps below, which work on it and do nothing without one.
    if (gameObject != nullptr && gameObject->IsActive() && m_Body == nullptr)
        Create();

    // After loading from file or creation by code the definition in Create has already carried the
    // settings over. In other cases the body may be older than the field values and needs them
    // copied.
    if ((mode & (kAwakeLoadedFromFile | kAwakeCreatedByCode)) == 0)
        ApplySettingsToBody();
    // Colliders that existed before a body added by code have to be rebuilt to take notice of it.
    if ((mode & kAwakeCreatedByCode) != 0)
        InformCollidersOfNewBody();
    if (mode == kAwakeDefault || (mode & (kAwakeCreatedByCode | kRigidbody2DAwakeAnimated)) != 0)
        RecalculateContacts();
}

// Copies the stored settings to a live body, clamping them again because the fields can be written
// without passing the setters. Drag and gravity scale are skipped while a move is pending;
// ResetLinearMoveState and ResetAngularMoveState deliver them later.
void Rigidbody2D::ApplySettingsToBody()
{
    // Auto mass is computed elsewhere and arrives through SetAutoMass, so only a mass set by hand
    // is limited here. This comes before ResetMassData, which picks the value up.
    if (!m_UseAutoMass)
        m_Mass = clamp(m_Mass, kRigidbody2DMinMass, kRigidbody2DMaxMass);
    if (m_Body == nullptr)
        return;
    SyncJobsBeforeWorldWrite2D();
    m_Body->ResetMassData();
    m_LinearDrag = clamp(m_LinearDrag, 0.0F, kRigidbody2DMaxDrag);
    if (!m_MovementState.m_LinearMovePending)
        m_Body->SetLinearDamping(m_LinearDrag);
    m_AngularDrag = clamp(m_AngularDrag, 0.0F, kRigidbody2DMaxDrag);
    if (!m_MovementState.m_AngularMovePending)
        m_Body->SetAngularDamping(m_AngularDrag);
    m_GravityScale = clamp(m_GravityScale, -kRigidbody2DMaxGravityScale, kRigidbody2DMaxGravityScale);
    if (!m_MovementState.m_LinearMovePending)
    {
        m_Body->SetGravityScale(m_GravityScale);
        // A sleeping body would not start to fall by itself. With a scale of 0 there is nothing
        // new for it to react to.
        if (m_GravityScale != 0.0F)
            m_Body->Wake();
    }
    // Goes through the setter for its side effects too: the body is woken, and a kinematic one
    // loses its velocity.
    SetIsKinematic(m_IsKinematic);
    m_MovementState.m_InterpolationValid = false;
    m_Body->SetBullet(m_CollisionDetection == kCollisionDetection2DContinuous);
    if (m_SleepingMode != kSleepMode2DNeverSleep)
        m_Body->SetSleepingAllowed(true);
    else
    {
        // Sleeping is forbidden before the wake-up, so the body can't be put back to sleep
        // afterwards.
        m_Body->SetSleepingAllowed(false);
        m_Body->Wake();
    }
}

void Rigidbody2D::Deactivate(Norvo::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Cleanup(operation);
}

// Takes the body apart from the outside in: colliders, collision records, freeze joints, user
// joints, then the body itself. Destroying the body first would leave colliders and joints holding
// pointers to solver objects that went with it. Calling it again without a body does nothing.
void Rigidbody2D::Cleanup(Norvo::DeactivateOperation operation)
{
    if (m_Body == nullptr)
        return;
    SyncJobsBeforeWorldWrite2D();
    b2World* world = m_Body->GetWorld();

    if (m_Body->GetFixtureCount() > 0)
    {
        dynamic_array<Collider2D*> colliders(kMemTempAlloc);
        if (GetAttachedColliders(colliders) > 0)
        {
            Norvo::GameObject* gameObject = GetGameObjectPtr();
            // While the object stays active, as when just this component goes, its colliders must
            // live on without the body, so they are rebuilt. On an inactive object they are only
            // cleaned up.
            const bool active = gameObject != nullptr && gameObject->IsActive();
            for (Collider2D* collider : colliders)
            {
                if (active)
                    collider->RecreateCollider(false, this);
                else
                    collider->Cleanup(false);
            }
        }
    }

    Physics2DManager* manager = GetPhysicsManager2D();
    if (manager != nullptr)
        manager->DestroyRigidbodyCollisions(this);

    m_Body->SetFixedRotation(GetFreezeRotation());
    // Removes the freeze joints without making new ones. They carry no user data, so the walk over
    // the joint list below would pass them by.
    UpdateConstraints(true);

    // Cleaning a joint edits the body's joint list: collect first.
    dynamic_array<Joint2D*> joints(kMemTempAlloc);
    for (b2JointEdge* edge = m_Body->GetJointList(); edge != nullptr; edge = edge->next)
        if (Joint2D* joint = static_cast<Joint2D*>(edge->joint->GetUserData()))
            joints.push_back(joint);
    // Tells the joints whether this component is going for good or is merely being switched off.
    const bool destroying =
        operation == Norvo::kDeactivateComponentDestroyed || operation == Norvo::kDeactivateGameObjectDestroyed;
    for (Joint2D* joint : joints)
        joint->Cleanup(destroying);

    // Colliders that could not leave (a locked world) must not keep fixtures
    // the body takes with it.
    if (m_Body->GetFixtureCount() > 0)
    {
        dynamic_array<Collider2D*> remaining(kMemTempAlloc);
        CollectRigidbody2DColliders(m_Body, remaining);
        for (Collider2D* collider : remaining)
            collider->Cleanup(false);
    }

    world->DestroyBody(m_Body);
    // Box2D destroys the joints still attached to a body along with it, so the two freeze pointers
    // must be cleared together with the body pointer.
    m_Body = nullptr;
    m_FreezePositionXJoint = nullptr;
    m_FreezePositionYJoint = nullptr;
    if (manager != nullptr)
        manager->RemoveRigidbodyUpdates(this);
}

void Rigidbody2D::SetAutoMass(float mass) { m_Mass = mass; }

b2Vec2 Rigidbody2D::GetCustomCenterOfMass() const { return Rigidbody2DToB2(m_CustomCenterOfMass); }

// Rebuilds what holds the body in place: rotation through the solver's own flag, each frozen axis
// through a joint to the ground body. The old joints always go first, so repeated calls don't pile
// them up. Waiting for running physics jobs is left to the callers.
void Rigidbody2D::UpdateConstraints(bool destroyOnly)
{
    if (m_Body == nullptr)
        return;
    // Box2D can't create or destroy joints while the world is locked during a step, so the call
    // gives up and the joints stay as they were.
    b2World* world = m_Body->GetWorld();
    if (world->IsLocked())
        return;
    // May reset the mass, which comes back here with the flag already set.
    m_Body->SetFixedRotation(GetFreezeRotation());

    if (m_FreezePositionXJoint != nullptr)
        world->DestroyJoint(m_FreezePositionXJoint);
    if (m_FreezePositionYJoint != nullptr)
        world->DestroyJoint(m_FreezePositionYJoint);
    // Cleared before the early returns, so neither pointer outlives its joint when no new one is
    // made.
    m_FreezePositionXJoint = nullptr;
    m_FreezePositionYJoint = nullptr;
    if (destroyOnly)
        return;

    // Without a ground body there is nothing to anchor to: rotation can still be frozen, positions
    // can't.
    b2Body* ground = GetPhysicsGroundBody2D();
    if (ground == nullptr)
        return;
    auto makeFreezeJoint = [&](const b2Vec2& axis) -> b2Joint* {
        // No spring: the body travels freely along the axis and is held across it.
        b2WheelJointDef def;
        // The anchor is the present centre of mass, so the body is held where it is now. That is
        // why TransformChanged calls UpdateConstraints after moving the body.
        def.Initialize(ground, m_Body, m_Body->GetWorldCenter(), axis);
        def.enableMotor = false;
        def.maxMotorTorque = 0.0F;
        def.motorSpeed = 0.0F;
        def.frequencyHz = 0.0F;
        def.dampingRatio = 0.7F;
        def.collideConnected = true;
        return world->CreateJoint(&def);
    };
    // The axis is the direction left free, so freezing x uses the vertical axis and freezing y the
    // horizontal one. With both flags set, each joint blocks the direction the other allows, and
    // the body stays put.
    if ((m_Constraints & kFreezePositionX) != 0)
        m_FreezePositionXJoint = makeFreezeJoint(b2Vec2(0.0F, 1.0F));
    if ((m_Constraints & kFreezePositionY) != 0)
        m_FreezePositionYJoint = makeFreezeJoint(b2Vec2(1.0F, 0.0F));
}

void Rigidbody2D::SetMass(float mass)
{
    // NaN passes through a clamp unnoticed, so it is refused up front. Infinity is let through and
    // ends at the largest mass.
    if (IsNAN(mass))
        return;
    // Under auto mass the next computation would overwrite a value set by hand, so the call warns
    // and changes nothing.
    if (m_UseAutoMass)
    {
        DebugStringToFile("Mass cannot be set on the rigid-body when it is using auto-mass.", 0, __FILE__, __LINE__,
                          kLogModeWarning, GetInstanceID());
        return;
    }
    m_Mass = clamp(mass, kRigidbody2DMinMass, kRigidbody2DMaxMass);
    if (m_Body != nullptr)
    {
        SyncJobsBeforeWorldWrite2D();
        // The mass isn't passed along: the body fetches it again from its mass source, so the
        // field has to be written first.
        m_Body->ResetMassData();
    }
}

void Rigidbody2D::SetUseAutoMass(bool useAutoMass)
{
    m_UseAutoMass = useAutoMass;
    if (m_Body != nullptr)
    {
        // Switching either way needs a recompute, since the old result came from the other way of
        // finding the mass.
        SyncJobsBeforeWorldWrite2D();
        m_Body->ResetMassData();
    }
}

float Rigidbody2D::GetInertia() const
{
    if (m_Body == nullptr)
        return 0.0F;
    return m_HasCustomInertia ? m_CustomInertia : m_Body->GetInertia();
}

void Rigidbody2D::SetInertia(float inertia)
{
    if (m_Body == nullptr || IsNAN(inertia))
        return;
    SyncJobsBeforeWorldWrite2D();
    // Clamped above zero so the inverse stays finite. The flag makes GetInertia return this value
    // from now on instead of the body's own. Neither is written by Transfer, so a custom inertia
    // isn't saved.
    m_CustomInertia = clamp(inertia, kRigidbody2DMinMass, kRigidbody2DMaxMass);
    m_HasCustomInertia = true;
    m_Body->ResetMassData();
}

Vector2f Rigidbody2D::GetCenterOfMass() const { return m_Body != nullptr ? Rigidbody2DFromB2(m_Body->GetLocalCenter()) : Vector2f::zero; }

void Rigidbody2D::SetCenterOfMass(const Vector2f& center)
{
    if (m_Body == nullptr || !Rigidbody2DIsFinite(center))
        return;
    SyncJobsBeforeWorldWrite2D();
    // Value and flag are set before the mass reset, so that the recompute finds the new centre.
    // The point is in the body's local space.
    m_CustomCenterOfMass = center;
    m_HasCustomCenterOfMass = true;
    m_Body->ResetMassData();
}

Vector2f Rigidbody2D::GetWorldCenterOfMass() const
{
    return m_Body != nullptr ? Rigidbody2DFromB2(m_Body->GetWorldCenter()) : Vector2f::zero;
}

void Rigidbody2D::SetDrag(float drag)
{
    if (IsNAN(drag))
        return;
    m_LinearDrag = clamp(drag, 0.0F, kRigidbody2DMaxDrag);
    // During a pending move the body's damping is held at 0 so that it reaches the target. The new
    // drag waits in the field until the move is reset.
    if (m_Body != nullptr && !m_MovementState.m_LinearMovePending)
        m_Body->SetLinearDamping(m_LinearDrag);
}

void Rigidbody2D::SetAngularDrag(float drag)
{
    if (IsNAN(drag))
        return;
    m_AngularDrag = clamp(drag, 0.0F, kRigidbody2DMaxDrag);
    if (m_Body != nullptr && !m_MovementState.m_AngularMovePending)
        m_Body->SetAngularDamping(m_AngularDrag);
}

void Rigidbody2D::SetGravityScale(float scale)
{
    if (IsNAN(scale))
        return;
    m_GravityScale = clamp(scale, -kRigidbody2DMaxGravityScale, kRigidbody2DMaxGravityScale);
    // The stored scale is enough while a linear move is pending, because ResetLinearMoveState
    // applies it afterwards.
    if (m_Body == nullptr || m_MovementState.m_LinearMovePending)
        return;
    m_Body->SetGravityScale(m_GravityScale);
    if (m_GravityScale != 0.0F)
        m_Body->Wake();
}

void Rigidbody2D::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Body == nullptr)
        return;
    SyncJobsBeforeWorldWrite2D();
    m_Body->SetType(kinematic ? b2_kinematicBody : b2_dynamicBody);
    m_Body->Wake();
    if (!kinematic)
        return;
    RigidbodyMovementState2D& state = m_MovementState;
    // During a move the live velocity is what carries the body to its target, so it is left alone.
    // The saved velocity is zeroed instead, and the body comes to rest once the move is reset.
    if (state.m_LinearMovePending || state.m_AngularMovePending)
    {
        state.m_SavedLinearVelocity = Vector2f::zero;
        state.m_SavedAngularVelocity = 0.0F;
        return;
    }
    // A kinematic body isn't slowed by forces, so the velocity from its dynamic time would carry
    // it on for ever.
    m_Body->SetLinearVelocity(b2Vec2(0.0F, 0.0F));
    if (!m_Body->IsFixedRotation())
        m_Body->SetAngularVelocity(0.0F);
}

void Rigidbody2D::SetInterpolation(RigidbodyInterpolation2D mode)
{
    // Compared before the field is overwritten, so that setting the same mode again doesn't force
    // a rebuild of the manager's lists.
    const bool changed = m_Interpolate != uint8_t(mode);
    m_Interpolate = uint8_t(mode);
    m_MovementState.m_InterpolationValid = false;
    // The interpolation list is rebuilt only from dirty lists.
    if (Physics2DManager* manager = changed ? GetPhysicsManager2D() : nullptr)
        manager->MarkUpdateListsDirty();
}

void Rigidbody2D::SetSleepMode(RigidbodySleepMode2D mode)
{
    m_SleepingMode = uint8_t(mode);
    if (m_Body == nullptr)
        return;
    if (mode != kSleepMode2DNeverSleep)
        m_Body->SetSleepingAllowed(true);
    else
    {
        m_Body->SetSleepingAllowed(false);
        m_Body->Wake();
    }
}

void Rigidbody2D::SetCollisionDetectionMode(CollisionDetectionMode2D mode)
{
    m_CollisionDetection = uint8_t(mode);
    if (m_Body != nullptr)
        m_Body->SetBullet(mode == kCollisionDetection2DContinuous);
}

void Rigidbody2D::SetFreezeRotation(bool freeze)
{
    SetConstraints(freeze ? (m_Constraints | kFreezeRotation) : (m_Constraints & ~kFreezeRotation));
}

void Rigidbody2D::SetConstraints(int constraints)
{
    // Returning early spares the freeze joints a needless rebuild, which would also anchor them
    // anew at the body's present place.
    if (constraints == m_Constraints)
        return;
    m_Constraints = constraints;
    SyncJobsBeforeWorldWrite2D();
    UpdateConstraints(false);
}

bool Rigidbody2D::GetSimulated() const { return m_Body != nullptr && m_Body->IsActive(); }

void Rigidbody2D::SetSimulated(bool simulated)
{
    if (m_Body == nullptr)
        return;
    SyncJobsBeforeWorldWrite2D();
    // The old state has to be read before SetActive changes it.
    const bool changed = m_Body->IsActive() != simulated;
    m_Body->SetActive(simulated);
    // The interpolation list holds only the bodies simulated when it was
    // rebuilt: a body switched back on must be taken in again.
    if (Physics2DManager* manager = changed ? GetPhysicsManager2D() : nullptr)
        manager->MarkUpdateListsDirty();
}

Vector2f Rigidbody2D::GetPosition() const
{
    if (m_Body != nullptr)
        return Rigidbody2DFromB2(m_Body->GetPosition());
    if (Transform* transform = GetTransformPtr())
    {
        const Vector3f position = transform->GetPosition();
        return Vector2f(position.x, position.y);
    }
    return Vector2f::zero;
}

void Rigidbody2D::SetPosition(const Vector2f& position)
{
    if (m_Body == nullptr || IsNAN(position.x) || IsNAN(position.y))
        return;
    SyncJobsBeforeWorldWrite2D();
    // NaN was refused above; infinity ends at the limit. A request for x = 5000000 puts the body
    // at 1000000.
    const b2Vec2 clamped(clamp(position.x, -kRigidbody2DMaxPosition, kRigidbody2DMaxPosition),
                         clamp(position.y, -kRigidbody2DMaxPosition, kRigidbody2DMaxPosition));
    m_Body->SetTransform(clamped, m_Body->GetAngle());
    m_Body->Wake();
    // A direct placement cancels a pending move. Otherwise the move's velocity, worked out from
    // the old place, would carry the body past the new one.
    ResetLinearMoveState();
    m_MovementState.m_InterpolationValid = false;
}

float Rigidbody2D::GetRotation() const
{
    if (m_Body != nullptr)
        return m_Body->GetAngle() * kRigidbody2DRadToDeg;
    if (Transform* transform = GetTransformPtr())
        return RotationToAngle2D(transform->GetRotation()) * kRigidbody2DRadToDeg;
    return 0.0F;
}

void Rigidbody2D::SetRotation(float degrees)
{
    if (m_Body == nullptr || IsNAN(degrees))
        return;
    SyncJobsBeforeWorldWrite2D();
    // Limited in degrees, before the conversion, since the bound is given in degrees. The position
    // stays as it is.
    const float radians = clamp(degrees, -kRigidbody2DMaxDegrees, kRigidbody2DMaxDegrees) * kDeg2Rad;
    m_Body->SetTransform(m_Body->GetPosition(), radians);
    m_Body->Wake();
    ResetAngularMoveState();
    m_MovementState.m_InterpolationValid = false;
}

void Rigidbody2D::MovePosition(const Vector2f& target)
{
    if (m_Body == nullptr || !Rigidbody2DIsFinite(target))
        return;
    SetLinearMoveState(target);
}

void Rigidbody2D::MoveRotation(float degrees)
{
    if (m_Body == nullptr || !IsFinite(degrees))
        return;
    // The target is converted to radians but not wrapped here; SetAngularMoveState picks the
    // shorter way round.
    SetAngularMoveState(degrees * kDeg2Rad);
}

// Starts a move that reaches the target in one fixed step, by giving the body the velocity that
// covers the distance in that time. From x = 1 to x = 3 with a step of 0.02 s that is 100 units
// per second. Going by velocity rather than by placement lets the solver see contacts on the way.
void Rigidbody2D::SetLinearMoveState(const Vector2f& target)
{
    if (m_Body == nullptr)
        return;
    RigidbodyMovementState2D& state = m_MovementState;
    // Saved only for the first move. A second call before the reset would otherwise store the
    // velocity of the first move as the body's own.
    if (!state.m_LinearMovePending)
        state.m_SavedLinearVelocity = Rigidbody2DFromB2(m_Body->GetLinearVelocity());
    const float dt = GetTimeManager().GetFixedDeltaTime();
    // Written as a negated comparison so that a NaN step is turned away as well as zero or a
    // negative one.
    if (!(dt > 0.0F))
        return;
    const b2Vec2 velocity = (1.0F / dt) * (Rigidbody2DToB2(target) - m_Body->GetPosition());
    // A far target over a tiny step can overflow. Returning here leaves damping and the pending
    // flag untouched, so no half-started move remains.
    if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y))
        return;
    m_Body->SetLinearVelocity(velocity);
    if (velocity.x != 0.0F || velocity.y != 0.0F)
        m_Body->Wake();
    // Any damping would slow the body within the step and leave it short of the target.
    m_Body->SetLinearDamping(0.0F);
    state.m_LinearMovePending = true;
}

void Rigidbody2D::SetAngularMoveState(float radians)
{
    if (m_Body == nullptr)
        return;
    RigidbodyMovementState2D& state = m_MovementState;
    float change = radians - m_Body->GetAngle();
    // Wraps the difference into -pi to pi, so the body turns the shorter way. From 350 to 10
    // degrees the plain difference is -340, and the wrapped one is 20. With a step of 0.02 s this
    // gives 1000 degrees per second.
    change = std::atan2(std::sin(change), std::cos(change));
    if (!state.m_AngularMovePending)
        state.m_SavedAngularVelocity = m_Body->GetAngularVelocity();
    const float dt = GetTimeManager().GetFixedDeltaTime();
    if (!(dt > 0.0F) || !std::isfinite(change))
        return;
    // A body with fixed rotation gets no spin, yet the move still counts as pending and is ended
    // by the same reset.
    if (!m_Body->IsFixedRotation())
    {
        const float omega = change / dt;
        m_Body->SetAngularVelocity(omega);
        if (omega != 0.0F)
            m_Body->Wake();
    }
    m_Body->SetAngularDamping(0.0F);
    state.m_AngularMovePending = true;
}

// Ends a linear move: the body gets back the velocity it had before, or the one set meanwhile,
// along with the stored drag and gravity scale. Without a pending move it returns at once, so
// callers needn't check.
void Rigidbody2D::ResetLinearMoveState()
{
    RigidbodyMovementState2D& state = m_MovementState;
    if (!state.m_LinearMovePending)
        return;
    // Cleared even when the body is gone, so a body created later doesn't start with a move it
    // never made.
    state.m_LinearMovePending = false;
    if (m_Body == nullptr)
        return;
    if (m_Body->GetType() != b2_staticBody)
    {
        m_Body->SetLinearVelocity(Rigidbody2DToB2(state.m_SavedLinearVelocity));
        if (state.m_SavedLinearVelocity.x != 0.0F || state.m_SavedLinearVelocity.y != 0.0F)
            m_Body->Wake();
    }
    m_Body->SetLinearDamping(m_LinearDrag);
    // A gravity scale set while the move was pending was held back; it
    // reaches the body now rather than never.
    m_Body->SetGravityScale(m_GravityScale);
}

// The angular counterpart of ResetLinearMoveState, tracked by its own flag because either move can
// be pending without the other.
void Rigidbody2D::ResetAngularMoveState()
{
    RigidbodyMovementState2D& state = m_MovementState;
    if (!state.m_AngularMovePending)
        return;
    state.m_AngularMovePending = false;
    if (m_Body == nullptr)
        return;
    if (m_Body->GetType() != b2_staticBody && !m_Body->IsFixedRotation())
    {
        m_Body->SetAngularVelocity(state.m_SavedAngularVelocity);
        if (state.m_SavedAngularVelocity != 0.0F)
            m_Body->Wake();
    }
    m_Body->SetAngularDamping(m_AngularDrag);
}

Vector2f Rigidbody2D::GetVelocity() const
{
    if (m_Body == nullptr)
        return Vector2f::zero;
    // Hides the temporary velocity of a move from callers, who get the one that will be restored.
    if (m_MovementState.m_LinearMovePending)
        return m_MovementState.m_SavedLinearVelocity;
    return Rigidbody2DFromB2(m_Body->GetLinearVelocity());
}

void Rigidbody2D::SetVelocity(const Vector2f& velocity)
{
    if (m_Body == nullptr || !Rigidbody2DIsFinite(velocity))
        return;
    if (m_MovementState.m_LinearMovePending)
    {
        // Writing to the body now would spoil the running move. The new velocity replaces the
        // saved one and takes effect when the move is reset.
        m_MovementState.m_SavedLinearVelocity = velocity;
        return;
    }
    m_Body->SetLinearVelocity(Rigidbody2DToB2(velocity));
    if (velocity.x != 0.0F || velocity.y != 0.0F)
        m_Body->Wake();
}

float Rigidbody2D::GetAngularVelocity() const
{
    if (m_Body == nullptr)
        return 0.0F;
    // Both sources are in radians per second; the saved one is used for the same reason as in
    // GetVelocity.
    const float radians =
        m_MovementState.m_AngularMovePending ? m_MovementState.m_SavedAngularVelocity : m_Body->GetAngularVelocity();
    return radians * kRigidbody2DRadToDeg;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond)
{
    if (m_Body == nullptr || !IsFinite(degreesPerSecond))
        return;
    const float radians = degreesPerSecond * kDeg2Rad;
    if (m_MovementState.m_AngularMovePending)
    {
        // Kept in radians, the unit in which ResetAngularMoveState hands it to the body.
        m_MovementState.m_SavedAngularVelocity = radians;
        return;
    }
    if (m_Body->IsFixedRotation())
        return;
    m_Body->SetAngularVelocity(radians);
    if (radians != 0.0F)
        m_Body->Wake();
}

bool Rigidbody2D::IsSleeping() const { return m_Body != nullptr && !m_Body->IsAwake(); }

void Rigidbody2D::SetSleeping(bool sleeping)
{
    if (m_Body == nullptr)
        return;
    m_Body->SetAwake(!sleeping);
}

void Rigidbody2D::AddForce(const Vector2f& force, ForceMode2D mode)
{
    // Forces act on dynamic bodies only. A non-finite force is dropped, since it would spread into
    // the velocity and from there into the position.
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody || !Rigidbody2DIsFinite(force))
        return;
    m_Body->Wake();
    // An impulse changes the velocity at once by impulse over mass: (4, 0) on a mass of 2 adds 2
    // units per second. A plain force is gathered by the body and acts over the next step.
    if (mode == kForceMode2DImpulse)
        m_Body->SetLinearVelocity(m_Body->GetLinearVelocity() + m_Body->GetInverseMass() * Rigidbody2DToB2(force));
    else
        m_Body->ApplyForceToCenter(Rigidbody2DToB2(force), true);
}

void Rigidbody2D::AddRelativeForce(const Vector2f& force, ForceMode2D mode)
{
    if (m_Body == nullptr || !Rigidbody2DIsFinite(force))
        return;
    // The force is turned from the body's axes to world axes; the body type is checked by
    // AddForce.
    AddForce(Rigidbody2DFromB2(m_Body->GetWorldVector(Rigidbody2DToB2(force))), mode);
}

void Rigidbody2D::AddForceAtPosition(const Vector2f& force, const Vector2f& position, ForceMode2D mode)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody || !Rigidbody2DIsFinite(force) ||
        !Rigidbody2DIsFinite(position))
        return;
    m_Body->Wake();
    const b2Vec2 f = Rigidbody2DToB2(force);
    // The lever arm runs from the centre of mass, not the body's origin, so a force through that
    // centre causes no spin. An arm of (0, 1) with a force of (3, 0) gives a cross product of -3,
    // which turns the body clockwise.
    const b2Vec2 arm = Rigidbody2DToB2(position) - m_Body->GetWorldCenter();
    if (mode == kForceMode2DImpulse)
    {
        m_Body->SetLinearVelocity(m_Body->GetLinearVelocity() + m_Body->GetInverseMass() * f);
        m_Body->SetAngularVelocity(m_Body->GetAngularVelocity() + m_Body->GetInverseInertia() * b2Cross(arm, f));
    }
    else
        m_Body->ApplyForce(f, Rigidbody2DToB2(position), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody || !IsFinite(torque))
        return;
    m_Body->Wake();
    // As with AddForce, the impulse acts at once, here scaled by the inverse inertia, while a
    // plain torque waits for the step.
    if (mode == kForceMode2DImpulse)
        m_Body->SetAngularVelocity(m_Body->GetAngularVelocity() + m_Body->GetInverseInertia() * torque);
    else
        m_Body->ApplyTorque(torque, true);
}

Vector2f Rigidbody2D::GetPoint(const Vector2f& point) const
{
    // Takes a world point to local space. GetRelativePoint goes the other way, from local to
    // world.
    return m_Body != nullptr ? Rigidbody2DFromB2(m_Body->GetLocalPoint(Rigidbody2DToB2(point))) : Vector2f::zero;
}

Vector2f Rigidbody2D::GetRelativePoint(const Vector2f& point) const
{
    return m_Body != nullptr ? Rigidbody2DFromB2(m_Body->GetWorldPoint(Rigidbody2DToB2(point))) : Vector2f::zero;
}

Vector2f Rigidbody2D::GetVector(const Vector2f& vector) const
{
    // Only the rotation is applied, not the position, so directions keep their length.
    // GetRelativeVector is the inverse.
    return m_Body != nullptr ? Rigidbody2DFromB2(m_Body->GetLocalVector(Rigidbody2DToB2(vector))) : Vector2f::zero;
}

Vector2f Rigidbody2D::GetRelativeVector(const Vector2f& vector) const
{
    return m_Body != nullptr ? Rigidbody2DFromB2(m_Body->GetWorldVector(Rigidbody2DToB2(vector))) : Vector2f::zero;
}

Vector2f Rigidbody2D::GetPointVelocity(const Vector2f& point) const
{
    return m_Body != nullptr ? Rigidbody2DFromB2(m_Body->GetLinearVelocityFromWorldPoint(Rigidbody2DToB2(point))) : Vector2f::zero;
}

Vector2f Rigidbody2D::GetRelativePointVelocity(const Vector2f& point) const
{
    if (m_Body == nullptr)
        return Vector2f::zero;
    // The local point is first taken to world space, because the solver's query expects a world
    // point.
    return Rigidbody2DFromB2(m_Body->GetLinearVelocityFromWorldPoint(m_Body->GetWorldPoint(Rigidbody2DToB2(point))));
}

// Appends to the array without clearing it and returns just the number added, so callers can
// gather from several bodies. A body without fixtures adds nothing.
int Rigidbody2D::GetAttachedColliders(dynamic_array<Collider2D*>& out) const
{
    if (m_Body == nullptr || m_Body->GetFixtureCount() == 0)
        return 0;
    const size_t before = out.size();
    CollectRigidbody2DColliders(m_Body, out);
    return int(out.size() - before);
}

bool Rigidbody2D::IsTouching(Collider2D* collider) const
{
    if (collider == nullptr)
        return false;
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    // Without a body the list stays empty, and the answer is false.
    GetAttachedColliders(colliders);
    for (Collider2D* attached : colliders)
        if (attached->IsTouching(collider))
            return true;
    return false;
}

bool Rigidbody2D::IsTouchingLayers(int layerMask) const
{
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    GetAttachedColliders(colliders);
    for (Collider2D* attached : colliders)
        if (attached->IsTouchingLayers(layerMask))
            return true;
    return false;
}

// Has the attached colliders refresh their contacts after the body's pose or settings changed,
// then wakes the body. With no colliders it returns early and does not wake it.
void Rigidbody2D::RecalculateContacts()
{
    PROFILER_AUTO(gRigidbody2DRecalculateContacts);
    if (m_Body == nullptr)
        return;
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    if (GetAttachedColliders(colliders) == 0)
        return;
    SyncJobsBeforeWorldWrite2D();
    for (Collider2D* collider : colliders)
        if (collider->GetEnabled() && !collider->GetUsedByEffector() && collider->GetShapeCount() > 0)
            collider->RecalculateContacts();
    m_Body->Wake();
}

// Walks the hierarchy below this object with an explicit stack and has the enabled colliders found
// there rebuilt, so that they can attach to the body just made.
void Rigidbody2D::InformCollidersOfNewBody()
{
    Transform* root = GetTransformPtr();
    if (root == nullptr)
        return;
    // Rebuilding may not edit the hierarchy, but gather first all the same.
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    dynamic_array<Transform*> pending(kMemTempAlloc);
    pending.push_back(root);
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        // An inactive object ends its branch: its children are not pushed, so nothing below it is
        // visited.
        Norvo::GameObject* gameObject = transform->GetGameObjectPtr();
        if (gameObject == nullptr || !gameObject->IsActive())
            continue;
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            if (Collider2D* collider = dynamic_cast<Collider2D*>(gameObject->GetComponentPtrAtIndex(i)))
                if (collider->GetEnabled())
                    colliders.push_back(collider);
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            if (Transform* child = transform->GetChild(i))
                pending.push_back(child);
    }
    for (Collider2D* collider : colliders)
        collider->RecreateCollider(false, nullptr);
}

// Finds the body a collider on this object would belong to: the object's own if eligible, else
// that of the nearest ancestor. The ignore argument lets a caller look past one body, for example
// one that is being removed.
Rigidbody2D* Rigidbody2D::FindRigidbody(const Norvo::GameObject* gameObject, const Rigidbody2D* ignore)
{
    if (gameObject == nullptr)
        return nullptr;
    auto eligible = [ignore](const Norvo::GameObject* candidate) -> Rigidbody2D* {
        Rigidbody2D* body = static_cast<Rigidbody2D*>(candidate->QueryComponentExactTypeImplementation(kClassID));
        // An unsuitable candidate doesn't stop the search; the walk just goes on to the next
        // parent.
        if (body == nullptr || body == ignore || !candidate->IsActive())
            return nullptr;
        return body;
    };
    if (Rigidbody2D* own = eligible(gameObject))
        return own;
    Transform* transform = static_cast<Transform*>(gameObject->QueryComponentTransform());
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
    {
        if (Norvo::GameObject* ancestor = parent->GetGameObjectPtr())
            if (Rigidbody2D* found = eligible(ancestor))
                return found;
    }
    return nullptr;
}

// Has the joints on this body built again, since their anchors and offsets depend on poses that
// may have changed. The freeze joints have no user data and are left out; UpdateConstraints looks
// after those.
void Rigidbody2D::ReCreateBodyJoints()
{
    if (m_Body == nullptr)
        return;
    // ReCreate destroys and makes solver joints, editing the list walked here.
    dynamic_array<Joint2D*> joints(kMemTempAlloc);
    for (b2JointEdge* edge = m_Body->GetJointList(); edge != nullptr; edge = edge->next)
        if (Joint2D* joint = static_cast<Joint2D*>(edge->joint->GetUserData()))
            joints.push_back(joint);
    const bool editing = !IsWorldPlaying();
    for (Joint2D* joint : joints)
        joint->ReCreate(editing);
}

// Puts the body at the origin with no rotation or speed. The joints are rebuilt last, so that they
// see the corrected pose.
void Rigidbody2D::CorrectBodyState()
{
    if (m_Body == nullptr)
        return;
    SyncJobsBeforeWorldWrite2D();
    m_Body->SetTransform(b2Vec2(0.0F, 0.0F), 0.0F);
    if (m_Body->GetType() != b2_staticBody)
    {
        m_Body->SetLinearVelocity(b2Vec2(0.0F, 0.0F));
        if (!m_Body->IsFixedRotation())
            m_Body->SetAngularVelocity(0.0F);
    }
    ReCreateBodyJoints();
}

// Carries a change of the Transform over to the body. Position and rotation are taken separately
// by their mask bits, so a change of one keeps the solver's value for the other. A change of scale
// alone only rebuilds the joints.
void Rigidbody2D::TransformChanged(int mask)
{
    if (m_Body == nullptr)
        return;
    RigidbodyMovementState2D& state = m_MovementState;
    Physics2DManager* manager = GetPhysicsManager2D();
    const bool messagesOn = manager == nullptr || manager->IsTransformMessageEnabled();
    // With messages switched off, changes are dropped while the Transform is being written from
    // physics, and also for an awake dynamic body, whose pose the solver decides. A sleeping or
    // kinematic body still follows its Transform.
    if (!messagesOn && (state.m_WritingTransform || (m_Body->GetType() == b2_dynamicBody && m_Body->IsAwake())))
        return;
    if ((mask & kParentingChanged) != 0 && manager != nullptr)
        manager->AddRigidbodyUpdates(this);

    Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return;
    const bool positionBit = (mask & kPositionChanged) != 0;
    const bool rotationBit = (mask & kRotationChanged) != 0;
    bool moved = positionBit;
    if (state.m_InterpolationValid && m_Interpolate == kInterpolation2DInterpolate)
    {
        // An interpolating Transform normally sits away from the body, so the position bit alone
        // proves nothing. Its place is compared with the last pose recorded: from x = 2, a new x
        // of 2.00005 is no move, while 2.5 is a teleport. This must come before the recorded pose
        // is overwritten below.
        const Vector3f position = transform->GetPosition();
        moved = std::fabs(position.x - state.m_TransformPosition.x) > kRigidbody2DInterpolatedMoveTolerance ||
                std::fabs(position.y - state.m_TransformPosition.y) > kRigidbody2DInterpolatedMoveTolerance;
    }

    if (positionBit || rotationBit)
    {
        SyncJobsBeforeWorldWrite2D();
        transform->GetPositionAndRotation(state.m_TransformPosition, state.m_TransformRotation);
        // Starts from the body's own pose, so the part whose bit is not set stays as the solver
        // has it.
        b2Vec2 position = m_Body->GetPosition();
        float angle = m_Body->GetAngle();
        if (positionBit)
            position.Set(state.m_TransformPosition.x, state.m_TransformPosition.y);
        if (rotationBit)
            angle = RotationToAngle2D(state.m_TransformRotation);
        if (rotationBit || moved)
        {
            // The order matters: contacts are refreshed for the new pose, and the freeze joints
            // are anchored at the new centre. Left at the old anchor, they would pull the body
            // back.
            m_Body->SetTransform(position, angle);
            RecalculateContacts();
            UpdateConstraints(false);
        }
        if (messagesOn)
        {
            if (moved)
            {
                // Both ends of the interpolation span jump to the new pose, so that the object
                // doesn't glide there from its old place.
                state.m_InterpolationValid = false;
                state.m_PreviousPosition = state.m_CurrentPosition = state.m_TransformPosition;
                state.m_PreviousRotation = state.m_CurrentRotation = state.m_TransformRotation;
            }
            // A pose set from outside overrides a pending move, and each move is cancelled only by
            // its own kind of change.
            if (positionBit)
                ResetLinearMoveState();
            if (rotationBit)
                ResetAngularMoveState();
        }
    }
    else if ((mask & kScaleChanged) == 0)
        return;

    ReCreateBodyJoints();
}

void Rigidbody2D::LayerChanged()
{
    PROFILER_AUTO(gRigidbody2DLayerChanged);
    // A body at rest has to become active again to react to its new layer.
    WakeRigidbody2DBody(m_Body);
}

// Applies an animation's motion to the body, once for each set of data. A kinematic body is placed
// directly, while a dynamic one gets a velocity and an angular move, so that the solver can still
// resolve contacts.
void Rigidbody2D::ApplyRootMotionBuiltin(RootMotionData2D& data)
{
    if (m_Body == nullptr || data.didApply)
        return;
    SyncJobsBeforeWorldWrite2D();
    if (m_Body->GetType() == b2_kinematicBody)
    {
        const b2Vec2 position = m_Body->GetPosition() + b2Vec2(data.deltaPosition.x, data.deltaPosition.y);
        m_Body->SetTransform(position, RotationToAngle2D(data.targetRotation));
    }
    else
    {
        Transform* transform = GetTransformPtr();
        const Quaternionf rotation = transform != nullptr ? transform->GetRotation() : Quaternionf::identity();
        const Vector2f velocity = GetVelocity();
        // Turns this frame's displacement into a velocity: 0.1 units in a frame of 0.02 s become 5
        // units per second.
        const Vector3f wanted = data.deltaPosition * GetTimeManager().GetInvDeltaTime();
        if (m_GravityScale > 0.0F)
        {
            m_Body->Wake();
            const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
            const Vector2f gravity = settings != nullptr ? settings->GetGravity() : Vector2f(0.0F, -9.81F);
            // Cancels the part of gravity the animation doesn't want. With scale 1, mass 2 and
            // weight 0 the share is -2, so gravity of -9.81 gives a force of 19.62 upwards, which
            // balances the fall. With weight 1 the share is 0 and gravity acts in full.
            const float share = m_GravityScale * m_Mass * -(1.0F - data.gravityWeight);
            m_Body->ApplyForceToCenter(b2Vec2(gravity.x * share, gravity.y * share), true);
        }
        const Quaternionf inverse = Inverse(rotation);
        // Blending is done in the object's own axes, so that "up" follows its rotation. Sideways
        // motion comes from the animation alone. The vertical part is mixed: at weight 0 it is the
        // animated speed, at weight 1 the body's present one, so a fall goes on undisturbed.
        const Vector3f w = RotateVectorByQuaternion(inverse, wanted);
        const Vector3f u = RotateVectorByQuaternion(inverse, Vector3f(velocity.x, velocity.y, 0.0F));
        const Vector3f local(w.x, (1.0F - data.gravityWeight) * w.y + data.gravityWeight * u.y, w.z);
        const Vector3f world = RotateVectorByQuaternion(rotation, local);
        // A non-finite result, such as from an unusable delta, is dropped and the body keeps its
        // velocity.
        if (std::isfinite(world.x) && std::isfinite(world.y))
        {
            m_Body->SetLinearVelocity(b2Vec2(world.x, world.y));
            if (world.x != 0.0F || world.y != 0.0F)
                m_Body->Wake();
        }
        SetAngularMoveState(RotationToAngle2D(data.targetRotation));
    }
    m_Body->Wake();
    // Marks the motion as used, so that a second receiver or call doesn't add it again.
    data.didApply = true;
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(Rigidbody2D)
