// The pitch shifter: a phase vocoder. Each channel is cut into Hann windows
// a hop apart; every window's bins are moved up or down by the pitch factor
// with their measured true frequencies, and the windows are added back at the
// same hop, so the output keeps the input's length and lags it by one
// window. The FFTs are kissfft's.
#include "Platform/AudioKit/AudioKitEffectState.h"

#include <kiss_fftr.h>

namespace audiokit
{
namespace detail
{
namespace
{
constexpr int kPitchSmallestWindow = 256;
constexpr int kPitchLargestWindow = 4096;
constexpr int kPitchFewestWindows = 4; // Hann squared adds up flat from 3 on
constexpr int kPitchMostWindows = 32;

int PitchPowerOfTwoAtMost(float value, int lowest, int highest)
{
    int n = lowest;
    while (n * 2 <= highest && float(n * 2) <= value)
        n *= 2;
    return n;
}

int PitchWindowFrames(float fftSizeParameter)
{
    return PitchPowerOfTwoAtMost(fftSizeParameter, kPitchSmallestWindow, kPitchLargestWindow);
}

int PitchWindowsPerLength(float overlapParameter)
{
    return PitchPowerOfTwoAtMost(overlapParameter, kPitchFewestWindows, kPitchMostWindows);
}

struct PitchChannel
{
    float* input = nullptr;     // the window being filled
    float* output = nullptr;    // one hop of finished frames
    float* sum = nullptr;       // windows added up, two window lengths
    float* lastPhase = nullptr; // analysis phase of each bin in the last window
    float* phase = nullptr;     // synthesis phase of each bin
};
} // namespace

struct EffectPitchShifter
{
    int size = 0;      // window frames
    int hop = 0;
    int overlap = 0;
    int channels = 0;  // channels shifted
    int fill = 0;      // frames of the current window filled
    kiss_fftr_cfg forward = nullptr;
    kiss_fftr_cfg inverse = nullptr;
    float* window = nullptr;
    float* frame = nullptr;
    kiss_fft_cpx* spectrum = nullptr;
    float* magnitude = nullptr;
    float* frequency = nullptr;
    float* shiftedMagnitude = nullptr;
    float* shiftedFrequency = nullptr;
    PitchChannel channel[kEffectMaxChannels];
    void* floats = nullptr;
    void* transforms = nullptr;

    // A window is shifted once it is full, and its first hop is then done.
    int latency() const { return size; }
    // Frames of the first window that stay silent, so windows fall a hop apart.
    int fifoStart() const { return size - hop; }

    void clear()
    {
        const size_t bins = size_t(size / 2 + 1);
        for (int c = 0; c < channels; ++c)
        {
            PitchChannel& ch = channel[c];
            std::memset(ch.input, 0, size_t(size) * sizeof(float));
            std::memset(ch.output, 0, size_t(hop) * sizeof(float));
            std::memset(ch.sum, 0, size_t(size) * 2 * sizeof(float));
            std::memset(ch.lastPhase, 0, bins * sizeof(float));
            std::memset(ch.phase, 0, bins * sizeof(float));
        }
        fill = fifoStart();
    }

