// Links between polygons: inside a tile from its neighbour codes, across tile
// borders by matching the height profiles of the shared edges.
#include "Runtime/AI/Internal/NavMesh/NavMesh.h"

#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshSlots.h"

#include <cmath>
#include <utility>

namespace
{
    const int kMaxProfilePoints = 64;
    // Has to stay within kMaxProfilePoints, because profiles of this length are copied into a
    // Slab.
    const int kMaxBorderProfile = 16;
    // Limits the matches taken for one edge in one connectExtLinks call; findConnectingPolys drops
    // the rest.
    const int kMaxLinksPerEdge = 4;

    // A profile seen along the border: (u, height) pairs, u increasing.
    struct Slab
    {
        float u[kMaxProfilePoints];
        float h[kMaxProfilePoints];
        int count;
    };

    // The position across the border, which both tiles' edges must share. Diagonal sides give 0,
    // so this comparison alone does not tell them apart.
    float BorderCoordinate(const float* v, int side)
    {
        switch (side)
        {
            case 0:
            case 4:
                return v[0];
            case 2:
            case 6:
                return v[2];
            default:
                return 0.0F;
        }
    }

    // Projects an edge profile onto the border line so that edges of two tiles can be compared.
    // Facing edges of equally wound polygons run in opposite directions, hence the reversal.
    // Comparing just the two ends is enough because the points arrive sorted along their edge. For
    // a diagonal side each pair becomes (0, 0). n must not exceed kMaxProfilePoints.
    void MakeSlab(const float* points, int n, int side, Slab& slab)
    {
        slab.count = n;
        const bool alongZ = side == 0 || side == 4;
        const bool alongX = side == 2 || side == 6;
        for (int i = 0; i < n; ++i)
        {
            const float* p = &points[i * 3];
            slab.u[i] = alongZ ? p[2] : (alongX ? p[0] : 0.0F);
            slab.h[i] = alongZ || alongX ? p[1] : 0.0F;
        }
        if (n > 1 && !(slab.u[n - 1] > slab.u[0]))
        {
            for (int i = 0, j = n - 1; i < j; ++i, --j)
            {
                std::swap(slab.u[i], slab.u[j]);
                std::swap(slab.h[i], slab.h[j]);
            }
        }
    }

    float HeightAt(float u0, float h0, float u1, float h1, float u)
    {
        const float du = u1 - u0;
        return du != 0.0F ? h0 + (h1 - h0) * (u - u0) / du : h0;
    }

    // Tests each piece of one profile against each piece of the other, and accepts the first pair
    // that overlaps along the border and comes close enough in height.
    bool SlabsJoin(const Slab& a, const Slab& b, float toleranceSqr)
    {
        // Pulling in both ends stops edges that merely meet at a corner from joining: pieces 0 to
        // 1 and 1 to 2 become 0.01 to 0.99 and 1.01 to 1.99. Pieces shorter than 0.02 turn inside
        // out and never match, as do the all-zero slabs of diagonal sides.
        const float shrink = 0.01F;
        for (int i = 0; i + 1 < a.count; ++i)
        {
            const float amin = a.u[i] + shrink, amax = a.u[i + 1] - shrink;
            for (int j = 0; j + 1 < b.count; ++j)
            {
                const float bmin = b.u[j] + shrink, bmax = b.u[j + 1] - shrink;
                const float start = amin > bmin ? amin : bmin;
                const float end = amax < bmax ? amax : bmax;
                if (start > end)
                    continue;
                const float d1 = HeightAt(b.u[j], b.h[j], b.u[j + 1], b.h[j + 1], start) -
                                 HeightAt(a.u[i], a.h[i], a.u[i + 1], a.h[i + 1], start);
                const float d2 = HeightAt(b.u[j], b.h[j], b.u[j + 1], b.h[j + 1], end) -
                                 HeightAt(a.u[i], a.h[i], a.u[i + 1], a.h[i + 1], end);
                // Opposite signs mean the height lines cross within the overlap; otherwise one end
                // within the tolerance is enough. A step that is low at one end and high at the
                // other therefore still joins.
                if (d1 * d2 < 0.0F || d2 * d2 <= toleranceSqr || d1 * d1 <= toleranceSqr)
                    return true;
            }
        }
        return false;
    }
}

// Callers take -1 to mean that no link could be had and skip that one connection. They form their
// reference into m_links only after this call.
int dtNavMesh::allocLink()
{
    return dtTakeSlot(m_links, m_linkCapacity, m_nextFreeLink, INT32_MAX / 2, [](dtLink&) {});
}

// Reuses the next field to chain the free list, so code walking a polygon's list must read next,
// or unhook the link, before calling this.
void dtNavMesh::freeLink(int index)
{
    m_links[index].next = m_nextFreeLink;
    m_nextFreeLink = index;
}

