/*
 * Places overlapping agents and obstacles by hand and checks which way one collision pass moves
 * them. CollideAll rebuilds the active lists, fills in the neighbour lists itself and then runs
 * HandleCollisions, so no proximity search is involved. Tests must therefore remove their agents
 * between cases, or the leftovers would join the next pass.
 */
#include "Runtime/AI/Internal/Crowd/Tests/CrowdTestFixture.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>

namespace
{
    struct CollisionFixture : crowdtest::CrowdFixture
    {
        dtCrowdAgent& Agent(const dtCrowdHandle& handle) { return *crowd.getAgent(handle); }

        // Every active agent lists every other active agent and obstacle.
        void CollideAll()
        {
            // Both lists must be rebuilt first, since neighbour indices run over the active agents
            // and then over the active obstacles.
            crowd.UpdateActiveAgentIDs();
            crowd.UpdateActiveObstacleIDs();
            const int agents = crowd.getActiveAgentCount();
            const int items = agents + crowd.getActiveObstacleCount();
            for (int k = 0; k < agents; ++k)
            {
                // k is a position in the active list, not a slot, so it has to be mapped through
                // the list to reach the agent.
                dtCrowdAgent& a = Agent(dtCrowdHandle(crowd.getActiveAgentIDs()[k]));
                a.neighbourCount = 0;
                // Agents fill the first indices, so comparing i with k is enough to leave the
                // agent itself out. The list stops at its fixed capacity. Only the index is
                // written, not the distance.
                for (int i = 0; i < items && a.neighbourCount < kCrowdMaxNeighbours; ++i)
                    if (i != k)
                        a.neighbours[a.neighbourCount++].index = i;
            }
            crowd.HandleCollisions();
        }
    };

    // Catches the NaN or infinity that normalising a zero-length offset would give.
    bool Finite(const float* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }
}

