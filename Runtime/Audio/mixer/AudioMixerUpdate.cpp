// One frame of a mixer: the transition moves the values, exposed parameters
// override them, and what changed is pushed to the kit and the mixer's units;
// a mixer nothing plays into is suspended once its output has died away.
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioEffectHost.h"
#include "Runtime/Audio/mixer/AudioMixerKitCheck.h"
#include "Runtime/Audio/mixer/AudioMixerMath.h"
#include "Runtime/Audio/mixer/AudioMixerMemory.h"
#include "Runtime/Audio/mixer/AudioMixerShared.h"
#include "Runtime/PluginInterface/NorvoAudioEffect.h"
#include <cmath>
#include <cstring>

namespace audio
{
namespace mixer
{
namespace
{
    // Maps progress t to a value between from and to, with curve as the number stored in the
    // snapshot. Curve 1 clamps t itself; the others rely on UpdateAudioMixerMemory keeping t
    // within 0 to 1, and the square root of curve 3 needs t not to be negative.
    float TransitionValue(std::uint32_t curve, float from, float to, float t)
    {
        // Equal ends return before the switch, so a parameter that doesn't move keeps its exact
        // value even under an unknown curve, and two equal infinities don't turn into NaN through
        // to - from.
        if (from == to)
            return to;
        switch (curve)
        {
            case 0: return from + t * (to - from);
            case 1:
            {
                // Smooth start and end: at t = 0.25 the factor is 3 * 0.0625 - 2 * 0.015625 =
                // 0.15625, so 0 to 10 stands at 1.5625.
                const float c = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
                return from + (3.0f * c * c - 2.0f * c * c * c) * (to - from);
            }
            case 2: return from + t * t * (to - from);
            case 3: return from + std::sqrt(t) * (to - from);
            // Curve 4 jumps to the target as soon as there is any real progress, while curve 5
            // holds the old value until t reaches 1.
            case 4: return t > 1e-9f ? to : from;
            case 5: return t < 1.0f ? from : to;
            // An unknown curve gives 0 for the whole transition, its end included, not the target
            // value.
            default: return 0.0f;
        }
    }

    // Rebuilds every live value from sourceValues and the target instead of stepping from the last
    // frame. An exposed override written over liveValues therefore lasts only as long as it is
    // written again each frame.
    void ComputeLiveValues(const AudioMixerConstant& constant, AudioMixerMemory& memory)
    {
        const std::uint32_t n = memory.valueCount;
        const float t = memory.transitionProgress;
        // A weighted mix belongs to no single snapshot and so has no curves of its own; it moves
        // linearly towards weightedValues.
        if (memory.weightedMix)
        {
            for (std::uint32_t i = 0; i < n; ++i)
            {
                const float from = memory.sourceValues[i], to = memory.weightedValues[i];
                memory.liveValues[i] = from == to ? to : from + t * (to - from);
            }
            return;
        }
        // targetSnapshot is used as an index unchecked, so it must have been validated before it
        // was stored.
        const SnapshotConstant& target = constant.snapshots[memory.targetSnapshot];
        for (std::uint32_t i = 0; i < n; ++i)
            memory.liveValues[i] = TransitionValue(target.transitionType, memory.sourceValues[i], target.values[i], t);
        // Second pass: parameters with a curve of their own overwrite what the snapshot's general
        // curve gave them. The order matters, since the first pass writes all values.
        for (std::uint32_t j = 0; j < target.transitionCount; ++j)
        {
            const std::uint32_t i = target.transitionIndices[j];
            memory.liveValues[i] = TransitionValue(target.transitionTypes[j], memory.sourceValues[i], target.values[i], t);
        }
    }

    // Decides bypass by the kind of effect. Types of 0 and up follow a zero mix, the group's
    // switch and their own switch; a send is bypassed only at zero mix, and the remaining negative
    // types never are.
    bool EffectBypassed(const AudioMixerConstant& constant, const EffectConstant& effect, float mix)
    {
        const bool off = mix == 0.0f || constant.groups[effect.groupConstantIndex].bypassEffects || effect.bypass;
        return off && (effect.type >= 0 || (mix == 0.0f && effect.type == kMixerEffectTypeSend));
    }

