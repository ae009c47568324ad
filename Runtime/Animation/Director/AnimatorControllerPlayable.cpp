/*
 * Runs a controller asset's state machines and turns their results into weights on a small
 * playable graph. Setting a controller rebuilds the evaluation memory, then the graph: a layer
 * mixer in port 0 with motion mixers below it, also reachable through a table indexed by state
 * machine and motion set. PrepareFrame evaluates the machines and sets the layer weights,
 * pre-processing hands node states and masks to the layers, and ProcessAnimation copies animated
 * values into the controller's parameters. A rebuild counter lets a running evaluation notice that
 * a behaviour has replaced the memory it is using.
 */
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/Director/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/StateMachineBehaviourVectorDescription.h"
#include "Runtime/Director/Core/FrameData.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/UserList.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/kinetra/animation/AnimationSet.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"
#include "Runtime/kinetra/statemachine/StateMachineMemory.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
ProfilerInformation gControllerPrepareFrameMarker("AnimatorControllerPlayable.PrepareFrame", kGroupAnimation, true);

// Hide flags of a behaviour cloned for one playable.
const int kClonedBehaviourHideFlags = 61;

// An exact match counts as well as a derived class; a null on either side never matches.
bool IsClassOrDerived(MonoClass* klass, MonoClass* base)
{
    return klass != nullptr && base != nullptr && (klass == base || scripting_class_is_subclass_of(klass, base));
}

// A behaviour without a script cache counts as not shared. Setup and cleanup both rely on this
// test: shared originals are used directly and must not be destroyed, while the others are private
// clones.
bool IsSharedBetweenAnimators(const MonoBehaviour& behaviour)
{
    const MonoScriptCache* cache = behaviour.GetScriptCache();
    return cache != nullptr && cache->isSharedBetweenAnimators;
}

// Null stands for both an index past the end and an empty entry, so callers need only one check.
const kinetra::animation::LayerConstant* LayerAt(const kinetra::animation::ControllerConstant& constant, std::uint32_t layer)
{
    return layer < constant.m_LayerCount ? constant.m_LayerArray[layer].Get() : nullptr;
}
} // namespace

void AnimatorControllerPlayable::Memory::Reset(kinetra::memory::Allocator& allocator)
{
    kinetra::animation::DestroyControllerInput(m_ControllerInput, allocator);
    ReleaseControllerMemory(allocator);
    kinetra::animation::DestroyControllerWorkspace(m_ControllerWorkspace, allocator);
    // Cleared once the memory is freed, so a later reset, such as the destructor's after
    // DeallocateResources, does not meet old addresses.
    m_ControllerConstant = nullptr;
    m_ControllerInput = nullptr;
    m_ControllerWorkspace = nullptr;
}

AnimatorControllerPlayable::AnimatorControllerPlayable(MonoObject* scriptObject)
    : AnimationPlayable(scriptObject), m_AnimatorController(nullptr), m_BehaviourInstanceIDs(kMemDynamicArray), m_BehaviourPlayer(this),
      m_StateMachineMixers(nullptr), m_StateMachineMixerCount(0), m_RebuildCount(0)
{
    m_ResourcesAllocated = false;
}

AnimatorControllerPlayable::~AnimatorControllerPlayable()
{
    // What a playable torn down without DeallocateResources still holds; a
    // script's playable, freed on its own by the director, also its graph.
    DestroyGeneratedGraph();
    ClearMemory();
    if (m_ListingAnimatorID != 0)
        if (Animator* animator = dynamic_cast<Animator*>(Object::IDToPointer(m_ListingAnimatorID)))
            animator->ForgetControllerPlayable(*this);
}

// Takes apart what GenerateGraph connected below this node. An input is disconnected before it is
// freed, so no port is left pointing at a destroyed playable, and its resources are released while
// the subtree is still whole. The mixer table is not touched: its entries must not be used again
// until the graph is rebuilt or the table is freed.
void AnimatorControllerPlayable::DestroyGeneratedGraph()
{
    for (int port = int(GetInputs().size()) - 1; port >= 0; --port)
    {
        Playable* input = GetInput(port);
        if (!IsPlayable(input))
            continue;
        DisconnectNoTopologyChange(this, port);
        // A script's playable belongs to the director.
        if (Playable::GetScriptInstance(input) != nullptr)
            continue;
        if (auto* animation = dynamic_cast<AnimationPlayable*>(input))
            animation->DeallocateResourcesRecursive();
        DestroyAnimationPlayableRecursive(input, m_Allocator);
    }
}

