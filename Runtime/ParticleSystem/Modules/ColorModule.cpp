#include "Runtime/ParticleSystem/Modules/ColorModules.h"
#include "Runtime/ParticleSystem/Modules/RenderSideLoops.h"

namespace
{
    const uint32_t kColorSeedOffset = 0x591BC05Cu;
}

void ColorModule::Update(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t from, size_t to) const
{
    RenderSide::MultiplyGradient(gradient, particles, colors, from, to, kColorSeedOffset,
                                 [&particles](size_t i) { return RenderSide::AgeTime(particles, i); });
}

void ColorModule::UpdateSingle(const ParticleSystemParticle& particle, ColorRGBA32& color) const
{
    const uint32_t r8 = GenerateRandomByte(particle.randomSeed + kColorSeedOffset);
    color = color * gradient.Evaluate(RenderSide::RecordAgeTime(particle), r8);
}
