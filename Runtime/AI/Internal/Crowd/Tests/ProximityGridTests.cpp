/*
 * Tests the two structures that describe an agent's surroundings. The proximity grid files items
 * under the cells their rectangles cover and answers rectangle queries from the centre cell
 * outwards, so the order of the identifiers matters as much as their presence. The local boundary
 * keeps the nearest wall segments, sorted by distance; it is filled by hand at first and then from
 * a small mesh, where the filter decides which edges count as walls.
 */
#include "Runtime/AI/Internal/Crowd/LocalBoundary.h"
#include "Runtime/AI/Internal/Crowd/ProximityGrid.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"
#include "Runtime/AI/Internal/NavMesh/testing/NavTileBuilder.h"

#include <UnitTest++/UnitTest++.h>

#include <vector>

namespace
{
    // Returns the identifiers in the order the grid reports them. The buffer has 16 entries, so
    // maxIds must not exceed that.
    std::vector<int> Query(const dtProximityGrid& grid, float x0, float y0, float x1, float y1, int maxIds = 16)
    {
        const float bounds[4] = {x0, y0, x1, y1};
        uint16_t ids[16];
        const int n = grid.queryItems(bounds, ids, maxIds);
        return std::vector<int>(ids, ids + n);
    }

    // Item k in cell (k, 0) of a unit grid.
    void AddRow(dtProximityGrid& grid, int cells)
    {
        for (int k = 0; k < cells; ++k)
        {
            // The rectangle stays a quarter unit inside its cell, so each item is filed exactly
            // once.
            const float bounds[4] = {k + 0.25F, 0.25F, k + 0.75F, 0.75F};
            grid.addItem(k, bounds);
        }
    }

    // Distances are passed in separately, so one segment serves for all entries of the ordering
    // test.
    const float kSegment[6] = {0, 0, 0, 1, 0, 0};

    // One 4 x 4 square beside a second one whose flags the filter may exclude.
    struct WallFixture
    {
        WallFixture() : holder(NavTestParams(8.0F))
        {
            NavTileBuilder builder(0, 0, 8.0F);
            builder.AddSquare(0, 0, 4, 4);
            builder.AddSquare(4, 0, 8, 4);
            builder.ConnectPolygons(false);
            // Default filters still accept this polygon; one that includes only flag 1 turns the
            // shared edge at x = 4 into a wall.
            builder.Polygon(1).flags = 2;
            holder.Add(builder, 0, &tile);
            query = dtAllocNavMeshQuery(holder.mesh, 64);
        }
        ~WallFixture() { dtFreeNavMeshQuery(query); }

        NavTestMesh holder;
        dtRef tile = 0;
        dtNavMeshQuery* query = nullptr;
    };
}

