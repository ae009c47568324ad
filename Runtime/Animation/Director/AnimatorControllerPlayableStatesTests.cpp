/*
 * Checks what a controller playable reports about its current state, next state and transition,
 * and which requests to go to a state it takes or refuses. A small controller built by hand is
 * written out as an asset, read back into a controller object and handed to a playable, so loading
 * is part of every fixture-based test. SetTrigger and GotoState only leave a request behind;
 * UpdateGraph acts on it, so tests look at the stored request before an update and at the reported
 * transition after one.
 */
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/testing/ControllerTestAsset.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/generic/Crc32.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"
#include "Runtime/kinetra/statemachine/StateMachineMemory.h"

#include <UnitTest++/UnitTest++.h>

#include <limits>
#include <string>

namespace
{
std::uint32_t Hash(const char* text)
{
    return kinetra::processCRC32(text);
}

// The playable's interface takes and reports hashes as int while the constants store them
// unsigned. The bits are the same, so a hash of 0x80000000 or more shows up negative but still
// matches.
int Id(const char* text)
{
    return int(Hash(text));
}

const float kMinusInfinity = -std::numeric_limits<float>::infinity();

// One state machine, Idle (default, looping, speed 1.5, tag "Calm") and Run,
// with Idle -> Run on the trigger Go over half a second. Layer 0 runs it;
// layer 1 is synchronized to it (motion set 1).
struct StatesConstant
{
    StatesConstant() : allocator(4096)
    {
        using namespace kinetra;
        const std::uint32_t types[1] = {kValueTrigger};
        ValueArrayConstant* values = CreateValueArrayConstant(types, 1, allocator);
        // The parameter is tied to the transition's condition by this ID alone, so both have to
        // hash the same text.
        values->m_ValueArray[0].m_ID = Hash("Go");
        ValueArray* defaults = CreateValueArray(values, allocator);

        statemachine::ConditionConstant* go = statemachine::CreateConditionConstant(statemachine::kConditionIf, Hash("Go"), 0.0f, allocator);
        // The 1 after the condition count is the destination, an index into the states array
        // below. The three hashes come back from the transition query as full path, name and user
        // name, in that order.
        statemachine::TransitionConstant* toRun =
            statemachine::CreateTransitionConstant(&go, 1, 1, 0.5f, 0.0f, 0.0f, false, true, statemachine::kInterruptionNone, true, false,
                                                   Hash("Base.Idle -> Base.Run"), Hash("Idle -> Run"), Hash("Sprint"), allocator);
        // Order matters: index 0 is the default state and index 1 is where toRun leads. The last
        // flag is the loop flag, true for Idle and false for Run, which the tests read back as
        // m_Loop 1 and 0.
        statemachine::StateConstant* states[2] = {
            statemachine::CreateStateConstant(&toRun, 1, 1.5f, 0, true, true, false, 0, 0.0f, 0, nullptr, 0, Hash("Idle"), Hash("Base.Idle"),
                                              Hash("Base.Idle"), Hash("Calm"), true, allocator),
            statemachine::CreateStateConstant(nullptr, 0, 1.0f, 0, true, true, false, 0, 0.0f, 0, nullptr, 0, Hash("Run"), Hash("Base.Run"),
                                              Hash("Base.Run"), 0, false, allocator)};
        statemachine::StateMachineConstant* machine = statemachine::CreateStateMachineConstant(states, 2, 0, nullptr, 0, nullptr, 0, 2, allocator);
        // Both layers name machine 0 and differ only in the second argument, the motion set. That
        // is what makes layer 1 a synchronized layer, one that refuses state requests of its own.
        animation::LayerConstant* layers[2] = {animation::CreateLayerConstant(0, 0, allocator), animation::CreateLayerConstant(0, 1, allocator)};
        constant = animation::CreateControllerConstant(2, layers, 1, &machine, values, defaults, allocator);
    }

    // The whole constant tree is taken from this allocator and nothing is freed singly, so
    // constant must not be used beyond this struct's life.
    kinetra::memory::ChainedAllocator allocator;
    kinetra::animation::ControllerConstant* constant = nullptr;
};

struct StatesFixture : TestFixtureBase
{
    StatesFixture()
    {
        lists.clips.push_back(NewTestObject<AnimationClip>(true)->GetInstanceID());
        // Lets state hashes be turned back into text: GetAnimatorStateName answers "Base.Idle" and
        // "Base.Run" from these entries.
        for (const char* name : {"Go", "Idle", "Run", "Base.Idle", "Base.Run"})
            lists.tos.push_back({Hash(name), name});
        AnimatorController* controller = NewTestObject<AnimatorController>(true);
        controllertest::ReadObjectStream(*controller, controllertest::WriteControllerAsset(false, "States", 4096, built.constant, lists), false);
        controller->AwakeFromLoad(kAwakeLoadedFromFile);
        playable.SetAnimatorController(controller);
    }
    ~StatesFixture() override
    {
        // Runs before the members and the base fixture are torn down, so the playable lets go of
        // the controller while that object still exists.
        playable.SetAnimatorController(nullptr);
    }

