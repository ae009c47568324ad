#pragma once
// The fast log2/exp2 polynomials every decibel conversion of the mixer runs
// through; their small errors are part of how the mixer sounds, so they are
// used as they are, not replaced by exact powers.
namespace audio
{
namespace mixer
{
float FastLog2(float value);
// Exponents below -127 (and NaN) are raised to -127, those above 127 lowered to 127.
float FastExp2(float exponent);
float FastPow10(float exponent);

// The linear gain of a level: 0 at or below -80 dB (and for NaN).
float AudioMixerDecibelToGain(float decibels);

// Level at or below which a suspendable mixer goes quiet, as a power ratio; 0
// when suspending is off.
float AudioMixerSuspendThreshold(bool enableSuspend, float thresholdDecibels);
}
}

// Per-sample coefficient of a one-pole follower covering `fraction` of a step
// within `samples` samples; 1 for no samples.
float AudioMeasurement_GetTimeConstant(float fraction, int samples);
