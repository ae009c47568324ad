/*
 * Drives a real manager and its kit through loading, starting, mixing, pausing and closing, and
 * compares what the manager reports with what the kit itself says. Most tests fill a
 * StoredAudioSettings or pick a block size, let the fixture load or start a manager from it, and
 * then read the kit's groups, units and clock directly. Time is mostly moved by stepOutput, which
 * makes sample counts exact. The tests share process-wide state, namely gAudioManager,
 * g_AudioMasterDSPInternal, the installed audio module, the command line and the environment, so a
 * test that changes the last three puts them back.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioTestFixtures.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Scripting/ScriptingTestRuntime.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Testing/EventWait.h"
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using audiotest::AudioManagerFixture;
using audiotest::StoredAudioSettings;

namespace
{
    // An empty string stands for a null group or a name that cannot be read, so a missing group
    // shows up as a failed name comparison and not as a crash.
    std::string AudioGroupName(audiokit::ChannelGroup* group)
    {
        char name[64] = {};
        if (group == nullptr || group->getName(name, sizeof(name)) != audiokit::kOK)
            return std::string();
        return name;
    }

    // The names of a group's children, in order.
    std::vector<std::string> AudioGroupChildren(audiokit::ChannelGroup* group)
    {
        std::vector<std::string> names;
        int count = 0;
        if (group == nullptr || group->getNumGroups(&count) != audiokit::kOK)
            return names;
        for (int i = 0; i < count; ++i)
        {
            // The pointer starts as null in every pass: a child that cannot be fetched then adds
            // an empty name, and the later names keep their positions in the list.
            audiokit::ChannelGroup* child = nullptr;
            group->getGroup(i, &child);
            names.push_back(AudioGroupName(child));
        }
        return names;
    }

    float AudioGroupVolume(audiokit::ChannelGroup* group)
    {
        // A volume of -1 matches none of the values the tests expect, so a null group fails the
        // comparison.
        float volume = -1.0f;
        if (group != nullptr)
            group->getVolume(&volume);
        return volume;
    }

    // The mixer may advance the tick on another thread, so the read has to be atomic. Relaxed
    // order is enough because no other data is read on the strength of this value.
    uint64_t MasterTick()
    {
        return __atomic_load_n(&g_AudioMasterDSPInternal.currentTick, __ATOMIC_RELAXED);
    }
}

SUITE(AudioManagerTests)
{
    TEST_FIXTURE(AudioManagerFixture, CheckConsistency_ClampsLoadedValuesIntoTheirRanges)
    {
        struct Case
        {
            float volume;
            float rolloff;
            int speakerMode;
            int sampleRate;
            int bufferSize;
            int virtualVoices;
            int realVoices;
            float wantVolume;
            float wantRolloff;
            int wantSpeakerMode;
            int wantSampleRate;
            int wantBufferSize;
            int wantVirtualVoices;
            int wantRealVoices;
        };
        // The first row is mostly too high and the second mostly too low; between them they give
        // the ranges: volume 0 to 1, rolloff 0 to 10, speaker mode 1 to 7, rate 0 to 96000, block
        // 0 to 8192, virtual voices 1 to 4095, real voices 1 to 255. A rate of -5 becomes 0, for
        // example, but 0 virtual voices become 1. The third row lies inside the ranges and must
        // come back unchanged.
        const Case cases[] = {
            {1.5f, 11.0f, 0, 200000, 9000, 0, 0, 1.0f, 10.0f, 1, 96000, 8192, 1, 1},
            {-0.5f, -1.0f, 9, -5, -1, 5000, 300, 0.0f, 0.0f, 7, 0, 0, 4095, 255},
            {0.25f, 2.0f, 5, 44100, 1024, 100, 64, 0.25f, 2.0f, 5, 44100, 1024, 100, 64},
        };
        for (const Case& test : cases)
        {
            StoredAudioSettings stored;
            stored.volume = test.volume;
            stored.rolloffScale = test.rolloff;
            // Doppler shares the rolloff input and the wanted value, so both fields are held to
            // the range 0 to 10.
            stored.dopplerFactor = test.rolloff;
            stored.speakerMode = test.speakerMode;
            stored.sampleRate = test.sampleRate;
            stored.dspBufferSize = test.bufferSize;
            stored.virtualVoices = test.virtualVoices;
            stored.realVoices = test.realVoices;
            stored.spatializer = "Spatial";
            // With audio disabled no kit starts, so values a kit might refuse can be loaded and
            // only the clamping is tested.
            stored.disableAudio = true;
            AudioManager* manager = Load(stored);
            CHECK_EQUAL(test.wantVolume, manager->GetProjectVolume());
            CHECK_EQUAL(test.wantRolloff, manager->GetRolloffScale());
            CHECK_EQUAL(test.wantRolloff, manager->GetDopplerFactor());
            CHECK_EQUAL(test.wantSpeakerMode, manager->GetDefaultSpeakerMode());
            CHECK_EQUAL(test.wantSampleRate, manager->GetSampleRate());
            CHECK_EQUAL(test.wantBufferSize, manager->GetDSPBufferSize());
            CHECK_EQUAL(test.wantVirtualVoices, manager->GetVirtualVoiceCount());
            CHECK_EQUAL(test.wantRealVoices, manager->GetRealVoiceCount());
            CHECK_EQUAL("Spatial", manager->GetSpatializerPlugin());
            CHECK(manager->IsAudioDisabled());
        }
    }

    TEST_FIXTURE(AudioManagerFixture, StoredForm_NamesAndOrderOfTheFields_AndBytesRoundTrip)
    {
        // The values set here lie inside the clamped ranges; one outside them would be changed on
        // loading and the bytes could not match.
        StoredAudioSettings stored;
        stored.volume = 0.5f;
        stored.speakerMode = 5;
        stored.sampleRate = 44100;
        stored.dspBufferSize = 256;
        stored.virtualVoices = 100;
        stored.realVoices = 20;
        stored.spatializer = "Room";
        stored.disableAudio = true;
        AudioManager* manager = Load(stored);

        TypeTree tree;
        GenerateTypeTree(*manager, &tree, kNoTransferInstructionFlags);
        CHECK_EQUAL("AudioManager", tree.Root().Type().c_str());
        std::vector<std::string> names;
        for (TypeTreeIterator field = tree.Root().Children(); !field.IsNull(); field = field.Next())
            names.push_back(field.Name().c_str());
        // These strings are the stored format, spaces included. Renaming or reordering a field in
        // the transfer code breaks this comparison, as it would change the form in which settings
        // are written.
        const std::vector<std::string> expected = {"m_Volume", "Rolloff Scale", "Doppler Factor", "Default Speaker Mode",
                                                   "m_SampleRate", "m_DSPBufferSize", "m_VirtualVoiceCount",
                                                   "m_RealVoiceCount", "m_SpatializerPlugin", "m_DisableAudio"};
        CHECK(expected == names);

        dynamic_array<std::uint8_t> written;
        WriteObjectToVector(*manager, &written, kNoTransferInstructionFlags);
        const dynamic_array<std::uint8_t> bytes = audiotest::StoreAudioSettings(stored);
        // The sizes must agree before the bytes are compared, because memcmp reads bytes.size()
        // bytes from both buffers.
        REQUIRE CHECK_EQUAL(bytes.size(), written.size());
        CHECK(memcmp(bytes.data(), written.data(), bytes.size()) == 0);
    }

    TEST_FIXTURE(AudioManagerFixture, DisabledAudio_CreatesNoKit_AndEveryOperationIsNeutralAndSilent)
    {
        StoredAudioSettings stored;
        stored.disableAudio = true;
        // Capturing begins before the load, so a message logged while loading also fails the final
        // check for silence.
        logtest::LogCapture capture;
        AudioManager* manager = Load(stored);
        CHECK(manager->GetFMODSystem() == nullptr);
        CHECK(manager->GetSoundManager() == nullptr);
        CHECK(!manager->InitFMOD());
        manager->Update();
        manager->FixedUpdate();
        manager->SetVolume(0.5f);
        // The volume of 0.5 set just before has no effect without a kit: the getter answers with
        // the neutral 1.
        CHECK_EQUAL(1.0f, manager->GetVolume());
        manager->SetListenerPause(true);
        CHECK_EQUAL(0.0, manager->GetDSPTime());
        CHECK_EQUAL(0u, manager->GetRealDSPTime());
        // Stereo is the neutral answer for the speaker count.
        CHECK_EQUAL(2, manager->GetSpeakerCount());
        CHECK(manager->GetRecordDevices().empty());
        CHECK_EQUAL(0, manager->StartRecord(0, false, 1, 44100));
        CHECK(!manager->EndRecord(0));
        CHECK(!manager->IsRecording(0));
        CHECK_EQUAL(0u, manager->GetRecordPosition(0));
        AudioModule module;
        module.Update();
        module.FixedUpdate();
        module.SetApplicationPause(true);
        // Asked again at the end, because none of the calls above, including those through the
        // module, may have started a kit on the way.
        CHECK(manager->GetFMODSystem() == nullptr);
        CHECK_EQUAL("", capture.Text());
    }

    TEST_FIXTURE(AudioManagerFixture, Start_BuildsTheGroupTreeWithTheMasterUnit_AndKeepsTheProjectValuesActive)
    {
        AudioManager* manager = Start(512);
        REQUIRE CHECK(manager->GetFMODSystem() != nullptr);
        CHECK(manager->GetSoundManager() != nullptr);
        audiokit::OutputType output = audiokit::kOutputUnknown;
        manager->GetFMODSystem()->getOutput(&output);
        CHECK_EQUAL(int(audiokit::kOutputWavWriter), int(output));

        CHECK_EQUAL("FMOD master group", AudioGroupName(manager->GetChannelGroup_FMODMaster()));
        const std::vector<std::string> top = AudioGroupChildren(manager->GetChannelGroup_FMODMaster());
        // The size is required, not just checked, since the next lines index both entries.
        REQUIRE CHECK_EQUAL(2u, top.size());
        CHECK_EQUAL("FX_IgnoreVol", top[0]);
        CHECK_EQUAL("NoFX_IgnoreVol", top[1]);
        const std::vector<std::string> fx = AudioGroupChildren(manager->GetChannelGroup_FX_IgnoreVolume());
        const std::vector<std::string> noFx = AudioGroupChildren(manager->GetChannelGroup_NoFX_IgnoreVolume());
        // The groups nest in two chains below the master, FX_IgnoreVol with FX_UseVol inside it
        // and NoFX_IgnoreVol with NoFX_UseVol inside it. A volume set on an inner group therefore
        // leaves sounds placed directly in the outer one alone.
        REQUIRE CHECK(fx.size() == 1 && noFx.size() == 1);
        CHECK_EQUAL("FX_UseVol", fx[0]);
        CHECK_EQUAL("NoFX_UseVol", noFx[0]);

        REQUIRE CHECK(manager->GetMasterDSP() != nullptr);
        char unitName[32] = {};
        manager->GetMasterDSP()->getInfo(unitName, nullptr, nullptr, nullptr, nullptr);
        CHECK_EQUAL("MasterDSP", unitName);
        // The shared block seen by the master unit must carry the same block length as the kit,
        // here the 512 passed to Start.
        CHECK_EQUAL(512, g_AudioMasterDSPInternal.dspBufferSize);

        unsigned blockFrames = 0;
        manager->GetFMODSystem()->getDSPBufferSize(&blockFrames, nullptr);
        CHECK_EQUAL(512u, blockFrames);
        // The active configuration holds what the project asked for, not what the kit settled on:
        // the rate stays 0 although the kit runs at a real one. The 512 virtual voices are a count
        // of their own and only happen to equal the block size.
        const AudioManager::Configuration& active = manager->GetActiveConfiguration();
        CHECK_EQUAL(2, active.speakerMode);
        CHECK_EQUAL(0, active.sampleRate);
        CHECK_EQUAL(512, active.dspBufferSize);
        CHECK_EQUAL(512, active.virtualVoiceCount);
        CHECK_EQUAL(32, active.realVoiceCount);
    }

    TEST_FIXTURE(AudioManagerFixture, ManagerMadeWhileTheKitRuns_NeverTakesOverTheRunningManagersPlace)
    {
        AudioManager* running = Start(512);
        REQUIRE CHECK(running->GetFMODSystem() != nullptr);
        CHECK_EQUAL(running, gAudioManager);

        // What a data folder writer does: make a manager, write it, destroy it.
        Object* written = Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kObjectCreationMainThread);
        REQUIRE CHECK(written != nullptr);
        // Both making and destroying the second manager must leave the global alone; if either
        // changed it, the running manager could no longer be reached through it.
        CHECK_EQUAL(running, gAudioManager);
        DestroySingleObject(written);
        CHECK_EQUAL(running, gAudioManager);

        running->CloseFMOD();
        // CloseFMOD clears the global only when it points to the manager being closed, which is
        // the case here.
        CHECK(gAudioManager == nullptr);
    }

    TEST_FIXTURE(AudioManagerFixture, MasterUnit_CountsEveryMixedSampleIntoTheSharedTick)
    {
        AudioManager* manager = Start(1024);
        REQUIRE CHECK(manager->GetFMODSystem() != nullptr);
        const uint64_t before = MasterTick();
        const uint64_t clockBefore = manager->GetRealDSPTime();
        // The tick and the kit's clock must start out equal, or the equal growth checked below
        // would not mean that they agree.
        CHECK_EQUAL(clockBefore, before);
        CHECK_EQUAL(audiokit::kOK, manager->GetFMODSystem()->stepOutput(10));
        // Ten blocks of 1024 frames are 10240 samples, and both counters must grow by exactly
        // that.
        CHECK_EQUAL(10240u, MasterTick() - before);
        CHECK_EQUAL(10240u, manager->GetRealDSPTime() - clockBefore);

        // Update is what brings the rate and the state flags in the shared block up to date;
        // mixing alone moves just the tick here.
        manager->Update();
        CHECK_EQUAL(48000, g_AudioMasterDSPInternal.sampleRate);
        // Of the two low bits, bit 0 is set and bit 1, which goes up with a pause, is clear.
        CHECK_EQUAL(1u, g_AudioMasterDSPInternal.flags & 3u);
        // DSP time is the sample clock divided by the rate: the 10240 samples stepped here account
        // for about 0.2133 seconds of it.
        CHECK_CLOSE(double(manager->GetRealDSPTime()) / 48000.0, manager->GetDSPTime(), 1e-9);
    }

    TEST_FIXTURE(AudioManagerFixture, NoOutputDevice_RunsOnTheNoSoundOutput_AndDSPTimeAdvances)
    {
        output.output = audiokit::kOutputAutodetect;
        output.noOutputDevices = true;
        AudioManager* manager = Start(256);
        REQUIRE CHECK(manager->GetFMODSystem() != nullptr);
        audiokit::OutputType kind = audiokit::kOutputUnknown;
        manager->GetFMODSystem()->getOutput(&kind);
        CHECK_EQUAL(int(audiokit::kOutputNoSound), int(kind));
        // The starting time is read first and the wait asks for any later value, because the
        // amount mixed by a given moment depends on the scheduler.
        const double start = manager->GetDSPTime();
        // The no-sound output mixes in real time on its own thread.
        CHECK(testwait::Until([&] { return manager->GetDSPTime() > start; }));
    }

    TEST_FIXTURE(AudioManagerFixture, OutputDeviceThatCannotOpen_FallsBackToTheNoSoundOutputWithTheError)
    {
        const char* previous = getenv("SDL_AUDIODRIVER");
        // The text is copied before setenv runs, since the pointer from getenv may no longer hold
        // the old value afterwards.
        const std::string saved = previous != nullptr ? previous : "";
        setenv("SDL_AUDIODRIVER", "norvo-no-such-driver", 1);
        output.output = audiokit::kOutputSDL2;
        // The message has to be announced before Start, which is the call that logs it.
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "FMOD failed to initialize the output device, attempting to initialize the null output.");
        AudioManager* manager = Start(256);
        // The environment is put back before the first REQUIRE, which could leave the test early.
        // A variable that did not exist is removed again, as an empty one is not the same thing.
        if (previous != nullptr)
            setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        REQUIRE CHECK(manager->GetFMODSystem() != nullptr);
        // Losing the device is not the same as giving up on audio: the manager stays enabled and
        // has its sound manager, so sounds can still be loaded and timed in silence.
        CHECK(!manager->IsAudioDisabled());
        audiokit::OutputType kind = audiokit::kOutputUnknown;
        manager->GetFMODSystem()->getOutput(&kind);
        CHECK_EQUAL(int(audiokit::kOutputNoSound), int(kind));
        CHECK(manager->GetSoundManager() != nullptr);
    }

    TEST_FIXTURE(AudioManagerFixture, RefusedBufferSize_IsLoggedWithTheKitText_AndGivesUpSoundForTheRun)
    {
        StoredAudioSettings stored;
        // A block of 32 lies inside the range 0 to 8192 and so passes the clamping; it is the kit
        // that refuses it.
        stored.dspBufferSize = 32;
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "FMOD failed to set DSP Buffer size ... An invalid parameter was passed to this function. ");
        AudioManager* manager = Load(stored);
        CHECK(manager->GetFMODSystem() == nullptr);
        // The stored settings did not disable audio, so this state comes from the failed start
        // alone.
        CHECK(manager->IsAudioDisabled());
        CHECK_EQUAL(37, manager->GetLastFMODErrorResult());
        CHECK_EQUAL("An invalid parameter was passed to this function. ", manager->GetLastErrorString());
        // Waking the manager again must not try a second start: audio stays off once the kit has
        // refused its settings.
        manager->AwakeFromLoad(kAwakeDefault);
        CHECK(manager->GetFMODSystem() == nullptr);
    }

    TEST_FIXTURE(AudioManagerFixture, SampleRate_TheProjectsOrTheOutputsWhenZeroOrRefused)
    {
        // Pairs of the stored rate and the rate the kit ends up with. A rate of 0 leaves the
        // choice to the output, and 4000 is refused and ends at the same 48000.
        const int cases[][2] = {{44100, 44100}, {0, 48000}, {4000, 48000}, {96000, 96000}};
        for (const int* test : cases)
        {
            StoredAudioSettings stored;
            stored.sampleRate = test[0];
            logtest::LogCapture capture;
            AudioManager* manager = Load(stored);
            REQUIRE CHECK(manager->GetFMODSystem() != nullptr);
            int rate = 0;
            manager->GetFMODSystem()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
            CHECK_EQUAL(test[1], rate);
            // The request is kept even when it was refused: for 4000 the active configuration
            // still says 4000 while the kit mixes at 48000.
            CHECK_EQUAL(test[0], manager->GetActiveConfiguration().sampleRate);
            CHECK_EQUAL("", capture.Text());
            // Each manager goes before the next is loaded, so that every case starts a kit of its
            // own. Its entry in loaded goes too, or the list would keep a pointer to a destroyed
            // object.
            DestroySingleObject(manager);
            loaded.pop_back();
        }
    }

    TEST_FIXTURE(AudioManagerFixture, Volume_LoadedAndSet_IsTheVolumeOfBothVolumeGroups)
    {
        StoredAudioSettings stored;
        stored.volume = 0.25f;
        AudioManager* manager = Load(stored);
        REQUIRE CHECK(manager->GetFMODSystem() != nullptr);
        CHECK_EQUAL(0.25f, manager->GetVolume());
        CHECK_EQUAL(0.25f, AudioGroupVolume(manager->GetChannelGroup_FX_UseVolume()));
        CHECK_EQUAL(0.25f, AudioGroupVolume(manager->GetChannelGroup_NoFX_UseVolume()));
        // The outer group stays at full volume. Setting the volume there as well would also turn
        // down the sounds meant to ignore it.
        CHECK_EQUAL(1.0f, AudioGroupVolume(manager->GetChannelGroup_FX_IgnoreVolume()));
        manager->SetVolume(0.5f);
        CHECK_EQUAL(0.5f, manager->GetVolume());
        CHECK_EQUAL(0.5f, AudioGroupVolume(manager->GetChannelGroup_FX_UseVolume()));
        CHECK_EQUAL(0.5f, AudioGroupVolume(manager->GetChannelGroup_NoFX_UseVolume()));
    }

    TEST_FIXTURE(AudioManagerFixture, Pauses_FreezeDSPTimeUntilBothAreCleared_WithoutAJump)
    {
        AudioManager* manager = Start(1024);
        REQUIRE CHECK(manager->GetFMODSystem() != nullptr);
        audiokit::System* system = manager->GetFMODSystem();
        system->stepOutput(2);
        const double beforePause = manager->GetDSPTime();
        manager->SetListenerPause(true);
        system->stepOutput(3);
        // The second pause begins before the first one ends, so the two overlap and time has no
        // gap in which to run on.
        manager->SetApplicationPause(true);
        manager->SetListenerPause(false);
        system->stepOutput(3);
        // Six blocks, 6144 samples, were mixed since the pause began, and none of them may appear
        // in the DSP time.
        CHECK_EQUAL(beforePause, manager->GetDSPTime());
        manager->SetApplicationPause(false);
        // Equality is exact because nothing is mixed between clearing the pause and reading. A
        // jump here would mean that the 6144 paused samples had been added back.
        CHECK_EQUAL(beforePause, manager->GetDSPTime());
        system->stepOutput(1);
        // One block after the pauses adds 1024 / 48000, about 0.0213 seconds, counted from the
        // time before them.
        CHECK_CLOSE(beforePause + 1024.0 / 48000.0, manager->GetDSPTime(), 1e-9);
    }

    TEST_FIXTURE(AudioManagerFixture, DebugLevelOption_IsGivenToTheKit_ZeroWithoutAValue)
    {
        const int savedArgc = GetArgc();
        const char** savedArgv = GetArgv();
        struct Case
        {
            std::vector<const char*> arguments;
            int level;
        };
        // The option is tried with a value, as the last argument without one, and not at all; the
        // last two both give level 0.
        const Case cases[] = {{{"player", "-fmoddebuglevel", "3"}, 3}, {{"player", "-fmoddebuglevel"}, 0}, {{"player"}, 0}};
        for (const Case& test : cases)
        {
            std::vector<const char*> arguments = test.arguments;
            SetupArgv(int(arguments.size()), arguments.data());
            // A level none of the cases expects goes in first, so a 0 afterwards proves that the
            // start wrote it.
            audiokit::debugSetLevel(7);
            AudioManager* manager = Start();
            CHECK_EQUAL(test.level, audiokit::debugGetLevel());
            DestroySingleObject(manager);
            loaded.pop_back();
        }
        // The arguments set in the loop live in vectors that are gone by now, so the real command
        // line has to come back before anything reads it.
        SetupArgv(savedArgc, savedArgv);
        audiokit::debugSetLevel(0);
    }

    TEST_FIXTURE(AudioManagerFixture, Module_InstalledAndRemoved_ForwardsFramesToTheContextsManager)
    {
        // The module is installed for the whole process, so the one found here is remembered and
        // put back at the end.
        IAudio* saved = GetIAudio();
        InitializeAudioModule();
        IAudio* audio = GetIAudio();
        REQUIRE CHECK(audio != nullptr && audio != saved);
        CHECK(dynamic_cast<AudioModule*>(audio) != nullptr);

        AudioManager* manager = Start(1024);
        REQUIRE CHECK(manager->GetFMODSystem() != nullptr);
        // A bit outside the two that Update maintains is set beforehand, to show that Update
        // leaves other bits alone: 0x10 becomes 0x11, not 0x01.
        g_AudioMasterDSPInternal.flags = 0x10u;
        audio->Update();
        CHECK_EQUAL(0x11u, g_AudioMasterDSPInternal.flags);
        audio->SetApplicationPause(true);
        CHECK(manager->GetApplicationPause());
        audio->SetListenerPause(true);
        CHECK(manager->GetListenerPause());
        audio->Update();
        // With the pauses on, bit 1 joins the others: 0x10, 0x02 and 0x01 together make 0x13.
        CHECK_EQUAL(0x13u, g_AudioMasterDSPInternal.flags);
        audio->AudioManagerAwakeFromLoad(kAwakeDefault);
        CHECK(manager->GetFMODSystem() != nullptr);

        CHECK(audio->IsFormatSupportedByPlatform("wav"));
        CHECK(audio->IsFormatSupportedByPlatform("ogg"));
        CHECK(!audio->IsFormatSupportedByPlatform("mp4"));
        CHECK(!audio->IsFormatSupportedByPlatform(nullptr));
        bool bypassed = false;
        audio->SetBypassOnDSP(manager->GetMasterDSP(), true);
        manager->GetMasterDSP()->getBypass(&bypassed);
        CHECK(bypassed);
        audio->SetBypassOnDSP(manager->GetMasterDSP(), false);
        manager->GetMasterDSP()->getBypass(&bypassed);
        CHECK(!bypassed);
        // A null unit must be ignored, without a crash.
        audio->SetBypassOnDSP(nullptr, true);

        // Script filters: a unit made bypassed, and null ignored.
        audio->DeleteAudioCustomFilter(nullptr);
        CHECK(audio->GetDSPFromAudioCustomFilter(nullptr) == nullptr);
        CHECK(audio->GetOrCreateDSPFromCustomFilter(nullptr) == nullptr);
        AudioCustomFilter* filter = audio->CreateAudioCustomFilter(nullptr);
        REQUIRE CHECK(filter != nullptr);
        audiokit::DSP* filterDSP = audio->GetDSPFromAudioCustomFilter(filter);
        REQUIRE CHECK(filterDSP != nullptr);
        // Asking again must return the unit that already exists; a second one would leave the
        // first still in the kit.
        CHECK(audio->GetOrCreateDSPFromCustomFilter(filter) == filterDSP);
        filterDSP->getBypass(&bypassed);
        CHECK(bypassed);
        audio->DeleteAudioCustomFilter(filter);
        audio->UpdateVideoTextures();
        audio->StopVideoTextures();

        // With no manager in the context, the frame calls have nothing to forward to and must
        // simply return.
        SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
        audio->Update();
        audio->FixedUpdate();
        CleanupAudioModule();
        CHECK(GetIAudio() == nullptr);
        // This has to follow the cleanup, which leaves no module installed.
        SetIAudio(saved);
    }

    TEST_FIXTURE(AudioManagerFixture, SpeakerMode_WiderThanTheDeviceFallsToItsMode_ButTheRequestStaysActive)
    {
        // The kit's outputs report a stereo device.
        const int cases[][2] = {{5, 2}, {6, 2}, {7, 7}, {1, 1}, {2, 2}};
        for (const int* test : cases)
        {
            StoredAudioSettings stored;
            stored.speakerMode = test[0];
            AudioManager* manager = Load(stored);
            REQUIRE CHECK(manager->GetFMODSystem() != nullptr);
            audiokit::SpeakerMode mode = audiokit::kSpeakerModeRaw;
            manager->GetFMODSystem()->getSpeakerMode(&mode);
            CHECK_EQUAL(test[1], int(mode));
            // A mode of 5 that ran as 2 is still reported as 5 here, so the project's wish is not
            // lost to the device at hand.
            CHECK_EQUAL(test[0], manager->GetActiveConfiguration().speakerMode);
            CHECK_EQUAL(2, manager->GetDriverSpeakerMode());
            DestroySingleObject(manager);
            loaded.pop_back();
        }
    }

    TEST(ScriptingClasses_FoundInTheEngineAssembly_WithTheWebCamDevice)
    {
        // The runtime and the engine assembly must be up before the first lookup, because its
        // result is kept for later callers.
        scriptingtest::StartTestRuntime();
        scriptingtest::EngineAssemblyScope engine;
        const AudioScriptingClasses& classes = GetAudioScriptingClasses();
        CHECK(!classes.invokePCMReaderCallback.IsNull());
        CHECK(!classes.invokePCMSetPositionCallback.IsNull());
        CHECK(!classes.invokeOnAudioConfigurationChanged.IsNull());
        CHECK(classes.webCamDevice != nullptr);
        // Looked up once.
        CHECK_EQUAL(&classes, &GetAudioScriptingClasses());
        // Dropping the kept result makes the next caller look the classes up afresh, so later
        // tests do not inherit those of this runtime.
        ForgetAudioScriptingClassesForTests();
        CHECK(s_AudioScriptingClasses == nullptr);
    }

    TEST_FIXTURE(AudioManagerFixture, MasterRouting_MovesAGlobalReverbFromAboveTheMasterIntoItsChain)
    {
        AudioManager* manager = Start();
        audiokit::System* system = manager->GetFMODSystem();
        REQUIRE CHECK(system != nullptr);
        audiokit::DSP* head = nullptr;
        manager->GetChannelGroup_FMODMaster()->getDSPHead(&head);
        audiokit::DSP* parent = nullptr;
        // The walk starts at the master's head: its first output is the unit above it, and two
        // steps down through the first inputs lies the unit into which the reverb should be moved.
        REQUIRE CHECK(head != nullptr && head->getOutput(0, &parent, nullptr) == audiokit::kOK && parent != nullptr);
        audiokit::DSP* first = nullptr;
        audiokit::DSP* target = nullptr;
        head->getInput(0, &first, nullptr);
        REQUIRE CHECK(first != nullptr && first->getInput(0, &target, nullptr) == audiokit::kOK && target != nullptr);

        // What the kit would hang above the master: a reverb feeding the output.
        audiokit::DSPDescription description;
        memset(&description, 0, sizeof(description));
        // The bound leaves the last byte alone, and the memset has made it zero, so the name is
        // terminated. The name is all that marks this unit as a reverb, the rest of the
        // description being zero.
        strncpy(description.name, "SFX Reverb", sizeof(description.name) - 1);
        audiokit::DSP* reverb = nullptr;
        REQUIRE CHECK_EQUAL(int(audiokit::kOK), int(system->createDSP(&description, &reverb)));
        CHECK_EQUAL(int(audiokit::kOK), int(parent->addInput(reverb, nullptr)));

        manager->FixMasterGroupRouting();
        // Starting from -1, a count that could not be read fails the check below.
        int outputs = -1;
        reverb->getNumOutputs(&outputs);
        // Exactly one output means that the reverb was moved, not connected a second time while
        // its old link stayed.
        CHECK_EQUAL(1, outputs);
        audiokit::DSP* reverbOutput = nullptr;
        reverb->getOutput(0, &reverbOutput, nullptr);
        CHECK(reverbOutput == target);
        int parentInputs = 0;
        parent->getNumInputs(&parentInputs);
        // All inputs of the upper unit are searched, so the check does not depend on the order the
        // remaining ones take once the reverb is gone.
        for (int i = 0; i < parentInputs; ++i)
        {
            audiokit::DSP* input = nullptr;
            parent->getInput(i, &input, nullptr);
            CHECK(input != reverb);
        }
        // The test created this unit itself and releases it, after the last comparison that uses
        // its pointer.
        reverb->release();
    }
}
