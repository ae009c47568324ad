// Restarting the kit while the game runs: the configuration-changed event,
// its recursion limit, device changes the kit follows or cannot, and what
// lives in the kit coming back afterwards.
#include <UnitTest++/UnitTest++.h>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioBindingsTestFixture.h"
#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioDistortionFilter.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioHighPassFilter.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Misc/Plugins.h"
#include "Runtime/Testing/TestDataPaths.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstring>
#include <string>
#include <vector>

using namespace runtimebindingstest;

namespace
{
    // Shared by the tests below: script steps go to the probe by name and answers come back as
    // text, so a check compares strings such as "True" or "FF".
    struct ConfigurationFixture : audiobindingstest::AudioBindingsFixture
    {
        // Runs before the base fixture's destructor, so the probe is told to stop while the
        // fixture's own parts still exist.
        ~ConfigurationFixture() override { ProbeOf("AudioConfigurationProbe", "Stop"); }

        std::string Event(const char* scenario) { return ProbeOf("AudioConfigurationProbe", scenario); }
        // The number is how many times the handler may itself ask for another reset: 0 only
        // records the calls, while 5 is more than the recursion limit lets through.
        std::string Listen(int resetsFromHandler) { return ProbeOf("AudioConfigurationProbe", "Listen", Int(resetsFromHandler)); }

        void Frame() { audio.Frame(*manager, 1); }

        // A playing source: a restart stops every channel, a followed device change does not.
        AudioSource& PlayingSource()
        {
            AudioSource& source = NewSource();
            source.SetAudioClip(&audio.NewClip(std::vector<std::int16_t>(48000, 500)));
            // Looped: a slow machine's frames cannot outlast the clip.
            source.SetLoop(true);
            source.Play();
            // One frame after Play, so a test starts from a source the manager has already updated
            // once.
            Frame();
            return source;
        }
    };

    // Counts matches that do not overlap, since each search resumes just past the last match. The
    // part must not be empty: with size 0 the search would find the same position forever.
    size_t Occurrences(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++count;
        return count;
    }

    // Compared as a whole against the captured log, so any change of wording in the runtime's
    // message has to be made here too.
    const char* const kRecursionMessage =
        "It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls have been aborted "
        "after two recursions. Use the deviceWasChanged argument to only call AudioSettings.SetConfiguration in response to "
        "device changes.";
}

namespace audioconfigurationtest
{
    // Reads the value the kit unit itself holds, not the one the filter component stores, which is
    // what shows whether a setting reached the unit.
    float UnitParameter(audiokit::DSP& dsp, int index)
    {
        // No row of the table stores this value, so a read that leaves it untouched shows up as a
        // mismatch.
        float value = -12345.0f;
        dsp.getParameter(index, &value, nullptr, 0);
        return value;
    }

    // A filter a game set away from its defaults, and one setting of it as
    // the kit unit must hold.
    struct RestartedFilter
    {
        // Used only in the failure text, to tell which row went wrong.
        const char* name;
        // A plain function pointer, which works because the lambdas in the table capture nothing;
        // the fixture comes in as the argument and the new filter belongs to its objects.
        AudioFilter& (*make)(ConfigurationFixture&);
        // The index in the kit unit's own parameter list, which has to match the setting that make
        // changes.
        int parameter;
        float stored;
    };

