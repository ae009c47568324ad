/*
 * Slows particles that exceed a speed limit, either on the whole speed or on each axis. The limit
 * applies to velocity plus animated velocity, but the result is written to velocity alone. The
 * excess shrinks exponentially with time, so the outcome does not depend on how a span is cut into
 * steps.
 */
#include "Runtime/ParticleSystem/Modules/VelocityModules.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include <cmath>

namespace
{
    // Added to the particle's seed before drawing, so the same seed gives the same random factors
    // in every step.
    const uint32_t kClampVelocitySeedOffset = 322376503u;

    // A speed above its limit moves the fraction k of the way down to it.
    inline float Dampened(float speed, float limit, float k)
    {
        return speed > limit ? speed * (1.0F - k) + limit * k : speed;
    }
}

void ClampVelocityModule::Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                                 ParticleSystemParticles& particles, size_t first, size_t end, float deltaTime) const
{
    if (first >= end)
        return;
    // A script may store any dampen; outside 0..1 the power has no meaning
    // or pushes speeds up.
    const float d = std::clamp(dampen, 0.0F, 1.0F);
    // The excess left after 1/30 s is 1 - d. For d 0.7 and a step of 1/60 s, k is 1 - sqrt(0.3),
    // about 0.45.
    const float k = 1.0F - std::pow(1.0F - d, 30.0F * deltaTime);

    if (!separateAxis)
    {
        WithCurveEvalMode(magnitude.GetEvalMode(), [&](auto mode) {
            for (size_t i = first; i < end; ++i)
            {
                float r = 0.0F;
                if constexpr (CurveEvalModeUsesRandom(mode))
                    r = GenerateRandom(particles.randomSeed[i] + kClampVelocitySeedOffset);
                const float limit = EvaluateInMode<mode>(magnitude, particles.agePercent[i] * 0.01F, r);
                const Vector3f& animated = particles.animatedVelocity[i];
                const Vector3f v = particles.velocity[i] + animated;
                const float s = Magnitude(v);
                // Guards the division for a total that is almost zero.
                const Vector3f direction = s > Vector3f::epsilon ? v / s : Vector3f(0.0F, 0.0F, 0.0F);
                // Taking the animated part off again makes the sum of both channels equal the
                // limited total.
                particles.velocity[i] = direction * Dampened(s, limit, k) - animated;
            }
        });
        return;
    }

    Matrix4x4f moduleToSystem, systemToModule;
    const bool transform = GetTransformationMatrices(moduleToSystem, systemToModule, !readOnlyState.moveWithTransform,
                                                     inWorldSpace, state.localToWorld, state.worldToLocal);
    const MinMaxCurve* limits[3] = {&x, &y, &z};
    for (size_t i = first; i < end; ++i)
    {
        // Three draws in x, y, z order, made even for axes whose curve is not random.
        Rand random(particles.randomSeed[i] + kClampVelocitySeedOffset);
        float r[3];
        for (float& value : r)
            value = random.GetFloat();
        const float t = particles.agePercent[i] * 0.01F;
        Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
        if (transform)
            v = systemToModule.MultiplyVector3(v);
        for (int axis = 0; axis < 3; ++axis)
        {
            const float limit = limits[axis]->Evaluate(t, r[axis]);
            // Works on the absolute value; the next line restores the sign.
            const float a = Dampened(std::fabs(v[axis]), limit, k);
            v[axis] = v[axis] < 0.0F ? -a : a;
        }
        if (transform)
            v = moduleToSystem.MultiplyVector3(v);
        particles.velocity[i] = v - particles.animatedVelocity[i];
    }
}
