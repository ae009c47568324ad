/*
 * Adds a share of the emitter's velocity to each particle's animated velocity, scaled by a curve
 * over the particle's age. The velocity is either the one recorded at the particle's birth or the
 * emitter's current one, depending on the mode. The sum goes into a channel that
 * InitialModule::Update sets to zero, so this has to run after it in every step.
 */
#include "Runtime/ParticleSystem/Modules/VelocityModules.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

namespace
{
    // Source is called with the particle index and returns the velocity to scale. The random
    // factor stays 0 in modes that do not use it, without hashing the seed.
    template<ParticleSystemCurveEvalMode Mode, class Source>
    void AddInherited(const MinMaxCurve& curve, ParticleSystemParticles& particles, size_t first, size_t end, Source source)
    {
        for (size_t i = first; i < end; ++i)
        {
            float r = 0.0F;
            if constexpr (CurveEvalModeUsesRandom(Mode))
                r = GenerateRandom(particles.randomSeed[i] + kInheritVelocitySeedOffset);
            particles.animatedVelocity[i] += source(i) * EvaluateInMode<Mode>(curve, particles.agePercent[i] * 0.01F, r);
        }
    }
}

void InheritVelocityModule::Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                                   ParticleSystemParticles& particles, size_t first, size_t end) const
{
    // Particles simulated in the emitter's space already follow it, and inheriting would count its
    // motion twice.
    if (readOnlyState.moveWithTransform || first >= end)
        return;
    const int16_t curveState = m_Curve.minMaxState;
    if (m_Mode == kModeInitial)
    {
        // Constants were added at birth; the channel exists only while a
        // curve needs it.
        if ((curveState != kMMCCurve && curveState != kMMCTwoCurves) || !particles.usesInitialVelocity)
            return;
        WithCurveEvalMode(m_Curve.GetEvalMode(), [&](auto mode) {
            AddInherited<mode>(m_Curve, particles, first, end,
                               [&particles](size_t i) -> const Vector3f& { return particles.initialVelocity[i]; });
        });
    }
    else if (m_Mode == kModeCurrent)
    {
        const Vector3f emitterVelocity = state.emitterVelocity;
        // With a constant, age and seed play no part, so one product serves all particles: an
        // emitter velocity of (4, 0, 0) and a constant of 0.5 add (2, 0, 0) to each.
        if (curveState == kMMCScalar)
        {
            const Vector3f v = emitterVelocity * m_Curve.scalar;
            for (size_t i = first; i < end; ++i)
                particles.animatedVelocity[i] += v;
            return;
        }
        WithCurveEvalMode(m_Curve.GetEvalMode(), [&](auto mode) {
            AddInherited<mode>(m_Curve, particles, first, end, [&emitterVelocity](size_t) { return emitterVelocity; });
        });
    }
}
