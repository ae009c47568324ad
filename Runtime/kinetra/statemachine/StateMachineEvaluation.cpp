/*
 * Advances a state machine by one evaluation and writes the result into playables: each motion set
 * has a mixer with the current state on input 0 and the next state on input 1.
 * EvaluateStateMachine drives the work: it clears old messages, finishes a transition left pending
 * by the last call, evaluates the current state, takes a jump request or tests transitions, then
 * evaluates and blends in the next state. StateMachineMemory carries times, indices and flags
 * between calls, while the clip playables receive times, weights and enter, update or exit
 * messages. The order matters, because blend tree evaluation sets the input weights that the
 * messages and the activity checks read afterwards. A finished transition changes the memory at
 * once, but the playables move only at the start of the next evaluation.
 */
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Director/AnimationClipOverride.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/Director/AnimationPosePlayable.h"
#include "Runtime/kinetra/statemachine/IStateMachineBehaviourPlayer.h"
#include "Runtime/kinetra/animation/AnimationSet.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kinetra
{
namespace statemachine
{
namespace
{
// Both values are input ports of the state machine mixer. When a transition ends, EndTransition
// moves the playable from port 1 to port 0, so code that holds a side by port must not keep it
// across that call.
const int kCurrentSide = 0;
const int kNextSide = 1;

// A missing mixer array gives null for every motion set, but the index itself is not checked, so
// callers must keep motionSet below the number of mixers.
AnimationMixerPlayable* StateMachineMixerAt(const StateMachineOutput& output, std::uint32_t motionSet)
{
    return output.m_StateMachineMixers != nullptr ? output.m_StateMachineMixers[motionSet] : nullptr;
}

// Counting a null mixer as zero inputs lets callers loop over ports or test for fewer than 2
// inputs without a null check of their own.
int StateMachineMixerInputCount(const Playable* mixer) { return mixer != nullptr ? int(mixer->GetInputs().size()) : 0; }

// The side playable (a state mixer, or the pose that froze an interrupted blend).
Playable* StateSideAt(const StateMachineOutput& output, std::uint32_t motionSet, int side)
{
    return GetAnimationInput(StateMachineMixerAt(output, motionSet), side);
}

// Yields null for an empty port and also for a playable of another type, such as a capturing pose,
// so callers can walk all ports and skip what is not a clip.
AnimationClipPlayable* StateClipAt(const Playable* side, int port)
{
    return dynamic_cast<AnimationClipPlayable*>(GetAnimationInput(side, port));
}

// With byWeight set, clips at weight 0 are not left alone: their message is reset to
// kNoStateMessage. With it unset, each clip on the side gets the message whatever its weight,
// which is how the evaluation clears old messages.
void SetStateSideMessages(Playable* side, std::int32_t message, bool byWeight)
{
    if (side == nullptr)
        return;
    const auto& inputs = side->GetInputs();
    for (size_t port = 0; port < inputs.size(); ++port)
        if (AnimationClipPlayable* clip = StateClipAt(side, int(port)))
            clip->SetStateMachineMessage(!byWeight || inputs[port].weight > 0.0f ? message : kNoStateMessage);
}

// Writes a result only on success, so callers preload the variable with the state's constant and
// keep it when the parameter is not bound (id 0), not found, of the wrong type or out of range.
// The type decides which pointer is written, so the other one may be null. A trigger can be read
// as a bool, but a bool is not converted to a float.
bool FindStateParameter(const ValueArrayConstant* valuesConstant, const ValueArray* values, std::uint32_t id, std::uint32_t type, float* asFloat,
                        bool* asBool)
{
    if (id == 0 || values == nullptr)
        return false;
    const std::int32_t index = FindValueIndex(valuesConstant, id);
    if (index < 0)
        return false;
    const ValueConstant& entry = valuesConstant->m_ValueArray.Get()[index];
    if (type == kValueFloat && entry.m_Type == kValueFloat && entry.m_Index < values->m_FloatCount)
    {
        *asFloat = values->m_FloatValues.Get()[entry.m_Index];
        return true;
    }
    if (type == kValueBool && (entry.m_Type == kValueBool || entry.m_Type == kValueTrigger) && entry.m_Index < values->m_BoolCount)
    {
        *asBool = values->m_BoolValues.Get()[entry.m_Index];
        return true;
    }
    return false;
}

std::int32_t FirstEvalMessage(const StateMachineInput& input) { return input.m_FirstEval == 1 ? kStateEnterMessage : kStateUpdateMessage; }

// The pending flag asks the pose to capture, so the playable can hold a result in place of clips.
// It serves two cases: a state without inputs that must not write defaults, and the current side
// of an interrupted transition.
AnimationPosePlayable* CreateCapturingPose(memory::Allocator& alloc)
{
    AnimationPosePlayable* pose = CreateAnimationPlayable<AnimationPosePlayable>(alloc);
    pose->m_CapturePending = true;
    return pose;
}

// Takes the playable off the mixer first, so the mixer keeps no connection to freed memory, then
// releases its resources, and only then destroys the subtree. An empty side is left as it is.
void DestroyStateSide(AnimationMixerPlayable* mixer, int side, memory::Allocator& alloc)
{
    Playable* playable = GetAnimationInput(mixer, side);
    if (playable == nullptr)
        return;
    Playable::Disconnect(mixer, side);
    if (auto* animation = dynamic_cast<AnimationPlayable*>(playable))
        animation->DeallocateResourcesRecursive();
    DestroyAnimationPlayableRecursive(playable, alloc);
}

// Puts side as input port of the state machine mixer, first filling the ports before it with empty inputs.
void ConnectStateSide(Playable* side, AnimationMixerPlayable* mixer, int port)
{
    // Passing -1 as the port appends an input, so the count grows by one on each pass. Putting a
    // next side on a mixer with no inputs therefore creates an empty port 0 first.
    while (StateMachineMixerInputCount(mixer) < port)
        mixer->SetInputConnection(nullptr, -1);
    ConnectAnimationInput(side, mixer, port);
}

bool IsStateSideActive(const StateMachineOutput& output, const StateMachineMemory& memory, std::uint32_t motionSet, bool current)
{
    return GetActiveChildCount(output, memory, motionSet, current) > 0;
}

} // namespace

// Runs the blend tree of each motion set, copies the leaf weights to the side's clip inputs and
// returns the state's duration blended over the motion sets. Speed is not applied to that
// duration; EvaluateState does so.
float DoBlendTreeEvaluation(const StateConstant& state, const StateOutput& stateOutput, StateWorkspace& stateWorkspace,
                            const ValueArrayConstant* valuesConstant, const StateMachineInput& input, bool current)
{
    const std::uint32_t motionSets = stateWorkspace.m_MotionSetCount;
    bool mirror = state.m_Mirror;
    float cycleOffset = state.m_CycleOffset;
    // The parameters override the constants read above; a failed lookup leaves those values in
    // place.
    FindStateParameter(valuesConstant, input.m_Values, state.m_MirrorParamID, kValueBool, nullptr, &mirror);
    FindStateParameter(valuesConstant, input.m_Values, state.m_CycleOffsetParamID, kValueFloat, &cycleOffset, nullptr);
    if (motionSets == 0)
        return 0.0f;
    cycleOffset = std::clamp(cycleOffset, 0.0f, 1.0f);
    // NaN compares false with both bounds, so the clamp cannot be relied on to remove it and it
    // needs its own test.
    if (std::isnan(cycleOffset))
        cycleOffset = 0.0f;
    const float mirrorOffset = GetMirrorOffset(mirror);
    static const animation::AnimationSet kNoClips;
    const animation::AnimationSet& set = input.m_AnimationSet != nullptr ? *input.m_AnimationSet : kNoClips;
    const int sideIndex = current ? kCurrentSide : kNextSide;
    // Without a weight array only motion set 0 counts, with weight 1, and the others add nothing
    // to the duration.
    auto motionSetWeight = [&](std::uint32_t k) { return input.m_MotionSetWeights != nullptr ? input.m_MotionSetWeights[k] : (k == 0 ? 1.0f : 0.0f); };

    float duration = 0.0f;
    for (std::uint32_t i = 0; i < motionSets && i < stateWorkspace.m_MotionSetCount; ++i)
    {
        const animation::BlendTreeConstant* tree = GetBlendTreeConstant(state, i);
        if (tree == nullptr)
            continue;
        Playable* side = GetAnimationInput(stateOutput.m_StateMachineMixers != nullptr ? stateOutput.m_StateMachineMixers[i] : nullptr, sideIndex);
        const int inputCount = StateMachineMixerInputCount(side);
        // The tree output names only the leaves that take part now, so weights from the previous
        // evaluation must be cleared or clips that dropped out would keep playing.
        for (int port = 0; port < inputCount; ++port)
            side->SetInputWeight(port, 0.0f);
        animation::BlendTreeInput& treeInput = *stateWorkspace.m_BlendTreeInputArray[i];
        animation::BlendTreeOutput& treeOutput = *stateWorkspace.m_BlendTreeOutputArray[i];
        treeInput.m_ValuesConstant = valuesConstant;
        treeInput.m_Values = input.m_Values;
        animation::EvaluateBlendTree(*tree, treeInput, treeOutput, *stateWorkspace.m_BlendTreeWorkspaceArray[i], set);
        for (std::uint32_t e = 0; e < treeOutput.m_MaxBlendCount; ++e)
        {
            const animation::BlendTreeLeafOutput& entry = treeOutput.m_OutputBlendArray[e];
            // The output array is filled from the front, and the first entry without a clip ends
            // the list.
            if (entry.m_ID == animation::kBlendTreeNoClip)
                break;
            // The index refers to the input order set up by CreateStateMixer. This test also
            // covers a missing side, whose input count is 0, so side is never used as null below.
            if (int(entry.m_OutputIndex) >= inputCount)
                continue;
            side->SetInputWeight(int(entry.m_OutputIndex), entry.m_BlendValue);
            if (AnimationClipPlayable* clip = StateClipAt(side, int(entry.m_OutputIndex)))
            {
                // The sign of the state speed goes to the clip here, since EvaluateState uses only
                // its absolute value to advance time.
                clip->m_Reverse = entry.m_Reverse * state.m_Speed;
                // The two mirror flags cancel out: a mirrored leaf in a mirrored state plays
                // unmirrored.
                clip->m_Mirror = entry.m_Mirror != mirror;
                clip->m_CycleOffset = entry.m_CycleOffset + cycleOffset + mirrorOffset;
                clip->m_StateInfo.m_NameHash = std::int32_t(state.m_NameID);
                clip->m_StateInfo.m_PathHash = std::int32_t(state.m_PathID);
                clip->m_StateInfo.m_FullPathHash = std::int32_t(state.m_FullPathID);
                clip->m_StateInfo.m_TagHash = std::int32_t(state.m_TagID);
                clip->m_StateInfo.m_Loop = state.m_Loop ? 1 : 0;
            }
        }
        // Each later motion set that has a tree covers the earlier ones by its weight. With
        // durations 2 and 1 and weights 1 and 0.5, set 0 adds 2 * 1 * 0.5 = 1 and set 1 adds 1 *
        // 0.5 = 0.5, giving 1.5.
        float factor = 1.0f;
        for (std::uint32_t k = i + 1; k < motionSets; ++k)
            if (GetBlendTreeConstant(state, k) != nullptr)
                factor *= 1.0f - motionSetWeight(k);
        duration += treeOutput.m_Duration * motionSetWeight(i) * factor;
    }
    return duration;
}

// Advances one side of the machine. Times are normalized, so 1 is one full pass of the state, and
// the new time is stored for the next call. The blend tree must run first, because its weights
// decide which clips get a message and its duration scales the step.
void EvaluateState(const ValueArrayConstant* valuesConstant, const StateConstant& state, const StateMachineInput& input, StateMachineOutput&,
                   StateMachineMemory& memory, const StateOutput& stateOutput, StateWorkspace& stateWorkspace, bool current, bool startFromRequest)
{
    const std::uint32_t motionSets = stateWorkspace.m_MotionSetCount;
    // References let the same code advance either side; all later writes go to the fields of the
    // side chosen here.
    float& timeField = current ? memory.m_CurrentStatePreviousTime : memory.m_NextStatePreviousTime;
    float& durationField = current ? memory.m_CurrentStateDuration : memory.m_NextStateDuration;
    float& speedField = current ? memory.m_CurrentStateSpeedModifier : memory.m_NextStateSpeedModifier;

    float d = DoBlendTreeEvaluation(state, stateOutput, stateWorkspace, valuesConstant, input, current);
    // A state with no motion, or with zero total weight, counts as one second long, which also
    // keeps the divisions below valid.
    if (d == 0.0f)
        d = 1.0f;
    float multiplier = 1.0f;
    FindStateParameter(valuesConstant, input.m_Values, state.m_SpeedParamID, kValueFloat, &multiplier, nullptr);
    speedField = multiplier;
    // Example: state speed -2, multiplier 1, input speed 1 and d = 4 give s = 2 and a duration of
    // 2 seconds; a delta of 0.1 then steps 0.1 * 2 / 4 = 0.05. A negative multiplier is not made
    // absolute and runs the time backwards.
    const float s = std::fabs(state.m_Speed) * multiplier * input.m_Speed;
    // At speed 0 the state never ends, hence the infinite duration. Dividing a fixed time by it
    // below gives 0, so only the normalized part of a request counts then.
    durationField = s == 0.0f ? std::numeric_limits<float>::infinity() : d / std::fabs(s);
    const float step = s * input.m_DeltaTime / d;

    animation::GotoStateInfo* request = input.m_GotoStateInfo;
    float t, previous;
    // A request with state id 0 moves the time within the state being evaluated instead of
    // starting a transition. With a fixed time of 0.5, a duration of 2 and a normalized time of
    // 0.25, t becomes 0.5 / 2 + 0.25 = 0.5.
    if (memory.m_ActiveGotoState && request != nullptr && request->m_StateID == 0)
    {
        t = request->m_FixedTime / durationField + request->m_NormalizedTime;
        previous = t - step;
        // Clearing the flag and the fixed time consumes the request, so neither the jump code in
        // EvaluateStateMachine nor the next call applies it again.
        memory.m_ActiveGotoState = false;
        request->m_FixedTime = 0.0f;
    }
    else if (startFromRequest && request != nullptr)
    {
        // The jump code has already stored the normalized part in m_NextStatePreviousTime. The
        // fixed part can be added only here, as it needs the duration computed above.
        t = request->m_FixedTime / durationField + memory.m_NextStatePreviousTime;
        previous = t - step;
        request->m_FixedTime = 0.0f;
    }
    else
    {
        previous = timeField;
        t = previous + step;
    }

    const int sideIndex = current ? kCurrentSide : kNextSide;
    for (std::uint32_t i = 0; i < motionSets; ++i)
    {
        AnimationMixerPlayable* machineMixer = stateOutput.m_StateMachineMixers != nullptr ? stateOutput.m_StateMachineMixers[i] : nullptr;
        Playable* side = GetAnimationInput(machineMixer, sideIndex);
        if (side == nullptr)
            continue;
        const auto& inputs = side->GetInputs();
        // A side with inputs has its clips updated. A side without any, in a state that does not
        // write defaults, gets a capturing pose; once connected, that pose makes the inputs
        // non-empty, so it is created only once per side.
        if (GetBlendTreeConstant(state, i) != nullptr && !inputs.empty())
        {
            for (size_t port = 0; port < inputs.size(); ++port)
            {
                AnimationClipPlayable* clipPlayable = StateClipAt(side, int(port));
                Object* asset = clipPlayable != nullptr ? clipPlayable->GetAsset() : nullptr;
                if (asset == nullptr || !asset->IsDerivedFrom(AnimationClip::kClassID))
                    continue;
                // Only clips that contribute get a message, and one that already has a message
                // keeps it.
                if (clipPlayable->m_StateMachineMessage == kNoStateMessage && inputs[port].weight > 0.0f)
                    clipPlayable->SetStateMachineMessage(FirstEvalMessage(input));
                const float clipDuration = static_cast<AnimationClip*>(asset)->GetAverageDuration();
                // All clips share the normalized time, which keeps clips of different lengths in
                // step: at t = 0.5 a clip of 1 second is at 0.5 and one of 2 seconds is at 1. The
                // time is not wrapped here, so t = 1.5 puts the longer clip at 3.
                clipPlayable->m_Time = clipDuration * t;
                clipPlayable->m_PreviousTime = clipDuration * previous;
                // The clip gets the address of the caller's memory, so that object must not move
                // or be freed while the clip still uses it.
                clipPlayable->m_StateMachineMemory = &memory;
                clipPlayable->m_WriteDefaultValues = state.m_WriteDefaultValues;
                clipPlayable->m_StateInfo.m_NormalizedTime = t;
                clipPlayable->m_StateInfo.m_Length = durationField;
                clipPlayable->m_StateInfo.m_Speed = state.m_Speed;
                clipPlayable->m_StateInfo.m_SpeedMultiplier = multiplier;
            }
        }
        else if (inputs.empty() && !state.m_WriteDefaultValues && input.m_Allocator != nullptr)
            ConnectAnimationInput(CreateCapturingPose(*input.m_Allocator), side, 0);
    }
    // An enter message set by a jump is already in place at this point and must not be replaced by
    // an update message.
    if (stateOutput.m_StateMachineMessage != nullptr && *stateOutput.m_StateMachineMessage == kNoStateMessage)
        *stateOutput.m_StateMachineMessage = FirstEvalMessage(input);
    timeField = t;
}

// Rebuilds one side for the state index held in memory, so that index must be set before the call.
// The old side is destroyed first. Without an allocator, or with an index that yields no state,
// the playables stay unchanged.
void StartState(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output, StateMachineMemory& memory,
                bool current)
{
    if (input.m_Allocator == nullptr)
        return;
    const StateConstant* state = GetStateConstant(constant, current ? memory.m_CurrentStateIndex : memory.m_NextStateIndex);
    static const animation::AnimationSet kNoClips;
    const animation::AnimationSet& set = input.m_AnimationSet != nullptr ? *input.m_AnimationSet : kNoClips;
    for (std::uint32_t i = 0; state != nullptr && i < constant.m_MotionSetCount; ++i)
    {
        AnimationMixerPlayable* machineMixer = StateMachineMixerAt(output, i);
        if (machineMixer == nullptr)
            continue;
        const int side = current ? kCurrentSide : kNextSide;
        DestroyStateSide(machineMixer, side, *input.m_Allocator);
        ConnectStateSide(CreateStateMixer(*state, input, i, input.m_ClipOverrides, set, *input.m_Allocator), machineMixer, side);
    }
}

// Completes in the playables what the previous evaluation already completed in memory: the old
// current side is destroyed and the next side takes its port. Mixers with fewer than 2 inputs have
// no next side to move and are skipped.
void EndTransition(const StateMachineInput&, StateMachineOutput& output, StateMachineMemory& memory, memory::Allocator& alloc)
{
    for (std::uint32_t i = 0; i < memory.m_MotionSetAutoWeightCount; ++i)
    {
        AnimationMixerPlayable* machineMixer = StateMachineMixerAt(output, i);
        if (StateMachineMixerInputCount(machineMixer) < 2)
            continue;
        DestroyStateSide(machineMixer, kCurrentSide, alloc);
        if (Playable* next = GetAnimationInput(machineMixer, kNextSide))
        {
            // The playable leaves its old port before it is connected to the new one, so it is
            // never an input twice. Port 1 stays empty until another transition fills it.
            Playable::Disconnect(machineMixer, kNextSide);
            ConnectAnimationInput(next, machineMixer, kCurrentSide);
        }
    }
    memory.m_PendingEndTransition = false;
}
std::int32_t GetActiveChildCount(const StateMachineOutput& output, const StateMachineMemory& memory, std::uint32_t motionSetIndex, bool current)
{
    // After an interruption the current side is a frozen pose rather than a mixer of weighted
    // clips, so counting inputs would miss it; it is reported as active instead.
    if (current && memory.m_InInterruptedTransition)
        return 1;
    const Playable* side = StateSideAt(output, motionSetIndex, current ? kCurrentSide : kNextSide);
    if (side == nullptr)
        return 0;
    std::int32_t active = 0;
    for (const Playable::Connection& input : side->GetInputs())
        active += input.playable != nullptr && input.weight != 0.0f;
    return active;
}

// Must follow the blend tree evaluation of that side, since only clips with a weight above 0
// receive the message. It stops at the first motion set whose mixer lacks the side.
void SetMessageOnChildStates(std::int32_t message, const StateMachineMemory& memory, const StateMachineOutput& output, bool current)
{
    const int side = current ? kCurrentSide : kNextSide;
    for (std::uint32_t i = 0; i < memory.m_MotionSetAutoWeightCount; ++i)
    {
        AnimationMixerPlayable* machineMixer = StateMachineMixerAt(output, i);
        if (StateMachineMixerInputCount(machineMixer) <= side)
            return;
        SetStateSideMessages(GetAnimationInput(machineMixer, side), message, true);
    }
}

// Builds the mixer with one input per clip leaf, in node order, which is the order the blend
// tree's output indices rely on. A state without a tree for this motion set gets a mixer with no
// inputs. The caller takes over the result and releases it with the same allocator.
AnimationMixerPlayable* CreateStateMixer(const StateConstant& state, const StateMachineInput&, std::uint32_t motionSetIndex,
                                         const dynamic_array<AnimationClipOverride>* clipOverrides, const animation::AnimationSet& set,
                                         memory::Allocator& alloc)
{
    AnimationMixerPlayable* mixer = CreateAnimationPlayable<AnimationMixerPlayable>(alloc);
    const animation::BlendTreeConstant* tree = GetBlendTreeConstant(state, motionSetIndex);
    const std::uint32_t count = tree != nullptr && !tree->m_NodeArray.IsNull() ? tree->m_NodeCount : 0;
    for (std::uint32_t n = 0; n < count; ++n)
    {
        const animation::BlendTreeNodeConstant* node = tree->m_NodeArray.Get()[n].Get();
        // Nodes without a clip take no input, so they do not shift the port numbers of the leaves.
        if (node == nullptr || node->m_ClipID == animation::kBlendTreeNoClip)
            continue;
        AnimationClip* clip = animation::GetAnimationSetClip(set, node->m_ClipID);
        if (clip == nullptr)
        {
            // Keeps the input order equal to the leaf order: a missing clip holds an empty input of weight 0.
            const int port = StateMachineMixerInputCount(mixer);
            mixer->SetInputConnection(nullptr, -1);
            mixer->SetInputWeight(port, 0.0f);
            continue;
        }
        if (clipOverrides != nullptr)
        {
            // The first pair whose original matches decides. If its override is null or does not
            // resolve to a clip, the original stays, and later pairs for the same clip are not
            // looked at.
            for (const AnimationClipOverride& pair : *clipOverrides)
            {
                if (pair.m_OriginalClip.GetInstanceID() != clip->GetInstanceID())
                    continue;
                if (!pair.m_OverrideClip.IsNull())
                    if (AnimationClip* replacement = pair.m_OverrideClip)
                        clip = replacement;
                break;
            }
        }
        AnimationClipPlayable* playable = CreateAnimationPlayable<AnimationClipPlayable>(alloc);
        playable->SetClip(clip);
        // EvaluateState writes both clip times itself, so the playable does not need to advance on
        // its own.
        playable->SetPlayState(Playable::kPlayStatePaused);
        ConnectAnimationInput(playable, mixer, StateMachineMixerInputCount(mixer));
    }
    return mixer;
}

void DestroyStateMixer(AnimationMixerPlayable* mixer, memory::Allocator& alloc)
{
    if (mixer == nullptr)
        return;
    mixer->DeallocateResourcesRecursive();
    DestroyAnimationPlayableRecursive(mixer, alloc);
}

void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output,
                          StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    // Reset before any early return, so a caller never reads an interruption from an earlier
    // evaluation.
    output.m_Interrupted = false;
    const std::uint32_t motionSets = constant.m_MotionSetCount;
    if (!IsValidStateMachineMemory(constant, memory))
    {
        // A memory read or recorded for another constant starts over as a new one.
        if (input.m_Allocator == nullptr)
            return;
        ResetStateMachineMemory(constant, memory, *input.m_Allocator);
    }
    if (constant.m_StateConstantCount == 0)
    {
        // With no states there is nothing to play, so every motion set reports weight 0.
        std::fill_n(memory.m_MotionSetAutoWeightArray.Get(), memory.m_MotionSetAutoWeightCount, 0.0f);
        return;
    }
    const StateConstant* currentState = GetStateConstant(constant, memory.m_CurrentStateIndex);
    if (currentState == nullptr || workspace.m_StateWorkspace == nullptr)
        return;

    output.m_CurrentStateMessage = kNoStateMessage;
    output.m_NextStateMessage = kNoStateMessage;
    // All clips are cleared whatever their weight, because EvaluateState fills a message only
    // where it finds kNoStateMessage. An exit or enter message from the last call would otherwise
    // be sent again.
    for (std::uint32_t i = 0; i < memory.m_MotionSetAutoWeightCount; ++i)
    {
        AnimationMixerPlayable* machineMixer = StateMachineMixerAt(output, i);
        if (StateMachineMixerInputCount(machineMixer) == 0)
            break;
        SetStateSideMessages(GetAnimationInput(machineMixer, kCurrentSide), kNoStateMessage, false);
    }
    for (std::uint32_t i = 0; i < memory.m_MotionSetAutoWeightCount; ++i)
    {
        AnimationMixerPlayable* machineMixer = StateMachineMixerAt(output, i);
        if (StateMachineMixerInputCount(machineMixer) < 2)
            break;
        SetStateSideMessages(GetAnimationInput(machineMixer, kNextSide), kNoStateMessage, false);
    }

    const float scaledDelta = input.m_DeltaTime * input.m_Speed;
    // The old side was kept until now so that its exit messages could be read after the evaluation
    // that ended the transition. This must run before the current state is evaluated, because
    // memory already names the new state while its clips are still on port 1.
    if (memory.m_PendingEndTransition && input.m_Allocator != nullptr)
        EndTransition(input, output, memory, *input.m_Allocator);
    currentState = GetStateConstant(constant, memory.m_CurrentStateIndex);

    AnimationMixerPlayable* firstMixer = motionSets > 0 ? StateMachineMixerAt(output, 0) : nullptr;
    // The first mixer stands for all of them: if its current side is empty, as on the first
    // evaluation, the side is built for each motion set.
    if (firstMixer != nullptr && GetAnimationInput(firstMixer, kCurrentSide) == nullptr)
        StartState(constant, input, output, memory, true);
    // Full weight is the default outside a transition; the blend at the end replaces it while one
    // is running.
    for (std::uint32_t i = 0; i < motionSets; ++i)
        if (AnimationMixerPlayable* machineMixer = StateMachineMixerAt(output, i))
            machineMixer->SetInputWeight(kCurrentSide, 1.0f);

    const ValueArrayConstant* valuesConstant = workspace.m_ValuesConstant;
    // Saved before EvaluateState overwrites it, since the transition tests below need both ends of
    // the time span covered by this step.
    const float previousCurrentTime = memory.m_CurrentStatePreviousTime;
    StateOutput currentOutput{&output.m_CurrentStateMessage, output.m_StateMachineMixers};
    // The current side of an interrupted transition is a frozen pose, so there is nothing to
    // advance and the state's time stands still.
    if (!memory.m_InInterruptedTransition)
        EvaluateState(valuesConstant, *currentState, input, output, memory, currentOutput, *workspace.m_StateWorkspace, true, false);
    output.m_IKOnFeet = currentState->m_IKOnFeet;
    for (std::uint32_t i = 0; i < motionSets; ++i)
        memory.m_MotionSetAutoWeightArray.Get()[i] = memory.m_InInterruptedTransition || IsStateSideActive(output, memory, i, true) ? 1.0f : 0.0f;

    // Read before a jump sets m_InTransition, otherwise every jump would look like an
    // interruption.
    const bool wasInTransition = memory.m_InTransition;
    bool started = false;
    animation::GotoStateInfo* request = input.m_GotoStateInfo;
    if (memory.m_ActiveGotoState && request != nullptr)
    {
        const std::int32_t target = GetStateIndex(constant, request->m_StateID);
        if (target >= 0)
        {
            memory.m_ActiveGotoState = false;
            memory.m_InTransition = true;
            memory.m_InDynamicTransition = true;
            memory.m_NextStateIndex = std::uint32_t(target);
            // No transition constant stands behind a jump, so both indices are -1 and the timing
            // comes from the request.
            memory.m_TransitionIndex = -1;
            memory.m_TransitionSourceStateIndex = -1;
            memory.m_TransitionDuration = request->m_TransitionDuration;
            memory.m_TransitionOffset = request->m_NormalizedTime;
            memory.m_TransitionTime = request->m_TransitionTime;
            memory.m_TransitionStartTime = memory.m_CurrentStatePreviousTime;
            memory.m_FixedTransition = request->m_FixedTransition;
            // Only the normalized part of the start time is known here; EvaluateState adds the
            // fixed part once it has the duration of the target state.
            memory.m_NextStatePreviousTime = request->m_TransitionTime + request->m_NormalizedTime;
            memory.m_InInterruptedTransition = wasInTransition;
            output.m_Interrupted = wasInTransition;
            output.m_NextStateMessage = kStateEnterMessage;
            started = true;
        }
    }
    if (input.m_BehaviourPlayer == nullptr)
        return;

    const TransitionConstant* running = GetTransitionConstant(constant, memory);
    // With no running transition two sources are tested, the any-state transitions first and then
    // those of the current state. A running transition names its own sources, and a count of 0
    // means it cannot be interrupted.
    const std::int32_t sourceCount = running == nullptr ? 2 : GetTransitionInterruptionSourceCount(running->m_InterruptionSource);
    std::int32_t ownKind = kTransitionSourceAnyState;
    if (memory.m_TransitionSourceStateIndex != -1)
        ownKind = memory.m_TransitionSourceStateIndex == std::int32_t(memory.m_CurrentStateIndex) ? kTransitionSourceCurrentState
                                                                                                 : kTransitionSourceNextState;
    const std::int32_t ownPosition =
        running == nullptr || ownKind == kTransitionSourceAnyState ? 0 : GetTransitionSourceIndex(running->m_InterruptionSource, ownKind);

    TransitionOutput transitionOutput;
    // A transition begun by a jump is not interrupted by ordinary transitions, neither in the call
    // that starts it nor later.
    if (sourceCount > 0 && !memory.m_InDynamicTransition && !started)
    {
        TransitionMemory transitionMemory{valuesConstant, memory.m_InTransition};
        for (std::int32_t k = 0; k < sourceCount && !started; ++k)
        {
            const std::int32_t source = running != nullptr ? GetTransitionSource(running->m_InterruptionSource, k)
                                                           : (k == 0 ? kTransitionSourceAnyState : kTransitionSourceCurrentState);
            std::uint32_t limit = GetTransitionCount(source, constant, memory);
            // Ordered interruption lets only transitions of higher priority break in. Sources
            // after the running transition's own are shut off, and within its own source the limit
            // is its index: index 2 among 5 transitions leaves 2 to test. A transition owned by
            // the next state is not capped this way.
            if (wasInTransition && running != nullptr && running->m_OrderedInterruption && ownPosition != -1)
            {
                if (k > ownPosition)
                    limit = 0;
                else if (k == ownPosition && ownKind != kTransitionSourceNextState)
                    limit = std::min(limit, std::uint32_t(std::max(memory.m_TransitionIndex, 0)));
            }
            TransitionInput transitionInput;
            transitionInput.m_Values = input.m_Values;
            if (source == kTransitionSourceNextState)
            {
                // The next state has not been advanced yet in this call, so its stored time is the
                // end of the last step and the start is worked out backwards. With a scaled delta
                // of 0.1 and a duration of 2, that is 0.05 earlier.
                transitionInput.m_CurrentTime = memory.m_NextStatePreviousTime;
                transitionInput.m_PreviousTime = memory.m_NextStatePreviousTime - scaledDelta / memory.m_NextStateDuration;
            }
            else
            {
                transitionInput.m_CurrentTime = memory.m_CurrentStatePreviousTime;
                transitionInput.m_PreviousTime = previousCurrentTime;
            }
            const std::int32_t sourceState = GetTransitionSourceStateIndex(source, memory);
            started = EvaluateTransitions(GetTransitionArray(source, constant, memory), limit, transitionInput, transitionOutput, transitionMemory,
                                          constant, input, output, memory, workspace, sourceState);
            if (IsDisabled(input))
                return;
            output.m_Interrupted = wasInTransition && started;
        }
    }

    // The blend so far becomes the new source: a capturing pose replaces the current side, and the
    // new target is then blended in from it. This has to happen before StartState destroys the old
    // next side.
    if (output.m_Interrupted && input.m_Allocator != nullptr)
    {
        for (std::uint32_t i = 0; i < motionSets; ++i)
        {
            AnimationMixerPlayable* machineMixer = StateMachineMixerAt(output, i);
            if (machineMixer == nullptr)
                continue;
            DestroyStateSide(machineMixer, kCurrentSide, *input.m_Allocator);
            ConnectStateSide(CreateCapturingPose(*input.m_Allocator), machineMixer, kCurrentSide);
        }
    }
    if (!memory.m_InTransition)
        return;

    // A new transition always rebuilds the next side, even if one is present, because that one
    // belongs to the previous target. A running transition rebuilds it only when it is missing.
    if (started || firstMixer == nullptr || StateMachineMixerInputCount(firstMixer) < 2 || GetAnimationInput(firstMixer, kNextSide) == nullptr)
        StartState(constant, input, output, memory, false);

    const bool fixedDuration = memory.m_FixedTransition || (running != nullptr && running->m_HasFixedDuration);
    const float currentDuration = memory.m_CurrentStateDuration;
    // A fixed duration is measured in seconds, any other in lengths of the current state. With a
    // scaled delta of 0.1 and a state of 2 seconds, the step is 0.1 in the first case and 0.05 in
    // the second.
    const float unit = fixedDuration ? 1.0f : (currentDuration == 0.0f ? 1.0f : currentDuration);
    const float step = transitionOutput.m_DoTransition ? 0.0f : scaledDelta / unit;
    // An overshoot left by a tested transition that then failed a condition belongs to no running transition.
    float overshoot = started ? transitionOutput.m_NextStateStartTime : 0.0f;
    // Turns the overshoot from a fraction of the state into seconds: 0.05 of a 2 second state is
    // 0.1. An infinite duration is left out, as the product would be infinite or NaN.
    if (fixedDuration && std::isfinite(currentDuration))
        overshoot *= currentDuration;
    // Progress runs from 0 to 1: a step of 0.05 in a transition of length 0.25 adds 0.2. A length
    // of 0 adds 1 and so completes the transition in this call, without dividing by zero.
    memory.m_TransitionTime += memory.m_TransitionDuration == 0.0f ? 1.0f : (step + overshoot) / memory.m_TransitionDuration;

    const StateConstant* nextState = GetStateConstant(constant, memory.m_NextStateIndex);
    if (nextState == nullptr)
        return;
    StateOutput nextOutput{&output.m_NextStateMessage, output.m_StateMachineMixers};
    EvaluateState(valuesConstant, *nextState, input, output, memory, nextOutput, *workspace.m_StateWorkspace, false,
                  memory.m_InDynamicTransition && started);
    output.m_IKOnFeet = output.m_IKOnFeet || nextState->m_IKOnFeet;
    // Runs after EvaluateState, which has set the weights and may have given these clips an update
    // message that the enter message must replace.
    if (started)
        SetMessageOnChildStates(kStateEnterMessage, memory, output, false);

    const float w = std::clamp(memory.m_TransitionTime, 0.0f, 1.0f);
    for (std::uint32_t i = 0; i < motionSets; ++i)
    {
        const bool currentActive = IsStateSideActive(output, memory, i, true);
        const bool nextActive = IsStateSideActive(output, memory, i, false);
        // If only one side plays in this motion set, it keeps full weight in the mixer and the
        // fade moves to the weight of the whole set. At w = 0.25 with only the next side active,
        // the set gets 0.25 and the next side 1. With both active, the set stays at 1 and the
        // sides get 0.75 and 0.25.
        float& autoWeight = memory.m_MotionSetAutoWeightArray.Get()[i];
        float currentWeight = 1.0f - w, nextWeight = w;
        if (!currentActive && nextActive)
        {
            autoWeight = w;
            currentWeight = 0.0f;
            nextWeight = 1.0f;
        }
        else if (currentActive && !nextActive)
        {
            autoWeight = 1.0f - w;
            currentWeight = 1.0f;
            nextWeight = 0.0f;
        }
        if (AnimationMixerPlayable* machineMixer = StateMachineMixerAt(output, i))
        {
            machineMixer->SetInputWeight(kCurrentSide, currentWeight);
            machineMixer->SetInputWeight(kNextSide, nextWeight);
        }
    }

    if (memory.m_TransitionTime >= 1.0f)
    {
        // The exit fields must be saved before the current state's fields are overwritten by those
        // of the next state below.
        memory.m_ExitStateIndex = memory.m_CurrentStateIndex;
        memory.m_ExitStateDuration = memory.m_CurrentStateDuration;
        output.m_CurrentStateMessage = kStateExitMessage;
        for (std::uint32_t i = 0; i < memory.m_MotionSetAutoWeightCount; ++i)
        {
            AnimationMixerPlayable* machineMixer = StateMachineMixerAt(output, i);
            if (StateMachineMixerInputCount(machineMixer) == 0)
                break;
            // Only clips that still have weight on the outgoing side are told to exit; the others
            // are set to no message.
            SetStateSideMessages(GetAnimationInput(machineMixer, kCurrentSide), kStateExitMessage, true);
        }
        memory.m_InTransition = false;
        memory.m_InInterruptedTransition = false;
        memory.m_InDynamicTransition = false;
        memory.m_TransitionTime = 0.0f;
        memory.m_TransitionOffset = 0.0f;
        memory.m_TransitionIndex = -1;
        memory.m_TransitionSourceStateIndex = -1;
        memory.m_CurrentStateIndex = memory.m_NextStateIndex;
        memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
        memory.m_CurrentStateDuration = memory.m_NextStateDuration;
        memory.m_CurrentStateSpeedModifier = memory.m_NextStateSpeedModifier;
        // The sides keep their ports for now, so until the next evaluation memory calls the new
        // state current while its clips are still on the next port.
        memory.m_PendingEndTransition = true;
    }
}
} // namespace statemachine
} // namespace kinetra
