// Corners, steering, avoidance and integration over one job slice.
#include "Runtime/AI/Internal/Crowd/CrowdSteering.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"
#include "Runtime/Profiler/Profiler.h"

#include <cmath>

namespace
{
    // Turns corridors into motion in phases that feed each other. UpdateAgentCorners supplies
    // corners and remaining distance, UpdateAgentSteering makes the desired velocity from them,
    // UpdateAgentAvoidance bends it into the planned velocity, and IntegrateAgents moves the agent
    // and adjusts its real velocity. PlaceArrivedAgents belongs between steering and avoidance.
    // Steering reads the positions of other agents, and avoidance reads their velocities and
    // neighbour lists, so a phase has to be finished for all slices before the next one changes
    // what it reads.
    ProfilerInformation gCornersMarker("Crowd.Corners", kGroupAI);
    ProfilerInformation gSteeringMarker("Crowd.Steering", kGroupAI);
    ProfilerInformation gAvoidanceMarker("Crowd.Avoidance", kGroupAI);
    ProfilerInformation gIntegrateMarker("Crowd.Integrate", kGroupAI);

    // Compared with squared distances, so it stands for 0.01 units.
    const float kCornerReachedSqr = 0.0001F;

    float Distance2D(const float* a, const float* b) { return std::sqrt(dtVdist2DSqr(a, b)); }

    float RaycastCost(const dtNavMeshQuery* query, dtRef start, const float* from, const float* to,
                      const dtQueryFilter* filter)
    {
        // The result starts zeroed and no polygon list is asked for, since only the cost of the
        // ray is of interest.
        dtRaycastResult hit = {};
        int count = 0;
        query->raycast(start, from, to, filter, &hit, nullptr, &count, 0);
        return hit.pathCost;
    }

    // Takes the shortcut to corner 1 when going straight there is cheaper
    // than going round corner 0.
    void ShortcutTwoCorners(dtCrowdAgent& agent, const dtQueryFilter* filter, const dtNavMeshQuery* query)
    {
        const float* position = agent.corridor.getPos();
        const float* first = agent.cornerPositions[0];
        const float* second = agent.cornerPositions[1];
        if (dtVdist2DSqr(position, second) < kCornerReachedSqr)
            return;
        const dtRef start = agent.corridor.getFirstPoly();
        const float direct = RaycastCost(query, start, position, second, filter);
        const float toFirst = RaycastCost(query, start, position, first, filter);
        // This ray starts at the first corner, so it needs that corner's polygon and not the
        // agent's.
        const float onwards = RaycastCost(query, agent.cornerPolys[0], first, second, filter);
        // With costs 5 direct, 3 to the first corner and 4 onwards, 5 is below 7 and the corridor
        // is shortened. Equal costs keep the corner, and a direct cost below 1 is not acted on.
        if (direct >= 1.0F && direct < toFirst + onwards)
            agent.corridor.optimizePathVisibilitySimple(second, query, filter);
    }

    const dtCrowdAgent* NeighbourAgent(const ReadonlyCrowdInfo& info, int proximityIndex)
    {
        // Indices below the active agent count are agents and the ones after are obstacles. With
        // 10 active agents, index 12 gives null here and obstacle 2 in NeighbourObstacle.
        if (proximityIndex < 0 || proximityIndex >= info.activeAgentCount)
            return nullptr;
        return &info.agents[info.activeAgents[proximityIndex]];
    }

    const dtCrowdObstacle* NeighbourObstacle(const ReadonlyCrowdInfo& info, int proximityIndex)
    {
        const int k = proximityIndex - info.activeAgentCount;
        if (proximityIndex < 0 || k < 0 || k >= info.activeObstacleCount)
            return nullptr;
        return &info.obstacles[info.activeObstacles[k]];
    }

