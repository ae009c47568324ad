#include "Runtime/AI/Internal/Components/AgentTransformWriteBack.h"
#include "Runtime/AI/Internal/Components/NavMeshAgent.h"
#include "Runtime/AI/Internal/Components/Tests/NavComponentTestFixture.h"

#include <UnitTest++/UnitTest++.h>

#include <vector>

namespace
{
    using navtest::ComponentFixture;

    std::vector<int> Split(int count)
    {
        int sizes[16];
        const int runs = SplitAgentTransformRuns(count, sizes, 16);
        return std::vector<int>(sizes, sizes + runs);
    }

    std::vector<int> Repeat(int times, int value)
    {
        return std::vector<int>((size_t)times, value);
    }

    std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
}

SUITE(AgentTransformWriteBackTests)
{
    TEST(Split_OneRunPerTenAgentsPlusOne_AtMostSixteen_LaterRunsLarger)
    {
        struct Case
        {
            int agents;
            std::vector<int> runs;
        } cases[] = {
            {0, {}},
            {1, {1}},
            {9, {9}},
            {10, {5, 5}},
            {25, {8, 8, 9}},
            {161, Concat(Repeat(15, 10), {11})},
            {200, Concat(Repeat(8, 12), Repeat(8, 13))},
        };
        for (const Case& c : cases)
            CHECK(Split(c.agents) == c.runs);
        const std::vector<int> thousand = Split(1000);
        CHECK_EQUAL(16u, thousand.size());
        int total = 0;
        for (int size : thousand)
            total += size;
        CHECK_EQUAL(1000, total);
    }

    TEST_FIXTURE(ComponentFixture, AgentUnderAnotherAgent_SharesOneRunWithIt_ParentFirst)
    {
        LoadGrid();
        // Registered child first, so list order alone would put it first.
        NavMeshAgent& parent = New<NavMeshAgent>(Vector3f(2.0F, 0.0F, 2.0F));
        Transform& parentTransform = TransformOf(parent);
        Norvo::GameObject& between = NewObject({}, Vector3f(2.0F, 0.0F, 2.0F), &parentTransform);
        NavMeshAgent& child = New<NavMeshAgent>(Vector3f(3.0F, 0.0F, 3.0F), between.GetTransformPtr());
        for (int i = 0; i < 19; ++i)
            New<NavMeshAgent>(Vector3f(5.0F, 0.0F, 0.25F + 0.5F * (float)i));

        dynamic_array<NavMeshAgent*> agents(kMemTempAlloc);
        agents.push_back(&child);
        agents.push_back(&parent);
        const dynamic_array<NavMeshAgent*>& registered = manager.GetAgents();
        for (NavMeshAgent* agent : registered)
            if (agent != &child && agent != &parent)
                agents.push_back(agent);
        // Slots follow this list for the planner.
        for (size_t i = 0; i < agents.size(); ++i)
            agents[i]->GetManagerIndex() = (int)i;

        dynamic_array<int> ordered(kMemTempAlloc);
        dynamic_array<AgentTransformRun> runs(kMemTempAlloc);
        PlanAgentTransformRuns(agents, ordered, runs);
        // 19 standing alone: 19 / 10 + 1 = 2 runs, then the hierarchy's.
        REQUIRE CHECK_EQUAL(3u, runs.size());
        CHECK_EQUAL(9, runs[0].count);
        CHECK_EQUAL(10, runs[1].count);
        CHECK_EQUAL(2, runs[2].count);
        CHECK_EQUAL(1, ordered[(size_t)runs[2].first]);
        CHECK_EQUAL(0, ordered[(size_t)runs[2].first + 1]);
        CHECK_EQUAL(21u, ordered.size());

        // Put the manager's own slots back.
        for (size_t i = 0; i < registered.size(); ++i)
            registered[i]->GetManagerIndex() = (int)i;
    }

    TEST_FIXTURE(ComponentFixture, ChildAgentOnAMovingParentAgent_IsWrittenInItsParentsJob_OnItsCrowdPosition)
    {
        LoadGrid();
        // Parent first and child last: with the plain split they would land
        // in different jobs, the child reading the parent's matrix as the
        // parent's job writes it (the race checker's case).
        NavMeshAgent& parent = New<NavMeshAgent>(Vector3f(2.0F, 0.0F, 2.0F));
        for (int i = 0; i < 19; ++i)
            New<NavMeshAgent>(Vector3f(9.0F, 0.0F, 0.25F + 0.5F * (float)i));
        NavMeshAgent& child = New<NavMeshAgent>(Vector3f(2.0F, 0.0F, 6.0F), &TransformOf(parent));
        REQUIRE CHECK(parent.SetDestination(Vector3f(6.0F, 0.0F, 2.0F)));
        for (int frame = 0; frame < 20; ++frame)
            manager.UpdateFrame(1.0F / 30.0F);
        CHECK_EQUAL(3, GetLastAgentTransformJobCount());
        const Vector3f ground = child.GetGroundPosition();
        const Vector3f written = TransformOf(child).GetPosition();
        CHECK_CLOSE(ground.x, written.x, 1e-3F);
        CHECK_CLOSE(ground.z, written.z, 1e-3F);
        CHECK(TransformOf(parent).GetPosition().x > 2.5F);
    }
}
