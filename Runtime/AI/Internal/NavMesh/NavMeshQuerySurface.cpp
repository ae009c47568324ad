// Straight paths over a polygon path, and the walks over the surface: moving
// along it, raycasts, local neighbourhoods, wall segments and wall distance.
#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"

#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"

#include <cfloat>
#include <cmath>

namespace
{
    // Stride of the neighbour tables that getPolyGeometry fills: edge j owns slots j * 4 to j * 4
    // + 3, and the loops below stop at the first zero in a row.
    const int kMaxNeighboursPerEdge = 4;
    // Head and tail only ever grow in the walks below, so this limits how many polygons one walk
    // can enqueue in total, not how many wait at once.
    const int kWalkQueueSize = 48;
    // Compared with a squared distance, so it stands for about 0.001 units between the apex and
    // the portal.
    const float kPortalApexTolerance = 1.0000001e-6F;

    uint32_t RefType(dtRef ref)
    {
        return dtDecodeRefType(ref);
    }
}

// Adds one corner, or merges it into the last one when dtVequal finds them at the same place. True
// tells the caller to stop, because the buffer is full or the end was written; status is assigned
// only in that case. The flag and reference arrays may be null.
bool dtNavMeshQuery::appendStraightVertex(const float* pos, uint8_t flags, dtRef ref, float* straightPath,
                                          uint8_t* straightPathFlags, dtRef* straightPathRefs, int* count, int maxCount,
                                          dtStatusCode& status) const
{
    // A merge keeps the position and the count but takes the newer flags and reference, so a
    // corner that coincides with the start replaces kStraightPathStart.
    if (*count > 0 && dtVequal(&straightPath[(*count - 1) * 3], pos))
    {
        if (straightPathFlags != nullptr)
            straightPathFlags[*count - 1] = flags;
        if (straightPathRefs != nullptr)
            straightPathRefs[*count - 1] = ref;
        return false;
    }
    // Precondition: *count is below maxCount, since the bound is tested only after the write.
    dtVcopy(&straightPath[*count * 3], pos);
    if (straightPathFlags != nullptr)
        straightPathFlags[*count] = flags;
    if (straightPathRefs != nullptr)
        straightPathRefs[*count] = ref;
    ++*count;
    // Filling the last slot already stops the caller: with maxCount 3, the third vertex is stored
    // and success is returned together with kStatusBufferTooSmall.
    if (*count >= maxCount || flags == kStraightPathEnd)
    {
        status = kStatusSuccess | (*count >= maxCount ? kStatusBufferTooSmall : 0);
        return true;
    }
    return false;
}