    bool ListsNeighbour(const dtCrowdAgent& agent, int proximityIndex)
    {
        // Tells whether that agent will be avoiding this one as well, which PlanVelocity needs to
        // share the evasion between them.
        const int count = agent.neighbourCount < kCrowdMaxNeighbours ? agent.neighbourCount : kCrowdMaxNeighbours;
        for (int i = 0; i < count; ++i)
            if (agent.neighbours[i].index == proximityIndex)
                return true;
        return false;
    }

    // Slows or stops an agent near the end of its path; the end is known when
    // there are no corners or the last one ends the path.
    void ApplyAutoBraking(dtCrowdAgent& agent, float dt)
    {
        const float slowRadius = 2.0F * agent.params.radius;
        const float* end = nullptr;
        if (agent.cornerCount == 0)
            end = agent.corridor.getTarget();
        else if (agent.cornerFlags[agent.cornerCount - 1] & kStraightPathEnd)
            end = agent.cornerPositions[agent.cornerCount - 1];
        // An end that is unknown or farther off than the slowing radius gives slowRadius itself,
        // which keeps the tests for being inside that radius false.
        const float endDistance = end != nullptr ? std::fmin(Distance2D(agent.position, end), slowRadius) : slowRadius;
        const float speed = std::sqrt(dtVdot(agent.velocity, agent.velocity));
        const float step = dt * speed;
        // The second test catches agents fast enough to jump the whole slowing zone. With radius
        // 0.5, speed 10 and dt 0.2 the step is 2; an end 1.5 away is outside the zone of 1, yet
        // would be passed in this step.
        const bool arrives = (endDistance < slowRadius && step + 0.0001F > endDistance) ||
                             (step > slowRadius && end != nullptr && Distance2D(agent.position, end) < step);
        if (arrives)
        {
            agent.desiredSpeed = 0.0F;
            agent.corridor.setToEnd();
            // With the velocity at zero, IntegrateAgents adds nothing to the end position that
            // PlaceArrivedAgents sets. The position is not written here because other agents may
            // be reading it for their separation.
            dtVset(agent.velocity, 0.0F, 0.0F, 0.0F);
            agent.boundary.reset();
            agent.flags |= kAgentBraking | kAgentArrived;
        }
        else if (endDistance < slowRadius && slowRadius * speed > agent.params.maxSpeed * endDistance)
        {
            // One step of the constant deceleration that stops the agent exactly at the end: speed
            // 4, distance 0.5 and dt 0.02 give 3.68. The arrival test has already taken every
            // distance up to the step length, so endDistance is above zero and at most half the
            // speed is lost.
            agent.desiredSpeed = speed - speed * speed * dt / (2.0F * endDistance);
            agent.boundary.reset();
            agent.flags |= kAgentBraking;
        }
    }

    void ApplySeparation(dtCrowdAgent& agent, const ReadonlyCrowdInfo& info)
    {
        const float range = 2.5F * agent.params.radius;
        float push[3] = {0.0F, 0.0F, 0.0F};
        float count = 0.0F;
        const int neighbours = agent.neighbourCount < kCrowdMaxNeighbours ? agent.neighbourCount : kCrowdMaxNeighbours;
        for (int i = 0; i < neighbours; ++i)
        {
            const dtCrowdAgent* other = NeighbourAgent(info, agent.neighbours[i].index);
            if (other == nullptr)
                continue;
            const float diff[3] = {agent.position[0] - other->position[0], 0.0F, agent.position[2] - other->position[2]};
            const float distSqr = diff[0] * diff[0] + diff[2] * diff[2];
            // Agents at practically the same spot give no direction to push in, and would make the
            // division by dist blow up.
            if (distSqr < 0.00001F || distSqr > range * range)
                continue;
            const float dist = std::sqrt(distSqr);
            // The push fades from full at contact of the centres to nothing at the range. With
            // radius 0.4 the range is 1; a neighbour of equal priority 0.5 away gives a falloff of
            // 0.75 and a push of 0.525. Dividing the weight by dist cancels the length of diff.
            const float falloff = 1.0F - (dist / range) * (dist / range);
            const float weight = falloff * 0.7F * 2.0F * NeighbourYieldFactor(agent, *other) / dist;
            dtVmad(push, push, diff, weight);
            count += 1.0F;
        }
        if (count <= 0.0001F)
            return;
        // The average is added, not the sum, so a crowd does not push harder than a single
        // neighbour would.
        dtVmad(agent.desiredVelocity, agent.desiredVelocity, push, 1.0F / count);
        const float lengthSqr = dtVdot(agent.desiredVelocity, agent.desiredVelocity);
        const float speedSqr = agent.desiredSpeed * agent.desiredSpeed;
        // lengthSqr is above zero in here, so the division is defined. With desiredSpeed 0, as
        // after an arrival, the scale is 0 and the push disappears, which keeps a stopped agent in
        // place.
        if (lengthSqr > speedSqr)
        {
            const float scale = speedSqr / lengthSqr;
            for (float& v : agent.desiredVelocity)
                v *= scale;
        }
    }

