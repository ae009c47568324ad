/*
 * Sets up the world a collider test runs in and takes it down again. The constructor fills the
 * physics manager slot if it is empty, NewObject makes and records game objects, Step drives the
 * manager, and the destructor destroys the recorded hierarchies before it empties the slot. The
 * free functions read geometry back from a live shape, with zeros when it is of another kind, or
 * add a height field to a collider's actor.
 */
#include "Runtime/Dynamics/ColliderTestFixture.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Platform/PhysicsSdk/PhysicsSdk.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/ColliderPhysicsTypes.h"
#include "Runtime/Input/TimeManager.h"
#include <cstdarg>

ColliderTestFixture::ColliderTestFixture()
{
    // Bodies and colliders read their settings from the manager in its slot.
    if (GetPhysicsManagerPtr() == nullptr)
    {
        m_OwnManager = NewTestObject<PhysicsManager>(true);
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, m_OwnManager);
    }
}

ColliderTestFixture::~ColliderTestFixture()
{
    // Tests re-parent: whatever is a root now goes with its hierarchy.
    for (size_t i = m_Created.size(); i-- > 0;)
    {
        Norvo::GameObject* gameObject = m_Created[i];
        // Entries already destroyed, for instance with a root handled earlier in this loop, read
        // as null and are passed over; children are left to their root.
        if (gameObject != nullptr && gameObject->GetTransformPtr()->GetParent() == nullptr)
            DestroyGameObjectHierarchy(*gameObject);
    }
    m_Created.clear();
    // A manager that was in the slot before the fixture stays there.
    if (m_OwnManager != nullptr && GetManagerPtrFromContext(ManagerContext::kPhysicsManager) == m_OwnManager)
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
}

Norvo::GameObject& ColliderTestFixture::NewObject(const char* name, const Vector3f& position, Norvo::GameObject* parent,
                                                  const char* firstComponent, ...)
{
    Norvo::GameObject& gameObject = CreateGameObject(name, "Transform", nullptr);
    Transform& transform = *gameObject.GetTransformPtr();
    // Parent, then position, then components: the position is set under the final parent, and a
    // collider is added to an object already in its place.
    if (parent != nullptr)
        transform.SetParent(parent->GetTransformPtr(), kWorldPositionStays);
    m_Created.push_back(PPtr<Norvo::GameObject>(&gameObject));
    transform.SetPosition(position);
    if (firstComponent != nullptr)
    {
        va_list rest;
        va_start(rest, firstComponent);
        AddComponentsFromVAList(gameObject, firstComponent, rest);
        va_end(rest);
    }
    return gameObject;
}

void ColliderTestFixture::Step(int count, float dt)
{
    // FixedUpdate takes no step length, so dt goes through the time manager and stays set there
    // afterwards.
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetFixedDeltaTime(dt);
    for (int i = 0; i < count; ++i)
        GetPhysicsManager().FixedUpdate();
}

physicssdk::Shape* AddTestHeightFieldShape(Collider& collider, int16_t height, float cell)
{
    physicssdk::Shape* own = collider.GetShape();
    physicssdk::Sdk* sdk = GetPhysicsSdk();
    if (own == nullptr || sdk == nullptr)
        return nullptr;
    const int16_t samples[9] = {height, height, height, height, height, height, height, height, height};
    physicssdk::HeightFieldDesc desc;
    desc.rows = 3;
    desc.columns = 3;
    desc.samples = samples;
    physicssdk::HeightField* field = sdk->createHeightField(&desc);
    physicssdk::Material* material = nullptr;
    if (field == nullptr || own->getMaterials(&material, 1) != 1 || material == nullptr)
    {
        if (field != nullptr)
            field->release();
        return nullptr;
    }
    physicssdk::HeightFieldGeometry geometry(field, 1.0F, cell, cell);
    physicssdk::Shape* terrain = own->getActor()->createShape(geometry, *material);
    // The shape holds the field.
    field->release();
    if (terrain == nullptr)
        return nullptr;
    // With the same userData and filter data, hits and contacts on the terrain resolve to the
    // collider. The collider's own shape leaves queries last, so an earlier failure leaves it as
    // it was.
    terrain->userData = &collider;
    terrain->setQueryFilterData(own->getQueryFilterData());
    terrain->setSimulationFilterData(own->getSimulationFilterData());
    own->setFlag(physicssdk::kShapeSceneQuery, false);
    return terrain;
}

Vector3f ShapeLocalPosition(const physicssdk::Shape& shape)
{
    return FromSdk(shape.getLocalPose().p);
}

Vector3f ShapeBoxHalfExtents(const physicssdk::Shape& shape)
{
    physicssdk::BoxGeometry box;
    return shape.getBoxGeometry(box) ? FromSdk(box.halfExtents) : Vector3f::zero;
}

float ShapeSphereRadius(const physicssdk::Shape& shape)
{
    physicssdk::SphereGeometry sphere;
    return shape.getSphereGeometry(sphere) ? sphere.radius : 0.0F;
}

Vector2f ShapeCapsuleRadiusAndHalfHeight(const physicssdk::Shape& shape)
{
    physicssdk::CapsuleGeometry capsule;
    return shape.getCapsuleGeometry(capsule) ? Vector2f(capsule.radius, capsule.halfHeight) : Vector2f(0.0F, 0.0F);
}
