/*
 * Builds, frees, looks up and checks the constant data of a state machine, and the memory, output
 * and workspace that go with it. Constants are assembled bottom-up: conditions go into
 * transitions, transitions into states and selectors, and those into the machine. A parent stores
 * pointers to its children in an array of its own, so destroying it frees that array and the
 * record but leaves the children to their owner. The allocator passed to a destroy call must be
 * the one used for creation. The getters tolerate bad indices by returning null or -1, while the
 * IsValid functions check a whole constant or memory up front.
 */
#include "Runtime/kinetra/statemachine/StateMachine.h"
#include "Runtime/kinetra/statemachine/IStateMachineBehaviourPlayer.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/kinetra/animation/ControllerAllocation.h"

#include <algorithm>

namespace kinetra
{
namespace statemachine
{
using animation::ConstructRecord;
using animation::ConstructRecordArray;
using animation::DestroyRecord;

namespace
{
// Copies the pointers, not the records behind them, so those must outlive the array. When items is
// null the array still gets its full count, with its entries left as constructed.
template<class T>
OffsetPtr<T>* CreateStateMachinePointerArray(T** items, std::uint32_t count, memory::Allocator& alloc)
{
    OffsetPtr<T>* array = ConstructRecordArray<OffsetPtr<T>>(count, alloc);
    for (std::uint32_t i = 0; items != nullptr && i < count; ++i)
        array[i] = items[i];
    return array;
}

// Frees the array alone. The records its entries point to belong to whoever created them and need
// their own destroy calls.
template<class T>
void DestroyStateMachinePointerArray(OffsetPtr<T>* array, std::uint32_t count, memory::Allocator& alloc)
{
    animation::DestroyRecordArray(array, count, alloc);
}

// Common lookup behind the getters. An index past the count, a null array and a null entry all
// give nullptr, so callers have a single case to test.
template<class T>
const T* StateMachineEntry(const OffsetPtr<OffsetPtr<T>>& array, std::uint32_t count, std::uint32_t index)
{
    return index < count && !array.IsNull() ? array.Get()[index].Get() : nullptr;
}

// One number names either kind of destination. Values below kSelectorStateEncoding are state
// indices; from there on, the distance to it is a selector index. With three selectors,
// kSelectorStateEncoding + 2 is valid and kSelectorStateEncoding + 3 is not.
bool IsValidStateMachineDestination(const StateMachineConstant& constant, std::uint32_t destination)
{
    if (destination < kSelectorStateEncoding)
        return destination < constant.m_StateConstantCount;
    return destination - kSelectorStateEncoding < constant.m_SelectorStateConstantCount;
}

// A count of 0 passes even with a null array; otherwise the array and each of its entries must be
// present.
bool AreValidStateMachineConditions(const OffsetPtr<OffsetPtr<ConditionConstant>>& array, std::uint32_t count)
{
    if (count != 0 && array.IsNull())
        return false;
    for (std::uint32_t i = 0; i < count; ++i)
        if (array.Get()[i].IsNull())
            return false;
    return true;
}

bool AreValidStateMachineTransitions(const StateMachineConstant& constant, const OffsetPtr<OffsetPtr<TransitionConstant>>& array,
                                     std::uint32_t count)
{
    if (count != 0 && array.IsNull())
        return false;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const TransitionConstant* transition = array.Get()[i].Get();
        // The null test has to come first, since the destination and the conditions are read
        // through the same pointer.
        if (transition == nullptr || !IsValidStateMachineDestination(constant, transition->m_DestinationState) ||
            !AreValidStateMachineConditions(transition->m_ConditionConstantArray, transition->m_ConditionConstantCount))
            return false;
    }
    return true;
}
} // namespace

// Stores only what the mode uses and zeroes the rest. kConditionIf keeps the parameter but drops
// the threshold, kConditionGreater keeps both, and a mode outside the listed ones keeps neither.
ConditionConstant* CreateConditionConstant(std::uint32_t mode, std::uint32_t eventID, float threshold, memory::Allocator& alloc)
{
    ConditionConstant* condition = ConstructRecord<ConditionConstant>(alloc);
    condition->m_ConditionMode = mode;
    const bool usesParameter = mode == kConditionIf || mode == kConditionIfNot || mode == kConditionGreater || mode == kConditionLess ||
                               mode == kConditionEquals || mode == kConditionNotEqual;
    const bool usesThreshold = mode == kConditionGreater || mode == kConditionLess || mode == kConditionEquals || mode == kConditionNotEqual;
    condition->m_EventID = usesParameter ? eventID : 0;
    condition->m_EventThreshold = usesThreshold ? threshold : 0.0f;
    return condition;
}

void DestroyConditionConstant(ConditionConstant* condition, memory::Allocator& alloc) { DestroyRecord(condition, alloc); }

TransitionConstant* CreateTransitionConstant(ConditionConstant** conditions, std::uint32_t conditionCount, std::uint32_t destinationState,
                                             float transitionDuration, float transitionOffset, float exitTime, bool hasExitTime,
                                             bool hasFixedDuration, std::int32_t interruptionSource, bool orderedInterruption,
                                             bool canTransitionToSelf, std::uint32_t fullPathID, std::uint32_t id, std::uint32_t userID,
                                             memory::Allocator& alloc)
{
    TransitionConstant* transition = ConstructRecord<TransitionConstant>(alloc);
    transition->m_ConditionConstantCount = conditionCount;
    // The transition refers to the caller's condition records, so they must stay alive as long as
    // it does.
    transition->m_ConditionConstantArray = CreateStateMachinePointerArray(conditions, conditionCount, alloc);
    transition->m_DestinationState = destinationState;
    transition->m_FullPathID = fullPathID;
    transition->m_ID = id;
    transition->m_UserID = userID;
    transition->m_TransitionDuration = transitionDuration;
    transition->m_TransitionOffset = transitionOffset;
    transition->m_ExitTime = exitTime;
    transition->m_HasExitTime = hasExitTime;
    transition->m_HasFixedDuration = hasFixedDuration;
    transition->m_InterruptionSource = interruptionSource;
    transition->m_OrderedInterruption = orderedInterruption;
    transition->m_CanTransitionToSelf = canTransitionToSelf;
    return transition;
}

// The pointer array goes first because its address and count are stored in the record. The
// conditions themselves are not freed.
void DestroyTransitionConstant(TransitionConstant* transition, memory::Allocator& alloc)
{
    if (transition == nullptr)
        return;
    DestroyStateMachinePointerArray(transition->m_ConditionConstantArray.Get(), transition->m_ConditionConstantCount, alloc);
    DestroyRecord(transition, alloc);
}

// A selector's transition carries just conditions and a destination, with no timing or
// interruption settings. The destination is stored unchecked; IsValidStateMachineConstant tests it
// later.
SelectorTransitionConstant* CreateSelectorTransitionConstant(ConditionConstant** conditions, std::uint32_t conditionCount,
                                                             std::uint32_t destination, memory::Allocator& alloc)
{
    SelectorTransitionConstant* transition = ConstructRecord<SelectorTransitionConstant>(alloc);
    transition->m_Destination = destination;
    transition->m_ConditionConstantCount = conditionCount;
    transition->m_ConditionConstantArray = CreateStateMachinePointerArray(conditions, conditionCount, alloc);
    return transition;
}

void DestroySelectorTransitionConstant(SelectorTransitionConstant* transition, memory::Allocator& alloc)
{
    if (transition == nullptr)
        return;
    DestroyStateMachinePointerArray(transition->m_ConditionConstantArray.Get(), transition->m_ConditionConstantCount, alloc);
    DestroyRecord(transition, alloc);
}

SelectorStateConstant* CreateSelectorStateConstant(SelectorTransitionConstant** transitions, std::uint32_t transitionCount,
                                                   std::uint32_t fullPathID, bool isEntry, memory::Allocator& alloc)
{
    SelectorStateConstant* selector = ConstructRecord<SelectorStateConstant>(alloc);
    selector->m_TransitionConstantCount = transitionCount;
    selector->m_TransitionConstantArray = CreateStateMachinePointerArray(transitions, transitionCount, alloc);
    selector->m_FullPathID = fullPathID;
    selector->m_IsEntry = isEntry;
    return selector;
}

void DestroySelectorStateConstant(SelectorStateConstant* selector, memory::Allocator& alloc)
{
    if (selector == nullptr)
        return;
    // Releases the list of transitions but not the transitions, which need
    // DestroySelectorTransitionConstant.
    DestroyStateMachinePointerArray(selector->m_TransitionConstantArray.Get(), selector->m_TransitionConstantCount, alloc);
    DestroyRecord(selector, alloc);
}

// Packs the blend trees so that missing ones take no entry. The index array has one slot per given
// tree and holds a position in the packed array or -1. Given {A, null, B}, the indices become {0,
// -1, 1} and the packed array {A, B}. Unlike the transition list, blendTrees must not be null when
// blendTreeCount is above 0, because it is read without a test.
StateConstant* CreateStateConstant(TransitionConstant** transitions, std::uint32_t transitionCount, float speed, std::uint32_t speedParamID,
                                   bool iKOnFeet, bool writeDefaultValues, bool mirror, std::uint32_t mirrorParamID, float cycleOffset,
                                   std::uint32_t cycleOffsetParamID, animation::BlendTreeConstant** blendTrees, std::uint32_t blendTreeCount,
                                   std::uint32_t nameID, std::uint32_t pathID, std::uint32_t fullPathID, std::uint32_t tagID, bool loop,
                                   memory::Allocator& alloc)
{
    StateConstant* state = ConstructRecord<StateConstant>(alloc);
    state->m_TransitionConstantCount = transitionCount;
    state->m_TransitionConstantArray = CreateStateMachinePointerArray(transitions, transitionCount, alloc);
    std::int32_t* indices = ConstructRecordArray<std::int32_t>(blendTreeCount, alloc);
    std::uint32_t present = 0;
    // The trees are counted before the packed array is allocated, so that array has exactly as
    // many entries as there are trees.
    for (std::uint32_t i = 0; i < blendTreeCount; ++i)
        present += blendTrees[i] != nullptr;
    OffsetPtr<animation::BlendTreeConstant>* trees = ConstructRecordArray<OffsetPtr<animation::BlendTreeConstant>>(present, alloc);
    std::uint32_t next = 0;
    for (std::uint32_t i = 0; i < blendTreeCount; ++i)
    {
        indices[i] = blendTrees[i] != nullptr ? std::int32_t(next) : -1;
        if (blendTrees[i] != nullptr)
            trees[next++] = blendTrees[i];
    }
    // The two counts differ when trees are missing: in the example above the index count is 3 and
    // the tree count 2. Lookups must test each array against its own count.
    state->m_BlendTreeConstantIndexCount = blendTreeCount;
    state->m_BlendTreeConstantIndexArray = indices;
    state->m_BlendTreeConstantCount = present;
    state->m_BlendTreeConstantArray = trees;
    state->m_NameID = nameID;
    state->m_PathID = pathID;
    state->m_FullPathID = fullPathID;
    state->m_TagID = tagID;
    state->m_SpeedParamID = speedParamID;
    state->m_MirrorParamID = mirrorParamID;
    state->m_CycleOffsetParamID = cycleOffsetParamID;
    state->m_Speed = speed;
    state->m_CycleOffset = cycleOffset;
    state->m_IKOnFeet = iKOnFeet;
    state->m_WriteDefaultValues = writeDefaultValues;
    state->m_Loop = loop;
    state->m_Mirror = mirror;
    return state;
}

// Frees the three arrays before the record that holds their addresses and counts. Blend trees and
// transitions survive, since the state only points to them.
void DestroyStateConstant(StateConstant* state, memory::Allocator& alloc)
{
    if (state == nullptr)
        return;
    DestroyStateMachinePointerArray(state->m_BlendTreeConstantArray.Get(), state->m_BlendTreeConstantCount, alloc);
    alloc.Deallocate(state->m_BlendTreeConstantIndexArray.Get());
    DestroyStateMachinePointerArray(state->m_TransitionConstantArray.Get(), state->m_TransitionConstantCount, alloc);
    DestroyRecord(state, alloc);
}

// Takes over counts and indices without checking them. A default state out of range or a
// destination that does not exist is only found by IsValidStateMachineConstant.
StateMachineConstant* CreateStateMachineConstant(StateConstant** states, std::uint32_t stateCount, std::uint32_t defaultState,
                                                 TransitionConstant** anyStateTransitions, std::uint32_t anyStateTransitionCount,
                                                 SelectorStateConstant** selectorStates, std::uint32_t selectorStateCount,
                                                 std::uint32_t motionSetCount, memory::Allocator& alloc)
{
    StateMachineConstant* constant = ConstructRecord<StateMachineConstant>(alloc);
    constant->m_StateConstantCount = stateCount;
    constant->m_StateConstantArray = CreateStateMachinePointerArray(states, stateCount, alloc);
    constant->m_AnyStateTransitionConstantCount = anyStateTransitionCount;
    constant->m_AnyStateTransitionConstantArray = CreateStateMachinePointerArray(anyStateTransitions, anyStateTransitionCount, alloc);
    constant->m_SelectorStateConstantCount = selectorStateCount;
    constant->m_SelectorStateConstantArray = CreateStateMachinePointerArray(selectorStates, selectorStateCount, alloc);
    constant->m_DefaultState = defaultState;
    constant->m_MotionSetCount = motionSetCount;
    return constant;
}

// Frees the machine's three pointer arrays and its record. States, any-state transitions and
// selectors have to be destroyed separately, by someone who still holds pointers to them.
void DestroyStateMachineConstant(StateMachineConstant* constant, memory::Allocator& alloc)
{
    if (constant == nullptr)
        return;
    DestroyStateMachinePointerArray(constant->m_StateConstantArray.Get(), constant->m_StateConstantCount, alloc);
    DestroyStateMachinePointerArray(constant->m_AnyStateTransitionConstantArray.Get(), constant->m_AnyStateTransitionConstantCount, alloc);
    DestroyStateMachinePointerArray(constant->m_SelectorStateConstantArray.Get(), constant->m_SelectorStateConstantCount, alloc);
    DestroyRecord(constant, alloc);
}

// Puts a memory back at the start of the machine: everything returns to its defaults, the auto
// weights to 0 and the current state to the default state. The weight array is reused when its
// size already fits, so a repeated reset with the same constant allocates nothing.
void ResetStateMachineMemory(const StateMachineConstant& constant, StateMachineMemory& memory, memory::Allocator& alloc)
{
    float* weights = memory.m_MotionSetAutoWeightArray.Get();
    // A different motion set count needs an array of another size. The old one is freed here,
    // while its address is still at hand.
    if (memory.m_MotionSetAutoWeightCount != constant.m_MotionSetCount)
    {
        alloc.Deallocate(weights);
        weights = ConstructRecordArray<float>(constant.m_MotionSetCount, alloc);
    }
    // This assignment also clears the array pointer and its count, which is why the pointer was
    // saved in weights and both are written again afterwards.
    memory = StateMachineMemory();
    memory.m_MotionSetAutoWeightCount = constant.m_MotionSetCount;
    memory.m_MotionSetAutoWeightArray = weights;
    // A reused array still holds the weights of the previous run, so it is cleared in either case.
    std::fill_n(weights, constant.m_MotionSetCount, 0.0f);
    memory.m_CurrentStateIndex = constant.m_DefaultState;
}

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, memory::Allocator& alloc)
{
    StateMachineMemory* memory = ConstructRecord<StateMachineMemory>(alloc);
    // Creation shares the reset code, so a new memory and a reset one start out in the same
    // condition.
    ResetStateMachineMemory(constant, *memory, alloc);
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& alloc)
{
    if (memory == nullptr)
        return;
    // The address of the weights is stored in the memory record, so they must be released before
    // it.
    alloc.Deallocate(memory->m_MotionSetAutoWeightArray.Get());
    DestroyRecord(memory, alloc);
}

