/*
 * Checks how an agent's corridor is repaired, shortened or dropped when some of its polygons are
 * shut to the agent, and when a new path is asked for. Each fixture is built with a set of shut
 * cells; an agent is added in an open corner, then Walk places it on a corridor that may run
 * through them. Validation is run on one agent or on a slice of the active ids, and the corridor,
 * state and flags are compared with what is expected. The repath trigger is tested separately,
 * with corridor flags and corners written by hand.
 */
#include "Runtime/AI/Internal/Crowd/CrowdPathValidation.h"
#include "Runtime/AI/Internal/Crowd/Tests/CrowdTestFixture.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"

#include <UnitTest++/UnitTest++.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
    // Grid cells (i, j): i along x, j along z.
    typedef std::pair<int, int> GridCell;
    typedef std::vector<GridCell> Cells;

    // Cells are numbered along z first, 20 to a column: (0, 19) is 19, (1, 0) is 20 and (1, 3) is
    // 23. The base fixture takes its shut cells as these numbers.
    int Number(const GridCell& cell)
    {
        return cell.first * 20 + cell.second;
    }

    std::vector<int> Numbers(const Cells& cells)
    {
        std::vector<int> numbers;
        for (const GridCell& cell : cells)
            numbers.push_back(Number(cell));
        return numbers;
    }

    // (i, from) to (i, to - 1).
    Cells Along(int i, int from, int to)
    {
        Cells cells;
        // The upper bound is left out, so Along(0, 0, 3) gives three cells and Along(0, 4, 10)
        // continues exactly where Along(0, 0, 4) ends.
        for (int j = from; j < to; ++j)
            cells.push_back(GridCell(i, j));
        return cells;
    }

    // The first list is taken by value, so appending leaves the caller's list alone and a result
    // can be assigned back to its own argument.
    Cells Join(Cells a, const Cells& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    // Up column 0 to its end, then along row 19 to cell (4, 19): 24 cells.
    Cells LongCorridor()
    {
        // Index k is cell (0, k) up to 19, and indices 20 to 23 are (1, 19) to (4, 19). The tests
        // below pick shut ranges by these indices.
        return Join(Along(0, 0, 20), {{1, 19}, {2, 19}, {3, 19}, {4, 19}});
    }

    // Agents walk with area mask 1, so the blocked cells (flags 2) are shut.
    struct PathFixture : crowdtest::CrowdFixture
    {
        explicit PathFixture(const Cells& blocked = Cells()) : CrowdFixture(Numbers(blocked)) {}

        // Starts in the walkable cell (19, 0), then is placed by Walk.
        dtCrowdHandle AddWalker(uint8_t updateFlags = kUpdateAutoRepath)
        {
            dtCrowdAgentParams params = crowdtest::AgentParams();
            // The mask is per agent and is set before adding, so the spawn cell (19, 0) has to
            // stay out of every blocked list.
            params.areaMask = 1;
            params.updateFlags = updateFlags;
            return Add(19.5F, 0, 0.5F, params);
        }

        dtCrowdAgent& Agent(const dtCrowdHandle& handle) { return *crowd.getAgent(handle); }

        // Stands the agent at (x, z), walking a corridor over the cells to
        // the centre of the last.
        void Walk(const dtCrowdHandle& handle, const Cells& cells, float x, float z)
        {
            // The cell list must not be empty, because its last element supplies the target.
            dtCrowdAgent& agent = Agent(handle);
            std::vector<dtRef> refs;
            for (const GridCell& cell : cells)
                refs.push_back(Cell(cell.first, cell.second));
            const float target[3] = {cells.back().first + 0.5F, 0.0F, cells.back().second + 0.5F};
            // The corridor is set as given, without a search, so it can run through shut cells
            // that a planned path would avoid.
            agent.corridor.setCorridor(target, crowd.getNavMeshQuery(), refs.data(), (int)refs.size(), false);
            // Walk is also called repeatedly on one agent, so a stale mark from the previous case
            // is cleared here.
            agent.corridor.SetPathStale(false);
            dtVset(agent.position, x, 0.0F, z);
            agent.state = kAgentStateWalking;
            // The flag is added to those already set, which keeps the agent active.
            agent.flags |= kAgentHasTarget;
        }

        void Validate(const dtCrowdHandle& handle)
        {
            // Works on the one agent directly, so the active id list plays no part and need not be
            // rebuilt.
            ValidateAgentPath(Agent(handle), *crowd.getAgentFilter(handle.index), crowd.getQueryExtents(),
                              gMTNavMeshQuery[0]);
        }

        std::vector<dtRef> Corridor(const dtCrowdHandle& handle)
        {
            const dtPathCorridor& corridor = Agent(handle).corridor;
            // Returns a copy, so the result stays usable after the corridor changes.
            return std::vector<dtRef>(corridor.getPath(), corridor.getPath() + corridor.getPathCount());
        }

        std::vector<dtRef> Refs(const Cells& cells) const
        {
            std::vector<dtRef> refs;
            for (const GridCell& cell : cells)
                refs.push_back(Cell(cell.first, cell.second));
            return refs;
        }
    };

    // One row of the repair table: the shut cells and the corridor going in, then the corridor,
    // state and repath flag expected after a single validation.
    struct RepairCase
    {
        const char* name;
        Cells blocked;
        Cells corridor;
        uint8_t updateFlags;
        Cells expected;
        bool walking;
        // A walking agent can also need a repath: it follows the repaired corridor in the
        // meantime.
        bool needsRepath;
    };
}

