/*
 * Checks creation, lookup, pose conversion, copying and destruction of skeletons. Most tests share
 * a six-node tree with two branches, whose local pose gives each node a different transform so
 * that a mixed-up index shows. Global poses are computed from local ones and turned back, and the
 * result is compared with the start. Memory comes from the counting allocator, and the live count
 * must be back at zero when the fixture goes, so a test has to destroy what it creates itself.
 */
#include "Runtime/kinetra/skeleton/Skeleton.h"
#include "Runtime/kinetra/skeleton/SkeletonTestUtilities.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <vector>

using namespace kinetra::skeleton;
using kinetratest::SkeletonCountingAllocator;
using kinetratest::SkeletonTestNear;

namespace
{
// Six nodes in two branches below a root, with non-uniform scales:
// 0 - 1 - 2 - 3 and 1 - 4 - 5.
struct SkeletonSixNodeFixture
{
    SkeletonSixNodeFixture()
    {
        skeleton = CreateSkeleton(6, 2, allocator);
        // Each parent has a lower index than its children, so a pass in index order meets parents
        // first.
        const int parents[6] = {-1, 0, 1, 2, 1, 4};
        for (int i = 0; i < 6; ++i)
        {
            skeleton->m_Node[i].m_ParentId = parents[i];
            // Identifiers run from 100 to 105, so an identifier can be read as node index plus
            // 100.
            skeleton->m_ID[i] = 100u + std::uint32_t(i);
        }
        local = CreateSkeletonPose<math::trsX>(skeleton, allocator);
        global = CreateSkeletonPose<math::trsX>(skeleton, allocator);
        back = CreateSkeletonPose<math::trsX>(skeleton, allocator);
        for (int i = 0; i < 6; ++i)
        {
            const float f = float(i + 1);
            // The values grow with the index: node 0 gets scale (1.1, 0.8, 1.15) and node 5 gets
            // (1.6, 0.8, 0.9). Rotations are normalized because the composition expects unit
            // quaternions.
            local->m_X[i] = math::trsX(math::_float4(0.3f * f, -0.2f + 0.1f * f, 0.5f, 0.0f),
                                       math::normalize(math::_float4(0.1f * f, -0.2f, 0.05f * f, 1.0f)),
                                       math::_float4(1.0f + 0.1f * f, 0.8f, 1.2f - 0.05f * f, 1.0f));
        }
    }
    ~SkeletonSixNodeFixture()
    {
        DestroySkeletonPose(local, allocator);
        DestroySkeletonPose(global, allocator);
        DestroySkeletonPose(back, allocator);
        DestroySkeleton(skeleton, allocator);
        // Runs after the test body, so it also catches poses and skeletons the test created and
        // did not destroy.
        CHECK_EQUAL(0, allocator.live);
    }

    SkeletonCountingAllocator allocator;
    Skeleton* skeleton;
    SkeletonPose* local;
    SkeletonPose* global;
    SkeletonPose* back;
};

} // namespace

