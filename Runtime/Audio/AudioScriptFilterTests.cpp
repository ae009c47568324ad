// Script filters on the mixer: the block a script sees, what it writes
// reaching the output, and its exceptions.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Audio/AudioBindings.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/AudioTestFixtures.h"
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Mono/ScriptFrameFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Testing/EventWait.h"
#include <chrono>
#include <cstdlib>
#include <string>

namespace
{
    // Sets up a script frame, an audio manager and the audio module for tests that run script
    // filters. By default the kit writes to a WAV file and advances only when a test steps it, so
    // block counts are exact.
    struct ScriptFilterFixture : scriptframetest::ScriptFrameFixture
    {
        explicit ScriptFilterFixture(audiokit::OutputType outputType = audiokit::kOutputWavWriter) : savedAudio(GetIAudio())
        {
            audio.output.output = outputType;
            audio.output.driverData = audio.folder.Path() + "/filter.wav";
            audiotest::StoredAudioSettings settings;
            // The expected numbers in the tests rest on this: 1024 frames of two channels make
            // blocks of 2048 samples.
            settings.dspBufferSize = 1024;
            settings.sampleRate = 48000;
            manager = audio.Load(settings);
            // The previous audio interface is set aside before the module starts, and the
            // destructor puts it back.
            SetIAudio(nullptr);
            InitializeAudioModule();
        }
        ~ScriptFilterFixture() override
        {
            // The objects go before the audio module is cleaned up, so sources and filters are
            // destroyed while it is still there. Looking them up by ID copes with objects a test
            // has already destroyed.
            for (int id : gameObjects)
                DestroyObjectHighLevel(Object::IDToPointer(id));
            gameObjects.clear();
            CleanupAudioModule();
            SetIAudio(savedAudio);
        }

        struct AudioPart : audiotest::AudioManagerFixture
        {
            logtest::TemporaryFolder folder;
        };

        // Builds a source without a clip, so what plays is the script filter alone. Play on awake
        // is off so that each test decides when the first block is mixed, and a spatial blend of 0
        // keeps distance out of the result.
        AudioSource& SourceWithFilter(const char* script)
        {
            Norvo::GameObject& gameObject = Make("Filtered");
            std::string error;
            AudioSource* source = static_cast<AudioSource*>(AddComponent(gameObject, AudioSource::kClassID, nullptr, &error));
            source->SetPlayOnAwake(false);
            source->SetSpatialBlendMix(0.0f);
            AddScript(gameObject, script);
            return *source;
        }

        // One game frame, preceded by the given number of mixed blocks. The real-time tests pass
        // 0, because their mixer advances by itself and only the manager needs updating.
        void Frame(unsigned blocks)
        {
            if (blocks != 0)
                manager->GetFMODSystem()->stepOutput(blocks);
            manager->Update();
            manager->UpdateSoundManager();
        }

        // Returns what the script has recorded as samples per block, channels and number of
        // blocks, such as "2048 2 4". Taking it also starts the count again, so each call covers
        // only the blocks since the last one. A null result becomes an empty string.
        static std::string Shape()
        {
            ScriptingInvocation take(scriptmanagertest::GameClass("", "HalvingAudioFilter"), "Take");
            MonoObject* result = take.Invoke();
            return result != nullptr ? scripting_cpp_string_for(reinterpret_cast<MonoString*>(result)) : std::string();
        }

        AudioPart audio;
        IAudio* savedAudio;
        AudioManager* manager = nullptr;
    };

    // The kit mixing in real time on its own thread.
    struct RealTimeFilterFixture : ScriptFilterFixture
    {
        RealTimeFilterFixture() : ScriptFilterFixture(audiokit::kOutputNoSound) {}
    };

    // Counts without overlap, as the search resumes behind each match: "aa" is found twice in
    // "aaaa". The part must not be empty, or the search would not advance.
    size_t CountOf(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++count;
        return count;
    }
}