// Overwrites the memory pointers without freeing them, so ClearMemory must run first, as it does
// in RebuildMemory. Without a controller or an asset nothing is allocated and the playable stays
// uninitialized.
void AnimatorControllerPlayable::BuildControllerState()
{
    ++m_RebuildCount;
    m_Memory.m_ControllerConstant = m_AnimatorController != nullptr ? m_AnimatorController->GetAsset() : nullptr;
    if (m_Memory.m_ControllerConstant == nullptr)
        return;
    const kinetra::animation::ControllerConstant& constant = *m_Memory.m_ControllerConstant;
    m_Memory.m_ControllerInput = kinetra::animation::CreateControllerInput(constant, m_Allocator);
    m_Memory.m_ControllerMemory = kinetra::animation::CreateControllerMemory(constant, m_Allocator);
    m_Memory.m_ControllerWorkspace = kinetra::animation::CreateControllerWorkspace(constant, m_Allocator);
    m_Memory.m_ControllerMemorySize = 0;
}

void AnimatorControllerPlayable::SetAnimatorController(RuntimeAnimatorController* controller)
{
    // Setting the same controller again keeps the running state. An asset that changed behind the
    // same pointer is caught by SyncControllerConstant instead.
    if (controller == m_AnimatorController)
        return;
    m_AnimatorController = controller;
    m_AnimatorControllerID = controller != nullptr ? controller->GetInstanceID() : 0;
    RebuildMemory();
}

// Changes the controller without rebuilding the memory, so the state machines and parameters carry
// on and only the graph is made again. If the new controller has a different asset, the next
// SyncControllerConstant finds the mismatch and rebuilds everything.
void AnimatorControllerPlayable::SetOverrideController(AnimatorOverrideController* controller)
{
    m_AnimatorController = controller;
    m_AnimatorControllerID = controller != nullptr ? controller->GetInstanceID() : 0;
    GenerateGraph();
}

// Compares the asset the memory was built from with the one the controller has now. Memory,
// workspace and mixer table are all shaped by that constant, so a different one needs a full
// rebuild, which discards the current state.
void AnimatorControllerPlayable::SyncControllerConstant()
{
    if (m_AnimatorController == nullptr || m_AnimatorController->GetAsset() == m_Memory.m_ControllerConstant)
        return;
    RebuildMemory();
}

// The order matters: the old allocations are freed while their pointers are still held, the new
// constant is set next, and the graph is built from it last. The graph step also runs without a
// controller, because it is what removes the old mixers.
void AnimatorControllerPlayable::RebuildMemory()
{
    ClearMemory();
    BuildControllerState();
    GenerateGraph();
}

// Frees the pointer arrays and then the table, but not the mixers, which belong to the graph. With
// the pointer and count cleared, a second call skips the loop, as happens when Destroy is followed
// by the destructor.
void AnimatorControllerPlayable::FreeMixerTable()
{
    for (std::uint32_t i = 0; m_StateMachineMixers != nullptr && i < m_StateMachineMixerCount; ++i)
        m_Allocator.Deallocate(m_StateMachineMixers[i].m_Mixers);
    m_Allocator.Deallocate(m_StateMachineMixers);
    m_StateMachineMixers = nullptr;
    m_StateMachineMixerCount = 0;
}

void AnimatorControllerPlayable::ClearMemory()
{
    // A behaviour may clear the controller from inside an evaluation.
    ++m_RebuildCount;
    m_Memory.Reset(m_Allocator);
    FreeMixerTable();
}

