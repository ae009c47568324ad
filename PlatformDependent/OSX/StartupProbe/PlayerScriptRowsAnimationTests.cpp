#include "PlatformDependent/OSX/StartupProbe/ScriptRowsFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>

// The animation rows a game's characters call, through the player's frames
// (each one fixed step of 0.02 s): an Animator on the game's own controller
// and its override, and the legacy Animation component with clips and events
// a script builds.
namespace PlayerScriptRowsAnimationTestsDetail
{
    struct AnimationRowsFixture : startupprobe::ScriptRowsFixture
    {
        AnimationRowsFixture() : ScriptRowsFixture("Animations") {}
    };
}

SUITE(PlayerScriptRowsAnimationTests)
{
    using namespace PlayerScriptRowsAnimationTestsDetail;

    TEST_FIXTURE(AnimationRowsFixture, AnimatorParameters_ByHashAndByName)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Call("BuildAnimator"));
        RunFrames(1);
        ExpectLogMessageTriggeredByTest(LogType_Warning,
                                        "Setting and getting IK Goals, Lookat and BoneLocalRotation should "
                                        "only be done in OnAnimatorIK or OnStateIK");
        // The integer calls on the float and the missing name are each
        // named once.
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Parameter type 'Hash -823668238' does not match.");
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Parameter type 'Speed' does not match.");
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Parameter 'NoSuchParameter' does not exist.");
        CHECK_EQUAL("26 rows", Call("ParameterRows"));
    }

    TEST_FIXTURE(AnimationRowsFixture, AnimatorStates_PlayedAndCrossFadedInFixedTime)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Call("BuildAnimator"));
        RunFrames(2);
        Call("PlayMovingInFixedTime");
        RunFrames(1);
        // The frame that takes the request starts the state at its fixed
        // time; its clips blend by the speed.
        CHECK_EQUAL("full:True short:True time:0.250 clips:Walk:0.250,Run:0.750", Call("MovingState"));
        Call("CrossFadeToIdleInFixedTime");
        RunFrames(8);
        Call("Land");
        RunFrames(8);
        // Each script sees the frame before the animator's step: the play
        // one frame late, the cross-fade of 0.1 s in five frames, then the
        // game's own transition to "Moving" once "Landed" is set.
        CHECK_EQUAL(
            "Idle:0.000 Idle:0.000 Idle:0.000 Moving:0.750 Moving>Idle:0.750 Moving>Idle:0.750 Moving>Idle:0.750 "
            "Moving>Idle:0.750 Moving>Idle:0.750 Idle:0.750 Idle:0.750 Idle:0.750 Idle>Moving:0.750 Idle>Moving:0.750 "
            "Idle>Moving:0.750 Idle>Moving:0.750 Idle>Moving:0.750 Idle>Moving:0.750 Moving:0.750",
            Call("Watched"));
    }

    // Play at a normalized time, then a cross-fade of half the state's
    // length: the clips faded to and the fade while it runs.
    TEST_FIXTURE(AnimationRowsFixture, AnimatorStates_PlayedAndCrossFadedNormalized)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Call("BuildAnimator"));
        RunFrames(2);
        Call("PlayMovingHalfway");
        RunFrames(1);
        Call("CrossFadeToIdle");
        RunFrames(2);
        // "Idle" has no motion: no clips to fade to; "Moving" blends its two.
        CHECK_EQUAL("from:Moving time:0.540 next: fading:True fade:True controlled:False", Call("Fading"));
        RunFrames(30);
        Call("CrossFadeToMoving");
        RunFrames(2);
        CHECK_EQUAL("from:Idle time:0.660 next:Walk fading:True fade:True controlled:False", Call("Fading"));
        REQUIRE CHECK_EQUAL("ok", Call("StartRecording"));
        RunFrames(5);
        CHECK_EQUAL("span:0.080 kept:True playback:Playback:0.000", Call("Recorded"));
    }

    TEST_FIXTURE(AnimationRowsFixture, PlayableGraph_ConnectedWeightedAndDisconnected)
    {
        REQUIRE CHECK(scripts != nullptr);
        ExpectLogMessageTriggeredByTest(
            LogType_Error, "Cannot connect the playables: the connection would close a cycle in the graph");
        CHECK_EQUAL("12 rows", Call("PlayableGraphRows"));
    }

    TEST_FIXTURE(AnimationRowsFixture, ControllerPlayable_ParametersByHashAndByName)
    {
        REQUIRE CHECK(scripts != nullptr);
        // Each integer call on the float is named, by name or by hash.
        for (const char* name : {"Speed", "Hash -823668238", "Speed", "Hash -823668238"})
            ExpectLogMessageTriggeredByTest(LogType_Warning,
                                            (std::string("Parameter type '") + name + "' does not match.").c_str());
        CHECK_EQUAL("15 rows", Call("ControllerPlayableRows"));
    }

    // The animator plays the controller playable through the player's
    // frames as it plays the controller: the same states, clips and fades.
    TEST_FIXTURE(AnimationRowsFixture, ControllerPlayable_PlayedAndCrossFadedThroughTheFrames)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Call("BuildAnimator"));
        REQUIRE CHECK_EQUAL("ok", Call("PlayControllerPlayable"));
        RunFrames(2);
        CHECK_EQUAL("Idle clips:", Call("PlayableState"));
        Call("PlayableToMovingInFixedTime");
        RunFrames(1);
        CHECK_EQUAL("Moving clips:Walk:0.250,Run:0.750", Call("PlayableState"));
        Call("PlayableCrossFadeToIdleInFixedTime");
        RunFrames(2);
        // "Idle" has no motion: no clips to fade to.
        CHECK_EQUAL("Moving>Idle next: fade:True", Call("PlayableState"));
        RunFrames(30);
        CHECK_EQUAL("Idle clips:", Call("PlayableState"));
        Call("PlayableCrossFadeToMoving");
        RunFrames(2);
        CHECK_EQUAL("Idle>Moving next:Walk,Run fade:True", Call("PlayableState"));
        RunFrames(30);
        Call("PlayablePlayIdle");
        RunFrames(1);
        CHECK_EQUAL("Idle clips:", Call("PlayableState"));
    }

    TEST_FIXTURE(AnimationRowsFixture, GenericAvatar_BuiltByScriptOverItsHierarchy)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Call("BuildAnimator"));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Cannot find root motion transform 'NoSuchBone'");
        CHECK_EQUAL("5 rows", Call("GenericAvatarRows"));
    }

    TEST_FIXTURE(AnimationRowsFixture, OverrideController_ReplacesClipsByNameAndByClip)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Call("BuildAnimator"));
        CHECK_EQUAL("9 rows", Call("OverrideRows"));
    }

    TEST_FIXTURE(AnimationRowsFixture, LegacyAnimation_CrossFadesQueuesAndFiresEvents)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Call("BuildLegacy"));
        RunFrames(1);
        CHECK_EQUAL("8 rows", Call("LegacyRows"));
        // "Walk" passes its events at 0.1 s and 0.2 s.
        RunFrames(12);
        CHECK_EQUAL("playing:Walk:1.000 events:step:left count:7", Call("LegacyState"));
        Call("CrossFadeToRun");
        RunFrames(2);
        CHECK_EQUAL("playing:Walk:0.600,Run:0.400 events:", Call("LegacyState"));
        RunFrames(8);
        CHECK_EQUAL("playing:Run:1.000 events:", Call("LegacyState"));
        CHECK_EQUAL("queued Walk - Queued Clone", Call("QueueWalk"));
        CHECK_EQUAL("rewound:0.000 stopped:True", Call("StopAndRewind"));
        // With "Run" stopped the queued clone fades in; "Walk" plays
        // through it.
        RunFrames(2);
        CHECK_EQUAL("playing:Walk - Queued Clone:0.200,Walk:0.000 events:", Call("LegacyState"));
        CHECK_EQUAL("5 rows", Call("LegacyOlderRows"));
        // A blend of "Run" to half its weight over 0.1 s, in five frames.
        Call("BlendRunToHalf");
        RunFrames(2);
        CHECK_EQUAL("0.200,True", Call("RunWeight"));
        RunFrames(4);
        CHECK_EQUAL("0.500,True", Call("RunWeight"));
    }
}
