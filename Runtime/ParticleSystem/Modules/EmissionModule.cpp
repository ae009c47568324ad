#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include <cmath>

namespace
{
    float RateAt(const MinMaxCurve& rate, float normalizedTime, float r)
    {
        const float v = rate.Evaluate(normalizedTime, r);
        return v > 0.0F ? v : 0.0F;
    }

    uint32_t BurstCount(uint32_t low, uint32_t high, Rand& random)
    {
        if (low < high)
            return low + random.Get() % (high - low);
        if (low > high)
            return low - random.Get() % (low - high);
        return low;
    }
}

uint32_t EmissionModule::AccumulateBursts(const ParticleSystemEmissionData& data, float fromT, float toT, Rand& random)
{
    uint32_t sum = 0;
    const int count = std::min<int>(data.burstCount, ParticleSystemEmissionData::kMaxNumBursts);
    for (int i = 0; i < count; ++i)
    {
        const float time = data.burstTime[i];
        if (fromT <= time && time < toT)
            sum += BurstCount(data.burstParticleCount[i], data.burstParticleMaxCount[i], random);
    }
    return sum;
}

void EmissionModule::Emit(ParticleSystemEmissionState& emissionState, uint32_t& amount, uint32_t& numContinuous,
                          Rand& random, const ParticleSystemEmissionData& data, const Vector3f& velocity, float fromT,
                          float toT, float dt, float length)
{
    const float r = random.GetFloat();
    // Every type but time counts by distance; the frame's own distance path
    // runs for type 1 only, the per-step path for every other.
    const bool byDistance = data.type != ParticleSystemEmissionData::kEmissionTypeTime;
    const float a = std::max(fromT, 0.0F);
    const float b = std::max(toT, 0.0F);
    // A window that runs backwards has wrapped past the end of a loop.
    const bool wrapped = a > b;
    float emitted;
    if (byDistance)
        emitted = Magnitude(velocity) * RateAt(data.rate, toT / length, r) * dt;
    else if (wrapped)
        emitted = RateAt(data.rate, b / length, r) * b + (length - a) * RateAt(data.rate, 1.0F, r);
    else
        emitted = (b - a) * RateAt(data.rate, b / length, r);

    // A not-a-number rate or velocity emits nothing and keeps the fraction.
    if (!(emitted >= 0.0F))
        emitted = 0.0F;
    emissionState.particleSpacing = emitted >= 0.0001F ? 1.0F / emitted : 1.0F;
    const float sum = emissionState.toEmitAccumulator + emitted;
    // Far beyond any particle limit; keeps the conversion defined.
    const float kMaxWhole = 2147483520.0F;
    const uint32_t whole = sum > 0.0F ? (uint32_t)std::min(sum, kMaxWhole) : 0u;
    emissionState.toEmitAccumulator = sum < kMaxWhole ? sum - (float)whole : 0.0F;
    amount = whole;
    numContinuous = whole;
    if (byDistance)
        return;
    if (wrapped)
    {
        amount += AccumulateBursts(data, 0.0F, b, random);
        // The margin lets a burst at the very end of the cycle fire on the wrap.
        amount += AccumulateBursts(data, a, length + 0.0001F, random);
    }
    else
        amount += AccumulateBursts(data, a, b, random);
}
