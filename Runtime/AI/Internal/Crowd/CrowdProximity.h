#pragma once
// The crowd update's view of who is near whom: the proximity grid rebuilt
// over the active agents and obstacles, each agent's nearest neighbours by
// time to contact, and its local wall boundary. Items in the grid and in
// neighbour lists are proximity indices: agents by their place in the
// active agent list, then obstacles after them.
#include "Runtime/AI/Internal/Crowd/Crowd.h"
#include "Runtime/AI/Internal/Crowd/CrowdJobSplit.h"

// What the per-agent phases read and nobody writes while they run.
struct ReadonlyCrowdInfo
{
    const dtProximityGrid* grid = nullptr;
    const dtQueryFilter* filters = nullptr;
    const dtCrowdAgent* agents = nullptr;
    const dtCrowdObstacle* obstacles = nullptr;
    const int* activeAgents = nullptr;
    const int* activeObstacles = nullptr;
    int activeAgentCount = 0;
    int activeObstacleCount = 0;
    float avoidancePredictionTime = 0.0F;
};

// The box swept by a footprint of the half extents (x and z) moving from
// position along velocity for the time: x-min, z-min, x-max, z-max.
void CalculateRangeBounds(float time, float* outBounds, const float* position, const float* velocity,
                          const float* halfExtents);
// Fills the agent's neighbours: at most eight items it could meet within the
// prediction time, soonest first.
void CollectNeighbourObstacles(dtCrowdAgent& agent, const ReadonlyCrowdInfo& info);
// Neighbours for every agent of the slice, then their local boundaries.
void UpdateAgentProximity(const UpdateCrowdInfo& slice, const ReadonlyCrowdInfo& info, dtNavMeshQuery* query);
