// Channels: one playback of a sound or a unit, in a slot of the system's
// table. Handles carry the slot's generation, so a handle of an ended
// channel never reaches the slot's next user.
#include "Platform/AudioKit/AudioKitInternal.h"

#include <algorithm>
#include <cmath>

namespace audiokit
{
namespace detail
{
// Takes the index out of the group's list and clears the slot's group pointer. It does not touch
// the graph, so callers deal with the connection to the group's feed themselves: setChannelGroup
// cuts it first, freeSlot destroys the unit afterwards. A slot without a group passes through
// unchanged.
void SystemImpl::detachChannelFromGroup(int index)
{
    ChannelSlot& slot = slots[size_t(index)];
    if (slot.group)
    {
        KitVector<int>& list = slot.group->channels;
        list.erase(std::remove(list.begin(), list.end(), index), list.end());
    }
    slot.group = nullptr;
}

// Walks from the channel's own unit towards the output for as long as the next unit is tagged with
// this channel. With unit -> A -> B -> group feed, where A and B carry the tag, the result is B.
// With nothing added it is the channel's own unit, and for a slot without a unit it is null.
DSPImpl* SystemImpl::channelChainTop(int index)
{
    DSPImpl* top = slots[size_t(index)].unit;
    // The guard bounds the walk by the number of units, so a ring in the graph cannot hang it.
    for (size_t guard = 0; top && guard <= units.size(); ++guard)
    {
        DSPImpl* next = nullptr;
        for (ConnectionImpl* c : top->outputs)
            if (c->output->chainOfChannel == index)
                next = c->output;
        if (!next)
            break;
        top = next;
    }
    return top;
}

// Takes the channel out of the graph, its group and the sound's count, then resets the slot for
// its next user. Callers hold the system lock. It runs no end callback itself; fireEnd does that
// before it comes here. A slot that is already free is left alone, so its generation does not
// move.
void SystemImpl::freeSlot(int index)
{
    ChannelSlot& slot = slots[size_t(index)];
    if (!slot.inUse)
        return;
    // Units added to the channel leave the graph with it (their owner
    // releases them); left in place they would keep running on silence.
    if (slot.unit)
    {
        // The chain is collected before anything is cut, because the walk down follows the very
        // inputs that the next loop removes.
        KitVector<DSPImpl*> chain;
        for (DSPImpl* u = channelChainTop(index); u && u != slot.unit && u->chainOfChannel == index;)
        {
            chain.push_back(u);
            DSPImpl* below = nullptr;
            for (ConnectionImpl* c : u->inputs)
                below = c->input;
            u = below;
        }
        for (DSPImpl* u : chain)
        {
            // Disconnecting takes the entry out of this list, so the loop reads the back afresh on
            // each turn instead of iterating.
            while (!u->inputs.empty())
                disconnect(u->inputs.back());
            while (!u->outputs.empty())
                disconnect(u->outputs.back());
            // With the tag at -1 the unit counts as unchained again, and addDSP can put it on
            // another channel without removing it first.
            u->chainOfChannel = -1;
        }
    }
    // This has to come before the slot is reset, since it reads the slot's group to find the list
    // to leave.
    detachChannelFromGroup(index);
    retireVoice(slot.voice);
    slot.voice = nullptr;
    // Balances the increment in startChannel, which uses the count to see whether a stream is
    // already playing.
    if (slot.sound)
        --slot.sound->playingChannels;
    if (slot.playDSP)
        slot.playDSP->playingAsChannel = false;
    if (slot.unit)
        destroyUnit(slot.unit);
    // The generation must outlive the reset below, as it is what makes old handles fail. It skips
    // 0 on wrap: 0xFFFFFFFF + 1 gives 0, which becomes 1.
    uint32_t generation = slot.generation + 1;
    if (generation == 0)
        generation = 1;
    // The assignment puts each field back to its default, the generation included, so the new
    // generation is stored after it.
    slot = ChannelSlot();
    slot.generation = generation;
}

// Ends a channel in three steps: mark it under the lock, run the callback after this function's
// lock is released, then take the lock again and free the slot. The slot stays in use during the
// callback, so the handle passed to it still belongs to this channel.
void SystemImpl::fireEnd(int index)
{
    ChannelCallback callback = nullptr;
    Channel* handle = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        ChannelSlot& slot = slots[size_t(index)];
        // The stopping flag lets one caller through. A second call, even one made from inside the
        // callback, returns here, so the callback runs once per channel.
        if (!slot.inUse || slot.stopping)
            return;
        // Two flags for two readers: stopping makes a nested stop return at once, and ended makes
        // isPlaying answer false while the callback runs.
        slot.stopping = true;
        slot.ended = true;
        // Callback and handle are copied out because the slot may change as soon as the lock is
        // released.
        callback = slot.callback;
        handle = makeHandle(index);
    }
    if (callback)
        callback(handle, kChannelCallbackEnd, nullptr, nullptr);
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // The callback may have freed this slot already, for instance by playing the same stream
    // again, and a new channel may sit in it. The old handle then no longer matches, and the new
    // channel is left alone.
    int check = -1;
    if (slotOf(handle, &check) && check == index)
        freeSlot(index);
}

// Common start for playSound, which passes a sound, and playDSP, which passes a unit; the other
// pointer is null. The slot is claimed only once nothing further can return an error, so a failed
// start leaves no half-filled slot behind. An earlier play of the same stream has been ended by
// then, though.
Result SystemImpl::startChannel(SoundImpl* sound, DSPImpl* dsp, bool paused, Channel** channel)
{
    if (!initialised || !master)
        return kErrUninitialized;
    // A voice of its own opens the module and renders its start before the
    // lock is taken, so the mixer does not wait on it; a ready sound's
    // module no longer changes.
    std::unique_ptr<VoiceStream, void (*)(VoiceStream*)> voice(nullptr, [](VoiceStream* v) { KitDelete(v); });
    // Until the slot takes it over, the pointer owns the voice, and its deleter frees it on each
    // early return below.
    if (sound && sound->openState.load() == kOpenStateReady && sound->rendersPerVoice())
    {
        voice.reset(MakeVoiceStream(this, sound));
        if (!voice)
            return kErrMemory;
    }
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (sound)
    {
        // The state is read again because the first look was taken without the lock.
        if (sound->openState.load() != kOpenStateReady)
            return kErrNotReady;
        if (!sound->isStream && !sound->data.data() && !voice)
            return kErrFormat; // a bank itself holds no samples
        // The earlier channel goes through freeSlot and not fireEnd, so its end callback does not
        // run and its handle simply becomes invalid. This also leaves the sound's one ring free
        // for the new play.
        if (sound->isStream && sound->playingChannels > 0)
        {
            // A stream plays once at a time: the new play takes it over.
            for (size_t i = 0; i < slots.size(); ++i)
                if (slots[i].inUse && slots[i].sound == sound)
                    freeSlot(int(i));
        }
    }
    // The lowest free index wins. A slot whose end callback is still running counts as in use.
    int index = -1;
    for (size_t i = 0; i < slots.size(); ++i)
        if (!slots[i].inUse)
        {
            index = int(i);
            break;
        }
    if (index < 0)
        return kErrChannelAlloc;
    // The unit is made before the slot is marked in use, so running out of memory leaves the slot
    // free.
    DSPImpl* unit = newUnit(UnitKind::kChannel);
    if (!unit)
        return kErrMemory;
    std::strncpy(unit->description.name, "Channel", sizeof(unit->description.name) - 1);
    ChannelSlot& slot = slots[size_t(index)];
    slot.inUse = true;
    slot.unit = unit;
    unit->ownerChannel = index;
    slot.paused = paused;
    // The start time is the present clock, so the channel has no wait unless setDelay moves it
    // later.
    slot.delayStart = dspClock.load();
    if (sound)
    {
        slot.sound = sound;
        ++sound->playingChannels;
        // The sound's defaults are copied, so later calls on the channel change this play and not
        // the sound.
        slot.frequency = sound->defaultFrequency;
        slot.volume = sound->defaultVolume;
        slot.pan = sound->defaultPan;
        slot.priority = sound->defaultPriority;
        slot.mode = sound->mode;
        slot.loopCount = sound->loopCount;
        // Ownership moves to the slot here; freeSlot hands the voice to retireVoice at the end.
        slot.voice = voice.release();
        if (slot.voice)
            slot.streamStartFrame = 0;
        else if (sound->isStream && sound->ring)
        {
            // The decode lock is taken inside the system lock, the same order as in setPosition.
            // Taking them the other way round elsewhere could deadlock.
            std::lock_guard<std::mutex> decode(sound->ring->decodeMutex);
            sound->ring->loop = (slot.mode & (kModeLoopNormal | kModeLoopBidi)) != 0;
            // A ring still holding the start as opened plays on: a generated
            // stream without a set-position callback cannot be read twice.
            if (!sound->ring->atStart.load() || sound->ring->readFrame.load() != 0)
                FillStreamRing(sound, true, 0);
            slot.streamStartFrame = 0;
        }
    }
    else
    {
        // A unit has no sample rate of its own here, so the channel runs at the system's rate. The
        // slot's sound stays null, which is why setPosition refuses such a channel and getPosition
        // reports 0.
        slot.playDSP = dsp;
        slot.frequency = float(sampleRate);
        dsp->playingAsChannel = true;
        // The first argument of connect receives the signal and the second supplies it: here the
        // unit feeds the channel, and below the channel feeds the master group.
        connect(unit, dsp);
    }
    // Group membership is kept twice, in the slot and list and as a graph connection. Both must
    // change together, as setChannelGroup does.
    slot.group = master;
    master->channels.push_back(index);
    connect(master->feed, unit);
    *channel = makeHandle(index);
    return kOK;
}
} // namespace detail

