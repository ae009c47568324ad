/*
 * Builds small navigation meshes in memory, runs the sliced path search on them and compares
 * status codes, path lengths and polygon references with values that can be worked out by hand. A
 * search goes through initSlicedFindPath, updateSlicedFindPath and finalizeSlicedFindPath in that
 * order, and getPath then copies out the polygons. Some tests share a fixture whose two tiles have
 * no way between them; the others build their own mesh and query. Because the query works on the
 * live mesh it was allocated with, a tile removed between two steps affects the search already
 * running.
 */
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"
#include "Runtime/AI/Internal/NavMesh/testing/NavTileBuilder.h"

#include <UnitTest++/UnitTest++.h>

#include <string>
#include <vector>

namespace
{
    // The west tile spreads 4 x 4 cells over 8 units, so each cell is 2 units wide. A polygon
    // reference is the tile's reference with the polygon index in its low bits, which is why
    // islandTile by itself can serve as the goal: it names the island's polygon 0.
    struct SearchFixture
    {
        SearchFixture() : holder(NavTestParams(8.0F))
        {
            NavTileBuilder west(0, 0, 8.0F);
            west.AddGrid(4, false);
            west.ConnectPolygons(true);
            holder.Add(west, 0, &westTile);
            // Two tiles further east, not adjacent: unreachable.
            NavTileBuilder island(2, 0, 8.0F);
            island.AddGrid(1, false);
            island.ConnectPolygons(true);
            holder.Add(island, 0, &islandTile);
            query = dtAllocNavMeshQuery(holder.mesh, 512);
        }
        // The destructor body runs before the members are destroyed, so the query is freed while
        // the mesh in holder still exists.
        ~SearchFixture() { dtFreeNavMeshQuery(query); }

        // Runs a whole search in one call and returns the status of the finalize step; the status
        // of the update is dropped. If the start is refused, that status comes back at once and
        // length keeps the caller's value.
        dtStatusCode Run(dtRef from, dtRef to, const float* a, const float* b, int& length, const dtQueryFilter& filter)
        {
            const dtStatusCode init = query->initSlicedFindPath(from, to, a, b, &filter);
            if (dtStatusFailed(init))
                return init;
            // The budget of 10000 iterations is far above what 17 polygons need, so the search
            // ends here by itself and is not cut off.
            query->updateSlicedFindPath(10000, nullptr);
            return query->finalizeSlicedFindPath(&length);
        }

        NavTestMesh holder;
        dtRef westTile = 0, islandTile = 0;
        dtNavMeshQuery* query = nullptr;
        dtQueryFilter filter;
    };

    // Cell (i, j) of the 4 x 4 west tile.
    dtRef Cell(dtRef tile, int i, int j)
    {
        // i counts along x and j along z: Cell(westTile, 3, 2) is index 14 and covers x 6 to 8, z
        // 4 to 6. The indices are not range checked, so j = 4 would name the first cell of the
        // next column.
        return tile | (dtRef)(i * 4 + j);
    }
}

