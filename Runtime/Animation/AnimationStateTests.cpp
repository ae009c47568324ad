/*
 * Tests one AnimationState on its own, with no Animation component around it. The fixture gives a
 * clip a two-key curve and some events, starts the state at time 0 and moves a clock forward by
 * hand, while a recorder in the global event sender hook notes the time of the events fired. The
 * recorder's storage is static and so shared between tests, which is why its constructor clears
 * it.
 */
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <UnitTest++/UnitTest++.h>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Records the events a state fires, and lets a test act inside the handler.
struct StateEventRecorder
{
    // Static because the hook takes a plain function: Send has no object through which to reach
    // the list.
    static std::vector<float>& Times()
    {
        static std::vector<float> times;
        return times;
    }
    // Returns a reference to the stored function pointer, so a test sets its handler by assigning
    // to the call.
    static void (*&Action())(AnimationState&, AnimationEvent&)
    {
        static void (*action)(AnimationState&, AnimationEvent&) = nullptr;
        return action;
    }
    static bool Send(AnimationEvent& event, Norvo::Component&, AnimationState* state, AnimatorStateInfo*, AnimatorClipInfo*)
    {
        Times().push_back(event.time);
        if (Action() != nullptr && state != nullptr)
            Action()(*state, event);
        return true;
    }
    StateEventRecorder()
    {
        Times().clear();
        Action() = nullptr;
        gClipEventSenderHook.Install(&Send);
    }
    // Without this the hook would go on calling Send in later tests that fire events.
    ~StateEventRecorder()
    {
        Action() = nullptr;
        gClipEventSenderHook.Install(nullptr);
    }
};

struct StateFixture : TestFixtureBase
{
    // The state is a member declared after the clip, and members go before the base class does, so
    // it is destroyed before the fixture base cleans up.
    AnimationClip* clip = NewTestObject<AnimationClip>(true);
    Transform* owner = NewTestObject<Transform>(true);
    AnimationState state;
    StateEventRecorder recorder;

    // A clip covering (start, stop) with events at the given times.
    void MakeClip(float start, float stop, std::initializer_list<float> eventTimes = {})
    {
        AnimationCurveTpl<float> curve;
        // The two key times give the clip its range; the values 0 and 1 play no part in these
        // tests.
        curve.GetKeys().push_back(KeyframeTpl<float>(start, 0.0f));
        curve.GetKeys().push_back(KeyframeTpl<float>(stop, 1.0f));
        clip->AddFloatCurve(curve, "", 23, "m_Enabled");
        AnimationClip::Events events;
        for (float time : eventTimes)
        {
            AnimationEvent event;
            event.time = time;
            event.functionName = "OnEvent";
            events.push_back(event);
        }
        clip->SetRuntimeEvents(events);
        // The range is cached, so it is dropped here for Init to see the new curve's times.
        clip->ClearCachedRange();
    }

    // Plays from time 0; the component advances only enabled states.
    void Play(int wrapMode, float speed = 1.0f)
    {
        state.Init("take", clip, 0.0, wrapMode, false);
        state.SetSpeed(speed);
        state.SetEnabled(true);
        state.SetWeightTargetImmediate(1.0f, false);
        // Reads the clock back from the state, because an update advances by the difference from
        // this time.
        now = state.GetLastUpdateTime();
    }
    bool Advance(double seconds)
    {
        now += seconds;
        // The enabled check comes first, so a stopped state isn't updated again. True therefore
        // means that the state stopped in this very step; later steps give false.
        return state.GetEnabled() && state.UpdateAnimationState(now, *owner);
    }
    double now = 0.0;
};

void PauseOnOwnEvent(AnimationState& state, AnimationEvent&)
{
    state.SetSpeed(0.0f);
}
} // namespace