// Builds the links between polygons of one tile. It has to run before connectExtLinks adds border
// links to the same tile, since it starts each polygon's list afresh.
void dtNavMesh::connectIntLinks(dtMeshTile* tile)
{
    if (tile == nullptr)
        return;
    const dtRef base = getPolyRefBase(tile);
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        // The old head is overwritten without freeing its links, so the list must hold none that
        // are still in use.
        tile->firstLink[i] = -1;
        const dtPoly& poly = tile->polys[i];
        // Walking the edges backwards while pushing at the front leaves the list in ascending edge
        // order.
        for (int j = poly.vertCount - 1; j >= 0; --j)
        {
            const uint16_t code = poly.neighbourCodes[j];
            if (code == 0 || (code & kExternalLink) != 0)
                continue;
            const int index = allocLink();
            if (index == -1)
                continue;
            dtLink& link = m_links[index];
            // Internal codes are the neighbour's polygon index plus one, leaving 0 for an edge
            // without a neighbour; code 6 leads to polygon 5.
            link.ref = base | (dtRef)(code - 1);
            link.edge = (uint8_t)j;
            link.side = kLinkInternal;
            link.bmin = link.bmax = 0;
            link.next = tile->firstLink[i];
            tile->firstLink[i] = index;
        }
    }
}

// Collects the height profile of one edge: its two end vertices, plus the detail vertices that lie
// on it in x and z, ordered from a to b. points needs room for at least two positions even when
// maxCount is smaller.
dtStatusCode dtNavMesh::getPolyEdgeDetailPoints(const dtMeshTile* tile, int polyIndex, int edge, float* points, int* count,
                                                int maxCount) const
{
    const dtPoly& poly = tile->polys[polyIndex];
    const float* a = &tile->verts[poly.vertexIndices[edge] * 3];
    const float* b = &tile->verts[poly.vertexIndices[(edge + 1) % poly.vertCount] * 3];
    const float len = std::sqrt(dtVdist2DSqr(a, b));
    const float invLen = len > 0.0F ? 1.0F / len : 0.0F;

    float t[kMaxProfilePoints];
    float pts[kMaxProfilePoints * 3];
    int n = 2;
    t[0] = 0.0F;
    dtVcopy(&pts[0], a);
    t[1] = 1.0F;
    dtVcopy(&pts[3], b);

    const dtDetailMesh& dm = tile->detailMeshes[polyIndex];
    for (int k = 0; k < dm.vertCount; ++k)
    {
        const float* v = &tile->detailVerts[(dm.firstVertex + k) * 3];
        float segT;
        // The limit is squared, so a vertex may be up to 0.01 units off the edge. Once the local
        // arrays are full, further vertices are ignored.
        if (!(dtDistancePtSegSqr2D(v, a, b, segT) < 1e-4F) || n > kMaxProfilePoints - 1)
            continue;
        const float vt = std::sqrt(dtVdist2DSqr(a, v)) * invLen;
        // Skips detail vertices that repeat an end of the edge. On a zero-length edge invLen is 0,
        // so every candidate is dropped here.
        if (vt < 1e-4F || vt > 0.9999F)
            continue;
        int at = 0;
        // vt lies strictly between 0 and 1, so the insertion point is always between the two ends,
        // which keep the first and last places.
        while (at < n && t[at] < vt)
            ++at;
        for (int m = n; m > at; --m)
        {
            t[m] = t[m - 1];
            dtVcopy(&pts[m * 3], &pts[(m - 1) * 3]);
        }
        t[at] = vt;
        dtVcopy(&pts[at * 3], v);
        ++n;
    }

    const int limit = maxCount < 2 ? 2 : maxCount;
    // Thins the profile one point at a time, removing the inner point closest in 3-D to the line
    // between its neighbours. Distances are measured again each round because a removal changes
    // the neighbours. With heights 0, 0, 0, 2 at equal steps, the second point goes first and the
    // foot of the slope stays. The ends are never candidates.
    while (n > limit)
    {
        int flattest = 1;
        float best = 0.0F;
        for (int m = 1; m + 1 < n; ++m)
        {
            float segT;
            const float d = dtDistancePtSegSqr(&pts[m * 3], &pts[(m - 1) * 3], &pts[(m + 1) * 3], segT);
            if (m == 1 || d < best)
            {
                best = d;
                flattest = m;
            }
        }
        for (int m = flattest; m + 1 < n; ++m)
        {
            t[m] = t[m + 1];
            dtVcopy(&pts[m * 3], &pts[(m + 1) * 3]);
        }
        --n;
    }
    for (int m = 0; m < n; ++m)
        dtVcopy(&points[m * 3], &pts[m * 3]);
    *count = n;
    return kStatusSuccess;
}

