#include "Runtime/Physics2D/Physics2DManager.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/IParticleSystem.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/ContactFilter2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Profiler/ProfilerStats.h"
#include <cmath>
#include <limits>

namespace
{
    const size_t kIgnoredPairsInitialBuckets = 32;

    // The world, its ground body, the manager copied when it was made, and
    // the world's listener and filter.
    struct Physics2DState
    {
        Physics2DManager* m_PhysicsManager = nullptr;
        b2World* m_World = nullptr;
        b2Body* m_GroundBody = nullptr;
        CollisionListener2D m_CollisionListener;
        ContactFilter2D m_ContactFilter;

        void CreateWorld(const Vector2f& gravity)
        {
            m_World = NORVO_NEW(b2World, kMemPhysics2D)(b2Vec2(gravity.x, gravity.y));
            m_World->SetContactListener(&m_CollisionListener);
            m_World->SetContactFilter(&m_ContactFilter);
            b2BodyDef groundDef;
            m_GroundBody = m_World->CreateBody(&groundDef);
        }

        void DestroyWorld()
        {
            if (m_World == nullptr)
                return;
            m_World->DestroyBody(m_GroundBody);
            NORVO_DELETE(m_World, kMemPhysics2D);
            m_GroundBody = nullptr;
        }

        // Only an empty world is replaced: components hold pointers into it.
        void RecreateWorld()
        {
            if (m_World == nullptr || m_World->GetBodyCount() > 1 || m_World->GetJointCount() > 0)
                return;
            if (m_GroundBody->GetFixtureList() != nullptr || m_GroundBody->GetJointList() != nullptr)
                return;
            DestroyWorld();
            Physics2DSettings* settings = GetPhysics2DSettingsPtr();
            CreateWorld(settings != nullptr ? settings->GetGravity() : Vector2f(0.0f, -9.81f));
        }
    };

    Physics2DState* g_Physics2DState = nullptr;

    void Physics2DFixedUpdateSlot()
    {
        if (g_Physics2DState != nullptr && g_Physics2DState->m_PhysicsManager != nullptr)
            g_Physics2DState->m_PhysicsManager->FixedUpdate();
    }

    void Physics2DDynamicUpdateSlot()
    {
        if (g_Physics2DState != nullptr && g_Physics2DState->m_PhysicsManager != nullptr)
            g_Physics2DState->m_PhysicsManager->DynamicUpdate();
    }

    // Milliseconds as integer nanoseconds, held at the int32 range.
    int32_t SaturatedNanoseconds(float milliseconds)
    {
        const double value = double(milliseconds) * 1000000.0;
        if (!(value == value))
            return 0;
        if (value >= double(std::numeric_limits<int32_t>::max()))
            return std::numeric_limits<int32_t>::max();
        if (value <= double(std::numeric_limits<int32_t>::min()))
            return std::numeric_limits<int32_t>::min();
        return int32_t(value);
    }
}

Physics2DManager::Physics2DManager()
    : m_IgnoredColliderPairs(kIgnoredPairsInitialBuckets),
      m_ColliderClassIDs(kMemPhysics2D),
      m_TransformMessageEnabled(true),
      m_UpdateListsDirty(true)
{
    Object::FindAllDerivedClasses(Collider2D::kClassID, m_ColliderClassIDs, true);
}

Physics2DManager::~Physics2DManager() = default;

void Physics2DManager::GetProfilerStats(Physics2DStats& stats)
{
    b2World* world = IsPhysicsWorld2DAvailable() ? GetPhysicsWorld2D() : nullptr;
    if (world == nullptr)
        return;
    stats.activeBodyCount = stats.sleepingBodyCount = stats.dynamicBodyCount = stats.kinematicBodyCount = 0;
    stats.discreteBodyCount = stats.continuousBodyCount = 0;
    stats.activeShapeCount = stats.sleepingShapeCount = stats.staticShapeCount = 0;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        const int32_t fixtures = body->GetFixtureCount();
        if (body->GetType() == b2_staticBody)
        {
            stats.staticShapeCount += fixtures;
            continue;
        }
        if (body->GetType() == b2_kinematicBody)
            ++stats.kinematicBodyCount;
        else
            ++stats.dynamicBodyCount;
        if (body->IsAwake())
        {
            ++stats.activeBodyCount;
            stats.activeShapeCount += fixtures;
        }
        else
        {
            ++stats.sleepingBodyCount;
            stats.sleepingShapeCount += fixtures;
        }
        if (body->IsBullet())
            ++stats.continuousBodyCount;
        else
            ++stats.discreteBodyCount;
    }
    stats.totalBodyCount = world->GetBodyCount() - 1;
    stats.jointCount = world->GetJointCount();
    stats.contactCount = world->GetContactCount();
    const b2Profile& profile = world->GetProfile();
    stats.stepTime = SaturatedNanoseconds(profile.step);
    stats.collideTime = SaturatedNanoseconds(profile.collide);
    stats.solveTime = SaturatedNanoseconds(profile.solve);
    stats.solveInitTime = SaturatedNanoseconds(profile.solveInit);
    stats.solveVelocityTime = SaturatedNanoseconds(profile.solveVelocity);
    stats.solvePositionTime = SaturatedNanoseconds(profile.solvePosition);
    stats.broadphaseTime = SaturatedNanoseconds(profile.broadphase);
    stats.solveTOITime = SaturatedNanoseconds(profile.solveTOI);
}

