/*
 * Gives a collider component its physics shape and keeps the two in step. FinalizeCreate puts the
 * shape either on the actor of the nearest active Rigidbody up the hierarchy or on a static actor
 * of the collider's own, and m_Shape stays null while there is no shape. Messages about layer,
 * transform and forced rebuilds arrive through handlers registered for the class, while setters
 * write to an existing shape directly. A change of body goes through Cleanup and Create, since a
 * shape is not moved from one actor to another.
 */
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Dynamics/ColliderPhysicsTypes.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsFilter.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsQuery.h"
#include "Runtime/Dynamics/PhysicsReports.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Vehicles.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace
{
    ProfilerInformation gDynamicColliderCreate("Dynamic Collider.Create", kGroupRender);
    // Static actors are costly to make, move and change: the profiler shows each of these as a warning.
    ProfilerInformation gStaticColliderCreate("Static Collider.Create (Expensive delayed cost)", kGroupPhysics, true);
    ProfilerInformation gStaticColliderMove("Static Collider.Move (Expensive delayed cost)", kGroupPhysics, true);
    ProfilerInformation gStaticColliderModify("Static Collider.Modify (Expensive delayed cost)", kGroupPhysics, true);

    const char* const kCouldNotCreateActor =
        "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";
    const char* const kCouldNotCreateShape = "Could not create a physics shape for this Collider.";

    // A receiver of class 56's messages that derives from it by class ID
    // alone is no Collider: it is skipped rather than miscast.
    Collider* ColliderReceiver(void* receiver)
    {
        return dynamic_cast<Collider*>(static_cast<Object*>(receiver));
    }

    void OnColliderLayersChanged(void* receiver, int, MessageData&)
    {
        if (Collider* collider = ColliderReceiver(receiver))
            collider->SetupLayer();
    }

    void OnColliderForceRecreate(void* receiver, int, MessageData&)
    {
        Collider* collider = ColliderReceiver(receiver);
        if (collider != nullptr && collider->IsLive())
            collider->Create(nullptr);
    }

    void OnColliderTransformChanged(void* receiver, int, MessageData& data)
    {
        // Poses that physics itself writes back (or interpolates) are the
        // shapes' own: following them would only re-pose and wake every shape.
        PhysicsManager* manager = GetPhysicsManagerPtr();
        if (manager != nullptr && !manager->IsTransformMessageEnabled())
            return;
        if (Collider* collider = ColliderReceiver(receiver))
            collider->TransformChanged(data.GetData<int>());
    }

    // The world layer's own ray test on this one shape, whatever its kind
    // (primitive, convex, mesh or terrain): the hits Physics.Raycast finds
    // on it. A ray starting on or inside the surface finds nothing.
    bool RaycastColliderShape(physicssdk::Shape& shape, const Ray& ray, float limit, RaycastHit& hit)
    {
        physicssdk::RigidActor* actor = shape.getActor();
        physicssdk::Scene* scene = actor != nullptr ? actor->getScene() : nullptr;
        if (scene == nullptr)
            return false;
        physicssdk::Shape* const shapes[] = {&shape};
        physicssdk::RaycastHit found;
        // The list narrows the test to this one shape, and both static and dynamic are allowed
        // since the collider may sit on either kind of actor. The last condition turns a hit at
        // distance 0 into a miss.
        if (!scene->raycastShapesConcurrent(
                shapes, 1, ToSdk(ray.GetOrigin()), ToSdk(ray.GetDirection()), limit, found, Norvo::kQueryHitData,
                physicssdk::QueryFilterData(physicssdk::kQueryStatic | physicssdk::kQueryDynamic)) ||
            !(found.distance > 0.0F))
            return false;
        Norvo::PxToRaycastHit(found, hit);
        return true;
    }

    // What the reports read of a collider.
    Norvo::Component* ReportAccessComponent(Collider& collider)
    {
        return &collider;
    }

    physicssdk::Shape* ReportAccessShape(const Collider& collider)
    {
        return collider.GetShape();
    }

    Norvo::Component* ReportAccessRigidbody(const Collider& collider)
    {
        return collider.GetRigidbody();
    }

    bool ReportAccessIsTrigger(const Collider& collider)
    {
        return collider.GetIsTrigger();
    }

    const PhysicsReportColliderAccess kColliderReportAccess = {&ReportAccessComponent, &ReportAccessShape,
                                                               &ReportAccessRigidbody, &ReportAccessIsTrigger};

    // Looks at the 12 values of the upper three rows, which hold a pose's rotation and position,
    // and at the corner (3, 3). One NaN or infinity among them is enough to fail.
    bool ColliderMatrixIsFinite(const Matrix4x4f& m)
    {
        for (int row = 0; row < 3; ++row)
        {
            for (int column = 0; column < 4; ++column)
            {
                if (!std::isfinite(m.Get(row, column)))
                    return false;
            }
        }
        return std::isfinite(m.Get(3, 3));
    }
}

