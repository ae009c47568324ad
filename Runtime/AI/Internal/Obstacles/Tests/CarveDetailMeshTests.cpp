/*
 * Checks the detail mesh step by step on small tiles made by NavTileBuilder: building it with its
 * search trees, querying triangles, picking heights, finding which polygons an obstacle hull
 * reaches, and cutting them. The tests read their tile through one fixture, which holds the blob,
 * the parsed tile and the detail mesh together. Expected values follow from simple shapes, such as
 * squares of side 2, a grid of 2.5 wide cells and ground that rises evenly with x.
 */
#include "Runtime/AI/Internal/NavMesh/testing/NavTileBuilder.h"
#include "Runtime/AI/Internal/Obstacles/CarveDetailMesh.h"
#include "Runtime/AI/Internal/Obstacles/CarveHulls.h"
#include "Runtime/AI/Internal/Obstacles/NavMeshCarveData.h"
#include "Runtime/AI/Internal/Obstacles/Tests/CarveTestShapes.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <vector>

namespace
{
    typedef std::vector<unsigned char> Blob;

    // Every test starts with a fresh instance, so nothing carries over from one blob to the next.
    struct DetailFixture
    {
        // Reads the blob into the detail mesh; the blob stays alive.
        bool Read(Blob bytes, const Vector3f& origin = Vector3f::zero)
        {
            // The bytes are moved into the member before parsing, so the tile is read from storage
            // that lasts as long as the fixture.
            blob = std::move(bytes);
            if (!ReadCarveSourceTile(tile, blob.data(), blob.size()))
                return false;
            BuildDetailMesh(detail, tile, origin);
            return true;
        }

        Blob blob;
        CarveSourceTile tile;
        DetailMesh detail;
    };

    // Squares side by side along x, each with the given number of detail
    // triangles over its own four corners.
    Blob SquaresWithTriangles(const std::vector<int>& triangleCounts)
    {
        NavTileBuilder builder(0, 0, 20.0F);
        for (size_t s = 0; s < triangleCounts.size(); ++s)
        {
            // Each square is 2 wide, so square 1 covers x 2..4 and z 0..2.
            const float x = 2.0F * (float)s;
            const int polygon = builder.AddSquare(x, 0.0F, x + 2.0F, 2.0F);
            // Even and odd triangles alternate between the two halves of the square, so counts
            // above 2 pile up copies. This reaches the tree threshold without extra vertices.
            for (int t = 0; t < triangleCounts[s]; ++t)
                builder.Polygon(polygon).detailTriangles.push_back(
                    t % 2 == 0 ? std::array<uint16_t, 3>{0, 1, 2} : std::array<uint16_t, 3>{0, 2, 3});
        }
        builder.ConnectPolygons(false);
        return builder.Build();
    }

    struct BatchCounter : QueryDetailBVTreeCallback
    {
        // Records only the batch sizes, which is enough to see how many triangles were visited and
        // how they were grouped.
        void process(const DetailMesh&, const DetailMeshPoly&, const int*, int count) override { batches.push_back(count); }
        std::vector<int> batches;
    };

    Blob Grid()
    {
        // 4 by 4 cells over a tile of size 10, so a cell is 2.5 wide. Cell 4 is the neighbour of
        // cell 0 along x.
        NavTileBuilder builder(0, 0, 10.0F);
        builder.AddGrid(4, false);
        builder.ConnectPolygons(true);
        return builder.Build();
    }

    std::vector<int> Values(const DynamicMesh::DetailHull& hull)
    {
        return std::vector<int>(hull.m_DataValues.begin(), hull.m_DataValues.end());
    }
}