// The old graph goes first, even when there is nothing to build, so clearing a controller also
// removes its mixers. The table outlives a rebuild made without ClearMemory, as from
// SetOverrideController; its slots are then overwritten with the new mixers.
void AnimatorControllerPlayable::GenerateGraph()
{
    DestroyGeneratedGraph();
    const kinetra::animation::ControllerConstant* constant = m_Memory.m_ControllerConstant;
    if (m_AnimatorController == nullptr || m_AnimatorController->GetAsset() == nullptr || constant == nullptr)
        return;

    AnimationLayerMixerPlayable* layerMixer = CreateAnimationPlayable<AnimationLayerMixerPlayable>(m_Allocator);
    if (layerMixer == nullptr)
        return;
    // An existing port is reused, which keeps the layer mixer in port 0, where GetLayerMixer looks
    // for it.
    ConnectNoTopologyChange(layerMixer, this, 0, GetInputs().empty() ? -1 : 0);

    if (m_StateMachineMixers == nullptr && constant->m_StateMachineCount != 0)
    {
        void* table = m_Allocator.Allocate(sizeof(StateMachineMixerSet) * constant->m_StateMachineCount, alignof(StateMachineMixerSet));
        if (table == nullptr)
            return;
        std::memset(table, 0, sizeof(StateMachineMixerSet) * constant->m_StateMachineCount);
        m_StateMachineMixers = static_cast<StateMachineMixerSet*>(table);
        m_StateMachineMixerCount = constant->m_StateMachineCount;
        for (std::uint32_t i = 0; i < m_StateMachineMixerCount; ++i)
        {
            const kinetra::statemachine::StateMachineConstant* machine = constant->m_StateMachineArray[i].Get();
            const std::uint32_t count = machine != nullptr ? machine->m_MotionSetCount : 0;
            StateMachineMixerSet& set = m_StateMachineMixers[i];
            // The count stays 0 when the machine has no motion sets or the allocation below fails,
            // and the range check on the motion set then keeps layers from writing through a null
            // array.
            set.m_Count = 0;
            set.m_Mixers = nullptr;
            if (count == 0)
                continue;
            void* mixers = m_Allocator.Allocate(sizeof(AnimationMixerPlayable*) * count, alignof(AnimationMixerPlayable*));
            if (mixers == nullptr)
                continue;
            // Zeroed so that a motion set no layer claims reads as a null mixer.
            std::memset(mixers, 0, sizeof(AnimationMixerPlayable*) * count);
            set.m_Mixers = static_cast<AnimationMixerPlayable**>(mixers);
            set.m_Count = count;
        }
    }

    for (std::uint32_t k = 0; k < constant->m_LayerCount; ++k)
    {
        const kinetra::animation::LayerConstant* layer = LayerAt(*constant, k);
        AnimationMixerPlayable* mixer = CreateAnimationPlayable<AnimationMixerPlayable>(m_Allocator);
        if (layer == nullptr || mixer == nullptr)
            continue;
        ConnectNoTopologyChange(mixer, layerMixer, 0, -1);
        mixer->SetInputConnection(nullptr, -1);
        mixer->SetInputConnection(nullptr, -1);
        mixer->ClearNeedsBindingRebuild();
        // Loaded constants were checked, so both indices lie in range.
        if (layer->m_StateMachineIndex < m_StateMachineMixerCount)
        {
            // Several layers can share a state machine with different motion sets. Two layers on
            // machine 0 with motion sets 0 and 1 store their mixers in m_Mixers[0] and m_Mixers[1]
            // of the same entry.
            StateMachineMixerSet& set = m_StateMachineMixers[layer->m_StateMachineIndex];
            if (layer->m_StateMachineMotionSetIndex < set.m_Count)
                set.m_Mixers[layer->m_StateMachineMotionSetIndex] = mixer;
        }
    }
}