uint32_t HashColliderPairIDs(uint32_t firstID, uint32_t secondID)
{
    const uint32_t h1 = 4097u * firstID + 2127912214u;
    const uint32_t h2 = h1 ^ secondID ^ (h1 >> 19) ^ 0xC761C23Cu;
    const uint32_t g = 33u * h2;
    return (g - 369570787u) ^ (512u * g - 1395695104u);
}

ColliderPair2D MakeColliderPair2D(Collider2D* a, Collider2D* b)
{
    if (a == nullptr || b == nullptr)
        return ColliderPair2D();
    if (b->GetInstanceID() < a->GetInstanceID())
        return ColliderPair2D{b, a};
    return ColliderPair2D{a, b};
}

size_t ColliderPairHash2D::operator()(const ColliderPair2D& pair) const
{
    const uint32_t first = pair.first != nullptr ? uint32_t(pair.first->GetInstanceID()) : 0u;
    const uint32_t second = pair.second != nullptr ? uint32_t(pair.second->GetInstanceID()) : 0u;
    return HashColliderPairIDs(first, second);
}

void Physics2DManager::AddRigidbodyUpdates(Rigidbody2D* body)
{
    const Norvo::GameObject* gameObject = body->GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    const int depth = transform != nullptr ? GetTransformDepth(*transform) : 0;
    m_RigidbodyUpdateLists[depth < kUpdateListCount - 1 ? depth : kUpdateListCount - 1].push_back(body->GetUpdateNode());
    m_UpdateListsDirty = true;
}

void Physics2DManager::RemoveRigidbodyUpdates(Rigidbody2D* body)
{
    body->GetUpdateNode().RemoveFromList();
    body->GetMovementState().m_InterpolationNode.RemoveFromList();
    m_UpdateListsDirty = true;
}

void Physics2DManager::AddEffectorUpdates(Effector2D* effector)
{
    m_EffectorUpdateList.push_back(effector->m_EffectorUpdateNode);
}

void Physics2DManager::RemoveEffectorUpdates(Effector2D* effector)
{
    effector->m_EffectorUpdateNode.RemoveFromList();
}

void Physics2DManager::AddJointBreakLimitUpdates(Joint2D* joint)
{
    m_JointBreakList.push_back(joint->m_JointBreakNode);
}

void Physics2DManager::RemoveJointBreakLimitUpdates(Joint2D* joint)
{
    joint->m_JointBreakNode.RemoveFromList();
}

bool Physics2DManager::IsTouching(Collider2D* a, Collider2D* b)
{
    CollisionListener2D* listener = GetCollisionListener2D();
    return a != nullptr && b != nullptr && a != b && listener != nullptr && listener->IsTouching(a, b);
}

bool Physics2DManager::IsTouchingLayers(Collider2D* collider, int layerMask)
{
    CollisionListener2D* listener = GetCollisionListener2D();
    return collider != nullptr && listener != nullptr && listener->IsTouchingLayers(collider, layerMask);
}

void Physics2DManager::SetColliderCollisions(Collider2D* collider, int contactMode)
{
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->SetColliderCollisions(collider, Collision2D::ContactMode(contactMode));
}

void Physics2DManager::DestroyColliderCollisions(Collider2D* collider)
{
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->DestroyColliderCollisions(collider);
}

void Physics2DManager::DestroyRigidbodyCollisions(Rigidbody2D* body)
{
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->DestroyRigidbodyCollisions(body);
}

void Physics2DManager::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore)
{
    if (a == nullptr || b == nullptr || a == b)
        return;
    const ColliderPair2D key = MakeColliderPair2D(a, b);
    if (ignore)
        m_IgnoredColliderPairs[key] = 1u;
    else
        m_IgnoredColliderPairs.erase(key);
    // Existing contacts pass the filter again at the next step.
    SyncJobsBeforeWorldWrite2D();
    key.first->RecalculateContacts();
    key.second->RecalculateContacts();
}

