/*
 * Declares the playback object, its buffer of delayed settings and the weak handle that users
 * hold. ParameterBuffer pairs plain values with two words of dirty bits, and Apply turns the set
 * bits into kit calls on whatever channel type it is given. Volume, pitch and pause state are kept
 * beside the buffer as plain fields and sent by their own Update methods. An instance and its
 * handles share one counted record, which outlives the instance for as long as a handle refers to
 * it.
 */
#pragma once
// One playback of one sound. Until the kit channel exists (the sound is
// still opening, or the kit deferred the start) every setter buffers its
// value with a dirty bit; attaching the channel replays the buffer in a fixed
// order before the channel is unpaused. Users hold instances through
// SoundChannel, a weak handle that empties when the instance dies.
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/Audio/sound/SoundKit.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/WeakPtr.h"
#include <cstdint>
#include <cstring>

class AudioSource;

// A failing kit call the code tolerates: logged with the call's text.
#define SOUND_KIT_CHECK(call, callText) CheckAudioKitResult(int(call), __FILE__, __LINE__, callText)

// Exists in up to three states: queued, attached to a kit channel, or cancelled before its start.
// Once attached, its life belongs to the kit's end callback, which deletes it, so a raw pointer to
// it must not be kept across kit calls that can end the playback.
class SoundChannelInstance
{
public:
    typedef WeakPtr<SoundChannelInstance>::SharedData SharedData;

    // Bits of ParameterBuffer::dirtyA, a 16-bit word in which bits 13 to 15 are free. A new
    // buffered setting has to take its bit here, since DirtyB uses all sixteen.
    enum DirtyA
    {
        kDirtyPos = 1 << 0,
        kDirtyVel = 1 << 1,
        kDirtyOrientation = 1 << 2,
        // One bit for each of the three cone values. They are set and cleared as a group, so
        // testing the lowest one is enough.
        kDirtyConeSettings = (1 << 3) | (1 << 4) | (1 << 5),
        kDirtyDopplerLevel = 1 << 6,
        kDirtyMinMaxDistance = (1 << 7) | (1 << 8),
        kDirtyPanLevel = 1 << 9,
        kDirtySpread = 1 << 10,
        kDirtyCallback = 1 << 11,
        kDirtyGroup = 1 << 12
    };
    // Bits of ParameterBuffer::dirtyB. The eight lowest belong to the delays and are reached by
    // shifting, so they must stay in two unbroken runs of four.
    enum DirtyB
    {
        // Shifted left by the delay type: types 0 to 3 use bits 0 to 3 for the high word and, from
        // kDirtyDelayLo0, bits 4 to 7 for the low word. Type 3 therefore has 0x08 and 0x80.
        kDirtyDelayHi0 = 1 << 0,
        kDirtyDelayLo0 = 1 << 4,
        kDirtyPan = 1 << 8,
        kDirtyPositionPCM = 1 << 9,
        kDirtyPositionMS = 1 << 10,
        kDirtyPriority = 1 << 11,
        kDirtyReverb = 1 << 12,
        kDirtyMute = 1 << 13,
        kDirtyLoop = 1 << 14,
        // Summary bit for both words: MarkBuffered sets it with each buffered value and Apply
        // returns at once without it. A bit set in dirtyA alone would not be replayed.
        kDirtyAny = 1 << 15
    };

    // Last value given for each setting, kept whether or not the kit accepted it. The setters also
    // write here when a kit channel is attached, so getters such as getDelay can answer from it.
    struct ParameterBuffer
    {
        audiokit::Vector pos;
        audiokit::Vector vel;
        audiokit::Vector orientation;
        float insideconeangle;
        float outsideconeangle;
        float outsidevolume;
        float dopplerlevel;
        float minDist;
        float maxDist;
        float panlevel;
        float spread;
        audiokit::ChannelCallback callback;
        audiokit::ChannelGroup* group;
        // Indexed by delay type, 0 to 3; setDelay and getDelay check the range before using it.
        std::uint32_t delayhi[4];
        std::uint32_t delaylo[4];
        float pan;
        // The two positions are stored separately and not converted; the dirty bits tell which of
        // them is pending.
        std::uint32_t position_pcm;
        std::uint32_t position_ms;
        int priority;
        audiokit::ReverbChannelProperties reverbproperties;
        bool mute;
        bool loop;
        std::uint16_t dirtyA;
        std::uint16_t dirtyB;

