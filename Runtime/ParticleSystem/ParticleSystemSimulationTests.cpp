/*
 * Runs the particle update on small systems and compares the clock, particle counts, positions,
 * ages and velocities with values worked out by hand from the inputs. Some tests go through
 * ParticleSystem::Update1; others write accumulatedDt, delayT or the emitter velocity straight
 * into the state and call one stage, which fixes the step length and the backlog exactly.
 * QuietSystem supplies a playing system whose rate is zero, so a test switches on just the
 * emission it measures, and Command supplies sub-emitter commands. The fixture makes the systems,
 * and REQUIRE guards the checks that index into particle arrays.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/ParticleSystem/ParticleSystemTestValues.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemSimulation.h"
#include "Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include <cmath>

namespace
{
    // A playing system that emits nothing of its own, with particles that
    // start straight along z at speed 1 and live 10 s.
    ParticleSystem& QuietSystem(ParticleSystemFixture& fixture, const char* name = "Particles")
    {
        ParticleSystem& system = fixture.MakeSystem(name);
        system.GetEmissionModule().GetEmissionData().rate.SetScalar(0.0F);
        system.GetShapeModule().enabled = false;
        // With a life of 10 s, one second of ageing is 10 percent, the factor behind the
        // agePercent values expected below.
        system.GetInitialModule().startLifetime.SetScalar(10.0F);
        system.Play();
        return system;
    }

    SubEmitterEmitCommand Command(const Vector3f& position, const Vector3f& velocity, int count)
    {
        // The empty initialiser zeroes the fields not set here. Tests that need a lifetime to
        // catch up on, a type or a target index write them afterwards.
        SubEmitterEmitCommand command = {};
        command.position = position;
        command.velocity = velocity;
        command.particlesToEmit = count;
        command.deltaTime = 0.02F;
        return command;
    }
}

SUITE(ParticleSystemSimulationTests)
{
    TEST_FIXTURE(ParticleSystemFixture, NonLoopingSystem_StopsAtItsEndWhileParticlesAge)
    {
        ParticleSystem& system = QuietSystem(*this);
        system.GetReadOnlyState().looping = false;
        system.GetReadOnlyState().lengthInSec = 2.0F;
        AddParticles(system, 1, 10.0F);
        ParticleSystem::Update1(system, system.GetParticles(), 3.0F, false, false, 0);
        const ParticleSystemState& state = system.GetState();
        // The comparison is exact: after 3 s of input the clock has to rest on the 2 s length
        // itself, neither past it nor wrapped to 1.
        CHECK_EQUAL(2.0F, state.t);
        CHECK(state.stopped);
        CHECK(state.stopEmitting);
        REQUIRE CHECK_EQUAL(1u, system.GetParticleCount());
        // 3 s of a 10 s life is 30 percent. Ageing that ended with the system at 2 s would give
        // 20.
        CHECK_CLOSE(30.0F, system.GetParticles().agePercent[0], 0.01F);
    }

    TEST_FIXTURE(ParticleSystemFixture, LongBacklog_RunsCoarseStepsFirst)
    {
        struct Case
        {
            float backlog, length;
            int steps;
        };
        // 150 s: fifty 1 s steps to 100 s, then 200 of 0.5 s. 1500 s: fifty
        // 10 s steps, nine hundred 1 s steps, then 200 normal ones.
        const Case cases[] = {{150.0F, 5.0F, 250}, {1500.0F, 20.0F, 1150}, {0.4F, 5.0F, 0}, {1.0F, 5.0F, 2}};
        // The two short cases bound the normal stepping: 0.4 s is less than one 0.5 s step, so no
        // step runs and the time stays accumulated, while 1 s gives exactly two.
        for (const Case& c : cases)
        {
            ParticleSystem& system = QuietSystem(*this);
            system.GetReadOnlyState().lengthInSec = c.length;
            ParticleSystemState& state = system.GetState();
            state.accumulatedDt = c.backlog;
            // Steps of 0.5, 1 and 10 s are exact in binary floating point, so repeated subtraction
            // gathers no rounding error and the step count can be compared exactly.
            const int steps = Update1Incremental(system, system.GetReadOnlyState(), state, system.GetParticles(), 0, 0.5F, false);
            CHECK_EQUAL(c.steps, steps);
            // The bound is strict, so a remainder of one full step has to be consumed too.
            CHECK(state.accumulatedDt < 0.5F);
            CHECK(state.t <= c.length);
        }
    }

    TEST_FIXTURE(ParticleSystemFixture, StartDelay_SwallowsTimeFirst)
    {
        ParticleSystem& system = QuietSystem(*this);
        ParticleSystemState& state = system.GetState();
        // Of the 0.5 s backlog, 0.3 s pays off the delay and 0.2 s reaches the cycle clock.
        state.delayT = 0.3F;
        state.accumulatedDt = 0.5F;
        Update1Incremental(system, system.GetReadOnlyState(), state, system.GetParticles(), 0, 0.1F, false);
        // An exact zero is expected, so the delay may not end slightly negative or keep a rounding
        // remainder.
        CHECK_EQUAL(0.0F, state.delayT);
        CHECK_CLOSE(0.2F, state.t, 1e-5F);
    }

    TEST_FIXTURE(ParticleSystemFixture, OneStep_SpreadsRateParticlesAndStartsBurstsAtTheStepEnd)
    {
        ParticleSystem& system = QuietSystem(*this);
        ParticleSystemEmissionData& emission = system.GetEmissionModule().GetEmissionData();
        emission.rate.SetScalar(100.0F);
        emission.burstCount = 1;
        emission.burstTime[0] = 0.0F;
        // Equal minimum and maximum counts leave no room for a random choice: the burst is 5
        // particles.
        emission.burstParticleCount[0] = emission.burstParticleMaxCount[0] = 5;
        // The backlog equals the step length, so a single step runs. At 100 per second it owes 3
        // rate particles, which with the burst of 5 makes the 8 expected below.
        system.GetState().accumulatedDt = 0.03F;
        Update1Incremental(system, system.GetReadOnlyState(), system.GetState(), system.GetParticles(), 0, 0.03F, false);
        const ParticleSystemParticles& particles = system.GetParticles();
        REQUIRE CHECK_EQUAL(8u, particles.array_size());
        // Rate particles come first in the store, at indices 0 to 2, and the burst follows at 3 to
        // 7. The rate particles have lived 0, 0.01 and 0.02 s; the burst particles have lived no
        // time at all.
        for (size_t i = 0; i < 8; ++i)
        {
            // Rate particle k was born k thirds of the step ago.
            const float lived = i < 3 ? float(i) / 3.0F * 0.03F : 0.0F;
            CHECK_CLOSE(lived, particles.position[i].z, 1e-5F);
            // Age in percent is lived / 10 * 100, so the particle that lived 0.02 s stands at 0.2.
            // Position and age together show that pre-simulation both moves and ages a new
            // particle.
            CHECK_CLOSE(lived * 10.0F, particles.agePercent[i], 1e-4F);
            CHECK(VectorsClose(particles.velocity[i], Vector3f(0, 0, 1)));
        }
    }

    TEST_FIXTURE(ParticleSystemFixture, NewParticleOutlivedByItsPreSimulation_DiesAtOnce)
    {
        ParticleSystem& system = QuietSystem(*this);
        system.GetEmissionModule().GetEmissionData().rate.SetScalar(100.0F);
        // The three particles born in the step have lived 0, 0.01 and 0.02 s by its end, so a life
        // of 0.001 s is already over for two of them.
        system.GetInitialModule().startLifetime.SetScalar(0.001F);
        system.GetState().accumulatedDt = 0.03F;
        Update1Incremental(system, system.GetReadOnlyState(), system.GetState(), system.GetParticles(), 0, 0.03F, false);
        // Only the particle born at the very end of the step is left.
        CHECK_EQUAL(1u, system.GetParticleCount());
    }

    TEST_FIXTURE(ParticleSystemFixture, BurstAtTheDuration_FiresOnlyWhenTheSystemLoops)
    {
        for (bool looping : {false, true})
        {
            ParticleSystem& system = QuietSystem(*this);
            system.GetReadOnlyState().looping = looping;
            system.GetReadOnlyState().lengthInSec = 1.0F;
            ParticleSystemEmissionData& emission = system.GetEmissionModule().GetEmissionData();
            emission.burstCount = 1;
            emission.burstTime[0] = 1.0F;
            emission.burstParticleCount[0] = emission.burstParticleMaxCount[0] = 4;
            // 1.1 s crosses the 1 s end once and stops well short of the next one at 2 s, so a
            // looping system can reach the burst a single time and the count is 4 rather than 8.
            system.GetState().accumulatedDt = 1.1F;
            Update1Incremental(system, system.GetReadOnlyState(), system.GetState(), system.GetParticles(), 0, 0.05F, false);
            CHECK_EQUAL(looping ? 4u : 0u, system.GetParticleCount());
        }
    }

    TEST_FIXTURE(ParticleSystemFixture, DistanceEmission_NeedsTheEmitterToMove)
    {
        ParticleSystem& system = QuietSystem(*this);
        ParticleSystemEmissionData& emission = system.GetEmissionModule().GetEmissionData();
        emission.type = ParticleSystemEmissionData::kEmissionTypeDistance;
        emission.rate.SetScalar(10.0F);
        ParticleSystemState& state = system.GetState();
        state.emitterVelocity = Vector3f(0, 0, 0);
        UpdateDistanceEmission(system, system.GetReadOnlyState(), state, system.GetParticles(), 0.5F);
        CHECK_EQUAL(0u, system.GetParticleCount());
        // 2 units per second for 0.5 s covers 1 unit, and a rate of 10 per unit gives 10
        // particles.
        state.emitterVelocity = Vector3f(2, 0, 0);
        UpdateDistanceEmission(system, system.GetReadOnlyState(), state, system.GetParticles(), 0.5F);
        CHECK_EQUAL(10u, system.GetParticleCount());
        // Distance systems emit nothing in the steps.
        state.accumulatedDt = 0.5F;
        // The emitter velocity is still set during these ten steps, so an unchanged count shows
        // that the steps do not emit by distance a second time. The 10 s life keeps deaths from
        // hiding extra particles.
        Update1Incremental(system, system.GetReadOnlyState(), state, system.GetParticles(), 0, 0.05F, false);
        CHECK_EQUAL(10u, system.GetParticleCount());
    }

    TEST_FIXTURE(ParticleSystemFixture, AddNewParticles_CapsAtTheLimitANegativeOneMeaningNone)
    {
        struct Case
        {
            size_t held;
            uint32_t count;
            int limit;
            // The index AddNewParticles should return and the store size afterwards. They are
            // equal when nothing was added, as for 8 held under a limit of 5, where the store is
            // cut to 5 and the first new index is 5.
            size_t first, size;
        };
        const Case cases[] = {{3, 4, 100, 3, 7}, {0, 10, 5, 0, 5}, {8, 2, 5, 5, 5}, {2, 10, -5, 0, 0}, {0, 0xFFFFFFFFu, 70, 0, 70}};
        for (const Case& c : cases)
        {
            ParticleSystemParticles particles;
            particles.array_resize(c.held);
            CHECK_EQUAL(c.first, AddNewParticles(particles, c.count, c.limit));
            CHECK_EQUAL(c.size, particles.array_size());
        }

        ParticleSystem& system = QuietSystem(*this);
        system.GetEmissionModule().GetEmissionData().rate.SetScalar(1000.0F);
        // The same negative limit through a whole update: 0.5 s at 1000 per second asks for about
        // 500 particles, and none may be stored.
        system.GetInitialModule().maxNumParticles = -5;
        ParticleSystem::Update1(system, system.GetParticles(), 0.5F, false, false, 0);
        CHECK_EQUAL(0u, system.GetParticleCount());
    }

    TEST_FIXTURE(ParticleSystemFixture, SubEmitterCommand_AimsAlongItsVelocityAndCatchesUp)
    {
        struct Case
        {
            Vector3f velocity;
            Vector3f direction;
        };
        // A zero velocity has no look rotation: the identity is used.
        const Case cases[] = {{Vector3f(0, 0, 0), Vector3f(0, 0, 1)}, {Vector3f(4, 0, 0), Vector3f(1, 0, 0)},
                              {Vector3f(0, 0, -2), Vector3f(0, 0, -1)}};
        for (const Case& c : cases)
        {
            // The target is never told to play, so its playing state after Emit comes from the
            // emission itself.
            ParticleSystem& target = MakeSystem("Target");
            target.GetShapeModule().enabled = false;
            target.GetReadOnlyState().moveWithTransform = false;
            target.GetInitialModule().startLifetime.SetScalar(10.0F);
            Emit(target, Command(Vector3f(1, 2, 3), c.velocity, 2), kParticleSystemEmitIntoMain);
            const ParticleSystemParticles& particles = target.GetParticles();
            REQUIRE CHECK_EQUAL(2u, particles.array_size());
            // The command's velocity gives direction but not speed: 4 units per second along x
            // still yields (1, 0, 0), the target's own start speed of 1.
            CHECK(VectorsClose(particles.velocity[0], c.direction));
            CHECK(VectorsClose(particles.position[1], Vector3f(1, 2, 3)));
            // Particles emitted into an idle system keep it updating.
            CHECK(target.IsPlaying());
            CHECK(target.GetState().stopEmitting);
            CHECK(target.GetManagerIndex() >= 0);
        }

        ParticleSystem& target = MakeSystem("Late");
        target.GetShapeModule().enabled = false;
        target.GetReadOnlyState().moveWithTransform = false;
        SubEmitterEmitCommand late = Command(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 1);
        const float fixedDt = GetTimeManager().GetFixedDeltaTime();
        // Catching up runs in whole fixed steps. Of 3.5 steps, 3 are simulated and the half is
        // dropped, so at speed 1 the particle ends at z = 3 * fixedDt.
        late.timeAlive = fixedDt * 3.5F;
        Emit(target, late, kParticleSystemEmitIntoStaging);
        // Staged particles stay out of the main store, so its count is unchanged until the buffer
        // is merged.
        CHECK_EQUAL(0u, target.GetParticleCount());
        REQUIRE CHECK_EQUAL(1u, target.GetStagingBuffer().array_size());
        CHECK_CLOSE(3.0F * fixedDt, target.GetStagingBuffer().position[0].z, 1e-5F);
        // A command without particles emits nothing.
        Emit(target, Command(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0), kParticleSystemEmitIntoMain);
        CHECK_EQUAL(0u, target.GetParticleCount());
    }

    TEST_FIXTURE(ParticleSystemFixture, CommandPlayback_ReachesTheSlotOfItsTypeAndSkipsTheRest)
    {
        ParticleSystem& parent = QuietSystem(*this, "Parent");
        ParticleSystem& birth = MakeSystem("Birth");
        ParticleSystem& death = MakeSystem("Death");
        parent.GetSubModule().enabled = true;
        parent.GetSubModule().subEmitterBirth = PPtr<ParticleSystem>(&birth);
        parent.GetSubModule().subEmitterDeath1 = PPtr<ParticleSystem>(&death);

        // The counts 2 to 6 all differ, so a command that reached the wrong target would show in
        // the totals.
        SubEmitterEmitCommand commands[5] = {Command(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 2),
                                             Command(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 3),
                                             Command(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 4),
                                             Command(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 5),
                                             Command(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 6)};
        commands[0].subEmitterType = kParticleSystemSubTypeBirth;
        commands[1].subEmitterType = ParticleSystemSubType(3);
        // The only death target sits in slot 1; targets are counted
        // without empty slots, so it has index 0.
        commands[2].subEmitterType = kParticleSystemSubTypeDeath;
        commands[2].subEmitterIndex = 0;
        commands[3].subEmitterType = kParticleSystemSubTypeCollision; // empty slot
        commands[4].subEmitterType = kParticleSystemSubTypeBirth;
        // There is one birth target, so index 7 is out of range. The command has to be dropped;
        // falling back to the first target would give birth 8 particles instead of 2.
        commands[4].subEmitterIndex = 7;
        ParticleSystemState& state = parent.GetState();
        state.subEmitterCommands = commands;
        state.numSubEmitterCommands = 5;
        PlaybackSubEmitterCommandBuffer(parent, state);
        // The commands are a local array, while the system belongs to the fixture and outlives
        // this body, so the pointer is cleared before the array goes away.
        state.subEmitterCommands = nullptr;
        CHECK_EQUAL(0, state.numSubEmitterCommands);
        CHECK_EQUAL(2u, birth.GetParticleCount());
        CHECK_EQUAL(4u, death.GetParticleCount());
    }

    TEST_FIXTURE(ParticleSystemFixture, SameSeed_TwoSystemsReplayTheSameParticles)
    {
        ParticleSystem* systems[2] = {&MakeSystem("A"), &MakeSystem("B")};
        // The first system finishes all five frames before the second starts, so random state
        // shared between them would make the results differ.
        for (ParticleSystem* system : systems)
        {
            system->GetReadOnlyState().randomSeed = 99;
            system->GetEmissionModule().GetEmissionData().rate.SetScalar(200.0F);
            system->GetShapeModule().type = ShapeModule::kSphere;
            system->GetForceModule().enabled = true;
            system->GetForceModule().randomizePerFrame = true;
            system->GetVelocityModule().enabled = true;
            system->AwakeFromLoad(kAwakeDefault);
            system->Play();
            for (int frame = 0; frame < 5; ++frame)
                ParticleSystem::Update1(*system, system->GetParticles(), 0.05F, false, false, 0);
        }
        const ParticleSystemParticles& a = systems[0]->GetParticles();
        const ParticleSystemParticles& b = systems[1]->GetParticles();
        // Five frames of 0.05 s at 200 per second owe about 50 particles. The lower bound keeps
        // the comparison from passing on empty or nearly empty stores.
        REQUIRE CHECK(a.array_size() > 20);
        REQUIRE CHECK_EQUAL(a.array_size(), b.array_size());
        for (size_t i = 0; i < a.array_size(); ++i)
        {
            // Plain equality instead of VectorsClose: a replay has to give the same values, not
            // merely near ones.
            CHECK(a.position[i] == b.position[i]);
            CHECK(a.velocity[i] == b.velocity[i]);
            CHECK_EQUAL(a.randomSeed[i], b.randomSeed[i]);
        }
    }
}
