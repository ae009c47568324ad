/*
 * Checks that particles falling on a 2D ground bounce alike whatever the number of job workers,
 * and that particles at or below a minimum size pass through it. The fixture builds the ground; a
 * test adds particle systems to its list, steps some frames and reads the outcome.
 * DestroyParticles then empties the list for the next round.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Jobs/JobSystemForTests.h"
#include "Runtime/ParticleSystem/ParticleWorldCollisionTesting.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2DTestFixture.h"
#include <vector>

using namespace particletest;
using physics2dtest::BodyFixture;

namespace
{
    struct ParticleWorld2DFixture : BodyFixture
    {
        ScopedParticleClock clock;

        ParticleWorld2DFixture()
        {
            Norvo::GameObject& ground = NewObject({BoxCollider2D::kClassID});
            // The box is 1 high and centred at -0.5, so its top face lies at y = 0.
            TransformOf(ground).SetPosition(Vector3f(0, -0.5F, 0));
            Get<BoxCollider2D>(ground).SetSize(Vector2f(400, 1));
        }
        ~ParticleWorld2DFixture() override { DestroyParticles(); }

        void DestroyParticles()
        {
            // Jobs may still be using the systems, so they are synced before the first one is
            // destroyed.
            ParticleSystem::SyncJobs();
            for (ParticleSystem* system : systems)
                DestroyObjectHighLevel(system->GetGameObjectPtr(), true);
            systems.clear();
        }

        std::vector<ParticleSystem*> systems;
    };
}

SUITE(Physics2DParticleCollisionTests)
{
    TEST_FIXTURE(ParticleWorld2DFixture, EightCollisionSystemsOnFourWorkers_EqualAOneWorkerRun)
    {
        std::vector<Vector3f> runs[2];
        const int workers[2] = {1, 4};
        for (int r = 0; r < 2; ++r)
        {
            JobSystemForTests jobs(workers[r]);
            for (int s = 0; s < 8; ++s)
                systems.push_back(&FallingParticles(CollisionModule::kCollisionMode2D, s % 2, 20.0F * s, 0.2F, 200));
            for (int frame = 0; frame < 4; ++frame)
                ParticleFrame(0.05F);
            runs[r] = Snapshot(systems);
            // Has to run while jobs is alive, and leaves the list empty for the second run.
            DestroyParticles();
        }
        REQUIRE CHECK_EQUAL(runs[0].size(), runs[1].size());
        CHECK(runs[0] == runs[1]);
        int upwards = 0;
        for (size_t i = 1; i < runs[0].size(); i += 2)
            upwards += runs[0][i].y > 0.0F;
        // Two runs in which nothing bounced would also compare equal; 800 is half of the 8 * 200
        // particles.
        CHECK(upwards > 800);
    }

    TEST_FIXTURE(ParticleWorld2DFixture, TinyParticles_NeverFindACollider)
    {
        struct Case
        {
            float size; // radius = size / 2
            bool hits;
        };
        // A size of 0.0002 gives the radius 0.0001, which fails the circle cast's strict
        // greater-than test against 1e-4.
        const Case cases[] = {{0.2F, true}, {0.0002F, false}, {0.0001F, false}};
        for (const Case& c : cases)
        {
            ParticleSystem& system = FallingParticles(CollisionModule::kCollisionMode2D, 0, 0.0F, 0.2F, 20, c.size);
            systems.push_back(&system);
            ParticleFrame(0.05F);
            CHECK_EQUAL(c.hits ? 20 : 0, Bounced(system));
            DestroyParticles();
        }
    }
}
