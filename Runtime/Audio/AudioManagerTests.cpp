#include <UnitTest++/UnitTest++.h>
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <cstring>
#include <string>

namespace
{
    // The manager's stored fields, in file order.
    struct StoredAudioSettings
    {
        float volume = 1.0f;
        float rolloffScale = 1.0f;
        float dopplerFactor = 1.0f;
        int speakerMode = 2;
        int sampleRate = 0;
        int dspBufferSize = 0;
        int virtualVoices = 512;
        int realVoices = 32;
        std::string spatializer;
        bool disableAudio = true;
    };

    template<class T>
    void AppendStoredValue(dynamic_array<std::uint8_t>& bytes, const T& value)
    {
        const size_t at = bytes.size();
        bytes.resize_uninitialized(at + sizeof(T));
        memcpy(bytes.data() + at, &value, sizeof(T));
    }

    dynamic_array<std::uint8_t> StoreAudioSettings(const StoredAudioSettings& settings)
    {
        dynamic_array<std::uint8_t> bytes;
        AppendStoredValue(bytes, settings.volume);
        AppendStoredValue(bytes, settings.rolloffScale);
        AppendStoredValue(bytes, settings.dopplerFactor);
        AppendStoredValue(bytes, settings.speakerMode);
        AppendStoredValue(bytes, settings.sampleRate);
        AppendStoredValue(bytes, settings.dspBufferSize);
        AppendStoredValue(bytes, settings.virtualVoices);
        AppendStoredValue(bytes, settings.realVoices);
        AppendStoredValue(bytes, int(settings.spatializer.size()));
        for (char c : settings.spatializer)
            AppendStoredValue(bytes, c);
        while (bytes.size() % 4 != 0)
            AppendStoredValue(bytes, char(0));
        AppendStoredValue(bytes, settings.disableAudio);
        while (bytes.size() % 4 != 0)
            AppendStoredValue(bytes, char(0));
        return bytes;
    }

    struct AudioSettingsFixture : TestFixtureBase
    {
        // Loaded as from a file: read, consistency check, awake.
        AudioManager* Load(const StoredAudioSettings& settings)
        {
            AudioManager* manager = static_cast<AudioManager*>(
                Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
            manager->Reset();
            manager->SetDisableAudio(true);
            ReadObjectFromVector(manager, StoreAudioSettings(settings), kNoTransferInstructionFlags);
            CompletedReadObjectFromVector(*manager);
            loaded.push_back(manager);
            return manager;
        }
        ~AudioSettingsFixture() override
        {
            for (AudioManager* manager : loaded)
                DestroySingleObject(manager);
        }
        dynamic_array<AudioManager*> loaded;
    };
}

SUITE(AudioManagerTests)
{
    TEST_FIXTURE(AudioSettingsFixture, CheckConsistency_ClampsLoadedValuesIntoTheirRanges)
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
            stored.dopplerFactor = test.rolloff;
            stored.speakerMode = test.speakerMode;
            stored.sampleRate = test.sampleRate;
            stored.dspBufferSize = test.bufferSize;
            stored.virtualVoices = test.virtualVoices;
            stored.realVoices = test.realVoices;
            stored.spatializer = "Spatial";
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
}
