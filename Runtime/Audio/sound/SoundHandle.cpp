/*
 * Keeps a kit sound alive while handles refer to it, and makes playing or queued channels from it.
 * An instance and its handles hold counts on one shared record, and a dropped handle that leaves
 * just the instance's own count leads to disposal through the manager. UpdateLoadState is polled
 * to move a sound from opening to loaded or failed; channels made before it is loaded wait in the
 * pending list. Instances opened as extra copies for further channels are linked in a sibling
 * ring. Creating channels, polling and disposal belong to the main thread.
 */
#include "Runtime/Audio/sound/SoundHandle.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Audio/SampleClip.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundKit.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Audio/sound/SoundManagerWatchDog.h"
#include "Runtime/Audio/sound/UnadoptedSounds.h"
#include "Runtime/Threads/AtomicOps.h"
#include "Runtime/Utilities/CRC.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cstring>

namespace
{
    // Both counters are changed atomically and read with an acquire load, so the totals can be
    // asked for from another thread.
    volatile int s_SoundHandleLiveCount = 0;
    volatile int s_SoundInstanceLiveCount = 0;
    const char kSoundInstanceTypeName[] = "SoundHandle::Instance";
}

// The tag is the CRC of the type's name, so the same name gives the same tag wherever it is
// computed.
std::uint32_t TypeTaggedUserData::TagOf(const char* typeName)
{
    return CRCDone(CRCFeed(CRCBegin(), typeName, std::strlen(typeName)));
}

// ---- SoundHandle

SoundHandle::SoundHandle() : m_Record(nullptr)
{
    // Empty handles are counted too: the figure is the number of handle objects, not of references
    // to sounds.
    AtomicIncrement(&s_SoundHandleLiveCount);
}

// An instance that has already cleared its record gives an empty handle.
SoundHandle::SoundHandle(Instance* instance) : m_Record(instance != nullptr ? instance->GetRecord() : nullptr)
{
    if (m_Record != nullptr)
        m_Record->AddRef();
    AtomicIncrement(&s_SoundHandleLiveCount);
}

SoundHandle::SoundHandle(const SoundHandle& other) : m_Record(other.m_Record)
{
    if (m_Record != nullptr)
        m_Record->AddRef();
    AtomicIncrement(&s_SoundHandleLiveCount);
}

SoundHandle::~SoundHandle()
{
    Drop();
    AtomicDecrement(&s_SoundHandleLiveCount);
}

SoundHandle& SoundHandle::operator=(const SoundHandle& other)
{
    // Covers self-assignment as well as two handles to the same sound, and spares the count a
    // needless drop and rise.
    if (other.m_Record == m_Record)
        return *this;
    // The new reference is taken before the old one is dropped, because Drop can dispose a sound
    // and set off further releases.
    if (other.m_Record != nullptr)
        other.m_Record->AddRef();
    Drop();
    m_Record = other.m_Record;
    return *this;
}

void SoundHandle::Release()
{
    *this = SoundHandle();
}

// Gives up this handle's reference and lets the instance decide whether it was the last. With two
// handles the count is 3, the instance's own included: the first drop leaves 2 and changes
// nothing, the second leaves 1 and leads to disposal.
void SoundHandle::Drop()
{
    SharedData* record = m_Record;
    if (record == nullptr)
        return;
    // Cleared first, so a nested call on this handle finds it already empty.
    m_Record = nullptr;
    // The instance has to be read before the release, since the record may be gone once this
    // reference is given up.
    Instance* instance = record->Get();
    record->Release();
    if (instance != nullptr)
        instance->ReleaseIfNotReferenced();
}

SoundHandle::Instance* SoundHandle::GetInstance() const
{
    return m_Record != nullptr ? m_Record->Get() : nullptr;
}

SoundChannel SoundHandle::CreateChannel(bool paused)
{
    AUDIO_MAINTHREAD_CHECK();
    Instance* instance = GetInstance();
    if (instance == nullptr || instance->m_LoadState == SoundHandleShared::kFailed)
        return SoundChannel();
    // The handle passes itself along because the instance may point it at a sibling that plays the
    // channel instead.
    return instance->CreateChannel(*this, paused);
}

int SoundHandle::GetLiveCount()
{
    return __atomic_load_n(&s_SoundHandleLiveCount, __ATOMIC_ACQUIRE);
}

