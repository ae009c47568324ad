/*
 * Checks how the crowd finds what an agent must look out for: the swept bounds of an item, the
 * grid built from such bounds, the short neighbour list drawn from that grid, and the nearby
 * walls. The fixture tests write velocities, priorities and radii straight into the crowd's agents
 * and then call Prepare, which must follow those writes for the grid to reflect them. Grid items
 * and neighbour entries share one numbering, active agents first from 0 and active obstacles after
 * them. Expected values rest on the shared agent parameters and a prediction time of 2.
 */
#include "Runtime/AI/Internal/Crowd/CrowdProximity.h"
#include "Runtime/AI/Internal/Crowd/ProximityGrid.h"
#include "Runtime/AI/Internal/Crowd/Tests/CrowdTestFixture.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"

#include <UnitTest++/UnitTest++.h>

#include <string>
#include <vector>

namespace
{
    // The rows serve as the box's three axes, so its extents stay along world x, y and z.
    const float kIdentity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    struct ProximityFixture : crowdtest::CrowdFixture
    {
        // Adds the agent at height 0, on the flat surface, and sets the wanted height afterwards,
        // so a test can lift an agent to 2.5 and still get a valid handle. An invalid handle is
        // passed back as it is; check it before giving it to Agent, which dereferences without a
        // test.
        dtCrowdHandle AddAgent(float x, float y, float z, uint8_t priority = 0)
        {
            dtCrowdAgentParams params = crowdtest::AgentParams();
            params.avoidancePriority = priority;
            const dtCrowdHandle handle = Add(x, 0, z, params);
            // Placed exactly, even off the surface.
            if (handle.IsValid())
                dtVset(Agent(handle).position, x, y, z);
            return handle;
        }

        dtCrowdAgent& Agent(const dtCrowdHandle& handle) { return *crowd.getAgent(handle); }

        // An unrotated box obstacle; returns its world extents.
        const float* AddBox(float ex, float ey, float ez, float x, float z, float vz)
        {
            dtCrowdHandle obstacle;
            if (!crowd.AddObstacle(obstacle))
                return nullptr;
            const float extents[3] = {ex, ey, ez};
            crowd.SetObstacleBox(obstacle, extents, kIdentity[0], kIdentity[1], kIdentity[2]);
            const float centre[3] = {x, 0.0F, z};
            const float velocity[3] = {0.0F, 0.0F, vz};
            crowd.SetObstaclePositionAndVelocity(obstacle, centre, velocity);
            // The result points into the crowd's obstacle rather than to a copy, and is null when
            // no obstacle could be added.
            return crowd.GetObstacle(obstacle)->worldExtents;
        }

        // Rebuilds the lists and the grid as the update does before the
        // neighbour phase, and returns what that phase reads.
        ReadonlyCrowdInfo Prepare()
        {
            // The view returned below takes its ids and counts from the active lists, so they are
            // refreshed first; an agent added since the last refresh would be left out.
            crowd.UpdateActiveAgentIDs();
            crowd.UpdateActiveObstacleIDs();
            crowd.UpdateProximityGrid();
            return crowdtest::ReadonlyView(crowd);
        }

        UpdateCrowdInfo All() { return crowdtest::AllAgents(crowd); }
    };

}