bool Physics2DManager::GetIgnoreCollision(Collider2D* a, Collider2D* b) const
{
    if (a == nullptr || b == nullptr || a == b)
        return false;
    return m_IgnoredColliderPairs.find(MakeColliderPair2D(a, b)) != m_IgnoredColliderPairs.end();
}

void Physics2DManager::DestroyColliderIgnoreCollisions(Collider2D* collider)
{
    for (IgnoredPairs::iterator it = m_IgnoredColliderPairs.begin(); it != m_IgnoredColliderPairs.end();)
    {
        if (it->first.first == collider || it->first.second == collider)
            it = m_IgnoredColliderPairs.erase(it);
        else
            ++it;
    }
}

void Physics2DManager::IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    if (Physics2DSettings* settings = GetPhysics2DSettingsPtr())
        settings->IgnoreLayerCollision(layer1, layer2, ignore);
    if (!IsPhysicsWorld2DAvailable())
        return;
    // Bodies of either layer renew their contacts, even for a refused layer.
    const uint32_t mask = (layer1 >= 0 && layer1 < 32 ? 1u << layer1 : 0u) | (layer2 >= 0 && layer2 < 32 ? 1u << layer2 : 0u);
    SyncJobsBeforeWorldWrite2D();
    for (b2Body* body = GetPhysicsWorld2D()->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        Rigidbody2D* rigidbody = static_cast<Rigidbody2D*>(body->GetUserData());
        if (body->GetType() == b2_staticBody || rigidbody == nullptr || rigidbody->GetGameObjectPtr() == nullptr)
            continue;
        const unsigned layer = rigidbody->GetGameObjectPtr()->GetLayer();
        if (layer >= 32 || (mask & (1u << layer)) == 0)
            continue;
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
            fixture->Refilter();
    }
}

bool Physics2DManager::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    return settings != nullptr && settings->GetIgnoreLayerCollision(layer1, layer2);
}

b2World* GetPhysicsWorld2D()
{
    return g_Physics2DState->m_World;
}

b2Body* GetPhysicsGroundBody2D()
{
    return g_Physics2DState->m_GroundBody;
}

Physics2DManager* GetPhysicsManager2D()
{
    return g_Physics2DState != nullptr ? g_Physics2DState->m_PhysicsManager : nullptr;
}

bool IsPhysicsWorld2DAvailable()
{
    return g_Physics2DState != nullptr && g_Physics2DState->m_World != nullptr;
}

void InitializePhysicsManager2D()
{
    if (g_Physics2DState != nullptr)
        return;
    g_Physics2DState = NORVO_NEW(Physics2DState, kMemPhysics);
    // A stand-in interface of a test is not the manager.
    g_Physics2DState->m_PhysicsManager = dynamic_cast<Physics2DManager*>(GetIPhysics2D());
    g_Physics2DState->CreateWorld(Vector2f(0.0f, -9.81f));
    gPlayerLoopCallbacks.Physics2DFixedUpdate = &Physics2DFixedUpdateSlot;
    gPlayerLoopCallbacks.Physics2DUpdate = &Physics2DDynamicUpdateSlot;
}

void CleanupPhysicsManager2D()
{
    if (g_Physics2DState == nullptr)
        return;
    g_Physics2DState->DestroyWorld();
    g_Physics2DState->m_PhysicsManager = nullptr;
    if (gPlayerLoopCallbacks.Physics2DFixedUpdate == &Physics2DFixedUpdateSlot)
        gPlayerLoopCallbacks.Physics2DFixedUpdate = nullptr;
    if (gPlayerLoopCallbacks.Physics2DUpdate == &Physics2DDynamicUpdateSlot)
        gPlayerLoopCallbacks.Physics2DUpdate = nullptr;
    NORVO_DELETE(g_Physics2DState, kMemPhysics);
}

void RecreatePhysicsWorld2D()
{
    if (g_Physics2DState != nullptr)
        g_Physics2DState->RecreateWorld();
}

// The module's manager reaches the state even when the classes were
// initialised first (the test host does so).
void SetPhysicsManager2D(Physics2DManager* manager)
{
    if (g_Physics2DState != nullptr)
        g_Physics2DState->m_PhysicsManager = manager;
}

CollisionListener2D* GetCollisionListener2D()
{
    return g_Physics2DState != nullptr ? &g_Physics2DState->m_CollisionListener : nullptr;
}

void SyncJobsBeforeWorldWrite2D()
{
    if (IParticleSystem* particles = GetIParticleSystem())
        particles->SyncJobs();
}