SUITE(CrowdCollisionTests)
{
    TEST_FIXTURE(CollisionFixture, Collision_AgentsOnOneSpotStepToOppositeSides)
    {
        REQUIRE CHECK(initialised);
        struct Case
        {
            const char* name;
            float desiredX;
            float desiredZ;
        };
        const Case cases[] = {{"walking along z", 0.0F, 2.0F}, {"wanting to go nowhere", 0.0F, 0.0F}};
        for (const Case& c : cases)
        {
            // Identical positions give no direction from one agent to the other, so the pass has
            // to choose opposite sides itself.
            dtCrowdHandle a = Add(5.0F, 0, 5.0F);
            dtCrowdHandle b = Add(5.0F, 0, 5.0F);
            dtVset(Agent(a).desiredVelocity, c.desiredX, 0.0F, c.desiredZ);
            dtVset(Agent(b).desiredVelocity, c.desiredX, 0.0F, c.desiredZ);
            CollideAll();
            const float* pa = Agent(a).position;
            const float* pb = Agent(b).position;
            CHECK(Finite(pa) && Finite(pb));
            const float apart = std::sqrt(dtVdist2DSqr(pa, pb));
            // Written as a negated comparison so that a NaN distance also counts as a failure. The
            // inner check then prints the name of the case.
            if (!(apart > 0.005F))
                CHECK_EQUAL(c.name, "");
            // Sideways from the wish to move: no part of the push lies along it.
            const float along = (pa[0] - pb[0]) * c.desiredX + (pa[2] - pb[2]) * c.desiredZ;
            // A dot product of the separation with the wish. Walking along z it demands equal z
            // values; with no wish it is zero for any finite result, so there only the distance
            // test decides.
            CHECK_CLOSE(0.0F, along, 1e-4F);
            crowd.removeAgent(a);
            crowd.removeAgent(b);
        }
    }

    TEST_FIXTURE(CollisionFixture, Collision_OverlapsAreSharedByPriority)
    {
        REQUIRE CHECK(initialised);
        struct Case
        {
            uint8_t first;
            uint8_t second;
            // Only the sign counts: -1 means pushed towards lower x, 1 towards higher x, and 0
            // means not moved at all.
            float firstMoved;
            float secondMoved;
        };
        // 0.6 apart with radii 0.5: 0.4 of overlap.
        const Case cases[] = {{50, 50, -1.0F, 1.0F}, {40, 60, -1.0F, 0.0F}};
        for (const Case& c : cases)
        {
            dtCrowdAgentParams params = crowdtest::AgentParams();
            params.avoidancePriority = c.first;
            dtCrowdHandle a = Add(5.0F, 0, 5.0F, params);
            // The shared params are altered between the two adds, so the first agent must already
            // have its own priority by now.
            params.avoidancePriority = c.second;
            dtCrowdHandle b = Add(5.6F, 0, 5.0F, params);
            CollideAll();
            const float movedA = Agent(a).position[0] - 5.0F;
            const float movedB = Agent(b).position[0] - 5.6F;
            // A move of -0.1 with an expected sign of -1 gives a product of 0.1, which passes.
            // Zero is compared exactly.
            CHECK(movedA * c.firstMoved > 0.0F || (c.firstMoved == 0.0F && movedA == 0.0F));
            CHECK(movedB * c.secondMoved > 0.0F || (c.secondMoved == 0.0F && movedB == 0.0F));
            CHECK(Agent(b).position[0] - Agent(a).position[0] > 0.6F);
            // One pass may leave some overlap but must not push past touching, which is the sum of
            // the radii, 0.5 + 0.5.
            CHECK(Agent(b).position[0] - Agent(a).position[0] <= 1.0F + 1e-4F);
            crowd.removeAgent(a);
            crowd.removeAgent(b);
        }
    }

    TEST_FIXTURE(CollisionFixture, Collision_PushesOutOfObstaclesAndLeavesLinkCrossersAlone)
    {
        REQUIRE CHECK(initialised);
        // The box's face is at 5.0 + 0.5 = 5.5 and the agent's edge at 5.8 - 0.5 = 5.3, an overlap
        // of 0.2 along x only.
        dtCrowdHandle boxed = Add(5.8F, 0, 5.0F);
        dtCrowdHandle centred = Add(12.0F, 0, 12.0F);
        // Close enough to overlap both the cylinder and the centred agent, so only its link state
        // can keep it still.
        dtCrowdHandle crossing = Add(12.0F, 0, 12.3F);
        Agent(crossing).state = kAgentStateOffMeshLink;
        dtCrowdHandle box, cylinder;
        REQUIRE CHECK(crowd.AddObstacle(box) && crowd.AddObstacle(cylinder));
        const float x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
        const float half[3] = {0.5F, 1.5F, 0.5F};
        const float still[3] = {0, 0, 0};
        // With a half height of 1.5 the shapes span -0.5 to 2.5, which takes in agents standing at
        // height 0.
        const float boxCentre[3] = {5.0F, 1.0F, 5.0F};
        const float cylinderCentre[3] = {12.0F, 1.0F, 12.0F};
        crowd.SetObstacleBox(box, half, x, y, z);
        crowd.SetObstaclePositionAndVelocity(box, boxCentre, still);
        crowd.SetObstacleCylinder(cylinder, half, x, y, z);
        crowd.SetObstaclePositionAndVelocity(cylinder, cylinderCentre, still);
        CollideAll();
        CHECK(Agent(boxed).position[0] > 5.8F);
        CHECK_CLOSE(5.0F, Agent(boxed).position[2], 1e-5F);
        // Dead centre has no direction of its own: out along x.
        CHECK(Agent(centred).position[0] > 12.0F);
        CHECK(Finite(Agent(centred).position));
        CHECK_CLOSE(12.3F, Agent(crossing).position[2], 1e-6F);
        CHECK_CLOSE(12.0F, Agent(crossing).position[0], 1e-6F);
    }
}