using namespace detail;

// Both accepted ids lead to the same search for a free slot; a concrete slot number is refused.
// Once the pointers pass, the result is null until a channel has started, so a failed call leaves
// no old handle in it.
Result System::playSound(int channelid, Sound* sound, bool paused, Channel** channel)
{
    if (!sound || !channel)
        return kErrInvalidParam;
    *channel = nullptr;
    if (channelid != kChannelFree && channelid != kChannelReuse)
        return kErrInvalidParam;
    return Impl(this)->startChannel(Impl(sound), nullptr, paused, channel);
}

Result System::playDSP(int channelid, DSP* dsp, bool paused, Channel** channel)
{
    if (!dsp || !channel)
        return kErrInvalidParam;
    *channel = nullptr;
    if (channelid != kChannelFree && channelid != kChannelReuse)
        return kErrInvalidParam;
    DSPImpl* u = Impl(dsp);
    // Only custom and mixer units may be played as a source; other kinds are refused.
    if (u->kind != UnitKind::kCustom && u->kind != UnitKind::kMixer)
        return kErrInvalidParam;
    if (!u->outputs.empty())
        return kErrDSPConnection; // remove it from where it is first
    return Impl(this)->startChannel(nullptr, u, paused, channel);
}

// Builds a handle with the slot's present generation, so it stands for whichever channel is in the
// slot now. A free slot gives an error, not a null handle.
Result System::getChannel(int channelid, Channel** channel)
{
    if (!channel)
        return kErrInvalidParam;
    SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->mutex);
    if (channelid < 0 || channelid >= int(s->slots.size()) || !s->slots[size_t(channelid)].inUse)
        return kErrInvalidParam;
    *channel = s->makeHandle(channelid);
    return kOK;
}

