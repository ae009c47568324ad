/*
 * Answers position questions on a navigation mesh (nearest polygon, closest point, height, the
 * portal between two polygons) and finds paths with an A* search that can be spread over several
 * calls. initSlicedFindPath seeds the open list, updateSlicedFindPath expands nodes until it
 * reaches the end or runs out, a finalize method turns the parent indices into a forward chain,
 * and getPath copies that chain out and resets the search. These steps share m_query, the node
 * pool, the open list and the cached estimates, so one query object holds one search at a time.
 */
#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"

#include "Runtime/AI/Internal/NavMesh/NavMeshAlloc.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshNearestQuery.h"

#include <cfloat>
#include <cstring>
#include <new>

namespace
{
    // Keeps the estimate slightly below the straight distance: 100 units count as 99.9. With area
    // costs of 1 or more it then stays under the real remaining cost, which A* needs to find the
    // cheapest route.
    const float kHeuristicScale = 0.999F;

    // Constructs an object in memory from dtAlloc, or returns null when there is none. Such
    // objects have to go through DeleteNav, which runs the destructor and hands the memory back to
    // dtFree; a plain delete would use a different allocator.
    template <typename T, typename... Args>
    T* NewNav(Args... args)
    {
        void* memory = dtAlloc((int)sizeof(T));
        return memory != nullptr ? new (memory) T(args...) : nullptr;
    }

    template <typename T>
    void DeleteNav(T* object)
    {
        if (object == nullptr)
            return;
        object->~T();
        dtFree(object);
    }

    // Copies the references of polygons that pass the filter into the caller's array. Once the
    // array is full further polygons are dropped, so a found equal to the capacity may mean there
    // were more.
    class CollectPolysQuery : public dtQueryCallback
    {
    public:
        CollectPolysQuery(const dtQueryFilter* filter, dtRef* refs, int capacity)
            : m_filter(filter), m_refs(refs), m_capacity(capacity)
        {
        }

        void processPolygons(const dtMeshTile*, const dtRef* refs, const dtPoly* const* polys, int count) override
        {
            for (int i = 0; i < count && found < m_capacity; ++i)
                if (m_filter->passFilter(polys[i]->flags))
                    m_refs[found++] = refs[i];
        }

        int found = 0;

    private:
        const dtQueryFilter* m_filter;
        dtRef* m_refs;
        int m_capacity;
    };

    // An off-mesh connection's closest point: the snapped end nearer to the
    // position (end 1 on a tie); false without a connection.
    bool NearerSnappedEnd(const dtOffMeshConnection* con, const float* pos, float* closest)
    {
        if (con == nullptr)
            return false;
        const float d0 = dtVdistSqr(pos, con->endPoints[0].snappedPos);
        const float d1 = dtVdistSqr(pos, con->endPoints[1].snappedPos);
        dtVcopy(closest, con->endPoints[d0 < d1 ? 0 : 1].snappedPos);
        return true;
    }

    // The position itself when it lies inside the polygon in x and z, else
    // the nearest point of the nearest edge (the first of equally near ones).
    void ClosestBoundaryPoint(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* closest)
    {
        dtClosestPtPolyBoundary(pos, tile->verts, poly->vertexIndices, poly->vertCount, closest);
    }

    // Detail triangle vertex: the polygon's own below vertCount, else extra.
    const float* DetailVertex(const dtMeshTile* tile, const dtPoly* poly, const dtDetailMesh& dm, int index)
    {
        // With 5 polygon vertices, index 3 is the polygon's own fourth vertex, while index 7 reads
        // the extra vertex at firstVertex + 2.
        return index < poly->vertCount ? &tile->verts[poly->vertexIndices[index] * 3]
                                       : &tile->detailVerts[(dm.firstVertex + (index - poly->vertCount)) * 3];
    }
}

// Starts with every include flag set and each area at cost 1, so areas do not weight distances
// until the caller sets other costs.
dtQueryFilter::dtQueryFilter() : m_includeFlags(0xFFFFFFFFu)
{
    for (int i = 0; i < kMaxAreas; ++i)
        m_areaCost[i] = 1.0F;
}

// A maxNodes of 0 gives a query for positions alone: it has no main node pool, and
// initSlicedFindPath answers invalid.
dtNavMeshQuery* dtAllocNavMeshQuery(const dtNavMesh* mesh, int maxNodes)
{
    if (maxNodes < 0 || maxNodes > kMaxPoolNodes)
        return nullptr;
    dtNavMeshQuery* query = NewNav<dtNavMeshQuery>();
    if (query == nullptr)
        return nullptr;
    if (dtStatusFailed(query->initPools(mesh, maxNodes)))
    {
        dtFreeNavMeshQuery(query);
        return nullptr;
    }
    return query;
}

