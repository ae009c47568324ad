// Voices of sounds that render as they play (tracker music opened as a
// sample): each channel renders from a decoder of its own into a ring the
// streaming thread keeps filled, and a freed channel's voice is released
// only once the mixer and the streaming thread are past it.
#include "Platform/AudioKit/AudioKitInternal.h"

#include <algorithm>

namespace audiokit
{
namespace detail
{
VoiceStream* MakeVoiceStream(SystemImpl* sys, SoundImpl* snd)
{
    std::unique_ptr<Decoder> decoder;
    TrackerInfo info;
    if (MakeTrackerDecoderFromBytes(snd->module->bytes.data(), snd->module->bytes.size(), sys->sampleRate, &decoder,
                                    &info) != kOK)
        return nullptr;
    VoiceStream* voice = KitNew<VoiceStream>();
    if (!voice)
        return nullptr;
    voice->decoder = std::move(decoder);
    if (!AllocateStreamRing(voice->ring, sys, snd))
    {
        KitDelete(voice);
        return nullptr;
    }
    voice->ring.loop = (snd->mode & (kModeLoopNormal | kModeLoopBidi)) != 0;
    voice->ring.loopStart = snd->loopStart;
    std::lock_guard<std::mutex> decode(voice->ring.decodeMutex);
    FillRing(voice->ring, *voice->decoder, true, 0);
    return voice;
}

StreamRing* ChannelRing(const ChannelSlot& slot)
{
    if (slot.voice)
        return &slot.voice->ring;
    if (slot.sound && slot.sound->isStream)
        return slot.sound->ring;
    return nullptr;
}

void SystemImpl::retireVoice(VoiceStream* voice)
{
    if (!voice)
        return;
    trimHeapSoon();
    // Under the lock no block starts rendering, and the streaming thread
    // counts itself in before it lets go of the lock.
    if (!mixInFlight.load() && voice->users.load() == 0)
        KitDelete(voice);
    else
        retiredVoices.push_back(voice);
}

void SystemImpl::freeRetiredVoices()
{
    if (mixInFlight.load())
        return;
    auto unused = [this](VoiceStream* voice) {
        if (voice->users.load() != 0)
            return false;
        KitDelete(voice);
        trimHeapSoon();
        return true;
    };
    retiredVoices.erase(std::remove_if(retiredVoices.begin(), retiredVoices.end(), unused), retiredVoices.end());
}

Result RenderModulePrefix(SoundImpl* snd, uint64_t end)
{
    const uint64_t frameBytes = uint64_t(snd->channels) * sizeof(float);
    const uint64_t frames = std::min(snd->lengthFrames, (end + frameBytes - 1) / frameBytes);
    if (snd->data.size() >= frames * frameBytes)
        return kOK;
    if (frames > kTrackerMaxSampleSeconds * uint64_t(snd->system->sampleRate))
        return kErrMemory;
    std::unique_ptr<Decoder> dec;
    TrackerInfo info;
    Result r = MakeTrackerDecoderFromBytes(snd->module->bytes.data(), snd->module->bytes.size(),
                                           snd->system->sampleRate, &dec, &info);
    if (r != kOK)
        return r;
    // The render's length is known before the buffer is made: one allocation.
    KitBuffer rendered(kMemorySampleData);
    if (!rendered.allocate(frames * frameBytes))
        return kErrMemory;
    float* out = reinterpret_cast<float*>(rendered.data());
    uint64_t done = 0;
    while (done < frames)
    {
        const int64_t n = dec->read(out + done * uint64_t(snd->channels), frames - done);
        if (n <= 0)
            break;
        done += uint64_t(n);
    }
    if (done != frames)
        return kErrFileBad;
    swap(rendered, snd->data);
    return kOK;
}
} // namespace detail
} // namespace audiokit
