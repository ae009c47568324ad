// Our 2D solver against libbox2d 2.4.1 on the scenes of
// Physics2DBenchScene.h: 1,000 steps of each scene, then 100k ray casts and
// 100k box queries on a fresh world of the boxes where our steps left them,
// which the peer builds too, so that both cast against one tree. The peer runs as its own program
// (box2d-peer-bench: the library shares our symbol names) between our
// rounds, so that load from other processes falls on both alike. Prints
//   bench <name>: <peer / ours> (±<spread>; ours <ms> ms, box2d-2.4.1 <ms> ms)
// Then how a step's cost grows with the bodies: rows of 4-layer pyramids of
// 100, 1,000 and 10,000 boxes kept awake, cost per body and step:
//   figure physics2d-step-<n>: <us per body> us
//   bench physics2d-step-growth: <cost at 100 / cost at 10,000> (...)
#include "Benchmarks/BenchGrowth.h"
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "Benchmarks/Physics2DBenchScene.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2PolygonShape.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"
#include "External/Box2D/Box2D/Dynamics/b2WorldCallbacks.h"
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
    using namespace Physics2DBenchScene;

    const int kPhysics2DRounds = kMinBenchRounds;
    // Ten boxes to a pyramid; awake, so that every step solves every body.
    const int kGrowthLayers = 4;
    const int kGrowthPyramidBoxes = kGrowthLayers * (kGrowthLayers + 1) / 2;
    const int kGrowthWarmSteps = 10;
    // The best of a few short rounds of steps.
    const int kGrowthRounds = 3;
    const int kGrowthStepsPerRound = 5;
    const int kGrowthPasses = kMinBenchRounds;

    struct Physics2DTimes
    {
        // Each round's times.
        std::vector<double> step, ray, query;
        int rayHits = 0, queryReports = 0;

        void Keep(double s, double r, double q)
        {
            step.push_back(s);
            ray.push_back(r);
            query.push_back(q);
        }
    };

    double Physics2DMilliseconds(std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    // The boxes at their start, or at the given poses; each box's body is
    // added to `boxes` when given.
    std::unique_ptr<b2World> Physics2DBuild(const Scene& scene, bool allowSleep = true,
                                            const std::vector<Pose>* poses = nullptr,
                                            std::vector<b2Body*>* boxes = nullptr)
    {
        auto world = std::make_unique<b2World>(b2Vec2(0.0f, kGravityY));
        b2BodyDef groundDef;
        groundDef.position.Set(0.0f, -1.0f);
        b2Body* ground = world->CreateBody(&groundDef);
        b2PolygonShape groundShape;
        groundShape.SetAsBox(scene.groundHalfWidth, 1.0f);
        b2FixtureDef groundFixture;
        groundFixture.shape = &groundShape;
        ground->CreateFixture(&groundFixture, true);

        b2PolygonShape box;
        box.SetAsBox(kHalfSize, kHalfSize);
        for (size_t i = 0; i < scene.boxes.size(); ++i)
        {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            const Pose start = StartOf(scene, i, poses);
            def.position.Set(start.x, start.y);
            def.angle = start.angle;
            def.allowSleep = allowSleep;
            b2Body* body = world->CreateBody(&def);
            if (boxes != nullptr)
                boxes->push_back(body);
            b2FixtureDef fixture;
            fixture.shape = &box;
            fixture.density = kDensity;
            fixture.friction = kFriction;
            body->CreateFixture(&fixture, true);
        }
        return world;
    }

    struct Physics2DClosestHit : b2RayCastCallback
    {
        int hits = 0;
        float ReportFixture(b2Fixture*, const b2Vec2&, const b2Vec2&, float fraction) override
        {
            ++hits;
            return fraction;
        }
    };

    struct Physics2DCounter : b2QueryCallback
    {
        int reports = 0;
        bool ReportFixture(b2Fixture*) override
        {
            ++reports;
            return true;
        }
    };

    // Steps the scene, keeps where its boxes came to rest in `rest` the first
    // time, then casts and queries on a fresh world of them there.
    void Physics2DMeasureOurs(const Scene& scene, Physics2DTimes& times, std::vector<Pose>& rest)
    {
        const std::vector<Segment> rays = Rays(scene);
        const std::vector<Area> areas = Areas(scene);
        std::vector<b2Body*> boxes;
        std::unique_ptr<b2World> world = Physics2DBuild(scene, true, nullptr, &boxes);

        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSteps; ++i)
            world->Step(kTimeStep, kVelocityIterations, kPositionIterations);
        double step = Physics2DMilliseconds(start);
        if (rest.empty())
            for (const b2Body* body : boxes)
                rest.push_back({body->GetPosition().x, body->GetPosition().y, body->GetAngle()});
        world = Physics2DBuild(scene, true, &rest);

        Physics2DClosestHit closest;
        start = std::chrono::steady_clock::now();
        for (const Segment& r : rays)
            world->RayCast(&closest, b2Vec2(r.x1, r.y1), b2Vec2(r.x2, r.y2));
        double ray = Physics2DMilliseconds(start);

        Physics2DCounter counter;
        start = std::chrono::steady_clock::now();
        for (const Area& a : areas)
        {
            b2AABB aabb;
            aabb.lowerBound.Set(a.lowerX, a.lowerY);
            aabb.upperBound.Set(a.upperX, a.upperY);
            world->QueryAABB(&counter, aabb);
        }
        double query = Physics2DMilliseconds(start);

        times.Keep(step, ray, query);
        times.rayHits = closest.hits;
        times.queryReports = counter.reports;
    }

    // One run of the peer program; false when it could not be run.
    bool Physics2DMeasurePeer(const std::string& posePath, std::map<std::string, Physics2DTimes>& peer)
    {
        const std::string command = std::string(NORVO_BOX2D_PEER_BENCH) + " 1 " + posePath;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return false;
        char name[64];
        double step, ray, query;
        int hits, reports;
        int lines = 0;
        while (std::fscanf(pipe, "%63s %lf %lf %lf %d %d", name, &step, &ray, &query, &hits, &reports) == 6)
        {
            Physics2DTimes& times = peer[name];
            times.Keep(step, ray, query);
            times.rayHits = hits;
            times.queryReports = reports;
            ++lines;
        }
        return pclose(pipe) == 0 && lines > 0;
    }

    // One pass's cost per body and step, in microseconds.
    double Physics2DStepPerBody(int bodies)
    {
        const Scene scene = Pyramids("growth", bodies / kGrowthPyramidBoxes, kGrowthLayers);
        std::unique_ptr<b2World> world = Physics2DBuild(scene, false);
        for (int i = 0; i < kGrowthWarmSteps; ++i)
            world->Step(kTimeStep, kVelocityIterations, kPositionIterations);
        BenchCandidate steps{[&] {
            for (int i = 0; i < kGrowthStepsPerRound; ++i)
                world->Step(kTimeStep, kVelocityIterations, kPositionIterations);
        }};
        MeasureRounds(kGrowthRounds, {&steps});
        return steps.bestMs * 1000.0 / kGrowthStepsPerRound / double(scene.boxes.size());
    }

    void Physics2DReport(const char* kind, const char* scene, const std::vector<double>& ours, const std::vector<double>& peer)
    {
        char name[96];
        std::snprintf(name, sizeof(name), "physics2d-%s-%s", kind, scene);
        PrintBenchRounds(name, BenchSense::kLowerIsBetter, "ms", PairRounds(ours, peer), "box2d-2.4.1");
    }
}

