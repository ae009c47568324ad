/*
 * Ties a collider component to the Box2D fixtures that stand for it. A derived class builds shapes
 * in CreateInternal, using CalculateColliderTransformation to choose the body and FinalizeCreate
 * to make the fixtures, which m_Shapes then lists. Changes that alter the shape or its place go
 * through RecreateCollider, which wakes the neighbours, runs Cleanup and builds again; density,
 * material and layer changes are applied to the fixtures in place. The matrix and body scale of
 * the last build are kept so that TransformChanged can skip moves that leave the collider where it
 * was on its body. Writes to the world first wait for running jobs.
 */
#include "Runtime/Physics2D/Collider2D.h"
#include "External/Box2D/Box2D/Dynamics/Contacts/b2Contact.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/GameObjectRendererBounds.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DMaterial.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cmath>

namespace
{
    const float kCollider2DMaxDensity = 1000000.0F;
    // Changes below this are not worth a rebuild.
    const float kCollider2DChangeTolerance = 0.00001F;
    // A bit of the awake mode. AwakeFromLoad keeps the contacts over the rebuild when it is set
    // and drops them otherwise.
    const int kCollider2DAwakeAnimated = 16;

    ProfilerInformation gCollider2DCleanup("Physics2D.ColliderCleanup", kGroupPhysics, false);
    ProfilerInformation gCollider2DShapeGeneration("Physics2D.ColliderShapeGeneration", kGroupPhysics, false);
    ProfilerInformation gCollider2DTransformChanged("Physics2D.ColliderTransformChanged", kGroupPhysics, false);
    ProfilerInformation gCollider2DParentChanged("Physics2D.ColliderTransformParentChanged", kGroupPhysics, false);
    ProfilerInformation gCollider2DScaleChanged("Physics2D.ColliderTransformScaleChanged", kGroupPhysics, false);
    ProfilerInformation gCollider2DPoseChanged("Physics2D.ColliderTransformPositionRotationChanged", kGroupPhysics, false);
    ProfilerInformation gCollider2DLayerChanged("Physics2D.ColliderLayerChanged", kGroupPhysics, false);
    ProfilerInformation gCollider2DRecalculateContacts("Physics2D.ColliderRecalculateContacts", kGroupPhysics, false);

    // The message carries the change flags as an int, matching the parameter type given at
    // registration.
    void OnCollider2DTransformChanged(void* receiver, int, MessageData& data)
    {
        static_cast<Collider2D*>(receiver)->TransformChanged(data.GetData<int>());
    }

    void OnCollider2DLayerChanged(void* receiver, int, MessageData&) { static_cast<Collider2D*>(receiver)->LayerChanged(); }

    void OnCollider2DDidAddComponent(void* receiver, int, MessageData& data)
    {
        static_cast<Collider2D*>(receiver)->ComponentAdded(data.GetData<Norvo::Component*>());
    }

    void OnCollider2DDidRemoveComponent(void* receiver, int, MessageData& data)
    {
        static_cast<Collider2D*>(receiver)->ComponentRemoved(data.GetData<Norvo::Component*>());
    }

    // About the z axis by minus the Transform's 2D angle.
    Quaternionf Collider2DInverseBodyRotation(const Transform& transform)
    {
        // A turn about z by -angle has the quaternion (0, 0, -sin(angle / 2), cos(angle / 2)); a
        // quarter turn gives about (0, 0, -0.7071, 0.7071).
        const float angle = Rigidbody2D::RotationToAngle2D(transform.GetRotation());
        return Quaternionf(-0.0F, -0.0F, -std::sin(angle * 0.5F), std::cos(angle * 0.5F));
    }

