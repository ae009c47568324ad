/*
 * Runs single playback steps of a synthetic walking clip and checks the resulting pose, feet,
 * velocity and match target. Each step clears the motion output, fills in the previous transforms
 * and then evaluates, as playback must. Most checks compare two steps that differ in one setting,
 * such as a mirror flag or loop blending, and the others compare against transforms worked out in
 * the test.
 */
#include "Runtime/kinetra/animation/ClipMuscleEvaluation.h"
#include "Runtime/kinetra/animation/ClipMuscleTestClip.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <vector>

using namespace kinetra;
using namespace kinetra::animation;
using kinetratest::ClipMuscleTestClip;
using kinetratest::ClipMuscleTestCurve;
using kinetratest::SkeletonTestNear;
using kinetratest::SkeletonTestSameRotation;

namespace
{
// A walking humanoid clip: the root moves forward and sways, the feet step, a few muscles move.
std::vector<ClipMuscleTestCurve> ClipEvalTestCurves()
{
    // Each entry pairs a table index with a function of clip seconds. The order matters, because
    // ClipEvalTestStep pushes one value per entry in this order and the evaluation reads them by
    // clip curve index. The two fmax terms use opposite signs of the same sine, so the feet lift
    // in turn.
    return {
        {kinetratest::kTestRootTX, [](float t) { return 0.05f * std::sin(6.0f * t); }},
        {kinetratest::kTestRootTY, [](float t) { return 1.0f + 0.02f * std::cos(12.0f * t); }},
        {9, [](float t) { return 1.2f * t; }},
        {kinetratest::kTestRootQY, [](float t) { return 0.1f * std::sin(3.0f * t); }},
        {kinetratest::kTestRootQW, [](float) { return 1.0f; }},
        {14, [](float) { return -0.1f; }},
        {15, [](float t) { return -0.95f + 0.1f * std::fmax(0.0f, std::sin(6.0f * t)); }},
        {16, [](float t) { return 0.2f * std::sin(6.0f * t); }},
        {20, [](float) { return 1.0f; }},
        {21, [](float) { return 0.1f; }},
        {22, [](float t) { return -0.95f + 0.1f * std::fmax(0.0f, -std::sin(6.0f * t)); }},
        {23, [](float t) { return -0.2f * std::sin(6.0f * t); }},
        {25, [](float t) { return 0.1f * t; }},
        {27, [](float) { return 1.0f; }},
        {42 + 3, [](float t) { return 0.3f * t; }},
        {42 + 20, [](float t) { return -0.2f + 0.4f * t; }},
    };
}

struct ClipEvalTestRun
{
    MotionOutput output;
    human::HumanPose pose;
};

ClipEvalTestRun ClipEvalTestStep(ClipMuscleTestClip& test, bool constantMirror, bool inputMirror, int target, float previous, float time,
                                 float targetTime = 0.6f)
{
    // Written to the shared constant, so it stays set after the call; each step sets it anew.
    test.constant->m_Mirror = constantMirror;
    // Zero initialisation leaves the input's cycle offset at 0.
    ClipMuscleInput input{};
    input.m_Time = time;
    input.m_PreviousTime = previous;
    input.m_Direction = 1.0f;
    input.m_Mirror = inputMirror;
    input.m_TargetIndex = target;
    input.m_TargetTime = targetTime;
    const std::vector<ClipMuscleTestCurve> curves = ClipEvalTestCurves();
    std::vector<float> values;
    // The values must belong to the same clip time that the evaluation derives from the normalised
    // time, since the motion and the pose would otherwise describe different moments.
    float clipTime = time * (test.constant->m_StopTime - test.constant->m_StartTime) + test.constant->m_StartTime;
    if (test.constant->m_LoopTime)
        clipTime = std::fmod(clipTime, test.constant->m_StopTime);
    for (const auto& c : curves)
        values.push_back(c.value(clipTime));
    ClipEvalTestRun run;
    // The order is fixed: clearing after the previous-time pass would erase the transforms that
    // EvaluateClipMuscle reads from the output.
    MotionOutputClear(&run.output);
    EvaluateClipMusclePrevTime(*test.constant, input, run.output, *test.memory);
    EvaluateClipMuscle(*test.constant, input, values.data(), run.output, run.pose, *test.memory);
    return run;
}

bool ClipEvalTestSame(const ClipEvalTestRun& a, const ClipEvalTestRun& b, float tolerance)
{
    // Compares a selection of results, with the left foot standing for both in the previous
    // transform and the speed. Tolerance 0 demands equal numbers.
    bool same = SkeletonTestNear(a.pose.m_RootX, b.pose.m_RootX, tolerance) && SkeletonTestNear(a.output.m_TargetX, b.output.m_TargetX, tolerance) &&
                SkeletonTestNear(a.output.m_Velocity, b.output.m_Velocity, tolerance) &&
                SkeletonTestNear(a.output.m_PrevLeftFootX, b.output.m_PrevLeftFootX, tolerance) &&
                std::fabs(a.output.m_LeftFootSpeedT - b.output.m_LeftFootSpeedT) <= tolerance;
    for (int g = 0; g < human::kLastGoal; ++g)
        same = same && SkeletonTestNear(a.pose.m_GoalArray[g].m_X, b.pose.m_GoalArray[g].m_X, tolerance);
    for (int i = 0; i < human::kLastDoF; ++i)
        same = same && std::fabs(a.pose.m_DoFArray[i] - b.pose.m_DoFArray[i]) <= tolerance;
    return same;
}
} // namespace

