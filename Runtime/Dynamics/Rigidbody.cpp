/*
 * Keeps an engine body and its physics actor in step: the fields hold the settings, m_Actor the
 * live simulation state, and Create makes or replaces the actor as the object is loaded, activated
 * and deactivated. Poses flow from the transform to the actor through TransformChanged and
 * FetchPoseFromTransform, and back through FetchPoseFromSimulation. m_Actor is null until Create
 * succeeds, so the methods check it or rely on a caller that did. The setters that write a value
 * straight to the actor call SyncParticleJobsBeforeWorldWrite before the write.
 */
#include "Runtime/Dynamics/Rigidbody.h"
#include "Platform/PhysicsSdk/Vehicle.h"
#include "Runtime/Dynamics/Vehicles.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/ColliderPhysicsTypes.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Utilities/ScratchBuffer.h"
#include <cmath>
#include <type_traits>

namespace
{
    void OnRigidbodyTransformChanged(void* receiver, int, MessageData& data)
    {
        static_cast<Rigidbody*>(receiver)->TransformChanged(data.GetData<int>());
    }

    void OnRigidbodyAnimatorMove(void* receiver, int, MessageData& data)
    {
        if (RootMotionData* motion = data.GetData<RootMotionData*>())
            static_cast<Rigidbody*>(receiver)->ApplyRootMotionBuiltin(*motion);
    }

    float ClampBodyMass(float mass)
    {
        // The negated tests turn a NaN into the lower bound.
        if (!(mass > Rigidbody::kMinMass))
            return Rigidbody::kMinMass;
        return mass > Rigidbody::kMaxMass ? Rigidbody::kMaxMass : mass;
    }

    // The comparisons also fail on NaN, so a single bad axis rejects the whole tensor: (1, 0, 1)
    // is refused.
    bool InertiaTensorIsUsable(const Vector3f& tensor)
    {
        return tensor.x > Rigidbody::kMinInertia && tensor.y > Rigidbody::kMinInertia && tensor.z > Rigidbody::kMinInertia;
    }

    int SolverPositionIterations(const physicssdk::RigidDynamic& actor)
    {
        uint32_t position = 0, velocity = 0;
        actor.getSolverIterationCounts(position, velocity);
        return int(position);
    }

    const char* const kInertiaTensorError = "Inertia tensor must be larger then zero in all coordinates.";
}

Rigidbody::Rigidbody(MemLabelId label, ObjectCreationMode mode)
    : Norvo::Component(label, mode), m_SortedBodyNode(this), m_Actor(nullptr), m_Constraints(0), m_IsKinematic(false),
      m_KinematicFollowsTransform(false), m_Interpolate(0), m_ActorInScene(false), m_InterpolationNode(nullptr),
      m_Mass(1.0F), m_Drag(0.0F), m_AngularDrag(0.05F), m_UseGravity(true), m_CollisionDetection(0),
      m_AutoInertiaTensor(true), m_AutoCenterOfMass(true), m_HandSetCenterOfMass(Vector3f::zero),
      m_HandSetInertiaTensor(Vector3f::one), m_AppliedCollisionDetection(0), m_DetectCollisions(true),
      m_AppliedDetectCollisions(true), m_Vehicle(nullptr), m_VehicleData(nullptr), m_VehicleIndex(-1)
{
}

Rigidbody::~Rigidbody()
{
    // Objects destroyed without their main-thread clean-up still give their
    // actor back.
    if (m_Actor != nullptr)
        CleanupInternal(false);
    ReleaseVehicle();
}

void Rigidbody::RegisterClass()
{
    RegisterObjectClass<Rigidbody>(kClassSealed);
}

void Rigidbody::InitializeClass()
{
    Norvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnRigidbodyTransformChanged, kMessageParamInt);
    Norvo::GameObject::RegisterMessageHandler(kClassID, kAnimatorMoveBuiltin, &OnRigidbodyAnimatorMove,
                                              kMessageParamAnimatorMove);
}

