/*
 * Holds the data layout and entry points for running one layer's states, transitions and
 * selectors. The constant is built from the inside out, conditions first and the machine last, and
 * memory, output and workspace are then created to fit it. Evaluation reads the constant and
 * writes to the other three: transitions are tested against the values, a selector destination is
 * resolved to a state, and the state's blend trees weight clips in the mixers. A transition keeps
 * a current and a next side alive together, until EndTransition moves next into current. A
 * constant or memory that came from data belongs through its IsValid check before it is evaluated.
 */
#pragma once
// The state machine a controller layer runs: its constant (states with their
// transitions and blend trees, any-state transitions, selector states), the
// per-instance memory that is serialized and recorded, and the records of
// one evaluation. Indices in these records come from data; readers bound them.
#include "Runtime/Serialize/Blobification/OffsetPtr.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/kinetra/animation/BlendTree.h"
#include "Runtime/kinetra/generic/BlobArrayTransfer.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/memory/KinetraAllocator.h"
#include "Runtime/kinetra/statemachine/StateMachineMemory.h"
#include "Runtime/kinetra/statemachine/StateMachineMessage.h"

#include <cstdint>

// Declared at global scope on purpose: moved inside kinetra, these names would become different
// types and the pointers below would no longer match.
class AnimationMixerPlayable;
class IStateMachineBehaviourPlayer;
#include "Runtime/Animation/Director/AnimationClipOverride.h"

