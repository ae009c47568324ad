// The source's transport: Play, Stop, Pause, the global pause, IsPlaying,
// and the routing of its groups.
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/MovieAudioHooks.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioEffectHost.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioMixerRouting.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogUtility.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // Null until a table is set. Users of the table test both the pointer and the entry they call.
    const AudioMixerRouting* s_AudioMixerRouting = nullptr;

    // Lets ConfigureFMODGroups see whether a group already hangs where it should.
    audiokit::ChannelGroup* AudioSourceParentOf(audiokit::ChannelGroup* group)
    {
        audiokit::ChannelGroup* parent = nullptr;
        AUDIO_KIT_CHECK(group->getParentGroup(&parent));
        return parent;
    }
}

// Keeps the pointer and not a copy, so the table must outlive its use here.
void SetAudioMixerRouting(const AudioMixerRouting* routing)
{
    s_AudioMixerRouting = routing;
}

const AudioMixerRouting* GetAudioMixerRouting()
{
    return s_AudioMixerRouting;
}

void AudioSource::ResumeOutputMixer() const
{
    // An instance ID of 0 means no mixer group is assigned.
    const int group = m_OutputAudioMixerGroup.GetInstanceID();
    if (group != 0 && s_AudioMixerRouting != nullptr && s_AudioMixerRouting->resumeProcessing != nullptr)
        s_AudioMixerRouting->resumeProcessing(group);
}

// Can run before each start: it creates just what is missing, then refreshes routing and
// parameters. A changed spatialize setting also takes effect here, by releasing the unit or making
// one.
void AudioSource::CreateFMODGroups()
{
    AudioManager* manager = GetAudioManagerPtr();
    audiokit::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    if (system == nullptr)
        return;
    if (m_DryGroup == nullptr)
        AUDIO_KIT_CHECK(system->createChannelGroup("ASrcDryGroup", &m_DryGroup));
    if (m_WetGroup == nullptr)
        AUDIO_KIT_CHECK(system->createChannelGroup("ASrcWetGroup", &m_WetGroup));
    if (!m_Spatialize)
        ReleaseSpatializer();
    else if (m_SpatializerDSP == nullptr && m_DryGroup != nullptr)
    {
        // A project that names no spatializer plays its sources unspatialized
        // without a word; one whose named plug-in is missing or refuses is
        // told once per scene, not on every Play of every source.
        AudioEffectInternalDefinition* definition = manager->GetCurrentSpatializerDefinition();
        if (definition != nullptr)
            m_SpatializerDSP = definition->CreateDSP(system, nullptr, nullptr, &m_SpatializerData);
        if (m_SpatializerDSP != nullptr)
        {
            // Another plug-in may refuse what the last one took: those stay unset.
            for (const SpatializerFloat& kept : m_SpatializerFloats)
                m_SpatializerDSP->setParameter(kept.index, kept.value);
            // Attached after the kept parameters are set, so the unit does not start work with its
            // defaults. On the dry group it processes the source's main channel and one-shots
            // together.
            AUDIO_KIT_CHECK(m_DryGroup->addDSP(m_SpatializerDSP, nullptr));
        }
        else if (!manager->GetSpatializerPlugin().empty())
            LogRepeatingStringWithFlags(
                "Failed to initialize spatializer. No plugin has been selected. Please check that "
                "the project audio settings and the plugin importer settings have been set up "
                "correctly.",
                kLogModeWarning);
    }
    ConfigureFMODGroups();
    // Fills the new spatializer's block for channels that already play; with none it returns at
    // once.
    UpdateParameters();
}

// Clears the unit and its data block together, since the code that uses the spatializer tests
// these two pointers. Without a unit it has no effect.
void AudioSource::ReleaseSpatializer()
{
    // The block belongs to the unit and goes with it.
    m_SpatializerData = nullptr;
    if (m_SpatializerDSP != nullptr)
        AUDIO_KIT_CHECK(m_SpatializerDSP->release());
    m_SpatializerDSP = nullptr;
}

