// One-shots, the scheduled start and end on the kit's clock, the filter
// chain in the wet group and the two taps of the dry group.
#include "Runtime/Audio/AudioSource.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Threads/AtomicOps.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>

// Gives the clip a channel of its own next to the main one, so it neither stops nor replaces what
// Play started.
void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled())
        return;
    if (!IsAddedToManager())
    {
        DebugStringToFile("Can not play a disabled audio source", 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    // The groups must exist before the channel is put in the dry group and the filters go into the
    // wet one.
    CreateFMODGroups();
    ResumeOutputMixer();
    if (clip.GetLoadState() == SoundHandleShared::kUnloaded)
        clip.LoadAudioData();
    SoundChannel channel = clip.AllocateChannel(true, 0);
    SoundChannelInstance* instance = channel.GetInstance();
    if (instance == nullptr)
        return;
    // From here the shot holds the channel handle. It is deleted in UnbindFromChannelInstance once
    // its channel is let go.
    OneShot* shot = NORVO_NEW(OneShot, kMemAudio)(channel);
    AtomicIncrement(&clip.m_PlayCount);
    instance->m_IsOneShot = 1;
    instance->m_OneShotVolume = volumeScale;
    // The one-shot flag and its scale are set first, so that this volume update can take them into
    // account.
    instance->UpdateVolume();
    instance->SetLoop(false);
    instance->m_AudioSource = this;
    ApplyFilters();
    if (m_DryGroup != nullptr)
        instance->setChannelGroup(m_DryGroup);
    const Vector3f position = GetWorldPosition();
    const audiokit::Vector pos = {position.x, position.y, position.z};
    instance->set3DAttributes(&pos, nullptr);
    m_OneShots.push_back(shot->node);
    AssignProps();
    manager->AddAudioSource(this);
    // The pause flag belongs to the source, not to one sound: a one-shot on a paused source clears
    // it for the source as a whole.
    m_IsPaused = false;
    UpdatePauseState();
}

// Drops the source's hold on a channel, whether it is the main one or a one-shot's. A channel
// found in neither place changes nothing.
void AudioSource::UnbindFromChannelInstance(SoundChannelInstance* channel)
{
    if (channel == nullptr)
        return;
    if (channel == m_Channel.GetInstance())
    {
        m_Channel.Release();
        m_Channel = SoundChannel();
        // The delay flags describe the channel just released. Left set, they would make a later
        // unpause shift delays on its successor.
        m_HasScheduledStartDelay = false;
        m_HasScheduledEndDelay = false;
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->UnScheduleSource(this);
        return;
    }
    for (List<ListNode<OneShot> >::iterator it = m_OneShots.begin(); it != m_OneShots.end();)
    {
        // The iterator moves on first, because the shot and the list node inside it may be deleted
        // below.
        OneShot* shot = (*it++).GetData();
        if (shot->channel.GetInstance() != channel)
            continue;
        // The node leaves the list before the shot is deleted, or the list would point into freed
        // memory.
        shot->node.RemoveFromList();
        shot->channel.Release();
        NORVO_DELETE(shot, kMemAudio);
    }
}

// Applies to the main channel. Without one nothing is remembered, so a channel must exist before a
// time is set.
void AudioSource::SetScheduledDelay(double time, audiokit::DelayType type)
{
    SoundChannelInstance* channel = m_Channel.GetInstance();
    AudioManager* manager = GetAudioManagerPtr();
    if (channel == nullptr || manager == nullptr)
        return;
    if (type == audiokit::kDelayTypeDSPClockStart)
        m_HasScheduledStartDelay = true;
    else
        m_HasScheduledEndDelay = true;
    const std::uint64_t clock = manager->ClockOfDSPTime(time);
    // The kit takes the 64-bit clock as two halves: 4294967301 is passed as high 1 and low 5.
    channel->setDelay(type, std::uint32_t(clock >> 32), std::uint32_t(clock));
}

void AudioSource::SetScheduledStartTime(double time)
{
    SetScheduledDelay(time, audiokit::kDelayTypeDSPClockStart);
}

void AudioSource::SetScheduledEndTime(double time)
{
    SetScheduledDelay(time, audiokit::kDelayTypeDSPClockEnd);
}

// Moves pending start and end times later by the length of a global pause, given in clock ticks.
void AudioSource::CorrectScheduledTimeAfterUnpause(std::uint64_t delta)
{
    SoundChannelInstance* channel = m_Channel.GetInstance();
    if (channel == nullptr)
        return;
    const audiokit::DelayType types[2] = {audiokit::kDelayTypeDSPClockStart, audiokit::kDelayTypeDSPClockEnd};
    const bool wanted[2] = {m_HasScheduledStartDelay, m_HasScheduledEndDelay};
    for (int i = 0; i < 2; ++i)
    {
        // A delay that was not scheduled is skipped, or the shift would give it a time of its own.
        if (!wanted[i])
            continue;
        std::uint32_t hi = 0;
        std::uint32_t lo = 0;
        channel->getDelay(types[i], &hi, &lo);
        // Joined to 64 bits before adding, so a carry reaches the high half: low 4294967295 plus 1
        // becomes high 1, low 0.
        const std::uint64_t clock = ((std::uint64_t(hi) << 32) | lo) + delta;
        channel->setDelay(types[i], std::uint32_t(clock >> 32), std::uint32_t(clock));
    }
}

// Appends units in component order and tells whether this call added one, whatever the vector held
// before. With create false, script behaviours are asked just for units they already have.
bool AudioSource::GetFilterComponents(std::vector<audiokit::DSP*>& dsps, bool create) const
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return false;
    const size_t before = dsps.size();
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Norvo::Component* component = gameObject->GetComponentPtrAtIndex(i);
        audiokit::DSP* dsp = nullptr;
        if (AudioFilter* filter = dynamic_cast<AudioFilter*>(component))
            dsp = filter->GetDSP();
        else if (MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(component))
            dsp = static_cast<audiokit::DSP*>(create ? behaviour->GetOrCreateDSP() : behaviour->GetDSP());
        if (dsp != nullptr)
            dsps.push_back(dsp);
    }
    return dsps.size() > before;
}

