/*
 * Opens sounds through the kit and keeps each adopted instance in one of three lists: loading,
 * loaded or disposed. IntegrateFMODSound puts an opened instance into the first or second list,
 * and Update moves it on, starts the channels that waited for it and deletes disposed sounds once
 * their open has ended. The lists belong to the main thread, while LoadFMODSound touches none of
 * them and enters the kit through the open gate. Managers can be nested: the newest is current,
 * and its destructor drains the lists before the previous one takes over again.
 */
#include "Runtime/Audio/sound/SoundManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundKit.h"
#include "Runtime/Audio/sound/SoundKitOpenGate.h"
#include "Runtime/Audio/sound/SoundManagerWatchDog.h"
#include "Runtime/Audio/sound/UnadoptedSounds.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <csignal>
#include <cstring>

namespace
{
    // Set by the constructor and put back by the destructor. It does not own the manager and is
    // null when there is none, so users of GetSoundManager have to expect null.
    SoundManager* s_CurrentSoundManager = nullptr;
}

// Running out of channels or having a stream that is not ready can happen in normal play, so both
// are only warnings; any other result is logged as an error.
void LogSoundStartFailure(int result, SampleClip* clip)
{
    if (result == audiokit::kErrChannelAlloc)
        DebugStringToFile("Ran out of virtual channels. Sound will not be played.", 0, __FILE__, __LINE__, kLogModeWarning,
                          GetObjectInstanceID(clip));
    else if (result == audiokit::kErrNotReady)
        DebugStringToFile(Format("Streaming system overload -- deferring playback. FMOD Error: %s",
                                 audiokit::errorString(result)),
                          0, __FILE__, __LINE__, kLogModeWarning, GetObjectInstanceID(clip));
    else
        ErrorStringObject(Format("Sound could not be played. FMOD Error: %s", audiokit::errorString(result)), clip);
}

// Only reports the wrong thread and then returns, so it does not stop the caller.
void __audio_mainthread_check_internal(const char* function)
{
    if (CurrentThread::IsMainThread())
        return;
    ErrorString(Format("Function %s may only be called from main thread!", function));
    // Stops at the offending call under a debugger. Without one, the default action of SIGTRAP
    // would end the process, hence the test.
    if (IsDebuggerPresent())
        std::raise(SIGTRAP);
}

SoundManager* GetSoundManager()
{
    AUDIO_MAINTHREAD_CHECK();
    return s_CurrentSoundManager;
}

SampleClip* GetParentSampleClipFromInstance(const SoundHandle::Instance* instance)
{
    return instance != nullptr ? instance->m_ParentClip : nullptr;
}

void DestroySoundHandleInstance(SoundHandle::Instance* instance)
{
    if (instance != nullptr)
        NORVO_DELETE(instance, kMemAudio);
}

int StartFMODRecord(audiokit::System* system, int driver, SoundHandle::Instance* instance, bool loop)
{
    if (system == nullptr || instance == nullptr)
        return audiokit::kErrInvalidParam;
    // An instance that still has its bank open records into that sound; one whose sound was moved
    // to m_Sound, as CreateSoundInternal does, records into that.
    return system->recordStart(driver, instance->m_FSB != nullptr ? instance->m_FSB : instance->m_Sound, loop);
}

// An invalid index is returned without a log because GetHandle treats it as a bank without that
// entry and falls back to the opened sound. Other failures are logged here, so callers need not
// report them again.
int OpenBankEntry(audiokit::Sound* bank, int index, const char* resourceName, audiokit::Sound** entry)
{
    *entry = nullptr;
    const int result = bank->getSubSound(index, entry);
    if (result != audiokit::kOK && result != audiokit::kErrInvalidParam)
        ErrorString(Format("Error: Cannot create FMOD::Sound instance for resource %s, (%s)",
                           resourceName != nullptr ? resourceName : "", audiokit::errorString(result)));
    return result;
}