// Evaluates the machines one by one, resets the triggers they used, then passes the layer weights
// to the layer mixer. The controller memory is tested here, while the constant, input and
// workspace are taken to exist along with it.
void AnimatorControllerPlayable::UpdateGraph(float deltaTime)
{
    if (m_AnimatorController == nullptr || m_AnimatorController->GetAsset() == nullptr || m_Memory.m_ControllerMemory == nullptr)
        return;
    const kinetra::animation::ControllerConstant& constant = *m_Memory.m_ControllerConstant;
    kinetra::animation::ControllerMemory& memory = *m_Memory.m_ControllerMemory;
    kinetra::animation::ControllerWorkspace& workspace = *m_Memory.m_ControllerWorkspace;
    kinetra::ValueArray* values = memory.m_Values.Get();
    // Only slots present in both the flag array and the bool values are handled: with 4 flags and
    // 3 bools, 3 slots are cleared and later tested.
    const std::uint32_t triggerSlots = std::min(workspace.m_TriggerResetFlagCount, values != nullptr ? values->m_BoolCount : 0u);
    if (triggerSlots != 0)
        std::memset(workspace.m_TriggerResetFlags, 0, triggerSlots);
    workspace.m_IKOnFeet = false;

    const NorvoEngine::Animation::AnimationSetBindings* bindings = m_AnimatorController->GetAnimationSetBindings();
    for (std::uint32_t i = 0; i < constant.m_StateMachineCount; ++i)
    {
        const kinetra::statemachine::StateMachineConstant* machine = constant.m_StateMachineArray[i].Get();
        if (machine == nullptr || i >= memory.m_StateMachineCount || i >= workspace.m_StateMachineCount)
            continue;
        kinetra::statemachine::StateMachineInput input;
        input.m_DeltaTime = deltaTime;
        input.m_ClipOverrides = m_AnimatorController->GetAnimationClipOverrideVector();
        input.m_AnimationSet = bindings != nullptr ? bindings->set : nullptr;
        input.m_Speed = m_Memory.m_ControllerInput->m_Speed;
        input.m_Values = values;
        input.m_MotionSetWeights = workspace.m_MotionSetWeights;
        input.m_GotoStateInfo = nullptr;
        input.m_FirstEval = memory.m_FirstEval;
        input.m_BehaviourPlayer = &m_BehaviourPlayer;
        input.m_LayerIndex = 0;
        input.m_Allocator = &m_Allocator;
        // Gathers what the layers of this machine contribute. The layer with motion set 0 has full
        // weight and supplies the goto request and the layer index. The others only add a timing
        // weight: a layer at 0.5 that affects timing passes 0.5, and one that does not passes 0.
        for (std::uint32_t k = 0; k < constant.m_LayerCount; ++k)
        {
            const kinetra::animation::LayerConstant* layer = LayerAt(constant, k);
            if (layer == nullptr || layer->m_StateMachineIndex != i)
                continue;
            const std::uint32_t motionSet = layer->m_StateMachineMotionSetIndex;
            if (motionSet == 0)
            {
                if (workspace.m_MotionSetWeightCount != 0)
                    workspace.m_MotionSetWeights[0] = 1.0f;
                input.m_GotoStateInfo = &m_Memory.m_ControllerInput->m_GotoStateInfos[k];
                input.m_LayerIndex = std::int32_t(k);
            }
            else if (motionSet < workspace.m_MotionSetWeightCount)
            {
                workspace.m_MotionSetWeights[motionSet] =
                    layer->m_SyncedLayerAffectsTiming && k < memory.m_LayerCount ? memory.m_LayerWeights[k] : 0.0f;
            }
        }
        kinetra::statemachine::StateMachineWorkspace& machineWorkspace = *workspace.m_StateMachineWorkspaces[i];
        machineWorkspace.m_ValuesConstant = constant.m_Values.Get();
        machineWorkspace.m_TriggerResetFlags = workspace.m_TriggerResetFlags;
        kinetra::statemachine::StateMachineOutput& output = *workspace.m_StateMachineOutputs[i];
        // Handing over the table entry lets the evaluation reach the mixers of this machine
        // directly, by motion set.
        output.m_StateMachineMixers = i < m_StateMachineMixerCount ? m_StateMachineMixers[i].m_Mixers : nullptr;

        // Taken anew before each evaluation. The later test is for any difference, not for one
        // step, since replacing a controller raises the counter twice: in ClearMemory and again in
        // BuildControllerState.
        const std::uint32_t rebuildsBefore = m_RebuildCount;
        kinetra::statemachine::EvaluateStateMachine(*machine, input, output, *memory.m_StateMachineMemory[i], machineWorkspace);
        // A behaviour that removed or replaced the controller during the
        // evaluation has released everything read here.
        if (m_RebuildCount != rebuildsBefore || kinetra::statemachine::IsDisabled(input))
            return;
        // Accumulates over the machines, so one of them asking for it is enough.
        workspace.m_IKOnFeet = workspace.m_IKOnFeet || output.m_IKOnFeet;
    }

    // Triggers are reset only after the loop over the machines, so one trigger can be seen by
    // several machines in the same update.
    for (std::uint32_t k = 0; k < triggerSlots; ++k)
        if (workspace.m_TriggerResetFlags[k] != 0)
            values->m_BoolValues[k] = false;

    AnimationLayerMixerPlayable* layerMixer = GetLayerMixer();
    if (layerMixer == nullptr)
        return;
    for (std::uint32_t k = 0; k < constant.m_LayerCount && k < layerMixer->GetLayerCount(); ++k)
    {
        const kinetra::animation::LayerConstant* layer = LayerAt(constant, k);
        if (layer == nullptr || layer->m_StateMachineIndex >= memory.m_StateMachineCount)
            continue;
        const kinetra::statemachine::StateMachineMemory& machineMemory = *memory.m_StateMachineMemory[layer->m_StateMachineIndex];
        const float autoWeight = layer->m_StateMachineMotionSetIndex < machineMemory.m_MotionSetAutoWeightCount
                                     ? machineMemory.m_MotionSetAutoWeightArray[layer->m_StateMachineMotionSetIndex]
                                     : 0.0f;
        const float layerWeight = k < memory.m_LayerCount ? memory.m_LayerWeights[k] : 0.0f;
        AnimationLayerParameters& parameters = layerMixer->GetParameters(k);
        // Layer 0 gets full weight whatever its stored weight says. For a higher layer the stored
        // weight is scaled by the automatic weight of its motion set: 0.8 with an automatic weight
        // of 0.5 gives 0.4. Either one being absent counts as zero and silences the layer.
        layerMixer->SetInputWeight(int(k), k == 0 ? 1.0f : autoWeight * layerWeight);
        parameters.additive = layer->m_LayerBlendingMode == 1;
    }
}

