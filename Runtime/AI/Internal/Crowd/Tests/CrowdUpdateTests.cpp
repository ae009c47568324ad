/*
 * Drives the whole crowd update with a real job system and checks how the agents are split into
 * jobs, that a large crowd arrives, and that the split leaves no trace in the result. PlaneFixture
 * builds the mesh and the crowd, and Send fills it and returns handles and targets in matching
 * order. Each test creates its job system before the first update and keeps it in scope through
 * the last. The fixture outlives it, being created earlier.
 */
#include "Runtime/AI/Internal/Crowd/CrowdUpdate.h"
#include "Runtime/AI/Internal/Crowd/Tests/CrowdTestFixture.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"
#include "Runtime/Jobs/JobSystemForTests.h"
#include "Runtime/Testing/StateHash.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
    // A 64 x 64 plane of unit cells and a crowd over it.
    struct PlaneFixture
    {
        PlaneFixture() : holder(NavTestParams(64.0F))
        {
            NavTileBuilder builder(0, 0, 64.0F);
            builder.AddGrid(64, false);
            builder.ConnectPolygons(true);
            holder.Add(builder, 0, &tile);
            heights.Init(0.5F, 0.2F);
            initialised = crowd.init(4) && crowd.setNavMesh(holder.mesh, &heights, 1.0F, 4096);
        }

        // count agents in rows of 20, three units apart, each sent 20 units up z.
        void Send(int count, std::vector<dtCrowdHandle>& handles, std::vector<float>& targets)
        {
            // Columns run from x = 2 to 59, and row r has its targets at z = 22 + 3 * r. Two
            // hundred agents make ten rows with targets up to 49; beyond 280 agents the targets
            // would reach the edge of the plane at 64.
            dtCrowdAgentParams params = crowdtest::AgentParams();
            params.updateFlags = kUpdateObstacleAvoidance | kUpdateAutoBraking | kUpdateAutoRepath;
            for (int i = 0; i < count; ++i)
            {
                const float position[3] = {2.0F + 3.0F * (float)(i % 20), 0.0F, 2.0F + 3.0F * (float)(i / 20)};
                dtCrowdHandle handle;
                // An agent that cannot be added is left out of both vectors, so handle i still
                // belongs to the three floats from targets[i * 3]. Callers check the number of
                // handles to notice a gap.
                if (!crowd.addAgent(handle, position, &params))
                    continue;
                const float target[3] = {position[0], 0.0F, position[2] + 20.0F};
                crowd.requestMoveTarget(handle, target);
                handles.push_back(handle);
                targets.insert(targets.end(), target, target + 3);
            }
        }

        NavTestMesh holder;
        dtRef tile = 0;
        HeightMeshQuery heights;
        dtCrowd crowd;
        bool initialised = false;
    };

    bool Finite(const float* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

    // The bits of every agent's position and velocity.
    uint64_t AgentStateHash(dtCrowd& crowd, const std::vector<dtCrowdHandle>& handles)
    {
        // The values go in by the order of the handles, so compare hashes only between runs that
        // added the agents in the same order. With bits as input, even a difference in the last
        // place shows.
        StateHash hash;
        for (const dtCrowdHandle& handle : handles)
        {
            const dtCrowdAgent& agent = *crowd.getAgent(handle);
            hash.Add(agent.position).Add(agent.velocity);
        }
        return hash.Value();
    }
}

SUITE(CrowdUpdateTests)
{
    TEST_FIXTURE(PlaneFixture, Update_SplitsTheAgentsIntoJobsByCount)
    {
        REQUIRE CHECK(initialised);
        JobSystemForTests jobs(1);
        struct Case
        {
            int agents;
            int jobs;
        };
        // Two threads: the worker and the main thread.
        const Case cases[] = {{49, 1}, {100, 2}};
        for (const Case& c : cases)
        {
            std::vector<dtCrowdHandle> handles;
            std::vector<float> targets;
            Send(c.agents, handles, targets);
            REQUIRE CHECK_EQUAL(c.agents, (int)handles.size());
            crowd.update(1.0F / 30.0F);
            CHECK_EQUAL(c.jobs, GetLastCrowdUpdateJobCount());
            // Removing the agents lets the next case start with an empty crowd, so 100 means 100
            // and not 149.
            for (dtCrowdHandle& handle : handles)
            {
                CHECK(Finite(crowd.getAgent(handle)->position));
                crowd.removeAgent(handle);
            }
        }
    }

    TEST_FIXTURE(PlaneFixture, Update_AWholeCrowdReachesItsTargets)
    {
        REQUIRE CHECK(initialised);
        JobSystemForTests jobs(3);
        std::vector<dtCrowdHandle> handles;
        std::vector<float> targets;
        Send(200, handles, targets);
        REQUIRE CHECK_EQUAL(200, (int)handles.size());
        bool finite = true;
        int update = 0;
        int arrived = 0;
        // The limit of 600 updates is 20 seconds of crowd time. Arrivals are counted afresh after
        // every update, so all 200 must be within 0.5 of their targets at the same moment, and an
        // agent pushed away again no longer counts.
        for (; update < 600 && arrived < 200; ++update)
        {
            crowd.update(1.0F / 30.0F);
            arrived = 0;
            for (size_t i = 0; i < handles.size(); ++i)
            {
                const float* p = crowd.getAgent(handles[i])->position;
                finite = finite && Finite(p);
                if (dtVdist2DSqr(p, &targets[i * 3]) < 0.25F)
                    ++arrived;
            }
        }
        CHECK(GetLastCrowdUpdateJobCount() > 1);
        CHECK(finite);
        CHECK_EQUAL(200, arrived);
        // 20 units at 3.5 a second take about 170 updates.
        CHECK(update > 150);
    }

    // The jobs split the agents by the worker count: the split must not show
    // in where they end up.
    TEST(Update_TwoHundredAgents_GiveOneStateHash_OnZeroOneTwoAndSevenWorkers)
    {
        // Zero workers leaves the main thread alone; one, two and seven workers give two, three
        // and eight threads.
        const int workerCounts[] = {0, 1, 2, 7};
        std::vector<uint64_t> hashes;
        for (int workers : workerCounts)
        {
            // A new plane for each worker count makes all runs start from the same state.
            PlaneFixture plane;
            REQUIRE CHECK(plane.initialised);
            JobSystemForTests jobs(workers);
            std::vector<dtCrowdHandle> handles;
            std::vector<float> targets;
            plane.Send(200, handles, targets);
            REQUIRE CHECK_EQUAL(200, (int)handles.size());
            // Ten seconds of crowd time, well past the 170 or so updates the walk takes, so the
            // hash covers walking, braking and settling in the crowd.
            for (int update = 0; update < 300; ++update)
                plane.crowd.update(1.0F / 30.0F);
            hashes.push_back(AgentStateHash(plane.crowd, handles));
        }
        for (size_t i = 1; i < hashes.size(); ++i)
            CHECK_EQUAL(hashes[0], hashes[i]);
    }
}
