// The mixer calls from script: objects crossing both ways, the checks of
// weighted transitions, and the exposed parameters.
#include <UnitTest++/UnitTest++.h>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioBindings.h"
#include "Runtime/Audio/AudioMixerAssetTestBuilder.h"
#include "Runtime/Audio/AudioMixerBindings.h"
#include "Runtime/Audio/AudioSourceTestFixture.h"
#include "Runtime/Audio/mixer/AudioMixerMath.h"
#include "Runtime/Audio/mixer/AudioMixerMemory.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <string>

using namespace runtimebindingstest;
using mixertest::StoredMixerAsset;
using mixertest::TestMixer;

namespace
{
    TestMixer TwoSnapshots()
    {
        TestMixer m = TestMixer::Basic();
        m.snapshots.push_back({"Quiet", {0.0f, 1.0f, -30.0f, 1.0f}, {}, {}});
        m.snapshotNames += std::string("Quiet\0", 6);
        m.exposedNames = {"MusicVolume"};
        m.exposedIndices = {2};
        return m;
    }

    StoredMixerAsset Named(const char* name)
    {
        StoredMixerAsset m;
        m.name = name;
        m.constant = TwoSnapshots();
        return m;
    }

    struct AudioMixerBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        AudioMixerBindingsFixture() : files(audio.folder.Path())
        {
            // AudioSettings too: a script restarts the kit.
            ExportAudioBindings();
            ExportAudioMixerBindings();
            ExportAudioMixerSnapshotBindings();
            ExportAudioMixerGroupBindings();
            manager = audio.StartKit(512);
        }

        template<class... Adders>
        std::string Probe(const char* scenario, Adders... adders)
        {
            return ProbeOf("AudioMixerBindingProbe", scenario, adders...);
        }

        static MonoObject* Wrap(Object* object) { return Scripting::ScriptingWrapperFor(object); }

        audiotest::AudioSourceFixture audio;
        audiotest::PersistenceScope persistence;
        mixertest::StoredMixerFiles files;
        AudioManager* manager = nullptr;
    };
}