    // Reads the state first and writes only on a difference, so repeated calls don't touch the
    // unit. If the state can't be read, nothing is set.
    void ApplyBypass(audiokit::DSP* dsp, bool bypass)
    {
        bool current = false;
        if (MIXER_KIT_CHECK(dsp->getBypass(&current)) && current != bypass)
            MIXER_KIT_CHECK(dsp->setBypass(bypass));
    }

    // The dry path of an effect that follows another wet/dry effect carries
    // that effect's unit output, which its own wet level scales.
    float PreviousDryFactor(const AudioMixerConstant& constant, const AudioMixerMemory& memory, const EffectConstant& effect)
    {
        // With no previous effect, or an index outside the effect table, the dry path carries an
        // unscaled signal and the factor is 1.
        if (effect.prevEffectIndex == kNoEffectIndex || effect.prevEffectIndex >= constant.effectCount)
            return 1.0f;
        const EffectMemory& previous = memory.effectMemory[effect.prevEffectIndex];
        return previous.dryConnection != nullptr ? previous.wetLevel : 1.0f;
    }

    // Pushes volume and pitch of the groups whose values changed this frame. It relies on the
    // changed flags, which must be computed before the call.
    void PushGroups(const AudioMixerConstant& constant, AudioMixerMemory& memory)
    {
        for (std::uint32_t g = 0; g < constant.groupCount; ++g)
        {
            const GroupConstant& group = constant.groups[g];
            audiokit::ChannelGroup* channelGroup = memory.channelGroups[g];
            if (memory.changed[group.volumeIndex])
            {
                const float gain = AudioMixerDecibelToGain(memory.liveValues[group.volumeIndex]);
                // Each group has two records that may hold its gain; the gain goes to whichever
                // has kApplyGain set, and a record without the flag keeps its old value.
                ChannelGroupData* faders[] = {&memory.vuData[g], &memory.faderData[g]};
                for (ChannelGroupData* fader : faders)
                {
                    if ((fader->flags & ChannelGroupData::kApplyGain) == 0)
                        continue;
                    StoreShared(fader->gain, gain);
                    if (channelGroup != nullptr)
                        MIXER_KIT_CHECK(channelGroup->setAudibilityFactor(gain));
                }
            }
            if (memory.changed[group.pitchIndex] && channelGroup != nullptr)
                channelGroup->setPitch(memory.liveValues[group.pitchIndex]);
        }
    }

    // Pushes wet levels and parameters of effects that have a unit. Effects go in index order, so
    // PreviousDryFactor sees this frame's wetLevel of a previous effect that stands earlier in the
    // table.
    void PushEffects(const AudioMixerConstant& constant, AudioMixerMemory& memory)
    {
        for (std::uint32_t e = 0; e < constant.effectCount; ++e)
        {
            const EffectConstant& effect = constant.effects[e];
            EffectMemory& slot = memory.effectMemory[e];
            if (slot.dsp == nullptr)
                continue;
            if (effect.wetMixLevelIndex != kNoEffectIndex && memory.changed[effect.wetMixLevelIndex])
            {
                const float mix = AudioMixerDecibelToGain(memory.liveValues[effect.wetMixLevelIndex]);
                // Stored even without a wet connection, because UpdateBypass and PreviousDryFactor
                // read wetLevel later.
                StoreShared(slot.wetLevel, mix);
                if (slot.wetConnection != nullptr)
                {
                    slot.wetConnection->setMix(mix);
                    // The dry share is what the wet mix leaves, scaled by the previous effect's
                    // wet level: a mix of 0.25 after a unit at 0.5 gives 0.75 * 0.5 = 0.375.
                    if (slot.dryConnection != nullptr)
                        slot.dryConnection->setMix((1.0f - mix) * PreviousDryFactor(constant, memory, effect));
                }
                ApplyBypass(slot.dsp, EffectBypassed(constant, effect, mix));
            }
            for (std::uint32_t j = 0; j < effect.parameterCount; ++j)
            {
                // j is the unit's own parameter number, i the place of its value in the mixer's
                // value arrays.
                const std::uint32_t i = effect.parameterIndices[j];
                if (memory.changed[i])
                    MIXER_KIT_CHECK(slot.dsp->setParameter(int(j), memory.liveValues[i]));
            }
        }
    }

