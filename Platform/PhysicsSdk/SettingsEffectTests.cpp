#include <UnitTest++/UnitTest++.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/PhysicsSdk/PhysicsSdk.h"

using namespace physicssdk;

// Each setting a body, material or scene takes, stepped at two values: the
// simulation must differ as the setting says, not only read back.
namespace SettingsEffectTestsDetail
{
    constexpr float kStep = 0.02f;

    // A unit box's world: a static box floor whose top face is y = 0.
    struct World
    {
        Sdk* sdk = nullptr;
        Material* floorMaterial = nullptr;
        Material* bodyMaterial = nullptr;
        Scene* scene = nullptr;
        std::vector<Actor*> actors;

        explicit World(const Vec3& gravity = Vec3(0, -9.81f, 0), float bounceThreshold = 2.0f)
        {
            sdk = Sdk::create(SdkDesc());
            if (!sdk)
                throw std::runtime_error("the physics services are started already");
            floorMaterial = sdk->createMaterial(0.6f, 0.6f, 0.0f);
            bodyMaterial = sdk->createMaterial(0.6f, 0.6f, 0.0f);
            SceneDesc desc;
            desc.gravity = gravity;
            desc.bounceThresholdVelocity = bounceThreshold;
            scene = sdk->createScene(desc);
        }
        ~World()
        {
            for (Actor* a : actors)
                a->release();
            scene->release();
            bodyMaterial->release();
            floorMaterial->release();
            sdk->release();
        }

        void Floor()
        {
            RigidStatic* floor = sdk->createRigidStatic(Pose(Vec3(0, -0.5f, 0), Quat()));
            floor->createShape(BoxGeometry(100, 0.5f, 100), *floorMaterial);
            scene->addActor(*floor);
            actors.push_back(floor);
        }

        RigidDynamic* Body(const Vec3& at, const Geometry& geometry)
        {
            RigidDynamic* body = sdk->createRigidDynamic(Pose(at, Quat()));
            body->createShape(geometry, *bodyMaterial);
            setMassAndUpdateInertia(*body, 1.0f);
            scene->addActor(*body);
            actors.push_back(body);
            return body;
        }

        void Steps(int count)
        {
            for (int i = 0; i < count; ++i)
            {
                scene->simulate(kStep);
                scene->fetchResults(true);
            }
        }
    };

    // How far a box sliding at 5 m/s on a floor of friction 0.9 goes, its
    // own friction 0.1 taken at `mode`.
    float SlideDistance(float mode)
    {
        World world;
        world.Floor();
        world.floorMaterial->setDynamicFriction(0.9f);
        world.bodyMaterial->setDynamicFriction(0.1f);
        world.bodyMaterial->setFrictionCombineMode(CombineMode(uint32_t(mode)));
        RigidDynamic* box = world.Body(Vec3(0, 0.5f, 0), BoxGeometry(0.5f, 0.5f, 0.5f));
        world.Steps(5);
        box->setLinearVelocity(Vec3(5, 0, 0));
        world.Steps(400);
        return box->getGlobalPose().p.x;
    }

    // How far a box set at rest on a 30 degree slope slides in 1 s, the
    // dynamic friction 0.3 of both materials (which holds to 16.7 degrees)
    // and their static friction `friction`.
    float SlideDownSlope(float friction)
    {
        World world;
        world.floorMaterial->setDynamicFriction(0.3f);
        world.floorMaterial->setStaticFriction(friction);
        world.bodyMaterial->setDynamicFriction(0.3f);
        world.bodyMaterial->setStaticFriction(friction);
        const Quat tilt(0, 0, 0.25881905f, 0.96592583f);
        RigidStatic* slope = world.sdk->createRigidStatic(Pose(Vec3(), tilt));
        slope->createShape(BoxGeometry(20, 0.5f, 20), *world.floorMaterial);
        world.scene->addActor(*slope);
        world.actors.push_back(slope);
        const Vec3 start(-0.5f, 0.8660254f, 0);
        RigidDynamic* box = world.sdk->createRigidDynamic(Pose(start, tilt));
        box->createShape(BoxGeometry(0.5f, 0.5f, 0.5f), *world.bodyMaterial);
        setMassAndUpdateInertia(*box, 1.0f);
        world.scene->addActor(*box);
        world.actors.push_back(box);
        world.Steps(50);
        const Vec3 at = box->getGlobalPose().p;
        return std::sqrt((at.x - start.x) * (at.x - start.x) + (at.y - start.y) * (at.y - start.y));
    }