namespace
{
// A 3D setting of a channel changed: the engine's rolloff callback answers
// for it at once (it may depend on what was just set), outside the lock.
Result ChannelRefreshAfter3DSet(const Channel* handle, Result result)
{
    // A refused setting changed nothing, so there is nothing to refresh.
    if (result != kOK)
        return result;
    // The handle is a packed number, not an address to follow. Bits 24 to 31 give the system:
    // 0x03000102 shifted by 24 leaves 3.
    uint64_t token = reinterpret_cast<uintptr_t>(handle);
    SystemImpl* sys = SystemFromIndex(int((token >> 24) & 0xFF));
    if (!sys)
        return result;
    int index = -1;
    {
        std::lock_guard<std::recursive_mutex> lock(sys->mutex);
        // The setter's lock is gone by now, so the channel may have ended meanwhile. The setting
        // itself succeeded, and its result is still returned.
        if (!sys->slotOf(handle, &index))
            return result;
    }
    RefreshRolloffGains(sys, index);
    return result;
}
} // namespace

// Every channel call finds its slot through the handle first.
#define NORVO_KIT_CHANNEL_SLOT()                                                                                      \
    uint64_t kitToken = reinterpret_cast<uintptr_t>(this);                                                            \
    SystemImpl* sys = SystemFromIndex(int((kitToken >> 24) & 0xFF));                                                  \
    if (!sys)                                                                                                         \
        return kErrInvalidHandle;                                                                                     \
    std::lock_guard<std::recursive_mutex> kitLock(sys->mutex);                                                        \
    int slotIndex = -1;                                                                                               \
    ChannelSlot* slot = sys->slotOf(this, &slotIndex);                                                                \
    if (!slot)                                                                                                        \
        return kErrInvalidHandle;                                                                                     \
    (void)slotIndex