        // Clears values and dirty bits in one go, so a setting that was not given reads as zero
        // and is not replayed. This holds only while the members are plain data; one with a
        // constructor or virtual functions would be overwritten.
        ParameterBuffer() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

        // Replays every dirty group onto the channel in the fixed order and
        // clears its bits, whatever the kit answers.
        template<class ChannelT>
        void Apply(ChannelT& channel);
    };

    SoundChannelInstance(const SoundHandle& handle, bool paused);
    ~SoundChannelInstance();
    // Not copyable, because the kit holds the address of m_UserData, and the list nodes and the
    // weak record point back to this one object.
    SoundChannelInstance(const SoundChannelInstance&) = delete;
    SoundChannelInstance& operator=(const SoundChannelInstance&) = delete;

    void SetFMODChannel(audiokit::Channel* channel);
    audiokit::Channel* GetFMODChannel() const { return m_FMODChannel; }
    void ApplyBufferedParameters();
    void Stop();
    void Update();
    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();

    int set3DAttributes(const audiokit::Vector* pos, const audiokit::Vector* vel);
    int set3DConeOrientation(audiokit::Vector* orientation);
    int get3DConeOrientation(audiokit::Vector* orientation);
    int set3DConeSettings(float insideconeangle, float outsideconeangle, float outsidevolume);
    int set3DDopplerLevel(float level);
    int set3DMinMaxDistance(float minDist, float maxDist);
    int set3DPanLevel(float level);
    int set3DSpread(float degrees);
    int setCallback(audiokit::ChannelCallback callback);
    int setChannelGroup(audiokit::ChannelGroup* group);
    int setDelay(int delaytype, std::uint32_t delayhi, std::uint32_t delaylo);
    int getDelay(int delaytype, std::uint32_t* delayhi, std::uint32_t* delaylo);
    int setMute(bool mute);
    int setPan(float pan);
    int setPriority(int priority);
    int setReverbProperties(const audiokit::ReverbChannelProperties* properties);
    int getReverbProperties(audiokit::ReverbChannelProperties* properties);
    int SetPositionPCM(std::uint32_t samples);
    int SetPositionMS(std::uint32_t ms);
    int GetPositionPCM(std::uint32_t* samples);
    int GetPositionMS(std::uint32_t* ms);
    int SetLoop(bool loop);
    int isPlaying(bool* playing);
    int getCurrentSound(audiokit::Sound** sound);

    static audiokit::Result FMODChannelCallback(audiokit::Channel* channel, audiokit::ChannelCallbackType type,
                                                void* data1, void* data2);
    static std::uint32_t GetTypeTag();
    static int GetLiveCount();

    SharedData* GetRecord() const { return m_Record; }
    const SoundHandle& GetHandle() const { return m_Handle; }
    bool IsCancelledBeforeStart() const { return m_CancelledBeforeStart; }
    // Being linked through m_PendingNode is the queued state itself; there is no separate flag to
    // keep in step with it.
    bool IsQueued() const { return m_PendingNode.IsInList(); }
    const ParameterBuffer& GetBuffer() const { return m_Buffer; }

    // Assigning one of these fields sends nothing by itself. Before the kit channel exists the
    // value is picked up when it is attached; after that the matching Update method has to be
    // called.
    float m_SourceVolume = 1.0f;
    float m_OneShotVolume = 1.0f;
    float m_Pitch = 1.0f;
    // Overwritten with the kit channel's own frequency when it is attached; until then 1.0 is only
    // a placeholder.
    float m_BaseFrequency = 1.0f;
    bool m_Paused;
    bool m_CancelledBeforeStart = false;
    // Not owned. UnbindFromSource clears it and tells the source, so neither side keeps a pointer
    // to the other once the channel is gone.
    AudioSource* m_AudioSource = nullptr;
    std::uint8_t m_IsOneShot : 1;

private:
    friend class SoundHandle::Instance;
    friend class SoundManager;

    // The source forgets this channel; it is told once.
    void UnbindFromSource();
    void MarkBuffered(std::uint16_t bitsA, std::uint16_t bitsB);
    void MarkSent(std::uint16_t bitsA, std::uint16_t bitsB);
    int SetPosition(std::uint32_t& buffered, std::uint32_t position, audiokit::TimeUnit unit, std::uint16_t dirtyBit);
    int GetPosition(std::uint32_t* position, audiokit::TimeUnit unit, std::uint32_t buffered, const char* callText);

