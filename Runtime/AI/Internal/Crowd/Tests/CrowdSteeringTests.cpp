/*
 * Runs the steering phases one by one on small scenes: finding corners, choosing a desired
 * velocity, planning around others, and integrating the result. Data passes from the corridor to
 * desiredVelocity, then plannedVelocity, then velocity and position, so a test either runs the
 * earlier phases or writes their results into the agent itself. The proximity phase is not run
 * here; tests that need a neighbour write the entry by hand as an index into the active list. All
 * refreshes that list while Readonly only reads it, so All has to run after agents are added or
 * removed.
 */
#include "Runtime/AI/Internal/Crowd/CrowdSteering.h"
#include "Runtime/AI/Internal/Crowd/Tests/CrowdTestFixture.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>

namespace
{
    struct SteeringFixture : crowdtest::CrowdFixture
    {
        dtCrowdAgent& Agent(const dtCrowdHandle& handle) { return *crowd.getAgent(handle); }

        // A walker at (x, 0.5) heading up column 0 to the centre of (0, 4).
        dtCrowdHandle AddWalker(float z = 0.5F, const dtCrowdAgentParams& params = crowdtest::AgentParams())
        {
            const dtCrowdHandle handle = Add(0.5F, 0, z, params);
            // Truncation picks the starting cell: a z of 0.5 gives cells 0 to 4, and 4.2 gives
            // cell 4 alone. Keep z from 0 to just under 5, since the array holds five cells and
            // the path would be empty from 5 on.
            const int first = (int)z;
            dtRef cells[5];
            int count = 0;
            for (int j = first; j <= 4; ++j)
                cells[count++] = Cell(0, j);
            const float target[3] = {0.5F, 0.0F, 4.5F};
            Agent(handle).corridor.setCorridor(target, crowd.getNavMeshQuery(), cells, count, false);
            // The corridor is set by hand without a move request, so the state is too; an idle
            // agent would be given no speed.
            Agent(handle).state = kAgentStateWalking;
            return handle;
        }

        UpdateCrowdInfo All()
        {
            crowd.UpdateActiveAgentIDs();
            crowd.UpdateActiveObstacleIDs();
            return crowdtest::AllAgents(crowd);
        }

        ReadonlyCrowdInfo Readonly() { return crowdtest::ReadonlyView(crowd); }

        void Steer(float dt)
        {
            // The three phases share one slice and so work on the same agents. Steering aims at
            // the corners found just before it, so those two calls cannot change places.
            const UpdateCrowdInfo all = All();
            UpdateAgentCorners(all, crowd.getAgentFilter(0), gMTNavMeshQuery[0]);
            UpdateAgentSteering(all, Readonly(), dt);
            PlaceArrivedAgents(all);
        }
    };

    float Speed2D(const float* v) { return std::sqrt(v[0] * v[0] + v[2] * v[2]); }
}

