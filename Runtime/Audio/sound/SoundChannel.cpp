/*
 * Carries out one playback of a sound on the audio kit, both before and after the kit channel
 * exists. Most setters store the value in m_Buffer, then either mark its dirty bit when
 * m_FMODChannel is null or clear the bit and send the call at once. SetFMODChannel moves an
 * instance from the first state to the second: it ties the kit channel to the instance, reads the
 * base frequency and replays the buffer. When the kit reports the end of the playback,
 * FMODChannelCallback deletes the instance, and the destructor clears the weak record so that
 * SoundChannel handles read as empty. The kit-facing methods check that they run on the main
 * thread.
 */
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/AudioSource.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Threads/AtomicOps.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>

namespace
{
    // The counters are changed only through AtomicIncrement and AtomicDecrement and read with an
    // acquire load; volatile alone would not make the updates atomic.
    volatile int s_SoundChannelLiveCount = 0;
    volatile int s_SoundChannelInstanceLiveCount = 0;
    // The constructor and GetTypeTag must use this same name, because the callback recognises an
    // instance by the tag made from it.
    const char kSoundChannelInstanceTypeName[] = "SoundChannelInstance";

    // Expects low <= high. For example, 1.5 in the range 0 to 1 gives 1, and 400 in the range 0 to
    // 360 gives 360.
    float ClampSoundChannelValue(float value, float low, float high)
    {
        return std::min(std::max(value, low), high);
    }
}

// ---- SoundChannel

SoundChannel::SoundChannel(SoundChannelInstance* instance)
    : m_Record(instance != nullptr ? instance->GetRecord() : nullptr)
{
    // The reference is on the shared record, not on the instance, so a handle never keeps a
    // playback alive. An instance in its destructor already returns a null record, and a handle
    // made from it then is empty.
    if (m_Record != nullptr)
        m_Record->AddRef();
    AtomicIncrement(&s_SoundChannelLiveCount);
}

SoundChannel::SoundChannel(const SoundChannel& other) : m_Record(other.m_Record)
{
    if (m_Record != nullptr)
        m_Record->AddRef();
    AtomicIncrement(&s_SoundChannelLiveCount);
}

SoundChannel::~SoundChannel()
{
    Release();
    AtomicDecrement(&s_SoundChannelLiveCount);
}

SoundChannel& SoundChannel::operator=(const SoundChannel& other)
{
    // Covers self-assignment as well as two handles to the same instance, where the reference
    // already held is still right.
    if (other.m_Record == m_Record)
        return *this;
    // The new reference is taken before the old one is dropped; a null record on the other side
    // just leaves this handle empty.
    if (other.m_Record != nullptr)
        other.m_Record->AddRef();
    Release();
    m_Record = other.m_Record;
    return *this;
}

void SoundChannel::Release()
{
    if (m_Record != nullptr)
        m_Record->Release();
    // Nulling the pointer lets the destructor, or a second Release, run again without dropping a
    // reference twice.
    m_Record = nullptr;
}

int SoundChannel::GetLiveCount()
{
    return __atomic_load_n(&s_SoundChannelLiveCount, __ATOMIC_ACQUIRE);
}

// ---- SoundChannelInstance

std::uint32_t SoundChannelInstance::GetTypeTag()
{
    // Computed on the first call and kept, so the tag put into m_UserData and the one compared in
    // the callback are the same value.
    static const std::uint32_t tag = TypeTaggedUserData::TagOf(kSoundChannelInstanceTypeName);
    return tag;
}

int SoundChannelInstance::GetLiveCount()
{
    return __atomic_load_n(&s_SoundChannelInstanceLiveCount, __ATOMIC_ACQUIRE);
}

// m_IsOneShot is set here because a bit-field has no default initialiser in the class. The record
// starts with a reference that the destructor gives up, and m_FMODChannel stays null until
// SetFMODChannel, so a new instance buffers its settings.
SoundChannelInstance::SoundChannelInstance(const SoundHandle& handle, bool paused)
    : m_Paused(paused), m_IsOneShot(0), m_Handle(handle), m_SoundNode(this), m_PendingNode(this), m_ManagerNode(this),
      m_Record(WeakPtr<SoundChannelInstance>::CreateRecord(kMemAudio, this))
{
    // Stores the owner beside the tag, so the static kit callback can get from a bare user data
    // pointer back to this object.
    m_UserData.Set(kSoundChannelInstanceTypeName, GetTypeTag(), this);
    AtomicIncrement(&s_SoundChannelInstanceLiveCount);
    if (SoundManager* manager = GetSoundManager())
        manager->m_AllChannels.push_back(m_ManagerNode);
}

