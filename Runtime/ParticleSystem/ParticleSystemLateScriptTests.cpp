#include <UnitTest++/UnitTest++.h>
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/GameCode/BehaviourTestFixture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Jobs/JobSystemForTests.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Runtime/Terrain/WindZoneTesting.h"
#include <vector>

// Frames in the player's order, the particle jobs on workers: the begin
// slot schedules them, the late scripts run while they may, the end slot
// finishes them. The scripts change the scene in between.
namespace ParticleSystemLateScriptTestsDetail
{
    template<int Workers>
    struct LateScriptFixtureOf : ParticleSystemFixture
    {
        LateScriptFixtureOf()
        {
            script = NewTestObject<behaviourtest::TestBehaviour>(true);
            script->name = "late";
            script->manager = GetLateBehaviourManager();
            if (script->manager != nullptr)
                script->AddToManager();
        }
        ~LateScriptFixtureOf() override
        {
            script->RemoveFromManager();
            behaviourtest::Calls().clear();
        }

        void PlayerFrame(float dt)
        {
            SetFrameDelta(dt);
            gPlayerLoopCallbacks.ParticleSystemBeginUpdateAll();
            GetLateBehaviourManager()->Update();
            gPlayerLoopCallbacks.ParticleSystemEndUpdateAll();
        }

        // A playing system of count particles standing still at the origin,
        // their lifetime long, the emission off.
        ParticleSystem& StillParticles(const char* name, size_t count)
        {
            ParticleSystem& system = MakeSystem(name);
            system.GetEmissionModule().enabled = false;
            system.GetShapeModule().enabled = false;
            system.GetInitialModule().startSpeed.SetScalar(0.0F);
            system.GetInitialModule().gravityModifier = 0.0F;
            AddParticles(system, count, 1000.0F);
            system.Play();
            return system;
        }

        // One burst of count particles at time 0, standing still, living
        // lifetime seconds.
        ParticleSystem& OneBurst(const char* name, uint16_t count, float lifetime)
        {
            ParticleSystem& system = MakeSystem(name);
            ParticleSystemEmissionData& burst = system.GetEmissionModule().GetEmissionData();
            burst.rate.SetScalar(0.0F);
            burst.burstCount = 1;
            burst.burstTime[0] = 0.0F;
            burst.burstParticleCount[0] = count;
            burst.burstParticleMaxCount[0] = count;
            system.GetInitialModule().startLifetime.SetScalar(lifetime);
            system.GetInitialModule().startSpeed.SetScalar(0.0F);
            return system;
        }

        JobSystemForTests jobs{Workers};
        behaviourtest::TestBehaviour* script = nullptr;
    };
    using LateScriptFixture = LateScriptFixtureOf<3>;
    // Without workers the jobs run when the end slot waits for them: after
    // the late scripts, the latest a worker may run them.
    using LateScriptOwnThreadFixture = LateScriptFixtureOf<0>;
}

using namespace ParticleSystemLateScriptTestsDetail;