// Ends the first-evaluation phase. PrepareFrame moves the flag from 0 to 1, and it stays at 1 over
// any number of updates until this call moves it to 2, which PrepareFrame leaves alone.
void AnimatorControllerPlayable::ClearFirstEvaluationFlag()
{
    if (m_AnimatorController != nullptr && m_Memory.m_ControllerMemory != nullptr && m_Memory.m_ControllerMemory->m_FirstEval == 1)
        m_Memory.m_ControllerMemory->m_FirstEval = 2;
}

// Null when no graph has been built or when port 0 holds another kind of playable, so callers must
// test the result.
AnimationLayerMixerPlayable* AnimatorControllerPlayable::GetLayerMixer() const
{
    return dynamic_cast<AnimationLayerMixerPlayable*>(GetAnimationInput(this, 0));
}

// Nothing is checked here: the layer must be in range, and both the constant and the mixer table
// must exist.
AnimationMixerPlayable* AnimatorControllerPlayable::GetStateMachineMixer(int layer) const
{
    const kinetra::animation::LayerConstant& record = *m_Memory.m_ControllerConstant->m_LayerArray[std::uint32_t(layer)];
    return m_StateMachineMixers[record.m_StateMachineIndex].m_Mixers[record.m_StateMachineMotionSetIndex];
}

// Only a missing constant is handled; the layer must still be in range. Layers that share a state
// machine get the same result.
const kinetra::statemachine::StateMachineConstant* AnimatorControllerPlayable::GetStateMachineConstant(int layer) const
{
    if (m_Memory.m_ControllerConstant == nullptr)
        return nullptr;
    const kinetra::animation::ControllerConstant& constant = *m_Memory.m_ControllerConstant;
    return constant.m_StateMachineArray[constant.m_LayerArray[std::uint32_t(layer)]->m_StateMachineIndex].Get();
}

