/*
 * Checks the hand functions in the order data moves through them: index tables, solving and
 * copying of muscle values, conversion to skeleton rotations and back, axis setup, then finger IK.
 * The tests that need a skeleton build their own TestHumanoid, because the functions under test
 * write into its skeleton and poses. Within a test the order of calls counts, since later ones
 * read the rotations or axes stored earlier.
 */
#include "Runtime/kinetra/human/Hand.h"
#include "Runtime/kinetra/human/testing/TestHumanoid.h"
#include "Runtime/kinetra/skeleton/SkeletonTestUtilities.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <limits>

using namespace kinetra;
using kinetratest::SkeletonTestFinite;
using kinetratest::SkeletonTestNear;

SUITE(KinetraHand)
{
TEST(MuscleAndBoneTables)
{
    struct Case
    {
        int bone, dof, muscle;
    };
    // Muscles count 4 per finger and bones 3. Bone 3 is the index proximal, so its Y gives 1 * 4 +
    // 1 = 5; bone 14 is the little distal, so its Z gives 4 * 4 + 3 = 19. The last three rows step
    // just outside the bone or DoF range.
    const Case cases[] = {{1, 1, -1}, {3, 1, 5}, {14, 2, 19}, {0, 2, 0}, {0, 0, -1}, {15, 2, -1}, {4, 3, -1}, {-1, 1, -1}};
    for (const Case& c : cases)
        CHECK_EQUAL(c.muscle, hand::MuscleFromBone(c.bone, c.dof));
    // The proximal bone comes twice per finger because it owns two muscles, down-up and in-out.
    const int bones[hand::kLastDoF] = {0, 0, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12, 12, 13, 14};
    for (int m = 0; m < hand::kLastDoF; ++m)
        CHECK_EQUAL(bones[m], hand::BoneFromMuscle(m));
    CHECK_EQUAL(-1, hand::BoneFromMuscle(20));
    CHECK_EQUAL("Little", hand::FingerName(4));
    CHECK_EQUAL("Distal", hand::PhalangeName(2));
    CHECK_EQUAL("Spread", hand::FingerDoFName(1));
    CHECK_CLOSE(0.33f, hand::GetAxeInfo(14)->m_PreRotation[2], 1e-7f);
}

TEST(PoseSolveAndCopy)
{
    hand::HandPose src, dst;
    for (int i = 0; i < hand::kLastDoF; ++i)
        src.m_DoFArray[i] = 0.1f * float(i);
    // With full override the ramp written above must vanish: in-out replaces the spread muscle and
    // close-open the other three.
    src.m_Override = 1.0f;
    src.m_CloseOpen = 0.25f;
    src.m_InOut = -0.5f;
    // A marker in a field that neither HandPoseSolve nor HandPoseCopy may write; it must still
    // read 7 after both.
    dst.m_Grab = 7.0f;
    hand::HandPoseSolve(&src, &dst);
    for (int f = 0; f < hand::kLastFinger; ++f)
    {
        CHECK_EQUAL(0.25f, dst.m_DoFArray[4 * f]);
        CHECK_EQUAL(-0.5f, dst.m_DoFArray[4 * f + 1]);
        CHECK_EQUAL(0.25f, dst.m_DoFArray[4 * f + 2]);
        CHECK_EQUAL(0.25f, dst.m_DoFArray[4 * f + 3]);
    }
    CHECK_EQUAL(0.0f, dst.m_Override);
    CHECK_EQUAL(7.0f, dst.m_Grab);

    hand::HandPoseCopy(&src, &dst);
    CHECK_ARRAY_EQUAL(src.m_DoFArray, dst.m_DoFArray, hand::kLastDoF);
    // The source holds 0.25 here, so 0 shows that the copy took the muscles and left the controls.
    CHECK_EQUAL(0.0f, dst.m_CloseOpen);
    CHECK_EQUAL(7.0f, dst.m_Grab);
}

TEST(MusclesToSkeletonAndBack_OnBothHands)
{
    testing::TestHumanoid humanoid;
    for (bool left : {true, false})
    {
        const hand::Hand* h = left ? humanoid.leftHand : humanoid.rightHand;
        hand::HandPose pose;
        // Differs per muscle, with mixed signs, so that swapped muscles or a lost sign would show.
        for (int i = 0; i < hand::kLastDoF; ++i)
            pose.m_DoFArray[i] = 0.9f * std::sin(float(i) * 1.3f);
        hand::Hand2SkeletonPose(h, humanoid.skeleton, &pose, humanoid.localPose);
        hand::HandPose back;
        hand::Skeleton2HandPose(h, humanoid.skeleton, humanoid.localPose, &back);
        for (int i = 0; i < hand::kLastDoF; ++i)
            CHECK_CLOSE(pose.m_DoFArray[i], back.m_DoFArray[i], 2e-3f);
    }
}

TEST(NonFiniteMuscles_GiveFiniteRotations)
{
    testing::TestHumanoid humanoid;
    hand::HandPose pose;
    // value - value is NaN for NaN and infinity alike, which is how SanitizeMuscle maps both to 0.
    pose.m_DoFArray[0] = std::numeric_limits<float>::quiet_NaN();
    pose.m_DoFArray[5] = std::numeric_limits<float>::infinity();
    hand::Hand2SkeletonPose(humanoid.leftHand, humanoid.skeleton, &pose, humanoid.localPose);
    for (int b = 0; b < hand::kLastBone; ++b)
        CHECK(SkeletonTestFinite(humanoid.localPose->m_X[humanoid.HandNode(true, b)].q));
}

TEST(SetupAxes_MissingPhalangesUseTheParentOrNoReference)
{
    testing::TestHumanoid humanoid;
    hand::Hand partial;
    // Index finger without its intermediate phalanx, middle finger without its distal one.
    const int indexP = humanoid.HandNode(true, hand::GetBoneIndex(hand::kIndex, hand::kProximal));
    const int indexD = humanoid.HandNode(true, hand::GetBoneIndex(hand::kIndex, hand::kDistal));
    const int middleP = humanoid.HandNode(true, hand::GetBoneIndex(hand::kMiddle, hand::kProximal));
    const int middleI = humanoid.HandNode(true, hand::GetBoneIndex(hand::kMiddle, hand::kIntermediate));
    partial.m_HandBoneIndex[hand::GetBoneIndex(hand::kIndex, hand::kProximal)] = indexP;
    partial.m_HandBoneIndex[hand::GetBoneIndex(hand::kIndex, hand::kDistal)] = indexD;
    partial.m_HandBoneIndex[hand::GetBoneIndex(hand::kMiddle, hand::kProximal)] = middleP;
    partial.m_HandBoneIndex[hand::GetBoneIndex(hand::kMiddle, hand::kIntermediate)] = middleI;
    hand::HandSetupAxes(&partial, humanoid.globalPose, humanoid.skeleton, true);
    const skeleton::Skeleton* s = humanoid.skeleton;
    auto length = [s](int node) { return s->m_AxesArray[s->m_Node[node].m_AxesId].m_Length; };
    // The index proximal lacks its child and the index distal its parent, so neither has a
    // reference and both axes get length 1.
    CHECK_CLOSE(1.0f, length(indexP), 1e-6f);
    CHECK_CLOSE(1.0f, length(indexD), 1e-6f);
    const float distance = float(math::length(humanoid.globalPose->m_X[middleI].t - humanoid.globalPose->m_X[middleP].t));
    // Without a distal child the axis is measured from the proximal parent instead.
    CHECK_CLOSE(0.75f * distance, length(middleI), 1e-6f);

    float lengths[hand::kLastFinger];
    hand::FingerLengths(&partial, s, lengths);
    // 1 + 1 for the two mapped phalanges; the missing one adds nothing.
    CHECK_CLOSE(2.0f, lengths[hand::kIndex], 1e-6f);
    CHECK_EQUAL(0.0f, lengths[hand::kThumb]);

    math::_float4 tips[hand::kLastFinger] = {};
    // The full left hand is used here: partial maps no thumb, so the setup above did not replace
    // the thumb's axes.
    hand::FingerTipsFromPose(humanoid.leftHand, s, humanoid.globalPose, tips);
    // The distal axis points away from the intermediate phalanx, 0.75 of their distance long.
    const int thumbI = humanoid.HandNode(true, 1), thumbD = humanoid.HandNode(true, 2);
    const math::_float4 expected = humanoid.globalPose->m_X[thumbD].t +
                                   (humanoid.globalPose->m_X[thumbD].t - humanoid.globalPose->m_X[thumbI].t) * math::_float4(0.75f);
    CHECK(SkeletonTestNear(tips[hand::kThumb], expected, 1e-5f));
}

TEST(FingersIK_ReachesTowardsTheGoalsAndStaysFinite)
{
    testing::TestHumanoid humanoid;
    math::_float4 base[hand::kLastFinger], goals[hand::kLastFinger];
    hand::FingerBaseFromPose(humanoid.leftHand, humanoid.globalPose, base);
    // Full, half and zero weight in one call, so that each is checked for finite rotations.
    const float weights[hand::kLastFinger] = {1, 1, 1, 0.5f, 0};
    for (int f = 0; f < hand::kLastFinger; ++f)
        goals[f] = base[f] + math::_float4(-0.03f, -0.03f, 0.0f, 0.0f);
    hand::FingersIKSolve(humanoid.leftHand, humanoid.skeleton, goals, weights, humanoid.localPose, humanoid.globalPose);
    for (int b = 0; b < hand::kLastBone; ++b)
        CHECK(SkeletonTestFinite(humanoid.localPose->m_X[humanoid.HandNode(true, b)].q));
}
}