namespace kinetra
{
namespace animation
{
struct AnimationSet;

// A pending go-to-state request of one layer.
struct GotoStateInfo
{
    // An id, not a position in the state array; GetStateIndex does the conversion.
    std::uint32_t m_StateID = 0;
    // Counted in lengths of the state, so 0.5 is halfway through whatever its duration. Turning it
    // into seconds needs that duration, which DoBlendTreeEvaluation returns and which can change
    // with the blend weights.
    float m_NormalizedTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionTime = 0.0f;
    float m_FixedTime = 0.0f;
    bool m_FixedTransition = false;
};
} // namespace animation

namespace statemachine
{
// The numbers are part of the stored data, since m_ConditionMode holds them as a plain integer.
// Add new modes at the end; renumbering would change the meaning of existing records. The integer
// can also hold a value that is not listed here.
enum ConditionMode : std::uint32_t
{
    kConditionModeNone = 0,
    kConditionIf = 1,
    kConditionIfNot = 2,
    kConditionGreater = 3,
    kConditionLess = 4,
    kConditionExitTime = 5,
    kConditionEquals = 6,
    kConditionNotEqual = 7
};

// Names whose transitions may cut into a running one. Values 3 and 4 name the same two sides in
// opposite order, so code that walks the sources must respect position and not just membership.
// Stored as an integer in m_InterruptionSource, so the numbers must stay put.
enum TransitionInterruptionSource : std::int32_t
{
    kInterruptionNone = 0,
    kInterruptionSource = 1,
    kInterruptionDestination = 2,
    kInterruptionSourceThenDestination = 3,
    kInterruptionDestinationThenSource = 4
};

// Says which list a transition is taken from: the machine's any-state list, or the list of the
// state on the current or next side. An index into a transition list means nothing without this
// value beside it.
enum TransitionSource : std::int32_t
{
    kTransitionSourceAnyState = 0,
    kTransitionSourceCurrentState = 1,
    kTransitionSourceNextState = 2
};

// The three masks share kStateMove and kStateIK. A non-zero AND with one of them therefore does
// not tell enter from exit or update; test the single flag for that.
const std::int32_t kStateEnterMessage = kStateEnter | kStateMove | kStateIK;
const std::int32_t kStateExitMessage = kStateExit | kStateMove | kStateIK;
const std::int32_t kStateUpdateMessage = kStateUpdate | kStateMove | kStateIK;

// Destinations at or above this name selector states.
const std::uint32_t kSelectorStateEncoding = 30000;

// A zeroed record is not the same as a default one: zero in the mode is kConditionModeNone, while
// the initializer gives kConditionIf.
struct ConditionConstant
{
    // Records new to a reader hold what the stored form gives absent fields.
    std::uint32_t m_ConditionMode = kConditionIf;
    // Id of the parameter to test. It is not a slot in the value array, which is why
    // EvaluateCondition needs the ValueArrayConstant as well as the values.
    std::uint32_t m_EventID = 0;
    float m_EventThreshold = 0.0f;
    // Not a parameter of CreateConditionConstant, so a caller that needs a particular value has to
    // write it to the returned record.
    float m_ExitTime = 0.0f;
};

struct TransitionConstant
{
    // Nothing in the type ties the count to the array that follows, so the two must be changed
    // together. The same holds for each count and array pair below.
    std::uint32_t m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    // Shares one number range between states and selectors: 12 is a state index, while 30000 is
    // the first value that names a selector. State indices must therefore stay below
    // kSelectorStateEncoding.
    std::uint32_t m_DestinationState = 0;
    std::uint32_t m_FullPathID = 0;
    std::uint32_t m_ID = 0;
    std::uint32_t m_UserID = 0;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    // The default goes with m_HasExitTime being false, so a new record carries 0.9 without asking
    // for an exit time. Read the flag before the number.
    float m_ExitTime = 0.9f;
    bool m_HasExitTime = false;
    bool m_HasFixedDuration = false;
    std::int32_t m_InterruptionSource = kInterruptionNone;
    bool m_OrderedInterruption = true;
    bool m_CanTransitionToSelf = false;
};

// Carries conditions and a destination but no duration, offset or exit time, so passing through a
// selector is decided by parameter values and adds no blend of its own.
struct SelectorTransitionConstant
{
    // Uses the same split at kSelectorStateEncoding as a transition's destination, so one selector
    // can lead to another.
    std::uint32_t m_Destination = 0;
    std::uint32_t m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
};

struct SelectorStateConstant
{
    std::uint32_t m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<SelectorTransitionConstant>> m_TransitionConstantArray;
    std::uint32_t m_FullPathID = 0;
    bool m_IsEntry = false;
};

struct StateConstant
{
    std::uint32_t m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
    // A tree is found in two steps: the motion set picks an entry here, and that entry picks the
    // tree. With entries {1, 0}, motion set 0 uses tree 1. Both steps need their own bound,
    // because this count and m_BlendTreeConstantCount may differ.
    std::uint32_t m_BlendTreeConstantIndexCount = 0;
    OffsetPtr<std::int32_t> m_BlendTreeConstantIndexArray;
    std::uint32_t m_BlendTreeConstantCount = 0;
    OffsetPtr<OffsetPtr<animation::BlendTreeConstant>> m_BlendTreeConstantArray;
    std::uint32_t m_NameID = 0;
    std::uint32_t m_PathID = 0;
    std::uint32_t m_FullPathID = 0;
    std::uint32_t m_TagID = 0;
    // These three ids name the parameters that go with m_Speed, m_Mirror and m_CycleOffset. Like
    // m_EventID, they must be looked up before a value can be read.
    std::uint32_t m_SpeedParamID = 0;
    std::uint32_t m_MirrorParamID = 0;
    std::uint32_t m_CycleOffsetParamID = 0;
    // The non-zero defaults here matter when a field is absent from the data: speed then reads as
    // 1, where 0 would hold the state still. Changing a default changes how such data plays.
    float m_Speed = 1.0f;
    float m_CycleOffset = 0.0f;
    bool m_IKOnFeet = true;
    bool m_WriteDefaultValues = true;
    bool m_Loop = false;
    bool m_Mirror = false;

