/*
 * Checks the motion output operations against hand-computed values. Samples built from a single
 * number k make source and destination differ in each field the tests compare, so a changed or
 * untouched field shows up directly. The tests cover clearing, the conversion between deltas and
 * velocities, the begin, node and end sequence of a blend, the choice of field groups, and
 * override layers at partial and full weight.
 */
#include "Runtime/kinetra/animation/MotionOutput.h"
#include "Runtime/kinetra/skeleton/SkeletonTestUtilities.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <limits>

using namespace kinetra;
using namespace kinetra::animation;
using kinetratest::SkeletonTestNear;

namespace
{
// Both translation and rotation depend on k, so transforms made from different k can be told
// apart; the scale is 1 throughout.
math::trsX MotionOutputTestX(float k)
{
    return math::trsX(math::_float4(k, 2.0f * k, -k, 0.0f), math::normalize(math::_float4(0.1f * k, 0.3f, -0.2f, 1.0f)),
                      math::_float4(1.0f));
}

// An output with every field set to something distinct.
MotionOutput MotionOutputTestSample(float k)
{
    MotionOutput out;
    out.m_DeltaTime = 0.25f * k;
    out.m_Velocity = math::_float4(k, -k, 0.5f * k, 0.0f);
    out.m_AngularVelocity = math::_float4(0.0f, 0.3f * k, 0.0f, 0.0f);
    out.m_PrevMotionX = MotionOutputTestX(k + 0.5f);
    out.m_MotionX = MotionOutputTestX(k);
    out.m_MotionStartX = MotionOutputTestX(k + 1.0f);
    out.m_MotionStopX = MotionOutputTestX(k + 2.0f);
    out.m_PrevRootX = MotionOutputTestX(k + 3.0f);
    out.m_PrevLeftFootX = MotionOutputTestX(k + 4.0f);
    out.m_PrevRightFootX = MotionOutputTestX(k + 5.0f);
    out.m_TargetX = MotionOutputTestX(k + 6.0f);
    out.m_GravityWeight = 0.1f * k;
    out.m_FeetPivotWeight = 0.2f * k;
    out.m_LeftFootSpeedT = k;
    out.m_LeftFootSpeedQ = 2.0f * k;
    out.m_RightFootSpeedT = 3.0f * k;
    out.m_RightFootSpeedQ = 4.0f * k;
    return out;
}

// A tolerance of 0 asks for equality, which suits fields that are copied or left alone and not
// computed.
bool MotionOutputTestSame(const math::trsX& a, const math::trsX& b)
{
    return SkeletonTestNear(a, b, 0.0f);
}
} // namespace

