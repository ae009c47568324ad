/*
 * Runs whole evaluations of small state machines and checks what they leave in the memory, in the
 * output messages and in the playable graph under the mixer. A test adds states and transitions,
 * calls Build, then changes parameters or memory and calls Evaluate with a time step. The order
 * matters, because an evaluation carries on from the memory the previous one left. Side 0 of the
 * mixer shows the current state and side 1 the next one, which is how blends and swaps are
 * observed.
 */
#include "Runtime/Animation/Director/AnimationPosePlayable.h"
#include "Runtime/kinetra/statemachine/Tests/StateMachineTestRig.h"

#include <UnitTest++/UnitTest++.h>

using namespace kinetra;
using namespace kinetra::statemachine;
using namespace kinetra::animation;
using namespace statemachinetest;

namespace
{
// A running transition t2 of state 0 towards state 1, begun earlier; state 0 has five
// transitions to state 2 on bools 0 to 4, state 1 one on bool 5 and the any state one on bool 6.
struct InterruptionRig : StateMachineRig
{
    explicit InterruptionRig(std::int32_t interruption)
    {
        AddState(0);
        AddState(1);
        AddState(2);
        // Transition 2 alone leads to state 1, so m_NextStateIndex tells the running transition
        // (1) from one that interrupts it (2).
        for (int i = 0; i < 5; ++i)
            AddTransition(0, i == 2 ? 1 : 2, {Condition(kConditionIf, BoolParam(i))}, 1.0f, 0.0f, 0.0f, false, interruption, true);
        AddTransition(1, 2, {Condition(kConditionIf, BoolParam(5))}, 1.0f);
        AddTransition(-1, 2, {Condition(kConditionIf, BoolParam(6))}, 1.0f);
        Build();
        Evaluate(0.1f);
        SetBool(2, true);
        Evaluate(0.1f);
        // Cleared so that the bool a test sets next is the only one that can cause an
        // interruption.
        SetBool(2, false);
    }
};
} // namespace