    // Shows what a GotoState call has stored for the layer. The index is not checked, so only 0
    // and 1 may be asked for.
    const kinetra::animation::GotoStateInfo& Request(int layer) const
    {
        return playable.GetMemory().m_ControllerInput->m_GotoStateInfos[layer];
    }
    bool RequestActive(int layer) const
    {
        return playable.GetStateMachineMemory(layer)->m_ActiveGotoState;
    }

    StatesConstant built;
    controllertest::ControllerAssetLists lists;
    AnimatorControllerPlayable playable;
};
} // namespace

SUITE(AnimatorControllerPlayableStates)
{
// No update runs here: the default state is already current once the controller has been set.
TEST_FIXTURE(StatesFixture, CurrentState_IsDescribedAndNamed_NextAndTransitionOnlyWhileTransitioning)
{
    AnimatorStateInfo info;
    REQUIRE CHECK(playable.GetAnimatorStateInfo(0, kCurrentState, info));
    CHECK_EQUAL(Id("Idle"), info.m_NameHash);
    CHECK_EQUAL(Id("Base.Idle"), info.m_PathHash);
    CHECK_EQUAL(Id("Base.Idle"), info.m_FullPathHash);
    CHECK_EQUAL(1.5f, info.m_Speed);
    CHECK_EQUAL(Id("Calm"), info.m_TagHash);
    CHECK_EQUAL(1, info.m_Loop);
    CHECK_EQUAL("Base.Idle", std::string(playable.GetAnimatorStateName(0, true).c_str()));
    // A state is found by its short name as well as by its full path.
    CHECK(playable.HasState(0, Id("Run")));
    CHECK(playable.HasState(0, Id("Base.Run")));
    CHECK(!playable.HasState(0, Id("Walk")));

    AnimatorStateInfo untouched;
    // 77 is a marker. If it survives, the query that returned false has written nothing into the
    // caller's struct.
    untouched.m_NameHash = 77;
    CHECK(!playable.GetAnimatorStateInfo(0, kNextState, untouched));
    CHECK_EQUAL(77, untouched.m_NameHash);
    AnimatorTransitionInfo transition;
    transition.m_NameHash = 77;
    CHECK(!playable.GetAnimatorTransitionInfo(0, transition));
    CHECK_EQUAL(77, transition.m_NameHash);
    CHECK(!playable.IsInTransition(0));
    CHECK_EQUAL("", std::string(playable.GetAnimatorStateName(0, false).c_str()));

    // A state index past the states fills nothing.
    CHECK(!playable.GetAnimatorStateInfoFromStateIndex(0, -1, untouched));
    CHECK_EQUAL(77, untouched.m_NameHash);
}

TEST_FIXTURE(StatesFixture, TriggeredTransition_ReportsTheNextStateAndTheTransitionsHashes)
{
    playable.SetTrigger(Id("Go"));
    // A step of 0.1 is shorter than the half-second transition, so the machine is still between
    // Idle and Run when it is queried.
    playable.UpdateGraph(0.1f);
    REQUIRE CHECK(playable.IsInTransition(0));
    AnimatorStateInfo next;
    REQUIRE CHECK(playable.GetAnimatorStateInfo(0, kNextState, next));
    CHECK_EQUAL(Id("Run"), next.m_NameHash);
    CHECK_EQUAL(0, next.m_Loop);
    CHECK_EQUAL("Base.Run", std::string(playable.GetAnimatorStateName(0, false).c_str()));
    AnimatorTransitionInfo transition;
    REQUIRE CHECK(playable.GetAnimatorTransitionInfo(0, transition));
    CHECK_EQUAL(Id("Base.Idle -> Base.Run"), transition.m_FullPathHash);
    CHECK_EQUAL(Id("Idle -> Run"), transition.m_NameHash);
    CHECK_EQUAL(Id("Sprint"), transition.m_UserNameHash);
    CHECK(!transition.m_AnyState);
    // Compared with the machine's own memory, so the check holds whatever share of the first step
    // the transition counts.
    CHECK_EQUAL(playable.GetStateMachineMemory(0)->m_TransitionTime, transition.m_NormalizedTime);
}

TEST_FIXTURE(StatesFixture, StateRequests_FillTheLayersRequestOrAreRefused)
{
    // Layer -1 finds the unsynchronized layer with the state.
    playable.GotoState(-1, Id("Run"), 0.25f, 0.1f, 0.0f);
    CHECK(RequestActive(0));
    CHECK_EQUAL(Hash("Run"), Request(0).m_StateID);
    CHECK_EQUAL(0.25f, Request(0).m_NormalizedTime);
    CHECK_EQUAL(0.1f, Request(0).m_TransitionDuration);
    CHECK(!Request(0).m_FixedTransition);

    // A fixed-time request replaces it; minus infinity starts at 0.
    playable.GotoStateInFixedTime(0, Id("Idle"), kMinusInfinity, 0.2f, 0.0f);
    // Idle is already the current state, yet the request is stored, in place of the earlier one
    // for Run.
    CHECK_EQUAL(Hash("Idle"), Request(0).m_StateID);
    CHECK_EQUAL(0.0f, Request(0).m_FixedTime);
    CHECK(Request(0).m_FixedTransition);

    // One case for each reason to refuse: a synchronized layer, a state no layer has, and an index
    // past the two layers.
    const struct
    {
        int layer;
        const char* state;
        const char* warning;
    } refused[] = {
        {1, "Run", "Calling Animator.GotoState on Synchronize layer"},
        {-1, "Walk", "Animator.GotoState: State could not be found"},
        {4, "Run", "Invalid Layer Index '4'"},
    };
    for (const auto& test : refused)
    {
        // A new capture for each case, so a warning can only come from the call being tested.
        logtest::LogCapture capture;
        playable.GotoState(test.layer, Id(test.state), 0.0f, 0.0f, 0.0f);
        CHECK(capture.Text().find(test.warning) != std::string::npos);
        // A refusal leaves both layers' requests alone: layer 1 never got one and layer 0 still
        // holds the accepted request for Idle.
        CHECK_EQUAL(0u, Request(1).m_StateID);
        CHECK_EQUAL(Hash("Idle"), Request(0).m_StateID);
    }
}

TEST_FIXTURE(StatesFixture, PlayFromMinusInfinity_KeepsTheCurrentStateAndStartsAnotherAtZero)
{
    // Idle is current and the duration is 0, so with no start time given there is nothing to do
    // and no request is made. Run is not current, so the same call does make one and begins it at
    // 0.
    playable.GotoState(-1, Id("Base.Idle"), kMinusInfinity, 0.0f, 0.0f);
    CHECK(!RequestActive(0));
    playable.GotoState(-1, Id("Run"), kMinusInfinity, 0.0f, 0.0f);
    CHECK(RequestActive(0));
    CHECK_EQUAL(0.0f, Request(0).m_NormalizedTime);
}

TEST_FIXTURE(StatesFixture, CrossFadeRequest_RunsAsATransitionFromNoListedTransition)
{
    playable.GotoState(0, Id("Run"), 0.0f, 0.5f, 0.0f);
    playable.UpdateGraph(0.1f);
    AnimatorTransitionInfo transition;
    REQUIRE CHECK(playable.GetAnimatorTransitionInfo(0, transition));
    // A requested cross-fade has no transition constant behind it, so there are no hashes to
    // report and they read 0; the any-state flag is set, unlike for the triggered transition
    // above.
    CHECK(transition.m_AnyState);
    CHECK_EQUAL(0, transition.m_NameHash);
    CHECK_EQUAL(0, transition.m_FullPathHash);
    CHECK_EQUAL(0, transition.m_TransitionType);
    AnimatorStateInfo next;
    REQUIRE CHECK(playable.GetAnimatorStateInfo(0, kNextState, next));
    CHECK_EQUAL(Id("Run"), next.m_NameHash);
}

TEST(WithoutController_StateQueriesAnswerNothingSilently)
{
    AnimatorControllerPlayable playable;
    // Spans every call below. The count of 0 at the end means that even GotoState, which has no
    // result to fail with, logs nothing when there is no controller.
    logtest::LogCapture capture;
    AnimatorStateInfo info;
    AnimatorTransitionInfo transition;
    CHECK(!playable.IsInTransition(0));
    CHECK(!playable.GetAnimatorStateInfo(0, kCurrentState, info));
    CHECK(!playable.GetAnimatorTransitionInfo(0, transition));
    CHECK(!playable.HasState(0, 1));
    CHECK_EQUAL("", std::string(playable.GetAnimatorStateName(0, true).c_str()));
    playable.GotoState(-1, 1, 0.0f, 0.0f, 0.0f);
    CHECK_EQUAL(0u, capture.Count());
}
}