// The constant is not used: the output has the same layout for every machine.
StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant&, memory::Allocator& alloc)
{
    return ConstructRecord<StateMachineOutput>(alloc);
}

void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& alloc) { DestroyRecord(output, alloc); }

// Finds the node count of the largest blend tree over all states and motion sets. Missing states
// and trees are skipped, and a machine without any trees gives 0.
std::uint32_t GetMaxBlendTreeNodeCount(const StateMachineConstant& constant)
{
    std::uint32_t largest = 0;
    for (std::uint32_t s = 0; s < constant.m_StateConstantCount; ++s)
    {
        const StateConstant* state = GetStateConstant(constant, s);
        for (std::uint32_t m = 0; state != nullptr && m < constant.m_MotionSetCount; ++m)
            if (const animation::BlendTreeConstant* tree = GetBlendTreeConstant(*state, m))
                largest = std::max(largest, tree->m_NodeCount);
    }
    return largest;
}

// Two sizes go into the state workspace. The evaluation workspaces are sized by the largest tree
// of this machine, while the outputs use the caller's maxBlendTreeNodeCount, which may come from a
// wider set of machines.
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& constant, std::uint32_t maxBlendTreeNodeCount,
                                                   memory::Allocator& alloc)
{
    StateMachineWorkspace* workspace = ConstructRecord<StateMachineWorkspace>(alloc);
    workspace->m_StateWorkspace = CreateStateWorkspace(constant.m_MotionSetCount, GetMaxBlendTreeNodeCount(constant), maxBlendTreeNodeCount, alloc);
    return workspace;
}

