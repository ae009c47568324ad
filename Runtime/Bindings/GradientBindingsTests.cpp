/*
 * Runs named script scenarios through the rendering probe and compares the text each returns with
 * text built here from plain numbers. Because the values are compared as strings, a float has to
 * match exactly and no tolerance applies. The key helpers join into the same layout the scenarios
 * return, and the default gradient's text also serves as proof that a refused write changed
 * nothing.
 */
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Bindings/ScriptProbeCall.h"

#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

#include <string>

using namespace runtimebindingstest;
using scriptframetest::ScriptFrameFixture;
using scriptprobe::Bits;

namespace
{
    // Fixes the probe class, so a test names just the scenario; each adder appends one argument,
    // in the order given.
    template<class... Adders>
    std::string Rendering(const char* scenario, Adders... adders)
    {
        return ProbeOf("RenderingBindingProbe", scenario, adders...);
    }

    // A colour key as the probe writes it: r g b a@time.
    std::string ColorKey(float r, float g, float b, float time) { return Bits({r, g, b, 1.0f}) + "@" + Bits(time); }
    // Alpha keys carry a single value, so they are written without the colour's four components.
    std::string AlphaKey(float alpha, float time) { return Bits(alpha) + "@" + Bits(time); }

    // Black to white, opaque.
    const std::string kBlackToWhite = ColorKey(0, 0, 0, 0) + "," + ColorKey(1, 1, 1, 1) + " | " + AlphaKey(1, 0) + " " + AlphaKey(1, 1);
}

SUITE(GradientBindingsTests)
{
    TEST_FIXTURE(ScriptFrameFixture, Evaluate_InEightBitFixedPoint_TimeClampedToTheKeys)
    {
        struct Case
        {
            float time;
            // Expected for red, green and blue alike, as the gradient runs along grey. For time
            // 0.25, f = 64 and 255 * 64 / 256 = 63.75, which is cut to 63.
            float channel;
        };
        // 0.5 is w = 32768, f = 128: 127, not half.
        const Case cases[] = {{0.5f, 127.0f / 255.0f}, {-3.0f, 0.0f}, {0.0f, 0.0f}, {7.0f, 1.0f}, {1.0f, 1.0f}, {0.25f, 63.0f / 255.0f}};
        for (const Case& test : cases)
            CHECK_EQUAL(Bits({test.channel, test.channel, test.channel, 1.0f}), Rendering("Evaluate", Float(test.time)));
    }

    TEST_FIXTURE(ScriptFrameFixture, Keys_ReadBackAsScriptKeys_ColourKeysOpaque)
    {
        CHECK_EQUAL(kBlackToWhite, Rendering("Keys"));
        // One colour key becomes two of that colour; colour keys read opaque
        // whatever the alpha keys hold.
        const std::string alpha = Bits({1.0f, 0.0f, 0.0f, 51.0f / 255.0f});
        // The values after the slashes still carry alpha 51/255 = 0.2, so reading as opaque is
        // limited to the colour keys.
        CHECK_EQUAL(ColorKey(1, 0, 0, 0) + "," + ColorKey(1, 0, 0, 1) + " | " + AlphaKey(51.0f / 255.0f, 0) + " " + AlphaKey(51.0f / 255.0f, 1) +
                        " / " + alpha + " / " + alpha,
                    Rendering("SingleKey"));
    }

    TEST_FIXTURE(ScriptFrameFixture, RefusedKeys_AreLogged_AndChangeNothing)
    {
        struct Case
        {
            const char* write;
            const char* error;
        };
        const Case cases[] = {
            {"nine colors", "Max number of color keys is 8 (given 9)"},
            {"nine alphas", "Max number of alpha keys is 8 (given 9)"},
            {"null colors", "SetKeys: Invalid input ColorKey array"},
            {"set null alpha", "SetKeys: Invalid input AlphaKey array"},
            {"set null color", "SetKeys: Invalid input ColorKey array"},
        };
        for (const Case& test : cases)
        {
            // The expected error has to be registered before the probe call that logs it.
            ExpectLogMessageTriggeredByTest(LogType_Error, test.error);
            CHECK_EQUAL(kBlackToWhite, Rendering("RefusedKeys", Str(test.write)));
        }
        // Both arrays good: both kinds change together.
        const float third = 32768.0f / 65535.0f;
        // Key times sit on steps of 1/65535: 0.5 falls at 32767.5 and reads as 32768, while 16384
        // and 49151 are the steps nearest 0.25 and 0.75. Alpha 128/255 is the 8-bit step for one
        // half, rounded up from 127.5.
        CHECK_EQUAL(ColorKey(0, 0, 1, 0) + "," + ColorKey(0, 0, 1, third) + "," + ColorKey(0, 0, 1, 1) + " | " +
                        AlphaKey(128.0f / 255.0f, 16384.0f / 65535.0f) + " " + AlphaKey(128.0f / 255.0f, 49151.0f / 65535.0f),
                    Rendering("RefusedKeys", Str("set good")));
    }

    TEST_FIXTURE(ScriptFrameFixture, CleanupTwice_FreesOnce_ThenCallsRaiseGetRef)
    {
        // A bad array is refused before the empty gradient is noticed.
        ExpectLogMessageTriggeredByTest(LogType_Error, "SetKeys: Invalid input AlphaKey array");
        // Three calls on the emptied gradient each raise, and the probe joins their texts; none of
        // them may reach freed memory.
        CHECK_EQUAL("System.NullReferenceException: GetRef / System.NullReferenceException: GetRef / System.NullReferenceException: GetRef",
                    Rendering("CleanupTwice"));
    }

    TEST_FIXTURE(ScriptFrameFixture, SphericalHarmonics_AmbientLightAddsToTheFirstCoefficientOfEachChannel)
    {
        // The 27 numbers are nine coefficients for each of three channels, so the added light 1,
        // 2, 3 lands at positions 0, 9 and 18 and the rest stay zero.
        CHECK_EQUAL("1 0 0 0 0 0 0 0 0 2 0 0 0 0 0 0 0 0 3 0 0 0 0 0 0 0 0", Rendering("SphericalHarmonics"));
    }
}