    // A rigid body whose body fixtures on this game object may use.
    Rigidbody2D* Collider2DEligibleRigidbody(Norvo::GameObject* gameObject, const Rigidbody2D* ignored)
    {
        if (gameObject == nullptr)
            return nullptr;
        Rigidbody2D* body =
            static_cast<Rigidbody2D*>(gameObject->QueryComponentExactTypeImplementation(Rigidbody2D::kClassID));
        // A rigid body that is ignored, inactive or still without a Box2D body is passed over, and
        // the caller's search goes on up the hierarchy.
        if (body == nullptr || body == ignored || !gameObject->IsActive() || body->GetBody() == nullptr)
            return nullptr;
        return body;
    }

    Transform* Collider2DTransform(const Norvo::Component& component)
    {
        Norvo::GameObject* gameObject = component.GetGameObjectPtr();
        return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryComponentTransform()) : nullptr;
    }

    // A body with no rigid body behind it, such as the ground body, counts as unscaled.
    Vector3f Collider2DAttachedBodyScale(const b2Body* body)
    {
        const Rigidbody2D* rigidbody = body != nullptr ? static_cast<const Rigidbody2D*>(body->GetUserData()) : nullptr;
        if (rigidbody == nullptr)
            return Vector3f(1.0F, 1.0F, 1.0F);
        const Norvo::GameObject* gameObject = rigidbody->GetGameObjectPtr();
        const Transform* transform =
            gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryComponentTransform()) : nullptr;
        return transform != nullptr ? transform->GetLocalScale() : Vector3f(1.0F, 1.0F, 1.0F);
    }
}

// The order of these calls is the stored layout, so moving one changes how existing data is read.
template<class TransferFunction>
void Collider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_UsedByEffector, "m_UsedByEffector");
    // The two bools before this take up less than a full word; aligning puts the offset that
    // follows back on a boundary.
    transfer.Align();
    transfer.Transfer(m_Offset, "m_Offset");
}

IMPLEMENT_OBJECT_SERIALIZE(Collider2D)

Collider2D::Collider2D(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode), m_Shapes(kMemDynamicArray)
{
    m_ColliderTransformation.SetIdentity();
}

// Frees just the list of pointers. The fixtures belong to their body, and Cleanup is what destroys
// them.
Collider2D::~Collider2D() { m_Shapes.clear_and_free(); }

void Collider2D::RegisterClass()
{
    // The parent class has to be known before a class can name it as its base.
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(Collider2D)), &ProduceNothing, true,
                          false);
}

// The parameter type registered for each message must agree with the type its handler reads
// through GetData.
void Collider2D::InitializeClass()
{
    Norvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnCollider2DTransformChanged, kMessageParamInt);
    Norvo::GameObject::RegisterMessageHandler(kClassID, kLayerChanged, &OnCollider2DLayerChanged, 0);
    Norvo::GameObject::RegisterMessageHandler(kClassID, kDidAddComponent, &OnCollider2DDidAddComponent, Norvo::Component::kClassID);
    Norvo::GameObject::RegisterMessageHandler(kClassID, kDidRemoveComponent, &OnCollider2DDidRemoveComponent,
                                              Norvo::Component::kClassID);
}

void Collider2D::Reset()
{
    Super::Reset();
    m_Density = 1.0F;
    m_Material = nullptr;
    m_IsTrigger = false;
    m_UsedByEffector = false;
    m_Offset = Vector2f::zero;
}

void Collider2D::CheckConsistency()
{
    Super::CheckConsistency();
    // A NaN density takes its default back; infinities clamp.
    m_Density = IsNAN(m_Density) ? 1.0F : std::min(std::max(m_Density, 0.0F), kCollider2DMaxDensity);
    // One bad component discards both, so the offset is never half kept.
    if (!IsFinite(m_Offset.x) || !IsFinite(m_Offset.y))
        m_Offset = Vector2f::zero;
}

bool Collider2D::IsGameObjectActiveForCollider() const
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

bool Collider2D::CalculateRendererLocalBounds(AABB& bounds) const
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return false;
    GameObjectRendererBounds source(*gameObject);
    return CalculateLocalAABB(source, bounds);
}

