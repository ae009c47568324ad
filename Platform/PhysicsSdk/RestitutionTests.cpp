#include <UnitTest++/UnitTest++.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/PhysicsSdk/PhysicsSdk.h"

using namespace physicssdk;

namespace RestitutionTestsDetail
{
    // A ball dropped on the top face (y = 0) of a static box floor, its
    // material's bounciness taken at the pair's maximum.
    struct BounceFixture
    {
        Sdk* sdk = nullptr;
        Material* floorMaterial = nullptr;
        Material* ballMaterial = nullptr;
        Scene* scene = nullptr;
        std::vector<Actor*> actors;

        explicit BounceFixture(float bounciness, const Vec3& gravity = Vec3(0, -9.81f, 0))
        {
            sdk = Sdk::create(SdkDesc());
            if (!sdk)
                throw std::runtime_error("the physics services are started already");
            floorMaterial = sdk->createMaterial(0.6f, 0.6f, 0.0f);
            ballMaterial = sdk->createMaterial(0.6f, 0.6f, bounciness);
            ballMaterial->setRestitutionCombineMode(CombineMode::Maximum);
            SceneDesc desc;
            desc.gravity = gravity;
            scene = sdk->createScene(desc);
        }
        ~BounceFixture()
        {
            for (Actor* a : actors)
                a->release();
            scene->release();
            ballMaterial->release();
            floorMaterial->release();
            sdk->release();
        }

        void Floor()
        {
            RigidStatic* floor = sdk->createRigidStatic(Pose(Vec3(0, -0.5f, 0), Quat()));
            floor->createShape(BoxGeometry(20, 0.5f, 20), *floorMaterial);
            scene->addActor(*floor);
            actors.push_back(floor);
        }

        // The plane y = 0, facing up.
        void Plane()
        {
            RigidStatic* plane = sdk->createRigidStatic(Pose(Vec3(), Quat(0, 0, 0.70710678f, 0.70710678f)));
            plane->createShape(PlaneGeometry(), *floorMaterial);
            scene->addActor(*plane);
            actors.push_back(plane);
        }

        RigidDynamic* Ball(const Vec3& at, float radius, Material& material)
        {
            return Body(at, SphereGeometry(radius), material);
        }

        RigidDynamic* Body(const Vec3& at, const Geometry& geometry, Material& material)
        {
            RigidDynamic* ball = sdk->createRigidDynamic(Pose(at, Quat()));
            ball->createShape(geometry, material);
            setMassAndUpdateInertia(*ball, 1.0f);
            scene->addActor(*ball);
            actors.push_back(ball);
            return ball;
        }

        void Step(float dt)
        {
            scene->simulate(dt);
            scene->fetchResults(true);
        }
    };

    // The highest point of the ball's underside between each two bounces,
    // as a script reading its position each step would see it.
    std::vector<float> Peaks(float bounciness, float drop, float dt, int bounces,
                             const Geometry& body = SphereGeometry(0.25f), float radius = 0.25f,
                             bool planeFloor = false)
    {
        BounceFixture world(bounciness);
        if (planeFloor)
            world.Plane();
        else
            world.Floor();
        RigidDynamic* ball = world.Body(Vec3(0, drop + radius, 0), body, *world.ballMaterial);
        std::vector<float> peaks;
        float highest = 0.0f;
        bool rising = false;
        for (int step = 0; step < 100000 && int(peaks.size()) < bounces; ++step)
        {
            world.Step(dt);
            const float height = ball->getGlobalPose().p.y - radius;
            const float vy = ball->getLinearVelocity().y;
            if (vy > 0.0f)
            {
                rising = true;
                highest = std::max(highest, height);
            }
            else if (rising)
            {
                highest = std::max(highest, height);
                peaks.push_back(highest);
                highest = 0.0f;
                rising = false;
            }
        }
        return peaks;
    }

    std::string Listed(const std::vector<float>& values)
    {
        std::string text;
        char number[32];
        for (float v : values)
        {
            std::snprintf(number, sizeof(number), "%s%.3f", text.empty() ? "" : " ", v);
            text += number;
        }
        return text;
    }
}

