// Pushing overlapping agents apart from each other and out of obstacles.
#include "Runtime/AI/Internal/Crowd/Crowd.h"
#include "Runtime/AI/Internal/Crowd/CrowdSteering.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"
#include "Runtime/AI/Internal/Obstacles/HullAvoidance.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>
#include <cmath>

namespace
{
    ProfilerInformation gCollisionMarker("Crowd.Collision", kGroupAI);

    // One pass applies only 70 percent of an overlap, so several are needed. Against a single
    // obstacle whose depth shrinks one for one with the push, a depth of 0.1 goes to 0.03, 0.009,
    // 0.0027 and then about 0.0008.
    const int kCollisionIterations = 4;

    // Agents standing on one spot step sideways from where they want to go;
    // one that wants to go nowhere steps along x, never along 0/0.
    void AddCoincidentPush(float* displacement, const float* desiredVelocity, bool higherSlot)
    {
        float dx = desiredVelocity[0];
        float dz = desiredVelocity[2];
        if (dx * dx + dz * dz < 1e-12F)
        {
            dx = 0.0F;
            dz = 1.0F;
        }
        // The sign follows the slot order, so two agents on one spot that want to go the same way
        // step to opposite sides. With no desired velocity the higher slot moves by -0.01 in x and
        // the lower one by +0.01.
        const float side = higherSlot ? 0.01F : -0.01F;
        displacement[0] += -dz * side;
        displacement[2] += dx * side;
    }

    // Tests the agent as an upright cylinder standing on its position and writes the penetration
    // depth for the push. Shapes other than box and cylinder report no overlap.
    bool ObstacleOverlap(float& depth, const dtCrowdAgent& agent, const dtCrowdObstacle& obstacle)
    {
        const float yMin = agent.position[1];
        const float yMax = agent.position[1] + agent.params.height;
        if (obstacle.shape == kObstacleShapeBox)
        {
            float corners[24];
            CalculateOrientedBoxCorners(corners, obstacle.position, obstacle.extents, obstacle.xAxis, obstacle.yAxis,
                                        obstacle.zAxis);
            return AlignedCylinderOverlapsOrientedBox(depth, corners, agent.position, agent.params.radius, yMin, yMax);
        }
        if (obstacle.shape == kObstacleShapeCylinder)
            return AlignedCylinderOverlapsOrientedCapsule(depth, obstacle.position, obstacle.extents, obstacle.yAxis,
                                                          agent.position, agent.params.radius, yMin, yMax);
        return false;
    }
}

void dtCrowd::HandleCollisions()
{
    ProfilerAutoObject marker(&gCollisionMarker, nullptr);
    for (int iteration = 0; iteration < kCollisionIterations; ++iteration)
    {
        // This pass only reads positions and records displacements; the second loop moves the
        // agents. Moving them here would make the outcome depend on their order in the active
        // list.
        for (int k = 0; k < m_activeAgentCount; ++k)
        {
            const int slot = m_activeAgents[k];
            dtCrowdAgent& agent = m_agents[slot];
            if (agent.state == kAgentStateOffMeshLink)
                continue;
            dtVset(agent.displacement, 0.0F, 0.0F, 0.0F);
            float count = 0.0F;
            const int neighbours = std::min(agent.neighbourCount, kCrowdMaxNeighbours);
            for (int i = 0; i < neighbours; ++i)
            {
                const int index = agent.neighbours[i].index;
                if (const dtCrowdAgent* other = getAgentFromProximityIndex(index))
                {
                    const float diff[3] = {agent.position[0] - other->position[0], 0.0F,
                                           agent.position[2] - other->position[2]};
                    const float distSqr = diff[0] * diff[0] + diff[2] * diff[2];
                    const float reach = agent.params.radius + other->params.radius;
                    if (distSqr > reach * reach)
                        continue;
                    // The push runs along the line between the centres and scales with the
                    // overlap. With radii of 0.5 each, centres 0.8 apart and a yield factor of
                    // 0.5, it is 0.2 * 0.5 * 0.7 = 0.07.
                    const float dist = std::sqrt(distSqr);
                    // An agent's proximity index is a place in the active list, so it is turned
                    // into a slot before the comparison. The division by dist below also relies on
                    // this branch taking the near-zero distances.
                    if (dist < 0.0001F)
                        AddCoincidentPush(agent.displacement, agent.desiredVelocity, slot > m_activeAgents[index]);
                    else
                        dtVmad(agent.displacement, agent.displacement, diff,
                               (reach - dist) * NeighbourYieldFactor(agent, *other) * 0.7F / dist);
                    count += 1.0F;
                }
                else if (const dtCrowdObstacle* obstacle = getObstacleFromProximityIndex(index))
                {
                    float depth = 0.0F;
                    if (!ObstacleOverlap(depth, agent, *obstacle))
                        continue;
                    // The agent leaves along the horizontal line from the obstacle's centre,
                    // whichever face it entered through.
                    float direction[3] = {agent.position[0] - obstacle->position[0], 0.0F,
                                          agent.position[2] - obstacle->position[2]};
                    const float length = std::sqrt(direction[0] * direction[0] + direction[2] * direction[2]);
                    if (length > 0.0001F)
                    {
                        direction[0] /= length;
                        direction[2] /= length;
                    }
                    else
                    {
                        // Standing on the centre line gives no direction to normalise, so x is
                        // picked.
                        dtVset(direction, 1.0F, 0.0F, 0.0F);
                    }
                    dtVmad(agent.displacement, agent.displacement, direction, depth * 0.7F);
                    count += 1.0F;
                }
            }
            // Averaging keeps an agent in a dense group from taking the sum of its pushes; with no
            // contact the displacement stays zero.
            if (count > 0.0001F)
                for (float& d : agent.displacement)
                    d /= count;
        }
        for (int k = 0; k < m_activeAgentCount; ++k)
        {
            dtCrowdAgent& agent = m_agents[m_activeAgents[k]];
            // Must skip the same agents as the loop above, because their displacement was not
            // reset in this pass.
            if (agent.state != kAgentStateOffMeshLink)
                dtVadd(agent.position, agent.position, agent.displacement);
        }
    }
}
