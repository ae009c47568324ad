/*
 * Exercises the crowd's movement and velocity passes on a grid of one-unit cells. Each test writes
 * positions, states or distances straight into agents, runs a pass, and reads back what it left in
 * the position, corridor, corners or velocity. The passes reach agents through the crowd's list of
 * active ids, so that list has to be rebuilt after agents are added and before a pass runs.
 * Walking, idle and link-crossing agents are treated differently, which is why the tests set the
 * state by hand.
 */
#include "Runtime/AI/Internal/Crowd/CrowdMovement.h"
#include "Runtime/AI/Internal/Crowd/Tests/CrowdTestFixture.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>

namespace
{
    struct MovementFixture : crowdtest::CrowdFixture
    {
        // The handle must name an existing agent, because the pointer is dereferenced without a
        // check.
        dtCrowdAgent& Agent(const dtCrowdHandle& handle) { return *crowd.getAgent(handle); }

        // A walker from cell (0, 0) up the row to the centre of (0, 4).
        dtCrowdHandle AddWalker()
        {
            const dtCrowdHandle handle = Add(0.5F, 0, 0.5F);
            // The list begins with the cell the agent stands in, each cell borders the next, and
            // the last one holds the target.
            const dtRef cells[5] = {Cell(0, 0), Cell(0, 1), Cell(0, 2), Cell(0, 3), Cell(0, 4)};
            const float target[3] = {0.5F, 0.0F, 4.5F};
            Agent(handle).corridor.setCorridor(target, crowd.getNavMeshQuery(), cells, 5, false);
            // The state belongs to the agent and not to its corridor, so it is set separately. An
            // idle agent would lose all but one polygon in the next move.
            Agent(handle).state = kAgentStateWalking;
            return handle;
        }

        void Move()
        {
            // The ids and the count read below come from this rebuild; an agent added since the
            // last one would otherwise be missed.
            crowd.UpdateActiveAgentIDs();
            UpdateCrowdInfo all;
            // Active ids count from slot 0, so the base pointer is that of slot 0 and not that of
            // the first active agent.
            all.agents = crowd.getAgent(dtCrowdHandle(0));
            all.activeAgents = crowd.getActiveAgentIDs();
            all.activeAgentCount = crowd.getActiveAgentCount();
            UpdateAgentMovement(all, crowd.getAgentFilter(0), &heights, gMTNavMeshQuery[0]);
        }
    };
}