void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& alloc)
{
    if (workspace == nullptr)
        return;
    // The nested workspace is reachable only through this record, so it has to be freed first.
    DestroyStateWorkspace(workspace->m_StateWorkspace, alloc);
    DestroyRecord(workspace, alloc);
}

// Creates one blend tree input, output and workspace per motion set. The node counts have the same
// type and are easy to swap: the workspace count comes first in the parameters, the output count
// second.
StateWorkspace* CreateStateWorkspace(std::uint32_t motionSetCount, std::uint32_t workspaceNodeCount, std::uint32_t outputNodeCount,
                                     memory::Allocator& alloc)
{
    StateWorkspace* workspace = ConstructRecord<StateWorkspace>(alloc);
    // The count is stored because the destroy function receives no constant and needs it to know
    // how many entries to free.
    workspace->m_MotionSetCount = motionSetCount;
    workspace->m_BlendTreeInputArray = ConstructRecordArray<animation::BlendTreeInput*>(motionSetCount, alloc);
    workspace->m_BlendTreeOutputArray = ConstructRecordArray<animation::BlendTreeOutput*>(motionSetCount, alloc);
    workspace->m_BlendTreeWorkspaceArray = ConstructRecordArray<animation::BlendTreeWorkspace*>(motionSetCount, alloc);
    for (std::uint32_t i = 0; i < motionSetCount; ++i)
    {
        workspace->m_BlendTreeInputArray[i] = animation::CreateBlendTreeInput(alloc);
        workspace->m_BlendTreeOutputArray[i] = animation::CreateBlendTreeOutput(outputNodeCount, alloc);
        workspace->m_BlendTreeWorkspaceArray[i] = animation::CreateBlendTreeWorkspace(workspaceNodeCount, alloc);
    }
    return workspace;
}

