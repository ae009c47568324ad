/*
 * Checks the joint conversions on bare records first, then set-up, end points and alignment on a
 * three-node chain. AxesTestRecord supplies records for the rotation tests, while
 * AxesThreeNodeFixture owns a skeleton with a local and a global pose that start out in agreement.
 * Tests that change the local pose do not refresh the global one, so the global pose stays the
 * reference for SetupAxes. Rotations are compared as rotations or by the direction of the bone.
 */
#include "Runtime/kinetra/skeleton/SkeletonAxes.h"
#include "Runtime/kinetra/skeleton/SkeletonTestUtilities.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>

using namespace kinetra::skeleton;
using kinetratest::SkeletonTestAxisAngle;
using kinetratest::SkeletonTestFinite;
using kinetratest::SkeletonTestNear;
using kinetratest::SkeletonTestSameRotation;

namespace
{
// Sets the type and limits and nothing else; the tests using it expect rotations to come through
// with no turn from the pre- or post-rotation.
math::Axes AxesTestRecord(unsigned type, const math::_float4& minimum, const math::_float4& maximum)
{
    math::Axes axes;
    axes.m_Type = type;
    axes.m_Limit = math::Limit(minimum, maximum);
    return axes;
}

// Root and one child node at (0, 1, 0) carrying a joint record, and its grandchild at (0, 2, 0).
struct AxesThreeNodeFixture
{
    // The parent links must be in place before the global pose is computed, since they chain the
    // two unit offsets into positions (0, 1, 0) and (0, 2, 0).
    AxesThreeNodeFixture()
    {
        skeleton = CreateSkeleton(3, 1, allocator);
        skeleton->m_Node[1].m_ParentId = 0;
        skeleton->m_Node[2].m_ParentId = 1;
        skeleton->m_Node[1].m_AxesId = 0;
        local = CreateSkeletonPose<math::trsX>(skeleton, allocator);
        global = CreateSkeletonPose<math::trsX>(skeleton, allocator);
        local->m_X[1].t = math::_float4(0.0f, 1.0f, 0.0f, 0.0f);
        local->m_X[2].t = math::_float4(0.0f, 1.0f, 0.0f, 0.0f);
        SkeletonPoseComputeGlobal(skeleton, local, global);
    }
    // The allocator is a member, so it is still alive while this body hands the poses and the
    // skeleton back to it.
    ~AxesThreeNodeFixture()
    {
        DestroySkeletonPose(local, allocator);
        DestroySkeletonPose(global, allocator);
        DestroySkeleton(skeleton, allocator);
    }
    kinetratest::SkeletonCountingAllocator allocator;
    Skeleton* skeleton;
    SkeletonPose* local;
    SkeletonPose* global;
};

// In field order: no pre-rotation, main axis +Z, limits of -40 to 60, -30 to 50 and -20 to 10
// degrees, signs (1, -1, 1), type 1, and selector 0, which aims X at the axis node.
const SetupAxesInfo kAxesTestInfo = {
    {0, 0, 0, 1}, {0, 0, 1, 0}, {-40, -30, -20, 0}, {60, 50, 10, 0}, {1, -1, 1, 0}, 1, 0};
} // namespace

SUITE(KinetraSkeletonAxes)
{
TEST(LimitMapping_ScalesEachSideByItsLimit)
{
    // The limits below are -0.5 and 0.25, so negative angles are divided by 0.5 and positive ones
    // by 0.25: -0.25 maps to -0.5 while 0.125 maps to 0.5.
    const float angles[5] = {-0.5f, -0.25f, 0.0f, 0.125f, 0.25f};
    const float mapped[5] = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};
    const unsigned types[3] = {1, 2, 0};
    for (unsigned type : types)
    {
        const math::Axes axes = AxesTestRecord(type, math::_float4(-0.5f), math::_float4(0.25f));
        for (int i = 0; i < 5; ++i)
        {
            math::_float4 dof = AxesGetDoF(axes, SkeletonTestAxisAngle(1, 0, 0, angles[i]));
            CHECK_CLOSE(mapped[i], float(dof.x), 1e-5f);
            // Zero tolerance: w has to be exactly 0, not merely small.
            CHECK_CLOSE(0.0f, float(dof.w), 0.0f);
            // And back again.
            CHECK(SkeletonTestSameRotation(AxesSetDoF(axes, dof), SkeletonTestAxisAngle(1, 0, 0, angles[i]), 1e-4f));
        }
    }
}