SUITE(AnimationStateTests)
{
    TEST(WrapTime_MapsTimesOutsideTheRangeByMode)
    {
        struct Case
        {
            float time;
            float start, stop;
            int mode;
            float expected;
        };
        // With the range 0 to 2, looping takes 5 to 5 - 2 * 2 = 1 and -0.5 to 1.5, and the stop
        // time 2 itself becomes 0. Ping-pong has a period of 4: 5 becomes 1, and 3 is on the way
        // back at 4 - 3 = 1. Modes 1 and 8 clamp, while 0 and the undefined 3 return the time
        // unchanged.
        const Case cases[] = {
            {5.0f, 0.0f, 2.0f, 2, 1.0f}, {5.0f, 0.0f, 2.0f, 4, 1.0f},  {5.0f, 0.0f, 2.0f, 1, 2.0f},
            {5.0f, 0.0f, 2.0f, 8, 2.0f}, {3.0f, 0.0f, 2.0f, 4, 1.0f},  {-1.0f, 0.0f, 2.0f, 1, 0.0f},
            {-0.5f, 0.0f, 2.0f, 2, 1.5f}, {5.0f, 0.0f, 2.0f, 0, 5.0f}, {5.0f, 0.0f, 2.0f, 3, 5.0f},
            {1.5f, 1.0f, 2.0f, 2, 1.5f}, {2.0f, 0.0f, 2.0f, 2, 0.0f},
            // No period: the start, never 0/0.
            {5.0f, 1.0f, 1.0f, 2, 1.0f}, {5.0f, 1.0f, 1.0f, 4, 1.0f},
        };
        for (const Case& test : cases)
            CHECK_EQUAL(test.expected, WrapTime(test.time, std::make_pair(test.start, test.stop), test.mode));
    }

    TEST_FIXTURE(StateFixture, SetTime_WrapsByTheStateMode)
    {
        MakeClip(0.0f, 2.0f);
        const int modes[] = {2, 4, 1};
        const float expected[] = {1.0f, 1.0f, 2.0f};
        for (int i = 0; i < 3; ++i)
        {
            state.Init("take", clip, 0.0, modes[i], false);
            state.SetTime(5.0f);
            CHECK_EQUAL(expected[i], state.GetWrappedTime());
            // The raw time stays at 5 in the three modes; wrapping affects the wrapped time alone.
            CHECK_EQUAL(5.0, state.GetTime());
        }
    }

    // Two steps of 0.5 land exactly on the end, where the state still plays; the step to 1.1 stops
    // it. Stopping resets time and weight to 0 but keeps the stopped wrapped time at 1, which the
    // extra sample then uses.
    TEST_FIXTURE(StateFixture, OnceState_StaysEnabledAtTheEnd_StopsOnlyWhenPastIt)
    {
        MakeClip(0.0f, 1.0f);
        Play(1);
        CHECK(!Advance(0.5));
        CHECK(!Advance(0.5));
        CHECK(state.GetEnabled());
        CHECK_EQUAL(1.0f, state.GetWrappedTime());
        CHECK(Advance(0.1));
        CHECK(!state.GetEnabled());
        CHECK_EQUAL(0.0, state.GetTime());
        CHECK_EQUAL(1.0f, state.GetStoppedWrappedTime());
        CHECK_EQUAL(0.0f, state.GetWeight());

        // The extra sample of a state that just stopped, and back.
        state.SetWeight(0.7f);
        // Enables the state at its stop pose with a tiny weight and keeps the 0.7 aside; the
        // clean-up call puts the 0.7 back, so the two calls belong together.
        state.SetupUnstoppedState();
        CHECK(state.GetEnabled());
        CHECK_EQUAL(1.0f, state.GetWrappedTime());
        CHECK_EQUAL(0.0001001f, state.GetWeight());
        state.CleanupUnstoppedState();
        CHECK(!state.GetEnabled());
        CHECK_EQUAL(0.7f, state.GetWeight());
        CHECK_EQUAL(0.0f, state.GetWrappedTime());
    }

    TEST_FIXTURE(StateFixture, StoppedClone_IsMarkedForCleanup_OnlyWhenItWasPlaying)
    {
        MakeClip(0.0f, 1.0f);
        Play(1);
        state.SetAutoCleanup();
        state.Stop();
        CHECK(state.ShouldCleanup());

        // Init also clears the mark left by the first half. This state was not enabled after Init,
        // so stopping it leaves it unmarked.
        state.Init("take", clip, 0.0, 1, true);
        state.SetAutoCleanup();
        state.Stop();
        CHECK(!state.ShouldCleanup());
    }

    TEST_FIXTURE(StateFixture, Events_FireInOrderAcrossLoopsAndTurns)
    {
        struct Case
        {
            int mode;
            float speed;
            double steps[3];
            std::vector<float> fired;
        };
        // Steps of 0 are padding. The first row reaches 0.5, then 1.3, which passes 0.75 and 1,
        // wraps, and passes 0.25 again. In the ping-pong row the times 0.9, 1.2 and 1.8 stand for
        // the positions 0.9, 0.8 and 0.2. In the mode 1 row the second step passes the end and
        // stops the state, so the third does nothing.
        const Case cases[] = {
            // Crossing the end fires up to it, then from the start again.
            {2, 1.0f, {0.5, 0.8, 0.0}, {0.25f, 0.75f, 1.0f, 0.25f}},
            // Backwards from 0 wraps to the end first.
            {2, -1.0f, {0.3, 0.0, 0.0}, {1.0f, 0.75f}},
            // An event exactly at the turn fires once.
            {4, 1.0f, {0.9, 0.3, 0.6}, {0.25f, 0.75f, 1.0f, 0.75f, 0.25f}},
            {1, 1.0f, {0.5, 0.6, 0.4}, {0.25f, 0.75f, 1.0f}},
            {0, 1.0f, {0.6, 0.6, 0.0}, {0.25f, 0.75f, 1.0f}},
        };
        MakeClip(0.0f, 1.0f, {0.25f, 0.75f, 1.0f});
        for (const Case& test : cases)
        {
            StateEventRecorder::Times().clear();
            Play(test.mode, test.speed);
            for (double step : test.steps)
                if (step > 0.0)
                    Advance(step);
            CHECK_EQUAL(test.fired.size(), StateEventRecorder::Times().size());
            // The sizes are compared before indexing, so a short list fails the check above
            // instead of being read past its end.
            if (test.fired.size() == StateEventRecorder::Times().size())
                for (size_t i = 0; i < test.fired.size(); ++i)
                    CHECK_EQUAL(test.fired[i], StateEventRecorder::Times()[i]);
        }
    }

    // The step to 0.5 is cut short at the event at 0.25, and time stands still while the speed is
    // 0. After resuming, 0.6 more seconds reach 0.85 and fire 0.75 alone: the event at 0.25 isn't
    // repeated.
    TEST_FIXTURE(StateFixture, SpeedZeroInAHandler_PausesOnThatEvent_AndResumesPastIt)
    {
        MakeClip(0.0f, 1.0f, {0.25f, 0.75f});
        Play(2);
        StateEventRecorder::Action() = &PauseOnOwnEvent;
        Advance(0.5);
        CHECK_EQUAL(1u, StateEventRecorder::Times().size());
        CHECK_EQUAL(0.25f, state.GetWrappedTime());
        CHECK_EQUAL(0.25, state.GetTime());
        CHECK_EQUAL(int(AnimationState::kEventPaused), state.GetEventState());

        StateEventRecorder::Action() = nullptr;
        Advance(1.0);
        CHECK_EQUAL(0.25f, state.GetWrappedTime());
        state.SetSpeed(1.0f);
        Advance(0.6);
        REQUIRE CHECK_EQUAL(2u, StateEventRecorder::Times().size());
        CHECK_EQUAL(0.75f, StateEventRecorder::Times()[1]);
    }

    TEST_FIXTURE(StateFixture, RepeatedFade_KeepsTheFasterSpeed_AndATinyFadeCompletesNextUpdate)
    {
        MakeClip(0.0f, 1.0f);
        Play(2);
        state.SetWeightTargetImmediate(0.0f, false);
        state.SetWeightTarget(1.0f, 0.5f, false);
        // The fade speed is the distance over the time: 1 / 0.5 = 2. The same target over 2
        // seconds would give 0.5, so the faster 2 is kept. A new target takes its own speed, 0.5 /
        // 2 = 0.25.
        CHECK_EQUAL(2.0f, state.GetFadeSpeed());
        state.SetWeightTarget(1.0f, 2.0f, false);
        CHECK_EQUAL(2.0f, state.GetFadeSpeed());
        state.SetWeightTarget(0.5f, 2.0f, false);
        CHECK_EQUAL(0.25f, state.GetFadeSpeed());

        state.SetWeightTarget(0.8f, 0.001f, true);
        // One update completes the fade, and the stop-when-faded flag then stops the state, so
        // this returns true with the weight at the target 0.8.
        CHECK(Advance(0.01));
        CHECK_EQUAL(0.8f, state.GetWeight());
        CHECK(!state.GetEnabled());
    }

    // The event lies at the single time of the range and still doesn't fire, forwards or
    // backwards.
    TEST_FIXTURE(StateFixture, ZeroLengthRange_WrapsToTheStart_WithoutEvents)
    {
        MakeClip(1.0f, 1.0f, {1.0f});
        const int modes[] = {2, 4};
        for (int mode : modes)
        {
            StateEventRecorder::Times().clear();
            Play(mode);
            Advance(0.5);
            Advance(0.5);
            CHECK_EQUAL(1.0f, state.GetWrappedTime());
            CHECK(StateEventRecorder::Times().empty());
            state.SetSpeed(-1.0f);
            Advance(0.5);
            CHECK_EQUAL(1.0f, state.GetWrappedTime());
        }
    }

    // 3.0e38 is close to the largest float, where neighbouring values lie far more than a whole
    // period apart. The exact position means nothing there, so the checks ask just for a value
    // inside the range.
    TEST_FIXTURE(StateFixture, PingPong_HugeTimes_StayInTheRange)
    {
        MakeClip(0.0f, 1.0f, {0.5f});
        Play(4);
        StateEventRecorder::Action() = &PauseOnOwnEvent;
        state.SetTime(3.0e38f);
        Advance(1.0e37);
        CHECK(state.GetWrappedTime() >= 0.0f && state.GetWrappedTime() <= 1.0f);
        state.SetSpeed(std::numeric_limits<float>::infinity());
        state.SetSpeed(-1.0f);
        Advance(0.25);
        CHECK(state.GetWrappedTime() >= 0.0f && state.GetWrappedTime() <= 1.0f);
    }

    // Mode 3 is not in the enum. Each of the two updates logs once, and the time runs on unwrapped
    // to 1.5 without firing the event at 0.5.
    TEST_FIXTURE(StateFixture, UnknownWrapMode_LogsEachUpdate_AndRunsUnwrapped)
    {
        MakeClip(0.0f, 1.0f, {0.5f});
        Play(3);
        logtest::LogCapture capture;
        Advance(0.75);
        Advance(0.75);
        CHECK_EQUAL(2u, capture.Count());
        CHECK(capture.Text().find("Unknown wrapMode") != std::string::npos);
        CHECK_EQUAL(1.5f, state.GetWrappedTime());
        CHECK(StateEventRecorder::Times().empty());
    }

    TEST_FIXTURE(StateFixture, ClipChange_UpdatesTheRange_ClipDestructionForgetsIt)
    {
        MakeClip(0.0f, 1.0f);
        AnimationState::InitializeClass();
        state.Init("take", clip, 0.0, 2, false);
        // Cleared so that the mask of 1 (kRebuildInternalState) below can come from the clip
        // change alone.
        state.ClearDirtyMask();
        AnimationCurveTpl<float> curve;
        curve.GetKeys().push_back(KeyframeTpl<float>(0.0f, 0.0f));
        curve.GetKeys().push_back(KeyframeTpl<float>(3.0f, 1.0f));
        clip->AddFloatCurve(curve, "", 23, "m_Enabled");
        clip->ClipWasModified();
        CHECK_EQUAL(3.0f, state.GetRange().second);
        CHECK_EQUAL(1u, state.GetDirtyMask());

        // Destroyed by the test itself while a state still uses it; the state's clip pointer must
        // then be null, not dangling.
        AnimationClip* doomed = NewTestObject<AnimationClip>(false);
        AnimationState other;
        other.Init("other", doomed, 0.0, 2, false);
        DestroySingleObject(doomed);
        CHECK(other.GetClip() == nullptr);
    }
}
