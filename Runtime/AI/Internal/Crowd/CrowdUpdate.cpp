// The crowd update's driver and its job phases.
#include "Runtime/AI/Internal/Crowd/CrowdUpdate.h"
#include "Runtime/AI/Internal/Crowd/CrowdMovement.h"
#include "Runtime/AI/Internal/Crowd/CrowdPathValidation.h"
#include "Runtime/AI/Internal/Crowd/CrowdSteering.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"
#include "Runtime/Jobs/Jobs.h"

#include <atomic>

namespace
{
    // One avoidance query per job, made on the main thread on first use.
    dtObstacleAvoidanceQuery* gAvoidanceQueries[kCrowdMaxJobs];
    // Atomic, so the getter can read it from another thread while an update stores a new count.
    std::atomic<int> gLastJobCount{0};

    const JobPriority kCrowdJobPriority = kHighJobPriority;

    // The job functions share this shape: data is the CrowdInfo handed to RunPhase, and the job
    // index picks the slice and the query. With three jobs, job 2 works through slices[2] and
    // queries[2] and leaves the other entries alone.
    void UpdatePathJob(void* data, unsigned job)
    {
        CrowdInfo& info = *static_cast<CrowdInfo*>(data);
        UpdateAgentPaths(info.slices[job], info.readonly.filters, info.queryExtents, info.queries[job]);
    }

    void UpdateProximityJob(void* data, unsigned job)
    {
        CrowdInfo& info = *static_cast<CrowdInfo*>(data);
        UpdateAgentProximity(info.slices[job], info.readonly, info.queries[job]);
    }

    void UpdateSteeringJob(void* data, unsigned job)
    {
        CrowdInfo& info = *static_cast<CrowdInfo*>(data);
        // Corners are refreshed before steering in the same job, because steering heads for the
        // corner found here.
        UpdateAgentCorners(info.slices[job], info.readonly.filters, info.queries[job]);
        UpdateAgentSteering(info.slices[job], info.readonly, info.dt);
    }

    // An avoidance query collects the obstacles of one agent in its own arrays, so two jobs
    // working at once must not share one.
    void UpdateAvoidanceJob(void* data, unsigned job)
    {
        CrowdInfo& info = *static_cast<CrowdInfo*>(data);
        UpdateAgentAvoidance(info.slices[job], info.readonly, info.avoidanceParams, info.avoidance[job]);
    }

    void IntegrateJob(void* data, unsigned job)
    {
        CrowdInfo& info = *static_cast<CrowdInfo*>(data);
        IntegrateAgents(info.slices[job], info.dt);
    }

    void UpdateMoveJob(void* data, unsigned job)
    {
        CrowdInfo& info = *static_cast<CrowdInfo*>(data);
        UpdateAgentMovement(info.slices[job], info.readonly.filters, info.heights, info.queries[job]);
    }

    void UpdateVelocityJob(void* data, unsigned job)
    {
        CrowdInfo& info = *static_cast<CrowdInfo*>(data);
        UpdateAgentVelocities(info.slices[job], info.dt);
    }

    // Schedules info.jobs calls of the function and waits on the fence before returning. The wait
    // lets the caller keep CrowdInfo on its stack and makes each phase start from the finished
    // results of the one before.
    void RunPhase(CrowdInfo& info, JobForEachFunc function)
    {
        JobFence fence;
        ScheduleJobForEachInternal(fence, function, &info, info.jobs, nullptr, kCrowdJobPriority);
        SyncFence(fence);
    }

    // Runs on the main thread after the path jobs, turning the repath flags found on agents into
    // move requests through the crowd.
    void RequestRepaths(const UpdateCrowdInfo& all, dtCrowd& crowd)
    {
        for (int k = 0; k < all.activeAgentCount; ++k)
        {
            const int index = all.activeAgents[k];
            dtCrowdAgent& agent = all.agents[index];
            if ((agent.flags & kAgentNeedsRepath) == 0)
                continue;
            // Cleared before the request, so one flag leads to one request and a flag raised later
            // survives to the next pass.
            agent.flags &= (uint8_t)~kAgentNeedsRepath;
            // A local copy, so the request does not read its target through a pointer into the
            // agent it may be changing.
            const float target[3] = {agent.targetPosition[0], agent.targetPosition[1], agent.targetPosition[2]};
            crowd.requestMoveTarget(index, target);
        }
    }
}

