// 10,000 closest-hit raycasts over a field of 1,000 static boxes: through the
// physics layer's scene `raycast` (filtering, clipping to the scene and hit
// conversion included), against Bullet's own `rayTest` with a closest-hit
// callback on a plain Bullet world holding the same boxes. Prints:
//   bench physics-raycast: <plain / ours> (ours <ms> ms, bullet <ms> ms)
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "Benchmarks/BestTimeComparison.h"
#include "Platform/PhysicsSdk/PhysicsSdk.h"

namespace
{
    constexpr int kBoxes = 1000;
    constexpr int kRays = 10000;
    constexpr float kReach = 200.0f;

    struct BenchBox
    {
        float x, y, z, half;
    };
    struct BenchRay
    {
        float ox, oy, oz, dx, dy, dz;
    };

    // A fixed pseudo-random field, the same for both sides.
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
    std::vector<BenchBox> boxes;
    for (int i = 0; i < kBoxes; ++i)
        boxes.push_back({NextUnit() * 100 - 50, NextUnit() * 10, NextUnit() * 100 - 50, 0.5f + NextUnit()});
    std::vector<BenchRay> rays;
    for (int i = 0; i < kRays; ++i)
    {
        float ox = NextUnit() * 120 - 60, oy = 20, oz = NextUnit() * 120 - 60;
        float tx = NextUnit() * 100 - 50, ty = NextUnit() * 5, tz = NextUnit() * 100 - 50;
        float dx = tx - ox, dy = ty - oy, dz = tz - oz, len = std::sqrt(dx * dx + dy * dy + dz * dz);
        rays.push_back({ox, oy, oz, dx / len, dy / len, dz / len});
    }

    physicssdk::Sdk* sdk = physicssdk::Sdk::create(physicssdk::SdkDesc());
    physicssdk::Material* material = sdk->createMaterial(0.6f, 0.6f, 0.0f);
    physicssdk::Scene* scene = sdk->createScene(physicssdk::SceneDesc());
    std::vector<physicssdk::RigidStatic*> actors;
    for (const BenchBox& b : boxes)
    {
        auto* actor = sdk->createRigidStatic(physicssdk::Pose(physicssdk::Vec3(b.x, b.y, b.z), physicssdk::Quat()));
        actor->createShape(physicssdk::BoxGeometry(b.half, b.half, b.half), *material);
        scene->addActor(*actor);
        actors.push_back(actor);
    }
    // One step settles the broad phase as the engine's scenes are after loading.
    scene->simulate(0.02f);
    scene->fetchResults(true);

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    std::vector<btCollisionObject*> objects;
    std::vector<btBoxShape*> shapes;
    for (const BenchBox& b : boxes)
    {
        auto* shape = new btBoxShape(btVector3(b.half, b.half, b.half));
        auto* object = new btCollisionObject();
        object->setCollisionShape(shape);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(b.x, b.y, b.z)));
        world.addCollisionObject(object, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
        objects.push_back(object);
        shapes.push_back(shape);
    }
    // One collision pass, as our scene's step gave its broad phase.
    world.performDiscreteCollisionDetection();

    BenchCandidate ours{[&] {
        g_OursHits = 0;
        for (const BenchRay& r : rays)
        {
            physicssdk::RaycastBuffer hit;
            g_OursHits += scene->raycast(physicssdk::Vec3(r.ox, r.oy, r.oz), physicssdk::Vec3(r.dx, r.dy, r.dz), kReach, hit);
        }
    }};
    BenchCandidate plain{[&] {
        g_PlainHits = 0;
        for (const BenchRay& r : rays)
        {
            btVector3 from(r.ox, r.oy, r.oz), to = from + btVector3(r.dx, r.dy, r.dz) * kReach;
            btCollisionWorld::ClosestRayResultCallback hit(from, to);
            world.rayTest(from, to, hit);
            g_PlainHits += hit.hasHit();
        }
    }};
    MeasureBestOf(7, ours, plain);
    // Bullet's default ray-versus-box cast is approximate on grazing rays, and
    // ours are clipped to the scene first: a few grazing hits differ.
    if (std::abs(g_OursHits - g_PlainHits) > kRays / 100)
        std::fprintf(stderr, "physics-raycast: the two sides disagree (%d and %d hits)\n", g_OursHits, g_PlainHits);
    ReportBestTimes("physics-raycast", ours, "bullet", plain);

    for (btCollisionObject* object : objects)
    {
        world.removeCollisionObject(object);
        delete object;
    }
    for (btBoxShape* shape : shapes)
        delete shape;
    for (auto* actor : actors)
        actor->release();
    scene->release();
    material->release();
    sdk->release();
    return 0;
}