SUITE(ParticleSystemLateScriptTests)
{
    // The jobs read the wind zones the frame began with, while a late script
    // disables and enables zones, unlinking and relinking them.
    TEST_FIXTURE(LateScriptFixture, WindZonesSwitchedByALateScript_WhileTheJobsRun_PushAsAtTheFrameStart)
    {
        REQUIRE CHECK(script->manager != nullptr);
        std::vector<WindZone*> zones;
        for (int z = 0; z < 16; ++z)
        {
            WindZone* zone = nullptr;
            m_GameObjects.push_back(&CreateWindZoneObject(*this, zone));
            zone->m_Mode = WindZone::kDirectional;
            zone->m_WindMain = 1.0F;
            zone->m_WindPulseMagnitude = 0.0F;
            zones.push_back(zone);
        }
        std::vector<ParticleSystem*> systems;
        for (int s = 0; s < 6; ++s)
        {
            ParticleSystem& system = StillParticles("Windy", 2000);
            system.GetExternalForcesModule().enabled = true;
            system.GetExternalForcesModule().multiplier = 1.0F;
            systems.push_back(&system);
        }
        int frame = 0;
        script->onCall = [&] {
            for (size_t z = 0; z < zones.size(); ++z)
                if ((z + size_t(frame)) % 3 != 0)
                    zones[z]->SetEnabled(!zones[z]->GetEnabled());
        };
        const int kFrames = 8;
        const float kStep = 0.02F;
        float pushed = 0.0F;
        for (; frame < kFrames; ++frame)
        {
            for (WindZone* zone : zones)
                pushed += zone->GetEnabled() ? kStep : 0.0F;
            PlayerFrame(kStep);
        }
        CHECK_EQUAL(size_t(kFrames), behaviourtest::Calls().size());
        // Each frame pushed with the zones enabled at its start, along each
        // zone's forward, +Z.
        for (ParticleSystem* system : systems)
            CHECK_CLOSE(pushed, system->GetParticles().velocity[0].z, 1e-3F);
    }

    // A target that comes before its parent in the frame's list has ended
    // its own frame when the parent's emissions are replayed: they still
    // land on its mesh.
    TEST_FIXTURE(LateScriptFixture, MeshShapedSubEmitterEarlierInTheList_SpawnsOnItsMesh)
    {
        Mesh* mesh = NewTestObject<Mesh>(true);
        const Vector3f corners[3] = {Vector3f(100, 0, 0), Vector3f(101, 0, 0), Vector3f(100, 1, 0)};
        mesh->SetVertices(corners, 3);
        const Vector3f normals[3] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1)};
        mesh->SetNormals(normals, 3);
        const uint32_t triangle[3] = {0, 1, 2};
        mesh->SetIndices(triangle, 3, 0, kPrimitiveTriangles);

        // Each parent's death makes the target's burst of five.
        ParticleSystem& target = OneBurst("Target", 5, 100.0F);
        target.GetEmissionModule().enabled = false;
        ShapeModule& shape = target.GetShapeModule();
        shape.enabled = true;
        shape.type = ShapeModule::kMesh;
        shape.m_Mesh = PPtr<Mesh>(mesh);
        shape.UpdateCachedMesh();
        // Listed first, and kept listed by a particle of its own on the mesh:
        // its frame ends before the parent's.
        AddParticles(target, 1, 100.0F);
        target.GetParticles().position[0] = Vector3f(100.5F, 0, 0);
        target.Play();

        ParticleSystem& parent = OneBurst("Parent", 9, 0.1F);
        parent.GetShapeModule().enabled = false;
        parent.GetSubModule().enabled = true;
        parent.GetSubModule().subEmitterDeath = PPtr<ParticleSystem>(&target);
        parent.Play();
        REQUIRE CHECK(ListedByThisTest() == 2);
        CHECK(ParticleSystem::GetManagedSystem(ParticleSystem::GetManagedSystemCount() - 2) == &target);

        for (int frame = 0; frame < 10; ++frame)
            PlayerFrame(0.05F);
        const ParticleSystemParticles& spawned = target.GetParticles();
        REQUIRE CHECK_EQUAL(size_t(1 + 45), spawned.array_size());
        size_t onTheMesh = 0;
        for (size_t i = 0; i < spawned.array_size(); ++i)
            onTheMesh += spawned.position[i].x >= 99.99F && spawned.position[i].x <= 101.01F ? 1 : 0;
        CHECK_EQUAL(spawned.array_size(), onTheMesh);
    }

    // The update job reads the renderer settings the frame began with, while
    // a late script moves the renderer's pivot and switches it to stretched
    // particles; the next frame takes them up.
    TEST_FIXTURE(LateScriptOwnThreadFixture, RendererChangedByALateScript_WhileTheJobsRun_BoundsUseTheFrameStart)
    {
        REQUIRE CHECK(script->manager != nullptr);
        ParticleSystem& system = StillParticles("Bounded", 10);
        AddComponent(*system.GetGameObjectPtr(), ParticleSystem::kParticleSystemRendererClassID, nullptr, nullptr);
        ParticleSystemRenderer& renderer = *const_cast<ParticleSystemRenderer*>(GetParticleSystemRenderer(system));
        script->onCall = [&] {
            renderer.SetPivot(Vector3f(0, 100, 0));
            renderer.SetRenderMode(kParticleRenderStretch);
        };
        PlayerFrame(0.02F);
        REQUIRE CHECK_EQUAL(size_t(1), behaviourtest::Calls().size());
        CHECK(system.GetState().minMaxAABB.GetMax().y < 50.0F);
        PlayerFrame(0.02F);
        CHECK(system.GetState().minMaxAABB.GetMax().y >= 100.0F);
    }
}
