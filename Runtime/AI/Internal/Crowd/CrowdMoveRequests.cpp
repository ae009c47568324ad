// Giving agents their paths: destination requests, the queue of searches
// that the one path queue runs under the per-update budget, splicing found
// paths onto corridors, paths installed or dropped from outside, and the
// topology shortening of one long path per update. Main thread only.
#include "Runtime/AI/Internal/Crowd/Crowd.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshAlloc.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>
#include <cstring>

namespace
{
    ProfilerInformation gPathfindingMarker("Crowd.Pathfinding", kGroupAI);
    ProfilerInformation gPathOptimizationMarker("Crowd.PathOptimization", kGroupAI);

    const float kTopologyOptimizationDelay = 0.5F;
}

bool dtCrowd::requestMoveTarget(const dtCrowdHandle& handle, const float* position)
{
    return requestMoveTarget(handle.index, position);
}

// Stores the wanted position, projects it onto the mesh with the agent's own filter and hands the
// polygon to the overload below. The raw position and the target flag are kept even when no
// polygon is found and false is returned, and true means only that a target polygon was found, not
// that a path exists.
bool dtCrowd::requestMoveTarget(int agentIndex, const float* position)
{
    if (agentIndex < 0 || agentIndex >= m_maxAgents || (m_agents[agentIndex].flags & kAgentActive) == 0 ||
        m_navQuery == nullptr)
        return false;
    dtCrowdAgent& agent = m_agents[agentIndex];
    dtVcopy(agent.targetPosition, position);
    agent.flags |= kAgentHasTarget;
    dtRef ref = 0;
    float nearest[3];
    m_navQuery->findNearestPoly(position, m_queryExtents, &m_agentFilters[agentIndex], &ref, nearest);
    if (ref == 0)
    {
        agent.targetRef = 0;
        return false;
    }
    requestMoveTarget(agentIndex, ref, nearest);
    // An agent on a link keeps its state, since the traversal goes by it; the new target does not
    // cut the link short.
    if (agent.state != kAgentStateOffMeshLink)
        agent.state = kAgentStateWalking;
    return true;
}

// Chooses the cheapest way to take a new target: keep a search already running to that polygon,
// amend a request that has not started, let the corridor adjust its end, or, failing these, queue
// a search.
void dtCrowd::requestMoveTarget(int agentIndex, dtRef ref, const float* position)
{
    if (agentIndex < 0 || agentIndex >= m_maxAgents)
        return;
    dtCrowdAgent& agent = m_agents[agentIndex];
    if (agent.targetState == kTargetWaitingForPath)
    {
        if (ref == agent.targetRef)
            return;
        // The running search is for another polygon: start over at the end.
        m_pathQueue.clear();
        m_pathQueueRequest = 0;
        // Taking the agent out first lets the code below append it again without a duplicate
        // entry. It loses its place in the queue by this.
        removeMoveRequest(agentIndex);
    }
    else if (agent.targetState == kTargetRequesting)
    {
        // The search projects the new target when it starts; until then the
        // destination read back is the new one, not the one it replaced.
        agent.targetRef = ref;
        dtVcopy(agent.targetNearestPosition, position);
        return;
    }
    else if (agent.corridor.updateTargetPosition(ref, position))
        return;

    // An agent reaches this point only after the branches above have removed its entry or found it
    // neither requesting nor waiting. When the queue is full the request is dropped and the target
    // state stays as it is.
    if (m_moveRequestQueueSize >= m_maxAgents)
        return;
    m_moveRequestQueue[m_moveRequestQueueSize++] = agentIndex;
    agent.targetRef = ref;
    agent.targetState = kTargetRequesting;
    agent.flags |= kAgentRequestPending;
    dtVcopy(agent.targetNearestPosition, position);
}

// Closes the gap by shifting later entries forward, so the order of waiting agents is kept. An
// agent that is not queued changes nothing.
void dtCrowd::removeMoveRequest(int agentIndex)
{
    int* end = m_moveRequestQueue + m_moveRequestQueueSize;
    int* found = std::find(m_moveRequestQueue, end, agentIndex);
    if (found == end)
        return;
    std::copy(found + 1, end, found);
    --m_moveRequestQueueSize;
}

// Ends the request at this place in the queue, after success as well as failure, and discards the
// search with it. The next request slides into the same place, which is why UpdateMoveRequest
// continues after a drop without advancing its position.
void dtCrowd::dropMoveRequestAt(int position)
{
    dtCrowdAgent& agent = m_agents[m_moveRequestQueue[position]];
    agent.targetState = kTargetNone;
    agent.flags &= (uint8_t)~kAgentRequestPending;
    m_pathQueue.clear();
    m_pathQueueRequest = 0;
    std::copy(m_moveRequestQueue + position + 1, m_moveRequestQueue + m_moveRequestQueueSize, m_moveRequestQueue + position);
    --m_moveRequestQueueSize;
}