// An update without active agents returns before the count is stored, so the value of the previous
// busy update stays.
int GetLastCrowdUpdateJobCount()
{
    return gLastJobCount.load();
}

void CrowdUpdateMultiThreaded(const ReadonlyCrowdInfo& readonly, UpdateCrowdInfo& all, dtCrowd* crowd, float dt)
{
    CrowdInfo info;
    info.readonly = readonly;
    info.crowd = crowd;
    info.dt = dt;
    info.jobs = CalculateNumberOfJobs(all);
    info.avoidanceParams = crowd->getObstacleAvoidanceParams(0);
    info.queryExtents = crowd->getQueryExtents();
    info.heights = crowd->getHeightMeshQuery();
    PrepareJobData(all, info.slices, info.jobs);
    for (int job = 0; job < kCrowdMaxJobs; ++job)
    {
        // Queries are allocated just for the jobs in use and kept for later updates. Slots from
        // info.jobs upwards may be null, which is harmless since phases run job indices below
        // info.jobs.
        if (job < info.jobs && gAvoidanceQueries[job] == nullptr)
            gAvoidanceQueries[job] = dtAllocObstacleAvoidanceQuery();
        info.queries[job] = gMTNavMeshQuery[job];
        info.avoidance[job] = gAvoidanceQueries[job];
    }
    gLastJobCount.store(info.jobs);

    RunPhase(info, &UpdatePathJob);
    RequestRepaths(all, *crowd);
    crowd->UpdateMoveRequest();
    crowd->UpdateTopologyOptimization(dt);
    crowd->UpdateProximityGrid();
    // The readonly block was filled before the grid update, so the grid pointer is fetched again
    // before the proximity jobs read it.
    info.readonly.grid = crowd->getGrid();
    RunPhase(info, &UpdateProximityJob);
    RunPhase(info, &UpdateSteeringJob);
    PlaceArrivedAgents(all);
    // Every slice plans from positions before anyone integrates.
    RunPhase(info, &UpdateAvoidanceJob);
    RunPhase(info, &IntegrateJob);
    // RunPhase has already waited for integration, so no job of this update is using the agents
    // here.
    crowd->HandleCollisions();
    RunPhase(info, &UpdateMoveJob);
    crowd->TriggerOffMeshLinks(dt);
    crowd->UpdateOffMeshLinkMovement(dt);
    RunPhase(info, &UpdateVelocityJob);
}

void dtCrowd::update(float dt)
{
    UpdateActiveAgentIDs();
    // The set is rebuilt from the link animations still holding a polygon. This comes before the
    // early return, so a crowd that has lost its last active agent keeps no stale entries.
    m_occupiedOffMeshRefs.clear();
    for (int k = 0; k < m_activeAgentCount; ++k)
        if (m_agentAnims[m_activeAgents[k]].polyRef != 0)
            m_occupiedOffMeshRefs.insert(m_agentAnims[m_activeAgents[k]].polyRef);
    if (m_activeAgentCount == 0)
        return;
    UpdateActiveObstacleIDs();

    ReadonlyCrowdInfo readonly;
    readonly.grid = m_grid;
    readonly.filters = m_agentFilters;
    readonly.agents = m_agents;
    readonly.obstacles = m_obstacles;
    readonly.activeAgents = m_activeAgents;
    readonly.activeObstacles = m_activeObstacles;
    readonly.activeAgentCount = m_activeAgentCount;
    readonly.activeObstacleCount = m_activeObstacleCount;
    readonly.avoidancePredictionTime = avoidancePredictionTime;
    // Covers the whole active list. It points at the same agent array as the readonly view, so a
    // phase that writes agents through its slice changes what other jobs can read.
    UpdateCrowdInfo all;
    all.agents = m_agents;
    all.agentAnims = m_agentAnims;
    all.activeAgents = m_activeAgents;
    all.activeAgentCount = m_activeAgentCount;
    CrowdUpdateMultiThreaded(readonly, all, this, dt);
}