// ---- SoundHandle::Instance

std::uint32_t SoundHandle::Instance::GetTypeTag()
{
    static const std::uint32_t tag = TypeTaggedUserData::TagOf(kSoundInstanceTypeName);
    return tag;
}

int SoundHandle::Instance::GetLiveCount()
{
    return __atomic_load_n(&s_SoundInstanceLiveCount, __ATOMIC_ACQUIRE);
}

// A new instance is a ring of one, with both sibling pointers on itself, so the ring code needs no
// null checks. The record is created with the instance's own reference.
SoundHandle::Instance::Instance(SampleClip* clip, std::uint32_t mode)
    : m_ManagerNode(this), m_Mode(mode), m_ParentClip(clip), m_SiblingPrev(this), m_SiblingNext(this),
      m_Record(WeakPtr<Instance>::CreateRecord(kMemAudio, this))
{
    m_UserData.Set(kSoundInstanceTypeName, GetTypeTag(), this);
    AtomicIncrement(&s_SoundInstanceLiveCount);
}

// Channels go before the kit sound they play, and the record is cleared before the release, so
// handles that outlive the instance read null.
SoundHandle::Instance::~Instance()
{
    // Off every manager list first: the channels freed below drop their
    // handles, which must not file this instance for disposal again.
    m_ManagerNode.RemoveFromList();
    ForgetUnadoptedSound(*this);
    // From here on CreateChannel refuses this instance with an error.
    m_Disposed = true;
    SoundManagerWatchDog watchDog;
    // A playing channel leaves through the kit's end callback inside Stop; a
    // queued one is marked cancelled by Stop and freed in the next pass.
    while (!m_Channels.empty())
    {
        // The loop ends when the list is empty, so each pass has to take the front channel off it.
        watchDog.Update(__FILE__, __LINE__);
        SoundChannelInstance* channel = m_Channels.front().GetData();
        if (channel->m_CancelledBeforeStart || channel->m_FMODChannel == nullptr)
        {
            // Without a kit channel there is nothing in the mixer to end, so the channel object is
            // deleted here in the same pass; one already cancelled is not stopped again.
            if (!channel->m_CancelledBeforeStart)
                channel->Stop();
            NORVO_DELETE(channel, kMemAudio);
        }
        else
        {
            channel->Stop();
            // A channel that already ended in the mixer, whose end the kit
            // has not reported yet, is not ended again by the stop.
            if (!m_Channels.empty() && m_Channels.front().GetData() == channel)
            {
                // The kit channel outlives this object, so its link is cut first; a late end
                // report then finds no deleted channel behind it.
                channel->m_FMODChannel->setUserData(nullptr);
                NORVO_DELETE(channel, kMemAudio);
            }
        }
    }
    ClearRecord();
    LeaveRing();
    // While a container is held, m_Sound is an entry opened from it, so the container alone is
    // released. Without one, m_Sound is the owner, as when UpdateLoadState has moved the bank
    // itself there.
    if (m_FSB != nullptr)
        SOUND_KIT_CHECK(m_FSB->release(), "m_FSB->release()");
    else if (m_Sound != nullptr)
        SOUND_KIT_CHECK(m_Sound->release(), "m_Sound->release()");
    m_FSB = nullptr;
    m_Sound = nullptr;
    AtomicDecrement(&s_SoundInstanceLiveCount);
}

// Cuts the remaining handles off and then gives up the instance's own reference. Dispose and the
// destructor both call this; the second call finds null and returns.
void SoundHandle::Instance::ClearRecord()
{
    if (m_Record == nullptr)
        return;
    m_Record->Clear();
    SharedData* record = m_Record;
    m_Record = nullptr;
    record->Release();
}

// Leaves its present ring, then links in between other and the one before it. With a ring A, B,
// the call C.JoinRingBefore(A) gives A, B, C.
void SoundHandle::Instance::JoinRingBefore(Instance& other)
{
    LeaveRing();
    m_SiblingNext = &other;
    m_SiblingPrev = other.m_SiblingPrev;
    // Must come before the next line, which overwrites the pointer used here to reach the old
    // neighbour.
    other.m_SiblingPrev->m_SiblingNext = this;
    other.m_SiblingPrev = this;
}

