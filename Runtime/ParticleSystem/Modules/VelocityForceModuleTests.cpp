/*
 * Checks the velocity and force modules against results worked out by hand, both stepped through
 * Update and in closed form through UpdateProcedural and the bounds. FillParticles provides
 * particles at rest at the origin, so whatever a module adds can be read straight from the arrays.
 * Most expected values use constant curves; the random tests compare repeated runs or ranges
 * instead.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/ParticleSystem/ParticleSystemTestValues.h"
#include "Runtime/ParticleSystem/Modules/VelocityModules.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include <vector>

namespace
{
    void FillParticles(ParticleSystemParticles& particles, size_t count)
    {
        particles.array_resize(count);
        for (size_t i = 0; i < count; ++i)
        {
            particles.position[i] = Vector3f(0, 0, 0);
            particles.velocity[i] = Vector3f(0, 0, 0);
            particles.animatedVelocity[i] = Vector3f(0, 0, 0);
            // Ages are scattered so that a result which wrongly depended on age would differ
            // between particles.
            particles.agePercent[i] = float(i * 7 % 100);
            // A start lifetime of 2 s.
            particles.invStartLifetime[i] = 0.5F;
            // Multiplying by a large odd number and keeping the low 32 bits gives neighbouring
            // particles distinct, widely spread seeds; particle 0 gets seed 0.
            particles.randomSeed[i] = uint32_t(i * 2654435761u);
        }
    }

    // A system in world space, its emitter turned a quarter about z.
    struct SpacesFixture
    {
        ParticleSystemReadOnlyState readOnlyState;
        ParticleSystemState state;
        ParticleSystemParticles particles;

        SpacesFixture()
        {
            readOnlyState.moveWithTransform = false;
            // The offset of 50 is there to be noticed: velocities and forces are directions, so it
            // must not show up in any result.
            state.localToWorld = QuarterTurnAboutZ(Vector3f(50, 0, 0));
            // The inverse is a separate field that nothing here derives automatically, so it has
            // to be filled in to match.
            InvertMatrix4x4_General3D(state.localToWorld.GetPtr(), state.worldToLocal.GetPtr());
            FillParticles(particles, 16);
        }
    };
}

SUITE(VelocityForceModuleTests)
{
    TEST_FIXTURE(SpacesFixture, Velocity_ConstantCurvesGiveEveryParticleOneVectorInSimulationSpace)
    {
        VelocityModule velocity;
        velocity.x.SetScalar(1.0F);
        velocity.y.SetScalar(2.0F);
        velocity.z.SetScalar(3.0F);
        // Module in local axes, system in world space: turned, not moved.
        velocity.Update(readOnlyState, state, particles, 0, 16);
        // A quarter turn takes (x, y) to (-y, x), so (1, 2, 3) becomes (-2, 1, 3).
        for (size_t i = 0; i < 16; ++i)
            CHECK(VectorsClose(particles.animatedVelocity[i], Vector3f(-2, 1, 3)));

        velocity.inWorldSpace = true;
        // An empty range must leave particle 4 as it was, which the last check confirms.
        velocity.Update(readOnlyState, state, particles, 4, 4);
        velocity.Update(readOnlyState, state, particles, 0, 2);
        // Module and system now share world space, so (1, 2, 3) is added unturned to the earlier
        // (-2, 1, 3): Update accumulates and does not clear first.
        CHECK(VectorsClose(particles.animatedVelocity[0], Vector3f(-1, 3, 6)));
        CHECK(VectorsClose(particles.animatedVelocity[4], Vector3f(-2, 1, 3)));
    }

    TEST_FIXTURE(SpacesFixture, Velocity_RandomAxesStayBetweenTheirCurvesForLife)
    {
        VelocityModule velocity;
        SetCurveToTwoConstants(velocity.x, -1.0F, 1.0F);
        SetCurveToTwoConstants(velocity.y, 2.0F, 4.0F);
        SetCurveToTwoConstants(velocity.z, 0.0F, 0.0F);
        // Module and system are both local, so no turn mixes the axes and each can be checked
        // against its own curve.
        readOnlyState.moveWithTransform = true;
        velocity.Update(readOnlyState, state, particles, 0, 16);
        std::vector<Vector3f> first(particles.animatedVelocity.begin(), particles.animatedVelocity.end());
        bool varied = false;
        for (size_t i = 0; i < 16; ++i)
        {
            const Vector3f& v = particles.animatedVelocity[i];
            CHECK(v.x >= -1.0F && v.x <= 1.0F && v.y >= 2.0F && v.y <= 4.0F);
            varied |= v.x != first[0].x;
            // Cleared because Update adds; otherwise the second pass would give twice the first.
            particles.animatedVelocity[i] = Vector3f(0, 0, 0);
            // Only the age changes between the passes, so equal results show that the random
            // factors come from the seed.
            particles.agePercent[i] = 99.0F;
        }
        // Without this, one factor shared by all particles would pass the range checks too.
        CHECK(varied);
        velocity.Update(readOnlyState, state, particles, 0, 16);
        for (size_t i = 0; i < 16; ++i)
            CHECK(particles.animatedVelocity[i] == first[i]);
    }

    TEST_FIXTURE(SpacesFixture, Force_ConstantOverEqualStepsAddsStepsTimesForce)
    {
        ForceModule force;
        force.x.SetScalar(0.0F);
        force.y.SetScalar(-2.0F);
        force.z.SetScalar(1.0F);
        force.inWorldSpace = true;
        for (int step = 0; step < 5; ++step)
            force.Update(readOnlyState, state, particles, 0, 16, 0.1F);
        // Five steps of 0.1 s make 0.5 s, and half of (0, -2, 1) is (0, -1, 0.5); the tolerance
        // covers the rounding of five additions.
        for (size_t i = 0; i < 16; ++i)
            CHECK(VectorsClose(particles.velocity[i], Vector3f(0.0F, -1.0F, 0.5F), 1e-5F));
        force.Update(readOnlyState, state, particles, 0, 16, 0.0F);
        CHECK(VectorsClose(particles.velocity[3], Vector3f(0.0F, -1.0F, 0.5F), 1e-5F));
    }

    TEST(Force_PerFrameFactorsRepeatAcrossFreshModulesWhateverTheSeed)
    {
        ForceModule a, b;
        for (ForceModule* force : {&a, &b})
        {
            force->randomizePerFrame = true;
            SetCurveToTwoConstants(force->x, 0.0F, 10.0F);
            SetCurveToTwoConstants(force->y, 0.0F, 10.0F);
            SetCurveToTwoConstants(force->z, 0.0F, 10.0F);
        }
        ParticleSystemReadOnlyState readOnlyState;
        ParticleSystemState state;
        ParticleSystemParticles pa, pb;
        FillParticles(pa, 8);
        FillParticles(pb, 8);
        // Seeds unlike those in pa: if Update read them, the two results would differ.
        for (size_t i = 0; i < 8; ++i)
            pb.randomSeed[i] = 12345u;
        // Both modules start with untouched generators and make the same calls, so their sequences
        // stay in step.
        for (int step = 0; step < 3; ++step)
        {
            a.Update(readOnlyState, state, pa, 0, 8, 0.1F);
            b.Update(readOnlyState, state, pb, 0, 8, 0.1F);
        }
        for (size_t i = 0; i < 8; ++i)
            CHECK(pa.velocity[i] == pb.velocity[i]);
        // Each particle draws its own factors, not one set for the whole step.
        CHECK(pa.velocity[0] != pa.velocity[1]);
        // Nine draws per particle so far, and a zero step still draws.
        Rand expected(0);
        // Three steps, eight particles and three axes make 72 draws from a generator seeded with
        // 0, the state a new module starts in.
        for (int i = 0; i < 3 * 8 * 3; ++i)
            expected.Get();
        a.Update(readOnlyState, state, pa, 0, 1, 0.0F);
        for (int i = 0; i < 3; ++i)
            expected.Get();
        // Comparing the next value shows that both generators have advanced by the same 75 draws.
        CHECK_EQUAL(expected.Get(), a.GetRandom().Get());
    }

    TEST(Procedural_ConstantCurvesIntegrateOverTheAgeInSeconds)
    {
        ParticleSystemReadOnlyState readOnlyState;
        ParticleSystemState state;
        ParticleSystemParticles particles;
        FillParticles(particles, 1);
        // Lifetime 2 s, half of it gone: 1 s old.
        particles.agePercent[0] = 50.0F;
        VelocityModule velocity;
        velocity.x.SetScalar(2.0F);
        velocity.y.SetScalar(0.0F);
        velocity.z.SetScalar(0.0F);
        velocity.UpdateProcedural(readOnlyState, state, particles);
        // 2 units per second for 1 s; the velocity in the next check is not scaled by age or
        // lifetime.
        CHECK(VectorsClose(particles.position[0], Vector3f(2, 0, 0)));
        CHECK(VectorsClose(particles.animatedVelocity[0], Vector3f(2, 0, 0)));

        ForceModule force;
        force.x.SetScalar(0.0F);
        force.y.SetScalar(4.0F);
        force.z.SetScalar(0.0F);
        // UpdateProcedural adds to the position, so the displacement from the velocity module has
        // to be removed first.
        particles.position[0] = Vector3f(0, 0, 0);
        force.UpdateProcedural(readOnlyState, state, particles);
        // a²/2 and a for a = 1 s.
        CHECK(VectorsClose(particles.position[0], Vector3f(0, 2, 0)));
        // The force module writes velocity, while the velocity module above wrote
        // animatedVelocity.
        CHECK(VectorsClose(particles.velocity[0], Vector3f(0, 4, 0)));
    }

    TEST(ProceduralBounds_ScaleWithTheLifetimeAndTurnWithoutMoving)
    {
        VelocityModule velocity;
        velocity.x.SetScalar(1.0F);
        velocity.y.SetScalar(-2.0F);
        velocity.z.SetScalar(0.0F);
        const Matrix4x4f turn = QuarterTurnAboutZ(Vector3f(0, 0, 40));
        MinMaxAABB box;
        velocity.CalculateProceduralBounds(box, turn, 3.0F);
        // Each axis spans from 0 at birth to value × 3 s. The module is in local space, so the
        // matrix is not applied.
        CHECK(VectorsClose(box.GetMin(), Vector3f(0, -6, 0)) && VectorsClose(box.GetMax(), Vector3f(3, 0, 0)));
        velocity.inWorldSpace = true;
        velocity.CalculateProceduralBounds(box, turn, 3.0F);
        // (1, -2) turns to (2, 1), and times 3 s gives (6, 3). The old minimum of -6 is gone, so
        // the box is replaced, not grown, and the offset of 40 does not appear.
        CHECK(VectorsClose(box.GetMin(), Vector3f(0, 0, 0)) && VectorsClose(box.GetMax(), Vector3f(6, 3, 0)));

        ForceModule force;
        force.x.SetScalar(2.0F);
        force.y.SetScalar(0.0F);
        force.z.SetScalar(0.0F);
        force.CalculateProceduralBounds(box, turn, 3.0F);
        // Force is integrated twice, so it grows with the square of the lifetime: 2 × 3² / 2 = 9.
        CHECK(VectorsClose(box.GetMax(), Vector3f(9, 0, 0)));
    }
}
