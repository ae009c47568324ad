/*
 * Follows a move request from the moment it is queued, through a search spread over several
 * updates, to the corridor it leaves on the agent. Requests wait in one queue and a single search
 * runs at a time, paid for by an iteration budget per update. Tests steer it with
 * pathfindingIterationsPerFrame: a budget of 1 freezes a search halfway, a large one completes it
 * in one call. Later tests cover paths installed directly, path resets and the timing of topology
 * optimisation.
 */
#include "Runtime/AI/Internal/Crowd/Crowd.h"
#include "Runtime/AI/Internal/Crowd/Tests/CrowdTestFixture.h"

#include <UnitTest++/UnitTest++.h>

#include <vector>

namespace
{
    struct MoveFixture : crowdtest::CrowdFixture
    {
        dtCrowdAgent& Agent(const dtCrowdHandle& handle) { return *crowd.getAgent(handle); }
        bool Request(const dtCrowdHandle& handle, float x, float z)
        {
            const float target[3] = {x, 0.0F, z};
            return crowd.requestMoveTarget(handle, target);
        }
        // Returns a copy, so the result stays valid when the corridor changes later.
        std::vector<dtRef> Corridor(const dtCrowdHandle& handle)
        {
            const dtPathCorridor& corridor = Agent(handle).corridor;
            return std::vector<dtRef>(corridor.getPath(), corridor.getPath() + corridor.getPathCount());
        }
        // An agent in cell (0, 0) whose search to the far corner is left
        // running: a budget of one iteration does not finish it.
        dtCrowdHandle StartSlowSearch()
        {
            const dtCrowdHandle agent = Add(0.5F, 0, 0.5F);
            // The budget stays at 1 after the helper returns, so a test that wants the search
            // finished must raise it first.
            crowd.pathfindingIterationsPerFrame = 1;
            Request(agent, 18.5F, 18.5F);
            crowd.UpdateMoveRequest();
            return agent;
        }
        // The cells (0, 0) to (0, n - 1), a row along z.
        std::vector<dtRef> Row(int n) const
        {
            std::vector<dtRef> row;
            for (int j = 0; j < n; ++j)
                row.push_back(Cell(0, j));
            return row;
        }
    };
}