TEST(SingleAxisRotations_GiveTheirAngleOnTheirComponent)
{
    struct Case
    {
        unsigned type;
        float axis[3];
        float angle;
        int component;
        float tolerance;
    };
    const Case cases[] = {
        {1, {1, 0, 0}, 1.2f, 0, 1e-5f}, {2, {0, 1, 0}, -2.0f, 1, 1e-5f}, {0, {0, 0, 1}, 2.5f, 2, 1e-5f},
        // The Euler form uses the fast arctangent.
        {3, {1, 0, 0}, 1.0f, 0, 6e-3f}, {3, {0, 1, 0}, 0.7f, 1, 6e-3f}, {3, {0, 0, 1}, -2.5f, 2, 6e-3f},
    };
    for (const Case& c : cases)
    {
        // With a minimum of 1 and a maximum of -1 the expected values are the angles themselves in
        // radians, so a turn of 1.2 reads as 1.2.
        const math::Axes axes = AxesTestRecord(c.type, math::_float4(1.0f), math::_float4(-1.0f));
        math::_float4 dof = AxesGetDoF(axes, SkeletonTestAxisAngle(c.axis[0], c.axis[1], c.axis[2], c.angle));
        const float values[3] = {dof.x, dof.y, dof.z};
        // The other two components must stay near zero, which catches a turn leaking from one axis
        // to another.
        for (int k = 0; k < 3; ++k)
            CHECK_CLOSE(k == c.component ? c.angle : 0.0f, values[k], c.tolerance);
    }
}

TEST(TwistAndSwingOrders_OfTheTangentForms)
{
    // The same twist and swing are multiplied in opposite orders below. Each type has to recover
    // (0.6, -0.4, 0) from its own order: type 1 from swing * twist, type 2 from twist * swing.
    const math::_float4 twist = SkeletonTestAxisAngle(1, 0, 0, 0.6f);
    const math::_float4 swing = SkeletonTestAxisAngle(0, 1, 0, -0.4f);
    const math::Axes zyRoll = AxesTestRecord(1, math::_float4(1.0f), math::_float4(-1.0f));
    const math::Axes rollZy = AxesTestRecord(2, math::_float4(1.0f), math::_float4(-1.0f));
    CHECK(SkeletonTestNear(AxesGetDoF(zyRoll, math::quatMul(swing, twist)), math::_float4(0.6f, -0.4f, 0.0f, 0.0f), 1e-5f));
    CHECK(SkeletonTestNear(AxesGetDoF(rollZy, math::quatMul(twist, swing)), math::_float4(0.6f, -0.4f, 0.0f, 0.0f), 1e-5f));
}

TEST(SetDoF_WrapsAngles_ThreeHalfTurnsActAsMinusAHalf)
{
    // These limits leave the degrees of freedom in plain radians, so 1.5 pi and -0.5 pi are one
    // full turn apart and must give the same rotation.
    const math::Axes axes = AxesTestRecord(1, math::_float4(1.0f), math::_float4(-1.0f));
    const float pi = 3.14159265f;
    CHECK(SkeletonTestSameRotation(AxesSetDoF(axes, math::_float4(1.5f * pi, 0, 0, 0)),
                                   AxesSetDoF(axes, math::_float4(-0.5f * pi, 0, 0, 0)), 1e-5f));
    CHECK(SkeletonTestSameRotation(AxesSetDoF(axes, math::_float4(0, 0, 1.5f * pi, 0)), SkeletonTestAxisAngle(0, 0, 1, -0.5f * pi),
                                   1e-4f));
    // The half angle is clamped below a quarter turn, so even a full turn stays finite.
    CHECK(SkeletonTestFinite(AxesSetDoF(axes, math::_float4(pi, pi, -pi, 0))));
}

