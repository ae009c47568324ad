/*
 * Runs the avatar stages on a small test humanoid and checks what they leave in the pose, in the
 * motion output and in the memory kept between frames. A rig owns one complete set of records, so
 * a test can write a stage's inputs by hand and call it alone, or run all five in the animator's
 * order. Tests that depend on earlier frames write that memory themselves instead of playing
 * frames first. The last test runs the same frames on one thread and on eight and expects the same
 * bytes.
 */
#include "Runtime/kinetra/animation/AvatarEvaluation.h"
#include "Runtime/kinetra/human/HumanRetarget.h"
#include "Runtime/kinetra/human/testing/TestHumanoid.h"
#include "Runtime/kinetra/skeleton/SkeletonTestUtilities.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

using namespace kinetra;
using namespace kinetra::animation;
using kinetratest::SkeletonTestFinite;
using kinetratest::SkeletonTestNear;
using kinetratest::SkeletonTestSameRotation;

namespace
{
// A humanoid avatar whose avatar skeleton is the human skeleton, with every per-animator record.
struct StageTestRig
{
    // keepsHierarchy decides which pose a test has to read afterwards: m_SkeletonPoseTRS when it
    // is true, m_SkeletonPoseAffine when it is false. Without a human the avatar is a generic one.
    explicit StageTestRig(bool keepsHierarchy = true, bool withHuman = true)
    {
        // The constant refers to the body's human instead of copying it, so a test can still
        // change the scale or the feet spacing afterwards.
        constant = CreateAvatarConstant(body.skeleton, body.localPose, body.localPose, withHuman ? body.human : nullptr, nullptr, -1,
                                        math::trsIdentity(), body.allocator);
        binding.m_AvatarConstant = constant;
        input = CreateAvatarInput(constant, body.allocator);
        memory = CreateAvatarMemory(constant, body.allocator);
        workspace = CreateAvatarWorkspace(constant, body.allocator);
        output = CreateAvatarOutput(constant, keepsHierarchy, true, body.allocator);
    }
    ~StageTestRig()
    {
        // Records go in the reverse order of their creation. The body is a member and is destroyed
        // only after this code has run, so its allocator is still there.
        DestroyAvatarOutput(output, body.allocator);
        DestroyAvatarWorkspace(workspace, body.allocator);
        DestroyAvatarMemory(memory, body.allocator);
        DestroyAvatarInput(input, body.allocator);
        DestroyAvatarConstant(constant, body.allocator);
    }
    MotionOutput& Motion() { return *output->m_MotionOutput; }
    // One frame of the stages as the animator runs them.
    void Frame(float dt, const human::HumanPose& pose)
    {
        *output->m_HumanPose = pose;
        // The MotionOutput has a delta time of its own, which Frame leaves alone, so a test that
        // wants the root to move sets both.
        input->m_DeltaTime = dt;
        EvaluateAvatarDX(&binding, input, memory, workspace, output);
        EvaluateAvatarX(constant, input, output, memory, workspace);
        EvaluateAvatarRetarget(constant, input, output, memory, workspace, true);
        EvaluateAvatarIK(constant, input, output, memory, workspace, true);
        EvaluateAvatarEnd(constant, input, output, memory, workspace);
        // Cleared after the last stage, so that the whole first frame counts as the first
        // evaluation.
        memory->m_FirstEval = false;
    }

    testing::TestHumanoid body;
    AvatarConstant* constant;
    ControllerBindingConstant binding;
    AvatarInput* input;
    AvatarMemory* memory;
    AvatarWorkspace* workspace;
    AvatarOutput* output;
};

// Goal 0 is the left foot and goal 1 the right. Rotations and weights stay as they were.
void StageTestFeet(StageTestRig& rig, const math::_float4& left, const math::_float4& right)
{
    rig.output->m_HumanPose->m_GoalArray[0].m_X.t = left;
    rig.output->m_HumanPose->m_GoalArray[1].m_X.t = right;
}
} // namespace

