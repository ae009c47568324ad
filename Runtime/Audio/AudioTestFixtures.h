/*
 * Turns a plain settings struct into the byte layout an audio manager reads, and keeps the
 * managers made from it for the length of a test. Start() fills in the settings and calls Load(),
 * which has them packed, reads them into a new manager and makes it current. The destructor puts
 * back the manager that was current before and destroys the loaded ones.
 */
#pragma once
// Tests only: audio managers loaded from stored settings, started on the
// kit's WAV-writer output (which mixes only when a test steps it), and put
// into the manager context for the code that finds them there.
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/File/AsyncReadManagerThreaded.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/testing/PersistenceScope.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <cstdint>
#include <cstring>
#include <string>

namespace audiotest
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
        bool disableAudio = false;
    };

    // Copies the value's raw bytes, so T must be trivially copyable; a std::string has to go in as
    // a length and its characters.
    template<class T>
    inline void AppendStoredValue(dynamic_array<std::uint8_t>& bytes, const T& value)
    {
        const size_t at = bytes.size();
        bytes.resize_uninitialized(at + sizeof(T));
        memcpy(bytes.data() + at, &value, sizeof(T));
    }

    // Adds zero bytes up to the next multiple of four, and none if the size is one already.
    inline void AlignStoredValues(dynamic_array<std::uint8_t>& bytes)
    {
        while (bytes.size() % 4 != 0)
            AppendStoredValue(bytes, char(0));
    }

    // Fields are appended by hand, so a new one must be added here at the same place the manager
    // reads it. A five-letter spatializer takes 36 bytes up to its length, 41 with its letters and
    // 44 when padded; the bool then brings it to 48.
    inline dynamic_array<std::uint8_t> StoreAudioSettings(const StoredAudioSettings& settings)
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
        AlignStoredValues(bytes);
        AppendStoredValue(bytes, settings.disableAudio);
        AlignStoredValues(bytes);
        return bytes;
    }

    using ::PersistenceScope;

    struct AudioManagerFixture : TestFixtureBase
    {
        AudioManagerFixture()
        {
            output.output = audiokit::kOutputWavWriter;
            AudioManager::SetOutputOverrideForTests(&output);
            savedManager = GetManagerPtrFromContext(ManagerContext::kAudioManager);
        }
        ~AudioManagerFixture() override
        {
            // Goes before the deletions, so that the context never points to a destroyed manager.
            SetManagerPtrInContext(ManagerContext::kAudioManager, savedManager);
            for (AudioManager* manager : loaded)
                DestroySingleObject(manager);
            // The override points to a member of this fixture and must be dropped before that
            // member is gone.
            AudioManager::SetOutputOverrideForTests(nullptr);
            audiokit::restoreRecordDrivers();
        }

        // Loaded as from a file: read, consistency check, awake (which starts
        // the kit unless audio is disabled); then the context's manager.
        AudioManager* Load(const StoredAudioSettings& settings)
        {
            AudioManager::SetOutputOverrideForTests(&output);
            AudioManager* manager = static_cast<AudioManager*>(
                Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
            manager->Reset();
            // Keeps audio off until the read brings in the stored setting.
            manager->SetDisableAudio(true);
            ReadObjectFromVector(manager, StoreAudioSettings(settings), kNoTransferInstructionFlags);
            CompletedReadObjectFromVector(*manager);
            // The fixture owns each manager it loads; after several loads the latest is the
            // current one.
            loaded.push_back(manager);
            SetManagerPtrInContext(ManagerContext::kAudioManager, manager);
            return manager;
        }

        // Started on the WAV writer with blocks of `blockFrames`.
        AudioManager* Start(int blockFrames = 1024)
        {
            StoredAudioSettings settings;
            settings.dspBufferSize = blockFrames;
            return Load(settings);
        }

        AudioManager::OutputOverride output;
        Object* savedManager = nullptr;
        dynamic_array<AudioManager*> loaded;
    };
}