// Makes room for count polygons, rounding the capacity up to a whole number of granules; with a
// granule of 256, a count of 257 would give 512. On failure the buffer and capacity members are
// left as they were, so callers can go on with the old size.
bool dtCrowd::growPathResult(int count)
{
    if (count <= m_maxPathResult)
        return true;
    // The rounding is done in 64 bits because count plus the granule could overflow an int. The
    // upper limit keeps the byte size within 32 bits and may fall below count, hence the check
    // that follows.
    const int capacity = (int)std::min<long long>(((long long)count + kCrowdPathGranularity - 1) / kCrowdPathGranularity *
                                                      kCrowdPathGranularity,
                                                  INT32_MAX / (int)sizeof(dtRef));
    if (capacity < count)
        return false;
    dtRef* grown = (dtRef*)dtReallocArray(m_pathResult, (size_t)capacity, sizeof(dtRef));
    if (grown == nullptr)
        return false;
    m_pathResult = grown;
    m_maxPathResult = capacity;
    return true;
}

// Splices a finished search onto the agent's corridor; false when the
// result cannot be used and the corridor stays as it was.
bool dtCrowd::applyPathResult(int agentIndex)
{
    dtCrowdAgent& agent = m_agents[agentIndex];
    const dtStatusCode requestStatus = m_pathQueue.getRequestStatus(m_pathQueueRequest);
    // On failed growth the old capacity limits the copy.
    growPathResult(m_pathQueue.getRequestPathSize(m_pathQueueRequest));
    dtPathQueryInfo* info = collectPathQueryInfo ? dtAllocPathQueryInfo() : nullptr;
    int count = 0;
    float end[3];
    uint32_t stamp = 0;
    const dtStatusCode fetched =
        m_pathQueue.getPathResult(m_pathQueueRequest, m_pathResult, &count, end, &stamp, info, m_maxPathResult);
    if (info != nullptr)
        StorePathQueryInfo(agentIndex, info);
    agent.corridor.setMeshStamp(stamp);
    // The result can only be joined on if it starts at the polygon where the corridor now ends.
    // UpdateMoveRequest cut the corridor to the search's start polygon, but following the agent
    // since may have put others in front.
    if (dtStatusFailed(fetched) || count <= 0 || m_pathResult[0] != agent.corridor.getLastPoly())
        return false;

    // The corridor's polygons before its last lead in front of the result.
    const int kept = agent.corridor.getPathCount() - 1;
    // A corridor A, B, S and a result S, X, T become A, B, S, X, T: two polygons are kept and S is
    // taken from the result.
    if (kept > 0)
    {
        // The buffer was grown for the result alone, so the kept polygons can push its tail out.
        // With room for 8, 3 kept and 7 found, only 5 of the result fit.
        const int moved = std::min(count, m_maxPathResult - kept);
        if (moved <= 0)
            return false;
        // The result has to move back before the corridor is copied in, or its front would be
        // overwritten. The ranges can overlap, which memmove allows and memcpy does not.
        std::memmove(m_pathResult + kept, m_pathResult, (size_t)moved * sizeof(dtRef));
        std::memcpy(m_pathResult, agent.corridor.getPath(), (size_t)kept * sizeof(dtRef));
        count = kept + moved;
    }
    // A partial or shortened path ends on some other polygon than the target's, so the end point
    // is pulled onto the polygon the path really ends on.
    if (m_pathResult[count - 1] != agent.targetRef &&
        dtStatusFailed(m_navQuery->closestPointOnPoly(m_pathResult[count - 1], end, end)))
        return false;
    agent.corridor.setCorridor(end, m_navQuery, m_pathResult, count, dtStatusDetail(requestStatus, kStatusPartialResult));
    return true;
}