// Pulls a string through the polygon path with a funnel. Seen from the apex, two sides narrow
// portal by portal; when one side crosses the other, the crossed side's point becomes a corner and
// the new apex, and the scan resumes just after the portal that gave it. The start and end
// positions are used as given, without projecting them onto the mesh.
dtStatusCode dtNavMeshQuery::findStraightPath(const float* startPos, const float* endPos, const dtRef* path, int pathSize,
                                              float* straightPath, uint8_t* straightPathFlags, dtRef* straightPathRefs,
                                              int* straightPathCount, int maxStraightPath) const
{
    *straightPathCount = 0;
    // The count is already zero here, so a rejected call leaves an empty result. Requiring one
    // slot also meets the precondition for appending the start.
    if (path == nullptr || pathSize < 1 || path[0] == 0 || maxStraightPath < 1 || !dtVisfinite(startPos) ||
        !dtVisfinite(endPos))
        return kStatusInvalid;
    dtStatusCode status = kStatusSuccess;
    int count = 0;
    if (appendStraightVertex(startPos, kStraightPathStart, path[0], straightPath, straightPathFlags, straightPathRefs,
                             &count, maxStraightPath, status))
    {
        *straightPathCount = count;
        return status;
    }

    if (pathSize > 1)
    {
        // The funnel begins closed, with both sides on the apex. The dtVequal tests against the
        // apex below rely on this to accept the first portal point on each side.
        float apex[3], funnelLeft[3], funnelRight[3];
        dtVcopy(apex, startPos);
        dtVcopy(funnelLeft, apex);
        dtVcopy(funnelRight, apex);
        // Each index remembers the portal that last set that side, so that the scan can go back to
        // it when the side becomes a corner.
        int apexIndex = 0, leftIndex = 0, rightIndex = 0;
        uint32_t leftType = kPolyTypeGround, rightType = kPolyTypeGround;
        dtRef leftRef = path[0], rightRef = path[0];
        // A funnel side that the other crosses becomes the next corner and
        // apex; true when the output is complete.
        auto newCorner = [&](const float* corner, int cornerIndex, dtRef cornerRef, uint32_t cornerType) {
            dtVcopy(apex, corner);
            apexIndex = cornerIndex;
            uint8_t flags = 0;
            // Reference 0 marks a side that was set from the end point, because no polygon follows
            // the last one.
            if (cornerRef == 0)
                flags = kStraightPathEnd;
            else if (cornerType == kPolyTypeOffMeshConnection)
                flags = kStraightPathOffMeshConnection;
            if (appendStraightVertex(apex, flags, cornerRef, straightPath, straightPathFlags, straightPathRefs, &count,
                                     maxStraightPath, status))
                return true;
            // Closing the funnel on the new apex discards both old sides; they were measured from
            // the previous apex and mean nothing from this one.
            dtVcopy(funnelLeft, apex);
            dtVcopy(funnelRight, apex);
            leftIndex = rightIndex = apexIndex;
            return false;
        };

        // Portal i joins path[i] to path[i + 1]. The last round has no next polygon and treats the
        // end point as a portal of zero width, which brings out any corners still held in the
        // funnel.
        for (int i = 0; i < pathSize; ++i)
        {
            float left[3], right[3];
            uint32_t toType = kPolyTypeGround;
            if (i + 1 < pathSize)
            {
                if (dtStatusFailed(getPortalPoints(path[i], path[i + 1], left, right)))
                {
                    // Without a portal to the next polygon the route is cut short: the point on
                    // path[i]'s boundary closest to the end is offered as the last vertex, with no
                    // flags, and the result is reported as partial.
                    float closest[3];
                    if (dtStatusFailed(closestPointOnPolyBoundary(path[i], endPos, closest)))
                        return kStatusInvalid;
                    if (count < maxStraightPath)
                        appendStraightVertex(closest, 0, path[i], straightPath, straightPathFlags, straightPathRefs, &count,
                                             maxStraightPath, status);
                    *straightPathCount = count;
                    return kStatusSuccess | kStatusPartialResult | (count >= maxStraightPath ? kStatusBufferTooSmall : 0);
                }
                toType = RefType(path[i + 1]);
            }
            else
            {
                dtVcopy(left, endPos);
                dtVcopy(right, endPos);
            }

            if (i == 0)
            {
                float t;
                // A start lying on the first portal gives the funnel no useful opening, so that
                // portal is skipped. Restarts resume at portal 1 or later, so the apex is still
                // the start here.
                if (dtDistancePtSegSqr2D(apex, left, right, t) < kPortalApexTolerance)
                {
                    // Skipping the portal would lose the entry to an off-mesh connection, so its
                    // vertex is written at once. path[1] exists because pathSize is above 1.
                    if (RefType(path[1]) == kPolyTypeOffMeshConnection)
                    {
                        // If the start is that same point, its slot is freed and the connection
                        // vertex takes it.
                        if (count > 0 && dtVequal(&straightPath[(count - 1) * 3], left))
                            --count;
                        if (count < maxStraightPath &&
                            appendStraightVertex(left, kStraightPathOffMeshConnection, path[1], straightPath,
                                                 straightPathFlags, straightPathRefs, &count, maxStraightPath, status))
                        {
                            *straightPathCount = count;
                            return status;
                        }
                    }
                    continue;
                }
            }

            // The right side may only move inwards; a portal point that would widen the funnel is
            // ignored and the old side kept.
            if (dtTriArea2D(apex, funnelRight, right) <= 0.0F)
            {
                // Either the side is still closed on the apex, or the new point has not yet
                // crossed the left side. In both cases the funnel just tightens.
                if (dtVequal(apex, funnelRight) || dtTriArea2D(apex, funnelLeft, right) > 0.0F)
                {
                    dtVcopy(funnelRight, right);
                    // The reference stored with a side is the polygon entered through this portal,
                    // which becomes the corner's reference if the side turns into one.
                    rightRef = i + 1 < pathSize ? path[i + 1] : 0;
                    rightType = toType;
                    rightIndex = i;
                }
                else
                {
                    if (newCorner(funnelLeft, leftIndex, leftRef, leftType))
                    {
                        *straightPathCount = count;
                        return status;
                    }
                    // The loop's increment then moves to the portal after the corner. If the left
                    // side was set at portal 2 and the crossing shows at portal 6, the scan
                    // resumes at portal 3, so portals 3 to 6 are measured again from the new apex.
                    i = apexIndex;
                    continue;
                }
            }

            // Mirror of the right side with the signs reversed. It is reached only when the right
            // side produced no corner in this round.
            if (dtTriArea2D(apex, funnelLeft, left) >= 0.0F)
            {
                if (dtVequal(apex, funnelLeft) || dtTriArea2D(apex, funnelRight, left) < 0.0F)
                {
                    dtVcopy(funnelLeft, left);
                    leftRef = i + 1 < pathSize ? path[i + 1] : 0;
                    leftType = toType;
                    leftIndex = i;
                }
                else
                {
                    if (newCorner(funnelRight, rightIndex, rightRef, rightType))
                    {
                        *straightPathCount = count;
                        return status;
                    }
                    i = apexIndex;
                    continue;
                }
            }
        }
    }

    // A last vertex already at the end position is removed and written again, so that it carries
    // the end flag and reference 0.
    if (count > 0 && dtVequal(&straightPath[(count - 1) * 3], endPos))
        --count;
    if (count < maxStraightPath)
    {
        dtVcopy(&straightPath[count * 3], endPos);
        if (straightPathFlags != nullptr)
            straightPathFlags[count] = kStraightPathEnd;
        if (straightPathRefs != nullptr)
            straightPathRefs[count] = 0;
        ++count;
    }
    *straightPathCount = count;
    // The too-small flag means the buffer is full, which includes the case where the end point
    // took the last slot exactly.
    return kStatusSuccess | (count >= maxStraightPath ? kStatusBufferTooSmall : 0);
}

