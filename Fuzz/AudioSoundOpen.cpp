// Sound bytes through the audio kit's readers (WAV, Ogg Vorbis, our "NSB1"
// bank), opened from memory as a sample, as a stream and as a bank, then
// played for two blocks and their samples locked.
//   the whole input: the sound file's bytes
#include "Fuzz/FuzzTarget.h"
#include "Platform/AudioKit/AudioKit.h"

#include <cstdlib>

namespace
{
    audiokit::System* FuzzAudioSystem()
    {
        static audiokit::System* system = [] {
            audiokit::System* s = nullptr;
            audiokit::systemCreate(&s);
            s->setOutput(audiokit::kOutputWavWriter);
            s->init(8, audiokit::kInitNormal, nullptr);
            // Its threads end before the process does.
            std::atexit([] { FuzzAudioSystem()->release(); });
            return s;
        }();
        return system;
    }

    void PlayAndRelease(audiokit::System* system, audiokit::Sound* sound)
    {
        int subs = 0;
        sound->getNumSubSounds(&subs);
        for (int i = 0; i < subs; ++i)
        {
            audiokit::Sound* sub = nullptr;
            if (sound->getSubSound(i, &sub) == audiokit::kOK)
                PlayAndRelease(system, sub);
        }
        audiokit::Channel* channel = nullptr;
        if (system->playSound(audiokit::kChannelFree, sound, false, &channel) == audiokit::kOK)
        {
            channel->setFrequency(96000.0f);
            system->stepOutput(2);
            channel->stop();
        }
        void* p1 = nullptr;
        void* p2 = nullptr;
        unsigned int l1 = 0, l2 = 0;
        if (sound->lock(0, 4096, &p1, &p2, &l1, &l2) == audiokit::kOK)
            sound->unlock(p1, p2, l1, l2);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    audiokit::System* system = FuzzAudioSystem();
    const audiokit::Mode base = audiokit::kModeSoftware | audiokit::kModeOpenMemoryPoint;
    const audiokit::Mode modes[] = {base | audiokit::kModeCreateSample, base | audiokit::kModeCreateStream,
                                    base | audiokit::kModeCreateSample};
    for (int i = 0; i < 3; ++i)
    {
        audiokit::CreateSoundExInfo ex{};
        ex.cbsize = audiokit::kCreateSoundExInfoSize;
        ex.length = size;
        ex.suggestedsoundtype = i == 2 ? audiokit::kSoundTypeBank : audiokit::kSoundTypeUnknown;
        audiokit::Sound* sound = nullptr;
        if (system->createSound(reinterpret_cast<const char*>(data), modes[i], &ex, &sound) != audiokit::kOK)
            continue;
        PlayAndRelease(system, sound);
        sound->release();
    }
    system->update();
    return 0;
}