    // Gives the head unit of group 0, whose active state is what suspends or wakes the mixer. Null
    // when the groups don't exist or the kit refuses.
    audiokit::DSP* MasterHead(const AudioMixerMemory& memory)
    {
        audiokit::DSP* head = nullptr;
        if (memory.channelGroups == nullptr || memory.channelGroups[0] == nullptr ||
            memory.channelGroups[0]->getDSPHead(&head) != audiokit::kOK)
            return nullptr;
        return head;
    }

    // A playing channel wakes the mixer and reloads the countdown. Otherwise it is suspended once
    // tracking is on, the level is below the threshold and the countdown has reached 0.
    void TrackSuspension(AudioMixerMemory& memory, float suspendThreshold)
    {
        if (IsAnyChannelPlaying(memory.channelGroups[0]))
        {
            SetSuspended(memory, false);
            return;
        }
        ChannelGroupData& tracking = memory.vuData[0];
        if ((tracking.flags & ChannelGroupData::kTrackSuspend) == 0 ||
            !(suspendThreshold > LoadShared(tracking.suspendLevel)) ||
            LoadShared(tracking.suspendCountdown) != 0)
            return;
        // -1 marks the mixer as suspended by this path. As it isn't 0, later silent frames return
        // above and don't deactivate the head again.
        StoreShared(tracking.suspendCountdown, -1);
        if (audiokit::DSP* head = MasterHead(memory))
            MIXER_KIT_CHECK(head->setActive(false));
    }

    // Depth of the channel-group walk; deeper trees are not a mixer's.
    const int kPlayingWalkDepth = 256;