// Works from the inside out: first the objects of each motion set, then the three pointer arrays,
// then the record. Here the workspace owns what its arrays point to, unlike the constants above.
void DestroyStateWorkspace(StateWorkspace* workspace, memory::Allocator& alloc)
{
    if (workspace == nullptr)
        return;
    for (std::uint32_t i = 0; i < workspace->m_MotionSetCount; ++i)
    {
        animation::DestroyBlendTreeInput(workspace->m_BlendTreeInputArray[i], alloc);
        animation::DestroyBlendTreeOutput(workspace->m_BlendTreeOutputArray[i], alloc);
        animation::DestroyBlendTreeWorkspace(workspace->m_BlendTreeWorkspaceArray[i], alloc);
    }
    alloc.Deallocate(workspace->m_BlendTreeInputArray);
    alloc.Deallocate(workspace->m_BlendTreeOutputArray);
    alloc.Deallocate(workspace->m_BlendTreeWorkspaceArray);
    DestroyRecord(workspace, alloc);
}

const StateConstant* GetStateConstant(const StateMachineConstant& constant, std::uint32_t index)
{
    return StateMachineEntry(constant.m_StateConstantArray, constant.m_StateConstantCount, index);
}

// Accepts a full path, path or name identifier and returns the first state that matches any of
// them. Index order decides, not the kind of match: if state 0 has the identifier as its name and
// state 3 as its full path, the result is 0. No match gives -1.
std::int32_t GetStateIndex(const StateMachineConstant& constant, std::uint32_t id)
{
    for (std::uint32_t i = 0; i < constant.m_StateConstantCount; ++i)
    {
        const StateConstant* state = GetStateConstant(constant, i);
        if (state != nullptr && (state->m_FullPathID == id || state->m_PathID == id || state->m_NameID == id))
            return std::int32_t(i);
    }
    return -1;
}