void AudioSource::ApplyFilters()
{
    if (m_WetGroup == nullptr)
        return;
    std::vector<audiokit::DSP*> dsps;
    GetFilterComponents(dsps, true);
    for (audiokit::DSP* dsp : dsps)
    {
        // This unit is the sound being played on a channel, not an effect on it, so it stays out
        // of the chain.
        if (dsp == m_PlayingDSP)
            continue;
        // Detached first, because this runs on every start and the unit may still sit in the chain
        // from the last one.
        AUDIO_KIT_CHECK(dsp->remove());
        AUDIO_KIT_CHECK(m_WetGroup->addDSP(dsp, nullptr));
    }
}

// Without a dry group, as before the first play or after Cleanup, the caller gets silence instead
// of an untouched buffer. A negative count fills nothing.
void AudioSource::GetOutputData(float* samples, int numSamples, int channelOffset)
{
    if (m_DryGroup == nullptr)
    {
        std::fill(samples, samples + std::max(0, numSamples), 0.0f);
        return;
    }
    AUDIO_KIT_CHECK(m_DryGroup->getWaveData(samples, numSamples, channelOffset));
}

void AudioSource::GetSpectrumData(float* samples, int numSamples, int channelOffset, audiokit::DSPFFTWindow window)
{
    // Same rule as for the output data: no group yields a spectrum of zeros.
    if (m_DryGroup == nullptr)
    {
        std::fill(samples, samples + std::max(0, numSamples), 0.0f);
        return;
    }
    AUDIO_KIT_CHECK(m_DryGroup->getSpectrum(samples, numSamples, channelOffset, window));
}