// On success the opened sound is in m_FSB and m_Sound is null, even if the file is not a bank; the
// caller decides which field it belongs in. On failure the instance is already deleted and *result
// is null. Length and offset count only when no info is passed, since a caller's info carries its
// own.
int LoadFMODSound(SoundHandle::Instance** result, const char* name, std::uint32_t mode, SampleClip* clip,
                  std::uint64_t length, std::uint64_t offset, audiokit::CreateSoundExInfo* info)
{
    if (result == nullptr)
        return audiokit::kErrInvalidParam;
    audiokit::CreateSoundExInfo local;
    bool localRecord = info == nullptr;
    if (localRecord)
    {
        std::memset(&local, 0, sizeof(local));
        local.cbsize = audiokit::kCreateSoundExInfoSize;
        local.length = length;
        local.fileoffset = offset;
        // Our banks need no probing; a non-blocking open detects the type.
        if ((mode & audiokit::kModeNonBlocking) == 0)
            local.suggestedsoundtype = audiokit::kSoundTypeBank;
        info = &local;
    }
    SoundHandle::Instance* instance = NORVO_NEW(SoundHandle::Instance, kMemAudio)(clip, mode);
    *result = instance;
    instance->m_LoadState =
        (mode & audiokit::kModeNonBlocking) != 0 ? SoundHandleShared::kLoadingFSB : SoundHandleShared::kLoadingSubSound;
    // Written into a caller's own info as well, replacing its userdata. It points inside the new
    // instance, so the instance must stay where it is for as long as the kit may use the pointer.
    info->userdata = &instance->m_UserData;

    // The pass lasts until the function returns. A closing gate therefore waits for createSound,
    // for the hand-over to HoldUnadoptedSound and for the clean-up after a failure.
    SoundKitOpenPass pass;
    audiokit::System* system = pass.GetSystem();
    if (system == nullptr)
    {
        // The kit is closed or restarting: the caller opens again once it is back.
        NORVO_DELETE(instance, kMemAudio);
        *result = nullptr;
        return audiokit::kErrUninitialized;
    }
    audiokit::Sound* sound = nullptr;
    int kitResult = audiokit::kErrUninitialized;
    {
        kitResult = system->createSound(name, mode, info, &sound);
        if (kitResult == audiokit::kErrFormat)
        {
            // The bank type was only a hint to spare the kit from probing. A file of another type
            // is refused with it, so the second try lets the kit detect the type.
            if (localRecord)
                local.suggestedsoundtype = audiokit::kSoundTypeUnknown;
            kitResult = system->createSound(name, mode, info, &sound);
        }
    }
    if (kitResult == audiokit::kOK)
    {
        instance->m_FSB = sound;
        instance->m_Sound = nullptr;
        // No manager list knows the instance yet. It stays registered as unadopted until
        // IntegrateFMODSound takes it over.
        HoldUnadoptedSound(*instance);
        return audiokit::kOK;
    }
    // Sounds read through their own file callbacks or a PCM reader have no
    // file name (a download is named by its object): their callers report.
    const bool named = info->useropen == nullptr && (mode & audiokit::kModeOpenUser) == 0;
    if (named)
        ErrorString(Format("Error: Cannot create FMOD::Sound instance for resource %s, (%s)", name != nullptr ? name : "",
                           audiokit::errorString(kitResult)));
    NORVO_DELETE(instance, kMemAudio);
    *result = nullptr;
    return kitResult;
}

// ---- SoundManager

SoundManager::SoundManager(audiokit::System* system)
    : m_System(system != nullptr ? system : GetAudioKitSystem()), m_PreviousCurrent(s_CurrentSoundManager)
{
    s_CurrentSoundManager = this;
    // From here on, opens on any thread use this manager's system. A null system leaves the gate
    // closed.
    SoundKitOpenGate::Open(m_System);
    GlobalCallbacks::Get().exitPlayMode.Register(&SoundManager::OnExitPlayModeStatic);
}

SoundManager::~SoundManager()
{
    // Has to come before the lists are drained, so that no other thread starts an open while the
    // sounds are torn down. A manager that is not current leaves the gate alone, as it serves
    // another one.
    if (s_CurrentSoundManager == this)
        SoundKitOpenGate::CloseAndDrain();
    SoundManagerWatchDog watchDog;
    // Sounds that are still opening are carried through to an end first. Update moves each to the
    // loaded or the disposed list, and the kit's own update lets the opens progress.
    while (!m_LoadingSounds.empty())
    {
        watchDog.Update(__FILE__, __LINE__);
        Update();
        if (m_System != nullptr)
            m_System->update();
    }
    for (List<ListNode<SoundHandle::Instance> >::iterator it = m_LoadedSounds.begin(); it != m_LoadedSounds.end();)
    {
        watchDog.Update(__FILE__, __LINE__);
        SoundHandle::Instance* instance = it->GetData();
        // DisposeSound moves the node to another list, so the iterator has to step on first.
        ++it;
        DisposeSound(instance);
    }
    FlushDisposedSounds();
    m_AllChannels.clear();
    m_ModifiedClips.clear();
    GlobalCallbacks::Get().exitPlayMode.Unregister(&SoundManager::OnExitPlayModeStatic);
    if (s_CurrentSoundManager == this)
    {
        s_CurrentSoundManager = m_PreviousCurrent;
        // The gate goes back to the previous manager's system, or stays closed when there is no
        // previous manager.
        SoundKitOpenGate::Open(m_PreviousCurrent != nullptr ? m_PreviousCurrent->m_System : nullptr);
    }
}

