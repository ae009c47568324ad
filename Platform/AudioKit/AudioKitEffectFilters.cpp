// The filter family: the biquad low- and high-pass, the resonant low-pass
// trackers drive, the one-pole low-pass and the parametric EQ.
#include "Platform/AudioKit/AudioKitEffectState.h"

namespace audiokit
{
namespace detail
{
namespace
{
// Redesigns the unit's biquad when a parameter or the rate moved.
template<class Design>
void FilterRunBiquad(EffectState* e, const float* in, float* out, unsigned int length, int channels, int rate,
                     int parameterCount, Design design)
{
    // Coefficients are kept between blocks and designed again only on the first run or after a
    // change, so steady settings cost just a few comparisons.
    bool stale = !e->built || e->builtRate != rate;
    for (int i = 0; i < parameterCount; ++i)
        stale = stale || e->builtFor[i] != EffectParameter(e, i);
    if (stale)
    {
        for (int i = 0; i < parameterCount; ++i)
            e->builtFor[i] = EffectParameter(e, i);
        // The design reads the copies in builtFor, so those must be stored first; the next block
        // compares against the same values.
        design(e->biquad, e->builtFor, double(rate));
        e->builtRate = rate;
        e->built = true;
    }
    for (unsigned int i = 0; i < length; ++i)
        for (int c = 0; c < channels; ++c)
        {
            const size_t k = size_t(i) * size_t(channels) + size_t(c);
            // The filter keeps its history by channel for kEffectMaxChannels at most; channels
            // beyond that pass through unchanged.
            out[k] = c < kEffectMaxChannels ? e->biquad.Run(in[k], c) : in[k];
        }
}
} // namespace

void EffectPassFilter(EffectState* e, const float* in, float* out, unsigned int length, int channels, int rate)
{
    // One function serves both pass types; the unit's type picks the response.
    const bool highPass = e->type == kDSPTypeHighPass;
    FilterRunBiquad(e, in, out, length, channels, rate, 2, [highPass](EffectBiquad& biquad, const float* p, double r) {
        biquad.Design(highPass, p[0], p[1], r);
    });
}

void EffectITLowPass(EffectState* e, const float* in, float* out, unsigned int length, int channels, int rate)
{
    FilterRunBiquad(e, in, out, length, channels, rate, 2, [](EffectBiquad& biquad, const float* p, double r) {
        // A tracker's resonance 0..127 spans 24 dB of damping; 0 is a
        // critically damped pole pair (Q 0.5), 127 rings near Q 8.
        const double damping = std::pow(10.0, -(24.0 / 128.0) * double(p[1]) / 20.0);
        // A resonance of 64 gives 12 dB, a damping of about 0.251 and so a Q near 2.
        biquad.Design(false, p[0], 0.5 / damping, r);
    });
}

void EffectParamEQ(EffectState* e, const float* in, float* out, unsigned int length, int channels, int rate)
{
    // Three parameters are watched here, so a change to any one of them triggers a new design.
    FilterRunBiquad(e, in, out, length, channels, rate, 3, [](EffectBiquad& biquad, const float* p, double r) {
        biquad.DesignPeaking(p[0], p[1], p[2], r);
    });
}

void EffectSimpleLowPass(EffectState* e, const float* in, float* out, unsigned int length, int channels, int rate)
{
    double cutoff = EffectParameter(e, 0);
    // Keeps the cutoff just below half the rate: at 48000 Hz the limit is 23520.
    if (cutoff > rate * 0.49)
        cutoff = rate * 0.49;
    // The share of the remaining distance covered in one frame: 1000 Hz at 48000 Hz gives about
    // 0.123. For a positive cutoff it lies between 0 and 1, so the output approaches the input
    // without overshooting.
    const float a = float(1.0 - std::exp(-2.0 * kEffectPi * cutoff / rate));
    for (unsigned int i = 0; i < length; ++i)
        for (int c = 0; c < channels; ++c)
        {
            const size_t k = size_t(i) * size_t(channels) + size_t(c);
            if (c >= kEffectMaxChannels)
            {
                out[k] = in[k];
                continue;
            }
            // A reference into the state, so the last output carries over and blocks join without
            // a jump.
            float& y = e->smoothed[c];
            y += a * (in[k] - y);
            out[k] = y;
        }
}
} // namespace detail
} // namespace audiokit