Collider::Collider(MemLabelId label, ObjectCreationMode mode)
    : Norvo::Component(label, mode),
      m_Shape(nullptr),
      m_ContactOffset(0.0F),
      m_IsTrigger(false),
      m_Enabled(true)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        m_ContactOffset = manager->GetDefaultContactOffset();
}

Collider::~Collider() = default;

void Collider::MainThreadCleanup()
{
    // A collider destroyed without deactivation must not stay behind in
    // other colliders' lists, nor leave a shape that points back at it.
    Cleanup();
    ForgetIgnoredColliders();
    Super::MainThreadCleanup();
}

void Collider::RegisterClass()
{
    // Abstract: no factory (the template would need a concrete class).
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(Collider)), &ProduceNothing,
                          true, false);
}

void Collider::InitializeClass()
{
    Norvo::GameObject::RegisterMessageHandler(kClassID, kLayerChanged, &OnColliderLayersChanged, 0);
    Norvo::GameObject::RegisterMessageHandler(kClassID, kForceRecreateCollider, &OnColliderForceRecreate, 0);
    Norvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnColliderTransformChanged, kMessageParamInt);
    SetPhysicsReportColliderAccess(&kColliderReportAccess);
}

void Collider::CleanupClass()
{
    if (GetPhysicsReportColliderAccess() == &kColliderReportAccess)
        SetPhysicsReportColliderAccess(nullptr);
}

template<class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the order of the stored data, so adding or moving a field
    // changes the format. Colliders without material or trigger support skip that field, and Align
    // pads after the flags. The contact offset is not transferred here.
    Super::Transfer(transfer);
    if (SupportsMaterial())
        transfer.Transfer(m_Material, "m_Material", TransferMetaFlags(2048));
    if (SupportsTrigger())
        transfer.Transfer(m_IsTrigger, "m_IsTrigger", TransferMetaFlags(2048));
    transfer.Transfer(m_Enabled, "m_Enabled", TransferMetaFlags(257));
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Collider)

void Collider::Reset()
{
    Super::Reset();
    m_Material = PPtr<PhysicMaterial>();
    m_IsTrigger = false;
    m_Enabled = true;
}

Transform& Collider::GetComponentTransform() const
{
    return *GetGameObjectPtr()->GetTransformPtr();
}

// Says whether the collider should have a shape, not whether it has one: a live collider whose
// creation failed still has a null m_Shape.
bool Collider::IsLive() const
{
    Norvo::GameObject* owner = GetGameObjectPtr();
    return m_Enabled && owner != nullptr && owner->IsActive();
}

// The body the shape is attached to now, read from its actor, which may differ from what the
// hierarchy asks for until ReCreate has run. FinalizeCreate sets a static actor's userData to
// null, so a static collider gives null.
Rigidbody* Collider::GetRigidbody() const
{
    if (m_Shape == nullptr)
        return nullptr;
    return static_cast<Rigidbody*>(m_Shape->getActor()->userData);
}