// Each instance has a single node, so it can be in only one list at a time. Loops over the old
// list must advance their iterator before calling this.
void SoundManager::MoveToList(SoundHandle::Instance& instance, List<ListNode<SoundHandle::Instance> >& list)
{
    instance.m_ManagerNode.RemoveFromList();
    list.push_back(instance.m_ManagerNode);
}

SoundHandle SoundManager::GetHandle(const StreamedResource& resource, int subSoundIndex, std::uint32_t mode,
                                    std::uint32_t flags, SampleClip* clip, bool forceNew)
{
    AUDIO_MAINTHREAD_CHECK();
    // Only loaded sounds are shared. Two equal requests made while the first is still opening get
    // two instances. The mode must be identical, and the shareable flag is that of the existing
    // instance, not of the flags passed in.
    if (!forceNew)
    {
        SoundManagerWatchDog watchDog;
        for (List<ListNode<SoundHandle::Instance> >::iterator it = m_LoadedSounds.begin(); it != m_LoadedSounds.end();
             ++it)
        {
            watchDog.Update(__FILE__, __LINE__);
            SoundHandle::Instance* instance = it->GetData();
            if (instance->m_Resource == resource && instance->m_SubSoundIndex == subSoundIndex &&
                instance->m_Mode == mode && (instance->m_Flags & kSoundShareable) != 0)
                return SoundHandle(instance);
        }
    }
    SoundHandle::Instance* instance = nullptr;
    if (LoadFMODSound(&instance, resource.m_Source.c_str(), mode, clip, resource.m_Size, resource.m_Offset, nullptr) !=
        audiokit::kOK)
        return SoundHandle();
    instance->m_SubSoundIndex = subSoundIndex;
    SoundHandleShared::LoadState state = SoundHandleShared::kLoadingFSB;
    // A blocking open has finished by now, so the entry is picked here. A non-blocking one keeps
    // kLoadingFSB and is completed by later calls of UpdateLoadState.
    if ((mode & audiokit::kModeNonBlocking) == 0)
    {
        int numSubSounds = 0;
        SOUND_KIT_CHECK(instance->m_FSB->getNumSubSounds(&numSubSounds), "sound->getNumSubSounds (&numSubSounds)");
        if (numSubSounds > 0)
        {
            audiokit::Sound* subSound = nullptr;
            const int entryResult = OpenBankEntry(instance->m_FSB, subSoundIndex, resource.m_Source.c_str(), &subSound);
            if (entryResult == audiokit::kOK)
                instance->m_Sound = subSound;
            else if (entryResult != audiokit::kErrInvalidParam)
            {
                // The clip fails as a bank that cannot be read does.
                NORVO_DELETE(instance, kMemAudio);
                return SoundHandle();
            }
        }
        // Reached for a file without entries and for an index the bank does not have: the opened
        // sound itself is then played. Clearing m_FSB leaves one field referring to it instead of
        // two.
        if (instance->m_Sound == nullptr)
        {
            instance->m_Sound = instance->m_FSB;
            instance->m_FSB = nullptr;
        }
        state = SoundHandleShared::kLoaded;
    }
    return IntegrateFMODSound(instance, resource, flags, subSoundIndex, state);
}

