/*
 * Checks the speed limit and the inherited velocity on a few hand-made particles, calling each
 * module's Update directly with no system around it. The limit tests read back velocity, and the
 * inherit tests read back animatedVelocity, since the two modules write to different channels.
 * Expected values are worked out by hand from an age of 10 percent, unless a test sets another
 * age.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/ParticleSystem/Modules/VelocityModules.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemTestValues.h"
#include <cmath>

namespace
{
    // Particles at rest at the origin, one tenth through their life. Tests overwrite just the
    // channels they are about.
    struct LimitFixture
    {
        ParticleSystemReadOnlyState readOnlyState;
        ParticleSystemState state;
        ParticleSystemParticles particles;

        explicit LimitFixture(size_t count = 1)
        {
            particles.array_resize(count);
            for (size_t i = 0; i < count; ++i)
            {
                particles.position[i] = Vector3f(0, 0, 0);
                particles.velocity[i] = Vector3f(0, 0, 0);
                particles.animatedVelocity[i] = Vector3f(0, 0, 0);
                particles.agePercent[i] = 10.0F;
                particles.invStartLifetime[i] = 1.0F;
                // The multiplier is odd, so different indexes give different 32-bit seeds.
                particles.randomSeed[i] = uint32_t(i * 2654435761u + 7u);
            }
        }
    };

    // One limit on the whole speed, the same at every age, so the particle's age and seed do not
    // affect the result.
    ClampVelocityModule SpeedLimit(float limit, float dampen)
    {
        ClampVelocityModule module;
        module.enabled = true;
        module.magnitude.SetScalar(limit);
        module.dampen = dampen;
        return module;
    }
}

SUITE(ClampInheritVelocityTests)
{
    // A step of 1/30 s makes the exponent in Update 1, so dampen acts directly as the fraction: 10
    // * 0.5 + 2 * 0.5 = 6.
    TEST(SpeedLimit_DampenDecidesHowMuchOfTheExcessGoesInOneStep)
    {
        struct Case
        {
            float dampen;
            float expectedSpeed;
        };
        // Speed 10 along x against a limit of 2, one step of 1/30 s:
        // dampen is the fraction of the excess removed; a script-stored
        // value outside 0..1 acts as its nearest end.
        const Case cases[] = {{1.0F, 2.0F}, {0.0F, 10.0F}, {0.5F, 6.0F}, {3.0F, 2.0F}, {-1.0F, 10.0F}};
        for (const Case& c : cases)
        {
            LimitFixture f;
            f.particles.velocity[0] = Vector3f(10, 0, 0);
            SpeedLimit(2.0F, c.dampen).Update(f.readOnlyState, f.state, f.particles, 0, 1, 1.0F / 30.0F);
            const Vector3f& v = f.particles.velocity[0];
            // An unclamped dampen of 3 would raise -2 to a power, which is NaN for a fractional
            // exponent.
            CHECK(std::isfinite(v.x));
            CHECK_CLOSE(c.expectedSpeed, v.x, 1e-4F);
            CHECK_EQUAL(0.0F, v.y);
        }
    }

    // The limit must not depend on the frame rate. Both particles start at speed 10 against a
    // limit of 4, an excess of 6.
    TEST(SpeedLimit_OneStepOfAThirtiethEqualsTwoStepsOfASixtieth)
    {
        LimitFixture one, two;
        one.particles.velocity[0] = Vector3f(0, 8, 6);
        two.particles.velocity[0] = Vector3f(0, 8, 6);
        const ClampVelocityModule limit = SpeedLimit(4.0F, 0.7F);
        limit.Update(one.readOnlyState, one.state, one.particles, 0, 1, 1.0F / 30.0F);
        limit.Update(two.readOnlyState, two.state, two.particles, 0, 1, 1.0F / 60.0F);
        // The second half starts from a smaller excess; the excess still
        // shrinks by the same factor per 1/30 s.
        const float excessAfterHalf = Magnitude(two.particles.velocity[0]) - 4.0F;
        limit.Update(two.readOnlyState, two.state, two.particles, 0, 1, 1.0F / 60.0F);
        // Dampen 0.7 leaves 0.3 of the excess per 1/30 s, so 6 becomes 1.8.
        CHECK_CLOSE(6.0F * 0.3F, Magnitude(one.particles.velocity[0]) - 4.0F, 1e-4F);
        // Half the time leaves the square root of 0.3, about 0.548, so the excess is about 3.29 at
        // this point.
        CHECK_CLOSE(6.0F * std::sqrt(0.3F), excessAfterHalf, 1e-4F);
        CHECK_CLOSE(Magnitude(one.particles.velocity[0]), Magnitude(two.particles.velocity[0]), 1e-4F);
        // Limiting changes the length alone; the direction is still that of (0, 8, 6).
        CHECK(VectorsClose(Normalize(one.particles.velocity[0]), Vector3f(0, 0.8F, 0.6F)));
    }

    TEST(SpeedLimit_TheTotalIsLimitedAndTheAnimatedPartStays)
    {
        LimitFixture f(2);
        f.particles.velocity[0] = Vector3f(3, 0, 0);
        f.particles.animatedVelocity[0] = Vector3f(3, 0, 0);
        // A total shorter than the epsilon has no direction: it becomes 0.
        f.particles.velocity[1] = Vector3f(0.000001F, 0, 0);
        f.particles.animatedVelocity[1] = Vector3f(0, 0, 0.000002F);
        // With dampen 1 the whole excess goes whatever the step length, so 0.02 s serves as well
        // as 1/30 s.
        SpeedLimit(4.0F, 1.0F).Update(f.readOnlyState, f.state, f.particles, 0, 2, 0.02F);
        // The total of 3 + 3 = 6 is cut to 4; the animated part keeps its 3, which leaves 1 for
        // velocity.
        CHECK(VectorsClose(f.particles.velocity[0], Vector3f(1, 0, 0)));
        CHECK(f.particles.animatedVelocity[0] == Vector3f(3, 0, 0));
        CHECK(VectorsClose(f.particles.velocity[1] + f.particles.animatedVelocity[1], Vector3f(0, 0, 0), 1e-9F));
    }

    // Each component is compared by its absolute value: -5 becomes -2, 7 becomes 3, and 1.5 stays
    // because it is under 2.
    TEST(PerAxisLimit_KeepsSignsAndLeavesComponentsWithinTheLimit)
    {
        LimitFixture f;
        f.particles.velocity[0] = Vector3f(-5, 1.5F, 7);
        ClampVelocityModule limit;
        limit.separateAxis = true;
        limit.x.SetScalar(2.0F);
        limit.y.SetScalar(2.0F);
        limit.z.SetScalar(3.0F);
        limit.dampen = 1.0F;
        limit.Update(f.readOnlyState, f.state, f.particles, 0, 1, 0.02F);
        CHECK(VectorsClose(f.particles.velocity[0], Vector3f(-2, 1.5F, 3)));
    }

    TEST(PerAxisLimit_InOtherAxesThanTheSimulation_TurnsThereAndBack)
    {
        // A world-space system whose emitter is turned a quarter about z;
        // the module limits along the emitter's own axes.
        LimitFixture f;
        f.readOnlyState.moveWithTransform = false;
        f.state.localToWorld = QuarterTurnAboutZ(Vector3f(50, 0, 0));
        // Update takes both matrices from the state and does not invert one itself, so they must
        // match.
        InvertMatrix4x4_General3D(f.state.localToWorld.GetPtr(), f.state.worldToLocal.GetPtr());
        f.particles.velocity[0] = Vector3f(0, 5, 0); // along the emitter's x
        ClampVelocityModule limit;
        limit.separateAxis = true;
        // Only the emitter's x has a tight limit. Limiting along the world axes instead would let
        // the world y speed of 5 pass under its limit of 10.
        limit.x.SetScalar(1.0F);
        limit.y.SetScalar(10.0F);
        limit.z.SetScalar(10.0F);
        limit.Update(f.readOnlyState, f.state, f.particles, 0, 1, 0.02F);
        // The speed of 5 is cut to 1 along the emitter's x, which is the world's y. The
        // translation of 50 in the matrix must not show up in a velocity.
        CHECK(VectorsClose(f.particles.velocity[0], Vector3f(0, 1, 0)));
    }

    // Both velocity sources are given nonzero values where the case provides them, so a module
    // that read one by mistake would leave a visible trace in animatedVelocity.
    TEST(Inherit_LocalSpaceSystemsAndUnknownModesAreLeftAlone)
    {
        struct Case
        {
            bool local;
            int mode;
            bool initialVelocityOn;
        };
        const Case cases[] = {{true, InheritVelocityModule::kModeCurrent, false},
                              {true, InheritVelocityModule::kModeInitial, true},
                              {false, 2, true},
                              {false, -1, true},
                              // A curve in initial mode without the channel reads nothing.
                              {false, InheritVelocityModule::kModeInitial, false}};
        for (const Case& c : cases)
        {
            LimitFixture f;
            f.readOnlyState.moveWithTransform = c.local;
            f.state.emitterVelocity = Vector3f(2, 0, 0);
            if (c.initialVelocityOn)
            {
                // The channel is turned on before its element is written; the cases without it
                // leave it off.
                f.particles.SetUsesInitialVelocity();
                f.particles.initialVelocity[0] = Vector3f(0, 3, 0);
            }
            InheritVelocityModule inherit;
            inherit.enabled = true;
            inherit.m_Mode = c.mode;
            // The line gives 0.1 at this age, not 0, so a zero result cannot come from the curve.
            SetCurveToLinear(inherit.m_Curve);
            inherit.Update(f.readOnlyState, f.state, f.particles, 0, 1);
            CHECK(f.particles.animatedVelocity[0] == Vector3f(0, 0, 0));
        }
    }

    TEST(Inherit_CurrentModeFollowsTheEmitterEveryStep)
    {
        LimitFixture f(3);
        f.readOnlyState.moveWithTransform = false;
        InheritVelocityModule inherit;
        inherit.enabled = true;
        inherit.m_Mode = InheritVelocityModule::kModeCurrent;
        // Half of the emitter's (2, 0, 4) is the (1, 0, 2) expected below.
        inherit.m_Curve.SetScalar(0.5F);
        f.state.emitterVelocity = Vector3f(2, 0, 4);
        inherit.Update(f.readOnlyState, f.state, f.particles, 0, 3);
        for (size_t i = 0; i < 3; ++i)
            CHECK(VectorsClose(f.particles.animatedVelocity[i], Vector3f(1, 0, 2)));
        // The emitter stops: the next step (animated velocity cleared) adds nothing.
        f.state.emitterVelocity = Vector3f(0, 0, 0);
        for (size_t i = 0; i < 3; ++i)
            f.particles.animatedVelocity[i] = Vector3f(0, 0, 0);
        inherit.Update(f.readOnlyState, f.state, f.particles, 0, 3);
        CHECK(f.particles.animatedVelocity[2] == Vector3f(0, 0, 0));

        // A curve over age: 0.1 of the way through life gives 0.1.
        SetCurveToLinear(inherit.m_Curve);
        f.state.emitterVelocity = Vector3f(10, 0, 0);
        // animatedVelocity is still zero from the check above, so the result is this step's share
        // alone: 10 * 0.1 = 1.
        inherit.Update(f.readOnlyState, f.state, f.particles, 0, 1);
        CHECK(VectorsClose(f.particles.animatedVelocity[0], Vector3f(1, 0, 0), 1e-3F));
    }

    // m_Mode is left at its default, so the expected value also depends on that default being the
    // initial mode.
    TEST(Inherit_InitialModeWithACurveScalesTheBirthVelocity)
    {
        LimitFixture f;
        f.readOnlyState.moveWithTransform = false;
        f.particles.SetUsesInitialVelocity();
        f.particles.initialVelocity[0] = Vector3f(0, 0, 20);
        f.state.emitterVelocity = Vector3f(100, 0, 0); // not read in initial mode
        InheritVelocityModule inherit;
        inherit.enabled = true;
        SetCurveToLinear(inherit.m_Curve);
        // At half its life the linear curve gives 0.5, and 20 * 0.5 = 10.
        f.particles.agePercent[0] = 50.0F;
        inherit.Update(f.readOnlyState, f.state, f.particles, 0, 1);
        CHECK(VectorsClose(f.particles.animatedVelocity[0], Vector3f(0, 0, 10), 1e-3F));
    }
}