// Searches the collider's own object first and then its parents, and the nearest match wins. A
// body that is inactive or equal to ignoreRigidbody is passed over and the search goes on: with
// bodies on parent and grandparent and the parent's ignored, the grandparent's is returned.
Rigidbody* Collider::FindNewAttachedRigidbody(const Rigidbody* ignoreRigidbody) const
{
    Norvo::GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr)
        return nullptr;
    auto usable = [ignoreRigidbody](Norvo::GameObject& gameObject) -> Rigidbody* {
        Rigidbody* body = static_cast<Rigidbody*>(gameObject.QueryComponentExactTypeImplementation(Rigidbody::kClassID));
        if (body != nullptr && body != ignoreRigidbody && gameObject.IsActive())
            return body;
        return nullptr;
    };
    if (Rigidbody* body = usable(*owner))
        return body;
    Transform* transform = owner->GetTransformPtr();
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
    {
        if (Norvo::GameObject* parentObject = parent->GetGameObjectPtr())
        {
            if (Rigidbody* body = usable(*parentObject))
                return body;
        }
    }
    return nullptr;
}

// Falls back to the manager's default when no material is set or the set one has no physics
// object. The result can still be null, which CreateShapeInternal and SetMaterial check for.
physicssdk::Material* Collider::GetPxMaterial() const
{
    if (PhysicMaterial* material = m_Material)
    {
        if (physicssdk::Material* px = material->GetPxMaterial())
            return px;
    }
    return PhysicsManager::GetDefaultPxMaterial();
}

uint32_t Collider::ReportRequestForMessages(int supportedMessages)
{
    if ((supportedMessages & Norvo::kSupportsCollisionStay) != 0)
        return kFilterReportWithStay;
    if ((supportedMessages & Norvo::kSupportsCollisionEnterExit) != 0)
        return kFilterReportEnterExit;
    return 0;
}

void Collider::WriteReportRequest(physicssdk::Shape& shape, uint32_t reportRequest)
{
    physicssdk::FilterData simulation = shape.getSimulationFilterData();
    // Word 0 holds the layer and the report request together. Masking keeps the layer and drops
    // the old request, so going from stay to none leaves no stale bits.
    simulation.word0 = (simulation.word0 & kFilterLayerMask) | reportRequest;
    shape.setSimulationFilterData(simulation);
}

// Messages of the collider's object and of its body's object are merged. If only the body's object
// handles collision stay, the shape must still ask for it.
uint32_t Collider::CalculateReportRequest(const Rigidbody* body) const
{
    int messages = GetGameObjectPtr()->GetSupportedMessages();
    if (body != nullptr && body->GetGameObjectPtr() != nullptr)
        messages |= body->GetGameObjectPtr()->GetSupportedMessages();
    return ReportRequestForMessages(messages);
}

void Collider::SelfPointerToWords(const Collider* collider, uint32_t& word1, uint32_t& word3)
{
    ColliderToFilterWords(collider, word1, word3);
}

Collider* Collider::WordsToPointer(uint32_t word1, uint32_t word3)
{
    return FilterWordsToCollider(word1, word3);
}

