/*
 * Splits floats into exponent and mantissa bits and approximates log2 and exp2 with short
 * polynomials. Powers of ten, decibel gains, the suspend threshold and follower coefficients are
 * all composed from these two, so a changed coefficient shifts every one of them.
 */
#include "Runtime/Audio/mixer/AudioMixerMath.h"
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
    std::uint32_t MixerMathBits(float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }

    float MixerMathFloat(std::uint32_t bits)
    {
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }

    // The mantissa as a value in [0, 1) and the unbiased exponent.
    float MixerMathLog2(float value)
    {
        const std::uint32_t bits = MixerMathBits(value);
        const float e = float(int((bits >> 23) & 0xFF) - 127);
        const float m = MixerMathFloat((bits & 0x007FFFFFu) | 0x3F800000u) - 1.0f;
        // The polynomial runs from 0 to about 1 over the mantissa, so octaves join up. For 10, e
        // is 3 and m is 0.25, giving about 3.322996.
        return (0.19438113f * m - 0.6322882f) * m * m + (1.4379071f * m + e);
    }

    float MixerMathExp2(float y)
    {
        // NaN counts as the lowest exponent; past 127 the exponent field would overflow.
        if (!(y >= -127.0f))
            y = -127.0f;
        if (y > 127.0f)
            y = 127.0f;
        // Rounding is corrected to a floor, keeping f in [0, 1): -0.5 gives i = -1 and f = 0.5.
        float i = std::nearbyint(y);
        if (i > y)
            i -= 1.0f;
        const float f = y - i;
        // 2^i from the exponent field of 1.0.
        const float power = MixerMathFloat(std::uint32_t(int(i) + 127) << 23);
        return (0.31772992f * f * f + 0.6822701f * f + 1.0f) * power;
    }
}

namespace audio
{
namespace mixer
{
float FastLog2(float value)
{
    return MixerMathLog2(value);
}

float FastExp2(float exponent)
{
    return MixerMathExp2(exponent);
}

float FastPow10(float exponent)
{
    return MixerMathExp2(exponent * MixerMathLog2(10.0f));
}

float AudioMixerDecibelToGain(float decibels)
{
    if (!(decibels > -80.0f))
        return 0.0f;
    return FastPow10(decibels * 0.05f);
}

float AudioMixerSuspendThreshold(bool enableSuspend, float thresholdDecibels)
{
    return enableSuspend ? FastPow10(thresholdDecibels * 0.1f) : 0.0f;
}
}
}

float AudioMeasurement_GetTimeConstant(float fraction, int samples)
{
    if (samples <= 0)
        return 1.0f;
    // Solves (1 - c)^samples = 1 - fraction for c. A fraction of 1 stays finite, since the fast
    // log2 of 0 is -127.
    return 1.0f - MixerMathExp2(MixerMathLog2(1.0f - fraction) / float(samples));
}
