// Corridor movement, height snapping and achieved velocities.
#include "Runtime/AI/Internal/Crowd/CrowdMovement.h"
#include "Runtime/AI/Internal/HeightMesh/HeightMeshQuery.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"
#include "Runtime/Profiler/Profiler.h"

#include <cmath>

namespace
{
    ProfilerInformation gMovementMarker("Crowd.Movement", kGroupAI);
    ProfilerInformation gHeightMeshMarker("Crowd.HeightMesh", kGroupAI);
}

void UpdateAgentMovement(const UpdateCrowdInfo& slice, const dtQueryFilter* filters, const HeightMeshQuery* heights,
                         dtNavMeshQuery* query)
{
    {
        ProfilerAutoObject marker(&gMovementMarker, nullptr);
        for (int k = 0; k < slice.activeAgentCount; ++k)
        {
            const int index = slice.activeAgents[k];
            dtCrowdAgent& agent = slice.agents[index];
            if (agent.state == kAgentStateOffMeshLink)
            {
                // Set even without a query, since this test comes before the null check. The
                // agent's position is left to the link movement.
                agent.remainingDistance = INFINITY;
                continue;
            }
            if (query == nullptr)
                continue;
            agent.corridor.movePosition(agent.position, query, &filters[index]);
            // The corridor follows the steered position as far as the mesh allows, and copying its
            // position back keeps the agent on the mesh.
            dtVcopy(agent.position, agent.corridor.getPos());
            // An idle agent holds on to its own polygon only, so no old path is left ahead of it.
            if (agent.state == kAgentStateIdle)
                agent.corridor.reset(agent.corridor.getFirstPoly(), agent.position);
            agent.cornerCount = 0;
            agent.corridor.findCorners(&agent.cornerPositions[0][0], agent.cornerFlags, agent.cornerPolys,
                                       &agent.cornerCount, kCrowdMaxCorners, query);
            agent.remainingDistance = CalculateKnownPathLength(agent);
        }
    }
    // Heights come last because the loop above overwrites positions with the corridor's. Only the
    // agent's position is changed here, not the corridor's.
    if (heights == nullptr || !heights->HasHeightData())
        return;
    ProfilerAutoObject marker(&gHeightMeshMarker, nullptr);
    for (int k = 0; k < slice.activeAgentCount; ++k)
    {
        dtCrowdAgent& agent = slice.agents[slice.activeAgents[k]];
        if (agent.state != kAgentStateOffMeshLink)
            heights->SetPositionHeight(agent.position);
    }
}

void UpdateAgentVelocities(const UpdateCrowdInfo& slice, float dt)
{
    // Written this way so that a NaN dt returns as well.
    if (!(dt > 0.0F))
        return;
    const float inverse = 1.0F / dt;
    for (int k = 0; k < slice.activeAgentCount; ++k)
    {
        dtCrowdAgent& agent = slice.agents[slice.activeAgents[k]];
        // From x = 2.0 to 2.1 over 0.05 seconds gives 2. The start position has to be stored in
        // the field again before the next call, or a velocity would be subtracted as if it were a
        // position.
        for (int axis = 0; axis < 3; ++axis)
            agent.achievedVelocity[axis] = (agent.position[axis] - agent.achievedVelocity[axis]) * inverse;
    }
}
