/*
 * Tests the probe position filter, the barycentric weights, the hash of a tetrahedralization and
 * the global list of probe groups. Two helpers turn the filter's output and the linked list into
 * plain vectors, so the tests can compare sizes and order directly.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/LightProbeGroup.h"
#include "Runtime/Graphics/LightProbeUtils.h"
#include "Runtime/Graphics/ProbeSetTetrahedralization.h"
#include "Runtime/Graphics/testing/LightProbeGroupTestSupport.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/SpookyV2.h"
#include <string>
#include <vector>

namespace
{
    std::vector<Vector3f> Reduced(std::initializer_list<Vector3f> positions)
    {
        // The vector gives the filter a contiguous array; an empty list arrives as a count of 0.
        const std::vector<Vector3f> in(positions);
        dynamic_array<Vector3f> out(kMemTempAlloc);
        out.push_back(Vector3f(9, 9, 9));  // stale content is dropped
        LightProbeUtils::RemoveDuplicateLightProbePositions(in.data(), in.size(), out);
        return std::vector<Vector3f>(out.begin(), out.end());
    }

    // Takes a snapshot, so a result held by a test does not change when groups are linked or
    // unlinked afterwards.
    std::vector<LightProbeGroup*> GroupsInOrder()
    {
        std::vector<LightProbeGroup*> groups;
        for (ListNode<LightProbeGroup>& node : GetLightProbeGroups())
            groups.push_back(node.GetData());
        return groups;
    }
}

SUITE(LightProbeUtilsTests)
{
    TEST(RemoveDuplicates_DropsPositionsCloserThanFiveCentimetresToAnyEarlierOne)
    {
        const Vector3f a(1, 2, 3);
        CHECK(Reduced({}).empty());
        // The squared distance is about 0.0016, under the limit of 0.0025.
        CHECK_EQUAL(1u, Reduced({a, a + Vector3f(0.04F, 0, 0)}).size());
        // The third lies within 0.05 of the second, which was itself dropped.
        CHECK_EQUAL(1u, Reduced({Vector3f(0, 0, 0), Vector3f(0, 0.04F, 0), Vector3f(0, 0.08F, 0)}).size());
        // Exactly 0.05 apart: the squared distance equals the threshold.
        CHECK_EQUAL(2u, Reduced({Vector3f(0, 0, 0), Vector3f(0, 0, 0.05F)}).size());
        // The second a is dropped although another position stands between the two, and the three
        // kept ones stay in input order.
        const std::vector<Vector3f> kept = Reduced({a, Vector3f(5, 0, 0), a, Vector3f(0, 5, 0)});
        REQUIRE CHECK_EQUAL(3u, kept.size());
        CHECK(kept[0] == a && kept[1] == Vector3f(5, 0, 0) && kept[2] == Vector3f(0, 5, 0));
    }

    TEST(Barycentric_AtCornersAndCentroid_ForTrianglesFacingEveryAxis)
    {
        // The normals are (1, 0, 0), (0, 6, 0), (0, 0, 2) and (-1, 0, 0), so each of the three
        // projection branches runs, and the last triangle also divides by a negative area.
        const Vector3f triangles[][3] = {
            {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)},    // facing x
            {Vector3f(0, 0, 0), Vector3f(0, 0, 2), Vector3f(3, 0, 0)},    // facing y
            {Vector3f(1, 1, 1), Vector3f(2, 1, 1), Vector3f(1, 3, 1)},    // facing z
            {Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 1, 0)},    // facing -x
        };
        for (const auto& t : triangles)
        {
            // A corner has weight 1 for itself and 0 for the others; the centroid weighs all three
            // equally.
            const Vector3f expected[4] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1),
                                          Vector3f(1.0F / 3, 1.0F / 3, 1.0F / 3)};
            const Vector3f points[4] = {t[0], t[1], t[2], (t[0] + t[1] + t[2]) / 3.0F};
            for (int i = 0; i < 4; ++i)
            {
                const Vector3f w = LightProbeUtils::BarycentricCoordinates3DTriangle(t, points[i]);
                CHECK_CLOSE(expected[i].x, w.x, 1e-6F);
                CHECK_CLOSE(expected[i].y, w.y, 1e-6F);
                CHECK_CLOSE(expected[i].z, w.z, 1e-6F);
            }
        }
        // Reversed winding keeps the coordinates.
        const Vector3f reversed[3] = {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 0, 0)};
        // The normal is (0, 0, -1), so z is the projection axis and the 7 has no effect. The areas
        // for the first two weights are -0.25 and -0.5; divided by -1 they give 0.25 and 0.5,
        // which leaves 0.25 for the third.
        const Vector3f w = LightProbeUtils::BarycentricCoordinates3DTriangle(reversed, Vector3f(0.25F, 0.5F, 7.0F));
        CHECK_CLOSE(0.25F, w.x, 1e-6F);
        CHECK_CLOSE(0.5F, w.y, 1e-6F);
        CHECK_CLOSE(0.25F, w.z, 1e-6F);
    }

    TEST(Barycentric_DegenerateTriangle_GivesThirdsInsteadOfNaN)
    {
        const Vector3f point[3] = {Vector3f(1, 1, 1), Vector3f(1, 1, 1), Vector3f(1, 1, 1)};
        // The edges (1, 1, 1) and (2, 2, 2) are parallel, so their cross product is exactly zero,
        // just as with three equal corners.
        const Vector3f line[3] = {Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2)};
        for (const Vector3f* t : {point, line})
        {
            const Vector3f w = LightProbeUtils::BarycentricCoordinates3DTriangle(t, Vector3f(3, 0, 1));
            // Exact comparison works here because the fallback returns this same float expression
            // instead of a computed weight.
            CHECK_EQUAL(1.0F / 3.0F, w.x);
            CHECK_EQUAL(1.0F / 3.0F, w.y);
            CHECK_EQUAL(1.0F / 3.0F, w.z);
        }
    }

    TEST(TetrahedralizationHash_ZeroWhenEmpty_SpookyChainOverTheHeldBytes_ChangesWithOneElement)
    {
        ProbeSetTetrahedralization probeSet;
        CHECK(probeSet.GetHash() == Hash128());

        Tetrahedron cells[2] = {};
        for (int i = 0; i < 4; ++i)
        {
            // The cells get different indices but the same neighbors, 1, 0, 1, 0, and the same
            // matrix, so they differ only in their first four values.
            cells[0].indices[i] = i;
            cells[1].indices[i] = i + 1;
            cells[0].neighbors[i] = cells[1].neighbors[i] = 1 - (i & 1);
        }
        for (int e = 0; e < 12; ++e)
            cells[0].matrix.m_Data[e] = cells[1].matrix.m_Data[e] = float(e) * 0.5F;
        const Vector3f ray(0.5F, -1.0F, 2.0F);
        probeSet.SetTetrahedra(cells, cells + 2);
        probeSet.SetHullRays(&ray, &ray + 1);

        // The two words are seed on the way in and result on the way out, so each call continues
        // from the one before and the order of cells, then rays, matters. The 80 bytes of a cell
        // are four indices, four neighbors and twelve floats; the ray is three floats.
        uint64_t first = 0, second = 0;
        SpookyHash::Hash128(&cells[0], 80, &first, &second);
        SpookyHash::Hash128(&cells[1], 80, &first, &second);
        SpookyHash::Hash128(&ray, 12, &first, &second);
        const Hash128 hash = probeSet.GetHash();
        CHECK(hash == Hash128(first, second));

        // One changed matrix value, with the indices, neighbors and rays as before, must be enough
        // to alter the hash.
        cells[1].matrix.Get(2, 3) += 1.0F;
        probeSet.SetTetrahedra(cells, cells + 2);
        CHECK(!(probeSet.GetHash() == hash));

        probeSet.Clear();
        CHECK(probeSet.m_Tetrahedra.empty() && probeSet.m_HullRays.empty());
        // Clearing must also give the memory back, not merely set the size to zero.
        CHECK_EQUAL(0u, probeSet.m_Tetrahedra.capacity());
        CHECK(probeSet.GetHash() == Hash128());
    }

    TEST_FIXTURE(TestFixtureBase, Groups_AreListedWhileEnabledOnAnActiveObject_ReenabledOnesMoveToTheEnd)
    {
        // The list is global and may already hold groups, so the checks count from its present
        // length.
        const size_t before = GroupsInOrder().size();
        LightProbeGroup* groups[2];
        std::vector<Norvo::GameObject*> objects;
        for (LightProbeGroup*& group : groups)
        {
            group = lightprobetest::MakeActiveGroup(*this);
            REQUIRE CHECK(group != nullptr);
            // The objects are remembered so that the end of the test can destroy them and check
            // that the list returns to its first length.
            objects.push_back(group->GetGameObjectPtr());
        }
        std::vector<LightProbeGroup*> listed = GroupsInOrder();
        REQUIRE CHECK_EQUAL(before + 2, listed.size());
        CHECK(listed[before] == groups[0] && listed[before + 1] == groups[1]);

        // Disabling unlinks the group and enabling appends it again, so the order of the two is
        // swapped afterwards.
        groups[0]->SetEnabled(false);
        CHECK_EQUAL(before + 1, GroupsInOrder().size());
        groups[0]->SetEnabled(true);
        listed = GroupsInOrder();
        REQUIRE CHECK_EQUAL(before + 2, listed.size());
        CHECK(listed[before] == groups[1] && listed[before + 1] == groups[0]);

        // Unlinking an unlinked group does nothing.
        groups[1]->RemoveFromManager();
        // groups[0] is still linked, so one group more than at the start remains after both calls.
        groups[1]->RemoveFromManager();
        CHECK_EQUAL(before + 1, GroupsInOrder().size());

        for (Norvo::GameObject* gameObject : objects)
            DestroyObjectHighLevel(gameObject);
        CHECK_EQUAL(before, GroupsInOrder().size());
    }
}
