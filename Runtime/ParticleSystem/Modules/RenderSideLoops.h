#pragma once
// The loops the colour and size modules share when particles are drawn:
// one evaluation mode per call, then one loop without mode branches.
// TimeOf(i) gives the curve or gradient time of particle i.
#include "Runtime/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include <algorithm>
#include <cstddef>

namespace RenderSide
{
    inline float AgeTime(const ParticleSystemParticles& particles, size_t i)
    {
        return particles.agePercent[i] * 0.01F;
    }

    // Speed mapped by (scale, offset) and clamped to [0, 1].
    inline float SpeedTime(const ParticleSystemParticles& particles, size_t i, const Vector2f& scaleOffset)
    {
        const float speed = Magnitude(particles.velocity[i] + particles.animatedVelocity[i]);
        return std::clamp(speed * scaleOffset.x + scaleOffset.y, 0.0F, 1.0F);
    }

    // The time of a script record: the share of its life elapsed.
    inline float RecordAgeTime(const ParticleSystemParticle& p)
    {
        return p.startLifetime != 0.0F ? (p.startLifetime - p.lifetime) / p.startLifetime : 0.0F;
    }

    inline float SpeedTime(const Vector3f& velocity, const Vector2f& scaleOffset)
    {
        return std::clamp(Magnitude(velocity) * scaleOffset.x + scaleOffset.y, 0.0F, 1.0F);
    }

    enum GradientLoopMode { kGradientOptimizedMax, kGradientOptimizedMinMax, kGradientByState };

    template<GradientLoopMode Mode, class TimeOf>
    void MultiplyColors(const MinMaxGradient& gradient, const OptimizedMinMaxGradient& optimized,
                        const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t from, size_t to,
                        uint32_t seedOffset, TimeOf timeOf)
    {
        for (size_t i = from; i < to; ++i)
        {
            const float t = timeOf(i);
            ColorRGBA32 c;
            if constexpr (Mode == kGradientOptimizedMax)
                c = optimized.max.Evaluate(t);
            else
            {
                const uint32_t r8 = GenerateRandomByte(particles.randomSeed[i] + seedOffset);
                if constexpr (Mode == kGradientOptimizedMinMax)
                    c = ColorRGBA32::FromPacked(GradientFixedPoint::LerpPacked(
                        optimized.min.Evaluate(t).GetPacked(), optimized.max.Evaluate(t).GetPacked(), r8));
                else
                    c = gradient.Evaluate(t, r8);
            }
            colors[i] = colors[i] * c;
        }
    }

    // Colour over the range: the gradient's colour multiplied in.
    template<class TimeOf>
    void MultiplyGradient(const MinMaxGradient& gradient, const ParticleSystemParticles& particles, ColorRGBA32* colors,
                          size_t from, size_t to, uint32_t seedOffset, TimeOf timeOf)
    {
        OptimizedMinMaxGradient optimized;
        gradient.InitializeOptimized(optimized);
        if (gradient.minMaxState == kMMGRandomBetweenTwoGradients)
            MultiplyColors<kGradientOptimizedMinMax>(gradient, optimized, particles, colors, from, to, seedOffset, timeOf);
        else if (gradient.minMaxState == kMMGGradient)
            MultiplyColors<kGradientOptimizedMax>(gradient, optimized, particles, colors, from, to, seedOffset, timeOf);
        else
            MultiplyColors<kGradientByState>(gradient, optimized, particles, colors, from, to, seedOffset, timeOf);
    }

    inline float PositiveFactor(float v)
    {
        return v > 0.0F ? v : 0.0F;
    }

    // Size over the range: the curve's factor, a negative or not-a-number
    // one counting as 0.
    template<class TimeOf>
    void MultiplyCurve(const MinMaxCurve& curve, const ParticleSystemParticles& particles, float* sizes, size_t from,
                       size_t to, uint32_t seedOffset, TimeOf timeOf)
    {
        WithCurveEvalMode(curve.GetEvalMode(), [&](auto mode) {
            for (size_t i = from; i < to; ++i)
            {
                float r = 0.0F;
                if constexpr (CurveEvalModeUsesRandom(mode))
                    r = GenerateRandom(particles.randomSeed[i] + seedOffset);
                sizes[i] *= PositiveFactor(EvaluateInMode<mode>(curve, timeOf(i), r));
            }
        });
    }

    // The same four cases for one script record.
    inline float SingleSizeFactor(const MinMaxCurve& curve, float t, uint32_t seed)
    {
        const float r = GenerateRandom(seed);
        float factor = 0.0F;
        WithCurveEvalMode(curve.GetEvalMode(), [&](auto mode) { factor = PositiveFactor(EvaluateInMode<mode>(curve, t, r)); });
        return factor;
    }
}
