#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/PhysicsSdk/PhysicsSdk.h"
#include "Platform/PhysicsSdk/TestSimulationEvents.h"

// How bodies come to rest: rolled balls slow as their damping says, bodies
// sleep by their energy per mass once the scene's wake counter has run out.
namespace RestTestsDetail
{
    using namespace physicssdk;

    constexpr float kStep = 0.02f;
    // The wake counter in steps, and the step in which the island is put to sleep.
    constexpr int kStepsToSleep = 20 + 1;
    // A quarter turn about z: the layer's planes face +x, its capsules lie along x.
    const Quat kUpright(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f));

    struct SilentErrors : ErrorCallback
    {
        std::vector<std::string> seen;
        void reportError(ErrorCode, const char* message, const char*, int) override { seen.push_back(message); }
    };

    // Every contact pair's point count, the latest step's.
    struct PointCounts : physicssdk::testing::SimulationEventsIgnored
    {
        std::vector<uint32_t> counts;
        std::vector<Vec3> firstPoints;
        int lost = 0;
        void onContact(const ContactPairHeader&, const ContactPair* pairs, uint32_t count) override
        {
            for (uint32_t i = 0; i < count; ++i)
            {
                if (pairs[i].events & kEventTouchLost)
                {
                    ++lost;
                    continue;
                }
                counts.push_back(pairs[i].contactCount);
                firstPoints.push_back(pairs[i].contactCount ? pairs[i].contacts[0].position : Vec3());
            }
        }
    };

    uint32_t ReportPoints(uint32_t, FilterData, uint32_t, FilterData, uint32_t& pairFlags, const void*, uint32_t)
    {
        pairFlags = kPairContactDefault | kPairNotifyTouchFound | kPairNotifyTouchPersists | kPairNotifyTouchLost |
                    kPairNotifyContactPoints;
        return kFilterDefault;
    }

    enum class Floor
    {
        Plane,
        Box
    };

    struct RestFixture
    {
        SilentErrors errors;
        PointCounts points;
        Sdk* sdk = nullptr;
        Material* material = nullptr;
        Scene* scene = nullptr;
        std::vector<Actor*> actors;

        explicit RestFixture(Vec3 gravity = Vec3(0, -9.81f, 0))
        {
            SdkDesc desc;
            desc.errorCallback = &errors;
            sdk = Sdk::create(desc);
            if (!sdk)
                throw std::runtime_error("the physics services are started already");
            material = sdk->createMaterial(0.6f, 0.6f, 0.0f);
            SceneDesc sceneDesc;
            sceneDesc.gravity = gravity;
            sceneDesc.filterShader = &ReportPoints;
            sceneDesc.simulationEventCallback = &points;
            scene = sdk->createScene(sceneDesc);
        }
        ~RestFixture()
        {
            for (Actor* actor : actors)
                actor->release();
            scene->release();
            material->release();
            sdk->release();
        }

        RigidDynamic* Body(const Geometry& geometry, const Pose& pose, float mass = 1.0f)
        {
            RigidDynamic* body = sdk->createRigidDynamic(pose);
            body->createShape(geometry, *material);
            setMassAndUpdateInertia(*body, mass);
            scene->addActor(*body);
            actors.push_back(body);
            return body;
        }

        void MakeFloor(Floor floor)
        {
            RigidStatic* ground = floor == Floor::Plane ? sdk->createRigidStatic(Pose(Vec3(0, 0, 0), kUpright))
                                                        : sdk->createRigidStatic(Pose(Vec3(0, -0.5f, 0), Quat()));
            if (floor == Floor::Plane)
                ground->createShape(PlaneGeometry(), *material);
            else
                ground->createShape(BoxGeometry(100, 0.5f, 100), *material);
            scene->addActor(*ground);
            actors.push_back(ground);
        }

        void Step()
        {
            points.counts.clear();
            points.firstPoints.clear();
            scene->simulate(kStep);
            scene->fetchResults(true);
        }

        // Steps until the body sleeps or `limit` steps have passed; the steps taken.
        int StepsUntilAsleep(RigidDynamic* body, int limit)
        {
            int steps = 0;
            while (!body->isSleeping() && steps < limit)
            {
                Step();
                ++steps;
            }
            return steps;
        }
    };

    float Speed(const Vec3& v)
    {
        return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    }
}