    // Each row sets one value on a filter of its own, so two settings of the same type, such as
    // cutoff (index 0) and resonance (index 1), are checked independently.
    const RestartedFilter kRestartedFilters[] = {
        {"high-pass cutoff",
         [](ConfigurationFixture& f) -> AudioFilter& {
             auto& filter = f.NewFilter<AudioHighPassFilter>();
             filter.SetCutoffFrequency(300.0f);
             return filter;
         },
         0, 300.0f},
        {"high-pass resonance",
         [](ConfigurationFixture& f) -> AudioFilter& {
             auto& filter = f.NewFilter<AudioHighPassFilter>();
             filter.SetHighpassResonanceQ(4.0f);
             return filter;
         },
         1, 4.0f},
        {"echo delay",
         [](ConfigurationFixture& f) -> AudioFilter& {
             auto& filter = f.NewFilter<AudioEchoFilter>();
             filter.SetDelay(1200u);
             return filter;
         },
         0, 1200.0f},
        {"echo wet mix",
         [](ConfigurationFixture& f) -> AudioFilter& {
             auto& filter = f.NewFilter<AudioEchoFilter>();
             filter.SetWetMix(0.25f);
             return filter;
         },
         4, 0.25f},
        {"chorus depth",
         [](ConfigurationFixture& f) -> AudioFilter& {
             auto& filter = f.NewFilter<AudioChorusFilter>();
             filter.SetDepth(0.7f);
             return filter;
         },
         6, 0.7f},
        {"distortion level",
         [](ConfigurationFixture& f) -> AudioFilter& {
             auto& filter = f.NewFilter<AudioDistortionFilter>();
             filter.SetDistortionLevel(0.9f);
             return filter;
         },
         0, 0.9f},
        {"low-pass resonance",
         [](ConfigurationFixture& f) -> AudioFilter& {
             auto& filter = f.NewFilter<AudioLowPassFilter>();
             filter.SetLowpassResonanceQ(6.0f);
             return filter;
         },
         1, 6.0f},
        {"reverb decay time",
         [](ConfigurationFixture& f) -> AudioFilter& {
             auto& filter = f.NewFilter<AudioReverbFilter>();
             filter.SetDecayTime(7.5f);
             return filter;
         },
         3, 7.5f},
        {"high-pass on the listener",
         [](ConfigurationFixture& f) -> AudioFilter& {
             // The filter goes on the listener's own game object, so this row may have no
             // AudioSource to play; the test checks for null before it uses one.
             AudioListener& listener = f.audio.NewListener("FilteredListener");
             std::string error;
             auto& filter = *static_cast<AudioHighPassFilter*>(
                 AddComponent(*listener.GetGameObjectPtr(), AudioHighPassFilter::kClassID, nullptr, &error));
             filter.SetCutoffFrequency(450.0f);
             return filter;
         },
         0, 450.0f},
    };
}

namespace audioconfigurationtest
{
    // A restart a script asks for, at a rate, with the listener paused
    // across it or not.
    struct RateRestart
    {
        int rate;
        bool pausedAcross;
    };

    // The order matters, because each row starts from the rate the previous one left: the third
    // row is a restart at an unchanged rate only because the second already moved the kit to
    // 96000.
    const RateRestart kRateRestarts[] = {
        {22050, false},
        {96000, true},
        // The same rate again: nothing to carry over.
        {96000, false},
    };

    // Takes the number after the given count of single spaces. In "True 500 700", index 1 starts
    // at position 5 and gives 500, and index 2 gives 700, as stoll stops at the next space. The
    // text must hold that many spaces: a failed find plus one wraps to 0 and parsing starts over
    // at the front.
    long long Number(const std::string& text, size_t index)
    {
        size_t start = 0;
        for (size_t i = 0; i < index; ++i)
            start = text.find(' ', start) + 1;
        return std::stoll(text.substr(start));
    }

    // The sample clock at which the source's channel is due to start, or 0 when the source has no
    // valid channel.
    std::uint64_t StartClock(AudioSource& source)
    {
        std::uint32_t hi = 0;
        std::uint32_t lo = 0;
        if (source.GetMainChannel().IsValid())
            source.GetMainChannel()->getDelay(audiokit::kDelayTypeDSPClockStart, &hi, &lo);
        // The high half is widened before the shift, since shifting a 32-bit value by 32 is
        // undefined. With hi 1 and lo 2 the result is 4294967298.
        return (std::uint64_t(hi) << 32) | lo;
    }
}

namespace audioconfigurationtest
{
    // Redirects the one name the fixture loads to the test plug-in's path; any other name is
    // handed back as it came.
    core::string TestSpatializerFinder(const char* name)
    {
        return core::string(std::strcmp(name, "Spatializer") == 0 ? TestDataPaths::SpatializerPlugin().c_str() : name);
    }