template<class TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The names and order of the calls below are the stored layout. Changing them needs a higher
    // version and a branch for older data like the one for version 1.
    transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass", TransferMetaFlags(0x800));
    transfer.Transfer(m_Drag, "m_Drag", TransferMetaFlags(0x800));
    transfer.Transfer(m_AngularDrag, "m_AngularDrag", TransferMetaFlags(0x800));
    transfer.Transfer(m_UseGravity, "m_UseGravity", TransferMetaFlags(0x800));
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Align();
    if (transfer.IsOldVersion(1))
    {
        // The first version stored one switch for all three rotations.
        bool freezeRotation = false;
        transfer.Transfer(freezeRotation, "m_FreezeRotation");
        // An old body with the switch on gets kFreezeRotation and one with it off gets 0, so its
        // position axes are free either way.
        m_Constraints = freezeRotation ? kFreezeRotation : 0;
    }
    else
        transfer.Transfer(m_Constraints, "m_Constraints", TransferMetaFlags(0x400001));
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}

IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)

Transform& Rigidbody::GetComponentTransform() const
{
    return *GetGameObjectPtr()->GetTransformPtr();
}

// Wakes just a non-kinematic dynamic actor that is in a scene; for a null, static, kinematic or
// scene-less actor it does nothing. That lets ApplyPropertiesToActor run before the actor has
// joined the world.
void Rigidbody::WakeupPxActorIfPossible(physicssdk::RigidActor* actor)
{
    if (actor == nullptr || !IsDynamicActor(*actor))
        return;
    physicssdk::RigidDynamic& dynamic = static_cast<physicssdk::RigidDynamic&>(*actor);
    if (!IsKinematicActor(dynamic) && dynamic.getScene() != nullptr)
        dynamic.wakeUp();
}

void Rigidbody::WakeUp()
{
    WakeupPxActorIfPossible(m_Actor);
}

// --- Lifecycle ------------------------------------------------------------

int Rigidbody::CollectColliders(dynamic_array<Collider*>& out) const
{
    // The actor's shape list is the source: userData leads from a shape to its collider, and
    // shapes without one are skipped, so the result can be shorter than getNbShapes. The output is
    // emptied even when there is no actor.
    out.clear();
    if (m_Actor == nullptr)
        return 0;
    int count = m_Actor->getNbShapes();
    ScratchBuffer buffer(size_t(count) * sizeof(physicssdk::Shape*));
    physicssdk::Shape** shapes = buffer.As<physicssdk::Shape*>();
    m_Actor->getShapes(shapes, count, 0);
    for (int i = 0; i < count; ++i)
    {
        if (Collider* collider = static_cast<Collider*>(shapes[i]->userData))
            out.push_back(collider);
    }
    return int(out.size());
}