SUITE(CrowdPathValidationTests)
{
    TEST(Validate_RepairsOrDropsCorridorsThroughShutPolygons)
    {
        // The way round (0, 3): up to (0, 2), across to (1, 2), and up column 1 to (1, 4), beside
        // the open cell (0, 4).
        const Cells detour = Join(Along(0, 0, 3), {{1, 2}, {1, 3}, {1, 4}});
        // One cell at j = 3 for each i makes a wall across the whole grid, with no gap between z
        // below 3 and z above 4.
        const Cells column3 = [] {
            Cells cells;
            for (int i = 0; i < 20; ++i)
                cells.push_back(GridCell(i, 3));
            return cells;
        }();
        const Cells longCorridor = LongCorridor();
        // Shuts indices 2 to 22 and leaves only 23 open beyond them. The search from index 2 ends
        // at 22, so it finds no open cell although one exists.
        const Cells shutFrom2(longCorridor.begin() + 2, longCorridor.begin() + 23);
        // Here index 1 is shut as well, so only the agent's own cell is open ahead of the gap. The
        // corridor is then cut to that cell, whereas with two open cells it is kept whole.
        const Cells shutFrom1(longCorridor.begin() + 1, longCorridor.begin() + 23);
        // A repair that cannot reach the old target is planned again only if it is shorter than
        // eight cells and auto repath is on. The detour has 3 + 3 = 6 cells, the next case 4 + 3 =
        // 7, and the last of these 5 + 3 = 8, which no longer asks. The single shut cell gives 6 +
        // 6 = 12 cells and still ends at the old target.
        const RepairCase cases[] = {
            {"all open", {}, Along(0, 0, 6), kUpdateAutoRepath, Along(0, 0, 6), true, false},
            {"shut beyond the checked eight", {{0, 9}}, Along(0, 0, 12), kUpdateAutoRepath, Along(0, 0, 12), true, false},
            {"one shut cell is walked around", {{0, 3}}, Along(0, 0, 10), kUpdateAutoRepath,
             Join(detour, Along(0, 4, 10)), true, false},
            {"a short repair ending elsewhere is planned again", {{0, 3}, {0, 4}, {0, 5}}, Along(0, 0, 5), kUpdateAutoRepath,
             detour, true, true},
            {"without auto repath it is not", {{0, 3}, {0, 4}, {0, 5}}, Along(0, 0, 5), 0, detour, true, false},
            {"seven cells is still short", {{0, 4}, {0, 5}, {0, 6}}, Along(0, 0, 6), kUpdateAutoRepath,
             Join(Along(0, 0, 4), {{1, 3}, {1, 4}, {1, 5}}), true, true},
            {"eight cells is not", {{0, 5}, {0, 6}, {0, 7}}, Along(0, 0, 7), kUpdateAutoRepath,
             Join(Along(0, 0, 5), {{1, 4}, {1, 5}, {1, 6}}), true, false},
            {"no open cell in the window and more beyond", shutFrom2, longCorridor, kUpdateAutoRepath, longCorridor,
             true, false},
            {"the same from the second cell", shutFrom1, longCorridor, kUpdateAutoRepath, Along(0, 0, 1), false, true},
            {"no way around", column3, Along(0, 0, 10), kUpdateAutoRepath, Along(0, 0, 1), false, true},
        };
        for (const RepairCase& c : cases)
        {
            // The shut cells are fixed when the fixture is built, so each case needs a new one.
            PathFixture f(c.blocked);
            REQUIRE CHECK(f.initialised);
            const dtCrowdHandle agent = f.AddWalker(c.updateFlags);
            REQUIRE CHECK(agent.IsValid());
            f.Walk(agent, c.corridor, 0.5F, 0.5F);
            f.Validate(agent);
            const std::vector<dtRef> expected = f.Refs(c.expected);
            // The two strings compared here differ, so the check fails on purpose and prints which
            // case and which property went wrong.
            if (!(f.Corridor(agent) == expected))
                CHECK_EQUAL(std::string("as expected"), std::string("corridor: ") + c.name);
            // Holds for the dropped corridors too: they shrink to the agent's own polygon and stay
            // valid.
            CHECK(f.Agent(agent).corridor.isPathValid());
            if ((f.Agent(agent).state == kAgentStateWalking) != c.walking)
                CHECK_EQUAL(std::string("as expected"), std::string("state: ") + c.name);
            if (((f.Agent(agent).flags & kAgentNeedsRepath) != 0) != c.needsRepath)
                CHECK_EQUAL(std::string("as expected"), std::string("repath: ") + c.name);
        }
    }

    TEST(Validate_LooksTwentyPolygonsPastTheFirstShutOne)
    {
        // Indices 2 .. 21 shut: index 22, cell (3, 19), is the last one looked at.
        const Cells corridor = LongCorridor();
        // The first shut index is 2 and 2 + 20 = 22, so one more shut cell would put the next open
        // one out of reach.
        const Cells shut(corridor.begin() + 2, corridor.begin() + 22);
        PathFixture f(shut);
        REQUIRE CHECK(f.initialised);
        const dtCrowdHandle agent = f.AddWalker();
        f.Walk(agent, corridor, 0.5F, 0.5F);
        f.Validate(agent);
        const std::vector<dtRef> repaired = f.Corridor(agent);
        // With more than four entries, the first two and the last two checked below are distinct,
        // and size() - 2 cannot wrap around.
        REQUIRE CHECK(repaired.size() > 4u);
        CHECK_EQUAL(f.Cell(0, 0), repaired[0]);
        CHECK_EQUAL(f.Cell(0, 1), repaired[1]);
        // The repair has to rejoin the old corridor at index 22 and keep its remaining cell, so
        // these two come last.
        CHECK_EQUAL(f.Cell(3, 19), repaired[repaired.size() - 2]);
        CHECK_EQUAL(f.Cell(4, 19), repaired.back());
        for (const dtRef ref : f.Refs(shut))
            CHECK(std::find(repaired.begin(), repaired.end(), ref) == repaired.end());
        CHECK_EQUAL(int(kAgentStateWalking), int(f.Agent(agent).state));
    }

    TEST(Validate_ShortRepairTargetsTheNearestOpenPointToTheOldTarget)
    {
        PathFixture f({{0, 3}, {0, 4}, {0, 5}});
        REQUIRE CHECK(f.initialised);
        const dtCrowdHandle agent = f.AddWalker();
        f.Walk(agent, Along(0, 0, 5), 0.5F, 0.5F);
        f.Validate(agent);
        // The old target (0.5, 4.5) lies in shut cell (0, 4), between shut
        // cells: cell (1, 4) is nearest, at its edge x = 1.
        CHECK_CLOSE(1.0F, f.Agent(agent).corridor.getTarget()[0], 1e-4F);
        CHECK_CLOSE(4.5F, f.Agent(agent).corridor.getTarget()[2], 1e-4F);
        // The target has moved to a point the repair does reach, so the corridor does not count as
        // partial.
        CHECK(!f.Agent(agent).corridor.isPathPartial());
    }

    TEST(Validate_MovesAnAgentOffAShutStartPolygonAndKeepsTheRest)
    {
        PathFixture f({{0, 0}});
        REQUIRE CHECK(f.initialised);
        const dtCrowdHandle agent = f.AddWalker();
        f.Walk(agent, Along(0, 0, 6), 0.3F, 0.5F);
        f.Validate(agent);
        // Nearest open point: 0.5 away in cell (0, 1), 0.7 away in (1, 0).
        CHECK_CLOSE(0.3F, f.Agent(agent).position[0], 1e-4F);
        CHECK_CLOSE(1.0F, f.Agent(agent).position[2], 1e-4F);
        // The shut first cell is gone and the other five are kept in order, ending at the old
        // target.
        CHECK(f.Refs(Along(0, 1, 6)) == f.Corridor(agent));
        CHECK_CLOSE(5.5F, f.Agent(agent).corridor.getTarget()[2], 1e-4F);
        CHECK_EQUAL(int(kAgentStateWalking), int(f.Agent(agent).state));
        // Five cells are fewer than eight, but the corridor still ends at the old target, so no
        // new path is needed.
        CHECK_EQUAL(0, f.Agent(agent).flags & kAgentNeedsRepath);
    }

    TEST(Validate_FailureLeavesTheAgentIdleAndClearsItsMotion)
    {
        // The same full-width wall as in the table: the target in (0, 9) lies behind it and cannot
        // be reached.
        Cells column3;
        for (int i = 0; i < 20; ++i)
            column3.push_back(GridCell(i, 3));
        PathFixture f(column3);
        REQUIRE CHECK(f.initialised);
        const dtCrowdHandle agent = f.AddWalker();
        f.Walk(agent, Along(0, 0, 10), 0.5F, 0.5F);
        dtCrowdAgent& a = f.Agent(agent);
        // The pending request and the values below are all set to something other than their
        // cleared state, so a reset that skips one of them shows.
        a.flags |= kAgentRequestPending;
        a.targetRef = f.Cell(0, 9);
        a.cornerCount = 2;
        a.neighbourCount = 3;
        a.remainingDistance = 7.0F;
        dtVset(a.desiredVelocity, 0.0F, 0.0F, 3.0F);
        f.Validate(agent);
        CHECK_EQUAL(int(kAgentStateIdle), int(a.state));
        // The exact flag set: the pending request is gone and a repath is asked for, while the
        // destination and the active flag survive so that the agent can be planned again.
        CHECK_EQUAL(kAgentNeedsRepath | kAgentHasTarget | kAgentActive, int(a.flags));
        CHECK_EQUAL(0u, a.targetRef);
        CHECK_EQUAL(0, a.cornerCount);
        CHECK_EQUAL(0, a.neighbourCount);
        // An idle agent without a path reports -1, not 0, which would read as having arrived.
        CHECK_EQUAL(-1.0F, a.remainingDistance);
        CHECK_EQUAL(0.0F, a.desiredVelocity[2]);
        // The corridor still sits at the agent's position after being cut down to one polygon.
        CHECK_CLOSE(0.5F, a.corridor.getPos()[2], 1e-4F);
    }

    TEST(Validate_WithNoOpenPolygonNearTheCorridorIsInvalidated)
    {
        // Cells (0..4, 0..4) shut: the nearest open one is 4.5 away, beyond
        // the query extents of 2.
        Cells block;
        // Adds five cells for each i, 25 in all, covering x and z from 0 to 5.
        for (int i = 0; i < 5; ++i)
            block = Join(block, Along(i, 0, 5));
        PathFixture f(block);
        REQUIRE CHECK(f.initialised);
        const dtCrowdHandle agent = f.AddWalker();
        f.Walk(agent, Along(0, 0, 8), 0.5F, 0.5F);
        f.Validate(agent);
        // Unlike a blocked route, which leaves a valid corridor of one polygon, finding no open
        // polygon to stand on invalidates it.
        CHECK(!f.Agent(agent).corridor.isPathValid());
        CHECK_EQUAL(int(kAgentStateIdle), int(f.Agent(agent).state));
        CHECK(f.Agent(agent).flags & kAgentNeedsRepath);
        // With nowhere to move to, the agent is left where it stood.
        CHECK_CLOSE(0.5F, f.Agent(agent).position[0], 1e-6F);
    }

    TEST(RepathTrigger_MarksInvalidPathsAndPartialStaleOnesAtTheirEnd)
    {
        struct Case
        {
            const char* name;
            bool hasTarget;
            uint8_t updateFlags;
            uint8_t state;
            bool valid, partial, stale;
            float cornerDistance;
            uint8_t cornerFlags;
            bool expected;
        };
        // A partial path triggers only when it is stale, the first corner is its end and that
        // corner is nearer than the radius: 0.4 does, 0.5 does not. An invalid path triggers at a
        // distance of 3, but needs a destination, auto repath and an agent that is not on a link.
        const Case cases[] = {
            {"invalid", true, kUpdateAutoRepath, kAgentStateWalking, false, false, false, 3.0F, 0, true},
            {"invalid without auto repath", true, 0, kAgentStateWalking, false, false, false, 3.0F, 0, false},
            {"invalid without destination", false, kUpdateAutoRepath, kAgentStateWalking, false, false, false, 3.0F, 0,
             false},
            {"invalid while crossing a link", true, kUpdateAutoRepath, kAgentStateOffMeshLink, false, false, false, 3.0F,
             0, false},
            {"partial stale inside the radius", true, kUpdateAutoRepath, kAgentStateWalking, true, true, true, 0.4F,
             kStraightPathEnd, true},
            {"partial stale at the radius", true, kUpdateAutoRepath, kAgentStateWalking, true, true, true, 0.5F,
             kStraightPathEnd, false},
            {"partial stale, first corner not the end", true, kUpdateAutoRepath, kAgentStateWalking, true, true, true,
             0.4F, 0, false},
            {"partial fresh", true, kUpdateAutoRepath, kAgentStateWalking, true, true, false, 0.4F, kStraightPathEnd,
             false},
            {"complete stale", true, kUpdateAutoRepath, kAgentStateWalking, true, false, true, 0.4F, kStraightPathEnd,
             false},
        };
        PathFixture f;
        REQUIRE CHECK(f.initialised);
        const dtCrowdHandle agent = f.AddWalker();
        for (const Case& c : cases)
        {
            // One agent serves all cases, so Walk first gives it a fresh corridor, also after a
            // case that invalidated the last one.
            f.Walk(agent, Along(2, 0, 4), 2.5F, 0.5F);
            dtCrowdAgent& a = f.Agent(agent);
            a.params.updateFlags = c.updateFlags;
            a.state = c.state;
            // Assigned and not added, so a repath flag raised by the previous case is cleared. The
            // cast is there because | yields an int.
            a.flags = (uint8_t)(kAgentActive | (c.hasTarget ? kAgentHasTarget : 0));
            if (!c.valid)
                a.corridor.invalidate();
            // Set after invalidate, so the row's values are the ones that the trigger sees.
            a.corridor.SetPathPartial(c.partial);
            a.corridor.SetPathStale(c.stale);
            a.cornerCount = 1;
            a.cornerFlags[0] = c.cornerFlags;
            // The corner lies along x from 2.5. Both 2.5 and 0.5 are exact in binary, so the case
            // at the radius tests true equality without rounding.
            dtVset(a.cornerPositions[0], a.position[0] + c.cornerDistance, 0.0F, a.position[2]);
            TriggerAgentRepath(a);
            if (((a.flags & kAgentNeedsRepath) != 0) != c.expected)
                CHECK_EQUAL(std::string("as expected"), std::string(c.name));
        }
    }

    TEST(UpdateAgentPaths_TouchesOnlyTheSliceAndNotAgentsOnLinks)
    {
        // All three agents will stand in shut cells, so validating one of them would visibly move
        // it.
        PathFixture f({{0, 0}, {5, 0}, {10, 0}});
        REQUIRE CHECK(f.initialised);
        const dtCrowdHandle inSlice = f.AddWalker();
        const dtCrowdHandle outside = f.AddWalker();
        const dtCrowdHandle onLink = f.AddWalker();
        f.Walk(inSlice, Along(0, 0, 4), 0.3F, 0.5F);
        f.Walk(outside, Along(5, 0, 4), 5.3F, 0.5F);
        f.Walk(onLink, Along(10, 0, 4), 10.3F, 0.5F);
        f.Agent(onLink).state = kAgentStateOffMeshLink;
        // An invalid path would normally ask for a repath, so an unset flag at the end shows that
        // the agent on the link was passed over.
        f.Agent(onLink).corridor.invalidate();

        // The ids are agent slots, not positions in this list. The second agent is active in the
        // crowd but left out of the slice.
        const int ids[] = {inSlice.index, onLink.index};
        UpdateCrowdInfo slice;
        // Stepping back by the agent's own index gives slot 0, the base that the ids count from;
        // the filter pointer below is derived in the same way.
        slice.agents = &f.Agent(inSlice) - inSlice.index;
        slice.activeAgents = ids;
        slice.activeAgentCount = 2;
        UpdateAgentPaths(slice, f.crowd.getAgentFilter(inSlice.index) - inSlice.index, f.crowd.getQueryExtents(), gMTNavMeshQuery[0]);

        // The nearest open cell is (0, 1), whose edge is at z = 1. The agent outside the slice has
        // the same layout five cells over and stays at 0.5.
        CHECK_CLOSE(1.0F, f.Agent(inSlice).position[2], 1e-4F);
        CHECK_EQUAL(0.5F, f.Agent(outside).position[2]);
        CHECK(f.Refs(Along(5, 0, 4)) == f.Corridor(outside));
        CHECK_EQUAL(0.5F, f.Agent(onLink).position[2]);
        CHECK_EQUAL(0, f.Agent(onLink).flags & kAgentNeedsRepath);
    }
}
