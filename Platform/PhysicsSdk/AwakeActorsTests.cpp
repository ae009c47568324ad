/*
 * Drives a real scene through short runs of steps and compares its awake list, its wake and sleep
 * reports, its statistics and its solver iteration count with tables of expected results.
 * AwakeWorld owns the services, one scene and the bodies, and its Step clears the recorded reports
 * before simulating, so what a test reads afterwards belongs to the latest step alone. The tests
 * change bodies between steps, step again, and look at what the scene then lists and reports.
 * Results are mostly compared as strings that carry the row's name, so a failure says which row
 * broke.
 */
#include <UnitTest++/UnitTest++.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/PhysicsSdk/BulletLayer.h"
#include "Platform/PhysicsSdk/PhysicsSdk.h"
#include "Platform/PhysicsSdk/TestSimulationEvents.h"

// The scene's list of bodies awake after a step, and its wake and sleep
// reports: what the engine's write-back walks.
namespace AwakeActorsTestsDetail
{
    using namespace physicssdk;

    // Seconds per step. From rest, one step of gravity gives a body 9.81 * 0.02 = 0.196 m/s, an
    // energy per mass of about 0.019, already above the default sleep threshold of 0.005. A
    // falling body therefore does not doze off by itself during a test, and sleep comes from
    // putToSleep.
    constexpr float kStep = 0.02f;

    // Records who woke and who slept by copying the actor pointers out of the callback: the arrays
    // handed in are the scene's own and are refilled by the next step.
    struct WakeAndSleepReports : physicssdk::testing::SimulationEventsIgnored
    {
        // Both grow with each report until Step clears them, so an actor reported twice in one
        // step shows up twice.
        std::vector<Actor*> woken, slept;
        void onWake(Actor** actors, uint32_t count) override { woken.insert(woken.end(), actors, actors + count); }
        void onSleep(Actor** actors, uint32_t count) override { slept.insert(slept.end(), actors, actors + count); }
    };

    // One set of services with one scene. Sdk::create gives null while other services are alive,
    // so two of these cannot exist at once; the tests with a fresh world per row declare it inside
    // the loop body, where it is destroyed before the next row starts.
    struct AwakeWorld
    {
        // The scene keeps a pointer to this member, so it has to outlive the scene. It does: the
        // destructor's body releases the scene before any member is destroyed.
        WakeAndSleepReports reports;
        Sdk* sdk = nullptr;
        Material* material = nullptr;
        Scene* scene = nullptr;
        // What the destructor releases. An actor created without Body has to be added here by
        // hand.
        std::vector<Actor*> actors;

        AwakeWorld()
        {
            sdk = Sdk::create(SdkDesc());
            // Throwing here leaks nothing: the destructor does not run for a half-built object,
            // and nothing has been created yet.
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
            // Users go before what they use: the actors take their shapes, and with them the
            // references to the material, then the scene goes, then the material, and the services
            // last.
            for (Actor* actor : actors)
                actor->release();
            scene->release();
            material->release();
            sdk->release();
        }

        // A unit cube (half extents of 0.5) at `at`, in the scene and owned by this world. Cubes
        // placed 3 apart leave a gap of 2, so they do not touch and each can sleep or wake without
        // its neighbours following.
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
            // Blocks until the step is done; the awake list and the reports are read after this.
            scene->fetchResults(true);
        }

        // A copy, because the scene rebuilds its own array after a step or a removal. With nothing
        // awake the scene gives a null list and a count of 0, which makes an empty vector.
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

    // The indices of `actors` among `bodies`, in the bodies' order: "0 3".
    std::string Named(const std::vector<Actor*>& actors, const std::vector<RigidDynamic*>& bodies)
    {
        std::string names;
        // Walks the bodies, not the reports, so the order of the reports does not matter: reports
        // of bodies 4, 0 and 2 still read "0 2 4". An actor reported twice is named once.
        for (size_t i = 0; i < bodies.size(); ++i)
            if (Holds(actors, bodies[i]))
                names += (names.empty() ? "" : " ") + std::to_string(i);
        return names.empty() ? "none" : names;
    }