SUITE(AudioMixerBindingsTests)
{
    TEST_FIXTURE(AudioMixerBindingsFixture, OutputGroupsSnapshotsAndOwners_CrossAsTheirObjects)
    {
        const mixertest::LoadedMixers loaded = files.Load({Named("A"), Named("B")});
        REQUIRE CHECK(loaded.mixers.size() == 2 && loaded.mixers[0] != nullptr && loaded.mixers[1] != nullptr);
        AudioMixer& a = *loaded.mixers[0];
        MonoObject* music = Wrap(loaded.Group(1, 1));
        CHECK_EQUAL("Music", Probe("Output", Obj(Wrap(&a)), Obj(music)));
        CHECK(a.GetOutputAudioMixerGroup() == PPtr<AudioMixerGroup>(loaded.Group(1, 1)));
        {
            // B into A's group would close the loop: refused, B keeps no output.
            logtest::LogCapture log;
            CHECK_EQUAL("null", Probe("Output", Obj(Wrap(loaded.mixers[1])), Obj(Wrap(loaded.Group(0, 0)))));
            CHECK(log.Text().find("Cannot set Output Mixer for AudioMixer: B, creates curcular routing.") != std::string::npos);
        }
        CHECK_EQUAL("null", Probe("Output", Obj(Wrap(&a)), Obj(nullptr)));
        CHECK(a.GetOutputAudioMixerGroup().GetInstanceID() == 0);

        struct Case
        {
            const char* scenario;
            const char* text;
            const char* result;
        };
        const Case cases[] = {
            {"MatchingGroups", "Mus", "AudioMixerGroup:Music@A"},
            {"MatchingGroups", "/", "AudioMixerGroup:Master@A|Music@A"},
            {"MatchingGroups", "Drums", "AudioMixerGroup:"},
            {"Snapshot", "Quiet", "Quiet@A"},
            {"Snapshot", "quiet", "null"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.result, Probe(c.scenario, Obj(Wrap(&a)), Str(c.text)));
        CHECK_EQUAL("B", Probe("GroupMixer", Obj(music)));
    }

    TEST_FIXTURE(AudioMixerBindingsFixture, TransitionToSnapshots_ChecksEveryEntryThenTheWeights_BeforeTheMixChanges)
    {
        const mixertest::LoadedMixers loaded = files.Load({Named("Mixer"), Named("Other")});
        REQUIRE CHECK(loaded.mixers.size() == 2 && loaded.mixers[0] != nullptr && loaded.mixers[1] != nullptr);
        AudioMixer& mixer = *loaded.mixers[0];
        REQUIRE CHECK(mixer.EnsureValidRuntime());
        struct Case
        {
            const char* names;
            int weights;
            const char* result;
            float music; // parameter 2 after the frame that follows
        };
        const Case cases[] = {
            {"Snapshot,Quiet", 2, "started", -18.0f},
            {"Snapshot,Quiet", 1, "System.ArgumentException: Number of items in name and weight lists don't match!", -6.0f},
            {"Snapshot,other:Quiet", 2,
             "System.ArgumentException: Snapshot 'Quiet' passed to AudioMixer.TransitionToSnapshots is not a snapshot "
             "from AudioMixer 'Mixer'",
             -6.0f},
            // Entries are checked before the weights.
            {"other:Snapshot", 0,
             "System.ArgumentException: Snapshot 'Snapshot' passed to AudioMixer.TransitionToSnapshots is not a "
             "snapshot from AudioMixer 'Mixer'",
             -6.0f},
            {"Quiet,null", 2,
             "System.ArgumentException: null Snapshot passed to AudioMixer.TransitionToSnapshots of AudioMixer 'Mixer'",
             -6.0f},
            // No snapshots at all: a weighted mix of nothing, every value 0.
            {"", 0, "started", 0.0f},
            {"nullarray", -1, "started", 0.0f},
        };
        for (const Case& c : cases)
        {
            mixer.SetCurrentSnapshot(loaded.Snapshot(0, 0));
            audio.Frame(*manager, 1);
            CHECK_EQUAL(c.result, Probe("Transition", Obj(Wrap(&mixer)), Obj(Wrap(loaded.mixers[1])), Str(c.names),
                                        Int(c.weights)));
            CHECK_EQUAL(std::string(c.result) == "started", mixer.GetRuntime()->weightedMix);
            audio.Frame(*manager, 1);
            CHECK_CLOSE(c.music, audio::mixer::GetLiveValue(*mixer.GetRuntime(), 2), 1e-4f);
        }
    }

    // A script's AudioSettings.Reset restarts the kit, which takes the mixer's
    // run time with it: the one built again goes on with the snapshot the game
    // moved to and the exposed value it set, in the kit's groups too.
    TEST_FIXTURE(AudioMixerBindingsFixture, AKitRestartedByAScript_KeepsTheMixersSnapshotAndExposedValue)
    {
        StoredMixerAsset stored = Named("Mixer");
        stored.constant.snapshots[1].values[0] = -10.0f; // "Quiet" lowers the master as well
        const mixertest::LoadedMixers loaded = files.Load({stored});
        REQUIRE CHECK(loaded.mixers.size() == 1 && loaded.mixers[0] != nullptr);
        AudioMixer& mixer = *loaded.mixers[0];
        audio.Frame(*manager, 1);
        CHECK_EQUAL("done", Probe("TransitionTo", Obj(Wrap(loaded.Snapshot(0, 1))), Float(0.0f)));
        CHECK_EQUAL("True", Probe("SetFloat", Obj(Wrap(&mixer)), Str("MusicVolume"), Float(-20.0f)));
        audio.Frame(*manager, 1);
        REQUIRE CHECK_EQUAL("True", ProbeOf("AudioConfigurationProbe", "Reset"));
        audio.Frame(*manager, 1);

        const audio::mixer::AudioMixerMemory* runtime = mixer.GetRuntime();
        REQUIRE CHECK(runtime != nullptr);
        CHECK_EQUAL(1, runtime->targetSnapshot);
        CHECK_EQUAL("-20", Probe("GetFloat", Obj(Wrap(&mixer)), Str("MusicVolume")));
        // -10 dB on the master, -20 dB on the music, as the mixer turns decibels into gains.
        const float expectedGain[] = {audio::mixer::AudioMixerDecibelToGain(-10.0f),
                                      audio::mixer::AudioMixerDecibelToGain(-20.0f)};
        for (int group = 0; group < 2; ++group)
        {
            float gain = -1.0f;
            REQUIRE CHECK(runtime->channelGroups[group] != nullptr);
            runtime->channelGroups[group]->getAudibilityFactor(&gain);
            CHECK_CLOSE(expectedGain[group], gain, 1e-6f);
        }
    }

    TEST_FIXTURE(AudioMixerBindingsFixture, FloatsAndSnapshotTransitions_ReachTheMixer_AGoneMixerIsNoCall)
    {
        const mixertest::LoadedMixers loaded = files.Load({Named("Mixer")});
        REQUIRE CHECK(loaded.mixers.size() == 1 && loaded.mixers[0] != nullptr);
        AudioMixer& mixer = *loaded.mixers[0];
        audio.Frame(*manager, 1);
        // The read sees the live value: the override only lands at the next update.
        CHECK_EQUAL("True True -6 True", Probe("Floats", Obj(Wrap(&mixer)), Str("MusicVolume"), Float(-20.0f)));
        {
            logtest::LogCapture log;
            CHECK_EQUAL("False False 7 False", Probe("Floats", Obj(Wrap(&mixer)), Str("Missing"), Float(-20.0f)));
            CHECK_EQUAL(3u, log.Count());
            CHECK(log.Text().find("Exposed name does not exist: Missing") != std::string::npos);
        }

        CHECK_EQUAL("done", Probe("TransitionTo", Obj(Wrap(loaded.Snapshot(0, 1))), Float(0.0f)));
        CHECK_EQUAL(1, mixer.GetRuntime()->targetSnapshot);
        CHECK_EQUAL("Mixer", Probe("GroupMixer", Obj(Wrap(loaded.Group(0, 0)))));

        // A snapshot of no mixer: nothing to ask, nothing logged.
        AudioMixerSnapshot* orphan = NewTestObject<AudioMixerSnapshot>(true);
        {
            logtest::LogCapture log;
            CHECK_EQUAL("done", Probe("TransitionTo", Obj(Wrap(orphan)), Float(1.0f)));
            CHECK_EQUAL(0u, log.Count());
        }
        // A destroyed mixer behind a live script object.
        MonoObject* wrapper = Wrap(&mixer);
        DestroySingleObject(&mixer);
        CHECK_EQUAL("System.NullReferenceException",
                    Probe("Floats", Obj(wrapper), Str("MusicVolume"), Float(0.0f)).substr(0, 29));
    }
}
