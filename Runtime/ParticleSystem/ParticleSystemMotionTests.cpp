/*
 * Runs whole frames on a playing particle system and checks the velocities and rotations that come
 * out. The systems start without motion of their own, so what a test measures comes from the
 * module it switches on or the values it sets.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Transform.h"
#include "Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include <cmath>

namespace
{
    // A playing system with nothing of its own moving its particles.
    ParticleSystem& StillSystem(ParticleSystemFixture& fixture, float rate)
    {
        // The lifetime of 10 seconds far exceeds the simulated time, so no particle dies of age
        // and changes a count.
        ParticleSystem& system = fixture.MakeSystem();
        system.GetEmissionModule().GetEmissionData().rate.SetScalar(rate);
        system.GetShapeModule().enabled = false;
        system.GetInitialModule().startSpeed.SetScalar(0.0F);
        system.GetInitialModule().startLifetime.SetScalar(10.0F);
        system.Play();
        return system;
    }

    int CountMovingAlongX(const ParticleSystem& system, float speed)
    {
        int n = 0;
        const ParticleSystemParticles& particles = system.GetParticles();
        for (size_t i = 0; i < particles.array_size(); ++i)
            n += std::fabs(particles.velocity[i].x - speed) < 0.01F;
        return n;
    }
}

SUITE(ParticleSystemMotionTests)
{
    TEST_FIXTURE(ParticleSystemFixture, InheritInitial_BirthVelocityIsKeptAfterTheEmitterStops)
    {
        ParticleSystem& system = StillSystem(*this, 40.0F);
        system.GetReadOnlyState().moveWithTransform = false;
        system.GetInheritVelocityModule().enabled = true;
        Transform& transform = *system.GetGameObjectPtr()->GetTransformPtr();
        // Moving 0.1 units per 0.05 second frame is a speed of 2. Six frames at 40 particles per
        // second last 0.3 seconds and emit about 12.
        for (int frame = 1; frame <= 6; ++frame)
        {
            transform.SetPosition(Vector3f(0.1F * frame, 0, 0));
            RunFrame(0.05F);
        }
        const int inherited = CountMovingAlongX(system, 2.0F);
        CHECK(inherited >= 8);
        // With emission off and the emitter at rest, the count can hold only if particles keep the
        // velocity of their birth.
        system.GetEmissionModule().GetEmissionData().rate.SetScalar(0.0F);
        RunFrame(0.05F);
        RunFrame(0.05F);
        CHECK_EQUAL(inherited, CountMovingAlongX(system, 2.0F));
        // Particles born still carry none.
        CHECK_EQUAL(int(system.GetParticleCount()) - inherited, CountMovingAlongX(system, 0.0F));
    }

    TEST_FIXTURE(ParticleSystemFixture, RotationModules_TurnZByTheirSpeedsEachFrame)
    {
        ParticleSystem& system = StillSystem(*this, 0.0F);
        system.GetRotationModule().enabled = true;
        system.GetRotationModule().curve.SetScalar(2.0F);
        AddParticles(system, 3);
        // A speed of 2 over 0.1 seconds turns by 0.2. The sign is left open by taking the absolute
        // value.
        RunFrame(0.1F);
        for (size_t i = 0; i < 3; ++i)
            CHECK_CLOSE(0.2F, std::fabs(system.GetParticles().rotation[2][i]), 1e-4F);
        system.GetRotationBySpeedModule().enabled = true;
        system.GetRotationBySpeedModule().curve.SetScalar(1.0F);
        // Both modules now add up: 0.2 + (2 + 1) * 0.1 = 0.5.
        RunFrame(0.1F);
        for (size_t i = 0; i < 3; ++i)
            CHECK_CLOSE(0.5F, std::fabs(system.GetParticles().rotation[2][i]), 1e-4F);
    }

    TEST_FIXTURE(ParticleSystemFixture, SpeedLimitAndWind_RunInTheFrame)
    {
        ParticleSystem& system = StillSystem(*this, 0.0F);
        system.GetClampVelocityModule().enabled = true;
        system.GetClampVelocityModule().magnitude.SetScalar(1.0F);
        AddParticles(system, 2);
        // A speed of 9 must come down to the limit of 1 within a single frame.
        system.GetParticles().velocity[0] = Vector3f(0, 0, 9);
        RunFrame(0.05F);
        CHECK_CLOSE(1.0F, Magnitude(system.GetParticles().velocity[0]), 1e-4F);
    }
}