// Builds the path from dry group to wet group to target. With effects bypassed the dry group goes
// straight to the target and the filters in the wet group are left out.
void AudioSource::ConfigureFMODGroups()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (m_DryGroup == nullptr || m_WetGroup == nullptr || manager == nullptr)
        return;
    // An output group that yields no kit group routes as if none were set.
    audiokit::ChannelGroup* target = nullptr;
    const int outputGroup = m_OutputAudioMixerGroup.GetInstanceID();
    if (outputGroup != 0 && s_AudioMixerRouting != nullptr && s_AudioMixerRouting->getGroup != nullptr)
        target = s_AudioMixerRouting->getGroup(outputGroup);
    // A mixer group found above takes precedence over both listener flags. Otherwise one flag
    // picks the branch with or without effects, and the other picks whether the listener's volume
    // applies.
    if (target == nullptr && m_BypassListenerEffects)
        target = m_IgnoreListenerVolume ? manager->GetChannelGroup_NoFX_IgnoreVolume()
                                        : manager->GetChannelGroup_NoFX_UseVolume();
    else if (target == nullptr)
        target = m_IgnoreListenerVolume ? manager->GetChannelGroup_FX_IgnoreVolume()
                                        : manager->GetChannelGroup_FX_UseVolume();
    if (target == nullptr)
        return;
    if (m_BypassEffects)
    {
        // The parent is compared first, so a repeated start does not attach a group again where it
        // already sits.
        if (AudioSourceParentOf(m_DryGroup) != target)
            AUDIO_KIT_CHECK(target->addGroup(m_DryGroup));
    }
    else
    {
        if (AudioSourceParentOf(m_DryGroup) != m_WetGroup)
            AUDIO_KIT_CHECK(m_WetGroup->addGroup(m_DryGroup));
        if (AudioSourceParentOf(m_WetGroup) != target)
            AUDIO_KIT_CHECK(target->addGroup(m_WetGroup));
    }
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Norvo::Component* component = gameObject->GetComponentPtrAtIndex(i);
        AudioFilter* filter = dynamic_cast<AudioFilter*>(component);
        if (filter == nullptr)
            continue;
        // Built-in filters are also switched off on bypass. Filters from script behaviours are not
        // touched here; they depend on the routing alone.
        if (audiokit::DSP* dsp = filter->GetDSP())
            AUDIO_KIT_CHECK(dsp->setActive(!m_BypassEffects));
    }
}