    // The first peak of a ball dropped 1 m on a floor of bounciness 0, its
    // own 0.8 taken at `mode`.
    float BounceHeight(float mode)
    {
        World world;
        world.Floor();
        world.bodyMaterial->setRestitution(0.8f);
        world.bodyMaterial->setRestitutionCombineMode(CombineMode(uint32_t(mode)));
        RigidDynamic* ball = world.Body(Vec3(0, 1.25f, 0), SphereGeometry(0.25f));
        float highest = 0.0f;
        bool bounced = false;
        for (int i = 0; i < 200; ++i)
        {
            world.Steps(1);
            bounced = bounced || ball->getLinearVelocity().y > 0.0f;
            if (bounced)
                highest = std::max(highest, ball->getGlobalPose().p.y - 0.25f);
        }
        return highest;
    }

    // The speed an impulse of 2 along x gives a body of a mass.
    float SpeedAfterImpulse(float mass)
    {
        World world(Vec3(0, 0, 0));
        RigidDynamic* ball = world.Body(Vec3(0, 0, 0), SphereGeometry(0.25f));
        ball->setMass(mass);
        ball->addForce(Vec3(2, 0, 0), ForceMode::Impulse);
        world.Steps(1);
        return ball->getLinearVelocity().x;
    }

    // The spin an angular impulse of 2 about y gives a body of an inertia.
    float SpinAfterImpulse(float inertia)
    {
        World world(Vec3(0, 0, 0));
        RigidDynamic* ball = world.Body(Vec3(0, 0, 0), SphereGeometry(0.25f));
        ball->setMassSpaceInertiaTensor(Vec3(inertia, inertia, inertia));
        ball->addTorque(Vec3(0, 2, 0), ForceMode::Impulse);
        world.Steps(1);
        return ball->getAngularVelocity().y;
    }

    // How far a ball falls in half a second under a gravity of `g`.
    float FallUnderGravity(float g)
    {
        World world(Vec3(0, -g, 0));
        RigidDynamic* ball = world.Body(Vec3(0, 10, 0), SphereGeometry(0.25f));
        world.Steps(25);
        return 10.0f - ball->getGlobalPose().p.y;
    }

    // How far a body falls in half a second with gravity turned off or on for it.
    float FallWithGravityOff(float off)
    {
        World world;
        RigidDynamic* ball = world.Body(Vec3(0, 10, 0), SphereGeometry(0.25f));
        ball->setActorFlag(kActorDisableGravity, off != 0.0f);
        world.Steps(25);
        return 10.0f - ball->getGlobalPose().p.y;
    }

    // How far the top of a stack of five unit boxes has sunk after 3 s at
    // `iterations` position iterations.
    float StackSinking(float iterations)
    {
        World world;
        world.Floor();
        RigidDynamic* top = nullptr;
        for (int i = 0; i < 5; ++i)
        {
            top = world.Body(Vec3(0, 0.5f + i, 0), BoxGeometry(0.5f, 0.5f, 0.5f));
            top->setSolverIterationCounts(uint32_t(iterations), 1);
        }
        world.Steps(150);
        return 4.5f - top->getGlobalPose().p.y;
    }

    // How far a unit box sunk half into the floor rises in its first five
    // steps without gravity, its depenetration speed capped at `cap`.
    float RiseWhenSunk(float cap)
    {
        World world(Vec3(0, 0, 0));
        world.Floor();
        RigidDynamic* box = world.Body(Vec3(0, 0, 0), BoxGeometry(0.5f, 0.5f, 0.5f));
        box->setMaxDepenetrationVelocity(cap);
        world.Steps(5);
        return box->getGlobalPose().p.y;
    }

    // The speed left after 1 s without gravity from 5 m/s at a linear damping.
    float SpeedAfterDamping(float damping)
    {
        World world(Vec3(0, 0, 0));
        RigidDynamic* ball = world.Body(Vec3(0, 0, 0), SphereGeometry(0.25f));
        ball->setLinearDamping(damping);
        ball->setLinearVelocity(Vec3(5, 0, 0));
        world.Steps(50);
        return ball->getLinearVelocity().x;
    }