SUITE(KinetraClipMuscleEvaluation)
{
TEST(Pose_IsInMotionSpaceAndFeetMoveAtTheirSpeed)
{
    ClipMuscleTestClip test(ClipEvalTestCurves());
    test.Initialise();
    const ClipEvalTestRun run = ClipEvalTestStep(test, false, false, 0, 0.3f, 0.35f);
    // Motion and body together give the clip's root back.
    const math::trsX raw(math::_float4(0.05f * std::sin(6.0f * 0.35f), 1.0f + 0.02f * std::cos(12.0f * 0.35f), 1.2f * 0.35f, 0.0f),
                         math::normalize(math::_float4(0.0f, 0.1f * std::sin(3.0f * 0.35f), 0.0f, 1.0f)), math::_float4(1.0f));
    // The body is the root seen from the motion transform, so multiplying the two cancels the
    // motion. This holds for a step with neither mirroring nor loop blending. The expected root
    // uses 0.35 as seconds, so it also relies on that fraction of the clip lasting 0.35 seconds.
    const math::trsX back = math::mul(run.output.m_MotionX, run.pose.m_RootX);
    CHECK(SkeletonTestNear(back.t, raw.t, 1e-4f));
    CHECK(SkeletonTestSameRotation(back.q, raw.q, 1e-4f));
    CHECK(run.output.m_DeltaTime > 0.0f);
    CHECK(run.output.m_LeftFootSpeedT > 0.0f && std::isfinite(run.output.m_LeftFootSpeedQ));
    // The clip maps no motion curves, so the weight follows the XZ loop-blend flag, which must be
    // off here.
    CHECK_EQUAL(1.0f, run.output.m_FeetPivotWeight);
    // No time passing: no speeds.
    const ClipEvalTestRun still = ClipEvalTestStep(test, false, false, 0, 0.35f, 0.35f);
    CHECK_EQUAL(0.0f, still.output.m_LeftFootSpeedT);
    CHECK_EQUAL(0.0f, still.output.m_RightFootSpeedQ);
}

TEST(Mirror_ConstantAndInputCancel)
{
    ClipMuscleTestClip test(ClipEvalTestCurves());
    test.Initialise();
    const ClipEvalTestRun plain = ClipEvalTestStep(test, false, false, 3, 0.3f, 0.4f);
    const ClipEvalTestRun both = ClipEvalTestStep(test, true, true, 3, 0.3f, 0.4f);
    // With both flags set no mirroring takes place, so both runs do the same arithmetic and even
    // tolerance 0 must hold.
    CHECK(ClipEvalTestSame(plain, both, 0.0f));
    const ClipEvalTestRun mirrored = ClipEvalTestStep(test, true, false, 3, 0.3f, 0.4f);
    CHECK(!ClipEvalTestSame(plain, mirrored, 1e-4f));
    // Mirroring negates the sideways velocity; the sway of the root gives it a value to negate.
    CHECK_CLOSE(-float(plain.output.m_Velocity.x), float(mirrored.output.m_Velocity.x), 1e-6f);
}

TEST(Mirror_LeftHandTargetIsTheMirroredRightHand)
{
    // Each pair holds the left and right index of one kind of goal. A mirrored request for index 2
    // samples goal 0 ^ 1 = 1, the goal that index 3 samples unmirrored.
    const int pairs[2][2] = {{2, 3}, {4, 5}};
    for (const auto& pair : pairs)
    {
        ClipMuscleTestClip test(ClipEvalTestCurves());
        test.Initialise();
        const ClipEvalTestRun right = ClipEvalTestStep(test, false, false, pair[1], 0.3f, 0.4f);
        const ClipEvalTestRun left = ClipEvalTestStep(test, false, true, pair[0], 0.3f, 0.4f);
        const math::trsX& x = right.output.m_TargetX;
        // Spells out the goal reflection separately: y and z change sign, followed by a half turn
        // about the local Y axis.
        const math::_float4 q = math::quatMul(math::_float4(x.q.x, -float(x.q.y), -float(x.q.z), x.q.w), math::_float4(0.0f, 1.0f, 0.0f, 0.0f));
        CHECK(SkeletonTestNear(left.output.m_TargetX.t, x.t * math::_float4(-1.0f, 1.0f, 1.0f, 1.0f), 1e-5f));
        CHECK(SkeletonTestSameRotation(left.output.m_TargetX.q, q, 1e-5f));
    }
}

TEST(LoopBlend_NeedsLoopTime)
{
    const struct
    {
        bool loopTime, loopBlend;
    } cases[] = {{false, true}, {true, true}};
    for (const auto& c : cases)
    {
        ClipMuscleTestClip test(ClipEvalTestCurves());
        // The loop flag is set before Initialise, while the blend flag is switched afterwards, so
        // both runs share the same start, stop and delta data.
        test.constant->m_LoopTime = c.loopTime;
        test.Initialise();
        test.constant->m_LoopBlend = false;
        const ClipEvalTestRun without = ClipEvalTestStep(test, false, false, 1, 0.5f, 0.6f);
        test.constant->m_LoopBlend = c.loopBlend;
        const ClipEvalTestRun with = ClipEvalTestStep(test, false, false, 1, 0.5f, 0.6f);
        // Without loop time the blend flag must change nothing at all. With it, at 0.6 of the
        // clip, the results must differ.
        CHECK_EQUAL(!c.loopTime, ClipEvalTestSame(without, with, 0.0f));
        // At the clip's start the blend changes nothing.
        test.constant->m_LoopBlend = false;
        // At time 0 the blend weight is 0, which turns the loop change into the identity.
        const ClipEvalTestRun startWithout = ClipEvalTestStep(test, false, false, 1, 0.0f, 0.0f);
        test.constant->m_LoopBlend = true;
        const ClipEvalTestRun startWith = ClipEvalTestStep(test, false, false, 1, 0.0f, 0.0f);
        CHECK(SkeletonTestNear(startWithout.pose.m_RootX, startWith.pose.m_RootX, 1e-5f));
    }
}

TEST(Target_AtTheEndUsesTheStopTransforms)
{
    ClipMuscleTestClip test(ClipEvalTestCurves());
    test.Initialise();
    const ClipEvalTestRun run = ClipEvalTestStep(test, false, false, 0, 0.3f, 0.4f, 1.0f);
    // Index 0 at the end: the stop motion seen from the current motion.
    const ClipMuscleConstant& c = *test.constant;
    // Undoes the stop-to-start delta on the start root, which gives the root at the clip's end.
    const math::trsX rootStop = math::mul(c.m_StartX, math::inverse(c.m_DeltaPose.m_RootX));
    // Passing the plain roots is enough as long as the clip does not take its height from the
    // feet; otherwise both would need the foot height first.
    const math::trsX expected = math::invMul(run.output.m_MotionX, ComputeRootMotionX(c, rootStop, c.m_StartX));
    CHECK(SkeletonTestNear(run.output.m_TargetX.t, expected.t, 1e-4f));
    for (int index = 0; index < 6; ++index)
    {
        // Covers the six target indices: 0 to 2 through the branch for the clip's end, 3 to 5
        // through a sampled time of 0.25, with the even ones mirrored. Only finite results are
        // required.
        const ClipEvalTestRun r = ClipEvalTestStep(test, index % 2 == 0, false, index, 0.1f, 0.9f, index < 3 ? 1.0f : 0.25f);
        CHECK(kinetratest::SkeletonTestFinite(r.output.m_TargetX.t) && kinetratest::SkeletonTestFinite(r.output.m_TargetX.q));
    }
}
}