    void shiftWindow(PitchChannel& ch, float pitch)
    {
        const int bins = size / 2 + 1;
        const double expected = 2.0 * kEffectPi * double(hop) / double(size);
        for (int k = 0; k < size; ++k)
            frame[k] = ch.input[k] * window[k];
        kiss_fftr(forward, frame, spectrum);
        for (int k = 0; k < bins; ++k)
        {
            const double re = spectrum[k].r, im = spectrum[k].i;
            const double measured = std::atan2(float(im), float(re)); // float: the phases are kept as floats
            double drift = measured - ch.lastPhase[k] - double(k) * expected;
            ch.lastPhase[k] = float(measured);
            drift -= 2.0 * kEffectPi * std::floor(drift / (2.0 * kEffectPi) + 0.5);
            magnitude[k] = float(std::sqrt(re * re + im * im));
            frequency[k] = float(double(k) + drift * double(overlap) / (2.0 * kEffectPi));
        }
        std::memset(shiftedMagnitude, 0, size_t(bins) * sizeof(float));
        std::memset(shiftedFrequency, 0, size_t(bins) * sizeof(float));
        if (pitch >= 1.0f)
        {
            // Upwards every bin takes its source between two bins, so a
            // stretched peak has no holes that would beat against each other.
            for (int k = 0; k < bins; ++k)
            {
                const double from = double(k) / pitch;
                const int below = int(from);
                const float t = float(from - below);
                const int above = below + 1 < bins ? below + 1 : below;
                shiftedMagnitude[k] = magnitude[below] + (magnitude[above] - magnitude[below]) * t;
                shiftedFrequency[k] = (t < 0.5f ? frequency[below] : frequency[above]) * pitch;
            }
        }
        else
        {
            for (int k = 0; k < bins; ++k)
            {
                const int to = int(double(k) * pitch + 0.5);
                shiftedMagnitude[to] += magnitude[k];
                shiftedFrequency[to] = frequency[k] * pitch;
            }
        }
        // The window keeps its energy, so the shift keeps the level.
        double before = 0.0, after = 0.0;
        for (int k = 0; k < bins; ++k)
        {
            before += double(magnitude[k]) * magnitude[k];
            after += double(shiftedMagnitude[k]) * shiftedMagnitude[k];
        }
        const float level = after > 0.0 ? float(std::sqrt(before / after)) : 0.0f;
        // Each peak's phase runs on at its own frequency; the bins around it
        // keep a window's shape, alternating by half a turn, so the shifted
        // tone stays centred in the window where the synthesis window is.
        int peak = -1;
        for (int k = 0; k < bins; ++k)
        {
            const bool isPeak = shiftedMagnitude[k] > 0.0f && (k == 0 || shiftedMagnitude[k] >= shiftedMagnitude[k - 1]) &&
                                (k + 1 == bins || shiftedMagnitude[k] > shiftedMagnitude[k + 1]);
            if (!isPeak)
                continue;
            double next = double(ch.phase[k]) + double(shiftedFrequency[k]) * expected;
            next -= 2.0 * kEffectPi * std::floor(next / (2.0 * kEffectPi));
            ch.phase[k] = float(next);
            // The bins between two peaks follow the nearer one.
            const int middle = peak < 0 ? -1 : (peak + k) / 2;
            for (int j = peak + 1; j <= middle; ++j)
                ch.phase[j] = float(double(ch.phase[peak]) + kEffectPi * double(j - peak));
            for (int j = middle + 1; j < k; ++j)
                ch.phase[j] = float(next + kEffectPi * double(k - j));
            peak = k;
        }
        for (int j = peak + 1; peak >= 0 && j < bins; ++j)
            ch.phase[j] = float(double(ch.phase[peak]) + kEffectPi * double(j - peak));
        for (int k = 0; k < bins; ++k)
        {
            const float at = ch.phase[k], scaled = level * shiftedMagnitude[k];
            spectrum[k].r = scaled * std::cos(at);
            spectrum[k].i = scaled * std::sin(at);
        }
        kiss_fftri(inverse, spectrum, frame);
        // kissfft leaves the size in; the Hann squares of `overlap` windows add up to 3/8 of it.
        const float scale = 8.0f / (3.0f * float(size) * float(overlap));
        for (int k = 0; k < size; ++k)
            ch.sum[k] += window[k] * frame[k] * scale;
        std::memcpy(ch.output, ch.sum, size_t(hop) * sizeof(float));
        std::memmove(ch.sum, ch.sum + hop, size_t(2 * size - hop) * sizeof(float));
        std::memset(ch.sum + 2 * size - hop, 0, size_t(hop) * sizeof(float));
        std::memmove(ch.input, ch.input + hop, size_t(fifoStart()) * sizeof(float));
    }
};

namespace
{
void PitchFree(EffectPitchShifter* shifter)
{
    if (!shifter)
        return;
    if (shifter->floats)
        KitFree(shifter->floats, kMemoryNormal, "pitch shifter");
    if (shifter->transforms)
        KitFree(shifter->transforms, kMemoryNormal, "pitch shifter");
    KitDelete(shifter);
}

EffectPitchShifter* PitchBuild(int size, int overlap, int channels)
{
    EffectPitchShifter* s = KitNew<EffectPitchShifter>();
    if (!s)
        return nullptr;
    s->size = size;
    s->overlap = overlap;
    s->hop = size / overlap;
    s->channels = channels;
    const size_t n = size_t(size), bins = n / 2 + 1;
    const size_t perChannel = n + size_t(s->hop) + 2 * n + 2 * bins;
    const size_t floats = 2 * n + 2 * bins + 4 * bins + perChannel * size_t(channels);
    size_t forwardBytes = 0, inverseBytes = 0;
    kiss_fftr_alloc(size, 0, nullptr, &forwardBytes);
    kiss_fftr_alloc(size, 1, nullptr, &inverseBytes);
    const size_t forwardRounded = (forwardBytes + 15) & ~size_t(15);
    s->floats = KitAlloc(floats * sizeof(float), kMemoryNormal, "pitch shifter");
    s->transforms = KitAlloc(forwardRounded + inverseBytes, kMemoryNormal, "pitch shifter");
    if (!s->floats || !s->transforms)
    {
        PitchFree(s);
        return nullptr;
    }
    uint8_t* t = static_cast<uint8_t*>(s->transforms);
    s->forward = kiss_fftr_alloc(size, 0, t, &forwardBytes);
    s->inverse = kiss_fftr_alloc(size, 1, t + forwardRounded, &inverseBytes);
    if (!s->forward || !s->inverse)
    {
        PitchFree(s);
        return nullptr;
    }
    float* f = static_cast<float*>(s->floats);
    auto take = [&f](size_t count) {
        float* at = f;
        f += count;
        return at;
    };
    s->window = take(n);
    s->frame = take(n);
    s->spectrum = reinterpret_cast<kiss_fft_cpx*>(take(2 * bins));
    s->magnitude = take(bins);
    s->frequency = take(bins);
    s->shiftedMagnitude = take(bins);
    s->shiftedFrequency = take(bins);
    for (int c = 0; c < channels; ++c)
    {
        PitchChannel& ch = s->channel[c];
        ch.input = take(n);
        ch.output = take(size_t(s->hop));
        ch.sum = take(2 * n);
        ch.lastPhase = take(bins);
        ch.phase = take(bins);
    }
    for (size_t k = 0; k < n; ++k)
        s->window[k] = float(0.5 - 0.5 * std::cos(2.0 * kEffectPi * double(k) / double(n)));
    s->clear();
    return s;
}
} // namespace

unsigned int EffectPitchShiftLatency(float fftSizeParameter, float overlapParameter)
{
    (void)overlapParameter; // the delay is one window whatever the hop
    return unsigned(PitchWindowFrames(fftSizeParameter));
}

void EffectPitchShift(EffectState* e, const float* in, float* out, unsigned int length, int channels, int rate)
{
    (void)rate; // the shift is a ratio of bins, the same at every rate
    const float pitch = EffectParameter(e, 0);
    const int size = PitchWindowFrames(EffectParameter(e, 1));
    const int overlap = PitchWindowsPerLength(EffectParameter(e, 2));
    const int most = int(EffectParameter(e, 3));
    int shifted = most > 0 && most < channels ? most : channels;
    if (shifted > kEffectMaxChannels)
        shifted = kEffectMaxChannels;
    EffectPitchShifter*& s = e->pitchShifter;
    if (!s || s->size != size || s->overlap != overlap || s->channels != shifted)
    {
        PitchFree(s);
        s = PitchBuild(size, overlap, shifted);
    }
    if (!s)
    {
        EffectPassThrough(in, out, length, channels);
        return;
    }
    const int lag = s->fifoStart();
    for (unsigned int i = 0; i < length; ++i)
    {
        const size_t frame = size_t(i) * size_t(channels);
        for (int c = 0; c < shifted; ++c)
        {
            PitchChannel& ch = s->channel[c];
            ch.input[s->fill] = in[frame + size_t(c)];
            out[frame + size_t(c)] = ch.output[s->fill - lag];
        }
        for (int c = shifted; c < channels; ++c)
            out[frame + size_t(c)] = in[frame + size_t(c)];
        if (++s->fill == s->size)
        {
            for (int c = 0; c < shifted; ++c)
                s->shiftWindow(s->channel[c], pitch);
            s->fill = lag;
        }
    }
}

void EffectPitchShiftClear(EffectState* e)
{
    if (e->pitchShifter)
        e->pitchShifter->clear();
}

void EffectPitchShiftFree(EffectState* e)
{
    PitchFree(e->pitchShifter);
    e->pitchShifter = nullptr;
}
} // namespace detail
} // namespace audiokit