    // The spin left after 1 s from 5 rad/s at an angular damping.
    float SpinAfterDamping(float damping)
    {
        World world(Vec3(0, 0, 0));
        RigidDynamic* ball = world.Body(Vec3(0, 0, 0), SphereGeometry(0.25f));
        ball->setAngularDamping(damping);
        ball->setAngularVelocity(Vec3(0, 5, 0));
        world.Steps(50);
        return ball->getAngularVelocity().y;
    }

    // The spin read after a step from 50 rad/s under a cap.
    float SpinUnderCap(float cap)
    {
        World world(Vec3(0, 0, 0));
        RigidDynamic* box = world.Body(Vec3(0, 0, 0), BoxGeometry(0.15f, 0.25f, 0.15f));
        box->setMaxAngularVelocity(cap);
        box->setAngularVelocity(Vec3(0, 0, 50));
        world.Steps(1);
        return box->getAngularVelocity().z;
    }

    // How far a body pushed along x and z moves along x in 1 s, with x locked or not.
    float TravelAlongX(float locked)
    {
        World world(Vec3(0, 0, 0));
        RigidDynamic* ball = world.Body(Vec3(0, 0, 0), SphereGeometry(0.25f));
        ball->setRigidDynamicLockFlags(locked != 0.0f ? kLockLinearX : 0u);
        ball->addForce(Vec3(3, 0, 3), ForceMode::VelocityChange);
        world.Steps(50);
        return ball->getGlobalPose().p.x;
    }

    // The vertical speed of a bounciness-1 ball 1 s after it met the floor at
    // 4 m/s without gravity, under a scene's bounce threshold.
    float SpeedAfterMeetingFloor(float threshold)
    {
        World world(Vec3(0, 0, 0), threshold);
        world.Floor();
        world.bodyMaterial->setRestitution(1.0f);
        world.bodyMaterial->setRestitutionCombineMode(CombineMode::Maximum);
        RigidDynamic* ball = world.Body(Vec3(0, 0.5f, 0), SphereGeometry(0.25f));
        ball->setLinearVelocity(Vec3(0, -4, 0));
        world.Steps(50);
        return ball->getLinearVelocity().y;
    }

    // How far apart two unit boxes built half into each other are after
    // 1 s without gravity, joined by a free distance joint that lets them
    // collide or not.
    float JoinedBoxesApart(float collide)
    {
        World world(Vec3(0, 0, 0));
        RigidDynamic* a = world.Body(Vec3(0, 0, 0), BoxGeometry(0.5f, 0.5f, 0.5f));
        RigidDynamic* b = world.Body(Vec3(0.5f, 0, 0), BoxGeometry(0.5f, 0.5f, 0.5f));
        DistanceJoint* joint = createDistanceJoint(*world.sdk, a, Pose(), b, Pose());
        joint->setDistanceJointFlags(0);
        joint->setConstraintFlag(kConstraintCollisionEnabled, collide != 0.0f);
        world.Steps(50);
        const float apart = b->getGlobalPose().p.x - a->getGlobalPose().p.x;
        joint->release();
        return apart;
    }

    struct SettingRow
    {
        const char* setting;
        std::function<float(float)> measure;
        float valueA, valueB;
        // What the two measures must show.
        std::function<bool(float a, float b)> differsAsItShould;
        const char* expectation;
    };

    const float kMinimum = float(uint32_t(CombineMode::Minimum));
    const float kMaximum = float(uint32_t(CombineMode::Maximum));