Result Channel::getSystemObject(System** system)
{
    if (!system)
        return kErrInvalidParam;
    // The macro declares sys, slot and slotIndex in this scope and holds the system lock until the
    // scope ends. Pointer arguments are mostly checked before it, so such bad calls do not take
    // the lock.
    NORVO_KIT_CHANNEL_SLOT();
    *system = sys;
    return kOK;
}

// Looks its slot up by hand instead of through the macro, whose lock would last to the end of the
// function and so be held while the end callback runs.
Result Channel::stop()
{
    uint64_t token = reinterpret_cast<uintptr_t>(this);
    SystemImpl* sys = SystemFromIndex(int((token >> 24) & 0xFF));
    if (!sys)
        return kErrInvalidHandle;
    int index = -1;
    {
        std::lock_guard<std::recursive_mutex> lock(sys->mutex);
        ChannelSlot* slot = sys->slotOf(this, &index);
        if (!slot)
            return kErrInvalidHandle;
        if (slot->stopping)
            return kOK; // stopped from inside its own end callback
    }
    // The end callback runs here, before stop returns.
    sys->fireEnd(index);
    return kOK;
}

Result Channel::setPaused(bool paused)
{
    NORVO_KIT_CHANNEL_SLOT();
    slot->paused = paused;
    return kOK;
}

Result Channel::getPaused(bool* paused)
{
    if (!paused)
        return kErrInvalidParam;
    NORVO_KIT_CHANNEL_SLOT();
    *paused = slot->paused;
    return kOK;
}

Result Channel::setVolume(float volume)
{
    // This check is needed because clamp lets a NaN through. Finite values outside the range are
    // not an error: 1.5 is stored as 1.0.
    if (!std::isfinite(volume))
        return kErrInvalidFloat;
    NORVO_KIT_CHANNEL_SLOT();
    slot->volume = std::clamp(volume, 0.0f, 1.0f);
    return kOK;
}

Result Channel::getVolume(float* volume)
{
    if (!volume)
        return kErrInvalidParam;
    NORVO_KIT_CHANNEL_SLOT();
    *volume = slot->volume;
    return kOK;
}

Result Channel::setFrequency(float frequency)
{
    if (!std::isfinite(frequency))
        return kErrInvalidFloat;
    NORVO_KIT_CHANNEL_SLOT();
    // Zero and negative rates are accepted; only the size is limited.
    slot->frequency = std::clamp(frequency, -1.0e7f, 1.0e7f);
    return kOK;
}

Result Channel::getFrequency(float* frequency)
{
    if (!frequency)
        return kErrInvalidParam;
    NORVO_KIT_CHANNEL_SLOT();
    *frequency = slot->frequency;
    return kOK;
}

Result Channel::setPan(float pan)
{
    if (!std::isfinite(pan))
        return kErrInvalidFloat;
    NORVO_KIT_CHANNEL_SLOT();
    slot->pan = std::clamp(pan, -1.0f, 1.0f);
    return kOK;
}

// Mute is kept apart from the volume, so unmuting brings back the level that was set, and
// getVolume still reports it meanwhile.
Result Channel::setMute(bool mute)
{
    NORVO_KIT_CHANNEL_SLOT();
    slot->mute = mute;
    return kOK;
}

Result Channel::getMute(bool* mute)
{
    if (!mute)
        return kErrInvalidParam;
    NORVO_KIT_CHANNEL_SLOT();
    *mute = slot->mute;
    return kOK;
}

Result Channel::setPriority(int priority)
{
    // Both ends are valid, and a value outside is refused instead of clamped.
    if (priority < 0 || priority > 256)
        return kErrInvalidParam;
    NORVO_KIT_CHANNEL_SLOT();
    slot->priority = priority;
    return kOK;
}

Result Channel::getPriority(int* priority)
{
    if (!priority)
        return kErrInvalidParam;
    NORVO_KIT_CHANNEL_SLOT();
    *priority = slot->priority;
    return kOK;
}

Result Channel::setDelay(DelayType delaytype, unsigned int delayhi, unsigned int delaylo)
{
    NORVO_KIT_CHANNEL_SLOT();
    // The high half is widened before the shift, or its bits would be lost. A high half of 1 and a
    // low half of 5 give 4294967301. The millisecond delay ignores the high half.
    uint64_t clock = uint64_t(delayhi) << 32 | delaylo;
    switch (delaytype)
    {
        case kDelayTypeEndMS: slot->delayEndMS = delaylo; break;
        case kDelayTypeDSPClockStart: slot->delayStart = clock; break;
        case kDelayTypeDSPClockEnd: slot->delayEnd = clock; break;
        case kDelayTypeDSPClockPause: slot->delayPause = clock; break;
        default: return kErrInvalidParam;
    }
    return kOK;
}