// Expects that the collider has no shape yet, since m_Shape is overwritten without a release. A
// failure to get an actor or a shape is logged and ends the creation.
void Collider::FinalizeCreate(physicssdk::Geometry& geometry, const Rigidbody* ignoreRigidbody)
{
    // Called ahead of the writes here, in Cleanup and in the setters, so that particle jobs are
    // not using the physics world while it changes.
    SyncParticleJobsBeforeWorldWrite();
    Rigidbody* body = FindNewAttachedRigidbody(ignoreRigidbody);
    if (body != nullptr)
    {
        PROFILER_AUTO_OBJECT(gDynamicColliderCreate, this);
        body->Create(true);
        physicssdk::RigidDynamic* actor = body->GetActor();
        if (actor == nullptr)
        {
            ErrorStringObject(kCouldNotCreateActor, this);
            return;
        }
        int mode = body->GetCollisionDetectionMode();
        actor->setRigidBodyFlag(physicssdk::kRigidBodyEnableCcd, mode == 1 || mode == 2);
        CreateShapeInternal(geometry, *actor, mode, !body->GetDetectCollisions());
        if (m_Shape == nullptr)
            return;
        Matrix4x4f relative;
        if (GetRelativePositionAndRotation(body->GetComponentTransform(), relative))
            m_Shape->setLocalPose(PoseFromMatrix(relative));
        // Through the body, so that a hand-set centre of mass stays.
        if (body->GetAutoInertiaTensor() && (m_Shape->getFlags() & physicssdk::kShapeSimulation) != 0 &&
            !IsKinematicActor(*actor))
            body->UpdateMassDistribution();
        body->InvalidateAssociatedVehicle();
        return;
    }

    PROFILER_AUTO_OBJECT(gStaticColliderCreate, this);
    physicssdk::Sdk* sdk = GetPhysicsSdk();
    physicssdk::Scene* scene = GetDynamicsScene();
    physicssdk::RigidStatic* actor = sdk != nullptr && scene != nullptr ? sdk->createRigidStatic(physicssdk::Pose()) : nullptr;
    if (actor == nullptr)
    {
        ErrorStringObject(kCouldNotCreateActor, this);
        return;
    }
    // A null userData marks the actor as the collider's own: GetRigidbody then reports no body,
    // and Cleanup releases the actor instead of detaching the shape from it.
    actor->userData = nullptr;
    CreateShapeInternal(geometry, *actor, 0, false);
    if (m_Shape == nullptr)
    {
        actor->release();
        return;
    }
    // The actor is posed before it enters the scene, because moving a static actor that is already
    // there is the costly case.
    FetchPoseFromTransform();
    scene->addActor(*actor);
    // Has to follow the shape's creation, as it does nothing without one. It also registers the
    // collider for trigger stay, which CalculateReportRequest does not.
    SupportedMessagesDidChange(GetGameObjectPtr()->GetSupportedMessages());
}

void Collider::CreateShapeInternal(physicssdk::Geometry& geometry, physicssdk::RigidActor& actor, int mode,
                                   bool disableCollision)
{
    physicssdk::Material* material = GetPxMaterial();
    m_Shape = material != nullptr ? actor.createShape(geometry, *material) : nullptr;
    if (m_Shape == nullptr)
    {
        ErrorStringObject(kCouldNotCreateShape, this);
        return;
    }
    m_Shape->userData = this;

    const Rigidbody* body = static_cast<const Rigidbody*>(actor.userData);
    physicssdk::FilterData simulation;
    // A collider on layer 5 whose object wants stay messages gets 5 | kFilterReportWithStay.
    simulation.word0 = (GetGameObjectPtr()->GetLayer() & 0xFFu) | CalculateReportRequest(body);
    SelfPointerToWords(this, simulation.word1, simulation.word3);
    simulation.word2 = IsDynamicActor(actor) ? kFilterDynamicActor : kFilterStaticActor;
    if (mode == 1)
        simulation.word2 |= kFilterContinuous;
    else if (mode == 2)
        simulation.word2 |= kFilterContinuous | kFilterContinuousDynamic;
    if (disableCollision)
        simulation.word2 |= kFilterDisabled;
    physicssdk::FilterData query = simulation;
    // Query data carries the same layer and collider address but no actor, continuous or disabled
    // bits, so switching collisions off does not show in it.
    query.word2 = 0;
    m_Shape->setSimulationFilterData(simulation);
    m_Shape->setQueryFilterData(query);
    ApplyShapeFlags();
    m_Shape->setRestOffset(0.0F);
    m_Shape->setContactOffset(m_ContactOffset);
    SetDisableCollision(disableCollision);
}