// A neutral starting point for the derived classes. FinalizeCreate overwrites friction,
// restitution, density, sensor flag and user data, so of these values the filter is what lasts:
// category 1, colliding with every category and in no group.
b2FixtureDef Collider2D::MakeShapeFixtureDef()
{
    b2FixtureDef def;
    def.friction = 0.2F;
    def.restitution = 0.0F;
    def.density = 0.0F;
    def.isSensor = false;
    def.userData = nullptr;
    def.filter.categoryBits = 1;
    def.filter.maskBits = 0xFFFF;
    def.filter.groupIndex = 0;
    return def;
}

Effector2D* Collider2D::FindAttachedEffector() const
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Effector2D*>(gameObject->QueryComponentImplementation(Effector2D::kClassID)) : nullptr;
}

void Collider2D::SetAttachedEffector(Effector2D* effector)
{
    if (effector == m_AttachedEffector)
        return;
    // The old effector must drop its records of this collider before the link moves on, or it
    // would go on acting on contacts it no longer owns.
    if (m_AttachedEffector != nullptr)
        m_AttachedEffector->RemoveColliderContacts(this);
    m_AttachedEffector = effector;
}

void Collider2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (!IsGameObjectActiveForCollider())
        return;
    // In the remaining modes the fixtures are not rebuilt here; AddToManager makes them if there
    // are none. The effector link below is refreshed in either case.
    if (mode == kAwakeDefault || (mode & (kAwakeCreatedByCode | kCollider2DAwakeAnimated)) != 0)
    {
        RecreateCollider((mode & kCollider2DAwakeAnimated) != 0, nullptr);
        b2Body* body = GetAttachedBody();
        // A rebuilt shape may have lost its support or gained an overlap, so a sleeping body has
        // to look again. Static bodies do not sleep or move.
        if (body != nullptr && body->GetType() != b2_staticBody)
            if (Rigidbody2D* rigidbody = static_cast<Rigidbody2D*>(body->GetUserData()))
                rigidbody->SetSleeping(false);
    }
    SetAttachedEffector(FindAttachedEffector());
}

// AwakeFromLoad may have built the fixtures already; building again would double them.
void Collider2D::AddToManager()
{
    if (m_Shapes.empty())
        CreateInternal(nullptr);
}

void Collider2D::RemoveFromManager() { Cleanup(false); }

void Collider2D::Deactivate(Norvo::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Cleanup(false);
    if (Physics2DManager* manager = GetPhysicsManager2D())
    {
        // Runs after Cleanup, when no fixture is left, and drops both the recorded collisions and
        // the ignored pairs naming this collider.
        manager->DestroyColliderCollisions(this);
        manager->DestroyColliderIgnoreCollisions(this);
    }
}

// ignoredRigidbody is passed over when the body is chosen, so the collider attaches as if that
// component were absent.
void Collider2D::RecreateCollider(bool preserveContacts, Rigidbody2D* ignoredRigidbody)
{
    SyncJobsBeforeWorldWrite2D();
    // This has to come before Cleanup: the contacts go with the fixtures, and with them the way to
    // find the neighbours.
    if (b2Body* body = GetAttachedBody())
    {
        // Everything touching the attached body is woken, not only this collider's partners.
        for (b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next)
        {
            b2Contact* contact = edge->contact;
            if ((contact->m_flags & b2Contact::e_keepDisabledFlag) != 0)
                continue;
            contact->GetFixtureA()->GetBody()->Wake();
            contact->GetFixtureB()->GetBody()->Wake();
        }
    }
    if (IsGameObjectActiveForCollider())
    {
        // Contacts are worth keeping just when new fixtures follow, so a disabled collider lets
        // them go.
        Cleanup(preserveContacts && GetEnabled());
        if (GetEnabled())
            CreateInternal(ignoredRigidbody);
    }
    else
        Cleanup(false);
}

