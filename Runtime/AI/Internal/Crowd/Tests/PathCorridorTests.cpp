/*
 * Checks how a corridor keeps its polygon list, position and target consistent while each of them
 * changes. The three merge functions run on plain arrays of references and need no mesh. The other
 * tests work on small meshes: an L of unit cells, an open 3 x 3 grid, and two islands joined by an
 * off-mesh connection. They usually call reset() with the first polygon and a position, then
 * setCorridor() with the whole path and target, and finally the operation under test, whose effect
 * shows in the path count and references.
 */
#include "Runtime/AI/Internal/Crowd/PathCorridor.h"
#include "Runtime/AI/Internal/Crowd/Tests/CrowdTestFixture.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshAlloc.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"
#include "Runtime/AI/Internal/NavMesh/testing/NavTileBuilder.h"

#include <UnitTest++/UnitTest++.h>

#include <vector>

namespace
{
    // Arbitrary distinct values that stand for polygons in the merge tests, which compare
    // references and never look them up in a mesh.
    const dtRef A = 1, B = 2, C = 3, D = 4, E = 5, F = 6, G = 7, X = 24, Y = 25;

    enum MergeRule
    {
        kStartMoved,
        kEndMoved,
        kShortcut
    };

    // Runs one merge in place, as the corridor's buffer would see it. The entry count is taken
    // before the vector is stretched to the full capacity, because the stretched part is only room
    // to write into; the returned length then trims the vector. The capacity must not be smaller
    // than the path, or the resize would cut it first.
    std::vector<dtRef> Merge(MergeRule rule, std::vector<dtRef> path, const std::vector<dtRef>& list, int capacity = 16)
    {
        const int count = (int)path.size();
        path.resize((size_t)capacity);
        int merged = 0;
        switch (rule)
        {
            case kStartMoved: merged = dtMergeCorridorStartMoved(path.data(), count, capacity, list.data(), (int)list.size()); break;
            case kEndMoved: merged = dtMergeCorridorEndMoved(path.data(), count, capacity, list.data(), (int)list.size()); break;
            case kShortcut: merged = dtMergeCorridorStartShortcut(path.data(), count, capacity, list.data(), (int)list.size()); break;
        }
        path.resize((size_t)merged);
        return path;
    }

    // A 3 x 3 grid of unit cells with the lower right 2 x 2 blocked off: an L
    // of cells (0,0), (0,1), (0,2), (1,2), (2,2) whose inner corner is (1, 2).
    struct GridCorridorFixture
    {
        // Blocked cells stay in the mesh with flags of 2, and the filter includes only flag 1.
        // Their neighbours therefore keep their numbers, and Cell() works the same for every
        // layout.
        explicit GridCorridorFixture(const std::vector<int>& blockedCells) : holder(NavTestParams(3.0F))
        {
            NavTileBuilder builder(0, 0, 3.0F);
            builder.AddGrid(3, false);
            builder.ConnectPolygons(true);
            for (int blocked : blockedCells)
                builder.Polygon(blocked).flags = 2;
            holder.Add(builder, 0, &tile);
            query = dtAllocNavMeshQuery(holder.mesh, 128);
            filter.setIncludeFlags(1);
            // Room for 32 polygons at the start. The growth tests use 33 and 40 entries to go past
            // it.
            corridor.init(holder.mesh, 32);
        }
        // The query is freed in the destructor body, before the members are destroyed, so the mesh
        // in holder is still there at that moment.
        ~GridCorridorFixture() { dtFreeNavMeshQuery(query); }

        // The column i runs along x and the row j along z, with polygons numbered consecutively
        // from the tile's first reference: cell (1, 2) is tile + 5.
        dtRef Cell(int i, int j) const { return tile + (dtRef)(i * 3 + j); }

        NavTestMesh holder;
        dtRef tile = 0;
        dtNavMeshQuery* query = nullptr;
        dtQueryFilter filter;
        dtPathCorridor corridor;
    };

    struct LFixture : GridCorridorFixture
    {
        // The numbers are i * 3 + j, so 3, 4, 6 and 7 are the cells (1,0), (1,1), (2,0) and (2,1).
        LFixture() : GridCorridorFixture({3, 4, 6, 7}) {}
    };