void SoundHandle::Instance::LeaveRing()
{
    m_SiblingPrev->m_SiblingNext = m_SiblingNext;
    m_SiblingNext->m_SiblingPrev = m_SiblingPrev;
    // Pointing back at itself makes a second call harmless: the destructor after Dispose no longer
    // touches the former neighbours.
    m_SiblingPrev = this;
    m_SiblingNext = this;
}

void SoundHandle::Instance::ReleaseIfNotReferenced()
{
    AUDIO_MAINTHREAD_CHECK();
    // A count of 1 is the instance's own reference, meaning no handle is left. A null record means
    // the instance is already being taken down.
    if (m_Record == nullptr || m_Record->GetRefCount() != 1)
        return;
    // A sound that is still opening is kept even without handles; one that failed can go like a
    // loaded one.
    if (m_LoadState != SoundHandleShared::kLoaded && m_LoadState != SoundHandleShared::kFailed)
        return;
    if (SoundManager* manager = GetSoundManager())
        manager->DisposeSound(this);
}

void SoundHandle::Instance::Dispose()
{
    AUDIO_MAINTHREAD_CHECK();
    // Holds the count at 2 or more while channels are stopped, so the handles they drop cannot
    // start a second disposal from within the loop.
    SoundHandle self(this);
    SoundManagerWatchDog watchDog;
    for (List<ListNode<SoundChannelInstance> >::iterator it = m_Channels.begin(); it != m_Channels.end();)
    {
        watchDog.Update(__FILE__, __LINE__);
        SoundChannelInstance* channel = it->GetData();
        ++it;
        // A stop can delete the channel, so the next entry is taken first.
        if (!channel->m_CancelledBeforeStart)
            channel->Stop();
    }
    // Once the record is cleared, self finds no instance when it goes out of scope, so nothing
    // here touches the instance after the manager has taken it.
    ClearRecord();
    LeaveRing();
    if (SoundManager* manager = GetSoundManager())
        manager->DisposeSound(this);
}

// Advances by at most one state per call: a bank that becomes ready opens its entry now, and that
// entry is first polled on the next call. A failed state query changes nothing and is tried again.
void SoundHandle::Instance::UpdateLoadState()
{
    AUDIO_MAINTHREAD_CHECK();
    if (m_LoadState == SoundHandleShared::kLoadingSubSound)
    {
        audiokit::OpenState state = audiokit::kOpenStateLoading;
        if (m_Sound == nullptr || m_Sound->getOpenState(&state, nullptr, nullptr) != audiokit::kOK)
            return;
        if (state == audiokit::kOpenStateReady)
        {
            SOUND_KIT_CHECK(m_Sound->setUserData(&m_UserData), "m_Sound->setUserData(&m_UserData)");
            m_LoadState = SoundHandleShared::kLoaded;
        }
        else if (state == audiokit::kOpenStateError)
            m_LoadState = SoundHandleShared::kFailed;
    }
    else if (m_LoadState == SoundHandleShared::kLoadingFSB)
    {
        audiokit::OpenState state = audiokit::kOpenStateLoading;
        if (m_FSB == nullptr || m_FSB->getOpenState(&state, nullptr, nullptr) != audiokit::kOK)
            return;
        if (state == audiokit::kOpenStateReady)
        {
            audiokit::Sound* sound = m_FSB;
            int numSubSounds = 0;
            SOUND_KIT_CHECK(sound->getNumSubSounds(&numSubSounds), "sound->getNumSubSounds (&numSubSounds)");
            audiokit::Sound* subSound = nullptr;
            // A bank without entries is given the invalid-parameter result, the same as an index
            // that does not fit, so both end in the last branch below.
            const int entryResult = numSubSounds > 0
                                        ? OpenBankEntry(m_FSB, m_SubSoundIndex, m_Resource.m_Source.c_str(), &subSound)
                                        : audiokit::kErrInvalidParam;
            if (entryResult == audiokit::kOK && subSound != nullptr)
            {
                m_Sound = subSound;
                m_LoadState = SoundHandleShared::kLoadingSubSound;
            }
            else if (entryResult != audiokit::kOK && entryResult != audiokit::kErrInvalidParam)
                m_LoadState = SoundHandleShared::kFailed; // an entry that cannot be read
            else
            {
                // The opened file is itself the sound. Ownership moves from m_FSB to m_Sound, so
                // the destructor releases it once.
                m_Sound = m_FSB;
                m_FSB = nullptr;
                m_LoadState = SoundHandleShared::kLoaded;
            }
        }
        else if (state == audiokit::kOpenStateError)
            m_LoadState = SoundHandleShared::kFailed;
    }
}

