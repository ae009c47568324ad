/*
 * Runs the full-body solve, the twist solve, the hierarchic masses and the pose score on a small
 * synthetic humanoid. Each solve test builds a rig whose poses start from one slightly bent
 * stance, solves in place on the local pose, then compares it with a saved copy or with the goal.
 * The solve leaves the global pose stale, so tests that read world positions or rotations
 * recompute it first. The last test repeats the whole retarget, solve and twist sequence on
 * threads and compares the results byte for byte.
 */
#include "Runtime/kinetra/human/HumanRetarget.h"
#include "Runtime/kinetra/human/HumanSolve.h"
#include "Runtime/kinetra/human/testing/TestHumanoid.h"
#include "Runtime/kinetra/skeleton/SkeletonAxes.h"
#include "Runtime/kinetra/skeleton/SkeletonTestUtilities.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

using namespace kinetra;
using human::HumanPose;
using kinetratest::SkeletonTestFinite;
using kinetratest::SkeletonTestNear;
using kinetratest::SkeletonTestSameRotation;
using skeleton::SkeletonPose;

namespace
{
// Owns a humanoid, always with hands, and four poses on its skeleton: the solver's local, global
// and work poses, and before, the snapshot that Unchanged compares with.
struct SolveTestRig
{
    explicit SolveTestRig(bool optionalBones = true) : body(optionalBones, true)
    {
        local = skeleton::CreateSkeletonPose<math::trsX>(body.skeleton, body.allocator);
        global = skeleton::CreateSkeletonPose<math::trsX>(body.skeleton, body.allocator);
        work = skeleton::CreateSkeletonPose<math::trsX>(body.skeleton, body.allocator);
        before = skeleton::CreateSkeletonPose<math::trsX>(body.skeleton, body.allocator);
        Reset();
    }
    ~SolveTestRig()
    {
        skeleton::DestroySkeletonPose(local, body.allocator);
        skeleton::DestroySkeletonPose(global, body.allocator);
        skeleton::DestroySkeletonPose(work, body.allocator);
        skeleton::DestroySkeletonPose(before, body.allocator);
    }
    // The reference pose with elbows and knees slightly bent so that hints have a plane.
    void Reset()
    {
        // The humanoid's own local pose is only read, so Reset can start again from the same
        // reference pose.
        skeleton::SkeletonPoseCopy(body.localPose, local);
        const int bent[4] = {human::kLeftLowerArm, human::kRightLowerArm, human::kLeftLowerLeg, human::kRightLowerLeg};
        for (int b : bent)
            skeleton::SkeletonSetDoF(body.skeleton, local, math::_float4(0.0f, 0.0f, 0.3f, 0.0f), body.Node(b));
        // Taken after the bend, so Unchanged measures against the bent stance and not the
        // reference pose.
        skeleton::SkeletonPoseCopy(local, before);
        // FullBodySolve needs a current global pose on entry; this lets a test solve right after
        // construction.
        skeleton::SkeletonPoseComputeGlobal(body.skeleton, local, global);
    }
    // Leaves global stale. Call Global before reading world transforms or solving again.
    void Solve(const HumanPose& pose) { human::FullBodySolve(body.human, &pose, local, global, work); }
    void Global() { skeleton::SkeletonPoseComputeGlobal(body.skeleton, local, global); }
    // Compares whole local transforms with whatever before holds at that moment; the twist test
    // reloads before with other poses.
    bool Unchanged(float tolerance) const
    {
        for (std::uint32_t i = 0; i < body.skeleton->m_Count; ++i)
            if (!SkeletonTestNear(local->m_X[i], before->m_X[i], tolerance))
                return false;
        return true;
    }
    // Looks at rotation and translation only; scale is not covered.
    bool Finite() const
    {
        for (std::uint32_t i = 0; i < body.skeleton->m_Count; ++i)
            if (!SkeletonTestFinite(local->m_X[i].q) || !SkeletonTestFinite(local->m_X[i].t))
                return false;
        return true;
    }

    // Declared first, so its allocator and skeleton exist before the poses are created and outlive
    // the destructor body that frees them.
    testing::TestHumanoid body;
    SkeletonPose* local;
    SkeletonPose* global;
    SkeletonPose* work;
    SkeletonPose* before;
};

// Sums the two segments instead of measuring top to end, so bending the middle joint leaves the
// result alone and only stretching changes it. Reads rig.global, which must be current.
float SolveTestChainLength(const SolveTestRig& rig, int top, int mid, int end)
{
    const SkeletonPose* g = rig.global;
    return float(math::length(g->m_X[mid].t - g->m_X[top].t)) + float(math::length(g->m_X[end].t - g->m_X[mid].t));
}
} // namespace