// Goes through two arrays: the motion set picks a slot in the index array, and that slot picks the
// tree in the packed one. A motion set out of range, a slot marked -1 and a bad tree position all
// return null.
const animation::BlendTreeConstant* GetBlendTreeConstant(const StateConstant& state, std::uint32_t motionSetIndex)
{
    if (motionSetIndex >= state.m_BlendTreeConstantIndexCount || state.m_BlendTreeConstantIndexArray.IsNull())
        return nullptr;
    const std::int32_t index = state.m_BlendTreeConstantIndexArray.Get()[motionSetIndex];
    if (index < 0)
        return nullptr;
    return StateMachineEntry(state.m_BlendTreeConstantArray, state.m_BlendTreeConstantCount, std::uint32_t(index));
}

// Finds the running transition from two numbers in the memory: the source says whose list to use
// and the index says which entry. A source of -1 means the any-state list, a source of 0 or more
// the list of that state. A negative transition index means there is none.
const TransitionConstant* GetTransitionConstant(const StateMachineConstant& constant, const StateMachineMemory& memory)
{
    if (memory.m_TransitionIndex < 0)
        return nullptr;
    const std::uint32_t index = std::uint32_t(memory.m_TransitionIndex);
    if (memory.m_TransitionSourceStateIndex == -1)
        return StateMachineEntry(constant.m_AnyStateTransitionConstantArray, constant.m_AnyStateTransitionConstantCount, index);
    if (memory.m_TransitionSourceStateIndex < 0)
        return nullptr;
    // Both steps are bounds-checked, so memory that does not fit this constant gives null instead
    // of a read past an array.
    const StateConstant* state = GetStateConstant(constant, std::uint32_t(memory.m_TransitionSourceStateIndex));
    return state != nullptr ? StateMachineEntry(state->m_TransitionConstantArray, state->m_TransitionConstantCount, index) : nullptr;
}

