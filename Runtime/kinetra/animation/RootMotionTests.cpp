/*
 * Exercises root motion from the bottom up: transform powers, loop counts and the boundary chain
 * on hand-made transforms, then whole steps on small test clips. The clips use simple curves over
 * one second, mostly straight lines, so expected distances and speeds can be worked out by hand.
 * Steps are judged by the stored velocities or by the delta rebuilt from them, which also covers
 * the delta time. Helpers build the input, a pre-filled output and yaw-only transforms.
 */
#include "Runtime/kinetra/animation/ClipMuscleCurves.h"
#include "Runtime/kinetra/animation/ClipMuscleTestClip.h"
#include "Runtime/kinetra/animation/RootMotion.h"

#include <UnitTest++/UnitTest++.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace kinetra;
using namespace kinetra::animation;
using kinetratest::ClipMuscleTestClip;
using kinetratest::SkeletonTestNear;

namespace
{
// Times are in clip lengths, so 1.2 means 0.2 into the second cycle. The sign of direction selects
// reverse play and its size is the speed.
ClipMuscleInput RootMotionTestInput(float previousTime, float time, float direction = 1.0f)
{
    ClipMuscleInput input{};
    input.m_PreviousTime = previousTime;
    input.m_Time = time;
    input.m_Direction = direction;
    input.m_TargetTime = 1.0f;
    return input;
}

// Fills the output with values no step should produce, so a test can tell a field that was reset
// from one that was left alone.
MotionOutput RootMotionTestOutput()
{
    MotionOutput out;
    MotionOutputClear(&out);
    out.m_DeltaTime = 7.0f;
    out.m_Velocity = math::_float4(1.0f);
    out.m_AngularVelocity = math::_float4(1.0f);
    out.m_MotionX = math::trsX(math::_float4(1.0f), math::quatIdentity(), math::_float4(1.0f));
    return out;
}

// All three coordinates follow from x, so 0.4 gives (0.4, 0.2, -0.4). The angle is a turn about
// the vertical axis in radians, halved as a quaternion requires.
math::trsX RootMotionTestX(float x, float angle)
{
    return math::trsX(math::_float4(x, 0.5f * x, -x, 0.0f),
                      math::_float4(0.0f, std::sin(0.5f * angle), 0.0f, std::cos(0.5f * angle)), math::_float4(1.0f));
}

// The delta a step stored, rebuilt from its velocities.
math::trsX RootMotionTestDelta(const MotionOutput& out)
{
    return MotionOutputGetDeltaTransform(&out);
}
} // namespace

SUITE(KinetraRootMotion)
{
    TEST(xformPow_IsXItselfOnce_ThenThePowerWithScaleOne)
    {
        const math::trsX x(math::_float4(0.5f, -0.25f, 1.0f, 0.0f),
                           math::normalize(math::_float4(0.0f, 0.1f, 0.0f, 1.0f)), math::_float4(2.0f));
        // Power 1 must return the scale of 2 unchanged, hence the tolerance of zero; every other
        // power is compared with a product of scale 1.
        CHECK(SkeletonTestNear(xformPow(x, 1), x, 0.0f));
        const int powers[] = {-5, 0, 2, 3, 5, 8, 13};
        for (int n : powers)
        {
            math::trsX expected = math::trsIdentity();
            const math::trsX unit(x.t, x.q, math::_float4(1.0f));
            // Does not run for -5 and 0, which leaves the identity as the expected result.
            for (int i = 0; i < n; ++i)
                expected = math::mul(expected, unit);
            CHECK(SkeletonTestNear(xformPow(x, n), expected, 1e-4f));
        }
        // A translation to a large power: repeated squaring stays exact on whole numbers.
        const math::trsX step(math::_float4(1.0f, 0.0f, 0.0f, 0.0f), math::quatIdentity(), math::_float4(1.0f));
        // Twenty doublings of 1, each exact in float, and only the last one enters the result.
        CHECK_EQUAL(1048576.0f, float(xformPow(step, 1 << 20).t.x));
        // All 31 bits are set, so the result sums 1, 2, 4 and so on up to 2 to the 30th. Past 24
        // bits the sum rounds up to a power of two and ends at 2 to the 31st, which is also what
        // float(INT_MAX) rounds to.
        CHECK_EQUAL(float(INT_MAX), float(xformPow(step, INT_MAX).t.x));
}

TEST(LoopCount_SaturatesAndTakesNaNAsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float difference;
        int loops;
    } cases[] = {{0.0f, 0}, {1.0f, 1}, {-2.0f, 2}, {3e9f, INT_MAX}, {-inf, INT_MAX}, {nan, 0}};
    for (const auto& c : cases)
        CHECK_EQUAL(c.loops, ClipMuscleLoopCount(c.difference));
}