// Takes the instance apart from the outside in: first the source, then the lists, then the weak
// handles, and last the sound. Each step makes the instance unreachable from one more place before
// its members go away.
SoundChannelInstance::~SoundChannelInstance()
{
    AUDIO_MAINTHREAD_CHECK();
    UnbindFromSource();
    // The nodes leave their lists before m_Handle is released, so that a sound disposed by that
    // release can't reach this half-destroyed instance through them.
    m_SoundNode.RemoveFromList();
    m_PendingNode.RemoveFromList();
    m_ManagerNode.RemoveFromList();
    // m_Record is nulled before the record is cleared, so GetRecord returns null from here on.
    // Clear makes the existing handles read null, while their own references keep the record
    // itself alive after the Release below.
    SharedData* record = m_Record;
    m_Record = nullptr;
    record->Clear();
    record->Release();
    // May dispose the sound when this was its last user.
    m_Handle.Release();
    AtomicDecrement(&s_SoundChannelInstanceLiveCount);
}

void SoundChannelInstance::UnbindFromSource()
{
    // The field is cleared before the source is called, so a nested or later call finds null and
    // does nothing. A queued channel that is stopped and then destroyed comes through here twice,
    // and only the first pass reaches the source.
    AudioSource* source = m_AudioSource;
    m_AudioSource = nullptr;
    if (source != nullptr)
        source->UnbindFromChannelInstance(this);
}

void SoundChannelInstance::MarkBuffered(std::uint16_t bitsA, std::uint16_t bitsB)
{
    // kDirtyAny is set for bits of either word, since Apply looks at that one bit to decide
    // whether there is anything to replay. With bitsA = kDirtySpread and bitsB = 0, dirtyA gains
    // 0x0400 and dirtyB gains 0x8000.
    m_Buffer.dirtyA |= bitsA;
    m_Buffer.dirtyB |= std::uint16_t(bitsB | kDirtyAny);
}

void SoundChannelInstance::MarkSent(std::uint16_t bitsA, std::uint16_t bitsB)
{
    // Drops an older buffered value that the direct call replaces, so a later replay can't send it
    // again. kDirtyAny is masked out and stays as it was, because other groups may still be
    // waiting; if none are, Apply just finds nothing to send.
    m_Buffer.dirtyA &= std::uint16_t(~bitsA);
    m_Buffer.dirtyB &= std::uint16_t(~(bitsB & ~kDirtyAny));
}

// Attaches the kit channel and brings it up to date with everything set so far. Passing null only
// detaches: no kit call is made and the buffer is left alone.
void SoundChannelInstance::SetFMODChannel(audiokit::Channel* channel)
{
    AUDIO_MAINTHREAD_CHECK();
    m_FMODChannel = channel;
    if (channel == nullptr)
        return;
    audiokit::Channel* fmodchannel = channel;
    // The user data goes in before the callback, so that a callback can already find its owner.
    // The kit keeps the address of m_UserData, which therefore has to stay valid until the end
    // callback removes it.
    SOUND_KIT_CHECK(fmodchannel->setUserData(&m_UserData), "fmodchannel->setUserData(&m_UserData)");
    SOUND_KIT_CHECK(fmodchannel->setCallback(&SoundChannelInstance::FMODChannelCallback),
                    "fmodchannel->setCallback(FMODChannelCallback)");
    // Must come before ApplyBufferedParameters, because UpdatePitch multiplies by m_BaseFrequency
    // and would otherwise use its initial 1.0.
    SOUND_KIT_CHECK(fmodchannel->getFrequency(&m_BaseFrequency), "fmodchannel->getFrequency(&m_BaseFrequency)");
    ApplyBufferedParameters();
}

// Replays the dirty groups, then sends volume, pitch and pause state, which live outside m_Buffer
// and have no dirty bits, so they go out on each call. The pause state is last: when m_Paused is
// false the channel may sound from then on, with its other settings already in place.
void SoundChannelInstance::ApplyBufferedParameters()
{
    AUDIO_MAINTHREAD_CHECK();
    if (m_FMODChannel == nullptr)
        return;
    m_Buffer.Apply(*m_FMODChannel);
    UpdateVolume();
    UpdatePitch();
    UpdatePauseState();
}

