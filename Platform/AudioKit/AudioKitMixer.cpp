// One block of the mix. Under the system lock the graph and the voices are
// copied into a plan; the plan renders without the lock (custom units run
// here, on the mixer thread); then positions, ends and the clock are written
// back under the lock.
#include "Platform/AudioKit/AudioKitInternal.h"

#include <algorithm>
#include <cmath>

namespace audiokit
{
namespace detail
{
namespace
{
// One edge of the graph. The source is an index into plan.nodes, not a pointer, because that
// vector can move while the plan grows.
struct MixInput
{
    int node;
    float mix;
};

// A snapshot of one channel for one block. The renderer changes pos, loopCount and ended here, and
// mixBlock copies them back to the slot. The data and ring pointers are borrowed.
struct MixVoice
{
    int slot = -1;
    uint32_t generation = 0;
    // Compared with the slot at write-back: if it has changed by then, this block's position is
    // dropped.
    uint32_t positionSerial = 0;
    const uint8_t* data = nullptr;
    SoundFormat format = kSoundFormatNone;
    int channels = 0;
    uint64_t length = 0;
    bool loop = false;
    uint64_t loopStart = 0, loopEnd = 0;
    int loopCount = -1;
    double pos = 0.0;
    double step = 1.0;
    float gains[8] = {};
    StreamRing* ring = nullptr;
    // The count of written frames as it stood when the plan was built; the renderer reads nothing
    // at or beyond it.
    uint64_t ringWrite = 0;
    bool ringEnded = false;
    // The voice sounds in frames startOffset up to but not including stopAt, both counted from the
    // start of the block.
    unsigned int startOffset = 0;
    unsigned int stopAt = 0;
    bool stopIsEnd = false;   // the end delay stops it at stopAt
    bool stopIsPause = false; // the pause delay pauses it at stopAt
    bool isVirtual = false;
    bool fromDSP = false;
    bool ended = false;
    float reverbSend = 0.0f; // level into the reverb unit
};

struct MixNode
{
    UnitKind kind = UnitKind::kMixer;
    DSPReadCallback read = nullptr;
    DSPState* state = nullptr;
    bool bypass = false;
    bool silent = false; // inactive: no output, inputs not pulled
    float gain = 1.0f;
    int voice = -1;
    // The node's inputs are one contiguous run in plan.inputs.
    size_t inputBegin = 0, inputCount = 0;
    ChannelGroupImpl* waveGroup = nullptr;
};

} // namespace

struct MixPlan
{
    KitVector<MixNode> nodes;
    KitVector<MixInput> inputs;
    KitVector<MixVoice> voices;
    KitVector<float> buffers;
    KitVector<float> scratch;
    // working space kept from block to block, so a block allocates nothing once warm
    KitVector<MixInput> inputStack;
    // Maps a slot index to its entry in voices, or -1 when the slot does not sound in this block.
    KitVector<int> voiceOfSlot;
    KitVector<int> candidates;
    int root = -1;
    float reverbLevel = 0.0f; // how much reverb the listener hears this block
};

namespace
{
// Renders one voice into `out` (interleaved, outCh); reads stay inside the
// sound's frames or the ring's written frames whatever the step.
void MixRenderVoice(MixVoice& v, float* out, unsigned int frames, int outCh)
{
    const bool stream = v.ring != nullptr;
    const int srcCh = v.channels;
    const float* ringBase = stream ? reinterpret_cast<const float*>(v.ring->frames.data()) : nullptr;
    const uint64_t cap = stream ? v.ring->capacityFrames : 0;
    // The guard for length 0 keeps the subtraction from wrapping to a huge index.
    const uint64_t last = v.length ? v.length - 1 : 0;
    // loopEnd is inclusive, and an unusable loop end falls back to the last frame. With length 100
    // and a loop from 20 to 59, span is 40.
    const uint64_t loopEnd = (v.loop && v.loopEnd > v.loopStart && v.loopEnd <= last) ? v.loopEnd : last;
    // Clamping the start to the end keeps span at 1 or more, so the fmod calls below never divide
    // by zero.
    const uint64_t loopStart = std::min(v.loopStart, loopEnd);
    const double span = double(loopEnd + 1 - loopStart);
    float a[8], b[8];
    unsigned int end = std::min(v.stopAt, frames);
    for (unsigned int i = v.startOffset; i < end && !v.ended; ++i)
    {
        // A NaN or infinite position cannot be converted to a frame index, so the voice ends
        // before the casts below.
        if (!std::isfinite(v.pos))
        {
            v.ended = true;
            break;
        }
        uint64_t i0, i1;
        double frac;
        if (stream)
        {
            if (v.pos < 0)
                v.pos = 0;
            i0 = uint64_t(v.pos);
            frac = v.pos - double(i0);
            // The position is left as it is when data runs out, so the next block resumes at the
            // same frame. Once the ring has ended, running out ends the voice.
            if (i0 >= v.ringWrite)
            {
                if (v.ringEnded)
                    v.ended = true;
                break; // starving: wait for the streaming thread
            }
            i1 = i0 + 1;
            // The following frame is not written yet. It is only needed when frac is above 0; at
            // the end of the stream the last frame stands in for it.
            if (i1 >= v.ringWrite)
            {
                if (!v.ringEnded && frac > 0.0)
                    break;
                i1 = i0;
            }
            // Ring positions are absolute frame counts, wrapped only on access: with a capacity of
            // 1000, frame 2345 is read at 345.
            const float* p0 = ringBase + (i0 % cap) * uint64_t(srcCh);
            const float* p1 = ringBase + (i1 % cap) * uint64_t(srcCh);
            for (int c = 0; c < srcCh; ++c)
            {
                a[c] = p0[c];
                b[c] = p1[c];
            }
        }
        else
        {
            if (v.length == 0)
            {
                v.ended = true;
                break;
            }
            // Position 3.25 gives i0 = 3 and frac = 0.25, a mix of three quarters frame 3 and one
            // quarter frame 4.
            i0 = std::min<uint64_t>(uint64_t(std::max(0.0, v.pos)), last);
            frac = std::clamp(v.pos - double(i0), 0.0, 1.0);
            i1 = i0 + 1;
            // At the loop's last frame the neighbour is the loop start, so the seam is
            // interpolated too. Without a loop the frame is paired with itself.
            if (i1 > loopEnd)
                i1 = v.loop ? loopStart : i0;
            if (i1 > last)
                i1 = last;
            for (int c = 0; c < srcCh; ++c)
            {
                a[c] = ReadPCMSample(v.format, v.data, i0 * uint64_t(srcCh) + uint64_t(c));
                b[c] = ReadPCMSample(v.format, v.data, i1 * uint64_t(srcCh) + uint64_t(c));
            }
        }
        // A virtual voice skips only the output; its position, loops and end go on as if it were
        // heard.
        if (!v.isVirtual)
        {
            const float fr = float(frac);
            float* o = out + size_t(i) * size_t(outCh);
            // Equal layouts map channel to channel, mono is spread over all outputs, mono output
            // takes the average, and other pairs copy the channels both sides have.
            if (srcCh == outCh)
                for (int c = 0; c < outCh; ++c)
                    o[c] += (a[c] + (b[c] - a[c]) * fr) * v.gains[c];
            else if (srcCh == 1)
            {
                float s = a[0] + (b[0] - a[0]) * fr;
                for (int c = 0; c < outCh; ++c)
                    o[c] += s * v.gains[c];
            }
            else if (outCh == 1)
            {
                float s = 0;
                for (int c = 0; c < srcCh; ++c)
                    s += a[c] + (b[c] - a[c]) * fr;
                // Dividing by the channel count keeps the level: stereo 0.4 and 0.2 become 0.3.
                o[0] += s / float(srcCh) * v.gains[0];
            }
            else
                for (int c = 0; c < outCh && c < srcCh; ++c)
                    o[c] += (a[c] + (b[c] - a[c]) * fr) * v.gains[c];
        }
        // A stream's position only grows along the ring and is not wrapped here; its end is found
        // by the check against ringWrite above.
        v.pos += v.step;
        if (stream)
            continue;
        if (v.pos >= double(loopEnd) + 1.0)
        {
            if (v.loop && v.loopCount != 0)
            {
                // fmod carries the overshoot into the loop, even across several lengths: with the
                // loop 20 to 59, position 60.5 becomes 20.5. A positive loopCount drops by one, a
                // negative one loops without limit, and 0 lets the voice end.
                v.pos = double(loopStart) + std::fmod(v.pos - double(loopStart), span);
                if (v.loopCount > 0)
                    --v.loopCount;
            }
            else
                v.ended = true;
        }
        else if (v.pos < double(v.loop ? loopStart : 0))
        {
            if (v.loop && v.loopCount != 0)
            {
                // The mirror case for a negative step: with the loop 20 to 59, position 19.5 gives
                // back = 0.5 and lands on 59.5.
                double back = std::fmod(double(loopStart) - v.pos, span);
                v.pos = double(loopEnd) + 1.0 - back;
                // When back is exactly 0 the result is one past the loop, so it is moved to the
                // start: position -20 gives back = 0, then 60, then 20.
                if (v.pos >= double(loopEnd) + 1.0)
                    v.pos = double(loopStart);
                if (v.loopCount > 0)
                    --v.loopCount;
            }
            else
                v.ended = true;
        }
    }
    // Reaching the end delay finishes the voice even if it was starving or had not started. A
    // pause delay only stops the output.
    if (end < frames && v.stopIsEnd)
        v.ended = true;
}

// A pause anywhere up the parent chain silences the channel, so the walk goes to the root.
bool MixGroupPaused(ChannelGroupImpl* g)
{
    for (; g; g = g->parent)
        if (g->paused)
            return true;
    return false;
}

// Pitches multiply up the chain: a group at 2.0 inside one at 0.5 plays at normal speed.
float MixGroupPitch(ChannelGroupImpl* g)
{
    float p = 1.0f;
    for (; g; g = g->parent)
        p *= g->pitch;
    return p;
}

// Used only to rank candidates. It includes audibility, so it must not be used as a gain on the
// signal.
float MixGroupLevel(ChannelGroupImpl* g)
{
    float p = 1.0f;
    for (; g; g = g->parent)
        p *= g->mute ? 0.0f : g->volume * g->audibility;
    return p;
}

// What the groups do to the signal: the audibility factor only ranks channels.
float MixGroupSignal(ChannelGroupImpl* g)
{
    float p = 1.0f;
    for (; g; g = g->parent)
        p *= g->mute ? 0.0f : g->volume;
    return p;
}

// Walks the graph depth first and returns the unit's node index. A unit feeding several others is
// added once per block, and they share its buffer.
int MixAddNode(SystemImpl* s, MixPlan& plan, DSPImpl* u, int depth)
{
    if (u->renderedBlock == s->blockCounter)
        return u->planNode; // visited: its node index
    // Marked before the recursion, so that meeting this unit again further down returns instead of
    // descending once more.
    u->renderedBlock = s->blockCounter;
    MixNode node;
    node.kind = u->kind;
    node.bypass = u->bypass;
    // Beyond depth 512 a unit is treated as silent and its inputs are not visited, which bounds
    // the recursion.
    node.silent = !u->active || depth > 512;
    if (u->kind == UnitKind::kCustom)
    {
        node.read = u->description.read;
        node.state = &u->state;
    }
    if (u->kind == UnitKind::kHead && u->ownerGroup)
    {
        ChannelGroupImpl* g = u->ownerGroup;
        node.gain = g->mute ? 0.0f : g->volume;
        node.waveGroup = g;
    }
    // Gives -1 when the slot has no voice in this block; MixRender then outputs silence for the
    // unit.
    if (u->kind == UnitKind::kChannel && u->ownerChannel >= 0)
        node.voice = plan.voiceOfSlot[size_t(u->ownerChannel)];
    // The stack is shared by the whole recursion. Each call removes what it pushed, so after the
    // child calls only this unit's own inputs lie above mark, and they can be copied to
    // plan.inputs as one run.
    const size_t mark = plan.inputStack.size();
    if (!node.silent)
        for (ConnectionImpl* c : u->inputs)
        {
            int child = MixAddNode(s, plan, c->input, depth + 1);
            plan.inputStack.push_back(MixInput{child, c->mix});
        }
    // The reverb unit also pulls the unit of each real voice with a send, after that voice's
    // gains. This needs plan.voices and plan.reverbLevel to be filled in before the walk.
    if (!node.silent && u == s->reverbUnit && plan.reverbLevel > 0.0f)
        for (const MixVoice& v : plan.voices)
        {
            DSPImpl* source = s->slots[size_t(v.slot)].unit;
            if (v.isVirtual || !(v.reverbSend > 0.0f) || !source)
                continue;
            int child = MixAddNode(s, plan, source, depth + 1);
            plan.inputStack.push_back(MixInput{child, v.reverbSend * plan.reverbLevel});
        }
    node.inputBegin = plan.inputs.size();
    node.inputCount = plan.inputStack.size() - mark;
    plan.inputs.insert(plan.inputs.end(), plan.inputStack.begin() + std::ptrdiff_t(mark), plan.inputStack.end());
    plan.inputStack.resize(mark);
    int index = int(plan.nodes.size());
    plan.nodes.push_back(node);
    u->planNode = index;
    return index;
}

void MixBuildPlan(SystemImpl* s, MixPlan& plan, unsigned int frames)
{
    // The last block is rendered: voices freed since then are out of its reach.
    s->freeRetiredVoices();
    // Clearing keeps the capacity, so the vectors reuse their storage.
    plan.nodes.clear();
    plan.inputs.clear();
    plan.voices.clear();
    const uint64_t blockStart = s->dspClock.load();
    const int outCh = s->outputChannels;
    plan.voiceOfSlot.assign(s->slots.size(), -1);

    // Voices that sound in this block, most important first: the first
    // softwareChannels are real, the rest virtual (they advance silently).
    KitVector<int>& candidates = plan.candidates;
    candidates.clear();
    for (size_t i = 0; i < s->slots.size(); ++i)
    {
        const ChannelSlot& slot = s->slots[i];
        if (!slot.inUse || slot.ended || slot.stopping || slot.paused || MixGroupPaused(slot.group))
            continue;
        // A channel that starts after this block takes no real voice yet. With a block of 1024
        // frames starting at 4096, a start at 5120 waits for the next one.
        if (slot.delayStart >= blockStart + frames)
            continue;
        candidates.push_back(int(i));
    }
    // A lower priority number wins. The stable sort leaves full ties in slot order, so equal
    // channels do not swap between real and virtual from block to block.
    std::stable_sort(candidates.begin(), candidates.end(), [s](int x, int y) {
        const ChannelSlot& a = s->slots[size_t(x)];
        const ChannelSlot& b = s->slots[size_t(y)];
        if (a.priority != b.priority)
            return a.priority < b.priority;
        // Among equals the more audible play for real: distance counts.
        return a.volume * ChannelDistanceLevel(a) * MixGroupLevel(a.group) >
               b.volume * ChannelDistanceLevel(b) * MixGroupLevel(b.group);
    });
    for (size_t k = 0; k < candidates.size(); ++k)
    {
        int i = candidates[k];
        ChannelSlot& slot = s->slots[size_t(i)];
        MixVoice v;
        v.slot = i;
        v.generation = slot.generation;
        v.positionSerial = slot.positionSerial;
        v.isVirtual = int(k) >= s->softwareChannels;
        slot.isVirtual = v.isVirtual;
        v.pos = slot.position;
        // Source frames per output frame: 44100 Hz at pitch 1 into a 48000 Hz mix gives 0.91875.
        v.step = double(slot.frequency) * double(MixGroupPitch(slot.group)) / double(s->sampleRate);
        v.loop = (slot.mode & (kModeLoopNormal | kModeLoopBidi)) != 0;
        v.loopCount = slot.loopCount;
        float g = slot.mute ? 0.0f : slot.volume;
        for (int c = 0; c < 8; ++c)
            v.gains[c] = g;
        if (outCh == 2)
        {
            // Panning only lowers the far side: pan 0.5 gives left 0.5 and right 1.0 times the
            // volume, and the centre leaves both at full.
            v.gains[0] = g * std::min(1.0f, 1.0f - slot.pan);
            v.gains[1] = g * std::min(1.0f, 1.0f + slot.pan);
        }
        if (ChannelIs3D(slot))
        {
            // The 3D path (speaker pan and distance gain) blended with the 2D
            // one by the pan level: a pan level of 0 is plain 2D, unattenuated.
            float pan3D[8] = {};
            SpatialPanGains(s, slot, std::min(outCh, 8), pan3D);
            const float level = std::clamp(slot.panLevel, 0.0f, 1.0f);
            const float g3D = g * slot.distanceGain;
            for (int c = 0; c < outCh && c < 8; ++c)
                v.gains[c] = (1.0f - level) * v.gains[c] + level * g3D * pan3D[c];
            v.step *= SpatialDopplerFactor(s, slot);
        }
        // With the block starting at 4096, a start at 4400 gives offset 304. A start already past
        // gives 0.
        v.startOffset = slot.delayStart > blockStart ? unsigned(slot.delayStart - blockStart) : 0;
        v.stopAt = frames;
        // Zero means no end delay. An end already past gives stopAt = 0, so the voice ends without
        // a sound.
        if (slot.delayEnd && slot.delayEnd < blockStart + frames)
        {
            v.stopAt = slot.delayEnd > blockStart ? unsigned(slot.delayEnd - blockStart) : 0;
            v.stopIsEnd = true;
        }
        // The pause counts only if it comes before an end in the same block; it then replaces the
        // end, which stays on the slot for later.
        if (slot.delayPause && slot.delayPause < blockStart + frames &&
            (!v.stopIsEnd || slot.delayPause < slot.delayEnd))
        {
            v.stopAt = slot.delayPause > blockStart ? unsigned(slot.delayPause - blockStart) : 0;
            v.stopIsEnd = false;
            v.stopIsPause = true;
        }
        if (slot.sound)
        {
            SoundImpl* snd = slot.sound;
            v.channels = snd->channels;
            v.length = snd->lengthFrames;
            v.loopStart = snd->loopStart;
            v.loopEnd = snd->loopEnd;
            if (StreamRing* ring = ChannelRing(slot))
            {
                v.ring = ring;
                // The ring has to know about looping, since the renderer does not wrap a stream's
                // position.
                v.ring->loop = v.loop;
                // A ring waiting for its seek holds nothing to play yet.
                const bool seeking = v.ring->seekPending();
                v.ringWrite = seeking ? 0 : v.ring->writeFrame.load();
                v.ringEnded = !seeking && (v.ring->ended.load() || v.ring->failed.load());
            }
            else
            {
                v.data = snd->data.data();
                v.format = snd->format;
            }
        }
        else
            v.fromDSP = true;
        // Only 3D channels feed the reverb this way. The group volumes are multiplied in because
        // the send takes the channel's unit directly, not through its groups.
        v.reverbSend = ChannelIs3D(slot) ? ReverbChannelSend(slot) * MixGroupSignal(slot.group) : 0.0f;
        plan.voiceOfSlot[size_t(i)] = int(plan.voices.size());
        plan.voices.push_back(v);
    }
    // Order matters: the walk reads reverbLevel, and the counter must advance before it, or units
    // stamped in the last block would look visited.
    plan.reverbLevel = ReverbPrepareUnit(s);
    ++s->blockCounter;
    plan.root = MixAddNode(s, plan, s->outputUnit, 0);
}

void MixRender(MixPlan& plan, unsigned int frames, int outCh)
{
    // Each node owns one stride of floats: 1024 frames in stereo make 2048, so node 3 starts at
    // float 6144. The buffers are zeroed because inputs are added into them.
    const size_t stride = size_t(frames) * size_t(outCh);
    plan.buffers.assign(stride * plan.nodes.size(), 0.0f);
    plan.scratch.resize(stride);
    // In a graph without loops a node is numbered after its inputs, so going up the indices finds
    // their buffers finished.
    for (size_t n = 0; n < plan.nodes.size(); ++n)
    {
        MixNode& node = plan.nodes[n];
        float* buf = plan.buffers.data() + n * stride;
        if (node.silent)
            continue;
        for (size_t k = 0; k < node.inputCount; ++k)
        {
            const MixInput& in = plan.inputs[node.inputBegin + k];
            const float* src = plan.buffers.data() + size_t(in.node) * stride;
            const float mix = in.mix;
            for (size_t j = 0; j < stride; ++j)
                buf[j] += src[j] * mix;
        }
        switch (node.kind)
        {
            case UnitKind::kChannel:
                if (node.voice < 0)
                {
                    std::fill(buf, buf + stride, 0.0f);
                    break;
                }
                else
                {
                    MixVoice& v = plan.voices[size_t(node.voice)];
                    if (v.fromDSP)
                    {
                        // A played unit: its output, at the channel's level.
                        for (unsigned int i = 0; i < frames; ++i)
                            for (int c = 0; c < outCh; ++c)
                            {
                                // Outside the voice's window, or when it is virtual, the unit's
                                // output is multiplied by 0.
                                bool on = i >= v.startOffset && i < v.stopAt && !v.isVirtual;
                                buf[size_t(i) * outCh + c] *= on ? v.gains[c] : 0.0f;
                            }
                        if (v.stopAt < frames && v.stopIsEnd)
                            v.ended = true;
                    }
                    else
                    {
                        // A channel playing a sound drops whatever its inputs mixed in; the clear
                        // is needed because MixRenderVoice adds to the buffer.
                        std::fill(buf, buf + stride, 0.0f);
                        MixRenderVoice(v, buf, frames, outCh);
                    }
                }
                break;
            case UnitKind::kHead:
                if (node.gain != 1.0f)
                    for (size_t j = 0; j < stride; ++j)
                        buf[j] *= node.gain;
                break;
            case UnitKind::kCustom:
                if (!node.bypass && node.read)
                {
                    float* out = plan.scratch.data();
                    // The output starts as a copy of the input, so samples the callback leaves
                    // alone pass through. If it returns an error the scratch is ignored and the
                    // input goes on unchanged.
                    std::memcpy(out, buf, stride * sizeof(float));
                    if (node.read(node.state, buf, out, frames, outCh, outCh) == kOK)
                        std::memcpy(buf, out, stride * sizeof(float));
                }
                break;
            default:
                break;
        }
    }
}
} // namespace

void DestroyMixPlan(MixPlan* plan)
{
    KitDelete(plan);
}

void SystemImpl::mixBlock(float* out, unsigned int frames)
{
    if (!mixPlan)
        mixPlan = KitNew<MixPlan>();
    // Without a plan the block is silent, and neither the positions nor the clock move.
    if (!mixPlan)
    {
        std::memset(out, 0, size_t(frames) * size_t(outputChannels) * sizeof(float));
        return;
    }
    MixPlan& plan = *mixPlan;
    const int outCh = outputChannels;
    mixerThread = std::this_thread::get_id();
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        MixBuildPlan(this, plan, frames);
        // Set while the lock is still held, so whoever takes the lock after the plan is built sees
        // the render as running.
        mixInFlight = true;
    }
    MixRender(plan, frames, outCh);
    mixInFlight = false;