int main()
{
    const std::vector<Scene> scenes = AllScenes();
    std::map<std::string, Physics2DTimes> ours, peer;
    ScenePoses rest;
    const char* temporary = std::getenv("TMPDIR");
    std::string posePath = std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") +
                           "/norvo-physics2d-poses-XXXXXX";
    const int poseFile = mkstemp(posePath.data());
    if (poseFile < 0)
    {
        PrintBenchFailure("physics2d", "no file for the rest poses could be made at %s", posePath.c_str());
        return 1;
    }
    close(poseFile);
    bool peerRan = true;
    for (int round = 0; round < kPhysics2DRounds && peerRan; ++round)
    {
        for (const Scene& scene : scenes)
            Physics2DMeasureOurs(scene, ours[scene.name], rest[scene.name]);
        if (round == 0 && !WritePoses(posePath.c_str(), rest))
        {
            unlink(posePath.c_str());
            PrintBenchFailure("physics2d", "the rest poses could not be written to %s", posePath.c_str());
            return 1;
        }
        peerRan = Physics2DMeasurePeer(posePath, peer);
    }
    unlink(posePath.c_str());
    if (!peerRan)
    {
        PrintBenchFailure("physics2d", "the peer %s did not run", NORVO_BOX2D_PEER_BENCH);
        return 1;
    }

    bool sameAnswers = true;
    for (const Scene& scene : scenes)
    {
        const Physics2DTimes& o = ours[scene.name];
        const Physics2DTimes& p = peer[scene.name];
        Physics2DReport("step", scene.name, o.step, p.step);
        Physics2DReport("raycast", scene.name, o.ray, p.ray);
        Physics2DReport("query", scene.name, o.query, p.query);
        std::printf("physics2d %s: %d boxes; ray hits ours %d, peer %d; query reports ours %d, peer %d\n", scene.name,
                    int(scene.boxes.size()), o.rayHits, p.rayHits, o.queryReports, p.queryReports);
        // One tree, the same rays: a count apart means one side skipped or
        // repeated work, and its times are not comparable.
        if (o.rayHits != p.rayHits || o.queryReports != p.queryReports)
        {
            PrintBenchFailure("physics2d", "%s: the two sides did not report the same hits on the same boxes",
                              scene.name);
            sameAnswers = false;
        }
    }
    std::printf("physics2d note: libbox2d 2.4.1 runs continuous collision for every non-bullet dynamic body against "
                "static ones; ours runs it only for pairs with a bullet, as the engine's solver does\n");

    const std::vector<int> bodies = {100, 1000, 10000};
    PrintBenchGrowth("physics2d-step", bodies, MeasurePerItemBySize(bodies, kGrowthPasses, Physics2DStepPerBody),
                     "us", "body");
    return sameAnswers ? 0 : 1;
}
