/*
 * Checks how many jobs a crowd update is split into and how the active agents are divided among
 * those jobs.
 */
#include "Runtime/AI/Internal/Crowd/CrowdJobSplit.h"

#include <UnitTest++/UnitTest++.h>

#include <climits>
#include <vector>

SUITE(CrowdJobSplitTests)
{
    TEST(CalculateNumberOfJobs_OneForSmallCrowdsOrOneThread_ElseFiftyAJobWithinTheLimits)
    {
        // 130 / 50 gives 2 jobs. 1000 agents would make 20, but are held to 8 with two threads and
        // 16 with eight. INT_MAX must not overflow.
        const struct
        {
            int agents;
            int threads;
            int jobs;
        } cases[] = {{49, 8, 1}, {0, 8, 1}, {1000, 1, 1}, {100, 2, 2}, {130, 8, 2}, {150, 8, 3},
                     {1000, 2, 8}, {1000, 8, 16}, {INT_MAX, INT_MAX, 16}, {99, 4, 1}};
        for (const auto& c : cases)
            CHECK_EQUAL(c.jobs, CalculateNumberOfJobs(c.agents, c.threads));
    }

    TEST(PrepareJobData_CutsFromTheFrontAndLeavesTheRemainderToTheLast)
    {
        // Each job takes the remaining agents divided by the jobs left: 130 / 3 = 43, 87 / 2 = 43,
        // then 44. Zero jobs behaves as one.
        const struct
        {
            int agents;
            int jobs;
            std::vector<int> counts;
        } cases[] = {{130, 3, {43, 43, 44}}, {100, 2, {50, 50}}, {49, 1, {49}}, {2, 3, {0, 1, 1}}, {7, 0, {7}}};
        for (const auto& c : cases)
        {
            std::vector<int> active((size_t)c.agents);
            // Ids differ from positions, so a slice starting at position 43 must show id 86.
            for (int i = 0; i < c.agents; ++i)
                active[(size_t)i] = i * 2;
            UpdateCrowdInfo all;
            all.activeAgents = active.data();
            all.activeAgentCount = c.agents;
            UpdateCrowdInfo slices[16];
            PrepareJobData(all, slices, c.jobs);
            int next = 0;
            for (size_t j = 0; j < c.counts.size(); ++j)
            {
                CHECK_EQUAL(c.counts[j], slices[j].activeAgentCount);
                if (slices[j].activeAgentCount > 0)
                    CHECK_EQUAL(next * 2, slices[j].activeAgents[0]);
                next += slices[j].activeAgentCount;
            }
            CHECK_EQUAL(c.agents, next);
        }
    }
}
