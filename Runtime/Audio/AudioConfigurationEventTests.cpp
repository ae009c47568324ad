// Restarting the kit while the game runs: the configuration-changed event,
// its recursion limit, device changes the kit follows or cannot, and what
// lives in the kit coming back afterwards.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Audio/AudioBindingsTestFixture.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <string>
#include <vector>

using namespace runtimebindingstest;

namespace
{
    struct ConfigurationFixture : audiobindingstest::AudioBindingsFixture
    {
        ~ConfigurationFixture() override { ProbeOf("AudioConfigurationProbe", "Stop"); }

        std::string Event(const char* scenario) { return ProbeOf("AudioConfigurationProbe", scenario); }
        std::string Listen(int resetsFromHandler) { return ProbeOf("AudioConfigurationProbe", "Listen", Int(resetsFromHandler)); }

        void Frame() { audio.Frame(*manager, 1); }

        // A playing source: a restart stops every channel, a followed device change does not.
        AudioSource& PlayingSource()
        {
            AudioSource& source = NewSource();
            source.SetAudioClip(&audio.NewClip(std::vector<std::int16_t>(48000, 500)));
            source.Play();
            Frame();
            return source;
        }
    };

    size_t Occurrences(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++count;
        return count;
    }

    const char* const kRecursionMessage =
        "It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls have been aborted "
        "after two recursions. Use the deviceWasChanged argument to only call AudioSettings.SetConfiguration in response to "
        "device changes.";
}

SUITE(AudioConfigurationEventTests)
{
    TEST_FIXTURE(ConfigurationFixture, TheSameConfiguration_StillRestartsTheKit_AndSendsFalse)
    {
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        AudioSource& source = PlayingSource();
        REQUIRE CHECK(source.IsPlaying());
        Listen(0);
        CHECK_EQUAL("True", Event("Reset"));
        CHECK_EQUAL("F", Event("Seen"));
        CHECK(manager->GetSoundManager() != nullptr);
        CHECK(!source.IsPlaying());
    }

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
        audiokit::simulateOutputDeviceChange(false);
        Frame();
        CHECK_EQUAL("T", Event("Seen"));
        CHECK(source.IsPlaying());
        Frame();
        CHECK_EQUAL("T", Event("Seen"));
    }

    TEST_FIXTURE(ConfigurationFixture, ADeviceChangeTheKitCannotFollow_RestartsAndBringsEverythingBack)
    {
        REQUIRE CHECK(manager != nullptr);
        AudioClip& clip = audio.NewClip(std::vector<std::int16_t>(48000, 500));
        AudioLowPassFilter& filter = NewFilter<AudioLowPassFilter>();
        AudioSource& source = *static_cast<AudioSource*>(filter.GetGameObjectPtr()->QueryComponentImplementation(AudioSource::kClassID));
        source.SetAudioClip(&clip);
        AudioReverbZone& zone = NewComponent<AudioReverbZone>();
        source.Play();
        Frame();
        REQUIRE CHECK(source.IsPlaying());
        REQUIRE CHECK(zone.GetKitReverb() != nullptr);
        Listen(0);
        audiokit::simulateOutputDeviceChange(true);
        logtest::LogCapture capture;
        Frame();
        CHECK(capture.Text().find("Default audio device was changed, but the audio system failed to initialize it (") !=
              std::string::npos);
        CHECK(capture.Text().find("Attempting to reset sound system.") != std::string::npos);
        CHECK_EQUAL("T", Event("Seen"));
        CHECK(!source.IsPlaying());

        CHECK(clip.GetSoundHandle().IsValid());
        CHECK(zone.GetKitReverb() != nullptr);
        CHECK(filter.GetDSP() != nullptr);
        CHECK_EQUAL(1, manager->GetAudioReverbZoneCount());
        source.Play();
        Frame();
        CHECK(source.IsPlaying());
    }
}
