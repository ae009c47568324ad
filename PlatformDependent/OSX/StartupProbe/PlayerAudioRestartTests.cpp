#include "PlatformDependent/OSX/StartupProbe/ProbeAssemblies.h"
#include "Runtime/Application/PlayerLoop.h"
#include "Runtime/Testing/EventWait.h"
#include <UnitTest++/UnitTest++.h>
#include <chrono>
#include <string>
#include <thread>

// A game's scripts restarting the audio system through the player's frames:
// the sounds it made in code and its script filter play on after the
// restart. The mixer runs on the output's clock, so the frames run until the
// scripts hear what they wait for, within a bound far above it.
namespace PlayerAudioRestartTestsDetail
{
    using namespace startupprobe;

    constexpr auto kMostWaitForTheMixer = testwait::kEventBound;

    struct AudioRestartFixture
    {
        AudioRestartFixture() : scripts(LoadProbeAssembly("frameScripts")) {}
        ~AudioRestartFixture()
        {
            if (scripts != nullptr)
                Call("End");
            PlayerLoop(true, true, nullptr);
        }

        std::string Call(const char* method) { return CallStatic(scripts, "FrameProbe", "AudioRestart", method); }

        // Frames until the scripts' answer is done(answer), or the bound; the last answer.
        template<class Done>
        std::string FramesUntil(const char* method, Done done)
        {
            const auto deadline = std::chrono::steady_clock::now() + kMostWaitForTheMixer;
            std::string answer;
            for (;;)
            {
                PlayerLoop(true, true, nullptr);
                answer = Call(method);
                if (done(answer) || std::chrono::steady_clock::now() > deadline)
                    return answer;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }

        MonoImage* scripts;
    };
}

SUITE(PlayerAudioRestartTests)
{
    using namespace PlayerAudioRestartTestsDetail;

    // AudioSettings.Reset takes every sound down and brings it up again: the
    // samples a script wrote and those its reader filled once stay (the reader
    // is not run again), a streamed clip's reader is read again, a script
    // filter is called again, and each plays when the game plays it again. A
    // clip made without a reader starts silent, whatever another's reader gave.
    TEST_FIXTURE(AudioRestartFixture, AudioSettingsReset_KeepsTheClipsScriptsMadeAndTheirFilterPlaying)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("made, a clip without a reader silent", Call("Begin"));
        REQUIRE CHECK_EQUAL("yes", FramesUntil("PlayingBeforeReset", [](const std::string& a) { return a == "yes"; }));
        const std::string kept = "written clip kept, read-once clip kept, its reader not run again";
        CHECK_EQUAL(kept, Call("Reset"));
        const std::string expected = kept +
                                     "; written clip heard, streamed clip heard and read again, filter called again";
        CHECK_EQUAL(expected, FramesUntil("AfterReset", [&](const std::string& a) { return a == expected; }));
    }
}