void Collider2D::Cleanup(bool preserveContacts)
{
    PROFILER_AUTO(gCollider2DCleanup);
    if (!m_Shapes.empty())
    {
        SyncJobsBeforeWorldWrite2D();
        // The mode has to be set before the fixtures go, since destroying them ends their
        // contacts.
        if (Physics2DManager* manager = GetPhysicsManager2D())
            manager->SetColliderCollisions(this, preserveContacts ? Collision2D::kContactModePreserve : Collision2D::kContactModeNone);
        // The fixtures of one collider share a body, so the first one tells it for the rest.
        b2Body* body = m_Shapes[0]->GetBody();
        if (body != nullptr)
        {
            for (b2Fixture* fixture : m_Shapes)
                body->DestroyFixture(fixture, false);
            // Mass is worked out once after the loop, not for each fixture. A static body has no
            // mass to update.
            if (body->GetType() != b2_staticBody)
                body->ResetMassData();
        }
        m_Shapes.clear_and_free();
    }
    // Also done when there were no fixtures, so a failed build leaves no error state behind.
    m_ErrorState = kShapeErrorNone;
    m_ColliderTransformation.SetIdentity();
}

// Finds the body to attach to and the matrix from this object's space into that body's. The
// object's own rigid body comes first, then the nearest eligible ancestor's, and last the ground
// body.
void Collider2D::CalculateColliderTransformation(b2Body*& body, Matrix4x4f& matrix, Rigidbody2D* ignoredRigidbody) const
{
    Transform* transform = Collider2DTransform(*this);
    if (transform == nullptr)
    {
        body = GetPhysicsGroundBody2D();
        matrix.SetIdentity();
        return;
    }
    const Matrix4x4f localToWorld = transform->GetLocalToWorldMatrix();

    // The body already carries the object's position and angle, so both are taken out and in the
    // plain case the scale remains. For an object at (5, 3), turned 90 degrees and scaled by 2, an
    // offset of (1, 0) becomes (2, 0) on the body.
    if (Rigidbody2D* own = Collider2DEligibleRigidbody(GetGameObjectPtr(), ignoredRigidbody))
    {
        body = own->GetBody();
        Matrix4x4f rotation;
        rotation.SetTR(Vector3f(0.0F, 0.0F, 0.0F), Collider2DInverseBodyRotation(*transform));
        Matrix4x4f withoutTranslation = localToWorld;
        // Elements 12 to 14 are the matrix's translation.
        withoutTranslation[12] = 0.0F;
        withoutTranslation[13] = 0.0F;
        withoutTranslation[14] = 0.0F;
        matrix = rotation * withoutTranslation;
        return;
    }

    for (Transform* ancestor = transform->GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent())
    {
        Rigidbody2D* found = Collider2DEligibleRigidbody(ancestor->GetGameObjectPtr(), ignoredRigidbody);
        if (found == nullptr)
            continue;
        body = found->GetBody();
        const Quaternionf inverse = Collider2DInverseBodyRotation(*ancestor);
        const Vector3f position = ancestor->GetPosition();
        Matrix4x4f undo;
        // The inverse of moving by position and then turning is the inverse turn with the
        // back-turned negative position. For an ancestor at (1, 0) turned 90 degrees, a collider
        // at (1, 2) lands at (2, 0) on the body. The ancestor's scale is not undone and stays in
        // the matrix.
        undo.SetTR(RotateVectorByQuaternion(inverse, -position), inverse);
        matrix = undo * localToWorld;
        return;
    }

    // With no rigid body, the fixtures sit on the ground body at their world positions.
    body = GetPhysicsGroundBody2D();
    matrix = localToWorld;
}

