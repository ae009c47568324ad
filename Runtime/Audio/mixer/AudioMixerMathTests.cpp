// The mixer's fast powers give the figures the mixer is tuned to, not the
// exact ones.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Audio/mixer/AudioMixerMath.h"
#include <cmath>

using namespace audio::mixer;

SUITE(AudioMixerMathTests)
{
    TEST(SuspendThresholds_ComeFromTheFastPower)
    {
        const struct
        {
            bool enabled;
            float decibels, ratio, tolerance;
        } cases[] = {{true, -80.0f, 9.975e-9f, 0.001e-9f}, {true, 0.0f, 1.0f, 0.0f}, {true, -10.0f, 0.10047f, 0.00001f},
                     {false, -80.0f, 0.0f, 0.0f}};
        // A tolerance of 0 demands the exact figure. The others are tight enough to reject a true
        // power: -10 dB must give 0.10047, not 0.1.
        for (const auto& c : cases)
            CHECK_CLOSE(c.ratio, AudioMixerSuspendThreshold(c.enabled, c.decibels), c.tolerance);
        CHECK_CLOSE(3.3229960f, FastLog2(10.0f), 1e-6f);
        // Far below the float range the exponent stops at -127.
        CHECK_EQUAL(FastExp2(-127.0f), FastExp2(-1000.0f));
        // A whole exponent leaves no fraction, so the polynomial is exactly 1 and equality holds.
        CHECK_EQUAL(8.0f, FastExp2(3.0f));
    }

    TEST(DecibelGains_SilenceAtMinus80AndTheFastPowerAbove)
    {
        const struct
        {
            float decibels, gain, tolerance;
        } cases[] = {{-80.0f, 0.0f, 0.0f},     {-200.0f, 0.0f, 0.0f},          {NAN, 0.0f, 0.0f},
                     {0.0f, 1.0f, 0.0f},       {-6.0f, 0.5012f, 0.003f},        {-79.9f, 1.0116e-4f, 1e-6f},
                     {20.0f, 10.0f, 0.05f},    {INFINITY, FastExp2(127.0f), 0.0f}};
        // NaN fails the cutoff compare and is silent, -79.9 dB lies just above the cutoff, and
        // infinity is held at the exponent limit of 127.
        for (const auto& c : cases)
            CHECK_CLOSE(c.gain, AudioMixerDecibelToGain(c.decibels), c.tolerance);
    }

    TEST(TimeConstant_IsTheFastFollowerCoefficient)
    {
        // Exact powers would give about 0.001044, outside this tolerance.
        CHECK_CLOSE(0.000992f, AudioMeasurement_GetTimeConstant(0.99f, 4410), 0.000002f);
        // Zero and negative sample counts return before the division.
        CHECK_EQUAL(1.0f, AudioMeasurement_GetTimeConstant(0.99f, 0));
        CHECK_EQUAL(1.0f, AudioMeasurement_GetTimeConstant(0.5f, -3));
    }
}
