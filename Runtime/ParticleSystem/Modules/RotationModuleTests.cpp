/*
 * Runs the two rotation modules by hand on a store whose ages, seeds and lifetimes are fixed, and
 * reads back the channels they write. Since the modules add to what is there, the fixture zeroes
 * the rotation and rotational speed first, and each expected value is then the modules' own
 * contribution. The cases cover direction, axes, the speed range, random blends, a store without
 * the channel and the procedural path.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/ParticleSystem/Modules/RotationModules.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include <vector>
#include "Runtime/ParticleSystem/ParticleSystemTestValues.h"

namespace
{
    struct SpinFixture
    {
        ParticleSystemParticles particles;

        explicit SpinFixture(size_t count = 32, bool threeD = false)
        {
            // The channels are chosen before the resize, so that it gives them their elements.
            particles.SetUsesRotationalSpeed();
            if (threeD)
                particles.SetUses3DRotation();
            particles.array_resize(count);
            for (size_t i = 0; i < count; ++i)
            {
                particles.velocity[i] = Vector3f(0, 0, 0);
                particles.animatedVelocity[i] = Vector3f(0, 0, 0);
                // Spreads the ages over 0 to 99 percent, so a constant curve is seen to give the
                // same speed at different ages.
                particles.agePercent[i] = float(i * 3 % 100);
                particles.invStartLifetime[i] = 0.5F;
                // The product is cut to 32 bits; as the multiplier is odd, different indices still
                // get different seeds.
                particles.randomSeed[i] = uint32_t(i * 2654435761u + 11u);
                for (int a = 0; a < 3; ++a)
                {
                    // The x and y channels are empty unless the store is 3D, and writing to them
                    // would run out of bounds.
                    if (particles.rotation[a].size() == count)
                        particles.rotation[a][i] = 0.0F;
                    if (particles.rotationalSpeed[a].size() == count)
                        particles.rotationalSpeed[a][i] = 0.0F;
                }
            }
        }
    };
}

SUITE(RotationModuleTests)
{
    TEST(OverLifetime_AConstantTurnsZOnly_DirectionFromTheSharedDraw)
    {
        struct Case
        {
            float randomizeDirection;
            float expectedSign; // 0: both signs occur
        };
        const Case cases[] = {{0.0F, 1.0F}, {1.0F, -1.0F}, {0.5F, 0.0F}};
        for (const Case& c : cases)
        {
            // A 3D store, so that x and y exist and can be seen to stay at 0 while the module
            // drives z alone.
            SpinFixture f(64, true);
            RotationModule rotation;
            rotation.curve.SetScalar(2.0F);
            rotation.Update(f.particles, c.randomizeDirection, 0, 64);
            int positive = 0;
            for (size_t i = 0; i < 64; ++i)
            {
                const float speed = f.particles.rotationalSpeed[2][i];
                CHECK(speed == 2.0F || speed == -2.0F);
                positive += speed > 0.0F;
                CHECK_EQUAL(0.0F, f.particles.rotationalSpeed[0][i]);
                CHECK_EQUAL(0.0F, f.particles.rotationalSpeed[1][i]);
            }
            // At 0.5 about 32 of 64 should be positive; the bounds allow 15 either way, and the
            // fixed seeds make the count repeat.
            if (c.expectedSign > 0.0F)
                CHECK_EQUAL(64, positive);
            else if (c.expectedSign < 0.0F)
                CHECK_EQUAL(0, positive);
            else
                CHECK(positive > 16 && positive < 48);
        }
    }

    TEST(BothModules_Add_SeparateAxesDriveTheirOwnChannels)
    {
        SpinFixture f(8, true);
        RotationModule rotation;
        rotation.separateAxes = true;
        rotation.x.SetScalar(1.0F);
        rotation.y.SetScalar(2.0F);
        rotation.curve.SetScalar(3.0F);
        RotationBySpeedModule bySpeed;
        // Separate axes are not switched on here, so this module adds to z only: 3 + 0.5 = 3.5,
        // while x and y keep 1 and 2. The particles stand still, but a constant curve gives 0.5 at
        // any speed.
        bySpeed.curve.SetScalar(0.5F);
        rotation.Update(f.particles, 0.0F, 0, 8);
        bySpeed.Update(f.particles, 0.0F, 0, 8);
        for (size_t i = 0; i < 8; ++i)
        {
            CHECK_EQUAL(1.0F, f.particles.rotationalSpeed[0][i]);
            CHECK_EQUAL(2.0F, f.particles.rotationalSpeed[1][i]);
            CHECK_EQUAL(3.5F, f.particles.rotationalSpeed[2][i]);
        }
    }

    TEST(BySpeed_RangeMapsSpeedOntoCurveTime)
    {
        SpinFixture f(3);
        RotationBySpeedModule bySpeed;
        SetCurveToLinear(bySpeed.curve);
        // An empty range would mean dividing by zero when speed is mapped to curve time;
        // CheckConsistency widens it to 2.001.
        bySpeed.range = Vector2f(2.0F, 2.0F);
        bySpeed.CheckConsistency();
        CHECK_CLOSE(2.001F, bySpeed.range.y, 1e-6F);
        f.particles.velocity[0] = Vector3f(1, 0, 0);
        f.particles.velocity[1] = Vector3f(0, 3, 0);
        // Midway through the widened range of 0.001, so the curve is read at about 0.5. The other
        // two speeds, 1 and 3, lie outside it and clamp to 0 and 1.
        f.particles.velocity[2] = Vector3f(0, 0, 2.0005F);
        bySpeed.Update(f.particles, 0.0F, 0, 3);
        CHECK_CLOSE(0.0F, f.particles.rotationalSpeed[2][0], 1e-4F);
        CHECK_CLOSE(1.0F, f.particles.rotationalSpeed[2][1], 1e-3F);
        // The loose tolerance is needed because mapping so narrow a range multiplies the rounding
        // error of the speed by about 1000.
        CHECK_CLOSE(0.5F, f.particles.rotationalSpeed[2][2], 0.02F);
    }

    TEST(TwoConstants_EachParticleKeepsItsOwnSpeedForLife)
    {
        SpinFixture f(32);
        RotationModule rotation;
        SetCurveToTwoConstants(rotation.curve, 0.0F, 10.0F);
        rotation.Update(f.particles, 0.0F, 0, 32);
        std::vector<float> first(f.particles.rotationalSpeed[2].begin(), f.particles.rotationalSpeed[2].end());
        bool varied = false;
        for (size_t i = 0; i < 32; ++i)
        {
            CHECK(first[i] >= 0.0F && first[i] <= 10.0F);
            varied |= first[i] != first[0];
            // Update adds to the channel, so without this reset the second run would give twice
            // the first value.
            f.particles.rotationalSpeed[2][i] = 0.0F;
            // A much later age for most particles; equal speeds afterwards show that the blend
            // comes from the seed and not from the age.
            f.particles.agePercent[i] = 90.0F;
        }
        CHECK(varied);
        rotation.Update(f.particles, 0.0F, 0, 32);
        for (size_t i = 0; i < 32; ++i)
            CHECK_CLOSE(first[i], f.particles.rotationalSpeed[2][i], 1e-4F);
    }

    TEST(StoreWithoutRotationalSpeed_IsLeftAlone)
    {
        // Rotational speed is never switched on for this store, so Update has to return before
        // indexing the empty channel.
        ParticleSystemParticles particles;
        particles.array_resize(4);
        for (size_t i = 0; i < 4; ++i)
            particles.agePercent[i] = 0.0F;
        RotationModule rotation;
        rotation.Update(particles, 0.0F, 0, 4);
        CHECK(!particles.usesRotationalSpeed);
        CHECK_EQUAL(0u, particles.rotationalSpeed[2].size());
    }

    TEST(Procedural_AddsTheAngleTurnedUpToTheAge)
    {
        SpinFixture f(4);
        RotationModule rotation;
        rotation.curve.SetScalar(2.0F);
        // Lifetime 2 s; half way: 1 s at 2 rad/s.
        for (size_t i = 0; i < 4; ++i)
            f.particles.agePercent[i] = 50.0F;
        // Update is not called first: the procedural path needs no rotational speed and writes the
        // angle itself, here onto a rotation of 0.
        rotation.UpdateProcedural(f.particles, 0.0F);
        for (size_t i = 0; i < 4; ++i)
            CHECK_CLOSE(2.0F, f.particles.rotation[2][i], 1e-4F);
    }
}