void dtFreeNavMeshQuery(dtNavMeshQuery* query)
{
    DeleteNav(query);
}

// The null pointers matter: initPools releases the old members before it allocates, on the first
// call too.
dtNavMeshQuery::dtNavMeshQuery()
    : m_nav(nullptr), m_query(), m_tinyNodePool(nullptr), m_nodePool(nullptr), m_openList(nullptr), m_estimates(nullptr)
{
}

dtNavMeshQuery::~dtNavMeshQuery()
{
    DeleteNav(m_tinyNodePool);
    DeleteNav(m_nodePool);
    DeleteNav(m_openList);
    dtFree(m_estimates);
}

// May be called again to change the mesh or the pool size. A running search is dropped, because
// its nodes live in the pool being released; a maxNodes out of range returns before anything is
// touched.
dtStatusCode dtNavMeshQuery::initPools(const dtNavMesh* mesh, int maxNodes)
{
    if (maxNodes < 0 || maxNodes > kMaxPoolNodes)
        return kStatusInvalid;
    m_nav = mesh;
    resetSlicedState();
    DeleteNav(m_tinyNodePool);
    DeleteNav(m_nodePool);
    DeleteNav(m_openList);
    dtFree(m_estimates);
    // Cleared before allocating, so that a failed allocation below leaves no stale pointer for the
    // destructor to free a second time.
    m_tinyNodePool = m_nodePool = nullptr;
    m_openList = nullptr;
    m_estimates = nullptr;

    m_tinyNodePool = NewNav<dtNodePool>();
    if (m_tinyNodePool == nullptr || !m_tinyNodePool->init(kSmallPoolNodes, kSmallPoolBuckets))
        return kStatusFailure | kStatusOutOfMemory;
    if (maxNodes == 0)
        return kStatusSuccess;
    int buckets = 1;
    // Finds the smallest power of two not below maxNodes / 4, the form dtNodePool::init demands.
    // 1000 nodes give 250 and so 256 buckets, about four nodes to a chain when the pool is full.
    while (buckets < maxNodes / 4)
        buckets *= 2;
    m_nodePool = NewNav<dtNodePool>();
    if (m_nodePool == nullptr || !m_nodePool->init(maxNodes, buckets))
        return kStatusFailure | kStatusOutOfMemory;
    m_openList = NewNav<dtNodeQueue>();
    if (m_openList == nullptr || !m_openList->init(maxNodes))
        return kStatusFailure | kStatusOutOfMemory;
    // Runs parallel to the main pool: entry i caches the estimate of node i, which stays the same
    // for a whole search.
    m_estimates = (float*)dtAllocArray((size_t)maxNodes, sizeof(float));
    if (m_estimates == nullptr)
        return kStatusFailure | kStatusOutOfMemory;
    return kStatusSuccess;
}

// Wipes the search record alone; the nodes and the open list keep their contents until
// initSlicedFindPath clears them.
void dtNavMeshQuery::resetSlicedState()
{
    std::memset(&m_query, 0, sizeof(m_query));
}

// Hands the filter and the closest-point rule to dtNearestPolyQuery. Distance is measured in three
// dimensions to a point at detail-mesh height, so a polygon straight below the centre counts by
// its height gap.
dtStatusCode dtNavMeshQuery::findNearestPoly(const float* center, const float* extents, const dtQueryFilter* filter,
                                             dtRef* nearestRef, float* nearestPt) const
{
    auto query = dtMakeNearestPolyQuery(
        center, [filter](const dtPoly* poly) { return filter->passFilter(poly->flags); },
        [this](const dtMeshTile* tile, const dtPoly* poly, dtRef ref, const float* pos, float* closest) {
            closestPointOnPolyInTile(tile, poly, ref, pos, closest);
        });
    const dtStatusCode status = m_nav->queryPolygons(center, extents, &query);
    // The status is that of the mesh query, so a caller learns that no polygon qualified from a
    // reference of 0; the point is then set to the origin.
    if (nearestRef != nullptr)
        *nearestRef = query.bestRef;
    if (nearestPt != nullptr)
    {
        if (query.bestRef != 0)
            dtVcopy(nearestPt, query.bestPoint);
        else
            dtVset(nearestPt, 0.0F, 0.0F, 0.0F);
    }
    return status;
}

dtStatusCode dtNavMeshQuery::queryPolygons(const float* center, const float* extents, const dtQueryFilter* filter,
                                           dtRef* polys, int* polyCount, int maxPolys) const
{
    CollectPolysQuery query(filter, polys, maxPolys);
    const dtStatusCode status = m_nav->queryPolygons(center, extents, &query);
    *polyCount = query.found;
    return status;
}

