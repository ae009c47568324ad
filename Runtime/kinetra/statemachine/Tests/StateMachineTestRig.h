/*
 * The constructor makes the parameter table, its values and a set of short clips, so a test only
 * has to describe the machine itself. States and transitions gather in plain vectors until Build
 * turns them into the constant, then derives the memory, workspace and mixer from it. Evaluate may
 * only follow Build, because it dereferences objects that are null before then. Between
 * evaluations a test changes parameters or the request in place, and reads the result off the
 * mixer tree. Nearly everything comes from one allocator, and the destructor hands it back.
 */
#pragma once
// A state machine under test: parameters (float, int, bools and a trigger),
// states that each play one clip (or nothing), transitions and selectors
// added by the test, the mixers of one motion set, and one evaluation call.
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/Director/testing/RecordingBehaviourPlayer.h"
#include "Runtime/kinetra/animation/AnimationSet.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"
#include "Runtime/kinetra/statemachine/Tests/ControllerTestClips.h"

#include <vector>

namespace statemachinetest
{
// Parameter slots: float 0, int 0, bools 0 to 7, trigger at bool slot 8.
const std::uint32_t kFloatParam = 0x3001;
const std::uint32_t kIntParam = 0x3002;
const std::uint32_t kTriggerParam = 0x3003;
// Ids run from 0x3100 for bool 0 to 0x3107 for bool 7, clear of the three single ids above.
inline std::uint32_t BoolParam(int i) { return 0x3100 + std::uint32_t(i); }
// Hashes of state i.
inline std::uint32_t StateName(int i) { return 0x4000 + std::uint32_t(i); }

struct StateMachineRig : ControllerClipFixture
{
    // Bound to the base fixture's allocator. The base is destroyed after this struct, so the
    // allocator still lives while the destructor below runs, and the clips' curves are freed only
    // after that.
    kinetra::memory::KinetraAllocator& alloc = clipAlloc;
    kinetra::ValueArrayConstant* values = nullptr;
    kinetra::ValueArray* parameters = nullptr;
    kinetra::animation::AnimationSet* set = nullptr;
    std::vector<kinetra::statemachine::ConditionConstant*> conditions;
    std::vector<kinetra::statemachine::TransitionConstant*> transitions;
    std::vector<kinetra::statemachine::SelectorTransitionConstant*> selectorTransitions;
    std::vector<kinetra::statemachine::SelectorStateConstant*> selectors;
    std::vector<kinetra::animation::BlendTreeConstant*> trees;
    // Holds what a state needs until Build, since a state constant is created with its whole
    // transition array at once and transitions may be added in any order.
    struct StatePlan
    {
        std::vector<kinetra::statemachine::TransitionConstant*> transitions;
        kinetra::animation::BlendTreeConstant* tree = nullptr;
        float speed = 1.0f;
    };
    // The position here is the state's number: AddState returns it, AddTransition takes it as
    // source, and StateName turns it into the id. A test can still change a plan's speed before
    // Build.
    std::vector<StatePlan> plans;
    std::vector<kinetra::statemachine::TransitionConstant*> anyState;
    std::vector<kinetra::statemachine::StateConstant*> states;
    kinetra::statemachine::StateMachineConstant* constant = nullptr;
    kinetra::statemachine::StateMachineMemory* memory = nullptr;
    kinetra::statemachine::StateMachineOutput output;
    kinetra::statemachine::StateMachineWorkspace* workspace = nullptr;
    // One flag per bool slot, eight bools plus the trigger. The length must match the count of 9
    // that Build gives the workspace.
    std::uint8_t triggerFlags[9] = {};
    AnimationMixerPlayable* mixer = nullptr;
    kinetra::animation::GotoStateInfo request;
    RecordingBehaviourPlayer player;
    kinetra::statemachine::StateMachineInput input;