// Resumes a paused channel, or else starts afresh: the old main channel is stopped, a new one
// comes from the clip, its movie or a script filter, and the manager is given the start time.
void AudioSource::Play(double time)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled())
        return;
    if (!IsAddedToManager())
    {
        DebugStringToFile("Can not play a disabled audio source", 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    CreateFMODGroups();
    ResumeOutputMixer();
    AudioClip* clip = GetAudioClip();
    if (clip != nullptr && clip->GetLoadState() == SoundHandleShared::kUnloaded)
        clip->LoadAudioData();

    if (SoundChannelInstance* channel = m_Channel.GetInstance())
    {
        channel->setChannelGroup(m_DryGroup);
        // The channel's flag is also set by the global pause. In that case the source's own pause
        // is lifted, but UpdatePauseState keeps the channel held until the global one ends.
        if (channel->m_Paused)
        {
            // A paused source resumes where it stopped.
            AssignProps();
            m_IsPaused = false;
            UpdatePauseState();
            return;
        }
        // One-shots keep sounding when the main sound restarts.
        Stop(false);
    }

    if (!m_Channel.IsValid())
    {
        if (clip != nullptr)
        {
            m_Channel = clip->AllocateChannel(true, 0);
            if (SoundChannelInstance* channel = m_Channel.GetInstance())
            {
                AtomicIncrement(&clip->m_PlayCount);
                channel->m_AudioSource = this;
            }
        }
        else
            PlayFilterWithoutClip();
    }

    // For a movie clip the channel allocated above is replaced by one on the movie's own stream.
    if (clip != nullptr)
        if (MoviePlayback* movie = clip->GetMovie())
            PlayMovieClip(*clip, *movie);

    // The instance is fetched again because the steps above may have replaced the channel or
    // failed to make one. Without a channel nothing is scheduled.
    if (SoundChannelInstance* channel = m_Channel.GetInstance())
    {
        channel->setChannelGroup(m_DryGroup);
        ApplyFilters();
        AssignProps();
        m_IsPaused = false;
        // A script filter's channel has no sound to seek in.
        if (m_PlayingDSP == nullptr)
            channel->SetPositionPCM(m_SamplePosition);
        // Comes last, when group, filters, properties and position are in place for the start.
        manager->ScheduleSource(this, time);
    }
}

void AudioSource::PlayMovieClip(AudioClip& clip, MoviePlayback& movie)
{
    // A movie's sound starts on a fresh stream of its queue, and the movie's
    // clock follows that channel.
    ReleaseMainChannel();
    SoundHandle sound = clip.CreateSound();
    // The old channel is already gone here, so a failure leaves the source without one and Play
    // schedules nothing.
    if (!sound.IsValid())
        return;
    m_Channel = sound.CreateChannel(m_IsPaused);
    if (SoundChannelInstance* channel = m_Channel.GetInstance())
    {
        channel->m_AudioSource = this;
        const MovieAudioHooks* hooks = gMovieAudioHooks.Get();
        // The hooks are optional. Without them the sound is still set up, but the movie is not
        // told of its channel.
        if (hooks != nullptr && hooks->setAudioChannel != nullptr)
            hooks->setAudioChannel(&movie, m_Channel);
    }
}

// Plays a script filter's unit as if it were the sound, for a source with no clip. The first unit
// in component order is taken, and it must belong to a custom filter.
void AudioSource::PlayFilterWithoutClip()
{
    std::vector<audiokit::DSP*> dsps;
    if (!GetFilterComponents(dsps, true))
        return;
    audiokit::DSP* dsp = dsps.front();
    AudioCustomFilter* filter = GetAudioCustomFilterOfDSP(dsp);
    if (filter == nullptr)
    {
        Norvo::GameObject* gameObject = GetGameObjectPtr();
        WarningString(Format("Only custom filters can be played. Please add a custom filter or an audioclip to the "
                             "audiosource (%s).",
                             gameObject != nullptr ? gameObject->GetName() : ""));
        return;
    }
    // A unit can sit in one place at a time, so a filter already used by the listener is left
    // there.
    if (filter->m_PlayingListener != nullptr)
    {
        DebugStringToFile("GameObject has both an AudioSource and an AudioListener attached. While built-in filters "
                          "like lowpass are instantiated separately, the custom script DSP filter components may only "
                          "be used by either the AudioSource or AudioListener at a time. In this case it was attached "
                          "to the AudioListener first, so it remains connected to this.",
                          0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    filter->m_PlayingSource = this;
    // Marks the unit as the sound itself: ApplyFilters then leaves it out of the chain, Play does
    // not seek in it, and Stop knows which unit to detach.
    m_PlayingDSP = dsp;
    AUDIO_KIT_CHECK(dsp->remove());
    audiokit::System* system = GetAudioKitSystem();
    audiokit::Channel* kitChannel = nullptr;
    // The channel starts paused, so its mode and frequency are set before it is heard.
    const audiokit::Result played = system->playDSP(audiokit::kChannelFree, dsp, true, &kitChannel);
    // Running out of channels is a warning, as it can happen in normal use; other failures are
    // logged as errors with the kit's text.
    if (played == audiokit::kErrChannelAlloc)
    {
        DebugStringToFile("Ran out of virtual channels. Sound will not be played.", 0, __FILE__, __LINE__,
                          kLogModeWarning, GetInstanceID());
        return;
    }
    if (played != audiokit::kOK)
    {
        DebugStringToFile(Format("Sound could not be played. FMOD Error: %s", GetAudioKitErrorText(played)), 0,
                          __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    AUDIO_KIT_CHECK(kitChannel->setMode(audiokit::kModeSoftware | audiokit::kMode3D | audiokit::kModeLoopNormal));
    int rate = 0;
    AUDIO_KIT_CHECK(system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr));
    // The unit delivers samples at the mixer's rate, so the channel is given that rate and plays
    // them one to one.
    AUDIO_KIT_CHECK(kitChannel->setFrequency(float(rate)));
    // The sound handle is empty because a unit, not a clip, feeds this channel.
    SoundChannelInstance* instance = NORVO_NEW(SoundChannelInstance, kMemAudio)(SoundHandle(), true);
    m_Channel = SoundChannel(instance);
    instance->SetFMODChannel(kitChannel);
    instance->m_AudioSource = this;
}

void AudioSource::ReleaseMainChannel()
{
    SoundChannelInstance* channel = m_Channel.GetInstance();
    if (channel != nullptr)
    {
        // The link back to the source is cut before stopping, so that whatever the stop sets off
        // finds no source to call into.
        channel->m_AudioSource = nullptr;
        channel->Stop();
    }
    m_Channel.Release();
    m_Channel = SoundChannel();
}

// Ends the main channel, and the one-shots as well if asked. The filter units and the entry with
// the manager are given up once no one-shot is left.
void AudioSource::Stop(bool stopOneShots)
{
    m_HasScheduledStartDelay = false;
    m_HasScheduledEndDelay = false;
    ReleaseMainChannel();
    if (stopOneShots)
    {
        // Stopping unbinds, which edits the list: collect first.
        std::vector<SoundChannel> shots;
        for (List<ListNode<OneShot> >::iterator it = m_OneShots.begin(); it != m_OneShots.end(); ++it)
            shots.push_back((**it).channel);
        // The copied handles stay usable while the list shrinks. A shot whose instance has gone
        // meanwhile is skipped.
        for (SoundChannel& shot : shots)
            if (SoundChannelInstance* instance = shot.GetInstance())
                instance->Stop();
    }
    if (m_PlayingDSP != nullptr)
    {
        AUDIO_KIT_CHECK(m_PlayingDSP->remove());
        // Clearing the owner allows the filter to be used elsewhere after this source is done with
        // it.
        if (AudioCustomFilter* filter = GetAudioCustomFilterOfDSP(m_PlayingDSP))
            filter->m_PlayingSource = nullptr;
        m_PlayingDSP = nullptr;
    }
    // One-shots pass through the same filter chain, so it stays in place while one remains.
    if (m_OneShots.empty())
    {
        std::vector<audiokit::DSP*> dsps;
        GetFilterComponents(dsps, false);
        for (audiokit::DSP* dsp : dsps)
            AUDIO_KIT_CHECK(dsp->remove());
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->RemoveAudioSource(this);
    }
}

void AudioSource::Pause()
{
    m_IsPaused = true;
    UpdatePauseState();
}

void AudioSource::UnPause()
{
    m_IsPaused = false;
    UpdatePauseState();
}

// Combines the source's own pause with the global one and passes the result to the live channels.
// A stored clock of 0 means no global pause is under way.
void AudioSource::UpdatePauseState()
{
    AudioManager* manager = GetAudioManagerPtr();
    const bool globalPause = manager != nullptr && manager->ShouldSourcePause(m_IgnoreListenerPause);
    if (globalPause)
    {
        // Recorded once per pause. Overwriting it on later calls would shorten the measured
        // length.
        if (m_PauseDSPClock == 0)
            m_PauseDSPClock = manager->GetRealDSPTime();
    }
    else if (m_PauseDSPClock != 0)
    {
        // Paused at clock 48000 and resumed at 72000, a start set for 60000 moves to 84000, so the
        // wait left over is unchanged. The source's own pause does not shift schedules.
        if (manager != nullptr && (m_HasScheduledStartDelay || m_HasScheduledEndDelay))
            CorrectScheduledTimeAfterUnpause(manager->GetRealDSPTime() - m_PauseDSPClock);
        m_PauseDSPClock = 0;
    }
    const bool paused = globalPause || m_IsPaused;
    ForEachLiveChannel([paused](SoundChannelInstance& channel, bool) {
        channel.m_Paused = paused;
        channel.UpdatePauseState();
    });
}

bool AudioSource::IsPlaying() const
{
    // A source waiting for its scheduled start already counts as playing.
    if (m_ScheduledNode.IsInList() && !m_IsPaused)
        return true;
    if (!m_OneShots.empty() && !m_IsPaused)
        return true;
    SoundChannelInstance* channel = m_Channel.GetInstance();
    if (channel == nullptr)
        return false;
    // The mixer marks a channel ended at its end or its scheduled end, a
    // frame before the end's callback lets the channel go: a script reading
    // the audio clock past the end sees a source that plays no more.
    bool playing = false;
    if (channel->isPlaying(&playing) != 0)
        return false;
    // Under the global pause alone the source still reports playing, since just its own flag is
    // tested here.
    if (!m_IsPaused)
        return playing;
    return playing && !channel->m_Paused;
}

// Takes things down from the inside out: sounds first, then filters, then the spatializer, and
// last the groups that held them.
void AudioSource::Cleanup()
{
    Stop(true);
    if (Norvo::GameObject* gameObject = GetGameObjectPtr())
    {
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Norvo::Component* component = gameObject->GetComponentPtrAtIndex(i);
            if (AudioFilter* filter = dynamic_cast<AudioFilter*>(component))
                filter->Cleanup();
            else if (MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(component))
            {
                // Uses the filter a behaviour already has, so cleaning up does not ask for a new
                // one.
                if (AudioCustomFilter* custom = behaviour->GetAudioCustomFilter())
                    custom->Cleanup();
            }
        }
    }
    // Released while the dry group it was added to still exists.
    ReleaseSpatializer();
    if (m_DryGroup != nullptr)
        AUDIO_KIT_CHECK(m_DryGroup->release());
    if (m_WetGroup != nullptr)
        AUDIO_KIT_CHECK(m_WetGroup->release());
    // Cleared so that the next CreateFMODGroups makes new groups and does not use released ones.
    m_DryGroup = nullptr;
    m_WetGroup = nullptr;
}