SUITE(KinetraMotionOutput)
{
TEST(Clear_GivesIdentityDeltaAndKeepsPreviousMotionAndFootSpeeds)
{
    MotionOutput out = MotionOutputTestSample(1.0f);
    MotionOutputClear(&out);
    // With m_DeltaTime and both velocities at 0, the delta is exactly the identity, so no
    // tolerance is needed.
    CHECK(SkeletonTestNear(MotionOutputGetDeltaTransform(&out), math::trsIdentity(), 0.0f));
    CHECK(MotionOutputTestSame(out.m_TargetX, math::trsIdentity()));
    CHECK_EQUAL(0.0f, out.m_GravityWeight);
    // The sample gives this field k + 0.5, so 1.5 is the value it had before the clear.
    CHECK(MotionOutputTestSame(out.m_PrevMotionX, MotionOutputTestX(1.5f)));
    CHECK_EQUAL(4.0f, out.m_RightFootSpeedQ);
}

TEST(SetDeltaPosition_DividesByDeltaTimeAndRoundTrips)
{
    struct Case
    {
        float deltaTime;
        math::_float4 position;
        math::_float4 velocity;
    };
    // A negative step is divided like any other: 1 / -0.25 = -4. Only a step of exactly 0 takes
    // the branch that stores a zero velocity.
    const Case cases[] = {
        {0.5f, math::_float4(1.0f, 2.0f, 3.0f, 0.0f), math::_float4(2.0f, 4.0f, 6.0f, 0.0f)},
        {-0.25f, math::_float4(1.0f, 0.0f, -1.0f, 0.0f), math::_float4(-4.0f, 0.0f, 4.0f, 0.0f)},
        {0.0f, math::_float4(1.0f, 2.0f, 3.0f, 0.0f), math::_float4(0.0f)},
    };
    for (const Case& c : cases)
    {
        MotionOutput out = MotionOutputTestSample(1.0f);
        out.m_DeltaTime = c.deltaTime;
        MotionOutputSetDeltaPosition(&out, c.position);
        CHECK(SkeletonTestNear(out.m_Velocity, c.velocity, 1e-6f));
        // With a zero step the position cannot be recovered, so the round trip is checked for the
        // other cases only.
        if (c.deltaTime != 0.0f)
            CHECK(SkeletonTestNear(MotionOutputGetDeltaPosition(&out), c.position, 1e-6f));
    }
}

TEST(SetDeltaRotation_StoresRotationVectorAndRoundTrips)
{
    const float kHalfPi = 1.57079633f;
    struct Case
    {
        float deltaTime;
        math::_float4 rotation;
        math::_float4 angularVelocity;
    };
    // The sine and cosine of 45 degrees, the half angle of a 90 degree turn.
    const float s = std::sqrt(0.5f);
    // The second case turns 90 degrees in half a unit of time, hence a velocity of twice kHalfPi.
    // The last one is not a unit quaternion: it is normalized to the identity first, whose vector
    // part is zero.
    const Case cases[] = {
        {1.0f, math::_float4(0.0f, s, 0.0f, s), math::_float4(0.0f, kHalfPi, 0.0f, 0.0f)},
        {0.5f, math::_float4(s, 0.0f, 0.0f, s), math::_float4(2.0f * kHalfPi, 0.0f, 0.0f, 0.0f)},
        // The sign of w is not considered: -q gives the same short angle, reversed axis.
        {1.0f, math::_float4(0.0f, s, 0.0f, -s), math::_float4(0.0f, kHalfPi, 0.0f, 0.0f)},
        {0.0f, math::_float4(0.0f, s, 0.0f, s), math::_float4(0.0f)},
        {1.0f, math::_float4(0.0f, 0.0f, 0.0f, 2.0f), math::_float4(0.0f)},
    };
    for (const Case& c : cases)
    {
        MotionOutput out = MotionOutputTestSample(1.0f);
        out.m_DeltaTime = c.deltaTime;
        MotionOutputSetDeltaRotation(&out, c.rotation);
        // The tolerance is wide because the angle comes from the fast arcsine.
        CHECK(SkeletonTestNear(out.m_AngularVelocity, c.angularVelocity, 2e-3f));
    }
    MotionOutput out = MotionOutputTestSample(1.0f);
    out.m_DeltaTime = 1.0f;
    // The scale of 3 is there to show that it is not stored: the transform read back has scale 1.
    MotionOutputSetDeltaTransform(&out, math::trsX(math::_float4(1.0f, 0.0f, 0.0f, 0.0f), cases[0].rotation, math::_float4(3.0f)));
    CHECK(SkeletonTestNear(MotionOutputGetDeltaRotation(&out), cases[0].rotation, 2e-3f));
    CHECK(SkeletonTestNear(MotionOutputGetDeltaTransform(&out).s, math::_float4(1.0f), 0.0f));
    CHECK(SkeletonTestNear(out.m_Velocity, math::_float4(1.0f, 0.0f, 0.0f, 0.0f), 0.0f));
}

TEST(Blend_OppositeQuaternionsShareOneHemisphere)
{
    const human::HumanPoseMask none;
    MotionOutput a = MotionOutputTestSample(1.0f);
    MotionOutput b = MotionOutputTestSample(1.0f);
    // The same rotation as in a, with the opposite sign. Without the hemisphere step the two
    // halves would sum to zero and leave nothing to normalize.
    b.m_MotionX.q = -a.m_MotionX.q;
    // Starts from unrelated values, so the test also fails if MotionOutputBlendBegin does not
    // clear the accumulators.
    MotionOutput out = MotionOutputTestSample(9.0f);
    // The caller supplies the sum of the weights, here 0.5 + 0.5, so no identity is mixed in.
    float weightSum = 1.0f;
    MotionOutputBlendBegin(&out, true, false);
    MotionOutputBlendNode(&out, &a, 0.5f, true, false, none);
    MotionOutputBlendNode(&out, &b, 0.5f, true, false, none);
    MotionOutputBlendEnd(&out, true, false, none, weightSum);
    CHECK(SkeletonTestNear(out.m_MotionX.q, a.m_MotionX.q, 1e-5f));
    CHECK(SkeletonTestNear(out.m_MotionX.t, a.m_MotionX.t, 1e-5f));
    CHECK(SkeletonTestNear(out.m_Velocity, a.m_Velocity, 1e-6f));
}

TEST(Blend_MissingWeightIsIdentityAndFootSpeedsAreMaxima)
{
    human::HumanPoseMask all(true);
    MotionOutput a = MotionOutputTestSample(1.0f);
    MotionOutput b = MotionOutputTestSample(2.0f);
    // Makes a the larger in this one speed while b leads in the others, so a result that simply
    // took the last input would be caught.
    b.m_LeftFootSpeedT = 0.5f;
    // Left uninitialized: MotionOutputBlendBegin sets all the fields this test reads.
    MotionOutput out;
    MotionOutputBlendBegin(&out, false, true);
    MotionOutputBlendNode(&out, &a, 0.3f, false, true, all);
    MotionOutputBlendNode(&out, &b, 0.1f, false, true, all);
    // The weights 0.3 and 0.1 leave 0.6 missing, which is the w added to the expected rotation
    // below.
    float weightSum = 0.4f;
    MotionOutputBlendEnd(&out, false, true, all, weightSum);
    // Maxima over the inputs whatever the weights.
    CHECK_EQUAL(1.0f, out.m_LeftFootSpeedT);
    // The sample holds 4 for a and 8 for b; b wins although its weight is only 0.1.
    CHECK_EQUAL(8.0f, out.m_RightFootSpeedQ);
    const math::_float4 expected = math::normalize(math::_float4(0.3f) * a.m_PrevRootX.q + math::_float4(0.1f) * b.m_PrevRootX.q +
                                                   math::_float4(0.0f, 0.0f, 0.0f, 0.6f));
    CHECK(SkeletonTestNear(out.m_PrevRootX.q, expected, 1e-5f));
    // Translations and velocities stay scaled by the weight sum.
    CHECK(SkeletonTestNear(out.m_PrevRootX.t, math::_float4(0.3f) * a.m_PrevRootX.t + math::_float4(0.1f) * b.m_PrevRootX.t, 1e-5f));
    CHECK(SkeletonTestNear(out.m_Velocity, math::_float4(0.3f) * a.m_Velocity + math::_float4(0.1f) * b.m_Velocity, 1e-6f));
    // Worked out, (0.03 + 0.02) / 0.4 = 0.125, an average over the weight present. The pivot
    // weight gives (0.06 + 0.04) / 0.4 = 0.25 in the same way.
    CHECK_CLOSE((0.3f * 0.1f + 0.1f * 0.2f) / 0.4f, out.m_GravityWeight, 1e-6f);
    CHECK_CLOSE((0.3f * 0.2f + 0.1f * 0.4f) / 0.4f, out.m_FeetPivotWeight, 1e-6f);
}

TEST(Groups_FollowFlagsAndHumanMask)
{
    // All groups but the human root, so a human with this mask and no root motion must keep its
    // velocities.
    human::HumanPoseMask rootClear(true);
    rootClear.reset(human::kMaskRootIndex);
    human::HumanPoseMask leftFootOnly;
    // The first goal bit alone enables the left foot group and not the right one.
    leftFootOnly.set(human::kMaskGoalStartIndex);
    struct Case
    {
        bool hasRootMotion;
        bool isHuman;
        const human::HumanPoseMask* mask;
        bool velocities, motionX, prevRoot, leftFoot, rightFoot, feetPivot;
    };
    // The pivot weight follows isHuman and no mask bit. The third case has foot bits set in its
    // mask, yet no foot changes because isHuman is false.
    const Case cases[] = {
        {false, true, &rootClear, false, false, false, true, true, true},
        {false, true, &leftFootOnly, false, false, false, true, false, true},
        {true, false, &rootClear, true, true, false, false, false, false},
        {false, false, &leftFootOnly, false, false, false, false, false, false},
    };
    const MotionOutput src = MotionOutputTestSample(2.0f);
    const MotionOutput original = MotionOutputTestSample(1.0f);
    for (const Case& c : cases)
    {
        // Copy, and a layer at weight 0.5 and at weight 1, all touch the same groups.
        for (int op = 0; op < 3; ++op)
        {
            // A fresh copy for each operation, so one operation's changes cannot hide what the
            // next one leaves out.
            MotionOutput dst = original;
            if (op == 0)
                MotionOutputCopy(&dst, &src, c.hasRootMotion, c.isHuman, *c.mask);
            else
                MotionAddOverrideLayer(&dst, &src, op == 1 ? 0.5f : 1.0f, c.hasRootMotion, c.isHuman, *c.mask);
            // Source and original differ in the fields compared here, so a field differs from the
            // original exactly when its group was processed.
            CHECK_EQUAL(c.velocities, !SkeletonTestNear(dst.m_Velocity, original.m_Velocity, 0.0f));
            CHECK_EQUAL(c.velocities, dst.m_GravityWeight != original.m_GravityWeight);
            // m_MotionStopX stands for the motion transforms, and m_TargetX below for the human
            // root pair.
            CHECK_EQUAL(c.motionX, !MotionOutputTestSame(dst.m_MotionStopX, original.m_MotionStopX));
            CHECK_EQUAL(c.prevRoot, !MotionOutputTestSame(dst.m_TargetX, original.m_TargetX));
            CHECK_EQUAL(c.leftFoot, !MotionOutputTestSame(dst.m_PrevLeftFootX, original.m_PrevLeftFootX));
            CHECK_EQUAL(c.rightFoot, !MotionOutputTestSame(dst.m_PrevRightFootX, original.m_PrevRightFootX));
            CHECK_EQUAL(c.feetPivot, dst.m_FeetPivotWeight != original.m_FeetPivotWeight);
            // Never copied, blended or layered.
            CHECK_EQUAL(original.m_DeltaTime, dst.m_DeltaTime);
            CHECK(MotionOutputTestSame(dst.m_PrevMotionX, original.m_PrevMotionX));
        }
    }
}

TEST(OverrideLayer_FullWeightCopiesFootSpeedsPartialKeepsMaxima)
{
    const human::HumanPoseMask all(true);
    const MotionOutput src = MotionOutputTestSample(1.0f);
    // 2 and NaN must act like 1: the layer neither extrapolates nor spreads a NaN. 0.99 lies just
    // on the blending side.
    const float weights[] = {1.0f, 2.0f, std::numeric_limits<float>::quiet_NaN(), 0.99f};
    for (float weight : weights)
    {
        MotionOutput dst = MotionOutputTestSample(2.0f);
        MotionAddOverrideLayer(&dst, &src, weight, true, true, all);
        const bool copies = !(weight < 1.0f);
        // The destination holds the larger speeds, 2 and 8 against 1 and 4, so a copy lowers them
        // and a maximum leaves them.
        CHECK_EQUAL(copies ? 1.0f : 2.0f, dst.m_LeftFootSpeedT);
        CHECK_EQUAL(copies ? 4.0f : 8.0f, dst.m_RightFootSpeedQ);
    }
    MotionOutput dst = MotionOutputTestSample(2.0f);
    MotionAddOverrideLayer(&dst, &src, 0.25f, true, true, all);
    // A quarter of the way from sample 2 to sample 1: x is 2 + (1 - 2) * 0.25 = 1.75, and the
    // gravity weight is 0.2 - 0.1 * 0.25 = 0.175.
    CHECK(SkeletonTestNear(dst.m_MotionX.t, math::_float4(1.75f, 3.5f, -1.75f, 0.0f), 1e-6f));
    CHECK_CLOSE(0.175f, dst.m_GravityWeight, 1e-6f);
}
}
