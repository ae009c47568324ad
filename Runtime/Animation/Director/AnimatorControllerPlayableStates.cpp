// What a controller playable's layers are doing, and the requests that make
// a layer jump or cross-fade to a state at its next evaluation.
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"
#include "Runtime/kinetra/statemachine/StateMachineMemory.h"

#include <cmath>
#include <limits>

namespace
{
// Finds the machine a layer runs, or null if the layer, its constant or its machine index is not
// usable. Callers cast a signed layer to unsigned, so -1 becomes 4294967295 and fails the range
// check like any other index past the end.
const kinetra::statemachine::StateMachineConstant* MachineOf(const kinetra::animation::ControllerConstant& constant, std::uint32_t layer)
{
    if (layer >= constant.m_LayerCount || constant.m_LayerArray[layer].IsNull())
        return nullptr;
    const std::uint32_t machine = constant.m_LayerArray[layer]->m_StateMachineIndex;
    return machine < constant.m_StateMachineCount ? constant.m_StateMachineArray[machine].Get() : nullptr;
}

// Gives null for an index past the end, which also covers a negative index cast to unsigned.
const kinetra::statemachine::StateConstant* StateAt(const kinetra::statemachine::StateMachineConstant& machine, std::uint32_t index)
{
    return index < machine.m_StateConstantCount ? machine.m_StateConstantArray[index].Get() : nullptr;
}

// The file and line logged are those of this helper, so the message text has to identify the
// caller.
void WarnWithoutContext(const char* text)
{
    DebugStringToFile(text, 0, __FILE__, __LINE__, kLogModeWarning, 0);
}
} // namespace

// Makes its own null and range checks instead of going through ValidateLayerIndex, so it simply
// answers false when there is no controller or the layer has no machine.
bool AnimatorControllerPlayable::IsInTransitionInternal(int layer) const
{
    if (m_Memory.m_ControllerConstant == nullptr || m_Memory.m_ControllerMemory == nullptr ||
        MachineOf(*m_Memory.m_ControllerConstant, std::uint32_t(layer)) == nullptr)
        return false;
    const kinetra::statemachine::StateMachineMemory* memory = GetStateMachineMemory(layer);
    return memory != nullptr && memory->m_InTransition;
}

bool AnimatorControllerPlayable::IsInTransition(int layer) const
{
    return ValidateLayerIndex(layer) && IsInTransitionInternal(layer);
}

bool AnimatorControllerPlayable::GetAnimatorStateInfo(int layer, StateInfoIndex which, AnimatorStateInfo& info) const
{
    // The layer is validated first because the second operand dereferences the constant without a
    // null check of its own.
    if (!ValidateLayerIndex(layer) || MachineOf(*m_Memory.m_ControllerConstant, std::uint32_t(layer)) == nullptr)
        return false;
    const kinetra::statemachine::StateMachineMemory* memory = GetStateMachineMemory(layer);
    if (memory == nullptr)
        return false;
    switch (which)
    {
        case kCurrentState: return GetAnimatorStateInfoFromStateIndex(layer, int(memory->m_CurrentStateIndex), info);
        // The next state is reported only during a transition; the current and exit states are
        // looked up regardless.
        case kNextState: return memory->m_InTransition && GetAnimatorStateInfoFromStateIndex(layer, int(memory->m_NextStateIndex), info);
        case kExitState: return GetAnimatorStateInfoFromStateIndex(layer, int(memory->m_ExitStateIndex), info);
    }
    return false;
}