    // Clip i of the set lasts one second; a state given clip -1 plays nothing.
    explicit StateMachineRig(int clipCount = 4)
    {
        // Eleven entries: one float, one int, eight bools and the trigger. An entry's index
        // differs from its slot among the bools: bool 3 is entry 5 here but m_BoolValues[3].
        std::uint32_t types[11] = {kinetra::kValueFloat, kinetra::kValueInt};
        for (int i = 0; i < 8; ++i)
            types[2 + i] = kinetra::kValueBool;
        types[10] = kinetra::kValueTrigger;
        values = kinetra::CreateValueArrayConstant(types, 11, alloc);
        values->m_ValueArray[0].m_ID = kFloatParam;
        values->m_ValueArray[1].m_ID = kIntParam;
        for (int i = 0; i < 8; ++i)
            values->m_ValueArray[2 + i].m_ID = BoolParam(i);
        values->m_ValueArray[10].m_ID = kTriggerParam;
        parameters = kinetra::CreateValueArray(values, alloc);
        set = kinetra::animation::CreateAnimationSet(std::uint32_t(clipCount), 1, 0, alloc);
        for (int i = 0; i < clipCount; ++i)
            set->m_ClipConstant[i].m_AnimationClip = MakeClip(1, 1.0f);
    }

    ~StateMachineRig()
    {
        // The mixer exists only once Build has run, so a rig that was never built skips this step.
        if (mixer != nullptr)
            kinetra::statemachine::DestroyStateMixer(mixer, alloc);
        // From here things go before what they were created from: workspace and memory before the
        // machine constant, that before its states, states before their transitions and trees, and
        // transitions before their conditions.
        kinetra::statemachine::DestroyStateMachineWorkspace(workspace, alloc);
        kinetra::statemachine::DestroyStateMachineMemory(memory, alloc);
        kinetra::statemachine::DestroyStateMachineConstant(constant, alloc);
        for (auto* s : states)
            kinetra::statemachine::DestroyStateConstant(s, alloc);
        for (auto* t : transitions)
            kinetra::statemachine::DestroyTransitionConstant(t, alloc);
        for (auto* t : selectorTransitions)
            kinetra::statemachine::DestroySelectorTransitionConstant(t, alloc);
        for (auto* s : selectors)
            kinetra::statemachine::DestroySelectorStateConstant(s, alloc);
        for (auto* c : conditions)
            kinetra::statemachine::DestroyConditionConstant(c, alloc);
        for (auto* t : trees)
            kinetra::animation::DestroyBlendTreeConstant(t, alloc);
        kinetra::animation::DestroyAnimationSet(set, alloc);
        kinetra::DestroyValueArray(parameters, alloc);
        kinetra::DestroyValueArrayConstant(values, alloc);
    }

    // Returns the state's number, counting from 0, so the first state added is the one Build
    // starts in by default. A negative clip leaves the tree null.
    int AddState(int clip)
    {
        StatePlan plan;
        if (clip >= 0)
        {
            plan.tree = kinetra::animation::CreateBlendTreeConstant(std::uint32_t(clip), alloc);
            trees.push_back(plan.tree);
        }
        plans.push_back(plan);
        return int(plans.size() - 1);
    }
    // The rig takes over the tree and destroys it with its own allocator, so create it from alloc,
    // pass it in once and don't destroy it in the test.
    int AddStateTree(kinetra::animation::BlendTreeConstant* tree)
    {
        trees.push_back(tree);
        StatePlan plan;
        plan.tree = tree;
        plans.push_back(plan);
        return int(plans.size() - 1);
    }

    // The rig keeps the condition for release, so the test must not destroy the returned pointer.
    kinetra::statemachine::ConditionConstant* Condition(std::uint32_t mode, std::uint32_t id, float threshold = 0.0f)
    {
        conditions.push_back(kinetra::statemachine::CreateConditionConstant(mode, id, threshold, alloc));
        return conditions.back();
    }