// Fills in def and creates either one fixture from def.shape or, when shapes is given, one for
// each entry. Box2D clones the shapes, so the caller still owns its own. Nothing is created
// without a body or while the collider is disabled or inactive.
void Collider2D::FinalizeCreate(const Matrix4x4f& matrix, b2FixtureDef& def, b2Body* body, const dynamic_array<b2Shape*>* shapes)
{
    PROFILER_AUTO(gCollider2DShapeGeneration);
    if (body == nullptr || !IsGameObjectActiveForCollider() || !GetEnabled())
        return;
    SyncJobsBeforeWorldWrite2D();
    GetColliderMaterialState(def.friction, def.restitution);
    Rigidbody2D* rigidbody = static_cast<Rigidbody2D*>(body->GetUserData());
    // The collider's density matters just when the rigid body derives its mass from its colliders;
    // otherwise 1 is used.
    def.density = rigidbody != nullptr && rigidbody->GetUseAutoMass() ? m_Density : 1.0F;
    def.userData = this;
    def.isSensor = m_IsTrigger;

    if (shapes != nullptr)
    {
        // Room for the full list is set aside first, so the pushes below do not have to grow the
        // array.
        m_Shapes.reserve(shapes->size());
        for (b2Shape* shape : *shapes)
        {
            b2FixtureDef copy = def;
            copy.shape = shape;
            // A shape that yields no fixture is skipped, so m_Shapes holds no null and can be
            // shorter than the input.
            if (b2Fixture* fixture = body->CreateFixture(&copy, false))
                m_Shapes.push_back(fixture);
        }
    }
    else if (b2Fixture* fixture = body->CreateFixture(&def, true))
        m_Shapes.push_back(fixture);
    // One pass after the last fixture covers both branches.
    body->ResetMassData();

    // What TransformChanged compares against to decide whether a rebuild is needed.
    m_ColliderTransformation = matrix;
    m_AttachedBodyScale = Collider2DAttachedBodyScale(body);
}

void Collider2D::GetColliderMaterialState(float& friction, float& bounciness) const
{
    GetPhysicsMaterial2DState(m_Material, friction, bounciness);
}

// The fixtures stay as they are and just their contact filtering is run again, which is cheaper
// than a rebuild and enough for a layer change.
void Collider2D::RecalculateContacts()
{
    PROFILER_AUTO(gCollider2DRecalculateContacts);
    SyncJobsBeforeWorldWrite2D();
    for (b2Fixture* fixture : m_Shapes)
        fixture->Refilter();
    if (b2Body* body = GetAttachedBody())
        body->Wake();
}

void Collider2D::LayerChanged()
{
    PROFILER_AUTO(gCollider2DLayerChanged);
    RecalculateContacts();
}

// While attached, the body's user data gives the answer. With findWhenDetached the hierarchy is
// searched instead, and there inactive rigid bodies and those without a Box2D body count too,
// unlike in CalculateColliderTransformation.
Rigidbody2D* Collider2D::GetAttachedRigidbody(bool findWhenDetached) const
{
    b2Body* body = GetAttachedBody();
    if (body != nullptr && body->GetType() != b2_staticBody)
        return static_cast<Rigidbody2D*>(body->GetUserData());
    if (!findWhenDetached)
        return nullptr;
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    if (Norvo::Component* own = gameObject->QueryComponentExactTypeImplementation(Rigidbody2D::kClassID))
        return static_cast<Rigidbody2D*>(own);
    Transform* transform = Collider2DTransform(*this);
    for (Transform* ancestor = transform != nullptr ? transform->GetParent() : nullptr; ancestor != nullptr;
         ancestor = ancestor->GetParent())
        if (Norvo::GameObject* above = ancestor->GetGameObjectPtr())
            if (Norvo::Component* found = above->QueryComponentExactTypeImplementation(Rigidbody2D::kClassID))
                return static_cast<Rigidbody2D*>(found);
    return nullptr;
}

// Null while there are no fixtures. Without a rigid body this is the ground body, which is why
// callers test for a static type before they use the user data.
b2Body* Collider2D::GetAttachedBody() const { return m_Shapes.empty() ? nullptr : m_Shapes[0]->GetBody(); }

// True as soon as one fixture contains the point. Edge and chain shapes have no inside in Box2D
// and never contain one.
bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    if (!IsGameObjectActiveForCollider() || m_Shapes.empty() || !IsFinite(point.x) || !IsFinite(point.y))
        return false;
    const b2Vec2 p(point.x, point.y);
    for (const b2Fixture* fixture : m_Shapes)
        if (fixture->TestPoint(p))
            return true;
    return false;
}