// Finds the polygons of target whose border edges meet the given profile. side is the border as
// target sees it, so callers pass the opposite of their own. ranges receives a low and high pair
// per match, in world coordinates along the border. Matches beyond maxPolys are dropped, and the
// return value counts those stored.
int dtNavMesh::findConnectingPolys(const float* points, int count, const dtMeshTile* target, int side, dtRef* refs,
                                   float* ranges, int maxPolys) const
{
    if (count < 2 || target == nullptr)
        return 0;
    Slab source;
    MakeSlab(points, count, side, source);
    const float border = BorderCoordinate(points, side);
    // Heights may differ by up to one cell size; SlabsJoin compares squares.
    const float toleranceSqr = m_params.cellSize * m_params.cellSize;
    const uint16_t wanted = (uint16_t)(kExternalLink | (uint16_t)side);
    const dtRef base = getPolyRefBase(target);

    int found = 0;
    float edgePoints[kMaxBorderProfile * 3];
    Slab edgeSlab;
    for (int i = 0; i < target->header->polyCount; ++i)
    {
        const dtPoly& poly = target->polys[i];
        for (int j = 0; j < poly.vertCount; ++j)
        {
            if (poly.neighbourCodes[j] != wanted)
                continue;
            const float* v = &target->verts[poly.vertexIndices[j] * 3];
            if (std::fabs(BorderCoordinate(v, side) - border) > 0.01F)
                continue;
            int n = 0;
            getPolyEdgeDetailPoints(target, i, j, edgePoints, &n, kMaxBorderProfile);
            if (n < 2)
                continue;
            MakeSlab(edgePoints, n, side, edgeSlab);
            if (!SlabsJoin(source, edgeSlab, toleranceSqr))
                continue;
            if (found < maxPolys)
            {
                refs[found] = base | (dtRef)i;
                // The shared stretch of the two whole profiles: a source of 0 to 10 and an edge of
                // 6 to 14 give 6 to 10.
                const float lo = source.u[0] > edgeSlab.u[0] ? source.u[0] : edgeSlab.u[0];
                const float hi = source.u[source.count - 1] < edgeSlab.u[n - 1] ? source.u[source.count - 1] : edgeSlab.u[n - 1];
                ranges[found * 2] = lo;
                ranges[found * 2 + 1] = hi;
                ++found;
            }
            // One match per polygon is enough, so its remaining edges are not tried.
            break;
        }
    }
    return found;
}

// Adds links from tile to target only; the way back needs a second call with the two exchanged. A
// side of -1 takes the border edges of every side, and tiles of different layers are never joined.
void dtNavMesh::connectExtLinks(dtMeshTile* tile, const dtMeshTile* target, int side)
{
    if (tile == nullptr || target == nullptr || tile->layer != target->layer)
        return;
    float profile[kMaxBorderProfile * 3];
    dtRef neighbours[kMaxLinksPerEdge];
    float ranges[kMaxLinksPerEdge * 2];
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        const dtPoly& poly = tile->polys[i];
        for (int j = 0; j < poly.vertCount; ++j)
        {
            const uint16_t code = poly.neighbourCodes[j];
            if ((code & kExternalLink) == 0)
                continue;
            const int edgeSide = code & 0xFF;
            if (side != -1 && edgeSide != side)
                continue;
            int n = 0;
            getPolyEdgeDetailPoints(tile, i, j, profile, &n, kMaxBorderProfile);
            // Turns the side to face back from the target: 0 becomes 4 and 6 becomes 2.
            const int opposite = ((edgeSide & 7) + 4) % 8;
            const int found = findConnectingPolys(profile, n, target, opposite, neighbours, ranges, kMaxLinksPerEdge);
            for (int k = 0; k < found; ++k)
            {
                const int index = allocLink();
                if (index == -1)
                    continue;
                dtLink& link = m_links[index];
                link.ref = neighbours[k];
                link.edge = (uint8_t)j;
                link.side = (uint8_t)edgeSide;
                // Diagonal borders never match (their profiles are flat at zero);
                // should one be made it covers the whole edge.
                link.bmin = 0;
                link.bmax = 255;
                // Picks the coordinate that runs along the border, z for sides 0 and 4 and x for 2
                // and 6, matching the u of MakeSlab.
                const int axis = (edgeSide == 0 || edgeSide == 4) ? 2 : ((edgeSide == 2 || edgeSide == 6) ? 0 : -1);
                if (axis >= 0)
                {
                    const float a = tile->verts[poly.vertexIndices[j] * 3 + axis];
                    const float b = tile->verts[poly.vertexIndices[(j + 1) % poly.vertCount] * 3 + axis];
                    const float d = b - a;
                    float tmin = d != 0.0F ? (ranges[k * 2] - a) / d : 0.0F;
                    float tmax = d != 0.0F ? (ranges[k * 2 + 1] - a) / d : 1.0F;
                    // The range increases along the border but the edge may run the other way. An
                    // edge from z = 10 to 0 with range 5 to 10 gives 0.5 and 0, swapped to 0 and
                    // 0.5 and stored as bytes 0 and 127.
                    if (tmin > tmax)
                        std::swap(tmin, tmax);
                    link.bmin = (uint8_t)(dtClamp(tmin, 0.0F, 1.0F) * 255.0F);
                    link.bmax = (uint8_t)(dtClamp(tmax, 0.0F, 1.0F) * 255.0F);
                }
                link.next = tile->firstLink[i];
                tile->firstLink[i] = index;
            }
        }
    }
}

