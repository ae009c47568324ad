/*
 * Checks which links a dtNavMesh makes between polygons as tiles are added and removed, inside one
 * tile and across tile borders. Tiles come from NavTileBuilder or a ready-made grid mesh, and the
 * tests then walk the polygons' link lists and compare target, edge, side and covered range. A
 * border link needs a tile on each side, so the two-tile tests read the lists only once both are
 * in. One test looks instead at the height profile of a single edge, the points along a border.
 */
#include "Runtime/AI/Internal/NavMesh/NavMesh.h"
#include "Runtime/AI/Internal/NavMesh/testing/NavTileBuilder.h"

#include <UnitTest++/UnitTest++.h>

#include <string>
#include <vector>

namespace
{
    // One square polygon from (x0, z0) to (x1, z1) at height y; its left,
    // top, right and bottom edges get the given codes.
    NavTileBuilder Square(int tx, int ty, float tileSize, float x0, float z0, float x1, float z1, float y,
                          uint16_t left = 0, uint16_t top = 0, uint16_t right = 0, uint16_t bottom = 0)
    {
        NavTileBuilder builder(tx, ty, tileSize);
        builder.AddSquare(x0, z0, x1, z1, y);
        // The position in this list is the edge index: left 0, top 1, right 2, bottom 3. The tests
        // rely on it when they expect a right border link on edge 2.
        builder.Polygon(0).neighbours = {left, top, right, bottom};
        return builder;
    }

    // Follows the list from the polygon's first link through each next index until getLink gives
    // null, keeping list order. The links are copied, so the result stays readable after the mesh
    // changes; a polygon without links gives an empty vector.
    std::vector<dtLink> LinksOf(const dtNavMesh& mesh, dtRef ref)
    {
        std::vector<dtLink> out;
        for (const dtLink* l = mesh.getFirstLink(ref); l != nullptr; l = mesh.getLink(l->next))
            out.push_back(*l);
        return out;
    }

    // The low bits name the side and come back as the link's side: 0 for right, 4 for left. Two
    // tiles that should join need opposite codes on the edges that meet.
    const uint16_t kPortalRight = 0x8000 | 0;
    const uint16_t kPortalLeft = 0x8000 | 4;
}

