#include <UnitTest++/UnitTest++.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/PhysicsSdk/PhysicsSdk.h"
#include "Platform/PhysicsSdk/TestSimulationEvents.h"

// The scene's list of bodies awake after a step, and its wake and sleep
// reports: what the engine's write-back walks.
namespace AwakeActorsTestsDetail
{
    using namespace physicssdk;

    constexpr float kStep = 0.02f;

    struct WakeAndSleepReports : physicssdk::testing::SimulationEventsIgnored
    {
        std::vector<Actor*> woken, slept;
        void onWake(Actor** actors, uint32_t count) override { woken.insert(woken.end(), actors, actors + count); }
        void onSleep(Actor** actors, uint32_t count) override { slept.insert(slept.end(), actors, actors + count); }
    };

    struct AwakeWorld
    {
        WakeAndSleepReports reports;
        Sdk* sdk = nullptr;
        Material* material = nullptr;
        Scene* scene = nullptr;
        std::vector<Actor*> actors;

        AwakeWorld()
        {
            sdk = Sdk::create(SdkDesc());
            if (!sdk)
                throw std::runtime_error("the physics services are started already");
            material = sdk->createMaterial(0.6f, 0.6f, 0.0f);
            SceneDesc sceneDesc;
            sceneDesc.gravity = Vec3(0, -9.81f, 0);
            sceneDesc.simulationEventCallback = &reports;
            scene = sdk->createScene(sceneDesc);
        }
        ~AwakeWorld()
        {
            for (Actor* actor : actors)
                actor->release();
            scene->release();
            material->release();
            sdk->release();
        }

        RigidDynamic* Body(const Vec3& at)
        {
            RigidDynamic* body = sdk->createRigidDynamic(Pose(at, Quat()));
            body->createShape(BoxGeometry(0.5f, 0.5f, 0.5f), *material);
            scene->addActor(*body);
            actors.push_back(body);
            return body;
        }

        void Step()
        {
            reports.woken.clear();
            reports.slept.clear();
            scene->simulate(kStep);
            scene->fetchResults(true);
        }

        std::vector<Actor*> Awake() const
        {
            Actor* const* list = nullptr;
            uint32_t dynamicCount = 0;
            const uint32_t count = scene->getAwakeActors(list, dynamicCount);
            return std::vector<Actor*>(list, list + count);
        }
    };

    bool Holds(const std::vector<Actor*>& actors, const Actor* actor)
    {
        return std::find(actors.begin(), actors.end(), actor) != actors.end();
    }
}

SUITE(AwakeActorsTests)
{
    using namespace AwakeActorsTestsDetail;

    // Each way a body wakes or sleeps between steps shows in the list after
    // the next step, with one report of the change; a body whose state
    // stands gets none.
    TEST(AwakeList_FollowsEveryWayABodyWakesOrSleeps_WithOneReportPerChange)
    {
        struct Case
        {
            const char* name;
            bool startsAwake;
            void (*change)(RigidDynamic& body);
            bool awakeAfter;
        } const cases[] = {
            {"wakeUp", false, [](RigidDynamic& body) { body.wakeUp(); }, true},
            {"addForce", false, [](RigidDynamic& body) { body.addForce(Vec3(0, 5, 0)); }, true},
            {"setLinearVelocity", false, [](RigidDynamic& body) { body.setLinearVelocity(Vec3(1, 0, 0)); }, true},
            {"setGlobalPose", false, [](RigidDynamic& body) { body.setGlobalPose(Pose(Vec3(0, 30, 0), Quat())); },
             true},
            {"kinematic", false, [](RigidDynamic& body) { body.setRigidBodyFlag(kRigidBodyKinematic, true); }, true},
            {"putToSleep", true, [](RigidDynamic& body) { body.putToSleep(); }, false},
            {"nothing asleep", false, [](RigidDynamic&) {}, false},
            {"nothing awake", true, [](RigidDynamic&) {}, true},
        };
        for (const Case& row : cases)
        {
            AwakeWorld world;
            RigidDynamic* body = world.Body(Vec3(0, 20, 0));
            RigidDynamic* other = world.Body(Vec3(5, 20, 0));
            world.Step();
            // A new body is awake from its first step, without a wake report.
            CHECK_EQUAL(0u, world.reports.woken.size());
            CHECK(Holds(world.Awake(), body));
            if (!row.startsAwake)
            {
                body->putToSleep();
                world.Step();
                CHECK_EQUAL(std::string(row.name) + " slept",
                            std::string(row.name) + (Holds(world.reports.slept, body) ? " slept" : " -"));
            }
            row.change(*body);
            world.Step();
            const std::string name = row.name;
            CHECK_EQUAL(name + (row.awakeAfter ? " listed" : " not listed"),
                        name + (Holds(world.Awake(), body) ? " listed" : " not listed"));
            const bool changed = row.awakeAfter != row.startsAwake;
            const auto& reported = row.awakeAfter ? world.reports.woken : world.reports.slept;
            CHECK_EQUAL(name + (changed ? " reported once" : " unreported"),
                        name + (std::count(reported.begin(), reported.end(), body) == (changed ? 1 : 0)
                                    ? (changed ? " reported once" : " unreported")
                                    : " reported wrong"));
            CHECK(Holds(world.Awake(), other));
            CHECK(!Holds(world.reports.woken, other) && !Holds(world.reports.slept, other));
        }
    }

    // A body taken out of the scene leaves the list at once; the others stay.
    TEST(RemovedBody_LeavesTheAwakeListAtOnce)
    {
        AwakeWorld world;
        std::vector<RigidDynamic*> bodies;
        for (int i = 0; i < 4; ++i)
            bodies.push_back(world.Body(Vec3(float(3 * i), 20, 0)));
        world.Step();
        CHECK_EQUAL(4u, world.Awake().size());
        world.scene->removeActor(*bodies[1]);
        std::vector<Actor*> awake = world.Awake();
        CHECK_EQUAL(3u, awake.size());
        CHECK(!Holds(awake, bodies[1]));
        CHECK(Holds(awake, bodies[0]) && Holds(awake, bodies[2]) && Holds(awake, bodies[3]));
        world.scene->removeActor(*bodies[3]);
        awake = world.Awake();
        CHECK_EQUAL(2u, awake.size());
        CHECK(Holds(awake, bodies[0]) && Holds(awake, bodies[2]));
        Actor* const* list = nullptr;
        uint32_t dynamicCount = 0;
        world.scene->getAwakeActors(list, dynamicCount);
        CHECK_EQUAL(2u, dynamicCount);
        world.scene->addActor(*bodies[1]);
        world.scene->addActor(*bodies[3]);
    }
}
