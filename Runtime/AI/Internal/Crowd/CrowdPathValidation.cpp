// Path validation and the repath trigger of the crowd update.
#include "Runtime/AI/Internal/Crowd/CrowdPathValidation.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshAlloc.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>
#include <cstring>

namespace
{
    // Repairs or drops corridors that run into blocked polygons, and marks agents whose route has
    // to be planned again. UpdateAgentPaths makes two passes over the slice. In the first,
    // ValidateAgentPath looks for a blocked polygon near the corridor's start, searches for a way
    // around it and hands the pieces to SpliceRepair; a failed search or splice ends in
    // FailValidation. In the second, TriggerAgentRepath reads the corridor and corner state the
    // first pass left behind. The query carries the sliced search, so one agent's search is
    // finished before the next agent's begins.
    ProfilerInformation gValidatePathMarker("Crowd.ValidatePath", kGroupAI);
    ProfilerInformation gRepathTriggerMarker("Crowd.RepathTrigger", kGroupAI);

    // Only the corridor's first polygons are checked each update.
    const int kValidatedPolygons = 8;
    // How far past a blocked polygon a walkable one is looked for.
    const int kRepairWindow = 21;
    const int kRepairSearchIterations = 128;
    const int kRepairMaxPolygons = 128;
    // A repaired path this short that ends somewhere else is planned again.
    const int kShortRepairedPath = 7;

    bool Passes(const dtNavMesh* mesh, const dtQueryFilter& filter, dtRef ref)
    {
        return filter.passFilter(mesh->getPolyFlags(ref));
    }

    // Corners, neighbours and boundary go together with the corridor, since they describe a route
    // the agent no longer has. The velocity is not touched here, so the agent can still slow down
    // through IntegrateAgents. kAgentHasTarget stays set as well.
    void FailValidation(dtCrowdAgent& agent, dtRef startRef)
    {
        if (startRef != 0)
            agent.corridor.reset(startRef, agent.position);
        else
            agent.corridor.invalidate();
        agent.flags |= kAgentNeedsRepath;
        agent.flags &= (uint8_t)~kAgentRequestPending;
        agent.boundary.reset();
        agent.cornerCount = 0;
        agent.neighbourCount = 0;
        agent.targetRef = 0;
        agent.state = kAgentStateIdle;
        agent.remainingDistance = -1.0F;
        dtVset(agent.desiredVelocity, 0.0F, 0.0F, 0.0F);
    }

    // Puts together start, corridor[1 .. prev], found[1 ..], corridor[j + 1 ..]
    // and installs it; false when the scratch cannot be had.
    bool SpliceRepair(dtCrowdAgent& agent, dtRef startRef, int prev, const dtRef* found, int foundCount, int j,
                      const float* endPosition, bool keepPartial, const dtNavMeshQuery* query)
    {
        dtPathCorridor& corridor = agent.corridor;
        const dtRef* path = corridor.getPath();
        const int count = corridor.getPathCount();
        const int tail = std::max(count - j - 1, 0);
        const int total = 1 + prev + std::max(foundCount - 1, 0) + tail;
        // The pieces are gathered in a separate buffer because path points at the corridor's own
        // polygons, which setCorridor replaces. The size is exact: with prev 2, foundCount 4,
        // count 10 and j 5 it is 1 + 2 + 3 + 4 = 10.
        dtRef* spliced = (dtRef*)dtAllocTemp((int)(sizeof(dtRef) * (size_t)total));
        if (spliced == nullptr)
            return false;
        int n = 0;
        spliced[n++] = startRef;
        for (int k = 1; k <= prev; ++k)
            spliced[n++] = path[k];
        // found[0] is the polygon the search began at, already written as startRef or path[prev];
        // copying it again would put a duplicate in the corridor.
        for (int k = 1; k < foundCount; ++k)
            spliced[n++] = found[k];
        for (int k = j + 1; k < count; ++k)
            spliced[n++] = path[k];
        const dtRef oldLast = corridor.getLastPoly();
        // The last polygon differs only when the search ended at a substitute near the target.
        // This has to be decided before setCorridor, while the old corridor is still there to
        // compare with.
        if (n <= kShortRepairedPath && (agent.params.updateFlags & kUpdateAutoRepath) != 0 && spliced[n - 1] != oldLast)
            agent.flags |= kAgentNeedsRepath;
        corridor.setCorridor(endPosition, query, spliced, n, keepPartial);
        dtFreeTemp(spliced);
        return true;
    }
}