// The single way into the manager's lists, for new opens and for sounds opened elsewhere. The
// sound must already be set in m_FSB or m_Sound, because the loop window is applied to it here.
SoundHandle SoundManager::IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource,
                                             std::uint32_t flags, int subSoundIndex,
                                             SoundHandleShared::LoadState state)
{
    AUDIO_MAINTHREAD_CHECK();
    if (instance == nullptr)
        return SoundHandle();
    ForgetUnadoptedSound(*instance);
    instance->m_Flags = flags;
    instance->m_SubSoundIndex = subSoundIndex;
    instance->m_LoadState = state;
    instance->m_Resource = resource;
    // Any state but kLoaded goes to the loading list, where Update keeps polling it until it is
    // loaded or has failed.
    MoveToList(*instance, state == SoundHandleShared::kLoaded ? m_LoadedSounds : m_LoadingSounds);
    ApplyLoopWindow(instance->m_ParentClip, instance->m_FSB != nullptr ? instance->m_FSB : instance->m_Sound);
    return SoundHandle(instance);
}

void SoundManager::ApplyLoopWindow(SampleClip* clip, audiokit::Sound* sound)
{
    if (clip == nullptr || sound == nullptr || clip->GetCompressionFormat() != 7)
        return;
    // Such encodings start with 2112 priming samples that loops skip.
    float end = float(clip->GetStoredFrequency()) * clip->GetLengthSecStored() + 2112.0f;
    // Written as a negation so that a NaN length is refused too. The upper bound is the largest
    // float below 2 to the power of 32, which keeps the cast to unsigned int defined. For 2
    // seconds at 44100 Hz, end is 88200 + 2112 = 90312.
    if (!(end >= 2112.0f && end < 4294967040.0f))
        return;
    sound->setLoopPoints(2112, audiokit::kTimeUnitPCM, (unsigned int)end, audiokit::kTimeUnitPCM);
}

// Adopts an instance whose sound was opened elsewhere. If another loaded instance already holds
// the same kit sound, a handle to that one is returned, and the instance passed in is neither
// changed nor listed.
SoundHandle SoundManager::GetHandleFromFMODSound(SoundHandle::Instance* instance, std::uint32_t flags, SampleClip*)
{
    AUDIO_MAINTHREAD_CHECK();
    if (instance == nullptr)
        return SoundHandle();
    audiokit::Sound* sound = instance->m_FSB != nullptr ? instance->m_FSB : instance->m_Sound;
    if (sound == nullptr)
        return SoundHandle();
    SoundManagerWatchDog watchDog;
    for (List<ListNode<SoundHandle::Instance> >::iterator it = m_LoadedSounds.begin(); it != m_LoadedSounds.end(); ++it)
    {
        watchDog.Update(__FILE__, __LINE__);
        SoundHandle::Instance* loaded = it->GetData();
        if (loaded != instance && loaded->m_LoadState == SoundHandleShared::kLoaded && loaded->m_Sound == sound)
            return SoundHandle(loaded);
    }
    instance->m_FSB = nullptr;
    instance->m_Sound = sound;
    return IntegrateFMODSound(instance, StreamedResource(), flags, -1, SoundHandleShared::kLoaded);
}

// Opens a sound from the caller's own description, without looking for one to share. It is treated
// as loaded at once, so it skips the loading list, and its index of -1 marks that it is no bank
// entry.
int SoundManager::CreateSoundInternal(const char* name, std::uint32_t mode, audiokit::CreateSoundExInfo* info,
                                      SoundHandle& handle, std::uint32_t flags, SampleClip* clip)
{
    AUDIO_MAINTHREAD_CHECK();
    SoundHandle::Instance* instance = nullptr;
    int result = LoadFMODSound(&instance, name, mode, clip, 0, 0, info);
    if (result != audiokit::kOK)
    {
        handle = SoundHandle();
        return result;
    }
    instance->m_Sound = instance->m_FSB;
    instance->m_FSB = nullptr;
    handle = IntegrateFMODSound(instance, StreamedResource(), flags, -1, SoundHandleShared::kLoaded);
    return audiokit::kOK;
}

void SoundManager::UpdateChannels()
{
    AUDIO_MAINTHREAD_CHECK();
    for (List<ListNode<SoundChannelInstance> >::iterator it = m_AllChannels.begin(); it != m_AllChannels.end();)
    {
        SoundChannelInstance* channel = it->GetData();
        // Stepped on first, so a channel that leaves the list during its own Update does not break
        // the walk.
        ++it;
        channel->Update();
    }
}

