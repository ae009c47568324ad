// The level family: normalize, the compressor, and the oscillator, which
// sets a level of its own in place of its input.
#include "Platform/AudioKit/AudioKitEffectState.h"

namespace audiokit
{
namespace detail
{
namespace
{
// The compressor's gain follows its detector in steps this long, ramped.
constexpr unsigned int kCompressorGainFrames = 16;

float LevelsBlockPeak(const float* in, size_t samples)
{
    float peak = 0.0f;
    for (size_t i = 0; i < samples; ++i)
        peak = std::fmax(peak, std::fabs(in[i]));
    return peak;
}

// Moves the gain from `from` to `to` across the block, sample by sample.
void LevelsApplyRamp(const float* in, float* out, unsigned int length, int channels, float from, float to)
{
    const float step = length ? (to - from) / float(length) : 0.0f;
    for (unsigned int i = 0; i < length; ++i)
    {
        const float gain = from + step * float(i + 1);
        for (int c = 0; c < channels; ++c)
        {
            const size_t k = size_t(i) * size_t(channels) + size_t(c);
            out[k] = in[k] * gain;
        }
    }
}

float LevelsCoefficient(float ms, int rate)
{
    return 1.0f - std::exp(-1000.0f / (ms * float(rate)));
}
} // namespace

void EffectNormalize(EffectState* e, const float* in, float* out, unsigned int length, int channels, int rate)
{
    const double fadeFrames = double(EffectParameter(e, 0)) * rate / 1000.0;
    const float lowest = EffectParameter(e, 1), maximum = EffectParameter(e, 2);
    const float blockPeak = LevelsBlockPeak(in, size_t(length) * size_t(channels));
    // The remembered peak falls by full scale over the fade time, so the gain
    // fades in, and jumps up at once to a louder block so nothing clips.
    const float fallen = fadeFrames > 0.0 ? e->peak - float(length / fadeFrames) : 0.0f;
    e->peak = std::fmax(blockPeak, fallen);
    const float heard = std::fmax(e->peak, lowest);
    float target = heard > 0.0f ? 1.0f / heard : maximum;
    if (target > maximum)
        target = maximum;
    const float from = target < e->gain ? target : e->gain;
    LevelsApplyRamp(in, out, length, channels, from, target);
    e->gain = target;
}

void EffectCompressor(EffectState* e, const float* in, float* out, unsigned int length, int channels, int rate)
{
    const float threshold = EffectParameter(e, 0);
    const float slope = 1.0f - 1.0f / EffectParameter(e, 1);
    const float attack = LevelsCoefficient(EffectParameter(e, 2), rate);
    const float release = LevelsCoefficient(EffectParameter(e, 3), rate);
    const float makeUp = std::pow(10.0f, EffectParameter(e, 4) / 20.0f);
    for (unsigned int start = 0; start < length; start += kCompressorGainFrames)
    {
        const unsigned int frames = length - start < kCompressorGainFrames ? length - start : kCompressorGainFrames;
        const size_t base = size_t(start) * size_t(channels);
        // One power detector for all channels, so the image stays put.
        for (unsigned int i = 0; i < frames; ++i)
        {
            float power = 0.0f;
            for (int c = 0; c < channels; ++c)
            {
                const float x = in[base + size_t(i) * size_t(channels) + size_t(c)];
                power = std::fmax(power, x * x);
            }
            e->envelope += (power - e->envelope) * (power > e->envelope ? attack : release);
        }
        const float levelDb = 10.0f * std::log10(e->envelope + 1e-20f);
        const float over = levelDb - threshold;
        const float gain = makeUp * (over > 0.0f ? std::pow(10.0f, -over * slope / 20.0f) : 1.0f);
        LevelsApplyRamp(in + base, out + base, frames, channels, e->gain, gain);
        e->gain = gain;
    }
}

void EffectOscillator(EffectState* e, float* out, unsigned int length, int channels, int rate)
{
    const int wave = int(EffectParameter(e, 0) + 0.5f);
    const double step = double(EffectParameter(e, 1)) / rate;
    for (unsigned int i = 0; i < length; ++i)
    {
        const double t = e->phase; // cycles, in [0, 1)
        float value = 0.0f;
        switch (wave)
        {
            case 0: value = float(std::sin(2.0 * kEffectPi * t)); break;
            case 1: value = t < 0.5 ? 1.0f : -1.0f; break;
            case 2: value = float(2.0 * t - 1.0); break;
            case 3: value = float(1.0 - 2.0 * t); break;
            case 4: value = float(t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t); break;
            default:
                e->noiseSeed = e->noiseSeed * 1664525u + 1013904223u;
                value = float(int32_t(e->noiseSeed)) * (1.0f / 2147483648.0f);
                break;
        }
        for (int c = 0; c < channels; ++c)
            out[size_t(i) * size_t(channels) + size_t(c)] = value;
        e->phase += step;
        if (e->phase >= 1.0)
            e->phase -= std::floor(e->phase);
    }
}
} // namespace detail
} // namespace audiokit