    struct OpenGridFixture : GridCorridorFixture
    {
        OpenGridFixture() : GridCorridorFixture({})
        {
            // A roundabout way from cell (0, 0) to its neighbour (1, 0).
            const float position[3] = {0.5F, 0, 0.5F};
            const float target[3] = {1.5F, 0, 0.5F};
            // Four cells round a corner, although the first and the last share an edge. Both
            // shortcut tests have to bring this down to two.
            const dtRef path[4] = {Cell(0, 0), Cell(0, 1), Cell(1, 1), Cell(1, 0)};
            corridor.reset(path[0], position);
            corridor.setCorridor(target, query, path, 4, false);
        }
    };

    // Two islands (x 0..4 and 10..14, z 0..4) joined by an off-mesh connection.
    struct IslandFixture
    {
        IslandFixture() : holder(NavTestParams(20.0F, 0.2F, 1.0F, 0.5F))
        {
            // Gives back the connection's reference and stores the first island's polygon in tile;
            // the second island is tile + 1.
            connection = crowdtest::AddLinkedIslands(holder, &tile);
            query = dtAllocNavMeshQuery(holder.mesh, 128);
            corridor.init(holder.mesh, 32);
        }
        ~IslandFixture() { dtFreeNavMeshQuery(query); }

        NavTestMesh holder;
        dtRef tile = 0;
        dtRef connection = 0;
        dtNavMeshQuery* query = nullptr;
        dtQueryFilter filter;
        dtPathCorridor corridor;
    };

    // Allocation hooks that refuse growth so a corridor cannot enlarge.
    void* RefuseRealloc(void*, int)
    {
        // A null result tells the caller that the buffer could not grow.
        return nullptr;
    }

    // Keeps the refusing hook installed for one scope only. The destructor passes null for every
    // hook again, so the refusal does not reach later allocations or other tests.
    struct RefusedGrowth
    {
        RefusedGrowth() { dtAllocSetCustom(nullptr, nullptr, nullptr, nullptr, RefuseRealloc); }
        ~RefusedGrowth() { dtAllocSetCustom(nullptr, nullptr, nullptr, nullptr, nullptr); }
    };
}