    // All five counts in one string, so a failed check shows them together. "awake" leaves out
    // kinematic bodies, which have their own count.
    std::string Counted(const SimulationStatistics& stats)
    {
        return "static " + std::to_string(stats.nbStaticBodies) + ", dynamic " + std::to_string(stats.nbDynamicBodies) +
               ", awake " + std::to_string(stats.nbActiveDynamicBodies) + ", kinematic " +
               std::to_string(stats.nbActiveKinematicBodies) + ", shapes " + std::to_string(stats.nbShapes);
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
            // When false, the body is put to sleep and stepped once before the change, so the
            // change starts from a recorded sleeping state.
            bool startsAwake;
            void (*change)(RigidDynamic& body);
            // True for the kinematic row although nothing wakes that body explicitly:
            // collectAwakeActors counts a kinematic body as awake whatever its activation state.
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
            // The control: it is left alone and must stay listed and unreported throughout.
            RigidDynamic* other = world.Body(Vec3(5, 20, 0));
            world.Step();
            // A new body is awake from its first step, without a wake report.
            CHECK_EQUAL(0u, world.reports.woken.size());
            CHECK(Holds(world.Awake(), body));
            if (!row.startsAwake)
            {
                body->putToSleep();
                // This step records the body as asleep. Without it a following wakeUp would be
                // compared with the awake state of the first step, and no wake would be reported.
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
            // The list that a change to the final state would land in. The "nothing awake" row
            // looks in `woken` and expects no entry; the "wakeUp" row looks there and expects one.
            const auto& reported = row.awakeAfter ? world.reports.woken : world.reports.slept;
            // Counts entries instead of testing for presence, so a change reported twice fails as
            // well.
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
        // No step follows before the list is read again, so the removal itself has to update it.
        // With the list as 0 1 2 3, forgetAwakeActor moves the last body into the freed slot,
        // giving 0 3 2.
        world.scene->removeActor(*bodies[1]);
        std::vector<Actor*> awake = world.Awake();
        CHECK_EQUAL(3u, awake.size());
        CHECK(!Holds(awake, bodies[1]));
        CHECK(Holds(awake, bodies[0]) && Holds(awake, bodies[2]) && Holds(awake, bodies[3]));
        // Body 3 now sits in slot 1, not 3. Its kept place must have been rewritten when it was
        // moved: a stale 3 would be past the end of the shortened list, and the body would stay
        // listed.
        world.scene->removeActor(*bodies[3]);
        awake = world.Awake();
        CHECK_EQUAL(2u, awake.size());
        CHECK(Holds(awake, bodies[0]) && Holds(awake, bodies[2]));
        Actor* const* list = nullptr;
        uint32_t dynamicCount = 0;
        world.scene->getAwakeActors(list, dynamicCount);
        // Counts the moving bodies in the world, awake or not: two of the four are left.
        CHECK_EQUAL(2u, dynamicCount);
        world.scene->addActor(*bodies[1]);
        world.scene->addActor(*bodies[3]);
    }

    // The scene's moving bodies change places as bodies leave it or turn
    // kinematic and back; each body's state at the last step stays its own:
    // the reports after each change name exactly the bodies that changed.
    TEST(ReportsAfterTheMovingBodiesChangePlaces_NameTheBodiesThatChanged)
    {
        struct Case
        {
            const char* name;
            // Runs after a step that recorded 0, 2 and 4 asleep and 1 and 3 awake, and changes no
            // remaining body's state.
            void (*reorder)(AwakeWorld& world, std::vector<RigidDynamic*>& bodies);
        } const cases[] = {
            {"first removed",
             [](AwakeWorld& world, std::vector<RigidDynamic*>& bodies) { world.scene->removeActor(*bodies[0]); }},
            {"middle removed",
             [](AwakeWorld& world, std::vector<RigidDynamic*>& bodies) { world.scene->removeActor(*bodies[2]); }},
            {"last removed",
             [](AwakeWorld& world, std::vector<RigidDynamic*>& bodies) { world.scene->removeActor(*bodies[4]); }},
            {"two removed, one back",
             [](AwakeWorld& world, std::vector<RigidDynamic*>& bodies) {
                 // Removal fills the gap with the last body. Taking out 1 gives the order 0 4 2 3
                 // and the awake flags 0 0 0 1; dropping the last flag without moving it would
                 // leave 0 1 0 1 and report body 4 as newly asleep. Taking out 0 then gives 3 4 2,
                 // and body 1 returns at the end as awake.
                 world.scene->removeActor(*bodies[1]);
                 world.scene->removeActor(*bodies[0]);
                 world.scene->addActor(*bodies[1]);
             }},
            {"kinematic and back",
             [](AwakeWorld&, std::vector<RigidDynamic*>& bodies) {
                 // Both switches happen between two steps, so the body is awake before and after
                 // and no report is due.
                 bodies[1]->setRigidBodyFlag(kRigidBodyKinematic, true);
                 bodies[1]->setRigidBodyFlag(kRigidBodyKinematic, false);
             }},
        };
        for (const Case& row : cases)
        {
            AwakeWorld world;
            std::vector<RigidDynamic*> bodies;
            for (int i = 0; i < 5; ++i)
                bodies.push_back(world.Body(Vec3(float(3 * i), 20, 0)));
            world.Step();
            // Asleep: 0, 2 and 4; awake: 1 and 3.
            bodies[0]->putToSleep();
            bodies[2]->putToSleep();
            bodies[4]->putToSleep();
            world.Step();
            const std::string name = row.name;
            CHECK_EQUAL(name + ": slept 0 2 4", name + ": slept " + Named(world.reports.slept, bodies));
            row.reorder(world, bodies);
            // No state changed, so any report here means that a recorded state ended up beside the
            // wrong body.
            world.Step();
            // A body put back in the scene starts awake with no report, as a new one does.
            CHECK_EQUAL(name + ": woken none, slept none", name + ": woken " + Named(world.reports.woken, bodies) +
                                                               ", slept " + Named(world.reports.slept, bodies));
            // Every body still in the scene changes state once, the other way.
            std::vector<RigidDynamic*> inScene;
            // Built in index order, as Named builds its text. For "first removed" this gives woken
            // "2 4" and slept "1 3".
            std::string woken, slept;
            for (size_t i = 0; i < bodies.size(); ++i)
            {
                if (bodies[i]->getScene() == nullptr)
                    continue;
                if (bodies[i]->isSleeping())
                {
                    bodies[i]->wakeUp();
                    woken += (woken.empty() ? "" : " ") + std::to_string(i);
                }
                else
                {
                    bodies[i]->putToSleep();
                    slept += (slept.empty() ? "" : " ") + std::to_string(i);
                }
            }
            world.Step();
            CHECK_EQUAL(name + ": woken " + (woken.empty() ? "none" : woken) + ", slept " +
                            (slept.empty() ? "none" : slept),
                        name + ": woken " + Named(world.reports.woken, bodies) + ", slept " +
                            Named(world.reports.slept, bodies));
            // Returns the removed bodies, so the world's destructor finds all of its actors in the
            // scene.
            for (RigidDynamic* body : bodies)
                if (body->getScene() == nullptr)
                    world.scene->addActor(*body);
        }
    }

    // The step's statistics count the scene's bodies by kind and state and
    // its shapes, as they stand after each change and step.
    TEST(Statistics_CountTheBodiesAndShapesAsTheyStandAfterEachStep)
    {
        AwakeWorld world;
        RigidStatic* ground = world.sdk->createRigidStatic(Pose(Vec3(0, -5, 0), Quat()));
        ground->createShape(BoxGeometry(50, 1, 50), *world.material);
        // Two shapes on one static body: with the four cubes that makes the 6 shapes of the first
        // row. The ground stays out of reach, as the cubes start near height 20 and fall only
        // about 0.14 in the eight steps.
        ground->createShape(BoxGeometry(1, 2, 1), *world.material);
        world.scene->addActor(*ground);
        world.actors.push_back(ground);
        std::vector<RigidDynamic*> bodies;
        for (int i = 0; i < 4; ++i)
            bodies.push_back(world.Body(Vec3(float(3 * i), 20, 0)));
        // The rows share one world and build on each other, so their order matters. By "one
        // kinematic", body 0 sleeps, 1 is kinematic, and 2 and 3 are awake: dynamic 4, awake 2,
        // kinematic 1. The dynamic count includes sleeping and kinematic bodies.
        struct Case
        {
            const char* change;
            void (*apply)(AwakeWorld& world, std::vector<RigidDynamic*>& bodies);
            const char* counted;
        } const cases[] = {
            {"none", [](AwakeWorld&, std::vector<RigidDynamic*>&) {},
             "static 1, dynamic 4, awake 4, kinematic 0, shapes 6"},
            {"one asleep", [](AwakeWorld&, std::vector<RigidDynamic*>& b) { b[0]->putToSleep(); },
             "static 1, dynamic 4, awake 3, kinematic 0, shapes 6"},
            {"one kinematic",
             [](AwakeWorld&, std::vector<RigidDynamic*>& b) { b[1]->setRigidBodyFlag(kRigidBodyKinematic, true); },
             "static 1, dynamic 4, awake 2, kinematic 1, shapes 6"},
            {"a shape added",
             [](AwakeWorld& w, std::vector<RigidDynamic*>& b) { b[2]->createShape(SphereGeometry(0.3f), *w.material); },
             "static 1, dynamic 4, awake 2, kinematic 1, shapes 7"},
            {"a shape detached",
             [](AwakeWorld&, std::vector<RigidDynamic*>& b) {
                 Shape* shapes[2] = {};
                 b[2]->getShapes(shapes, 2);
                 // Body 2 has its box and the sphere of the row before; whichever comes first, one
                 // shape is left and the total returns to 6.
                 b[2]->detachShape(*shapes[0]);
             },
             "static 1, dynamic 4, awake 2, kinematic 1, shapes 6"},
            {"an awake one removed", [](AwakeWorld& w, std::vector<RigidDynamic*>& b) { w.scene->removeActor(*b[3]); },
             "static 1, dynamic 3, awake 1, kinematic 1, shapes 5"},
            {"the asleep one woken", [](AwakeWorld&, std::vector<RigidDynamic*>& b) { b[0]->wakeUp(); },
             "static 1, dynamic 3, awake 2, kinematic 1, shapes 5"},
            {"kinematic no more",
             [](AwakeWorld&, std::vector<RigidDynamic*>& b) { b[1]->setRigidBodyFlag(kRigidBodyKinematic, false); },
             "static 1, dynamic 3, awake 3, kinematic 0, shapes 5"},
        };
        for (const Case& row : cases)
        {
            row.apply(world, bodies);
            world.Step();
            SimulationStatistics stats;
            world.scene->getSimulationStatistics(stats);
            CHECK_EQUAL(std::string(row.change) + ": " + row.counted, std::string(row.change) + ": " + Counted(stats));
        }
        world.scene->addActor(*bodies[3]);
    }

    // A step solves with the highest iteration count of the bodies awake at
    // its start, whatever their order; asleep and kinematic ones add none.
    TEST(StepIterations_AreTheHighestOfTheAwakeBodies_InAnyOrder)
    {
        struct Body
        {
            uint32_t iterations;
            enum
            {
                Awake,
                Asleep,
                Kinematic
            } state;
        };
        struct Case
        {
            const char* name;
            std::vector<Body> bodies;
            // The iterations the measured step must use. In "kinematic higher between" the 30 is
            // ignored and 7 beats 5; with no body awake the step is expected to use 4.
            int solved;
        } const cases[] = {
            {"one awake", {{6, Body::Awake}}, 6},
            {"asleep higher first", {{30, Body::Asleep}, {6, Body::Awake}}, 6},
            {"asleep higher last", {{6, Body::Awake}, {30, Body::Asleep}}, 6},
            {"kinematic higher between", {{5, Body::Awake}, {30, Body::Kinematic}, {7, Body::Awake}}, 7},
            {"awake higher first", {{9, Body::Awake}, {3, Body::Awake}, {40, Body::Asleep}}, 9},
            {"rising", {{2, Body::Awake}, {5, Body::Awake}, {8, Body::Awake}}, 8},
            {"none awake", {{30, Body::Asleep}, {20, Body::Kinematic}}, 4},
        };
        for (const Case& row : cases)
        {
            AwakeWorld world;
            std::vector<RigidDynamic*> bodies;
            for (size_t i = 0; i < row.bodies.size(); ++i)
            {
                RigidDynamic* body = world.Body(Vec3(float(3 * i), 20, 0));
                body->setSolverIterationCounts(row.bodies[i].iterations, 1);
                if (row.bodies[i].state == Body::Kinematic)
                    body->setRigidBodyFlag(kRigidBodyKinematic, true);
                bodies.push_back(body);
            }
            world.Step();
            // Sleepers are put down after the first step, so they are already asleep as the second
            // one, whose count is checked, begins.
            for (size_t i = 0; i < row.bodies.size(); ++i)
                if (row.bodies[i].state == Body::Asleep)
                    bodies[i]->putToSleep();
            world.Step();
            // Read from Bullet's solver settings, where the step leaves the count it used; the
            // public Scene interface has no call for it, hence the cast to the layer's own class.
            const int solved =
                static_cast<physicssdk::detail::SceneImpl*>(world.scene)->world().getSolverInfo().m_numIterations;
            CHECK_EQUAL(std::string(row.name) + ": " + std::to_string(row.solved),
                        std::string(row.name) + ": " + std::to_string(solved));
        }
    }
}
