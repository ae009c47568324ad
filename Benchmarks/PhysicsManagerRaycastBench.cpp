// 10,000 closest-hit raycasts over a field of 1,000 static box colliders
// through `PhysicsManager::Raycast` (the query filter, the layer's ray and the
// hit conversion into RaycastHit included), against Bullet's own `rayTest`
// with a closest-hit callback on a plain Bullet world holding the same boxes.
// Prints:
//   bench physics-manager-raycast: <plain / ours> (ours <ms> ms, bullet <ms> ms)
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "Benchmarks/BestTimeComparison.h"
#include "Runtime/BaseClasses/ClassRegistration/ObjectModelStartup.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsServices.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    constexpr int kBoxes = 1000;
    constexpr int kRays = 10000;
    constexpr float kReach = 200.0f;

    struct BenchBox
    {
        float x, y, z, half;
    };

    uint32_t g_Seed = 12345;
    float NextUnit()
    {
        g_Seed = g_Seed * 1664525u + 1013904223u;
        return (g_Seed >> 8) * (1.0f / 16777216.0f);
    }

    int g_OursHits = 0, g_PlainHits = 0;
}

int main()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    InitializeObjectModel();
    CreateJobSystem();
    if (CreateGameManagerInContext(ManagerContext::kTagManager) != nullptr)
        GetTagManager().RegisterDefaultTagsAndLayerMasks();
    CreateGameManagerInContext(ManagerContext::kTimeManager);
    if (!CreatePhysicsServices() || CreateGameManagerInContext(ManagerContext::kPhysicsManager) == nullptr)
    {
        std::printf("bench physics-manager-raycast: FAILED (no physics services)\n");
        return 1;
    }

    std::vector<BenchBox> boxes;
    for (int i = 0; i < kBoxes; ++i)
        boxes.push_back({NextUnit() * 100 - 50, NextUnit() * 10, NextUnit() * 100 - 50, 0.5f + NextUnit()});
    std::vector<Ray> rays;
    for (int i = 0; i < kRays; ++i)
    {
        Vector3f origin(NextUnit() * 120 - 60, 20, NextUnit() * 120 - 60);
        Vector3f target(NextUnit() * 100 - 50, NextUnit() * 5, NextUnit() * 100 - 50);
        rays.push_back(Ray(origin, Normalize(target - origin)));
    }

    std::vector<Norvo::GameObject*> objects;
    for (const BenchBox& b : boxes)
    {
        Norvo::GameObject& gameObject = CreateGameObject("Box", "Transform", nullptr);
        gameObject.GetTransformPtr()->SetPosition(Vector3f(b.x, b.y, b.z));
        AddComponents(gameObject, "BoxCollider", nullptr);
        static_cast<BoxCollider*>(gameObject.QueryComponentImplementation(BoxCollider::kClassID))
            ->SetSize(Vector3f(2 * b.half, 2 * b.half, 2 * b.half));
        objects.push_back(&gameObject);
    }
    // One step settles the broad phase as a loaded scene's is.
    GetTimeManager().SetFixedDeltaTime(0.02f);
    GetPhysicsManager().FixedUpdate();

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    std::vector<btCollisionObject*> plainObjects;
    std::vector<btBoxShape*> shapes;
    for (const BenchBox& b : boxes)
    {
        auto* shape = new btBoxShape(btVector3(b.half, b.half, b.half));
        auto* object = new btCollisionObject();
        object->setCollisionShape(shape);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(b.x, b.y, b.z)));
        world.addCollisionObject(object, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
        plainObjects.push_back(object);
        shapes.push_back(shape);
    }
    world.performDiscreteCollisionDetection();

    PhysicsManager& manager = GetPhysicsManager();
    BenchCandidate ours{[&] {
        g_OursHits = 0;
        for (const Ray& ray : rays)
        {
            RaycastHit hit;
            g_OursHits += manager.Raycast(ray, kReach, hit, -1, kQueryTriggerUseGlobal);
        }
    }};
    BenchCandidate plain{[&] {
        g_PlainHits = 0;
        for (const Ray& ray : rays)
        {
            const Vector3f& o = ray.GetOrigin();
            const Vector3f& d = ray.GetDirection();
            btVector3 from(o.x, o.y, o.z), to = from + btVector3(d.x, d.y, d.z) * kReach;
            btCollisionWorld::ClosestRayResultCallback hit(from, to);
            world.rayTest(from, to, hit);
            g_PlainHits += hit.hasHit();
        }
    }};
    MeasureBestOf(7, ours, plain);
    // Grazing rays on Bullet's approximate box cast may differ by a few.
    if (std::abs(g_OursHits - g_PlainHits) > kRays / 100)
        std::fprintf(stderr, "physics-manager-raycast: the two sides disagree (%d and %d hits)\n", g_OursHits, g_PlainHits);
    ReportBestTimes("physics-manager-raycast", ours, "bullet", plain);

    for (btCollisionObject* object : plainObjects)
    {
        world.removeCollisionObject(object);
        delete object;
    }
    for (btBoxShape* shape : shapes)
        delete shape;
    for (Norvo::GameObject* gameObject : objects)
        DestroyGameObjectHierarchy(*gameObject);
    return 0;
}