// Looks only at the source and not at whether a transition is running; that has to be asked
// separately through m_TransitionIndex.
bool IsCurrentTransitionAnyState(const StateMachineMemory& memory) { return memory.m_TransitionSourceStateIndex == -1; }

// Gives the number of places to search for an interrupting transition. The any-state list counts
// as one, so a single state gives 2 and both states give 3. Other settings allow no interruption
// and give 0.
std::int32_t GetTransitionInterruptionSourceCount(std::int32_t source)
{
    switch (source)
    {
        case kInterruptionSource:
        case kInterruptionDestination: return 2;
        case kInterruptionSourceThenDestination:
        case kInterruptionDestinationThenSource: return 3;
        default: return 0;
    }
}

// Gives the source searched at a position. Position 0 is the any-state list for every setting, and
// the states follow in the order the setting names. For kInterruptionDestinationThenSource the
// order is any state, next state, current state. Positions past the end also give the any-state
// list, so callers should stay below GetTransitionInterruptionSourceCount.
TransitionSource GetTransitionSource(std::int32_t interruptionSource, std::int32_t position)
{
    switch (interruptionSource)
    {
        case kInterruptionSource: return position == 1 ? kTransitionSourceCurrentState : kTransitionSourceAnyState;
        case kInterruptionDestination: return position == 1 ? kTransitionSourceNextState : kTransitionSourceAnyState;
        case kInterruptionSourceThenDestination:
            return position == 1 ? kTransitionSourceCurrentState : position == 2 ? kTransitionSourceNextState : kTransitionSourceAnyState;
        case kInterruptionDestinationThenSource:
            return position == 1 ? kTransitionSourceNextState : position == 2 ? kTransitionSourceCurrentState : kTransitionSourceAnyState;
        default: return kTransitionSourceAnyState;
    }
}

