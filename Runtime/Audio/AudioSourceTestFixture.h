#pragma once
// Tests only: an audio manager on the stepped WAV writer (optionally into a
// file), a time manager, game objects with sources and listeners built in
// code, and clips of given samples read from a bank in a scratch folder.
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/AudioTestFixtures.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstdint>
#include <string>
#include <vector>

namespace audiotest
{
    struct AudioSourceFixture : AudioManagerFixture
    {
        AudioSourceFixture()
        {
            savedTime = GetManagerPtrFromContext(ManagerContext::kTimeManager);
            time = NewTestObject<TimeManager>(true);
            SetManagerPtrInContext(ManagerContext::kTimeManager, time);
            time->SetDeltaTimeHack(0.5f);
        }
        ~AudioSourceFixture() override
        {
            for (Norvo::GameObject* gameObject : objects)
                DestroyObjectHighLevel(gameObject, true);
            for (AudioClip* clip : clips)
                DestroySingleObject(clip);
            SetManagerPtrInContext(ManagerContext::kTimeManager, savedTime);
        }

        // The kit on the WAV writer at 48 kHz; into a file when named.
        AudioManager* StartKit(int blockFrames = 1024, const char* wavName = nullptr, float rolloffScale = 1.0f)
        {
            if (wavName != nullptr)
                output.driverData = folder.Path() + "/" + wavName;
            StoredAudioSettings settings;
            settings.dspBufferSize = blockFrames;
            settings.sampleRate = 48000;
            settings.rolloffScale = rolloffScale;
            return Load(settings);
        }

        // Destroys the objects and closes the managers' kits now, before the
        // test reads what they wrote.
        void CloseKit()
        {
            SetManagerPtrInContext(ManagerContext::kAudioManager, savedManager);
            for (Norvo::GameObject* gameObject : objects)
                DestroyObjectHighLevel(gameObject, true);
            objects.clear();
            for (AudioManager* loadedManager : loaded)
                DestroySingleObject(loadedManager);
            loaded.clear();
        }

        Norvo::GameObject& NewObject(const char* name, const char* component)
        {
            Norvo::GameObject& gameObject = CreateGameObject(name, "Transform", component, nullptr);
            objects.push_back(&gameObject);
            return gameObject;
        }

        AudioSource& NewSource(const char* name = "Source")
        {
            Norvo::GameObject& gameObject = NewObject(name, "AudioSource");
            AudioSource* source = static_cast<AudioSource*>(gameObject.QueryComponentImplementation(AudioSource::kClassID));
            source->SetPlayOnAwake(false);
            return *source;
        }

        AudioListener& NewListener(const char* name = "Listener")
        {
            Norvo::GameObject& gameObject = NewObject(name, "AudioListener");
            return *static_cast<AudioListener*>(gameObject.QueryComponentImplementation(AudioListener::kClassID));
        }

        static void MoveTo(Norvo::Component& component, const Vector3f& position)
        {
            component.GetGameObjectPtr()->GetTransformPtr()->SetPosition(position);
        }

        // A clip of a stored file at 48 kHz with the load type, read from a
        // bank (tracker music when the type is one), loaded.
        AudioClip& NewStoredClip(audiokit::SoundType type, const std::vector<std::uint8_t>& bytes, int channels,
                                 float seconds, int loadType)
        {
            audiokit_testing::BankEntry entry;
            entry.type = type;
            entry.data = bytes;
            const bool tracker = type == audiokit::kSoundTypeIT || type == audiokit::kSoundTypeXM ||
                                 type == audiokit::kSoundTypeS3M || type == audiokit::kSoundTypeMOD;
            return NewClipOfBank(audiokit_testing::MakeBank({entry}), "stored", channels, seconds, loadType, tracker);
        }

        // A clip of a bank's entry (the first unless named) at 48 kHz, the
        // bank written to a file of the name, loaded.
        AudioClip& NewClipOfBank(const std::vector<std::uint8_t>& bank, const std::string& name, int channels,
                                 float seconds, int loadType, bool tracker, int entry = 0)
        {
            const std::string path = folder.Path() + "/" + name + std::to_string(clips.size()) + ".resource";
            audiokit_testing::WriteFileBytes(path, bank);
            return NewClipOfBankFile(path, bank.size(), name, channels, seconds, loadType, tracker, entry);
        }