    // Looks at the group's own channels first, then recurses into its child groups, and stops at
    // the first playing channel. Kit calls that fail count as nothing playing.
    bool AnyChannelPlaying(audiokit::ChannelGroup* group, int depth)
    {
        if (group == nullptr || depth > kPlayingWalkDepth)
            return false;
        int channels = 0;
        if (group->getNumChannels(&channels) == audiokit::kOK)
            for (int i = 0; i < channels; ++i)
            {
                audiokit::Channel* channel = nullptr;
                bool playing = false;
                if (group->getChannel(i, &channel) == audiokit::kOK && channel != nullptr &&
                    channel->isPlaying(&playing) == audiokit::kOK && playing)
                    return true;
            }
        int groups = 0;
        if (group->getNumGroups(&groups) != audiokit::kOK)
            return false;
        for (int i = 0; i < groups; ++i)
        {
            audiokit::ChannelGroup* child = nullptr;
            if (group->getGroup(i, &child) == audiokit::kOK && AnyChannelPlaying(child, depth + 1))
                return true;
        }
        return false;
    }
}

// Runs one frame in a fixed order: progress, live values, exposed overrides, changed flags,
// pushes, then appliedValues. Comparing before the overrides would miss them, and copying
// appliedValues before the comparison would leave nothing marked as changed.
void UpdateAudioMixerMemory(const AudioMixerConstant& constant, AudioMixerMemory& memory, float deltaTime,
                            audiokit::System*, float suspendThreshold)
{
    // A time of 0 or less means an immediate jump. Otherwise a step of 0.5 with a time of 2 adds
    // 0.25.
    if (memory.transitionTime <= 0.0f)
        memory.transitionProgress = 1.0f;
    else
        memory.transitionProgress += deltaTime / memory.transitionTime;
    // NaN steps finish the transition rather than stall it.
    if (!(memory.transitionProgress <= 1.0f))
        memory.transitionProgress = 1.0f;
    // A negative deltaTime may push progress below 0; the clamp keeps values from moving past
    // their source and the square-root curve defined.
    if (memory.transitionProgress < 0.0f)
        memory.transitionProgress = 0.0f;

    ComputeLiveValues(constant, memory);
    // Overrides come after the transition, so they win over it. The sentinel
    // UNINITIALIZED_SNAPSHOT means not overridden, and such a parameter keeps its snapshot value.
    for (std::uint32_t k = 0; k < constant.numExposedParameters; ++k)
        if (memory.exposedValues[k] != UNINITIALIZED_SNAPSHOT)
            memory.liveValues[constant.exposedParameterIndices[k]] = memory.exposedValues[k];
    // Compared with what was last pushed, not with the last frame's live values. A NaN never
    // equals itself, so it is pushed again every frame.
    for (std::uint32_t i = 0; i < memory.valueCount; ++i)
        memory.changed[i] = memory.liveValues[i] == memory.appliedValues[i] ? 0 : 1;

    PushGroups(constant, memory);
    PushEffects(constant, memory);
    if (memory.valueCount > 0)
        std::memcpy(memory.appliedValues, memory.liveValues, memory.valueCount * sizeof(float));
    TrackSuspension(memory, suspendThreshold);
}

// Starts a transition from the current live values. Calling it again for the same target keeps
// source and progress and changes only the time for the rest of the way, so repeated calls don't
// restart it.
void TransitionToSnapshot(AudioMixerMemory& memory, int snapshotIndex, float time)
{
    if (snapshotIndex != memory.targetSnapshot || memory.weightedMix)
    {
        // Live values include exposed overrides, so an overridden parameter starts from its
        // override if that is cleared during the transition.
        if (memory.valueCount > 0)
            std::memcpy(memory.sourceValues, memory.liveValues, memory.valueCount * sizeof(float));
        memory.transitionProgress = 0.0f;
        memory.weightedMix = false;
        memory.targetSnapshot = snapshotIndex;
    }
    memory.transitionTime = time;
}

// Blends snapshots by their share of the positive weights and starts a transition to the result.
// Unlike TransitionToSnapshot it restarts on every call. Both arrays must hold count entries, with
// valid snapshot indices.
void SetWeightedMix(const AudioMixerConstant& constant, AudioMixerMemory& memory, const int* snapshotIndices,
                    const float* weights, int count, float time)
{
    const std::uint32_t n = memory.valueCount;
    if (n > 0)
        std::memset(memory.weightedValues, 0, n * sizeof(float));
    float sum = 0.0f;
    // Negative and NaN weights fail the comparison and count as 0, so they can't spoil the sum.
    for (int j = 0; j < count; ++j)
        sum += weights[j] > 0.0f ? weights[j] : 0.0f;
    for (int j = 0; j < count; ++j)
    {
        const float weight = weights[j] > 0.0f ? weights[j] : 0.0f;
        // Weights 3 and 1 become shares 0.75 and 0.25. If no weight is positive, all shares are 0
        // and the target values stay at 0.
        const float share = sum > 0.0f ? weight / sum : 0.0f;
        const SnapshotConstant& snapshot = constant.snapshots[snapshotIndices[j]];
        for (std::uint32_t i = 0; i < n; ++i)
            memory.weightedValues[i] += snapshot.values[i] * share;
    }
    if (n > 0)
        std::memcpy(memory.sourceValues, memory.liveValues, n * sizeof(float));
    memory.transitionProgress = 0.0f;
    memory.weightedMix = true;
    memory.transitionTime = time;
}

int GetSnapshotIndex(const AudioMixerConstant& constant, const char* name)
{
    return FindAudioMixerSnapshot(constant, name);
}

bool ValidateSnapshotIndex(const AudioMixerConstant& constant, int index)
{
    return index >= 0 && std::uint32_t(index) < constant.snapshotCount;
}

int GetExposedPropertyIndex(const AudioMixerConstant& constant, const char* name)
{
    return FindAudioMixerExposedParameter(constant, name);
}

// Takes effect in the next UpdateAudioMixerMemory. The index must be below numExposedParameters,
// and passing UNINITIALIZED_SNAPSHOT amounts to clearing.
void SetExposedProperty(AudioMixerMemory& memory, int index, float value)
{
    memory.exposedValues[index] = value;
}

void ClearExposedProperty(AudioMixerMemory& memory, int index)
{
    memory.exposedValues[index] = UNINITIALIZED_SNAPSHOT;
}

// Reads the live value, not the override, so a value just set shows up only after the next update;
// without an override it gives the snapshot or transition value.
float GetExposedPropertyValue(const AudioMixerMemory& memory, int index)
{
    return memory.liveValues[memory.constant->exposedParameterIndices[index]];
}

// Copies the raw overrides, with UNINITIALIZED_SNAPSHOT for parameters that have none, so
// SetExposedParameterValues can bring back the same state. A different count is refused and
// nothing is copied.
bool CopyExposedParameterValues(const AudioMixerConstant& constant, const AudioMixerMemory& memory, float* destination,
                                std::uint32_t count)
{
    if (count != constant.numExposedParameters)
        return false;
    if (count > 0)
        std::memcpy(destination, memory.exposedValues, count * sizeof(float));
    return true;
}

bool SetExposedParameterValues(const AudioMixerConstant& constant, const float* source, std::uint32_t count,
                               AudioMixerMemory& memory)
{
    if (count != constant.numExposedParameters)
        return false;
    if (count > 0)
        std::memcpy(memory.exposedValues, source, count * sizeof(float));
    return true;
}

void ClearExposedParameterValues(const AudioMixerConstant& constant, AudioMixerMemory& memory)
{
    for (std::uint32_t k = 0; k < constant.numExposedParameters; ++k)
        memory.exposedValues[k] = UNINITIALIZED_SNAPSHOT;
}

float GetLiveValue(const AudioMixerMemory& memory, int index)
{
    return memory.liveValues[index];
}

namespace
{
    void CopyValues(dynamic_array<float>& to, const float* from, std::uint32_t count)
    {
        // The elements needn't be initialised, as the copy overwrites all of them.
        to.resize_uninitialized(count);
        if (count > 0)
            std::memcpy(to.data(), from, count * sizeof(float));
    }