// The kit channel is started paused, which is the true argument of playSound, so that volume and
// pause state are set before anything is heard. False leaves the channel on the pending list.
bool SoundManager::StartPendingChannel(SoundHandle::Instance& instance, SoundChannelInstance& channel)
{
    audiokit::Channel* kitChannel = nullptr;
    int result = m_System != nullptr ? m_System->playSound(audiokit::kChannelFree, instance.m_Sound, true, &kitChannel)
                                     : int(audiokit::kErrUninitialized);
    if (result == audiokit::kOK && kitChannel != nullptr)
    {
        channel.SetFMODChannel(kitChannel);
        channel.UpdateVolume();
        channel.UpdatePauseState();
        return true;
    }
    LogSoundStartFailure(result, instance.m_ParentClip);
    return false;
}

// Advances channels, then loading sounds, then disposed ones. The order matters: a sound that
// fails or is given up in the second step is already on the disposed list for the third and can be
// freed in the same call.
void SoundManager::Update()
{
    AUDIO_MAINTHREAD_CHECK();
    SoundManagerWatchDog watchDog;
    UpdateChannels();

    Counters counters;
    for (List<ListNode<SoundHandle::Instance> >::iterator it = m_LoadingSounds.begin(); it != m_LoadingSounds.end();)
    {
        watchDog.Update(__FILE__, __LINE__);
        SoundHandle::Instance* instance = it->GetData();
        ++it;
        ++counters.loading;
        instance->UpdateLoadState();
        if (instance->m_LoadState == SoundHandleShared::kLoaded)
        {
            // Tells a sound nobody waited for from one whose waiting channels were all cancelled.
            // With two pending channels, one of them cancelled, the other starts and the sound
            // stays; with both cancelled it is disposed. A sound without pending channels is kept
            // for its handles.
            bool hadPending = !instance->m_PendingChannels.empty();
            bool allCancelled = true;
            for (List<ListNode<SoundChannelInstance> >::iterator channelIt = instance->m_PendingChannels.begin();
                 channelIt != instance->m_PendingChannels.end();)
            {
                watchDog.Update(__FILE__, __LINE__);
                SoundChannelInstance* channel = channelIt->GetData();
                ++channelIt;
                if (channel->m_CancelledBeforeStart)
                {
                    // Nothing will start it: freed now, not with its sound,
                    // which may stay loaded for the rest of the game.
                    NORVO_DELETE(channel, kMemAudio);
                    continue;
                }
                allCancelled = false;
                if (StartPendingChannel(*instance, *channel))
                    channel->m_PendingNode.RemoveFromList();
            }
            if (hadPending && allCancelled)
            {
                DisposeSound(instance);
            }
            else if (!instance->m_Disposed)
            {
                // The move comes first because the release that follows may give the sound up, and
                // it should then leave from the loaded list.
                MoveToList(*instance, m_LoadedSounds);
                // Its last handle may have gone while it was opening.
                instance->ReleaseIfNotReferenced();
            }
        }
        else if (instance->m_LoadState == SoundHandleShared::kFailed)
        {
            DisposeSound(instance);
        }
    }

    for (List<ListNode<SoundHandle::Instance> >::iterator it = m_DisposedSounds.begin(); it != m_DisposedSounds.end();)
    {
        watchDog.Update(__FILE__, __LINE__);
        SoundHandle::Instance* instance = it->GetData();
        ++it;
        ++counters.disposed;
        // Nothing else advances a sound disposed while it was opening.
        instance->UpdateLoadState();
        // A sound whose open is still running stays on the list and is looked at again in the next
        // Update.
        if (instance->m_LoadState == SoundHandleShared::kLoaded || instance->m_LoadState == SoundHandleShared::kFailed)
            NORVO_DELETE(instance, kMemAudio);
        else
            ++counters.disposedPending;
    }
    // Counted after both loops, and the whole set is stored at once, so m_Counters never holds a
    // half-finished pass.
    counters.loaded = int(m_LoadedSounds.size_slow());
    m_Counters = counters;
}

// Only queues the instance; the deletion happens in a later step of Update, so the pointer stays
// valid until then. The m_Disposed flag makes a second call do nothing.
void SoundManager::DisposeSound(SoundHandle::Instance* instance)
{
    if (instance == nullptr || instance->m_Disposed)
        return;
    MoveToList(*instance, m_DisposedSounds);
    instance->m_Disposed = true;
}

