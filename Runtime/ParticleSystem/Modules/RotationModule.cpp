/*
 * Turns the rotation curves into spin. The two Update methods share one loop that adds to the
 * rotational speed channels, and differ in what drives the curve time, age or speed, and in their
 * random draw. Because they add, their contributions sum, and the channels have to be cleared once
 * per step before either runs, as InitialModule::Update can do. UpdateProcedural bypasses those
 * channels and adds the whole angle turned so far straight to the rotation.
 */
#include "Runtime/ParticleSystem/Modules/AxisCurves.h"
#include "Runtime/ParticleSystem/Modules/RotationModules.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include <algorithm>

namespace
{
    // The draw that also signs the start rotation, so a particle keeps one
    // direction.
    const uint32_t kRotationDirectionSeedOffset = 0xFF2BB1A4u;
    // Shared by Update and UpdateProcedural, so a particle gets the same blend between two curves
    // whichever path runs.
    const uint32_t kRotationSeedOffset = 0x6AED452Eu;
    // Differs from the offset above, so the by-speed blend of a particle is a draw of its own.
    const uint32_t kRotationBySpeedSeedOffset = 0xDEC4AEA1u;

    // The setting is the share of particles that turn backwards: at 0.25, a draw of 0.2 gives -1
    // and a draw of 0.3 gives 1.
    inline float RotationSign(uint32_t seed, float randomizeDirection)
    {
        return GenerateRandom(seed + kRotationDirectionSeedOffset) > randomizeDirection ? 1.0F : -1.0F;
    }

    // Each driven axis: its curve and the channel it feeds (z alone without
    // separate axes).
    int DrivenAxes(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& curve, bool separateAxes,
                   const MinMaxCurve* curves[3], int channels[3])
    {
        // Only the entries below the returned count are filled, so callers must not read past it.
        if (!separateAxes)
        {
            curves[0] = &curve;
            channels[0] = 2;
            return 1;
        }
        curves[0] = &x;
        curves[1] = &y;
        curves[2] = &curve;
        channels[0] = 0;
        channels[1] = 1;
        channels[2] = 2;
        return 3;
    }

    // The curve mode is resolved once per axis, outside the particle loop, and curveTime(i)
    // supplies the time at which the curve is read.
    template<class CurveTime>
    void AddAngularVelocity(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& curve, bool separateAxes,
                            uint32_t seedOffset, ParticleSystemParticles& particles, float randomizeDirection,
                            size_t from, size_t to, CurveTime curveTime)
    {
        if (!particles.usesRotationalSpeed || from >= to)
            return;
        const MinMaxCurve* curves[3];
        int channels[3];
        const int axes = DrivenAxes(x, y, curve, separateAxes, curves, channels);
        for (int a = 0; a < axes; ++a)
        {
            const MinMaxCurve& c = *curves[a];
            dynamic_array<float>& speed = particles.rotationalSpeed[channels[a]];
            // x and y exist only while the store rotates in 3D.
            if (speed.size() < to)
                continue;
            WithCurveEvalMode(c.GetEvalMode(), [&](auto mode) {
                for (size_t i = from; i < to; ++i)
                {
                    // The draw depends on the seed alone, so it stays the same through the
                    // particle's life, and all driven axes of one module share it.
                    float r = 0.0F;
                    if constexpr (CurveEvalModeUsesRandom(mode))
                        r = GenerateRandom(particles.randomSeed[i] + seedOffset);
                    speed[i] += RotationSign(particles.randomSeed[i], randomizeDirection) *
                                EvaluateInMode<mode>(c, curveTime(i), r);
                }
            });
        }
    }
}

void RotationModule::Update(ParticleSystemParticles& particles, float randomizeDirection, size_t from, size_t to) const
{
    // Age is stored in percent, while curves are read over 0 to 1.
    AddAngularVelocity(x, y, curve, separateAxes, kRotationSeedOffset, particles, randomizeDirection, from, to,
                       [&particles](size_t i) { return particles.agePercent[i] * 0.01F; });
}

// Works from the age alone, without stepping. Dividing by the inverse lifetime scales by seconds:
// a constant 2 rad/s at 50% age integrates to 1, and with an inverse lifetime of 0.5 (2 s) the
// angle is 2 rad.
void RotationModule::UpdateProcedural(ParticleSystemParticles& particles, float randomizeDirection) const
{
    const MinMaxCurve* curves[3];
    int channels[3];
    const int axes = DrivenAxes(x, y, curve, separateAxes, curves, channels);
    // The integrals of the three curves (x, y, z order), one per channel.
    const AxisCurves all(x, y, curve);
    // Built once for all particles. All three curves are integrated even when only z is driven;
    // the axis loop then picks the channels to use.
    const DualMinMax3DPolyCurves integrated(all, DualMinMax3DPolyCurves::kIntegrated);
    const size_t count = particles.array_size();
    for (size_t i = 0; i < count; ++i)
    {
        const float r = GenerateRandom(particles.randomSeed[i] + kRotationSeedOffset);
        const float sign = RotationSign(particles.randomSeed[i], randomizeDirection);
        // Over normalized age; over the lifetime in seconds it is longer.
        const Vector3f angle = integrated.Evaluate(particles.agePercent[i] * 0.01F, Vector3f(r, r, r)) /
                               particles.invStartLifetime[i];
        // Adds on top of the start rotation already in the channel, and skips a channel the store
        // doesn't hold.
        for (int a = 0; a < axes; ++a)
            if (particles.rotation[channels[a]].size() == count)
                particles.rotation[channels[a]][i] += sign * angle[channels[a]];
    }
}

void RotationBySpeedModule::Update(ParticleSystemParticles& particles, float randomizeDirection, size_t from, size_t to) const
{
    const Vector2f scaleOffset = CalculateInverseLerpOffsetScale(range);
    AddAngularVelocity(x, y, curve, separateAxes, kRotationBySpeedSeedOffset, particles, randomizeDirection, from, to,
                       [&particles, scaleOffset](size_t i) {
                           // The animated velocity counts too, so motion added by other modules
                           // also changes the spin.
                           const float speed = Magnitude(particles.velocity[i] + particles.animatedVelocity[i]);
                           // A speed outside the range reads the curve at its nearest end.
                           return std::clamp(speed * scaleOffset.x + scaleOffset.y, 0.0F, 1.0F);
                       });
}