void SoundChannelInstance::UpdateVolume()
{
    AUDIO_MAINTHREAD_CHECK();
    if (m_FMODChannel == nullptr)
        return;
    // The one-shot factor counts only for one-shot channels. With a source volume of 0.5 and a
    // one-shot volume of 0.5 the kit gets 0.25 for a one-shot and 0.5 otherwise.
    float mixVolume = m_SourceVolume;
    if (m_IsOneShot)
        mixVolume *= m_OneShotVolume;
    SOUND_KIT_CHECK(m_FMODChannel->setVolume(mixVolume), "m_FMODChannel->setVolume(mixVolume)");
}

void SoundChannelInstance::UpdatePitch()
{
    AUDIO_MAINTHREAD_CHECK();
    if (m_FMODChannel == nullptr)
        return;
    // Pitch is a factor on the frequency read at attach time, not on the current one, so repeated
    // calls don't add up. A pitch of 2 on a 24000 Hz sound sends 48000.
    SOUND_KIT_CHECK(m_FMODChannel->setFrequency(m_Pitch * m_BaseFrequency),
                    "m_FMODChannel->setFrequency(m_Pitch * m_BaseFrequency)");
}

void SoundChannelInstance::UpdatePauseState()
{
    AUDIO_MAINTHREAD_CHECK();
    if (m_FMODChannel == nullptr)
        return;
    SOUND_KIT_CHECK(m_FMODChannel->setPaused(m_Paused), "m_FMODChannel->setPaused(paused)");
}

// Ends the playback in one of two ways, depending on whether it is still queued. An instance that
// is neither queued nor attached is left unchanged.
void SoundChannelInstance::Stop()
{
    AUDIO_MAINTHREAD_CHECK();
    // A queued instance stays alive after this, so its handles remain valid; the flag is what
    // marks it as cancelled. The source is told now rather than when the instance is freed.
    if (m_PendingNode.IsInList())
    {
        // Never reaches the kit; freed with its sound.
        UnbindFromSource();
        m_CancelledBeforeStart = true;
        return;
    }
    // The kit can run the end callback inside stop(), which deletes this object. Nothing may touch
    // a member after this call, and callers must check their handle again.
    if (m_FMODChannel != nullptr)
        SOUND_KIT_CHECK(m_FMODChannel->stop(), "m_FMODChannel->stop()");
}

// Tries again to send a position that the kit was not ready for when it was set. Other dirty
// groups are not looked at here.
void SoundChannelInstance::Update()
{
    AUDIO_MAINTHREAD_CHECK();
    if (m_FMODChannel == nullptr)
        return;
    // A result other than kOK is not logged; the bit simply stays set and the next Update tries
    // again. SetPosition leaves at most one of the two position bits set, so the two seeks don't
    // compete.
    if ((m_Buffer.dirtyB & kDirtyPositionPCM) != 0 &&
        m_FMODChannel->setPosition(m_Buffer.position_pcm, audiokit::kTimeUnitPCM) == audiokit::kOK)
        m_Buffer.dirtyB &= std::uint16_t(~kDirtyPositionPCM);
    if ((m_Buffer.dirtyB & kDirtyPositionMS) != 0 &&
        m_FMODChannel->setPosition(m_Buffer.position_ms, audiokit::kTimeUnitMS) == audiokit::kOK)
        m_Buffer.dirtyB &= std::uint16_t(~kDirtyPositionMS);
}