    const size_t stride = size_t(frames) * size_t(outCh);
    if (plan.root >= 0)
        std::memcpy(out, plan.buffers.data() + size_t(plan.root) * stride, stride * sizeof(float));
    else
        std::memset(out, 0, stride * sizeof(float));

    std::lock_guard<std::recursive_mutex> lock(mutex);
    for (const MixVoice& v : plan.voices)
    {
        ChannelSlot& slot = slots[size_t(v.slot)];
        // The slot may have been freed, reused or repositioned while the render ran without the
        // lock. Any mismatch drops this block's result for it.
        if (!slot.inUse || slot.generation != v.generation || slot.positionSerial != v.positionSerial)
            continue;
        slot.position = v.pos;
        slot.loopCount = v.loopCount;
        if (v.ring)
        {
            uint64_t consumed = uint64_t(std::max(0.0, v.pos));
            // The last step can carry pos past the written frames: consumed 1003 with 1000 written
            // is stored as 1000.
            v.ring->readFrame = std::min(consumed, v.ring->writeFrame.load());
            if (consumed > 0)
                v.ring->atStart = false;
        }
        if (v.ended)
            slot.ended = true;
        if (v.stopIsPause && !v.ended)
        {
            // Clearing the delay keeps the channel from pausing again as soon as it is resumed. An
            // ended voice is not paused.
            slot.paused = true;
            slot.delayPause = 0;
        }
    }
    for (const MixNode& node : plan.nodes)
    {
        ChannelGroupImpl* g = node.waveGroup;
        // The group may have gone during the render, so the pointer is only compared with the live
        // list before it is used.
        if (!g || std::find(groups.begin(), groups.end(), g) == groups.end())
            continue;
        const float* buf = plan.buffers.data() + size_t(&node - plan.nodes.data()) * stride;
        if (g->waveChannels != outCh || g->waveHistory.size() != kWaveHistoryFrames * size_t(outCh))
        {
            g->waveHistory.assign(kWaveHistoryFrames * size_t(outCh), 0.0f);
            g->waveChannels = outCh;
            g->waveFrames = 0;
        }
        // A ring: a block costs its own length whatever the history holds.
        const size_t keep = std::min<size_t>(frames, kWaveHistoryFrames);
        // If the block is longer than the history, only its last frames are kept; those skipped
        // still count in the write position.
        const float* src = buf + (size_t(frames) - keep) * size_t(outCh);
        size_t at = size_t((g->waveFrames + (frames - keep)) % kWaveHistoryFrames);
        for (size_t done = 0; done < keep;)
        {
            // Copies up to the end of the ring, then from its start. If the history held 4096
            // frames and writing began at 4000, a block of 1024 would go in as 96 and then 928.
            const size_t run = std::min(keep - done, kWaveHistoryFrames - at);
            std::memcpy(g->waveHistory.data() + at * size_t(outCh), src + done * size_t(outCh),
                        run * size_t(outCh) * sizeof(float));
            done += run;
            at = (at + run) % kWaveHistoryFrames;
        }
        g->waveFrames += frames;
    }
    // The clock moves only after the write-back and under the same lock, so the next plan sees
    // positions and clock that belong together.
    dspClock += frames;
    if (record)
        record->pump(frames, sampleRate);
    if (activeOutput != kOutputWavWriter)
        workCv.notify_all();
}
} // namespace detail
} // namespace audiokit
