#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/PhysicsSdk/PhysicsSdk.h"

using namespace physicssdk;

namespace SpinCapTestsDetail
{
    struct SpinFixture
    {
        Sdk* sdk = nullptr;
        Material* material = nullptr;
        Scene* scene = nullptr;
        std::vector<Actor*> actors;

        SpinFixture()
        {
            sdk = Sdk::create(SdkDesc());
            if (!sdk)
                throw std::runtime_error("the physics services are started already");
            material = sdk->createMaterial(0.6f, 0.6f, 0.0f);
            SceneDesc desc;
            desc.gravity = Vec3(0, -9.81f, 0);
            scene = sdk->createScene(desc);
        }
        ~SpinFixture()
        {
            for (Actor* a : actors)
                a->release();
            scene->release();
            material->release();
            sdk->release();
        }

        // A box of mass 1, 0.3 x 0.5 x 0.3, with the default cap of 7 rad/s.
        RigidDynamic* Box(const Vec3& at)
        {
            RigidDynamic* box = sdk->createRigidDynamic(Pose(at, Quat()));
            box->createShape(BoxGeometry(0.15f, 0.25f, 0.15f), *material);
            setMassAndUpdateInertia(*box, 1.0f);
            scene->addActor(*box);
            actors.push_back(box);
            return box;
        }

        RigidStatic* Floor()
        {
            RigidStatic* floor = sdk->createRigidStatic(Pose(Vec3(0, -0.5f, 0), Quat()));
            floor->createShape(BoxGeometry(20, 0.5f, 20), *material);
            scene->addActor(*floor);
            actors.push_back(floor);
            return floor;
        }

        void Step(float dt = 0.02f)
        {
            scene->simulate(dt);
            scene->fetchResults(true);
        }
    };

    float Length(const Vec3& v)
    {
        return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    }

    // The angle between two orientations, in radians.
    float TurnBetween(const Quat& a, const Quat& b)
    {
        const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
        return 2.0f * std::acos(std::min(1.0f, dot));
    }

    struct TorqueCase
    {
        const char* name;
        ForceMode mode;
        bool everyStep; // added before every step, as a script's FixedUpdate does
    };
}

SUITE(SpinCapTests)
{
    using namespace SpinCapTestsDetail;

    // AddTorque(0, 0, 500) in each mode, once or at every step: the speed
    // read after each step, and the turn the step made, stay within the cap.
    TEST(TorquesOfEveryMode_NeverSpinPastTheCapWithinAStep)
    {
        const TorqueCase cases[] = {
            {"force", ForceMode::Force, false},
            {"force each step", ForceMode::Force, true},
            {"acceleration", ForceMode::Acceleration, false},
            {"impulse", ForceMode::Impulse, false},
            {"velocity change", ForceMode::VelocityChange, false},
            {"impulse each step", ForceMode::Impulse, true},
        };
        const float dt = 0.02f;
        for (const TorqueCase& c : cases)
        {
            SpinFixture world;
            RigidDynamic* box = world.Box(Vec3(0, 10, 0));
            box->setActorFlag(kActorDisableGravity, true);
            float fastest = 0.0f, widestTurn = 0.0f;
            Quat before = box->getGlobalPose().q;
            for (int step = 0; step < 10; ++step)
            {
                if (step == 0 || c.everyStep)
                    box->addTorque(Vec3(0, 0, 500), c.mode);
                world.Step(dt);
                fastest = std::max(fastest, Length(box->getAngularVelocity()));
                const Quat after = box->getGlobalPose().q;
                widestTurn = std::max(widestTurn, TurnBetween(before, after));
                before = after;
            }
            CHECK_EQUAL(std::string(c.name) + ": at most 7",
                        std::string(c.name) + (fastest <= 7.0f + 1e-4f ? ": at most 7" : ": faster"));
            CHECK_CLOSE(7.0f, fastest, 1e-3f);
            CHECK(widestTurn <= 7.0f * dt + 1e-4f);
        }
    }

    // The cap a body was given holds through a contact too: a box thrown
    // spinning at its cap onto the floor, and one knocked over by a fast slide.
    // The poses integrate the capped spin: no step turns a box further.
    TEST(ContactsNeverSpinABodyPastItsCap)
    {
        SpinFixture world;
        world.Floor();
        RigidDynamic* box = world.Box(Vec3(0, 0.3f, 0));
        box->setMaxAngularVelocity(3.0f);
        box->setLinearVelocity(Vec3(0, -8.0f, 0));
        box->setAngularVelocity(Vec3(0, 0, 3.0f));
        RigidDynamic* slider = world.Box(Vec3(5, 0.26f, 0));
        slider->setMaxAngularVelocity(2.0f);
        slider->setLinearVelocity(Vec3(12.0f, 0, 0));
        float fastest = 0.0f, fastestSlider = 0.0f, furthest = 0.0f, furthestSlider = 0.0f;
        for (int step = 0; step < 50; ++step)
        {
            const Quat was = box->getGlobalPose().q, sliderWas = slider->getGlobalPose().q;
            world.Step();
            fastest = std::max(fastest, Length(box->getAngularVelocity()));
            fastestSlider = std::max(fastestSlider, Length(slider->getAngularVelocity()));
            furthest = std::max(furthest, TurnBetween(was, box->getGlobalPose().q));
            furthestSlider = std::max(furthestSlider, TurnBetween(sliderWas, slider->getGlobalPose().q));
        }
        CHECK(fastest <= 3.0f + 1e-4f);
        CHECK(fastestSlider <= 2.0f + 1e-4f);
        CHECK(furthest <= 3.0f * 0.02f + 1e-3f);
        CHECK(furthestSlider <= 2.0f * 0.02f + 1e-3f);
    }

    // Drag slows what the step's own forces gave: a push of one step reads
    // F dt / m (1 - c dt) after it, a torque T dt / I (1 - c dt).
    TEST(DampingTakesTheStepsOwnForces)
    {
        const float dt = 0.02f;
        SpinFixture world;
        RigidDynamic* box = world.Box(Vec3(0, 10, 0));
        box->setActorFlag(kActorDisableGravity, true);
        box->setLinearDamping(5.0f);
        box->setAngularDamping(5.0f);
        box->setMaxAngularVelocity(100.0f);
        const float inertiaZ = box->getMassSpaceInertiaTensor().z;
        box->addForce(Vec3(10, 0, 0), ForceMode::Force);
        box->addTorque(Vec3(0, 0, 1), ForceMode::Force);
        world.Step(dt);
        CHECK_CLOSE(10.0f * dt * (1.0f - dt * 5.0f), box->getLinearVelocity().x, 1e-5f);
        CHECK_CLOSE(1.0f / inertiaZ * dt * (1.0f - dt * 5.0f), box->getAngularVelocity().z, 1e-4f);
        // The forces were the step's alone.
        const Vec3 after = box->getLinearVelocity();
        world.Step(dt);
        CHECK_CLOSE(after.x * (1.0f - dt * 5.0f), box->getLinearVelocity().x, 1e-5f);
    }

    // Gravity is not a step's own force: a body falls as before, whatever its drag.
    TEST(GravityStillFallsUndamped)
    {
        SpinFixture world;
        RigidDynamic* body = world.Box(Vec3(0, 10, 0));
        body->setLinearDamping(0.0f);
        for (int i = 0; i < 50; ++i)
            world.Step();
        CHECK_CLOSE(-9.81f * 0.02f * 50, body->getLinearVelocity().y, 1e-3f);
    }
}