// Entry point for the kit's channel events. It acts only on the end event of a channel whose user
// data carries this class's tag; for the rest it returns kOK and changes nothing.
audiokit::Result SoundChannelInstance::FMODChannelCallback(audiokit::Channel* channel,
                                                         audiokit::ChannelCallbackType type, void*, void*)
{
    AUDIO_MAINTHREAD_CHECK();
    if (channel == nullptr)
        return audiokit::kOK;
    audiokit::Channel* fmodchannel = channel;
    void* userData = nullptr;
    SOUND_KIT_CHECK(fmodchannel->getUserData((void**)&userData), "fmodchannel->getUserData ((void**)&userData)");
    SoundChannelInstance* owner =
        static_cast<SoundChannelInstance*>(TypeTaggedUserData::OwnerIf(userData, GetTypeTag()));
    if (owner == nullptr || type != audiokit::kChannelCallbackEnd)
        return audiokit::kOK;
    // Taken off the channel before the delete, because the pointer leads into the instance and
    // would dangle afterwards.
    SOUND_KIT_CHECK(fmodchannel->setUserData(nullptr), "fmodchannel->setUserData(NULL)");
    // The kit channel has ended, so it is detached before the destructor runs. Code reached from
    // there, such as the source's unbind, then sees an instance without a channel.
    owner->m_FMODChannel = nullptr;
    // This delete means that an instance given a kit channel must have been allocated to match
    // NORVO_DELETE with kMemAudio; it can't live on the stack.
    NORVO_DELETE(owner, kMemAudio);
    return audiokit::kOK;
}

// ---- buffered setters

#define SOUND_CHANNEL_SEND(call, callText)                   \
    do                                                       \
    {                                                        \
        int sendResult = int(m_FMODChannel->call);           \
        if (sendResult != 0)                                 \
            CheckAudioKitResult(sendResult, __FILE__, __LINE__, callText); \
        return sendResult;                                   \
    } while (0)

int SoundChannelInstance::set3DAttributes(const audiokit::Vector* pos, const audiokit::Vector* vel)
{
    AUDIO_MAINTHREAD_CHECK();
    // Each half is optional. A null pointer leaves the buffered value and its bit alone, and on an
    // attached channel the null is passed on to the kit.
    std::uint16_t bits = 0;
    if (pos != nullptr)
    {
        m_Buffer.pos = *pos;
        bits |= kDirtyPos;
    }
    if (vel != nullptr)
    {
        m_Buffer.vel = *vel;
        bits |= kDirtyVel;
    }
    if (m_FMODChannel == nullptr)
    {
        MarkBuffered(bits, 0);
        return 0;
    }
    // The bits are cleared before the send because the macro returns. They stay cleared if the kit
    // refuses the value, so a refused direct call is not repeated by a replay.
    MarkSent(bits, 0);
    SOUND_CHANNEL_SEND(set3DAttributes(pos, vel), "m_FMODChannel->set3DAttributes(pos, vel)");
}

int SoundChannelInstance::set3DConeOrientation(audiokit::Vector* orientation)
{
    AUDIO_MAINTHREAD_CHECK();
    std::uint16_t bits = 0;
    if (orientation != nullptr)
    {
        m_Buffer.orientation = *orientation;
        bits = kDirtyOrientation;
    }
    if (m_FMODChannel == nullptr)
    {
        MarkBuffered(bits, 0);
        return 0;
    }
    MarkSent(bits, 0);
    SOUND_CHANNEL_SEND(set3DConeOrientation(orientation), "m_FMODChannel->set3DConeOrientation(orientation)");
}

int SoundChannelInstance::get3DConeOrientation(audiokit::Vector* orientation)
{
    AUDIO_MAINTHREAD_CHECK();
    // The buffered value is written first, so the caller has a result without a kit channel; with
    // one, the kit is then asked to fill in its own.
    if (orientation != nullptr)
        *orientation = m_Buffer.orientation;
    if (m_FMODChannel == nullptr)
        return 0;
    SOUND_CHANNEL_SEND(get3DConeOrientation(orientation), "m_FMODChannel->get3DConeOrientation(orientation)");
}

int SoundChannelInstance::set3DConeSettings(float insideconeangle, float outsideconeangle, float outsidevolume)
{
    AUDIO_MAINTHREAD_CHECK();
    m_Buffer.insideconeangle = insideconeangle;
    m_Buffer.outsideconeangle = outsideconeangle;
    m_Buffer.outsidevolume = outsidevolume;
    if (m_FMODChannel == nullptr)
    {
        MarkBuffered(kDirtyConeSettings, 0);
        return 0;
    }
    MarkSent(kDirtyConeSettings, 0);
    SOUND_CHANNEL_SEND(set3DConeSettings(insideconeangle, outsideconeangle, outsidevolume),
                       "m_FMODChannel->set3DConeSettings(insideconeangle, outsideconeangle, outsidevolume)");
}

