/*
 * Checks retargeting in both directions, then its corrections one at a time, on a test humanoid.
 * The round-trip tests place a pose, read the skeleton pose back and compare muscles, root, goals
 * or offsets with what went in. The twist and swing tests record the pose, run one correction and
 * ask that the corrected bone keeps its global rotation while the motion moves to a neighbour.
 * Flags and scale are set on the rig's human before the first retargeting call. Work poses are
 * reused, so a comparison has to run before the next call overwrites its operands.
 */
#include "Runtime/kinetra/human/HumanRetarget.h"
#include "Runtime/kinetra/human/testing/TestHumanoid.h"
#include "Runtime/kinetra/skeleton/SkeletonAxes.h"
#include "Runtime/kinetra/skeleton/SkeletonTestUtilities.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>

using namespace kinetra;
using human::HumanPose;
using kinetratest::SkeletonTestAxisAngle;
using kinetratest::SkeletonTestNear;
using kinetratest::SkeletonTestSameRotation;
using skeleton::SkeletonPose;

namespace
{
// A test humanoid with the work poses retargeting needs.
struct RetargetTestRig
{
    // The body is declared before the poses and so is built first; its skeleton and allocator are
    // needed to create them.
    explicit RetargetTestRig(bool optionalBones = true, bool hands = true) : body(optionalBones, hands)
    {
        for (SkeletonPose*& p : poses)
            p = skeleton::CreateSkeletonPose<math::trsX>(body.skeleton, body.allocator);
    }
    // Runs before the members are destroyed, so the body's allocator still exists while the poses
    // are released.
    ~RetargetTestRig()
    {
        for (SkeletonPose* p : poses)
            skeleton::DestroySkeletonPose(p, body.allocator);
    }
    const human::Human* Human() const { return body.human; }
    int Count() const { return int(body.skeleton->m_Count); }

    testing::TestHumanoid body;
    SkeletonPose* poses[6];
    // The names are references to array slots, not copies of the pointers. They can be bound
    // before the constructor fills the slots, and one loop can create or destroy all six poses.
    SkeletonPose*& local = poses[0];
    SkeletonPose*& global = poses[1];
    SkeletonPose*& reference = poses[2];
    SkeletonPose*& work = poses[3];
    SkeletonPose*& local2 = poses[4];
    SkeletonPose*& global2 = poses[5];
};

// Muscles well inside their limits, hands curled a little.
HumanPose RetargetTestPose(float k)
{
    // Different k give different but repeatable poses. Body muscles stay within 0.3 of zero; k = 1
    // gives the first one 0.3 * sin(1), about 0.25, and turns the root about y by 2 * atan(0.2),
    // about 22.6 degrees. The goals keep their defaults.
    HumanPose pose;
    pose.m_RootX = math::trsX(math::_float4(0.2f, 0.05f, -0.1f, 0.0f), math::normalize(math::_float4(0.0f, 0.2f * k, 0.0f, 1.0f)),
                              math::_float4(1.0f));
    for (int i = 0; i < human::kLastDoF; ++i)
        pose.m_DoFArray[i] = 0.3f * std::sin(k + 0.7f * float(i));
    for (int i = 0; i < hand::kLastDoF; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = 0.25f * std::cos(k + float(i));
        pose.m_RightHandPose.m_DoFArray[i] = -0.2f * std::sin(k + 0.5f * float(i));
    }
    return pose;
}

bool RetargetTestPosesEqual(const SkeletonPose* a, const SkeletonPose* b, int count, float tolerance)
{
    // Compares whole transforms; a tolerance of 0 asks for an unchanged pose.
    for (int i = 0; i < count; ++i)
        if (!SkeletonTestNear(a->m_X[i], b->m_X[i], tolerance))
            return false;
    return true;
}

float RetargetTestAngleDegrees(const math::_float4& a, const math::_float4& b)
{
    // q and -q are the same rotation, hence the absolute value. The clamp keeps rounding above 1
    // from turning acos into NaN. For a quarter turn the dot is about 0.707, acos gives 45 degrees
    // and doubling gives 90.
    const float d = std::fabs(float(math::dot(a, b)));
    return 2.0f * std::acos(d > 1.0f ? 1.0f : d) * 57.2957795f;
}
} // namespace

