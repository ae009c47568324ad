#include <UnitTest++/UnitTest++.h>
#include "Runtime/Geometry/PlaneColliderCache.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Runtime/ParticleSystem/PlaneTableRaycast.h"
#include <vector>

namespace
{
    struct BudgetFixture : ParticleSystemFixture
    {
        // A reference into the global settings with const cast away, so a write here is seen by
        // AssignRayBudgets at once and outlives the test unless it is undone.
        QualitySettings::QualitySetting& quality;
        const int savedBudget;

        BudgetFixture()
            : quality(const_cast<QualitySettings::QualitySetting&>(GetQualitySettings().GetCurrent())),
              savedBudget(quality.particleRaycastBudget)
        {
        }
        ~BudgetFixture() override { quality.particleRaycastBudget = savedBudget; }

        // Registers a system whose particles collide with the world. The module is set up and the
        // particles are added before AddToManager; the returned reference lets a test change the
        // module afterwards.
        ParticleSystem& WorldSystem(size_t particles, int collisionQuality)
        {
            ParticleSystem& system = MakeSystem("World");
            CollisionModule& collision = system.GetCollisionModule();
            collision.enabled = true;
            collision.type = CollisionModule::kTypeWorld;
            collision.quality = collisionQuality;
            AddParticles(system, particles);
            system.AddToManager();
            return system;
        }
    };
}