SUITE(NavMeshLinkTests)
{
    TEST(InternalLinks_FollowNeighbourCodesInAscendingEdgeOrder)
    {
        NavTestMesh holder(NavTestParams(3.0F));
        NavTileBuilder builder(0, 0, 3.0F);
        // Cells are numbered column by column, index = x * 3 + z, so a step in x changes the index
        // by 3 and a step in z by 1.
        builder.AddGrid(3, false);
        builder.ConnectPolygons(false);
        dtRef tile = 0;
        CHECK_EQUAL(kStatusSuccess, holder.Add(builder, 0, &tile));
        // The centre cell (1, 1) is polygon 4: left 1, top 5, right 7, bottom 3.
        const std::vector<dtLink> links = LinksOf(*holder.mesh, tile | 4);
        REQUIRE CHECK_EQUAL(4u, links.size());
        // Listed by edge index, left, top, right, bottom, so position i is also the edge expected
        // on link i.
        const uint32_t expected[4] = {1, 5, 7, 3};
        for (int i = 0; i < 4; ++i)
        {
            CHECK_EQUAL(i, (int)links[i].edge);
            CHECK_EQUAL(expected[i], dtDecodeRefPoly(links[i].ref));
            // A link inside a tile is told apart by kLinkInternal as its side, and its bmin and
            // bmax stay 0 rather than describing a range.
            CHECK_EQUAL(kLinkInternal, links[i].side);
            CHECK_EQUAL(0, (int)links[i].bmin);
            CHECK_EQUAL(0, (int)links[i].bmax);
        }
    }

    TEST(MatchingFlatBorders_JoinOverTheWholeEdgeBothWays)
    {
        NavTestMesh holder(NavTestParams(10.0F));
        dtRef a = 0, b = 0;
        CHECK_EQUAL(kStatusSuccess, holder.Add(Square(0, 0, 10, 0, 0, 10, 10, 1, 0, 0, kPortalRight), 0, &a));
        CHECK_EQUAL(kStatusSuccess, holder.Add(Square(1, 0, 10, 10, 0, 20, 10, 1, kPortalLeft), 0, &b));
        // A tile reference has 0 in its polygon bits, so it doubles as the reference of polygon 0.
        // That is why a and b can be passed here and compared with link targets below.
        const std::vector<dtLink> fromA = LinksOf(*holder.mesh, a);
        const std::vector<dtLink> fromB = LinksOf(*holder.mesh, b);
        REQUIRE CHECK_EQUAL(1u, fromA.size());
        REQUIRE CHECK_EQUAL(1u, fromB.size());
        CHECK_EQUAL(b, fromA[0].ref);
        CHECK_EQUAL(2, (int)fromA[0].edge);
        CHECK_EQUAL(0, (int)fromA[0].side);
        // The range is stored in bytes along the edge, so 0 to 255 is the whole of it.
        CHECK_EQUAL(0, (int)fromA[0].bmin);
        CHECK_EQUAL(255, (int)fromA[0].bmax);
        CHECK_EQUAL(a, fromB[0].ref);
        CHECK_EQUAL(4, (int)fromB[0].side);
        CHECK_EQUAL(0, (int)fromB[0].bmin);
        CHECK_EQUAL(255, (int)fromB[0].bmax);
        // Removing one side takes the reverse link with it.
        CHECK_EQUAL(kStatusSuccess, holder.mesh->removeTile(b, nullptr, nullptr));
        CHECK(LinksOf(*holder.mesh, a).empty());
    }

    TEST(BorderOffsetAndHeightDifference_DecideWhetherTilesJoin)
    {
        struct Case
        {
            // The offset moves the second square's left edge along x, away from the border at x
            // 10; the height lifts the whole square. The rows bracket each limit: 0.005 still
            // joins and 0.02 does not, while a height difference equal to cellSize counts as
            // joined.
            float offset, height;
            bool joins;
        };
        // cellSize 0.25 is exact in binary, so "exactly cellSize apart" is exact.
        const Case cases[] = {
            {0.0F, 0.0F, true},
            {0.005F, 0.0F, true},
            {0.02F, 0.0F, false},
            {0.0F, 0.25F, true},
            {0.0F, 0.26F, false},
        };
        for (const Case& c : cases)
        {
            // A new mesh for each case keeps links and tiles of the previous one out of the count.
            NavTestMesh holder(NavTestParams(10.0F, 0.25F));
            dtRef a = 0;
            CHECK_EQUAL(kStatusSuccess, holder.Add(Square(0, 0, 10, 0, 0, 10, 10, 0, 0, 0, kPortalRight), 0, &a));
            CHECK_EQUAL(kStatusSuccess, holder.Add(Square(1, 0, 10, 10 + c.offset, 0, 20, 10, c.height, kPortalLeft)));
            CHECK_EQUAL(c.joins ? 1u : 0u, LinksOf(*holder.mesh, a).size());
        }
    }

    TEST(CrossingProfiles_JoinDespiteTheHeightTolerance)
    {
        // Source slopes from 0 to 2 along the border, target from 2 to 0.
        NavTestMesh holder(NavTestParams(10.0F, 0.1F));
        // At z 0 the heights are 0 and 2, at z 10 they are 2 and 0, so both ends differ by 2
        // against a tolerance of 0.1. At z 5 both profiles are at 1, and that meeting point must
        // be enough to join them. A test of the end points alone would miss it.
        NavTileBuilder a(0, 0, 10);
        const int a0 = a.AddVertex(0, 0, 0), a1 = a.AddVertex(0, 2, 10), a2 = a.AddVertex(10, 2, 10), a3 = a.AddVertex(10, 0, 0);
        a.AddPolygon({a0, a1, a2, a3});
        // Vertices a2 and a3 form edge 2, the border at x 10, so the code goes in the third place;
        // for the other tile b0 and b1 form edge 0.
        a.Polygon(0).neighbours = {0, 0, kPortalRight, 0};
        NavTileBuilder b(1, 0, 10);
        const int b0 = b.AddVertex(10, 2, 0), b1 = b.AddVertex(10, 0, 10), b2 = b.AddVertex(20, 0, 10), b3 = b.AddVertex(20, 2, 0);
        b.AddPolygon({b0, b1, b2, b3});
        b.Polygon(0).neighbours = {kPortalLeft, 0, 0, 0};
        dtRef ra = 0;
        CHECK_EQUAL(kStatusSuccess, holder.Add(a, 0, &ra));
        CHECK_EQUAL(kStatusSuccess, holder.Add(b));
        CHECK_EQUAL(1u, LinksOf(*holder.mesh, ra).size());
    }

    TEST(PartialBorder_CoversOnlyTheOverlap)
    {
        // Tile 1's square spans z 2.5 to 7.5 of the 10 long shared border.
        NavTestMesh holder(NavTestParams(10.0F));
        dtRef a = 0, b = 0;
        CHECK_EQUAL(kStatusSuccess, holder.Add(Square(0, 0, 10, 0, 0, 10, 10, 0, 0, 0, kPortalRight), 0, &a));
        CHECK_EQUAL(kStatusSuccess, holder.Add(Square(1, 0, 10, 10, 2.5F, 20, 7.5F, 0, kPortalLeft), 0, &b));
        // The overlap starts a quarter along the edge and ends at three quarters: 0.25 * 255 =
        // 63.75 is cut to 63, and 0.75 * 255 = 191.25 to 191.
        const std::vector<dtLink> fromA = LinksOf(*holder.mesh, a);
        REQUIRE CHECK_EQUAL(1u, fromA.size());
        // The right edge runs from z 10 down to z 0.
        CHECK_EQUAL(63, (int)fromA[0].bmin);
        CHECK_EQUAL(191, (int)fromA[0].bmax);
        const std::vector<dtLink> fromB = LinksOf(*holder.mesh, b);
        REQUIRE CHECK_EQUAL(1u, fromB.size());
        // The range is relative to the polygon that owns the link. All of the shorter edge touches
        // tile 0, so it reads 0 to 255 here although the other direction covers only half.
        CHECK_EQUAL(0, (int)fromB[0].bmin);
        CHECK_EQUAL(255, (int)fromB[0].bmax);
    }

    TEST(EdgeProfile_KeepsTheSixteenLeastFlatPoints)
    {
        // 18 detail vertices along the left edge (x 0, z 0 to 19): 20 profile
        // points; bumps at z 3, 7, 11 and 15 must survive the cut to 16.
        NavTileBuilder builder(0, 0, 20.0F);
        builder.AddSquare(0, 0, 19, 19);
        NavTilePolygon& poly = builder.Polygon(0);
        poly.neighbours = {kPortalLeft, 0, 0, 0};
        for (int k = 1; k <= 18; ++k)
        {
            // The points at z 1, 5, 9, 13, 17 and 18 lie level with both neighbours. Four points
            // have to go to get from 20 to 16, so there are enough flat ones to drop without
            // losing a bump.
            const float bump = (k % 4 == 3) ? 0.5F : 0.0F;
            poly.detailVertices.insert(poly.detailVertices.end(), {0.0F, bump, (float)k});
        }
        // Detail vertices off the edge or at its very ends are left out.
        poly.detailVertices.insert(poly.detailVertices.end(), {0.5F, 0, 9.5F, 0, 0, 0.0001F});
        poly.detailTriangles = {{{0, 1, 2}}, {{0, 2, 3}}};
        NavTestMesh holder(NavTestParams(20.0F));
        dtRef tile = 0;
        CHECK_EQUAL(kStatusSuccess, holder.Add(builder, 0, &tile));
        const dtMeshTile* t = holder.mesh->getTileByRef(tile);
        float points[64 * 3];
        int count = 0;
        // With room for 64 nothing is cut: 18 vertices plus the two ends of the edge make 20.
        CHECK_EQUAL(kStatusSuccess, holder.mesh->getPolyEdgeDetailPoints(t, 0, 0, points, &count, 64));
        CHECK_EQUAL(20, count);
        // A smaller capacity thins the profile and still reports success; it is not treated as an
        // error.
        CHECK_EQUAL(kStatusSuccess, holder.mesh->getPolyEdgeDetailPoints(t, 0, 0, points, &count, 16));
        REQUIRE CHECK_EQUAL(16, count);
        // Each point takes three floats, so index 2 is the first z and 15 * 3 + 2 the last. Both
        // ends of the edge must outlive the cut, or the profile would no longer span the border.
        CHECK_EQUAL(0.0F, points[2]);
        CHECK_EQUAL(19.0F, points[15 * 3 + 2]);
        int bumps = 0;
        for (int i = 0; i < count; ++i)
        {
            // The points that remain must also keep rising in z, so dropping some may not reorder
            // the others.
            bumps += points[i * 3 + 1] > 0.0F ? 1 : 0;
            if (i > 0)
                CHECK(points[i * 3 + 2] > points[(i - 1) * 3 + 2]);
        }
        CHECK_EQUAL(4, bumps);
    }

    TEST(RemovedTile_LeavesNoLinkIntoItWhereOneEdgeFacesMorePolygonsThanItLinks)
    {
        // One square tile beside an 8 x 8 grid: the square's edge links only
        // 4 of the 8 grid cells along the border, while all 8 link back.
        const struct
        {
            // Goes into the compared text below, so a failure tells which row it came from.
            const char* name;
            bool removeSquare;
            bool addAgain;
            int linksLeft;
        } cases[] = {
            // The grid keeps its 224 inner links; added again, the square
            // links 4 cells and all 8 border cells link to it.
            {"the square's tile removed", true, false, 224},
            {"the square's tile removed and added again", true, true, 224 + 4 + 8},
            {"the grid's tile removed", false, false, 0},
        };
        for (const auto& c : cases)
        {
            NavTestMesh holder(NavTestParams(8.0F));
            NavTileBuilder square(0, 0, 8.0F);
            square.AddGrid(1, false);
            square.ConnectPolygons(true);
            NavTileBuilder grid(1, 0, 8.0F);
            grid.AddGrid(8, false);
            grid.ConnectPolygons(true);
            dtRef squareTile = 0, gridTile = 0;
            REQUIRE CHECK_EQUAL(kStatusSuccess, holder.Add(square, 0, &squareTile));
            REQUIRE CHECK_EQUAL(kStatusSuccess, holder.Add(grid, 0, &gridTile));
            // Makes sure the uneven situation really exists: if the square linked all 8 cells, the
            // cases below would prove nothing.
            REQUIRE CHECK_EQUAL(4u, LinksOf(*holder.mesh, squareTile).size());
            // Removing the square is the hard direction. Four border cells link to it without
            // being linked from it, so following only the square's own links would leave those
            // four behind.
            const dtRef removed = c.removeSquare ? squareTile : gridTile;
            REQUIRE CHECK_EQUAL(kStatusSuccess, holder.mesh->removeTile(removed, nullptr, nullptr));
            if (c.addAgain)
                REQUIRE CHECK_EQUAL(kStatusSuccess, holder.Add(square, 0, &squareTile));
            // Counts the links of every polygon in the mesh, not just the border cells, so a
            // leftover shows up wherever it is. A link is stale when its target reference is no
            // longer valid.
            int stale = 0, links = 0;
            for (int i = 0; i < holder.mesh->getMaxTiles(); ++i)
            {
                const dtMeshTile* tile = holder.mesh->getTile(i);
                // An empty tile slot has a null header; testing it in the loop condition skips the
                // slot before polyCount is read.
                for (int p = 0; tile->header != nullptr && p < tile->header->polyCount; ++p)
                    for (const dtLink& l : LinksOf(*holder.mesh, holder.mesh->getPolyRefBase(tile) | (dtRef)p))
                    {
                        ++links;
                        stale += holder.mesh->isValidPolyRef(l.ref) ? 0 : 1;
                    }
            }
            CHECK_EQUAL(std::string(c.name) + ": 0 stale", std::string(c.name) + ": " + std::to_string(stale) + " stale");
            // The inner links of the 8 x 8 grid come from 7 * 8 * 2 = 112 shared edges with a link
            // each way, which is 224. With the square back the sum is 236.
            CHECK_EQUAL(c.linksLeft, links);
        }
    }

    TEST(DifferentLayers_NeverLinkAcrossBorders)
    {
        // Geometry and portal codes are those of a pair that joins; only the second argument of
        // Add differs, 0 for one tile and 1 for the other.
        NavTestMesh holder(NavTestParams(10.0F));
        dtRef a = 0, b = 0;
        CHECK_EQUAL(kStatusSuccess, holder.Add(Square(0, 0, 10, 0, 0, 10, 10, 0, 0, 0, kPortalRight), 0, &a));
        CHECK_EQUAL(kStatusSuccess, holder.Add(Square(1, 0, 10, 10, 0, 20, 10, 0, kPortalLeft), 1, &b));
        CHECK(LinksOf(*holder.mesh, a).empty());
        CHECK(LinksOf(*holder.mesh, b).empty());
    }

    TEST(GridOfTiles_JoinsEveryBorderCellToItsNeighbour)
    {
        // Three by two tiles, each 6 long with 3 cells to a side, so cells on both sides of a
        // border line up exactly.
        NavGridMesh grid(3, 2, 6.0F, 3);
        REQUIRE CHECK(grid.Create());
        int external = 0;
        for (int i = 0; i < grid.mesh->getMaxTiles(); ++i)
        {
            const dtMeshTile* tile = grid.mesh->getTile(i);
            if (tile->header == nullptr)
                continue;
            for (int p = 0; p < tile->header->polyCount; ++p)
                for (const dtLink* l = grid.mesh->getFirstLink(grid.mesh->getPolyRefBase(tile) | (dtRef)p); l;
                     l = grid.mesh->getLink(l->next))
                    if (l->side != kLinkInternal)
                    {
                        ++external;
                        CHECK_EQUAL(0, (int)l->bmin);
                        CHECK_EQUAL(255, (int)l->bmax);
                    }
        }
        // Inner borders: 2 vertical x 2 rows + 3 columns x 1 horizontal, 3 cells each, both ways.
        CHECK_EQUAL((2 * 2 + 3 * 1) * 3 * 2, external);
    }
}