// Needs the constant and the memory to be present, unlike the lookup above. Memory is kept per
// state machine, so a change made through one layer shows in the other layers that share the
// machine.
kinetra::statemachine::StateMachineMemory* AnimatorControllerPlayable::GetStateMachineMemory(int layer) const
{
    const kinetra::animation::ControllerConstant& constant = *m_Memory.m_ControllerConstant;
    return m_Memory.m_ControllerMemory->m_StateMachineMemory[constant.m_LayerArray[std::uint32_t(layer)]->m_StateMachineIndex].Get();
}

void AnimatorControllerPlayable::PrepareFrame(const FrameData& frameData, Playable* output)
{
    PrepareFrame(frameData, output, false);
}

void AnimatorControllerPlayable::PrepareFrame(const FrameData& frameData, Playable*, bool force)
{
    if (m_AnimatorController == nullptr || GetInputs().empty() || GetInput(0) == nullptr || m_Memory.m_ControllerMemory == nullptr)
        return;
    PROFILER_AUTO(gControllerPrepareFrameMarker);
    SyncControllerConstant();
    // Tested again because the sync may have rebuilt for a controller that no longer has an asset,
    // which leaves no memory. During playback only a forced call goes on to evaluate.
    if (m_Memory.m_ControllerMemory == nullptr || (m_Memory.m_ControllerMemory->m_InPlayback && !force))
        return;
    const float deltaTime = float(frameData.m_Time - frameData.m_LastTime);
    // A zero time step leaves the flag at 0, so the first evaluation counts from the first update
    // in which time moves.
    if (m_Memory.m_ControllerMemory->m_FirstEval == 0 && deltaTime != 0.0f)
        m_Memory.m_ControllerMemory->m_FirstEval = 1;
    UpdateGraph(deltaTime);
}

// Setting a null controller does the cleanup through RebuildMemory: memory and mixer table are
// freed and the graph is torn down, with nothing built in their place. This must come before the
// base call, while the resources still count as allocated.
void AnimatorControllerPlayable::DeallocateResources()
{
    if (m_ResourcesAllocated)
        SetAnimatorController(nullptr);
    AnimationPlayable::DeallocateResources();
}

// Lets animation curves drive controller parameters. The base call comes first because the copy
// reads the node values of this evaluation's output. The parameters written here are the same
// values UpdateGraph hands to the state machines, so they take effect at its next run.
void AnimatorControllerPlayable::ProcessAnimation(const AnimationPlayableEvaluationConstant& constant, const AnimationPlayableEvaluationInput& input,
                                                  const AnimationPlayableEvaluationOutput& output)
{
    AnimationPlayable::ProcessAnimation(constant, input, output);
    if (m_AnimatorController == nullptr || m_Memory.m_ControllerMemory == nullptr || m_Memory.m_ControllerConstant == nullptr)
        return;
    const NorvoEngine::Animation::AnimationSetBindings* bindings = m_AnimatorController->GetAnimationSetBindings();
    const kinetra::ValueArrayConstant* parameters = m_Memory.m_ControllerConstant->m_Values.Get();
    kinetra::ValueArray* values = m_Memory.m_ControllerMemory->m_Values.Get();
    if (bindings == nullptr || bindings->set == nullptr || parameters == nullptr || values == nullptr || constant.valueArrayConstant == nullptr ||
        output.nodeState == nullptr || output.nodeState->m_NodeValues == nullptr)
        return;
    // The index array holds one entry per parameter; never read past it.
    if (bindings->set->m_ParameterCurveIndexArray == nullptr || bindings->set->m_ParameterCount < parameters->m_Count)
        return;
    kinetra::ValueArrayCopy(constant.valueArrayConstant, output.nodeState->m_NodeValues, parameters, values,
                            bindings->set->m_ParameterCurveIndexArray);
}