// Derives the flags from the trigger setting, the geometry and the actor. A trigger does not
// simulate; a triangle mesh does on a static or kinematic actor but not on a moving one. Flag bits
// other than these are kept, and the scene query flag is set in each case.
void Collider::ApplyShapeFlags()
{
    physicssdk::RigidActor& actor = *m_Shape->getActor();
    bool simulation = false;
    if (!m_IsTrigger)
    {
        // Meshes and height fields on a moving body answer queries only.
        physicssdk::GeometryType type = m_Shape->getGeometryType();
        bool queryOnlyGeometry = type == physicssdk::GeometryType::TriangleMesh || type == physicssdk::GeometryType::HeightField;
        bool movingBody = IsDynamicActor(actor) && !IsKinematicActor(static_cast<physicssdk::RigidDynamic&>(actor));
        simulation = !(movingBody && queryOnlyGeometry);
    }
    uint32_t flags = m_Shape->getFlags() & ~uint32_t(physicssdk::kShapeSimulation | physicssdk::kShapeTrigger);
    if (simulation)
        flags |= physicssdk::kShapeSimulation;
    if (m_IsTrigger)
        flags |= physicssdk::kShapeTrigger;
    m_Shape->setFlags(flags | physicssdk::kShapeSceneQuery);
}

void Collider::SetDisableCollision(bool disable)
{
    if (m_Shape == nullptr)
        return;
    physicssdk::FilterData data = m_Shape->getSimulationFilterData();
    if (disable)
        data.word2 |= kFilterDisabled;
    else
        data.word2 &= ~uint32_t(kFilterDisabled);
    m_Shape->setSimulationFilterData(data);
}

void Collider::GetPositionAndRotation(const Transform& transform, Matrix4x4f& out) const
{
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    out.SetTR(position, rotation);
}

// The centre goes through the full transform, scale included, while the resulting matrix has no
// scale: at a scale of 2, a centre of (1, 0, 0) lies 2 units from the object's position.
void Collider::GetPositionAndRotationUtility(const Transform& transform, const Vector3f& center, Matrix4x4f& out) const
{
    out.SetTR(transform.TransformPoint(center), transform.GetRotation());
}

// Moves the whole actor, so it suits only a static collider, which has the actor to itself. On a
// body's actor it would drag the body along; FollowTransformChange sets the shape's local pose
// there.
void Collider::FetchPoseFromTransform()
{
    Vector3f position;
    Quaternionf rotation;
    GetComponentTransform().GetPositionAndRotation(position, rotation);
    m_Shape->getActor()->setGlobalPose(ToSdkPose(position, rotation), true);
}

void Collider::FetchPoseFromTransformUtility(const Vector3f& center)
{
    const Transform& transform = GetComponentTransform();
    m_Shape->getActor()->setGlobalPose(ToSdkPose(transform.TransformPoint(center), transform.GetRotation()), true);
}

// Multiplies the inverse of the body's pose by the collider's own. Without rotation, a body at x =
// 10 and a collider at x = 12 give x = 2. The body's scale is left out, so the offset stays in
// world units. On false, out still holds the bad matrix and must not be used.
bool Collider::GetRelativePositionAndRotation(const Transform& bodyTransform, Matrix4x4f& out) const
{
    Matrix4x4f worldToBody;
    bodyTransform.GetWorldToLocalMatrixNoScale(worldToBody);
    Matrix4x4f own;
    GetPositionAndRotation(GetComponentTransform(), own);
    out = worldToBody;
    out *= own;
    if (ColliderMatrixIsFinite(out))
        return true;
    std::string message =
        "Infinity or NaN floating point numbers appear when calculating the transform matrix for a Collider. ";
    message += GetSceneHierarchyPathDescriptive(const_cast<Collider*>(this));
    ErrorStringObject(message.c_str(), this);
    return false;
}

void SetShapeLocalPoseAndWakeUpActor(physicssdk::Shape& shape, physicssdk::RigidActor& actor, const Matrix4x4f& matrix)
{
    shape.setLocalPose(PoseFromMatrix(matrix));
    Rigidbody::WakeupPxActorIfPossible(&actor);
}