// Slides from the start towards the end without crossing impassable edges. A breadth-first walk
// looks for the polygon that contains the end; failing that, the closest point on a wall edge it
// met is the result. The visited list is the chain of polygons from the start to the one holding
// the result. On an early error return resultPos is not written.
dtStatusCode dtNavMeshQuery::moveAlongSurface(dtRef startRef, const float* startPos, const float* endPos,
                                              const dtQueryFilter* filter, float* resultPos, dtRef* visited,
                                              int* visitedCount, int maxVisitedSize)
{
    *visitedCount = 0;
    if (maxVisitedSize < 1 || visited == nullptr || !dtVisfinite(startPos) || !dtVisfinite(endPos))
        return kStatusInvalid;
    if (startRef == 0 || dtDecodeRefType(startRef) != kPolyTypeGround || !m_nav->isValidPolyRef(startRef))
        return kStatusInvalid;
    if (!filter->passFilter(m_nav->getPolyFlags(startRef)))
        return kStatusFailure;

    // findLocalNeighbourhood uses the same pool, so nodes do not outlive a call to either method.
    m_tinyNodePool->clear();
    dtNode* start = m_tinyNodePool->getNode(startRef);
    // Assigning the whole field, not just setting the flag, leaves the start without a parent, and
    // that ends the walk back from bestNode.
    start->parentAndFlags = kNodeClosed;
    dtNode* queue[kWalkQueueSize];
    int head = 0, tail = 0;
    queue[tail++] = start;

    float bestPos[3];
    dtVcopy(bestPos, startPos);
    float bestDist = FLT_MAX;
    dtNode* bestNode = nullptr;
    float center[3];
    dtVlerp(center, startPos, endPos, 0.5F);
    // The search stays in a circle around the midpoint that just covers both ends. Moving from x =
    // 0 to x = 4 gives centre 2 and radius 2.001; the small margin keeps the radius above zero
    // when start and end coincide.
    const float radius = dtVdist(startPos, endPos) * 0.5F + 0.001F;
    const float radiusSqr = radius * radius;

    float verts[kMaxVertsPerPoly * 3];
    dtRef neighbours[kMaxVertsPerPoly * kMaxNeighboursPerEdge];
    while (head < tail)
    {
        dtNode* current = queue[head++];
        const int nv = m_nav->getPolyGeometry(current->id, verts, neighbours, kMaxNeighboursPerEdge);
        if (nv > 0 && dtPointInPolygon(endPos, verts, nv))
        {
            bestNode = current;
            // The result takes endPos whole, including its height; nothing here samples the
            // surface.
            dtVcopy(bestPos, endPos);
            break;
        }
        // Edge j runs from vertex j to vertex i. Starting j at the last vertex makes the closing
        // edge come first, and with no geometry the loop does not run.
        for (int i = 0, j = nv - 1; i < nv; j = i++)
        {
            const float* vj = &verts[j * 3];
            const float* vi = &verts[i * 3];
            const dtRef* row = &neighbours[j * kMaxNeighboursPerEdge];
            bool passable = false;
            for (int k = 0; k < kMaxNeighboursPerEdge && row[k] != 0; ++k)
            {
                const bool passes = filter->passFilter(m_nav->getPolyFlags(row[k]));
                // Noted before the skips below: an edge with a passable neighbour is no wall, even
                // if that neighbour was already visited, lies outside the circle or got no node.
                passable = passable || passes;
                dtNode* node = m_tinyNodePool->getNode(row[k]);
                if (node == nullptr || node->has(kNodeClosed) || !passes)
                    continue;
                float t;
                if (dtDistancePtSegSqr2D(center, vj, vi, t) > radiusSqr)
                    continue;
                // Closing a node when it is queued, not when it is taken out, keeps a polygon
                // reached over two edges from entering the queue twice.
                node->parentAndFlags = kNodeClosed;
                node->setParent(m_tinyNodePool->getNodeIdx(current));
                if (tail < kWalkQueueSize)
                    queue[tail++] = node;
            }
            if (passable)
                continue;
            float t;
            const float d = dtDistancePtSegSqr2D(endPos, vj, vi, t);
            if (d < bestDist)
            {
                bestDist = d;
                dtVlerp(bestPos, vj, vi, t);
                bestNode = current;
            }
        }
    }

    dtStatusCode status = kStatusSuccess;
    int n = 0;
    // Without the end's polygon or any wall edge there is no best node; the result is then the
    // start position with an empty visited list.
    if (bestNode != nullptr)
    {
        dtNode* chain[kSmallPoolNodes];
        int length = 0;
        // Parents lead from the result back to the start, so the chain is gathered in reverse and
        // written out backwards. When visited is too short, the polygons nearest the start are the
        // ones kept.
        for (dtNode* node = bestNode; node != nullptr && length < kSmallPoolNodes;
             node = m_tinyNodePool->getNodeAtIdx(node->parent()))
            chain[length++] = node;
        for (int k = length - 1; k >= 0 && n < maxVisitedSize; --k)
            visited[n++] = chain[k]->id;
        if (n >= maxVisitedSize)
            status |= kStatusBufferTooSmall;
    }
    dtVcopy(resultPos, bestPos);
    *visitedCount = n;
    return status;
}