SUITE(KinetraHumanSolve)
{
TEST(LookAtDelta_WeightScalesTheTurn)
{
    const math::_float4 zero(0.0f), x(1.0f, 0.0f, 0.0f, 0.0f), target(0.0f, 0.0f, 1.0f, 0.0f);
    const math::_float4 full = human::GetLookAtDeltaQ(zero, zero, math::quatIdentity(), x, target, math::_float1(1.0f));
    // The expected arc starts at -x although the axis passed is x: the look runs along the
    // negative axis.
    CHECK(SkeletonTestSameRotation(full, math::quatArcRotate(-x, target), 1e-6f));
    CHECK(SkeletonTestNear(human::GetLookAtDeltaQ(zero, zero, math::quatIdentity(), x, target, math::_float1(0.0f)),
                           math::quatIdentity(), 1e-6f));
    // A target straight behind still gives a unit rotation, at any weight.
    const math::_float4 behind = human::GetLookAtDeltaQ(zero, zero, math::quatIdentity(), x, x, math::_float1(0.0f));
    // The look is -x and the target x, exactly opposite, so no single turn axis is implied; only
    // unit length is required.
    CHECK_CLOSE(1.0f, float(math::length(behind)), 1e-6f);
}

TEST(FullBody_NothingWeighted_LeavesThePose)
{
    SolveTestRig rig;
    HumanPose pose;
    // Targets well away from their rest places, with the weights left as HumanPose constructs
    // them: a position alone must pull nothing.
    pose.m_LookAtPosition = math::_float4(1.0f, 2.0f, 3.0f, 0.0f);
    for (int g = 0; g < human::kLastGoal; ++g)
        pose.m_GoalArray[g].m_X.t = math::_float4(0.5f, 0.5f, 0.5f, 0.0f);
    rig.Solve(pose);
    CHECK(rig.Unchanged(0.0f));
}

TEST(FullBody_PositionGoals_ReachOrStretchTowardTheGoal)
{
    // The last two goals are far outside the limb. The right hand rests near x = 0.7, so -1.5 puts
    // its goal near -0.8, about 0.98 from the upper arm at 0.18, while the arm is 0.27 + 0.25 =
    // 0.52 long. The left foot's goal lies about 1.87 below a leg 0.87 long.
    const struct
    {
        int goal;
        math::_float4 offset; // from the end's rest position
        bool inReach;
    } cases[] = {{human::kLeftHandGoal, math::_float4(0.1f, -0.15f, 0.2f, 0.0f), true},
                 {human::kRightFootGoal, math::_float4(0.0f, 0.2f, 0.15f, 0.0f), true},
                 {human::kRightHandGoal, math::_float4(-1.5f, 0.0f, 0.0f, 0.0f), false},
                 {human::kLeftFootGoal, math::_float4(0.0f, -1.0f, 0.0f, 0.0f), false}};
    for (const auto& c : cases)
    {
        // A fresh rig per case keeps one solve's result out of the next.
        SolveTestRig rig;
        const human::HumanGoalInfo& info = human::s_HumanGoalInfo[c.goal];
        const int top = rig.body.Node(info.m_TopIndex), mid = rig.body.Node(info.m_MidIndex), end = rig.body.Node(info.m_EndIndex);
        // Must be measured before the solve, while the global pose from Reset still describes the
        // rest stance.
        const float restLength = SolveTestChainLength(rig, top, mid, end);
        HumanPose pose;
        pose.m_GoalArray[c.goal].m_X.t = rig.global->m_X[end].t + c.offset;
        pose.m_GoalArray[c.goal].m_WeightT = 1.0f;
        rig.Solve(pose);
        rig.Global();
        // Relies on the foot goals being numbered before the hand goals.
        const float stretch = c.goal < human::kLeftHandGoal ? rig.body.human->m_LegStretch : rig.body.human->m_ArmStretch;
        const float length = SolveTestChainLength(rig, top, mid, end);
        if (c.inReach)
        {
            CHECK(SkeletonTestNear(rig.global->m_X[end].t, pose.m_GoalArray[c.goal].m_X.t, 1e-4f));
            continue;
        }
        // The lower bound proves the limb did stretch and the upper one that it kept to its limit:
        // with a stretch of 0.05, an arm of 0.52 may grow to 0.546.
        CHECK(length > restLength * 1.001f);
        CHECK(length <= restLength * (1.0f + stretch) + 1e-5f);
        // The end cannot arrive, so its direction from the top joint is compared with the goal's;
        // the length checks alone would accept a limb stretched the wrong way.
        const math::_float4 along = math::normalize(rig.global->m_X[end].t - rig.global->m_X[top].t);
        const math::_float4 wanted = math::normalize(pose.m_GoalArray[c.goal].m_X.t - rig.global->m_X[top].t);
        CHECK(SkeletonTestNear(along, wanted, 1e-3f));
    }
}

TEST(FullBody_WeightsOutsideTheRangeActAsTheirBounds)
{
    const int hand = human::kLeftHandGoal;
    // The rig comes in by reference because the caller inspects its local pose afterwards. One
    // weight serves both the position and the hint, so the hint's range is tested too.
    auto solved = [](float weightT, float weightR, float lookAt, SolveTestRig& rig) {
        HumanPose pose;
        pose.m_GoalArray[hand].m_X = math::trsX(math::_float4(-0.5f, 1.2f, 0.3f, 0.0f), math::normalize(math::_float4(0.2f, 0.1f, 0.0f, 1.0f)),
                                                math::_float4(1.0f));
        pose.m_GoalArray[hand].m_WeightT = weightT;
        pose.m_GoalArray[hand].m_WeightR = weightR;
        pose.m_GoalArray[hand].m_HintT = math::_float4(-0.3f, 1.0f, -0.5f, 0.0f);
        pose.m_GoalArray[hand].m_HintWeightT = weightT;
        pose.m_LookAtPosition = math::_float4(1.0f, 1.8f, 1.0f, 0.0f);
        pose.m_LookAtWeight = math::_float4(lookAt);
        rig.Solve(pose);
    };
    SolveTestRig over, one, under;
    solved(1.7f, 1.7f, 1.7f, over);
    solved(1.0f, 1.0f, 1.0f, one);
    solved(-0.3f, -0.3f, -0.3f, under);
    // Zero tolerance: 1.7 has to give the very result of 1.0, not one close to it.
    for (std::uint32_t i = 0; i < over.body.skeleton->m_Count; ++i)
        CHECK(SkeletonTestNear(over.local->m_X[i], one.local->m_X[i], 0.0f));
    // Without this, a solve that did nothing would pass the comparison above.
    CHECK(!one.Unchanged(1e-3f));
    CHECK(under.Unchanged(0.0f));
}

TEST(FullBody_EyesTurnOnlyWhereThereIsAnEye)
{
    SolveTestRig rig;
    const int left = rig.body.Node(human::kLeftEye), right = rig.body.Node(human::kRightEye);
    // Done after both nodes were looked up, so right still names the skeleton node although the
    // human no longer maps an eye to it.
    rig.body.human->m_HumanBoneIndex[human::kRightEye] = -1;
    HumanPose pose;
    pose.m_LookAtPosition = math::_float4(2.0f, 2.5f, 3.0f, 0.0f);
    // Only the fourth component is set, and it is the one that has to move the left eye.
    pose.m_LookAtWeight = math::_float4(0.0f, 0.0f, 0.0f, 1.0f);
    rig.Solve(pose);
    CHECK(!SkeletonTestSameRotation(rig.local->m_X[left].q, rig.before->m_X[left].q, 1e-3f));
    CHECK(SkeletonTestNear(rig.local->m_X[right], rig.before->m_X[right], 0.0f));
}

TEST(FullBody_LookAtTargets_StayFiniteAndTurnTheHead)
{
    // Ahead, to the side, and exactly behind the head at every clamp weight.
    const math::_float4 targets[3] = {math::_float4(0.0f, 1.6f, 3.0f, 0.0f), math::_float4(3.0f, 1.7f, 0.5f, 0.0f),
                                      math::_float4(0.0f, 1.6f, -3.0f, 0.0f)};
    const float clamps[4] = {0.0f, 0.5f, 0.99f, 1.0f};
    for (const math::_float4& target : targets)
        for (float clampWeight : clamps)
        {
            SolveTestRig rig;
            HumanPose pose;
            pose.m_LookAtPosition = target;
            // The first component carries the clamp weight; the other three are at full strength.
            pose.m_LookAtWeight = math::_float4(clampWeight, 1.0f, 1.0f, 1.0f);
            rig.Solve(pose);
            CHECK(rig.Finite());
        }
    // Leaves out the optional bones, chest, neck and eyes among them, so the head has to turn
    // without its usual neighbours.
    SolveTestRig rig(false);
    HumanPose pose;
    pose.m_LookAtPosition = targets[1];
    // The third component alone has to turn the head.
    pose.m_LookAtWeight = math::_float4(0.0f, 0.0f, 1.0f, 0.0f);
    rig.Solve(pose);
    const int head = rig.body.Node(human::kHead);
    CHECK(!SkeletonTestSameRotation(rig.local->m_X[head].q, rig.before->m_X[head].q, 1e-2f));
    CHECK(rig.Finite());
}

TEST(Twist_FullSharesChangeNothingAndHalfSharesKeepTheEnds)
{
    SolveTestRig rig;
    const int twisted[4] = {human::kLeftUpperArm, human::kLeftLowerArm, human::kRightUpperLeg, human::kRightLowerLeg};
    for (int b : twisted)
        skeleton::SkeletonSetDoF(rig.body.skeleton, rig.local, math::_float4(0.5f, 0.0f, 0.2f, 0.0f), rig.body.Node(b));
    // Snapshot of the twisted pose, replacing the one from Reset, so that Unchanged below tests
    // the solve and not the twist just applied.
    skeleton::SkeletonPoseCopy(rig.local, rig.before);
    human::Human* h = rig.body.human;
    // A share of 1 leaves a bone all of its twist, so nothing passes to its child.
    h->m_ArmTwist = h->m_ForeArmTwist = h->m_UpperLegTwist = h->m_LegTwist = 1.0f;
    human::TwistSolve(h, rig.local, rig.work);
    CHECK(rig.Unchanged(1e-6f));

    h->m_ArmTwist = h->m_ForeArmTwist = h->m_UpperLegTwist = h->m_LegTwist = 0.5f;
    rig.Global();
    // From here before holds a global pose, so Unchanged, which compares local transforms, no
    // longer applies.
    skeleton::SkeletonPoseCopy(rig.global, rig.before);
    human::TwistSolve(h, rig.local, rig.work);
    rig.Global();
    const int ends[4] = {human::kLeftHand, human::kRightHand, human::kLeftFoot, human::kRightFoot};
    // Twist may move between bones of a limb, but the hand and foot have to keep their world
    // rotation.
    for (int b : ends)
        CHECK(SkeletonTestSameRotation(rig.global->m_X[rig.body.Node(b)].q, rig.before->m_X[rig.body.Node(b)].q, 2e-4f));
    const math::_float4 arm = skeleton::SkeletonGetDoF(rig.body.skeleton, rig.local, rig.body.Node(human::kLeftUpperArm));
    // The upper arm started with 0.5 about X; staying below 0.4 shows that part of it went to the
    // forearm.
    CHECK(std::fabs(float(arm.x)) < 0.4f);
}

TEST(HierarchicMass_TableAndTotals)
{
    float masses[human::kLastBone];
    // Starting at the hips fills every entry of masses, which the checks below rely on.
    CHECK_CLOSE(82.5f, human::ComputeHierarchicMass(human::kHips, masses), 1e-4f);
    const struct
    {
        int bone;
        float mass;
    } rows[] = {{human::kChest, 38.0f}, {human::kSpine, 40.5f}, {human::kHead, 4.0f}, {human::kLeftUpperLeg, 15.0f},
                {human::kRightShoulder, 4.5f}, {human::kLeftFoot, 1.0f}, {human::kJaw, 0.0f}};
    for (const auto& r : rows)
        CHECK_CLOSE(r.mass, masses[r.bone], 1e-4f);
    // Zeroed so that the foot's entry can show that a call on the toes writes nothing above them.
    float leaf[human::kLastBone] = {};
    CHECK_CLOSE(0.2f, human::ComputeHierarchicMass(human::kRightToes, leaf), 1e-7f);
    CHECK_EQUAL(0.0f, leaf[human::kRightFoot]);
    // 24 is one past the last bone: the call returns 0 and leaves the array alone.
    CHECK_EQUAL(0.0f, human::ComputeHierarchicMass(24, leaf));
    // Adds a bone's hierarchic mass once for each of its muscles; the total, 428.9, is the divisor
    // in the pose scores tested next.
    float sum = 0.0f;
    for (int i = 0; i < human::kLastDoF; ++i)
        sum += masses[human::BoneFromMuscle(i)];
    CHECK_CLOSE(428.9f, sum, 1e-3f);
}

TEST(PoseQuality_ScoresByMass)
{
    HumanPose pose;
    // Muscle 9 sits on a bone of hierarchic mass 4. A value of 0.2 at tolerance 0.1 gives (0.1 -
    // 0.2) / 0.1 = -1, clamped to 0, and loses all 4; 0.05 gives 0.5 and loses 2. At tolerance 0
    // even 1e-7 loses all 4. A muscle of -1 leaves the pose clear.
    const struct
    {
        int muscle;
        float value;
        float tolerance;
        float expected;
    } cases[] = {{-1, 0.0f, 0.1f, 1.0f},
                 {9, 0.2f, 0.1f, 1.0f - 4.0f / 428.9f},
                 {9, -0.1f, 0.1f, 1.0f - 4.0f / 428.9f},
                 {9, 0.05f, 0.1f, 1.0f - 2.0f / 428.9f},
                 {9, 1e-7f, 0.0f, 1.0f - 4.0f / 428.9f},
                 {-1, 0.0f, -1.0f, 1.0f}};
    for (const auto& c : cases)
    {
        human::HumanPoseClear(pose);
        if (c.muscle >= 0)
            pose.m_DoFArray[c.muscle] = c.value;
        CHECK_CLOSE(c.expected, human::DeltaPoseQuality(pose, c.tolerance), 1e-5f);
    }
    // At value 0.5 and tolerance 0.5 each share is exactly 0, which permits the exact comparison.
    for (int i = 0; i < human::kLastDoF; ++i)
        pose.m_DoFArray[i] = 0.5f;
    CHECK_EQUAL(0.0f, human::DeltaPoseQuality(pose, 0.5f));
}

TEST(Solves_OnEightThreads_MatchASingleThread)
{
    const int kAvatars = 8;
    // Builds its own rig and poses, so the threads share no pose; odd k also drops the optional
    // bones to vary the skeleton.
    auto run = [](int k, std::vector<unsigned char>& bytes) {
        SolveTestRig rig(k % 2 == 0);
        HumanPose pose, out;
        for (int i = 0; i < human::kLastDoF; ++i)
            pose.m_DoFArray[i] = 0.3f * std::sin(0.5f * float(k) + float(i));
        pose.m_GoalArray[human::kLeftHandGoal].m_X.t = math::_float4(-0.5f, 1.2f + 0.01f * float(k), 0.3f, 0.0f);
        pose.m_GoalArray[human::kLeftHandGoal].m_WeightT = 1.0f;
        pose.m_LookAtPosition = math::_float4(1.0f, 1.7f, 2.0f, 0.0f);
        pose.m_LookAtWeight = math::_float4(0.5f, 0.5f, 1.0f, 1.0f);
        // The same poses serve all 20 frames, so anything left over from one frame can show up in
        // a later one.
        for (int frame = 0; frame < 20; ++frame)
        {
            pose.m_DoFArray[3] = 0.01f * float(frame);
            human::RetargetTo(rig.body.human, &pose, nullptr, math::trsIdentity(), &out, rig.local, rig.global);
            // FullBodySolve needs the global pose to match the retargeted local one.
            rig.Global();
            human::FullBodySolve(rig.body.human, &out, rig.local, rig.global, rig.work);
            human::TwistSolve(rig.body.human, rig.local, rig.work);
            // Brings the global pose up to date after the twist; the last frame's is what gets
            // copied out.
            rig.Global();
        }
        const std::size_t size = sizeof(math::trsX) * rig.body.skeleton->m_Count;
        bytes.resize(size);
        // Comparing raw bytes makes the match bit-exact, so even a rounding difference fails.
        std::memcpy(bytes.data(), rig.global->m_X.Get(), size);
    };
    std::vector<std::vector<unsigned char>> single(kAvatars), threaded(kAvatars);
    for (int k = 0; k < kAvatars; ++k)
        run(k, single[std::size_t(k)]);
    std::vector<std::thread> threads;
    // std::thread copies its arguments, so std::ref is needed for the bytes to reach threaded. The
    // vector is already full size, so no element moves while threads write.
    for (int k = 0; k < kAvatars; ++k)
        threads.emplace_back(run, k, std::ref(threaded[std::size_t(k)]));
    // All threads must finish before their buffers are read.
    for (std::thread& t : threads)
        t.join();
    for (int k = 0; k < kAvatars; ++k)
        CHECK(single[std::size_t(k)] == threaded[std::size_t(k)]);
}
}