void ValidateAgentPath(dtCrowdAgent& agent, const dtQueryFilter& filter, const float* queryExtents, dtNavMeshQuery* query)
{
    if (agent.state == kAgentStateOffMeshLink || query == nullptr || query->getAttachedNavMesh() == nullptr)
        return;
    const dtNavMesh* mesh = query->getAttachedNavMesh();
    dtPathCorridor& corridor = agent.corridor;

    dtRef startRef = corridor.getFirstPoly();
    if (!Passes(mesh, filter, startRef))
    {
        float nearest[3];
        startRef = 0;
        query->findNearestPoly(agent.position, queryExtents, &filter, &startRef, nearest);
        if (startRef == 0)
        {
            FailValidation(agent, 0);
            return;
        }
        // The agent is moved onto the substitute polygon so that its position and startRef agree
        // for the repair below.
        dtVcopy(agent.position, nearest);
    }

    const dtRef* path = corridor.getPath();
    const int count = corridor.getPathCount();
    const int checked = std::min(count, kValidatedPolygons);
    int blocked = -1;
    for (int k = 0; k < checked && blocked < 0; ++k)
    {
        if (!Passes(mesh, filter, path[k]))
            blocked = k;
    }
    if (blocked < 0)
        return;

    const bool keepPartial = corridor.isPathPartial();
    // Index of the last polygon kept in front of the blocked one. It is 0 both for blocked 0 and
    // blocked 1; in either case only startRef is kept.
    const int prev = std::max(blocked - 1, 0);
    const int windowEnd = std::min(blocked + kRepairWindow, count);
    int j = -1;
    for (int k = blocked + 1; k < windowEnd && j < 0; ++k)
    {
        if (Passes(mesh, filter, path[k]))
            j = k;
    }
    float endPosition[3];
    dtVcopy(endPosition, corridor.getTarget());
    dtRef endRef = 0;
    if (j < 0)
    {
        float nearest[3];
        // With blocked 2 the loop above looked at indices 3 to 22. If the corridor goes on past
        // them, the rest is unknown and no new end is chosen; if it does not, all of the rest is
        // blocked and the walkable polygon nearest the target becomes the end.
        if (blocked + kRepairWindow < count ||
            dtStatusFailed(query->findNearestPoly(corridor.getTarget(), queryExtents, &filter, &endRef, nearest)) ||
            endRef == 0)
        {
            // Left as it is for now: the agent still walks its first polygons.
            if (prev == 0)
                FailValidation(agent, startRef);
            return;
        }
        // Pointing j at the last polygon leaves SpliceRepair no tail to copy, so the corridor ends
        // at the substitute polygon.
        j = count - 1;
        dtVcopy(endPosition, nearest);
    }
    else
        endRef = path[j];

    float beginPosition[3];
    dtVcopy(beginPosition, agent.position);
    dtRef beginRef = startRef;
    if (prev > 0)
    {
        // The search sets out from the last kept polygon, not from the agent's, so its start point
        // is moved onto that polygon too.
        beginRef = path[prev];
        query->closestPointOnPoly(beginRef, agent.position, beginPosition);
    }

    if (beginRef == endRef)
    {
        // The walkable polygon after the blocked stretch is where the agent
        // stands: the rest of the corridor stays.
        if (!SpliceRepair(agent, startRef, prev, &beginRef, 1, j, endPosition, keepPartial, query))
            FailValidation(agent, startRef);
        return;
    }

    dtRef found[kRepairMaxPolygons];
    int foundCount = 0;
    dtStatusCode status = query->initSlicedFindPath(beginRef, endRef, beginPosition, endPosition, &filter);
    if (!dtStatusFailed(status))
    {
        query->updateSlicedFindPath(kRepairSearchIterations, nullptr);
        status = query->finalizeSlicedFindPath(&foundCount);
    }
    if (!dtStatusFailed(status) && (status & kStatusPartialResult) == 0)
        status = query->getPath(found, &foundCount, kRepairMaxPolygons);
    // A partial result counts as a failure: it stops short of endRef, and the tail copied from j +
    // 1 would not connect to it. A search that needs more than the allowed iterations ends here as
    // well.
    if (dtStatusFailed(status) || (status & kStatusPartialResult) != 0 || foundCount <= 0 ||
        !SpliceRepair(agent, startRef, prev, found, foundCount, j, endPosition, keepPartial, query))
        FailValidation(agent, startRef);
}

void TriggerAgentRepath(dtCrowdAgent& agent)
{
    if (agent.state == kAgentStateOffMeshLink || (agent.flags & kAgentHasTarget) == 0 ||
        (agent.params.updateFlags & kUpdateAutoRepath) == 0)
        return;
    const dtPathCorridor& corridor = agent.corridor;
    if (!corridor.isPathValid())
    {
        agent.flags |= kAgentNeedsRepath;
        return;
    }
    // The corner count is tested first because FailValidation sets it to 0 and the corner arrays
    // then hold old data. Distances are compared squared: with radius 0.5 the limit is 0.25.
    if (corridor.isPathPartial() && corridor.isPathStale() && agent.cornerCount > 0 &&
        (agent.cornerFlags[0] & kStraightPathEnd) != 0 &&
        dtVdist2DSqr(agent.position, agent.cornerPositions[0]) < agent.params.radius * agent.params.radius)
        agent.flags |= kAgentNeedsRepath;
}

void UpdateAgentPaths(const UpdateCrowdInfo& slice, const dtQueryFilter* filters, const float* queryExtents,
                      dtNavMeshQuery* query)
{
    {
        // The enclosing block ends this marker before the second pass starts its own, so the two
        // passes are timed apart.
        ProfilerAutoObject marker(&gValidatePathMarker, nullptr);
        for (int k = 0; k < slice.activeAgentCount; ++k)
        {
            const int index = slice.activeAgents[k];
            ValidateAgentPath(slice.agents[index], filters[index], queryExtents, query);
        }
    }
    ProfilerAutoObject marker(&gRepathTriggerMarker, nullptr);
    for (int k = 0; k < slice.activeAgentCount; ++k)
        TriggerAgentRepath(slice.agents[slice.activeAgents[k]]);
}
