// Proximity grid, neighbours and local boundaries of the crowd update.
#include "Runtime/AI/Internal/Crowd/CrowdProximity.h"
#include "Runtime/AI/Internal/Crowd/ProximityGrid.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Finds what each agent could run into soon. dtCrowd::UpdateProximityGrid files the swept
    // boxes of agents and obstacles in the shared grid, and must be done before
    // UpdateAgentProximity queries it for a slice. CollectNeighbourObstacles turns the grid hits
    // into a short list sorted by contact time, and UpdateBoundary then refreshes nearby walls for
    // agents that use avoidance. The collecting pass reads other agents but writes only the
    // neighbour list of its own agent.
    ProfilerInformation gProximityInsertMarker("Crowd.Proximity.Insert", kGroupAI);
    ProfilerInformation gProximityCollectMarker("Crowd.Proximity.Collect", kGroupAI);

    // The most grid items one neighbour search looks at; further ones are
    // not considered.
    const int kMaxListedItems = 64;
    const float kMovingSpeed = 0.01F;

    float Length(const float* v)
    {
        return std::sqrt(dtVdot(v, v));
    }

    // Keeps list sorted by time, at most kCrowdMaxNeighbours long.
    void InsertNeighbour(dtCrowdNeighbour* list, int32_t& count, int32_t index, float time)
    {
        // Finds the place from the back, then shifts later entries up by one. Inserting 0.4 into
        // 0.2, 0.5, 0.9 gives at = 1 and moves two entries. Equal times keep their order of
        // arrival. In a full list the latest entry drops out, and an item no sooner than that one
        // is refused.
        int at = count;
        while (at > 0 && list[at - 1].timeToContact > time)
            --at;
        if (at >= kCrowdMaxNeighbours)
            return;
        const int last = std::min<int>(count, kCrowdMaxNeighbours - 1);
        for (int k = last; k > at; --k)
            list[k] = list[k - 1];
        list[at].index = index;
        list[at].timeToContact = time;
        count = std::min<int32_t>(count + 1, kCrowdMaxNeighbours);
    }

    void UpdateBoundary(dtCrowdAgent& agent, const dtQueryFilter& filter, float predictionTime, dtNavMeshQuery* query)
    {
        const dtPathCorridor& corridor = agent.corridor;
        // Walls are not needed when the corridor starts and ends in the same polygon, or when the
        // next corner is already the path's end or a link.
        if (corridor.getPathCount() == 0 || corridor.getFirstPoly() == corridor.getLastPoly() ||
            (agent.cornerCount > 0 && (agent.cornerFlags[0] & (kStraightPathEnd | kStraightPathOffMeshConnection)) != 0))
        {
            agent.boundary.reset();
            return;
        }
        const float range = Length(agent.velocity) * predictionTime + agent.params.radius;
        const float quarter = range * 0.25F;
        // The boundary is gathered again only after the agent has moved a quarter of the range
        // from its centre. At speed 3, time 2 and radius 0.5 the range is 6.5, so that is after
        // 1.625 units.
        if (dtVdist2DSqr(agent.boundary.getCenter(), agent.position) >= quarter * quarter)
            agent.boundary.update(corridor.getFirstPoly(), agent.position, range, query, &filter);
    }
}

void CalculateRangeBounds(float time, float* outBounds, const float* position, const float* velocity,
                          const float* halfExtents)
{
    // Taking the minimum and maximum of start and end makes the box right for either direction of
    // travel. From x = 2 at velocity -3 for 2 seconds with half extent 0.5, x runs from -4.5 to
    // 2.5. The y half extent is not read.
    const float endX = position[0] + velocity[0] * time;
    const float endZ = position[2] + velocity[2] * time;
    outBounds[0] = std::min(position[0], endX) - halfExtents[0];
    outBounds[1] = std::min(position[2], endZ) - halfExtents[2];
    outBounds[2] = std::max(position[0], endX) + halfExtents[0];
    outBounds[3] = std::max(position[2], endZ) + halfExtents[2];
}