// The inverse of GetTransitionSource: it tries the positions in order and returns the one that
// holds the given source. With kInterruptionSourceThenDestination the next state is at 2; with
// kInterruptionSource it is not searched at all, which gives -1.
std::int32_t GetTransitionSourceIndex(std::int32_t interruptionSource, std::int32_t transitionSource)
{
    const std::int32_t count = GetTransitionInterruptionSourceCount(interruptionSource);
    if (count == 0)
        return -1;
    for (std::int32_t position = 0; position < count; ++position)
        if (GetTransitionSource(interruptionSource, position) == transitionSource)
            return position;
    return -1;
}

// Turns a source into the state index that owns its transitions. The any-state list belongs to no
// state and gives -1, the same marker that m_TransitionSourceStateIndex uses.
std::int32_t GetTransitionSourceStateIndex(std::int32_t source, const StateMachineMemory& memory)
{
    if (source == kTransitionSourceCurrentState)
        return std::int32_t(memory.m_CurrentStateIndex);
    if (source == kTransitionSourceNextState)
        return std::int32_t(memory.m_NextStateIndex);
    return -1;
}

// Returns the list to search for a source, or null when the state does not exist. The pointer
// carries no length, so it must be used with GetTransitionCount called with the same arguments.
const OffsetPtr<TransitionConstant>* GetTransitionArray(std::int32_t source, const StateMachineConstant& constant, const StateMachineMemory& memory)
{
    if (source == kTransitionSourceAnyState)
        return constant.m_AnyStateTransitionConstantArray.Get();
    const std::int32_t index = GetTransitionSourceStateIndex(source, memory);
    const StateConstant* state = index >= 0 ? GetStateConstant(constant, std::uint32_t(index)) : nullptr;
    return state != nullptr ? state->m_TransitionConstantArray.Get() : nullptr;
}

// Gives 0 whenever GetTransitionArray would return null, even if the record states a higher count.
// A loop bounded by this value therefore never reads through a null array.
std::uint32_t GetTransitionCount(std::int32_t source, const StateMachineConstant& constant, const StateMachineMemory& memory)
{
    if (source == kTransitionSourceAnyState)
        return constant.m_AnyStateTransitionConstantArray.IsNull() ? 0 : constant.m_AnyStateTransitionConstantCount;
    const std::int32_t index = GetTransitionSourceStateIndex(source, memory);
    const StateConstant* state = index >= 0 ? GetStateConstant(constant, std::uint32_t(index)) : nullptr;
    return state != nullptr && !state->m_TransitionConstantArray.IsNull() ? state->m_TransitionConstantCount : 0;
}

// The mirrored case is shifted by half a cycle in normalized time, where 1 is a full cycle.
float GetMirrorOffset(bool mirror) { return mirror ? 0.5f : 0.0f; }

// Without a behaviour player nobody can report the sender as disabled, so the machine counts as
// enabled.
bool IsDisabled(const StateMachineInput& input) { return input.m_BehaviourPlayer != nullptr && !input.m_BehaviourPlayer->IsSenderEnabled(); }