// Appends to the caller's list without clearing it, and adds nothing before the controller memory
// exists.
void AnimatorControllerPlayable::GetAnimationClips(std::vector<AnimationClip*>& clips)
{
    if (m_AnimatorController == nullptr || m_Memory.m_ControllerMemory == nullptr)
        return;
    for (const PPtr<AnimationClip>& clip : m_AnimatorController->GetAnimationClips())
        clips.push_back(static_cast<AnimationClip*>(clip));
}

// Walks the layers itself instead of calling the base version, so that each layer input receives
// its own node state from the layer mixer and not the one passed in here. An input beyond the
// mixer's node states is given null.
void AnimatorControllerPlayable::PreProcessAnimation(const AnimationPlayableEvaluationConstant& constant,
                                                     const kinetra::animation::AnimationNodeState*)
{
    AnimationLayerMixerPlayable* layerMixer = GetLayerMixer();
    if (m_AnimatorController == nullptr || layerMixer == nullptr || m_Memory.m_ControllerConstant == nullptr)
        return;
    m_NeedsBindingRebuild = false;
    layerMixer->ClearNeedsBindingRebuild();
    const dynamic_array<kinetra::animation::AnimationNodeState*>& nodeStates = layerMixer->GetNodeStates();
    for (std::size_t k = 0, count = layerMixer->GetInputs().size(); k < count; ++k)
    {
        auto* layerInput = dynamic_cast<AnimationPlayable*>(GetAnimationInput(layerMixer, int(k)));
        if (layerInput == nullptr)
            continue;
        layerInput->PreProcessAnimation(constant, k < nodeStates.size() ? nodeStates[k] : nullptr);
        const kinetra::animation::LayerConstant* layer = LayerAt(*m_Memory.m_ControllerConstant, std::uint32_t(k));
        // The mixer receives a pointer into the controller constant, not a copy of the mask, so
        // the constant must stay alive for as long as the mask is used.
        if (layer != nullptr && k < layerMixer->GetLayerCount())
            layerMixer->GetParameters(unsigned(k)).humanPoseMask = &layer->m_BodyMask;
    }
}

// Answers from this playable's own flag, which PreProcessAnimation clears, without asking the
// inputs.
bool AnimatorControllerPlayable::ComputeNeedsBindingRebuilded()
{
    return m_NeedsBindingRebuild;
}

// Adds itself before the base call, so this playable precedes whatever that call appends.
void AnimatorControllerPlayable::CollectAnimatorControllerPlayables(std::vector<AnimatorControllerPlayable*>& playables)
{
    playables.push_back(this);
    AnimationPlayable::CollectAnimatorControllerPlayables(playables);
}

// A non-empty list means setup has already been done, and CleanupStateMachineBehaviours must empty
// it before another setup takes effect. Behaviours that are not shared are cloned, so this
// playable's changes to them do not reach the controller's originals.
void AnimatorControllerPlayable::SetupStateMachineBehaviours(Object* owner)
{
    if (m_AnimatorController == nullptr || !m_BehaviourInstanceIDs.empty() || m_AnimatorController->GetAsset() == nullptr)
        return;
    const RuntimeAnimatorController::BehaviourVector& behaviours = m_AnimatorController->GetBehaviours();
    m_BehaviourInstanceIDs.reserve(behaviours.size());
    m_BehaviourPlayer.SetupStateMachineBehaviours(owner, this);
    for (const PPtr<MonoBehaviour>& reference : behaviours)
    {
        if (reference.GetInstanceID() == 0)
            continue;
        MonoBehaviour* behaviour = reference;
        if (behaviour == nullptr || behaviour->GetClass() == nullptr)
            continue;
        if (IsSharedBetweenAnimators(*behaviour))
        {
            // The original's own ID goes into the list, so GetBehaviour finds shared and cloned
            // behaviours alike.
            m_BehaviourInstanceIDs.push_back(behaviour->GetInstanceID());
            continue;
        }
        Object* clone = CloneObject(*behaviour);
        if (clone == nullptr)
            continue;
        clone->SetHideFlags(kClonedBehaviourHideFlags);
        m_BehaviourInstanceIDs.push_back(clone->GetInstanceID());
    }
    AnimationPlayable::SetupStateMachineBehaviours(owner);
}