int SoundChannelInstance::set3DDopplerLevel(float level)
{
    AUDIO_MAINTHREAD_CHECK();
    m_Buffer.dopplerlevel = level;
    if (m_FMODChannel == nullptr)
    {
        MarkBuffered(kDirtyDopplerLevel, 0);
        return 0;
    }
    MarkSent(kDirtyDopplerLevel, 0);
    SOUND_CHANNEL_SEND(set3DDopplerLevel(level), "m_FMODChannel->set3DDopplerLevel(dopplerlevel)");
}

int SoundChannelInstance::set3DMinMaxDistance(float minDist, float maxDist)
{
    AUDIO_MAINTHREAD_CHECK();
    m_Buffer.minDist = minDist;
    m_Buffer.maxDist = maxDist;
    if (m_FMODChannel == nullptr)
    {
        MarkBuffered(kDirtyMinMaxDistance, 0);
        return 0;
    }
    MarkSent(kDirtyMinMaxDistance, 0);
    // The buffer keeps the caller's values and only the sent ones are adjusted, so that 0 <=
    // sentMin <= sentMax. Given -1 and -5 the kit gets 0 and 0; given 10 and 5 it gets 10 and 10.
    float sentMin = minDist > 0.0f ? minDist : 0.0f;
    float sentMax = std::max(maxDist, sentMin);
    SOUND_CHANNEL_SEND(set3DMinMaxDistance(sentMin, sentMax), "m_FMODChannel->set3DMinMaxDistance(minDist, maxDist)");
}

int SoundChannelInstance::set3DPanLevel(float level)
{
    AUDIO_MAINTHREAD_CHECK();
    m_Buffer.panlevel = level;
    if (m_FMODChannel == nullptr)
    {
        MarkBuffered(kDirtyPanLevel, 0);
        return 0;
    }
    MarkSent(kDirtyPanLevel, 0);
    // The clamped level goes to the kit while m_Buffer.panlevel keeps the value as given, so 1.5
    // is stored as 1.5 and sent as 1.
    SOUND_CHANNEL_SEND(set3DPanLevel(ClampSoundChannelValue(level, 0.0f, 1.0f)),
                       "m_FMODChannel->set3DPanLevel(panlevel)");
}

int SoundChannelInstance::set3DSpread(float degrees)
{
    AUDIO_MAINTHREAD_CHECK();
    m_Buffer.spread = degrees;
    if (m_FMODChannel == nullptr)
    {
        MarkBuffered(kDirtySpread, 0);
        return 0;
    }
    MarkSent(kDirtySpread, 0);
    SOUND_CHANNEL_SEND(set3DSpread(ClampSoundChannelValue(degrees, 0.0f, 360.0f)), "m_FMODChannel->set3DSpread(spread)");
}

int SoundChannelInstance::setCallback(audiokit::ChannelCallback callback)
{
    AUDIO_MAINTHREAD_CHECK();
    m_Buffer.callback = callback;
    if (m_FMODChannel == nullptr)
    {
        MarkBuffered(kDirtyCallback, 0);
        return 0;
    }
    MarkSent(kDirtyCallback, 0);
    SOUND_CHANNEL_SEND(setCallback(callback), "m_FMODChannel->setCallback(callback)");
}

int SoundChannelInstance::setChannelGroup(audiokit::ChannelGroup* group)
{
    AUDIO_MAINTHREAD_CHECK();
    m_Buffer.group = group;
    if (m_FMODChannel == nullptr)
    {
        MarkBuffered(kDirtyGroup, 0);
        return 0;
    }
    MarkSent(kDirtyGroup, 0);
    SOUND_CHANNEL_SEND(setChannelGroup(group), "m_FMODChannel->setChannelGroup(group)");
}