SUITE(ParticleSystemRayBudgetTests)
{
    TEST_FIXTURE(BudgetFixture, Shares_ThenTheLeftoverInListOrder)
    {
        // Three systems have quality 1, so the share is 300 / 3 = 100. The first uses 100, the
        // second needs only 10 and the third takes 100. The 90 left over go to the third, which
        // ends at 190 of its 1000.
        quality.particleRaycastBudget = 300;
        ParticleSystem& a = WorldSystem(100, 1);
        ParticleSystem& b = WorldSystem(10, 1);
        ParticleSystem& c = WorldSystem(1000, 1);
        ParticleSystem& full = WorldSystem(5000, 0);
        ParticleSystem::AssignRayBudgets();
        CHECK_EQUAL(100, a.GetRayBudget());
        CHECK_EQUAL(10, b.GetRayBudget());
        CHECK_EQUAL(190, c.GetRayBudget());
        // Full tracing takes nothing from the others.
        CHECK_EQUAL(5000, full.GetRayBudget());
        CHECK(ParticleSystem::SystemWillRayCast(c));
    }

    TEST_FIXTURE(BudgetFixture, QualityBeyondTheKnownValues_ActsAsItsNeighbour)
    {
        // Quality 7 stays inside the budget and gets all 50 rays, while -3 behaves like 0 and gets
        // one ray for each of its 80 particles. Repeating the call shows that this holds from
        // frame to frame, unlike quality 2, which waits several frames.
        quality.particleRaycastBudget = 50;
        ParticleSystem& above = WorldSystem(80, 7);
        ParticleSystem& below = WorldSystem(80, -3);
        for (int frame = 0; frame < 3; ++frame)
        {
            ParticleSystem::AssignRayBudgets();
            CHECK_EQUAL(50, above.GetRayBudget());
            CHECK_EQUAL(80, below.GetRayBudget());
        }
    }

    TEST_FIXTURE(BudgetFixture, QualityTwo_TracesOnFramesFiveTenFifteen)
    {
        // Far more rays than the 10 particles need, so only the frame rhythm can keep the system
        // at zero.
        quality.particleRaycastBudget = 1000;
        ParticleSystem& system = WorldSystem(10, 2);
        std::vector<int> traced;
        for (int frame = 1; frame <= 16; ++frame)
        {
            ParticleSystem::AssignRayBudgets();
            if (system.GetRayBudget() > 0)
                traced.push_back(frame);
        }
        CHECK(traced == (std::vector<int>{5, 10, 15}));
    }

    TEST_FIXTURE(BudgetFixture, NoBudget_BudgetedSystemsGetNoRays)
    {
        struct Case
        {
            int budget;
            int expected[2];
        };
        // Fewer rays than systems: the share is 0 and the rays go in list order.
        const Case cases[] = {{0, {0, 0}}, {-20, {0, 0}}, {1, {1, 0}}};
        for (const Case& c : cases)
        {
            // A fixture of its own for each case: its destructor puts the budget back at the end
            // of the pass, before the next case saves it again.
            BudgetFixture f;
            f.quality.particleRaycastBudget = c.budget;
            ParticleSystem& first = f.WorldSystem(10, 1);
            ParticleSystem& second = f.WorldSystem(10, 1);
            ParticleSystem& full = f.WorldSystem(10, 0);
            ParticleSystem::AssignRayBudgets();
            CHECK_EQUAL(c.expected[0], first.GetRayBudget());
            CHECK_EQUAL(c.expected[1], second.GetRayBudget());
            CHECK_EQUAL(10, full.GetRayBudget());
        }
    }

    TEST_FIXTURE(BudgetFixture, PlaneKindOrDisabled_GetsNoRays)
    {
        // With rays to spare and quality 0, either system would get 10 rays, so a zero can only
        // come from the plane type or the disabled module.
        quality.particleRaycastBudget = 100;
        ParticleSystem& planes = WorldSystem(10, 0);
        planes.GetCollisionModule().type = CollisionModule::kTypePlanes;
        ParticleSystem& off = WorldSystem(10, 0);
        off.GetCollisionModule().enabled = false;
        ParticleSystem::AssignRayBudgets();
        CHECK_EQUAL(0, planes.GetRayBudget());
        CHECK_EQUAL(0, off.GetRayBudget());
        CHECK(!ParticleSystem::SystemWannaRayCast(off));
    }
    TEST_FIXTURE(BudgetFixture, WideWorld_ThePlaneCacheKeepsTheLatestHitsWithinItsBound)
    {
        // More particles than the cache's two generations hold, each above a
        // ground cell of its own, all traced in one frame.
        const size_t generation = PlaneColliderCache_dense_hashmap::kMaxEntriesPerGeneration;
        const size_t count = 3 * generation;
        // One ray for each particle, so the budget leaves none of them untraced.
        quality.particleRaycastBudget = int(count);
        PlaneTableRaycast ground;
        ground.Add(Plane(0, 1, 0, 0), 7, 70);
        ParticleSystem& system = MakeSystem("Rain");
        system.GetReadOnlyState().moveWithTransform = false;
        // No emission, so the particles placed by hand below stay the only ones and the ray count
        // can be compared exactly.
        system.GetEmissionModule().GetEmissionData().rate.SetScalar(0.0F);
        system.GetShapeModule().enabled = false;
        CollisionModule& collision = system.GetCollisionModule();
        collision.enabled = true;
        collision.type = CollisionModule::kTypeWorld;
        collision.quality = 1;
        collision.voxelSize = 1.0F;
        system.Play();
        AddParticles(system, count);
        ParticleSystemParticles& particles = system.GetParticles();
        for (size_t i = 0; i < count; ++i)
        {
            // With a voxel size of 1, x runs 0.5, 2.5, 4.5 and so on: the middle of every second
            // cell, so no two particles share a cache entry.
            particles.position[i] = Vector3f(2.0F * float(i) + 0.5F, 2.0F, 0.5F);
            particles.velocity[i] = Vector3f(0, -10, 0);
        }
        RunFrame(0.1F);

        // The cache checks below mean nothing unless every particle was traced, so a wrong count
        // ends the test here.
        REQUIRE CHECK_EQUAL(int(count), ground.RaysCast());
        PlaneColliderCache_dense_hashmap& cache = collision.GetPlaneCache();
        CHECK(cache.GetEntryCount() <= 2 * generation);
        // Where the last traced particle came from is still known, the first
        // one's cell is forgotten.
        Plane plane;
        int32_t colliderID = 0, bodyID = 0;
        const Vector3f down(0, -1, 0);
        CHECK(cache.Find(Vector3f(2.0F * float(count - 1) + 0.5F, 3.0F, 0.5F), down, plane, colliderID, bodyID, 1.0F));
        CHECK_EQUAL(7, colliderID);
        CHECK(!cache.Find(Vector3f(0.5F, 3.0F, 0.5F), down, plane, colliderID, bodyID, 1.0F));
    }
}