SUITE(RestitutionTests)
{
    using namespace RestitutionTestsDetail;

    // A bounciness-1 ball of radius 0.25 keeps its drop height over ten
    // bounces, at small and large fixed steps alike.
    TEST(BouncinessOne_KeepsTheDropHeightAtEveryStep)
    {
        for (float dt : {0.005f, 0.01f, 0.02f})
            for (float drop : {0.25f, 0.5f, 1.0f})
            {
                const std::vector<float> peaks = Peaks(1.0f, drop, dt, 10);
                std::vector<float> expected(10, drop);
                char label[64];
                std::snprintf(label, sizeof(label), "step %.3f drop %.2f: ", dt, drop);
                bool kept = peaks.size() == expected.size();
                for (size_t i = 0; kept && i < peaks.size(); ++i)
                    kept = std::fabs(peaks[i] - drop) <= 0.05f * drop;
                CHECK_EQUAL(label + Listed(expected), label + (kept ? Listed(expected) : Listed(peaks)));
            }
    }

    // The same for a ball on a plane and for a cube falling flat, whose
    // face meets the floor on four points at once.
    TEST(BouncinessOne_KeepsTheDropHeightOnPlanesAndOnFaces)
    {
        struct Case
        {
            const char* name;
            bool box;
            bool planeFloor;
        };
        const Case cases[] = {{"ball on a plane", false, true}, {"cube on a box", true, false}};
        for (const Case& c : cases)
            for (float dt : {0.005f, 0.02f})
            {
                const std::vector<float> peaks =
                    c.box ? Peaks(1.0f, 0.5f, dt, 10, BoxGeometry(0.25f, 0.25f, 0.25f), 0.25f, c.planeFloor)
                          : Peaks(1.0f, 0.5f, dt, 10, SphereGeometry(0.25f), 0.25f, c.planeFloor);
                char label[64];
                std::snprintf(label, sizeof(label), "%s, step %.3f: ", c.name, dt);
                bool kept = peaks.size() == 10u;
                for (size_t i = 0; kept && i < peaks.size(); ++i)
                    kept = std::fabs(peaks[i] - 0.5f) <= 0.05f * 0.5f;
                CHECK_EQUAL(std::string(label) + "kept", label + (kept ? std::string("kept") : Listed(peaks)));
            }
    }

    // Bounciness 0.5 gives back half the speed, a quarter of the height,
    // until the ball meets the floor slower than the bounce threshold (2 m/s).
    TEST(BouncinessHalf_GivesAQuarterOfTheHeightEachBounce)
    {
        for (float dt : {0.005f, 0.01f, 0.02f})
        {
            const std::vector<float> peaks = Peaks(0.5f, 1.0f, dt, 3);
            REQUIRE CHECK(peaks.size() >= 2u);
            CHECK_CLOSE(0.25f, peaks[0], 0.05f * 0.25f);
            CHECK_CLOSE(0.0625f, peaks[1], 0.05f * 0.0625f);
            // Then 1.1 m/s, under the threshold: the ball stays down.
            if (peaks.size() > 2)
                CHECK(peaks[2] < 0.005f);
        }
    }

    // Without gravity a head-on throw comes back at exactly the pair's
    // combined bounciness (0.4 on the wall, 0.8 on the ball) by the ball's
    // combine mode, and below the bounce threshold it does not come back.
    TEST(HeadOnThrows_ComeBackAtTheCombinedBounciness_AboveTheThreshold)
    {
        struct Throw
        {
            CombineMode mode;
            float speed;
            float back;
        };
        const Throw throws[] = {{CombineMode::Average, 5.0f, 3.0f}, {CombineMode::Multiply, 5.0f, 1.6f},
                                {CombineMode::Minimum, 5.0f, 2.0f}, {CombineMode::Maximum, 5.0f, 4.0f},
                                {CombineMode::Maximum, 2.5f, 2.0f}, {CombineMode::Maximum, 1.9f, 0.0f}};
        for (const Throw& t : throws)
        {
            BounceFixture world(0.8f, Vec3(0, 0, 0));
            world.ballMaterial->setRestitutionCombineMode(t.mode);
            world.floorMaterial->setRestitution(0.4f);
            world.Floor();
            RigidDynamic* ball = world.Ball(Vec3(0, 0.6f, 0), 0.25f, *world.ballMaterial);
            ball->setLinearVelocity(Vec3(0, -t.speed, 0));
            for (int step = 0; step < 40; ++step)
                world.Step(0.02f);
            CHECK_CLOSE(t.back, ball->getLinearVelocity().y, 1e-3f);
        }
    }
}