// Follows the segment from polygon to polygon through the edge where it leaves each one, until it
// ends inside a polygon, meets an edge it may not cross or loses the geometry. t is a fraction of
// the segment, not a distance. The start polygon is not tested against the filter.
dtStatusCode dtNavMeshQuery::raycast(dtRef startRef, const float* startPos, const float* endPos, const dtQueryFilter* filter,
                                     dtRaycastResult* result, dtRef* path, int* pathCount, int maxPath) const
{
    *result = dtRaycastResult();
    *pathCount = 0;
    if (startRef == 0 || !m_nav->isValidPolyRef(startRef) || !dtVisfinite(startPos) || !dtVisfinite(endPos))
        return kStatusInvalid;
    dtStatusCode status = kStatusSuccess;
    float verts[kMaxVertsPerPoly * 3];
    dtRef currentRef = startRef;
    dtRef previousRef = startRef;
    float lastT = 0.0F;
    float costSum = 0.0F;
    int n = 0;
    // Through convex polygons the ray never enters one twice; damaged tiles
    // can link polygons in a loop the ray does not advance through.
    for (int steps = 0;; ++steps)
    {
        if (steps > m_nav->getPolyCount())
        {
            status = kStatusFailure;
            break;
        }
        const int nv = m_nav->getPolyGeometry(currentRef, verts, nullptr, 0);
        float tmin = 0.0F, tmax = 0.0F;
        int segMin = -1, segMax = -1;
        const bool crosses = nv > 0 && dtIntersectSegmentPoly2D(startPos, endPos, verts, nv, tmin, tmax, segMin, segMax);
        // The ray misses the polygon it was said to enter, or that polygon has no geometry. The
        // answer falls back to the previous polygon and the fraction reached there.
        if (nv == 0 || (segMax != -1 && !crosses))
        {
            result->lastPoly = previousRef;
            result->hitPoly = currentRef;
            result->t = lastT;
            break;
        }
        // Fractions are weighted by area cost here and scaled by the ray's length at the end. On a
        // ray of length 10, cost 1 up to 0.4 and cost 3 from there to 1 sum to 0.4 + 1.8 = 2.2, a
        // pathCost of 22. The comparison keeps a polygon that gives no progress from adding a
        // negative share.
        if (tmax > lastT)
        {
            costSum += (tmax - lastT) * filter->getAreaCost(m_nav->getPolyArea(currentRef));
            lastT = tmax;
        }
        // The walk goes on when the buffer is full, so t and the hit stay exact while path keeps
        // the first maxPath polygons.
        if (path != nullptr && n < maxPath)
            path[n++] = currentRef;
        else
            status |= kStatusBufferTooSmall;
        // No exit edge means that the segment ends in this polygon, so nothing was hit.
        if (segMax == -1)
        {
            result->t = 1.0F;
            result->lastPoly = currentRef;
            result->hitPoly = currentRef;
            break;
        }

        const float* va = &verts[segMax * 3];
        const float* vb = &verts[((segMax + 1) % nv) * 3];
        const dtLink* taken = nullptr;
        for (const dtLink* link = m_nav->getFirstLink(currentRef); link != nullptr; link = m_nav->getLink(link->next))
        {
            if (link->edge != segMax || RefType(link->ref) == kPolyTypeOffMeshConnection)
                continue;
            // An internal link, or one that spans the full 0 to 255 range, covers the whole edge
            // and needs no position test.
            if (link->side == kLinkInternal || (link->bmin == 0 && link->bmax == 255))
            {
                taken = link;
                break;
            }
            // Several polygons of a neighbouring tile can share one edge, so the crossing point is
            // compared along the axis the border runs on: z for sides 0 and 4, x for sides 2 and
            // 6.
            const int axis = (link->side == 0 || link->side == 4) ? 2 : ((link->side == 2 || link->side == 6) ? 0 : -1);
            if (axis < 0)
                continue;
            const float s = 1.0F / 255.0F;
            // bmin and bmax are fractions of the edge in steps of 1/255. On an edge from z = 0 to
            // z = 10, a link from 51 to 102 covers z = 2 to z = 4, so a crossing at z = 3 takes
            // it.
            float lmin = va[axis] + (vb[axis] - va[axis]) * (link->bmin * s);
            float lmax = va[axis] + (vb[axis] - va[axis]) * (link->bmax * s);
            // The edge may run towards smaller coordinates, which would reverse the range.
            if (lmin > lmax)
                std::swap(lmin, lmax);
            const float at = startPos[axis] + (endPos[axis] - startPos[axis]) * tmax;
            if (at >= lmin && at <= lmax)
            {
                taken = link;
                break;
            }
        }
        if (taken != nullptr && filter->passFilter(m_nav->getPolyFlags(taken->ref)))
        {
            previousRef = currentRef;
            currentRef = taken->ref;
            continue;
        }
        // A neighbour refused by the filter is reported as the hit polygon; 0 means that no link
        // covers the crossing point.
        result->hitPoly = taken != nullptr ? taken->ref : 0;
        result->t = tmax;
        result->lastPoly = currentRef;
        const float dx = vb[0] - va[0], dz = vb[2] - va[2];
        const float len = std::sqrt(dx * dx + dz * dz);
        // For an edge of no length the normal stays at the zero it got when the result was reset.
        if (len > 0.0F)
        {
            result->hitNormalX = dz / len;
            result->hitNormalZ = -dx / len;
        }
        break;
    }
    result->pathCost = dtVdist(startPos, endPos) * costSum;
    *pathCount = n;
    return status;
}