SUITE(KinetraHumanRetarget)
{
TEST(RetargetTo_WithoutSecondPose_EqualsTheSamePoseTwice)
{
    RetargetTestRig rig;
    const HumanPose a = RetargetTestPose(1.0f);
    HumanPose out1, out2;
    // Passing null skips the second motion pass. The results must still agree, so applying the
    // same muscles again over a finished pose may not change it or disturb the hips.
    human::RetargetTo(rig.Human(), &a, nullptr, math::trsIdentity(), &out1, rig.local, rig.global);
    human::RetargetTo(rig.Human(), &a, &a, math::trsIdentity(), &out2, rig.local2, rig.global2);
    CHECK(RetargetTestPosesEqual(rig.local, rig.local2, rig.Count(), 1e-6f));
    CHECK(SkeletonTestNear(out1.m_GoalArray[2].m_X, out2.m_GoalArray[2].m_X, 1e-6f));
}

TEST(RetargetTo_SecondPoseSuppliesLimbsWhileTheFirstPlacesTheHips)
{
    RetargetTestRig rig;
    const HumanPose a = RetargetTestPose(1.0f);
    const HumanPose b = RetargetTestPose(2.0f);
    HumanPose mixed, fromA, fromB;
    human::RetargetTo(rig.Human(), &a, &b, math::trsIdentity(), &mixed, rig.local, rig.global);
    human::RetargetTo(rig.Human(), &a, nullptr, math::trsIdentity(), &fromA, rig.local2, rig.global2);
    const int hips = rig.body.Node(human::kHips);
    // Has to come before the next call, which reuses local2 for b's result.
    CHECK(SkeletonTestNear(rig.local->m_X[hips], rig.local2->m_X[hips], 1e-6f));
    human::RetargetTo(rig.Human(), &b, nullptr, math::trsIdentity(), &fromB, rig.local2, rig.global2);
    const int arm = rig.body.Node(human::kLeftLowerArm);
    // The forearm's local rotation must come from b, although a placed the body.
    CHECK(SkeletonTestSameRotation(rig.local->m_X[arm].q, rig.local2->m_X[arm].q, 1e-6f));
    CHECK(SkeletonTestNear(mixed.m_GoalArray[3].m_X.t, fromB.m_GoalArray[3].m_X.t, 1e-6f));
    // Compared exactly, since the muscles are copied and the rig has its optional bones.
    CHECK_EQUAL(b.m_DoFArray[40], mixed.m_DoFArray[40]);
}

TEST(RetargetTo_AbsentHandModelCopiesTheHandPoseWithoutApplyingIt)
{
    RetargetTestRig rig;
    // Cleared on the finished rig, so the finger nodes still exist and can be checked for staying
    // still.
    rig.body.human->m_HasLeftHand = false;
    const HumanPose a = RetargetTestPose(1.0f);
    HumanPose out;
    human::RetargetTo(rig.Human(), &a, nullptr, math::trsIdentity(), &out, rig.local, rig.global);
    for (int i = 0; i < hand::kLastDoF; ++i)
        CHECK_EQUAL(a.m_LeftHandPose.m_DoFArray[i], out.m_LeftHandPose.m_DoFArray[i]);
    const int index = rig.body.HandNode(true, hand::GetBoneIndex(hand::kIndex, hand::kProximal));
    const int right = rig.body.HandNode(false, hand::GetBoneIndex(hand::kIndex, hand::kProximal));
    // Zero tolerance: the left finger must keep the default that RetargetTo starts from. The right
    // finger is the counter-check that this pose does bend fingers when the hand is present.
    CHECK(SkeletonTestNear(rig.body.localPose->m_X[index].q, rig.local->m_X[index].q, 0.0f));
    CHECK(!SkeletonTestSameRotation(rig.body.localPose->m_X[right].q, rig.local->m_X[right].q, 1e-3f));
}

TEST(RetargetTo_TranslationOffsets_CopiedAlwaysAppliedOnlyWithTheFlag)
{
    const struct
    {
        bool hasTDoF;
        float scale;
        float expectedMove;
    } cases[] = {{false, 1.0f, 0.0f}, {true, 1.0f, 0.1f}, {true, 2.0f, 0.2f}};
    // The offset of 0.1 is multiplied by the human's scale: 0.1 * 1 = 0.1 and 0.1 * 2 = 0.2.
    // Without the flag the spine does not move at all.
    for (const auto& c : cases)
    {
        RetargetTestRig rig;
        rig.body.human->m_HasTDoF = c.hasTDoF;
        rig.body.human->m_Scale = c.scale;
        HumanPose still;
        HumanPose moved;
        moved.m_TDoFArray[0] = math::_float4(0.1f, 0.0f, 0.0f, 0.0f);
        HumanPose outStill, outMoved;
        human::RetargetTo(rig.Human(), &still, nullptr, math::trsIdentity(), &outStill, rig.local, rig.global);
        human::RetargetTo(rig.Human(), &moved, nullptr, math::trsIdentity(), &outMoved, rig.local2, rig.global2);
        // The output human pose carries the offset unscaled in every case, even when it is not
        // applied to the skeleton.
        CHECK(SkeletonTestNear(moved.m_TDoFArray[0], outMoved.m_TDoFArray[0], 0.0f));
        const int spine = rig.body.Node(human::kSpine);
        // Subtracting the run without an offset removes the spine's default position and leaves
        // the pure displacement.
        const float move = float(math::length(rig.local2->m_X[spine].t - rig.local->m_X[spine].t));
        CHECK_CLOSE(c.expectedMove, move, 1e-5f);
    }
}

TEST(RetargetTo_ScalesRootAndGoalsByTheHumansScale)
{
    RetargetTestRig rig;
    rig.body.human->m_Scale = 2.0f;
    HumanPose a = RetargetTestPose(0.5f);
    // Goal 2 is not a foot, so no bone length is subtracted and plain doubling is expected: 0.3,
    // 0.4, 0.5 become 0.6, 0.8, 1.0.
    a.m_GoalArray[2].m_X.t = math::_float4(0.3f, 0.4f, 0.5f, 0.0f);
    HumanPose out;
    human::RetargetTo(rig.Human(), &a, nullptr, math::trsIdentity(), &out, rig.local, rig.global);
    CHECK(SkeletonTestNear(out.m_RootX.t, a.m_RootX.t * math::_float4(2.0f), 1e-6f));
    CHECK(SkeletonTestNear(out.m_GoalArray[2].m_X.t, math::_float4(0.6f, 0.8f, 1.0f, 0.0f), 1e-6f));
    // Node 0 receives the finished root as it is, so the match is exact.
    CHECK(SkeletonTestNear(rig.local->m_X[0], out.m_RootX, 0.0f));
}

TEST(RetargetFrom_OfRetargetTo_GivesThePoseBack)
{
    const bool variants[2] = {true, false};
    for (bool optional : variants)
    {
        RetargetTestRig rig(optional, true);
        HumanPose a = RetargetTestPose(1.3f);
        // RetargetTo adjusts its own copy for missing bones. Doing the same to a first makes it
        // the pose that the skeleton really shows and that can be expected back.
        human::HumanPoseAdjustForMissingBones(rig.Human(), &a);
        HumanPose placed, back;
        human::RetargetTo(rig.Human(), &a, nullptr, math::trsIdentity(), &placed, rig.local, rig.global);
        // The placed local pose is the input, and local2 takes the working copy so that the input
        // stays intact.
        human::RetargetFrom(rig.Human(), rig.local, &back, rig.reference, rig.global, rig.local2, rig.work, nullptr);
        for (int i = 0; i < human::kLastDoF; ++i)
        {
            const int bone = human::BoneFromMuscle(i);
            // A muscle whose bone has no node leaves no trace in the skeleton, so its value cannot
            // be recovered.
            if (rig.body.Node(bone) < 0)
                continue;
            CHECK_CLOSE(a.m_DoFArray[i], back.m_DoFArray[i], 1e-3f);
        }
        for (int i = 0; i < hand::kLastDoF; ++i)
            CHECK_CLOSE(a.m_LeftHandPose.m_DoFArray[i], back.m_LeftHandPose.m_DoFArray[i], 1e-3f);
        CHECK(SkeletonTestNear(a.m_RootX.t, back.m_RootX.t, 1e-4f));
        CHECK(SkeletonTestSameRotation(a.m_RootX.q, back.m_RootX.q, 1e-4f));
    }
}

TEST(RetargetFrom_GoalsAreScaleFreeAndRelativeToTheRoot)
{
    // Hands at their nodes, feet at the tip of the foot bone.
    const float scales[2] = {1.0f, 2.0f};
    for (float scale : scales)
    {
        RetargetTestRig rig;
        rig.body.human->m_Scale = scale;
        HumanPose a = RetargetTestPose(0.7f), placed, back;
        human::RetargetTo(rig.Human(), &a, nullptr, math::trsIdentity(), &placed, rig.local, rig.global);
        human::RetargetFrom(rig.Human(), rig.local, &back, rig.reference, rig.global, rig.local2, rig.work, nullptr);
        // The root's translation comes back divided by the scale, so it is multiplied again here.
        // The goals below need the same factor before the root is applied.
        const math::trsX root(back.m_RootX.t * math::_float4(scale), back.m_RootX.q, math::_float4(1.0f));
        for (int g = 0; g < human::kLastGoal; ++g)
        {
            const int n = rig.body.Node(human::s_HumanGoalInfo[g].m_Index);
            // Goals before kLeftHandGoal are the feet. RetargetFrom places those at the end of the
            // bone, one bone length past the node.
            const math::_float4 expected =
                g < human::kLeftHandGoal ? skeleton::SkeletonNodeEndPoint(rig.body.skeleton, n, rig.reference) : rig.reference->m_X[n].t;
            const math::_float4 at = math::mulPoint(root, back.m_GoalArray[g].m_X.t * math::_float4(scale));
            CHECK(SkeletonTestNear(expected, at, 1e-4f));
        }
        // Placing the pose again puts the foot goal back on the foot's node.
        HumanPose again;
        // RetargetTo takes the foot length off again, so the goal returns to the node itself. Its
        // root and goals are already scaled, which is why the check below has no scale factor.
        human::RetargetTo(rig.Human(), &back, nullptr, math::trsIdentity(), &again, rig.local2, rig.global2);
        const math::_float4 foot = rig.reference->m_X[rig.body.Node(human::kLeftFoot)].t;
        CHECK(SkeletonTestNear(foot, math::mulPoint(again.m_RootX, again.m_GoalArray[0].m_X.t), 1e-4f));
    }
}

TEST(RetargetFrom_TranslationOffsets_MeasuredAgainstTheDefaults)
{
    // Without Chest the offsets of Chest, Neck and the shoulders have no bone and read 0.
    const bool variants[2] = {true, false};
    for (bool optional : variants)
    {
        RetargetTestRig rig(optional, false);
        // Needed for both directions: without it RetargetTo does not apply offsets and
        // RetargetFrom does not write them.
        rig.body.human->m_HasTDoF = true;
        HumanPose still, out;
        for (int t = 0; t < human::kLastTDoF; ++t)
            out.m_TDoFArray[t] = math::_float4(9.0f);
        human::RetargetTo(rig.Human(), &still, nullptr, math::trsIdentity(), &out, rig.local, rig.global);
        // With a null base the defaults are measured inside the call, so a skeleton with no added
        // offset has to read 0.
        human::RetargetFrom(rig.Human(), rig.local, &out, rig.reference, rig.global, rig.local2, rig.work, nullptr);
        for (int t = 0; t < human::kLastTDoF; ++t)
            CHECK(SkeletonTestNear(out.m_TDoFArray[t], math::_float4(0.0f), 1e-5f));

        // A spine raised by 0.05 reads back as its offset.
        HumanPose raised = still;
        raised.m_TDoFArray[0] = math::_float4(0.05f, 0.0f, 0.0f, 0.0f);
        human::RetargetTo(rig.Human(), &raised, nullptr, math::trsIdentity(), &out, rig.local, rig.global);
        // The spine's measured offset is the base plus the scaled 0.05; subtracting the base and
        // dividing by the same scale gives 0.05 again.
        human::RetargetFrom(rig.Human(), rig.local, &out, rig.reference, rig.global, rig.local2, rig.work, nullptr);
        CHECK(SkeletonTestNear(out.m_TDoFArray[0], raised.m_TDoFArray[0], 1e-4f));
    }
}

TEST(RetargetFrom_WithoutTheFlag_LeavesTheOffsetsAlone)
{
    RetargetTestRig rig;
    HumanPose out;
    out.m_TDoFArray[3] = math::_float4(0.5f, 0.25f, 0.0f, 0.0f);
    // The rig's offset flag is not set here, so the stored offset must survive bit for bit.
    human::RetargetFrom(rig.Human(), rig.body.localPose, &out, rig.reference, rig.global, rig.local2, rig.work, nullptr);
    CHECK(SkeletonTestNear(out.m_TDoFArray[3], math::_float4(0.5f, 0.25f, 0.0f, 0.0f), 0.0f));
}

TEST(FixMidDoF_WithoutSwingLeavesThePoseAndWithSwingKeepsTheMidBone)
{
    RetargetTestRig rig;
    const human::Human* h = rig.Human();
    const int top = rig.body.Node(human::kLeftUpperArm), mid = rig.body.Node(human::kLeftLowerArm);
    const math::Axes& axes = *skeleton::SkeletonNodeAxes(rig.body.skeleton, mid);
    const struct
    {
        float swingDegrees;
        bool unchanged;
    } cases[] = {{0.05f, true}, {20.0f, false}};
    // The threshold passed below is 0.1 degrees. A swing of 0.05 lies under it and must leave the
    // pose exactly as it was; 20 lies above it and must be corrected.
    for (const auto& c : cases)
    {
        skeleton::SkeletonPoseCopy(rig.body.localPose, rig.local);
        // Bend plus a sideways swing about the joint frame's y axis.
        const math::_float4 joint = math::quatMul(SkeletonTestAxisAngle(0, 1, 0, c.swingDegrees * 0.017453292f),
                                                  SkeletonTestAxisAngle(0, 0, 1, 0.6f));
        // Wraps the joint rotation between the node's pre and post rotations, the form in which a
        // local rotation is stored. Set directly, the swing does not depend on muscle limits.
        rig.local->m_X[mid].q = math::normalize(math::quatMul(math::quatMul(axes.m_PreQ, joint), math::quatConj(axes.m_PostQ)));
        // Local and global forms are both recorded before the correction, since it changes
        // rig.local in place.
        skeleton::SkeletonPoseCopy(rig.local, rig.local2);
        skeleton::SkeletonPoseComputeGlobal(rig.body.skeleton, rig.local, rig.global2);
        human::HumanFixMidDoF(h, rig.local, rig.work, human::kLeftUpperArm, human::kLeftLowerArm, 0.1f, 10);
        skeleton::SkeletonPoseComputeGlobal(rig.body.skeleton, rig.local, rig.global);
        if (c.unchanged)
        {
            CHECK(RetargetTestPosesEqual(rig.local, rig.local2, rig.Count(), 0.0f));
            continue;
        }
        // The forearm must point and roll as before, to within 0.01 degrees, even though its local
        // rotation changed.
        CHECK(RetargetTestAngleDegrees(rig.global->m_X[mid].q, rig.global2->m_X[mid].q) < 1e-2f);
        // The swing has to go somewhere: the upper arm must have turned to take it up.
        CHECK(!SkeletonTestSameRotation(rig.local->m_X[top].q, rig.local2->m_X[top].q, 1e-3f));
        const math::_float4 dof = skeleton::SkeletonGetDoF(rig.body.skeleton, rig.local, mid);
        // Bounds the remaining y value below 1 / 80 = 0.0125.
        CHECK(std::fabs(float(dof.y)) * 80.0f < 1.0f);
    }
}

TEST(FixEndDoF_MovesTheHandsTwistIntoTheForearm)
{
    RetargetTestRig rig;
    const int mid = rig.body.Node(human::kRightLowerArm), end = rig.body.Node(human::kRightHand);
    const math::Axes& axes = *skeleton::SkeletonNodeAxes(rig.body.skeleton, end);
    skeleton::SkeletonPoseCopy(rig.body.localPose, rig.local);
    // Gives the hand a pure twist of 0.5 radians about its joint's x axis, with no swing that
    // could blur the result.
    rig.local->m_X[end].q = math::normalize(
        math::quatMul(math::quatMul(axes.m_PreQ, SkeletonTestAxisAngle(1, 0, 0, 0.5f)), math::quatConj(axes.m_PostQ)));
    skeleton::SkeletonPoseComputeGlobal(rig.body.skeleton, rig.local, rig.global2);
    human::HumanFixEndDoF(rig.Human(), rig.local, rig.work, human::kRightLowerArm, human::kRightHand, 0.1f, 5);
    skeleton::SkeletonPoseComputeGlobal(rig.body.skeleton, rig.local, rig.global);
    // Hand and forearm turn against each other, so the hand's global rotation must hold while its
    // own twist falls to about 0 and the forearm's rises.
    CHECK(RetargetTestAngleDegrees(rig.global->m_X[end].q, rig.global2->m_X[end].q) < 1e-2f);
    CHECK(std::fabs(float(skeleton::SkeletonGetDoF(rig.body.skeleton, rig.local, end).x)) < 0.01f);
    CHECK(std::fabs(float(skeleton::SkeletonGetDoF(rig.body.skeleton, rig.local, mid).x)) > 0.1f);
}

TEST(FixTwist_FullShareKeepsAndNoShareMovesTheTwistToTheChild)
{
    RetargetTestRig rig;
    const int bone = rig.body.Node(human::kLeftUpperLeg), child = rig.body.Node(human::kLeftLowerLeg);
    const float shares[] = {1.0f, 0.0f, 0.5f};
    for (float share : shares)
    {
        skeleton::SkeletonPoseCopy(rig.body.localPose, rig.local);
        // Twist 0.6 is the part to be shared; the other two values are there to show that the
        // correction copes with a bone that also swings.
        skeleton::SkeletonSetDoF(rig.body.skeleton, rig.local, math::_float4(0.6f, 0.2f, -0.3f, 0.0f), bone);
        skeleton::SkeletonPoseCopy(rig.local, rig.local2);
        skeleton::SkeletonPoseComputeGlobal(rig.body.skeleton, rig.local, rig.global2);
        human::HumanFixTwist(rig.Human(), rig.local, rig.work, human::kLeftUpperLeg, human::kLeftLowerLeg, math::_float1(share));
        skeleton::SkeletonPoseComputeGlobal(rig.body.skeleton, rig.local, rig.global);
        if (share == 1.0f)
        {
            // A share of 1 leaves the twist where it is, so nothing in the pose may change and the
            // checks for a moved twist do not apply.
            CHECK(RetargetTestPosesEqual(rig.local, rig.local2, rig.Count(), 1e-6f));
            continue;
        }
        CHECK(RetargetTestAngleDegrees(rig.global->m_X[child].q, rig.global2->m_X[child].q) < 1e-2f);
        const math::_float4 dof = skeleton::SkeletonGetDoF(rig.body.skeleton, rig.local, bone);
        // The bone keeps its share of the twist: 0.6 * 0.5 = 0.3 for a half share, and 0 when the
        // whole twist goes to the child.
        CHECK_CLOSE(0.6f * share, float(dof.x), 2e-3f);
    }
}

TEST(LimbAlign_EndAlreadyInPlaceDoesNotTurn)
{
    RetargetTestRig rig;
    skeleton::SkeletonPoseCopy(rig.body.localPose, rig.local);
    skeleton::SkeletonPoseComputeGlobal(rig.body.skeleton, rig.local, rig.global);
    // With the reference equal to the current pose, the current and wanted limb directions
    // coincide and the correction has no angle to turn.
    skeleton::SkeletonPoseCopy(rig.global, rig.reference);
    const int top = rig.body.Node(human::kRightUpperLeg);
    const math::_float4 before = rig.local->m_X[top].q;
    human::Human2LimbAlign(rig.Human(), rig.reference, rig.global, rig.local, human::kRightFoot, human::kRightUpperLeg);
    CHECK(SkeletonTestSameRotation(before, rig.local->m_X[top].q, 1e-6f));

    // An end exactly opposite its reference direction still gives a unit rotation.
    const int foot = rig.body.Node(human::kRightFoot);
    // Mirrors the foot through the top of the leg: a hip at height 1 and a foot at 0.1 give a
    // target at 1.9. For exactly opposite directions the cross product is zero and names no
    // turning axis, so this case needs its own check.
    rig.reference->m_X[foot].t = rig.global->m_X[top].t * math::_float4(2.0f) - rig.global->m_X[foot].t;
    human::Human2LimbAlign(rig.Human(), rig.reference, rig.global, rig.local, human::kRightFoot, human::kRightUpperLeg);
    CHECK_CLOSE(1.0f, float(math::length(rig.local->m_X[top].q)), 1e-5f);
    // Mirroring keeps the distance to the hip, so turning the leg is enough to reach the target.
    // It also shows that the call updates the global pose along with the local one.
    CHECK(SkeletonTestNear(rig.global->m_X[foot].t, rig.reference->m_X[foot].t, 1e-4f));
}
}