void AnimatorControllerPlayable::CleanupStateMachineBehaviours()
{
    // Destroying a behaviour may run scripts: the list is taken first.
    dynamic_array<int> instanceIDs(kMemDynamicArray);
    instanceIDs.swap(m_BehaviourInstanceIDs);
    for (int instanceID : instanceIDs)
    {
        if (instanceID == 0)
            continue;
        MonoBehaviour* behaviour = PPtr<MonoBehaviour>(instanceID);
        // An ID that no longer resolves is skipped, so a clone already destroyed elsewhere causes
        // no second destruction. Shared behaviours must survive, as other animators may still use
        // them.
        if (behaviour == nullptr || behaviour->GetClass() == nullptr || IsSharedBetweenAnimators(*behaviour))
            continue;
        DestroyObjectHighLevel(behaviour);
    }
    m_BehaviourInstanceIDs.clear_and_free();
}

// The sync comes first, so that the base call works on a graph that matches the controller's
// present asset.
void AnimatorControllerPlayable::ClearBindings()
{
    SyncControllerConstant();
    AnimationPlayable::ClearBindings();
}

void AnimatorControllerPlayable::AddObjectUser(UserList& users)
{
    if (m_AnimatorController != nullptr)
        m_AnimatorController->GetUsers().AddUser(users);
    AnimationPlayable::AddObjectUser(users);
}

// Gives the controller object itself, not the constant that the controller's own GetAsset returns.
Object* AnimatorControllerPlayable::GetAsset() const
{
    return m_AnimatorController;
}

// The table comes from this playable's own allocator and is not part of the graph, so it is freed
// separately before the base teardown.
void AnimatorControllerPlayable::Destroy(kinetra::memory::Allocator& allocator)
{
    FreeMixerTable();
    AnimationPlayable::Destroy(allocator);
}

// Compares addresses without reading through the stored pointer, because the controller may
// already be gone. The ID was saved when the controller was set; if it now leads to nothing or to
// another object, the pointer is out of date. Having no controller does not count as having lost
// one.
bool AnimatorControllerPlayable::LostAnimatorController() const
{
    return m_AnimatorController != nullptr && Object::IDToPointer(m_AnimatorControllerID) != m_AnimatorController;
}

// Having a controller is not enough: without an asset at build time there is no memory, and this
// stays false.
bool AnimatorControllerPlayable::IsInitialized() const
{
    return m_Memory.m_ControllerMemory != nullptr;
}

// The static empty description gives callers a valid reference even when no controller is set.
const StateMachineBehaviourVectorDescription& AnimatorControllerPlayable::GetStateMachineBehaviourVectorDescription() const
{
    static const StateMachineBehaviourVectorDescription kNone;
    return m_AnimatorController != nullptr ? m_AnimatorController->GetStateMachineBehaviourVectorDescription() : kNone;
}

// Returns the first match in setup order, and asking for a base class also finds derived
// behaviours. Instances that no longer resolve are passed over.
MonoBehaviour* AnimatorControllerPlayable::GetBehaviour(MonoClass* klass) const
{
    for (int instanceID : m_BehaviourInstanceIDs)
    {
        MonoBehaviour* behaviour = PPtr<MonoBehaviour>(instanceID);
        if (behaviour != nullptr && IsClassOrDerived(behaviour->GetClass(), klass))
            return behaviour;
    }
    return nullptr;
}

// Uses the same matching as GetBehaviour but returns instance IDs, not pointers, so a caller must
// resolve each one and allow for it having been destroyed since. The list is empty when nothing
// matches.
dynamic_array<int> AnimatorControllerPlayable::GetBehaviours(MonoClass* klass) const
{
    dynamic_array<int> found(kMemDynamicArray);
    for (int instanceID : m_BehaviourInstanceIDs)
    {
        MonoBehaviour* behaviour = PPtr<MonoBehaviour>(instanceID);
        if (behaviour != nullptr && IsClassOrDerived(behaviour->GetClass(), klass))
            found.push_back(instanceID);
    }
    return found;
}