// Collects polygons around the start, breadth first, whose connecting portals touch the circle. A
// candidate that overlaps an accepted polygon in the xz plane is left out, so that surfaces lying
// above one another do not mix in the result. The start comes first, with parent 0 and without a
// filter test.
dtStatusCode dtNavMeshQuery::findLocalNeighbourhood(dtRef startRef, const float* centerPos, float radius,
                                                    const dtQueryFilter* filter, dtRef* resultRefs, dtRef* resultParents,
                                                    int* resultCount, int maxResult)
{
    *resultCount = 0;
    if (startRef == 0 || dtDecodeRefType(startRef) != kPolyTypeGround || !m_nav->isValidPolyRef(startRef) ||
        !dtVisfinite(centerPos) || !std::isfinite(radius))
        return kStatusInvalid;
    m_tinyNodePool->clear();
    dtNode* start = m_tinyNodePool->getNode(startRef);
    start->parentAndFlags = kNodeClosed;
    dtNode* queue[kWalkQueueSize];
    int head = 0, tail = 0;
    queue[tail++] = start;

    dtStatusCode status = kStatusSuccess;
    int count = 0;
    if (maxResult >= 1)
    {
        resultRefs[0] = startRef;
        if (resultParents != nullptr)
            resultParents[0] = 0;
        count = 1;
    }
    else
        status |= kStatusBufferTooSmall;

    const float radiusSqr = radius * radius;
    float neighbourVerts[kMaxVertsPerPoly * 3];
    float pastVerts[kMaxVertsPerPoly * 3];
    while (head < tail)
    {
        dtNode* current = queue[head++];
        const dtRef currentRef = current->id;
        for (const dtLink* link = m_nav->getFirstLink(currentRef); link != nullptr; link = m_nav->getLink(link->next))
        {
            const dtRef neighbourRef = link->ref;
            if (neighbourRef == 0 || RefType(neighbourRef) == kPolyTypeOffMeshConnection)
                continue;
            dtNode* node = m_tinyNodePool->getNode(neighbourRef);
            if (node == nullptr || node->has(kNodeClosed))
                continue;
            if (!filter->passFilter(m_nav->getPolyFlags(neighbourRef)))
                continue;
            float left[3], right[3];
            if (dtStatusFailed(getPortalPoints(currentRef, neighbourRef, left, right)))
                continue;
            float t;
            if (dtDistancePtSegSqr2D(centerPos, left, right, t) > radiusSqr)
                continue;
            // Closed before the overlap test, so a rejected polygon is not tried again from
            // another neighbour.
            node->parentAndFlags = kNodeClosed;
            node->setParent(m_tinyNodePool->getNodeIdx(current));

            const int nv = m_nav->getPolyGeometry(neighbourRef, neighbourVerts, nullptr, 0);
            bool overlap = false;
            for (int k = 0; k < count && !overlap; ++k)
            {
                const dtRef pastRef = resultRefs[k];
                bool connected = false;
                // Polygons linked to the current one are exempt from the overlap test, since they
                // meet the candidate around the same polygon and touching borders could count as
                // overlap.
                for (const dtLink* l = m_nav->getFirstLink(currentRef); l != nullptr; l = m_nav->getLink(l->next))
                    if (l->ref == pastRef)
                    {
                        connected = true;
                        break;
                    }
                if (connected)
                    continue;
                const int pv = m_nav->getPolyGeometry(pastRef, pastVerts, nullptr, 0);
                overlap = dtOverlapPolyPoly2D(neighbourVerts, nv, pastVerts, pv);
            }
            if (overlap)
                continue;
            // With the result full the walk continues, but later candidates are compared only with
            // the stored polygons.
            if (count < maxResult)
            {
                resultRefs[count] = neighbourRef;
                if (resultParents != nullptr)
                    resultParents[count] = currentRef;
                ++count;
            }
            else
                status |= kStatusBufferTooSmall;
            if (tail < kWalkQueueSize)
                queue[tail++] = node;
        }
    }
    *resultCount = count;
    return status;
}

