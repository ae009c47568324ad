// Agents taking off-mesh links: the trigger at a link's start, one agent per
// link at a time, and the automatic traversal along it.
#include "Runtime/AI/Internal/Crowd/Crowd.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>
#include <cmath>

namespace
{
    ProfilerInformation gTriggerMarker("Crowd.OffMeshLinkTrigger", kGroupAI);
    ProfilerInformation gLinkMovementMarker("Crowd.OffMeshLinkMovement", kGroupAI);

    // Only the last known corner can be a link start that counts here, and it must carry the
    // connection flag.
    bool StandsAtLinkStart(const dtCrowdAgent& agent, float dt)
    {
        if (agent.cornerCount <= 0 || (agent.cornerFlags[agent.cornerCount - 1] & kStraightPathOffMeshConnection) == 0)
            return false;
        const float distance = std::sqrt(dtVdist2DSqr(agent.position, agent.cornerPositions[agent.cornerCount - 1]));
        const float speed = std::sqrt(dtVdot(agent.velocity, agent.velocity));
        // The second test catches fast agents that would step past the start within one update. A
        // radius of 0.5 triggers within 1.125; at speed 30 and a dt of 0.05 the reach is 1.5.
        return distance < 2.25F * agent.params.radius || distance < speed * dt;
    }

    // Points that coincide on the ground plane give a zero vector, not a division by zero.
    void Direction2D(float* out, const float* from, const float* to)
    {
        dtVset(out, to[0] - from[0], 0.0F, to[2] - from[2]);
        const float length = std::sqrt(out[0] * out[0] + out[2] * out[2]);
        if (length > 0.0F)
        {
            out[0] /= length;
            out[2] /= length;
        }
    }

    // t / span, or 1 for an empty span.
    float Fraction(float t, float span) { return span > 0.0F ? t / span : 1.0F; }
}

void dtCrowd::TriggerOffMeshLinks(float dt)
{
    ProfilerAutoObject marker(&gTriggerMarker, nullptr);
    for (int k = 0; k < m_activeAgentCount; ++k)
    {
        const int slot = m_activeAgents[k];
        dtCrowdAgent& agent = m_agents[slot];
        if (agent.state == kAgentStateOffMeshLink)
            continue;
        if (!StandsAtLinkStart(agent, dt))
        {
            // An agent that was pushed away or given another path while waiting goes back to
            // walking.
            if (agent.state == kAgentStateWaitingForOffMeshLink)
                agent.state = kAgentStateWalking;
            continue;
        }
        // Set before the checks below, so an agent that finds the link taken, or cannot move onto
        // it, stays waiting and tries again next update.
        agent.state = kAgentStateWaitingForOffMeshLink;
        const dtRef link = agent.cornerPolys[agent.cornerCount - 1];
        if (IsRefOccupied(link))
            continue;
        dtCrowdAgentAnimation& anim = m_agentAnims[slot];
        if (m_navQuery == nullptr ||
            !agent.corridor.moveOverOffmeshConnection(link, anim.startPosition, anim.endPosition, m_navQuery))
        {
            agent.corridor.SetPathValid(false);
            continue;
        }
        // Occupied only once the corridor has moved over the link, so a failed attempt does not
        // block it for others.
        OccupyRef(link);
        dtVcopy(anim.initPosition, agent.position);
        anim.polyRef = link;
        anim.t = 0.0F;
        // t and tmax are distances along the ground, not times. A link with no horizontal length
        // has a tmax of 0 and is finished on the first movement step.
        anim.tmax = std::sqrt(dtVdist2DSqr(anim.startPosition, anim.endPosition));
        agent.state = kAgentStateOffMeshLink;
        agent.cornerCount = 0;
        agent.neighbourCount = 0;
    }
}

void dtCrowd::UpdateOffMeshLinkMovement(float dt)
{
    ProfilerAutoObject marker(&gLinkMovementMarker, nullptr);
    for (int k = 0; k < m_activeAgentCount; ++k)
    {
        const int slot = m_activeAgents[k];
        dtCrowdAgent& agent = m_agents[slot];
        if ((agent.flags & kAgentStopped) != 0 || agent.state != kAgentStateOffMeshLink ||
            (agent.params.updateFlags & kUpdateAutoTraverseOffMeshLinks) == 0)
            continue;
        dtCrowdAgentAnimation& anim = m_agentAnims[slot];
        anim.t += 2.0F * agent.params.maxSpeed * dt;
        // The first stretch brings the agent from where it was triggered to the link's start. With
        // a radius of 0.5 and a tmax of 10 it is 1.125 long, and the remaining 8.875 cover the
        // whole link; with a tmax of 4 it is 0.6.
        const float approach = std::min(2.25F * agent.params.radius, 0.15F * anim.tmax);
        float direction[3];
        if (anim.t < approach)
        {
            dtVlerp(agent.position, anim.initPosition, anim.startPosition, Fraction(anim.t, approach));
            Direction2D(direction, anim.initPosition, anim.startPosition);
        }
        else if (anim.t < anim.tmax)
        {
            dtVlerp(agent.position, anim.startPosition, anim.endPosition,
                    Fraction(anim.t - approach, anim.tmax - approach));
            Direction2D(direction, anim.startPosition, anim.endPosition);
        }
        else
        {
            float landing[3];
            // The fraction goes above 1 here, so the landing point lies beyond the link's end and
            // carries the overshoot on. In the case of 10 above, a t of 10.5 gives about 1.056.
            dtVlerp(landing, anim.startPosition, anim.endPosition, Fraction(anim.t - approach, anim.tmax - approach));
            // Both points are taken from the animation before the link is completed, so they do
            // not depend on what it holds afterwards.
            const float endPosition[3] = {anim.endPosition[0], anim.endPosition[1], anim.endPosition[2]};
            completeOffMeshLink(slot, false);
            if (m_navQuery != nullptr)
            {
                // The corridor limits the overshoot to where the mesh lets the agent go.
                agent.corridor.movePosition(landing, m_navQuery, &m_agentFilters[slot]);
                dtVcopy(agent.position, agent.corridor.getPos());
            }
            Direction2D(direction, endPosition, agent.position);
        }
        dtVset(agent.velocity, direction[0] * agent.params.maxSpeed, 0.0F, direction[2] * agent.params.maxSpeed);
        dtVcopy(agent.plannedVelocity, agent.velocity);
    }
}