// Combines two sources: hashes, speed, tag and looping come from the state's constant, while time,
// length and speed multiplier come from the layer's memory. info is written only once the state
// has been found, so a false return leaves it as it was.
bool AnimatorControllerPlayable::GetAnimatorStateInfoFromStateIndex(int layer, int stateIndex, AnimatorStateInfo& info) const
{
    if (m_Memory.m_ControllerConstant == nullptr || m_Memory.m_ControllerMemory == nullptr)
        return false;
    const kinetra::statemachine::StateMachineConstant* machine = MachineOf(*m_Memory.m_ControllerConstant, std::uint32_t(layer));
    const kinetra::statemachine::StateMachineMemory* memory = machine != nullptr ? GetStateMachineMemory(layer) : nullptr;
    const kinetra::statemachine::StateConstant* state = memory != nullptr ? StateAt(*machine, std::uint32_t(stateIndex)) : nullptr;
    if (state == nullptr)
        return false;
    // Hashes are unsigned in the constant and signed in the info. The cast keeps the bits, so
    // 0xFFFFFFFF reads as -1, and ids compared with these fields must be signed as well.
    info.m_NameHash = std::int32_t(state->m_NameID);
    info.m_PathHash = std::int32_t(state->m_PathID);
    info.m_FullPathHash = std::int32_t(state->m_FullPathID);
    info.m_Speed = state->m_Speed;
    info.m_TagHash = std::int32_t(state->m_TagID);
    info.m_Loop = state->m_Loop ? 1 : 0;
    if (std::uint32_t(stateIndex) == memory->m_CurrentStateIndex)
    {
        info.m_NormalizedTime = memory->m_CurrentStatePreviousTime;
        info.m_Length = memory->m_CurrentStateDuration;
        info.m_SpeedMultiplier = memory->m_CurrentStateSpeedModifier;
    }
    else if (std::uint32_t(stateIndex) == memory->m_NextStateIndex)
    {
        info.m_NormalizedTime = memory->m_NextStatePreviousTime;
        info.m_Length = memory->m_NextStateDuration;
        info.m_SpeedMultiplier = memory->m_NextStateSpeedModifier;
    }
    else
    {
        // From GetAnimatorStateInfo only the exit state gets this far. No running time is read for
        // it; it is reported as having completed one full pass.
        info.m_NormalizedTime = 1.0f;
        info.m_Length = memory->m_ExitStateDuration;
        info.m_SpeedMultiplier = memory->m_ExitStateSpeedModifier;
    }
    return true;
}

// Succeeds only while the layer is in transition; otherwise info is left untouched.
bool AnimatorControllerPlayable::GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    const kinetra::statemachine::StateMachineConstant* machine = MachineOf(*m_Memory.m_ControllerConstant, std::uint32_t(layer));
    const kinetra::statemachine::StateMachineMemory* memory = machine != nullptr ? GetStateMachineMemory(layer) : nullptr;
    if (memory == nullptr || !memory->m_InTransition)
        return false;
    // A transition without a constant has no hashes to report, so the lookup result decides
    // between the two ways of filling the info.
    if (const kinetra::statemachine::TransitionConstant* transition = kinetra::statemachine::GetTransitionConstant(*machine, *memory))
    {
        info.m_FullPathHash = std::int32_t(transition->m_FullPathID);
        info.m_UserNameHash = std::int32_t(transition->m_UserID);
        info.m_NameHash = std::int32_t(transition->m_ID);
        info.m_AnyState = kinetra::statemachine::IsCurrentTransitionAnyState(*memory);
        info.m_TransitionType = std::int32_t(memory->m_TransitionType);
    }
    else
    {
        // Started by a state request.
        info.m_FullPathHash = 0;
        info.m_UserNameHash = 0;
        info.m_NameHash = 0;
        info.m_AnyState = true;
        info.m_TransitionType = 0;
    }
    // Progress comes from the layer's memory, so it is valid for both kinds of transition.
    info.m_NormalizedTime = memory->m_TransitionTime;
    return true;
}

bool AnimatorControllerPlayable::HasState(int layer, int id) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    const kinetra::statemachine::StateMachineConstant* machine = MachineOf(*m_Memory.m_ControllerConstant, std::uint32_t(layer));
    // GetStateIndex gives a negative number when no state of the machine matches the id.
    return machine != nullptr && kinetra::statemachine::GetStateIndex(*machine, std::uint32_t(id)) >= 0;
}

NorvoStr AnimatorControllerPlayable::GetAnimatorStateName(int layer, bool current) const
{
    if (!ValidateLayerIndex(layer) || m_AnimatorController == nullptr)
        return NorvoStr();
    const kinetra::statemachine::StateMachineConstant* machine = MachineOf(*m_Memory.m_ControllerConstant, std::uint32_t(layer));
    const kinetra::statemachine::StateMachineMemory* memory = machine != nullptr ? GetStateMachineMemory(layer) : nullptr;
    // Asking for the next state outside a transition gives an empty name rather than whatever
    // index the memory holds.
    if (memory == nullptr || (!current && !memory->m_InTransition))
        return NorvoStr();
    const kinetra::statemachine::StateConstant* state = StateAt(*machine, current ? memory->m_CurrentStateIndex : memory->m_NextStateIndex);
    // The name is looked up from the path hash in the controller's own strings, which is why a
    // controller object is required above and the constant alone will not do.
    return state != nullptr ? m_AnimatorController->StringFromID(state->m_PathID) : NorvoStr();
}