SUITE(KinetraSkeleton)
{
TEST(CreateSkeleton_EmptyHasNullArrays_AndDestroyFreesOnlyTheHeader)
{
    SkeletonCountingAllocator allocator;
    // Negative counts must act like zero instead of turning into huge unsigned sizes.
    const int counts[][2] = {{0, 0}, {-3, -1}};
    for (const auto& c : counts)
    {
        Skeleton* skeleton = CreateSkeleton(c[0], c[1], allocator);
        REQUIRE CHECK(skeleton != nullptr);
        CHECK_EQUAL(0u, skeleton->m_Count);
        CHECK_EQUAL(0u, skeleton->m_AxesCount);
        CHECK(skeleton->m_Node.IsNull());
        CHECK(skeleton->m_ID.IsNull());
        CHECK(skeleton->m_AxesArray.IsNull());
        // One live block is the header alone; empty arrays take no memory.
        CHECK_EQUAL(1, allocator.live);
        DestroySkeleton(skeleton, allocator);
        CHECK_EQUAL(0, allocator.live);
    }
    // Destroying null has to be accepted and do nothing.
    DestroySkeleton(nullptr, allocator);
}

TEST(CreateSkeleton_NodesAreUnlinkedAndAxesDefault)
{
    SkeletonCountingAllocator allocator;
    Skeleton* skeleton = CreateSkeleton(3, 2, allocator);
    // The four blocks are the header, the nodes, the identifiers and the axes.
    CHECK_EQUAL(4, allocator.live);
    for (int i = 0; i < 3; ++i)
    {
        CHECK_EQUAL(-1, skeleton->m_Node[i].m_ParentId);
        CHECK_EQUAL(-1, skeleton->m_Node[i].m_AxesId);
        CHECK_EQUAL(0u, skeleton->m_ID[i]);
    }
    const math::Axes& axes = skeleton->m_AxesArray[1];
    CHECK(SkeletonTestNear(axes.m_PreQ, math::quatIdentity(), 0.0f));
    // The default limit has its minimum of 1 above its maximum of -1, so it is an inverted range
    // until real limits are set.
    CHECK(SkeletonTestNear(axes.m_Limit.m_Min, math::_float4(1.0f), 0.0f));
    CHECK(SkeletonTestNear(axes.m_Limit.m_Max, math::_float4(-1.0f), 0.0f));
    CHECK_EQUAL(1.0f, axes.m_Length);
    CHECK_EQUAL(3u, axes.m_Type);

    SkeletonPoseT<math::affineX>* pose = CreateSkeletonPose<math::affineX>(skeleton, allocator);
    CHECK(SkeletonTestNear(pose->m_X[2], math::affineIdentity(), 0.0f));
    DestroySkeletonPose(pose, allocator);
    DestroySkeleton(skeleton, allocator);
    CHECK_EQUAL(0, allocator.live);
}

TEST_FIXTURE(SkeletonSixNodeFixture, Lookups_FirstMatchAndChainSearch)
{
    skeleton->m_ID[4] = 102u; // a duplicate of node 2's identifier
    struct Case
    {
        int start;
        std::uint32_t id;
        int found;
        int foundUp;
    };
    const Case cases[] = {
        {3, 102u, 2, 2},  // lowest index for the duplicate; found on 3's chain
        {5, 102u, 2, 4},  // up from 5 the duplicate at 4 comes first
        {5, 103u, 3, -1}, // 3 is not an ancestor of 5
        {3, 103u, 3, 3},  // the start node itself
        {0, 999u, -1, -1},
    };
    for (const Case& c : cases)
    {
        // The first lookup scans the whole skeleton by index, while the second walks from the
        // start node through its parents. Duplicated identifiers can therefore give two different
        // answers.
        CHECK_EQUAL(c.found, SkeletonFindNode(skeleton, c.id));
        CHECK_EQUAL(c.foundUp, SkeletonFindNodeUp(skeleton, c.start, c.id));
    }
}

TEST_FIXTURE(SkeletonSixNodeFixture, IndexArrays_UnmappedStayMinusOne_HighestSourceWins_ForeignIndicesSkipped)
{
    Skeleton* other = CreateSkeleton(4, 0, allocator);
    const std::uint32_t ids[4] = {105u, 7u, 101u, 103u};
    for (int i = 0; i < 4; ++i)
        other->m_ID[i] = ids[i];
    int forward[6];
    SkeletonBuildIndexArray(forward, skeleton, other);
    // Entry i holds the index in the other skeleton of the node with the same identifier as node
    // i. Node 1 has 101, found at index 2, and node 5 has 105, found at index 0; 100, 102 and 104
    // do not occur there.
    const int expectedForward[6] = {-1, 2, -1, 3, -1, 0};
    CHECK_ARRAY_EQUAL(expectedForward, forward, 6);

    // Sources 1 and 4 both name node 2; 9 and -7 name no node of the destination.
    const int loaded[6] = {9, 2, -7, 3, 2, 0};
    int reverse[4];
    SkeletonBuildReverseIndexArray(reverse, loaded, skeleton, other);
    // The reverse array is indexed by the destination: source 5 names node 0, source 3 names node
    // 3, and of sources 1 and 4 the later one takes node 2. No source names node 1, so it stays
    // -1.
    const int expectedReverse[4] = {5, -1, 4, 3};
    CHECK_ARRAY_EQUAL(expectedReverse, reverse, 4);
    DestroySkeleton(other, allocator);
}

TEST_FIXTURE(SkeletonSixNodeFixture, LocalGlobalRoundTrips_WholeAndByChain)
{
    SkeletonPoseComputeGlobal(skeleton, local, global);
    // Parent first composition checked once by hand for node 2.
    const math::trsX expected2 = math::mul(math::mul(local->m_X[0], local->m_X[1]), local->m_X[2]);
    CHECK(SkeletonTestNear(global->m_X[2], expected2, 1e-5f));

    SkeletonPoseComputeLocal(skeleton, global, back);
    for (int i = 0; i < 6; ++i)
        CHECK(SkeletonTestNear(back->m_X[i], local->m_X[i], 1e-4f));

    // Chain forms: recompute 5's chain up to 4 in place, and back.
    SkeletonPoseCopy(global, back);
    // Both nodes are wiped so that correct values afterwards prove they were recomputed. Their
    // parent, node 1, keeps its global value, which the chain form builds on.
    back->m_X[4] = back->m_X[5] = math::trsIdentity();
    SkeletonPoseComputeGlobal(skeleton, local, back, 5, 4);
    CHECK(SkeletonTestNear(back->m_X[4], global->m_X[4], 1e-5f));
    CHECK(SkeletonTestNear(back->m_X[5], global->m_X[5], 1e-5f));
    // Source and output are the same pose. Each node needs its parent's global value, so the chain
    // 5, 4, 1 only comes out right if a child is converted before its parent is overwritten.
    SkeletonPoseComputeLocal(skeleton, back, back, 5, 1);
    for (int i : {1, 4, 5})
        CHECK(SkeletonTestNear(back->m_X[i], local->m_X[i], 1e-4f));

    // A stop node off the chain recomputes from the root.
    SkeletonPoseT<math::trsX>* fresh = CreateSkeletonPose<math::trsX>(skeleton, allocator);
    // Node 5 is on the other branch and is never met on the way up from 3. The new pose starts as
    // identity, so the root has to be recomputed too for these values to match.
    SkeletonPoseComputeGlobal(skeleton, local, fresh, 3, 5);
    for (int i : {0, 1, 2, 3})
        CHECK(SkeletonTestNear(fresh->m_X[i], global->m_X[i], 1e-5f));
    DestroySkeletonPose(fresh, allocator);
}

TEST_FIXTURE(SkeletonSixNodeFixture, AffineAndRotationOnlyRoundTrips)
{
    SkeletonPoseComputeGlobal(skeleton, local, global);
    SkeletonPoseT<math::affineX>* affineLocal = CreateSkeletonPose<math::affineX>(skeleton, allocator);
    SkeletonPoseT<math::affineX>* affineGlobal = CreateSkeletonPose<math::affineX>(skeleton, allocator);
    SkeletonPoseT<math::affineX>* affineBack = CreateSkeletonPose<math::affineX>(skeleton, allocator);
    // Uniform scales keep trs and affine composition the same.
    for (int i = 0; i < 6; ++i)
        back->m_X[i] = math::trsX(local->m_X[i].t, local->m_X[i].q, math::_float4(1.5f, 1.5f, 1.5f, 1.0f));
    // This copy also converts the transforms, from translation, rotation and scale to affine
    // columns.
    SkeletonPoseCopy(back, affineLocal);
    SkeletonPoseComputeGlobal(skeleton, affineLocal, affineGlobal);
    // Recomputes the trs globals from the uniformly scaled pose, since the earlier ones came from
    // non-uniform scales and would not match the affine result.
    SkeletonPoseComputeGlobal(skeleton, back, global);
    for (int i = 0; i < 6; ++i)
        CHECK(SkeletonTestNear(affineGlobal->m_X[i], math::affineFromTrs(global->m_X[i]), 1e-4f));
    SkeletonPoseComputeLocal(skeleton, affineGlobal, affineBack);
    for (int i = 0; i < 6; ++i)
        CHECK(SkeletonTestNear(affineBack->m_X[i], affineLocal->m_X[i], 1e-4f));
    // Only node 3 is compared; its parent's global value is read from the complete affine pose.
    SkeletonPoseComputeLocal(skeleton, affineGlobal, affineBack, 3, 2);
    CHECK(SkeletonTestNear(affineBack->m_X[3], affineLocal->m_X[3], 1e-4f));

    // Rotation only: translations and scales of the output stay as they were.
    SkeletonPoseComputeGlobal(skeleton, local, global);
    SkeletonPoseT<math::trsX>* rot = CreateSkeletonPose<math::trsX>(skeleton, allocator);
    SkeletonPoseComputeGlobalQ(skeleton, local, rot);
    for (int i = 0; i < 6; ++i)
    {
        CHECK(SkeletonTestNear(rot->m_X[i].q, global->m_X[i].q, 1e-5f));
        // The pose was created with zero translations, and exact zeros show that the rotation pass
        // wrote none.
        CHECK(SkeletonTestNear(rot->m_X[i].t, math::_float4(0.0f), 0.0f));
    }
    // Works in place, so here too a parent's global rotation must outlive the conversion of its
    // children.
    SkeletonPoseComputeLocalQ(skeleton, rot, rot);
    for (int i = 0; i < 6; ++i)
        CHECK(SkeletonTestNear(rot->m_X[i].q, local->m_X[i].q, 1e-4f));
    // The pose now holds local rotations, yet the chain may start at node 1: the root has no
    // parent, so its local rotation is also its global one.
    SkeletonPoseComputeGlobalQ(skeleton, local, rot, 5, 1);
    SkeletonPoseComputeLocalQ(skeleton, rot, rot, 5, 4);
    CHECK(SkeletonTestNear(rot->m_X[5].q, local->m_X[5].q, 1e-4f));
    DestroySkeletonPose(rot, allocator);
    DestroySkeletonPose(affineLocal, allocator);
    DestroySkeletonPose(affineGlobal, allocator);
    DestroySkeletonPose(affineBack, allocator);
}

TEST(AffineDecomposition_BelowASingularParent_KeepsColumnsAndSubtractsTranslations)
{
    // The parent's columns are 1e-3 long, giving a determinant of 1e-9, too small to invert
    // usefully.
    math::affineX parent(math::_float4(1e-3f, 0, 0, 0), math::_float4(0, 1e-3f, 0, 0), math::_float4(0, 0, 1e-3f, 0),
                         math::_float4(1, 2, 3, 0));
    math::affineX child(math::_float4(2, 0, 0, 0), math::_float4(0, 3, 0, 0), math::_float4(0, 0, 4, 0), math::_float4(5, 5, 5, 0));
    math::affineX result = math::invMul(parent, child);
    CHECK(SkeletonTestNear(result.m0, child.m0, 0.0f));
    CHECK(SkeletonTestNear(result.m2, child.m2, 0.0f));
    // The translation is the plain difference, (5 - 1, 5 - 2, 5 - 3) = (4, 3, 2), with no division
    // by the tiny scale.
    CHECK(SkeletonTestNear(result.t, math::_float4(4, 3, 2, 0), 0.0f));
}

TEST_FIXTURE(SkeletonSixNodeFixture, PoseCopies_SmallerCount_IndexedSkipsForeign_ByIdentifierFirstMatch)
{
    Skeleton* small = CreateSkeleton(3, 0, allocator);
    // Nodes 0 and 2 share identifier 104, so the copy by identifier has two possible targets for
    // the source's node 4.
    small->m_ID[0] = 104u;
    small->m_ID[1] = 101u;
    small->m_ID[2] = 104u;
    SkeletonPoseT<math::trsX>* dst = CreateSkeletonPose<math::trsX>(small, allocator);

    // The source has six transforms and the destination three, so only the first three may be
    // written.
    SkeletonPoseCopy(local, dst);
    for (int i = 0; i < 3; ++i)
        CHECK(SkeletonTestNear(dst->m_X[i], local->m_X[i], 0.0f));

    // Each entry gives the destination of the source transform at that position: source 0 goes to
    // 2, -1 means no target, and 40 lies past the three destination nodes.
    const int indices[3] = {2, -1, 40};
    for (int i = 0; i < 3; ++i)
        dst->m_X[i] = math::trsIdentity();
    SkeletonPoseCopy(local, dst, 3, indices);
    CHECK(SkeletonTestNear(dst->m_X[2], local->m_X[0], 0.0f));
    CHECK(SkeletonTestNear(dst->m_X[0], math::trsIdentity(), 0.0f));

    for (int i = 0; i < 3; ++i)
        dst->m_X[i] = math::trsIdentity();
    SkeletonPoseCopy(skeleton, local, small, dst);
    // Node 4 carries identifier 104 and lands on the first match, node 0. The second node with 104
    // keeps its identity.
    CHECK(SkeletonTestNear(dst->m_X[0], local->m_X[4], 0.0f));
    CHECK(SkeletonTestNear(dst->m_X[1], local->m_X[1], 0.0f));
    CHECK(SkeletonTestNear(dst->m_X[2], math::trsIdentity(), 0.0f));

    SkeletonPoseT<math::affineX>* affine = CreateSkeletonPose<math::affineX>(small, allocator);
    SkeletonPoseCopy(skeleton, local, small, affine);
    CHECK(SkeletonTestNear(affine->m_X[1], math::affineFromTrs(local->m_X[1]), 0.0f));
    DestroySkeletonPose(affine, allocator);
    DestroySkeletonPose(dst, allocator);
    DestroySkeleton(small, allocator);
}

TEST_FIXTURE(SkeletonSixNodeFixture, SetDirty_MarksTheChainUpToTheStopNode)
{
    struct Case
    {
        int index, stop;
        std::uint32_t expected[6];
    };
    const Case cases[] = {
        {5, 4, {0, 0, 0, 0, 1, 1}},
        {5, 5, {0, 0, 0, 0, 0, 1}},
        {3, 4, {1, 1, 1, 1, 0, 0}}, // 4 is not an ancestor: up to the root
    };
    for (const Case& c : cases)
    {
        std::uint32_t flags[6] = {};
        // The stop node itself is marked as well: from 5 with stop 4 both flags are set, and
        // nothing above 4 is touched.
        SkeletonPoseSetDirty(skeleton, flags, c.index, c.stop, 1u);
        CHECK_ARRAY_EQUAL(c.expected, flags, 6);
    }
}

TEST_FIXTURE(SkeletonSixNodeFixture, SkeletonCopy_AndMask)
{
    // Both values differ from what creation puts there, so finding them in the copy proves that
    // nodes and axes were copied.
    skeleton->m_Node[3].m_AxesId = 1;
    skeleton->m_AxesArray[1].m_Length = 0.25f;
    Skeleton* copy = CreateSkeleton(6, 2, allocator);
    SkeletonCopy(skeleton, copy);
    CHECK_EQUAL(2, copy->m_Node[3].m_ParentId);
    CHECK_EQUAL(1, copy->m_Node[3].m_AxesId);
    CHECK_EQUAL(105u, copy->m_ID[5]);
    CHECK_EQUAL(0.25f, copy->m_AxesArray[1].m_Length);
    DestroySkeleton(copy, allocator);

    const SkeletonMaskElement elements[2] = {{11u, 0.5f}, {12u, 1.0f}};
    SkeletonMask* mask = CreateSkeletonMask(2, elements, allocator);
    CHECK_EQUAL(2u, mask->m_Count);
    CHECK_EQUAL(12u, mask->m_Data[1].m_PathHash);
    CHECK_EQUAL(0.5f, mask->m_Data[0].m_Weight);
    DestroySkeletonMask(mask, allocator);
    // Like a skeleton, a mask may be destroyed when it is null.
    DestroySkeletonMask(nullptr, allocator);
}
}
