// 10,000 closest-hit raycasts over a field of 1,000 static boxes: through the
// physics layer's scene `raycast` (filtering, clipping to the scene and hit
// conversion included), against Bullet's own `rayTest` with a closest-hit
// callback on a plain Bullet world holding the same boxes. Prints:
//   bench physics-raycast: <plain / ours> (±<spread>; ours <ms> ms, bullet <ms> ms)
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <vector>

#include "Benchmarks/RoundComparison.h"
#include "Benchmarks/RaycastBenchField.h"
#include "Platform/PhysicsSdk/PhysicsSdk.h"

namespace
{
    using namespace raycastbench;
    int g_OursHits = 0, g_PlainHits = 0;
}

int main()
{
    const Field field = MakeField();
    const std::vector<Box>& boxes = field.boxes;
    const std::vector<Ray>& rays = field.rays;

    physicssdk::Sdk* sdk = physicssdk::Sdk::create(physicssdk::SdkDesc());
    physicssdk::Material* material = sdk->createMaterial(0.6f, 0.6f, 0.0f);
    physicssdk::Scene* scene = sdk->createScene(physicssdk::SceneDesc());
    std::vector<physicssdk::RigidStatic*> actors;
    for (const Box& b : boxes)
    {
        auto* actor = sdk->createRigidStatic(physicssdk::Pose(physicssdk::Vec3(b.x, b.y, b.z), physicssdk::Quat()));
        actor->createShape(physicssdk::BoxGeometry(b.half, b.half, b.half), *material);
        scene->addActor(*actor);
        actors.push_back(actor);
    }
    // One step settles the broad phase as the engine's scenes are after loading.
    scene->simulate(0.02f);
    scene->fetchResults(true);

    PlainBulletBoxes plainWorld(boxes);

    BenchCandidate ours{[&] {
        g_OursHits = 0;
        for (const Ray& r : rays)
        {
            physicssdk::RaycastBuffer hit;
            g_OursHits += scene->raycast(physicssdk::Vec3(r.ox, r.oy, r.oz), physicssdk::Vec3(r.dx, r.dy, r.dz), kReach, hit);
        }
    }};
    BenchCandidate plain{[&] { g_PlainHits = plainWorld.CastAll(rays); }};
    MeasureRounds(7, ours, plain);
    // Bullet's default ray-versus-box cast is approximate on grazing rays, and
    // ours are clipped to the scene first: a few grazing hits differ.
    if (std::abs(g_OursHits - g_PlainHits) > kRays / 100)
        PrintBenchFailure("physics-raycast", "the two sides disagree: %d and %d hits", g_OursHits, g_PlainHits);
    ReportRounds("physics-raycast", ours, "bullet", plain);

    for (auto* actor : actors)
        actor->release();
    scene->release();
    material->release();
    sdk->release();
    return 0;
}