// Splits the stored value back into two halves. Either pointer may be null when the caller wants
// just one half.
Result Channel::getDelay(DelayType delaytype, unsigned int* delayhi, unsigned int* delaylo)
{
    NORVO_KIT_CHANNEL_SLOT();
    uint64_t clock = 0;
    switch (delaytype)
    {
        case kDelayTypeEndMS: clock = slot->delayEndMS; break;
        case kDelayTypeDSPClockStart: clock = slot->delayStart; break;
        case kDelayTypeDSPClockEnd: clock = slot->delayEnd; break;
        case kDelayTypeDSPClockPause: clock = slot->delayPause; break;
        default: return kErrInvalidParam;
    }
    if (delayhi)
        *delayhi = unsigned(clock >> 32);
    if (delaylo)
        *delaylo = unsigned(clock);
    return kOK;
}

// Converts the position to a frame, checks it against the length, then moves either the ring or
// the plain position. A channel playing a unit has no sound to seek in and is refused.
Result Channel::setPosition(unsigned int position, TimeUnit postype)
{
    NORVO_KIT_CHANNEL_SLOT();
    SoundImpl* snd = slot->sound;
    if (!snd)
        return kErrUnsupported;
    // Each unit ends up as whole frames, rounded down. At 44100 Hz, 1500 ms is frame 66150; with
    // two channels of 2-byte samples, byte 4098 is frame 1024. Milliseconds use the sound's
    // default rate, not the channel's current one, and getPosition does the same. The lower limits
    // of 1 keep the divisor from being zero.
    uint64_t frame = 0;
    if (postype == kTimeUnitPCM)
        frame = position;
    else if (postype == kTimeUnitMS)
        frame = uint64_t(position) * uint64_t(std::max(1.0f, snd->defaultFrequency)) / 1000;
    else if (postype == kTimeUnitPCMBytes)
        frame = position / uint64_t(std::max(1, snd->channels * std::max(1, bytesPerSample(snd->format))));
    else
        return kErrInvalidParam;
    // A length of 0 switches the range check off. Otherwise the last valid frame is the length
    // minus one.
    if (frame >= snd->lengthFrames && snd->lengthFrames)
        return kErrInvalidPosition;
    StreamRing* ring = ChannelRing(*slot);
    // A channel with its own voice seeks in that voice's decoder; otherwise the sound's shared one
    // is used.
    Decoder* decoder = slot->voice ? slot->voice->decoder.get() : snd->streamDecoder.get();
    if (ring)
    {
        // A decoder that may take long to land is left to the streaming
        // thread; the voice is silent until it has.
        if (decoder && decoder->seeksInBackground())
            AskRingSeek(sys, *ring, frame);
        else if (decoder)
        {
            // The lock keeps other users of this ring's decoder out while it is moved and the ring
            // refilled.
            std::lock_guard<std::mutex> decode(ring->decodeMutex);
            FillRing(*ring, *decoder, true, frame);
        }
        // With a ring, the position counts frames since the seek and the start frame holds the
        // offset. After a seek to 66150 and 100 more frames, getPosition adds 100 to 66150.
        slot->streamStartFrame = frame;
        slot->position = 0.0;
        // The serial goes up on each accepted seek, even one to the same frame, in this branch and
        // in the plain one.
        ++slot->positionSerial;
        return kOK;
    }
    slot->position = double(frame);
    ++slot->positionSerial;
    return kOK;
}

