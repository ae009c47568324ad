#pragma once
// Tests only: an audio manager on the stepped WAV writer (blocks of 512
// frames at 48 kHz, into a scratch file), mixer constants built from plain
// lists and their run times, and looping sounds of a constant value to play
// into the run time's groups.
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"
#include "Runtime/Audio/AudioTestFixtures.h"
#include "Runtime/Audio/mixer/AudioMixerConstantTestBuilder.h"
#include "Runtime/Audio/mixer/AudioMixerMemory.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <string>
#include <vector>

namespace mixertest
{
struct MixerRuntimeFixture : audiotest::AudioManagerFixture
{
    static constexpr int kBlock = 512;

    MixerRuntimeFixture() : allocator(kMemAudio)
    {
        output.driverData = folder.Path() + "/mixer.wav";
        audiotest::StoredAudioSettings settings;
        settings.dspBufferSize = kBlock;
        settings.sampleRate = 48000;
        manager = Load(settings);
        system = manager->GetFMODSystem();
    }
    ~MixerRuntimeFixture() override
    {
        for (size_t i = 0; i < memories.size(); ++i)
            audio::mixer::DestroyAudioMixerMemory(memories[i], *memoryConstants[i], system, allocator);
        for (audio::mixer::AudioMixerConstant* c : constants)
            audio::mixer::DestroyAudioMixerConstant(c, allocator);
        for (audiokit::Sound* sound : sounds)
            sound->release();
    }

    audio::mixer::AudioMixerConstant& Build(const TestMixer& m)
    {
        constants.push_back(BuildMixerConstant(m, allocator));
        return *constants.back();
    }

    audio::mixer::AudioMixerMemory& Create(const audio::mixer::AudioMixerConstant& constant, int start = 0,
                                           bool suspend = false)
    {
        memories.push_back(audio::mixer::CreateAudioMixerMemory(constant, system, allocator, start, suspend));
        memoryConstants.push_back(&constant);
        return *memories.back();
    }

    // Destroys a run time made by Create before the fixture does.
    void Destroy(audio::mixer::AudioMixerMemory& memory)
    {
        for (size_t i = 0; i < memories.size(); ++i)
            if (memories[i] == &memory)
            {
                audio::mixer::DestroyAudioMixerMemory(memories[i], *memoryConstants[i], system, allocator);
                memories.erase(memories.begin() + std::ptrdiff_t(i));
                memoryConstants.erase(memoryConstants.begin() + std::ptrdiff_t(i));
                return;
            }
    }

    // A looping mono sound of one value, playing into `group`.
    audiokit::Channel* PlayConstant(float value, audiokit::ChannelGroup* group)
    {
        return PlayLooping(std::vector<float>(4800, value), group);
    }

    // A looping mono sound of these samples at 48 kHz, playing into `group`.
    audiokit::Channel* PlayLooping(const std::vector<float>& samples, audiokit::ChannelGroup* group)
    {
        const std::vector<std::uint8_t> wav = audiokit_testing::MakeWav(1, 48000, 32, samples);
        const std::string path = folder.Path() + "/dc" + std::to_string(sounds.size()) + ".wav";
        audiokit_testing::WriteFileBytes(path, wav);
        audiokit::Sound* sound = nullptr;
        if (system->createSound(path.c_str(), audiokit::kModeSoftware | audiokit::kModeCreateSample | audiokit::kModeLoopNormal,
                                nullptr, &sound) != audiokit::kOK)
            return nullptr;
        sounds.push_back(sound);
        audiokit::Channel* channel = nullptr;
        system->playSound(audiokit::kChannelFree, sound, true, &channel);
        if (channel != nullptr)
        {
            channel->setChannelGroup(group);
            channel->setPaused(false);
        }
        return channel;
    }

    // The left channel of the mix written so far.
    std::vector<float> MixedLeft()
    {
        int channels = 0;
        const std::vector<float> mixed = audiokit_testing::ReadFloatWav(output.driverData, &channels);
        std::vector<float> left;
        for (size_t i = 0; channels > 0 && i + size_t(channels) <= mixed.size(); i += size_t(channels))
            left.push_back(mixed[i]);
        return left;
    }

    static std::string UnitName(audiokit::DSP* dsp)
    {
        char name[33] = {};
        if (dsp == nullptr || dsp->getInfo(name, nullptr, nullptr, nullptr, nullptr) != audiokit::kOK)
            return std::string();
        return name;
    }

    static std::string GroupName(audiokit::ChannelGroup* group)
    {
        char name[64] = {};
        if (group == nullptr || group->getName(name, int(sizeof(name))) != audiokit::kOK)
            return std::string();
        return name;
    }

    static audiokit::ChannelGroup* Parent(audiokit::ChannelGroup* group)
    {
        audiokit::ChannelGroup* parent = nullptr;
        if (group != nullptr)
            group->getParentGroup(&parent);
        return parent;
    }

    // The units of a group's chain, from the first processed to the last.
    static std::vector<std::string> Chain(audiokit::ChannelGroup* group)
    {
        std::vector<std::string> names;
        audiokit::DSP* at = nullptr;
        if (group == nullptr || group->getDSPHead(&at) != audiokit::kOK)
            return names;
        audiokit::DSP* below = nullptr;
        while (at->getInput(0, &below, nullptr) == audiokit::kOK && below != nullptr)
        {
            const std::string name = UnitName(below);
            if (name == "ChannelGroup Input" || name == "ChannelGroup")
                break; // the group's input, or a channel group fed directly
            names.insert(names.begin(), name);
            at = below;
            below = nullptr;
        }
        return names;
    }

    logtest::TemporaryFolder folder;
    audio::mixer::AudioMixerAllocator allocator;
    AudioManager* manager = nullptr;
    audiokit::System* system = nullptr;
    std::vector<audio::mixer::AudioMixerConstant*> constants;
    std::vector<audio::mixer::AudioMixerMemory*> memories;
    std::vector<const audio::mixer::AudioMixerConstant*> memoryConstants;
    std::vector<audiokit::Sound*> sounds;
};
} // namespace mixertest