// Brings the body to the wanted state: without an actor it makes one, an actor on the wrong side
// of the world's border is replaced by a new one that takes over its motion, and one that is
// already right is left alone. Create(false) on deactivation therefore keeps an actor, with its
// velocity, outside the world.
void Rigidbody::Create(bool addToScene)
{
    if (m_Actor != nullptr && m_ActorInScene == addToScene)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    physicssdk::Sdk* sdk = GetPhysicsSdk();
    physicssdk::Scene* scene = GetDynamicsScene();
    if (manager == nullptr || sdk == nullptr || scene == nullptr)
        return;
    SyncParticleJobsBeforeWorldWrite();
    const bool replacesActor = m_Actor != nullptr;

    // The new actor is made before the old one is touched, so a failure here leaves the body as it
    // was.
    physicssdk::RigidDynamic* actor = sdk->createRigidDynamic(physicssdk::Pose());
    if (actor == nullptr)
        return;
    actor->setSolverIterationCounts(manager->GetSolverIterationCount(), 1);
    actor->setSleepThreshold(manager->GetSleepThreshold());
    actor->userData = this;

    if (m_Actor == nullptr)
    {
        m_ActorInScene = addToScene;
        m_Actor = actor;
        m_Actor->setMassSpaceInertiaTensor(ToSdk(Vector3f::one));
        m_Actor->setMass(m_Mass);
        m_Actor->setLinearDamping(m_Drag);
        m_Actor->setAngularDamping(m_AngularDrag);
        m_Actor->setActorFlag(physicssdk::kActorDisableGravity, !(m_UseGravity));
        m_Actor->setRigidBodyFlag(physicssdk::kRigidBodyKinematic, m_IsKinematic);
    }
    else
    {
        // Re-creation carries the dynamic state over to the new actor.
        Vector3f velocity = FromSdk(m_Actor->getLinearVelocity());
        Vector3f angularVelocity = FromSdk(m_Actor->getAngularVelocity());
        // The iteration count and sleep threshold live on the actor alone, with no field behind
        // them. They are read before CleanupInternal releases it and later replace the manager's
        // defaults set above.
        int iterations = SolverPositionIterations(*m_Actor);
        float sleepThreshold = m_Actor->getSleepThreshold();
        physicssdk::Pose globalPose = m_Actor->getGlobalPose();

        CleanupInternal(true);
        m_ActorInScene = addToScene;
        m_Actor = actor;
        m_Actor->setGlobalPose(globalPose, false);

        // Hand-set values have to be written to the new actor again. An unusable tensor is
        // reported and left out, so the actor keeps the one it was created with.
        if (!m_AutoInertiaTensor)
        {
            physicssdk::Pose pose = m_Actor->getCMassLocalPose();
            pose.q = ToSdk(m_HandSetInertiaRotation);
            m_Actor->setCMassLocalPose(pose);
            if (InertiaTensorIsUsable(m_HandSetInertiaTensor))
                m_Actor->setMassSpaceInertiaTensor(ToSdk(m_HandSetInertiaTensor));
            else
                ErrorStringObject(kInertiaTensorError, this);
        }
        if (!m_AutoCenterOfMass)
        {
            physicssdk::Pose pose = m_Actor->getCMassLocalPose();
            pose.p = ToSdk(m_HandSetCenterOfMass);
            m_Actor->setCMassLocalPose(pose);
            UpdateMassDistribution();
        }
        // The bits for y and z are the x bit shifted by 1 and 2. With just the y position frozen,
        // a velocity of (1, -3, 2) is carried over as (1, 0, 2), so the new actor does not start
        // out moving along a locked axis.
        for (int axis = 0; axis < 3; ++axis)
        {
            if ((m_Constraints & (kFreezePositionX << axis)) != 0)
                velocity[axis] = 0.0F;
            if ((m_Constraints & (kFreezeRotationX << axis)) != 0)
                angularVelocity[axis] = 0.0F;
        }
        m_Actor->setLinearVelocity(ToSdk(velocity), true);
        m_Actor->setAngularVelocity(ToSdk(angularVelocity), true);
        m_Actor->setSolverIterationCounts(iterations, 1);
        m_Actor->setSleepThreshold(sleepThreshold);
        // Runs before addActor, so the actor enters the world with its settings in place.
        ApplyPropertiesToActor();
    }

    if (addToScene)
    {
        scene->addActor(*m_Actor);
        if (GetGameObjectPtr() != nullptr)
            SupportedMessagesDidChange(GetGameObjectPtr()->GetSupportedMessages());
        // The old actor took the joints on it along; they hold this one now.
        if (replacesActor)
            Joint::RebindJointsOf(*this);
    }
    UpdateInterpolationNode();
}

// Takes the actor apart from the outside in: wheels, vehicle, colliders, scene, then the actor
// itself. With recreateColliders the same colliders and wheels are rebuilt afterwards; m_Actor is
// null at that moment, because Create stores the new actor after this returns.
void Rigidbody::CleanupInternal(bool recreateColliders)
{
    if (m_Actor != nullptr)
    {
        SyncParticleJobsBeforeWorldWrite();
        dynamic_array<Collider*> colliders(kMemTempAlloc);
        // The colliders and wheels are listed before any clean-up, since taking them down changes
        // the shape list and wheel slots they are found through.
        CollectColliders(colliders);
        // The wheels leave their slots; the last one frees the vehicle.
        dynamic_array<WheelCollider*> wheels(kMemTempAlloc);
        CollectWheels(wheels);
        for (WheelCollider* wheel : wheels)
            wheel->Cleanup();
        ReleaseVehicle();
        for (Collider* collider : colliders)
            collider->Cleanup();
        if (m_ActorInScene && m_Actor->getScene() != nullptr)
            m_Actor->getScene()->removeActor(*m_Actor, true);
        m_Actor->release();
        m_Actor = nullptr;
        if (recreateColliders)
        {
            for (Collider* collider : colliders)
                collider->RecreateCollider(this);
            for (WheelCollider* wheel : wheels)
                wheel->RecreateCollider(this);
        }
        DeleteInterpolationRecord();
        // Brings the applied copies level with the settings; otherwise the calls in
        // ApplyPropertiesToActor would see a difference and rebuild the colliders once more.
        m_AppliedCollisionDetection = m_CollisionDetection;
        m_AppliedDetectCollisions = m_DetectCollisions;
    }
    m_SortedBodyNode.RemoveFromList();
}