TEST(GetDeltaX_CrossesLoopBoundaries)
{
    // The four yaws all differ, so factors multiplied in the wrong order would give a visibly
    // different result.
    const math::trsX x = RootMotionTestX(0.2f, 0.3f);
    const math::trsX previous = RootMotionTestX(0.8f, 1.1f);
    const math::trsX start = RootMotionTestX(0.05f, -0.2f);
    const math::trsX stop = RootMotionTestX(1.0f, 1.4f);
    const math::trsX cycle = math::invMul(start, stop);
    const math::trsX across = math::mul(math::invMul(previous, stop), math::invMul(start, x));
    CHECK(SkeletonTestNear(GetDeltaX(x, previous, start, stop, 0), math::invMul(previous, x), 1e-5f));
    CHECK(SkeletonTestNear(GetDeltaX(x, previous, start, stop, 1), across, 1e-5f));
    // A negative count still crosses one boundary, since the power of -4 is the identity.
    CHECK(SkeletonTestNear(GetDeltaX(x, previous, start, stop, -3), across, 1e-5f));
    CHECK(SkeletonTestNear(GetDeltaX(x, previous, start, stop, 2),
                           math::mul(math::invMul(previous, stop), math::mul(cycle, math::invMul(start, x))), 1e-5f));
    // Two whole cycles lie between the ends here. The longer product collects more rounding, hence
    // the wider tolerance.
    CHECK(SkeletonTestNear(GetDeltaX(x, previous, start, stop, 3),
                           math::mul(math::invMul(previous, stop), math::mul(math::mul(cycle, cycle), math::invMul(start, x))), 1e-4f));
}

TEST(NoCurves_IdentityMotionAndZeroVelocities)
{
    // Curve 42 is the first muscle, so the clip is not empty but has neither motion nor root
    // curves.
    ClipMuscleTestClip test({{42, [](float t) { return t; }}});
    test.Initialise();
    test.constant->m_LoopTime = true;
    MotionOutput out = RootMotionTestOutput();
    EvaluateClipRootMotionDeltaX(*test.constant, RootMotionTestInput(0.2f, 0.6f), out, *test.memory);
    CHECK(SkeletonTestNear(out.m_MotionX, math::trsIdentity(), 0.0f));
    CHECK(SkeletonTestNear(out.m_Velocity, math::_float4(0.0f), 0.0f));
    CHECK(SkeletonTestNear(out.m_AngularVelocity, math::_float4(0.0f), 0.0f));
    // The early return comes before any delta time is written, so the 7 set by the helper remains.
    CHECK_EQUAL(7.0f, out.m_DeltaTime);
}

