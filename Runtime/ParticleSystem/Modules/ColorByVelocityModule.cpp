#include "Runtime/ParticleSystem/Modules/ColorModules.h"
#include "Runtime/ParticleSystem/Modules/RenderSideLoops.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

namespace
{
    const uint32_t kColorBySpeedSeedOffset = 0x40EB95E4u;
}

void ColorBySpeedModule::Update(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t from, size_t to) const
{
    const Vector2f scaleOffset = CalculateInverseLerpOffsetScale(range);
    RenderSide::MultiplyGradient(gradient, particles, colors, from, to, kColorBySpeedSeedOffset,
                                 [&particles, scaleOffset](size_t i) { return RenderSide::SpeedTime(particles, i, scaleOffset); });
}

void ColorBySpeedModule::UpdateSingle(const ParticleSystemParticle& particle, ColorRGBA32& color) const
{
    const Vector2f scaleOffset = CalculateInverseLerpOffsetScale(range);
    const float t = RenderSide::SpeedTime(particle.velocity + particle.animatedVelocity, scaleOffset);
    color = color * gradient.Evaluate(t, GenerateRandomByte(particle.randomSeed + kColorBySpeedSeedOffset));
}
