// The libbox2d 2.4.1 side of the 2D physics benchmark: a separate program,
// since that library has the same symbol names as our solver. Builds each
// scene of Physics2DBenchScene.h, settles it, then casts and queries on a
// fresh world of its boxes at the rest poses of the given file (those our
// solver settled them to), and prints for each scene
//   <scene> <step ms> <raycast ms> <query ms> <ray hits> <query reports>
// with each time the best of the given number of rounds.
//   box2d-peer-bench <rounds> <pose file>
#include "Benchmarks/Physics2DBenchScene.h"
#include <box2d/box2d.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
    using namespace Physics2DBenchScene;

    double PeerMilliseconds(std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    // The boxes at their start, or at the given poses.
    std::unique_ptr<b2World> PeerBuild(const Scene& scene, const std::vector<Pose>* poses = nullptr)
    {
        auto world = std::make_unique<b2World>(b2Vec2(0.0f, kGravityY));
        b2BodyDef groundDef;
        groundDef.position.Set(0.0f, -1.0f);
        b2Body* ground = world->CreateBody(&groundDef);
        b2PolygonShape groundShape;
        groundShape.SetAsBox(scene.groundHalfWidth, 1.0f);
        ground->CreateFixture(&groundShape, 0.0f);

        b2PolygonShape box;
        box.SetAsBox(kHalfSize, kHalfSize);
        for (size_t i = 0; i < scene.boxes.size(); ++i)
        {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            const Pose start = StartOf(scene, i, poses);
            def.position.Set(start.x, start.y);
            def.angle = start.angle;
            b2Body* body = world->CreateBody(&def);
            b2FixtureDef fixture;
            fixture.shape = &box;
            fixture.density = kDensity;
            fixture.friction = kFriction;
            body->CreateFixture(&fixture);
        }
        return world;
    }

    struct PeerClosestHit : b2RayCastCallback
    {
        int hits = 0;
        float ReportFixture(b2Fixture*, const b2Vec2&, const b2Vec2&, float fraction) override
        {
            ++hits;
            return fraction;
        }
    };

    struct PeerCounter : b2QueryCallback
    {
        int reports = 0;
        bool ReportFixture(b2Fixture*) override
        {
            ++reports;
            return true;
        }
    };
}

int main(int argc, char** argv)
{
    ScenePoses poses;
    if (argc != 3 || !ReadPoses(argv[2], poses))
    {
        std::fprintf(stderr, "box2d-peer-bench: no rest poses read from %s\n", argc == 3 ? argv[2] : "(no file given)");
        return 1;
    }
    const int rounds = std::atoi(argv[1]);
    for (const Scene& scene : AllScenes())
    {
        const auto rest = poses.find(scene.name);
        if (rest == poses.end() || rest->second.size() != scene.boxes.size())
        {
            std::fprintf(stderr, "box2d-peer-bench: %s has no rest pose for each of its %zu boxes in %s\n", scene.name,
                         scene.boxes.size(), argv[2]);
            return 1;
        }
        double bestStep = 1e30, bestRay = 1e30, bestQuery = 1e30;
        int rayHits = 0, queryReports = 0;
        const std::vector<Segment> rays = Rays(scene);
        const std::vector<Area> areas = Areas(scene);
        for (int round = 0; round < rounds; ++round)
        {
            std::unique_ptr<b2World> world = PeerBuild(scene);
            auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kSteps; ++i)
                world->Step(kTimeStep, kVelocityIterations, kPositionIterations);
            double step = PeerMilliseconds(start);
            world = PeerBuild(scene, &rest->second);

            PeerClosestHit closest;
            start = std::chrono::steady_clock::now();
            for (const Segment& r : rays)
                world->RayCast(&closest, b2Vec2(r.x1, r.y1), b2Vec2(r.x2, r.y2));
            double ray = PeerMilliseconds(start);

            PeerCounter counter;
            start = std::chrono::steady_clock::now();
            for (const Area& a : areas)
            {
                b2AABB aabb;
                aabb.lowerBound.Set(a.lowerX, a.lowerY);
                aabb.upperBound.Set(a.upperX, a.upperY);
                world->QueryAABB(&counter, aabb);
            }
            double query = PeerMilliseconds(start);

            if (step < bestStep)
                bestStep = step;
            if (ray < bestRay)
                bestRay = ray;
            if (query < bestQuery)
                bestQuery = query;
            rayHits = closest.hits;
            queryReports = counter.reports;
        }
        std::printf("%s %.3f %.3f %.3f %d %d\n", scene.name, bestStep, bestRay, bestQuery, rayHits, queryReports);
    }
    return 0;
}