// Unhooks and frees the first link to target in the list starting at head, and reports through
// edge, if given, which edge it used. Later links to the same target stay.
bool dtNavMesh::removeFirstLinkTo(int32_t& head, dtRef target, uint8_t* edge)
{
    // Points at the field that holds the current index, either the head or a previous link's next,
    // so removing the first link needs no special case.
    int32_t* at = &head;
    while (*at != -1)
    {
        const int32_t index = *at;
        if (m_links[index].ref == target)
        {
            if (edge != nullptr)
                *edge = m_links[index].edge;
            *at = m_links[index].next;
            // Must follow the unhooking above, since freeLink overwrites next.
            freeLink(index);
            return true;
        }
        at = &m_links[index].next;
    }
    return false;
}

// Removes one link in one direction, from the list of from. A zero reference, or one that no
// longer resolves, is ignored.
void dtNavMesh::removeLinkBetween(dtRef from, dtRef to)
{
    if (from == 0)
        return;
    if (dtDecodeRefType(from) == kPolyTypeOffMeshConnection)
    {
        if (!isOffMeshConnectionValid(from))
            return;
        dtOffMeshConnection& con = m_offMesh[dtDecodeRefPoly(from)];
        uint8_t end = 0;
        // For a connection the link's edge number tells which of its two ends it serves, and that
        // end is marked as no longer attached.
        if (removeFirstLinkTo(con.firstLink, to, &end))
            con.endPoints[end & 1].attached = 0;
        return;
    }
    const dtMeshTile* tile = getGroundPolyTile(from);
    if (tile != nullptr)
        removeFirstLinkTo(tile->firstLink[dtDecodeRefPoly(from)], to, nullptr);
}

// Empties the lists of all the tile's polygons, and for each link also removes one link back from
// its target. Internal links are handled the same way, so polygons later in the loop may find
// their lists already shortened.
void dtNavMesh::unconnectLinks(dtMeshTile* tile)
{
    const dtRef base = getPolyRefBase(tile);
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        int32_t l = tile->firstLink[i];
        while (l != -1)
        {
            // Read before freeLink reuses the field for the free list.
            const int32_t next = m_links[l].next;
            removeLinkBetween(m_links[l].ref, base | (dtRef)i);
            freeLink(l);
            l = next;
        }
        tile->firstLink[i] = -1;
    }
}

// Sweeps the neighbouring tiles for links that still lead into this tile. It needs the tile's
// header for the position and its place in m_tiles for the index, so both must still be valid.
void dtNavMesh::unconnectLinksInto(const dtMeshTile* tile)
{
    // A border edge keeps at most 4 links, so a large polygon facing many
    // small ones is linked from more polygons than it links to: the reverse
    // links miss those, and the search trusts every link target.
    const uint32_t tileIndex = (uint32_t)(tile - m_tiles);
    const dtMeshTile* neighbours[kMaxTilesPerPosition];
    for (int side = 0; side < 8; ++side)
    {
        const int n = getNeighbourTilesAt(tile->header->x, tile->header->y, side, neighbours, kMaxTilesPerPosition);
        for (int k = 0; k < n; ++k)
        {
            const dtMeshTile* neighbour = neighbours[k];
            if (neighbour->layer != tile->layer)
                continue;
            for (int i = 0; i < neighbour->header->polyCount; ++i)
            {
                int32_t* at = &neighbour->firstLink[i];
                while (*at != -1)
                {
                    const int32_t l = *at;
                    const dtRef target = m_links[l].ref;
                    // The tile index is compared only for ground references, so links to off-mesh
                    // connections are left alone.
                    if (dtDecodeRefType(target) == kPolyTypeGround && dtDecodeRefTile(target) == tileIndex)
                    {
                        *at = m_links[l].next;
                        // After a removal the pointer stays put, because the field it points at
                        // already holds the following link.
                        freeLink(l);
                    }
                    else
                        at = &m_links[l].next;
                }
            }
        }
    }
}