SUITE(CrowdProximityTests)
{
    // The bounds are ordered minimum x, minimum z, maximum x, maximum z, and grow only towards the
    // side the item moves to. Going forward, x runs from 1 - 0.5 = 0.5 to 1 + 2 * 1.5 + 0.5 = 4.5;
    // going back, from 1 - 3 - 0.5 = -2.5 to 1.5. The y values 5 and 9 must leave no trace. The
    // numbers are exact in binary, so plain equality works.
    TEST(CalculateRangeBounds_CoversTheSweptFootprint)
    {
        const float position[3] = {1.0F, 5.0F, 2.0F};
        const float half[3] = {0.5F, 9.0F, 0.25F};
        const float forward[3] = {2.0F, 0.0F, 1.0F};
        const float back[3] = {-2.0F, 0.0F, -1.0F};
        float bounds[4];
        CalculateRangeBounds(1.5F, bounds, position, forward, half);
        CHECK_EQUAL(0.5F, bounds[0]);
        CHECK_EQUAL(1.75F, bounds[1]);
        CHECK_EQUAL(4.5F, bounds[2]);
        CHECK_EQUAL(3.75F, bounds[3]);
        CalculateRangeBounds(1.5F, bounds, position, back, half);
        CHECK_EQUAL(-2.5F, bounds[0]);
        CHECK_EQUAL(0.25F, bounds[1]);
        CHECK_EQUAL(1.5F, bounds[2]);
        CHECK_EQUAL(2.25F, bounds[3]);
    }

    TEST_FIXTURE(ProximityFixture, ProximityGrid_CellsAreTheMeanSweptSizeAndHoldEveryItem)
    {
        REQUIRE CHECK(initialised);
        // An empty crowd has no mean to take, and its cells must come out as 1 by 1.
        Prepare();
        float cell[2];
        crowd.getGrid()->getCellSize(cell);
        CHECK_EQUAL(1.0F, cell[0]);
        CHECK_EQUAL(1.0F, cell[1]);

        const dtCrowdHandle a = AddAgent(3.5F, 0, 3.5F);
        const dtCrowdHandle b = AddAgent(12.5F, 0, 12.5F);
        // The sweep is speed times prediction time: 2 * 2 = 4 units along x for a, and 3 * 2 = 6
        // along z for b, whose negative direction must not shrink its width.
        dtVset(Agent(a).velocity, 2.0F, 0.0F, 0.0F);
        dtVset(Agent(b).velocity, 0.0F, 0.0F, -3.0F);
        const float* world = AddBox(1.5F, 1.0F, 2.5F, 8.0F, 16.0F, 0.0F);
        REQUIRE CHECK(world != nullptr);
        Prepare();
        // Prediction time 2: agent widths 1 + 4 and 1 along x, 1 and 1 + 6
        // along z, and the obstacle's full extents.
        crowd.getGrid()->getCellSize(cell);
        CHECK_CLOSE((5.0F + 1.0F + 2.0F * world[0]) / 3.0F, cell[0], 1e-5F);
        CHECK_CLOSE((1.0F + 7.0F + 2.0F * world[2]) / 3.0F, cell[1], 1e-5F);

        // Agents a and b are items 0 and 1, which makes the obstacle item 2. Each query box
        // surrounds the spot where one item stands and must return that item alone.
        uint16_t ids[8];
        const float nearB[4] = {12.0F, 12.0F, 13.0F, 13.0F};
        REQUIRE CHECK_EQUAL(1, crowd.getGrid()->queryItems(nearB, ids, 8));
        CHECK_EQUAL(1, ids[0]);
        const float nearObstacle[4] = {7.5F, 15.5F, 8.5F, 16.5F};
        REQUIRE CHECK_EQUAL(1, crowd.getGrid()->queryItems(nearObstacle, ids, 8));
        CHECK_EQUAL(2, ids[0]);
    }

    TEST_FIXTURE(ProximityFixture, ProximityGrid_CellsAreAtLeastOneUnit)
    {
        REQUIRE CHECK(initialised);
        const dtCrowdHandle a = AddAgent(3.5F, 0, 3.5F);
        // A radius of 0.1 makes the mean width 0.2, which the grid has to raise to 1.
        Agent(a).params.radius = 0.1F;
        Prepare();
        float cell[2];
        crowd.getGrid()->getCellSize(cell);
        CHECK_EQUAL(1.0F, cell[0]);
        CHECK_EQUAL(1.0F, cell[1]);
    }

    // The cases sit close to the limits. Behind a moving agent, 0.9 is within the summed radii of
    // 1 and 1.1 is not. At height 2 the other just touches the agent's top and still counts, while
    // at -2.5 its own top is at -0.5, below the agent's feet. At 13.2 the gap of 8.2 - 1 = 7.2
    // takes 7.2 / 3.5 = 2.06 seconds, just over the prediction time.
    TEST(Neighbours_KeepOnlyItemsTheAgentCouldMeetSoon)
    {
        struct Case
        {
            const char* name;
            float x, y, z;
            uint8_t priority;
            // The x of the agent's desired velocity. At zero the agent has no heading, so an item
            // at lower x is not dropped as being behind.
            float headingX;
            bool kept;
        };
        // The agent stands at (5, 0, 5) with priority 50, radius 0.5,
        // height 2 and top speed 3.5; prediction time 2.
        const Case cases[] = {
            {"ahead", 7.0F, 0.0F, 5.0F, 50, 0.0F, true},
            {"more important", 7.0F, 0.0F, 5.0F, 80, 0.0F, true},
            {"less important", 7.0F, 0.0F, 5.0F, 10, 0.0F, false},
            {"standing on its head", 7.0F, 2.0F, 5.0F, 50, 0.0F, true},
            {"wholly above", 7.0F, 2.5F, 5.0F, 50, 0.0F, false},
            {"wholly below", 7.0F, -2.5F, 5.0F, 50, 0.0F, false},
            {"just behind a moving agent", 4.1F, 0.0F, 5.0F, 50, 1.0F, true},
            {"behind a moving agent", 3.9F, 0.0F, 5.0F, 50, 1.0F, false},
            {"behind a still one", 3.9F, 0.0F, 5.0F, 50, 0.0F, true},
            {"met too late", 13.2F, 0.0F, 5.0F, 50, 0.0F, false},
        };
        for (const Case& c : cases)
        {
            // A fresh crowd for each case keeps the agents and lists of one case out of the next.
            ProximityFixture f;
            REQUIRE CHECK(f.initialised);
            const dtCrowdHandle agent = f.AddAgent(5.0F, 0.0F, 5.0F, 50);
            const dtCrowdHandle other = f.AddAgent(c.x, c.y, c.z, c.priority);
            REQUIRE CHECK(agent.IsValid() && other.IsValid());
            dtVset(f.Agent(agent).desiredVelocity, c.headingX, 0.0F, 0.0F);
            const ReadonlyCrowdInfo info = f.Prepare();
            CollectNeighbourObstacles(f.Agent(agent), info);
            // No case is called "as expected", so the check below fails whenever it is reached,
            // and its message names the broken case.
            if ((f.Agent(agent).neighbourCount == 1) != c.kept)
                CHECK_EQUAL(std::string("as expected"), std::string(c.name));
        }
    }

    // Even the farthest agent passes the time limit, at (7.8 - 1) / 3.5 = 1.94 seconds, so only
    // the length of the list removes four of them. They are added farthest first, so the order of
    // adding cannot pass for the order of contact.
    TEST_FIXTURE(ProximityFixture, Neighbours_AreTheEightSoonestInOrderWithTimesToContact)
    {
        REQUIRE CHECK(initialised);
        const dtCrowdHandle agent = AddAgent(2.0F, 0.0F, 2.0F);
        // Twelve others along x, 1.2 to 7.8 away: the nearest eight stay.
        for (int k = 11; k >= 0; --k)
            REQUIRE CHECK(AddAgent(3.2F + 0.6F * k, 0.0F, 2.0F).IsValid());
        const ReadonlyCrowdInfo info = Prepare();
        CollectNeighbourObstacles(Agent(agent), info);
        REQUIRE CHECK_EQUAL(8, Agent(agent).neighbourCount);
        for (int n = 0; n < 8; ++n)
        {
            const dtCrowdNeighbour& neighbour = Agent(agent).neighbours[n];
            // A neighbour holds a proximity index, not a handle, and has to be translated before
            // the agent can be read.
            const dtCrowdAgent* other = crowd.getAgentFromProximityIndex(neighbour.index);
            REQUIRE CHECK(other != nullptr);
            CHECK_CLOSE(1.2F + 0.6F * n, other->position[0] - 2.0F, 1e-4F);
            CHECK_CLOSE((0.2F + 0.6F * n) / 3.5F, neighbour.timeToContact, 1e-4F);
        }
    }

    // The others form a 10 by 10 lattice whose farthest corner is 0.71 away, less than the summed
    // radii of 1. All of them overlap the agent, hence the times of zero or less. The one at k =
    // 55 stands on the agent's own spot, give or take rounding, so a distance of about zero is
    // covered too.
    TEST_FIXTURE(ProximityFixture, Neighbours_FromAPackedCrowdStayWithinTheList)
    {
        REQUIRE CHECK(initialised);
        const dtCrowdHandle agent = AddAgent(10.0F, 0.0F, 10.0F);
        // A hundred others within a unit: more than one search looks at.
        for (int k = 0; k < 100; ++k)
            REQUIRE CHECK(AddAgent(9.5F + 0.1F * (k % 10), 0.0F, 9.5F + 0.1F * (k / 10)).IsValid());
        const ReadonlyCrowdInfo info = Prepare();
        CollectNeighbourObstacles(Agent(agent), info);
        REQUIRE CHECK_EQUAL(8, Agent(agent).neighbourCount);
        for (int n = 0; n < 8; ++n)
        {
            const int index = Agent(agent).neighbours[n].index;
            CHECK(index >= 0 && index <= 100);
            CHECK(Agent(agent).neighbours[n].timeToContact <= 0.0F);
        }
    }

    TEST_FIXTURE(ProximityFixture, Neighbours_IncludeObstaclesAfterTheAgents)
    {
        REQUIRE CHECK(initialised);
        const dtCrowdHandle agent = AddAgent(5.0F, 0.0F, 5.0F);
        // This agent, 14.1 away, is too far to be a neighbour. It takes index 1, so that the
        // obstacle's index of 2 shows the numbering going on after the agents.
        AddAgent(15.0F, 0.0F, 15.0F);
        const float* world = AddBox(0.3F, 1.0F, 0.4F, 8.0F, 5.0F, 1.5F);
        REQUIRE CHECK(world != nullptr);
        // The box is treated as a circle through its corners. Its speed is added to the agent's
        // top speed although it moves across the line between them: with extents of 0.3 and 0.4
        // the radius is 0.5 and the time (3 - 0.5 - 0.5) / (1.5 + 3.5) = 0.4 seconds.
        const float radius = std::sqrt(world[0] * world[0] + world[2] * world[2]);
        const ReadonlyCrowdInfo info = Prepare();
        CollectNeighbourObstacles(Agent(agent), info);
        REQUIRE CHECK_EQUAL(1, Agent(agent).neighbourCount);
        CHECK_EQUAL(2, Agent(agent).neighbours[0].index);
        CHECK_CLOSE((3.0F - radius - 0.5F) / (1.5F + 3.5F), Agent(agent).neighbours[0].timeToContact, 1e-4F);
    }

    TEST_FIXTURE(ProximityFixture, Proximity_SkipsAgentsOnLinksOrWithoutAvoidanceAndKeepsBoundaries)
    {
        REQUIRE CHECK(initialised);
        const dtCrowdHandle walker = AddAgent(0.5F, 0.0F, 0.5F);
        const dtCrowdHandle onLink = AddAgent(1.0F, 0.0F, 0.5F);
        const dtCrowdHandle plain = AddAgent(0.5F, 0.0F, 1.0F);
        Agent(onLink).state = kAgentStateOffMeshLink;
        Agent(plain).params.updateFlags = 0;
        // Leftover counts show that a skipped agent has its list emptied, not merely left alone.
        // The walker must still count both as neighbours.
        Agent(onLink).neighbourCount = 5;
        Agent(plain).neighbourCount = 5;
        const dtRef cells[3] = {Cell(0, 0), Cell(0, 1), Cell(0, 2)};
        const float target[3] = {0.5F, 0.0F, 2.5F};
        Agent(walker).corridor.setCorridor(target, crowd.getNavMeshQuery(), cells, 3, false);

        const ReadonlyCrowdInfo info = Prepare();
        UpdateAgentProximity(All(), info, gMTNavMeshQuery[0]);
        CHECK_EQUAL(2, Agent(walker).neighbourCount);
        CHECK_EQUAL(0, Agent(onLink).neighbourCount);
        CHECK_EQUAL(0, Agent(plain).neighbourCount);
        // The corner of the tile: walls on two sides.
        CHECK(Agent(walker).boundary.getSegmentCount() >= 2);
        CHECK_EQUAL(0.5F, Agent(walker).boundary.getCenter()[0]);

        // A corridor of one polygon has no boundary.
        Agent(walker).corridor.setCorridor(target, crowd.getNavMeshQuery(), cells, 1, false);
        // The view from before can be used again, because only the corridor has changed since
        // Prepare.
        UpdateAgentProximity(All(), info, gMTNavMeshQuery[0]);
        CHECK_EQUAL(0, Agent(walker).boundary.getSegmentCount());
    }
}
