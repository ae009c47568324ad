/*
 * Multiplies draw-time sizes by a curve read at each particle's age, for a span of particles or
 * one record.
 */
#include "Runtime/ParticleSystem/Modules/RenderSideLoops.h"
#include "Runtime/ParticleSystem/Modules/SizeModules.h"

namespace
{
    // Differs from the offset of size by speed, so the two modules' random factors do not move
    // together.
    const uint32_t kSizeSeedOffset = 0x8D2C8431u;
}

void SizeModule::Update(const ParticleSystemParticles& particles, float* sizes, size_t from, size_t to) const
{
    RenderSide::MultiplyCurve(curve, particles, sizes, from, to, kSizeSeedOffset,
                              [&particles](size_t i) { return RenderSide::AgeTime(particles, i); });
}

void SizeModule::UpdateSingle(const ParticleSystemParticle& particle, float& size) const
{
    size *= RenderSide::SingleSizeFactor(curve, RenderSide::RecordAgeTime(particle), particle.randomSeed + kSizeSeedOffset);
}