// Until the sound is loaded, the figure is the record's size alone. With a container the kit is
// asked about that and not about the entry too; a failed query adds 0.
std::size_t SoundHandle::Instance::GetMemoryInfoInternal() const
{
    std::size_t total = sizeof(Instance);
    if (m_LoadState != SoundHandleShared::kLoaded)
        return total;
    unsigned int size = 0;
    if (m_FSB != nullptr)
        SOUND_KIT_CHECK(m_FSB->getMemoryInfo(audiokit::kMemoryAll, 0, &size, nullptr),
                        "m_FSB->getMemoryInfo(FMOD_MEMORY_ALL, 0, &size, NULL)");
    else if (m_Sound != nullptr)
        SOUND_KIT_CHECK(m_Sound->getMemoryInfo(audiokit::kMemoryAll, 0, &size, nullptr),
                        "m_Sound->getMemoryInfo(FMOD_MEMORY_ALL, 0, &size, NULL)");
    return total + size;
}

// Returns an empty channel when nothing can be played, and otherwise one that is playing or
// queued. The handle is in and out: it may refer to a sibling afterwards.
SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle& handle, bool paused)
{
    AUDIO_MAINTHREAD_CHECK();
    if (m_LoadState == SoundHandleShared::kFailed)
        return SoundChannel();
    if (m_Disposed)
    {
        ErrorStringObject("Error: Trying to play disposed sound!\n", m_ParentClip);
        return SoundChannel();
    }
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr)
        return SoundChannel();

    // With this flag an instance carries one channel. The first uses this instance, and while it
    // is listed, queued or playing, another request opens a sibling from the same resource, mode
    // and flags.
    if ((m_Flags & kSoundInstancePerChannel) != 0 && !m_Channels.empty())
    {
        SoundHandle sibling = manager->GetHandle(m_Resource, m_SubSoundIndex, m_Mode, m_Flags, m_ParentClip, true);
        Instance* instance = sibling.GetInstance();
        if (instance == nullptr)
            return SoundChannel();
        instance->JoinRingBefore(*this);
        if (instance->m_LoadState == SoundHandleShared::kFailed)
        {
            manager->DisposeSound(instance);
            return SoundChannel();
        }
        // The caller's handle has to follow the instance that really plays, since the channel is
        // built from it.
        handle = sibling;
        return instance->CreateChannel(handle, paused);
    }

    SoundChannelInstance* channel = NORVO_NEW(SoundChannelInstance, kMemAudio)(handle, paused);
    if (m_LoadState != SoundHandleShared::kLoaded)
    {
        // Queued on both lists: the pending one for the later start, m_Channels so that Dispose
        // and the destructor reach it and the one-channel test above counts it.
        m_PendingChannels.push_back(channel->m_PendingNode);
        m_Channels.push_back(channel->m_SoundNode);
        return SoundChannel(channel);
    }

    audiokit::Channel* kitChannel = nullptr;
    // Started paused in the kit whatever the caller asked, so the channel object can be attached
    // before anything is heard; the caller's wish was given to that object.
    int result = manager->GetSystem()->playSound(audiokit::kChannelFree, m_Sound, true, &kitChannel);
    if (result == audiokit::kOK && kitChannel != nullptr)
    {
        channel->SetFMODChannel(kitChannel);
        m_Channels.push_back(channel->m_SoundNode);
        return SoundChannel(channel);
    }
    LogSoundStartFailure(result, m_ParentClip);
    if (result == audiokit::kErrNotReady)
    {
        // Deferred: queued like a channel of a sound still opening.
        m_PendingChannels.push_back(channel->m_PendingNode);
        m_Channels.push_back(channel->m_SoundNode);
        return SoundChannel(channel);
    }
    // After any other failure the channel is on neither list, so it has to be deleted here.
    NORVO_DELETE(channel, kMemAudio);
    return SoundChannel();
}
