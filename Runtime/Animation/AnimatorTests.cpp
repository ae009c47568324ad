/*
 * Checks Animator on a small hierarchy, from class registration and controller setup to update
 * modes, stored data, recording, parameters and sampling. Most tests start by setting a
 * controller, because that builds the data sets the calls work on. PlayedOneFrameOf and HipPosedBy
 * play a clip through the director's stages and look at the hip, while StoredAnimator writes the
 * field layouts of different versions. Tests with a table of cases run the rows on one animator,
 * so the state one row leaves behind carries over to the next.
 */
#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Tests/AnimatorFixture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/FrameData.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Simd/Trigonometry.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/testing/PersistenceScope.h"
#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/generic/Crc32.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

using animatortest::AnimatorFixture;
using animatortest::TransformKey;
using controllertest::kSpeedParam;

namespace AnimatorTestsDetail
{
// Plays one frame of the director's animation stages with both of the
// fixture's controller clips being clip; false when the animator did not
// take the controller.
bool PlayedOneFrameOf(AnimatorFixture& fixture, AnimationClip& clip)
{
    // With the same clip in both places the result does not depend on which state plays. They have
    // to be set before the controller is made from them.
    fixture.walk = &clip;
    fixture.run = &clip;
    fixture.animator->SetRuntimeAnimatorController(&fixture.TriggerController());
    if (!fixture.animator->IsInitialized())
        return false;
    // Clears what an earlier call left on the hip, so a frame that writes nothing cannot pass for
    // a pose.
    fixture.hip->SetLocalPosition(Vector3f::zero);
    DirectorManager& director = GetDirectorManager();
    // Time moves first, so the two stages evaluate a step of 0.1.
    director.AdvanceTime(0.1f, 0.1f);
    director.ExecuteStage(kStageUpdateAnimationBegin);
    director.ExecuteStage(kStageUpdateAnimationEnd);
    return true;
}

// Where the animator puts the hip after that frame.
Vector3f HipPosedBy(AnimatorFixture& fixture, AnimationClip& clip)
{
    // A negative position marks an animator that did not start; the clips played through this
    // helper do not put the hip there.
    return PlayedOneFrameOf(fixture, clip) ? fixture.hip->GetLocalPosition() : Vector3f(-1.0f, -1.0f, -1.0f);
}
} // namespace AnimatorTestsDetail
using AnimatorTestsDetail::HipPosedBy;
using AnimatorTestsDetail::PlayedOneFrameOf;

namespace
{
const int kSpeedID = int(kSpeedParam);
// StagesOf is compared with these sets as a whole, so an extra stage fails a test just as a
// missing one does.
const std::set<DirectorStage> kFrameStages = {kStageUpdateAnimationBegin, kStageUpdateAnimationEnd};
const std::set<DirectorStage> kFixedStages = {kStageFixedUpdate, kStageFixedUpdatePostPhysics};

float SpeedOf(Animator& animator)
{
    // Stays -1 only when GetFloat writes nothing, which keeps that apart from a parameter that is
    // 0.
    float value = -1.0f;
    animator.GetFloat(kSpeedID, value);
    return value;
}

// Animator data of older builds: only whether it follows the physics step.
struct StoredAnimator
{
    int version = 2;
    int cullingMode = 1;
    bool animatePhysics = false;
    int updateMode = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(cullingMode, "m_CullingMode");
        // Versions up to 2 hold a flag and later ones a number. Only one of the two is written, as
        // a real file would have it.
        if (version <= 2)
            transfer.Transfer(animatePhysics, "m_AnimatePhysics");
        else
            transfer.Transfer(updateMode, "m_UpdateMode");
        // The flag takes less than a full word, so the stream is padded after it.
        transfer.Align();
    }
};
} // namespace