SUITE(KinetraAvatarEvaluationTests)
{
TEST(Pivot_WeightFollowsTheFootThatMovesLess)
{
    const struct
    {
        float dt;
        math::_float4 leftPrev, rightPrev;
        // How far the weight may leave the even 0.5. In the fourth case the feet alone would give
        // 1, and half of the way there is 0.5 + 0.5 * (1 - 0.5) = 0.75.
        float feetPivotWeight;
        float expected;
    } cases[] = {
        {0.1f, math::_float4(-0.1f, 0, 0.05f, 0), math::_float4(0.1f, 0, 0.05f, 0), 1.0f, 0.5f}, // both moved alike
        {0.0f, math::_float4(-0.1f, 0, 0.3f, 0), math::_float4(0.1f, 0, 0.0f, 0), 1.0f, 0.5f},  // no time
        {0.1f, math::_float4(-0.1f, 0, 0.2f, 0), math::_float4(0.1f, 0, 0.0f, 0), 1.0f, 1.0f},  // left moved, right at rest
        {0.1f, math::_float4(-0.1f, 0, 0.2f, 0), math::_float4(0.1f, 0, 0.0f, 0), 0.5f, 0.75f},
        {0.1f, math::_float4(-0.1f, 0, 0.0f, 0), math::_float4(0.1f, 0, 0.2f, 0), 1.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        StageTestRig rig;
        MotionOutput& m = rig.Motion();
        m.m_DeltaTime = c.dt;
        m.m_FeetPivotWeight = c.feetPivotWeight;
        m.m_PrevLeftFootX = math::trsX(c.leftPrev, math::quatIdentity(), math::_float4(1.0f));
        m.m_PrevRightFootX = math::trsX(c.rightPrev, math::quatIdentity(), math::_float4(1.0f));
        // Both feet now stand at z = 0, so the z of a previous position is the distance moved. In
        // the third case the left foot covered 0.2 and the right none, and the weight goes fully
        // to the right. With a delta time of zero there is no speed to compare, and the weight
        // stays at 0.5 although the left foot is 0.3 from where it was.
        StageTestFeet(rig, math::_float4(-0.1f, 0, 0, 0), math::_float4(0.1f, 0, 0, 0));
        EvaluateAvatarDX(&rig.binding, rig.input, rig.memory, rig.workspace, rig.output);
        CHECK_CLOSE(c.expected, rig.memory->m_PivotWeight, 1e-6f);
        // Weight 0 puts the pivot on the left foot and 1 on the right; 0.75 gives -0.1 + 0.2 *
        // 0.75 = 0.05.
        const math::_float4 pivot = math::_float4(-0.1f + 0.2f * c.expected, 0.0f, 0.0f, 0.0f);
        CHECK(SkeletonTestNear(rig.memory->m_Pivot, pivot, 1e-6f));
    }
}

TEST(Pivot_CorrectsTheDeltaOnlyAfterTheFirstEvaluation)
{
    const bool firsts[2] = {true, false};
    for (bool first : firsts)
    {
        StageTestRig rig;
        MotionOutput& m = rig.Motion();
        m.m_DeltaTime = 0.5f;
        m.m_Velocity = math::_float4(0.0f, 0.0f, 1.0f, 0.0f);
        m.m_FeetPivotWeight = 1.0f;
        m.m_PrevLeftFootX = m.m_PrevRightFootX = math::trsIdentity();
        rig.memory->m_FirstEval = first;
        rig.memory->m_Pivot = math::_float4(0.2f, 0.7f, 0.0f, 0.0f);
        EvaluateAvatarDX(&rig.binding, rig.input, rig.memory, rig.workspace, rig.output);
        // Half a second at speed 1 gives 0.5 along z in both rounds. On a first evaluation the
        // remembered pivot belongs to no earlier frame and is ignored; later its 0.2 along x comes
        // on top.
        const math::_float4 delta = MotionOutputGetDeltaTransform(&m).t;
        // The correction moves by the pivot's horizontal offset only.
        CHECK(SkeletonTestNear(delta, first ? math::_float4(0.0f, 0.0f, 0.5f, 0.0f) : math::_float4(0.2f, 0.0f, 0.5f, 0.0f), 1e-5f));
    }
}

TEST(RootTranslation_ScaledForHumansOnly)
{
    const bool humans[2] = {true, false};
    for (bool withHuman : humans)
    {
        StageTestRig rig(true, withHuman);
        if (withHuman)
            rig.body.human->m_Scale = 2.0f;
        MotionOutput& m = rig.Motion();
        m.m_DeltaTime = 0.5f;
        m.m_Velocity = math::_float4(1.0f, 0.0f, 0.0f, 0.0f);
        // The step is 1 * 0.5 = 0.5. The human's scale of 2 doubles it to 1.0, while a generic
        // avatar commits it unscaled.
        EvaluateAvatarX(rig.constant, rig.input, rig.output, rig.memory, rig.workspace);
        CHECK_CLOSE(withHuman ? 1.0f : 0.5f, float(rig.memory->m_AvatarX.t.x), 1e-6f);
        // Every other stage leaves a generic avatar alone.
        const AvatarMemory before = *rig.memory;
        EvaluateAvatarDX(&rig.binding, rig.input, rig.memory, rig.workspace, rig.output);
        if (!withHuman)
            CHECK_EQUAL(0, std::memcmp(&before, rig.memory, sizeof(AvatarMemory)));
    }
}

TEST(Retarget_ClearsIKAndSetsFootGoalsWhenAsked)
{
    const bool feet[2] = {false, true};
    for (bool ik : feet)
    {
        StageTestRig rig;
        rig.input->m_IKOnFeet = ik;
        human::HumanPose& pose = *rig.output->m_HumanPose;
        // 0.7 is neither of the two expected values, so a weight that was not written shows up.
        for (human::HumanGoal& g : pose.m_GoalArray)
            g.m_WeightT = g.m_WeightR = g.m_HintWeightT = 0.7f;
        pose.m_LookAtWeight = math::_float4(1.0f);
        EvaluateAvatarRetarget(rig.constant, rig.input, rig.output, rig.memory, rig.workspace, true);
        for (int g = 0; g < human::kLastGoal; ++g)
        {
            // Goals below kLeftHandGoal are the feet. Only they get full weight, and only on
            // request; the hint weights are cleared in both rounds.
            const float expected = ik && g < human::kLeftHandGoal ? 1.0f : 0.0f;
            CHECK_EQUAL(expected, pose.m_GoalArray[g].m_WeightT);
            CHECK_EQUAL(expected, pose.m_GoalArray[g].m_WeightR);
            CHECK_EQUAL(0.0f, pose.m_GoalArray[g].m_HintWeightT);
        }
        CHECK(SkeletonTestNear(pose.m_LookAtWeight, math::_float4(0.0f), 0.0f));
    }
}

TEST(FeetGoals_SpacingKeepsHeightAndStabilizingHoldsSlowFeet)
{
    StageTestRig rig;
    rig.body.human->m_FeetSpacing = 0.1f;
    human::HumanPose& pose = *rig.output->m_HumanPose;
    // The foot is turned about all three axes, so an offset along one of its own axes would change
    // its height too. The spacing has to move the goal and still leave y at 0.05.
    pose.m_GoalArray[0].m_X = math::trsX(math::_float4(-0.1f, 0.05f, 0.0f, 0.0f), math::normalize(math::_float4(0.3f, 0.2f, 0.1f, 1.0f)),
                                         math::_float4(1.0f));
    SetIKOnFeet(true, *rig.constant, *rig.input, *rig.memory, *rig.workspace, *rig.output);
    CHECK_CLOSE(0.05f, float(pose.m_GoalArray[0].m_X.t.y), 1e-7f);
    CHECK(!SkeletonTestNear(pose.m_GoalArray[0].m_X.t, math::_float4(-0.1f, 0.05f, 0.0f, 0.0f), 1e-3f));

    // Avatar and clip feet at rest: a goal creeping at 0.05 per second, or turning at 5 degrees per second, is held.
    rig.body.human->m_FeetSpacing = 0.0f;
    rig.input->m_StabilizeFeet = true;
    rig.memory->m_FirstEval = false;
    const math::trsX held(math::_float4(-0.1f, 0.05f, 0.0f, 0.0f), math::quatIdentity(), math::_float4(1.0f));
    // Half a degree in 0.1 seconds makes the 5 degrees per second of the second round. In the
    // third no time passes, and even a goal far from the held foot is not followed.
    const float dts[3] = {0.1f, 0.1f, 0.0f};
    const math::trsX goals[3] = {
        math::trsX(math::_float4(-0.1f, 0.05f, 0.005f, 0.0f), math::quatIdentity(), math::_float4(1.0f)),
        math::trsX(held.t, kinetratest::SkeletonTestAxisAngle(0, 1, 0, 0.5f * 0.017453292f), math::_float4(1.0f)),
        math::trsX(math::_float4(0.4f, 0.3f, 0.2f, 0.0f), kinetratest::SkeletonTestAxisAngle(1, 0, 0, 1.0f), math::_float4(1.0f))};
    for (int i = 0; i < 3; ++i)
    {
        rig.input->m_DeltaTime = dts[i];
        // Put back in each round, so that no round starts from what the one before recorded.
        rig.memory->m_LeftFootX = held;
        pose.m_GoalArray[0].m_X = goals[i];
        SetIKOnFeet(true, *rig.constant, *rig.input, *rig.memory, *rig.workspace, *rig.output);
        CHECK(SkeletonTestNear(pose.m_GoalArray[0].m_X.t, held.t, 1e-6f));
        CHECK(SkeletonTestSameRotation(pose.m_GoalArray[0].m_X.q, held.q, 1e-6f));
        CHECK(SkeletonTestNear(rig.memory->m_LeftFootX, held, 1e-6f));
    }
}

TEST(IK_WithoutRequestsStillRecordsTheFootGoals)
{
    StageTestRig rig;
    human::HumanPose& pose = *rig.output->m_HumanPose;
    EvaluateAvatarRetarget(rig.constant, rig.input, rig.output, rig.memory, rig.workspace, true);
    std::vector<math::trsX> before(rig.workspace->m_HumanLocalPose->m_X.Get(),
                                   rig.workspace->m_HumanLocalPose->m_X.Get() + rig.body.skeleton->m_Count);
    // Only the goal moves, and its weight stays zero. The memory still has to take it over,
    // because stabilizing compares later goals with the remembered foot.
    pose.m_GoalArray[1].m_X.t = math::_float4(0.3f, 0.2f, 0.1f, 0.0f);
    EvaluateAvatarIK(rig.constant, rig.input, rig.output, rig.memory, rig.workspace, false);
    CHECK(SkeletonTestNear(rig.memory->m_RightFootX, pose.m_GoalArray[1].m_X, 0.0f));
    // Node 0 is left out, so nothing is said about the root here.
    for (std::uint32_t i = 1; i < rig.body.skeleton->m_Count; ++i)
        CHECK(SkeletonTestNear(before[i], rig.workspace->m_HumanLocalPose->m_X[i], 0.0f));
}

TEST(End_PlacesTheHipsWhereRetargetingPutThem)
{
    const bool hierarchies[2] = {true, false};
    for (bool keeps : hierarchies)
    {
        StageTestRig rig(keeps);
        human::HumanPose pose;
        for (int i = 0; i < human::kLastDoF; ++i)
            pose.m_DoFArray[i] = 0.2f * std::sin(float(i));
        pose.m_RootX = math::trsX(math::_float4(0.3f, 0.0f, 0.1f, 0.0f), math::quatIdentity(), math::_float4(1.0f));
        // Moves and turns the root away from the origin, so that a final pose built without it
        // would not pass.
        rig.memory->m_AvatarX = math::trsX(math::_float4(1.0f, 0.0f, 2.0f, 0.0f), kinetratest::SkeletonTestAxisAngle(0, 1, 0, 0.4f),
                                           math::_float4(1.0f));
        rig.Frame(0.0f, pose);
        // The human pose as retargeted, in global space.
        skeleton::SkeletonPose* expected = skeleton::CreateSkeletonPose<math::trsX>(rig.body.skeleton, rig.body.allocator);
        skeleton::SkeletonPoseComputeGlobal(rig.body.skeleton, rig.workspace->m_HumanLocalPose, expected);
        skeleton::SkeletonPose* got = skeleton::CreateSkeletonPose<math::trsX>(rig.body.skeleton, rig.body.allocator);
        // The affine pose is made global first and then converted to translation, rotation and
        // scale, so that both kinds of output go through the same checks.
        if (keeps)
            skeleton::SkeletonPoseComputeGlobal(rig.body.skeleton, rig.output->m_SkeletonPoseTRS, got);
        else
        {
            skeleton::SkeletonPoseT<math::affineX>* affine =
                skeleton::CreateSkeletonPose<math::affineX>(rig.body.skeleton, rig.body.allocator);
            skeleton::SkeletonPoseComputeGlobal(rig.body.skeleton, rig.output->m_SkeletonPoseAffine, affine);
            for (std::uint32_t i = 0; i < rig.body.skeleton->m_Count; ++i)
                got->m_X[i] = math::trsFromAffine(affine->m_X[i]);
            skeleton::DestroySkeletonPose(affine, rig.body.allocator);
        }
        const int hips = rig.body.Node(human::kHips);
        CHECK(SkeletonTestNear(expected->m_X[hips].t, got->m_X[hips].t, 1e-4f));
        CHECK(SkeletonTestSameRotation(expected->m_X[hips].q, got->m_X[hips].q, 1e-4f));
        CHECK(SkeletonTestNear(got->m_X[0].t, rig.memory->m_AvatarX.t, 1e-5f));
        skeleton::DestroySkeletonPose(got, rig.body.allocator);
        skeleton::DestroySkeletonPose(expected, rig.body.allocator);

        // Human nodes without an avatar node, the root's among them, are passed over.
        rig.constant->m_HumanSkeletonIndexArray[0] = -1;
        rig.constant->m_HumanSkeletonIndexArray[5] = -1;
        // With two nodes unmapped the pose need not equal the human one any more; the frame has to
        // run through and leave node 5 finite.
        rig.Frame(0.1f, pose);
        if (keeps)
            CHECK(SkeletonTestFinite(rig.output->m_SkeletonPoseTRS->m_X[5].t));
    }
}

TEST(Stages_OnEightThreads_MatchASingleThread)
{
    const int kAvatars = 8;
    // A run builds all its records itself, so a difference between the two ways of running would
    // point to state shared behind the stages. k varies the pose, the speed and the stabilizing
    // from avatar to avatar.
    auto run = [](int k, std::vector<unsigned char>& bytes) {
        StageTestRig rig;
        rig.input->m_IKOnFeet = true;
        rig.input->m_StabilizeFeet = k % 2 == 0;
        human::HumanPose pose;
        for (int frame = 0; frame < 12; ++frame)
        {
            for (int i = 0; i < human::kLastDoF; ++i)
                pose.m_DoFArray[i] = 0.3f * std::sin(0.1f * float(frame + k) + float(i));
            // The pivot correction goes into the MotionOutput, so its inputs are set anew in each
            // frame and corrections cannot pile up.
            rig.Motion().m_DeltaTime = 1.0f / 30.0f;
            rig.Motion().m_Velocity = math::_float4(0.0f, 0.0f, 1.0f + 0.1f * float(k), 0.0f);
            rig.Motion().m_FeetPivotWeight = 1.0f;
            rig.Frame(1.0f / 30.0f, pose);
        }
        // The pose comes first and the memory right behind it. Comparing bytes lets not even a
        // last-bit difference through.
        const std::size_t size = sizeof(math::trsX) * rig.body.skeleton->m_Count;
        bytes.resize(size + sizeof(AvatarMemory));
        std::memcpy(bytes.data(), rig.output->m_SkeletonPoseTRS->m_X.Get(), size);
        std::memcpy(bytes.data() + size, rig.memory, sizeof(AvatarMemory));
    };
    std::vector<std::vector<unsigned char>> single(kAvatars), threaded(kAvatars);
    for (int k = 0; k < kAvatars; ++k)
        run(k, single[std::size_t(k)]);
    std::vector<std::thread> threads;
    // Each thread fills its own element of a vector sized beforehand, so no lock is needed.
    // std::ref is needed because std::thread copies its arguments.
    for (int k = 0; k < kAvatars; ++k)
        threads.emplace_back(run, k, std::ref(threaded[std::size_t(k)]));
    for (std::thread& t : threads)
        t.join();
    for (int k = 0; k < kAvatars; ++k)
        CHECK(single[std::size_t(k)] == threaded[std::size_t(k)]);
}
}
