#pragma once
// Owns every kit sound opened for clips and every channel instance started
// on them. Turns a clip's resource range into a kit sound (at once, or
// through the kit's non-blocking open), shares loaded sounds, starts the
// channels requested while their sound was opening, and destroys sounds no
// handle refers to any more. One per audio manager, created when the kit
// has started; main thread only except LoadFMODSound.
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/Utilities/LinkedList.h"
#include <cstdint>

namespace audiokit
{
    class Sound;
    class System;
    struct CreateSoundExInfo;
}

struct AudioStats;

class SoundManager
{
public:
    // Null takes the audio manager's kit system.
    explicit SoundManager(audiokit::System* system = nullptr);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    audiokit::System* GetSystem() const { return m_System; }

    SoundHandle GetHandle(const StreamedResource& resource, int subSoundIndex, std::uint32_t mode, std::uint32_t flags,
                          SampleClip* clip, bool forceNew);
    SoundHandle IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource,
                                   std::uint32_t flags, int subSoundIndex, SoundHandleShared::LoadState state);
    SoundHandle GetHandleFromFMODSound(SoundHandle::Instance* instance, std::uint32_t flags, SampleClip* clip);
    // Opens a sound from a name or memory with the caller's record.
    int CreateSoundInternal(const char* name, std::uint32_t mode, audiokit::CreateSoundExInfo* info, SoundHandle& handle,
                            std::uint32_t flags, SampleClip* clip);

    void Update();
    void UpdateChannels();
    void FlushDisposedSounds();
    void UnloadSound(SoundHandle::Instance* instance);
    void UnloadSound(const SoundHandle& handle) { UnloadSound(handle.GetInstance()); }
    bool AwaitLoading(SoundHandle::Instance* instance);
    void DisposeSound(SoundHandle::Instance* instance);
    void DynamicUnload(SoundHandle::Instance* instance);
    void UnloadDynamicClip(SampleClip* clip);
    void RegisterModifiedClip(SampleClip* clip);
    void OnExitPlayMode();
    static void OnExitPlayModeStatic();

    struct Counters
    {
        int loading = 0;
        int loaded = 0;
        int disposed = 0;
        int disposedPending = 0;
    };
    const Counters& GetCounters() const { return m_Counters; }
    // The sound bookkeeping words of the profiler's audio record.
    void GetProfilerData(AudioStats& stats) const;

    // Lists, read by the profiler and tests.
    const List<ListNode<SoundHandle::Instance> >& GetLoadingSounds() const { return m_LoadingSounds; }
    const List<ListNode<SoundHandle::Instance> >& GetLoadedSounds() const { return m_LoadedSounds; }
    const List<ListNode<SoundHandle::Instance> >& GetDisposedSounds() const { return m_DisposedSounds; }
    const List<ListNode<SoundChannelInstance> >& GetAllChannels() const { return m_AllChannels; }

private:
    friend class SoundChannelInstance;
    friend class SoundHandle::Instance;

    void MoveToList(SoundHandle::Instance& instance, List<ListNode<SoundHandle::Instance> >& list);
    // Starts a queued channel on a loaded sound; false leaves it queued.
    bool StartPendingChannel(SoundHandle::Instance& instance, SoundChannelInstance& channel);
    void ApplyLoopWindow(SampleClip* clip, audiokit::Sound* sound);

    audiokit::System* m_System;
    SoundManager* m_PreviousCurrent;
    List<ListNode<SoundChannelInstance> > m_AllChannels;
    List<ListNode<SoundHandle::Instance> > m_LoadingSounds;
    List<ListNode<SoundHandle::Instance> > m_LoadedSounds;
    List<ListNode<SoundHandle::Instance> > m_DisposedSounds;
    List<ListNode<SampleClip> > m_ModifiedClips;
    Counters m_Counters;
};

// The audio manager's sound manager (the one alive), after the thread check.
SoundManager* GetSoundManager();

// The entry of a bank a clip names, which the kit reads when it is first
// asked for: kOK with the entry; kErrInvalidParam where the bank has no such
// entry (the bank itself then stands for it); otherwise the kit's error for
// an entry it cannot read, logged with the resource's name.
int OpenBankEntry(audiokit::Sound* bank, int index, const char* resourceName, audiokit::Sound** entry);

// Allocates an instance and creates its kit sound on the current sound
// manager's kit system; the one entry that may run off the main thread.
int LoadFMODSound(SoundHandle::Instance** result, const char* name, std::uint32_t mode, SampleClip* clip,
                  std::uint64_t length, std::uint64_t offset, audiokit::CreateSoundExInfo* info);
// The warning or error of a kit start that failed with result (the clip is
// the object it concerns).
void LogSoundStartFailure(int result, SampleClip* clip);
int StartFMODRecord(audiokit::System* system, int driver, SoundHandle::Instance* instance, bool loop);
void DestroySoundHandleInstance(SoundHandle::Instance* instance);
SampleClip* GetParentSampleClipFromInstance(const SoundHandle::Instance* instance);

// Logs "Function %s may only be called from main thread!" off the main thread.
void __audio_mainthread_check_internal(const char* function);
#define AUDIO_MAINTHREAD_CHECK() __audio_mainthread_check_internal(__PRETTY_FUNCTION__)
