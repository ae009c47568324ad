#include <UnitTest++/UnitTest++.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Platform/PhysicsSdk/Joints.h"
#include "Platform/PhysicsSdk/PhysicsSdk.h"
#include "Runtime/Testing/StateHash.h"

using namespace physicssdk;

namespace island_group_solve_tests
{
    // Steps on the calling thread; shares each step's groups among threads
    // of its own, or runs them last first.
    struct EachDispatcher : CpuDispatcher
    {
        explicit EachDispatcher(bool threaded) : threaded(threaded) {}

        void submitTask(Task& task) override
        {
            task.run();
            task.release();
        }
        uint32_t getWorkerCount() const override { return threaded ? 3 : 0; }
        void runEach(const char* name, uint32_t count, void (*run)(void*, uint32_t), void* user) override
        {
            ++calls;
            most = std::max(most, count);
            names.push_back(name);
            if (!threaded)
            {
                for (uint32_t i = count; i-- > 0;)
                    run(user, i);
                return;
            }
            std::atomic<uint32_t> next{0};
            const auto work = [&] {
                for (uint32_t i = next++; i < count; i = next++)
                    run(user, i);
            };
            std::vector<std::thread> helpers;
            for (int i = 0; i < 3; ++i)
                helpers.emplace_back(work);
            work();
            for (std::thread& helper : helpers)
                helper.join();
        }

        bool threaded;
        int calls = 0;
        uint32_t most = 0;
        std::vector<const char*> names;
    };

    struct IslandsFixture
    {
        Sdk* sdk = nullptr;
        Material* material = nullptr;
        Material* bouncy = nullptr;

        IslandsFixture()
        {
            SdkDesc desc;
            sdk = Sdk::create(desc);
            if (!sdk)
                throw std::runtime_error("the physics services are started already");
            material = sdk->createMaterial(0.6f, 0.6f, 0.0f);
            bouncy = sdk->createMaterial(0.3f, 0.3f, 0.7f);
        }
        ~IslandsFixture()
        {
            bouncy->release();
            material->release();
            sdk->release();
        }

        // Many islands of several kinds (stacks that slide and topple, balls
        // that bounce, pendulums on hinges, pairs held apart by a distance
        // joint), and optionally a kinematic bar driven through the rows of
        // stacks; the hash of every moving body's pose and speed after the steps.
        uint64_t Run(CpuDispatcher* dispatcher, bool withKinematic)
        {
            SceneDesc sceneDesc;
            sceneDesc.gravity = Vec3(0, -9.81f, 0);
            sceneDesc.cpuDispatcher = dispatcher;
            Scene* scene = sdk->createScene(sceneDesc);
            std::vector<Actor*> actors;
            std::vector<Joint*> joints;
            std::vector<RigidDynamic*> moving;
            RigidStatic* ground = sdk->createRigidStatic(Pose(Vec3(0, -0.5f, 0), Quat()));
            ground->createShape(BoxGeometry(60, 0.5f, 60), *material);
            scene->addActor(*ground);
            actors.push_back(ground);
            const auto body = [&](const Geometry& geometry, Material& surface, const Vec3& at) {
                RigidDynamic* dynamic = sdk->createRigidDynamic(Pose(at, Quat()));
                dynamic->createShape(geometry, surface);
                setMassAndUpdateInertia(*dynamic, 1.0f);
                scene->addActor(*dynamic);
                actors.push_back(dynamic);
                moving.push_back(dynamic);
                return dynamic;
            };
            const BoxGeometry box(0.5f, 0.5f, 0.5f);
            for (int x = 0; x < 12; ++x)
                for (int z = 0; z < 12; ++z)
                {
                    const Vec3 at(3.0f * (float)x - 18.0f, 0.5f, 3.0f * (float)z - 18.0f);
                    body(box, *material, at);
                    // Upper boxes past their lower one's edge topple.
                    body(box, *material, Vec3(at.x + 0.15f * (float)((x + z) % 5), 1.5f, at.z));
                }
            for (int i = 0; i < 16; ++i)
                body(SphereGeometry(0.4f), *bouncy, Vec3(3.0f * (float)i - 22.5f, 3.0f + 0.25f * (float)i, 21.0f))
                    ->setLinearVelocity(Vec3(0.5f, 0, 0));
            for (int i = 0; i < 6; ++i)
            {
                RigidDynamic* bob = body(BoxGeometry(0.2f, 0.2f, 0.2f), *material,
                                         Vec3(4.0f * (float)i - 10.0f, 8.0f, -24.0f));
                bob->setLinearVelocity(Vec3(0, 0, 2.0f + (float)i));
                joints.push_back(createRevoluteJoint(*sdk, bob, Pose(Vec3(0, 1, 0), Quat()), nullptr,
                                                     Pose(Vec3(4.0f * (float)i - 10.0f, 9.0f, -24.0f), Quat())));
            }
            for (int i = 0; i < 4; ++i)
            {
                RigidDynamic* a = body(box, *material, Vec3(6.0f * (float)i - 9.0f, 0.5f, 26.0f));
                RigidDynamic* b = body(box, *material, Vec3(6.0f * (float)i - 7.0f, 2.5f, 26.0f));
                joints.push_back(createDistanceJoint(*sdk, a, Pose(), b, Pose()));
            }
            RigidDynamic* driven = nullptr;
            if (withKinematic)
            {
                // A bar across a row of stacks, made one by one far apart in
                // the world's order: it touches islands of several groups.
                driven = body(BoxGeometry(20.0f, 1.5f, 0.5f), *material, Vec3(-1.5f, 1.5f, -21.0f));
                driven->setRigidBodyFlag(kRigidBodyKinematic, true);
            }
            for (int step = 0; step < 120; ++step)
            {
                if (driven)
                    driven->setKinematicTarget(Pose(Vec3(-1.5f, 1.5f, -21.0f + 0.15f * (float)step), Quat()));
                scene->simulate(0.02f);
                scene->fetchResults(true);
            }
            StateHash hash;
            for (RigidDynamic* dynamic : moving)
            {
                const Pose pose = dynamic->getGlobalPose();
                const Vec3 velocity = dynamic->getLinearVelocity();
                hash.Add(pose.p.x).Add(pose.p.y).Add(pose.p.z).Add(pose.q.x).Add(pose.q.y).Add(pose.q.z).Add(pose.q.w);
                hash.Add(velocity.x).Add(velocity.y).Add(velocity.z);
            }
            for (Joint* joint : joints)
                joint->release();
            for (Actor* actor : actors)
                actor->release();
            scene->release();
            return hash.Value();
        }
    };
}

using namespace island_group_solve_tests;

SUITE(IslandGroupSolveTests)
{
    TEST_FIXTURE(IslandsFixture, IslandGroups_OnSeveralThreadsOrLastFirst_EndBitForBitAsOnOne)
    {
        // Also with a kinematic bar through rows of stacks in several groups:
        // those groups take one call between them, the others are shared out.
        for (bool withKinematic : {false, true})
        {
            const uint64_t alone = Run(nullptr, withKinematic);
            EachDispatcher threaded(true), reversed(false);
            CHECK_EQUAL(alone, Run(&threaded, withKinematic));
            CHECK_EQUAL(alone, Run(&reversed, withKinematic));
            // The steps did share their groups out (until most bodies slept).
            CHECK(threaded.calls > 0);
            CHECK(threaded.most >= 3);
            REQUIRE CHECK(!threaded.names.empty());
            CHECK_EQUAL(std::string("Scene.solveIslandGroup"), std::string(threaded.names[0]));
        }
    }
}