TEST_FIXTURE(AxesThreeNodeFixture, NodeWithoutAxes_UsesThePlainHalfAngleTangents)
{
    // Node 2 has no joint record, so this takes the path that divides by w; x, for instance,
    // should read 0.2 / 0.9, about 0.222, as normalising does not change the ratio.
    local->m_X[2].q = math::normalize(math::_float4(0.2f, -0.1f, 0.3f, 0.9f));
    math::_float4 dof = SkeletonGetDoF(skeleton, local, 2);
    const math::_float4 q = local->m_X[2].q;
    CHECK(SkeletonTestNear(dof, math::_float4(float(q.x) / float(q.w), float(q.y) / float(q.w), float(q.z) / float(q.w), 0.0f), 1e-6f));
    // The rotation is cleared first, so the final check passes only if SkeletonSetDoF writes it
    // back.
    local->m_X[2].q = math::quatIdentity();
    SkeletonSetDoF(skeleton, local, dof, 2);
    CHECK(SkeletonTestSameRotation(local->m_X[2].q, q, 1e-5f));
}

TEST_FIXTURE(AxesThreeNodeFixture, SetupAxes_ReferencePoseHasZeroDoF_AndGetSetRoundTrips)
{
    // Node 1 points at node 2, one unit further up, so the bone length is 1 and the frame's X axis
    // is global +Y.
    SetupAxes(skeleton, global, kAxesTestInfo, 1, 2, true, 1.0f);
    const math::Axes& axes = skeleton->m_AxesArray[0];
    CHECK_CLOSE(1.0f, axes.m_Length, 1e-6f);
    CHECK_CLOSE(-40.0f * 0.017453292f, float(axes.m_Limit.m_Min.x), 1e-6f);
    // The local pose is still the one the record was set up from, and the row has no pre-rotation,
    // so the joint must read as zero.
    CHECK(SkeletonTestNear(SkeletonGetDoF(skeleton, local, 1), math::_float4(0.0f), 1e-5f));
    // The frame's X axis points along the bone, so the end point is the child.
    CHECK(SkeletonTestNear(SkeletonNodeEndPoint(skeleton, 1, global), global->m_X[2].t, 1e-5f));

    // Values are fractions of the limits: 0.5 on X is half of 60 degrees, -0.3 on Y is 9 degrees
    // towards its minimum of -30. The second entry puts all three axes exactly on a limit.
    const math::_float4 dofs[3] = {math::_float4(0.5f, -0.3f, 0.8f, 0), math::_float4(-1, 1, -1, 0), math::_float4(0.1f, 0, 0, 0)};
    for (const math::_float4& dof : dofs)
    {
        SkeletonSetDoF(skeleton, local, dof, 1);
        // Set uses the fast sine and cosine.
        CHECK(SkeletonTestNear(SkeletonGetDoF(skeleton, local, 1), dof, 1e-3f));
    }
}

