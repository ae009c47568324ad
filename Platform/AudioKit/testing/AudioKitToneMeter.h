#pragma once
// Tests and benchmarks only: what a mixed signal holds, measured through
// kissfft's real FFT.
#include <cstddef>
#include <vector>

namespace audiokit_testing
{
// The amplitude of each frequency in `frames` samples from `from` of a mono
// signal (rectangular window): element k is the amplitude of k * rate / frames
// Hz, exact for a tone whose whole cycles fit the span. `frames` must be even;
// empty when the signal is too short.
std::vector<double> ToneAmplitudes(const std::vector<float>& samples, size_t from, size_t frames);

// The amplitude of `hz` in that span (the nearest bin).
double ToneAmplitude(const std::vector<float>& samples, size_t from, size_t frames, double hz, int rate);

// The frequency of the loudest bin in that span, in Hz.
double LoudestFrequency(const std::vector<float>& samples, size_t from, size_t frames, int rate);
} // namespace audiokit_testing
