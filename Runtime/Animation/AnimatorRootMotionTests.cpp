#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Tests/AnimatorFixture.h"
#include "Runtime/Animation/Tests/HumanoidAnimatorFixture.h"
#include "Runtime/Animation/testing/TestHumanoidRig.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/MessageTestSupport.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/animation/MotionOutput.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>

using animatortest::AnimatorFixture;

namespace
{
// The class ID the move receiver is dispatched as (a rigid body's).
const ClassIDType kReceiverClassID = ClassIDType(54);

NorvoEngine::Animation::RootMotionData s_Received;
int s_ReceivedCount = 0;

void TakeRootMotion(void*, int, MessageData& data)
{
    NorvoEngine::Animation::RootMotionData& motion = *data.GetData<NorvoEngine::Animation::RootMotionData*>();
    s_Received = motion;
    ++s_ReceivedCount;
    motion.handled = true;
}

using animatortest::Near;

// The humanoid animator playing the trigger controller.
struct HumanoidFixture : animatortest::HumanoidAnimatorFixture
{
    HumanoidFixture() { human->SetRuntimeAnimatorController(&TriggerController()); }
};
} // namespace

SUITE(AnimatorRootMotionTests)
{
    TEST_FIXTURE(HumanoidFixture, MatchTarget_RefusedRequestsChangeNothing)
    {
        REQUIRE CHECK_EQUAL("", built);
        REQUIRE CHECK(human->IsInitialized());
        REQUIRE CHECK(human->IsHuman());
        animator->SetRuntimeAnimatorController(&TriggerController());
        REQUIRE CHECK(animator->IsInitialized());
        const Quaternionf turn(0.0f, 0.7071068f, 0.0f, 0.7071068f);
        const MatchTargetWeightMask mask;
        struct Case
        {
            const char* name;
            bool generic;
            int target;
        };
        const Case cases[] = {{"target past the hands", false, 6}, {"negative target", false, -1}, {"no humanoid", true, 0}};
        for (const Case& test : cases)
        {
            Animator& subject = test.generic ? *animator : *human;
            subject.MatchTarget(Vector3f(1.0f, 0.0f, 0.0f), turn, test.target, mask, 0.2f, 0.6f);
            CHECK(!subject.IsMatchingTarget());
            CHECK_EQUAL(-1, subject.GetMatchStateID());
            CHECK(subject.GetMatchRotation() == Quaternionf::identity());
        }

        // Accepted, then refused while it runs.
        human->MatchTarget(Vector3f(1.0f, 0.0f, 0.0f), turn, 0, mask, 0.2f, 0.6f);
        CHECK(human->IsMatchingTarget());
        CHECK_EQUAL(int(animatortest::kWalkState), human->GetMatchStateID());
        CHECK_CLOSE(0.2f, human->GetMatchStartTime(), 1e-6f);
        CHECK(human->IsInMatchTargetState());
        human->MatchTarget(Vector3f(1.0f, 0.0f, 0.0f), Quaternionf::identity(), 3, mask, 0.0f, 0.9f);
        CHECK(human->GetMatchRotation() == turn);
        CHECK_CLOSE(0.2f, human->GetMatchStartTime(), 1e-6f);
        human->InterruptMatchTarget(false);
        CHECK(!human->IsMatchingTarget());
        CHECK_EQUAL(-1, human->GetMatchStateID());
    }

    TEST_FIXTURE(HumanoidFixture, MatchTarget_DuringALayerZeroTransitionIsRefused)
    {
        REQUIRE CHECK(human->IsInitialized());
        REQUIRE CHECK_EQUAL(1, human->SetTrigger(int(animatortest::kRunTrigger)));
        human->GetControllerPlayable()->UpdateGraph(0.1f);
        REQUIRE CHECK(human->IsInTransition(0));
        human->MatchTarget(Vector3f(1.0f, 0.0f, 0.0f), Quaternionf::identity(), 0, MatchTargetWeightMask(), 0.0f, 0.9f);
        CHECK(!human->IsMatchingTarget());
    }

    TEST_FIXTURE(HumanoidFixture, MatchTarget_ZeroRotationIsStoredAsIdentity_TargetTimeGoesToTheAvatarInput)
    {
        REQUIRE CHECK(human->IsInitialized());
        human->MatchTarget(Vector3f(0.0f, 1.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 0.0f), 4, MatchTargetWeightMask(), 0.2f, 0.6f);
        REQUIRE CHECK(human->IsMatchingTarget());
        CHECK(human->GetMatchRotation() == Quaternionf::identity());
        const kinetra::animation::AvatarInput& input = *human->GetAvatarDataSet().m_AvatarInput;
        CHECK_EQUAL(4, input.m_TargetIndex);
        CHECK_CLOSE(0.6f, input.m_TargetTime, 1e-6f);
        // A completion waits for the window: before it the flag is simply forgotten.
        human->InterruptMatchTarget(true);
        CHECK(human->GetCompleteMatchTarget());
    }

    TEST_FIXTURE(HumanoidFixture, RootMotionValues_AreTheMotionDeltaInWorldSpaceScaledByTheHuman)
    {
        REQUIRE CHECK(human->IsInitialized());
        Animator::AvatarDataSet& set = human->GetAvatarDataSet();
        REQUIRE CHECK(set.m_AvatarOutput->m_MotionOutput != nullptr);
        kinetra::animation::MotionOutput& motion = *set.m_AvatarOutput->m_MotionOutput;
        kinetra::animation::MotionOutputClear(&motion);
        motion.m_DeltaTime = 0.5f;
        motion.m_Velocity = math::float4(2.0f, 0.0f, 0.0f, 0.0f);
        motion.m_AngularVelocity = math::float4(0.0f, 1.0f, 0.0f, 0.0f);
        // A quarter turn about y, scale 2.
        set.m_AvatarMemory->m_AvatarX.q = math::float4(0.0f, 0.7071068f, 0.0f, 0.7071068f);
        set.m_AvatarMemory->m_AvatarX.s = math::float4(2.0f, 2.0f, 2.0f, 1.0f);
        human->ResetRootMotionValues();
        human->ComputeRootMotionValues();
        const float h = human->GetHumanScale();
        // x turns into -z.
        CHECK(Near(Vector3f(0.0f, 0.0f, -2.0f * h), human->GetDeltaPosition()));
        CHECK(Near(Vector3f(0.0f, 0.0f, -4.0f * h), human->GetVelocity()));
        CHECK(Near(Vector3f(0.0f, 1.0f, 0.0f), human->GetAngualrVelocity()));
        const Quaternionf rotation = human->GetDeltaRotation();
        // Half of the 0.5 rad turn of the step.
        CHECK_CLOSE(std::sin(0.25f), rotation.y, 1e-4f);
        CHECK_CLOSE(std::cos(0.25f), rotation.w, 1e-4f);
        human->ResetRootMotionValues();
        CHECK(human->GetDeltaPosition() == Vector3f::zero);
        CHECK(human->GetDeltaRotation() == Quaternionf::identity());
    }

    TEST_FIXTURE(HumanoidFixture, TargetMatch_AStepPastTheTargetTimeCorrectsTheWeightedErrorAndEnds)
    {
        REQUIRE CHECK(human->IsInitialized());
        Animator::AvatarDataSet& set = human->GetAvatarDataSet();
        kinetra::animation::MotionOutput& motion = *set.m_AvatarOutput->m_MotionOutput;
        kinetra::animation::MotionOutputClear(&motion);
        motion.m_DeltaTime = 0.5f;
        set.m_AvatarMemory->m_AvatarX = math::trsIdentity();
        set.m_AvatarInput->m_DeltaTime = 0.5f;
        // Only the horizontal error, no rotation; the state is already past the target time.
        human->MatchTarget(Vector3f(1.0f, 2.0f, 3.0f), Quaternionf(0.0f, 1.0f, 0.0f, 0.0f), 0,
                           MatchTargetWeightMask(Vector3f(1.0f, 0.0f, 1.0f), 0.0f), 0.0f, 0.0f);
        REQUIRE CHECK(human->IsMatchingTarget());
        human->ResetRootMotionValues();
        human->ComputeRootMotionValues();
        CHECK(Near(Vector3f(1.0f, 0.0f, 3.0f), human->GetDeltaPosition()));
        CHECK(human->GetDeltaRotation() == Quaternionf::identity());
        CHECK(!human->IsMatchingTarget());
        CHECK(!human->GetCompleteMatchTarget());
    }

    TEST_FIXTURE(AnimatorFixture, BuiltinRootMotion_AReceiverThatHandlesItKeepsTheTransform)
    {
        animator->SetRuntimeAnimatorController(&TestController());
        animator->SetApplyRootMotion(true);
        REQUIRE CHECK(animator->IsInitialized());
        struct Case
        {
            bool receiver;
            Vector3f placed;
        };
        const Case cases[] = {{true, Vector3f::zero}, {false, Vector3f(0.0f, 0.0f, 5.0f)}};
        for (const Case& test : cases)
        {
            messagetest::ScopedMessageHandler handler;
            if (test.receiver)
                handler.Register(kReceiverClassID, kAnimatorMoveBuiltin, &TakeRootMotion, kMessageParamAnimatorMove);
            handler.Build();
            messagetest::TestComponent<54>* receiver = nullptr;
            if (test.receiver)
            {
                receiver = NewTestObject<messagetest::TestComponent<54>>(false);
                GameObjectOf(*root).AddComponentInternal(receiver);
            }
            root->SetPosition(Vector3f::zero);
            animator->SetAvatarPosition(Vector3f(0.0f, 0.0f, 5.0f));
            s_ReceivedCount = 0;

            // Outside the move step the built-in move does nothing.
            animator->ApplyBuiltinRootMotion();
            CHECK_EQUAL(0, s_ReceivedCount);
            CHECK(root->GetPosition() == Vector3f::zero);

            animator->ApplyOnAnimatorMove();
            CHECK_EQUAL(test.receiver ? 1 : 0, s_ReceivedCount);
            CHECK(Near(test.placed, root->GetPosition()));
            // The avatar root follows the transform after the step.
            CHECK(Near(test.placed, animator->GetAvatarPosition()));
            CHECK(!animator->IsInAnimatorMovePass());
            if (test.receiver)
            {
                CHECK(!s_Received.handled);
                CHECK(s_Received.targetRotation == Quaternionf::identity());
                DestroyObjectHighLevel(receiver, true);
            }
        }
    }

    TEST_FIXTURE(AnimatorFixture, Getters_AreNeutralWithoutData)
    {
        CHECK(animator->GetAvatarPosition() == Vector3f::zero);
        CHECK(animator->GetAvatarRotation() == Quaternionf::identity());
        CHECK(animator->GetAvatarScale() == Vector3f::one);
        CHECK_EQUAL(0.0f, animator->GetGravityWeight());
        CHECK(animator->GetTargetRotation() == Quaternionf::identity());
        CHECK(!animator->IsMatchingTarget());
        CHECK(!animator->IsInMatchTargetState());
        CHECK(!animator->ShouldInterruptMatchTarget());
        animator->SetTarget(2, 0.5f);
        animator->MatchTarget(Vector3f::zero, Quaternionf::identity(), 0, MatchTargetWeightMask(), 0.0f, 1.0f);
        CHECK(!animator->IsMatchingTarget());
    }

    TEST_FIXTURE(HumanoidFixture, Sample_HumanoidClipWithoutCurves_PosesTheNeutralMusclesWhateverTheStart)
    {
        REQUIRE CHECK_EQUAL("", built);
        REQUIRE CHECK(human->IsInitialized());
        Transform* forearm = nullptr;
        for (const HumanBone& bone : rig.Description().m_Human)
            if (bone.m_HumanName == "LeftLowerArm")
                forearm = rig.Find(bone.m_BoneName.c_str());
        REQUIRE CHECK(forearm != nullptr);
        AnimationClip* empty = NewTestObject<AnimationClip>(true);

        // Two bends far apart end in one pose: the sample wrote it.
        const Quaternionf bends[] = {Quaternionf(0.0f, 0.0f, 0.7071068f, 0.7071068f), Quaternionf(0.5f, 0.5f, -0.5f, 0.5f)};
        Quaternionf posed[2];
        for (int i = 0; i < 2; ++i)
        {
            forearm->SetLocalRotation(bends[i]);
            // No curves to play: refused, yet the pose is taken.
            CHECK(!human->Sample(*empty, 0.0f));
            posed[i] = forearm->GetLocalRotation();
        }
        const float agreement = std::fabs(Dot(posed[0], posed[1]));
        CHECK_CLOSE(1.0f, agreement, 1e-4f);
        CHECK(std::fabs(Dot(posed[0], bends[0])) < 0.999f || std::fabs(Dot(posed[1], bends[1])) < 0.999f);
        // The live controller is left as it was.
        CHECK(human->IsInitialized());
        CHECK(human->GetControllerPlayable() != nullptr);
    }
}
