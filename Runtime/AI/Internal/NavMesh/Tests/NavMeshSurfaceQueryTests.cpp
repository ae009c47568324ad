/*
 * Checks the queries that work on the mesh surface itself: straight paths, wall segments and wall
 * distance, moves, raycasts, neighbourhoods and point lookups. Most tests use a flat 3 x 3 grid
 * whose cells can be blocked through polygon flags, so that walls appear at known whole
 * coordinates and expected results follow from simple arithmetic. Each query takes a polygon
 * reference, a position or both, and the tests look at the returned status together with the
 * output buffers. Several calls are repeated with a smaller buffer or a bad reference to pin down
 * the status for those cases.
 */
#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"
#include "Runtime/AI/Internal/NavMesh/testing/NavTileBuilder.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <vector>

namespace
{
    // A 3 x 3 grid of unit cells; cell (i, j) is polygon i * 3 + j. Cells
    // given in `blocked` carry flags 2, which the default filter here skips.
    struct GridFixture
    {
        // Blocked cells remain in the mesh with their links; only the filter keeps queries out of
        // them. The flags are set before the builder is added, since the tile is made from the
        // builder's data at that point.
        explicit GridFixture(std::vector<int> blocked = {}) : holder(NavTestParams(3.0F))
        {
            NavTileBuilder builder(0, 0, 3.0F);
            builder.AddGrid(3, false, [](float x, float) { return 0.0F * x; });
            builder.ConnectPolygons(true);
            for (int b : blocked)
                builder.Polygon(b).flags = 2;
            holder.Add(builder, 0, &tile);
            query = dtAllocNavMeshQuery(holder.mesh, 128);
            filter.setIncludeFlags(1);
        }
        // Runs before holder is destroyed, so the query is released while its mesh still exists.
        ~GridFixture() { dtFreeNavMeshQuery(query); }

        // Runs a full search and returns its polygons. Statuses are not passed on, so a caller
        // checks the size of the result: a search that yields nothing gives an empty vector. The
        // buffer of 16 is larger than the 9 polygons of the grid, so a path is not cut.
        std::vector<dtRef> Path(dtRef from, dtRef to, const float* a, const float* b)
        {
            query->initSlicedFindPath(from, to, a, b, &filter);
            query->updateSlicedFindPath(1000, nullptr);
            int length = 0;
            query->finalizeSlicedFindPath(&length);
            std::vector<dtRef> path(16);
            int count = 0;
            query->getPath(path.data(), &count, 16);
            path.resize((size_t)count);
            return path;
        }

        NavTestMesh holder;
        dtRef tile = 0;
        dtNavMeshQuery* query = nullptr;
        dtQueryFilter filter;
    };

    // The open cells are 0, 1, 2, 5 and 8, which leaves a single route from cell 0 to cell 8, with
    // its inner corner at x 1, z 2.
    struct LGridFixture : GridFixture
    {
        // Leaves an L: the left column and the top row.
        LGridFixture() : GridFixture({3, 4, 6, 7}) {}
    };

    void CheckPoint(const float* actual, float x, float y, float z)
    {
        CHECK_CLOSE(x, actual[0], 1e-4F);
        CHECK_CLOSE(y, actual[1], 1e-4F);
        CHECK_CLOSE(z, actual[2], 1e-4F);
    }
}