    void SteerAgent(dtCrowdAgent& agent, const ReadonlyCrowdInfo& info, float dt)
    {
        // Both flags hold for one update only and are set again by ApplyAutoBraking when they
        // apply.
        agent.flags &= (uint8_t)~(kAgentBraking | kAgentArrived);
        if (agent.state != kAgentStateWalking)
        {
            agent.desiredSpeed = 0.0F;
            dtVset(agent.desiredVelocity, 0.0F, 0.0F, 0.0F);
            return;
        }
        float direction[3] = {0.0F, 0.0F, 0.0F};
        // Without corners the agent heads straight for the corridor's target; without a corridor
        // the direction stays zero.
        if (agent.cornerCount > 0)
            dtVsub(direction, agent.cornerPositions[0], agent.position);
        else if (agent.corridor.getPathCount() > 0)
            dtVsub(direction, agent.corridor.getTarget(), agent.position);
        direction[1] = 0.0F;
        const float length = std::sqrt(direction[0] * direction[0] + direction[2] * direction[2]);
        // An agent standing exactly on its corner keeps the zero direction instead of dividing by
        // zero.
        if (length > 0.0F)
        {
            direction[0] /= length;
            direction[2] /= length;
        }

        agent.desiredSpeed = (agent.flags & kAgentStopped) != 0 ? 0.0F : agent.params.maxSpeed;
        // Strictly greater: an agent exactly at its stopping distance keeps going.
        if (agent.params.stoppingDistance > agent.remainingDistance &&
            (agent.cornerCount > 0 || agent.corridor.getPathCount() >= 2))
            agent.desiredSpeed = 0.0F;
        // Has to run before the desired velocity is built, because it may lower desiredSpeed and
        // that value scales the direction.
        if ((agent.params.updateFlags & kUpdateAutoBraking) != 0)
            ApplyAutoBraking(agent, dt);

        dtVset(agent.desiredVelocity, direction[0] * agent.desiredSpeed, 0.0F, direction[2] * agent.desiredSpeed);
        ApplySeparation(agent, info);
    }