// Unlike CollectColliders this appends without clearing the output. Slots that are disabled or
// have no user data are passed over.
void Rigidbody::CollectWheels(dynamic_array<WheelCollider*>& out) const
{
    if (m_Vehicle == nullptr)
        return;
    for (uint32_t slot = 0; slot < m_Vehicle->getNbWheels(); ++slot)
    {
        if (!m_Vehicle->isWheelDisabled(slot) && m_Vehicle->getUserData(slot) != nullptr)
            out.push_back(static_cast<WheelCollider*>(m_Vehicle->getUserData(slot)));
    }
}

// Stores the pointers and nothing else. ReleaseVehicle later frees both, so a vehicle already held
// has to be released before a new one is set.
void Rigidbody::SetVehicle(physicssdk::VehicleNoDrive* vehicle, physicssdk::WheelQueryResult* data, int index)
{
    m_Vehicle = vehicle;
    m_VehicleData = data;
    m_VehicleIndex = index;
}

// Takes the vehicle off the list by its index before freeing it, so the list does not keep a freed
// vehicle; -1 means it is not listed. The fields are emptied at the end, so a second call finds no
// vehicle.
void Rigidbody::ReleaseVehicle()
{
    if (m_Vehicle != nullptr)
    {
        if (m_VehicleIndex != -1)
            RemoveVehicle(*m_Vehicle, m_VehicleIndex);
        m_Vehicle->free();
    }
    FreeWheelQueryResults(m_VehicleData);
    m_Vehicle = nullptr;
    m_VehicleData = nullptr;
    m_VehicleIndex = -1;
}

void Rigidbody::InvalidateAssociatedVehicle()
{
    if (m_VehicleIndex != -1)
        InvalidateVehicle(m_VehicleIndex);
}

void Rigidbody::MainThreadCleanup()
{
    CleanupInternal(false);
    Super::MainThreadCleanup();
}

// Needs an actor. With a hand-set tensor just the mass is written, so the tensor survives;
// otherwise the whole distribution is updated. The vehicle's sprung masses have to follow a
// changed mass.
void Rigidbody::ApplyMassToActor()
{
    m_Mass = ClampBodyMass(m_Mass);
    if (m_AutoInertiaTensor)
        UpdateMassDistribution();
    else
    {
        m_Actor->setMass(m_Mass);
        UpdateVehicleSprungMasses();
    }
}

// Writes the settings to an actor that must exist. The kinematic, collision detection and
// detect-collisions setters first compare with what is in force, so an unchanged setting costs no
// collider rebuild.
void Rigidbody::ApplyPropertiesToActor()
{
    SetIsKinematic(m_IsKinematic);
    ApplyMassToActor();
    m_Actor->setLinearDamping(m_Drag);
    m_Actor->setAngularDamping(m_AngularDrag);
    if (m_UseGravity)
        WakeUp();
    m_Actor->setActorFlag(physicssdk::kActorDisableGravity, !(m_UseGravity));
    SetCollisionDetectionMode(m_CollisionDetection);
    SetDetectCollisions(m_DetectCollisions);
}

void Rigidbody::BroadcastForceRecreateCollider()
{
    if (GetGameObjectPtr() == nullptr || GetGameObjectPtr()->GetTransformPtr() == nullptr)
        return;
    MessageData none;
    GetComponentTransform().BroadcastMessageAny(kForceRecreateCollider, none);
}

// Create comes first because everything after it needs an actor, and without one the rest is
// skipped. The sorted list is updated last, as it depends on whether the actor went into the
// world.
void Rigidbody::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Norvo::GameObject* owner = GetGameObjectPtr();
    bool active = owner != nullptr && owner->IsActive();
    Create(active);
    if (m_Actor == nullptr)
        return;
    if ((mode & kAwakeLoadedFromFile) == 0)
        ApplyPropertiesToActor();
    UpdateInterpolationNode();
    if (active)
        FetchPoseFromTransform();
    // A body that is no longer kinematic must not keep this flag, or FetchPoseFromSimulation would
    // return before writing its pose to the transform.
    if (!m_IsKinematic)
        m_KinematicFollowsTransform = false;
    if ((mode & kAwakeActivated) != 0)
        BroadcastForceRecreateCollider();
    UpdateSortedBody();
}