void dtCrowd::UpdateProximityGrid()
{
    ProfilerAutoObject marker(&gProximityInsertMarker, nullptr);
    if (m_grid == nullptr)
        return;
    // Agents take the grid's capacity first and obstacles get what is left. If agents alone fill
    // it, no obstacle is added.
    const int agents = std::min(m_activeAgentCount, (int)dtProximityGrid::kMaxItems);
    const int obstacles = std::min(m_activeObstacleCount, (int)dtProximityGrid::kMaxItems - agents);
    const float t = avoidancePredictionTime;
    float cellX = 1.0F, cellZ = 1.0F;
    // Cells are sized to the average swept width of the items, but never below 1. Two agents of
    // radius 0.5, one standing and one moving along x at 4 with t = 2, sweep 1 and 9 and give a
    // cellX of 5. Without items the division is skipped.
    if (agents + obstacles > 0)
    {
        double sumX = 0.0, sumZ = 0.0;
        for (int i = 0; i < agents; ++i)
        {
            const dtCrowdAgent& agent = m_agents[m_activeAgents[i]];
            sumX += 2.0F * agent.params.radius + std::fabs(agent.velocity[0]) * t;
            sumZ += 2.0F * agent.params.radius + std::fabs(agent.velocity[2]) * t;
        }
        for (int k = 0; k < obstacles; ++k)
        {
            const dtCrowdObstacle& obstacle = m_obstacles[m_activeObstacles[k]];
            sumX += 2.0F * obstacle.worldExtents[0] + std::fabs(obstacle.velocity[0]) * t;
            sumZ += 2.0F * obstacle.worldExtents[2] + std::fabs(obstacle.velocity[2]) * t;
        }
        cellX = std::max(1.0F, (float)(sumX / (agents + obstacles)));
        cellZ = std::max(1.0F, (float)(sumZ / (agents + obstacles)));
    }
    m_grid->resetCellSize(cellX, cellZ);
    float bounds[4];
    for (int i = 0; i < agents; ++i)
    {
        const dtCrowdAgent& agent = m_agents[m_activeAgents[i]];
        const float half[3] = {agent.params.radius, 0.0F, agent.params.radius};
        CalculateRangeBounds(t, bounds, agent.position, agent.velocity, half);
        m_grid->addItem(i, bounds);
    }
    for (int k = 0; k < obstacles; ++k)
    {
        const dtCrowdObstacle& obstacle = m_obstacles[m_activeObstacles[k]];
        CalculateRangeBounds(t, bounds, obstacle.position, obstacle.velocity, obstacle.worldExtents);
        // Obstacle indices start after all active agents; CollectNeighbourObstacles subtracts the
        // same count to get back to the obstacle.
        m_grid->addItem(m_activeAgentCount + k, bounds);
    }
}