        // A clip of an entry of the bank already written to `path`.
        AudioClip& NewClipOfBankFile(const std::string& path, std::size_t bankBytes, const std::string& name,
                                     int channels, float seconds, int loadType, bool tracker, int entry)
        {
            AudioClip* clip =
                static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
            clip->Reset();
            clip->SetName(name.c_str());
            clip->SetFormat(channels, 48000, 16, seconds);
            clip->SetTrackerFormat(tracker);
            clip->SetLoadType(loadType);
            clip->SetSubsoundIndex(entry);
            StreamedResource resource;
            resource.m_Source = path.c_str();
            resource.m_Size = bankBytes;
            clip->SetResource(resource);
            clip->AwakeFromLoad(kAwakeDefault);
            clips.push_back(clip);
            return *clip;
        }

        // A mono 16-bit clip of the samples at `rate`, loaded.
        AudioClip& NewClip(const std::vector<std::int16_t>& samples, int rate = 48000)
        {
            audiokit_testing::BankEntry entry;
            entry.type = audiokit::kSoundTypeWAV;
            entry.channels = 1;
            entry.rate = rate;
            entry.data = audiokit_testing::MakeWav16(1, rate, samples);
            const std::vector<std::uint8_t> bank = audiokit_testing::MakeBank({entry});
            const std::string path = folder.Path() + "/clip" + std::to_string(clips.size()) + ".resource";
            audiokit_testing::WriteFileBytes(path, bank);
            AudioClip* clip =
                static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
            clip->Reset();
            clip->SetName("clip");
            clip->SetFormat(1, rate, 16, float(samples.size()) / float(rate));
            StreamedResource resource;
            resource.m_Source = path.c_str();
            resource.m_Offset = 0;
            resource.m_Size = bank.size();
            clip->SetResource(resource);
            clip->AwakeFromLoad(kAwakeDefault);
            clips.push_back(clip);
            return *clip;
        }

        // Closes the kit and reads the file it wrote: interleaved stereo
        // floats, empty unless it holds two channels and `frames` frames.
        std::vector<float> CloseKitAndReadStereo(size_t frames)
        {
            CloseKit();
            int channels = 0;
            int rate = 0;
            std::vector<float> mixed = audiokit_testing::ReadFloatWav(output.driverData, &channels, &rate);
            if (channels != 2 || mixed.size() < frames * 2)
                mixed.clear();
            return mixed;
        }

        // One audio frame: the mixer runs `blocks` blocks, then the manager updates.
        void Frame(AudioManager& manager, unsigned blocks = 1)
        {
            if (blocks != 0)
                manager.GetFMODSystem()->stepOutput(blocks);
            manager.Update();
            manager.UpdateSoundManager();
        }

        // That many new sources, each playing the clip.
        std::vector<AudioSource*> PlayOnNewSources(AudioClip& clip, int count)
        {
            std::vector<AudioSource*> sources;
            for (int i = 0; i < count; ++i)
            {
                sources.push_back(&NewSource());
                sources.back()->SetAudioClip(&clip);
                sources.back()->Play();
            }
            return sources;
        }

        static int CountPlaying(const std::vector<AudioSource*>& sources)
        {
            int playing = 0;
            for (AudioSource* source : sources)
                playing += source->IsPlaying() ? 1 : 0;
            return playing;
        }

        // One frame of the player: the audio frame, then the memory manager's
        // upkeep (frees other threads made of main-thread blocks).
        void PlayerFrame(AudioManager& manager, unsigned blocks)
        {
            Frame(manager, blocks);
            GetMemoryManager().FrameMaintenance(false);
        }

        // The name of a kit group.
        static std::string GroupName(audiokit::ChannelGroup* group)
        {
            char name[64] = {};
            if (group == nullptr || group->getName(name, int(sizeof(name))) != audiokit::kOK)
                return std::string();
            return name;
        }

        static std::string ParentName(audiokit::ChannelGroup* group)
        {
            audiokit::ChannelGroup* parent = nullptr;
            if (group == nullptr || group->getParentGroup(&parent) != audiokit::kOK)
                return std::string();
            return GroupName(parent);
        }

        static std::uint64_t StartDelay(const AudioSource& source)
        {
            std::uint32_t hi = 0;
            std::uint32_t lo = 0;
            SoundChannelInstance* channel = source.GetMainChannel().GetInstance();
            if (channel == nullptr)
                return 0;
            channel->getDelay(audiokit::kDelayTypeDSPClockStart, &hi, &lo);
            return (std::uint64_t(hi) << 32) | lo;
        }

        logtest::TemporaryFolder folder;
        Object* savedTime = nullptr;
        TimeManager* time = nullptr;
        std::vector<Norvo::GameObject*> objects;
        std::vector<AudioClip*> clips;
    };
}
