/*
 * Tests the closed-form path stage by stage and then as a whole. Support is checked against
 * changed settings, the rebuild is fed hand-written entries whose ages and deaths can be worked
 * out on paper, and recording is checked against the particle limit. The last test runs Simulate
 * on a local and a world-space system, which take different routes and have to end with similar
 * particle counts.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/ParticleSystem/ParticleSystemProcedural.h"
#include "Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Runtime/ParticleSystem/ParticleSystemTestValues.h"
#include <functional>

SUITE(ParticleSystemProceduralTests)
{
    TEST_FIXTURE(ParticleSystemFixture, Support_PathDependentModulesTurnItOff_LookModulesDoNot)
    {
        struct Case
        {
            const char* name;
            std::function<void(ParticleSystem&)> change;
            bool supported;
        };
        const Case cases[] = {
            {"defaults", [](ParticleSystem&) {}, true},
            {"world space", [](ParticleSystem& s) { s.GetReadOnlyState().moveWithTransform = false; }, false},
            {"distance emission", [](ParticleSystem& s) { s.GetEmissionModule().GetEmissionData().type = 1; }, false},
            {"external forces", [](ParticleSystem& s) { s.GetExternalForcesModule().enabled = true; }, false},
            {"limit velocity", [](ParticleSystem& s) { s.GetClampVelocityModule().enabled = true; }, false},
            {"rotation by speed", [](ParticleSystem& s) { s.GetRotationBySpeedModule().enabled = true; }, false},
            {"collision", [](ParticleSystem& s) { s.GetCollisionModule().enabled = true; }, false},
            {"sub-emitters", [](ParticleSystem& s) { s.GetSubModule().enabled = true; }, false},
            {"force per frame",
             [](ParticleSystem& s) {
                 // The plain force case below is supported, so the refusal here comes from
                 // randomizePerFrame alone: such a force depends on how many frames were taken.
                 s.GetForceModule().enabled = true;
                 s.GetForceModule().randomizePerFrame = true;
             },
             false},
            {"force", [](ParticleSystem& s) { s.GetForceModule().enabled = true; }, true},
            {"colour and size",
             [](ParticleSystem& s) {
                 // None of these four modules is consulted by the support check, so switching them
                 // all on at once leaves the answer at true.
                 s.GetColorModule().enabled = true;
                 s.GetSizeModule().enabled = true;
                 s.GetColorBySpeedModule().enabled = true;
                 s.GetInheritVelocityModule().enabled = true;
             },
             true},
            {"rotation", [](ParticleSystem& s) { s.GetRotationModule().enabled = true; }, true},
        };
        for (const Case& c : cases)
        {
            // A separate system for each case keeps one change from affecting the next.
            ParticleSystem& system = MakeSystem(c.name);
            c.change(system);
            CHECK_EQUAL(c.supported, DetermineSupportsProcedural(system));
        }
    }

    TEST_FIXTURE(ParticleSystemFixture, Rebuild_BurstParticlesHaveTheAgeOfTheirEmission)
    {
        ParticleSystem& system = MakeSystem();
        // Without a shape the particles start at the origin and head along z, so each position is
        // just speed x age.
        system.GetShapeModule().enabled = false;
        system.GetInitialModule().startLifetime.SetScalar(5.0F);
        system.GetInitialModule().startSpeed.SetScalar(2.0F);
        ParticleSystemState& state = system.GetState();
        // Two rate particles spread by 0.1 s after an accumulator of 0.5,
        // then one burst particle; the emission was 1 s ago.
        state.emitReplay.push_back(ParticleSystemEmitReplay{0.0F, 1.0F, 0.5F, 0.1F, 3, 2});
        UpdateProcedural(system, system.GetReadOnlyState(), state, system.GetParticles());
        const ParticleSystemParticles& particles = system.GetParticles();
        REQUIRE CHECK_EQUAL(3u, particles.array_size());
        // 1 + (0.5 + 0) x 0.1 = 1.05 and 1 + (0.5 + 1) x 0.1 = 1.15; the burst particle keeps 1.0.
        // Of a lifetime of 5 these are 21, 23 and 20 percent.
        const float ages[] = {1.05F, 1.15F, 1.0F};
        for (size_t i = 0; i < 3; ++i)
        {
            CHECK_CLOSE(ages[i] / 5.0F * 100.0F, particles.agePercent[i], 1e-3F);
            // Straight along z at the start speed for the age.
            CHECK(VectorsClose(particles.position[i], Vector3f(0, 0, 2.0F * ages[i]), 1e-4F));
            CHECK(VectorsClose(particles.velocity[i], Vector3f(0, 0, 2.0F)));
        }
    }

    TEST_FIXTURE(ParticleSystemFixture, Rebuild_DeadEmissionsLeaveTheRecord_TheLastTakesTheirPlace)
    {
        ParticleSystem& system = MakeSystem();
        // The entries below are 3, 2.5 and 0.5 seconds old. The first is dead, so the 0.5 entry
        // moves to slot 0 and survives; the 2.5 entry in slot 1 is then dead too and, being last,
        // is simply removed.
        system.GetInitialModule().startLifetime.SetScalar(2.0F);
        ParticleSystemState& state = system.GetState();
        state.emitReplay.push_back(ParticleSystemEmitReplay{0.0F, 3.0F, 0.0F, 0.0F, 4, 0});
        state.emitReplay.push_back(ParticleSystemEmitReplay{0.0F, 2.5F, 0.0F, 0.0F, 2, 0});
        state.emitReplay.push_back(ParticleSystemEmitReplay{0.0F, 0.5F, 0.0F, 0.0F, 1, 0});
        UpdateProcedural(system, system.GetReadOnlyState(), state, system.GetParticles());
        CHECK_EQUAL(1u, system.GetParticleCount());
        REQUIRE CHECK_EQUAL(1u, state.emitReplay.size());
        CHECK_EQUAL(0.5F, state.emitReplay[0].aliveTime);
    }

    TEST_FIXTURE(ParticleSystemFixture, Record_StopsAtTheParticleLimit)
    {
        ParticleSystem& system = MakeSystem();
        system.GetInitialModule().maxNumParticles = 5;
        ParticleSystemState& state = system.GetState();
        // 3 fit under the limit of 5; the next call asks for 4 and gets 5 - 3 = 2; the third finds
        // no room and adds no entry, not even an empty one.
        StartParticlesProcedural(system, state, 0.1F, 0.02F, 3, 3);
        StartParticlesProcedural(system, state, 0.2F, 0.02F, 0, 4);
        StartParticlesProcedural(system, state, 0.3F, 0.02F, 1, 1);
        REQUIRE CHECK_EQUAL(2u, state.emitReplay.size());
        CHECK_EQUAL(3u, state.emitReplay[0].numParticles);
        CHECK_EQUAL(2u, state.emitReplay[1].numParticles);
        CHECK_EQUAL(0.2F, state.emitReplay[1].t);
    }

    TEST_FIXTURE(ParticleSystemFixture, Simulate_LocalSystemsRebuild_WorldSystemsStep)
    {
        ParticleSystem& local = MakeSystem("Local");
        ParticleSystem& world = MakeSystem("World");
        world.GetReadOnlyState().moveWithTransform = false;
        for (ParticleSystem* system : {&local, &world})
        {
            system->GetEmissionModule().GetEmissionData().rate.SetScalar(20.0F);
            // Computed after moveWithTransform is changed, because the stored answer would not
            // follow a later change of the settings.
            system->GetState().supportsProcedural = DetermineSupportsProcedural(*system);
            system->Simulate(1.0F, true);
        }
        // The local list is still filled because the rebuild keeps entries with living particles;
        // the world system recorded none.
        CHECK(!local.GetState().emitReplay.empty());
        CHECK(world.GetState().emitReplay.empty());
        // Both end with about a second of particles.
        CHECK(local.GetParticleCount() >= 18 && local.GetParticleCount() <= 22);
        CHECK(world.GetParticleCount() >= 18 && world.GetParticleCount() <= 22);
    }
}