Result Channel::getPosition(unsigned int* position, TimeUnit postype)
{
    if (!position)
        return kErrInvalidParam;
    NORVO_KIT_CHANNEL_SLOT();
    SoundImpl* snd = slot->sound;
    if (!snd)
    {
        *position = 0;
        return kOK;
    }
    // A position below zero is raised to 0 first, since converting a negative double to an
    // unsigned type is undefined.
    uint64_t frame = uint64_t(std::max(0.0, slot->position));
    if (ChannelRing(*slot))
    {
        // A ring's count runs on through loops, so the sum is wrapped by the length: start 900
        // plus 250 played in a 1000-frame sound is 1150, reported as 150. An unknown length of 0
        // skips the wrap, which would divide by zero.
        frame += slot->streamStartFrame;
        if (snd->lengthFrames)
            frame %= snd->lengthFrames;
    }
    // Worked out in 64 bits; a result too large for the caller's unsigned int is reported as
    // UINT32_MAX instead of wrapping.
    uint64_t v = 0;
    if (postype == kTimeUnitPCM)
        v = frame;
    else if (postype == kTimeUnitMS)
        v = uint64_t(double(frame) * 1000.0 / std::max(1.0f, snd->defaultFrequency));
    else if (postype == kTimeUnitPCMBytes)
        v = frame * uint64_t(snd->channels) * uint64_t(std::max(1, bytesPerSample(snd->format)));
    else
        return kErrInvalidParam;
    *position = unsigned(std::min<uint64_t>(v, UINT32_MAX));
    return kOK;
}

Result Channel::setMode(Mode mode)
{
    // The lambda is called on the spot so that its lock ends with it. The refresh then runs the
    // rolloff callback with that lock released. The other 3D setters use the same shape.
    return ChannelRefreshAfter3DSet(this, [&]() -> Result {
        NORVO_KIT_CHANNEL_SLOT();
        Mode loopBits = kModeLoopOff | kModeLoopNormal | kModeLoopBidi;
        Mode dimBits = kMode2D | kMode3D;
        // Loop and dimension bits are replaced as groups, and only when the caller names one of
        // the group. Passing just kMode3D on a looping channel therefore keeps it looping.
        if (mode & loopBits)
            slot->mode = (slot->mode & ~loopBits) | (mode & loopBits);
        if (mode & dimBits)
            slot->mode = (slot->mode & ~dimBits) | (mode & dimBits);
        Mode other = mode & ~(loopBits | dimBits);
        // These flags are added to those already set, and bits outside the list are ignored.
        slot->mode |= other & (kMode3DHeadRelative | kMode3DWorldRelative | kMode3DLogRolloff | kMode3DLinearRolloff |
                               kMode3DCustomRolloff);
        return kOK;
    }());
}

Result Channel::getMode(Mode* mode)
{
    if (!mode)
        return kErrInvalidParam;
    NORVO_KIT_CHANNEL_SLOT();
    *mode = slot->mode;
    return kOK;
}

// Moves the channel under another group, with null meaning the master group. A group of another
// system is refused before anything changes.
Result Channel::setChannelGroup(ChannelGroup* channelgroup)
{
    NORVO_KIT_CHANNEL_SLOT();
    ChannelGroupImpl* g = channelgroup ? Impl(channelgroup) : sys->master;
    if (g->system != sys)
        return kErrInvalidParam;
    // The channel moves with the units added to it.
    DSPImpl* top = sys->channelChainTop(slotIndex);
    // Only connections into the old group's feed are cut; other outputs of the top unit stay. The
    // index stands still after a disconnect because the next entry moves into its place.
    if (slot->group)
    {
        for (size_t i = 0; i < top->outputs.size();)
        {
            if (top->outputs[i]->output == slot->group->feed)
                sys->disconnect(top->outputs[i]);
            else
                ++i;
        }
    }
    // Comes after the loop above, which needs the old group's feed, and before the new group is
    // stored, as it clears the pointer.
    sys->detachChannelFromGroup(slotIndex);
    slot->group = g;
    g->channels.push_back(slotIndex);
    sys->connect(g->feed, top);
    return kOK;
}

Result Channel::setCallback(ChannelCallback callback)
{
    NORVO_KIT_CHANNEL_SLOT();
    // fireEnd reads this when the channel ends, so the value set last is the one called. Null
    // means no call.
    slot->callback = callback;
    return kOK;
}

// Answers false only between the start of the end callback and the freeing of the slot. After that
// the handle no longer matches, and the caller gets kErrInvalidHandle instead.
Result Channel::isPlaying(bool* isplaying)
{
    if (!isplaying)
        return kErrInvalidParam;
    NORVO_KIT_CHANNEL_SLOT();
    *isplaying = !slot->ended;
    return kOK;
}

Result Channel::isVirtual(bool* isvirtual)
{
    if (!isvirtual)
        return kErrInvalidParam;
    NORVO_KIT_CHANNEL_SLOT();
    *isvirtual = slot->isVirtual;
    return kOK;
}

