#pragma once
// Counted handles to the kit sounds of clips. One SoundHandle::Instance
// stands for one opened kit sound; a SoundHandle is one reference to the
// instance's weak record, so a handle whose instance was destroyed refers to
// nothing. Dropping the last handle of a loaded sound disposes it.
#include "Runtime/Audio/sound/SoundUserData.h"
#include "Runtime/File/StreamedResource.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/WeakPtr.h"
#include <cstdint>

namespace audiokit
{
    class Sound;
    class System;
}
class SampleClip;
class SoundChannel;
class SoundChannelInstance;

namespace SoundHandleShared
{
    enum LoadState
    {
        kUnloaded = 0,
        kLoadingFSB = 1,
        kLoadingSubSound = 2,
        kLoaded = 3,
        kFailed = 4
    };
}

enum SoundHandleFlags
{
    kSoundShareable = 1 << 0,
    kSoundInstancePerChannel = 1 << 1
};

class SoundHandle
{
public:
    class Instance;
    typedef WeakPtr<Instance>::SharedData SharedData;

    SoundHandle();
    explicit SoundHandle(Instance* instance);
    SoundHandle(const SoundHandle& other);
    ~SoundHandle();
    SoundHandle& operator=(const SoundHandle& other);

    void Release();
    // Null when the handle refers to nothing (never set, or the instance died).
    Instance* GetInstance() const;
    bool IsValid() const { return GetInstance() != nullptr; }

    SoundChannel CreateChannel(bool paused = true);

    // Live handles in the process (for the profiler).
    static int GetLiveCount();

private:
    void Drop();
    SharedData* m_Record;
};

class SoundHandle::Instance
{
public:
    Instance(SampleClip* clip, std::uint32_t mode);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    SoundChannel CreateChannel(SoundHandle& handle, bool paused);
    void UpdateLoadState();
    void ReleaseIfNotReferenced();
    void Dispose();
    // This record's size plus, when loaded, what the kit holds for it.
    std::size_t GetMemoryInfoInternal() const;

    SharedData* GetRecord() const { return m_Record; }
    audiokit::Sound* GetSound() const { return m_Sound; }
    audiokit::Sound* GetContainer() const { return m_FSB; }
    SoundHandleShared::LoadState GetLoadState() const { return m_LoadState; }
    std::uint32_t GetMode() const { return m_Mode; }
    std::uint32_t GetFlags() const { return m_Flags; }
    int GetSubSoundIndex() const { return m_SubSoundIndex; }
    SampleClip* GetParentClip() const { return m_ParentClip; }
    const StreamedResource& GetResource() const { return m_Resource; }
    bool IsDisposed() const { return m_Disposed; }
    Instance* GetPreviousSibling() const { return m_SiblingPrev; }
    bool IsAloneInRing() const { return m_SiblingPrev == this; }
    const List<ListNode<SoundChannelInstance> >& GetChannels() const { return m_Channels; }
    const List<ListNode<SoundChannelInstance> >& GetPendingChannels() const { return m_PendingChannels; }

    static std::uint32_t GetTypeTag();
    static int GetLiveCount();

private:
    friend class SoundManager;

    void JoinRingBefore(Instance& other);
    void LeaveRing();
    void ClearRecord();

public:
    // Filed, moved and read by the manager and the channel code.
    ListNode<Instance> m_ManagerNode;
    TypeTaggedUserData m_UserData;
    int m_SubSoundIndex = -1;
    List<ListNode<SoundChannelInstance> > m_Channels;
    audiokit::Sound* m_FSB = nullptr;
    audiokit::Sound* m_Sound = nullptr;
    SoundHandleShared::LoadState m_LoadState = SoundHandleShared::kUnloaded;
    std::uint32_t m_Mode = 0;
    SampleClip* m_ParentClip = nullptr;
    std::uint32_t m_Flags = 0;
    StreamedResource m_Resource;
    List<ListNode<SoundChannelInstance> > m_PendingChannels;
    bool m_Disposed = false;

private:
    Instance* m_SiblingPrev;
    Instance* m_SiblingNext;
    SharedData* m_Record;
};

// The operations a handle offers on its sound; each answers 0, false or
// the empty value when the handle refers to nothing.
namespace SoundHandleAPI
{
    SoundHandleShared::LoadState GetLoadState(const SoundHandle& handle);
    std::uint32_t GetLengthPCM(const SoundHandle& handle);
    float GetLengthMS(const SoundHandle& handle);
    int GetNumChannels(const SoundHandle& handle);
    int GetBitsPerSample(const SoundHandle& handle);
    float GetFrequency(const SoundHandle& handle);
    int GetMusicChannelCount(const SoundHandle& handle);
    // The instance's figure, or the sum over its sibling ring.
    std::size_t GetMemoryInfo(const SoundHandle& handle, bool wholeRing);
    // Interleaved floats; count and offset in frames.
    bool GetData(const SoundHandle& handle, float* destination, std::uint32_t count, std::uint32_t offset);
    bool SetData(const SoundHandle& handle, const float* source, std::uint32_t count, std::uint32_t offset);
}