SUITE(NavMeshSurfaceQueryTests)
{
    TEST_FIXTURE(GridFixture, StraightPath_OnePolygonGivesStartAndEnd)
    {
        const float a[3] = {0.2F, 0, 0.2F}, b[3] = {0.8F, 0, 0.7F};
        // The tile reference alone stands for polygon 0, because the index in the low bits is 0.
        const dtRef path[1] = {tile};
        float points[4 * 3];
        uint8_t flags[4];
        dtRef refs[4];
        int count = 0;
        CHECK_EQUAL(kStatusSuccess, query->findStraightPath(a, b, path, 1, points, flags, refs, &count, 4));
        REQUIRE CHECK_EQUAL(2, count);
        CHECK_EQUAL((int)kStraightPathStart, (int)flags[0]);
        CHECK_EQUAL(tile, refs[0]);
        CHECK_EQUAL((int)kStraightPathEnd, (int)flags[1]);
        // The end point carries reference 0, as no further polygon is entered there.
        CHECK_EQUAL(0u, refs[1]);
        CheckPoint(&points[3], 0.8F, 0, 0.7F);
        // The same point twice collapses into the end alone.
        CHECK_EQUAL(kStatusSuccess, query->findStraightPath(a, a, path, 1, points, flags, refs, &count, 4));
        CHECK_EQUAL(1, count);
        CHECK_EQUAL((int)kStraightPathEnd, (int)flags[0]);
        // Both a capacity of 0 and a path that begins with reference 0 are refused as invalid
        // parameters, with the failure bit and detail bit 8.
        CHECK_EQUAL(0x80000008u, query->findStraightPath(a, b, path, 1, points, flags, refs, &count, 0));
        const dtRef none[1] = {0};
        CHECK_EQUAL(0x80000008u, query->findStraightPath(a, b, none, 1, points, flags, refs, &count, 4));
    }

    TEST_FIXTURE(LGridFixture, StraightPath_TurnsAtTheInnerCorner)
    {
        const float a[3] = {0.5F, 0, 0.5F}, b[3] = {2.5F, 0, 2.5F};
        const std::vector<dtRef> path = Path(tile | 0, tile | 8, a, b);
        // The five polygons are 0, 1, 2, 5 and 8. The calls below pass a fixed path size of 5, so
        // the test must stop here if the search gave fewer.
        REQUIRE CHECK_EQUAL(5u, path.size());
        float points[8 * 3];
        uint8_t flags[8];
        int count = 0;
        CHECK_EQUAL(kStatusSuccess, query->findStraightPath(a, b, path.data(), 5, points, flags, nullptr, &count, 8));
        REQUIRE CHECK_EQUAL(3, count);
        // The direct line from (0.5, 0.5) to (2.5, 2.5) would cross the blocked cell 4, so the
        // path bends at that cell's corner, x 1, z 2. A plain corner has no flags, unlike the
        // start and the end.
        CheckPoint(&points[3], 1, 0, 2);
        CHECK_EQUAL(0, (int)flags[1]);
        CHECK_EQUAL((int)kStraightPathEnd, (int)flags[2]);
        // Exactly three places: all three, and the buffer is full.
        CHECK_EQUAL(kStatusSuccess | kStatusBufferTooSmall,
                    query->findStraightPath(a, b, path.data(), 5, points, flags, nullptr, &count, 3));
        CHECK_EQUAL(3, count);
        CHECK_EQUAL(kStatusSuccess | kStatusBufferTooSmall,
                    query->findStraightPath(a, b, path.data(), 5, points, flags, nullptr, &count, 2));
        // With room for two points the start and the corner are kept and the end is dropped, so
        // the last point of a short buffer is not the goal.
        CHECK_EQUAL(2, count);
        CheckPoint(&points[3], 1, 0, 2);
    }

    TEST(StraightPath_EntersAnOffMeshConnectionWithItsFlag)
    {
        NavTestMesh holder(NavTestParams(20.0F, 0.2F, 1.0F, 0.5F));
        NavTileBuilder builder(0, 0, 20.0F);
        builder.AddSquare(0, 0, 4, 4);
        // The squares are 6 units apart, from x 4 to x 10, and have no edge in common. The
        // connection added below is what joins them.
        builder.AddSquare(10, 0, 14, 4);
        builder.ConnectPolygons(false);
        dtRef tile = 0;
        holder.Add(builder, 0, &tile);
        dtOffMeshConnectionParams p = {};
        p.startPos[0] = 3.5F;
        p.startPos[2] = 2;
        p.endPos[0] = 10.5F;
        p.endPos[2] = 2;
        p.costModifier = -1;
        p.flags = 1;
        const dtRef con = holder.mesh->addOffMeshConnection(p);
        dtNavMeshQuery* query = dtAllocNavMeshQuery(holder.mesh, 64);
        const float a[3] = {1, 0, 2}, b[3] = {13, 0, 2};
        // The path is written by hand, with the connection's reference between the two ground
        // polygons, so no search takes part in this test.
        const dtRef path[3] = {tile | 0, con, tile | 1};
        float points[8 * 3];
        uint8_t flags[8];
        dtRef refs[8];
        int count = 0;
        CHECK_EQUAL(kStatusSuccess, query->findStraightPath(a, b, path, 3, points, flags, refs, &count, 8));
        REQUIRE CHECK(count >= 3);
        // The point where the connection is entered has the connection's own flag and reference
        // and lies at its start position, x 3.5.
        CHECK_EQUAL((int)kStraightPathOffMeshConnection, (int)flags[1]);
        CHECK_EQUAL(con, refs[1]);
        CheckPoint(&points[3], 3.5F, 0, 2);
        CHECK_EQUAL((int)kStraightPathEnd, (int)flags[count - 1]);
        CheckPoint(&points[(count - 1) * 3], 13, 0, 2);
        // The query sees the connection like a polygon.
        float height = 0;
        CHECK_EQUAL(kStatusSuccess, query->getPolyHeight(con, a, &height));
        float closest[3];
        CHECK_EQUAL(kStatusSuccess, query->closestPointOnPoly(con, b, closest));
        // The point at x 13 lies beyond the connection, so the closest point on it is its end
        // position at x 10.5.
        CheckPoint(closest, 10.5F, 0, 2);
        dtFreeNavMeshQuery(query);
    }

    TEST(WallSegments_SplitAPartialPortalIntoWallsAndThePortal)
    {
        NavTestMesh holder(NavTestParams(10.0F));
        auto square = [](int tx, float x0, float z0, float x1, float z1, std::vector<uint16_t> codes) {
            NavTileBuilder builder(tx, 0, 10.0F);
            builder.AddSquare(x0, z0, x1, z1);
            // One code for each edge of the square. The only non-zero code in either square is on
            // the edge at x 10, where the two tiles touch.
            builder.Polygon(0).neighbours = codes;
            return builder;
        };
        dtRef a = 0, b = 0;
        holder.Add(square(0, 0, 0, 10, 10, {0, 0, 0x8000, 0}), 0, &a);
        holder.Add(square(1, 10, 2.5F, 20, 7.47F, {0x8004, 0, 0, 0}), 0, &b);
        const dtLink* link = holder.mesh->getFirstLink(a);
        REQUIRE CHECK(link != nullptr);
        // The link stores the shared part of the edge as bytes from 0 to 255, measured from z 10
        // downwards. (10 - 7.47) / 10 x 255 = 64.5 is kept as 64, and (10 - 2.5) / 10 x 255 =
        // 191.25 as 191.
        CHECK_EQUAL(64, (int)link->bmin);
        CHECK_EQUAL(191, (int)link->bmax);

        dtNavMeshQuery* query = dtAllocNavMeshQuery(holder.mesh, 16);
        dtQueryFilter filter;
        float segs[16 * 6];
        dtRef refs[16];
        int count = 0;
        CHECK_EQUAL(kStatusSuccess, query->getPolyWallSegments(a, &filter, segs, nullptr, &count, 16));
        // Without an array for references the portals are left out: three whole edges and the two
        // wall pieces beside the portal make 5. With the array the portal is listed as well, which
        // makes 6.
        CHECK_EQUAL(5, count);
        CHECK_EQUAL(kStatusSuccess, query->getPolyWallSegments(a, &filter, segs, refs, &count, 16));
        REQUIRE CHECK_EQUAL(6, count);
        // The right edge runs from z 10 to z 0: portal, then the two walls.
        CHECK_EQUAL(b, refs[3]);
        // The portal ends come from the stored bytes, not from the neighbour's real corners: 10 -
        // 10 x 64 / 255 is about 7.49, where the neighbour's corner is at 7.47. Expecting 7.47
        // here would fail the tolerance.
        CHECK_CLOSE(10 - 640 / 255.0F, segs[3 * 6 + 2], 1e-4F);
        CHECK_CLOSE(10 - 1910 / 255.0F, segs[3 * 6 + 5], 1e-4F);
        CHECK_EQUAL(0u, refs[4]);
        CHECK_CLOSE(10.0F, segs[4 * 6 + 2], 1e-4F);
        // The wall ends exactly where the portal begins, so the pieces cover the whole edge
        // without a gap.
        CHECK_CLOSE(10 - 640 / 255.0F, segs[4 * 6 + 5], 1e-4F);
        CHECK_EQUAL(0u, refs[5]);
        CHECK_CLOSE(0.0F, segs[5 * 6 + 5], 1e-4F);
        CHECK_EQUAL(kStatusSuccess | kStatusBufferTooSmall, query->getPolyWallSegments(a, &filter, segs, refs, &count, 2));
        CHECK_EQUAL(2, count);
        // The tile holds one polygon, so index 5 is an invalid reference.
        CHECK_EQUAL(0x80000008u, query->getPolyWallSegments(a | 5, &filter, segs, refs, &count, 16));
        dtFreeNavMeshQuery(query);
    }

    TEST_FIXTURE(GridFixture, DistanceToWall_OnAnEdgeIsZeroWithTheInwardNormal)
    {
        struct Case
        {
            float center[3];
            int poly;
            float distance, hit[3], normal[3];
        };
        // In the first two cases the centre lies on the wall itself. The vector from hit point to
        // centre is then zero and gives no direction, yet the normal must still point into the
        // polygon. In the third the nearest wall is z 0, at 0.4, and the normal points from there
        // to the centre.
        const Case cases[] = {
            {{0, 0, 1.5F}, 1, 0, {0, 0, 1.5F}, {1, 0, 0}},
            {{3, 0, 2.5F}, 8, 0, {3, 0, 2.5F}, {-1, 0, 0}},
            {{1.5F, 0, 0.4F}, 3, 0.4F, {1.5F, 0, 0}, {0, 0, 1}},
        };
        for (const Case& c : cases)
        {
            float distance = -1, hit[3], normal[3];
            uint32_t flags = 0;
            CHECK_EQUAL(kStatusSuccess, query->findDistanceToWall(tile | (dtRef)c.poly, c.center, &filter, &distance, hit, normal, &flags));
            CHECK_CLOSE(c.distance, distance, 1e-5F);
            CheckPoint(hit, c.hit[0], c.hit[1], c.hit[2]);
            CheckPoint(normal, c.normal[0], c.normal[1], c.normal[2]);
            // The flags output is optional: this test reads it, while the next one passes null.
            CHECK_EQUAL(1u, flags);
        }
    }

    TEST(DistanceToWall_TreatsFilteredNeighboursAsWalls)
    {
        GridFixture fixture({4});
        const float center[3] = {0.5F, 0, 1.5F};
        float distance = -1, hit[3], normal[3];
        CHECK_EQUAL(kStatusSuccess, fixture.query->findDistanceToWall(fixture.tile | 1, center, &fixture.filter, &distance, hit, normal, nullptr));
        CHECK_CLOSE(0.5F, distance, 1e-5F);
        // Reference 0 names no polygon, so the query reports an invalid parameter even though the
        // position is good.
        CHECK_EQUAL(0x80000008u, fixture.query->findDistanceToWall(0, center, &fixture.filter, &distance, hit, normal, nullptr));
    }

    TEST_FIXTURE(GridFixture, MoveAlongSurface_StopsAtWallsAndListsVisitedPolygons)
    {
        const float start[3] = {0.5F, 0, 0.5F};
        float result[3];
        dtRef visited[8];
        int count = -1;
        // Even a move to the same place needs room for at least one visited polygon.
        CHECK_EQUAL(0x80000008u, query->moveAlongSurface(tile, start, start, &filter, result, visited, &count, 0));

        const float inside[3] = {0.7F, 0, 0.2F};
        CHECK_EQUAL(kStatusSuccess, query->moveAlongSurface(tile, start, inside, &filter, result, visited, &count, 8));
        CHECK_EQUAL(1, count);
        CHECK_EQUAL(tile, visited[0]);
        CheckPoint(result, 0.7F, 0, 0.2F);
        // One polygon is visited and there is one place for it, yet the status says too small. As
        // with the straight path, a buffer that is exactly full is reported.
        CHECK_EQUAL(kStatusSuccess | kStatusBufferTooSmall, query->moveAlongSurface(tile, start, inside, &filter, result, visited, &count, 1));

        const float across[3] = {2.5F, 0, 0.5F};
        CHECK_EQUAL(kStatusSuccess, query->moveAlongSurface(tile, start, across, &filter, result, visited, &count, 8));
        // The move crosses cells 0, 3 and 6. The visited list starts with the start polygon and
        // follows the order of travel.
        REQUIRE CHECK_EQUAL(3, count);
        CHECK_EQUAL(tile | 3, visited[1]);
        CHECK_EQUAL(tile | 6, visited[2]);
        CheckPoint(result, 2.5F, 0, 0.5F);

        const float beyond[3] = {5.0F, 0, 0.5F};
        CHECK_EQUAL(kStatusSuccess, query->moveAlongSurface(tile, start, beyond, &filter, result, visited, &count, 8));
        // The target at x 5 is outside the mesh, so the result is held at the outer wall, x 3, and
        // the call still succeeds.
        CheckPoint(result, 3.0F, 0, 0.5F);
        CHECK_EQUAL(tile | 6, visited[count - 1]);
    }

    TEST(MoveAlongSurface_FilteredNeighboursStopTheMove)
    {
        // Cells 3, 4 and 5 form the entire middle column, so there is no way round and the move
        // ends at x 1, still in the start polygon.
        GridFixture fixture({3, 4, 5});
        const float start[3] = {0.5F, 0, 0.5F}, end[3] = {2.5F, 0, 0.5F};
        float result[3];
        dtRef visited[8];
        int count = 0;
        CHECK_EQUAL(kStatusSuccess, fixture.query->moveAlongSurface(fixture.tile, start, end, &fixture.filter, result, visited, &count, 8));
        CheckPoint(result, 1.0F, 0, 0.5F);
        CHECK_EQUAL(1, count);
        dtQueryFilter excluding;
        excluding.setIncludeFlags(4);
        // None of the cells has flag 4, so here the start polygon itself is rejected. That is a
        // failure, whereas blocked neighbours only shorten the move.
        CHECK_EQUAL(kStatusFailure, fixture.query->moveAlongSurface(fixture.tile, start, end, &excluding, result, visited, &count, 8));
    }

    TEST(Raycast_ReportsWhereAndWhyTheRayStops)
    {
        GridFixture fixture({5});
        dtRaycastResult hit;
        dtRef path[8];
        int count = 0;
        const float start[3] = {0.5F, 0, 0.5F};

        const float inside[3] = {2.5F, 0, 0.5F};
        CHECK_EQUAL(kStatusSuccess, fixture.query->raycast(fixture.tile, start, inside, &fixture.filter, &hit, path, &count, 8));
        // A ray that reaches its end has t exactly 1, and hitPoly then equals lastPoly. The path
        // cost is the 2 units travelled at cost 1.
        CHECK_EQUAL(1.0F, hit.t);
        CHECK_EQUAL(fixture.tile | 6, hit.lastPoly);
        CHECK_EQUAL(fixture.tile | 6, hit.hitPoly);
        CHECK_EQUAL(3, count);
        CHECK_CLOSE(2.0F, hit.pathCost, 1e-5F);

        const float outside[3] = {4.0F, 0, 0.5F};
        CHECK_EQUAL(kStatusSuccess, fixture.query->raycast(fixture.tile, start, outside, &fixture.filter, &hit, path, &count, 8));
        // The ray starts at x 0.5, aims at x 4 and meets the wall at x 3, so t = 2.5 / 3.5. At an
        // outer wall hitPoly is 0, since no polygon lies behind it, and the normal points back
        // into the mesh.
        CHECK_CLOSE(2.5F / 3.5F, hit.t, 1e-5F);
        CHECK_EQUAL(0u, hit.hitPoly);
        CHECK_EQUAL(fixture.tile | 6, hit.lastPoly);
        CHECK_CLOSE(-1.0F, hit.hitNormalX, 1e-6F);
        CHECK_CLOSE(0.0F, hit.hitNormalZ, 1e-6F);

        // Cell (1, 2) is filtered out: the ray up the middle column stops at it.
        const float start2[3] = {1.5F, 0, 0.5F}, up[3] = {1.5F, 0, 2.5F};
        CHECK_EQUAL(kStatusSuccess, fixture.query->raycast(fixture.tile | 3, start2, up, &fixture.filter, &hit, path, &count, 8));
        // At a filtered polygon hitPoly names the polygon that refused the ray and lastPoly the
        // one it was still in. The border is at z 2, so t = (2 - 0.5) / 2 = 0.75.
        CHECK_EQUAL(fixture.tile | 5, hit.hitPoly);
        CHECK_EQUAL(fixture.tile | 4, hit.lastPoly);
        CHECK_CLOSE(0.75F, hit.t, 1e-5F);
        CHECK_EQUAL(kStatusSuccess | kStatusBufferTooSmall,
                    fixture.query->raycast(fixture.tile | 3, start2, up, &fixture.filter, &hit, path, &count, 1));
        CHECK_EQUAL(0x80000008u, fixture.query->raycast(0, start2, up, &fixture.filter, &hit, path, &count, 8));
    }

    TEST_FIXTURE(GridFixture, LocalNeighbourhood_TakesPortalsWithinTheRadius)
    {
        const float center[3] = {1.5F, 0, 1.5F};
        dtRef refs[16], parents[16];
        int count = 0;
        CHECK_EQUAL(kStatusSuccess, query->findLocalNeighbourhood(tile | 4, center, 0.6F, &filter, refs, parents, &count, 16));
        // From the middle of cell 4 its edges are 0.5 away and its corners about 0.71. A radius of
        // 0.6 therefore takes in the four edge neighbours but not the diagonal cells.
        REQUIRE CHECK_EQUAL(5, count);
        CHECK_EQUAL(tile | 4, refs[0]);
        // The start polygon comes first and has no parent, marked by 0; the others were entered
        // directly from it.
        CHECK_EQUAL(0u, parents[0]);
        for (int i = 1; i < count; ++i)
            CHECK_EQUAL(tile | 4, parents[i]);
        CHECK_EQUAL(kStatusSuccess | kStatusBufferTooSmall, query->findLocalNeighbourhood(tile | 4, center, 0.6F, &filter, refs, parents, &count, 3));
        CHECK_EQUAL(3, count);
        CHECK_EQUAL(kStatusSuccess, query->findLocalNeighbourhood(tile | 4, center, 5.0F, &filter, refs, nullptr, &count, 16));
        // A radius of 5 covers the entire grid, so all nine cells are found. The parents array may
        // be null.
        CHECK_EQUAL(9, count);
    }

    TEST(PointQueries_FollowTheDetailSurface)
    {
        // Ground rising with x: y = x / 2.
        NavTileBuilder builder(0, 0, 4.0F);
        builder.AddGrid(2, true, [](float x, float) { return 0.5F * x; });
        builder.ConnectPolygons(true);
        NavTestMesh holder(NavTestParams(4.0F));
        dtRef tile = 0;
        holder.Add(builder, 0, &tile);
        dtNavMeshQuery* query = dtAllocNavMeshQuery(holder.mesh, 32);
        dtQueryFilter filter;

        const float center[3] = {3, 5, 1}, ext[3] = {0.9F, 10, 0.9F};
        dtRef nearest = 0;
        float point[3];
        CHECK_EQUAL(kStatusSuccess, query->findNearestPoly(center, ext, &filter, &nearest, point));
        REQUIRE CHECK(nearest != 0);
        // The answer lies straight below the centre: x and z stay 3 and 1, and the height is 3 / 2
        // = 1.5. The nearest point in three dimensions would lie further up the slope, at a larger
        // x.
        CheckPoint(point, 3, 1.5F, 1);
        float height = 0;
        const float at[3] = {3.0F, 0, 1.0F};
        CHECK_EQUAL(kStatusSuccess, query->getPolyHeight(nearest, at, &height));
        CHECK_CLOSE(1.5F, height, 1e-5F);

        const float outside[3] = {-1, 7, 0.5F};
        float closest[3];
        CHECK_EQUAL(kStatusSuccess, query->closestPointOnPoly(tile | 0, outside, closest));
        // The point is clamped sideways to the edge at x 0, and the height comes from the ground
        // there, 0, not from the 7 passed in.
        CheckPoint(closest, 0, 0, 0.5F);
        CHECK_EQUAL(kStatusSuccess, query->closestPointOnPolyBoundary(tile | 0, outside, closest));
        CheckPoint(closest, 0, 0, 0.5F);
        CHECK_EQUAL(0x80000008u, query->closestPointOnPoly(tile | 40, outside, closest));

        dtRef found[16];
        int n = 0;
        CHECK_EQUAL(kStatusSuccess, query->queryPolygons(center, ext, &filter, found, &n, 16));
        CHECK_EQUAL(2, n);
        // When the buffer is too small, this query keeps what fits and returns plain success, so
        // the status does not show that polygons were left out.
        CHECK_EQUAL(kStatusSuccess, query->queryPolygons(center, ext, &filter, found, &n, 1));
        CHECK_EQUAL(1, n);
        dtQueryFilter none;
        none.setIncludeFlags(0);
        // Finding nothing is not an error here: the status is success, the reference is 0 and the
        // point is set to zero. A caller has to test the reference.
        CHECK_EQUAL(kStatusSuccess, query->findNearestPoly(center, ext, &none, &nearest, point));
        CHECK_EQUAL(0u, nearest);
        CheckPoint(point, 0, 0, 0);
        dtFreeNavMeshQuery(query);
    }
    TEST(PositionsThatAreNotNumbers_FailAsInvalidParameters)
    {
        GridFixture grid;
        const float inside[3] = {1.5F, 0, 1.5F}, ext[3] = {0.5F, 1, 0.5F};
        dtRef start = 0;
        // The calls below need a good start reference; otherwise they could fail because of it and
        // not because of the position.
        REQUIRE CHECK(dtStatusSucceed(grid.query->findNearestPoly(inside, ext, &grid.filter, &start, nullptr)));
        const float nan = std::nanf(""), inf = INFINITY;
        // One bad component is enough, and the rows place it in x, y and z in turn, including
        // negative infinity.
        const float bad[][3] = {{nan, 0, 1}, {1, nan, 1}, {1, 0, inf}, {-inf, 0, 0}};
        for (const float* p : bad)
        {
            // A non-zero start value, like the -1 for count below, shows that the failing query
            // itself cleared its output.
            dtRef ref = 7;
            float point[3];
            CHECK_EQUAL(kStatusInvalid, grid.query->findNearestPoly(p, ext, &grid.filter, &ref, point));
            CHECK_EQUAL(0u, (unsigned)ref);
            // The extents are checked as well as the centre, so here the same bad values are
            // passed as the box size.
            CHECK_EQUAL(kStatusInvalid, grid.query->findNearestPoly(inside, p, &grid.filter, &ref, point));
            // This lookup on the mesh returns the reference directly and has no status, so 0 is
            // its only sign of failure.
            CHECK_EQUAL(0u, grid.holder.mesh->findNearestPoly(p, ext, point));
            dtRef polys[4];
            int count = -1;
            CHECK_EQUAL(kStatusInvalid, grid.query->queryPolygons(p, ext, &grid.filter, polys, &count, 4));
            CHECK_EQUAL(0, count);
            float out[3];
            float height = 0;
            CHECK_EQUAL(kStatusInvalid, grid.query->closestPointOnPoly(start, p, out));
            CHECK_EQUAL(kStatusInvalid, grid.query->closestPointOnPolyBoundary(start, p, out));
            CHECK_EQUAL(kStatusInvalid, grid.query->getPolyHeight(start, p, &height));
            // In this call and those that follow a single position is bad and the other arguments
            // are usable, so the status can only come from that position.
            CHECK_EQUAL(kStatusInvalid, grid.query->initSlicedFindPath(start, start, inside, p, &grid.filter));
            dtRef visited[4];
            CHECK_EQUAL(kStatusInvalid, grid.query->moveAlongSurface(start, inside, p, &grid.filter, out, visited, &count, 4));
            dtRaycastResult hit;
            CHECK_EQUAL(kStatusInvalid, grid.query->raycast(start, p, inside, &grid.filter, &hit, visited, &count, 4));
            float straight[12];
            CHECK_EQUAL(kStatusInvalid, grid.query->findStraightPath(p, inside, &start, 1, straight, nullptr, nullptr, &count, 4));
            CHECK_EQUAL(kStatusInvalid, grid.query->findLocalNeighbourhood(start, p, 1.0F, &grid.filter, visited, nullptr, &count, 4));
            float distance = 0, normal[3];
            CHECK_EQUAL(kStatusInvalid, grid.query->findDistanceToWall(start, p, &grid.filter, &distance, out, normal, nullptr));
        }
    }
}