// Works through the queue from the front with a shared iteration budget. With 100 iterations, a
// first search that finishes after 60 leaves 40 for the second; if that one is still running when
// they are spent, the loop stops and the next update resumes it.
void dtCrowd::UpdateMoveRequest()
{
    ProfilerAutoObject marker(&gPathfindingMarker, nullptr);
    int budget = pathfindingIterationsPerFrame;
    int position = 0;
    // The front request is entered even with no budget left, so a search can be started as soon as
    // the one before it is done.
    while (position < m_moveRequestQueueSize && (position == 0 || budget > 0))
    {
        const int agentIndex = m_moveRequestQueue[position];
        dtCrowdAgent& agent = m_agents[agentIndex];
        const dtQueryFilter* filter = &m_agentFilters[agentIndex];
        // resetAgentPath clears the pending flag but leaves the queue entry, and such entries are
        // discarded here.
        if ((agent.flags & kAgentActive) == 0 || (agent.flags & kAgentRequestPending) == 0)
        {
            dropMoveRequestAt(position);
            continue;
        }
        if (agent.targetState == kTargetRequesting)
        {
            float nearest[3];
            // Cleared first so that a projection that finds nothing leaves 0, which skips the
            // search and drops the request. The target is projected afresh from targetPosition,
            // replacing the polygon stored when the request was queued.
            agent.targetRef = 0;
            m_navQuery->findNearestPoly(agent.targetPosition, m_queryExtents, filter, &agent.targetRef, nearest);
            const dtRef start = agent.corridor.getFirstPoly();
            const uint32_t id = agent.targetRef != 0 && start != 0
                                    ? m_pathQueue.request(start, agent.targetRef, agent.corridor.getPos(), nearest, filter,
                                                          collectPathQueryInfo)
                                    : 0;
            if (id == 0)
            {
                dropMoveRequestAt(position);
                continue;
            }
            m_pathQueueRequest = id;
            agent.targetState = kTargetWaitingForPath;
            dtVcopy(agent.targetNearestPosition, nearest);
            // Steer towards where it stands while the search runs.
            const float here[3] = {agent.corridor.getPos()[0], agent.corridor.getPos()[1], agent.corridor.getPos()[2]};
            agent.corridor.reset(start, here);
        }

        int used = 0;
        m_pathQueue.update(budget, &used);
        budget -= used;
        const dtStatusCode status = m_pathQueue.getRequestStatus(m_pathQueueRequest);
        if (dtStatusFailed(status))
        {
            agent.corridor.SetPathValid(false);
            dropMoveRequestAt(position);
            continue;
        }
        if (dtStatusInProgress(status))
        {
            ++position;
            continue;
        }
        // The result has to be used before the drop, which clears the path queue and the request
        // id it is fetched with. The request ends here even if the result is refused.
        applyPathResult(agentIndex);
        dropMoveRequestAt(position);
    }
}

// The common way out when a path cannot be installed: the corridor shrinks to one polygon at the
// agent's position and is marked invalid. The -1 stands until UpdateAgentMovement computes a
// distance again.
void dtCrowd::resetCorridorInvalid(int agentIndex, dtRef ref)
{
    dtCrowdAgent& agent = m_agents[agentIndex];
    agent.corridor.reset(ref, agent.position);
    agent.corridor.SetPathValid(false);
    agent.state = kAgentStateIdle;
    agent.remainingDistance = -1.0F;
}

// Finds the corners at once, so that code such as the link trigger does not act on those of the
// previous path. The end position serves as both raw and projected target, as no projection is
// done here.
void dtCrowd::walkInstalledPath(int agentIndex, const float* endPosition)
{
    dtCrowdAgent& agent = m_agents[agentIndex];
    agent.cornerCount = 0;
    agent.corridor.findCorners(&agent.cornerPositions[0][0], agent.cornerFlags, agent.cornerPolys, &agent.cornerCount,
                               kCrowdMaxCorners, m_navQuery);
    agent.state = kAgentStateWalking;
    agent.remainingDistance = -1.0F;
    dtVcopy(agent.targetPosition, endPosition);
    dtVcopy(agent.targetNearestPosition, endPosition);
}