SUITE(ProximityGridTests)
{
    TEST(Init_SizesPoolAndBuckets)
    {
        struct Case
        {
            int maxItems, pool, buckets;
        };
        // The pool takes the requested size up to 65535, and the bucket count is the next power of
        // two: 100 gives 128, and 70000 is first cut to 65535 and then gives 65536.
        const Case cases[] = {{1, 1, 1}, {100, 100, 128}, {70000, 65535, 65536}};
        for (const Case& c : cases)
        {
            dtProximityGrid grid;
            REQUIRE CHECK(grid.init(c.maxItems));
            CHECK_EQUAL(c.pool, grid.getPoolSize());
            CHECK_EQUAL(c.buckets, grid.getBucketCount());
            float cell[2];
            grid.getCellSize(cell);
            CHECK_EQUAL(1.0F, cell[0]);
        }
    }

    TEST(Query_VisitsCellsInASpiralFromTheCentre)
    {
        dtProximityGrid grid;
        grid.init(64);
        // Identifiers equal the cell's x index, so the expected lists can be read directly as the
        // order in which cells are visited.
        AddRow(grid, 5);
        // 3 x 1 cells: side 3, centre cell 1, then 2, then 0.
        CHECK(Query(grid, 0.1F, 0.1F, 2.9F, 0.9F) == (std::vector<int>{1, 2, 0}));
        // A cut answer keeps the nearest.
        CHECK(Query(grid, 0.1F, 0.1F, 2.9F, 0.9F, 2) == (std::vector<int>{1, 2}));
        // 5 x 1 cells: side 5 reaches both ends, the right one first.
        CHECK(Query(grid, 0.1F, 0.1F, 4.9F, 0.9F) == (std::vector<int>{2, 3, 1, 4, 0}));
    }

    TEST(Query_ReportsAnItemOnceAndOneCellInChainOrder)
    {
        dtProximityGrid grid;
        grid.init(64);
        // Covers the cells 0, 1 and 2 of the row, so the full query meets item 7 three times and
        // must report it once.
        const float wide[4] = {0.5F, 0.5F, 2.5F, 0.5F};
        grid.addItem(7, wide);
        const float inner[4] = {1.2F, 0.2F, 1.4F, 0.4F};
        grid.addItem(8, inner);
        // The centre cell holds both, newest first; the wide one is not repeated.
        CHECK(Query(grid, 0.1F, 0.1F, 2.9F, 0.9F) == (std::vector<int>{8, 7}));
        CHECK(Query(grid, 1.1F, 0.1F, 1.9F, 0.9F) == (std::vector<int>{8, 7}));
        CHECK(Query(grid, 2.1F, 0.1F, 2.9F, 0.9F) == (std::vector<int>{7}));
        CHECK_EQUAL(2, grid.getItemCountAt(1, 0));
        CHECK_EQUAL(1, grid.getItemCountAt(2, 0));
    }

    TEST(AddItem_EmptyRectangleWidensTheBoundsOnly)
    {
        dtProximityGrid grid;
        grid.init(8);
        // The left edge lies at 5.5 and the right one at 2.5, so there are no cells to fill from 5
        // up to 2. The bounds still take in both corners and become 2 to 5.
        const float reversed[4] = {5.5F, 1.5F, 2.5F, 1.5F};
        grid.addItem(3, reversed);
        int bounds[4];
        grid.getBounds(bounds);
        CHECK_EQUAL(2, bounds[0]);
        CHECK_EQUAL(1, bounds[1]);
        CHECK_EQUAL(5, bounds[2]);
        CHECK_EQUAL(1, bounds[3]);
        CHECK_EQUAL(0, grid.getItemCountAt(3, 1));
        CHECK_EQUAL(0, grid.getItemCountAt(5, 1));
    }

    TEST(AddItem_AFullPoolLeavesTheRemainingCellsOut)
    {
        dtProximityGrid grid;
        grid.init(2);
        // Needs an entry in each of four cells while the pool has two. Cells are filled from the
        // left, so 0 and 1 get theirs and 2 is left out.
        const float wide[4] = {0.5F, 0.5F, 3.5F, 0.5F};
        grid.addItem(1, wide);
        CHECK_EQUAL(1, grid.getItemCountAt(0, 0));
        CHECK_EQUAL(1, grid.getItemCountAt(1, 0));
        CHECK_EQUAL(0, grid.getItemCountAt(2, 0));
        // Changing the cell size also empties the grid, since the stored cells would no longer fit
        // the new size.
        grid.resetCellSize(2.0F, 4.0F);
        CHECK_EQUAL(0, grid.getItemCountAt(0, 0));
        float cell[2];
        grid.getCellSize(cell);
        CHECK_EQUAL(2.0F, cell[0]);
        CHECK_EQUAL(4.0F, cell[1]);
    }

    TEST(Boundary_KeepsTheEightNearestInOrder)
    {
        dtLocalBoundary boundary;
        for (int d = 1; d <= 8; ++d)
            boundary.addSegment((float)d, kSegment);
        // Farther than all eight: dropped.
        boundary.addSegment(9.0F, kSegment);
        CHECK_EQUAL(8, boundary.getSegmentCount());
        CHECK_EQUAL(8.0F, boundary.getSegmentDistance(7));
        // Nearer: takes its place and pushes the farthest out.
        boundary.addSegment(0.5F, kSegment);
        CHECK_EQUAL(8, boundary.getSegmentCount());
        CHECK_EQUAL(0.5F, boundary.getSegmentDistance(0));
        CHECK_EQUAL(1.0F, boundary.getSegmentDistance(1));
        // The distances are now 0.5 and 1 to 7; the entry at 8 has been pushed out.
        CHECK_EQUAL(7.0F, boundary.getSegmentDistance(7));
        boundary.reset();
        CHECK_EQUAL(0, boundary.getSegmentCount());
        // A reset moves the centre far beyond any usable position.
        CHECK(boundary.getCenter()[0] > 1e38F);
    }

    TEST_FIXTURE(WallFixture, BoundaryUpdate_KeepsWallsAtExactlyTheRange)
    {
        dtQueryFilter all;
        dtLocalBoundary boundary;
        const float position[3] = {2, 0, 2};
        struct Case
        {
            float range;
            int walls;
        };
        // Three walls of the square lie at distance 2; the shared edge is an opening.
        const Case cases[] = {{2.0F, 3}, {1.99F, 0}};
        for (const Case& c : cases)
        {
            boundary.update(tile, position, c.range, query, &all);
            CHECK_EQUAL(c.walls, boundary.getSegmentCount());
            CHECK_EQUAL(2.0F, boundary.getCenter()[0]);
        }
        // Polygon reference 0 gives no walls, even with the range that found three before.
        boundary.update(0, position, 2.0F, query, &all);
        CHECK_EQUAL(0, boundary.getSegmentCount());
    }

    TEST_FIXTURE(WallFixture, BoundaryUpdate_AnOpeningIntoAnExcludedPolygonIsAWall)
    {
        dtQueryFilter walkable;
        walkable.setIncludeFlags(1);
        dtLocalBoundary boundary;
        const float position[3] = {3, 0, 2};
        // From x = 3 the edges lie at distances 1, 2, 2 and 3, all within the range of 3, so the
        // three outer walls are joined by the shared edge.
        boundary.update(tile, position, 3.0F, query, &walkable);
        REQUIRE CHECK_EQUAL(4, boundary.getSegmentCount());
        // The shared edge at x = 4 is the nearest.
        CHECK_EQUAL(1.0F, boundary.getSegmentDistance(0));
        CHECK_EQUAL(4.0F, boundary.getSegment(0)[0]);
    }
}
