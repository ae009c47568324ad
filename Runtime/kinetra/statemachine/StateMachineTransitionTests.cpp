/*
 * Checks the building blocks of a transition one at a time: exit times, conditions, interruption
 * order, selector walks and trigger marking. Most tests call the functions directly with the rig's
 * parameter values and read the result from the output struct, the memory or the trigger flags.
 * Messages sent on the way are collected by the rig's player, which can also disable the sender
 * after a given number of them. The last test runs whole evaluations, because restarting a state
 * shows only over several frames.
 */
#include "Runtime/kinetra/statemachine/Tests/StateMachineTestRig.h"

#include <UnitTest++/UnitTest++.h>
#include <cmath>
#include <limits>

using namespace kinetra;
using namespace kinetra::statemachine;
using namespace statemachinetest;

SUITE(StateMachineTransitionTests)
{
    // Exit times up to 1 are compared within the loop, so 0.75 fires from 0.7 to 0.8 and again
    // from 1.7 to 1.8. Above 1 they are compared with the full time: 1.5 fires from 1.4 to 1.6 but
    // not from 2.4 to 2.6.
    TEST_FIXTURE(StateMachineRig, ExitTimesFireOncePerLoopOrOnceAboveOne)
    {
        struct Case
        {
            float exitTime, previous, current;
            bool fires;
            float overshoot;
        };
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // The three rows from 0.95 to 1.05 cross the loop end. 0.98 is met before it (overshoot
        // 0.07), 0.02 after it (0.03), and 0.1 is not reached yet.
        const Case cases[] = {
            {0.75f, 0.7f, 0.8f, true, 0.05f},   {0.75f, 1.7f, 1.8f, true, 0.05f},  {0.1f, 0.95f, 1.05f, false, 0.0f},
            {0.98f, 0.95f, 1.05f, true, 0.07f}, {0.02f, 0.95f, 1.05f, true, 0.03f}, {1.5f, 1.4f, 1.6f, true, 0.1f},
            {1.5f, 2.4f, 2.6f, false, 0.0f},    {0.5f, 0.1f, 0.2f, false, 0.0f},    {nan, 0.1f, 2.0f, false, 0.0f},
        };
        for (const Case& c : cases)
        {
            TransitionConstant* transition = AddTransition(-1, 0, {}, 0.0f, 0.0f, c.exitTime, true);
            // The current time comes before the previous one here, the reverse of the order in
            // Case.
            TransitionInput in{parameters, c.current, c.previous};
            TransitionOutput out;
            TransitionMemory mem{values, false};
            EvaluateTransition(*transition, in, out, mem, nullptr);
            CHECK_EQUAL(c.fires, out.m_DoTransition);
            // Checked for rows that do not fire too: the overshoot must then be 0.
            CHECK_CLOSE(c.overshoot, out.m_NextStateStartTime, 1e-5f);
        }
        // Without exit time a transition needs a condition.
        TransitionConstant* bare = AddTransition(-1, 0, {}, 0.0f);
        TransitionOutput out;
        EvaluateTransition(*bare, TransitionInput{parameters, 0.5f, 0.4f}, out, TransitionMemory{values, false}, nullptr);
        CHECK(!out.m_DoTransition);
    }

    // Ints can be compared for order and equality, floats for order alone, and bools and triggers
    // take just the two If modes. A mode that does not suit the kind, an unknown mode or an
    // unknown parameter makes the condition false and is not an error.
    TEST_FIXTURE(StateMachineRig, ConditionsCompareByParameterKind)
    {
        parameters->m_IntValues[0] = 3;
        parameters->m_FloatValues[0] = 0.5f;
        parameters->m_BoolValues[0] = true;
        struct Case
        {
            std::uint32_t mode, id;
            float threshold;
            bool holds;
        };
        const Case cases[] = {
            {kConditionGreater, kIntParam, 3, false},    {kConditionEquals, kIntParam, 3, true},   {kConditionNotEqual, kIntParam, 3, false},
            {kConditionLess, kIntParam, 4, true},        {kConditionIf, kIntParam, 0, false},      {kConditionGreater, kFloatParam, 0.25f, true},
            {kConditionEquals, kFloatParam, 0.5f, false}, {kConditionIf, BoolParam(0), 0, true},   {kConditionIfNot, BoolParam(0), 0, false},
            {kConditionGreater, BoolParam(0), 0, false}, {kConditionIf, 0x9999, 0, false},         {kConditionExitTime, kIntParam, 3, false},
            {kConditionModeNone, kIntParam, 3, false},   {42, kIntParam, 3, false},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.holds, EvaluateCondition(*Condition(c.mode, c.id, c.threshold), values, parameters));
        // Comparisons with NaN are false, so neither Greater nor Less may hold.
        parameters->m_FloatValues[0] = std::numeric_limits<float>::quiet_NaN();
        CHECK(!EvaluateCondition(*Condition(kConditionGreater, kFloatParam, 0.0f), values, parameters));
        CHECK(!EvaluateCondition(*Condition(kConditionLess, kFloatParam, 0.0f), values, parameters));
        // Mode 5 keeps neither the parameter nor the threshold.
        ConditionConstant* exitTime = Condition(kConditionExitTime, kIntParam, 3);
        CHECK_EQUAL(0u, exitTime->m_EventID);
        CHECK_EQUAL(0.0f, exitTime->m_EventThreshold);
    }

    // The two lookups are inverses: the current state has index 2 in the destination-then-source
    // list, and index 2 of that list gives the current state. A source that is not in the list
    // gives -1, and an unknown setting such as 7 has an empty list.
    TEST(InterruptionSourcesExamineTheirListsInOrder)
    {
        CHECK_EQUAL(-1, GetTransitionSourceIndex(kInterruptionSource, kTransitionSourceNextState));
        CHECK_EQUAL(1, GetTransitionSourceIndex(kInterruptionSource, kTransitionSourceCurrentState));
        CHECK_EQUAL(2, GetTransitionSourceIndex(kInterruptionDestinationThenSource, kTransitionSourceCurrentState));
        CHECK_EQUAL(-1, GetTransitionSourceIndex(kInterruptionNone, kTransitionSourceAnyState));
        CHECK_EQUAL(kTransitionSourceCurrentState, GetTransitionSource(kInterruptionDestinationThenSource, 2));
        CHECK_EQUAL(kTransitionSourceNextState, GetTransitionSource(kInterruptionSourceThenDestination, 2));
        CHECK_EQUAL(0, GetTransitionInterruptionSourceCount(7));
        CHECK_EQUAL(3, GetTransitionInterruptionSourceCount(kInterruptionSourceThenDestination));
    }

    // Walks entry selector 0 to exit selector 1 to state 2, then breaks the walk in different
    // ways. Since 0 is also a valid state index, the result alone does not tell a lost walk from
    // one that reached state 0.
    TEST_FIXTURE(StateMachineRig, SelectorsFollowChainsConsumeTriggersAndEndAtStateZeroWhenLost)
    {
        AddState(0);
        AddState(1);
        AddState(2);
        // Selector 0 (entry): on the trigger to selector 1, else no way out. Selector 1 (exit): always to state 2.
        ConditionConstant* onTrigger = Condition(kConditionIf, kTriggerParam);
        selectorTransitions.push_back(CreateSelectorTransitionConstant(&onTrigger, 1, kSelectorStateEncoding + 1, alloc));
        selectors.push_back(CreateSelectorStateConstant(&selectorTransitions[0], 1, 0x51, true, alloc));
        selectorTransitions.push_back(CreateSelectorTransitionConstant(nullptr, 0, 2, alloc));
        selectors.push_back(CreateSelectorStateConstant(&selectorTransitions[1], 1, 0x52, false, alloc));
        Build();
        CHECK(IsValidStateMachineConstant(*constant));

        parameters->m_BoolValues[8] = true;
        CHECK_EQUAL(2u, EvaluateSelectors(*constant, values, parameters, kSelectorStateEncoding, input, *memory, *workspace));
        // The walk marks the trigger for a later reset and leaves its value alone, which is why
        // the test clears the value itself further down.
        CHECK_EQUAL(1u, unsigned(triggerFlags[8]));
        // The default 1, plus 2 for the entry selector and 4 for the exit selector.
        CHECK_EQUAL(7u, memory->m_TransitionType);
        REQUIRE CHECK_EQUAL(2u, player.m_Messages.size());
        CHECK_EQUAL(0x51u, player.m_Messages[0].fullPathID);
        CHECK_EQUAL(static_cast<int>(kinetra::statemachine::kStateMachineEnter), player.m_Messages[0].message);
        CHECK_EQUAL(static_cast<int>(kinetra::statemachine::kStateMachineExit), player.m_Messages[1].message);

        parameters->m_BoolValues[8] = false;
        // With the trigger off, selector 0 has no transition that holds.
        CHECK_EQUAL(0u, EvaluateSelectors(*constant, values, parameters, kSelectorStateEncoding, input, *memory, *workspace));
        // A selector past the array, none, and a state past the states all end at 0.
        CHECK_EQUAL(0u, EvaluateSelectors(*constant, values, parameters, kSelectorStateEncoding + 9, input, *memory, *workspace));
        CHECK_EQUAL(0u, EvaluateSelectors(*constant, values, parameters, 0xFFFFFFFFu, input, *memory, *workspace));
        CHECK_EQUAL(0u, EvaluateSelectors(*constant, values, parameters, 17, input, *memory, *workspace));
        // A plain state in range is returned as it is, without visiting a selector.
        CHECK_EQUAL(1u, EvaluateSelectors(*constant, values, parameters, 1, input, *memory, *workspace));

        // A sender disabled by the enter message stops the walk.
        player.m_Messages.clear();
        // The entry message is the first one, so selector 1 is not reached and its exit message is
        // not sent.
        player.m_DisableAfter = 1;
        parameters->m_BoolValues[8] = true;
        CHECK_EQUAL(0u, EvaluateSelectors(*constant, values, parameters, kSelectorStateEncoding, input, *memory, *workspace));
        CHECK_EQUAL(1u, player.m_Messages.size());
    }

    // Selectors 0 and 1 lead to each other without conditions. The walk gives up after three
    // rounds, one more than there are selectors, and returns 0.
    TEST_FIXTURE(StateMachineRig, SelectorsNamingEachOtherEndAfterTheirCountOfHops)
    {
        AddState(0);
        selectorTransitions.push_back(CreateSelectorTransitionConstant(nullptr, 0, kSelectorStateEncoding + 1, alloc));
        selectorTransitions.push_back(CreateSelectorTransitionConstant(nullptr, 0, kSelectorStateEncoding, alloc));
        selectors.push_back(CreateSelectorStateConstant(&selectorTransitions[0], 1, 1, true, alloc));
        selectors.push_back(CreateSelectorStateConstant(&selectorTransitions[1], 1, 2, true, alloc));
        Build();
        // No messages are wanted here, so the hop limit is the one thing that can end the walk.
        player.m_HasBehaviours = false;
        CHECK_EQUAL(0u, EvaluateSelectors(*constant, values, parameters, kSelectorStateEncoding, input, *memory, *workspace));
    }

    // The trigger lives in slot 8. With a flag count of 8 that slot is just outside and must stay
    // untouched; with 9 it is the last valid one.
    TEST_FIXTURE(StateMachineRig, TriggersAreMarkedOnlyForIfConditionsInsideTheFlagArray)
    {
        ConditionConstant* list[3] = {Condition(kConditionIf, kTriggerParam), Condition(kConditionIfNot, kTriggerParam),
                                      Condition(kConditionIf, BoolParam(1))};
        OffsetPtr<ConditionConstant> pointers[3];
        for (int i = 0; i < 3; ++i)
            pointers[i] = list[i];
        StateMachineWorkspace short_;
        // Nine bytes even while the count says 8, so that a write past the count would show up in
        // the check.
        std::uint8_t flags[9] = {};
        short_.m_TriggerResetFlags = flags;
        short_.m_TriggerResetFlagCount = 8;
        ResetTriggerConditions(pointers, 3, values, short_);
        for (std::uint8_t flag : flags)
            CHECK_EQUAL(0u, unsigned(flag));
        short_.m_TriggerResetFlagCount = 9;
        ResetTriggerConditions(pointers, 3, values, short_);
        CHECK_EQUAL(1u, unsigned(flags[8]));
        // Bool 1 is used by an If condition as well, but it is not a trigger and so is not marked.
        CHECK_EQUAL(0u, unsigned(flags[1]));
    }

    // An any-state transition whose condition keeps holding: once in its
    // destination it fires again only when it may go to its own state.
    TEST(AnyStateTransitionToTheCurrentState_FiresOnlyWhenItMayRestartIt)
    {
        for (const bool canTransitionToSelf : {false, true})
        {
            StateMachineRig rig;
            rig.AddState(0);
            rig.AddState(1);
            TransitionConstant* any = rig.AddTransition(-1, 1, {rig.Condition(kConditionIf, BoolParam(0))}, 0.25f);
            any->m_CanTransitionToSelf = canTransitionToSelf;
            rig.Build();
            rig.SetBool(0, true);
            // The state is looked at after each evaluation, so the loop stops at the one that ends
            // the blend, before the bool can start another. Ten frames cap the wait; the blend
            // itself lasts 0.25.
            for (int frame = 0; frame < 10 && (rig.memory->m_InTransition || rig.memory->m_CurrentStateIndex != 1);
                 ++frame)
                rig.Evaluate(0.1f);
            REQUIRE CHECK_EQUAL(1u, rig.memory->m_CurrentStateIndex);
            REQUIRE CHECK(!rig.memory->m_InTransition);

            int restarts = 0;
            // Kept from frame to frame to show that the time grows and is not set back by a hidden
            // restart.
            float time = rig.memory->m_CurrentStatePreviousTime;
            for (int frame = 0; frame < 5; ++frame)
            {
                rig.Evaluate(0.1f);
                if (rig.memory->m_InTransition)
                    ++restarts;
                // Left alone, the state's time runs on.
                else if (!canTransitionToSelf)
                    CHECK(rig.memory->m_CurrentStatePreviousTime > time);
                time = rig.memory->m_CurrentStatePreviousTime;
            }
            CHECK_EQUAL(canTransitionToSelf, restarts > 0);
            // A restart leads back to state 1, so the index is the same in both cases.
            CHECK_EQUAL(1u, rig.memory->m_CurrentStateIndex);
        }
    }
}