SUITE(RestTests)
{
    using namespace RestTestsDetail;

    // A ball rolled at 1.2 m/s with a game's drag slows as the drag says and
    // sleeps within ten seconds, on a plane and on a box, from a golf ball up
    // to a ball of a metre; while it rolls, its floor holds one point, under it.
    TEST(RolledBall_SlowsByItsDrag_AndSleeps_OnePointUnderIt)
    {
        for (Floor floor : {Floor::Plane, Floor::Box})
            for (float radius : {0.028f, 0.05f, 0.1f, 0.25f, 0.5f})
            {
                RestFixture world;
                world.MakeFloor(floor);
                RigidDynamic* ball = world.Body(SphereGeometry(radius), Pose(Vec3(0, radius, 0), Quat()), 0.05f);
                ball->setLinearDamping(0.3f);
                ball->setAngularDamping(1.5f);
                ball->setLinearVelocity(Vec3(1.2f, 0, 0));
                ball->setAngularVelocity(Vec3(0, 0, -1.2f / radius));
                const std::string label = std::string(floor == Floor::Plane ? "plane r=" : "box r=") +
                                          std::to_string(radius);
                bool onePointUnder = true;
                float speedAt5 = 0.0f;
                int steps = 0;
                for (; steps < 500 && !ball->isSleeping(); ++steps)
                {
                    world.Step();
                    if (steps == 249)
                        speedAt5 = Speed(ball->getLinearVelocity());
                    const Vec3 centre = ball->getGlobalPose().p;
                    for (size_t i = 0; i < world.points.counts.size(); ++i)
                    {
                        const Vec3& at = world.points.firstPoints[i];
                        // Where the ball's centre was when the point was found, within the step's travel.
                        const bool under = std::fabs(at.x - centre.x) <= 1.2f * kStep && std::fabs(at.y) < 2e-3f;
                        onePointUnder = onePointUnder && world.points.counts[i] == 1 && under;
                    }
                }
                CHECK_EQUAL(label + " one point under", label + (onePointUnder ? " one point under" : " other points"));
                CHECK_EQUAL(label + " asleep", label + (ball->isSleeping() ? " asleep" : " rolling"));
                // The damping alone leaves 1.2 e^(-0.643 t): 0.048 m/s at 5 s.
                CHECK(speedAt5 < 0.1f);
                CHECK_CLOSE(radius, ball->getGlobalPose().p.y, 2e-3f);
            }
    }

    // Every round shape rolls to rest the same way: a capsule lying across
    // its way, and a dumbbell of two balls on one body (a compound of two
    // spheres), rolled at 1.2 m/s with a game's drag, sleep within ten
    // seconds; each ball of the dumbbell holds one point, under it.
    TEST(RolledRoundShapes_ComeToRest)
    {
        // About y, a quarter turn: the capsule's length lies along z.
        const Quat across(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f));
        for (const char* name : {"capsule", "dumbbell"})
        {
            RestFixture world;
            world.MakeFloor(Floor::Box);
            const bool capsule = std::string(name) == "capsule";
            const float radius = 0.05f;
            RigidDynamic* body = world.sdk->createRigidDynamic(Pose(Vec3(0, radius, 0), capsule ? across : Quat()));
            if (capsule)
                body->createShape(CapsuleGeometry(radius, 0.2f), *world.material);
            else
                for (float z : {-0.2f, 0.2f})
                {
                    Shape* ball = body->createShape(SphereGeometry(radius), *world.material);
                    ball->setLocalPose(Pose(Vec3(0, 0, z), Quat()));
                }
            setMassAndUpdateInertia(*body, 0.1f);
            world.scene->addActor(*body);
            world.actors.push_back(body);
            body->setLinearDamping(0.3f);
            body->setAngularDamping(1.5f);
            body->setLinearVelocity(Vec3(1.2f, 0, 0));
            body->setAngularVelocity(Vec3(0, 0, -1.2f / radius));
            bool onePointEach = true;
            int steps = 0;
            for (; steps < 500 && !body->isSleeping(); ++steps)
            {
                world.Step();
                for (uint32_t count : world.points.counts)
                    onePointEach = onePointEach && (capsule || count == 1);
            }
            CHECK_EQUAL(std::string(name) + " asleep",
                        std::string(name) + (body->isSleeping() ? " asleep" : " rolling"));
            CHECK(onePointEach);
            CHECK_CLOSE(radius, body->getGlobalPose().p.y, 2e-3f);
        }
    }

    // A capsule stood on its end, a box and a stack of five rest where they
    // were put: each sleeps once the wake counter has run out after it came
    // to rest, and stays, touching what it rests on. The capsule is at rest from its first step; the
    // box's first step settles it on the floor, the stack's first second.
    TEST(BodiesAtRest_SleepAsTheWakeCounterRunsOut_AndStay)
    {
        struct Case
        {
            const char* name;
            int count;
            bool capsule;
            int latestStep;
        };
        for (const Case& c : {Case{"capsule", 1, true, kStepsToSleep}, Case{"box", 1, false, kStepsToSleep + 1},
                              Case{"stack of five", 5, false, kStepsToSleep + 50}})
        {
            RestFixture world;
            world.MakeFloor(Floor::Plane);
            std::vector<RigidDynamic*> bodies;
            for (int i = 0; i < c.count; ++i)
                bodies.push_back(
                    c.capsule ? world.Body(CapsuleGeometry(0.1f, 0.2f), Pose(Vec3(0, 0.3f, 0), kUpright))
                              : world.Body(BoxGeometry(0.5f, 0.5f, 0.5f), Pose(Vec3(0, 0.5f + (float)i, 0), Quat())));
            RigidDynamic* top = bodies.back();
            const Pose start = top->getGlobalPose();
            const int steps = world.StepsUntilAsleep(top, 500);
            const std::string label = std::string(c.name) + " asleep within " + std::to_string(c.latestStep) + " steps";
            CHECK_EQUAL(label, std::string(c.name) +
                                   (steps <= c.latestStep && top->isSleeping() ? " asleep within " : " awake after ") +
                                   std::to_string(steps <= c.latestStep ? c.latestStep : steps) + " steps");
            for (RigidDynamic* body : bodies)
                CHECK(body->isSleeping());
            SimulationStatistics before;
            world.scene->getSimulationStatistics(before);
            for (int i = 0; i < 100; ++i)
                world.Step();
            const Pose end = top->getGlobalPose();
            CHECK(top->isSleeping());
            // Asleep, they still touch: no pair is lost and none stops counting.
            SimulationStatistics after;
            world.scene->getSimulationStatistics(after);
            CHECK_EQUAL(std::string(c.name) + " lost no touch",
                        std::string(c.name) + (world.points.lost ? " lost a touch" : " lost no touch"));
            CHECK_EQUAL((uint32_t)c.count, before.nbContactPairs);
            CHECK_EQUAL(before.nbContactPairs, after.nbContactPairs);
            // Where it was put, but for the stack's settling into its contacts
            // (its top box sinks 9 mm and slides 2 cm before it rests).
            CHECK_CLOSE(start.p.y, end.p.y, 1e-2f);
            CHECK_CLOSE(start.p.x, end.p.x, 3e-2f);
            CHECK_CLOSE(start.p.z, end.p.z, 3e-2f);
            // Still upright: the rotation is the one it was built with.
            CHECK_CLOSE(
                1.0f, std::fabs(start.q.x * end.q.x + start.q.y * end.q.y + start.q.z * end.q.z + start.q.w * end.q.w),
                1e-5f);
        }
    }

    // A sleeping pair keeps its verdict only while nothing changes verdicts:
    // a shape taken out of the simulation in its sleep stops touching at the
    // next step, and the sleeping pair beside it keeps touching.
    TEST(SleepingPair_WhoseShapeLeavesTheSimulation_StopsTouching)
    {
        RestFixture world;
        world.MakeFloor(Floor::Plane);
        RigidDynamic* leaving = world.Body(BoxGeometry(0.5f, 0.5f, 0.5f), Pose(Vec3(0, 0.5f, 0), Quat()));
        RigidDynamic* staying = world.Body(BoxGeometry(0.5f, 0.5f, 0.5f), Pose(Vec3(5, 0.5f, 0), Quat()));
        world.StepsUntilAsleep(leaving, 100);
        for (int i = 0; i < 5; ++i)
            world.Step();
        REQUIRE CHECK(leaving->isSleeping() && staying->isSleeping());
        SimulationStatistics stats;
        world.scene->getSimulationStatistics(stats);
        CHECK_EQUAL(2u, stats.nbContactPairs);
        Shape* shape = nullptr;
        leaving->getShapes(&shape, 1);
        shape->setFlag(kShapeSimulation, false);
        world.Step();
        world.scene->getSimulationStatistics(stats);
        CHECK_EQUAL(1u, stats.nbContactPairs);
        CHECK_EQUAL(1, world.points.lost);
        CHECK(staying->isSleeping());
    }

    // In free fall from rest, a body sleeps when its kinetic energy per unit
    // mass, linear and angular about its principal axes, is below its sleep
    // threshold: a light thin arm turning at 0.6 rad/s holds little.
    TEST(Sleep_IsJudgedByEnergyPerMass)
    {
        struct Case
        {
            const char* name;
            float threshold;
            Vec3 linear, angular;
            bool capsule;
            bool sleeps;
        };
        // Unit box: E = v^2 / 2 + w^2 / 12 per axis (I / m = 1/6). Arm (capsule
        // of radius 0.04, half height 0.15) about its length: I / m ~ 0.0006.
        const Case cases[] = {
            {"box at 0.09 m/s", 0.005f, Vec3(0.09f, 0, 0), Vec3(), false, true},
            {"box at 0.11 m/s", 0.005f, Vec3(0.11f, 0, 0), Vec3(), false, false},
            {"box turning at 0.2 rad/s", 0.005f, Vec3(), Vec3(0, 0.2f, 0), false, true},
            {"box turning at 0.3 rad/s", 0.005f, Vec3(), Vec3(0, 0.3f, 0), false, false},
            {"arm turning at 0.6 rad/s about its length", 0.005f, Vec3(), Vec3(0.6f, 0, 0), true, true},
            {"box at 0.15 m/s, threshold 0.02", 0.02f, Vec3(0.15f, 0, 0), Vec3(), false, true},
            {"box at rest, threshold 0", 0.0f, Vec3(), Vec3(), false, false},
        };
        for (const Case& c : cases)
        {
            RestFixture world(Vec3(0, 0, 0));
            RigidDynamic* body = c.capsule ? world.Body(CapsuleGeometry(0.04f, 0.15f), Pose(Vec3(), Quat()), 0.4f)
                                           : world.Body(BoxGeometry(0.5f, 0.5f, 0.5f), Pose(Vec3(), Quat()));
            body->setAngularDamping(0.0f);
            body->setSleepThreshold(c.threshold);
            CHECK_CLOSE(c.threshold, body->getSleepThreshold(), 0.0f);
            body->setLinearVelocity(c.linear);
            body->setAngularVelocity(c.angular);
            world.Step();
            const int steps = world.StepsUntilAsleep(body, 100) + 1;
            const bool slept = body->isSleeping() && steps <= kStepsToSleep;
            CHECK_EQUAL(std::string(c.name) + (c.sleeps ? " sleeps" : " stays awake"),
                        std::string(c.name) + (slept ? " sleeps" : " stays awake"));
        }
    }

    // The wake counter starts at the scene's 0.4 s on waking, runs down while
    // the body is quiet, and the body sleeps when it is out; a sleeping body
    // reads 0, keeps still, and wakes up again by `wakeUp`.
    TEST(WakeCounter_RunsDownFromTheScenesValue_AndWakeUpRestartsIt)
    {
        RestFixture world(Vec3(0, 0, 0));
        RigidDynamic* body = world.Body(BoxGeometry(0.5f, 0.5f, 0.5f), Pose(Vec3(), Quat()));
        CHECK_CLOSE(0.4f, body->getWakeCounter(), 1e-6f);
        for (int i = 0; i < 5; ++i)
            world.Step();
        CHECK_CLOSE(0.4f - 5 * kStep, body->getWakeCounter(), 1e-5f);
        CHECK(!body->isSleeping());
        CHECK_EQUAL(kStepsToSleep - 5, world.StepsUntilAsleep(body, 100));
        CHECK_CLOSE(0.0f, body->getWakeCounter(), 0.0f);
        body->wakeUp();
        CHECK(!body->isSleeping());
        CHECK_CLOSE(0.4f, body->getWakeCounter(), 1e-6f);
        CHECK_EQUAL(kStepsToSleep, world.StepsUntilAsleep(body, 100));
        // A counter set by hand is the time left.
        body->setWakeCounter(1.0f);
        CHECK_CLOSE(1.0f, body->getWakeCounter(), 1e-6f);
        CHECK_EQUAL(50 + 1, world.StepsUntilAsleep(body, 100));
        // A body that moves keeps its counter full.
        body->setLinearVelocity(Vec3(1, 0, 0));
        for (int i = 0; i < 30; ++i)
            world.Step();
        CHECK(!body->isSleeping());
        CHECK_CLOSE(0.4f, body->getWakeCounter(), 1e-6f);
    }

    // A scene's wake counter must be a time: a bad one is refused by name.
    // A body moved by hand (a pin set up again, a ball put back) carries no
    // contact of the pose it left: set down still, it settles as the same
    // body newly made on that floor does, however it moved or lay before and however
    // near its old place it lands. (A box newly set on a box settles about
    // 0.7 mm into its contacts; a toppled pin stood up asleep on its spot
    // slid 7 mm back the way it fell, pushed by the points it lay on.)
    TEST(TeleportedBody_KeepsNoContactOfThePoseItLeft_AndSettlesAsANewBodyThere)
    {
        struct Case
        {
            const char* name;
            bool ball;
            Vec3 velocity;
            Vec3 spin;
            // Steps before it is moved; "asleep" steps on until it sleeps.
            int stepsBefore;
            bool asleep;
            // Put on its first spot, or back from where it is by this much.
            bool onSpot;
            float back;
        };
        const Vec3 pinHalf(0.06f, 0.19f, 0.06f);
        const float ballRadius = 0.11f;
        auto make = [&](RestFixture& world, bool ball, const Pose& pose) {
            return ball ? world.Body(SphereGeometry(ballRadius), pose, 6)
                        : world.Body(BoxGeometry(pinHalf.x, pinHalf.y, pinHalf.z), pose, 0.6f);
        };
        auto drift = [](const Pose& from, const Pose& to) {
            return std::sqrt((to.p.x - from.p.x) * (to.p.x - from.p.x) + (to.p.z - from.p.z) * (to.p.z - from.p.z));
        };
        const int settleSteps = 30;
        for (const Case& c :
             {Case{"pin at rest, set down where it stands", false, Vec3(), Vec3(), 300, true, false, 0},
              Case{"pin sliding, set back 1 cm", false, Vec3(1.5f, 0, 0), Vec3(), 3, false, false, 0.01f},
              Case{"pin toppling, stood up where it is", false, Vec3(0.5f, 0, 0), Vec3(0, 0, -6), 30, false, false, 0},
              Case{"pin toppled asleep, stood up on its spot", false, Vec3(0.5f, 0, 0), Vec3(0, 0, -6), 300, true, true,
                   0},
              Case{"pin toppled asleep, stood up where it lies", false, Vec3(0.5f, 0, 0), Vec3(0, 0, -6), 300, true,
                   false, 0},
              Case{"ball rolling, set back 1 cm", true, Vec3(3, 0, 0), Vec3(0, 0, -3 / 0.11f), 10, false, false, 0.01f},
              Case{"ball rolling, put back on its spot", true, Vec3(1, 0, 0), Vec3(0, 0, -1 / 0.11f), 20, false, true,
                   0}})
        {
            const float height = c.ball ? ballRadius : pinHalf.y;
            RestFixture world;
            world.MakeFloor(Floor::Box);
            RigidDynamic* body = make(world, c.ball, Pose(Vec3(0, height, 0), Quat()));
            body->setLinearVelocity(c.velocity);
            body->setAngularVelocity(c.spin);
            int steps = 0;
            while (steps < c.stepsBefore && !(c.asleep && body->isSleeping()))
            {
                world.Step();
                ++steps;
            }
            CHECK_EQUAL(std::string(c.name) + (c.asleep ? ": asleep before the move" : ": awake before the move"),
                        std::string(c.name) +
                            (body->isSleeping() ? ": asleep before the move" : ": awake before the move"));
            const Vec3 was = c.onSpot ? Vec3() : body->getGlobalPose().p;
            const Pose put(Vec3(was.x - c.back, height, was.z), Quat());
            body->setGlobalPose(put);
            body->setLinearVelocity(Vec3());
            body->setAngularVelocity(Vec3());
            // The same body newly made on the same floor, 50 m aside.
            const Vec3 aside(0, 0, 50);
            const Pose newPut(Vec3(put.p.x + aside.x, put.p.y, put.p.z + aside.z), Quat());
            RigidDynamic* newBody = make(world, c.ball, newPut);
            for (int i = 0; i < settleSteps; ++i)
                world.Step();
            const float moved = drift(put, body->getGlobalPose());
            const float newMoved = drift(newPut, newBody->getGlobalPose());
            const bool likeNew = moved <= newMoved + 5e-4f;
            CHECK_EQUAL(std::string(c.name) + ": settles as a new body there",
                        std::string(c.name) + (likeNew ? ": settles as a new body there"
                                                       : ": moved " + std::to_string(moved) + " m, a new body " +
                                                             std::to_string(newMoved) + " m"));
            if (!c.ball)
                CHECK_CLOSE(1.0f, std::fabs(body->getGlobalPose().q.w), 1e-5f);
        }
    }

    TEST(Scene_RefusesAWakeCounterThatIsNoTime)
    {
        RestFixture world;
        for (float bad : {0.0f, -1.0f, NAN, INFINITY})
        {
            SceneDesc desc;
            desc.wakeCounterResetValue = bad;
            world.errors.seen.clear();
            CHECK(world.sdk->createScene(desc) == nullptr);
            REQUIRE CHECK_EQUAL(1u, world.errors.seen.size());
            CHECK_EQUAL("createScene: the wake counter reset value must be finite and positive", world.errors.seen[0]);
        }
    }
}