SUITE(AnimatorTests)
{
    TEST(Registration_ConcreteDirectorPlayerWithItsName)
    {
        CHECK_EQUAL(320, Object::GetSuperClassID(95));
        REQUIRE CHECK(Object::ClassIDToRTTI(95) != nullptr);
        CHECK(!Object::ClassIDToRTTI(95)->isAbstract);
        CHECK_EQUAL("Animator", std::string(Object::ClassIDToString(95)));
        // Made directly and not through a fixture, so the test has to destroy it at the end.
        Object* produced = Object::Produce(95, 0, kMemBaseObject, kObjectCreationMainThread);
        REQUIRE CHECK(produced != nullptr);
        CHECK(dynamic_cast<Animator*>(produced) != nullptr);
        DestroySingleObject(produced);
    }

    TEST(StartUp_PostInitialisation_KeepsTheHumanNameTables)
    {
        HumanTrait::InitializeClass();
        const std::vector<NorvoStr> bones = HumanTrait::GetBoneName();
        const std::vector<NorvoStr> muscles = HumanTrait::GetMuscleName();
        // Both counts are checked first, so that two empty tables cannot compare as equal below.
        REQUIRE CHECK_EQUAL(int(HumanTrait::kBoneCount), int(bones.size()));
        REQUIRE CHECK_EQUAL(int(HumanTrait::kMuscleCount), int(muscles.size()));
        // Runs the post-initialisation of all classes. The tables were copied before it, so a
        // table that was cleared or filled twice differs from its copy.
        Object::CallPostInitializeClass();
        CHECK(HumanTrait::GetBoneName() == bones);
        CHECK(HumanTrait::GetMuscleName() == muscles);
    }

    TEST_FIXTURE(AnimatorFixture, Controller_BuildsTheDataSetsAndPlaysOnTheFrameStages)
    {
        // Having an Animator is not enough: without a controller it has no data and sits on no
        // stage.
        CHECK(!animator->IsInitialized());
        CHECK(StagesOf(*animator).empty());
        animator->SetRuntimeAnimatorController(&TestController());
        CHECK(animator->IsInitialized());
        CHECK(animator->HasAnimatorController());
        REQUIRE CHECK(animator->GetControllerPlayable() != nullptr);
        CHECK(animator->GetBoundPlayable() == animator->GetControllerPlayable());
        CHECK(animator->GetControllerConstant() != nullptr);
        CHECK_EQUAL(2, animator->GetLayerCount());
        // Outside fixed mode the animator is on the two frame stages and on none of the physics
        // ones.
        CHECK(StagesOf(*animator) == kFrameStages);
        // The hip's clips reach the evaluation through the value layout.
        CHECK(animator->GetEvaluationConstant().valueArrayConstant != nullptr);
        CHECK_EQUAL(2u, animator->GetEvaluationConstant().clipBindingCount);

        animator->SetRuntimeAnimatorController(nullptr);
        CHECK(!animator->IsInitialized());
        CHECK(!animator->HasAnimatorController());
        // 64 is the answer when there is no graph to hold the parameter; a value that was stored
        // answers 1.
        CHECK_EQUAL(64, animator->SetFloat(kSpeedID, 1.0f));
    }

    // A rebuild restarts the controller's parameters; playing again restarts the clock.
    TEST_FIXTURE(AnimatorFixture, SettingAgain_RebuildsNothing_AnotherValueDoes)
    {
        struct Case
        {
            const char* name;
            std::function<void(AnimatorFixture&, AnimatorController&)> change;
            bool rebuilds;
            bool replays;
        };
        // The first five rows set the value already held and must change nothing. Another
        // controller resets both the parameters and the clock, another update mode only the clock.
        const Case cases[] = {
            {"same controller", [](AnimatorFixture& f, AnimatorController& c) { f.animator->SetRuntimeAnimatorController(&c); }, false, false},
            {"same avatar", [](AnimatorFixture& f, AnimatorController&) { f.animator->SetAvatar(nullptr); }, false, false},
            {"same culling", [](AnimatorFixture& f, AnimatorController&) { f.animator->SetCullingMode(Animator::kAnimatorCullNone); }, false, false},
            {"same update mode",
             [](AnimatorFixture& f, AnimatorController&) { f.animator->SetUpdateMode(Animator::kAnimatorUpdateModeNormal); }, false, false},
            {"same hierarchy flag", [](AnimatorFixture& f, AnimatorController&) { f.animator->SetHasTransformHierarchy(true); }, false, false},
            {"other controller",
             [](AnimatorFixture& f, AnimatorController&) { f.animator->SetRuntimeAnimatorController(&f.TestController()); }, true, true},
            {"other update mode",
             [](AnimatorFixture& f, AnimatorController&) { f.animator->SetUpdateMode(Animator::kAnimatorUpdateModeUnscaled); }, false, true},
        };
        // An update mode change replays the graph at once only while the world is playing, and the
        // last row needs that.
        SetIsWorldPlaying(true);
        for (const Case& test : cases)
        {
            // TestController makes a new controller at each call, so each row starts from a fresh
            // build. The mode is put back because the last row changes it.
            AnimatorController& controller = TestController();
            animator->SetUpdateMode(Animator::kAnimatorUpdateModeNormal);
            animator->SetRuntimeAnimatorController(&controller);
            REQUIRE CHECK(animator->IsInitialized());
            REQUIRE CHECK_EQUAL(1, animator->SetFloat(kSpeedID, 3.0f));
            animator->SetTime(2.0);
            test.change(*this, controller);
            CHECK(animator->IsInitialized());
            // The 3 set above survives unless the controller was rebuilt, which puts the parameter
            // back to 0. In the same way the time stays at 2 unless the graph was played again.
            CHECK_EQUAL(test.rebuilds ? 0.0f : 3.0f, SpeedOf(*animator));
            CHECK_EQUAL(test.replays ? 0.0 : 2.0, animator->GetTime());
        }
    }

    TEST_FIXTURE(AnimatorFixture, UpdateModeFixed_MovesBothPassesAtOnceWhilePlaying)
    {
        animator->SetRuntimeAnimatorController(&TestController());
        SetIsWorldPlaying(true);
        animator->SetUpdateMode(Animator::kAnimatorUpdateModeFixed);
        CHECK(StagesOf(*animator) == kFixedStages);
        // Fixed mode still counts in game time; what sets it apart is the stages it runs on.
        CHECK_EQUAL(kUpdateModeGameTime, animator->GetTimeUpdateMode());
        animator->SetUpdateMode(Animator::kAnimatorUpdateModeUnscaled);
        CHECK(StagesOf(*animator) == kFrameStages);
        CHECK_EQUAL(kUpdateModeUnscaledGameTime, animator->GetTimeUpdateMode());

        // Outside play the graph stays where it is until it plays again.
        SetIsWorldPlaying(false);
        animator->SetUpdateMode(Animator::kAnimatorUpdateModeFixed);
        CHECK(StagesOf(*animator) == kFrameStages);
        // Disabling takes the graph off its stages, and enabling plays it again, which is when the
        // mode chosen in between takes effect.
        animator->SetEnabled(false);
        CHECK(StagesOf(*animator).empty());
        animator->SetEnabled(true);
        CHECK(StagesOf(*animator) == kFixedStages);
    }

    TEST_FIXTURE(AnimatorFixture, InactiveObject_BuildsNothingUntilActivated)
    {
        Norvo::GameObject& gameObject = GameObjectOf(*root);
        gameObject.Deactivate(Norvo::kDeactivateNormal);
        animator->SetRuntimeAnimatorController(&TestController());
        CHECK(!animator->IsInitialized());
        CHECK(animator->GetControllerPlayable() == nullptr);
        // Asking for the preparation directly must not get round the inactive object either.
        CHECK(!animator->Prepare());
        CHECK(StagesOf(*animator).empty());

        // The controller is not set again: activation has to build from the one stored while the
        // object was inactive.
        gameObject.Activate();
        CHECK(animator->IsInitialized());
        CHECK(animator->GetControllerPlayable() != nullptr);
        CHECK(StagesOf(*animator) == kFrameStages);

        // Deactivation drops the data again.
        gameObject.Deactivate(Norvo::kDeactivateNormal);
        CHECK(!animator->IsInitialized());
        CHECK(StagesOf(*animator).empty());
    }

    TEST_FIXTURE(AnimatorFixture, StoredForm_OlderPhysicsFlagBecomesTheUpdateMode)
    {
        struct Case
        {
            int version;
            bool animatePhysics;
            int updateMode;
            int expected;
        };
        // In version 2 rows only the flag counts, with true becoming mode 1 and false mode 0. In
        // version 3 rows the stored number is taken as it is and the flag is not written.
        const Case cases[] = {{2, true, 0, 1}, {2, false, 0, 0}, {3, false, 2, 2}, {3, false, 1, 1}};
        for (const Case& test : cases)
        {
            StoredAnimator stored;
            stored.version = test.version;
            stored.animatePhysics = test.animatePhysics;
            stored.updateMode = test.updateMode;
            animator->SetUpdateMode(Animator::UpdateMode(2 - test.expected));
            ReadStoredFormSafely(stored, "Animator", *animator);
            CHECK_EQUAL(test.expected, int(animator->GetUpdateMode()));
            // The field before the mode must arrive in both versions, which shows that reading
            // starts at the right place.
            CHECK_EQUAL(1, int(animator->GetCullingMode()));
        }
    }

    TEST_FIXTURE(AnimatorFixture, StoredForm_WritesAndReadsBackEveryField)
    {
        animator->SetCullingMode(Animator::kAnimatorCullSkipUpdate);
        animator->SetUpdateMode(Animator::kAnimatorUpdateModeUnscaled);
        animator->SetApplyRootMotion(true);
        animator->SetAllowConstantClipSamplingOptimization(false);
        AnimatorController& controller = TestController();
        animator->SetRuntimeAnimatorController(&controller);
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        WriteObjectToVector(*animator, &bytes, kNoTransferInstructionFlags);

        // A second animator reads the bytes, so the values checked below can only have come
        // through the stored form.
        Animator* copy = NewTestObject<Animator>(true);
        ReadObjectFromVector(copy, bytes, kNoTransferInstructionFlags);
        CHECK_EQUAL(int(Animator::kAnimatorCullSkipUpdate), int(copy->GetCullingMode()));
        CHECK_EQUAL(int(Animator::kAnimatorUpdateModeUnscaled), int(copy->GetUpdateMode()));
        CHECK(copy->GetApplyRootMotion());
        CHECK(!copy->GetAllowConstantClipSamplingOptimization());
        CHECK(copy->GetHasTransformHierarchy());
        // The reference must lead back to the same controller object and not to a copy.
        CHECK(copy->GetRuntimeAnimatorController() == &controller);
    }

    TEST_FIXTURE(AnimatorFixture, Speed_NotPositiveStoresZeroOffline_AnyValueWhileRecording)
    {
        animator->SetRuntimeAnimatorController(&TestController());
        const float nan = std::numeric_limits<float>::quiet_NaN();
        struct Case
        {
            bool recording;
            float speed;
            float stored;
            bool inPlayback;
        };
        // NaN is not greater than 0 and so is stored as 0, just like -1. While recording, -1 is
        // kept and switches the controller to playback.
        const Case cases[] = {{false, -1.0f, 0.0f, false}, {false, nan, 0.0f, false}, {false, 2.0f, 2.0f, false},
                              {true, 0.5f, 0.5f, false},   {true, -1.0f, -1.0f, true}};
        for (const Case& test : cases)
        {
            // The recording rows come last on purpose: the final one leaves the speed at -1, which
            // the StopPlayback check after the loop needs.
            if (test.recording)
                animator->StartRecording(0);
            else
                animator->StopRecording();
            animator->SetSpeed(test.speed);
            CHECK_EQUAL(test.stored, animator->GetSpeed());
            REQUIRE CHECK(animator->GetControllerMemory() != nullptr);
            CHECK_EQUAL(test.inPlayback, animator->GetControllerMemory()->m_InPlayback);
            // The evaluation takes its speed from the controller input, so the stored value has to
            // arrive there as well.
            CHECK_EQUAL(test.stored, animator->GetControllerInput()->m_Speed);
        }
        // Leaving playback keeps a positive speed and lifts a negative one to 0.
        animator->StopPlayback();
        CHECK_EQUAL(0.0f, animator->GetSpeed());
    }

    TEST_FIXTURE(AnimatorFixture, OverrideControllers_OfOneControllerSwapWithoutRestartingTheStates)
    {
        AnimatorController& controller = TestController();
        AnimatorOverrideController& first = Override(controller);
        AnimatorOverrideController& second = Override(controller);
        animator->SetRuntimeAnimatorController(&first);
        REQUIRE CHECK(animator->IsInitialized());
        // Kept to compare after the swap. The same pointer and the parameter still at 4 show that
        // the states were not started over.
        AnimatorControllerPlayable* playable = animator->GetControllerPlayable();
        REQUIRE CHECK_EQUAL(1, animator->SetFloat(kSpeedID, 4.0f));

        animator->SetRuntimeAnimatorController(&second);
        CHECK(animator->GetRuntimeAnimatorController() == &second);
        CHECK(animator->GetAnimatorOverrideController() == &second);
        // The effective controller is the one underneath the override, and it is the same for both
        // overrides. That is what allows the swap.
        CHECK(animator->GetEffectiveAnimatorController() == &controller);
        CHECK(animator->GetControllerPlayable() == playable);
        CHECK(animator->IsInitialized());
        CHECK_EQUAL(4.0f, SpeedOf(*animator));

        // Other state machines start over.
        animator->SetRuntimeAnimatorController(&TriggerController());
        float value = 1.0f;
        // 4 is the answer for a parameter this controller does not have, unlike 64 for a missing
        // graph. The output is still overwritten with 0.
        CHECK_EQUAL(4, animator->GetFloat(kSpeedID, value));
        CHECK_EQUAL(0.0f, value);
    }

    // A transition wires the next state into the controller's graph, and the
    // director reports that as a topology change before the graph is
    // evaluated; the controller's own clips are bound already, so nothing
    // is rebuilt and the transition goes on.
    TEST_FIXTURE(AnimatorFixture, TransitionsTopologyChange_KeepsTheControllerAndItsTransition)
    {
        animator->SetRuntimeAnimatorController(&TriggerController());
        REQUIRE CHECK(animator->IsInitialized());
        AnimatorControllerPlayable* playable = animator->GetControllerPlayable();
        REQUIRE CHECK(playable != nullptr);
        // Moves the state machine towards the run state; the short update that follows starts the
        // transition without finishing it.
        REQUIRE CHECK_EQUAL(1, animator->SetTrigger(int(animatortest::kRunTrigger)));
        playable->UpdateGraph(0.1f);
        REQUIRE CHECK(animator->IsInTransition(0));
        FrameData frameData;
        // Called by hand at the point where the director would report the change, in the middle of
        // the transition.
        animator->PostProcessTopologyChangeMultithreaded(frameData, nullptr, 0);
        CHECK(animator->GetControllerPlayable() == playable);
        CHECK(animator->IsInTransition(0));
        // Long enough to end the transition. The hash then shows that it arrived in the run state
        // and did not fall back to the first one.
        playable->UpdateGraph(0.5f);
        CHECK(!animator->IsInTransition(0));
        AnimatorStateInfo current;
        REQUIRE CHECK(animator->GetAnimatorStateInfo(0, kCurrentState, current));
        CHECK_EQUAL(std::int32_t(animatortest::kRunState), current.m_NameHash);
    }

    TEST_FIXTURE(AnimatorFixture, OverrideWithoutController_IsRefusedWithAnError)
    {
        AnimatorController& controller = TestController();
        animator->SetRuntimeAnimatorController(&controller);
        AnimatorOverrideController* empty = NewTestObject<AnimatorOverrideController>(true);
        // The name is there to be found in the error text.
        empty->SetName("Hollow");
        logtest::LogCapture capture;
        animator->SetRuntimeAnimatorController(empty);
        CHECK(capture.Text().find("Could not set Runtime Animator Controller. The controller Hollow is an AnimatorOverrideController with no "
                                  "AnimatorController to override.") != std::string::npos);
        // A refusal leaves the previous controller in place and its data built.
        CHECK(animator->GetRuntimeAnimatorController() == &controller);
        CHECK(animator->IsInitialized());
    }

    TEST_FIXTURE(AnimatorFixture, AssetChange_DropsTheDataUntilTheNextPreparation)
    {
        AnimatorController& controller = TestController();
        animator->SetRuntimeAnimatorController(&controller);
        REQUIRE CHECK(animator->IsInitialized());
        // The message alone drops the data; nothing is built again until Prepare is called.
        controller.NotifyObjectUsers(kDidModifyAnimatorController);
        CHECK(!animator->IsInitialized());
        // The controller playable survives; only its resources went.
        CHECK(animator->GetControllerPlayable() != nullptr);
        CHECK(animator->Prepare());

        // A message sent to the users of a clip must reach the animator as well, although it
        // refers to the clip only by way of its controller.
        walk->GetUserList().SendMessage(kDidModifyMotion);
        CHECK(!animator->IsInitialized());
        CHECK(animator->Prepare());
    }

    // A UI panel slid by its anchored position: the clip's value stays, the
    // panel's pivot follows it and it is told of the move once.
    TEST_FIXTURE(AnimatorFixture, RectTransformFloatCurve_KeepsTheAnimatedAnchoredPosition)
    {
        Norvo::GameObject& panelObject = CreateGameObjectWithHideFlags("Panel", true, 0, "RectTransform", nullptr);
        // The object was created with a RectTransform, which stands in the place of its Transform,
        // so the cast holds.
        UI::RectTransform& panel = *static_cast<UI::RectTransform*>(panelObject.GetTransformPtr());
        panel.SetParent(root, kLocalPositionStays);
        walk = Clip("slide", {animatortest::PropertyKey(UI::RectTransform::kClassID, "Panel", "m_AnchoredPosition.x")}, 0, {5.0f});
        // Both states play the same clip, so the expected value does not depend on the state.
        run = walk;
        animator->SetRuntimeAnimatorController(&TriggerController());
        animator->UpdateWithDelta(0.1f);
        CHECK_EQUAL(5.0f, panel.GetAnchoredPosition().x);
        CHECK_EQUAL(5.0f, panel.GetLocalPosition().x);
        // An empty mask means that the move has been sent out already; a bit left here would
        // announce it a second time later.
        CHECK_EQUAL(0, panel.GetPendingChangeMask());
    }

    TEST_FIXTURE(AnimatorFixture, MovedObject_MovesTheAvatarRootWithIt)
    {
        animator->SetRuntimeAnimatorController(&TestController());
        // Nothing is evaluated in between, so the avatar root has to follow from the transform
        // change itself.
        root->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
        CHECK(animator->GetAvatarPosition() == Vector3f(1.0f, 2.0f, 3.0f));
        root->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
        CHECK(animator->GetAvatarScale() == Vector3f(2.0f, 2.0f, 2.0f));
        // Only while the data set exists.
        animator->ClearObject();
        CHECK(animator->GetAvatarPosition() == Vector3f::zero);
        CHECK(animator->GetAvatarScale() == Vector3f::one);
        CHECK(animator->GetAvatarRotation() == Quaternionf::identity());
    }

    TEST_FIXTURE(AnimatorFixture, Recording_TimesGrowByDeltaTimesSpeed_PlaybackPicksTheEarlierFrame)
    {
        animator->SetRuntimeAnimatorController(&TestController());
        // -1 stands for no recording, while a recording that has begun starts at 0.
        CHECK_EQUAL(-1.0f, animator->GetRecorderStartTime());
        animator->StartRecording(0);
        CHECK_EQUAL(int(kRecorderRecord), int(animator->GetRecorderMode()));
        animator->SetSpeed(2.0f);
        // The first frame is stored at time 0 and each later one adds 0.1 * 2. The three frames
        // lie at 0, 0.2 and 0.4, so the stop time is 0.4 and not 0.6.
        for (int frame = 0; frame < 3; ++frame)
            animator->Record(0.1f);
        CHECK_EQUAL(0.0f, animator->GetRecorderStartTime());
        CHECK_CLOSE(0.4f, animator->GetRecorderStopTime(), 1e-6f);

        // Playback is refused while recording, and no time is set outside it.
        animator->StartPlayback();
        CHECK_EQUAL(int(kRecorderRecord), int(animator->GetRecorderMode()));
        animator->SetPlaybackTime(0.3f);
        CHECK_EQUAL(-1.0f, animator->GetPlaybackTime());
        animator->StopRecording();
        animator->StartPlayback();
        CHECK(animator->GetControllerMemory()->m_InPlayback);

        struct Case
        {
            float time;
            float remainder;
        };
        // With frames at 0, 0.2 and 0.4, time 0.3 picks 0.2 and leaves 0.1. A time before the
        // first frame picks 0 and leaves -0.5, 0.9 picks 0.4 and leaves 0.5, and an exact hit on
        // 0.2 leaves nothing.
        const Case cases[] = {{0.3f, 0.1f}, {-0.5f, -0.5f}, {0.9f, 0.5f}, {0.2f, 0.0f}};
        for (const Case& test : cases)
        {
            animator->SetPlaybackTime(test.time);
            CHECK_EQUAL(test.time, animator->GetPlaybackTime());
            // Taking the remainder also clears it, so the getter on the next line must answer 0.
            CHECK_CLOSE(test.remainder, animator->TakePlaybackTimeRemainder(), 1e-6f);
            CHECK_EQUAL(0.0f, animator->GetPlaybackTimeRemainder());
            CHECK(animator->IsInitialized());
        }
        animator->StopPlayback();
        CHECK(!animator->GetControllerMemory()->m_InPlayback);
        CHECK_EQUAL(-1.0f, animator->GetPlaybackTime());
    }

    TEST_FIXTURE(AnimatorFixture, ForwardingWithoutGraph_AnswersTheNeutralValues)
    {
        // The outputs start away from their neutral values, so a call that fails without writing
        // them is noticed.
        float value = 7.0f;
        int integer = 7;
        bool flag = true;
        CHECK_EQUAL(64, animator->SetFloat(kSpeedID, 1.0f));
        CHECK_EQUAL(64, animator->SetFloatDamp(kSpeedID, 1.0f, 0.5f, 0.1f));
        CHECK_EQUAL(64, animator->GetFloat(kSpeedID, value));
        CHECK_EQUAL(0.0f, value);
        CHECK_EQUAL(64, animator->GetInteger(kSpeedID, integer));
        CHECK_EQUAL(0, integer);
        CHECK_EQUAL(64, animator->GetBool(kSpeedID, flag));
        CHECK(!flag);
        CHECK_EQUAL(64, animator->SetTrigger(kSpeedID));
        CHECK(!animator->HasParameter(kSpeedID));
        CHECK_EQUAL(0, animator->GetLayerCount());
        // -1 marks a layer that cannot be found, for the index as well as for the weight, since 0
        // would be a valid answer for both.
        CHECK_EQUAL(-1, animator->GetLayerIndex("Base"));
        CHECK_EQUAL(-1.0f, animator->GetLayerWeight(0));
        CHECK(!animator->IsInTransition(0));
        CHECK(animator->GetParameters().empty());
        CHECK(animator->ResolveHash(kSpeedID).empty());
    }

    TEST_FIXTURE(AnimatorFixture, SetFloatDamp_MovesTowardsTheValueByTheDampedShare)
    {
        animator->SetRuntimeAnimatorController(&TestController());
        REQUIRE CHECK_EQUAL(1, animator->SetFloat(kSpeedID, 1.0f));
        // 1 + (3 - 1) * 0.1 / (0.1 + 0.3)
        CHECK_EQUAL(1, animator->SetFloatDamp(kSpeedID, 3.0f, 0.3f, 0.1f));
        CHECK_CLOSE(1.5f, SpeedOf(*animator), 1e-5f);
        // With no damping time the share is 0.1 / 0.1 = 1, so the value covers the whole way from
        // 1.5 to 3 in one call.
        CHECK_EQUAL(1, animator->SetFloatDamp(kSpeedID, 3.0f, 0.0f, 0.1f));
        CHECK_EQUAL(3.0f, SpeedOf(*animator));
        // The name can be found from the hash only while a controller is set; the test without a
        // graph gets an empty text.
        CHECK_EQUAL("Speed", std::string(animator->ResolveHash(kSpeedID).c_str()));
    }

    TEST(ScriptingStringToCRC32_AsciiByLowBytes_OtherTextByUtf8_NullIsZero)
    {
        // Managed strings need a running script domain, so the assemblies are loaded before the
        // first one is made.
        scriptmanagertest::DataFolder folder(scriptmanagertest::kValidGameAssembly);
        scriptmanagertest::ManagerScope scope(scriptmanagertest::StandardAssemblyNames());
        scope.Reload();
        CHECK_EQUAL(0, Animator::ScriptingStringToCRC32(nullptr));
        // The fourth text has a letter that fits in one byte as a character but takes two in
        // UTF-8, so hashing low bytes would give a different value. The last one does not fit in
        // one byte at all.
        const char* texts[] = {"Idle", "", "Base Layer.Run", "Läuft", "跑"};
        for (const char* text : texts)
        {
            MonoString* script = scripting_string_new(text);
            CHECK_EQUAL(int(kinetra::processCRC32(text, std::strlen(text))), Animator::ScriptingStringToCRC32(script));
        }
    }

    TEST_FIXTURE(AnimatorFixture, Stats_NotInitializedWithoutController_CountsWithIt)
    {
        CHECK_EQUAL("Not initialized", animator->GetStats());
        CHECK_EQUAL("Not initialized", animator->GetPerformanceHints());
        animator->SetRuntimeAnimatorController(&TestController());
        const std::string stats = animator->GetStats();
        // Comparing the position with 0 demands that the text starts this way, not merely that it
        // contains the words.
        CHECK(stats.find("Clip Count: 2\n") == 0);
        CHECK(animator->GetPerformanceHints().find("Instance memory: ") == 0);
    }

    TEST_FIXTURE(AnimatorFixture, Sample_RefusesLegacyClipsClipsWithoutCurvesAndAnimatorsWithoutController)
    {
        AnimationClip* pose = Clip("pose", {TransformKey("Hip", 1)}, 0, {1.0f, 2.0f, 3.0f});
        // Has the same curve as the clip that samples well, so only the legacy flag can be the
        // cause of its refusal.
        AnimationClip* legacy = Clip("legacy", {TransformKey("Hip", 1)}, 0, {1.0f, 2.0f, 3.0f});
        legacy->SetLegacy(true);
        AnimationClip* empty = NewTestObject<AnimationClip>(true);
        // No clip here puts the hip at this place, so an unwanted write from a refused sample
        // would be seen.
        hip->SetLocalPosition(Vector3f(7.0f, 7.0f, 7.0f));

        CHECK(!animator->Sample(*pose, 0.0f));
        animator->SetRuntimeAnimatorController(&TestController());
        CHECK(!animator->Sample(*legacy, 0.0f));
        CHECK(!animator->Sample(*empty, 0.0f));
        CHECK(hip->GetLocalPosition() == Vector3f(7.0f, 7.0f, 7.0f));

        // Remembered so that the checks after sampling can tell kept live data from data that was
        // built again.
        const kinetra::animation::AvatarMemory* live = animator->GetAvatarDataSet().m_AvatarMemory;
        REQUIRE CHECK(animator->Sample(*pose, 0.0f));
        CHECK(hip->GetLocalPosition() == Vector3f(1.0f, 2.0f, 3.0f));
        // The live data stay as they were.
        CHECK(animator->IsInitialized());
        CHECK(animator->GetAvatarDataSet().m_AvatarMemory == live);
        CHECK(animator->GetSampleDataSet().m_ControllerConstant != nullptr);
        // Sampling must have built its own controller and not borrowed the live one.
        CHECK(animator->GetSampleDataSet().m_ControllerConstant != animator->GetControllerConstant());
    }

    // Every step a clip takes reaches the transform, however small: a clip
    // moving the hip by 2e-5 puts it at the same fraction of its way after
    // one frame as a clip moving it by 2.
    TEST_FIXTURE(AnimatorFixture, SmallStepsOfAClip_ReachTheTransformAsLargeOnesDo)
    {
        // The two ends differ by a factor of 100000. A write skipped because the change looks too
        // small would leave the second fraction at 0.
        const float ends[] = {2.0f, 2e-5f};
        float fractions[2] = {-1.0f, -1.0f};
        for (int i = 0; i < 2; ++i)
        {
            AnimationClip* moving = BuiltClip(i == 0 ? "far" : "near", "Hip", Vector3f::zero, Vector3f(ends[i], 0.0f, 0.0f));
            fractions[i] = HipPosedBy(*this, *moving).x / ends[i];
        }
        // The first fraction must lie strictly on the way, or the comparison could pass with both
        // clips at the start or the end. A clip that failed to play gives a negative fraction and
        // stops here too.
        REQUIRE CHECK(fractions[0] > 0.001f && fractions[0] < 1.0f);
        CHECK_CLOSE(fractions[0], fractions[1], 0.001f);
    }

    // A clip read by field names, as data another build of the tools wrote
    // is read, binds each curve once: played by the director's stages it
    // holds the hip where its curve does.
    TEST_FIXTURE(AnimatorFixture, ClipReadByFieldNames_PosesTheHipOnTheDirectorsStages)
    {
        const Vector3f posed(1.0f, 2.0f, 3.0f);
        AnimationClip* stored = BuiltClip("pose", "Hip", posed);
        REQUIRE CHECK(stored->GetRuntimeAsset() != nullptr);
        TypeTree tree(kMemTypeTree);
        // Walking the stored clip's fields fills the type tree, which then describes the bytes for
        // the reading by name below.
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, stored, sizeof(AnimationClip));
        stored->VirtualRedirectTransfer(proxy);
        AnimationClip* read = NewTestObject<AnimationClip>(true);
        controllertest::ReadObjectByName(*read, tree, controllertest::WriteObjectStream(*stored), false);
        // Reading only fills the fields; the clip still has to finish loading before it can be
        // played.
        read->AwakeFromLoad(kAwakeLoadedFromFile);
        // Equal counts show that no curve was bound twice or lost on the way.
        CHECK_EQUAL(stored->GetBindingConstant().genericBindings.size(),
                    read->GetBindingConstant().genericBindings.size());
        CHECK(animatortest::Near(posed, HipPosedBy(*this, *read)));
    }

    // The same clip loaded by the persistent manager from a file whose clip
    // layout differs from this build's (its events stored under another
    // name), as a game's older data is loaded.
    TEST_FIXTURE(AnimatorFixture, ClipLoadedFromAnOlderLayout_PosesTheHipOnTheDirectorsStages)
    {
        const Vector3f posed(1.0f, 2.0f, 3.0f);
        AnimationClip* stored = BuiltClip("pose", "Hip", posed);
        PersistenceScope persistence;
        logtest::TemporaryFolder folder;
        SerializedFileBuilder file;
        // The file has to carry its own layout, or the loader could not see that it differs from
        // this build's.
        file.typeTrees = true;
        file.AddObject(7, *stored);
        TypeTree& tree = *file.FindType(AnimationClip::kClassID)->tree;
        // Only the name in the file's layout changes. The loader finds no m_Events there and has
        // to match the other fields by name.
        for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
            if (child.Name() == "m_Events")
                tree.GetNode(child.GetPosition()).m_Name = tree.CreateString("m_OlderEvents");
        REQUIRE CHECK(file.WriteToFile(folder / "sharedassets1.assets"));
        PersistentManager& persistent = GetPersistentManager();
        // Lets the loader find the temporary file under a made-up path, which the lookup below has
        // to repeat exactly, together with the object's ID 7.
        persistent.SetPathRemap("animatortests/sharedassets1.assets", folder / "sharedassets1.assets");
        AnimationClip* loaded = dynamic_cast<AnimationClip*>(
            ReadObjectFromPersistentManager(persistent.GetInstanceIDFromPathAndFileID("animatortests/sharedassets1.assets", 7)));
        REQUIRE CHECK(loaded != nullptr);
        CHECK_EQUAL(stored->GetBindingConstant().genericBindings.size(),
                    loaded->GetBindingConstant().genericBindings.size());
        CHECK(animatortest::Near(posed, HipPosedBy(*this, *loaded)));
        // The clip came from the persistent manager, so the test destroys it itself. The
        // controller using it is let go first.
        animator->SetRuntimeAnimatorController(nullptr);
        DestroyObjectHighLevel(loaded, true);
    }

    // A clip turning the hip by Euler angles, played on the director's
    // stages: the angles become the rotation through the math library's
    // polynomial sine and cosine of the half angles.
    TEST_FIXTURE(AnimatorFixture, EulerCurves_TurnTheHipThroughTheLibrarysSineAndCosine)
    {
        GenericBinding euler = TransformKey("Hip", 4);
        euler.customType = 10; // rotation order 0
        AnimationClip* turned = Clip("turned", {euler}, 0, {60.0f, 0.0f, 0.0f});
        REQUIRE CHECK(PlayedOneFrameOf(*this, *turned));
        // 60 degrees become a half angle of about 0.5236 radians, with a sine near 0.5 and a
        // cosine near 0.866.
        const float half = 60.0f * 0.0174532924f / 2.0f;
        // The expected values use the same approximate functions as the engine, since the standard
        // ones could differ in the last digits.
        const float s = float(math::sin(math::_float1(half))), c = float(math::cos(math::_float1(half)));
        // The squares of approximated values need not add up to exactly 1, so the expected
        // quaternion is normalised.
        const float length = std::sqrt(s * s + c * c);
        const Quaternionf turn = hip->GetLocalRotation();
        CHECK_CLOSE(s / length, turn.x, 1e-6f);
        // A turn about x alone must leave y and z at exactly 0, so no tolerance is given.
        CHECK_EQUAL(0.0f, turn.y);
        CHECK_EQUAL(0.0f, turn.z);
        CHECK_CLOSE(c / length, turn.w, 1e-6f);
    }

    TEST_FIXTURE(AnimatorFixture, SampleAnimation_GoesThroughTheAnimatorWhenItCanSample)
    {
        // The run-time curves put the hip at (1, 2, 3); the editor curve at (9, 9, 9).
        AnimationClip* pose = Clip("pose", {TransformKey("Hip", 1)}, 0, {1.0f, 2.0f, 3.0f});
        // Both keys hold the same value, so the sample at 0.5 does not depend on how the curve
        // interpolates.
        AnimationCurveTpl<Vector3f> curve;
        curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(9.0f, 9.0f, 9.0f)));
        curve.GetKeys().push_back(KeyframeTpl<Vector3f>(1.0f, Vector3f(9.0f, 9.0f, 9.0f)));
        pose->AddPositionCurve(curve, "Hip");
        // A range worked out before the curve was added would no longer fit the clip.
        pose->ClearCachedRange();

        // Without a controller the animator refuses to sample, so the sampler falls back to the
        // editor curve. Once a controller is set below, the same call takes the run-time values.
        SampleAnimation(GameObjectOf(*root), *pose, 0.5f, 0);
        CHECK(hip->GetLocalPosition() == Vector3f(9.0f, 9.0f, 9.0f));
        animator->SetRuntimeAnimatorController(&TestController());
        SampleAnimation(GameObjectOf(*root), *pose, 0.5f, 0);
        CHECK(hip->GetLocalPosition() == Vector3f(1.0f, 2.0f, 3.0f));
    }

    TEST_FIXTURE(AnimatorFixture, SampleAnimation_WithoutAnimatorWritesAZeroLengthRotationAsIdentity)
    {
        Transform& arm = Add("Arm");
        // A quarter turn about y, so finding the identity at the end proves that the rotation was
        // written.
        arm.SetLocalRotation(Quaternionf(0.0f, 0.7071068f, 0.0f, 0.7071068f));
        AnimationClip* clip = NewTestObject<AnimationClip>(true);
        clip->SetLegacy(true);
        AnimationCurveTpl<Quaternionf> curve;
        // Interpolating between two zero quaternions gives zero again, which has no direction and
        // cannot be normalised into a rotation.
        curve.GetKeys().push_back(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0.0f, 0.0f, 0.0f, 0.0f)));
        curve.GetKeys().push_back(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0.0f, 0.0f, 0.0f, 0.0f)));
        clip->AddQuaternionCurve(curve, "Arm");
        clip->ClearCachedRange();
        // With the animator gone, the object is posed from the legacy clip's own curves.
        DestroyObjectHighLevel(animator, true);
        SampleAnimation(GameObjectOf(*root), *clip, 0.5f, 0);
        CHECK(arm.GetLocalRotation() == Quaternionf::identity());
    }
}