    // A transition of the given source state (-1: any state) on a list of conditions.
    kinetra::statemachine::TransitionConstant* AddTransition(int from, std::uint32_t to, std::vector<kinetra::statemachine::ConditionConstant*> list,
                                                             float duration, float offset = 0.0f, float exitTime = 0.0f, bool hasExitTime = false,
                                                             std::int32_t interruption = kinetra::statemachine::kInterruptionNone,
                                                             bool ordered = false, bool fixedDuration = false)
    {
        auto* t = kinetra::statemachine::CreateTransitionConstant(list.data(), std::uint32_t(list.size()), to, duration, offset, exitTime, hasExitTime,
                                                                  fixedDuration, interruption, ordered, false, 0, 0, 0, alloc);
        // This list is for ownership; the push below records the source, which decides where Build
        // passes the transition.
        transitions.push_back(t);
        (from < 0 ? anyState : plans[size_t(from)].transitions).push_back(t);
        return t;
    }

    // Call once, after the last state and transition: later additions don't reach the constant,
    // and a second call would append every state again.
    void Build(std::uint32_t defaultState = 0)
    {
        for (size_t i = 0; i < plans.size(); ++i)
        {
            StatePlan& plan = plans[i];
            kinetra::animation::BlendTreeConstant* motion = plan.tree;
            // One id serves for all three hashes of the state, so state 2 is 0x4002 under each of
            // them.
            const std::uint32_t id = StateName(int(i));
            states.push_back(kinetra::statemachine::CreateStateConstant(plan.transitions.data(), std::uint32_t(plan.transitions.size()), plan.speed, 0,
                                                                        false, true, false, 0, 0.0f, 0, &motion, 1, id, id, id, 0, true, alloc));
        }
        constant = kinetra::statemachine::CreateStateMachineConstant(states.data(), std::uint32_t(states.size()), defaultState, anyState.data(),
                                                                    std::uint32_t(anyState.size()), selectors.data(), std::uint32_t(selectors.size()),
                                                                    1, alloc);
        // Memory and workspace are both created from the constant, so they must follow it.
        memory = kinetra::statemachine::CreateStateMachineMemory(*constant, alloc);
        workspace = kinetra::statemachine::CreateStateMachineWorkspace(*constant, 8, alloc);
        workspace->m_ValuesConstant = values;
        workspace->m_TriggerResetFlags = triggerFlags;
        workspace->m_TriggerResetFlagCount = 9;
        mixer = CreateAnimationPlayable<AnimationMixerPlayable>(alloc);
        // The output sees the single mixer member as an array of one. This and the input pointers
        // below aim into the rig itself, so it must stay at one address after Build.
        output.m_StateMachineMixers = &mixer;
        input.m_AnimationSet = set;
        input.m_Values = parameters;
        input.m_GotoStateInfo = &request;
        input.m_BehaviourPlayer = &player;
        input.m_Allocator = &alloc;
        input.m_FirstEval = 2;
    }

    // Only the time step is set here. Memory, output and workspace carry over, so repeated calls
    // advance the same machine.
    void Evaluate(float deltaTime)
    {
        input.m_DeltaTime = deltaTime;
        kinetra::statemachine::EvaluateStateMachine(*constant, input, output, *memory, *workspace);
    }

    // The index is not checked. Slots 0 to 7 are the bools, and SetBool(8, true) sets the trigger.
    void SetBool(int i, bool value) { parameters->m_BoolValues[i] = value; }

    // The clip the side's state mixer plays at a port, null for none.
    AnimationClip* SideClip(int side, int port) const
    {
        // Goes two levels down, from the top mixer to the side's mixer to the port. The cast gives
        // null for an empty port or a playable that isn't a clip.
        const AnimationClipPlayable* clip = dynamic_cast<AnimationClipPlayable*>(GetAnimationInput(GetAnimationInput(mixer, side), port));
        return clip != nullptr ? clip->GetClip() : nullptr;
    }
    // The same pointer the set holds, so a test can compare it directly with SideClip.
    AnimationClip* SetClip(int index) const { return set->m_ClipConstant[index].m_AnimationClip; }
};
} // namespace statemachinetest
