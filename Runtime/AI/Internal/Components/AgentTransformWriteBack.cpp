/*
 * Copies the crowd's results into the agents' transforms in parallel and then sends the change
 * notices one after another. WriteBackAgentTransforms has the agents planned into runs, starts one
 * job for each run, waits for them all and walks the agents in list order to notify. The jobs
 * share arrays indexed by list slot, and each slot occurs in one run only, so no locks are needed.
 * Two counters keep the figures that the functions at the end return.
 */
#include "Runtime/AI/Internal/Components/AgentTransformWriteBack.h"

#include "Runtime/AI/Internal/Components/NavMeshAgent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>
#include <atomic>

namespace
{
    // Limits only the runs of agents standing alone; each hierarchy adds a further run on top.
    const int kMaxStandaloneRuns = 16;
    const int kAgentsPerRun = 10;

    ProfilerInformation gTransformMarker("Components.NavMeshAgent.Transform", kGroupAI);
    ProfilerInformation gMessageMarker("Components.NavMeshAgent.TransformChangedMessage", kGroupAI);

    // Relaxed access is enough for both counters, since no other data is published through them.
    std::atomic<int> gLastJobCount{0};
    std::atomic<int> gWriteBackCount{0};

    // Points into local arrays of WriteBackAgentTransforms, so it is valid only until that
    // function has waited for the jobs.
    struct WriteBackJobs
    {
        NavMeshAgent* const* agents;
        const int* order;
        Transform** transforms;
        int* masks;
        const AgentTransformRun* runs;
        float deltaTime;
    };

    void WriteBackJob(void* data, unsigned job)
    {
        ProfilerAutoObject marker(&gTransformMarker, nullptr);
        const WriteBackJobs& jobs = *static_cast<const WriteBackJobs*>(data);
        const AgentTransformRun& run = jobs.runs[job];
        for (int i = run.first; i < run.first + run.count; ++i)
        {
            // A run covers positions in the planned order, while results are filed under the
            // agent's list slot. That lets the notices go out in list order whatever the plan was.
            const int slot = jobs.order[i];
            jobs.masks[slot] = jobs.agents[slot]->UpdateTransformGetMessageMask(jobs.deltaTime, &jobs.transforms[slot]);
        }
    }

    // Gives null for a transform without a game object, without an agent or with an agent that is
    // not registered, as such an agent has no slot in the list.
    NavMeshAgent* RegisteredAgentOf(const Transform& transform)
    {
        const Norvo::GameObject* gameObject = transform.GetGameObjectPtr();
        if (gameObject == nullptr)
            return nullptr;
        NavMeshAgent* agent =
            static_cast<NavMeshAgent*>(gameObject->QueryComponentImplementation(NavMeshAgent::kClassID));
        return agent != nullptr && agent->GetManagerIndex() != -1 ? agent : nullptr;
    }

    struct HierarchyEntry
    {
        int root;  // list index of the topmost agent above (or the agent)
        int depth; // agents above it
        int index;
    };
}

// Each run takes its share of what is left, so the remainder falls to the later runs. For 25
// agents there are 25 / 10 + 1 = 3 runs: 25 / 3 = 8, then 17 / 2 = 8, then 9. For a positive count
// no run is empty, because there are never more runs than agents.
int SplitAgentTransformRuns(int count, int* sizes, int capacity)
{
    if (count <= 0 || capacity <= 0)
        return 0;
    const int runs = std::min({count / kAgentsPerRun + 1, kMaxStandaloneRuns, capacity});
    int left = count;
    for (int run = 0; run < runs; ++run)
    {
        sizes[run] = left / (runs - run);
        left -= sizes[run];
    }
    return runs;
}

