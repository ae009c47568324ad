#pragma once
// The crowd update's motion phases for one job slice: corner refresh with
// visibility shortcuts, steering towards the next corner (arrival, braking,
// separation), velocity planning around neighbours and walls, and
// integration under the acceleration limit.
#include "Runtime/AI/Internal/Crowd/CrowdProximity.h"

class dtObstacleAvoidanceQuery;

// Filters are indexed by agent slot.
void UpdateAgentCorners(const UpdateCrowdInfo& slice, const dtQueryFilter* filters, const dtNavMeshQuery* query);
void UpdateAgentSteering(const UpdateCrowdInfo& slice, const ReadonlyCrowdInfo& info, float dt);
// Main thread, after every slice has steered: agents that arrived stand on
// the end of their path before avoidance plans around them and before
// integration measures their motion from there.
void PlaceArrivedAgents(const UpdateCrowdInfo& all);
// params holds the crowd's avoidance sets; avoidance is the job's own query.
void UpdateAgentAvoidance(const UpdateCrowdInfo& slice, const ReadonlyCrowdInfo& info,
                          const dtObstacleAvoidanceParams* params, dtObstacleAvoidanceQuery* avoidance);
void IntegrateAgents(const UpdateCrowdInfo& slice, float dt);

// How much of a mutual push an agent takes from a neighbour: half between
// equals, all of it when the neighbour ranks higher, none when lower.
float NeighbourYieldFactor(const dtCrowdAgent& agent, const dtCrowdAgent& neighbour);