SUITE(NavMeshPathSearchTests)
{
    TEST_FIXTURE(SearchFixture, StartAndEndInOnePolygon_GiveTheStartAlone)
    {
        const float a[3] = {0.5F, 0, 0.5F}, b[3] = {1.5F, 0, 1.5F};
        // With start and goal in one polygon there is nothing to search: init already reports
        // success where a longer search reports in progress, and the update and finalize calls
        // must still be accepted after it.
        CHECK_EQUAL(kStatusSuccess, query->initSlicedFindPath(Cell(westTile, 0, 0), Cell(westTile, 0, 0), a, b, &filter));
        CHECK_EQUAL(kStatusSuccess, query->updateSlicedFindPath(10, nullptr));
        int length = 0;
        CHECK_EQUAL(kStatusSuccess, query->finalizeSlicedFindPath(&length));
        CHECK_EQUAL(1, length);
        dtRef path[4] = {};
        int count = 0;
        CHECK_EQUAL(kStatusSuccess, query->getPath(path, &count, 4));
        CHECK_EQUAL(1, count);
        CHECK_EQUAL(Cell(westTile, 0, 0), path[0]);
    }

    TEST_FIXTURE(SearchFixture, RefusedStarts_TellFilterFromInvalidReference)
    {
        const float a[3] = {0.5F, 0, 0.5F}, b[3] = {7.5F, 0, 7.5F};
        dtQueryFilter excluding;
        // The flags of the start polygon do not match this mask, so the start is refused with the
        // bare failure bit. The bad references below add the detail bit 8 to it, which lets a
        // caller tell the two apart.
        excluding.setIncludeFlags(2);
        CHECK_EQUAL(0x80000000u, query->initSlicedFindPath(Cell(westTile, 0, 0), Cell(westTile, 3, 3), a, b, &excluding));
        CHECK_EQUAL(0x80000008u, query->initSlicedFindPath(0, Cell(westTile, 3, 3), a, b, &filter));
        // The tile has 16 polygons, indices 0 to 15, so index 99 is a bad goal inside a valid
        // tile.
        CHECK_EQUAL(0x80000008u, query->initSlicedFindPath(Cell(westTile, 0, 0), westTile | 99, a, b, &filter));
        // Starts at 5 so that the 0 checked below proves finalize wrote the length even though it
        // failed.
        int length = 5;
        CHECK_EQUAL(0x80000000u, query->finalizeSlicedFindPath(&length));
        CHECK_EQUAL(0, length);
    }

    TEST_FIXTURE(SearchFixture, PathAcrossTheTile_IsAChainOfLinkedPolygons)
    {
        const float a[3] = {0.5F, 0, 0.5F}, b[3] = {7.5F, 0, 7.5F};
        int length = 0;
        CHECK_EQUAL(kStatusSuccess, Run(Cell(westTile, 0, 0), Cell(westTile, 3, 3), a, b, length, filter));
        // Cells link only across shared edges, so going from (0, 0) to (3, 3) takes three steps in
        // x and three in z: six steps, seven polygons.
        CHECK_EQUAL(7, length);
        std::vector<dtRef> path(8);
        int count = 0;
        CHECK_EQUAL(kStatusSuccess, query->getPath(path.data(), &count, 8));
        CHECK_EQUAL(7, count);
        CHECK_EQUAL(Cell(westTile, 0, 0), path[0]);
        CHECK_EQUAL(Cell(westTile, 3, 3), path[6]);
        // getPortalPoints needs a link between the two polygons, so its success for each pair
        // shows that the path has no gaps or jumps.
        for (int i = 0; i + 1 < count; ++i)
        {
            float l[3], r[3];
            CHECK_EQUAL(kStatusSuccess, query->getPortalPoints(path[i], path[i + 1], l, r));
        }
    }

    TEST_FIXTURE(SearchFixture, UnreachableGoal_EndsPartialAtTheNearestEstimate)
    {
        const float a[3] = {0.5F, 0, 0.5F}, b[3] = {20, 0, 5};
        int length = 0;
        // A partial result still counts as success: the path is usable but stops short of the
        // goal, and the same detail bit must come back from getPath.
        CHECK_EQUAL(kStatusSuccess | kStatusPartialResult, Run(Cell(westTile, 0, 0), islandTile, a, b, length, filter));
        std::vector<dtRef> path(16);
        int count = 0;
        CHECK_EQUAL(kStatusSuccess | kStatusPartialResult, query->getPath(path.data(), &count, 16));
        REQUIRE CHECK(count >= 2);
        CHECK_EQUAL(length, count);
        // The goal is at x 20, z 5. The cell nearest to it in the west tile is the one at x 6 to
        // 8, z 4 to 6, which is (3, 2).
        CHECK_EQUAL(Cell(westTile, 3, 2), path[count - 1]);
        CHECK(!query->isInClosedList(islandTile));
    }

    TEST_FIXTURE(SearchFixture, GetPathWithCapacityEqualToLength_AlsoReportsBufferTooSmall)
    {
        const float a[3] = {0.5F, 0, 0.5F}, b[3] = {0.5F, 0, 6.5F};
        int length = 0;
        CHECK_EQUAL(kStatusSuccess, Run(Cell(westTile, 0, 0), Cell(westTile, 0, 3), a, b, length, filter));
        REQUIRE CHECK_EQUAL(4, length);
        dtRef path[4];
        int count = 0;
        // The path runs through (0, 0), (0, 1), (0, 2) and (0, 3), so four places hold all of it.
        // The flag is set when the buffer is full, not only when something was cut off; a caller
        // who wants plain success needs one place more than the length.
        CHECK_EQUAL(kStatusSuccess | kStatusBufferTooSmall, query->getPath(path, &count, 4));
        CHECK_EQUAL(4, count);
        CHECK_EQUAL(Cell(westTile, 0, 3), path[3]);
        // The search is run afresh first, so that the zero capacity is the only thing wrong with
        // the getPath call.
        CHECK_EQUAL(0x80000008u, [&] {
            Run(Cell(westTile, 0, 0), Cell(westTile, 0, 3), a, b, length, filter);
            return query->getPath(path, &count, 0);
        }());
    }

    TEST_FIXTURE(SearchFixture, SlicedSearch_BoundsItsIterationsAndFailsWhenATileGoes)
    {
        const float a[3] = {0.5F, 0, 0.5F}, b[3] = {7.5F, 0, 7.5F};
        CHECK_EQUAL(kStatusInProgress, query->initSlicedFindPath(Cell(westTile, 0, 0), Cell(westTile, 3, 3), a, b, &filter));
        int done = 0;
        // One iteration expands the start polygon and closes it, leaving the search in progress
        // with open nodes in the same tile.
        CHECK_EQUAL(kStatusInProgress, query->updateSlicedFindPath(1, &done));
        CHECK_EQUAL(1, done);
        CHECK(query->isInClosedList(Cell(westTile, 0, 0)));
        // All nodes found so far lie in this tile, so its removal leaves the search nothing valid
        // to continue from. The next update must fail, and finalize must repeat the failure and
        // reset the length.
        CHECK_EQUAL(kStatusSuccess, holder.mesh->removeTile(westTile, nullptr, nullptr));
        CHECK_EQUAL(kStatusFailure, query->updateSlicedFindPath(100, &done));
        int length = 3;
        CHECK_EQUAL(kStatusFailure, query->finalizeSlicedFindPath(&length));
        CHECK_EQUAL(0, length);
    }

    TEST(SlicedSearch_TilesRemovedBetweenSlicesFailTheSearchOrLeaveItSound)
    {
        // West to east: one square tile, then two 8 x 8 grids of unit cells
        // (cell i * 8 + j spans x i to i + 1, z j to j + 1 in its tile). The
        // square's edge links only 4 of the 8 grid cells beside it; all 8
        // link back.
        enum { kSquare, kNearGrid, kFarGrid };
        // Each case runs slicesBefore iterations, removes one tile, perhaps adds it again, and
        // then expects status from the update that completes the search.
        const struct
        {
            const char* name;
            int fromTile, fromPoly, toTile, toPoly;
            int slicesBefore;
            int removed;
            bool addAgain;
            dtStatusCode status;
        } cases[] = {
            // The search starts on a cell that only the square linked back to.
            {"the square goes before the first slice", kNearGrid, 7, kNearGrid, 56, 0, kSquare, false, kStatusSuccess},
            {"the square goes and comes back", kNearGrid, 7, kNearGrid, 56, 0, kSquare, true, kStatusSuccess},
            // After the square and three cells, every open node lies in the near grid.
            {"the tile being crossed goes", kSquare, 0, kFarGrid, 63, 4, kNearGrid, false, kStatusFailure},
        };
        for (const auto& c : cases)
        {
            NavTestMesh holder(NavTestParams(8.0F));
            // The enum values serve both as array indices and as tile x coordinates, so the tiles
            // cover x 0 to 8, 8 to 16 and 16 to 24 side by side.
            NavTileBuilder builders[3] = {{kSquare, 0, 8.0F}, {kNearGrid, 0, 8.0F}, {kFarGrid, 0, 8.0F}};
            dtRef tiles[3] = {};
            for (int t = 0; t < 3; ++t)
            {
                builders[t].AddGrid(t == kSquare ? 1 : 8, false);
                builders[t].ConnectPolygons(true);
                REQUIRE CHECK_EQUAL(kStatusSuccess, holder.Add(builders[t], 0, &tiles[t]));
            }
            auto centre = [](int tile, int poly, float* out) {
                const bool square = tile == kSquare;
                // For a grid cell the index splits into column and row: cell 7 of the near grid
                // gives x = 8 + 0 + 0.5 = 8.5 and z = 7.5, cell 56 gives x = 15.5 and z = 0.5.
                out[0] = (float)tile * 8.0F + (square ? 4.0F : (float)(poly / 8) + 0.5F);
                out[1] = 0.0F;
                out[2] = square ? 4.0F : (float)(poly % 8) + 0.5F;
            };
            float a[3], b[3];
            centre(c.fromTile, c.fromPoly, a);
            centre(c.toTile, c.toPoly, b);
            const dtRef from = tiles[c.fromTile] | (dtRef)c.fromPoly, to = tiles[c.toTile] | (dtRef)c.toPoly;
            dtNavMeshQuery* query = dtAllocNavMeshQuery(holder.mesh, 512);
            dtQueryFilter filter;
            REQUIRE CHECK_EQUAL(kStatusInProgress, query->initSlicedFindPath(from, to, a, b, &filter));
            if (c.slicesBefore > 0)
                REQUIRE CHECK_EQUAL(kStatusInProgress, query->updateSlicedFindPath(c.slicesBefore, nullptr));
            REQUIRE CHECK_EQUAL(kStatusSuccess, holder.mesh->removeTile(tiles[c.removed], nullptr, nullptr));
            // from and to were built before the removal and are not refreshed, which works because
            // the case that adds a tile again starts and ends in another tile.
            if (c.addAgain)
                REQUIRE CHECK_EQUAL(kStatusSuccess, holder.Add(builders[c.removed], 0, &tiles[c.removed]));

            const std::string name = c.name;
            // The case name is put into both strings so that a failure message tells which row of
            // the table it came from.
            CHECK_EQUAL(name + ": " + std::to_string(c.status), name + ": " + std::to_string(query->updateSlicedFindPath(10000, nullptr)));
            int length = 0;
            std::vector<dtRef> path(64);
            int count = 0;
            if (dtStatusSucceed(query->finalizeSlicedFindPath(&length)) && dtStatusSucceed(query->getPath(path.data(), &count, 64)))
            {
                REQUIRE CHECK(count >= 2);
                CHECK_EQUAL(from, path[0]);
                CHECK_EQUAL(to, path[count - 1]);
                // A finished path must not name a polygon of the tile that was taken out.
                for (int i = 0; i < count; ++i)
                    CHECK(holder.mesh->isValidPolyRef(path[i]));
            }
            dtFreeNavMeshQuery(query);
        }
    }

    TEST_FIXTURE(SearchFixture, PartialFinalize_EndsAtTheLastKnownPolygonOfTheOldPath)
    {
        const float a[3] = {0.5F, 0, 0.5F}, b[3] = {7.5F, 0, 7.5F};
        query->initSlicedFindPath(Cell(westTile, 0, 0), Cell(westTile, 3, 3), a, b, &filter);
        query->updateSlicedFindPath(2, nullptr);
        // After two iterations the start and its neighbour (1, 0) have been reached, while index
        // 99 names no polygon. The path therefore ends at the second entry, with length 2.
        const dtRef existing[3] = {Cell(westTile, 0, 0), Cell(westTile, 1, 0), westTile | 99};
        int length = 0;
        CHECK_EQUAL(kStatusSuccess, query->finalizeSlicedFindPathPartial(&length, existing, 3));
        CHECK_EQUAL(2, length);
        CHECK_EQUAL(kStatusFailure, query->finalizeSlicedFindPathPartial(&length, existing, 0));
    }

    TEST(SmallPool_KeepsSearchingAndReportsOutOfNodes)
    {
        NavGridMesh grid(2, 2, 8.0F, 4);
        REQUIRE CHECK(grid.Create());
        // Eight nodes are too few for a search from one corner of the 16 x 16 area to the other.
        dtNavMeshQuery* query = dtAllocNavMeshQuery(grid.mesh, 8);
        dtQueryFilter filter;
        const float a[3] = {0.5F, 0, 0.5F}, b[3] = {15.5F, 0, 15.5F};
        dtRef from = 0, to = 0;
        const float ext[3] = {0.1F, 1, 0.1F};
        query->findNearestPoly(a, ext, &filter, &from, nullptr);
        query->findNearestPoly(b, ext, &filter, &to, nullptr);
        query->initSlicedFindPath(from, to, a, b, &filter);
        const dtStatusCode status = query->updateSlicedFindPath(1000, nullptr);
        // Running out of nodes is reported as a detail of the status, not as a failure, so
        // finalize can still hand out a path of at least one polygon.
        CHECK(dtStatusDetail(status, kStatusOutOfNodes));
        int length = 0;
        CHECK(dtStatusSucceed(query->finalizeSlicedFindPath(&length)));
        CHECK(length >= 1);
        dtFreeNavMeshQuery(query);
    }

    TEST(ReachedPolygons_KeepTheirBoundaryEstimateToTheBit)
    {
        // A triangle grid makes the search reach many polygons again along
        // cheaper ways; every total must still be the cost plus the polygon's
        // own estimate (0.999 x the distance from the end to its boundary),
        // not an estimate recovered from earlier totals.
        NavGridMesh grid(4, 4, 8.0F, 4);
        // The shape and the height function have to be set before Create, which builds the tiles
        // from them.
        grid.triangles = true;
        grid.height = [](float x, float z) { return 0.05F * x + 0.03F * z; };
        REQUIRE CHECK(grid.Create());
        dtNavMeshQuery* query = dtAllocNavMeshQuery(grid.mesh, 2048);
        dtQueryFilter filter;
        // The ground rises to 0.05 x 32 + 0.03 x 32 = 2.56 at the far corner, so a vertical extent
        // of 4 around y = 0 reaches it everywhere.
        const float ext[3] = {0.5F, 4, 0.5F};
        const float pairs[][6] = {{0.3F, 0, 0.7F, 31.1F, 0, 29.3F}, {29.9F, 0, 1.3F, 2.2F, 0, 30.7F},
                                  {15.7F, 0, 0.1F, 16.3F, 0, 31.9F}, {0.9F, 0, 16.1F, 31.3F, 0, 15.2F}};
        int checked = 0;
        for (const float* p : pairs)
        {
            float a[3], b[3];
            dtRef from = 0, to = 0;
            query->findNearestPoly(p, ext, &filter, &from, a);
            // The search gets the point found on the surface, not the raw one from the table. The
            // estimate below must be measured from this same b, or the exact comparison would
            // fail.
            query->findNearestPoly(p + 3, ext, &filter, &to, b);
            REQUIRE CHECK(from != 0 && to != 0);
            query->initSlicedFindPath(from, to, a, b, &filter);
            CHECK_EQUAL(kStatusSuccess, query->updateSlicedFindPath(100000, nullptr));
            const dtNodePool* pool = query->getNodePool();
            // Node indices start at 1, so the loop includes the node count itself.
            for (int i = 1; i <= pool->getNodeCount(); ++i)
            {
                const dtNode* node = pool->getNodeAtIdx((uint32_t)i);
                if (!node->has(kNodeOpen | kNodeClosed) || node->id == from || node->id == to)
                    continue;
                float closest[3];
                REQUIRE CHECK_EQUAL(kStatusSuccess, query->closestPointOnPolyBoundary(node->id, b, closest));
                const float estimate = dtVdist(b, closest) * 0.999F;
                // Compared without a tolerance, so the estimate has to be computed with the same
                // operations in the same order as in the search; a rearranged formula could differ
                // in the last bit.
                CHECK_EQUAL(node->cost + estimate, node->total);
                ++checked;
            }
            int length = 0;
            query->finalizeSlicedFindPath(&length);
        }
        // Guards against a loop that skipped nearly every node and so proved nothing.
        CHECK(checked > 100);
        dtFreeNavMeshQuery(query);
    }

    TEST(AreaCosts_SteerTheSearchAroundExpensiveGround)
    {
        // A 3 x 3 grid whose middle column costs 10 except its top cell.
        NavTileBuilder builder(0, 0, 3.0F);
        builder.AddGrid(3, false);
        builder.ConnectPolygons(true);
        // Polygons 3 and 4 are cells (1, 0) and (1, 1). Their area has to be set before the
        // builder is added to the mesh.
        builder.Polygon(3).area = 1;
        builder.Polygon(4).area = 1;
        NavTestMesh holder(NavTestParams(3.0F));
        dtRef tile = 0;
        holder.Add(builder, 0, &tile);
        dtNavMeshQuery* query = dtAllocNavMeshQuery(holder.mesh, 64);
        dtQueryFilter filter;
        filter.setAreaCost(1, 10.0F);
        const float a[3] = {0.5F, 0, 0.5F}, b[3] = {2.5F, 0, 0.5F};
        query->initSlicedFindPath(tile | 0, tile | 6, a, b, &filter);
        query->updateSlicedFindPath(100, nullptr);
        int length = 0;
        CHECK_EQUAL(kStatusSuccess, query->finalizeSlicedFindPath(&length));
        dtRef path[16];
        int count = 0;
        query->getPath(path, &count, 16);
        bool crossedExpensive = false;
        for (int i = 0; i < count; ++i)
            crossedExpensive = crossedExpensive || path[i] == (tile | 3) || path[i] == (tile | 4);
        CHECK(!crossedExpensive);
        // Straight through cell 3 costs about 0.5 + 10 + 0.5 = 11, while the way round by 0, 1, 2,
        // 5, 8, 7, 6 is at most 6 units at cost 1. The cheaper path is thus the one with more
        // polygons, seven instead of three.
        CHECK_EQUAL(7, count);
        dtFreeNavMeshQuery(query);
    }
}
