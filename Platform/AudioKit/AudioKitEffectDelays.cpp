// The delay family beside echo and chorus: the flange and the tracker echo.
#include "Platform/AudioKit/AudioKitEffectState.h"

namespace audiokit
{
namespace detail
{
namespace
{
// Sets both the widest sweep and the length of the delay line; the two must change together.
constexpr double kFlangeSweepMs = 10.0;
constexpr double kITEchoLongestMs = 2000.0;
} // namespace

void EffectFlange(EffectState* e, const float* in, float* out, unsigned int length, int channels, int rate)
{
    const float dry = EffectParameter(e, 0), wet = EffectParameter(e, 1);
    const double depth = EffectParameter(e, 2), sweepRate = EffectParameter(e, 3);
    const double sweepFrames = depth * kFlangeSweepMs * rate / 1000.0;
    // At 48000 Hz this is 480 + 4 frames. With a depth of 1 the delay reaches 481 and the
    // interpolation reads frame 482, so the spare frames are needed.
    const size_t lineFrames = size_t(kFlangeSweepMs * rate / 1000.0) + 4;
    if (!e->delay.Prepare(lineFrames, channels))
    {
        EffectPassThrough(in, out, length, channels);
        return;
    }
    // The phase step in radians for one frame, with the sweep rate in cycles per second.
    const double step = 2.0 * kEffectPi * sweepRate / rate;
    for (unsigned int i = 0; i < length; ++i)
    {
        // The delay swings from one frame to the whole sweep and back.
        const double at = 1.0 + sweepFrames * 0.5 * (1.0 - std::cos(e->phase));
        // The delay is rarely a whole frame, so two neighbours are blended: 241.25 takes three
        // quarters of frame 241 and one quarter of 242. Without this the sweep would move in
        // audible steps.
        const size_t whole = size_t(at);
        const float frac = float(at - double(whole));
        for (int c = 0; c < channels; ++c)
        {
            const size_t k = size_t(i) * size_t(channels) + size_t(c);
            // Only the input enters the line, so the flange has no feedback.
            e->delay.At(0, c) = in[k];
            const float a = e->delay.At(whole, c), b = e->delay.At(whole + 1, c);
            out[k] = in[k] * dry + (a + (b - a) * frac) * wet;
        }
        e->delay.Advance();
        // The phase moves once per frame, so the channels sweep together, and it lives in the
        // state so that the next block continues the swing.
        e->phase += step;
        if (e->phase > 2.0 * kEffectPi)
            e->phase -= 2.0 * kEffectPi;
    }
}

void EffectITEcho(EffectState* e, const float* in, float* out, unsigned int length, int channels, int rate)
{
    const float wet = EffectParameter(e, 0) / 100.0f, feedback = EffectParameter(e, 1) / 100.0f;
    const bool crossed = EffectParameter(e, 4) >= 0.5f && channels >= 2;
    size_t delays[2];
    for (int side = 0; side < 2; ++side)
    {
        // Rounds to the nearest frame: 500 ms at 44100 Hz is 22050. Even channels use the first
        // delay and odd ones the second. The minimum is 1 because slot 0 is filled only after the
        // echoes are read.
        const size_t frames = size_t(double(EffectParameter(e, 2 + side)) * rate / 1000.0 + 0.5);
        delays[side] = frames < 1 ? 1 : frames;
    }
    const size_t lineFrames = size_t(kITEchoLongestMs * rate / 1000.0) + 2;
    // The channel test comes first because echoes below has room for kEffectMaxChannels only.
    if (channels > kEffectMaxChannels || !e->delay.Prepare(lineFrames, channels))
    {
        EffectPassThrough(in, out, length, channels);
        return;
    }
    float echoes[kEffectMaxChannels];
    for (unsigned int i = 0; i < length; ++i)
    {
        const size_t frame = size_t(i) * size_t(channels);
        for (int c = 0; c < channels; ++c)
            echoes[c] = e->delay.At(delays[c & 1], c);
        for (int c = 0; c < channels; ++c)
        {
            // Crossed echoes feed the neighbour of the pair, so they ping-pong.
            const int from = crossed ? (c ^ 1) < channels ? c ^ 1 : c : c;
            // The echoes were all gathered beforehand, so a channel can use its neighbour's. Pairs
            // are 0 and 1, 2 and 3; with three channels, channel 2 has no partner and feeds
            // itself.
            e->delay.At(0, c) = in[frame + size_t(c)] + echoes[from] * feedback;
            out[frame + size_t(c)] = in[frame + size_t(c)] * (1.0f - wet) + echoes[c] * wet;
        }
        e->delay.Advance();
    }
}
} // namespace detail
} // namespace audiokit