SUITE(PathCorridorTests)
{
    TEST(Merges_FollowTheirRules)
    {
        struct Case
        {
            MergeRule rule;
            std::vector<dtRef> path, list, expected;
        };
        // Each merge joins the two lists at a shared polygon. For a moved start, [A, B, C] is
        // shared up to C, leaving [C, D], while [A, X, Y] shares only A, so Y and X go in front in
        // reverse order. For a moved end, the path is cut at the shared polygon and the rest of
        // the list follows: B is shared, F is appended. A shortcut replaces everything up to the
        // shared F and keeps G behind it. Without a shared polygon the path stays as it was.
        const Case cases[] = {
            {kStartMoved, {A, B, C, D}, {A, B, C}, {C, D}},
            {kStartMoved, {A, B, C}, {A, X, Y}, {Y, X, A, B, C}},
            {kEndMoved, {A, B, C, D}, {D, E}, {A, B, C, D, E}},
            {kEndMoved, {A, B, C, D}, {B, F}, {A, B, F}},
            {kShortcut, {A, B, C, F, G}, {A, E, F}, {A, E, F, G}},
            // The only shared polygon is the list's own first entry.
            {kShortcut, {A, B, C}, {A, X, Y}, {A, B, C}},
            {kStartMoved, {A, B, C}, {X, Y}, {A, B, C}},
            {kEndMoved, {A, B, C}, {X, Y}, {A, B, C}},
            {kShortcut, {A, B, C}, {X, Y}, {A, B, C}},
        };
        for (const Case& c : cases)
        {
            const std::vector<dtRef> merged = Merge(c.rule, c.path, c.list);
            CHECK(merged == c.expected);
        }
    }

    TEST(Merges_StayInsideTheCapacity)
    {
        // [A, X, Y] into [A, B, C] wants five entries; four fit.
        CHECK(Merge(kStartMoved, {A, B, C}, {A, X, Y}, 4) == (std::vector<dtRef>{Y, X, A, B}));
        // Six entries are wanted here. A moved end loses the newest polygons E and F, whereas the
        // moved start above gives up the far end of the old path.
        CHECK(Merge(kEndMoved, {A, B, C}, {C, D, E, F}, 4) == (std::vector<dtRef>{A, B, C, D}));
    }

    TEST_FIXTURE(LFixture, SetCorridor_GrowsInWholeSteps)
    {
        // The same cell 33 times is enough, since the test looks only at the size. One entry more
        // than the initial 32 doubles the capacity to 64 instead of making it 33.
        std::vector<dtRef> path(33, Cell(0, 0));
        const float target[3] = {0.5F, 0, 0.5F};
        // Set beforehand to show that setCorridor() clears old state: afterwards the valid flag is
        // the only one left.
        corridor.setStateFlag(true, 0x04);
        CHECK(corridor.setCorridor(target, query, path.data(), 33, false));
        CHECK_EQUAL(64, corridor.getPathCapacity());
        CHECK_EQUAL(33, corridor.getPathCount());
        CHECK_EQUAL((int)kCorridorPathValid, (int)corridor.getStateFlags());
    }

    TEST_FIXTURE(LFixture, SetCorridor_WhenGrowthFails_KeepsWhatFitsAsPartial)
    {
        std::vector<dtRef> path(40, Cell(0, 0));
        const float target[3] = {0.5F, 0, 0.5F};
        // Declared outside the inner scope so that the result can be checked after the hook has
        // been removed.
        bool whole = true;
        {
            RefusedGrowth refused;
            whole = corridor.setCorridor(target, query, path.data(), 40, false);
        }
        CHECK(!whole);
        CHECK_EQUAL(32, corridor.getPathCapacity());
        CHECK_EQUAL(32, corridor.getPathCount());
        CHECK(corridor.isPathValid());
        // The cut path is still usable, so it counts as valid; the partial flag is what tells a
        // caller that it stops short of the target.
        CHECK(corridor.isPathPartial());
    }

    TEST_FIXTURE(LFixture, FindCorners_DropsACornerWithinAHundredth)
    {
        // Near the L's inner corner (1, 2), heading for the far arm.
        const dtRef path[4] = {Cell(0, 1), Cell(0, 2), Cell(1, 2), Cell(2, 2)};
        const float target[3] = {2.5F, 0, 2.5F};
        struct Case
        {
            float offset; // from the inner corner along -x and -z
            int corners;
        };
        // The offset applies to x and z, so the distance is about 1.41 times as large: 0.0035
        // gives 0.005, under the limit of 0.01, and the corner is dropped. 0.035 gives 0.05, so
        // the corner stays in front of the target.
        const Case cases[] = {{0.0035F, 1}, {0.035F, 2}};
        for (const Case& c : cases)
        {
            const float position[3] = {1.0F - c.offset, 0, 2.0F - c.offset};
            corridor.reset(path[0], position);
            corridor.setCorridor(target, query, path, 4, false);
            float points[4 * 3];
            uint8_t flags[4];
            dtRef refs[4];
            int count = -1;
            CHECK_EQUAL(kStatusSuccess, corridor.findCorners(points, flags, refs, &count, 4, query));
            REQUIRE CHECK_EQUAL(c.corners, count);
            // Whether or not the near corner is dropped, the last entry must be the target itself,
            // at x = 2.5 and with the end flag.
            CHECK_EQUAL((int)kStraightPathEnd, (int)flags[count - 1]);
            CHECK_CLOSE(2.5F, points[(count - 1) * 3], 1e-4F);
        }
    }

    TEST_FIXTURE(IslandFixture, FindCorners_KeepsANearOffMeshCornerAndEndsThere)
    {
        REQUIRE CHECK(connection != 0);
        const dtRef path[3] = {tile, connection, tile + 1};
        // As close to the connection's start at x = 3.5 as the dropped corner was in the previous
        // test. An off-mesh corner has to survive this, because it is where the agent begins the
        // crossing.
        const float position[3] = {3.4965F, 0, 1.9965F};
        const float target[3] = {12, 0, 2};
        corridor.reset(tile, position);
        corridor.setCorridor(target, query, path, 3, false);
        float points[4 * 3];
        uint8_t flags[4];
        dtRef refs[4];
        int count = -1;
        corridor.findCorners(points, flags, refs, &count, 4, query);
        // The target lies on the other island, yet the list ends at the connection, so one corner
        // is all there is.
        REQUIRE CHECK_EQUAL(1, count);
        CHECK_EQUAL((int)kStraightPathOffMeshConnection, (int)flags[0]);
        CHECK_EQUAL(connection, refs[0]);
    }

    TEST_FIXTURE(IslandFixture, MoveOverOffMeshConnection_OnlyWhenTheConnectionIsInside)
    {
        const float position[3] = {3.5F, 0, 2};
        const float target[3] = {12, 0, 2};
        float start[3], end[3];

        // The connection as the last polygon counts as absent.
        const dtRef last[2] = {tile, connection};
        corridor.reset(tile, position);
        corridor.setCorridor(target, query, last, 2, false);
        CHECK(!corridor.moveOverOffmeshConnection(connection, start, end, query));
        CHECK_EQUAL(2, corridor.getPathCount());

        // With a polygon behind the connection the move succeeds. Everything up to and including
        // the connection leaves the path, and the position jumps to the landing point at x = 10.5.
        const dtRef through[3] = {tile, connection, tile + 1};
        corridor.setCorridor(target, query, through, 3, false);
        REQUIRE CHECK(corridor.moveOverOffmeshConnection(connection, start, end, query));
        REQUIRE CHECK_EQUAL(1, corridor.getPathCount());
        CHECK_EQUAL(tile + 1, corridor.getPath()[0]);
        CHECK_CLOSE(3.5F, start[0], 1e-4F);
        CHECK_CLOSE(10.5F, end[0], 1e-4F);
        CHECK_CLOSE(10.5F, corridor.getPos()[0], 1e-4F);
    }

    TEST_FIXTURE(OpenGridFixture, Shortcuts_CutARoundaboutPath)
    {
        // Too near to bother.
        const float near[3] = {0.509F, 0, 0.5F};
        corridor.optimizePathVisibility(near, 5.0F, query, &filter);
        CHECK_EQUAL(4, corridor.getPathCount());

        // The straight line from cell (0, 0) enters (1, 0) directly. That cell is also the path's
        // last one, so the shortcut replaces the two cells between them.
        const float next[3] = {1.5F, 0, 0.5F};
        corridor.optimizePathVisibilitySimple(next, query, &filter);
        REQUIRE CHECK_EQUAL(2, corridor.getPathCount());
        CHECK_EQUAL(Cell(0, 0), corridor.getPath()[0]);
        CHECK_EQUAL(Cell(1, 0), corridor.getPath()[1]);
        // Two polygons are too few for a topology search.
        CHECK(!corridor.optimizePathTopology(query, &filter));
    }

    TEST_FIXTURE(OpenGridFixture, TopologySearch_FindsTheDirectNeighbour)
    {
        // Gets from four cells to two by searching between neighbours, without being given a point
        // to look towards.
        REQUIRE CHECK(corridor.optimizePathTopology(query, &filter));
        REQUIRE CHECK_EQUAL(2, corridor.getPathCount());
        CHECK_EQUAL(Cell(1, 0), corridor.getPath()[1]);
    }

    TEST_FIXTURE(OpenGridFixture, MoveTargetPosition_ExtendsTheEnd)
    {
        const float further[3] = {2.5F, 0, 0.5F};
        corridor.moveTargetPosition(further, query, &filter);
        // The new end cell is appended to the four old ones. The detour at the front stays, since
        // moving the target does not shorten the path.
        REQUIRE CHECK_EQUAL(5, corridor.getPathCount());
        CHECK_EQUAL(Cell(2, 0), corridor.getLastPoly());
        CHECK_CLOSE(2.5F, corridor.getTarget()[0], 1e-4F);
    }

    TEST_FIXTURE(IslandFixture, Staleness_FollowsTheStampAndTheMeshCounter)
    {
        const float position[3] = {2, 0, 2};
        corridor.reset(tile, position);
        CHECK(!corridor.isPathStale());
        corridor.SetPathStale(true);
        CHECK(corridor.isPathStale());
        // Clearing the mark brings the corridor's stamp level with the mesh again, which makes the
        // next change of the mesh detectable.
        corridor.SetPathStale(false);
        CHECK(!corridor.isPathStale());

        // Adding a connection advances the mesh's change counter.
        dtOffMeshConnectionParams p = {};
        p.startPos[0] = 1;
        p.endPos[0] = 11;
        p.radius = 0.5F;
        p.costModifier = -1.0F;
        p.flags = 1;
        REQUIRE CHECK(holder.mesh->addOffMeshConnection(p) != 0);
        // No call was made on the corridor since the last check, so the answer can only come from
        // comparing its stamp with the mesh.
        CHECK(corridor.isPathStale());
    }

    TEST_FIXTURE(IslandFixture, UpdateTargetPosition_NeedsTheLastPolygonAndAFreshPath)
    {
        const float position[3] = {2, 0, 2};
        const float moved[3] = {3, 0, 3};
        corridor.reset(tile, position);
        // A corridor that was only reset has tile as its single polygon and its position as
        // target, so tile + 1 is not the last polygon and is refused.
        CHECK(!corridor.updateTargetPosition(tile + 1, moved));
        corridor.SetPathStale(true);
        CHECK(!corridor.updateTargetPosition(tile, moved));
        // Neither refused call may leave a trace: the target is still the one from reset().
        CHECK_EQUAL(2.0F, corridor.getTarget()[0]);
        corridor.SetPathStale(false);
        CHECK(corridor.updateTargetPosition(tile, moved));
        CHECK_EQUAL(3.0F, corridor.getTarget()[0]);
    }

    TEST_FIXTURE(LFixture, MovePosition_AlongTheSurfaceMergesTheVisitedCells)
    {
        const float position[3] = {0.5F, 0, 0.5F};
        const dtRef path[3] = {Cell(0, 0), Cell(0, 1), Cell(0, 2)};
        const float target[3] = {0.5F, 0, 2.5F};
        corridor.reset(path[0], position);
        corridor.setCorridor(target, query, path, 3, false);

        // Same x and z at another height: nothing moves, not even y.
        const float above[3] = {0.5F, 5, 0.5F};
        corridor.movePosition(above, query, &filter);
        CHECK_EQUAL(0.0F, corridor.getPos()[1]);
        CHECK_EQUAL(3, corridor.getPathCount());

        const float ahead[3] = {0.5F, 0, 1.5F};
        corridor.movePosition(ahead, query, &filter);
        CHECK_CLOSE(1.5F, corridor.getPos()[2], 1e-4F);
        // The move crossed from (0, 0) into (0, 1). Merging by the moved-start rule drops the cell
        // left behind and keeps (0, 1) and (0, 2).
        REQUIRE CHECK_EQUAL(2, corridor.getPathCount());
        CHECK_EQUAL(Cell(0, 1), corridor.getPath()[0]);

        // Into the blocked cells: stopped at the wall, still on the path.
        const float blocked[3] = {1.5F, 0, 1.5F};
        corridor.movePosition(blocked, query, &filter);
        // Cell (1, 1) is excluded by the filter, so the position slides no further than the edge
        // at x = 1.
        CHECK_CLOSE(1.0F, corridor.getPos()[0], 1e-3F);
        CHECK(corridor.isPathValid());
    }

    // Only the corridor's own polygons: the reset one at first, then the path
    // set; a cell off the path or no polygon is not in it.
    TEST_FIXTURE(OpenGridFixture, ContainsPolyByRef_ListsThePathsPolygonsOnly)
    {
        struct Case
        {
            dtRef ref;
            bool contained;
        } const cases[] = {{Cell(0, 0), true},  {Cell(0, 1), true},  {Cell(1, 1), true}, {Cell(1, 0), true},
                           {Cell(2, 2), false}, {Cell(0, 2), false}, {0, false}};
        for (const Case& c : cases)
            CHECK_EQUAL(c.contained, corridor.containsPolyByRef(c.ref));
        const float position[3] = {2.5F, 0, 2.5F};
        // A reset replaces the whole path with one polygon, so cells of the previous path are no
        // longer found.
        corridor.reset(Cell(2, 2), position);
        CHECK(corridor.containsPolyByRef(Cell(2, 2)));
        CHECK(!corridor.containsPolyByRef(Cell(0, 0)));
    }
}
