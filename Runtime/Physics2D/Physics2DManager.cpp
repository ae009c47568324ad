#include "Runtime/Physics2D/Physics2DManager.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Interfaces/IParticleSystem.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Profiler/ProfilerStats.h"
#include <cmath>
#include <limits>

namespace
{
    const int kCollider2DClassID = 53;
    const size_t kIgnoredPairsInitialBuckets = 32;

    // The world, its ground body and the manager copied when it was made.
    struct Physics2DState
    {
        Physics2DManager* m_PhysicsManager = nullptr;
        b2World* m_World = nullptr;
        b2Body* m_GroundBody = nullptr;

        void CreateWorld(const Vector2f& gravity)
        {
            m_World = NORVO_NEW(b2World, kMemPhysics2D)(b2Vec2(gravity.x, gravity.y));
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
    Object::FindAllDerivedClasses(kCollider2DClassID, m_ColliderClassIDs, true);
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

// The ray-cast slots are the queries'; until they exist nothing is hit.
bool Physics2DManager::Raycast(const Ray&, float, int, RaycastHit2D&)
{
    return false;
}

Norvo::GameObject* Physics2DManager::GetGameObjectForRaycastHit(const RaycastHit2D&)
{
    return nullptr;
}

void Physics2DManager::BatchIntersect(const dynamic_array<BatchedRaycast>&, dynamic_array<BatchedRaycastResult>&, unsigned int, int)
{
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
    g_Physics2DState->m_PhysicsManager = static_cast<Physics2DManager*>(GetIPhysics2D());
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

void SyncJobsBeforeWorldWrite2D()
{
    if (IParticleSystem* particles = GetIParticleSystem())
        particles->SyncJobs();
}