void dtNavMeshQuery::closestPointOnPolyInTile(const dtMeshTile* tile, const dtPoly* poly, dtRef ref, const float* pos,
                                              float* closest) const
{
    // Works in two steps: the outline settles x and z, then the detail mesh supplies the height at
    // that spot. If the height lookup fails, y stays as the first step left it.
    ClosestBoundaryPoint(tile, poly, pos, closest);
    float h = 0.0F;
    if (dtStatusSucceed(getPolyHeight(ref, closest, &h)))
        closest[1] = h;
}

dtStatusCode dtNavMeshQuery::closestPointOnPoly(dtRef ref, const float* pos, float* closest) const
{
    if (!dtVisfinite(pos))
        return kStatusInvalid;
    if (ref != 0 && dtDecodeRefType(ref) == kPolyTypeOffMeshConnection)
    {
        return NearerSnappedEnd(m_nav->getOffMeshConnection(ref), pos, closest) ? kStatusSuccess : kStatusFailure;
    }
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (ref == 0 || dtStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return kStatusInvalid;
    closestPointOnPolyInTile(tile, poly, ref, pos, closest);
    return kStatusSuccess;
}

// Leaves out the detail-mesh height that closestPointOnPoly adds, which makes it cheaper.
// estimateToEnd relies on it for references that come without a decoded ground polygon.
dtStatusCode dtNavMeshQuery::closestPointOnPolyBoundary(dtRef ref, const float* pos, float* closest) const
{
    if (!dtVisfinite(pos))
        return kStatusInvalid;
    if (ref != 0 && dtDecodeRefType(ref) == kPolyTypeOffMeshConnection)
    {
        return NearerSnappedEnd(m_nav->getOffMeshConnection(ref), pos, closest) ? kStatusSuccess : kStatusInvalid;
    }
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (ref == 0 || dtStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return kStatusInvalid;
    ClosestBoundaryPoint(tile, poly, pos, closest);
    return kStatusSuccess;
}

// Finds the surface height at the x and z of pos. On a ground polygon the first detail triangle
// that contains the position decides; when none does, the nearest triangle edge is used, so a
// position slightly outside still gets a height.
dtStatusCode dtNavMeshQuery::getPolyHeight(dtRef ref, const float* pos, float* height) const
{
    if (!dtVisfinite(pos))
        return kStatusInvalid;
    if (ref != 0 && dtDecodeRefType(ref) == kPolyTypeOffMeshConnection)
    {
        const dtOffMeshConnection* con = m_nav->getOffMeshConnection(ref);
        if (con == nullptr)
            return kStatusInvalid;
        const float* p0 = con->endPoints[0].snappedPos;
        const float* p1 = con->endPoints[1].snappedPos;
        const float d0 = dtVdist(pos, p0);
        const float d1 = dtVdist(pos, p1);
        // The height is blended by the share of the distance: ends at heights 2 and 6, with d0 = 1
        // and d1 = 3, give 2 + 4 * 1 / 4 = 3. A sum of 0 means both ends lie at pos, and the test
        // avoids dividing by it.
        const float sum = d0 + d1;
        *height = sum > 0.0F ? p0[1] + (p1[1] - p0[1]) * d0 / sum : p0[1];
        return kStatusSuccess;
    }
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (ref == 0 || dtStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return kStatusInvalid;
    // Detail meshes are stored in polygon order, so the polygon's offset in its tile is also the
    // index here.
    const dtDetailMesh& dm = tile->detailMeshes[poly - tile->polys];
    for (int j = 0; j < dm.triCount; ++j)
    {
        const dtDetailTriangle& tri = tile->detailTris[dm.firstTriangle + j];
        float h;
        if (dtClosestHeightPointTriangle(pos, DetailVertex(tile, poly, dm, tri.vertexIndices[0]),
                                         DetailVertex(tile, poly, dm, tri.vertexIndices[1]),
                                         DetailVertex(tile, poly, dm, tri.vertexIndices[2]), h))
        {
            *height = h;
            return kStatusSuccess;
        }
    }
    float best = FLT_MAX;
    float bestHeight = FLT_MAX;
    for (int j = 0; j < dm.triCount; ++j)
    {
        const dtDetailTriangle& tri = tile->detailTris[dm.firstTriangle + j];
        const float* v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = DetailVertex(tile, poly, dm, tri.vertexIndices[k]);
        // prev trails k by one corner, so the pairs 2-0, 0-1 and 1-2 cover the three edges.
        for (int k = 0, prev = 2; k < 3; prev = k++)
        {
            float t;
            const float d = dtDistancePtSegSqr2D(pos, v[prev], v[k], t);
            if (d < best)
            {
                best = d;
                // t is the fraction of the way from v[prev] to v[k]: heights 1 and 3 with t = 0.25
                // give 1.5.
                bestHeight = v[prev][1] + (v[k][1] - v[prev][1]) * t;
            }
        }
    }
    *height = bestHeight;
    return kStatusSuccess;
}

namespace
{
    // The crossing a link describes: its edge, narrowed to the part it covers.
    inline void LinkPortal(const dtMeshTile* tile, const dtPoly* poly, const dtLink& link, float* left, float* right)
    {
        // The last edge closes the outline: edge 4 of a polygon with 5 vertices runs from vertex 4
        // to vertex 0.
        const int next = link.edge + 1 < poly->vertCount ? link.edge + 1 : 0;
        const float* v0 = &tile->verts[poly->vertexIndices[link.edge] * 3];
        const float* v1 = &tile->verts[poly->vertexIndices[next] * 3];
        // Links over a full edge take the vertices as they are, without a trip through the
        // interpolation and its rounding.
        if (link.side == kLinkInternal || (link.bmin == 0 && link.bmax == 255))
        {
            dtVcopy(left, v0);
            dtVcopy(right, v1);
            return;
        }
        const float s = 1.0F / 255.0F;
        // bmin and bmax count 255ths of the edge: 51 and 204 become 0.2 and 0.8, leaving the
        // middle three fifths. The clamp to 1 below catches a product that rounds past the end.
        const float tmin = link.bmin * s;
        const float tmax = link.bmax * s;
        dtVlerp(left, v0, v1, tmin < 0.0F ? 0.0F : tmin);
        dtVlerp(right, v0, v1, tmax > 1.0F ? 1.0F : tmax);
    }
}

// Validates ground references before linkedPortalPoints, which decodes them unchecked. The search
// calls that method directly, as its references come from links.
dtStatusCode dtNavMeshQuery::getPortalPoints(dtRef from, dtRef to, float* left, float* right) const
{
    const bool connection = dtDecodeRefType(from) == kPolyTypeOffMeshConnection || dtDecodeRefType(to) == kPolyTypeOffMeshConnection;
    if (!connection && (!m_nav->isValidPolyRef(from) || !m_nav->isValidPolyRef(to)))
        return kStatusInvalid;
    return linkedPortalPoints(from, to, left, right);
}

dtStatusCode dtNavMeshQuery::linkedPortalPoints(dtRef from, dtRef to, float* left, float* right) const
{
    const bool fromConnection = dtDecodeRefType(from) == kPolyTypeOffMeshConnection;
    const bool toConnection = dtDecodeRefType(to) == kPolyTypeOffMeshConnection;
    if (fromConnection || toConnection)
    {
        const dtLink* found = nullptr;
        for (const dtLink* link = m_nav->getFirstLink(from); link != nullptr; link = m_nav->getLink(link->next))
            if (link->ref == to)
            {
                found = link;
                break;
            }
        if (found == nullptr)
            return kStatusFailure;
        const dtOffMeshConnection* con = m_nav->getOffMeshConnection(fromConnection ? from : to);
        if (con == nullptr)
            return kStatusFailure;
        // A connection is crossed at a single point, so both sides get the snapped position of the
        // end named by the link. updateNeighbourLink notices the missing width and uses the point
        // as it is.
        dtVcopy(left, con->endPoints[found->edge & 1].snappedPos);
        dtVcopy(right, left);
        return kStatusSuccess;
    }
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    m_nav->getTileAndPolyByRefUnsafe(from, &tile, &poly);
    for (int32_t l = tile->firstLink[dtDecodeRefPoly(from)]; l != -1;)
    {
        const dtLink* link = m_nav->getLink(l);
        if (link->ref == to)
        {
            // LinkPortal indexes the polygon's vertices by this edge without a check of its own.
            if (link->edge >= poly->vertCount)
                return kStatusInvalid;
            LinkPortal(tile, poly, *link, left, right);
            return kStatusSuccess;
        }
        l = link->next;
    }
    return kStatusInvalid;
}

// Measures from the polygon's closest point to the end rather than from the node's position. The
// result therefore depends on the polygon alone and can be cached in m_estimates, whichever way
// the search arrives. On false, estimate is left unset.
inline bool dtNavMeshQuery::estimateToEnd(const SearchPoly& poly, float& estimate) const
{
    float closest[3];
    if (poly.poly != nullptr)
        ClosestBoundaryPoint(poly.tile, poly.poly, m_query.endPos, closest);
    else if (dtStatusFailed(closestPointOnPolyBoundary(poly.ref, m_query.endPos, closest)))
        return false;
    estimate = dtVdist(m_query.endPos, closest) * kHeuristicScale;
    return true;
}

// Returns the factor that distances across this polygon or connection are multiplied by.
float dtNavMeshQuery::traversalCost(dtRef ref, const dtQueryFilter* filter) const
{
    if (dtDecodeRefType(ref) == kPolyTypeOffMeshConnection)
    {
        const dtOffMeshConnection* con = m_nav->getOffMeshConnection(ref);
        if (con == nullptr)
            return 1.0F;
        // The exact comparison works because adding a connection and changing its modifier both
        // store precisely -1.0F for "none".
        return con->costModifier != -1.0F ? con->costModifier : filter->getAreaCost(con->area);
    }
    if (!m_nav->isValidPolyRef(ref))
        return filter->getAreaCost(0);
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    m_nav->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
    return filter->getAreaCost(poly->area);
}

// Reads the nodes left by the latest search. They outlive getPath and last until the pool is
// cleared or rebuilt.
bool dtNavMeshQuery::isInClosedList(dtRef ref) const
{
    if (m_nodePool == nullptr)
        return false;
    const dtNode* node = m_nodePool->findNode(ref);
    return node != nullptr && node->has(kNodeClosed);
}

dtStatusCode dtNavMeshQuery::initSlicedFindPath(dtRef startRef, dtRef endRef, const float* startPos, const float* endPos,
                                                const dtQueryFilter* filter)
{
    resetSlicedState();
    // Failure is the standing status, so each early return below leaves a search that the update
    // and finalize methods refuse to continue.
    m_query.status = kStatusFailure;
    m_query.startRef = startRef;
    m_query.endRef = endRef;
    dtVcopy(m_query.startPos, startPos);
    dtVcopy(m_query.endPos, endPos);
    // The pointer is kept, not a copy of the filter, so the filter has to outlive the search.
    m_query.filter = filter;

    if (startRef == 0 || endRef == 0 || !m_nav->isValidPolyRef(startRef) || !m_nav->isValidPolyRef(endRef) ||
        filter == nullptr || m_nodePool == nullptr || !dtVisfinite(startPos) || !dtVisfinite(endPos))
        return kStatusInvalid;
    if (!filter->passFilter(m_nav->getPolyFlags(startRef)))
        return kStatusFailure;
    // One polygon needs no nodes; the finalize methods and getPath recognise equal references and
    // report a path of length 1.
    if (startRef == endRef)
    {
        m_query.status = kStatusSuccess;
        return m_query.status;
    }
    // updateSlicedFindPath compares this with the mesh's current count to learn whether node
    // references may have gone stale.
    m_query.meshRemovals = m_nav->removalCount();
    m_nodePool->clear();
    m_openList->clear();
    float closest[3];
    if (dtStatusFailed(closestPointOnPoly(startRef, endPos, closest)))
        dtVcopy(closest, startPos);
    // Cannot be null: the pool was just cleared and holds at least one node, as a maxNodes of 0
    // creates no pool.
    dtNode* start = m_nodePool->getNode(startRef);
    dtVcopy(start->pos, startPos);
    start->cost = 0.0F;
    start->total = dtVdist(endPos, closest) * kHeuristicScale;
    // One store sets the open flag and a parent index of 0, which marks the start of the path.
    start->parentAndFlags = kNodeOpen;
    m_openList->push(start);
    // Reached again as a neighbour, the start polygon is estimated from its
    // boundary like any other.
    const dtMeshTile* tile = m_nav->getGroundPolyTile(startRef);
    const SearchPoly startPoly = {startRef, tile, tile != nullptr ? &tile->polys[dtDecodeRefPoly(startRef)] : nullptr};
    // The start needs a cached estimate too, since updateNeighbourLink reads the cache for nodes
    // that are already open or closed. Node indices count from 1, hence the - 1.
    float& startEstimate = m_estimates[m_nodePool->getNodeIdx(start) - 1];
    if (!estimateToEnd(startPoly, startEstimate))
        startEstimate = start->total;
    // The start is the best node until a polygon with a lower estimate turns up, so even an
    // unreachable end leaves something to build a partial path from.
    m_query.lastBestNode = start;
    m_query.lastBestNodeCost = start->total;
    m_query.status = kStatusInProgress;
    return m_query.status;
}

// Inlined into the search loop: it runs for every link of every node.
__attribute__((always_inline)) inline void dtNavMeshQuery::updateNeighbourLink(const dtLink* link, dtRef parentRef,
                                                                              const SearchPoly& current, dtNode* currentNode,
                                                                              float currentCost)
{
    const dtRef neighbourRef = link->ref;
    // A link back to the parent is skipped, as returning at once to where the search came from
    // cannot shorten the path.
    if (neighbourRef == 0 || neighbourRef == parentRef)
        return;
    // Link targets stay valid while the mesh is unchanged, so a ground
    // polygon decodes without checks.
    SearchPoly next = {neighbourRef, nullptr, nullptr};
    uint32_t flags;
    if (dtDecodeRefType(neighbourRef) == kPolyTypeGround)
    {
        m_nav->getTileAndPolyByRefUnsafe(neighbourRef, &next.tile, &next.poly);
        flags = next.poly->flags;
    }
    else
        flags = m_nav->getPolyFlags(neighbourRef);
    const dtQueryFilter* filter = m_query.filter;
    if (!filter->passFilter(flags))
        return;
    dtNode* neighbour = m_nodePool->getNode(neighbourRef);
    // A full pool does not stop the search: it goes on with the nodes it has, and the flag joins
    // the in-progress status for the caller to see.
    if (neighbour == nullptr)
    {
        m_query.status |= kStatusOutOfNodes;
        return;
    }
    const uint32_t nodeIndex = m_nodePool->getNodeIdx(neighbour) - 1;
    // A node fresh from the pool has neither flag. Its position and estimate are worked out on
    // this first visit and reused on later ones, when just the route to it can improve.
    const bool known = neighbour->has(kNodeOpen | kNodeClosed);
    if (!known)
    {
        float left[3], right[3];
        if (current.poly != nullptr && next.poly != nullptr)
        {
            // This link is the first of the current polygon's links to the
            // neighbour: an earlier one would have made its node known.
            if (link->edge >= current.poly->vertCount)
                return;
            LinkPortal(current.tile, current.poly, *link, left, right);
        }
        else if (dtStatusFailed(linkedPortalPoints(current.ref, neighbourRef, left, right)))
            return;
        // The limit is a squared length, so portals up to 0.01 wide count as points. On wider ones
        // the node takes the spot nearest to the current node, kept 5% away from both ends: on a
        // portal 2 units long, at least 0.1 from either corner.
        if (dtVdistSqr(left, right) > 1e-4F)
        {
            float t;
            dtDistancePtSegSqr(currentNode->pos, left, right, t);
            dtVlerp(neighbour->pos, left, right, dtClamp(t, 0.05F, 0.95F));
        }
        else
            dtVcopy(neighbour->pos, left);
    }
    // The stretch up to the portal crosses the current polygon, so the current polygon's cost
    // applies, not the neighbour's.
    float cost = currentNode->cost + dtVdist(currentNode->pos, neighbour->pos) * currentCost;
    float estimate = 0.0F;
    if (neighbourRef == m_query.endRef)
    {
        // The rest of the way lies inside the end polygon, so its true cost is added and the
        // estimate stays 0. A cost of 10 so far with 4 units left at area cost 2 gives a total of
        // 18.
        const float endCost = next.poly != nullptr ? filter->getAreaCost(next.poly->area) : traversalCost(neighbourRef, filter);
        cost += dtVdist(neighbour->pos, m_query.endPos) * endCost;
    }
    else if (known)
        estimate = m_estimates[nodeIndex];
    else if (estimateToEnd(next, estimate))
    {
        m_estimates[nodeIndex] = estimate;
        // A new node is likely expanded soon: start fetching its first link.
        if (next.poly != nullptr)
            __builtin_prefetch(&next.tile->firstLink[dtDecodeRefPoly(neighbourRef)]);
    }
    else
        return;
    // Tracks the lowest estimate, not the lowest total: a partial path should stop at the polygon
    // closest to the end. The end polygon itself, with estimate 0, takes over from any node still
    // short of it.
    if (estimate < m_query.lastBestNodeCost)
    {
        m_query.lastBestNode = neighbour;
        m_query.lastBestNodeCost = estimate;
    }
    const float total = cost + estimate;
    // An equal total keeps the old parent, which spares a reordering that gains nothing.
    if (known && total >= neighbour->total)
        return;
    neighbour->id = neighbourRef;
    neighbour->setParent(m_nodePool->getNodeIdx(currentNode));
    neighbour->cost = cost;
    neighbour->total = total;
    // A closed node that has become cheaper is opened again, so that its neighbours can profit
    // from the better route.
    neighbour->clear(kNodeClosed);
    // The new total has to be stored by now, since the heap orders nodes by it. It can only have
    // fallen for a node already in the heap, which is the case modify handles.
    if (neighbour->has(kNodeOpen))
        m_openList->modify(neighbour);
    else
    {
        neighbour->set(kNodeOpen);
        m_openList->push(neighbour);
    }
}

// Without checking, the tile is decoded straight from the reference, which holds while nothing was
// removed from the mesh. A null result sends callers to the slower lookups used for connections.
inline const dtMeshTile* dtNavMeshQuery::nodeTile(dtRef ref, bool checked) const
{
    if (checked)
        return m_nav->getGroundPolyTile(ref);
    return dtDecodeRefType(ref) == kPolyTypeGround ? m_nav->getTile((int)dtDecodeRefTile(ref)) : nullptr;
}

// Expands up to maxIter nodes and may be called again while the status is in progress. doneIters
// is optional and receives the number expanded in this call; a search that is not in progress
// returns its status at once and leaves it unwritten.
dtStatusCode dtNavMeshQuery::updateSlicedFindPath(int maxIter, int* doneIters)
{
    if (!dtStatusInProgress(m_query.status))
        return m_query.status;
    int iter = 0;
    // Checked on each call, because the mesh can change between two slices of one search.
    if (!m_nav->isValidPolyRef(m_query.startRef) || !m_nav->isValidPolyRef(m_query.endRef))
    {
        m_query.status = kStatusFailure;
        if (doneIters != nullptr)
            *doneIters = iter;
        return m_query.status;
    }
    // Nodes are made only for references taken from links or checked, so
    // they need checking again only once something was removed.
    const bool checkRefs = m_nav->removalCount() != m_query.meshRemovals;
    while (iter < maxIter && !m_openList->empty())
    {
        dtNode* best = m_openList->pop();
        best->clear(kNodeOpen);
        best->set(kNodeClosed);
        ++iter;
        const dtRef bestRef = best->id;
        // The end counts as reached when it is taken from the open list, not when first seen: by
        // then no open node has a lower total, whereas earlier a cheaper way in might still be
        // waiting.
        if (bestRef == m_query.endRef)
        {
            m_query.lastBestNode = best;
            m_query.status = kStatusSuccess | (m_query.status & kStatusDetailMask);
            if (doneIters != nullptr)
                *doneIters = iter;
            return m_query.status;
        }
        const dtNode* parent = m_nodePool->getNodeAtIdx(best->parent());
        const dtRef parentRef = parent != nullptr ? parent->id : 0;
        // Checked here once something was removed, then read through the
        // decoded tile.
        SearchPoly current = {bestRef, nodeTile(bestRef, checkRefs), nullptr};
        // Once something was removed, a node or parent that no longer exists fails the search,
        // because its links and costs cannot be read any more.
        if (checkRefs && ((current.tile == nullptr && !m_nav->isValidPolyRef(bestRef)) ||
                          (parentRef != 0 && !m_nav->isValidPolyRef(parentRef))))
        {
            m_query.status = kStatusFailure;
            if (doneIters != nullptr)
                *doneIters = iter;
            return m_query.status;
        }
        float bestCost;
        int firstLink;
        // A ground polygon's cost and links are read directly from its tile; a connection has to
        // be looked up through the mesh.
        if (current.tile != nullptr)
        {
            const uint32_t polyIndex = dtDecodeRefPoly(bestRef);
            current.poly = &current.tile->polys[polyIndex];
            bestCost = m_query.filter->getAreaCost(current.poly->area);
            firstLink = current.tile->firstLink[polyIndex];
        }
        else
        {
            bestCost = traversalCost(bestRef, m_query.filter);
            firstLink = m_nav->getFirstLinkIndex(bestRef);
        }
        for (int l = firstLink; l != -1;)
        {
            const dtLink* link = m_nav->getLink(l);
            const int next = link->next;
            // Links of one polygon lie apart in the pool; the search mostly
            // waits on them.
            if (next != -1)
                __builtin_prefetch(m_nav->getLink(next));
            updateNeighbourLink(link, parentRef, current, best, bestCost);
            l = next;
        }
        // The next node to expand is the top of the open list: its first
        // link is fetched while the list is reordered.
        if (!m_openList->empty())
        {
            const dtRef topRef = m_openList->top()->id;
            if (const dtMeshTile* tile = nodeTile(topRef, checkRefs))
            {
                const int first = tile->firstLink[dtDecodeRefPoly(topRef)];
                if (first != -1)
                    __builtin_prefetch(m_nav->getLink(first));
            }
        }
    }
    // An exhausted open list also ends in success: lastBestNode holds the polygon closest to the
    // end, and finalizeSlicedFindPath marks the result as partial.
    if (m_openList->empty())
        m_query.status = kStatusSuccess | (m_query.status & kStatusDetailMask);
    if (doneIters != nullptr)
        *doneIters = iter;
    return m_query.status;
}

int dtNavMeshQuery::linkedPath(dtNode* last)
{
    // Turns parent indices into next indices, from the last node back to the start.
    uint32_t following = 0;
    int count = 0;
    dtNode* node = last;
    dtNode* head = last;
    while (node != nullptr)
    {
        // Read before the same field is overwritten. For a route A, B, C the walk starts at C: C
        // gets 0, B gets C, A gets B, and A becomes pathHead. setParent leaves the flag bits
        // alone, so isInClosedList still works afterwards.
        const uint32_t parentIndex = node->parent();
        node->setParent(following);
        following = m_nodePool->getNodeIdx(node);
        head = node;
        node = m_nodePool->getNodeAtIdx(parentIndex);
        ++count;
    }
    m_query.pathHead = head;
    return count;
}

// Accepts a search still in progress as well, and then gives the path to the best node so far. The
// parent indices are used up by linkedPath, so a search is finalized once.
dtStatusCode dtNavMeshQuery::finalizeSlicedFindPath(int* pathCount)
{
    *pathCount = 0;
    if (dtStatusFailed(m_query.status))
    {
        resetSlicedState();
        return kStatusFailure;
    }
    const dtStatusCode details = m_query.status & kStatusDetailMask;
    if (m_query.startRef == m_query.endRef)
    {
        *pathCount = 1;
        return kStatusSuccess | details;
    }
    if (m_query.lastBestNode == nullptr)
        return kStatusFailure;
    dtStatusCode status = kStatusSuccess | details;
    // The path ends at the closest polygon found instead of the requested one, and the flag tells
    // the caller so.
    if (m_query.lastBestNode->id != m_query.endRef)
        status |= kStatusPartialResult;
    *pathCount = linkedPath(m_query.lastBestNode);
    m_query.status = status;
    return status;
}

// Ends the path on a polygon of an existing path instead of the best node, which suits a caller
// repairing a route it already follows. An empty existing path fails and leaves the search as it
// was.
dtStatusCode dtNavMeshQuery::finalizeSlicedFindPathPartial(int* pathCount, const dtRef* existing, int existingSize)
{
    *pathCount = 0;
    if (existing == nullptr || existingSize <= 0)
        return kStatusFailure;
    if (dtStatusFailed(m_query.status))
    {
        resetSlicedState();
        return kStatusFailure;
    }
    const dtStatusCode details = m_query.status & kStatusDetailMask;
    if (m_query.startRef == m_query.endRef)
    {
        *pathCount = 1;
        return kStatusSuccess | details;
    }
    dtNode* last = nullptr;
    // Looks from the far end backwards: if existing is A, B, C, D and the search made nodes for A
    // and B, the new path ends at B.
    for (int i = existingSize - 1; i >= 0 && last == nullptr; --i)
        last = m_nodePool->findNode(existing[i]);
    if (last == nullptr)
        return kStatusFailure;
    *pathCount = linkedPath(last);
    m_query.status = kStatusSuccess | details;
    return m_query.status;
}

// Copies out the chain that a finalize method prepared, then resets the search, so a path can be
// fetched once. A maxPath below 1 is refused before that and leaves the path available.
dtStatusCode dtNavMeshQuery::getPath(dtRef* path, int* pathCount, int maxPath)
{
    if (dtStatusFailed(m_query.status))
    {
        resetSlicedState();
        return kStatusFailure;
    }
    if (maxPath < 1)
        return kStatusInvalid;
    // Saved now, because resetSlicedState below wipes the status.
    const dtStatusCode details = m_query.status & kStatusDetailMask;
    int n = 0;
    dtStatusCode extra = 0;
    if (m_query.startRef == m_query.endRef)
        path[n++] = m_query.startRef;
    else
    {
        if (m_query.pathHead == nullptr)
            return kStatusFailure;
        // After linkedPath, parent() leads to the next node towards the end, so this walk runs
        // from the start polygon forwards.
        for (const dtNode* node = m_query.pathHead; node != nullptr; node = m_nodePool->getNodeAtIdx(node->parent()))
        {
            path[n++] = node->id;
            if (n >= maxPath)
            {
                // A buffer that is too small keeps the beginning of the path: with a maxPath of 3,
                // a path of 5 polygons yields its first three.
                extra = kStatusBufferTooSmall;
                break;
            }
        }
    }
    resetSlicedState();
    *pathCount = n;
    return kStatusSuccess | details | extra;
}
