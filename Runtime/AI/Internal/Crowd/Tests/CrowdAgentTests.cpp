/*
 * Checks how a crowd manages its agent and obstacle slots: creation, growth, reuse, removal in the
 * middle of a search, and the path and link state hung on an agent. Most tests run on a fixture
 * whose crowd starts with four agent and four obstacle slots on a mesh addressed through Cell(x,
 * z). They set the state they need by direct writes or through dtCrowdTestAccess, then call one
 * crowd method and read the result back. The allocation test sends navigation memory through
 * counted hooks that share one budget, so a chosen allocation can be made to fail.
 */
#include "Runtime/AI/Internal/Crowd/Crowd.h"
#include "Runtime/AI/Internal/Crowd/ProximityGrid.h"
#include "Runtime/AI/Internal/Crowd/Tests/CrowdTestFixture.h"
#include "Runtime/AI/Internal/HeightMesh/HeightMeshQuery.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshAlloc.h"
#include "Runtime/AI/Internal/NavMesh/testing/NavTileBuilder.h"

#include <UnitTest++/UnitTest++.h>

#include <climits>
#include <cstdlib>

// Puts an agent's request in the state the crowd's update leaves it in when
// its search is running, without running the update.
struct dtCrowdTestAccess
{
    // Appends the agent and keeps the id the path queue returns, because removal has to find both
    // the queue entry and the running search. The queue needs a free entry beforehand, as its size
    // is raised unconditionally.
    static void StartSearch(dtCrowd& crowd, int agent, dtRef from, dtRef to, const float* a, const float* b)
    {
        crowd.m_moveRequestQueue[crowd.m_moveRequestQueueSize++] = agent;
        crowd.m_agents[agent].targetState = kTargetWaitingForPath;
        crowd.m_agents[agent].flags |= kAgentRequestPending;
        crowd.m_pathQueueRequest = crowd.m_pathQueue.request(from, to, a, b, &crowd.m_agentFilters[agent], false);
    }
    // Leaves the agent waiting its turn: queued and requesting, but with no search and no pending
    // flag, unlike StartSearch.
    static void Queue(dtCrowd& crowd, int agent)
    {
        crowd.m_moveRequestQueue[crowd.m_moveRequestQueueSize++] = agent;
        crowd.m_agents[agent].targetState = kTargetRequesting;
    }
    static uint32_t CurrentRequest(const dtCrowd& crowd) { return crowd.m_pathQueueRequest; }
};

namespace
{
    using crowdtest::AgentParams;
    using crowdtest::CrowdFixture;

    // Successful requests still permitted. INT_MAX stands for no limit in practice.
    int sAllocationsLeft = INT_MAX;
    void* CountedAlloc(int size)
    {
        // A refusal does not lower the count, so once it reaches zero each later request fails
        // too, until a test raises it again.
        if (sAllocationsLeft <= 0)
            return nullptr;
        --sAllocationsLeft;
        return std::malloc((size_t)size);
    }
    void CountedFree(void* memory)
    {
        std::free(memory);
    }

    // Draws on the same budget as CountedAlloc. A refusal leaves the old block allocated and
    // unchanged, as realloc itself does on failure.
    void* CountedRealloc(void* memory, int size)
    {
        if (sAllocationsLeft <= 0)
            return nullptr;
        --sAllocationsLeft;
        return std::realloc(memory, (size_t)size);
    }

    // Every navigation allocation through malloc, with a budget the test
    // sets; installed before the crowd exists and removed after it is gone.
    struct CountedAllocations
    {
        // The same pair of functions fills both allocate and free slots, so one counter covers
        // them all.
        CountedAllocations() { dtAllocSetCustom(CountedAlloc, CountedFree, CountedAlloc, CountedFree, CountedRealloc); }
        ~CountedAllocations()
        {
            // The budget goes back to unlimited along with the hooks, so a test that ends early
            // cannot starve the next one.
            dtAllocSetCustom(nullptr, nullptr, nullptr, nullptr, nullptr);
            sAllocationsLeft = INT_MAX;
        }
    };