int SoundChannelInstance::setDelay(int delaytype, std::uint32_t delayhi, std::uint32_t delaylo)
{
    AUDIO_MAINTHREAD_CHECK();
    // The type indexes arrays of four and shifts the dirty bits, so it is checked before either
    // use. A type of 4 would turn the first high-word bit into kDirtyDelayLo0 and the first
    // low-word bit into kDirtyPan.
    if (delaytype < 0 || delaytype > 3)
        return audiokit::kErrInvalidParam;
    m_Buffer.delayhi[delaytype] = delayhi;
    m_Buffer.delaylo[delaytype] = delaylo;
    // Each type owns one high-word and one low-word bit, set and cleared together. For type 2 they
    // are 0x04 and 0x40, so bits is 0x44.
    std::uint16_t bits = std::uint16_t((kDirtyDelayHi0 << delaytype) | (kDirtyDelayLo0 << delaytype));
    if (m_FMODChannel == nullptr)
    {
        MarkBuffered(0, bits);
        return 0;
    }
    MarkSent(0, bits);
    SOUND_CHANNEL_SEND(setDelay(audiokit::DelayType(delaytype), delayhi, delaylo),
                       "m_FMODChannel->setDelay(delaytype, delayhi, delaylo)");
}

// Answers from the buffer even when a kit channel is attached, so it reports the last value set
// rather than the kit's own. A type outside 0 to 3 returns 0 and leaves both outputs untouched.
int SoundChannelInstance::getDelay(int delaytype, std::uint32_t* delayhi, std::uint32_t* delaylo)
{
    AUDIO_MAINTHREAD_CHECK();
    if (delaytype < 0 || delaytype > 3)
        return 0;
    if (delayhi != nullptr)
        *delayhi = m_Buffer.delayhi[delaytype];
    if (delaylo != nullptr)
        *delaylo = m_Buffer.delaylo[delaytype];
    return 0;
}

int SoundChannelInstance::setMute(bool mute)
{
    AUDIO_MAINTHREAD_CHECK();
    m_Buffer.mute = mute;
    if (m_FMODChannel == nullptr)
    {
        MarkBuffered(0, kDirtyMute);
        return 0;
    }
    MarkSent(0, kDirtyMute);
    SOUND_CHANNEL_SEND(setMute(mute), "m_FMODChannel->setMute(mute)");
}

int SoundChannelInstance::setPan(float pan)
{
    AUDIO_MAINTHREAD_CHECK();
    m_Buffer.pan = pan;
    if (m_FMODChannel == nullptr)
    {
        MarkBuffered(0, kDirtyPan);
        return 0;
    }
    MarkSent(0, kDirtyPan);
    SOUND_CHANNEL_SEND(setPan(pan), "m_FMODChannel->setPan(pan)");
}

int SoundChannelInstance::setPriority(int priority)
{
    AUDIO_MAINTHREAD_CHECK();
    m_Buffer.priority = priority;
    if (m_FMODChannel == nullptr)
    {
        MarkBuffered(0, kDirtyPriority);
        return 0;
    }
    MarkSent(0, kDirtyPriority);
    SOUND_CHANNEL_SEND(setPriority(priority), "m_FMODChannel->setPriority(priority)");
}

int SoundChannelInstance::setReverbProperties(const audiokit::ReverbChannelProperties* properties)
{
    AUDIO_MAINTHREAD_CHECK();
    std::uint16_t bits = 0;
    if (properties != nullptr)
    {
        m_Buffer.reverbproperties = *properties;
        bits = kDirtyReverb;
    }
    if (m_FMODChannel == nullptr)
    {
        MarkBuffered(0, bits);
        return 0;
    }
    MarkSent(0, bits);
    SOUND_CHANNEL_SEND(setReverbProperties(properties), "m_FMODChannel->setReverbProperties(reverbproperties)");
}

int SoundChannelInstance::getReverbProperties(audiokit::ReverbChannelProperties* properties)
{
    AUDIO_MAINTHREAD_CHECK();
    if (properties != nullptr)
        *properties = m_Buffer.reverbproperties;
    if (m_FMODChannel == nullptr)
        return 0;
    SOUND_CHANNEL_SEND(getReverbProperties(properties), "m_FMODChannel->getReverbProperties(reverbproperties)");
}

int SoundChannelInstance::SetPositionPCM(std::uint32_t samples)
{
    return SetPosition(m_Buffer.position_pcm, samples, audiokit::kTimeUnitPCM, kDirtyPositionPCM);
}

int SoundChannelInstance::SetPositionMS(std::uint32_t ms)
{
    return SetPosition(m_Buffer.position_ms, ms, audiokit::kTimeUnitMS, kDirtyPositionMS);
}

