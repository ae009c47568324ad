#pragma once
// The crowd update's late per-agent work: agents' corridors follow the
// positions the steering produced, corners and remaining distances are
// refreshed, heights snap to the height data, and the velocity actually
// achieved over the update is measured.
#include "Runtime/AI/Internal/Crowd/Crowd.h"
#include "Runtime/AI/Internal/Crowd/CrowdJobSplit.h"

class HeightMeshQuery;

// Filters are indexed by agent slot; heights may be null.
void UpdateAgentMovement(const UpdateCrowdInfo& slice, const dtQueryFilter* filters, const HeightMeshQuery* heights,
                         dtNavMeshQuery* query);
// achievedVelocity holds the position at the start of the update when this
// runs; it becomes the distance covered over dt. Nothing changes for dt <= 0.
void UpdateAgentVelocities(const UpdateCrowdInfo& slice, float dt);