// Installs a path computed elsewhere. If the agent's polygon is on the path, the part before it is
// cut off; if not, the whole path is installed and the corridor is moved from the path's start to
// the agent. When neither works, the agent is left idle with an invalid corridor.
void dtCrowd::setAgentPath(const dtCrowdHandle& handle, const float* startPosition, const float* endPosition,
                           const dtRef* path, int count, bool partial)
{
    if (!validAgent(handle) || m_navQuery == nullptr)
        return;
    const int agentIndex = handle.index;
    dtCrowdAgent& agent = m_agents[agentIndex];
    const dtQueryFilter* filter = &m_agentFilters[agentIndex];
    dtCrowdAgentAnimation& anim = m_agentAnims[agentIndex];
    if (anim.polyRef != 0)
    {
        // A new path ends a traversal in progress. The link is released so that another agent can
        // take it, and the corridor restarts from the polygon nearest to where the agent is now.
        m_occupiedOffMeshRefs.erase(anim.polyRef);
        anim.polyRef = 0;
        dtRef nearestRef = 0;
        float nearest[3];
        m_navQuery->findNearestPoly(agent.position, m_queryExtents, filter, &nearestRef, nearest);
        resetCorridorInvalid(agentIndex, nearestRef);
    }
    agent.cornerCount = 0;
    const dtRef current = agent.corridor.getFirstPoly();
    if (path == nullptr || count <= 0)
    {
        resetCorridorInvalid(agentIndex, current);
        return;
    }
    // For a path A, B, C and an agent on B this is 1, so B, C is installed. An agent on D gets 3,
    // equal to count, which means not found. An agent without a polygon takes the path from its
    // beginning.
    int first = current == 0 ? 0 : (int)(std::find(path, path + count, current) - path);
    for (int i = first; i < count; ++i)
    {
        // One polygon the agent's filter rejects, from its own onwards, refuses the entire path.
        if (!filter->passFilter(m_navMesh->getPolyFlags(path[i])))
        {
            resetCorridorInvalid(agentIndex, current);
            return;
        }
    }
    if (first < count)
    {
        agent.corridor.setCorridor(endPosition, m_navQuery, path + first, count - first, partial);
        walkInstalledPath(agentIndex, endPosition);
        return;
    }
    agent.corridor.setCorridor(endPosition, m_navQuery, path, count, partial);
    // The corridor is placed at the path's start and then moved towards the agent. Only if that
    // move ends on the agent's current polygon does the path connect to it.
    float* corridorPosition = agent.corridor.getPosMutable();
    dtVcopy(corridorPosition, startPosition);
    agent.corridor.movePosition(agent.position, m_navQuery, filter);
    if (agent.corridor.getFirstPoly() == current)
        walkInstalledPath(agentIndex, endPosition);
    else
        resetCorridorInvalid(agentIndex, current);
}

void dtCrowd::resetAgentPath(const dtCrowdHandle& handle)
{
    if (!validAgent(handle))
        return;
    const int agentIndex = handle.index;
    dtCrowdAgent& agent = m_agents[agentIndex];
    // The link is completed before the corridor is reset, so that the reset below has the last
    // word on corridor and state.
    completeOffMeshLink(agentIndex, false);
    agent.cornerCount = 0;
    agent.flags &= (uint8_t)~(kAgentRequestPending | kAgentStopped | kAgentHasTarget | kAgentNeedsRepath);
    agent.corridor.reset(agent.corridor.getFirstPoly(), agent.position);
    agent.state = kAgentStateIdle;
    agent.remainingDistance = -1.0F;
    dtVset(agent.desiredVelocity, 0.0F, 0.0F, 0.0F);
    agent.targetRef = 0;
    dtVcopy(agent.targetPosition, agent.position);
}

// Improves at most one corridor per update, that of the agent that has waited longest, to bound
// the cost. Waiting times of 0.4, 0.7 and 0.9 seconds choose the last; the 0.7 keeps its time and
// gets its turn later.
void dtCrowd::UpdateTopologyOptimization(float dt)
{
    ProfilerAutoObject marker(&gPathOptimizationMarker, nullptr);
    if (m_navQuery == nullptr)
        return;
    int chosen = -1;
    float longest = kTopologyOptimizationDelay;
    for (int i = 0; i < m_activeAgentCount; ++i)
    {
        const int agentIndex = m_activeAgents[i];
        dtCrowdAgent& agent = m_agents[agentIndex];
        // Time is not counted while an agent stands still or has a short path, but what it has
        // gathered is kept.
        if (agent.state != kAgentStateWalking || agent.corridor.getPathCount() < 3)
            continue;
        agent.topologyOptimizationTime += dt;
        // The strict comparison gives equal waits to the agent earlier in the active list.
        if (agent.topologyOptimizationTime > longest)
        {
            longest = agent.topologyOptimizationTime;
            chosen = agentIndex;
        }
    }
    if (chosen < 0)
        return;
    dtCrowdAgent& agent = m_agents[chosen];
    agent.corridor.optimizePathTopology(m_navQuery, &m_agentFilters[chosen]);
    agent.topologyOptimizationTime = 0.0F;
    if (collectPathQueryInfo)
    {
        dtPathQueryInfo* info = dtAllocPathQueryInfo();
        if (info != nullptr)
        {
            info->set(agent.corridor.getFirstPoly(), agent.corridor.getLastPoly(), agent.corridor.getPos(),
                      agent.corridor.getTarget(), m_navQuery);
            StorePathQueryInfo(chosen, info);
        }
    }
}