Result Channel::getAudibility(float* audibility)
{
    if (!audibility)
        return kErrInvalidParam;
    NORVO_KIT_CHANNEL_SLOT();
    // Multiplies the channel's level by that of each group up to the root. Volume 0.5 at distance
    // level 0.8, in a group with volume 0.5 and audibility 1, gives 0.2. One mute anywhere on the
    // way makes the result 0.
    float a = slot->mute ? 0.0f : slot->volume * ChannelDistanceLevel(*slot);
    for (ChannelGroupImpl* g = slot->group; g; g = g->parent)
        a *= g->mute ? 0.0f : g->volume * g->audibility;
    *audibility = a;
    return kOK;
}

// A channel playing a unit succeeds with a null sound. The result is cleared before the handle is
// checked, so an ended channel gives null as well.
Result Channel::getCurrentSound(Sound** sound)
{
    if (!sound)
        return kErrInvalidParam;
    *sound = nullptr;
    NORVO_KIT_CHANNEL_SLOT();
    *sound = slot->sound;
    return kOK;
}

Result Channel::getIndex(int* index)
{
    if (!index)
        return kErrInvalidParam;
    // The index is the place in the slot table that getChannel accepts. It carries no generation,
    // so it may name another channel later.
    NORVO_KIT_CHANNEL_SLOT();
    *index = slotIndex;
    return kOK;
}

// Gives the channel's own unit, not the top of the units added to it. freeSlot destroys this unit,
// so the pointer must not be used once the channel has ended.
Result Channel::getDSPHead(DSP** dsp)
{
    if (!dsp)
        return kErrInvalidParam;
    NORVO_KIT_CHANNEL_SLOT();
    *dsp = slot->unit;
    return kOK;
}

// Inserts the unit directly after the channel's own, so the newest addition hears the signal
// first: adding A and then B gives channel -> B -> A -> group.
Result Channel::addDSP(DSP* dsp, DSPConnection** connection)
{
    if (!dsp)
        return kErrInvalidParam;
    NORVO_KIT_CHANNEL_SLOT();
    DSPImpl* u = Impl(dsp);
    if (u->kind != UnitKind::kCustom && u->kind != UnitKind::kMixer)
        return kErrInvalidParam;
    // A unit already in this chain keeps its place, and the connection pointer is not written.
    if (u->chainOfChannel == slotIndex)
        return kOK;
    if (u->chainOf || u->chainOfChannel >= 0)
        dsp->remove(); // one chain at a time
    // Between the channel's unit and its group.
    KitVector<ConnectionImpl*> outs = slot->unit->outputs;
    // Runs over a copy of the outputs, because disconnecting changes the original list.
    for (ConnectionImpl* c : outs)
    {
        // The target is read before the disconnect, after which the connection must not be used.
        DSPImpl* o = c->output;
        sys->disconnect(c);
        sys->connect(o, u);
    }
    ConnectionImpl* c = sys->connect(u, slot->unit);
    if (!c)
        return kErrDSPConnection;
    // This tag is what channelChainTop and freeSlot follow, so without it the unit would be left
    // behind when the channel moves or ends.
    u->chainOfChannel = slotIndex;
    if (connection)
        *connection = c;
    return kOK;
}

// Defines a setter and getter pair for one float field. The setter refuses NaN and infinity,
// clamps the rest and refreshes the rolloff after its lock is released.
#define NORVO_KIT_CHANNEL_FLOAT(setName, getName, field, lo, hi)                                                      \
    Result Channel::setName(float value)                                                                              \
    {                                                                                                                 \
        if (!std::isfinite(value))                                                                                    \
            return kErrInvalidFloat;                                                                                  \
        return ChannelRefreshAfter3DSet(this, [&]() -> Result {                                                       \
            NORVO_KIT_CHANNEL_SLOT();                                                                                 \
            slot->field = std::clamp(value, lo, hi);                                                                  \
            return kOK;                                                                                               \
        }());                                                                                                         \
    }                                                                                                                 \
    Result Channel::getName(float* value)                                                                             \
    {                                                                                                                 \
        if (!value)                                                                                                   \
            return kErrInvalidParam;                                                                                  \
        NORVO_KIT_CHANNEL_SLOT();                                                                                     \
        *value = slot->field;                                                                                         \
        return kOK;                                                                                                   \
    }