// The latest position of either unit wins; one the kit is not ready for is
// sent with the buffered parameters.
int SoundChannelInstance::SetPosition(std::uint32_t& buffered, std::uint32_t position, audiokit::TimeUnit unit,
                                      std::uint16_t dirtyBit)
{
    AUDIO_MAINTHREAD_CHECK();
    buffered = position;
    // Both unit bits are dropped before one is set again, which keeps at most one seek pending.
    // After SetPositionMS(10) and SetPositionPCM(20) only the PCM bit is left, though position_ms
    // still holds 10.
    m_Buffer.dirtyB &= std::uint16_t(~(kDirtyPositionPCM | kDirtyPositionMS));
    if (m_FMODChannel == nullptr)
    {
        MarkBuffered(0, dirtyBit);
        return 0;
    }
    // Doesn't use the send macro, because kErrNotReady is an expected answer here: the position is
    // buffered and Update tries it again. Other errors are logged, and the method returns 0 in
    // each case.
    int result = m_FMODChannel->setPosition(position, unit);
    if (result == audiokit::kErrNotReady)
        MarkBuffered(0, dirtyBit);
    else if (result != audiokit::kOK)
        CheckAudioKitResult(result, __FILE__, __LINE__, "result");
    return 0;
}

int SoundChannelInstance::GetPositionPCM(std::uint32_t* samples)
{
    return GetPosition(samples, audiokit::kTimeUnitPCM, m_Buffer.position_pcm,
                       "m_FMODChannel->getPosition(position_pcm, FMOD_TIMEUNIT_PCM)");
}

int SoundChannelInstance::GetPositionMS(std::uint32_t* ms)
{
    return GetPosition(ms, audiokit::kTimeUnitMS, m_Buffer.position_ms,
                       "m_FMODChannel->getPosition(position_ms, FMOD_TIMEUNIT_MS)");
}

// Without a kit channel the caller gets the buffered position of the same unit; the two units are
// not converted into each other. With one, the kit's current position is reported, even while a
// newer seek is still waiting in the buffer.
int SoundChannelInstance::GetPosition(std::uint32_t* position, audiokit::TimeUnit unit, std::uint32_t buffered,
                                      const char* callText)
{
    AUDIO_MAINTHREAD_CHECK();
    if (m_FMODChannel == nullptr)
    {
        if (position != nullptr)
            *position = buffered;
        return 0;
    }
    // Starts at 0 so that the caller gets a defined value if the kit call fails without writing
    // one.
    unsigned int current = 0;
    int result = m_FMODChannel->getPosition(&current, unit);
    if (result != 0)
        CheckAudioKitResult(result, __FILE__, __LINE__, callText);
    if (position != nullptr)
        *position = current;
    return result;
}

int SoundChannelInstance::SetLoop(bool loop)
{
    AUDIO_MAINTHREAD_CHECK();
    m_Buffer.loop = loop;
    if (m_FMODChannel == nullptr)
    {
        MarkBuffered(0, kDirtyLoop);
        return 0;
    }
    MarkSent(0, kDirtyLoop);
    SOUND_CHANNEL_SEND(setMode(loop ? audiokit::kModeLoopNormal : audiokit::kModeLoopOff),
                       "m_FMODChannel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF)");
}

int SoundChannelInstance::isPlaying(bool* playing)
{
    AUDIO_MAINTHREAD_CHECK();
    // A playback without a kit channel counts as not playing, which is reported as success and not
    // as an error.
    if (m_FMODChannel == nullptr)
    {
        if (playing != nullptr)
            *playing = false;
        return 0;
    }
    SOUND_CHANNEL_SEND(isPlaying(playing), "m_FMODChannel->isPlaying(playing)");
}

int SoundChannelInstance::getCurrentSound(audiokit::Sound** sound)
{
    AUDIO_MAINTHREAD_CHECK();
    if (m_FMODChannel == nullptr)
    {
        // The kit refuses a null channel.
        if (sound != nullptr)
            *sound = nullptr;
        // Unlike the other getters, this one logs and returns an error before the kit channel
        // exists, so a caller can't take the null sound for a valid answer.
        CheckAudioKitResult(audiokit::kErrInvalidHandle, __FILE__, __LINE__, "m_FMODChannel->getCurrentSound(sound)");
        return audiokit::kErrInvalidHandle;
    }
    SOUND_CHANNEL_SEND(getCurrentSound(sound), "m_FMODChannel->getCurrentSound(sound)");
}

#undef SOUND_CHANNEL_SEND