SUITE(CarveDetailMeshTests)
{
    TEST_FIXTURE(DetailFixture, TreesOnlyAboveSixTriangles_TwoNodesPerTriangleLessOne)
    {
        REQUIRE CHECK(Read(SquaresWithTriangles({6, 7, 40})));
        REQUIRE CHECK_EQUAL(3u, detail.m_Polys.size());
        CHECK_EQUAL(0, detail.m_Polys[0].nodeCount);
        // 2 * 7 - 1 = 13 nodes, and 2 * 40 - 1 = 79 for the next polygon, while 6 triangles get
        // none.
        CHECK_EQUAL(13, detail.m_Polys[1].nodeCount);
        CHECK_EQUAL(79, detail.m_Polys[2].nodeCount);
        // Nodes of all polygons share one list: the first polygon added none and the second took 0
        // to 12, so the third starts at 13.
        CHECK_EQUAL(13, detail.m_Polys[2].firstNode);
        // Polygon vertices first, at the same detail indices.
        CHECK(detail.m_Verts[(size_t)detail.m_Polys[1].firstVertex] == Vector3f(2.0F, 0.0F, 0.0F));
    }

    TEST_FIXTURE(DetailFixture, Query_BatchesOf32_AndATreeSkipsWhatTheBoxMisses)
    {
        REQUIRE CHECK(Read(SquaresWithTriangles({6, 40})));
        struct Case
        {
            // The first case hits although its box is at height 100, so y plays no part. Both
            // halves of a square have the whole square as their bounds, so a hit returns all 40
            // triangles, as 32 + 8. The next two miss in x and in z alone.
            int polygon;
            Vector3f boxMin, boxMax;
            std::vector<int> batches;
        } cases[] = {
            {1, Vector3f(2.5F, 100.0F, 0.5F), Vector3f(3.0F, 100.0F, 1.0F), {32, 8}},
            {1, Vector3f(10.0F, 0.0F, 0.0F), Vector3f(11.0F, 0.0F, 1.0F), {}},
            {1, Vector3f(2.5F, 0.0F, 5.0F), Vector3f(3.0F, 0.0F, 6.0F), {}},
            // Without a tree every triangle goes, wherever the box is.
            {0, Vector3f(10.0F, 0.0F, 10.0F), Vector3f(11.0F, 0.0F, 11.0F), {6}},
        };
        for (const Case& c : cases)
        {
            // A new counter for each case, since batches only ever grow.
            BatchCounter counter;
            QueryDetailBVTree(detail, detail.m_Polys[(size_t)c.polygon], c.boxMin, c.boxMax, counter);
            CHECK(counter.batches == c.batches);
        }
    }

    TEST_FIXTURE(DetailFixture, PickHeight_OnATriangleOrAlongTheNearestEdge)
    {
        // A 2 x 2 square raised to 1 at a centre detail vertex, fanned.
        NavTileBuilder builder(0, 0, 20.0F);
        const int polygon = builder.AddSquare(0.0F, 0.0F, 2.0F, 2.0F);
        NavTilePolygon& poly = builder.Polygon(polygon);
        // The extra vertex follows the four corners, so the triangles below refer to it as index
        // 4.
        poly.detailVertices = {1.0F, 1.0F, 1.0F};
        poly.detailTriangles = {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
        builder.ConnectPolygons(false);
        REQUIRE CHECK(Read(builder.Build()));
        CHECK_CLOSE(1.0F, PickDetailPolyHeight(detail, 0, Vector3f(1.0F, 5.0F, 1.0F)), 1e-4F);
        // Halfway between the centre at height 1 and the edge x = 2 at height 0. The query's own
        // height of 5 has no influence.
        CHECK_CLOSE(0.5F, PickDetailPolyHeight(detail, 0, Vector3f(1.5F, 5.0F, 1.0F)), 1e-4F);
        // Off the polygon: the height of the nearest edge point.
        CHECK_CLOSE(0.0F, PickDetailPolyHeight(detail, 0, Vector3f(2.05F, 5.0F, 1.0F)), 1e-4F);
        // No polygon: the point keeps its height.
        CHECK_EQUAL(5.0F, PickDetailPolyHeight(detail, 7, Vector3f(1.0F, 5.0F, 1.0F)));
    }

    TEST_FIXTURE(DetailFixture, DetailHulls_JoinTouchedNeighbours_AndDropPolygonsTheHullNeverReaches)
    {
        REQUIRE CHECK(Read(Grid()));
        dynamic_array<Plane> hull(kMemTempAlloc);

        // Over the edge between cells 0 (x 0..2.5) and 4 (x 2.5..5), z 0..2.5.
        REQUIRE CHECK(CalculateBoxHull(hull, carvetest::UprightCarve(1, Vector3f(0.5F, 0.5F, 0.5F), Vector3f(2.5F, 0.0F, 1.25F)), Vector3f::zero,
                                       2.0F, 0.1F));
        DynamicMesh::DetailHullList hulls;
        // The query box is the obstacle's box widened by 0.1 in x and z, with its bottom lowered
        // by 2: -0.5 - 2 = -2.5.
        BuildDetailHulls(hulls, hull, Vector3f(1.9F, -2.5F, 0.65F), Vector3f(3.1F, 0.5F, 1.85F), detail, tile);
        REQUIRE CHECK_EQUAL(1u, hulls.size());
        std::vector<int> values = Values(hulls[0]);
        // The order in which neighbours are found is not part of the check.
        std::sort(values.begin(), values.end());
        CHECK(values == std::vector<int>({0, 4}));
        CHECK_EQUAL(4u, hulls[0].m_Planes.size());

        // Inside cell 0 only, with a query box reaching into cell 4.
        REQUIRE CHECK(CalculateBoxHull(hull, carvetest::UprightCarve(1, Vector3f(0.3F, 0.5F, 0.3F), Vector3f(1.25F, 0.0F, 1.25F)), Vector3f::zero,
                                       2.0F, 0.1F));
        hulls.clear();
        // The obstacle covers only x 0.95..1.55, but the query box runs to 3.0. Cell 4 is
        // therefore a candidate by its bounds and must be rejected by the hull itself.
        BuildDetailHulls(hulls, hull, Vector3f(0.5F, -2.5F, 0.5F), Vector3f(3.0F, 0.5F, 2.0F), detail, tile);
        REQUIRE CHECK_EQUAL(1u, hulls.size());
        CHECK(Values(hulls[0]) == std::vector<int>({0}));

        // High above the ground: nothing to cut.
        REQUIRE CHECK(CalculateBoxHull(hull, carvetest::UprightCarve(1, Vector3f(0.3F, 0.5F, 0.3F), Vector3f(1.25F, 5.0F, 1.25F)), Vector3f::zero,
                                       2.0F, 0.1F));
        hulls.clear();
        // The obstacle's bottom is at 4.5, and lowering it by 2 still leaves 2.5 above the ground.
        // The query box does reach the ground, so again the hull has to rule the cells out.
        BuildDetailHulls(hulls, hull, Vector3f(0.5F, -2.5F, 0.5F), Vector3f(3.0F, 5.5F, 2.0F), detail, tile);
        // The hull is still listed, only without polygons.
        REQUIRE CHECK_EQUAL(1u, hulls.size());
        CHECK(hulls[0].m_DataValues.empty());
    }

    TEST_FIXTURE(DetailFixture, CutPolygons_GetGroundHeightsAndDetailTrianglesInsideTheirOutline)
    {
        // Ground rising with x: height = 0.1 x.
        NavTileBuilder builder(0, 0, 10.0F);
        // An even slope makes the right height known at every x, including at vertices that exist
        // only after the cut.
        builder.AddGrid(4, false, [](float x, float) { return 0.1F * x; });
        builder.ConnectPolygons(true);
        REQUIRE CHECK(Read(builder.Build()));

        DynamicMesh mesh(0.01F);
        for (int v = 0; v < tile.header->vertCount; ++v)
            mesh.AddVertex(Vector3f(tile.verts + v * 3));
        // Passes the polygon's index as its data value, the same numbering that BuildDetailHulls
        // uses to name the polygons a hull touches.
        for (int p = 0; p < tile.header->polyCount; ++p)
            mesh.AddPolygon(tile.polys[p].vertexIndices, p, tile.polys[p].vertCount);

        dynamic_array<Plane> hull(kMemTempAlloc);
        // A capsule: its octagonal hole leaves pieces other than quadrilaterals.
        NavMeshCarveData capsule = carvetest::UprightCarve(1, Vector3f(0.3F, 0.5F, 0.3F), Vector3f(1.25F, 0.125F, 1.25F));
        capsule.shape = 0;
        REQUIRE CHECK(CalculateCapsuleHull(hull, capsule, Vector3f::zero, 2.0F, 0.1F));
        DynamicMesh::DetailHullList hulls;
        BuildDetailHulls(hulls, hull, Vector3f(0.8F, -2.5F, 0.8F), Vector3f(1.7F, 0.7F, 1.7F), detail, tile);
        // Cutting creates new vertices, so the heights are set only afterwards, and the detail
        // triangles are clipped last against the finished outlines.
        REQUIRE CHECK(mesh.ClipPolys(hulls));
        ProjectVertices(mesh, detail);

        ClippedDetailMeshes clipped;
        ClipDetailMeshes(clipped, mesh, detail, tile, Vector3f::zero, 0.01F);
        // The result has one entry per polygon of the cut mesh, with null for a polygon that gets
        // no detail mesh, so both are read with the same index.
        REQUIRE CHECK_EQUAL(mesh.PolyCount(), clipped.size());
        int changed = 0;
        for (size_t p = 0; p < mesh.PolyCount(); ++p)
        {
            const DynamicMesh::Poly& poly = mesh.GetPoly(p);
            // Only polygons with status 1 are expected to have changed; the others must not
            // receive a new detail mesh.
            if (poly.m_Status != 1)
            {
                CHECK(clipped[p] == nullptr);
                continue;
            }
            for (int k = 0; k < poly.m_VertexCount; ++k)
            {
                const Vector3f& v = mesh.GetVertex(poly.m_VertexIDs[k]);
                // A vertex at x = 1.5 must sit at 0.15, whether it came from the tile or from the
                // cut.
                CHECK_CLOSE(0.1F * v.x, v.y, 1e-4F);
            }
            // A changed polygon may have no detail mesh; its heights have been checked by now.
            if (clipped[p] == nullptr)
                continue;
            ++changed;
            CHECK(!clipped[p]->m_Indices.empty());
            CHECK_EQUAL(0u, clipped[p]->m_Indices.size() % 3);
            // Sums the triangles' areas in x and z. Comparing this with the outline's area exposes
            // a gap, which makes the sum too small, or an overlap, which makes it too large.
            float area = 0.0F;
            for (size_t t = 0; t + 2 < clipped[p]->m_Indices.size(); t += 3)
            {
                const Vector3f& a = clipped[p]->m_Verts[clipped[p]->m_Indices[t]];
                const Vector3f& b = clipped[p]->m_Verts[clipped[p]->m_Indices[t + 1]];
                const Vector3f& c = clipped[p]->m_Verts[clipped[p]->m_Indices[t + 2]];
                area += std::fabs((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x)) * 0.5F;
            }
            // The piece's own area in x and z.
            float own = 0.0F;
            // Splits the outline into a fan from its first vertex, which gives the exact area
            // because the pieces are convex.
            for (int k = 1; k + 1 < poly.m_VertexCount; ++k)
            {
                const Vector3f& a = mesh.GetVertex(poly.m_VertexIDs[0]);
                const Vector3f& b = mesh.GetVertex(poly.m_VertexIDs[k]);
                const Vector3f& c = mesh.GetVertex(poly.m_VertexIDs[k + 1]);
                own += std::fabs((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x)) * 0.5F;
            }
            CHECK_CLOSE(own, area, 1e-3F);
        }
        // Without this the test would also pass if no polygon had received a detail mesh, as the
        // area checks would never run.
        CHECK(changed > 0);
    }
}
