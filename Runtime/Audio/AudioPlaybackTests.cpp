// From the global settings file to sound in a WAV file: the player's way of
// starting audio, then a clip played through the manager's group tree.
#include <UnitTest++/UnitTest++.h>
#include "Platform/AudioKit/testing/AudioKitHeapMeter.h"
#include "Platform/AudioKit/testing/AudioKitMpegBuilder.h"
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"
#include "Platform/AudioKit/testing/AudioKitTrackerBuilder.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioTestFixtures.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/File/AsyncReadManagerThreaded.h"
#include "Runtime/Misc/GlobalGameManagerLoading.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace
{
    const char* const kAudioGlobalManagersPath = "globalgamemanagers";

    // A persistent manager for the test when none exists, and the managers
    // file unloaded and forgotten afterwards.
    struct AudioPlaybackFixture
    {
        AudioPlaybackFixture()
        {
            savedManager = GetManagerPtrFromContext(ManagerContext::kAudioManager);
            output.output = audiokit::kOutputWavWriter;
            output.driverData = folder.Path() + "/mix.wav";
            AudioManager::SetOutputOverrideForTests(&output);
        }

        ~AudioPlaybackFixture()
        {
            SetManagerPtrInContext(ManagerContext::kAudioManager, savedManager);
            UnloadManagers();
            AudioManager::SetOutputOverrideForTests(nullptr);
        }

        bool WriteManagers(const audiotest::StoredAudioSettings& settings)
        {
            SerializedFileBuilder managers;
            managers.AddType(AudioManager::kClassID);
            const dynamic_array<std::uint8_t> stored = audiotest::StoreAudioSettings(settings);
            managers.AddObject(ManagerContext::kAudioManager + 1, std::int16_t(AudioManager::kClassID), stored.data(),
                               stored.size());
            const std::string path = folder.Path() + "/globalgamemanagers";
            GetPersistentManager().SetPathRemap(kAudioGlobalManagersPath, path);
            return managers.WriteToFile(path);
        }

        void UnloadManagers()
        {
            PersistentManager& persistentManager = GetPersistentManager();
            std::set<int> instanceIDs;
            persistentManager.GetLoadedInstanceIDsAtPath(kAudioGlobalManagersPath, &instanceIDs);
            for (int instanceID : instanceIDs)
                DestroySingleObject(Object::IDToPointer(instanceID));
            persistentManager.UnloadStream(kAudioGlobalManagersPath, true);
            persistentManager.SetPathRemap(kAudioGlobalManagersPath, std::string());
        }

        // Plays a clip of one bank entry (in a resource file) through the
        // settings file's manager for `blocks` blocks into a WAV of its own, on
        // `voices` channels started together; the mixed samples of that stereo
        // 48 kHz file. A load type of -1 keeps the clip's; `heapPeak`, when
        // given, gets the live heap's peak from the clip's load to its last block.
        std::vector<float> PlayStoredClip(const char* name, const audiokit_testing::BankEntry& entry, bool tracker,
                                          int blocks, int* musicChannels = nullptr, int loadType = -1, int voices = 1,
                                          int64_t* heapPeak = nullptr)
        {
            output.driverData = folder.Path() + "/" + name + ".wav";
            AudioManager::SetOutputOverrideForTests(&output);
            audiotest::StoredAudioSettings settings;
            settings.dspBufferSize = 1024;
            settings.volume = 1.0f;
            if (!WriteManagers(settings))
                return {};
            const std::vector<uint8_t> bank = audiokit_testing::MakeBank({entry});
            const std::string resourcePath = folder.Path() + "/" + name + ".resource";
            audiokit_testing::WriteFileBytes(resourcePath, bank);
            AudioManager* manager = dynamic_cast<AudioManager*>(LoadManager(kAudioGlobalManagersPath, ManagerContext::kAudioManager));
            if (manager == nullptr || manager->GetFMODSystem() == nullptr)
                return {};
            SetManagerPtrInContext(ManagerContext::kAudioManager, manager);
            CHECK_EQUAL(1024, manager->GetActiveConfiguration().dspBufferSize);
            audiokit_testing::HeapPeakMeter meter;
            AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
            clip->Reset();
            clip->SetName(name);
            clip->SetFormat(2, 48000, 16, 1.0f);
            clip->SetTrackerFormat(tracker);
            if (loadType >= 0)
                clip->SetLoadType(loadType);
            StreamedResource resource;
            resource.m_Source = resourcePath.c_str();
            resource.m_Offset = 0;
            resource.m_Size = bank.size();
            clip->SetResource(resource);
            clip->AwakeFromLoad(kAwakeDefault);
            if (musicChannels != nullptr)
                *musicChannels = SoundHandleAPI::GetMusicChannelCount(clip->GetSoundHandle());
            // The WAV writer mixes nothing before it is stepped, so the group is set in time.
            for (int voice = 0; voice < voices; ++voice)
            {
                SoundChannel channel = clip->AllocateChannel(false, 0);
                CHECK(channel.IsValid());
                if (!channel.IsValid())
                    continue;
                CHECK_EQUAL(int(audiokit::kOK), channel->setChannelGroup(manager->GetChannelGroup_FX_UseVolume()));
                // Played 2D: the kit's 3D panning would spread the samples over the speakers.
                CHECK_EQUAL(int(audiokit::kOK), channel->set3DPanLevel(0.0f));
            }
            for (int block = 0; block < blocks; ++block)
            {
                manager->GetFMODSystem()->stepOutput(1);
                manager->Update();
                manager->UpdateSoundManager();
            }
            if (heapPeak != nullptr)
                *heapPeak = meter.PeakAboveStart();
            DestroySingleObject(clip);
            // Closing the kit finishes the file.
            SetManagerPtrInContext(ManagerContext::kAudioManager, savedManager);
            UnloadManagers();
            int channels = 0;
            int rate = 0;
            std::vector<float> mixed = audiokit_testing::ReadFloatWav(output.driverData, &channels, &rate);
            CHECK_EQUAL(2, channels);
            CHECK_EQUAL(48000, rate);
            return mixed;
        }

        // First: it outlives the files the fixture unloads.
        audiotest::PersistenceScope persistence;
        logtest::TemporaryFolder folder;
        Object* savedManager = nullptr;
        AudioManager::OutputOverride output;
    };
}