    // The project's audio settings naming the test spatializer, loaded as the
    // player loads native plug-ins.
    struct SpatializingFixture : ConfigurationFixture
    {
        // The plug-in is loaded before the kit is opened again, so the settings can name a
        // spatializer that is already there. The finder member is initialized before this body
        // runs, so the load already goes through it.
        SpatializingFixture()
        {
            void* handle = nullptr;
            FindAndLoadNorvoPlugin("Spatializer", &handle);
            audio.CloseKit();
            audiotest::StoredAudioSettings settings;
            settings.dspBufferSize = 1024;
            settings.sampleRate = 48000;
            settings.spatializer = "Test Spatializer";
            // The manager is taken again from the new load, because the tests reach the kit
            // through this pointer.
            manager = audio.Load(settings);
        }
        // The order is the reverse of the setup: objects first, then the kit, and the plug-in
        // last, so its code stays loaded for as long as a kit could still call into it.
        ~SpatializingFixture() override
        {
            for (int id : gameObjects)
                DestroyObjectHighLevel(Object::IDToPointer(id));
            // The list is emptied so that no ids of destroyed objects stay behind for later
            // teardown.
            gameObjects.clear();
            audio.CloseKit();
            UnloadAllPlugins();
        }

        // Being a member, it outlives the destructor body above and so is still in place while the
        // plug-ins are unloaded.
        ScopedHook<PluginExecutableFinder> finder{gPluginExecutableFinderHook, TestSpatializerFinder};
    };
}