// Walks the whole constant and stops at the first broken reference: missing arrays or entries,
// destinations that name nothing, and blend trees that fail their own check. Arrays are tested
// before anything reads through them, so the order of the checks matters.
bool IsValidStateMachineConstant(const StateMachineConstant& constant)
{
    if ((constant.m_StateConstantCount != 0 && constant.m_StateConstantArray.IsNull()) ||
        (constant.m_SelectorStateConstantCount != 0 && constant.m_SelectorStateConstantArray.IsNull()))
        return false;
    // A machine without states has no valid default state, so its value is ignored in that case.
    if (constant.m_StateConstantCount != 0 && constant.m_DefaultState >= constant.m_StateConstantCount)
        return false;
    if (!AreValidStateMachineTransitions(constant, constant.m_AnyStateTransitionConstantArray, constant.m_AnyStateTransitionConstantCount))
        return false;
    for (std::uint32_t s = 0; s < constant.m_StateConstantCount; ++s)
    {
        const StateConstant* state = GetStateConstant(constant, s);
        if (state == nullptr || !AreValidStateMachineTransitions(constant, state->m_TransitionConstantArray, state->m_TransitionConstantCount))
            return false;
        if (state->m_BlendTreeConstantIndexCount != 0 && state->m_BlendTreeConstantIndexArray.IsNull())
            return false;
        for (std::uint32_t m = 0; m < state->m_BlendTreeConstantIndexCount; ++m)
        {
            const std::int32_t index = state->m_BlendTreeConstantIndexArray.Get()[m];
            // Only -1 may mark a missing tree. Other negative values fail here, although
            // GetBlendTreeConstant would treat them as no tree.
            if (index == -1)
                continue;
            const animation::BlendTreeConstant* tree =
                index >= 0 ? StateMachineEntry(state->m_BlendTreeConstantArray, state->m_BlendTreeConstantCount, std::uint32_t(index)) : nullptr;
            if (tree == nullptr || !animation::IsValidBlendTree(*tree))
                return false;
        }
    }
    // Selector transitions are a type of their own and need their own loop, but they share the
    // condition check with the ordinary ones.
    for (std::uint32_t s = 0; s < constant.m_SelectorStateConstantCount; ++s)
    {
        const SelectorStateConstant* selector = StateMachineEntry(constant.m_SelectorStateConstantArray, constant.m_SelectorStateConstantCount, s);
        if (selector == nullptr || (selector->m_TransitionConstantCount != 0 && selector->m_TransitionConstantArray.IsNull()))
            return false;
        for (std::uint32_t t = 0; t < selector->m_TransitionConstantCount; ++t)
        {
            const SelectorTransitionConstant* transition = selector->m_TransitionConstantArray.Get()[t].Get();
            if (transition == nullptr ||
                !AreValidStateMachineConditions(transition->m_ConditionConstantArray, transition->m_ConditionConstantCount))
                return false;
            // A selector may lead nowhere (-1): resolution then ends at state 0.
            if (transition->m_Destination != 0xFFFFFFFFu && !IsValidStateMachineDestination(constant, transition->m_Destination))
                return false;
        }
    }
    return true;
}

// Tells whether a memory can be used with this constant, for example after the constant was
// replaced. The constant should be valid itself, as its arrays are read on the way.
bool IsValidStateMachineMemory(const StateMachineConstant& constant, const StateMachineMemory& memory)
{
    const std::uint32_t states = constant.m_StateConstantCount;
    // The weights are checked before the early return for zero states, because a machine without
    // states can still have motion sets.
    if (memory.m_MotionSetAutoWeightCount != constant.m_MotionSetCount ||
        (memory.m_MotionSetAutoWeightCount != 0 && memory.m_MotionSetAutoWeightArray.IsNull()))
        return false;
    // Without states no index could be in range, so the indices are not tested.
    if (states == 0)
        return true;
    if (memory.m_CurrentStateIndex >= states || memory.m_NextStateIndex >= states || memory.m_ExitStateIndex >= states)
        return false;
    // The state count is held at 0x7FFFFFFF before the cast. A count of 0x80000000 would otherwise
    // turn negative and reject every index. The lower bound lets -1 through, the marker for the
    // any-state list.
    if (memory.m_TransitionSourceStateIndex < -1 || memory.m_TransitionSourceStateIndex >= std::int32_t(std::min<std::uint32_t>(states, 0x7FFFFFFF)))
        return false;
    if (memory.m_TransitionIndex < -1)
        return false;
    // An index of 0 or more must lead to an actual transition in the list its source names; -1
    // means that none is running.
    if (memory.m_TransitionIndex >= 0 && GetTransitionConstant(constant, memory) == nullptr)
        return false;
    return true;
}

void StateConstant::InitializeClass()
{
    // The table keeps each pair once, so a second start-up adds nothing.
    RegisterAllowNameConversion("StateConstant", "m_ID", "m_PathID");
}
} // namespace statemachine
} // namespace kinetra