SUITE(CrowdMovementTests)
{
    TEST_FIXTURE(MovementFixture, Movement_CorridorFollowsThePositionAndCornersAreRefreshed)
    {
        REQUIRE CHECK(initialised);
        const dtCrowdHandle walker = AddWalker();
        // z = 1.5 lies in cell (0, 1), one cell on, so the corridor sheds its first cell and keeps
        // four of the five.
        dtVset(Agent(walker).position, 0.5F, 0.0F, 1.5F);
        Move();
        const dtCrowdAgent& a = Agent(walker);
        CHECK_EQUAL(Cell(0, 1), a.corridor.getFirstPoly());
        CHECK_EQUAL(4, a.corridor.getPathCount());
        CHECK_CLOSE(1.5F, a.corridor.getPos()[2], 1e-4F);
        // The row is straight, so the target is the only corner and the distance left is 4.5 - 1.5
        // = 3.
        REQUIRE CHECK_EQUAL(1, a.cornerCount);
        CHECK(a.cornerFlags[0] & kStraightPathEnd);
        CHECK_CLOSE(3.0F, a.remainingDistance, 1e-3F);
    }

    TEST_FIXTURE(MovementFixture, Movement_KeepsAgentsOnTheSurface)
    {
        REQUIRE CHECK(initialised);
        const dtCrowdHandle walker = AddWalker();
        // Past the tile's edge at x = 0.
        dtVset(Agent(walker).position, -0.6F, 0.0F, 0.5F);
        // The corridor ends at x = 0, so the agent is pulled back 0.6 and its first polygon stays
        // the same.
        Move();
        CHECK_CLOSE(0.0F, Agent(walker).position[0], 1e-4F);
        CHECK_EQUAL(Cell(0, 0), Agent(walker).corridor.getFirstPoly());
    }

    TEST_FIXTURE(MovementFixture, Movement_IdleAgentsKeepOnlyTheirPolygonAndAgentsOnLinksStay)
    {
        REQUIRE CHECK(initialised);
        const dtCrowdHandle idle = AddWalker();
        Agent(idle).state = kAgentStateIdle;
        const dtCrowdHandle onLink = AddWalker();
        Agent(onLink).state = kAgentStateOffMeshLink;
        // This point is above the floor and outside the corridor's cells, so a snap to either
        // would show up as a changed position.
        dtVset(Agent(onLink).position, 7.0F, 3.0F, 7.0F);
        // A finite value, to show that the pass replaces it with infinity for an agent on a link.
        Agent(onLink).remainingDistance = 2.0F;
        Move();
        CHECK_EQUAL(1, Agent(idle).corridor.getPathCount());
        CHECK_EQUAL(Cell(0, 0), Agent(idle).corridor.getFirstPoly());
        CHECK_CLOSE(0.0F, Agent(idle).remainingDistance, 1e-4F);
        CHECK(std::isinf(Agent(onLink).remainingDistance));
        CHECK_EQUAL(7.0F, Agent(onLink).position[0]);
        CHECK_EQUAL(3.0F, Agent(onLink).position[1]);
        CHECK_EQUAL(5, Agent(onLink).corridor.getPathCount());
    }

    TEST_FIXTURE(MovementFixture, Movement_SnapsHeightsOfAgentsOffLinksWhenThereIsHeightData)
    {
        REQUIRE CHECK(initialised);
        const dtCrowdHandle walker = AddWalker();
        const dtCrowdHandle onLink = AddWalker();
        Agent(onLink).state = kAgentStateOffMeshLink;
        Move();
        CHECK_EQUAL(0.0F, Agent(walker).position[1]);

        // Two triangles over x, z in [0, 4] at height 0.3, under the probe
        // 0.5 above the agents.
        HeightMeshData mesh;
        mesh.m_Vertices.push_back(Vector3f(0.0F, 0.3F, 0.0F));
        mesh.m_Vertices.push_back(Vector3f(0.0F, 0.3F, 4.0F));
        mesh.m_Vertices.push_back(Vector3f(4.0F, 0.3F, 4.0F));
        mesh.m_Vertices.push_back(Vector3f(4.0F, 0.3F, 0.0F));
        for (int32_t i : {0, 1, 2, 0, 2, 3})
            mesh.m_Indices.push_back(i);
        // Centre and half extents: x and z run from 0 to 4, with no thickness at y = 0.3.
        mesh.m_Bounds = AABB(Vector3f(2.0F, 0.3F, 2.0F), Vector3f(2.0F, 0.0F, 2.0F));
        dynamic_array<HeightMeshData> meshes(kMemAI);
        meshes.push_back(mesh);
        heights.AddHeightData(1, &meshes, nullptr);
        REQUIRE CHECK(heights.HasHeightData());
        Move();
        CHECK_CLOSE(0.3F, Agent(walker).position[1], 1e-4F);
        // Both agents share the same x and z, so only the link state explains why this one keeps
        // its height.
        CHECK_EQUAL(0.0F, Agent(onLink).position[1]);
    }

    TEST_FIXTURE(MovementFixture, Velocity_IsTheDistanceCoveredOverTheStep)
    {
        REQUIRE CHECK(initialised);
        const dtCrowdHandle walker = AddWalker();
        dtVset(Agent(walker).achievedVelocity, 0.5F, 0.0F, 0.5F);
        dtVset(Agent(walker).position, 0.7F, 0.1F, 0.2F);
        crowd.UpdateActiveAgentIDs();
        UpdateCrowdInfo all;
        all.agents = crowd.getAgent(dtCrowdHandle(0));
        all.activeAgents = crowd.getActiveAgentIDs();
        all.activeAgentCount = crowd.getActiveAgentCount();
        // A step of zero must not divide; the preset velocity stays as it was.
        UpdateAgentVelocities(all, 0.0F);
        CHECK_EQUAL(0.5F, Agent(walker).achievedVelocity[0]);
        // From the spawn point (0.5, 0, 0.5) the agent moved (0.2, 0.1, -0.3), which over 0.1
        // gives (2, 1, -3).
        UpdateAgentVelocities(all, 0.1F);
        CHECK_CLOSE(2.0F, Agent(walker).achievedVelocity[0], 1e-4F);
        CHECK_CLOSE(1.0F, Agent(walker).achievedVelocity[1], 1e-4F);
        CHECK_CLOSE(-3.0F, Agent(walker).achievedVelocity[2], 1e-4F);
    }
}
