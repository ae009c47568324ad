#include "PlatformDependent/OSX/StartupProbe/ScriptRowsFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>

// The rows a game calls now and then, as its scripts call them after the
// player's own start-up: on this machine without a headset or a capture
// device.
namespace PlayerScriptRowsExtrasTestsDetail
{
    struct ExtraRowsFixture : startupprobe::ScriptRowsFixture
    {
        ExtraRowsFixture() : ScriptRowsFixture("ExtraRows") {}
    };
}

SUITE(PlayerScriptRowsExtrasTests)
{
    using namespace PlayerScriptRowsExtrasTestsDetail;

    TEST_FIXTURE(ExtraRowsFixture, HeadsetAndMicrophoneNotThere)
    {
        REQUIRE CHECK(scripts != nullptr);
        // The game's settings do not support VR: a request for a device and
        // for VR on are refused.
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Virtual Reality is not supported in this project.");
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Virtual Reality is not supported in this project.");
        // The sound kit has no record driver to describe.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to get record driver caps. result=37");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to get record driver caps. result=37");
        CHECK_EQUAL("12 rows", Call("Devices"));
    }

    TEST_FIXTURE(ExtraRowsFixture, HarmonicsLightsShaderSettingsAndVariants)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("16 rows", Call("Lighting"));
    }

    TEST_FIXTURE(ExtraRowsFixture, InterfaceRectanglesAndSlicedSprites)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("8 rows", Call("InterfaceAndSprites"));
    }

    TEST_FIXTURE(ExtraRowsFixture, ClothCollidersCoefficientsAndSolver)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("7 rows", Call("Cloths"));
    }

    TEST_FIXTURE(ExtraRowsFixture, EditorCallsTreesAndParticleRenderers)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("5 rows", Call("EditorCallsAndRenderers"));
    }
}