    void PlanVelocity(dtCrowdAgent& agent, int proximityIndex, const ReadonlyCrowdInfo& info,
                      const dtObstacleAvoidanceParams* params, dtObstacleAvoidanceQuery* avoidance)
    {
        // One avoidance query serves the whole slice, so what was added for the previous agent
        // must be removed first.
        avoidance->reset(agent.position, agent.params.radius, agent.params.height);
        const int neighbours = agent.neighbourCount < kCrowdMaxNeighbours ? agent.neighbourCount : kCrowdMaxNeighbours;
        for (int i = 0; i < neighbours; ++i)
        {
            const int index = agent.neighbours[i].index;
            if (const dtCrowdAgent* other = NeighbourAgent(info, index))
            {
                // Neighbours of higher priority value do not list this agent, so it does all of
                // the evading with weight 1. Equal ones that list each other take 0.5 each. An
                // equal one that does not list this agent will not evade it, so the weight is 1
                // again.
                const float weight = ListsNeighbour(*other, proximityIndex) ? NeighbourYieldFactor(agent, *other) : 1.0F;
                avoidance->addCircle(other->position, other->params.radius, weight, other->velocity,
                                     other->desiredVelocity);
            }
            else if (const dtCrowdObstacle* obstacle = NeighbourObstacle(info, index))
            {
                if (obstacle->shape == kObstacleShapeBox)
                    avoidance->addBox(obstacle->position, obstacle->extents, obstacle->xAxis, obstacle->yAxis,
                                      obstacle->zAxis, obstacle->velocity);
                else if (obstacle->shape == kObstacleShapeCylinder)
                    avoidance->addCapsule(obstacle->position, obstacle->extents, obstacle->yAxis, obstacle->velocity);
            }
        }
        for (int i = 0; i < agent.boundary.getSegmentCount(); ++i)
        {
            const float* segment = agent.boundary.getSegment(i);
            // A segment is six floats: one end point in the first three, the other in the last
            // three.
            avoidance->addBoundarySegment(segment, segment + 3);
        }
        // A type outside the available sets falls back to the first set instead of reading past
        // the array.
        const int set = agent.params.obstacleAvoidanceType < kCrowdAvoidanceSets ? agent.params.obstacleAvoidanceType : 0;
        avoidance->sampleVelocityAdaptive(agent.velocity, agent.desiredVelocity, agent.params.radius, agent.params.height,
                                          agent.desiredSpeed, agent.plannedVelocity, info.avoidancePredictionTime,
                                          &params[set], nullptr);
    }
}

float NeighbourYieldFactor(const dtCrowdAgent& agent, const dtCrowdAgent& neighbour)
{
    if (neighbour.params.avoidancePriority == agent.params.avoidancePriority)
        return 0.5F;
    return neighbour.params.avoidancePriority > agent.params.avoidancePriority ? 1.0F : 0.0F;
}

void UpdateAgentCorners(const UpdateCrowdInfo& slice, const dtQueryFilter* filters, const dtNavMeshQuery* query)
{
    if (query == nullptr)
        return;
    ProfilerAutoObject marker(&gCornersMarker, nullptr);
    for (int k = 0; k < slice.activeAgentCount; ++k)
    {
        const int index = slice.activeAgents[k];
        dtCrowdAgent& agent = slice.agents[index];
        if (agent.state != kAgentStateWalking)
            continue;
        // Cleared first so that a call that finds nothing does not leave the corners of the last
        // update in use.
        agent.cornerCount = 0;
        const dtStatusCode status = agent.corridor.findCorners(&agent.cornerPositions[0][0], agent.cornerFlags,
                                                               agent.cornerPolys, &agent.cornerCount, kCrowdMaxCorners,
                                                               query);
        // Taken after the corners are known and before the shortcuts below, so it describes the
        // path as it was found.
        agent.remainingDistance = CalculateKnownPathLength(agent);
        const dtQueryFilter* filter = &filters[index];
        if (agent.cornerCount == 1)
        {
            // The only corner of a partial result leads nowhere further. Marking the path invalid
            // lets TriggerAgentRepath ask for a new one, if the agent has a target and auto
            // repath.
            if ((status & kStatusPartialResult) != 0)
                agent.corridor.SetPathValid(false);
            else if (dtVdist2DSqr(agent.corridor.getPos(), agent.cornerPositions[0]) >= kCornerReachedSqr)
                agent.corridor.optimizePathVisibilitySimple(agent.cornerPositions[0], query, filter);
        }
        else if (agent.cornerCount >= 2)
        {
            ShortcutTwoCorners(agent, filter, query);
        }
    }
}

void UpdateAgentSteering(const UpdateCrowdInfo& slice, const ReadonlyCrowdInfo& info, float dt)
{
    ProfilerAutoObject marker(&gSteeringMarker, nullptr);
    for (int k = 0; k < slice.activeAgentCount; ++k)
        SteerAgent(slice.agents[slice.activeAgents[k]], info, dt);
}