void CollectNeighbourObstacles(dtCrowdAgent& agent, const ReadonlyCrowdInfo& info)
{
    agent.neighbourCount = 0;
    if (info.grid == nullptr)
        return;
    const float time = info.avoidancePredictionTime;
    // The agent could turn any way at full speed, so the query is a square around it. The motion
    // of the other items is already in their swept boxes.
    const float range = agent.params.maxSpeed * time + agent.params.radius;
    const float query[4] = {agent.position[0] - range, agent.position[2] - range, agent.position[0] + range,
                            agent.position[2] + range};
    uint16_t items[kMaxListedItems];
    const int listed = info.grid->queryItems(query, items, kMaxListedItems);

    float heading[2] = {0.0F, 0.0F};
    const float desiredSpeed = Length(agent.desiredVelocity);
    // Below this speed there is no dependable heading: the division is avoided and items on every
    // side are considered.
    const bool moving = desiredSpeed > kMovingSpeed;
    if (moving)
    {
        heading[0] = agent.desiredVelocity[0] / desiredSpeed;
        heading[1] = agent.desiredVelocity[2] / desiredSpeed;
    }
    const float top = agent.position[1] + agent.params.height;
    const float feet = agent.position[1];

    for (int n = 0; n < listed; ++n)
    {
        const int index = items[n];
        const float* centre;
        float radius, low, high, speed;
        if (index < info.activeAgentCount)
        {
            const dtCrowdAgent& other = info.agents[info.activeAgents[index]];
            // The agent is recognised by address, so info.agents must be the array the slice
            // points into. An agent with priority 50 passes over one with 30 but considers those
            // with 50 or 70.
            if (&other == &agent || other.params.avoidancePriority < agent.params.avoidancePriority)
                continue;
            centre = other.position;
            radius = other.params.radius;
            low = other.position[1];
            high = other.position[1] + other.params.height;
            speed = Length(other.velocity);
        }
        else if (index - info.activeAgentCount < info.activeObstacleCount)
        {
            const dtCrowdObstacle& obstacle = info.obstacles[info.activeObstacles[index - info.activeAgentCount]];
            centre = obstacle.position;
            // A circle around the whole footprint: half extents 3 and 4 give radius 5.
            radius = std::sqrt(obstacle.worldExtents[0] * obstacle.worldExtents[0] +
                               obstacle.worldExtents[2] * obstacle.worldExtents[2]);
            low = obstacle.position[1] - obstacle.worldExtents[1];
            high = obstacle.position[1] + obstacle.worldExtents[1];
            speed = Length(obstacle.velocity);
        }
        else
            continue;
        if (low > top || high < feet)
            continue;
        const float dx = centre[0] - agent.position[0];
        const float dz = centre[2] - agent.position[2];
        const float reach = radius + agent.params.radius;
        // Drops items that lie behind by more than both radii. With reach 1, one 0.8 behind is
        // kept and one 1.2 behind is dropped.
        if (moving && dx * heading[0] + dz * heading[1] < -reach)
            continue;
        const float gap = std::sqrt(dx * dx + dz * dz) - reach;
        // Assumes the worst case, both heading straight for each other: a gap of 6 with speeds 2
        // and 4 gives contact after 1 second. Overlapping items have a negative gap and so sort to
        // the front.
        const float closing = speed + agent.params.maxSpeed;
        // Nothing moves: touching items are met now, others never.
        const float contact = closing > 0.0F ? gap / closing : (gap <= 0.0F ? 0.0F : INFINITY);
        // Written as a negated comparison so that a contact time that is not a number is dropped
        // too.
        if (!(contact <= time))
            continue;
        InsertNeighbour(agent.neighbours, agent.neighbourCount, index, contact);
    }
}

void UpdateAgentProximity(const UpdateCrowdInfo& slice, const ReadonlyCrowdInfo& info, dtNavMeshQuery* query)
{
    ProfilerAutoObject marker(&gProximityCollectMarker, nullptr);
    for (int k = 0; k < slice.activeAgentCount; ++k)
    {
        dtCrowdAgent& agent = slice.agents[slice.activeAgents[k]];
        // Clearing the count keeps separation and avoidance from using a list left by an earlier
        // update.
        if (agent.state == kAgentStateOffMeshLink || (agent.params.updateFlags & kUpdateObstacleAvoidance) == 0)
            agent.neighbourCount = 0;
        else
            CollectNeighbourObstacles(agent, info);
    }
    for (int k = 0; k < slice.activeAgentCount; ++k)
    {
        const int index = slice.activeAgents[k];
        dtCrowdAgent& agent = slice.agents[index];
        if (agent.state != kAgentStateOffMeshLink && (agent.params.updateFlags & kUpdateObstacleAvoidance) != 0)
            UpdateBoundary(agent, info.filters[index], info.avoidancePredictionTime, query);
    }
}