TEST(MotionCurves_StepCases)
{
    // Motion moving one unit per clip second along x.
    struct Case
    {
        bool loop;
        float previousTime, time, direction;
        float deltaTime, distance;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The first row is sampled at 0.8 and 0.2: (1 - 0.8) + (0.2 - 0) = 0.4. The third has both
    // samples at 0.5, so its distance of 2 comes entirely from the boundary chain. In the fifth
    // the distance is 0.2 although 0.5 of time passes.
    const Case cases[] = {
        {true, 0.8f, 1.2f, 1.0f, 0.4f, 0.4f},    // one boundary: to the end, then from the start
        {true, 0.8f, 1.2f, -1.0f, 0.4f, -0.4f},  // reverse: stop and start change places
        {true, 0.5f, 2.5f, 1.0f, 2.0f, 2.0f},    // two boundaries: one whole cycle between them
        {true, 0.8f, 1.2f, 2.0f, 0.2f, 0.4f},    // speed 2: the same clip distance in half the time
        {true, -0.3f, 0.2f, 1.0f, 0.5f, 0.2f},   // truncation: both cycles are 0, no boundary
        {false, 0.2f, 0.6f, 1.0f, 0.4f, 0.4f},
        {false, 0.4f, 0.4f, 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        ClipMuscleTestClip test({{kinetratest::kTestMotionTX, [](float t) { return t; }}});
        test.Initialise();
        test.constant->m_LoopTime = c.loop;
        MotionOutput out = RootMotionTestOutput();
        EvaluateClipRootMotionDeltaX(*test.constant, RootMotionTestInput(c.previousTime, c.time, c.direction), out, *test.memory);
        CHECK_CLOSE(c.deltaTime, out.m_DeltaTime, 1e-5f);
        // The position is rebuilt from velocity and delta time, so an error in either one shows.
        CHECK(SkeletonTestNear(MotionOutputGetDeltaPosition(&out), math::_float4(c.distance, 0.0f, 0.0f, 0.0f), 1e-4f));
    }
    // Direction 0: no elapsed time, so no velocities; a NaN time crosses no boundary.
    const float times[][3] = {{0.2f, 0.6f, 0.0f}, {0.2f, nan, 1.0f}};
    // Each row holds previous time, current time and direction.
    for (const auto& t : times)
    {
        ClipMuscleTestClip test({{kinetratest::kTestMotionTX, [](float x) { return x; }}});
        test.Initialise();
        test.constant->m_LoopTime = true;
        MotionOutput out = RootMotionTestOutput();
        EvaluateClipRootMotionDeltaX(*test.constant, RootMotionTestInput(t[0], t[1], t[2]), out, *test.memory);
        // The comparisons belong to the direction-0 row; for the NaN row the test is that the step
        // returns.
        if (t[2] == 0.0f)
        {
            CHECK_EQUAL(0.0f, out.m_DeltaTime);
            CHECK(SkeletonTestNear(out.m_Velocity, math::_float4(0.0f), 0.0f));
            CHECK(SkeletonTestNear(out.m_AngularVelocity, math::_float4(0.0f), 0.0f));
        }
    }
}

TEST(MotionCurves_LoopDeltaMatchesTheTransformChain)
{
    // Translation, yaw and tilt change together, so the chain is tested with rotations that do not
    // commute.
    ClipMuscleTestClip test({{kinetratest::kTestMotionTX, [](float t) { return t; }},
                             {kinetratest::kTestMotionQY, [](float t) { return 0.3f * t; }},
                             {5, [](float t) { return 0.1f * t; }}}); // MotionQ.z: a tilt as well
    test.Initialise();
    test.constant->m_LoopTime = true;
    const ClipMuscleConstant& c = *test.constant;
    const struct
    {
        float previousTime, time;
        // Whole cycles between the two ends, one less than the boundaries crossed: 0.5 to 2.5
        // crosses two and contains one.
        int cycles;
    } steps[] = {{0.8f, 1.2f, 0}, {0.5f, 2.5f, 1}};
    for (const auto& s : steps)
    {
        MotionOutput out = RootMotionTestOutput();
        EvaluateClipRootMotionDeltaX(c, RootMotionTestInput(s.previousTime, s.time), out, *test.memory);
        // For a clip of one second the remainder is the clip time, 1.2 becoming 0.2, which gives
        // the expected samples without using the step's own time computation.
        const math::trsX previous = EvaluateMotion(c, *test.memory, std::fmod(s.previousTime, 1.0f));
        const math::trsX x = EvaluateMotion(c, *test.memory, std::fmod(s.time, 1.0f));
        const math::trsX start = GetMotionStartX(c);
        const math::trsX stop = GetMotionStopX(c);
        const math::trsX cycle = s.cycles == 0 ? math::trsIdentity() : math::invMul(start, stop);
        const math::trsX expected = math::mul(math::invMul(previous, stop), math::mul(cycle, math::invMul(start, x)));
        CHECK(SkeletonTestNear(out.m_MotionX, x, 1e-6f));
        CHECK(SkeletonTestNear(MotionOutputGetDeltaPosition(&out), expected.t, 1e-4f));
        // Motion curves keep the full three-axis rotation.
        CHECK(kinetratest::SkeletonTestSameRotation(RootMotionTestDelta(out).q, expected.q, 2e-3f));
        // The tilt curve turns about z. A step limited to the vertical axis would store exactly 0
        // here.
        CHECK(std::fabs(float(out.m_AngularVelocity.z)) > 1e-3f);
    }
}

TEST(RootCurves_YawOnlyDeltaAndBakeOptions)
{
    struct Case
    {
        bool loopBlendY, loopBlendXZ, loopBlendOrientation;
        math::_float4 velocity;
        float yawSpeed;
    };
    // Each row after the first bakes one option and expects only its own part of the motion to
    // vanish.
    const Case cases[] = {
        {false, false, false, math::_float4(2.0f, 1.0f, 0.0f, 0.0f), 0.5f},
        {true, false, false, math::_float4(2.0f, 0.0f, 0.0f, 0.0f), 0.5f},
        {false, true, false, math::_float4(0.0f, 1.0f, 0.0f, 0.0f), 0.5f},
        {false, false, true, math::_float4(2.0f, 1.0f, 0.0f, 0.0f), 0.0f},
    };
    for (const Case& c : cases)
    {
        // A root walking along x, rising, turning about +Y and rolling about +X.
        ClipMuscleTestClip test({{kinetratest::kTestRootTX, [](float t) { return 2.0f * t; }},
                                 {kinetratest::kTestRootTY, [](float t) { return t; }},
                                 {10, [](float t) { return std::sin(0.1f * t); }},
                                 {kinetratest::kTestRootQY, [](float t) { return std::sin(0.25f * t); }},
                                 {kinetratest::kTestRootQW, [](float t) { return std::cos(0.25f * t); }}});
        test.constant->m_KeepOriginalPositionY = false;
        test.Initialise();
        test.constant->m_LoopBlendPositionY = c.loopBlendY;
        test.constant->m_LoopBlendPositionXZ = c.loopBlendXZ;
        test.constant->m_LoopBlendOrientation = c.loopBlendOrientation;
        MotionOutput out = RootMotionTestOutput();
        // The short step starts at time 0, where the root is not yet turned, so the velocity stays
        // lined up with the axes of the curves.
        EvaluateClipRootMotionDeltaX(*test.constant, RootMotionTestInput(0.0f, 0.01f), out, *test.memory);
        CHECK(SkeletonTestNear(out.m_Velocity, c.velocity, 0.05f));
        // Exactly zero despite the roll curve, because the step overwrites these components
        // instead of computing them.
        CHECK_EQUAL(0.0f, float(out.m_AngularVelocity.x));
        CHECK_EQUAL(0.0f, float(out.m_AngularVelocity.z));
        CHECK_CLOSE(c.yawSpeed, float(out.m_AngularVelocity.y), 0.02f);
    }
}

TEST(ComputeRootMotionX_OffsetLevelAndKeepOriginal)
{
    // No curves are needed: the conversion reads only the options in the constant and the two
    // transforms passed in.
    ClipMuscleTestClip test({});
    ClipMuscleConstant& c = *test.constant;
    const math::trsX start = RootMotionTestX(0.4f, 0.6f);
    const math::trsX root = RootMotionTestX(1.0f, 1.0f);
    c.m_Level = 0.7f;
    c.m_KeepOriginalPositionY = true;
    // The processed start has the level's height.
    CHECK_CLOSE(0.7f, float(ComputeRootMotionX(c, start, start).t.y), 1e-6f);
    // Root height 0.5 less start height 0.2, plus the level 0.7, gives 1.0.
    CHECK_CLOSE(0.5f - 0.2f + 0.7f, float(ComputeRootMotionX(c, root, start).t.y), 1e-6f);

    c.m_KeepOriginalPositionY = false;
    c.m_KeepOriginalPositionXZ = true;
    c.m_KeepOriginalOrientation = true;
    const math::trsX relative = ComputeRootMotionX(c, root, start);
    // x is 1.0 - 0.4 and z is -1.0 + 0.4. The height keeps its start offset because that option is
    // now off: 0.5 + 0.7 = 1.2.
    CHECK(SkeletonTestNear(relative.t, math::_float4(0.6f, 1.2f, -0.6f, 0.0f), 1e-6f));
    // The root's yaw of 1.0 less the start's 0.6 leaves 0.4.
    CHECK(kinetratest::SkeletonTestSameRotation(relative.q, RootMotionTestX(0.0f, 0.4f).q, 1e-5f));
    CHECK(kinetratest::SkeletonTestSameRotation(ComputeRootMotionX(c, start, start).q, math::quatIdentity(), 1e-5f));

    // An offset of 200 degrees turns like one of -160.
    c.m_KeepOriginalOrientation = false;
    c.m_OrientationOffsetY = 200.0f;
    const math::trsX turned = ComputeRootMotionX(c, root, start);
    c.m_OrientationOffsetY = -160.0f;
    CHECK(SkeletonTestNear(turned, ComputeRootMotionX(c, root, start), 1e-5f));
    // 160 degrees is 2.7925268 radians, taken from the root's own yaw of 1.0 since the start yaw
    // is no longer removed.
    CHECK(kinetratest::SkeletonTestSameRotation(turned.q, RootMotionTestX(0.0f, 1.0f - 2.7925268f).q, 2e-3f));
}

TEST(PrevTime_SamplesRawTransformsAtThePreviousClipTime)
{
    // The four slopes differ, so a transform stored in the wrong field would show. Curves 14 and
    // 21 are the x translations of the first two goals, the left and the right foot.
    ClipMuscleTestClip test({{kinetratest::kTestMotionTX, [](float t) { return t; }},
                             {kinetratest::kTestRootTX, [](float t) { return 2.0f * t; }},
                             {14, [](float t) { return 3.0f * t; }},
                             {21, [](float t) { return 4.0f * t; }}});
    test.Initialise();
    test.constant->m_LoopTime = true;
    MotionOutput out = RootMotionTestOutput();
    // Previous time 1.25 wraps to 0.25 in a looping clip, and the values below are 0.25 times the
    // slopes 1, 2, 3 and 4.
    EvaluateClipMusclePrevTime(*test.constant, RootMotionTestInput(1.25f, 1.5f), out, *test.memory);
    CHECK_CLOSE(0.25f, float(out.m_PrevMotionX.t.x), 1e-5f);
    CHECK_CLOSE(0.5f, float(out.m_PrevRootX.t.x), 1e-5f);
    CHECK_CLOSE(0.75f, float(out.m_PrevLeftFootX.t.x), 1e-5f);
    CHECK_CLOSE(1.0f, float(out.m_PrevRightFootX.t.x), 1e-5f);
}
}
