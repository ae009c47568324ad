#pragma once
// What every built-in effect unit keeps between blocks, and the processing
// entry of each effect family. The mixer thread owns a unit's state; the
// caller's thread only writes its parameter words.
#include "Platform/AudioKit/AudioKitInternal.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace audiokit
{
namespace detail
{
constexpr int kEffectMaxParameters = 14;
constexpr int kEffectMaxChannels = 8;
constexpr double kEffectPi = 3.14159265358979323846;

// A delay line per channel, sized at first use for the block's channel count.
struct EffectDelayLines
{
    float* samples = nullptr;
    size_t frames = 0;
    int channels = 0;
    size_t write = 0;

    bool Prepare(size_t wantFrames, int wantChannels)
    {
        if (samples && frames == wantFrames && channels == wantChannels)
            return true;
        Free();
        const size_t bytes = wantFrames * size_t(wantChannels) * sizeof(float);
        samples = static_cast<float*>(KitAlloc(bytes, kMemoryNormal, "effect delay"));
        if (!samples)
            return false;
        std::memset(samples, 0, bytes);
        frames = wantFrames;
        channels = wantChannels;
        write = 0;
        return true;
    }
    void Clear()
    {
        if (samples)
            std::memset(samples, 0, frames * size_t(channels) * sizeof(float));
        write = 0;
    }
    void Free()
    {
        if (samples)
            KitFree(samples, kMemoryNormal, "effect delay");
        samples = nullptr;
        frames = 0;
        channels = 0;
    }
    // The sample `delay` frames before the write position (delay < frames).
    float& At(size_t delay, int channel)
    {
        size_t index = write + frames - delay;
        if (index >= frames)
            index -= frames;
        return samples[index * size_t(channels) + size_t(channel)];
    }
    void Advance()
    {
        if (++write == frames)
            write = 0;
    }
};

struct EffectBiquad
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1[kEffectMaxChannels] = {}, x2[kEffectMaxChannels] = {};
    double y1[kEffectMaxChannels] = {}, y2[kEffectMaxChannels] = {};

    // The cookbook low- or high-pass at `cutoff` with quality `q`.
    void Design(bool highPass, double cutoff, double q, double rate)
    {
        const double nyquistGuard = rate * 0.49;
        if (cutoff > nyquistGuard)
            cutoff = nyquistGuard;
        const double w0 = 2.0 * kEffectPi * cutoff / rate;
        const double alpha = std::sin(w0) / (2.0 * q);
        const double c = std::cos(w0);
        const double a0 = 1.0 + alpha;
        if (highPass)
        {
            b0 = (1.0 + c) / 2.0 / a0;
            b1 = -(1.0 + c) / a0;
        }
        else
        {
            b0 = (1.0 - c) / 2.0 / a0;
            b1 = (1.0 - c) / a0;
        }
        b2 = b0;
        a1 = -2.0 * c / a0;
        a2 = (1.0 - alpha) / a0;
    }
    // The cookbook peaking filter: `gain` (linear) at `centre`, `octaves` wide.
    void DesignPeaking(double centre, double octaves, double gain, double rate)
    {
        const double nyquistGuard = rate * 0.49;
        if (centre > nyquistGuard)
            centre = nyquistGuard;
        const double w0 = 2.0 * kEffectPi * centre / rate;
        const double s = std::sin(w0), c = std::cos(w0);
        const double alpha = s * std::sinh(std::log(2.0) / 2.0 * octaves * w0 / s);
        const double amplitude = std::sqrt(gain);
        const double a0 = 1.0 + alpha / amplitude;
        b0 = (1.0 + alpha * amplitude) / a0;
        b1 = -2.0 * c / a0;
        b2 = (1.0 - alpha * amplitude) / a0;
        a1 = b1;
        a2 = (1.0 - alpha / amplitude) / a0;
    }
    void Clear()
    {
        std::memset(x1, 0, sizeof(x1));
        std::memset(x2, 0, sizeof(x2));
        std::memset(y1, 0, sizeof(y1));
        std::memset(y2, 0, sizeof(y2));
    }
    float Run(float in, int ch)
    {
        const double y = b0 * in + b1 * x1[ch] + b2 * x2[ch] - a1 * y1[ch] - a2 * y2[ch];
        x2[ch] = x1[ch];
        x1[ch] = in;
        y2[ch] = y1[ch];
        y1[ch] = y;
        return float(y);
    }
};

struct EffectReverbParts
{
    static constexpr int kCombs = 4;
    static constexpr int kAllPasses = 2;
    EffectDelayLines early;
    EffectDelayLines predelay;
    EffectDelayLines combs[kCombs];
    EffectDelayLines allPasses[kAllPasses];
    float damp[kEffectMaxChannels] = {};
    float lowShelf[kEffectMaxChannels] = {};
    void Clear()
    {
        early.Clear();
        predelay.Clear();
        for (EffectDelayLines& c : combs)
            c.Clear();
        for (EffectDelayLines& a : allPasses)
            a.Clear();
        std::memset(damp, 0, sizeof(damp));
        std::memset(lowShelf, 0, sizeof(lowShelf));
    }
    void Free()
    {
        early.Free();
        predelay.Free();
        for (EffectDelayLines& c : combs)
            c.Free();
        for (EffectDelayLines& a : allPasses)
            a.Free();
    }
};

struct EffectPitchShifter;

// The per-unit record behind DSPState::plugindata.
struct EffectState
{
    DSPType type = kDSPTypeUnknown;
    std::atomic<float> parameters[kEffectMaxParameters];
    // What the processing state was last built for.
    float builtFor[kEffectMaxParameters] = {};
    int builtRate = 0;
    bool built = false;
    EffectBiquad biquad;
    EffectDelayLines delay;
    double phase = 0.0;
    EffectReverbParts reverb;
    // one-pole low-pass memory per channel
    float smoothed[kEffectMaxChannels] = {};
    // level detectors: the compressor's power envelope, normalize's peak and gain
    float envelope = 0.0f;
    float peak = 1.0f;
    float gain = 1.0f;
    uint32_t noiseSeed = 22222u;
    EffectPitchShifter* pitchShifter = nullptr;
};

inline float EffectParameter(const EffectState* e, int index)
{
    return e->parameters[index].load(std::memory_order_relaxed);
}

inline void EffectPassThrough(const float* in, float* out, unsigned int length, int channels)
{
    if (in != out)
        std::memcpy(out, in, size_t(length) * size_t(channels) * sizeof(float));
}

// Filters: the low- or high-pass (by the unit's type), the IT low-pass, the
// one-pole low-pass and the parametric EQ.
void EffectPassFilter(EffectState* e, const float* in, float* out, unsigned int length, int channels, int rate);
void EffectITLowPass(EffectState* e, const float* in, float* out, unsigned int length, int channels, int rate);
void EffectSimpleLowPass(EffectState* e, const float* in, float* out, unsigned int length, int channels, int rate);
void EffectParamEQ(EffectState* e, const float* in, float* out, unsigned int length, int channels, int rate);
// Delays: the flange and the IT echo.
void EffectFlange(EffectState* e, const float* in, float* out, unsigned int length, int channels, int rate);
void EffectITEcho(EffectState* e, const float* in, float* out, unsigned int length, int channels, int rate);
// Levels: normalize and the compressor.
void EffectNormalize(EffectState* e, const float* in, float* out, unsigned int length, int channels, int rate);
void EffectCompressor(EffectState* e, const float* in, float* out, unsigned int length, int channels, int rate);
// The oscillator: a generated wave in place of its input.
void EffectOscillator(EffectState* e, float* out, unsigned int length, int channels, int rate);
// The pitch shifter; its shifter is built on the mixer thread at first use.
void EffectPitchShift(EffectState* e, const float* in, float* out, unsigned int length, int channels, int rate);
void EffectPitchShiftClear(EffectState* e);
void EffectPitchShiftFree(EffectState* e);
// Frames the shifter delays its input by, for an FFT size parameter.
unsigned int EffectPitchShiftLatency(float fftSizeParameter, float overlapParameter);
} // namespace detail
} // namespace audiokit