AABB Collider2D::GetBounds() const
{
    Transform* transform = Collider2DTransform(*this);
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0F, 0.0F, 0.0F);
    // Without fixtures the result is an empty box at the object's position.
    if (m_Shapes.empty())
        return AABB(position, Vector3f(0.0F, 0.0F, 0.0F));
    // Starts inverted, so the first child box replaces both corners.
    b2Vec2 lower(b2_maxFloat, b2_maxFloat);
    b2Vec2 upper(-b2_maxFloat, -b2_maxFloat);
    for (const b2Fixture* fixture : m_Shapes)
    {
        const b2Shape* shape = fixture->GetShape();
        const b2Transform& xf = fixture->GetBody()->GetTransform();
        for (int child = 0; child < shape->GetChildCount(); ++child)
        {
            b2AABB box;
            shape->ComputeAABB(&box, xf, child);
            // Edges and polygons carry a skin the box should not show.
            if (shape->GetType() == b2Shape::e_edge || shape->GetType() == b2Shape::e_polygon)
            {
                box.lowerBound += b2Vec2(shape->m_radius, shape->m_radius);
                box.upperBound -= b2Vec2(shape->m_radius, shape->m_radius);
            }
            // A circle's radius is its true size, so unlike the skin above it stays in the box.
            lower = b2Min(lower, box.lowerBound);
            upper = b2Max(upper, box.upperBound);
        }
    }
    // AABB takes a centre and half extents: corners (-1, 0) and (3, 2) give centre (1, 1) and
    // extents (2, 1). The depth is flat, at the object's z.
    return AABB(Vector3f((lower.x + upper.x) * 0.5F, (lower.y + upper.y) * 0.5F, position.z),
                Vector3f((upper.x - lower.x) * 0.5F, (upper.y - lower.y) * 0.5F, 0.0F));
}

bool Collider2D::IsTouching(Collider2D* other) const
{
    // A collider never counts as touching itself.
    if (other == nullptr || other == this)
        return false;
    Physics2DManager* manager = GetPhysicsManager2D();
    return manager != nullptr && manager->IsTouching(const_cast<Collider2D*>(this), other);
}

bool Collider2D::IsTouchingLayers(int layerMask) const
{
    Physics2DManager* manager = GetPhysicsManager2D();
    return manager != nullptr && manager->IsTouchingLayers(const_cast<Collider2D*>(this), layerMask);
}