SUITE(CrowdSteeringTests)
{
    // The path is straight, so the only corner is its end, 4.5 - 0.5 = 4 units away. The default
    // parameters do not ask for auto braking, so the flag has to stay clear.
    TEST_FIXTURE(SteeringFixture, Steering_HeadsForTheNextCornerAtFullSpeed)
    {
        REQUIRE CHECK(initialised);
        const dtCrowdHandle walker = AddWalker();
        Steer(0.1F);
        const dtCrowdAgent& a = Agent(walker);
        CHECK_CLOSE(4.0F, a.remainingDistance, 1e-4F);
        CHECK_CLOSE(3.5F, a.desiredSpeed, 1e-5F);
        CHECK_CLOSE(0.0F, a.desiredVelocity[0], 1e-5F);
        CHECK_CLOSE(3.5F, a.desiredVelocity[2], 1e-5F);
        CHECK_EQUAL(0, a.flags & kAgentBraking);
    }

    // The comparison is strict: a stopping distance equal to the 4 units left still gives full
    // speed, and 4.01 gives none.
    TEST_FIXTURE(SteeringFixture, Steering_StopsOnlyWhenTheStoppingDistanceExceedsWhatRemains)
    {
        REQUIRE CHECK(initialised);
        struct Case
        {
            float stoppingDistance;
            float speed;
        };
        // The walker has exactly 4 units to go.
        const Case cases[] = {{3.9F, 3.5F}, {4.0F, 3.5F}, {4.01F, 0.0F}};
        for (const Case& c : cases)
        {
            dtCrowdAgentParams params = crowdtest::AgentParams();
            params.stoppingDistance = c.stoppingDistance;
            dtCrowdHandle walker = AddWalker(0.5F, params);
            Steer(0.1F);
            CHECK_CLOSE(c.speed, Agent(walker).desiredSpeed, 1e-5F);
            // Without this, the walkers of earlier cases would stand on the same spot and stay in
            // the active list.
            crowd.removeAgent(walker);
        }
    }

    TEST_FIXTURE(SteeringFixture, Steering_IdleAndStoppedAgentsWantNoSpeed)
    {
        REQUIRE CHECK(initialised);
        const dtCrowdHandle idle = AddWalker();
        Agent(idle).state = kAgentStateIdle;
        // A leftover velocity shows that steering clears it for an idle agent instead of skipping
        // the agent.
        dtVset(Agent(idle).desiredVelocity, 1.0F, 0.0F, 1.0F);
        const dtCrowdHandle stopped = AddWalker();
        crowd.stopExplicit(stopped, true);
        Steer(0.1F);
        CHECK_EQUAL(0.0F, Agent(idle).desiredSpeed);
        CHECK_EQUAL(0.0F, Speed2D(Agent(idle).desiredVelocity));
        CHECK_EQUAL(0.0F, Agent(stopped).desiredSpeed);
        CHECK_EQUAL(0.0F, Speed2D(Agent(stopped).desiredVelocity));
    }

    // From 4.2 there is 0.3 left, and one step at 3.5 covers 0.35, so the agent would overshoot.
    // It must end exactly at 4.5 with no velocity, and the arrived flag must not be left set after
    // the step.
    TEST_FIXTURE(SteeringFixture, AutoBraking_PlacesAnAgentThatWouldPassTheEndOnIt)
    {
        REQUIRE CHECK(initialised);
        dtCrowdAgentParams params = crowdtest::AgentParams();
        params.updateFlags = kUpdateAutoBraking;
        const dtCrowdHandle walker = AddWalker(4.2F, params);
        dtVset(Agent(walker).velocity, 0.0F, 0.0F, 3.5F);
        Steer(0.1F);
        CHECK(Agent(walker).flags & kAgentBraking);
        CHECK_EQUAL(0.0F, Agent(walker).desiredSpeed);
        // The null query will do because this agent's flags do not include obstacle avoidance.
        UpdateAgentAvoidance(All(), Readonly(), crowd.getObstacleAvoidanceParams(0), nullptr);
        IntegrateAgents(All(), 0.1F);
        const dtCrowdAgent& a = Agent(walker);
        CHECK_CLOSE(4.5F, a.position[2], 1e-5F);
        CHECK_EQUAL(0.0F, Speed2D(a.velocity));
        CHECK_EQUAL(1, a.corridor.getPathCount());
        CHECK_EQUAL(0, a.flags & kAgentArrived);
    }

    // With 0.8 left the agent is inside two radii, which is 1, but a step of 0.35 does not reach
    // the end. It therefore only slows, to 3.5 - 0.766 = 2.734, and Steer leaves its position as
    // it was.
    TEST_FIXTURE(SteeringFixture, AutoBraking_SlowsWithinTwoRadiiOfTheEnd)
    {
        REQUIRE CHECK(initialised);
        dtCrowdAgentParams params = crowdtest::AgentParams();
        params.updateFlags = kUpdateAutoBraking;
        const dtCrowdHandle walker = AddWalker(3.7F, params);
        dtVset(Agent(walker).velocity, 0.0F, 0.0F, 3.5F);
        Steer(0.1F);
        // 0.8 from the end: speed - speed^2 * dt / (2 * 0.8).
        CHECK(Agent(walker).flags & kAgentBraking);
        CHECK_CLOSE(3.5F - 12.25F * 0.1F / 1.6F, Agent(walker).desiredSpeed, 1e-4F);
        CHECK_CLOSE(3.7F, Agent(walker).position[2], 1e-6F);
    }

    TEST_FIXTURE(SteeringFixture, Separation_PushesAwayByPriority)
    {
        REQUIRE CHECK(initialised);
        struct Case
        {
            uint8_t own;
            uint8_t other;
            bool pushed;
        };
        // Higher numbers rank higher; an agent yields to equals and to its betters.
        const Case cases[] = {{50, 50, true}, {40, 60, true}, {60, 40, false}};
        for (const Case& c : cases)
        {
            dtCrowdAgentParams params = crowdtest::AgentParams();
            params.avoidancePriority = c.own;
            const dtCrowdHandle walker = AddWalker(0.5F, params);
            params.avoidancePriority = c.other;
            // The two stand 0.8 apart, closer than their summed radii of 1, and the other is on
            // the +x side, so a push shows as a negative x velocity.
            const dtCrowdHandle other = Add(1.3F, 0, 0.5F, params);
            const UpdateCrowdInfo all = All();
            dtCrowdAgent& a = Agent(walker);
            a.neighbourCount = 1;
            // The entry is a position in the active list, and the order of that list is looked up
            // rather than assumed, as agents are removed and added again between cases.
            a.neighbours[0].index = all.activeAgents[0] == walker.index ? 1 : 0;
            UpdateAgentCorners(all, crowd.getAgentFilter(0), gMTNavMeshQuery[0]);
            UpdateAgentSteering(all, Readonly(), 0.1F);
            if (c.pushed)
                CHECK(a.desiredVelocity[0] < -0.1F);
            else
                CHECK_CLOSE(0.0F, a.desiredVelocity[0], 1e-6F);
            // The push may turn the velocity but must not make it exceed the desired speed.
            CHECK(Speed2D(a.desiredVelocity) <= a.desiredSpeed + 1e-4F);
            dtCrowdHandle w = walker, o = other;
            crowd.removeAgent(w);
            crowd.removeAgent(o);
        }
    }

    // The two agents differ in what is expected: without avoidance the desired velocity is copied
    // to the plan, while on a link the plan is not written at all, which the 7 put there
    // beforehand shows.
    TEST_FIXTURE(SteeringFixture, Avoidance_OffOrOnALinkLeavesThePlanAsWanted)
    {
        REQUIRE CHECK(initialised);
        dtCrowdAgentParams params = crowdtest::AgentParams();
        params.updateFlags = 0;
        const dtCrowdHandle plain = AddWalker(0.5F, params);
        dtVset(Agent(plain).desiredVelocity, 1.0F, 0.0F, 2.0F);
        const dtCrowdHandle onLink = AddWalker();
        Agent(onLink).state = kAgentStateOffMeshLink;
        dtVset(Agent(onLink).plannedVelocity, 7.0F, 0.0F, 7.0F);
        dtObstacleAvoidanceQuery* avoidance = dtAllocObstacleAvoidanceQuery();
        UpdateAgentAvoidance(All(), Readonly(), crowd.getObstacleAvoidanceParams(0), avoidance);
        dtFreeObstacleAvoidanceQuery(avoidance);
        CHECK(dtVequal(Agent(plain).plannedVelocity, Agent(plain).desiredVelocity));
        CHECK_EQUAL(7.0F, Agent(onLink).plannedVelocity[0]);
    }

    // The agents are 2 apart with a gap of 1 between their edges and close at 3.5 + 3.5 = 7, so
    // they would meet in about 0.14 seconds. The test asks only for a finite plan that clearly
    // differs from the desired velocity, not for a particular side.
    TEST_FIXTURE(SteeringFixture, Avoidance_PlansAroundAnAgentComingHeadOn)
    {
        REQUIRE CHECK(initialised);
        const dtCrowdHandle walker = AddWalker(0.5F);
        dtVset(Agent(walker).velocity, 0.0F, 0.0F, 3.5F);
        const dtCrowdHandle oncoming = Add(0.5F, 0, 2.5F);
        dtVset(Agent(oncoming).velocity, 0.0F, 0.0F, -3.5F);
        dtVset(Agent(oncoming).desiredVelocity, 0.0F, 0.0F, -3.5F);
        const UpdateCrowdInfo all = All();
        Agent(walker).neighbourCount = 1;
        // The walker was added first and is taken to be entry 0 of the active list, which makes
        // the oncoming agent entry 1.
        Agent(walker).neighbours[0].index = 1;
        UpdateAgentCorners(all, crowd.getAgentFilter(0), gMTNavMeshQuery[0]);
        UpdateAgentSteering(all, Readonly(), 0.1F);
        dtCrowdHandle other = oncoming;
        dtObstacleAvoidanceQuery* avoidance = dtAllocObstacleAvoidanceQuery();
        // Cutting the slice to one agent plans for the walker alone, while the read-only view
        // still holds both.
        UpdateCrowdInfo first = all;
        first.activeAgentCount = 1;
        UpdateAgentAvoidance(first, Readonly(), crowd.getObstacleAvoidanceParams(0), avoidance);
        dtFreeObstacleAvoidanceQuery(avoidance);
        const float* planned = Agent(walker).plannedVelocity;
        CHECK(std::isfinite(planned[0]) && std::isfinite(planned[2]));
        const float* desired = Agent(walker).desiredVelocity;
        CHECK(std::fabs(planned[0] - desired[0]) + std::fabs(planned[2] - desired[2]) > 0.1F);
        crowd.removeAgent(other);
    }

    // Braking takes desiredVelocity as its goal and ignores the plan: 3.5 planned and 0.4 desired
    // gives 0.4. Speeding up stays limited even then, so a desired 3 gives 1 + 0.8 = 1.8.
    TEST(Integration_LimitsTheChangeOfVelocity)
    {
        struct Case
        {
            const char* name;
            float planned;
            bool braking;
            float desired;
            float velocity;
        };
        // Start velocity 1 along x, limit 8 * 0.1 = 0.8.
        const Case cases[] = {
            {"within the limit", 1.5F, false, 0.0F, 1.5F},
            {"beyond the limit", 3.5F, false, 0.0F, 1.8F},
            {"braking to a lower speed", 3.5F, true, 0.4F, 0.4F},
            {"braking but speeding up", 0.0F, true, 3.0F, 1.8F},
        };
        for (const Case& c : cases)
        {
            dtCrowdAgent agent = {};
            agent.params = crowdtest::AgentParams();
            agent.state = kAgentStateWalking;
            agent.flags = kAgentActive | (c.braking ? kAgentBraking : 0);
            dtVset(agent.position, 2.0F, 0.0F, 2.0F);
            dtVset(agent.velocity, 1.0F, 0.0F, 0.0F);
            dtVset(agent.plannedVelocity, c.planned, 0.0F, 0.0F);
            dtVset(agent.desiredVelocity, c.desired, 0.0F, 0.0F);
            // Integration needs no crowd, only an agent array and a list of indices into it; entry
            // 0 names the one agent here.
            const int active[1] = {0};
            UpdateCrowdInfo slice;
            slice.agents = &agent;
            slice.activeAgents = active;
            slice.activeAgentCount = 1;
            IntegrateAgents(slice, 0.1F);
            // The step uses the velocity from before the change, 2 + 1 * 0.1 = 2.1, so the
            // position is the same in all four cases.
            CHECK_CLOSE(2.1F, agent.position[0], 1e-5F);
            CHECK_CLOSE(2.0F, agent.achievedVelocity[0], 1e-6F);
            // On a mismatch the check below receives the case's name, so the report tells which
            // case broke.
            if (std::fabs(c.velocity - agent.velocity[0]) > 1e-5F)
                CHECK_EQUAL(c.name, "");
            // When braking, the resulting velocity is also written back over the plan.
            if (c.braking)
                CHECK_CLOSE(agent.velocity[0], agent.plannedVelocity[0], 1e-6F);
        }
    }
}