void PlanAgentTransformRuns(const dynamic_array<NavMeshAgent*>& agents, dynamic_array<int>& ordered,
                            dynamic_array<AgentTransformRun>& runs)
{
    const int count = (int)agents.size();
    ordered.clear();
    runs.clear();
    dynamic_array<HierarchyEntry> entries(kMemTempAlloc);
    entries.resize_uninitialized((size_t)count);
    bool anyHierarchy = false;
    for (int i = 0; i < count; ++i)
    {
        HierarchyEntry& entry = entries[(size_t)i];
        entry.root = i;
        entry.depth = 0;
        entry.index = i;
        const Transform* transform = agents[(size_t)i]->GetGameObjectPtr()->GetTransformPtr();
        // Climbs to the top of the scene without stopping at the first agent, since plain
        // transforms may lie between two agents. Each agent found replaces the root, so the
        // topmost one remains, and depth counts those passed.
        for (const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
             parent = parent->GetParent())
        {
            const NavMeshAgent* above = RegisteredAgentOf(*parent);
            if (above == nullptr)
                continue;
            entry.root = above->GetManagerIndex();
            ++entry.depth;
            anyHierarchy = true;
        }
    }

    // Counts the agents under each root, with the root counting itself. A lone agent therefore has
    // 1, and only a count of 2 or more makes a hierarchy.
    dynamic_array<int> rootMembers(kMemTempAlloc);
    rootMembers.resize_initialized((size_t)count, 0);
    if (anyHierarchy)
        for (const HierarchyEntry& entry : entries)
            if (entry.root >= 0 && entry.root < count)
                ++rootMembers[(size_t)entry.root];
    // A root whose index lies outside the list cannot be grouped, so its agent is treated as
    // standing alone; the range tests also protect the array access that follows them.
    const auto standsAlone = [&](const HierarchyEntry& entry) {
        return !anyHierarchy || entry.root < 0 || entry.root >= count || rootMembers[(size_t)entry.root] < 2;
    };

    ordered.reserve((size_t)count);
    for (const HierarchyEntry& entry : entries)
        if (standsAlone(entry))
            ordered.push_back(entry.index);
    int sizes[kMaxStandaloneRuns];
    // At this point ordered holds only the agents standing alone, so its size is the number to
    // split. The hierarchies must be appended after this.
    const int standaloneRuns = SplitAgentTransformRuns((int)ordered.size(), sizes, kMaxStandaloneRuns);
    int first = 0;
    for (int run = 0; run < standaloneRuns; ++run)
    {
        runs.push_back(AgentTransformRun{first, sizes[run]});
        first += sizes[run];
    }
    if (!anyHierarchy)
        return;

    dynamic_array<HierarchyEntry> grouped(kMemTempAlloc);
    for (const HierarchyEntry& entry : entries)
        if (!standsAlone(entry))
            grouped.push_back(entry);
    // Sorting by root brings each hierarchy together, and sorting by depth puts parents before
    // children. The stable sort keeps list order between agents of equal depth.
    std::stable_sort(grouped.begin(), grouped.end(), [](const HierarchyEntry& a, const HierarchyEntry& b) {
        return a.root != b.root ? a.root < b.root : a.depth < b.depth;
    });
    // A change of root opens an empty run at the current end of ordered, and each member then adds
    // one to it. The roots 2, 2, 5, 5, 5 give a run of two and a run of three.
    for (size_t i = 0; i < grouped.size(); ++i)
    {
        if (i == 0 || grouped[i].root != grouped[i - 1].root)
            runs.push_back(AgentTransformRun{(int)ordered.size(), 0});
        ordered.push_back(grouped[i].index);
        ++runs.back().count;
    }
}

void WriteBackAgentTransforms(const dynamic_array<NavMeshAgent*>& agents, float deltaTime)
{
    dynamic_array<int> ordered(kMemTempAlloc);
    dynamic_array<AgentTransformRun> runs(kMemTempAlloc);
    PlanAgentTransformRuns(agents, ordered, runs);
    // Stored before the early return, so a write-back without agents records 0 jobs and is still
    // counted.
    gLastJobCount.store((int)runs.size(), std::memory_order_relaxed);
    gWriteBackCount.fetch_add(1, std::memory_order_relaxed);
    if (runs.empty())
        return;

    dynamic_array<Transform*> transforms(kMemTempAlloc);
    dynamic_array<int> masks(kMemTempAlloc);
    // An agent outside the crowd leaves its slot untouched, so the null and 0 set here are what
    // make the notice loop skip it.
    transforms.resize_initialized(agents.size(), nullptr);
    masks.resize_initialized(agents.size(), 0);
    WriteBackJobs jobs = {agents.data(), ordered.data(), transforms.data(), masks.data(), runs.data(), deltaTime};
    JobFence fence;
    ScheduleJobForEachInternal(fence, &WriteBackJob, &jobs, (int)runs.size(), nullptr, kHighJobPriority);
    // The jobs use the local arrays above, so they must end before the masks are read and before
    // this function returns.
    SyncFence(fence);

    ProfilerAutoObject marker(&gMessageMarker, nullptr);
    MessageHandler& handler = Norvo::GameObject::GetMessageHandler();
    // With its handler on, an agent would take the crowd's own result for a move from outside,
    // send it back to the crowd and drop its cached heading. Other receivers still get the notice.
    handler.SetMessageCallbackEnabled(NavMeshAgent::kClassID, kTransformChanged.messageID, false);
    for (size_t i = 0; i < agents.size(); ++i)
        if (masks[i] != 0 && transforms[i] != nullptr)
            transforms[i]->SendTransformChanged(masks[i]);
    handler.SetMessageCallbackEnabled(NavMeshAgent::kClassID, kTransformChanged.messageID, true);
}

int GetLastAgentTransformJobCount()
{
    return gLastJobCount.load(std::memory_order_relaxed);
}

int GetAgentTransformWriteBackCount()
{
    return gWriteBackCount.load(std::memory_order_relaxed);
}
