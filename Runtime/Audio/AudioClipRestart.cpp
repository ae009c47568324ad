// A clip across a restart of the kit: the samples that no file gives back
// (those a script wrote, and those of a sample made in code) are read out of
// the old sound before the kit closes and written into the reopened one.
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioClipLegacyData.h"

#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // A clip from data that loads in the background reopens on the kit's
    // worker; the restart waits for it this many milliseconds at most.
    constexpr int kMostMillisecondsToReopen = 5000;

    bool AwaitReopenedSound(const SoundHandle& sound)
    {
        SoundManager* manager = GetSoundManager();
        for (int waited = 0; manager != nullptr && waited <= kMostMillisecondsToReopen; ++waited)
        {
            const SoundHandleShared::LoadState state = SoundHandleAPI::GetLoadState(sound);
            if (state == SoundHandleShared::kLoaded)
                return true;
            if (state == SoundHandleShared::kFailed || state == SoundHandleShared::kUnloaded ||
                !manager->AwaitLoading(sound.GetInstance()))
                return false;
            if (SoundHandleAPI::GetLoadState(sound) != SoundHandleShared::kLoaded)
                Thread::Sleep(0.001);
        }
        return false;
    }
}

bool AudioClip::HoldsSamplesNoFileGivesBack() const
{
    if (m_ScriptWroteSamples)
        return true;
    return m_LegacyData != nullptr && m_LegacyData->m_IsUserSound && !m_LegacyData->m_UserStream;
}

void AudioClip::KeepSamplesAcrossRestart()
{
    m_SamplesAcrossRestart.clear();
    if (!HoldsSamplesNoFileGivesBack() || !m_Sound.IsValid())
        return;
    const std::uint32_t frames = SoundHandleAPI::GetLengthPCM(m_Sound);
    const int channels = SoundHandleAPI::GetNumChannels(m_Sound);
    if (frames == 0 || channels <= 0)
        return;
    // As many as the kit held for the sound, which it bounds.
    m_SamplesAcrossRestart.resize(std::size_t(frames) * std::size_t(channels));
    if (!SoundHandleAPI::GetData(m_Sound, m_SamplesAcrossRestart.data(), frames, 0))
        m_SamplesAcrossRestart.clear();
}

void AudioClip::RestoreSamplesKeptAcrossRestart()
{
    if (m_SamplesAcrossRestart.empty())
        return;
    std::vector<float> samples;
    samples.swap(m_SamplesAcrossRestart);
    // A kit that did not come back leaves audio disabled: no clip plays again.
    if (IsAudioDisabledForClips())
        return;
    const bool reopened = AwaitReopenedSound(m_Sound);
    // Read once it is open: a sound still opening tells no channel count.
    const int channels = reopened ? SoundHandleAPI::GetNumChannels(m_Sound) : 0;
    const bool restored = channels > 0 &&
                          SoundHandleAPI::SetData(m_Sound, samples.data(),
                                                  std::uint32_t(samples.size() / std::size_t(channels)), 0);
    if (!restored)
    {
        ErrorStringObject(
            Format("AudioClip '%s' did not open again after the audio restart; the samples it held are lost",
                   GetName()),
            this);
        return;
    }
    // Still changed by a script, as before the restart.
    if (SoundManager* manager = m_ScriptWroteSamples ? GetSoundManager() : nullptr)
        manager->RegisterModifiedClip(this);
}