// Searches the layers in order and stops at the first match: an id present in layers 0 and 2
// yields layer 0. Either output may be null, and both are left unchanged when nothing is found.
bool AnimatorControllerPlayable::GetLayerAndStateIndex(const kinetra::animation::ControllerConstant* constant, int stateID, int* layer, int* state)
{
    if (constant == nullptr)
        return false;
    for (std::uint32_t i = 0; i < constant->m_LayerCount; ++i)
    {
        // Layers with a nonzero motion set are passed over, which matches ValidateGoToState, where
        // such a layer cannot be the target of a request.
        if (constant->m_LayerArray[i].IsNull() || constant->m_LayerArray[i]->m_StateMachineMotionSetIndex != 0)
            continue;
        const kinetra::statemachine::StateMachineConstant* machine = MachineOf(*constant, i);
        const std::int32_t index = machine != nullptr ? kinetra::statemachine::GetStateIndex(*machine, std::uint32_t(stateID)) : -1;
        if (index < 0)
            continue;
        if (layer != nullptr)
            *layer = int(i);
        if (state != nullptr)
            *state = index;
        return true;
    }
    return false;
}

// Decides whether a state request may be written, and replaces a layer of -1 with a real one. Both
// goto methods index arrays with the layer and use the machine memory unchecked, so they must call
// this first and go on only when it returns true.
bool AnimatorControllerPlayable::ValidateGoToState(int& layer, int& stateID)
{
    if (!IsInitialized() || m_Memory.m_ControllerConstant == nullptr || m_Memory.m_ControllerInput == nullptr)
        return false;
    const kinetra::animation::ControllerConstant& constant = *m_Memory.m_ControllerConstant;
    // A layer of -1 means the caller leaves the choice open. With stateID 0 there is nothing to
    // search for and layer 0 is taken. If the search finds nothing, a warning is logged and layer
    // stays -1 for the index check below to judge.
    if (layer == -1)
    {
        if (stateID == 0)
            layer = 0;
        else if (!GetLayerAndStateIndex(&constant, stateID, &layer, nullptr))
            WarnWithoutContext("Animator.GotoState: State could not be found");
    }
    if (!ValidateLayerIndex(layer))
        return false;
    const kinetra::animation::LayerConstant* layerConstant = constant.m_LayerArray[layer].Get();
    // This index value ends the request without a message. It has to be tested before the range
    // check, which it would also fail, but with a warning.
    if (layerConstant == nullptr || layerConstant->m_StateMachineIndex == 0xFFFFFFFFu)
        return false;
    // The index must fit the live memory as well as the constant, because the request is flagged
    // in that machine's memory.
    if (layerConstant->m_StateMachineIndex >= constant.m_StateMachineCount ||
        layerConstant->m_StateMachineIndex >= m_Memory.m_ControllerMemory->m_StateMachineCount)
    {
        WarnWithoutContext("Animator.GotoState: Cannot find statemachine");
        return false;
    }
    if (layerConstant->m_StateMachineMotionSetIndex != 0)
    {
        WarnWithoutContext("Calling Animator.GotoState on Synchronize layer");
        return false;
    }
    return true;
}

// Writes a request into the layer's single slot and raises a flag; the state itself does not
// change here. A second request for the same layer before the next evaluation overwrites the
// first.
void AnimatorControllerPlayable::GotoStateInFixedTime(int layer, int stateID, float fixedTime, float transitionDuration, float transitionTime)
{
    if (!ValidateGoToState(layer, stateID))
        return;
    GetStateMachineMemory(layer)->m_ActiveGotoState = true;
    kinetra::animation::GotoStateInfo& request = m_Memory.m_ControllerInput->m_GotoStateInfos[layer];
    request.m_StateID = std::uint32_t(stateID);
    request.m_NormalizedTime = 0.0f;
    request.m_TransitionDuration = transitionDuration;
    request.m_TransitionTime = transitionTime;
    // Negative infinity stands for no start time given and becomes 0, since it could not be used
    // as a time.
    request.m_FixedTime = fixedTime == -std::numeric_limits<float>::infinity() ? 0.0f : fixedTime;
    // Tells this request apart from one in normalized time. The normalized field is zeroed above
    // so that no value from an earlier request remains in the slot.
    request.m_FixedTransition = true;
}