SUITE(StateMachineEvaluation)
{
    // With a duration of 0, start and end fall into one Evaluate. The memory names state 1 at
    // once, while the graph catches up an evaluation later, with m_PendingEndTransition bridging
    // the gap.
    TEST_FIXTURE(StateMachineRig, ATransitionOfNoDurationEndsInTheEvaluationThatStartsIt)
    {
        AddState(0);
        AddState(1);
        AddTransition(0, 1, {Condition(kConditionIf, BoolParam(0))}, 0.0f);
        Build();
        Evaluate(0.1f);
        CHECK(SideClip(0, 0) == SetClip(0));
        CHECK_EQUAL(kStateUpdateMessage, output.m_CurrentStateMessage);
        SetBool(0, true);
        Evaluate(0.1f);
        CHECK(!memory->m_InTransition);
        CHECK_EQUAL(1u, memory->m_CurrentStateIndex);
        CHECK(memory->m_PendingEndTransition);
        CHECK_EQUAL(kStateExitMessage, output.m_CurrentStateMessage);
        // This evaluation still shows the last blend; the next one swaps the sides.
        CHECK(SideClip(1, 0) == SetClip(1));
        CHECK_EQUAL(1.0f, mixer->GetInputWeight(1));
        SetBool(0, false);
        Evaluate(0.1f);
        CHECK(!memory->m_PendingEndTransition);
        // The swap has moved the clip of state 1 to side 0 and left side 1 empty.
        CHECK(SideClip(0, 0) == SetClip(1));
        CHECK(GetAnimationInput(mixer, 1) == nullptr);
    }

    TEST_FIXTURE(StateMachineRig, AnExitTimeOvershootPlacesTheDestinationAndTheProgress)
    {
        // A 1 s state moving from 0.85 to 0.95 past an exit time of 0.9: 0.05 normalised, 0.05 s.
        AddState(0);
        AddState(1);
        AddTransition(0, 1, {}, 0.5f, 0.2f, 0.9f, true);
        Build();
        // Planted by hand so that a single 0.1 s step crosses the exit time.
        memory->m_CurrentStatePreviousTime = 0.85f;
        Evaluate(0.1f);
        REQUIRE CHECK(memory->m_InTransition);
        CHECK_EQUAL(1u, memory->m_NextStateIndex);
        // The transition offset of 0.2 plus the overshoot of 0.05.
        CHECK_CLOSE(0.25f, memory->m_NextStatePreviousTime, 1e-5f);
        // Progress is a fraction of the duration: 0.05 / 0.5 = 0.1, which leaves side 0 the weight
        // 0.9 checked below.
        CHECK_CLOSE(0.1f, memory->m_TransitionTime, 1e-5f);
        CHECK_EQUAL(0.9f, memory->m_TransitionStartTime);
        CHECK_EQUAL(kStateEnterMessage, output.m_NextStateMessage);
        CHECK(SideClip(1, 0) == SetClip(1));
        CHECK_CLOSE(0.9f, mixer->GetInputWeight(0), 1e-5f);
        const auto* next = dynamic_cast<AnimationClipPlayable*>(GetAnimationInput(GetAnimationInput(mixer, 1), 0));
        // REQUIRE ends the test on a failure, so a null cast result is not dereferenced below.
        REQUIRE CHECK(next != nullptr);
        CHECK_EQUAL(kStateEnterMessage, next->m_StateMachineMessage);
        CHECK_CLOSE(0.25f, next->m_Time, 1e-5f);
        // The next frame advances the progress by the frame: 0.1 s of a 0.5 duration.
        Evaluate(0.1f);
        // 0.1 + 0.1 / 0.5 = 0.3, while the destination runs on from 0.25 to 0.35.
        CHECK_CLOSE(0.3f, memory->m_TransitionTime, 1e-5f);
        CHECK_CLOSE(0.35f, memory->m_NextStatePreviousTime, 1e-5f);
    }

    // Transition 2 is running. With the source setting, 0 and 1 come before it and may interrupt,
    // 3 and 4 come after it and may not, and the any state transition on bool 6 may. Bool 5
    // belongs to the destination state, so it counts under the destination setting and not under
    // the source one.
    TEST(OrderedSourceInterruptionLetsEarlierCurrentAndAnyStateTransitionsThrough)
    {
        struct Case
        {
            std::int32_t interruption;
            int boolean;
            bool interrupts;
        };
        const Case cases[] = {
            {kInterruptionSource, 0, true},  {kInterruptionSource, 1, true},  {kInterruptionSource, 6, true},
            {kInterruptionSource, 3, false}, {kInterruptionSource, 4, false}, {kInterruptionSource, 5, false},
            {kInterruptionNone, 0, false},   {kInterruptionNone, 6, false},   {kInterruptionDestination, 5, true},
        };
        for (const Case& c : cases)
        {
            // A new rig for each case, since an interruption rewrites the memory the next case
            // would start from.
            InterruptionRig rig(c.interruption);
            REQUIRE CHECK(rig.memory->m_InTransition);
            REQUIRE CHECK_EQUAL(2, rig.memory->m_TransitionIndex);
            rig.SetBool(c.boolean, true);
            rig.Evaluate(0.1f);
            CHECK_EQUAL(c.interrupts, rig.output.m_Interrupted);
            CHECK_EQUAL(c.interrupts ? 2u : 1u, rig.memory->m_NextStateIndex);
            // An interrupted blend is frozen on the current side.
            CHECK_EQUAL(c.interrupts, dynamic_cast<AnimationPosePlayable*>(GetAnimationInput(rig.mixer, 0)) != nullptr);
        }
    }

    // The step from 0 to 0.6 passes the exit time of 0.5, yet no transition starts without a
    // player. A requested state change is still carried out.
    TEST_FIXTURE(StateMachineRig, WithoutABehaviourPlayerOnlyTimeAndRequestsAdvance)
    {
        AddState(0);
        AddState(1);
        AddTransition(0, 1, {}, 0.25f, 0.0f, 0.5f, true);
        Build();
        input.m_BehaviourPlayer = nullptr;
        Evaluate(0.6f);
        CHECK(!memory->m_InTransition);
        CHECK_CLOSE(0.6f, memory->m_CurrentStatePreviousTime, 1e-6f);
        memory->m_ActiveGotoState = true;
        request.m_StateID = StateName(1);
        request.m_TransitionDuration = 0.5f;
        Evaluate(0.1f);
        CHECK(memory->m_InTransition);
        CHECK(memory->m_InDynamicTransition);
        CHECK_EQUAL(1u, memory->m_NextStateIndex);
        // The request is used up by the evaluation that starts it, so it does not start again.
        CHECK(!memory->m_ActiveGotoState);
    }

    // A missing clip leaves an empty input instead of shifting the later ones: clip 2 stays at
    // input 2, where its weight is expected.
    TEST_FIXTURE(StateMachineRig, AStateWhoseMiddleClipIsMissingKeepsItsInputsInLeafOrder)
    {
        set->m_ClipConstant[1].m_AnimationClip = nullptr;
        const float thresholds[3] = {0, 1, 2};
        std::vector<BlendTreeNodeConstant*> nodes(4);
        const std::uint32_t children[3] = {1, 2, 3};
        // The root is node 0 and its children are nodes 1 to 3, whose clip indices are 0 to 2.
        nodes[0] = animation::CreateBlendTreeNodeConstant(kFloatParam, 3, children, thresholds, alloc);
        for (std::uint32_t i = 0; i < 3; ++i)
            nodes[i + 1] = animation::CreateBlendTreeNodeConstant(i, 1.0f, false, 0.0f, alloc);
        AddStateTree(animation::CreateBlendTreeConstant(nodes.data(), 4, alloc));
        Build();
        // The parameter sits on the last threshold, so the third child takes the full weight.
        parameters->m_FloatValues[0] = 2.0f;
        Evaluate(0.1f);
        Playable* side = GetAnimationInput(mixer, 0);
        REQUIRE CHECK_EQUAL(3u, side->GetInputs().size());
        CHECK(GetAnimationInput(side, 1) == nullptr);
        CHECK(SideClip(0, 2) == SetClip(2));
        CHECK_EQUAL(1.0f, side->GetInputWeight(2));
        CHECK_EQUAL(0.0f, side->GetInputWeight(1));
    }

    TEST_FIXTURE(StateMachineRig, AMemoryThatDoesNotFitItsConstantStartsOver)
    {
        AddState(0);
        AddState(1);
        AddState(2);
        AddTransition(0, 1, {Condition(kConditionIf, BoolParam(0))}, 0.5f);
        Build(1);
        // State 9 of three and transition 4 of one are both out of range, which makes the memory
        // invalid for this constant.
        memory->m_CurrentStateIndex = 9;
        memory->m_TransitionIndex = 4;
        memory->m_InTransition = true;
        CHECK(!IsValidStateMachineMemory(*constant, *memory));
        Evaluate(0.1f);
        // The restart lands in state 1, the state given to Build, and not in state 0.
        CHECK_EQUAL(1u, memory->m_CurrentStateIndex);
        CHECK(!memory->m_InTransition);
        CHECK_EQUAL(-1, memory->m_TransitionIndex);
        CHECK(SideClip(0, 0) == SetClip(1));
    }

    TEST_FIXTURE(StateMachineRig, ASenderDisabledWhileASelectorIsEnteredStopsTheEvaluation)
    {
        AddState(0);
        AddState(1);
        selectorTransitions.push_back(CreateSelectorTransitionConstant(nullptr, 0, 1, alloc));
        selectors.push_back(CreateSelectorStateConstant(&selectorTransitions[0], 1, 0x77, true, alloc));
        AddTransition(0, kSelectorStateEncoding, {Condition(kConditionIf, BoolParam(0))}, 0.5f);
        Build();
        Evaluate(0.1f);
        SetBool(0, true);
        // The first message sent is the one for entering the selector, so the sender goes disabled
        // in the middle of starting the transition.
        player.m_DisableAfter = 1;
        Evaluate(0.1f);
        CHECK(memory->m_InTransition);
        // EvaluateSelectors gives 0 for a disabled sender, and EvaluateTransitions returns before
        // it stores the transition index. That is why m_InTransition is already true while the
        // index is still -1.
        CHECK_EQUAL(0u, memory->m_NextStateIndex);
        CHECK_EQUAL(-1, memory->m_TransitionIndex);
        CHECK(GetAnimationInput(mixer, 1) == nullptr);
    }
}
