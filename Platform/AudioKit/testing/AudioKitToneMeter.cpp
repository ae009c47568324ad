/*
 * Turns a span of samples into per-bin amplitudes with a real FFT; the other two functions run
 * that transform and pick one bin from it, by frequency or by size. A rejected span gives an empty
 * list, which they report as -1.
 */
#include "Platform/AudioKit/testing/AudioKitToneMeter.h"

#include <kiss_fftr.h>

#include <cmath>

namespace audiokit_testing
{
std::vector<double> ToneAmplitudes(const std::vector<float>& samples, size_t from, size_t frames)
{
    std::vector<double> amplitudes;
    if (frames < 2 || frames % 2 != 0 || from + frames > samples.size())
        return amplitudes;
    kiss_fftr_cfg forward = kiss_fftr_alloc(int(frames), 0, nullptr, nullptr);
    if (!forward)
        return amplitudes;
    std::vector<kiss_fft_cpx> spectrum(frames / 2 + 1);
    kiss_fftr(forward, samples.data() + from, spectrum.data());
    kiss_fftr_free(forward);
    for (size_t k = 0; k < spectrum.size(); ++k)
    {
        // A real tone splits its magnitude between a bin and its mirrored negative frequency,
        // except at 0 Hz and half the rate. A sine of 0.5 over 480 samples gives 120 in its bin,
        // and 2 * 120 / 480 is 0.5 again.
        const double scale = (k == 0 || k == frames / 2) ? 1.0 : 2.0;
        amplitudes.push_back(scale * std::hypot(double(spectrum[k].r), double(spectrum[k].i)) / double(frames));
    }
    return amplitudes;
}

double ToneAmplitude(const std::vector<float>& samples, size_t from, size_t frames, double hz, int rate)
{
    const std::vector<double> amplitudes = ToneAmplitudes(samples, from, frames);
    // 1000 Hz over 4800 samples at 48000 is bin 100. A frequency well above half the rate falls
    // past the list and gives -1.
    const size_t bin = size_t(std::lround(hz * double(frames) / double(rate)));
    return bin < amplitudes.size() ? amplitudes[bin] : -1.0;
}

double LoudestFrequency(const std::vector<float>& samples, size_t from, size_t frames, int rate)
{
    const std::vector<double> amplitudes = ToneAmplitudes(samples, from, frames);
    size_t loudest = 0;
    for (size_t k = 1; k < amplitudes.size(); ++k)
        if (amplitudes[k] > amplitudes[loudest])
            loudest = k;
    return amplitudes.empty() ? -1.0 : double(loudest) * double(rate) / double(frames);
}
} // namespace audiokit_testing
