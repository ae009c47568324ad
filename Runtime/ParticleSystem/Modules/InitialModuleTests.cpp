/*
 * Checks InitialModule on small particle stores: what Start writes into each particle, how many
 * random draws it takes, and how gravity is found and applied. The tests that depend on a seed go
 * through StartParticles, which reseeds the module before starting the particles, so their results
 * repeat from run to run. The gravity tests replace the process-wide physics interface through a
 * scope object that puts the former one back when the test ends.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/ParticleSystem/ParticleSystemTestValues.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <string>

namespace
{
    // Compared with the start of the captured line only, so the log may add text after it.
    const char* const kStrippedGravityWarning =
        "The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a default value for "
        "gravity. Disable stripping in Player Settings to fix this.";

    // Gravity of -20 is unlike the built-in -9.81, so a result shows which of the two sources was
    // used.
    struct FixedGravityPhysics : IPhysics
    {
        Vector3f GetGravity() override { return Vector3f(0.0F, -20.0F, 0.0F); }
        void CapsuleColliderSetHeight(Norvo::Component&, float) override {}
    };

    // Swaps the installed physics interface for the test's choice.
    struct PhysicsInterfaceScope
    {
        // Filled by the member initialiser, which runs before the constructor body installs the
        // new interface; the destructor depends on that order.
        IPhysics* saved;
        explicit PhysicsInterfaceScope(IPhysics* physics) : saved(GetIPhysics()) { SetIPhysics(physics); }
        ~PhysicsInterfaceScope() { SetIPhysics(saved); }
    };

    // Reseeds on each call, so two calls with the same seed and module settings start from the
    // same point of the random stream. A test that needs optional channels switches them on in the
    // store before calling, since the resize happens here.
    void StartParticles(InitialModule& module, ParticleSystemParticles& particles, size_t count, uint32_t seed)
    {
        ParticleSystemReadOnlyState readOnlyState;
        readOnlyState.randomSeed = seed;
        module.ResetSeed(readOnlyState);
        ParticleSystemState state;
        particles.array_resize(count);
        module.Start(readOnlyState, state, particles, Matrix4x4f::identity, 0, 1.0F);
    }
}

SUITE(InitialModuleTests)
{
    // Starts from index 1 of 3, so only particles 1 and 2 are looked at in the loop; particle 0 is
    // started later with the flat matrix.
    TEST(Start_GivesDirectionPositionAndAFreshAge)
    {
        InitialModule module;
        module.startLifetime.SetScalar(4.0F);
        module.startSize.SetScalar(-2.0F);
        ParticleSystemReadOnlyState readOnlyState;
        ParticleSystemState state;
        ParticleSystemParticles particles;
        particles.SetUsesAxisOfRotation();
        particles.array_resize(3);
        Matrix4x4f matrix;
        matrix.SetTranslate(Vector3f(1, 2, 3));
        // The z axis is stretched to length 5, yet the expected velocity is (0, 0, 1): the
        // direction is normalised, so emitter scale does not change the speed.
        matrix.Scale(Vector3f(1, 1, 5));
        module.Start(readOnlyState, state, particles, matrix, 1, 0.0F);
        for (size_t i = 1; i < 3; ++i)
        {
            CHECK(particles.position[i] == Vector3f(1, 2, 3));
            CHECK(particles.velocity[i] == Vector3f(0, 0, 1));
            CHECK_EQUAL(0.0F, particles.agePercent[i]);
            CHECK_EQUAL(0.25F, particles.invStartLifetime[i]);
            // A negative start size draws as nothing.
            CHECK_EQUAL(0.0F, particles.size[i]);
            CHECK(particles.axisOfRotation[i] == Vector3f(0, 0, 1));
        }

        // A flat emitter matrix leaves no direction to move in.
        Matrix4x4f flat = Matrix4x4f::identity;
        flat.Get(2, 2) = 0.0F;
        // Set directly, without CheckConsistency and its floor of 0.05, so Start itself has to
        // keep the inverse finite. The expected 100000 is the inverse of 0.00001 s.
        module.startLifetime.SetScalar(0.0F);
        module.Start(readOnlyState, state, particles, flat, 0, 0.0F);
        // With the z axis at length zero, normalising has nothing to divide by; the velocity has
        // to come out as zero and not as not-a-number.
        CHECK(particles.velocity[0] == Vector3f(0, 0, 0));
        CHECK_EQUAL(100000.0F, particles.invStartLifetime[0]);
    }

    // The start rotation is a positive constant, so a negative z rotation can only come from the
    // random sign.
    TEST(Start_RandomizeRotationDirectionNegatesByChance)
    {
        struct Case
        {
            float probability;
            int negatedLow, negatedHigh;
        };
        // At 0.5 about 100 of 200 are expected. The band of 30 either way is a little over four
        // standard deviations (about 7.1 each), and the fixed seed keeps the count the same on
        // every run.
        const Case cases[] = {{0.0F, 0, 0}, {1.0F, 200, 200}, {0.5F, 70, 130}};
        for (const Case& c : cases)
        {
            InitialModule module;
            module.startRotation.SetScalar(0.5F);
            module.randomizeRotationDirection = c.probability;
            ParticleSystemParticles particles;
            StartParticles(module, particles, 200, 42);
            int negated = 0;
            for (size_t i = 0; i < 200; ++i)
                negated += particles.rotation[2][i] < 0.0F ? 1 : 0;
            CHECK(negated >= c.negatedLow && negated <= c.negatedHigh);
        }
    }

    TEST(Start_SameNonZeroSeedGivesIdenticalParticles)
    {
        InitialModule a, b, other;
        for (InitialModule* module : {&a, &b, &other})
        {
            // Two-constant curves make lifetime, size and rotation depend on the draws; with plain
            // constants the comparison would pass whatever the stream did.
            SetCurveToTwoConstants(module->startLifetime, 1.0F, 5.0F);
            SetCurveToTwoConstants(module->startSize, 0.5F, 2.0F);
            SetCurveToTwoConstants(module->startRotation, -3.0F, 3.0F);
            module->startColor.minMaxState = kMMGRandomBetweenTwoColors;
            module->startColor.minColor = ColorRGBA32(0, 0, 0, 0);
        }
        ParticleSystemParticles pa, pb, po;
        StartParticles(a, pa, 50, 1234);
        StartParticles(b, pb, 50, 1234);
        StartParticles(other, po, 50, 1235);
        int differing = 0;
        for (size_t i = 0; i < 50; ++i)
        {
            CHECK_EQUAL(pa.randomSeed[i], pb.randomSeed[i]);
            CHECK_EQUAL(pa.size[i], pb.size[i]);
            CHECK_EQUAL(pa.invStartLifetime[i], pb.invStartLifetime[i]);
            CHECK_EQUAL(pa.rotation[2][i], pb.rotation[2][i]);
            CHECK(pa.color[i] == pb.color[i]);
            // Counts sizes that change with a neighbouring seed. A few may coincide, so the check
            // below asks for more than 40 of 50 and not for all.
            differing += pa.size[i] != po.size[i] ? 1 : 0;
            CHECK(pa.size[i] >= 0.5F && pa.size[i] <= 2.0F);
        }
        CHECK(differing > 40);
        // Five draws per particle, whatever is on.
        Rand expected(1234);
        // Steps a separate generator past 250 draws. If the module took one more or one fewer for
        // any particle, the next values of the two generators would no longer line up.
        for (int i = 0; i < 5 * 50; ++i)
            expected.Get();
        CHECK_EQUAL(expected.Get(), a.GetRandom().Get());
    }

    // The store has all three channels from the beginning, so the zeros in x and y show that the
    // module ignores those curves, not that the channels are absent.
    TEST(Start_RotationPerAxisOnlyWithRotation3D)
    {
        InitialModule module;
        module.startRotationX.SetScalar(1.0F);
        module.startRotationY.SetScalar(2.0F);
        module.startRotation.SetScalar(3.0F);
        ParticleSystemParticles particles;
        particles.SetUses3DRotation();
        particles.SetUsesRotationalSpeed();
        StartParticles(module, particles, 2, 9);
        CHECK_EQUAL(0.0F, particles.rotation[0][0]);
        CHECK_EQUAL(0.0F, particles.rotation[1][0]);
        CHECK_EQUAL(3.0F, particles.rotation[2][0]);
        // Only the module's flag changes; the store keeps its layout and is started again from the
        // same seed.
        module.rotation3D = true;
        StartParticles(module, particles, 2, 9);
        CHECK_EQUAL(1.0F, particles.rotation[0][1]);
        CHECK_EQUAL(2.0F, particles.rotation[1][1]);
        CHECK_EQUAL(0.0F, particles.rotationalSpeed[0][1]);
    }

    TEST(Gravity_WithoutPhysicsUsesTheDefaultAndWarnsOnce)
    {
        PhysicsInterfaceScope noPhysics(nullptr);
        // The warning appears once per process, so an earlier use of default gravity would
        // otherwise leave nothing to capture here.
        ResetDefaultParticleGravityWarning();
        InitialModule module;
        ParticleSystemReadOnlyState readOnlyState;
        readOnlyState.moveWithTransform = false;
        ParticleSystemState state;
        logtest::LogCapture capture;
        // The modifier is still 0, which gives no gravity and also no warning: a system that
        // doesn't use gravity must stay silent.
        CHECK(module.GetGravity(readOnlyState, state) == Vector3f(0, 0, 0));
        CHECK_EQUAL(0u, capture.Count());

        module.gravityModifier = 1.0F;
        CHECK(module.GetGravity(readOnlyState, state) == Vector3f(0.0F, -9.81F, 0.0F));
        // A second non-zero request scales the default (2 × -9.81 = -19.62) and must not add
        // another line to the log.
        module.gravityModifier = 2.0F;
        CHECK(module.GetGravity(readOnlyState, state) == Vector3f(0.0F, -19.62F, 0.0F));
        const std::vector<logtest::CapturedLine> lines = capture.Lines();
        // REQUIRE ends the test on failure, so lines[0] is not read from an empty list.
        REQUIRE CHECK_EQUAL(1u, lines.size());
        CHECK_EQUAL(0u, lines[0].text.find(kStrippedGravityWarning));
        CHECK(lines[0].type == LogType_Warning);
    }

    TEST(Gravity_ComesFromPhysicsAndTurnsIntoLocalSpace)
    {
        // Declared before the scope so that it is destroyed after it; the interface is put back
        // while this object still exists.
        FixedGravityPhysics physics;
        PhysicsInterfaceScope scope(&physics);
        InitialModule module;
        module.gravityModifier = 0.5F;
        ParticleSystemReadOnlyState readOnlyState;
        ParticleSystemState state;
        // Shrinks y to a quarter, so world and local results differ: -20 × 0.5 = -10 in world
        // space, and -10 × 0.25 = -2.5 when particles move with the transform.
        state.worldToLocal.SetScale(Vector3f(1.0F, 0.25F, 1.0F));
        readOnlyState.moveWithTransform = false;
        CHECK(module.GetGravity(readOnlyState, state) == Vector3f(0.0F, -10.0F, 0.0F));
        readOnlyState.moveWithTransform = true;
        CHECK(module.GetGravity(readOnlyState, state) == Vector3f(0.0F, -2.5F, 0.0F));

        // One step: gravity × dt into the velocity of the range only, and
        // the per-step channels cleared.
        ParticleSystemParticles particles;
        particles.SetUsesRotationalSpeed();
        particles.array_resize(3);
        for (size_t i = 0; i < 3; ++i)
        {
            particles.velocity[i] = Vector3f(1, 0, 0);
            particles.animatedVelocity[i] = Vector3f(5, 5, 5);
            particles.rotationalSpeed[2][i] = 7.0F;
        }
        // Covers particles 1 and 2 only, since the end of the range is exclusive. The local
        // gravity of -2.5 over 0.1 s adds -0.25 to y.
        module.Update(readOnlyState, state, particles, 1, 3, 0.1F, true);
        CHECK(particles.velocity[0] == Vector3f(1, 0, 0));
        CHECK(particles.animatedVelocity[0] == Vector3f(5, 5, 5));
        CHECK_CLOSE(-0.25F, particles.velocity[2].y, 1e-6F);
        CHECK(particles.animatedVelocity[1] == Vector3f(0, 0, 0));
        CHECK_EQUAL(0.0F, particles.rotationalSpeed[2][2]);
        // Particle 0 was outside the first range and still holds 7; with the flag off, the step
        // must leave its rotational speed as it is.
        module.Update(readOnlyState, state, particles, 0, 1, 0.1F, false);
        CHECK_EQUAL(7.0F, particles.rotationalSpeed[2][0]);
    }
}