    static void InitializeClass();
};

struct StateMachineConstant
{
    std::uint32_t m_StateConstantCount = 0;
    OffsetPtr<OffsetPtr<StateConstant>> m_StateConstantArray;
    std::uint32_t m_AnyStateTransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
    std::uint32_t m_SelectorStateConstantCount = 0;
    OffsetPtr<OffsetPtr<SelectorStateConstant>> m_SelectorStateConstantArray;
    // Not proof that a state exists: in a machine with no states, the default 0 is already out of
    // range.
    std::uint32_t m_DefaultState = 0;
    // Common size for everything kept per motion set, such as the mixers, the workspace arrays and
    // the input weights.
    std::uint32_t m_MotionSetCount = 0;
};

// Borrowed pointers and settings for a single evaluation. The pointers start null and the struct
// has no destructor, so the caller keeps ownership and must keep the targets alive during the
// call.
struct StateMachineInput
{
    float m_DeltaTime = 0.0f;
    const dynamic_array<AnimationClipOverride>* m_ClipOverrides = nullptr;
    const animation::AnimationSet* m_AnimationSet = nullptr;
    float m_Speed = 1.0f;
    const ValueArray* m_Values = nullptr;
    // No length travels with this pointer; the array has to cover m_MotionSetCount entries.
    const float* m_MotionSetWeights = nullptr;
    // Not const, unlike the values and the animation set, so evaluation can write to the caller's
    // request.
    animation::GotoStateInfo* m_GotoStateInfo = nullptr;
    std::int32_t m_FirstEval = 0;
    IStateMachineBehaviourPlayer* m_BehaviourPlayer = nullptr;
    std::int32_t m_LayerIndex = 0;
    memory::Allocator* m_Allocator = nullptr;
};

struct StateMachineOutput
{
    bool m_IKOnFeet = false;
    std::int32_t m_CurrentStateMessage = kNoStateMessage;
    std::int32_t m_NextStateMessage = kNoStateMessage;
    // One mixer per motion set, each with input 0 the current side and input 1 the next side.
    AnimationMixerPlayable* const* m_StateMachineMixers = nullptr;
    bool m_Interrupted = false;
};

// Scratch arrays that run in parallel, with one entry per motion set and m_MotionSetCount bounding
// all three. State that must last between evaluations belongs in StateMachineMemory, which is what
// gets serialized and recorded.
struct StateWorkspace
{
    animation::BlendTreeInput** m_BlendTreeInputArray = nullptr;
    animation::BlendTreeOutput** m_BlendTreeOutputArray = nullptr;
    animation::BlendTreeWorkspace** m_BlendTreeWorkspaceArray = nullptr;
    std::uint32_t m_MotionSetCount = 0;
};

struct StateMachineWorkspace
{
    StateWorkspace* m_StateWorkspace = nullptr;
    const ValueArrayConstant* m_ValuesConstant = nullptr;
    // Evaluation sees the values as const, so a used trigger is marked here by slot instead of
    // being cleared in place. With the default count of 0, no slot is marked.
    std::uint8_t* m_TriggerResetFlags = nullptr;
    // Entries of m_TriggerResetFlags: a trigger slot at or past it is not marked.
    std::uint32_t m_TriggerResetFlagCount = 0;
};

// Points at a message field instead of holding a value, so a write through it lands in the
// caller's slot and the same routine can serve the current or the next side.
struct StateOutput
{
    std::int32_t* m_StateMachineMessage = nullptr;
    AnimationMixerPlayable* const* m_StateMachineMixers = nullptr;
};

// Construction.
ConditionConstant* CreateConditionConstant(std::uint32_t mode, std::uint32_t eventID, float threshold, memory::Allocator& alloc);
void DestroyConditionConstant(ConditionConstant* condition, memory::Allocator& alloc);
// The last three ids are adjacent and of one type, so swapping them compiles without a warning.
// Keep to the order full path, id, user id.
TransitionConstant* CreateTransitionConstant(ConditionConstant** conditions, std::uint32_t conditionCount, std::uint32_t destinationState,
                                             float transitionDuration, float transitionOffset, float exitTime, bool hasExitTime,
                                             bool hasFixedDuration, std::int32_t interruptionSource, bool orderedInterruption,
                                             bool canTransitionToSelf, std::uint32_t fullPathID, std::uint32_t id, std::uint32_t userID,
                                             memory::Allocator& alloc);
void DestroyTransitionConstant(TransitionConstant* transition, memory::Allocator& alloc);
SelectorTransitionConstant* CreateSelectorTransitionConstant(ConditionConstant** conditions, std::uint32_t conditionCount,
                                                             std::uint32_t destination, memory::Allocator& alloc);
void DestroySelectorTransitionConstant(SelectorTransitionConstant* transition, memory::Allocator& alloc);
SelectorStateConstant* CreateSelectorStateConstant(SelectorTransitionConstant** transitions, std::uint32_t transitionCount,
                                                   std::uint32_t fullPathID, bool isEntry, memory::Allocator& alloc);
void DestroySelectorStateConstant(SelectorStateConstant* selector, memory::Allocator& alloc);
// Takes the trees but no index array, unlike the stored record, which has both. The four ids near
// the end share one type and are easily swapped unnoticed.
StateConstant* CreateStateConstant(TransitionConstant** transitions, std::uint32_t transitionCount, float speed, std::uint32_t speedParamID,
                                   bool iKOnFeet, bool writeDefaultValues, bool mirror, std::uint32_t mirrorParamID, float cycleOffset,
                                   std::uint32_t cycleOffsetParamID, animation::BlendTreeConstant** blendTrees, std::uint32_t blendTreeCount,
                                   std::uint32_t nameID, std::uint32_t pathID, std::uint32_t fullPathID, std::uint32_t tagID, bool loop,
                                   memory::Allocator& alloc);
void DestroyStateConstant(StateConstant* state, memory::Allocator& alloc);
StateMachineConstant* CreateStateMachineConstant(StateConstant** states, std::uint32_t stateCount, std::uint32_t defaultState,
                                                 TransitionConstant** anyStateTransitions, std::uint32_t anyStateTransitionCount,
                                                 SelectorStateConstant** selectorStates, std::uint32_t selectorStateCount,
                                                 std::uint32_t motionSetCount, memory::Allocator& alloc);
void DestroyStateMachineConstant(StateMachineConstant* constant, memory::Allocator& alloc);

// The result fits only the constant it was made from. Before pairing a memory with another
// constant, check it with IsValidStateMachineMemory or give it new values with
// ResetStateMachineMemory.
StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, memory::Allocator& alloc);
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& alloc);
StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& constant, memory::Allocator& alloc);
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& alloc);
// maxBlendTreeNodeCount should come from GetMaxBlendTreeNodeCount for the same constant. If its
// trees have 3, 7 and 5 nodes, 7 lets one workspace serve each of them, while a smaller number
// would leave the largest tree short of room.
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& constant, std::uint32_t maxBlendTreeNodeCount,
                                                   memory::Allocator& alloc);