// Without an auto-mass rigid body the call warns and changes nothing, since the fixtures then use
// a density of 1. This test also ensures that body is not null further down.
void Collider2D::SetDensity(float density)
{
    b2Body* body = GetAttachedBody();
    Rigidbody2D* rigidbody = body != nullptr && body->GetType() != b2_staticBody ? static_cast<Rigidbody2D*>(body->GetUserData()) : nullptr;
    if (rigidbody == nullptr || !rigidbody->GetUseAutoMass())
    {
        DebugStringToFile("Density cannot be set on the collider unless it is attached to a rigid-body that is using auto-mass.",
                          0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    if (IsNAN(density))
        return;
    SyncJobsBeforeWorldWrite2D();
    m_Density = std::min(std::max(density, 0.0F), kCollider2DMaxDensity);
    for (b2Fixture* fixture : m_Shapes)
        fixture->SetDensity(m_Density);
    // In Box2D, setting a fixture's density does not update the body's mass, so it must be asked
    // for.
    body->ResetMassData();
    body->Wake();
}

PhysicsMaterial2D* Collider2D::GetMaterial() const { return m_Material; }

void Collider2D::SetMaterial(PhysicsMaterial2D* material)
{
    // Compares ids, with 0 standing for no material, so setting the same one again does nothing.
    if (m_Material.GetInstanceID() == (material != nullptr ? material->GetInstanceID() : 0))
        return;
    m_Material = material;
    if (m_Shapes.empty())
        return;
    float friction = 0.0F;
    float bounciness = 0.0F;
    GetColliderMaterialState(friction, bounciness);
    // Friction and bounce can be changed on live fixtures, so no rebuild is needed.
    for (b2Fixture* fixture : m_Shapes)
    {
        fixture->SetFriction(friction);
        fixture->SetRestitution(bounciness);
    }
}

void Collider2D::SetIsTrigger(bool trigger)
{
    if (trigger == m_IsTrigger)
        return;
    // The flag must be stored before the rebuild, because FinalizeCreate reads it for the new
    // fixtures.
    m_IsTrigger = trigger;
    RecreateCollider(true, nullptr);
}

void Collider2D::SetOffset(const Vector2f& offset)
{
    if (!IsFinite(offset.x) || !IsFinite(offset.y))
        return;
    // Both sides are squared, which avoids a square root. Moves of up to 0.00001 are dropped.
    if (SqrMagnitude(offset - m_Offset) <= kCollider2DChangeTolerance * kCollider2DChangeTolerance)
        return;
    m_Offset = offset;
    RecreateCollider(true, nullptr);
}

void Collider2D::TransformChanged(int flags)
{
    PROFILER_AUTO(gCollider2DTransformChanged);
    Physics2DManager* manager = GetPhysicsManager2D();
    // The manager can switch these messages off, and a collider that is not added has nothing to
    // move.
    if (!IsAddedToManager() || (manager != nullptr && !manager->IsTransformMessageEnabled()))
        return;
    if ((flags & kParentingChanged) != 0)
    {
        PROFILER_AUTO(gCollider2DParentChanged);
        b2Body* body = GetAttachedBody();
        Rigidbody2D* current = body != nullptr && body->GetType() != b2_staticBody ? static_cast<Rigidbody2D*>(body->GetUserData()) : nullptr;
        Rigidbody2D* wanted = Rigidbody2D::FindRigidbody(GetGameObjectPtr(), nullptr);
        // A new parent can mean another body even if the matrix happens to match, so the owners
        // are compared first. Null on both sides means the collider stays on the ground body.
        if (current != wanted)
        {
            RecreateCollider(true, nullptr);
            return;
        }
    }

    b2Body* body = nullptr;
    Matrix4x4f matrix;
    // A child moving along with its rigid body gets the same matrix as before and stops at the
    // test below. On the ground body the matrix is the world matrix, so a real move passes it.
    CalculateColliderTransformation(body, matrix, nullptr);
    const Vector3f scale = Collider2DAttachedBodyScale(body);
    const Vector3f scaleChange = scale - m_AttachedBodyScale;
    if (Dot(scaleChange, scaleChange) <= kCollider2DChangeTolerance * kCollider2DChangeTolerance &&
        CompareApproximately(m_ColliderTransformation, matrix, kCollider2DChangeTolerance))
        return;
    // Both branches rebuild in the same way; they differ in the profiler entry that takes the
    // time.
    if ((flags & kScaleChanged) != 0)
    {
        PROFILER_AUTO(gCollider2DScaleChanged);
        RecreateCollider(true, nullptr);
    }
    else if ((flags & (kPositionChanged | kRotationChanged)) != 0)
    {
        PROFILER_AUTO(gCollider2DPoseChanged);
        RecreateCollider(true, nullptr);
    }
}

void Collider2D::ComponentAdded(Norvo::Component* component)
{
    // The newest effector takes the link, and the one before it loses its records of this
    // collider.
    if (component != nullptr && component->IsDerivedFrom(Effector2D::kClassID))
        SetAttachedEffector(static_cast<Effector2D*>(component));
}

void Collider2D::ComponentRemoved(Norvo::Component* component)
{
    // Whichever effector left, the link goes: one effector per collider is the rule.
    if (component != nullptr && m_AttachedEffector != nullptr && component->IsDerivedFrom(Effector2D::kClassID))
        SetAttachedEffector(nullptr);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(Collider2D)