void PlaceArrivedAgents(const UpdateCrowdInfo& all)
{
    // Run once over the whole active list after all steering is done, so no agent's separation
    // sees a neighbour already moved. kAgentBraking stays set because IntegrateAgents still
    // chooses its branch by it.
    for (int k = 0; k < all.activeAgentCount; ++k)
    {
        dtCrowdAgent& agent = all.agents[all.activeAgents[k]];
        if ((agent.flags & kAgentArrived) == 0)
            continue;
        agent.flags &= (uint8_t)~kAgentArrived;
        dtVcopy(agent.position, agent.corridor.getPos());
    }
}

void UpdateAgentAvoidance(const UpdateCrowdInfo& slice, const ReadonlyCrowdInfo& info,
                          const dtObstacleAvoidanceParams* params, dtObstacleAvoidanceQuery* avoidance)
{
    ProfilerAutoObject marker(&gAvoidanceMarker, nullptr);
    for (int k = 0; k < slice.activeAgentCount; ++k)
    {
        dtCrowdAgent& agent = slice.agents[slice.activeAgents[k]];
        if (agent.state == kAgentStateOffMeshLink)
            continue;
        if ((agent.params.updateFlags & kUpdateObstacleAvoidance) == 0 || avoidance == nullptr)
        {
            // IntegrateAgents steers by the planned velocity, so it must be filled in even when
            // nothing is avoided.
            dtVcopy(agent.plannedVelocity, agent.desiredVelocity);
            continue;
        }
        // The slice points into the whole active list, so its offset is the
        // agent's proximity index.
        const int proximityIndex = (int)(slice.activeAgents + k - info.activeAgents);
        PlanVelocity(agent, proximityIndex, info, params, avoidance);
    }
}

namespace
{
    // Moves velocity towards goal by at most limit; true when it got there.
    bool ApproachVelocity(float* velocity, const float* goal, float limit)
    {
        float dv[3];
        dtVsub(dv, goal, velocity);
        const float lengthSqr = dtVdot(dv, dv);
        // This test also takes the case where velocity already equals goal, so the division below
        // never sees a zero length. From rest towards speed 5 with limit 0.16 the result has speed
        // 0.16.
        if (limit * limit >= lengthSqr)
        {
            dtVcopy(velocity, goal);
            return true;
        }
        dtVmad(velocity, velocity, dv, limit / std::sqrt(lengthSqr));
        return false;
    }
}

void IntegrateAgents(const UpdateCrowdInfo& slice, float dt)
{
    ProfilerAutoObject marker(&gIntegrateMarker, nullptr);
    for (int k = 0; k < slice.activeAgentCount; ++k)
    {
        dtCrowdAgent& agent = slice.agents[slice.activeAgents[k]];
        // Holds the position from before the move, not a velocity, once this function returns. It
        // is stored ahead of the link check, so agents on a link have it too.
        dtVcopy(agent.achievedVelocity, agent.position);
        if (agent.state == kAgentStateOffMeshLink)
            continue;
        // Moves with the velocity from before this step's change; the new one takes effect in the
        // next update.
        dtVmad(agent.position, agent.position, agent.velocity, dt);
        const float limit = agent.params.maxAcceleration * dt;
        if ((agent.flags & kAgentBraking) == 0)
        {
            ApproachVelocity(agent.velocity, agent.plannedVelocity, limit);
        }
        else if (dtVdot(agent.desiredVelocity, agent.desiredVelocity) <= dtVdot(agent.velocity, agent.velocity))
        {
            dtVcopy(agent.velocity, agent.desiredVelocity);
            dtVcopy(agent.plannedVelocity, agent.desiredVelocity);
        }
        else
        {
            // Speeding up stays within the limit, and the reached velocity is written back so that
            // desired, planned and actual velocity agree.
            ApproachVelocity(agent.velocity, agent.desiredVelocity, limit);
            dtVcopy(agent.desiredVelocity, agent.velocity);
            dtVcopy(agent.plannedVelocity, agent.velocity);
        }
    }
}
