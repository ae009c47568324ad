/*
 * Multiplies draw-time sizes by a curve read at each particle's speed, with range mapped onto the
 * curve's time. Update handles a span of particles and UpdateSingle one record by the same steps.
 */
#include "Runtime/ParticleSystem/Modules/RenderSideLoops.h"
#include "Runtime/ParticleSystem/Modules/SizeModules.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

namespace
{
    // Must stay shared by both methods, or a particle's random factor would differ between them.
    const uint32_t kSizeBySpeedSeedOffset = 0xF3857F6Fu;
}

void SizeBySpeedModule::Update(const ParticleSystemParticles& particles, float* sizes, size_t from, size_t to) const
{
    const Vector2f scaleOffset = CalculateInverseLerpOffsetScale(range);
    RenderSide::MultiplyCurve(curve, particles, sizes, from, to, kSizeBySpeedSeedOffset,
                              [&particles, scaleOffset](size_t i) { return RenderSide::SpeedTime(particles, i, scaleOffset); });
}

void SizeBySpeedModule::UpdateSingle(const ParticleSystemParticle& particle, float& size) const
{
    const Vector2f scaleOffset = CalculateInverseLerpOffsetScale(range);
    const float t = RenderSide::SpeedTime(particle.velocity + particle.animatedVelocity, scaleOffset);
    size *= RenderSide::SingleSizeFactor(curve, t, particle.randomSeed + kSizeBySpeedSeedOffset);
}