    // The target must have room for from.size() values; RestoreMixState compares sizes before it
    // calls this.
    void CopyValues(float* to, const dynamic_array<float>& from)
    {
        if (!from.empty())
            std::memcpy(to, from.data(), from.size() * sizeof(float));
    }
}

// Saves what later frames are computed from. appliedValues is left out because it describes what
// one particular set of units has received.
void SaveMixState(const AudioMixerConstant& constant, const AudioMixerMemory& memory, AudioMixerMixState& state)
{
    CopyValues(state.sourceValues, memory.sourceValues, memory.valueCount);
    CopyValues(state.liveValues, memory.liveValues, memory.valueCount);
    CopyValues(state.weightedValues, memory.weightedValues, memory.valueCount);
    CopyValues(state.exposedValues, memory.exposedValues, constant.numExposedParameters);
    state.transitionProgress = memory.transitionProgress;
    state.transitionTime = memory.transitionTime;
    state.weightedMix = memory.weightedMix;
    state.targetSnapshot = memory.targetSnapshot;
    state.saved = true;
}

bool RestoreMixState(const AudioMixerConstant& constant, const AudioMixerMixState& state, AudioMixerMemory& memory)
{
    // Everything is checked before the first write, so a refused state leaves memory untouched.
    // SaveMixState gives the three value arrays one size, so checking liveValues covers them.
    if (!state.saved || state.liveValues.size() != memory.valueCount ||
        state.exposedValues.size() != constant.numExposedParameters ||
        (constant.snapshotCount > 0 && !ValidateSnapshotIndex(constant, state.targetSnapshot)))
        return false;
    CopyValues(memory.sourceValues, state.sourceValues);
    CopyValues(memory.liveValues, state.liveValues);
    CopyValues(memory.weightedValues, state.weightedValues);
    CopyValues(memory.exposedValues, state.exposedValues);
    memory.transitionProgress = state.transitionProgress;
    memory.transitionTime = state.transitionTime;
    memory.weightedMix = state.weightedMix;
    memory.targetSnapshot = state.targetSnapshot;
    return true;
}

// Records the mute state for the group and passes it as a flag to the effects in that group whose
// units have an effect state. Child groups aren't visited.
void SetResultingMuteState(const AudioMixerConstant& constant, AudioMixerMemory& memory, int groupIndex, bool muted)
{
    memory.groupMuted[groupIndex] = muted ? 1 : 0;
    for (std::uint32_t e = 0; e < constant.effectCount; ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        audiokit::DSP* dsp = memory.effectMemory[e].dsp;
        if (effect.groupConstantIndex != std::uint32_t(groupIndex) || effect.type < 0 || dsp == nullptr)
            continue;
        NorvoAudioEffectState* state = GetAudioEffectStateOfDSP(dsp);
        if (state == nullptr)
            continue;
        std::uint32_t& flags = state->flags;
        // Atomic operations change only the mute bit and lose no concurrent atomic change to the
        // other flags. Relaxed order is enough for the bit itself but orders no other data.
        if (muted)
            __atomic_or_fetch(&flags, std::uint32_t(kNorvoAudioEffectStateFlags_IsMuted), __ATOMIC_RELAXED);
        else
            __atomic_and_fetch(&flags, ~std::uint32_t(kNorvoAudioEffectStateFlags_IsMuted), __ATOMIC_RELAXED);
    }
}

// Applies the bypass switches without waiting for a wet level to change, which is when PushEffects
// would do it. It uses the wetLevel last stored.
void UpdateBypass(const AudioMixerConstant& constant, AudioMixerMemory& memory)
{
    for (std::uint32_t e = 0; e < constant.effectCount; ++e)
        if (audiokit::DSP* dsp = memory.effectMemory[e].dsp)
            ApplyBypass(dsp, EffectBypassed(constant, constant.effects[e], memory.effectMemory[e].wetLevel));
}

bool IsAnyChannelPlaying(audiokit::ChannelGroup* channelGroup)
{
    return AnyChannelPlaying(channelGroup, 0);
}

// Suspends or wakes through the master head. Waking a mixer that is already active also reloads
// the countdown, which is how TrackSuspension keeps it full while channels play.
void SetSuspended(AudioMixerMemory& memory, bool suspended)
{
    audiokit::DSP* head = MasterHead(memory);
    if (head == nullptr)
        return;
    bool active = false;
    if (head->getActive(&active) == audiokit::kOK && active && !suspended)
    {
        audiokit::System* system = nullptr;
        // One second of samples, for example 48000 at 48 kHz. If the system can't be reached this
        // stays 0, and the level alone then decides on suspension.
        int sampleRate = 0;
        if (head->getSystemObject(&system) == audiokit::kOK && system != nullptr)
            system->getSoftwareFormat(&sampleRate, nullptr, nullptr, nullptr, nullptr, nullptr);
        StoreShared(memory.vuData[0].suspendCountdown, std::int32_t(sampleRate));
    }
    MIXER_KIT_CHECK(head->setActive(!suspended));
}

// Without a head unit the mixer doesn't count as suspended; a head whose state can't be read does.
bool IsSuspended(const AudioMixerMemory& memory)
{
    audiokit::DSP* head = MasterHead(memory);
    if (head == nullptr)
        return false;
    bool active = false;
    return head->getActive(&active) != audiokit::kOK || !active;
}
} // namespace mixer
} // namespace audio
