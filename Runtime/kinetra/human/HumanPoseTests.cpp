/*
 * Checks masks, copying, conversion to a skeleton, arithmetic, mirroring, layering and blending of
 * human poses. The tests build sample poses from a single number, run one operation and compare
 * either single values or the whole pose through HumanPoseTestNear. That comparison leaves out
 * look-at data and the weights and hints of goals, so a test that cares about those has to check
 * them itself. A tolerance of 0 is used where values must come through exactly.
 */
#include "Runtime/kinetra/human/HumanPose.h"
#include "Runtime/kinetra/human/testing/TestHumanoid.h"
#include "Runtime/kinetra/skeleton/SkeletonTestUtilities.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <limits>

using namespace kinetra;
using human::HumanPose;
using kinetratest::SkeletonTestFinite;
using kinetratest::SkeletonTestNear;
using kinetratest::SkeletonTestSameRotation;

namespace
{
// A pose with every element set to something distinct.
HumanPose HumanPoseTestSample(float k)
{
    HumanPose pose;
    // Scale is 1 in every sample transform, which the add and subtract round trip depends on.
    // Look-at data and goal weights stay at their defaults.
    pose.m_RootX = math::trsX(math::_float4(0.1f * k, 1.0f, -0.2f, 0.0f), math::normalize(math::_float4(0.1f, 0.2f * k, 0.05f, 1.0f)),
                              math::_float4(1.0f));
    for (int g = 0; g < human::kLastGoal; ++g)
        pose.m_GoalArray[g].m_X = math::trsX(math::_float4(0.3f * float(g + 1), 0.2f * k, 0.1f, 0.0f),
                                             math::normalize(math::_float4(0.1f * float(g), -0.3f, 0.2f * k, 1.0f)), math::_float4(1.0f));
    // The sine keeps body muscles within 0.7 of zero while neighbouring muscles get different
    // values, so a wrong index shows up.
    for (int i = 0; i < human::kLastDoF; ++i)
        pose.m_DoFArray[i] = 0.7f * std::sin(k + 0.37f * float(i));
    for (int i = 0; i < hand::kLastDoF; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = 0.6f * std::cos(k + 0.5f * float(i));
        pose.m_RightHandPose.m_DoFArray[i] = -0.4f * std::sin(k * 0.5f + float(i));
    }
    for (int i = 0; i < human::kLastTDoF; ++i)
        pose.m_TDoFArray[i] = math::_float4(0.01f * float(i), -0.02f * k, 0.03f, 0.0f);
    return pose;
}

bool HumanPoseTestTransformsNear(const math::trsX& a, const math::trsX& b, float tolerance)
{
    return SkeletonTestNear(a.t, b.t, tolerance) && SkeletonTestSameRotation(a.q, b.q, tolerance) && SkeletonTestNear(a.s, b.s, tolerance);
}

bool HumanPoseTestNear(const HumanPose& a, const HumanPose& b, float tolerance)
{
    bool ok = HumanPoseTestTransformsNear(a.m_RootX, b.m_RootX, tolerance);
    for (int g = 0; g < human::kLastGoal; ++g)
        ok = ok && HumanPoseTestTransformsNear(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X, tolerance);
    // The compare is <=, so a tolerance of 0 accepts equal values, and a NaN on either side makes
    // the result false.
    for (int i = 0; i < human::kLastDoF; ++i)
        ok = ok && std::fabs(a.m_DoFArray[i] - b.m_DoFArray[i]) <= tolerance;
    for (int i = 0; i < hand::kLastDoF; ++i)
        ok = ok && std::fabs(a.m_LeftHandPose.m_DoFArray[i] - b.m_LeftHandPose.m_DoFArray[i]) <= tolerance &&
             std::fabs(a.m_RightHandPose.m_DoFArray[i] - b.m_RightHandPose.m_DoFArray[i]) <= tolerance;
    for (int i = 0; i < human::kLastTDoF; ++i)
        ok = ok && SkeletonTestNear(a.m_TDoFArray[i], b.m_TDoFArray[i], tolerance);
    return ok;
}
} // namespace