    // Bases are constructed left to right and destroyed in reverse, which is what puts the hooks
    // around the crowd's lifetime. Swapping them would allocate blocks with one set of functions
    // and free them with another.
    struct CountedCrowdFixture : CountedAllocations, CrowdFixture
    {
    };
}

SUITE(CrowdAgentTests)
{
    TEST(Init_OfZeroFails)
    {
        dtCrowd crowd;
        CHECK(!crowd.init(0));
        // A refused init leaves the object usable for another attempt. The single argument sizes
        // both agents and obstacles.
        CHECK(crowd.init(1));
        CHECK_EQUAL(1, crowd.getAgentCount());
        CHECK_EQUAL(1, crowd.getObstacleCount());
    }

    TEST(GrowCapacity_DoublesAndSaturates)
    {
        // Each pair is a capacity and its successor. Zero must still grow, hence 1. INT_MAX / 2 -
        // 1 doubles exactly to INT_MAX - 3, while from INT_MAX / 2 upwards the result is pinned to
        // INT_MAX instead of overflowing.
        const int cases[][2] = {{0, 1}, {1, 2}, {4, 8}, {INT_MAX / 2 - 1, INT_MAX - 3}, {INT_MAX / 2, INT_MAX}, {INT_MAX, INT_MAX}};
        for (const auto& c : cases)
            CHECK_EQUAL(c[1], dtCrowdGrowCapacity(c[0]));
    }

    TEST(Init_SetsTheAvoidanceSets)
    {
        dtCrowd crowd;
        REQUIRE CHECK(crowd.init(4));
        CHECK_EQUAL(2.0F, crowd.avoidancePredictionTime);
        CHECK_EQUAL(100, crowd.pathfindingIterationsPerFrame);
        for (int set = 0; set < kCrowdAvoidanceSets; ++set)
        {
            const dtObstacleAvoidanceParams* p = crowd.getObstacleAvoidanceParams(set);
            // REQUIRE ends the test when the check fails, so the null pointer is not dereferenced
            // below.
            REQUIRE CHECK(p != nullptr);
            CHECK_EQUAL(0.7F, p->desiredVelocityBias);
            CHECK_EQUAL(0.2F, p->desiredVelocityWeight);
            CHECK_EQUAL(0.1F, p->currentVelocityWeight);
            CHECK_EQUAL(2.0F, p->impactTimeWeight);
            CHECK_EQUAL(7, (int)p->sampleDirections);
            CHECK_EQUAL(3, (int)p->sampleRings);
            CHECK_EQUAL(3, (int)p->refineIterations);
        }
        // An index past the last set yields null, not a neighbouring set.
        CHECK(crowd.getObstacleAvoidanceParams(5) == nullptr);
        // All 32 bits are set, so the default filter starts by including every area.
        CHECK_EQUAL(0xFFFFFFFFu, crowd.getDefaultFilter().getIncludeFlags());
    }

    TEST_FIXTURE(CrowdFixture, JobQueries_BelongToTheCrowdThatMadeThem)
    {
        REQUIRE CHECK(initialised);
        for (const dtNavMeshQuery* query : gMTNavMeshQuery)
            REQUIRE CHECK(query != nullptr && query->getAttachedNavMesh() == holder.mesh);
        {
            // The inner scopes matter: each crowd must be destroyed before the check that follows
            // it. This one never had a mesh set, so its destruction must leave the shared queries
            // in place.
            dtCrowd unbound;
            unbound.init(1);
        }
        CHECK(gMTNavMeshQuery[15] != nullptr);
        {
            dtCrowd bound;
            // This crowd does bind the mesh, so destroying it takes the shared queries down.
            bound.init(1);
            CHECK(bound.setNavMesh(holder.mesh, &heights, 1.0F, 64));
        }
        CHECK(gMTNavMeshQuery[0] == nullptr);
    }

    TEST_FIXTURE(CrowdFixture, AddAgent_AFifthGrowsTheSlotsAndTheGrid)
    {
        REQUIRE CHECK(initialised);
        // The grid holds eight items for each agent and obstacle slot: (4 + 4) * 8 = 64. The fifth
        // agent doubles the agent slots to 8, giving (4 + 8) * 8 = 96.
        CHECK_EQUAL((4 + 4) * 8, crowd.getGrid()->getPoolSize());
        dtCrowdHandle handles[5];
        for (int i = 0; i < 5; ++i)
        {
            // The x values 1.5, 3.5, 5.5, 7.5 and 9.5 put each agent in a cell of its own. The
            // height of 0.3 is deliberately off the surface.
            handles[i] = Add(1.5F + 2 * i, 0.3F, 1.5F);
            CHECK_EQUAL(i, handles[i].index);
        }
        CHECK_EQUAL(8, crowd.getAgentCount());
        CHECK_EQUAL((4 + 8) * 8, crowd.getGrid()->getPoolSize());
        for (int i = 0; i < 5; ++i)
        {
            const dtCrowdAgent* agent = crowd.getAgent(handles[i]);
            REQUIRE CHECK(agent != nullptr);
            CHECK_EQUAL((int)kAgentActive, (int)agent->flags);
            CHECK_EQUAL(1.5F + 2 * i, agent->position[0]);
            // Snapped onto the mesh surface.
            CHECK_EQUAL(0.0F, agent->position[1]);
            // A fresh agent holds -1, which no real path length can equal.
            CHECK_EQUAL(-1.0F, agent->remainingDistance);
            CHECK_EQUAL(Cell(1 + 2 * i, 1), agent->corridor.getFirstPoly());
        }
    }

    TEST_FIXTURE(CrowdFixture, AddAgent_BeyondTheQueryExtentsIsRefused)
    {
        struct Case
        {
            float x, y, z;
            bool added;
        };
        // The pairs straddle the search reach on two sides: 21.9 in z is taken and 22.5 is not,
        // -1.9 in x is taken and -2.5 is not. The first case is off only in height.
        const Case cases[] = {
            {5, 1.4F, 5, true},
            {5, 0, 21.9F, true},
            {5, 0, 22.5F, false},
            {-1.9F, 0, 5, true},
            {-2.5F, 0, 5, false},
        };
        for (const Case& c : cases)
        {
            const dtCrowdHandle handle = Add(c.x, c.y, c.z);
            CHECK_EQUAL(c.added, handle.IsValid());
            if (!c.added)
                CHECK_EQUAL(-1, handle.index);
        }
    }

    TEST_FIXTURE(CrowdFixture, RemoveAgent_FreesTheSlotForReuse)
    {
        dtCrowdHandle a = Add(1.5F, 0, 1.5F);
        dtCrowdHandle b = Add(3.5F, 0, 1.5F);
        // removeAgent resets the handle it is given, so a copy is passed and the original can
        // still look at the emptied slot.
        dtCrowdHandle removed = a;
        crowd.removeAgent(removed);
        CHECK_EQUAL(-1, removed.index);
        CHECK_EQUAL(0, (int)crowd.getAgent(a)->flags);
        CHECK_EQUAL(0, crowd.getAgent(a)->corridor.getPathCapacity());
        const dtCrowdHandle c = Add(5.5F, 0, 1.5F);
        // The freed slot 0 is taken before slots 2 and 3, which were never used.
        CHECK_EQUAL(a.index, c.index);
        // The other agent is untouched by the removal and the reuse: 3.5 + 2 = 5.5.
        CHECK_EQUAL(5.5F, crowd.getAgent(b)->position[0] + 2.0F);
    }

    TEST_FIXTURE(CrowdFixture, RemoveAgent_BeingSearchedClearsTheQueue)
    {
        dtCrowdHandle searched = Add(1.5F, 0, 1.5F);
        const dtCrowdHandle waiting = Add(3.5F, 0, 1.5F);
        const float a[3] = {1.5F, 0, 1.5F}, b[3] = {18.5F, 0, 18.5F};
        // The searched agent sits at the front of the queue with the other one behind it.
        dtCrowdTestAccess::StartSearch(crowd, searched.index, Cell(1, 1), Cell(18, 18), a, b);
        dtCrowdTestAccess::Queue(crowd, waiting.index);
        REQUIRE CHECK(crowd.getPathQueue().getHeldRequest() != 0);
        crowd.removeAgent(searched);
        CHECK_EQUAL(0u, crowd.getPathQueue().getHeldRequest());
        // Both the path queue's id and the crowd's copy must go to zero. A leftover id would tie a
        // search to a slot that another agent may take next.
        CHECK_EQUAL(0u, dtCrowdTestAccess::CurrentRequest(crowd));
        REQUIRE CHECK_EQUAL(1, crowd.getMoveRequestCount());
        CHECK_EQUAL(waiting.index, crowd.getMoveRequestQueue()[0]);

        // A queued agent that is not being searched leaves the search alone.
        dtCrowdHandle other = Add(5.5F, 0, 1.5F);
        dtCrowdTestAccess::StartSearch(crowd, other.index, Cell(5, 1), Cell(18, 18), a, b);
        // The handle is const and removeAgent writes to its argument, hence the copy.
        dtCrowdHandle queued = waiting;
        crowd.removeAgent(queued);
        CHECK(crowd.getPathQueue().getHeldRequest() != 0);
        CHECK_EQUAL(1, crowd.getMoveRequestCount());
    }

    TEST_FIXTURE(CountedCrowdFixture, ReserveAgents_AFailedAllocationChangesNothing)
    {
        CrowdFixture& f = *this;
        REQUIRE CHECK(f.initialised);
        dtCrowdHandle handles[4];
        for (int i = 0; i < 4; ++i)
            handles[i] = f.Add(1.5F + 2 * i, 0, 1.5F);
        // An unchanged address shows that the agent array was not replaced by a failed growth.
        const dtCrowdAgent* before = f.crowd.getAgent(handles[3]);
        const dtProximityGrid* grid = f.crowd.getGrid();
        // Each of the five new arrays in turn fails.
        for (int budget = 0; budget < 5; ++budget)
        {
            // Budget 0 fails the first array and budget 4 the fifth, so every partial state has to
            // be rolled back.
            sAllocationsLeft = budget;
            CHECK(!f.crowd.ReserveAgents(8));
            sAllocationsLeft = INT_MAX;
            CHECK_EQUAL(4, f.crowd.getAgentCount());
            CHECK(f.crowd.getAgent(handles[3]) == before);
            CHECK(f.crowd.getGrid() == grid);
        }
        // A fifth agent cannot be added either; the crowd stays whole.
        sAllocationsLeft = 2;
        // Adding needs a growth to eight slots, which runs out at the third array, so the add
        // itself reports index -1.
        const dtCrowdHandle refused = f.Add(11.5F, 0, 1.5F);
        sAllocationsLeft = INT_MAX;
        CHECK_EQUAL(-1, refused.index);
        CHECK_EQUAL(4, f.crowd.getAgentCount());
        for (int i = 0; i < 4; ++i)
            CHECK_EQUAL(1.5F + 2 * i, f.crowd.getAgent(handles[i])->position[0]);
        // The arrays fit but the new grid does not: the old grid stays.
        sAllocationsLeft = 5;
        // Five allocations pay for the arrays and the grid's is refused. This still counts as
        // success: the crowd has five slots and keeps the 64-item grid.
        CHECK(f.crowd.ReserveAgents(5));
        sAllocationsLeft = INT_MAX;
        CHECK_EQUAL(5, f.crowd.getAgentCount());
        CHECK(f.crowd.getGrid() == grid);
        CHECK_EQUAL((4 + 4) * 8, grid->getPoolSize());
        // Sizes past the allocator's limit are refused the same way.
        CHECK(!f.crowd.ReserveAgents(INT_MAX));
        CHECK_EQUAL(5, f.crowd.getAgentCount());
        CHECK(f.crowd.ReserveAgents(8));
        CHECK_EQUAL(8, f.crowd.getAgentCount());
        // Growth carries the live agents over, corridor included: agent 3 is still at 7.5 in cell
        // (7, 1).
        CHECK_EQUAL(1.5F + 2 * 3, f.crowd.getAgent(handles[3])->position[0]);
        CHECK_EQUAL(f.Cell(7, 1), f.crowd.getAgent(handles[3])->corridor.getFirstPoly());
    }

    TEST_FIXTURE(CrowdFixture, Obstacles_GrowReuseAndKeepWorldExtents)
    {
        dtCrowdHandle handles[5];
        for (int i = 0; i < 5; ++i)
            REQUIRE CHECK(crowd.AddObstacle(handles[i]));
        CHECK_EQUAL(8, crowd.getObstacleCount());
        // The fifth obstacle doubles the obstacle slots from 4 to 8, so the pool becomes (8 + 4) *
        // 8 = 96.
        CHECK_EQUAL((8 + 4) * 8, crowd.getGrid()->getPoolSize());
        CHECK_EQUAL((int)kObstacleShapeCylinder, crowd.GetObstacle(handles[4])->shape);

        const float half[3] = {1, 2, 3};
        // A quarter turn about y: the box's own x axis points along world z and its z axis along
        // negative world x. The half sizes 1 and 3 therefore trade places, and the sign must not
        // reach the extents.
        const float x[3] = {0, 0, 1}, y[3] = {0, 1, 0}, z[3] = {-1, 0, 0};
        crowd.SetObstacleBox(handles[1], half, x, y, z);
        const dtCrowdObstacle* box = crowd.GetObstacle(handles[1]);
        CHECK_EQUAL((int)kObstacleShapeBox, box->shape);
        CHECK_EQUAL(3.0F, box->worldExtents[0]);
        CHECK_EQUAL(1.0F, box->worldExtents[2]);

        dtCrowdHandle removed = handles[2];
        crowd.RemoveObstacle(removed);
        CHECK_EQUAL(-1, removed.index);
        CHECK_EQUAL((int)kObstacleShapeNone, crowd.GetObstacle(handles[2])->shape);
        dtCrowdHandle again;
        REQUIRE CHECK(crowd.AddObstacle(again));
        // The freed slot 2 is reused before the unused slots 5 to 7.
        CHECK_EQUAL(2, again.index);
    }

    TEST_FIXTURE(CrowdFixture, Neighbours_NeverReportObstacles)
    {
        const dtCrowdHandle a = Add(1.5F, 0, 1.5F);
        Add(3.5F, 0, 1.5F);
        dtCrowdHandle obstacle;
        crowd.AddObstacle(obstacle);
        // Proximity indices number the active agents first and the active obstacles after them, so
        // both lists must be current. Here 0 and 1 are agents and 2 is the obstacle.
        crowd.UpdateActiveAgentIDs();
        crowd.UpdateActiveObstacleIDs();
        REQUIRE CHECK_EQUAL(2, crowd.getActiveAgentCount());
        REQUIRE CHECK_EQUAL(1, crowd.getActiveObstacleCount());
        dtCrowdAgent* agent = crowd.getAgent(a);
        agent->neighbours[0] = {2, 0.1F}; // the obstacle's proximity index
        agent->neighbours[1] = {1, 0.2F};
        agent->neighbourCount = 2;
        dtCrowdHandle out[4];
        // The obstacle is listed first, so it must be skipped without ending the scan or taking up
        // an output entry.
        REQUIRE CHECK_EQUAL(1, crowd.getAgentNeighbours(a, out, 4));
        CHECK_EQUAL(1, out[0].index);
        CHECK(crowd.getAgentFromProximityIndex(2) == nullptr);
        CHECK(crowd.getObstacleFromProximityIndex(2) == crowd.GetObstacle(obstacle));
        CHECK(crowd.getObstacleFromProximityIndex(1) == nullptr);
    }

    TEST_FIXTURE(CrowdFixture, Paths_KnownLengthAndStaleness)
    {
        const dtCrowdHandle handle = Add(1.5F, 0, 1.5F);
        dtCrowdAgent* agent = crowd.getAgent(handle);
        // One polygon, target where the agent stands.
        CHECK_EQUAL(0.0F, crowd.CalculateRemainingPath(handle));
        // A corridor of one polygon does not count as a path.
        CHECK(!crowd.hasPath(handle.index));

        const dtRef path[3] = {Cell(1, 1), Cell(2, 1), Cell(3, 1)};
        const float target[3] = {3.5F, 0, 1.5F};
        agent->corridor.setCorridor(target, crowd.getNavMeshQuery(), path, 3, false);
        CHECK(crowd.hasPath(handle.index));
        // The straight run from x = 1.5 to x = 3.5 gives 2.
        CHECK_CLOSE(2.0F, crowd.CalculateRemainingPath(handle), 1e-4F);
        CHECK(!agent->corridor.isPathStale());

        // A changed area mask marks the path stale.
        dtCrowdAgentParams params = AgentParams();
        params.areaMask = 1;
        crowd.updateAgentParameters(handle, &params);
        CHECK_EQUAL(1u, crowd.getAgentFilter(handle.index)->getIncludeFlags());
        CHECK(agent->corridor.isPathStale());

        // A cost change on an agent marks it; the same cost again does not.
        agent->corridor.SetPathStale(false);
        // The cost of area 3 is already 1, so setting it again must not mark the path.
        crowd.updateAgentFilterCost(handle.index, 3, 1.0F);
        CHECK(!agent->corridor.isPathStale());
        // Changing the cost on the crowd reaches both the default filter and the agents' own
        // filters.
        crowd.UpdateFilterCost(3, 2.5F);
        CHECK(agent->corridor.isPathStale());
        CHECK_EQUAL(2.5F, crowd.getDefaultFilter().getAreaCost(3));
    }

    TEST_FIXTURE(CrowdFixture, OffMeshLinks_OccupyAndComplete)
    {
        const dtCrowdHandle handle = Add(1.5F, 0, 1.5F);
        // An arbitrary reference that is only stored and compared. A nonzero polyRef is enough to
        // treat the agent as being on a link.
        const dtRef link = 0x1234;
        dtCrowdAgentAnimation* anim = crowd.getAgentAnimation(handle);
        anim->polyRef = link;
        anim->endPosition[0] = 9.0F;
        crowd.OccupyRef(link);
        CHECK(crowd.IsRefOccupied(link));
        // The corridor still has one polygon, so the link alone makes this true.
        CHECK(crowd.hasPath(handle.index));
        // The length left is reported as infinite during a link, and steering aims at the link's
        // end point.
        CHECK_EQUAL(std::numeric_limits<float>::infinity(), crowd.CalculateRemainingPath(handle));
        float steer[3];
        crowd.getSteerTarget(handle, steer);
        CHECK_EQUAL(9.0F, steer[0]);
        // Completion undoes everything at once: it releases the reference, clears the animation,
        // returns the agent to walking and puts it at the end point.
        crowd.completeOffMeshLink(handle.index, true);
        CHECK(!crowd.IsRefOccupied(link));
        CHECK_EQUAL(0u, anim->polyRef);
        CHECK_EQUAL((int)kAgentStateWalking, (int)crowd.getAgent(handle)->state);
        CHECK_EQUAL(9.0F, crowd.getAgent(handle)->position[0]);
    }
}