// Files the body under its transform's depth in the hierarchy. It is taken out first so that it is
// listed at most once, and a body outside the world stays unlisted.
void Rigidbody::UpdateSortedBody()
{
    m_SortedBodyNode.RemoveFromList();
    if (m_ActorInScene)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->AddBody(GetTransformDepth(GetComponentTransform()), m_SortedBodyNode);
    }
}

void Rigidbody::Deactivate(Norvo::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->GetReports().RemoveFromTriggerEnterCacheIfRequired(*this);
    // When the whole object is being destroyed there is no use in building a replacement outside
    // the world, since the clean-up releases the actor anyway.
    if (operation != Norvo::kDeactivateGameObjectDestroyed)
        Create(false);
    m_SortedBodyNode.RemoveFromList();
}

void Rigidbody::Reset()
{
    Super::Reset();
    m_Mass = 1.0F;
    // With an actor the defaults are written to it as well as to the fields. Without one the
    // fields are enough, and the applied copies are set along with them so that a later setter
    // does not see a false difference.
    if (m_Actor != nullptr)
    {
        SyncParticleJobsBeforeWorldWrite();
        if (m_AutoInertiaTensor)
            UpdateMassDistribution();
        else
        {
            m_Actor->setMass(1.0F);
            UpdateVehicleSprungMasses();
        }
        m_AngularDrag = 0.05F;
        m_Actor->setAngularDamping(0.05F);
        m_Drag = 0.0F;
        m_Actor->setLinearDamping(0.0F);
        if (m_Constraints != 0)
        {
            WakeUp();
            m_Constraints = 0;
            UpdateMassDistribution();
        }
        SetIsKinematic(false);
        WakeUp();
        m_Actor->setActorFlag(physicssdk::kActorDisableGravity, !(true));
        m_UseGravity = true;
        SetCollisionDetectionMode(0);
    }
    else
    {
        m_Drag = 0.0F;
        m_AngularDrag = 0.05F;
        m_UseGravity = true;
        m_IsKinematic = false;
        m_Constraints = 0;
        m_CollisionDetection = 0;
        m_AppliedCollisionDetection = 0;
        m_DetectCollisions = true;
        m_AppliedDetectCollisions = true;
    }
    m_Interpolate = 0;
}

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    // The negated test turns NaN into the lower bound as well; the upper bound is applied in
    // ApplyMassToActor.
    if (!(m_Mass > kMinMass))
        m_Mass = kMinMass;
}

void Rigidbody::SupportedMessagesDidChange(int mask)
{
    if (m_Actor == nullptr)
        return;
    uint32_t report = Collider::ReportRequestForMessages(mask);
    if ((mask & Norvo::kSupportsTriggerStay) != 0)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->GetReports().AddToTriggerStayStatesIfRequired(*this);
    }
    SyncParticleJobsBeforeWorldWrite();
    // The shapes are read through a fixed array, eight at a time: 11 shapes take two rounds, 8
    // from start 0 and 3 from start 8.
    physicssdk::Shape* batch[8];
    int count = m_Actor->getNbShapes();
    for (int start = 0; start < count; start += 8)
    {
        int got = m_Actor->getShapes(batch, 8, start);
        for (int i = 0; i < got; ++i)
            Collider::WriteReportRequest(*batch[i], report);
    }
}

