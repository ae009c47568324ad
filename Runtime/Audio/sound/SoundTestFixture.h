#pragma once
// Tests only: a kit system on the stepped WAV-writer output (no file, no
// device) with a sound manager over it, and helpers that write the kit's
// banks and WAV files into a temporary folder.
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Audio/AudioKitCallbacks.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Testing/EventWait.h"
#include <cstdint>
#include <string>
#include <vector>

class SoundKitFixture : public TestFixtureBase
{
public:
    explicit SoundKitFixture(int maxChannels = 64)
    {
        audiokit::systemCreate(&system);
        if (system != nullptr)
        {
            system->setOutput(audiokit::kOutputWavWriter);
            // Every file through the virtual file system, as the audio manager's system.
            system->setFileSystem(&AudioKitFileOpen, &AudioKitFileClose, &AudioKitFileRead, &AudioKitFileSeek, nullptr,
                                  nullptr, -1);
            system->init(maxChannels, audiokit::kInitNormal, nullptr);
        }
        manager = NORVO_NEW(SoundManager, kMemAudio)(system);
        liveInstancesAtStart = SoundHandle::Instance::GetLiveCount();
    }
    ~SoundKitFixture() override
    {
        NORVO_DELETE(manager, kMemAudio);
        if (system != nullptr)
            system->release();
    }

    // A file holding `padding` zero bytes and then `bytes`; the resource
    // range covers `bytes`.
    StreamedResource WriteResource(const std::string& name, const std::vector<std::uint8_t>& bytes,
                                   std::uint64_t padding = 0)
    {
        std::vector<std::uint8_t> file(size_t(padding), 0);
        file.insert(file.end(), bytes.begin(), bytes.end());
        StreamedResource resource;
        std::string path = folder / name;
        audiokit_testing::WriteFileBytes(path, file);
        resource.m_Source = path.c_str();
        resource.m_Offset = padding;
        resource.m_Size = bytes.size();
        return resource;
    }

    // A bank of one 16-bit mono WAV entry per sample list.
    static std::vector<std::uint8_t> Bank16(const std::vector<std::vector<std::int16_t> >& entries, int rate = 48000)
    {
        std::vector<audiokit_testing::BankEntry> bank;
        for (const std::vector<std::int16_t>& samples : entries)
        {
            audiokit_testing::BankEntry entry;
            entry.type = audiokit::kSoundTypeWAV;
            entry.channels = 1;
            entry.rate = rate;
            entry.data = audiokit_testing::MakeWav16(1, rate, samples);
            bank.push_back(entry);
        }
        return audiokit_testing::MakeBank(bank);
    }

    // Updates the manager and the kit until pred holds (the bound of an
    // event at most: the kit opens non-blocking sounds on its own thread).
    template<class Pred>
    bool UpdateUntil(Pred pred)
    {
        return testwait::StepUntil(
            [&] {
                manager->Update();
                system->update();
            },
            pred);
    }

    int ChannelsPlaying()
    {
        int playing = -1;
        system->getChannelsPlaying(&playing);
        return playing;
    }

    static const std::uint32_t kSampleMode = audiokit::kModeSoftware | audiokit::kModeCreateSample;

    logtest::TemporaryFolder folder;
    audiokit::System* system = nullptr;
    SoundManager* manager = nullptr;
    int liveInstancesAtStart = 0;
};