// Out-of-range values are clamped here as well: a spread of 400 is stored as 360.
NORVO_KIT_CHANNEL_FLOAT(set3DDopplerLevel, get3DDopplerLevel, dopplerLevel, 0.0f, 5.0f)
NORVO_KIT_CHANNEL_FLOAT(set3DPanLevel, get3DPanLevel, panLevel, 0.0f, 1.0f)
NORVO_KIT_CHANNEL_FLOAT(set3DSpread, get3DSpread, spread, 0.0f, 360.0f)
#undef NORVO_KIT_CHANNEL_FLOAT

Result Channel::set3DAttributes(const Vector* pos, const Vector* vel)
{
    return ChannelRefreshAfter3DSet(this, [&]() -> Result {
        NORVO_KIT_CHANNEL_SLOT();
        // Either pointer may be null, which leaves that value as it was. A moving source can so
        // update its position alone.
        if (pos)
            slot->pos3D = *pos;
        if (vel)
            slot->vel3D = *vel;
        return kOK;
    }());
}

Result Channel::get3DAttributes(Vector* pos, Vector* vel)
{
    NORVO_KIT_CHANNEL_SLOT();
    if (pos)
        *pos = slot->pos3D;
    if (vel)
        *vel = slot->vel3D;
    return kOK;
}

Result Channel::set3DMinMaxDistance(float mindistance, float maxdistance)
{
    return ChannelRefreshAfter3DSet(this, [&]() -> Result {
        // Written as negated comparisons so that a NaN fails too. Equal distances are allowed.
        if (!(mindistance >= 0.0f) || !(maxdistance >= mindistance))
            return kErrInvalidParam;
        NORVO_KIT_CHANNEL_SLOT();
        slot->minDistance = mindistance;
        slot->maxDistance = maxdistance;
        return kOK;
    }());
}

Result Channel::get3DMinMaxDistance(float* mindistance, float* maxdistance)
{
    NORVO_KIT_CHANNEL_SLOT();
    if (mindistance)
        *mindistance = slot->minDistance;
    if (maxdistance)
        *maxdistance = slot->maxDistance;
    return kOK;
}

Result Channel::set3DConeSettings(float insideconeangle, float outsideconeangle, float outsidevolume)
{
    return ChannelRefreshAfter3DSet(this, [&]() -> Result {
        // The outside angle may equal the inside one but not be smaller, and the outside volume
        // must lie from 0 to 1. Nothing is stored unless all three values pass.
        if (!(insideconeangle >= 0.0f) || !(outsideconeangle >= insideconeangle) || !(outsidevolume >= 0.0f) ||
            outsidevolume > 1.0f)
            return kErrInvalidParam;
        NORVO_KIT_CHANNEL_SLOT();
        slot->coneInside = insideconeangle;
        slot->coneOutside = outsideconeangle;
        slot->coneOutsideVolume = outsidevolume;
        return kOK;
    }());
}

Result Channel::set3DConeOrientation(Vector* orientation)
{
    return ChannelRefreshAfter3DSet(this, [&]() -> Result {
        // The error leaves the lambda and passes through the refresh helper unchanged, without a
        // refresh.
        if (!orientation)
            return kErrInvalidParam;
        NORVO_KIT_CHANNEL_SLOT();
        slot->cone = *orientation;
        return kOK;
    }());
}

Result Channel::get3DConeOrientation(Vector* orientation)
{
    if (!orientation)
        return kErrInvalidParam;
    NORVO_KIT_CHANNEL_SLOT();
    *orientation = slot->cone;
    return kOK;
}

Result Channel::setReverbProperties(const ReverbChannelProperties* prop)
{
    if (!prop)
        return kErrInvalidParam;
    NORVO_KIT_CHANNEL_SLOT();
    // The whole structure is copied into the slot, so the caller's own need not outlive the call.
    slot->reverb = *prop;
    return kOK;
}

Result Channel::getReverbProperties(ReverbChannelProperties* prop)
{
    if (!prop)
        return kErrInvalidParam;
    NORVO_KIT_CHANNEL_SLOT();
    *prop = slot->reverb;
    return kOK;
}

Result Channel::setUserData(void* userdata)
{
    NORVO_KIT_CHANNEL_SLOT();
    // The pointer is only stored. The reset in freeSlot drops it, so the slot's next channel does
    // not inherit it, and the caller still has to release what it points to.
    slot->userData = userdata;
    return kOK;
}

Result Channel::getUserData(void** userdata)
{
    if (!userdata)
        return kErrInvalidParam;
    NORVO_KIT_CHANNEL_SLOT();
    *userdata = slot->userData;
    return kOK;
}
#undef NORVO_KIT_CHANNEL_SLOT
} // namespace audiokit