    const std::vector<SettingRow>& Rows()
    {
        // Sliding at 5 m/s stops after v^2 / (2 mu g): 12.7 m at 0.1, 1.4 m at 0.9.
        static const std::vector<SettingRow> rows = {
            {"frictionCombine", SlideDistance, kMinimum, kMaximum,
             [](float a, float b) { return std::abs(a - 12.74f) < 1.3f && std::abs(b - 1.416f) < 0.15f; },
             "minimum slides 12.7 m, maximum 1.4 m"},
            // Sliding, the box speeds up at g (sin 30 - 0.3 cos 30) = 2.36 m/s^2: 1.18 m in 1 s.
            {"staticFriction", SlideDownSlope, 0.3f, 0.8f,
             [](float a, float b) { return std::abs(a - 1.18f) < 0.12f && b < 0.01f; },
             "a box slides down a 30 degree slope at a static friction of 0.3 and stays at 0.8"},
            {"restitutionCombine", BounceHeight, kMinimum, kMaximum,
             [](float a, float b) { return a < 0.01f && std::abs(b - 0.64f) < 0.07f; },
             "minimum does not bounce, maximum comes back to 0.64 m"},
            {"mass", SpeedAfterImpulse, 1.0f, 4.0f,
             [](float a, float b) { return std::abs(a - 2.0f) < 1e-3f && std::abs(b - 0.5f) < 1e-3f; },
             "an impulse gives the speed impulse / mass"},
            {"inertiaTensor", SpinAfterImpulse, 1.0f, 4.0f,
             [](float a, float b) { return std::abs(a - 2.0f) < 1e-2f && std::abs(b - 0.5f) < 1e-2f; },
             "an angular impulse gives the spin impulse / inertia (less its damping)"},
            {"gravity", FallUnderGravity, 9.81f, 1.62f,
             [](float a, float b) { return std::abs(a / b - 9.81f / 1.62f) < 0.05f * 9.81f / 1.62f; },
             "falls in proportion to the gravity"},
            {"disableGravity", FallWithGravityOff, 0.0f, 1.0f, [](float a, float b) { return a > 1.0f && b == 0.0f; },
             "falls with gravity, floats without"},
            {"solverIterations", StackSinking, 1.0f, 30.0f, [](float a, float b) { return b < 0.5f * a && b < 0.02f; },
             "a stack sinks less than half as far with 30 as with 1"},
            {"maxDepenetrationVelocity", RiseWhenSunk, 1e32f, 1.0f,
             [](float a, float b) { return b > 0.0f && b <= 5 * kStep * 1.0f * 1.01f && a > 2.0f * b; },
             "an uncapped box rises fast, a capped one at most 1 m/s"},
            {"linearDamping", SpeedAfterDamping, 0.0f, 1.0f,
             [](float a, float b) { return std::abs(a - 5.0f) < 1e-3f && b > 0.25f * a && b < 0.5f * a; },
             "undamped keeps 5 m/s, a damping of 1 leaves about e^-1 of it"},
            {"angularDamping", SpinAfterDamping, 0.0f, 1.0f,
             [](float a, float b) { return std::abs(a - 5.0f) < 1e-3f && b > 0.25f * a && b < 0.5f * a; },
             "undamped keeps 5 rad/s, a damping of 1 leaves about e^-1 of it"},
            {"maxAngularVelocity", SpinUnderCap, 7.0f, 2.0f,
             [](float a, float b) { return std::abs(a - 7.0f) < 1e-3f && std::abs(b - 2.0f) < 1e-3f; },
             "the spin read is the cap"},
            {"lockFlags", TravelAlongX, 0.0f, 1.0f,
             [](float a, float b) { return std::abs(a - 3.0f) < 1e-2f && b == 0.0f; },
             "moves 3 m along x unlocked, none locked"},
            {"bounceThresholdVelocity", SpeedAfterMeetingFloor, 2.0f, 6.0f,
             [](float a, float b) { return std::abs(a - 4.0f) < 0.2f && std::abs(b) < 0.1f * a; },
             "a 4 m/s approach bounces back at 4 m/s above a threshold of 2, not below one of 6"},
            {"jointEnableCollision", JoinedBoxesApart, 0.0f, 1.0f,
             [](float a, float b) { return std::abs(a - 0.5f) < 1e-3f && b > 0.99f; },
             "joined boxes stay sunk into each other, and push apart once their joint lets them collide"},
        };
        return rows;
    }
}

SUITE(PhysicsSettingsEffectTests)
{
    using namespace SettingsEffectTestsDetail;

    TEST(EachSetting_ChangesTheSimulationAsItSays)
    {
        for (const SettingRow& row : Rows())
        {
            const float a = row.measure(row.valueA), b = row.measure(row.valueB);
            char seen[160];
            std::snprintf(seen, sizeof(seen), "%s: %g gives %.4f, %g gives %.4f", row.setting, row.valueA, a,
                          row.valueB, b);
            CHECK_EQUAL(std::string(row.setting) + ": " + row.expectation,
                        row.differsAsItShould(a, b) ? std::string(row.setting) + ": " + row.expectation
                                                    : std::string(seen));
        }
    }
}