namespace
{
    // A stretch of one polygon edge in 1/255 steps, with the polygon behind it, or 0 for the end
    // markers.
    struct SegmentInterval
    {
        dtRef ref;
        int tmin, tmax;
    };

    // Inserts by position and shifts later entries up; when the array is full the interval is
    // dropped. The order is right as long as intervals do not overlap: with 0 to 100 and 200 to
    // 255 present, 100 to 150 lands between them.
    void InsertInterval(SegmentInterval* ints, int& n, int maxInts, int tmin, int tmax, dtRef ref)
    {
        if (n + 1 > maxInts)
            return;
        int at = 0;
        while (at < n && tmax > ints[at].tmin)
            ++at;
        for (int k = n; k > at; --k)
            ints[k] = ints[k - 1];
        ints[at] = {ref, tmin, tmax};
        ++n;
    }
}

// Lists the polygon's edges as segments of six floats, two points each. Without segmentRefs only
// impassable stretches are stored; with it, portals are stored too, along with the polygon behind
// them. Edges on a tile border are split wherever links begin and end.
dtStatusCode dtNavMeshQuery::getPolyWallSegments(dtRef ref, const dtQueryFilter* filter, float* segmentVerts,
                                                 dtRef* segmentRefs, int* segmentCount, int maxSegments) const
{
    *segmentCount = 0;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (ref == 0 || dtDecodeRefType(ref) != kPolyTypeGround || dtStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return kStatusInvalid;
    const int kMaxIntervals = 16;
    SegmentInterval ints[kMaxIntervals];
    int n = 0;
    dtStatusCode status = kStatusSuccess;
    const bool storePortals = segmentRefs != nullptr;
    const dtRef base = m_nav->getPolyRefBase(tile);

    auto emit = [&](const float* va, const float* vb, float t0, float t1, dtRef segRef) {
        // Segments beyond the limit are dropped and flagged, while the loop over the edges still
        // runs to its end.
        if (n >= maxSegments)
        {
            status |= kStatusBufferTooSmall;
            return;
        }
        float* seg = &segmentVerts[n * 6];
        dtVlerp(&seg[0], va, vb, t0);
        dtVlerp(&seg[3], va, vb, t1);
        if (storePortals)
            segmentRefs[n] = segRef;
        ++n;
    };

    const int nv = poly->vertCount;
    for (int i = 0, j = nv - 1; i < nv; j = i++)
    {
        const float* vj = &tile->verts[poly->vertexIndices[j] * 3];
        const float* vi = &tile->verts[poly->vertexIndices[i] * 3];
        const uint16_t code = poly->neighbourCodes[j];
        if (code & kExternalLink)
        {
            int nints = 0;
            // The low 16 bits of the reference are the polygon's index in its tile.
            for (int32_t l = tile->firstLink[ref & 0xFFFF]; l != -1;)
            {
                const dtLink* link = m_nav->getLink(l);
                l = link->next;
                if (link->edge != j || link->ref == 0)
                    continue;
                if (!filter->passFilter(m_nav->getPolyFlags(link->ref)))
                    continue;
                InsertInterval(ints, nints, kMaxIntervals, link->bmin, link->bmax, link->ref);
            }
            // Markers just outside both ends turn the uncovered start and end of the edge into
            // ordinary gaps. With one link from 51 to 102, the gaps are 0 to 51 and 102 to 255,
            // giving walls over fractions 0 to 0.2 and 0.4 to 1.
            InsertInterval(ints, nints, kMaxIntervals, -1, 0, 0);
            InsertInterval(ints, nints, kMaxIntervals, 255, 256, 0);
            // Starting at 1 skips the front marker, so each interval has a predecessor to measure
            // the gap from.
            for (int k = 1; k < nints; ++k)
            {
                if (storePortals && ints[k].ref != 0)
                    emit(vj, vi, ints[k].tmin / 255.0F, ints[k].tmax / 255.0F, ints[k].ref);
                const int imin = ints[k - 1].tmax;
                const int imax = ints[k].tmin;
                if (imin != imax)
                    emit(vj, vi, imin / 255.0F, imax / 255.0F, 0);
            }
            continue;
        }
        dtRef neighbourRef = 0;
        // Codes within a tile are one-based so that 0 can mean no neighbour: code 8 is polygon
        // index 7 of the same tile.
        if (code != 0)
            neighbourRef = base | (dtRef)(code - 1);
        if (!storePortals)
        {
            if (neighbourRef != 0 && filter->passFilter(m_nav->getPolyFlags(neighbourRef)))
                continue;
        }
        emit(vj, vi, 0.0F, 1.0F, neighbourRef);
    }
    *segmentCount = n;
    return status;
}

// Finds the wall nearest to the centre by spreading outwards from the start polygon. The best
// squared distance doubles as the search radius: each closer wall shrinks it, and edges further
// away are no longer crossed, which ends the search.
dtStatusCode dtNavMeshQuery::findDistanceToWall(dtRef startRef, const float* centerPos, const dtQueryFilter* filter,
                                                float* hitDist, float* hitPos, float* hitNormal, uint32_t* hitFlags)
{
    if (startRef == 0 || dtDecodeRefType(startRef) != kPolyTypeGround || !m_nav->isValidPolyRef(startRef) ||
        m_nodePool == nullptr || !dtVisfinite(centerPos))
        return kStatusInvalid;
    // This uses the main pool and the open list, so whatever an earlier search left in them is
    // gone after the call.
    m_nodePool->clear();
    m_openList->clear();
    dtNode* start = m_nodePool->getNode(startRef);
    dtVcopy(start->pos, centerPos);
    start->cost = 0.0F;
    start->total = 0.0F;
    start->parentAndFlags = kNodeOpen;
    m_openList->push(start);

    dtStatusCode status = kStatusSuccess;
    // With no limit at first, the search may spread over all reachable ground until it meets a
    // wall. If it meets none, hitDist is the root of FLT_MAX, hitPos is the centre, the normal is
    // zero and hitFlags is not written.
    float radiusSqr = FLT_MAX;
    float bestPos[3];
    dtVcopy(bestPos, centerPos);
    float edgeDir[3] = {0.0F, 0.0F, 0.0F};
    float verts[kMaxVertsPerPoly * 3];
    dtRef neighbours[kMaxVertsPerPoly * kMaxNeighboursPerEdge];
    while (!m_openList->empty())
    {
        dtNode* best = m_openList->pop();
        best->clear(kNodeOpen);
        best->set(kNodeClosed);
        const int nv = m_nav->getPolyGeometry(best->id, verts, neighbours, kMaxNeighboursPerEdge);
        if (nv == 0)
            continue;
        const dtNode* parent = m_nodePool->getNodeAtIdx(best->parent());
        const dtRef parentRef = parent != nullptr ? parent->id : 0;

        // Walls come first, so that the second pass over the edges already uses the radius they
        // have shrunk.
        for (int i = 0, j = nv - 1; i < nv; j = i++)
        {
            const dtRef* row = &neighbours[j * kMaxNeighboursPerEdge];
            bool wall = true;
            // One passable neighbour is enough to make the edge no wall, even if it covers only
            // part of it.
            for (int k = 0; k < kMaxNeighboursPerEdge && row[k] != 0 && wall; ++k)
                wall = !filter->passFilter(m_nav->getPolyFlags(row[k]));
            if (!wall)
                continue;
            const float* vj = &verts[j * 3];
            const float* vi = &verts[i * 3];
            float t;
            const float d = dtDistancePtSegSqr2D(centerPos, vj, vi, t);
            // Equal distances pass, so when two walls share the nearest corner the later one
            // supplies the edge direction.
            if (d > radiusSqr)
                continue;
            radiusSqr = d;
            dtVlerp(bestPos, vj, vi, t);
            if (hitFlags != nullptr)
                *hitFlags = m_nav->getPolyFlags(best->id);
            dtVsub(edgeDir, vi, vj);
        }
        for (int i = 0, j = nv - 1; i < nv; j = i++)
        {
            const float* vj = &verts[j * 3];
            const float* vi = &verts[i * 3];
            const dtRef* row = &neighbours[j * kMaxNeighboursPerEdge];
            for (int k = 0; k < kMaxNeighboursPerEdge && row[k] != 0; ++k)
            {
                const dtRef neighbourRef = row[k];
                if (neighbourRef == parentRef || RefType(neighbourRef) == kPolyTypeOffMeshConnection)
                    continue;
                float t;
                if (dtDistancePtSegSqr2D(centerPos, vj, vi, t) > radiusSqr)
                    continue;
                if (!filter->passFilter(m_nav->getPolyFlags(neighbourRef)))
                    continue;
                dtNode* node = m_nodePool->getNode(neighbourRef);
                if (node == nullptr)
                {
                    // The search goes on with the nodes it has, so the distance may then come from
                    // a wall that is not the nearest; the flag tells the caller.
                    status |= kStatusOutOfNodes;
                    continue;
                }
                if (node->has(kNodeClosed))
                    continue;
                // The position is fixed at the midpoint of the edge first used to reach the
                // polygon. A later, shorter route changes the total and the parent but not this
                // point.
                if (!node->has(kNodeOpen))
                    dtVlerp(node->pos, vj, vi, 0.5F);
                const float total = best->total + dtVdist(best->pos, node->pos);
                if (node->has(kNodeOpen) && total >= node->total)
                    continue;
                node->id = neighbourRef;
                node->setParent(m_nodePool->getNodeIdx(best));
                node->total = total;
                // An open node is already queued, so its place is updated after the total drops;
                // pushing it again would queue it twice.
                if (node->has(kNodeOpen))
                    m_openList->modify(node);
                else
                {
                    node->set(kNodeOpen);
                    m_openList->push(node);
                }
            }
        }
    }

    *hitDist = std::sqrt(radiusSqr);
    dtVcopy(hitPos, bestPos);
    const float toCenterX = centerPos[0] - bestPos[0], toCenterZ = centerPos[2] - bestPos[2];
    // Projects the offset from the wall to the centre onto the edge's perpendicular (dz, -dx). For
    // edge direction (2, 0) and offset (0, -3) in xz this gives 6, and the normal becomes (0, -1).
    const float inner = edgeDir[2] * toCenterX - edgeDir[0] * toCenterZ;
    if (inner > 1e-4F)
    {
        const float len = std::sqrt(toCenterX * toCenterX + toCenterZ * toCenterZ);
        dtVset(hitNormal, toCenterX / len, 0.0F, toCenterZ / len);
    }
    else
    {
        // The centre lies practically on the wall line or behind it, so the offset gives no
        // reliable direction and the edge's perpendicular is used. In the same example with offset
        // (0, 0), it also yields (0, -1).
        dtVset(hitNormal, edgeDir[2], 0.0F, -edgeDir[0]);
        const float len = std::sqrt(hitNormal[0] * hitNormal[0] + hitNormal[2] * hitNormal[2]);
        if (len > 0.0F)
        {
            hitNormal[0] /= len;
            hitNormal[2] /= len;
        }
    }
    return status;
}
