// The world collision of one particle system of 1,000 particles, as its
// collision stage asks it each frame: one batch of 1,000 short falling segments
// through the raycast interface (candidates from the broad phase, the
// particle module's defaults: 256 shapes, dynamic bodies, interior hits), in
// levels of 100, 1,000 and 10,000 static box colliders on a 4 m grid around
// the particles' 16 m square. The peer casts the same segments one by one
// with Bullet's own closest-hit `rayTest` on a plain world of the same boxes.
// Prints:
//   bench particle-world-collision-<n>: <bullet / ours> (±<spread>; ours <ms> ms, bullet <ms> ms)
//   bench particle-world-collision-growth: <cost at 100 / cost at 10,000>
//       (±<spread>; ours <ns/ray at 10,000> ns/ray, linear <ns/ray at 100> ns/ray)
#include "Benchmarks/BenchGrowth.h"
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "Benchmarks/PhysicsBenchStartup.h"
#include "Benchmarks/RaycastBenchField.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/DynamicsRaycast.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsServices.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
    const int kParticles = 1000;
    const int kFramesPerRound = 20;
    const int kRounds = 15;
    const int kPasses = 3;
    const float kGridSpacing = 4.0F;
    const float kFrameDelta = 1.0F / 30.0F;

    struct Level
    {
        std::vector<raycastbench::Box> boxes;
        std::vector<Norvo::GameObject*> objects;
    };

    uint32_t NextRandom(uint32_t& seed)
    {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    }
    float NextUnit(uint32_t& seed) { return float(NextRandom(seed)) * (1.0F / 16777216.0F); }

    // A square grid of boxes centred on the origin, each 1 to 2 m wide.
    Level MakeLevel(int count)
    {
        Level level;
        uint32_t seed = 777;
        const int side = int(std::ceil(std::sqrt(float(count))));
        const float origin = -0.5F * kGridSpacing * float(side - 1);
        for (int i = 0; i < count; ++i)
        {
            const float x = origin + kGridSpacing * float(i % side), z = origin + kGridSpacing * float(i / side);
            level.boxes.push_back({x, 0.0F, z, 0.5F + 0.5F * NextUnit(seed)});
        }
        for (const raycastbench::Box& b : level.boxes)
        {
            Norvo::GameObject& gameObject = CreateGameObject("Box", "Transform", nullptr);
            gameObject.GetTransformPtr()->SetPosition(Vector3f(b.x, b.y, b.z));
            AddComponents(gameObject, "BoxCollider", nullptr);
            static_cast<BoxCollider*>(gameObject.QueryComponentImplementation(BoxCollider::kClassID))
                ->SetSize(Vector3f(2 * b.half, 2 * b.half, 2 * b.half));
            level.objects.push_back(&gameObject);
        }
        return level;
    }

    // A frame's motion of sparks falling onto the boxes' tops (at most 1 m
    // high) over the middle 16 m square; none starts inside a box, where
    // only ours would report a hit.
    dynamic_array<BatchedRaycast> MakeParticleSegments()
    {
        dynamic_array<BatchedRaycast> batch(kMemTempAlloc);
        uint32_t seed = 4242;
        for (int i = 0; i < kParticles; ++i)
        {
            const Vector3f from(16.0F * NextUnit(seed) - 8.0F, 1.01F + 0.6F * NextUnit(seed), 16.0F * NextUnit(seed) - 8.0F);
            const Vector3f velocity(4.0F * NextUnit(seed) - 2.0F, -3.0F - 12.0F * NextUnit(seed), 4.0F * NextUnit(seed) - 2.0F);
            BatchedRaycast segment;
            segment.index = uint32_t(i);
            segment.from = from;
            segment.to = from + velocity * kFrameDelta;
            segment.radius = 0.05F;
            batch.push_back(segment);
        }
        return batch;
    }

    // Each round's time per frame of ours and the peer in one level, in ms,
    // appended.
    bool MeasureLevel(int colliders, const dynamic_array<BatchedRaycast>& batch, std::vector<double>& oursMs,
                      std::vector<double>& peerMs)
    {
        Level level = MakeLevel(colliders);
        // One step settles the broad phase as a loaded scene's is.
        GetPhysicsManager().FixedUpdate();
        raycastbench::PlainBulletBoxes plainWorld(level.boxes);
        DynamicsRaycast raycast;
        dynamic_array<BatchedRaycastResult> results(kMemTempAlloc);
        results.resize_initialized(batch.size());
        int oursHits = 0, plainHits = 0;
        BenchCandidate ours{[&] {
            for (int frame = 0; frame < kFramesPerRound; ++frame)
                oursHits = raycast.BatchIntersect(batch, results, 0xFFFFFFFFu, true, 256, kQueryTriggerUseGlobal, true);
        }};
        BenchCandidate plain{[&] {
            for (int frame = 0; frame < kFramesPerRound; ++frame)
            {
                plainHits = 0;
                for (const BatchedRaycast& segment : batch)
                    plainHits += plainWorld.CastSegment(btVector3(segment.from.x, segment.from.y, segment.from.z),
                                                        btVector3(segment.to.x, segment.to.y, segment.to.z));
            }
        }};
        MeasureRounds(kRounds, ours, plain);
        for (Norvo::GameObject* gameObject : level.objects)
            DestroyGameObjectHierarchy(*gameObject);
        for (size_t round = 0; round < ours.roundMs.size() && round < plain.roundMs.size(); ++round)
        {
            oursMs.push_back(ours.roundMs[round] / kFramesPerRound);
            peerMs.push_back(plain.roundMs[round] / kFramesPerRound);
        }
        // Bullet's ray-versus-box cast is approximate on grazing rays.
        if (std::abs(oursHits - plainHits) > kParticles / 50)
        {
            std::fprintf(stderr, "level of %d: %d and %d hits\n", colliders, oursHits, plainHits);
            return false;
        }
        return oursHits > 0;
    }
}

int main()
{
    if (!StartPhysicsForBench("particle-world-collision-100"))
        return 1;
    GetTimeManager().SetFixedDeltaTime(0.02f);

    const dynamic_array<BatchedRaycast> batch = MakeParticleSegments();
    const int kLevels[] = {100, 1000, 10000};
    std::vector<double> oursMs[3], peerMs[3];
    // The levels take turns, pass after pass, so that the growth line
    // compares levels measured under the same load.
    for (int pass = 0; pass < kPasses; ++pass)
        for (int i = 0; i < 3; ++i)
        {
            if (!MeasureLevel(kLevels[i], batch, oursMs[i], peerMs[i]))
            {
                PrintBenchFailure("particle-world-collision-100", "the two sides disagree on the hits");
                return 1;
            }
        }
    std::vector<double> oursPerRay[3];
    for (int i = 0; i < 3; ++i)
    {
        char name[64];
        std::snprintf(name, sizeof(name), "particle-world-collision-%d", kLevels[i]);
        PrintBenchRounds(name, BenchSense::kLowerIsBetter, "ms", PairRounds(oursMs[i], peerMs[i]), "bullet");
        for (double ms : oursMs[i])
            oursPerRay[i].push_back(ms * 1e6 / kParticles);
    }
    // Cost per ray at 10,000 colliders against at 100: 1 grows not at all.
    PrintBenchGrowthRounds("particle-world-collision", oursPerRay[0], oursPerRay[2], "ns", "ray");
    return 0;
}