SUITE(AudioScriptFilterTests)
{
    TEST_FIXTURE(ScriptFilterFixture, AStereoBlock_ReachesTheScriptInterleaved_AndWhatItWritesIsPlayed)
    {
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        AudioSource& source = SourceWithFilter("HalvingAudioFilter");
        source.Play();
        REQUIRE CHECK(source.GetPlayingDSP() != nullptr);
        CHECK(GetAudioCustomFilterOfDSP(source.GetPlayingDSP()) != nullptr);
        Frame(1);
        // Drops the record of the first block so that the next take counts exactly the four blocks
        // that follow.
        Shape();
        Frame(4);
        CHECK_EQUAL("2048 2 4", Shape());
        source.Stop(true);
        CHECK(source.GetPlayingDSP() == nullptr);
        // The objects and the manager are taken down here, ahead of the fixture's destructor, so
        // that the kit has finished with the WAV file before it is read back.
        for (int id : gameObjects)
            DestroyObjectHighLevel(Object::IDToPointer(id));
        gameObjects.clear();
        // The earlier manager is put back first, so the context does not point at one that is
        // being destroyed.
        SetManagerPtrInContext(ManagerContext::kAudioManager, audio.savedManager);
        for (AudioManager* loaded : audio.loaded)
            DestroySingleObject(loaded);
        // Emptied so that the fixture does not destroy the same managers again.
        audio.loaded.clear();

        int channels = 0;
        int rate = 0;
        const std::vector<float> mixed = audiokit_testing::ReadFloatWav(audio.output.driverData, &channels, &rate);
        REQUIRE CHECK_EQUAL(2, channels);
        // Five blocks were stepped, 1 and then 4, which makes at least 10240 samples in two
        // channels.
        REQUIRE CHECK(mixed.size() >= size_t(5 * 1024 * 2));
        int wrong = 0;
        // Starts at sample 2048, leaving out the first block, and covers the 8192 samples of the
        // next four. Exact comparison works because 0.25 has an exact float representation.
        for (size_t i = size_t(1024 * 2); i < size_t(5 * 1024 * 2); ++i)
            if (mixed[i] != 0.25f)
                ++wrong;
        CHECK_EQUAL(0, wrong);
    }

    TEST_FIXTURE(ScriptFilterFixture, AThrowingScript_LogsOneExceptionPerBlock_AndPlaybackGoesOn)
    {
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        AudioSource& source = SourceWithFilter("ThrowingAudioFilter");
        // Starts before Play so that no exception from the first block is missed.
        logtest::LogCapture capture;
        source.Play();
        Frame(1);
        // The first block only sets the base line; the test then measures the increase, which must
        // be one message for each of the three blocks.
        const size_t before = CountOf(capture.Text(), "filter broke");
        manager->GetFMODSystem()->stepOutput(3);
        CHECK_EQUAL(before + 3u, CountOf(capture.Text(), "filter broke"));
        CHECK(source.IsPlaying());
        source.Stop(true);
        // One more block after the stop must add no message, which shows that the script is no
        // longer called.
        manager->GetFMODSystem()->stepOutput(1);
        CHECK_EQUAL(before + 3u, CountOf(capture.Text(), "filter broke"));
    }

    TEST_FIXTURE(ScriptFilterFixture, AScriptFilter_ServesWhicheverOfSourceAndListenerTookItFirst)
    {
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        // The source first: the listener leaves the filter with it.
        AudioSource& source = SourceWithFilter("HalvingAudioFilter");
        source.Play();
        AudioCustomFilter* filter = GetAudioCustomFilterOfDSP(source.GetPlayingDSP());
        REQUIRE CHECK(filter != nullptr);
        CHECK(filter->m_PlayingSource == &source);
        std::string error;
        Norvo::GameObject& first = *source.GetGameObjectPtr();
        CHECK(AddComponent(first, AudioListener::kClassID, nullptr, &error) != nullptr);
        // Adding the listener must not take the filter away from the source that already plays it.
        CHECK(filter->m_PlayingListener == nullptr);
        CHECK(filter->m_PlayingSource == &source);

        // The listener first: the source warns and plays nothing.
        Norvo::GameObject& second = Make("Listening");
        AudioListener* listener = static_cast<AudioListener*>(AddComponent(second, AudioListener::kClassID, nullptr, &error));
        REQUIRE CHECK(listener != nullptr);
        AudioSource* late = static_cast<AudioSource*>(AddComponent(second, AudioSource::kClassID, nullptr, &error));
        REQUIRE CHECK(late != nullptr);
        late->SetPlayOnAwake(false);
        AddScript(second, "HalvingAudioFilter");
        // The script was added after the listener, so the listener is told to pick up its filters
        // now, before the source tries to play.
        listener->ApplyFilters();
        logtest::LogCapture capture;
        late->Play();
        CHECK(capture.Text().find("GameObject has both an AudioSource and an AudioListener attached.") != std::string::npos);
        // Neither a DSP nor a channel may be left behind by the refused Play.
        CHECK(late->GetPlayingDSP() == nullptr);
        CHECK(!late->GetMainChannel().IsValid());
    }

    TEST_FIXTURE(RealTimeFilterFixture, OnTheMixerThread_TheScriptRunsAttachedToTheRuntime)
    {
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        AudioSource& source = SourceWithFilter("HalvingAudioFilter");
        source.Play();
        Frame(0);
        // Drops whatever was recorded so far, so the loop starts from a fresh count.
        Shape();
        int blocks = 0;
        std::string shape;
        // The mixer thread runs in real time; a loaded machine may hold it up for seconds.
        testwait::Until([&] {
            const std::string taken = Shape();
            // The count is the text behind the last space, 5 in "2048 2 5". For an empty string
            // rfind returns npos, which wraps to 0 when 1 is added, and atoi gives 0.
            const int count = atoi(taken.substr(taken.rfind(' ') + 1).c_str());
            // A take that falls between two blocks counts none, so only a take with blocks may set
            // the shape that is checked below.
            if (count > 0)
                shape = taken;
            // Each take restarts the script's count, so the takes have to be added up.
            blocks += count;
            return blocks >= 3;
        });
        // Checked again because the wait may also have ended without reaching three blocks.
        CHECK(blocks >= 3);
        // Every block is one of the kit's: its frames times two channels.
        CHECK_EQUAL("2048 2", shape.substr(0, shape.rfind(' ')));
        source.Stop(true);
    }

    TEST_FIXTURE(RealTimeFilterFixture, AnExceptionLoggedOnTheMixerThreadWhileAHandlerListens_LeavesTheThreadAttached)
    {
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        // Announced before Play, since the mixer thread may throw as soon as the source starts.
        ExpectLogMessageTriggeredByTest(LogType_Log, "filter broke once");
        AudioSource& source = SourceWithFilter("ThrowsOnceAudioFilter");
        source.Play();
        Frame(0);
        ScriptingInvocation take(scriptmanagertest::GameClass("", "ThrowsOnceAudioFilter"), "Take");
        std::string seen;
        testwait::Until([&] {
            MonoObject* result = take.Invoke();
            // Overwritten and not summed, unlike in the test above: the first number itself has to
            // reach 3.
            seen = result != nullptr ? scripting_cpp_string_for(reinterpret_cast<MonoString*>(result)) : std::string();
            return atoi(seen.c_str()) >= 3;
        });
        // The script goes on getting blocks after its exception reached the handler.
        CHECK(atoi(seen.c_str()) >= 3);
        // The number behind the space must be exactly 1: the exception was handed to the handler
        // once and was not repeated.
        CHECK_EQUAL("1", seen.substr(seen.find(' ') + 1));
        source.Stop(true);
    }

    TEST_FIXTURE(RealTimeFilterFixture, AStreamedScriptClipThroughAScriptFilter_BothScriptsRunOnTheKitsThreads)
    {
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        // The bindings are exported before the script is added, so that its audio calls can be
        // resolved when it first runs.
        ExportAudioBindings();
        Norvo::GameObject& gameObject = Make("Streaming");
        std::string error;
        REQUIRE CHECK(AddComponent(gameObject, AudioSource::kClassID, nullptr, &error) != nullptr);
        AddScript(gameObject, "StreamedClipThroughFilter");
        Frame(0);
        ScriptingInvocation take(scriptmanagertest::GameClass("", "StreamedClipThroughFilter"), "Take");
        int reads = 0;
        int blocks = 0;
        testwait::Until([&] {
            // The manager is updated on every poll, so the game side keeps moving while the kit's
            // threads read and mix.
            Frame(0);
            MonoObject* result = take.Invoke();
            const std::string seen = result != nullptr ? scripting_cpp_string_for(reinterpret_cast<MonoString*>(result))
                                                       : std::string();
            reads = atoi(seen.c_str());
            // In "3 5" the first atoi stops at the space and gives 3 reads, and this one starts
            // behind it and gives 5 blocks. An empty string gives 0 for both.
            blocks = atoi(seen.c_str() + seen.find(' ') + 1);
            // Both counts are needed: reads show that the clip's script ran, and blocks that the
            // filter's did.
            return reads >= 3 && blocks >= 3;
        });
        CHECK(reads >= 3);
        CHECK(blocks >= 3);
    }
}