TEST_FIXTURE(AxesThreeNodeFixture, SetupAxes_LengthFactorSideAndParallelMainAxis)
{
    struct Case
    {
        float length;
        bool side;
        float mainAxis[3];
        float expectedLength;
        float sgn[4];
    };
    // The nodes are one unit apart, so the expected length is the absolute factor. The second row
    // is the other side: signs (1, -1, 1) turn into (-1, -1, -1), with w at -1. The third makes
    // the main axis parallel to the bone, which forces the fallback axis for Y.
    const Case cases[] = {
        {-2.0f, true, {0, 0, 1}, 2.0f, {1, -1, 1, 1}},
        {0.5f, false, {0, 0, 1}, 0.5f, {-1, -1, -1, -1}},
        {1.0f, true, {0, 3, 0}, 1.0f, {1, -1, 1, 1}}, // main axis along the bone
    };
    for (const Case& c : cases)
    {
        SetupAxesInfo info = kAxesTestInfo;
        for (int k = 0; k < 3; ++k)
            info.m_MainAxis[k] = c.mainAxis[k];
        SetupAxes(skeleton, global, info, 1, 2, c.side, c.length);
        const math::Axes& axes = skeleton->m_AxesArray[0];
        CHECK_CLOSE(c.expectedLength, axes.m_Length, 1e-6f);
        // Signs are copied or negated, not computed, so they are compared exactly.
        CHECK(SkeletonTestNear(axes.m_Sgn, math::_float4(c.sgn[0], c.sgn[1], c.sgn[2], c.sgn[3]), 0.0f));
        CHECK(SkeletonTestFinite(axes.m_PreQ));
        CHECK(SkeletonTestFinite(axes.m_PostQ));
        // A negative factor points X from the axis node back to the node.
        const math::_float4 x = math::quatXAxis(math::normalize(math::quatMul(global->m_X[1].q, axes.m_PostQ)));
        CHECK_CLOSE(c.length < 0.0f ? -1.0f : 1.0f, float(x.y), 1e-5f);
    }
    // No record on node 2: nothing happens.
    SetupAxes(skeleton, global, kAxesTestInfo, 2, -1, true, 1.0f);
    CHECK_CLOSE(1.0f, skeleton->m_AxesArray[0].m_Length, 1e-6f);
}

TEST_FIXTURE(AxesThreeNodeFixture, SkeletonAlign_CoincidentKeeps_OppositeTurnsAHalfWithFiniteResult)
{
    SetupAxes(skeleton, global, kAxesTestInfo, 1, 2, true, 1.0f);
    // Copied so the bone directions can be worked out here independently of SkeletonAlign.
    const math::_float4 postQ = skeleton->m_AxesArray[0].m_PostQ;
    struct Case
    {
        math::_float4 reference;
        math::_float4 rotation;
    };
    // The first pair already agrees. In the last, a half turn about Z takes the bone from +Y to
    // -Y, where the shortest arc has no single axis; the result must still be finite and aligned.
    const Case cases[] = {
        {SkeletonTestAxisAngle(0, 0, 1, 0.4f), SkeletonTestAxisAngle(0, 0, 1, 0.4f)},
        {SkeletonTestAxisAngle(0, 0, 1, 0.4f), SkeletonTestAxisAngle(1, 0, 0, -1.0f)},
        {math::quatIdentity(), SkeletonTestAxisAngle(0, 0, 1, 3.14159265f)}, // exactly opposite bones
    };
    for (const Case& c : cases)
    {
        math::_float4 rotation = c.rotation;
        SkeletonAlign(skeleton, c.reference, rotation, 1);
        CHECK(SkeletonTestFinite(rotation));
        // Only the bone directions are compared, because alignment leaves the twist about the bone
        // free and the full rotations may differ.
        const math::_float4 u = math::quatXAxis(math::normalize(math::quatMul(c.reference, postQ)));
        const math::_float4 v = math::quatXAxis(math::normalize(math::quatMul(rotation, postQ)));
        CHECK(SkeletonTestNear(u, v, 1e-4f));
    }
    math::_float4 same = SkeletonTestAxisAngle(0, 1, 0, 0.3f);
    // One variable serves as both reference and rotation, so the function must read both before it
    // writes.
    SkeletonAlign(skeleton, same, same, 1);
    CHECK(SkeletonTestSameRotation(same, SkeletonTestAxisAngle(0, 1, 0, 0.3f), 1e-5f));
}
}