// Does nothing without a shape, so it can be called repeatedly. A body's actor is shared with its
// other colliders, so only this shape is detached from it; a static actor is released and takes
// its shape along. m_Shape is cleared last because the actor is reached through it.
void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
    SyncParticleJobsBeforeWorldWrite();
    // No wheel may keep standing on a shape that is going away.
    ResetWheelQueriesTouchingCollider(*this);
    physicssdk::RigidActor* actor = m_Shape->getActor();
    if (actor->userData != nullptr)
        actor->detachShape(*m_Shape, true);
    else
        actor->release();
    m_Shape = nullptr;
}

void Collider::ReCreate()
{
    if (m_Shape == nullptr)
        return;
    Cleanup();
    Create(nullptr);
}

void Collider::CreatePhysXObjIfNeeded()
{
    if (m_Shape == nullptr && IsLive())
        Create(nullptr);
}

// Passing a body that is going away as ignoreRigidbody makes the search attach the collider to the
// next body up, or to a static actor when there is none.
void Collider::RecreateCollider(const Rigidbody* ignoreRigidbody)
{
    if (IsLive())
        Create(ignoreRigidbody);
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    if (!enabled)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->GetReports().RemoveFromTriggerEnterCacheIfRequired(*this);
    }
    // Serves both directions. Switching off removes the shape, and IsLive then blocks a new one;
    // switching on finds nothing to remove and creates a shape if the object is active.
    Cleanup();
    CreatePhysXObjIfNeeded();
}

void Collider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (!IsLive())
    {
        Cleanup();
        return;
    }
    // Loading may have changed the stored fields under an existing shape, so they are pushed to it
    // again through the setters.
    if (m_Shape != nullptr)
    {
        if (SupportsMaterial())
            SetMaterial(m_Material);
        SetIsTrigger(m_IsTrigger);
    }
    CreatePhysXObjIfNeeded();
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassDistribution();
}

// The reports drop the collider before its shape goes. Ignored pairs are dropped as well, so they
// have to be set again after the collider comes back.
void Collider::Deactivate(Norvo::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->GetReports().RemoveFromTriggerEnterCacheIfRequired(*this);
    Cleanup();
    ForgetIgnoredColliders();
}

void Collider::TransformChanged(int changeMask)
{
    // Only bit 0x20 of the mask prompts the search for another body, and a rebuild follows only
    // when the body found differs from the current one. A static collider that still finds none
    // compares null with null and is left alone.
    if ((changeMask & 0x20) != 0 && m_Shape != nullptr && GetRigidbody() != FindNewAttachedRigidbody(nullptr))
        ReCreate();
}

void Collider::FollowTransformChange(int changeMask)
{
    // Called with its class name so that a derived override is not entered again. It may rebuild
    // the shape, and a failed rebuild leaves none, hence the check after it.
    Collider::TransformChanged(changeMask);
    if (m_Shape == nullptr)
        return;
    SyncParticleJobsBeforeWorldWrite();
    if ((changeMask & 8) != 0)
        ScaleChanged();
    Rigidbody* body = GetRigidbody();
    if (body == nullptr)
    {
        PROFILER_AUTO_OBJECT(gStaticColliderMove, this);
        FetchPoseFromTransform();
        return;
    }
    Matrix4x4f relative;
    if (GetRelativePositionAndRotation(body->GetComponentTransform(), relative))
        SetShapeLocalPoseAndWakeUpActor(*m_Shape, *m_Shape->getActor(), relative);
    // Moving the body's own object does not shift a shape on that object relative to the body, so
    // there only bit 8 or kColliderGeometryChanged calls for new mass. A collider on a child
    // object can shift, so its mass is redone regardless of the mask.
    if ((changeMask & (8 | kColliderGeometryChanged)) != 0 || body->GetGameObjectPtr() != GetGameObjectPtr())
        RigidbodyMassDistributionChanged();
}

void Collider::MarkStaticModify() const
{
    profiler_begin_object(&gStaticColliderModify, this);
    profiler_end();
}

void Collider::RigidbodyMassDistributionChanged()
{
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassDistribution();
}

