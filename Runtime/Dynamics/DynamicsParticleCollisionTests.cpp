#include <UnitTest++/UnitTest++.h>
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/ColliderTestFixture.h"
#include "Runtime/Dynamics/DynamicsRaycast.h"
#include "Runtime/GameCode/BehaviourTestFixture.h"
#include "Runtime/Interfaces/IParticleSystem.h"
#include "Runtime/Jobs/JobSystemForTests.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/ParticleSystem/ParticleWorldCollisionTesting.h"
#include <memory>
#include <vector>

using namespace particletest;

namespace
{
    struct ParticleWorldFixture : ColliderTestFixture
    {
        ScopedParticleClock clock;
        IRaycast* savedRaycast = GetRaycastInterface();
        DynamicsRaycast raycast;

        ParticleWorldFixture()
        {
            SetRaycastInterface(&raycast);
            Norvo::GameObject& ground = NewObject("Ground", Vector3f(0, -0.5F, 0), nullptr, "BoxCollider", nullptr);
            Get<BoxCollider>(ground).SetSize(Vector3f(200, 1, 200));
        }
        ~ParticleWorldFixture() override
        {
            DestroyParticles();
            SetRaycastInterface(savedRaycast);
        }

        void DestroyParticles()
        {
            ParticleSystem::SyncJobs();
            for (ParticleSystem* system : systems)
                DestroyObjectHighLevel(system->GetGameObjectPtr(), true);
            systems.clear();
        }

        std::vector<Vector3f> RunEightSystems(int workers)
        {
            JobSystemForTests jobs(workers);
            for (int s = 0; s < 8; ++s)
                systems.push_back(&FallingParticles(CollisionModule::kCollisionMode3D, s % 2, 20.0F * s, 0.2F, 200));
            for (int frame = 0; frame < 4; ++frame)
                ParticleFrame(0.05F);
            std::vector<Vector3f> values = Snapshot(systems);
            DestroyParticles();
            return values;
        }

        std::vector<ParticleSystem*> systems;
    };

    // A wall that the physics world writes to while particle jobs may run:
    // one collision system and four without collision, which keep running in
    // the normal group after the begin slot.
    struct WorldWriteFixture : ParticleWorldFixture
    {
        JobSystemForTests jobs{3};
        IParticleSystem* savedParticles = GetIParticleSystem();
        Norvo::GameObject* wall = nullptr;

        WorldWriteFixture()
        {
            // The physics module reaches the particles through their interface.
            InitializeModule_ParticleSystem();
            wall = &NewObject("Wall", Vector3f(50, 5, 0), nullptr, "BoxCollider", nullptr);
            systems.push_back(&FallingParticles(CollisionModule::kCollisionMode3D, 0, 0.0F, 0.2F, 400));
            for (int s = 0; s < 4; ++s)
            {
                ParticleSystem& other = FallingParticles(CollisionModule::kCollisionMode3D, 0, 0.0F, 50.0F, 2000);
                other.GetCollisionModule().enabled = false;
                systems.push_back(&other);
            }
        }
        ~WorldWriteFixture() override
        {
            if (savedParticles == nullptr)
                CleanupModule_ParticleSystem();
        }
    };
}

SUITE(DynamicsParticleCollisionTests)
{
    TEST_FIXTURE(ParticleWorldFixture, EightCollisionSystemsOnFourWorkers_EqualAOneWorkerRun)
    {
        const std::vector<Vector3f> serial = RunEightSystems(1);
        const std::vector<Vector3f> parallel = RunEightSystems(4);
        REQUIRE CHECK_EQUAL(serial.size(), parallel.size());
        CHECK(serial == parallel);
        // The particles did hit the ground.
        int upwards = 0;
        for (size_t i = 1; i < serial.size(); i += 2)
            upwards += serial[i].y > 0.0F;
        CHECK(upwards > 800);
    }

    // Every particle's position and velocity, compared bit for bit: the
    // state a hash would be taken of.
    TEST_FIXTURE(ParticleWorldFixture, EightCollisionSystems_GiveOneState_OnZeroOneTwoAndSevenWorkers)
    {
        const std::vector<Vector3f> reference = RunEightSystems(0);
        REQUIRE CHECK(!reference.empty());
        for (int workers : {1, 2, 7})
        {
            const std::vector<Vector3f> state = RunEightSystems(workers);
            CHECK_EQUAL(reference.size(), state.size());
            CHECK(reference == state);
        }
    }

    TEST_FIXTURE(WorldWriteFixture, ColliderMovedBetweenTheSlots_WaitsForTheParticleJobs)
    {
        TimeManager& time = GetTimeManager();
        time.SetTime(time.GetCurTime() + 0.05F);
        ParticleSystem::BeginUpdateAll();
        // A late script moves a collider while the other jobs may still run.
        wall->GetTransformPtr()->SetPosition(Vector3f(60, 5, 0));
        Step(1);
        CHECK(!ParticleSystem::GetJobsInFlight());
        ParticleSystem::EndUpdateAll();
        CHECK(Bounced(*systems[0]) > 300);
    }

    // The player loop's order: the begin slot, the late scripts, the end
    // slot. The script moves one collider and creates others while the jobs
    // of the systems without collision may still run; under the race
    // checker this must stay silent.
    TEST_FIXTURE(WorldWriteFixture, LateScriptMovesAndCreatesColliders_WhileParticleJobsRun)
    {
        behaviourtest::TestBehaviour& script = *NewTestObject<behaviourtest::TestBehaviour>(true);
        script.name = "mover";
        script.manager = GetLateBehaviourManager();
        REQUIRE CHECK(script.manager != nullptr);
        script.AddToManager();
        behaviourtest::Calls().clear();
        const int kFrames = 6;
        int frame = 0;
        int inFlightBefore = 0;
        int inFlightAfter = 0;
        script.onCall = [&] {
            inFlightBefore += ParticleSystem::GetJobsInFlight();
            if (frame % 2 == 0)
                wall->GetTransformPtr()->SetPosition(Vector3f(60.0F + float(frame), 5, 0));
            else
                NewObject("Crate", Vector3f(-40.0F - float(frame), 1, 0), nullptr, "BoxCollider", nullptr);
            inFlightAfter += ParticleSystem::GetJobsInFlight();
        };
        for (; frame < kFrames; ++frame)
        {
            TimeManager& time = GetTimeManager();
            time.SetTime(time.GetCurTime() + 0.05F);
            ParticleSystem::BeginUpdateAll();
            GetLateBehaviourManager()->Update();
            ParticleSystem::EndUpdateAll();
        }
        script.RemoveFromManager();

        CHECK_EQUAL(size_t(kFrames), behaviourtest::Calls().size());
        behaviourtest::Calls().clear();
        // Each frame's world write waited for the particle jobs of that frame.
        CHECK_EQUAL(kFrames, inFlightBefore);
        CHECK_EQUAL(0, inFlightAfter);
        // The world saw the last move, and the particles their ground.
        CHECK_CLOSE(64.0F, Get<BoxCollider>(*wall).GetBounds().GetCenter().x, 1e-3F);
        CHECK(Bounced(*systems[0]) > 300);
    }
}