// Carries an outside change of the transform over to the actor. In the mask 1 means position and 2
// rotation; both together, or 8, take the whole pose, and a mask with none of these is ignored.
// With mask 2 the rotation is replaced and the actor keeps the position it has.
void Rigidbody::TransformChanged(int changeMask)
{
    if (m_Actor == nullptr || IsOwnPoseBeingWritten())
        return;

    const Transform& transform = GetComponentTransform();
    physicssdk::Pose pose = m_Actor->getGlobalPose();
    bool full = ((changeMask & 1) != 0 && (changeMask & 2) != 0) || (changeMask & 8) != 0;
    if (full)
        pose = ToSdkPose(transform.GetPosition(), transform.GetRotation());
    else if ((changeMask & 2) != 0)
        pose.q = ToSdk(transform.GetRotation());
    else if ((changeMask & 1) != 0)
        pose.p = ToSdk(transform.GetPosition());
    else
        return;

    SyncParticleJobsBeforeWorldWrite();
    if (m_IsKinematic)
    {
        // With 16 in the mask a kinematic actor is not moved at once; in the world it just gets
        // the new target and moves there in the next step.
        if ((changeMask & 16) == 0)
            m_Actor->setGlobalPose(pose, true);
        if (m_ActorInScene)
        {
            physicssdk::Pose target = pose;
            if (!full)
            {
                // A partial change builds on the target already pending, not on the actor's pose.
                // If the position changes and then the rotation before the same step, the second
                // call keeps the first one's position and replaces the rotation alone.
                if (!m_Actor->getKinematicTarget(target))
                    target = m_Actor->getGlobalPose();
                if ((changeMask & 2) != 0)
                    target.q = pose.q;
                else
                    target.p = pose.p;
            }
            m_Actor->setKinematicTarget(target);
        }
        // Tells FetchPoseFromSimulation not to write back a pose that came from the transform.
        m_KinematicFollowsTransform = true;
        return;
    }
    m_Actor->setGlobalPose(pose, true);
    if (m_InterpolationNode != nullptr)
        m_InterpolationNode->disabled = true;
}

bool Rigidbody::IsOwnPoseBeingWritten() const
{
    // The poses physics writes back are an awake dynamic body's own.
    if (m_IsKinematic || m_Actor->isSleeping())
        return false;
    // While the manager has transform messages switched off, a change on an awake dynamic body is
    // taken as the write-back itself. Passing it on would set the actor to its own pose again.
    PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr && !manager->IsTransformMessageEnabled();
}

// Puts the actor at the transform's pose at once. A kinematic body in the world gets the same pose
// as its target too, so an older pending target cannot pull it away in the next step.
void Rigidbody::FetchPoseFromTransform()
{
    if (m_Actor == nullptr)
        return;
    const Transform& transform = GetComponentTransform();
    physicssdk::Pose pose = ToSdkPose(transform.GetPosition(), transform.GetRotation());
    SyncParticleJobsBeforeWorldWrite();
    if (m_IsKinematic && m_ActorInScene)
    {
        m_Actor->setKinematicTarget(pose);
        m_KinematicFollowsTransform = true;
    }
    m_Actor->setGlobalPose(pose, true);
}

// The record is unlinked before it is deleted, since the manager's list would otherwise point to
// freed memory.
void Rigidbody::DeleteInterpolationRecord()
{
    if (m_InterpolationNode == nullptr)
        return;
    m_InterpolationNode->RemoveFromList();
    delete m_InterpolationNode;
    m_InterpolationNode = nullptr;
}

// Makes the record match the state: it is there while interpolation is on and the actor is in the
// world, and deleted otherwise. Repeating the call adds no second record.
void Rigidbody::UpdateInterpolationNode()
{
    if (m_Interpolate == 0 || !m_ActorInScene || m_Actor == nullptr)
    {
        DeleteInterpolationRecord();
        return;
    }
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_InterpolationNode == nullptr && manager != nullptr)
    {
        m_InterpolationNode = new RigidbodyInterpolationInfo();
        m_InterpolationNode->body = this;
        manager->GetInterpolationList().push_back(*m_InterpolationNode);
    }
}

// --- Settings -------------------------------------------------------------

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor == nullptr)
        return;
    SyncParticleJobsBeforeWorldWrite();
    m_Actor->setLinearDamping(drag);
}

float Rigidbody::GetDrag() const
{
    // The live value is read and not the field, so without an actor the answer is 0 even when
    // m_Drag holds a setting.
    if (m_Actor == nullptr)
        return 0.0F;
    return m_Actor->getLinearDamping();
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor == nullptr)
        return;
    SyncParticleJobsBeforeWorldWrite();
    m_Actor->setAngularDamping(drag);
}

float Rigidbody::GetAngularDrag() const
{
    if (m_Actor == nullptr)
        return 0.0F;
    return m_Actor->getAngularDamping();
}

void Rigidbody::SetUseGravity(bool useGravity)
{
    m_UseGravity = useGravity;
    if (m_Actor == nullptr)
        return;
    SyncParticleJobsBeforeWorldWrite();
    // A sleeping body would not start to fall when gravity is turned on, so it is woken; turning
    // gravity off needs no wake.
    if (useGravity)
        WakeUp();
    m_Actor->setActorFlag(physicssdk::kActorDisableGravity, !(useGravity));
}