SUITE(KinetraHumanPose)
{
TEST(FullBodyMask_AndFootGoalBits)
{
    const human::HumanPoseMask mask = human::FullBodyMask();
    // The 66 bits fill two words of 32, and the remaining bits 64 and 65 make the third word 3.
    CHECK_EQUAL(0xFFFFFFFFu, mask.word(0));
    CHECK_EQUAL(0xFFFFFFFFu, mask.word(1));
    CHECK_EQUAL(3u, mask.word(2));
    human::HumanPoseMask feet;
    // 54 is the first goal bit, 53, plus 1. The plain number pins the bit layout, which a constant
    // from the header would not.
    feet.set(54);
    CHECK(!human::MaskHasLeftFootGoal(feet));
    CHECK(human::MaskHasRightFootGoal(feet));
}

TEST(MaskedCopyAndClear)
{
    const HumanPose in = HumanPoseTestSample(1.0f);
    // Starts out with other non-zero values, so the zeros checked below can only come from the
    // masked copy resetting what it does not copy.
    HumanPose out = HumanPoseTestSample(2.0f);
    human::HumanPoseMask leftHand;
    leftHand.set(human::kMaskLeftHand);
    human::HumanPoseCopy(out, in, leftHand);
    CHECK_ARRAY_EQUAL(in.m_LeftHandPose.m_DoFArray, out.m_LeftHandPose.m_DoFArray, hand::kLastDoF);
    HumanPose cleared;
    human::HumanPoseClear(cleared);
    for (int i = 0; i < hand::kLastDoF; ++i)
        CHECK_EQUAL(0.0f, out.m_RightHandPose.m_DoFArray[i]);
    for (int i = 0; i < human::kLastDoF; ++i)
        CHECK_EQUAL(0.0f, out.m_DoFArray[i]);
    CHECK(SkeletonTestNear(out.m_RootX.q, math::quatIdentity(), 0.0f));

    // An empty mask clears like the plain clear; the full mask copies like the plain copy.
    HumanPose a = HumanPoseTestSample(3.0f), b = HumanPoseTestSample(3.0f);
    human::HumanPoseClear(a);
    human::HumanPoseClear(b, human::HumanPoseMask());
    CHECK(HumanPoseTestNear(a, b, 0.0f));
    CHECK(HumanPoseTestNear(a, cleared, 0.0f));
    human::HumanPoseCopy(a, in, human::FullBodyMask());
    human::HumanPoseCopy(b, in);
    CHECK(HumanPoseTestNear(a, b, 0.0f));
    CHECK(HumanPoseTestNear(a, in, 0.0f));

    // Muscles only: transforms stay, weights and hints are never copied.
    HumanPose c = HumanPoseTestSample(4.0f);
    // The source has 0 here, so a copied weight would be noticed.
    c.m_GoalArray[1].m_WeightT = 0.5f;
    const math::trsX root = c.m_RootX;
    human::HumanPoseCopy(c, in, true);
    CHECK(HumanPoseTestTransformsNear(c.m_RootX, root, 0.0f));
    CHECK_EQUAL(in.m_DoFArray[7], c.m_DoFArray[7]);
    CHECK_EQUAL(0.5f, c.m_GoalArray[1].m_WeightT);
}

TEST(MusclesToSkeletonAndBack_OnTheTestHumanoid)
{
    // Runs once with the complete humanoid and once with the reduced one, where the neck, chest
    // and shoulder muscles first have to be moved to other bones.
    for (bool full : {true, false})
    {
        testing::TestHumanoid humanoid(full, full);
        HumanPose pose = HumanPoseTestSample(0.5f);
        // Changes pose itself before the conversion, so the adjusted muscles are the reference for
        // the round trip.
        if (!full)
            human::HumanPoseAdjustForMissingBones(humanoid.human, &pose);
        human::Human2SkeletonPose(humanoid.human, &pose, humanoid.localPose);
        // The muscles are zeroed after the copy, so matching values below must have been read from
        // the skeleton and cannot be left over from pose.
        HumanPose back = pose;
        for (int i = 0; i < human::kLastDoF; ++i)
            back.m_DoFArray[i] = 0.0f;
        for (int i = 0; i < hand::kLastDoF; ++i)
            back.m_LeftHandPose.m_DoFArray[i] = back.m_RightHandPose.m_DoFArray[i] = 0.0f;
        human::Skeleton2HumanPose(humanoid.human, humanoid.localPose, &back);
        for (int m = 0; m < human::kLastDoF; ++m)
        {
            // Muscles of absent bones are not read back.
            const int bone = human::BoneFromMuscle(m);
            if (humanoid.Node(bone) >= 0)
                CHECK_CLOSE(pose.m_DoFArray[m], back.m_DoFArray[m], 1e-4f);
        }
        // Hand muscles are compared for the complete humanoid alone, since without hands the
        // conversion leaves them at 0.
        if (full)
            for (int i = 0; i < hand::kLastDoF; ++i)
            {
                CHECK_CLOSE(pose.m_LeftHandPose.m_DoFArray[i], back.m_LeftHandPose.m_DoFArray[i], 1e-4f);
                CHECK_CLOSE(pose.m_RightHandPose.m_DoFArray[i], back.m_RightHandPose.m_DoFArray[i], 1e-4f);
            }
    }
}

TEST(AdjustForMissingBones_MovesChestNeckAndShoulderMuscles)
{
    testing::TestHumanoid humanoid(false, false);
    const HumanPose before = HumanPoseTestSample(1.5f);
    HumanPose pose = before;
    human::HumanPoseAdjustForMissingBones(humanoid.human, &pose);
    // Exact equality works because the expected value uses the same factors and the same float
    // operations as the function. A changed factor has to be changed here too.
    CHECK_EQUAL(before.m_DoFArray[36] + 0.150000006f * before.m_DoFArray[34], pose.m_DoFArray[36]);
    CHECK_EQUAL(before.m_DoFArray[37] + 0.28125f * before.m_DoFArray[35], pose.m_DoFArray[37]);
    CHECK_EQUAL(before.m_DoFArray[45] + 0.150000006f * before.m_DoFArray[43], pose.m_DoFArray[45]);
    for (int i = 0; i < 3; ++i)
    {
        // Muscles 3 to 5 go to 0 to 2, and 6 to 8 go to 9 to 11; the sources must then be 0, or
        // the motion would count twice.
        CHECK_EQUAL(before.m_DoFArray[i] + before.m_DoFArray[3 + i], pose.m_DoFArray[i]);
        CHECK_EQUAL(before.m_DoFArray[9 + i] + before.m_DoFArray[6 + i], pose.m_DoFArray[9 + i]);
        CHECK_EQUAL(0.0f, pose.m_DoFArray[3 + i]);
        CHECK_EQUAL(0.0f, pose.m_DoFArray[6 + i]);
    }
    for (int m : {34, 35, 43, 44})
        CHECK_EQUAL(0.0f, pose.m_DoFArray[m]);
}

TEST(Guards_NonFiniteMusclesGiveFiniteRotationsDownTheTree)
{
    testing::TestHumanoid humanoid;
    HumanPose pose = HumanPoseTestSample(0.2f);
    pose.m_DoFArray[0] = std::numeric_limits<float>::quiet_NaN();   // spine, above everything of the upper body
    pose.m_DoFArray[18] = std::numeric_limits<float>::infinity();   // left upper leg
    // Hand muscles reach the skeleton through the hand functions, a separate path from the body
    // muscles above.
    pose.m_LeftHandPose.m_DoFArray[4] = -std::numeric_limits<float>::infinity();
    human::Human2SkeletonPose(humanoid.human, &pose, humanoid.localPose);
    // Global transforms are built down the tree, so one bad local rotation would spread to all
    // nodes below it. Checking the global pose therefore also covers the descendants.
    skeleton::SkeletonPoseComputeGlobal(humanoid.skeleton, humanoid.localPose, humanoid.globalPose);
    for (std::uint32_t n = 0; n < humanoid.globalPose->m_Count; ++n)
    {
        CHECK(SkeletonTestFinite(humanoid.globalPose->m_X[n].q));
        CHECK(SkeletonTestFinite(humanoid.globalPose->m_X[n].t));
    }
}

TEST(AddSubWeight)
{
    const HumanPose a = HumanPoseTestSample(1.0f), b = HumanPoseTestSample(-0.5f);
    HumanPose sum, back;
    human::HumanPoseAdd(sum, a, b);
    // The first operand of the sum is subtracted, because HumanPoseSub removes a rotation from the
    // left. Taking b away would not give back the transforms of a in general.
    human::HumanPoseSub(back, sum, a);
    CHECK(HumanPoseTestNear(back, b, 1e-5f));

    HumanPose zero;
    // The sample rotations have a positive w, so scaling x, y and z by 0 leaves exactly the
    // identity direction after normalising.
    human::HumanPoseWeight(zero, a, 0.0f);
    HumanPose cleared;
    human::HumanPoseClear(cleared);
    CHECK(HumanPoseTestNear(zero, cleared, 1e-6f));
    HumanPose half;
    human::HumanPoseWeight(half, a, 0.5f);
    CHECK_CLOSE(0.5f * a.m_DoFArray[10], half.m_DoFArray[10], 1e-7f);
}

TEST(MirrorTwice_Restores_AndSwapsSides)
{
    const HumanPose original = HumanPoseTestSample(0.8f);
    HumanPose pose = original;
    // The pose is mirrored in place, so it is passed for both parameters.
    human::HumanPoseMirror(pose, pose);
    // Muscle 18 is the first of the block that trades places with 26 to 33.
    CHECK_EQUAL(original.m_DoFArray[26], pose.m_DoFArray[18]);
    CHECK_EQUAL(-original.m_DoFArray[1], pose.m_DoFArray[1]);
    // Muscle 12 is neither negated nor swapped, while muscle 1 above changes sign.
    CHECK_EQUAL(original.m_DoFArray[12], pose.m_DoFArray[12]);
    CHECK_EQUAL(original.m_LeftHandPose.m_DoFArray[3], pose.m_RightHandPose.m_DoFArray[3]);
    // Goal 0 takes its position from goal 1 with x negated. Negation is exact, hence the tolerance
    // of 0.
    CHECK_CLOSE(-float(original.m_GoalArray[1].m_X.t.x), float(pose.m_GoalArray[0].m_X.t.x), 0.0f);
    human::HumanPoseMirror(pose, pose);
    // Goal rotations are normalised in both passes, so the result may differ from the original by
    // rounding.
    CHECK(HumanPoseTestNear(pose, original, 1e-6f));
}

TEST(OverrideLayer_WeightTable)
{
    struct Case
    {
        float weight;
        float expectedFraction; // how far dst moves towards src
    };
    // 2.5 must act like 1, and 0, a negative weight and NaN must all leave dst alone. Only 0.25
    // reaches the interpolating branch.
    const Case cases[] = {{1.0f, 1.0f}, {2.5f, 1.0f}, {0.0f, 0.0f}, {-1.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {0.25f, 0.25f}};
    const HumanPose src = HumanPoseTestSample(2.0f);
    for (const Case& c : cases)
    {
        const HumanPose original = HumanPoseTestSample(-1.0f);
        // A new copy for each case, since the layer writes into dst.
        HumanPose dst = original;
        human::HumanPoseAddOverrideLayer(dst, src, c.weight, human::FullBodyMask());
        if (c.expectedFraction == 1.0f)
            CHECK(HumanPoseTestNear(dst, src, 0.0f));
        else if (c.expectedFraction == 0.0f)
            CHECK(HumanPoseTestNear(dst, original, 0.0f));
        else
            CHECK_CLOSE(original.m_DoFArray[5] * 0.75f + 0.25f * src.m_DoFArray[5], dst.m_DoFArray[5], 1e-6f);
    }
    // Unmasked elements stay.
    HumanPose dst = HumanPoseTestSample(-1.0f);
    human::HumanPoseMask spineOnly;
    // Sets bit 1, the bit of muscle 0, so muscle 1 is the nearest neighbour that must not change.
    spineOnly.set(human::kMaskDoFStartIndex + 0);
    human::HumanPoseAddOverrideLayer(dst, src, 1.0f, spineOnly);
    CHECK_EQUAL(src.m_DoFArray[0], dst.m_DoFArray[0]);
    CHECK_EQUAL(HumanPoseTestSample(-1.0f).m_DoFArray[1], dst.m_DoFArray[1]);
}

TEST(AdditiveLayer_OfANeutralPoseChangesNothing)
{
    HumanPose neutral;
    human::HumanPoseClear(neutral);
    const HumanPose original = HumanPoseTestSample(1.2f);
    HumanPose dst = original;
    // A neutral pose has zero translations and muscles and identity rotations. The tolerance
    // allows for the normalising of the rotations.
    human::HumanPoseAddAdditiveLayer(dst, neutral, 1.0f, human::FullBodyMask());
    CHECK(HumanPoseTestNear(dst, original, 1e-6f));
    // Weight 0 returns before anything is written, although the source is not neutral.
    human::HumanPoseAddAdditiveLayer(dst, original, 0.0f, human::FullBodyMask());
    CHECK(HumanPoseTestNear(dst, original, 1e-6f));
    // dst still equals the original here, so adding it twice more gives three times the muscle
    // value. This also shows that the weight is not capped at 1.
    human::HumanPoseAddAdditiveLayer(dst, original, 2.0f, human::FullBodyMask());
    CHECK_CLOSE(3.0f * original.m_DoFArray[20], dst.m_DoFArray[20], 1e-5f);
}

TEST(Blend_WeightSumsAndOppositeSigns)
{
    // A 90 degree turn about y, roughly (0, 0.707, 0, 0.707).
    const math::_float4 quarter = kinetratest::SkeletonTestAxisAngle(0, 1, 0, 1.5707964f);
    struct Case
    {
        float weights[2];
        bool negateSecond;
        math::_float4 expected;
    };
    // In the first case 0.3 of the turn plus 0.7 of identity is (0, 0.212, 0, 0.912), or about (0,
    // 0.227, 0, 0.974) normalised. In the last one the weights total 1.4, so no identity is added
    // and normalising removes the extra length.
    const Case cases[] = {
        // 0.3 of a quarter turn plus 0.7 of identity.
        {{0.3f, 0.0f}, false, math::normalize(quarter * math::_float4(0.3f) + math::_float4(0, 0, 0, 0.7f))},
        // No input at all: identity.
        {{0.0f, 0.0f}, false, math::quatIdentity()},
        // q and -q blend alike.
        {{0.5f, 0.5f}, true, quarter},
        {{0.8f, 0.6f}, false, quarter},
    };
    for (const Case& c : cases)
    {
        HumanPose inputs[2];
        for (int i = 0; i < 2; ++i)
        {
            // Negating all four lanes gives the same rotation with the opposite sign, which would
            // cancel at weights 0.5 and 0.5 without the hemisphere test.
            inputs[i].m_RootX.q = (c.negateSecond && i == 1) ? -quarter : quarter;
            inputs[i].m_DoFArray[3] = 1.0f;
        }
        HumanPose out;
        human::HumanPoseBlendBegin(out);
        float sum = 0.0f;
        for (int i = 0; i < 2; ++i)
            if (c.weights[i] != 0.0f)
            {
                human::HumanPoseBlendNode(out, &inputs[i], c.weights[i]);
                sum += c.weights[i];
            }
        human::HumanPoseBlendEnd(out, sum);
        CHECK(SkeletonTestNear(out.m_RootX.q, c.expected, 1e-5f));
        // Goal 2 is identity in both inputs, so blending must not turn it.
        CHECK(SkeletonTestNear(out.m_GoalArray[2].m_X.q, math::quatIdentity(), 1e-6f) || sum < 1.0f);
        // Muscles are a plain weighted sum and are not normalised: with weights 0.8 and 0.6 an
        // input of 1 ends at 1.4.
        CHECK_CLOSE(sum, out.m_DoFArray[3], 1e-6f);
    }
    // Rotations that cancel exactly end at identity rather than NaN.
    HumanPose plus, minus, out;
    plus.m_RootX.q = math::_float4(0, 0, 0, 1);
    minus.m_RootX.q = math::_float4(0, 0, 0, 1);
    human::HumanPoseBlendBegin(out);
    human::HumanPoseBlendNode(out, &plus, 1.0f);
    // The zero sum is written directly, because HumanPoseBlendNode chooses signs that keep its
    // inputs from cancelling.
    out.m_RootX.q = math::_float4(0.0f);
    // A total above 1 makes the identity share 0, so the rotation is still all zero when it is
    // normalised and the fallback to identity has to act.
    float sum = 2.0f;
    human::HumanPoseBlendEnd(out, sum);
    CHECK(SkeletonTestNear(out.m_RootX.q, math::quatIdentity(), 0.0f));
}
}