// Like GotoStateInFixedTime but in normalized time, with one difference: without a start time, a
// request for the state already current does nothing.
void AnimatorControllerPlayable::GotoState(int layer, int stateID, float normalizedTime, float transitionDuration, float transitionTime)
{
    if (!ValidateGoToState(layer, stateID))
        return;
    kinetra::statemachine::StateMachineMemory* memory = GetStateMachineMemory(layer);
    // Negative infinity again means no start time. If stateID equals the full path, path or name
    // hash of the current state, the call returns and the state plays on; for another state the
    // time becomes 0. An explicit 0 skips this block, so it restarts even the current state.
    if (normalizedTime == -std::numeric_limits<float>::infinity())
    {
        AnimatorStateInfo current;
        if (GetAnimatorStateInfoFromStateIndex(layer, int(memory->m_CurrentStateIndex), current) &&
            (current.m_FullPathHash == stateID || current.m_PathHash == stateID || current.m_NameHash == stateID))
            return;
        normalizedTime = 0.0f;
    }
    // Raised only after the early return above, so a call that does nothing also leaves a request
    // already waiting in the slot as it was.
    memory->m_ActiveGotoState = true;
    kinetra::animation::GotoStateInfo& request = m_Memory.m_ControllerInput->m_GotoStateInfos[layer];
    request.m_StateID = std::uint32_t(stateID);
    request.m_NormalizedTime = normalizedTime;
    request.m_TransitionDuration = transitionDuration;
    request.m_TransitionTime = transitionTime;
    request.m_FixedTime = 0.0f;
    request.m_FixedTransition = false;
}

// Appends the clips playing in the current or next state to the list without clearing it, so
// entries from earlier calls stay. Returning true means the state was found, even if it added no
// clips.
bool AnimatorControllerPlayable::GetAnimatorClipInfo(int layer, bool current, dynamic_array<AnimatorClipInfo>& clips) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    const kinetra::animation::ControllerConstant& constant = *m_Memory.m_ControllerConstant;
    if (MachineOf(constant, std::uint32_t(layer)) == nullptr)
        return false;
    // The layer can be dereferenced because MachineOf has just rejected a null one. Outputs and
    // mixers are stored per machine, not per layer, so this index is checked against both counts.
    const std::uint32_t machine = constant.m_LayerArray[std::uint32_t(layer)]->m_StateMachineIndex;
    const kinetra::animation::ControllerWorkspace* workspace = m_Memory.m_ControllerWorkspace;
    if (workspace == nullptr || machine >= workspace->m_StateMachineCount || machine >= m_StateMachineMixerCount)
        return false;
    AnimationMixerPlayable* mixer = GetStateMachineMixer(layer);
    if (mixer == nullptr)
        return false;

    // While the state in input 0 is being left, the one still playing sits in input 1.
    const kinetra::statemachine::StateMachineOutput* output = workspace->m_StateMachineOutputs[machine];
    const bool leaving = output != nullptr && (output->m_CurrentStateMessage & kinetra::statemachine::kStateExit) != 0;
    // The next state is in input 1. The current state is in input 0 unless it is being left, so
    // current with the exit bit set also selects input 1.
    const int side = !current || leaving ? 1 : 0;
    if (side >= int(mixer->GetInputs().size()))
        return false;
    const float firstWeight = mixer->GetInputWeight(0);
    // The two inputs share a total weight of 1. If input 0 has 0.3, the state in input 1 counts
    // for 0.7, and a clip with weight 0.5 inside it is reported as 0.35.
    const float stateWeight = side == 0 ? firstWeight : 1.0f - firstWeight;
    const Playable* state = GetAnimationInput(mixer, side);
    if (state == nullptr)
        return false;

    const int inputCount = int(state->GetInputs().size());
    clips.reserve(clips.size() + std::size_t(inputCount));
    for (int i = 0; i < inputCount; ++i)
    {
        // Inputs that are not animation playables, or whose asset is not a clip, give null here
        // and are skipped below.
        const AnimationPlayable* input = dynamic_cast<const AnimationPlayable*>(GetAnimationInput(state, i));
        AnimationClip* clip = input != nullptr ? dynamic_cast<AnimationClip*>(input->GetAsset()) : nullptr;
        const float weight = state->GetInputWeight(i);
        // Tests the clip's weight within its state, before scaling. A clip that plays in a state
        // whose own weight is 0 is therefore still listed, with weight 0.
        if (clip == nullptr || weight == 0.0f)
            continue;
        AnimatorClipInfo info;
        info.m_ClipInstanceID = clip->GetInstanceID();
        info.m_Weight = weight * stateWeight;
        clips.push_back(info);
    }
    return true;
}