// Blocks until every disposed sound has ended its open and is deleted. The first pass runs without
// a pause, so sounds that are ready cost no delay. It runs the full Update, so channels waiting on
// other sounds may start during the call.
void SoundManager::FlushDisposedSounds()
{
    AUDIO_MAINTHREAD_CHECK();
    SoundManagerWatchDog watchDog;
    bool first = true;
    while (!m_DisposedSounds.empty())
    {
        watchDog.Update(__FILE__, __LINE__);
        if (!first)
            Thread::Sleep(0.01);
        first = false;
        Update();
        if (m_System != nullptr)
            m_System->update();
    }
}

// Waits for the open to end, then deletes the instance directly, without passing through the
// disposed list. The caller's pointer is invalid afterwards. The flush at the end also runs for
// null, so a call without an instance still empties the disposed list.
void SoundManager::UnloadSound(SoundHandle::Instance* instance)
{
    AUDIO_MAINTHREAD_CHECK();
    if (instance != nullptr)
    {
        SoundManagerWatchDog watchDog;
        bool first = true;
        while (instance->m_LoadState != SoundHandleShared::kLoaded && instance->m_LoadState != SoundHandleShared::kFailed)
        {
            watchDog.Update(__FILE__, __LINE__);
            if (!first)
                Thread::Sleep(0.01);
            first = false;
            instance->UpdateLoadState();
            if (m_System != nullptr)
                m_System->update();
        }
        NORVO_DELETE(instance, kMemAudio);
    }
    FlushDisposedSounds();
}

// Despite its name it does not wait for the end: it polls at most twice. True means only that the
// sound has not failed, so it may still be loading; null also gives true.
bool SoundManager::AwaitLoading(SoundHandle::Instance* instance)
{
    AUDIO_MAINTHREAD_CHECK();
    if (instance == nullptr)
        return true;
    for (int poll = 0; poll < 2; ++poll)
    {
        if (instance->m_LoadState == SoundHandleShared::kLoaded || instance->m_LoadState == SoundHandleShared::kFailed)
            break;
        instance->UpdateLoadState();
    }
    return instance->m_LoadState != SoundHandleShared::kFailed;
}

void SoundManager::DynamicUnload(SoundHandle::Instance* instance)
{
    AUDIO_MAINTHREAD_CHECK();
    SoundManagerWatchDog watchDog;
    while (instance != nullptr)
    {
        watchDog.Update(__FILE__, __LINE__);
        // Read before Dispose, which may take the instance out of the ring. An instance that is
        // its own previous one is the last, and the loop ends after it.
        SoundHandle::Instance* previous = instance->GetPreviousSibling();
        bool alone = previous == instance;
        instance->Dispose();
        if (alone)
            break;
        instance = previous;
    }
}

void SoundManager::UnloadDynamicClip(SampleClip* clip)
{
    AUDIO_MAINTHREAD_CHECK();
    if (clip == nullptr)
        return;
    if (SoundHandle::Instance* instance = clip->GetSoundHandle().GetInstance())
        DynamicUnload(instance);
    // Done even when the clip has no sound, so that leaving play mode no longer finds it in the
    // list.
    clip->m_ModifiedClipsNode.RemoveFromList();
}

// The list links a node that lives in the clip and does not own the clip. The node must leave the
// list before the clip goes away, as UnloadDynamicClip sees to.
void SoundManager::RegisterModifiedClip(SampleClip* clip)
{
    AUDIO_MAINTHREAD_CHECK();
    if (clip != nullptr)
        m_ModifiedClips.push_back(clip->m_ModifiedClipsNode);
}

void SoundManager::OnExitPlayMode()
{
    AUDIO_MAINTHREAD_CHECK();
    SoundManagerWatchDog watchDog;
    // Reload leaves the list, so the head moves on each pass.
    while (!m_ModifiedClips.empty())
    {
        watchDog.Update(__FILE__, __LINE__);
        SampleClip* clip = m_ModifiedClips.front().GetData();
        // Removed here and not left to Reload, so the loop also moves on for clips that are not an
        // AudioClip and are never reloaded.
        clip->m_ModifiedClipsNode.RemoveFromList();
        if (AudioClip* audioClip = dynamic_cast<AudioClip*>(clip))
            audioClip->Reload();
    }
}

// The callback carries no manager, so the event goes to whichever one is current when play mode
// ends.
void SoundManager::OnExitPlayModeStatic()
{
    if (s_CurrentSoundManager != nullptr)
        s_CurrentSoundManager->OnExitPlayMode();
}
