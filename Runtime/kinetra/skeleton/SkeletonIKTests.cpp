/*
 * Runs the limb solvers on one small arm and checks where its joints end up. The fixture builds a
 * skeleton with a local and a global pose. A test bends the mid joint, calls a solver on both
 * poses, then either reads the local pose directly or recomputes the global one through End() to
 * measure the result. The solvers start from both poses, so the two must agree before a call,
 * which Bend() ensures. State left in the poses carries over between table cases, so loops reset
 * the parts they changed.
 */
#include "Runtime/kinetra/skeleton/SkeletonAxes.h"
#include "Runtime/kinetra/skeleton/SkeletonIK.h"
#include "Runtime/kinetra/skeleton/SkeletonTestUtilities.h"

#include <UnitTest++/UnitTest++.h>

using namespace kinetra::skeleton;
using kinetratest::SkeletonTestAxisAngle;
using kinetratest::SkeletonTestFinite;
using kinetratest::SkeletonTestNear;
using kinetratest::SkeletonTestSameRotation;

namespace
{
// Root, then an arm: top at (0, 1, 0), mid 1 further along x, end 1 further,
// the mid slightly bent about z. Mid and end carry joint records.
struct LimbIKFixture
{
    // The enumerators are node indices in chain order, so each node's parent is the index before
    // it and kCount is the node count.
    enum { kRoot, kTop, kMid, kEnd, kCount };

    LimbIKFixture()
    {
        skeleton = CreateSkeleton(kCount, 2, allocator);
        // Starts at 1 so that the root keeps the parent -1 it was created with.
        for (int i = 1; i < kCount; ++i)
            skeleton->m_Node[i].m_ParentId = i - 1;
        skeleton->m_Node[kMid].m_AxesId = 0;
        skeleton->m_Node[kEnd].m_AxesId = 1;
        local = CreateSkeletonPose<math::trsX>(skeleton, allocator);
        global = CreateSkeletonPose<math::trsX>(skeleton, allocator);
        reference = CreateSkeletonPose<math::trsX>(skeleton, allocator);
        local->m_X[kTop].t = math::_float4(0.0f, 1.0f, 0.0f, 0.0f);
        local->m_X[kMid].t = math::_float4(1.0f, 0.0f, 0.0f, 0.0f);
        local->m_X[kEnd].t = math::_float4(1.0f, 0.0f, 0.0f, 0.0f);
        // The reference pose is taken while the arm is still straight, before the Bend below. The
        // axes of mid and end are set up from it, so a straight arm is their rest position.
        SkeletonPoseComputeGlobal(skeleton, local, reference);
        const SetupAxesInfo info = {{0, 0, 0, 1}, {0, 0, 1, 0}, {-90, -90, -90, 0}, {90, 90, 90, 0}, {1, 1, 1, 0}, 1, 1};
        SetupAxes(skeleton, reference, info, kMid, -1, true, 1.0f);
        SetupAxes(skeleton, reference, info, kEnd, -1, true, 1.0f);
        // Leaves the arm slightly bent and fills the global pose, which has not been computed
        // until now.
        Bend(0.2f);
    }
    ~LimbIKFixture()
    {
        DestroySkeletonPose(local, allocator);
        DestroySkeletonPose(global, allocator);
        DestroySkeletonPose(reference, allocator);
        DestroySkeleton(skeleton, allocator);
    }
    // Replaces only the mid rotation and then refreshes the global pose. A top rotation or bone
    // translation changed by an earlier solve survives this call, so tests that need a clean start
    // restore those before calling it.
    void Bend(float angle)
    {
        local->m_X[kMid].q = SkeletonTestAxisAngle(0, 0, 1, angle);
        SkeletonPoseComputeGlobal(skeleton, local, global);
    }
    // Measures the end from the local pose alone: the global pose is overwritten first, so a
    // solver that updated only its global result would be caught here.
    math::_float4 End()
    {
        SkeletonPoseComputeGlobal(skeleton, local, global);
        return global->m_X[kEnd].t;
    }