void Collider::SetMaterial(PPtr<PhysicMaterial> material)
{
    if (!SupportsMaterial())
    {
        std::string message = "Setting the Material property is not supported for Colliders of type ";
        message += GetClassName();
        message += ".";
        ErrorStringObject(message.c_str(), this);
    }
    m_Material = material;
    if (m_Shape != nullptr)
    {
        SyncParticleJobsBeforeWorldWrite();
        physicssdk::Material* px = GetPxMaterial();
        if (px != nullptr)
            m_Shape->setMaterials(&px, 1);
    }
}

// The value is stored even without a shape, because ApplyShapeFlags reads it when one is made. The
// body's mass is redone because a shape that becomes a trigger no longer simulates.
void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    SyncParticleJobsBeforeWorldWrite();
    ApplyShapeFlags();
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassDistribution();
}

void Collider::SetContactOffset(float offset)
{
    if (m_Shape == nullptr)
        return;
    if (offset <= 0.0F)
    {
        ErrorStringObject("Contact offset must be greater than zero", this);
        return;
    }
    m_ContactOffset = offset;
    SyncParticleJobsBeforeWorldWrite();
    m_Shape->setContactOffset(offset);
}

void Collider::SetupLayer()
{
    if (m_Shape == nullptr)
        return;
    SyncParticleJobsBeforeWorldWrite();
    physicssdk::FilterData simulation = m_Shape->getSimulationFilterData();
    physicssdk::FilterData query = m_Shape->getQueryFilterData();
    // Going from layer 3 to layer 5 changes only the layer bits; the report request in the same
    // word survives and is copied to the query data below.
    simulation.word0 = (simulation.word0 & ~uint32_t(kFilterLayerMask)) | (GetGameObjectPtr()->GetLayer() & kFilterLayerMask);
    SelfPointerToWords(this, simulation.word1, simulation.word3);
    query.word0 = simulation.word0;
    query.word1 = simulation.word1;
    query.word3 = simulation.word3;
    m_Shape->setSimulationFilterData(simulation);
    m_Shape->setQueryFilterData(query);
}

// Handles static colliders only. On a body the request also depends on the messages of the body's
// object, and writing it from this one argument could lose them.
void Collider::SupportedMessagesDidChange(int supportedMessages)
{
    if (m_Shape == nullptr || HasActorRigidbody())
        return;
    if ((supportedMessages & Norvo::kSupportsTriggerStay) != 0)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->GetReports().AddToTriggerStayStatesIfRequired(*this);
    }
    SyncParticleJobsBeforeWorldWrite();
    WriteReportRequest(*m_Shape, ReportRequestForMessages(supportedMessages));
}

void Collider::IgnoreCollision(Collider* other, bool ignore)
{
    if (other == this || other == nullptr)
        return;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->IgnoreCollision(*this, *other, ignore);
}

void Collider::ForgetIgnoredColliders()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ForgetCollider(*this);
}

bool Collider::ShouldIgnoreCollision(Collider* other) const
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr && manager->ShouldIgnoreCollision(this, other);
}

AABB Collider::GetBounds()
{
    if (m_Shape == nullptr)
        return AABB(GetComponentTransform().GetPosition(), Vector3f::zero);
    return ShapeWorldBounds(*m_Shape);
}

// A collider without a shape is measured by its object's position: for a point at (3, 4, 0) and an
// object at the origin the squared distance is 25.
void Collider::ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& sqrDistance)
{
    sqrDistance = std::numeric_limits<float>::infinity();
    if (m_Shape != nullptr)
    {
        CalculateClosestPoint(point, ShapeWorldBounds(*m_Shape), closest, sqrDistance);
        return;
    }
    closest = GetComponentTransform().GetPosition();
    sqrDistance = SqrMagnitude(point - closest);
}

bool Collider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit)
{
    if (m_Shape == nullptr)
        return false;
    // An endless ray is passed on as the largest finite float, so no positive infinity reaches the
    // physics library.
    float limit = maxDistance >= std::numeric_limits<float>::infinity() ? 3.4028235e38F : maxDistance;
    if (!RaycastColliderShape(*m_Shape, ray, limit, hit))
        return false;
    hit.collider = this;
    return true;
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(Collider)