bool Rigidbody::GetUseGravity() const
{
    if (m_Actor == nullptr)
        return false;
    return (m_Actor->getActorFlags() & physicssdk::kActorDisableGravity) == 0;
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Actor == nullptr || IsKinematicActor(*m_Actor) == kinematic)
        return;
    SyncParticleJobsBeforeWorldWrite();
    // In both directions the colliders are rebuilt while the actor's flag is kinematic: after it
    // is set, or before it is cleared. A shape that a moving dynamic actor may not carry, such as
    // a triangle mesh, can then be replaced in time. m_IsKinematic already holds the new value
    // during the rebuild.
    if (kinematic)
    {
        m_Actor->setRigidBodyFlag(physicssdk::kRigidBodyKinematic, true);
        if (m_ActorInScene)
            BroadcastForceRecreateCollider();
    }
    else
    {
        if (m_ActorInScene)
            BroadcastForceRecreateCollider();
        m_Actor->setRigidBodyFlag(physicssdk::kRigidBodyKinematic, false);
    }
    UpdateInterpolationNode();
    UpdateMassDistribution();
    // Read back from the actor, so the field shows the mode that is really in force.
    m_IsKinematic = IsKinematicActor(*m_Actor);
    m_KinematicFollowsTransform = false;
    if (!m_IsKinematic)
        WakeUp();
}

// Compares with the applied copy because loading writes m_CollisionDetection directly and
// ApplyPropertiesToActor then passes that same field in; the copy alone shows that the colliders
// were built for another mode. Without an actor the collider list is empty and the values are just
// stored.
void Rigidbody::SetCollisionDetectionMode(int mode)
{
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = mode;
    m_AppliedCollisionDetection = mode;
    dynamic_array<Collider*> colliders(kMemTempAlloc);
    CollectColliders(colliders);
    for (Collider* collider : colliders)
        collider->ReCreate();
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    if (detect == m_AppliedDetectCollisions)
        return;
    m_DetectCollisions = detect;
    m_AppliedDetectCollisions = detect;
    dynamic_array<Collider*> colliders(kMemTempAlloc);
    // The colliders are listed before the loop because ReCreate may change the actor's shapes
    // while it runs.
    CollectColliders(colliders);
    for (Collider* collider : colliders)
        collider->ReCreate();
}

void Rigidbody::SetInterpolation(RigidbodyInterpolation interpolation)
{
    m_Interpolate = uint8_t(interpolation);
    UpdateInterpolationNode();
}

// No field stands behind this setting: without an actor the count is dropped, and the first actor
// takes the manager's count. An actor replaced in Create passes its count on to the new one.
void Rigidbody::SetSolverIterationCount(int count)
{
    if (m_Actor == nullptr)
        return;
    SyncParticleJobsBeforeWorldWrite();
    m_Actor->setSolverIterationCounts(count, 1);
}

int Rigidbody::GetSolverIterationCount() const
{
    if (m_Actor == nullptr)
        return 0;
    return SolverPositionIterations(*m_Actor);
}

void Rigidbody::SetSleepThreshold(float threshold)
{
    if (m_Actor == nullptr)
        return;
    SyncParticleJobsBeforeWorldWrite();
    m_Actor->setSleepThreshold(threshold);
}

float Rigidbody::GetSleepThreshold() const
{
    if (m_Actor == nullptr)
        return 0.0F;
    return m_Actor->getSleepThreshold();
}

void Rigidbody::SetMaxAngularVelocity(float velocity)
{
    if (m_Actor == nullptr)
        return;
    SyncParticleJobsBeforeWorldWrite();
    m_Actor->setMaxAngularVelocity(velocity);
}

float Rigidbody::GetMaxAngularVelocity() const
{
    if (m_Actor == nullptr)
        return 0.0F;
    return m_Actor->getMaxAngularVelocity();
}

void Rigidbody::SetMaxDepenetrationVelocity(float velocity)
{
    if (m_Actor == nullptr)
        return;
    SyncParticleJobsBeforeWorldWrite();
    m_Actor->setMaxDepenetrationVelocity(velocity);
}