    kinetratest::SkeletonCountingAllocator allocator;
    Skeleton* skeleton;
    SkeletonPose* local;
    SkeletonPose* global;
    SkeletonPose* reference;
};
} // namespace

SUITE(KinetraSkeletonIKTests)
{
TEST_FIXTURE(LimbIKFixture, TwoBone_GoalsInReach_EndReachesTheGoal)
{
    // Measured from the top joint at (0, 1, 0), the goals are about 1.53, 1.02 and 1.12 away. Two
    // bones of length 1 reach up to 2, so each goal can be met exactly.
    const math::_float4 goals[] = {math::_float4(1.2f, 1.9f, 0.3f, 0.0f), math::_float4(0.5f, 0.2f, -0.4f, 0.0f),
                                   math::_float4(-1.0f, 1.5f, 0.0f, 0.0f)};
    for (const math::_float4& goal : goals)
    {
        // Resets the mid joint only; the top keeps the previous goal's rotation, so later goals
        // also cover a limb that starts out turned.
        Bend(0.2f);
        Skeleton2BoneIK(skeleton, kTop, kMid, kEnd, goal, 1.0f, local, global);
        CHECK(SkeletonTestNear(End(), goal, 1e-4f));
    }
}

TEST_FIXTURE(LimbIKFixture, TwoBone_OutOfReachStraightens_TooNearFolds)
{
    // The offset from the top is (5, 3, 0), about 5.83 long, far beyond the reach of 2.
    const math::_float4 far(5.0f, 4.0f, 0.0f, 0.0f);
    Skeleton2BoneIK(skeleton, kTop, kMid, kEnd, far, 1.0f, local, global);
    const math::_float4 end = End();
    const math::_float4 top = global->m_X[kTop].t;
    // A straight limb measures 1 + 1 = 2, and the next check asks that it points at the goal.
    CHECK_CLOSE(2.0f, float(math::length(end - top)), 1e-3f);
    const math::_float4 along = math::normalize(far - top);
    CHECK(SkeletonTestNear(math::normalize(end - top), along, 1e-3f));
}

TEST_FIXTURE(LimbIKFixture, TwoBone_WeightBlendsMidLinearlyAndTopByOneMinusFourthPower)
{
    const math::_float4 goal(0.8f, 1.6f, 0.5f, 0.0f);
    const math::_float4 oldTop = local->m_X[kTop].q, oldMid = local->m_X[kMid].q;
    Skeleton2BoneIK(skeleton, kTop, kMid, kEnd, goal, 1.0f, local, global);
    // The full-weight result is kept as the far end of the blend that the half-weight solve is
    // compared with.
    const math::_float4 fullMid = local->m_X[kMid].q;

    Bend(0.2f);
    local->m_X[kTop].q = oldTop;
    // Bend computed the global pose while the top still had its solved rotation, so it has to be
    // computed again once the old top is back.
    SkeletonPoseComputeGlobal(skeleton, local, global);
    Skeleton2BoneIK(skeleton, kTop, kMid, kEnd, goal, 0.5f, local, global);
    CHECK(SkeletonTestNear(local->m_X[kMid].q, math::quatLerp(oldMid, fullMid, math::_float1(0.5f)), 1e-5f));
    // The global top still holds the unweighted swing.
    const math::_float4 swung = math::normalize(math::quatMul(math::quatConj(global->m_X[kRoot].q), global->m_X[kTop].q));
    // Removing the root's rotation turns the global top into the full local swing. At weight 0.5
    // the top blends by 1 - 0.5^4 = 0.9375, while the mid blends by plain 0.5.
    CHECK(SkeletonTestNear(local->m_X[kTop].q, math::quatLerp(oldTop, swung, math::_float1(0.9375f)), 1e-5f));

    Bend(0.2f);
    local->m_X[kTop].q = oldTop;
    SkeletonPoseComputeGlobal(skeleton, local, global);
    Skeleton2BoneIK(skeleton, kTop, kMid, kEnd, goal, 0.0f, local, global);
    // Compared as rotations, so a blend that returns the negated quaternion also passes.
    CHECK(SkeletonTestSameRotation(local->m_X[kTop].q, oldTop, 1e-5f));
    CHECK(SkeletonTestSameRotation(local->m_X[kMid].q, oldMid, 1e-5f));
}

TEST_FIXTURE(LimbIKFixture, AdjustLength_StretchTable)
{
    struct Case
    {
        float ratio;
        float stretch;
        float factor;
    };
    // The ratio is goal distance over limb length. At ratio 1 the factor is already 1.0125, a
    // quarter of the 0.05 stretch, so lengthening begins before the limb is fully straight. From
    // 1.05 on it stays at the cap of 1 + stretch, and a stretch of 0 keeps the bones as they are.
    const Case cases[] = {
        {0.94f, 0.05f, 1.0f}, {1.0f, 0.05f, 1.0125f}, {1.05f, 0.05f, 1.05f}, {1.5f, 0.05f, 1.05f}, {1.5f, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        Bend(0.0f);
        // The straight limb is 2 long, so a ratio of 1.5 puts the goal 3 away along x.
        const math::_float4 goal = global->m_X[kTop].t + math::_float4(2.0f * c.ratio, 0.0f, 0.0f, 0.0f);
        Skeleton2BoneAdjustLength(skeleton, kTop, kMid, kEnd, goal, math::_float1(c.stretch), local, global);
        // Both bones start as (1, 0, 0), so the x of the new translation is the length factor
        // itself.
        CHECK_CLOSE(c.factor, float(local->m_X[kMid].t.x), 1e-5f);
        CHECK_CLOSE(c.factor, float(local->m_X[kEnd].t.x), 1e-5f);
        // The lengthened bones are put back, otherwise the next case would measure its ratio
        // against a longer limb.
        local->m_X[kMid].t = local->m_X[kEnd].t = math::_float4(1.0f, 0.0f, 0.0f, 0.0f);
    }
}

TEST_FIXTURE(LimbIKFixture, AdjustHint_TurnsTheBendTowardsTheHint_FadedNearStraight)
{
    struct Case
    {
        float bendAngle;
        float minimumBend;
        bool turns;
    };
    // The same 0.6 radian bend turns with a minimum of 0.05 but not with 0.9. A straight arm has
    // no bend direction to turn, so it must stay put.
    const Case cases[] = {{0.6f, 0.05f, true}, {0.6f, 0.9f, false}, {0.0f, 0.05f, false}};
    for (const Case& c : cases)
    {
        Bend(c.bendAngle);
        const math::_float4 before = local->m_X[kTop].q;
        const math::_float4 hint(1.0f, 1.0f, 2.0f, 0.0f);
        Skeleton2BoneAdjustHint(skeleton, kTop, kMid, kEnd, hint, 1.0f, local, global, c.minimumBend);
        CHECK_EQUAL(c.turns, !SkeletonTestSameRotation(local->m_X[kTop].q, before, 1e-6f));
        if (c.turns)
        {
            // The mid joint now lies in the plane of the axis and the hint, on the hint's side.
            SkeletonPoseComputeGlobal(skeleton, local, global);
            const math::_float4 t = global->m_X[kTop].t;
            // The cross product is normal to the plane through the top, the end and the hint. The
            // mid joint lies in that plane when its offset from the top has no component along the
            // normal.
            const math::_float3 normal = math::cross(math::_float3(global->m_X[kEnd].t - t), math::_float3(hint - t));
            CHECK_CLOSE(0.0f, float(math::dot(normal, math::_float3(global->m_X[kMid].t - t))), 1e-4f);
        }
        // Bend does not touch the top, so the hint turn is undone here for the next case.
        local->m_X[kTop].q = math::quatIdentity();
    }
}

TEST_FIXTURE(LimbIKFixture, Guards_DegenerateLimbsGiveFiniteRotations)
{
    struct Case
    {
        float midX;
        float bend;
        math::_float4 goal;
    };
    const Case cases[] = {
        {1.0f, 0.0f, math::_float4(1.0f, 2.5f, 0.0f, 0.0f)},   // straight limb, goal to the side
        {1.0f, 0.0f, math::_float4(-2.0f, 1.0f, 0.0f, 0.0f)},  // goal exactly behind: opposite directions
        {0.0f, 0.2f, math::_float4(0.5f, 1.5f, 0.0f, 0.0f)},   // zero-length upper bone
        {1.0f, 0.2f, math::_float4(0.0f, 1.0f, 0.0f, 0.0f)},   // goal on the top joint
    };
    for (const Case& c : cases)
    {
        local->m_X[kMid].t = math::_float4(c.midX, 0.0f, 0.0f, 0.0f);
        local->m_X[kTop].q = math::quatIdentity();
        Bend(c.bend);
        // The four solvers run one after another without a recompute in between, so each also has
        // to cope with what the previous one left in both poses.
        Skeleton2BoneIK(skeleton, kTop, kMid, kEnd, c.goal, 1.0f, local, global);
        Skeleton2BoneAdjustHint(skeleton, kTop, kMid, kEnd, c.goal, 1.0f, local, global, 0.05f);
        Skeleton2BoneAdjustLength(skeleton, kTop, kMid, kEnd, c.goal, math::_float1(0.05f), local, global);
        Skeleton3BoneIK(skeleton, kTop, kMid, kEnd, c.goal, 1.0f, local, global);
        for (int i = 0; i < kCount; ++i)
        {
            // Every node is checked, not just the limb, because a NaN could otherwise hide in a
            // joint that no later check reads.
            CHECK(SkeletonTestFinite(local->m_X[i].q));
            CHECK(SkeletonTestFinite(local->m_X[i].t));
        }
    }
    // The straight limb with the goal to the side is still solved.
    local->m_X[kMid].t = math::_float4(1.0f, 0.0f, 0.0f, 0.0f);
    local->m_X[kTop].q = math::quatIdentity();
    Bend(0.0f);
    Skeleton2BoneIK(skeleton, kTop, kMid, kEnd, cases[0].goal, 1.0f, local, global);
    // The offset (1, 1.5, 0) is about 1.80 long and within reach, so a straight start must not
    // stop the arm from bending to the goal.
    CHECK(SkeletonTestNear(End(), cases[0].goal, 1e-3f));
}

TEST_FIXTURE(LimbIKFixture, ThreeBone_CurlFollowsTheGoalDistance_ZeroWeightChangesNothing)
{
    // Each joint record is 1 long: the chain of top (no record), mid and end reaches 2.
    struct Case
    {
        math::_float4 offset;
        float curl;
    };
    // The expected curls lie on 2r^4 - 1, with r the goal distance over the reach of 2, held at 1.
    // Distance 0 gives -1, 2.5 gives 1, and 1 gives r = 0.5 and 0.125 - 1 = -0.875.
    const Case cases[] = {{math::_float4(0.0f), -1.0f}, {math::_float4(2.5f, 0, 0, 0), 1.0f}, {math::_float4(0, 1.0f, 0, 0), -0.875f}};
    for (const Case& c : cases)
    {
        Bend(0.0f);
        const math::_float4 goal = global->m_X[kTop].t + c.offset;
        Skeleton3BoneIK(skeleton, kTop, kMid, kEnd, goal, 1.0f, local, global);
        CHECK_CLOSE(c.curl, float(SkeletonGetDoF(skeleton, local, kMid).z), 1e-3f);
        CHECK_CLOSE(c.curl, float(SkeletonGetDoF(skeleton, local, kEnd).z), 1e-3f);
        local->m_X[kTop].q = math::quatIdentity();
    }
    Bend(0.3f);
    const math::_float4 before = local->m_X[kMid].q;
    Skeleton3BoneIK(skeleton, kTop, kMid, kEnd, math::_float4(0.0f), 0.0f, local, global);
    // A tolerance of 0 demands equal components: weight 0 must leave the rotation untouched, not
    // merely close.
    CHECK(SkeletonTestNear(local->m_X[kMid].q, before, 0.0f));
}
}
