#pragma once
// One crowd update: the per-agent phases as job-for-each runs over slices
// of the active agents, and the shared work (requests, grid, collisions,
// links) on the main thread between them.
#include "Runtime/AI/Internal/Crowd/CrowdProximity.h"

class dtObstacleAvoidanceQuery;

// The block every job of a phase reads; job j uses slice j and query j.
struct CrowdInfo
{
    UpdateCrowdInfo slices[kCrowdMaxJobs];
    dtNavMeshQuery* queries[kCrowdMaxJobs];
    dtObstacleAvoidanceQuery* avoidance[kCrowdMaxJobs];
    ReadonlyCrowdInfo readonly;
    const dtObstacleAvoidanceParams* avoidanceParams = nullptr;
    const float* queryExtents = nullptr;
    const HeightMeshQuery* heights = nullptr;
    dtCrowd* crowd = nullptr;
    float dt = 0.0F;
    int jobs = 1;
};

void CrowdUpdateMultiThreaded(const ReadonlyCrowdInfo& readonly, UpdateCrowdInfo& all, dtCrowd* crowd, float dt);

// The job count of the last update's phases, 0 before any; for tests.
int GetLastCrowdUpdateJobCount();