// Neither the workspace nor its StateWorkspace remembers its allocator, so pass the one used to
// create it.
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& alloc);
StateWorkspace* CreateStateWorkspace(std::uint32_t motionSetCount, std::uint32_t workspaceNodeCount, std::uint32_t outputNodeCount,
                                     memory::Allocator& alloc);
void DestroyStateWorkspace(StateWorkspace* workspace, memory::Allocator& alloc);

// Lookups; every index is checked against its array.
const StateConstant* GetStateConstant(const StateMachineConstant& constant, std::uint32_t index);
// The result is signed but GetStateConstant takes an unsigned index, so a negative result passed
// on would convert, -1 becoming 4294967295. Test the sign first.
std::int32_t GetStateIndex(const StateMachineConstant& constant, std::uint32_t id);
const animation::BlendTreeConstant* GetBlendTreeConstant(const StateConstant& state, std::uint32_t motionSetIndex);
const TransitionConstant* GetTransitionConstant(const StateMachineConstant& constant, const StateMachineMemory& memory);
bool IsCurrentTransitionAnyState(const StateMachineMemory& memory);
std::int32_t GetTransitionInterruptionSourceCount(std::int32_t source);
// Maps a position in the interruption order to the list to search there, with
// GetTransitionInterruptionSourceCount giving the number of positions. GetTransitionSourceIndex
// goes the other way, from a list to its position.
TransitionSource GetTransitionSource(std::int32_t interruptionSource, std::int32_t position);
std::int32_t GetTransitionSourceIndex(std::int32_t interruptionSource, std::int32_t transitionSource);
std::int32_t GetTransitionSourceStateIndex(std::int32_t source, const StateMachineMemory& memory);
// Returns no length. Pair it with GetTransitionCount called with the same source, constant and
// memory; if the memory changes state between the two calls, the count may belong to another list.
const OffsetPtr<TransitionConstant>* GetTransitionArray(std::int32_t source, const StateMachineConstant& constant, const StateMachineMemory& memory);
std::uint32_t GetTransitionCount(std::int32_t source, const StateMachineConstant& constant, const StateMachineMemory& memory);
float GetMirrorOffset(bool mirror);
bool IsDisabled(const StateMachineInput& input);
// The largest node count of any blend tree of any state and motion set.
std::uint32_t GetMaxBlendTreeNodeCount(const StateMachineConstant& constant);

// Whether a constant read from data keeps every index inside its arrays:
// default state, destinations (states or selectors), selector destinations,
// blend tree indices and the trees themselves.
bool IsValidStateMachineConstant(const StateMachineConstant& constant);
// Whether a memory's indices fit its constant.
bool IsValidStateMachineMemory(const StateMachineConstant& constant, const StateMachineMemory& memory);
// The values of a new memory, keeping its weight array (resized when its count differs).
void ResetStateMachineMemory(const StateMachineConstant& constant, StateMachineMemory& memory, memory::Allocator& alloc);

