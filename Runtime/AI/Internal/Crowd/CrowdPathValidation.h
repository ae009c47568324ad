#pragma once
// The first per-agent work of a crowd update: paths whose polygons the
// agent's filter no longer lets through are repaired around the blocked
// stretch or dropped, and agents whose paths need planning again are marked
// for the update's requests. Each call touches only the agents it is given
// and uses only the query it is given, so slices can run on different jobs.
#include "Runtime/AI/Internal/Crowd/Crowd.h"
#include "Runtime/AI/Internal/Crowd/CrowdJobSplit.h"

// Repairs one agent's corridor (agents crossing a link are left alone). A
// failed repair leaves the agent idle at its start polygon (or with an
// invalid corridor when none is near) and marked kAgentNeedsRepath.
void ValidateAgentPath(dtCrowdAgent& agent, const dtQueryFilter& filter, const float* queryExtents, dtNavMeshQuery* query);
// Marks an agent with a destination and auto repath for replanning when its
// corridor is invalid, or when a partial corridor gone stale has brought the
// agent within its radius of the corridor's end.
void TriggerAgentRepath(dtCrowdAgent& agent);
// Both of the above for every agent of the slice, in that order; filters are
// indexed by agent slot.
void UpdateAgentPaths(const UpdateCrowdInfo& slice, const dtQueryFilter* filters, const float* queryExtents,
                      dtNavMeshQuery* query);
