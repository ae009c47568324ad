#include "PlatformDependent/OSX/StartupProbe/ScriptRowsFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>

// The audio rows a game's sound effects and music call, through the
// player's frames.
namespace PlayerScriptRowsAudioTestsDetail
{
    struct AudioRowsFixture : startupprobe::ScriptRowsFixture
    {
        AudioRowsFixture() : ScriptRowsFixture("AudioRows") {}
    };
}

SUITE(PlayerScriptRowsAudioTests)
{
    using namespace PlayerScriptRowsAudioTestsDetail;

    TEST_FIXTURE(AudioRowsFixture, OldOutputSetters_ResetTheOutputWithTheirValue)
    {
        REQUIRE CHECK(scripts != nullptr);
        for (const char* setting :
             {"Setting AudioSettings.outputSampleRate", "Setting AudioSettings.speakerMode", "SetDSPBufferSize"})
            ExpectLogMessageTriggeredByTest(LogType_Warning, (std::string(setting) + " is deprecated").c_str());
        CHECK_EQUAL("5 rows", Call("OldOutputSetters"));
    }

    TEST_FIXTURE(AudioRowsFixture, ClipsSourcesAndOutput)
    {
        REQUIRE CHECK(scripts != nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Error, "rolloffFactor is not supported anymore");
        ExpectLogMessageTriggeredByTest(LogType_Error, "minVolume is not supported anymore");
        ExpectLogMessageTriggeredByTest(LogType_Error, "maxVolume is not supported anymore");
        ExpectLogMessageTriggeredByTest(LogType_Error, "rolloffFactor is not supported anymore");
        ExpectLogMessageTriggeredByTest(LogType_Error, "minVolume is not supported anymore");
        ExpectLogMessageTriggeredByTest(LogType_Error, "maxVolume is not supported anymore");
        CHECK_EQUAL("15 rows", Call("Settings"));
    }

    TEST_FIXTURE(AudioRowsFixture, Starts_AtOnceDelayedScheduledAndStopped)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Call("Start"));
        RunFrames(2);
        // A negative delay and a scheduled time in the past start at once;
        // a delayed start stopped before it comes stays stopped; a source
        // playing its one-shot is playing.
        CHECK_EQUAL("Now:True DelayedNegative:True ScheduledInThePast:True Stopped:False OneShot:True",
                    Call("Playing"));
    }
}