    ParameterBuffer m_Buffer;
    TypeTaggedUserData m_UserData;
    audiokit::Channel* m_FMODChannel = nullptr;
    // Holds on to the sound for as long as the instance lives; the destructor releases it
    // explicitly after the lists and the weak record have been dealt with.
    SoundHandle m_Handle;

public:
    // Three separate nodes, so that one instance can be in its sound's list, a pending list and
    // the manager's list at the same time. Each is built with this as its owner.
    ListNode<SoundChannelInstance> m_SoundNode;
    ListNode<SoundChannelInstance> m_PendingNode;
    ListNode<SoundChannelInstance> m_ManagerNode;

private:
    SharedData* m_Record;
};

// Weak handle to a channel instance; empty once the instance is gone.
class SoundChannel
{
public:
    SoundChannel() : m_Record(nullptr) {}
    explicit SoundChannel(SoundChannelInstance* instance);
    SoundChannel(const SoundChannel& other);
    ~SoundChannel();
    SoundChannel& operator=(const SoundChannel& other);

    // Looks the instance up through the record on each call, so the answer can change from one
    // call to the next. Don't keep the pointer across anything that may end the playback.
    SoundChannelInstance* GetInstance() const
    {
        return m_Record != nullptr ? m_Record->Get() : nullptr;
    }
    // Gives null for an empty handle, so check IsValid first, and check again after Stop, which
    // can delete the instance before it returns.
    SoundChannelInstance* operator->() const { return GetInstance(); }
    bool IsValid() const { return GetInstance() != nullptr; }
    explicit operator bool() const { return IsValid(); }
    void Release();

    static int GetLiveCount();

private:
    SoundChannelInstance::SharedData* m_Record;
};