SUITE(AudioPlaybackTests)
{
    TEST_FIXTURE(AudioPlaybackFixture, ManagerFromTheSettingsFile_StartsTheKit_AndAClipPlaysSampleExactIntoTheWav)
    {
        // A stereo 16-bit clip at the output rate: every sample distinct.
        const int kFrames = 3000;
        std::vector<int16_t> samples(size_t(kFrames) * 2);
        for (int i = 0; i < kFrames; ++i)
        {
            samples[size_t(i) * 2] = int16_t(1000 + i * 7);
            samples[size_t(i) * 2 + 1] = int16_t(-1000 - i * 5);
        }
        // The clip's data is a WAV inside a bank in a resource file.
        audiokit_testing::BankEntry entry;
        entry.type = audiokit::kSoundTypeWAV;
        entry.data = audiokit_testing::MakeWav16(2, 48000, samples);
        const std::vector<float> mixed = PlayStoredClip("clip", entry, false, 4);
        REQUIRE CHECK(mixed.size() >= size_t(4096) * 2);
        size_t start = 0;
        while (start < mixed.size() && mixed[start] == 0.0f)
            ++start;
        REQUIRE CHECK(start % 2 == 0 && start + samples.size() <= mixed.size());
        // A clip's sound loops (its mode has the loop bit): it starts over at once.
        int mismatches = 0;
        for (size_t i = start; i < mixed.size(); ++i)
            if (mixed[i] != float(samples[(i - start) % samples.size()]) / 32768.0f)
                ++mismatches;
        CHECK_EQUAL(0, mismatches);
    }

    TEST_FIXTURE(AudioPlaybackFixture, LongTrackerClipKeptCompressed_OpensAtTheModulesCost_AndPlaysOnThreeVoices)
    {
        // About 4 KB of XM whose song lasts 29 minutes: 12 orders of a 60-row pattern at speed 31 and 32 BPM.
        audiokit_testing::TrackerSong song = audiokit_testing::SimpleTrackerSong(4);
        song.rows = 60;
        song.speed = 31;
        song.bpm = 32;
        song.orders = 12;
        audiokit_testing::BankEntry xm;
        xm.type = audiokit::kSoundTypeXM;
        xm.data = audiokit_testing::MakeXm(song);
        REQUIRE CHECK(audiokit_testing::ModuleFramesWithLibrary(xm.data, 48000) > uint64_t(28 * 60) * 48000);
        const int kBlocks = 16;
        const std::vector<float> reference = audiokit_testing::RenderModuleWithLibrary(xm.data, 48000, nullptr,
                                                                                       kBlocks * 1024);

        // A tracker clip kept compressed gives each of its channels a sound of its own.
        int64_t heapPeak = 0;
        const std::vector<float> mixed = PlayStoredClip("voices", xm, true, kBlocks, nullptr,
                                                        SampleClip::kCompressedInMemory, 3, &heapPeak);
        if (audiokit_testing::HeapPeakMeter::Available())
            CHECK(heapPeak < (64ll << 20) + int64_t(xm.data.size()));

        // The three voices start together; each is the library's render.
        REQUIRE CHECK(mixed.size() >= reference.size());
        auto threeVoices = [&](size_t i) {
            float sum = 0.0f;
            for (int voice = 0; voice < 3; ++voice)
                sum += reference[i];
            return sum;
        };
        size_t start = 0;
        while (start < 2048 && mixed[start] != threeVoices(0))
            start += 2;
        int mismatches = 0;
        for (size_t i = 0; start + i < mixed.size() && i < reference.size(); ++i)
            if (mixed[start + i] != threeVoices(i))
                ++mismatches;
        CHECK(start < 2048);
        CHECK_EQUAL(0, mismatches);
    }

    TEST_FIXTURE(AudioPlaybackFixture, StoredXmAndMp3Clips_PlayInTheMix_AsTheLibrariesDecodeThem)
    {
        // The XM as libopenmpt renders it at the output rate; the MP3 as libmpg123 decodes it.
        audiokit_testing::BankEntry xm;
        xm.type = audiokit::kSoundTypeXM;
        xm.data = audiokit_testing::MakeXm(audiokit_testing::SimpleTrackerSong(6));
        const std::vector<float> xmReference = audiokit_testing::RenderModuleWithLibrary(xm.data, 48000);

        std::vector<float> tone(size_t(24000) * 2);
        for (size_t f = 0; f < 24000; ++f)
        {
            tone[f * 2] = 0.4f * std::cos(float(f) * 0.05f);
            tone[f * 2 + 1] = 0.3f * std::cos(float(f) * 0.031f);
        }
        audiokit_testing::BankEntry mp3;
        mp3.type = audiokit::kSoundTypeMPEG;
        mp3.data = audiokit_testing::MakeMp3(2, 48000, tone);
        const std::string mp3Path = folder.Path() + "/tone.mp3";
        REQUIRE CHECK(audiokit_testing::WriteFileBytes(mp3Path, mp3.data));
        const std::vector<float> mp3Reference = audiokit_testing::DecodeMpegWithLibrary(mp3Path);

        struct Case
        {
            const char* name;
            const audiokit_testing::BankEntry* entry;
            bool tracker;
            const std::vector<float>* reference;
            int musicChannels;
        };
        const Case cases[] = {{"song", &xm, true, &xmReference, 6}, {"tone", &mp3, false, &mp3Reference, 0}};
        for (const Case& test : cases)
        {
            const size_t compared = size_t(16000) * 2;
            REQUIRE CHECK(test.reference->size() > compared);
            int musicChannels = -1;
            const std::vector<float> mixed = PlayStoredClip(test.name, *test.entry, test.tracker, 24, &musicChannels);
            CHECK_EQUAL(test.musicChannels, musicChannels);
            REQUIRE CHECK(mixed.size() >= size_t(24 * 1024) * 2);
            // The channel starts within the first block; every sample from there on is the library's.
            size_t start = 0;
            while (start < 2048 && mixed[start] != (*test.reference)[0])
                start += 2;
            int mismatches = 0;
            for (size_t i = 0; i < compared; ++i)
                if (mixed[start + i] != (*test.reference)[i])
                    ++mismatches;
            CHECK_EQUAL(0, mismatches);
        }
    }
}