SUITE(CrowdMoveRequestTests)
{
    TEST_FIXTURE(MoveFixture, Request_QueuesASearchThatTheUpdateSplicesOntoTheCorridor)
    {
        REQUIRE CHECK(initialised);
        const dtCrowdHandle agent = Add(0.5F, 0, 0.5F);
        REQUIRE CHECK(agent.IsValid());
        CHECK(Request(agent, 12.5F, 15.5F));
        CHECK_EQUAL(1, crowd.getMoveRequestCount());
        CHECK_EQUAL(int(kTargetRequesting), int(Agent(agent).targetState));
        CHECK_EQUAL(int(kAgentStateWalking), int(Agent(agent).state));
        // The target polygon is resolved when the request is made, before any search runs.
        CHECK_EQUAL(Cell(12, 15), Agent(agent).targetRef);

        // The default budget of 100 iterations does not cover it: it waits.
        crowd.UpdateMoveRequest();
        CHECK_EQUAL(int(kTargetWaitingForPath), int(Agent(agent).targetState));
        // The second update carries on with the waiting search. When it ends, the queue entry, the
        // target state and the pending flag must all be cleared together.
        crowd.pathfindingIterationsPerFrame = 4096;
        crowd.UpdateMoveRequest();
        CHECK_EQUAL(0, crowd.getMoveRequestCount());
        CHECK_EQUAL(int(kTargetNone), int(Agent(agent).targetState));
        CHECK_EQUAL(0, Agent(agent).flags & kAgentRequestPending);
        const std::vector<dtRef> path = Corridor(agent);
        REQUIRE CHECK(path.size() > 2);
        // The corridor starts at the agent's own polygon and ends at the requested one.
        CHECK_EQUAL(Cell(0, 0), path.front());
        CHECK_EQUAL(Cell(12, 15), path.back());
        CHECK(Agent(agent).corridor.isPathValid());
        CHECK_CLOSE(12.5F, Agent(agent).corridor.getTarget()[0], 1e-4F);

        // Off the mesh: refused, nothing queued.
        CHECK(!Request(agent, 60.0F, 60.0F));
        // A refused request also clears the reference left by the earlier, successful one.
        CHECK_EQUAL(0u, Agent(agent).targetRef);
        CHECK_EQUAL(0, crowd.getMoveRequestCount());
    }

    // A second destination before the first search starts replaces it, also
    // as the destination read back; the search then leads there.
    TEST_FIXTURE(MoveFixture, ReRequestingWhileQueued_ReadsBackTheNewDestination)
    {
        REQUIRE CHECK(initialised);
        const dtCrowdHandle agent = Add(0.5F, 0, 0.5F);
        REQUIRE CHECK(Request(agent, 12.5F, 15.5F));
        REQUIRE CHECK(Request(agent, 3.5F, 2.5F));
        CHECK_EQUAL(int(kTargetRequesting), int(Agent(agent).targetState));
        // The second request updates the existing queue entry, so the agent is not listed twice.
        CHECK_EQUAL(1, crowd.getMoveRequestCount());
        float target[3];
        crowd.getMoveTarget(agent, target);
        CHECK_CLOSE(3.5F, target[0], 1e-4F);
        CHECK_CLOSE(2.5F, target[2], 1e-4F);

        crowd.pathfindingIterationsPerFrame = 4096;
        crowd.UpdateMoveRequest();
        CHECK_EQUAL(Cell(3, 2), Corridor(agent).back());
        // Read once more after the search, because the destination must be the same whether the
        // request is pending or already turned into a corridor.
        crowd.getMoveTarget(agent, target);
        CHECK_CLOSE(3.5F, target[0], 1e-4F);
        CHECK_CLOSE(2.5F, target[2], 1e-4F);
    }

    TEST_FIXTURE(MoveFixture, ReRequestingTheSearchedPolygon_DoesNotRestartTheSearch)
    {
        REQUIRE CHECK(initialised);
        const dtCrowdHandle agent = StartSlowSearch();
        REQUIRE CHECK_EQUAL(int(kTargetWaitingForPath), int(Agent(agent).targetState));
        // The held id identifies the running search: an unchanged id below means that it was not
        // restarted.
        const uint32_t running = crowd.getPathQueue().getHeldRequest();
        REQUIRE CHECK(running != 0);

        // Elsewhere in the same cell.
        CHECK(Request(agent, 18.2F, 18.8F));
        CHECK_EQUAL(running, crowd.getPathQueue().getHeldRequest());
        CHECK_EQUAL(int(kTargetWaitingForPath), int(Agent(agent).targetState));
        CHECK_EQUAL(1, crowd.getMoveRequestCount());

        // Another cell: the search is dropped and the agent queues again.
        CHECK(Request(agent, 16.5F, 18.5F));
        // An id of zero means no search is held. The next update has to start a new one.
        CHECK_EQUAL(0u, crowd.getPathQueue().getHeldRequest());
        CHECK_EQUAL(int(kTargetRequesting), int(Agent(agent).targetState));
        CHECK_EQUAL(1, crowd.getMoveRequestCount());

        crowd.pathfindingIterationsPerFrame = 4096;
        crowd.UpdateMoveRequest();
        // Ending in cell (16, 18) shows that nothing of the dropped search reached the corridor.
        CHECK_EQUAL(Cell(16, 18), Corridor(agent).back());
    }

    TEST_FIXTURE(MoveFixture, EmptyStartCorridor_IsDroppedWithoutASearch)
    {
        REQUIRE CHECK(initialised);
        const dtCrowdHandle agent = Add(0.5F, 0, 0.5F);
        CHECK(Request(agent, 10.5F, 10.5F));
        const float here[3] = {0.5F, 0, 0.5F};
        // The corridor is emptied after the request was queued, so the update finds no polygon to
        // start a search from.
        Agent(agent).corridor.reset(0, here);
        crowd.UpdateMoveRequest();
        CHECK_EQUAL(0, crowd.getMoveRequestCount());
        CHECK_EQUAL(int(kTargetNone), int(Agent(agent).targetState));
        CHECK_EQUAL(0u, crowd.getPathQueue().getHeldRequest());
        // The corridor keeps one entry, the null reference, rather than having no entries.
        CHECK(Corridor(agent) == std::vector<dtRef>({0}));
    }

    TEST_FIXTURE(MoveFixture, ResultNoLongerJoiningTheCorridor_IsDiscarded)
    {
        REQUIRE CHECK(initialised);
        const dtCrowdHandle agent = StartSlowSearch();
        REQUIRE CHECK_EQUAL(int(kTargetWaitingForPath), int(Agent(agent).targetState));

        // The agent was moved on meanwhile: the search began elsewhere.
        const float moved[3] = {5.5F, 0, 5.5F};
        // The running search started from cell (0, 0) while the corridor now starts at (5, 5), so
        // its result has nothing to join onto.
        Agent(agent).corridor.reset(Cell(5, 5), moved);
        crowd.pathfindingIterationsPerFrame = 4096;
        crowd.UpdateMoveRequest();
        CHECK_EQUAL(int(kTargetNone), int(Agent(agent).targetState));
        // The discarded result must leave the new corridor exactly as it was.
        CHECK(Corridor(agent) == std::vector<dtRef>({Cell(5, 5)}));
    }

    TEST_FIXTURE(MoveFixture, QueuedRequests_ShareTheBudgetInQueueOrder)
    {
        REQUIRE CHECK(initialised);
        const dtCrowdHandle first = Add(0.5F, 0, 0.5F);
        const dtCrowdHandle second = Add(0.5F, 0, 19.5F);
        CHECK(Request(first, 19.5F, 19.5F));
        CHECK(Request(second, 19.5F, 0.5F));
        // The first agent's search uses up the single iteration, so the second one is not even
        // started.
        crowd.pathfindingIterationsPerFrame = 1;
        crowd.UpdateMoveRequest();
        // Only the first searches; the second waits behind it.
        CHECK_EQUAL(int(kTargetWaitingForPath), int(Agent(first).targetState));
        CHECK_EQUAL(int(kTargetRequesting), int(Agent(second).targetState));
        REQUIRE CHECK_EQUAL(2, crowd.getMoveRequestCount());
        CHECK_EQUAL(first.index, crowd.getMoveRequestQueue()[0]);

        // Large enough for both: what the first search leaves over must go to the second within
        // the same update.
        crowd.pathfindingIterationsPerFrame = 100000;
        crowd.UpdateMoveRequest();
        CHECK_EQUAL(0, crowd.getMoveRequestCount());
        CHECK_EQUAL(Cell(19, 19), Corridor(first).back());
        CHECK_EQUAL(Cell(19, 0), Corridor(second).back());
    }

    TEST_FIXTURE(MoveFixture, SetAgentPath_InstallsFromTheCurrentPolygonOrLeavesTheAgentIdle)
    {
        REQUIRE CHECK(initialised);
        const dtCrowdHandle agent = Add(0.5F, 0, 0.5F);
        const std::vector<dtRef> row = Row(6);
        const float start[3] = {0.5F, 0, 0.5F};
        const float end[3] = {0.5F, 0, 5.5F};

        // The row begins with the polygon the agent stands on, which is what lets it be installed
        // unchanged.
        crowd.setAgentPath(agent, start, end, row.data(), (int)row.size(), false);
        CHECK(Corridor(agent) == row);
        CHECK_EQUAL(int(kAgentStateWalking), int(Agent(agent).state));
        // Corners are available straight after the call, without waiting for a crowd update.
        CHECK(Agent(agent).cornerCount > 0);
        CHECK_EQUAL(5.5F, Agent(agent).targetPosition[2]);

        // Leading through areas the agent may not enter.
        dtCrowdAgentParams params = crowdtest::AgentParams();
        // With this mask the agent's filter turns down the cells of the row. The same path that
        // was installed above is now refused.
        params.areaMask = 2;
        crowd.updateAgentParameters(agent, &params);
        crowd.setAgentPath(agent, start, end, row.data(), (int)row.size(), false);
        CHECK_EQUAL(int(kAgentStateIdle), int(Agent(agent).state));
        CHECK(!Agent(agent).corridor.isPathValid());
        CHECK_EQUAL(-1.0F, Agent(agent).remainingDistance);
        // A refusal does not keep the earlier path: the corridor falls back to the polygon under
        // the agent.
        CHECK(Corridor(agent) == std::vector<dtRef>({Cell(0, 0)}));

        // An empty path the same.
        params.areaMask = 0xFFFFFFFFu;
        crowd.updateAgentParameters(agent, &params);
        crowd.setAgentPath(agent, start, end, nullptr, 0, false);
        CHECK_EQUAL(int(kAgentStateIdle), int(Agent(agent).state));
        CHECK(!Agent(agent).corridor.isPathValid());
    }

    TEST_FIXTURE(MoveFixture, ResetAgentPath_DropsPathTargetAndFlags)
    {
        REQUIRE CHECK(initialised);
        const dtCrowdHandle agent = Add(0.5F, 0, 0.5F);
        CHECK(Request(agent, 10.5F, 10.5F));
        // The update runs first so that the reset meets a request already taken up, not just one
        // sitting in the queue.
        crowd.UpdateMoveRequest();
        crowd.resetAgentPath(agent);
        CHECK(Corridor(agent) == std::vector<dtRef>({Cell(0, 0)}));
        CHECK_EQUAL(int(kAgentStateIdle), int(Agent(agent).state));
        // Only these two bits are tested, since the agent itself remains in the crowd.
        CHECK_EQUAL(0, Agent(agent).flags & (kAgentHasTarget | kAgentRequestPending));
        CHECK_EQUAL(0u, Agent(agent).targetRef);
        // The target position returns to where the agent stands, 0.5, not to the abandoned 10.5.
        CHECK_EQUAL(0.5F, Agent(agent).targetPosition[0]);
    }

    TEST_FIXTURE(MoveFixture, TopologyOptimization_TakesTheLongestWaitingPathOnly)
    {
        REQUIRE CHECK(initialised);
        const dtCrowdHandle a = Add(0.5F, 0, 0.5F);
        const dtCrowdHandle b = Add(1.5F, 0, 0.5F);
        const std::vector<dtRef> rowA = Row(6);
        std::vector<dtRef> rowB;
        for (int j = 0; j < 6; ++j)
            rowB.push_back(Cell(1, j));
        const float startA[3] = {0.5F, 0, 0.5F}, endA[3] = {0.5F, 0, 5.5F};
        const float startB[3] = {1.5F, 0, 0.5F}, endB[3] = {1.5F, 0, 5.5F};
        crowd.setAgentPath(a, startA, endA, rowA.data(), (int)rowA.size(), false);
        // Both agents exist already, so this one call also covers b, whose path is set later.
        crowd.UpdateActiveAgentIDs();

        // The waiting times run as follows: a reaches 0.3, then 0.6, which is past half a second,
        // so it is optimised and set to 0 while b reaches 0.3. The third call brings a back to 0.3
        // and takes b from 0.6 to 0.
        crowd.UpdateTopologyOptimization(0.3F);
        crowd.setAgentPath(b, startB, endB, rowB.data(), (int)rowB.size(), false);
        crowd.UpdateTopologyOptimization(0.3F);
        // a passed half a second first; b's time runs on.
        CHECK_EQUAL(0.0F, Agent(a).topologyOptimizationTime);
        CHECK_CLOSE(0.3F, Agent(b).topologyOptimizationTime, 1e-6F);
        crowd.UpdateTopologyOptimization(0.3F);
        CHECK_CLOSE(0.3F, Agent(a).topologyOptimizationTime, 1e-6F);
        CHECK_EQUAL(0.0F, Agent(b).topologyOptimizationTime);
        // Below three polygons nothing counts.
        const std::vector<dtRef> shortRow = Row(2);
        // Installing a new path does not reset the waiting time, and with two polygons the 1.0 is
        // not added either, so a stays at 0.3.
        crowd.setAgentPath(a, startA, endA, shortRow.data(), (int)shortRow.size(), false);
        crowd.UpdateTopologyOptimization(1.0F);
        CHECK_CLOSE(0.3F, Agent(a).topologyOptimizationTime, 1e-6F);
    }
}