// A template so that the same replay can run on the kit's channel or on a test double with the
// same methods. It clears bits only in the buffer it is called on, so replaying a copy leaves the
// instance's own buffer pending.
template<class ChannelT>
void SoundChannelInstance::ParameterBuffer::Apply(ChannelT& channel)
{
    if ((dirtyB & kDirtyAny) == 0)
        return;
    // Cleared up front, so a second Apply returns at once unless something was buffered in
    // between, even if single bits are still set.
    dirtyB &= std::uint16_t(~kDirtyAny);
    if (dirtyB & kDirtyMute)
    {
        SOUND_KIT_CHECK(channel.setMute(mute), "channel->setMute(mute)");
        dirtyB &= std::uint16_t(~kDirtyMute);
    }
    if (dirtyA & kDirtyCallback)
    {
        SOUND_KIT_CHECK(channel.setCallback(callback), "channel->setCallback(callback)");
        dirtyA &= std::uint16_t(~kDirtyCallback);
    }
    if (dirtyB & kDirtyLoop)
    {
        channel.setMode(loop ? kSoundModeLoopNormal : kSoundModeLoopOff);
        dirtyB &= std::uint16_t(~kDirtyLoop);
    }
    // SetPosition leaves only one of the two position bits set, so at most one of these two seeks
    // runs.
    if (dirtyB & kDirtyPositionPCM)
    {
        SOUND_KIT_CHECK(channel.setPosition(position_pcm, kTimeUnitPCM),
                        "channel->setPosition(position_pcm, FMOD_TIMEUNIT_PCM)");
        dirtyB &= std::uint16_t(~kDirtyPositionPCM);
    }
    if (dirtyB & kDirtyPositionMS)
    {
        SOUND_KIT_CHECK(channel.setPosition(position_ms, kTimeUnitMS), "channel->setPosition(position_ms, FMOD_TIMEUNIT_MS)");
        dirtyB &= std::uint16_t(~kDirtyPositionMS);
    }
    if (dirtyA & kDirtyGroup)
    {
        SOUND_KIT_CHECK(channel.setChannelGroup(group), "channel->setChannelGroup(group)");
        dirtyA &= std::uint16_t(~kDirtyGroup);
    }
    if (dirtyB & kDirtyPriority)
    {
        SOUND_KIT_CHECK(channel.setPriority(priority), "channel->setPriority(priority)");
        dirtyB &= std::uint16_t(~kDirtyPriority);
    }
    if (dirtyB & kDirtyReverb)
    {
        SOUND_KIT_CHECK(channel.setReverbProperties(&reverbproperties), "channel->setReverbProperties(&reverbproperties)");
        dirtyB &= std::uint16_t(~kDirtyReverb);
    }
    // Indexed by delay type. Slot 0 is null because the loop below starts at 1 and never reads it.
    static const char* const kDelayTexts[4] = {
        nullptr,
        "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, delayhi[FMOD_DELAYTYPE_DSPCLOCK_START], "
        "delaylo[FMOD_DELAYTYPE_DSPCLOCK_START])",
        "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, delayhi[FMOD_DELAYTYPE_DSPCLOCK_END], "
        "delaylo[FMOD_DELAYTYPE_DSPCLOCK_END])",
        "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_PAUSE, delayhi[FMOD_DELAYTYPE_DSPCLOCK_PAUSE], "
        "delaylo[FMOD_DELAYTYPE_DSPCLOCK_PAUSE])"};
    // Only the DSP-clock delays (types 1 to 3) are replayed.
    for (int type = 1; type < 4; ++type)
    {
        // Testing the high-word bit is enough, since setDelay marks both bits of a type together.
        // Type 0 is not visited, so its bits 0x01 and 0x10 stay set after a replay.
        if ((dirtyB & (kDirtyDelayHi0 << type)) == 0)
            continue;
        SOUND_KIT_CHECK(channel.setDelay(audiokit::DelayType(type), delayhi[type], delaylo[type]), kDelayTexts[type]);
        // Both halves went out in one call, so both bits are cleared; for type 3 that is 0x08 |
        // 0x80 = 0x88.
        dirtyB &= std::uint16_t(~((kDirtyDelayHi0 << type) | (kDirtyDelayLo0 << type)));
    }
    if (dirtyB & kDirtyPan)
    {
        SOUND_KIT_CHECK(channel.setPan(pan), "channel->setPan(pan)");
        dirtyB &= std::uint16_t(~kDirtyPan);
    }
    // Position and velocity share one kit call, so both bits are cleared here. If only a position
    // was given, the velocity sent is the zero vector from the constructor.
    if (dirtyA & kDirtyPos)
    {
        SOUND_KIT_CHECK(channel.set3DAttributes(&pos, &vel), "channel->set3DAttributes(&pos, &vel)");
        dirtyA &= std::uint16_t(~(kDirtyPos | kDirtyVel));
    }
    if (dirtyA & kDirtyOrientation)
    {
        SOUND_KIT_CHECK(channel.set3DConeOrientation(&orientation), "channel->set3DConeOrientation(&orientation)");
        dirtyA &= std::uint16_t(~kDirtyOrientation);
    }
    // Bit 3 stands for the whole cone group, because set3DConeSettings marks bits 3 to 5 together.
    if (dirtyA & (1 << 3))
    {
        SOUND_KIT_CHECK(channel.set3DConeSettings(insideconeangle, outsideconeangle, outsidevolume),
                        "channel->set3DConeSettings(insideconeangle, outsideconeangle, outsidevolume)");
        dirtyA &= std::uint16_t(~kDirtyConeSettings);
    }
    if (dirtyA & kDirtyDopplerLevel)
    {
        SOUND_KIT_CHECK(channel.set3DDopplerLevel(dopplerlevel), "channel->set3DDopplerLevel(dopplerlevel)");
        dirtyA &= std::uint16_t(~kDirtyDopplerLevel);
    }
    // As with the cone group, the lower of the two bits speaks for both distances.
    if (dirtyA & (1 << 7))
    {
        SOUND_KIT_CHECK(channel.set3DMinMaxDistance(minDist, maxDist), "channel->set3DMinMaxDistance(minDist, maxDist)");
        dirtyA &= std::uint16_t(~kDirtyMinMaxDistance);
    }
    if (dirtyA & kDirtyPanLevel)
    {
        SOUND_KIT_CHECK(channel.set3DPanLevel(panlevel), "channel->set3DPanLevel(panlevel)");
        dirtyA &= std::uint16_t(~kDirtyPanLevel);
    }
    if (dirtyA & kDirtySpread)
    {
        SOUND_KIT_CHECK(channel.set3DSpread(spread), "channel->set3DSpread(spread)");
        dirtyA &= std::uint16_t(~kDirtySpread);
    }
}