float Rigidbody::GetMaxDepenetrationVelocity() const
{
    if (m_Actor == nullptr)
        return 0.0F;
    return m_Actor->getMaxDepenetrationVelocity();
}

// --- State ----------------------------------------------------------------

Vector3f Rigidbody::GetPosition() const
{
    if (m_Actor == nullptr)
        return Vector3f::zero;
    return FromSdk(m_Actor->getGlobalPose().p);
}

Quaternionf Rigidbody::GetRotation() const
{
    if (m_Actor == nullptr)
        return Quaternionf::identity();
    return FromSdk(m_Actor->getGlobalPose().q);
}

Vector3f Rigidbody::GetVelocity() const
{
    if (m_Actor == nullptr)
        return Vector3f::zero;
    return FromSdk(m_Actor->getLinearVelocity());
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    if (m_Actor == nullptr)
        return Vector3f::zero;
    return FromSdk(m_Actor->getAngularVelocity());
}

void Rigidbody::GetBodyPose(Vector3f& position, Quaternionf& rotation) const
{
    if (m_Actor == nullptr)
    {
        position = Vector3f::zero;
        rotation = Quaternionf::identity();
        return;
    }
    const physicssdk::Pose pose = m_Actor->getGlobalPose();
    position = FromSdk(pose.p);
    rotation = FromSdk(pose.q);
}

// A body without an actor counts as sleeping here, so it looks like one with no new pose to fetch;
// IsSleeping answers false in that case.
bool Rigidbody::IsBodySleeping() const
{
    return m_Actor == nullptr || m_Actor->isSleeping();
}

void Rigidbody::SetTransformPose(const Vector3f& position, const Quaternionf& rotation)
{
    GetComponentTransform().SetPositionAndRotationSafe(position, rotation);
}

void Rigidbody::SetTransformPoseWithoutNotification(const Vector3f& position, const Quaternionf& rotation)
{
    GetComponentTransform().SetPositionAndRotationSafeWithoutNotification(position, rotation);
}

void Rigidbody::FetchPoseFromSimulation()
{
    if (m_Actor == nullptr)
        return;
    // Runs before the pose is read, so whatever it changes on the actor is in the pose and
    // velocity used below. It also runs for a kinematic body that follows its transform.
    if (m_Constraints != 0)
        ApplyConstraints();
    if (m_KinematicFollowsTransform)
        return;
    physicssdk::Pose pose = m_Actor->getGlobalPose();
    // Only the write-back calls this, on an awake body: the notice passes a dynamic body by, whose own handler would
    // ignore it (IsOwnPoseBeingWritten), and reaches a kinematic one, which takes the pose as its target.
    Transform& transform = GetComponentTransform();
    if (m_IsKinematic)
        transform.SetPositionAndRotationSafe(FromSdk(pose.p), FromSdk(pose.q));
    else
        transform.SetPositionAndRotationSafeMovedBy(FromSdk(pose.p), FromSdk(pose.q), *this);
    Norvo::GameObject* owner = GetGameObjectPtr();
    // The velocity is sent just to objects that support the message. The data holds the address of
    // a local, so a receiver must not keep the pointer after the call.
    if (owner != nullptr && (owner->GetSupportedMessages() & Norvo::kSupportsVelocityChange) != 0)
    {
        Vector3f velocity = FromSdk(m_Actor->getLinearVelocity());
        MessageData data;
        data.SetData(&velocity, kMessageParamVelocity);
        owner->SendMessageAny(kDidVelocityChange, data);
    }
}

// The qualified call is bound at compile time and would pass over an override in a subclass; the
// class is registered as sealed.
void Rigidbody::FetchPoseFromSimulationIfAwake()
{
    // A sleeping body costs the walk one call through the interface, not two.
    if (m_Actor != nullptr && !m_Actor->isSleeping())
        Rigidbody::FetchPoseFromSimulation();
}

void Rigidbody::SetBodyState(const Vector3f& position, const Quaternionf& rotation, const Vector3f& velocity,
                             const Vector3f& angularVelocity)
{
    SetPosition(position);
    SetRotation(rotation);
    SetVelocity(velocity);
    SetAngularVelocity(angularVelocity);
}

bool Rigidbody::IsSleeping() const
{
    if (m_Actor == nullptr)
        return false;
    return m_Actor->isSleeping();
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(Rigidbody)