SUITE(AudioConfigurationEventTests)
{
    using audioconfigurationtest::SpatializingFixture;

    TEST_FIXTURE(ConfigurationFixture, TheSameConfiguration_StillRestartsTheKit_AndSendsFalse)
    {
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        AudioSource& source = PlayingSource();
        REQUIRE CHECK(source.IsPlaying());
        Listen(0);
        CHECK_EQUAL("True", Event("Reset"));
        // Seen gives one letter for each event call, F or T for the deviceWasChanged argument, so
        // a single "F" proves both the value and that there was just one call.
        CHECK_EQUAL("F", Event("Seen"));
        CHECK(manager->GetSoundManager() != nullptr);
        // The stopped source is the evidence of a real restart, since the configuration asked for
        // is the one already in use.
        CHECK(!source.IsPlaying());
    }

    // The script's reset raises the first call, the handler's reset raises the second, and the
    // next one is aborted with the message. That gives "FF" although the handler had five resets
    // to spend, and the outer Reset still reports success.
    TEST_FIXTURE(ConfigurationFixture, AHandlerThatResetsAgain_IsCalledOnceMore_ThenRefusedWithOneMessage)
    {
        REQUIRE CHECK(manager != nullptr);
        Listen(5);
        logtest::LogCapture capture;
        CHECK_EQUAL("True", Event("Reset"));
        CHECK_EQUAL("FF", Event("Seen"));
        CHECK_EQUAL(1u, Occurrences(capture.Text(), kRecursionMessage));
    }

    TEST_FIXTURE(ConfigurationFixture, ADeviceChangeTheKitFollows_OnlySendsTrue)
    {
        REQUIRE CHECK(manager != nullptr);
        AudioSource& source = PlayingSource();
        Listen(0);
        // False simulates a change the kit can follow, true one it cannot; the playing source then
        // tells the two apart.
        audiokit::simulateOutputDeviceChange(false);
        Frame();
        CHECK_EQUAL("T", Event("Seen"));
        CHECK(source.IsPlaying());
        // A further frame must add no second letter: one device change is reported once.
        Frame();
        CHECK_EQUAL("T", Event("Seen"));
    }

    TEST_FIXTURE(ConfigurationFixture, ADeviceChangeTheKitCannotFollow_RestartsAndBringsEverythingBack)
    {
        REQUIRE CHECK(manager != nullptr);
        AudioClip& clip = audio.NewClip(std::vector<std::int16_t>(48000, 500));
        AudioLowPassFilter& filter = NewFilter<AudioLowPassFilter>();
        // The source is the one on the filter's own game object, so a single object carries clip,
        // source and filter through the restart.
        AudioSource& source = *static_cast<AudioSource*>(filter.GetGameObjectPtr()->QueryComponentImplementation(AudioSource::kClassID));
        source.SetAudioClip(&clip);
        source.SetLoop(true);
        AudioReverbZone& zone = NewComponent<AudioReverbZone>();
        source.Play();
        Frame();
        REQUIRE CHECK(source.IsPlaying());
        REQUIRE CHECK(zone.GetKitReverb() != nullptr);
        Listen(0);
        audiokit::simulateOutputDeviceChange(true);
        // The change is only acted on in the next Frame, so a capture opened here still gets both
        // messages.
        logtest::LogCapture capture;
        Frame();
        // The match ends at the opening bracket, leaving the reason the kit gives out of the
        // comparison.
        CHECK(capture.Text().find("Default audio device was changed, but the audio system failed to initialize it (") !=
              std::string::npos);
        CHECK(capture.Text().find("Attempting to reset sound system.") != std::string::npos);
        CHECK_EQUAL("T", Event("Seen"));
        CHECK(!source.IsPlaying());

        // Clip, zone and filter are checked before Play is called again, so it is the restart that
        // must have brought them back and not the new playback.
        CHECK(clip.GetSoundHandle().IsValid());
        CHECK(zone.GetKitReverb() != nullptr);
        CHECK(filter.GetDSP() != nullptr);
        // Still one: the zone must be neither lost nor registered a second time.
        CHECK_EQUAL(1, manager->GetAudioReverbZoneCount());
        source.Play();
        Frame();
        CHECK(source.IsPlaying());
    }

    // The listener's volume a script set holds in the groups the restarted kit
    // makes again, for the sounds with effects and those without.
    TEST_FIXTURE(ConfigurationFixture, AKitRestartedByAScript_KeepsTheListenerVolumeTheScriptSet)
    {
        REQUIRE CHECK(manager != nullptr);
        ProbeOf("AudioConfigurationProbe", "SetListenerVolume", Float(0.25f));
        CHECK_EQUAL("True", Event("Reset"));
        CHECK_EQUAL(0.25f, manager->GetVolume());
        // The groups are fetched after the reset, since the restart makes new ones. The value 0.25
        // is exact in binary, so it can be compared without a tolerance.
        audiokit::ChannelGroup* groups[] = {manager->GetChannelGroup_FX_UseVolume(),
                                            manager->GetChannelGroup_NoFX_UseVolume()};
        for (audiokit::ChannelGroup* group : groups)
        {
            REQUIRE CHECK(group != nullptr);
            float volume = -1.0f;
            group->getVolume(&volume);
            CHECK_EQUAL(0.25f, volume);
        }
    }

    // The spatializer's unit made again after the restart holds the setting a
    // script gave the one before.
    TEST_FIXTURE(SpatializingFixture, AKitRestartedByAScript_GivesTheSpatializerTheSettingAScriptSet)
    {
        REQUIRE CHECK(manager != nullptr && manager->GetCurrentSpatializerDefinition() != nullptr);
        AudioSource& source = NewSource();
        source.SetAudioClip(&audio.NewClip(std::vector<std::int16_t>(48000, 500)));
        source.SetSpatialize(true);
        source.Play();
        Frame();
        // The value before the script touches it is 1, so the 4 read at the end cannot be a new
        // unit's starting value.
        CHECK_EQUAL("1", ProbeOf("AudioConfigurationProbe", "GetSpatializerFloat", Obj(Wrap(source)), Int(0)));
        CHECK_EQUAL("True",
                    ProbeOf("AudioConfigurationProbe", "SetSpatializerFloat", Obj(Wrap(source)), Int(0), Float(4.0f)));
        // Index 1 is refused, which shows that the True above depends on the parameter existing.
        CHECK_EQUAL("False",
                    ProbeOf("AudioConfigurationProbe", "SetSpatializerFloat", Obj(Wrap(source)), Int(1), Float(4.0f)));
        CHECK_EQUAL("True", Event("Reset"));
        // The restart stopped the source, so it has to be played again before the new unit is
        // read.
        source.Play();
        Frame();
        CHECK_EQUAL("4", ProbeOf("AudioConfigurationProbe", "GetSpatializerFloat", Obj(Wrap(source)), Int(0)));
    }

    // The kit made again (a script's AudioSettings.Reset) gives every filter
    // a new unit: it plays with the filter's own settings, not the kit's
    // defaults.
    TEST_FIXTURE(ConfigurationFixture, AKitRestartedByAScript_GivesEveryFilterItsSettingsBack)
    {
        REQUIRE CHECK(manager != nullptr);
        // Objects from earlier rows stay alive through the loop, so each later reset also restarts
        // the kit with those filters in it.
        for (const audioconfigurationtest::RestartedFilter& c : audioconfigurationtest::kRestartedFilters)
        {
            AudioFilter& filter = c.make(*this);
            AudioSource* source = static_cast<AudioSource*>(
                filter.GetGameObjectPtr()->QueryComponentImplementation(AudioSource::kClassID));
            if (source != nullptr)
            {
                source->SetAudioClip(&audio.NewClip(std::vector<std::int16_t>(48000, 500)));
                source->Play();
            }
            Frame();
            audiokit::DSP* before = filter.GetDSP();
            REQUIRE CHECK(before != nullptr);
            CHECK_EQUAL("True", Event("Reset"));
            if (source != nullptr)
                source->Play();
            Frame();
            // Asked for again because the earlier pointer belonged to the kit before the reset and
            // must not be used any more.
            audiokit::DSP* after = filter.GetDSP();
            REQUIRE CHECK(after != nullptr);
            // Starts as true so that a read which fails to fill it in fails the check.
            bool bypassed = true;
            after->getBypass(&bypassed);
            CHECK(!bypassed);
            const float value = audioconfigurationtest::UnitParameter(*after, c.parameter);
            // The strings are built only on a mismatch, so the failure names the row as well as
            // both values.
            if (value != c.stored)
                CHECK_EQUAL(std::string(c.name) + ": " + std::to_string(c.stored),
                            std::string(c.name) + ": " + std::to_string(value));
        }
    }

    // The kit keeps its sample clock across a restart at another output
    // rate: the DSP time a script reads counts on from where it was, a pause
    // across the restart still stands still, and a start scheduled from a
    // time read before the restart lands one second on at the new rate.
    TEST_FIXTURE(ConfigurationFixture, ARestartAtAnotherRate_KeepsTheDSPTimeAScriptReads)
    {
        REQUIRE CHECK(manager != nullptr);
        AudioSource& source = NewSource();
        source.SetAudioClip(&audio.NewClip(std::vector<std::int16_t>(48000, 500)));
        // Moves the clock off zero first; a clock that restarted from nothing could otherwise pass
        // for one that was kept.
        for (int block = 0; block < 10; ++block)
            Frame();
        for (const audioconfigurationtest::RateRestart& c : audioconfigurationtest::kRateRestarts)
        {
            if (c.pausedAcross)
            {
                ProbeOf("AudioConfigurationProbe", "SetListenerPause", Bool(true));
                Frame();
            }
            const std::uint64_t clockBefore = manager->GetRealDSPTime();
            // The answer holds three parts split by spaces: whether the reset succeeded, the DSP
            // time before it and the DSP time after it. No frame runs in between, so the two times
            // must be equal.
            const std::string times = ProbeOf("AudioConfigurationProbe", "ScheduleAcrossReset", Obj(Wrap(source)),
                                              Int(c.rate));
            REQUIRE CHECK_EQUAL("True", times.substr(0, 4));
            const long long before = audioconfigurationtest::Number(times, 1);
            CHECK_EQUAL(before, audioconfigurationtest::Number(times, 2));
            REQUIRE CHECK_EQUAL(c.rate, manager->GetOutputSampleRate());
            Frame();
            if (c.pausedAcross)
            {
                CHECK_EQUAL(before, std::stoll(ProbeOf("AudioConfigurationProbe", "DspTime")));
                ProbeOf("AudioConfigurationProbe", "SetListenerPause", Bool(false));
            }
            else
                CHECK_CLOSE(double(clockBefore + std::uint64_t(c.rate)),
                            double(audioconfigurationtest::StartClock(source)), 1.0);
            for (int block = 0; block < 3; ++block)
                Frame();
            // Script time is in microseconds and each frame adds a block of 1024 samples. Unpaused
            // rows count the frame after the reset plus these three; the paused row counts only
            // three. That adds 185759 at 22050, 32000 for the paused row at 96000 and 42666 for
            // the last. The LL keeps the product, up to 4096000000, out of 32-bit range trouble,
            // and the tolerance of 1 takes up the rounding of the division.
            const long long expected = before + (c.pausedAcross ? 3 : 4) * 1024 * 1000000LL / c.rate;
            CHECK_CLOSE(double(expected), double(std::stoll(ProbeOf("AudioConfigurationProbe", "DspTime"))), 1.0);
            // The same source is scheduled again by the next row, so this row's playback is ended
            // first.
            source.Stop(true);
        }
    }
}