// Tests of transitions and selectors.
struct TransitionInput
{
    // Only the values are given here; their layout comes separately, through TransitionMemory.
    const ValueArray* m_Values = nullptr;
    float m_CurrentTime = 0.0f;
    // Together with m_CurrentTime this gives the span of the step. An exit time of 0.9 can then be
    // seen to fall between 0.85 and 0.95, although no evaluation landed on it exactly.
    float m_PreviousTime = 0.0f;
};

struct TransitionOutput
{
    bool m_DoTransition = false;
    // Meaningful only together with m_DoTransition; a new record holds 0 here and reports no
    // transition.
    float m_NextStateStartTime = 0.0f;
};

struct TransitionMemory
{
    const ValueArrayConstant* m_ValuesConstant = nullptr;
    bool m_InTransition = false;
};

bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant* valuesConstant, const ValueArray* values);
void EvaluateTransition(const TransitionConstant& transition, const TransitionInput& input, TransitionOutput& output,
                        const TransitionMemory& memory, StateMachineWorkspace* workspace);
// sourceStateIndex is signed and separate from the list, because the any-state list belongs to no
// single state. GetTransitionSourceStateIndex supplies it for a given source.
bool EvaluateTransitions(const OffsetPtr<TransitionConstant>* transitions, std::uint32_t count, const TransitionInput& input,
                         TransitionOutput& output, TransitionMemory& memory, const StateMachineConstant& constant,
                         const StateMachineInput& stateMachineInput, StateMachineOutput& stateMachineOutput,
                         StateMachineMemory& stateMachineMemory, StateMachineWorkspace& workspace, std::int32_t sourceStateIndex);
bool EvaluateSelectorTransition(const SelectorTransitionConstant& transition, const ValueArrayConstant* valuesConstant, const ValueArray* values);
// Takes a destination in the shared number range and follows selectors from it. Call it before
// using a destination as a state index, since 30000 or more would be far outside the state array.
std::uint32_t EvaluateSelectors(const StateMachineConstant& constant, const ValueArrayConstant* valuesConstant, const ValueArray* values,
                                std::uint32_t destination, const StateMachineInput& input, StateMachineMemory& memory,
                                StateMachineWorkspace& workspace);
// Takes only conditions, layout and workspace, so its effect is confined to the trigger marks; the
// values themselves are left for their owner to reset.
void ResetTriggerConditions(const OffsetPtr<ConditionConstant>* conditions, std::uint32_t count, const ValueArrayConstant* valuesConstant,
                            StateMachineWorkspace& workspace);

// Evaluation.
void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output,
                          StateMachineMemory& memory, StateMachineWorkspace& workspace);
// One side's state: its blend trees, clip playables, time and duration.
void EvaluateState(const ValueArrayConstant* valuesConstant, const StateConstant& state, const StateMachineInput& input, StateMachineOutput& output,
                   StateMachineMemory& memory, const StateOutput& stateOutput, StateWorkspace& stateWorkspace, bool current, bool startFromRequest);
// Weights the side's clip playables from the state's trees; the state's duration in seconds.
float DoBlendTreeEvaluation(const StateConstant& state, const StateOutput& stateOutput, StateWorkspace& stateWorkspace,
                            const ValueArrayConstant* valuesConstant, const StateMachineInput& input, bool current);
// Builds the state mixers of one side, replacing what the side held.
void StartState(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output, StateMachineMemory& memory,
                bool current);
// Moves the next side to the current side after a finished transition.
void EndTransition(const StateMachineInput& input, StateMachineOutput& output, StateMachineMemory& memory, memory::Allocator& alloc);
// Builds the mixer for a single motion set, so starting a state takes one call per set. Release
// the result with DestroyStateMixer and the same allocator.
AnimationMixerPlayable* CreateStateMixer(const StateConstant& state, const StateMachineInput& input, std::uint32_t motionSetIndex,
                                         const dynamic_array<AnimationClipOverride>* clipOverrides, const animation::AnimationSet& set,
                                         memory::Allocator& alloc);
void DestroyStateMixer(AnimationMixerPlayable* mixer, memory::Allocator& alloc);
std::int32_t GetActiveChildCount(const StateMachineOutput& output, const StateMachineMemory& memory, std::uint32_t motionSetIndex, bool current);
// Changes the child playables even though output is const: that const covers the table of mixer
// pointers, not the mixers they point to.
void SetMessageOnChildStates(std::int32_t message, const StateMachineMemory& memory, const StateMachineOutput& output, bool current);
} // namespace statemachine
} // namespace kinetra
