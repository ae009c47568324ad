// Off-mesh connections: owned by the mesh, each end attached to the polygon
// under it, attached again as tiles come and go.
#include "Runtime/AI/Internal/NavMesh/NavMesh.h"

#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshSlots.h"

#include <cmath>

bool dtNavMesh::isOffMeshConnectionValid(dtRef ref) const
{
    // Connection references are encoded with tile 0, so another tile part cannot belong to one.
    // The salt compared below refuses references from before a removal, which moves the slot's
    // salt on.
    if (ref == 0 || dtDecodeRefType(ref) != kPolyTypeOffMeshConnection || dtDecodeRefTile(ref) != 0)
        return false;
    const uint32_t index = dtDecodeRefPoly(ref);
    if (index >= (uint32_t)m_offMeshCapacity)
        return false;
    const dtOffMeshConnection& con = m_offMesh[index];
    return con.active != 0 && con.salt == dtDecodeRefSalt(ref);
}

dtRef dtNavMesh::getOffMeshConnectionRef(const dtOffMeshConnection* con) const
{
    if (con == nullptr)
        return 0;
    // The index comes from pointer subtraction, so con has to point into m_offMesh.
    return dtEncodeRef(con->salt, 0, kPolyTypeOffMeshConnection, (uint32_t)(con - m_offMesh));
}

const dtOffMeshConnection* dtNavMesh::getOffMeshConnection(dtRef ref) const
{
    return isOffMeshConnectionValid(ref) ? &m_offMesh[dtDecodeRefPoly(ref)] : nullptr;
}

dtOffMeshConnection* dtNavMesh::getOffMeshConnectionUnsafe(dtRef ref)
{
    return isOffMeshConnectionValid(ref) ? &m_offMesh[dtDecodeRefPoly(ref)] : nullptr;
}

dtRef dtNavMesh::addOffMeshConnection(const dtOffMeshConnectionParams& params)
{
    if (m_tileCount == 0 || params.area >= kMaxAreas)
        return 0;
    // Connection slot indices share the 16 bits of a polygon index.
    const int32_t index = dtTakeSlot(m_offMesh, m_offMeshCapacity, m_nextFreeOffMesh, 0x10000,
                                     [](dtOffMeshConnection& slot) { slot.salt = 1; });
    if (index == -1)
        return 0;
    dtOffMeshConnection& con = m_offMesh[index];
    // The slot is wiped for its new connection but keeps its salt; otherwise references to the
    // connection that used it before could match again.
    const uint32_t salt = con.salt;
    con = dtOffMeshConnection();
    con.salt = salt;
    dtVcopy(con.endPoints[0].pos, params.startPos);
    dtVcopy(con.endPoints[1].pos, params.endPos);
    con.radius = params.radius;
    // -1 stands for "no modifier" and makes traversalCost use the filter's area cost. 0 is a real
    // modifier, while negative values and NaN become -1.
    con.costModifier = params.costModifier >= 0.0F ? params.costModifier : -1.0F;
    con.bidirectional = params.bidirectional;
    con.flags = params.flags;
    con.area = params.area;
    con.linkType = params.linkType;
    con.userId = params.userId;
    con.firstLink = -1;
    con.active = 1;
    con.next = m_firstOffMesh;
    m_firstOffMesh = index;
    connectOffMeshConnection(index);
    advanceTimeStamp();
    return getOffMeshConnectionRef(&m_offMesh[index]);
}

// Snaps one end to the closest polygon within walkableRadius sideways and walkableClimb up or
// down, then links both ways: one link in the connection's list to the polygon and one in the
// polygon's list to the connection. An end with nothing in reach keeps attached at 0, so
// connectOffMeshConnection tries it again later.
void dtNavMesh::attachOffMeshEnd(int index, int end)
{
    dtOffMeshEndPoint& point = m_offMesh[index].endPoints[end];
    const float extents[3] = {m_params.walkableRadius, m_params.walkableClimb, m_params.walkableRadius};
    float nearest[3];
    const dtRef polyRef = findNearestPoly(point.pos, extents, nearest);
    if (polyRef == 0)
        return;
    const float dx = nearest[0] - point.pos[0], dz = nearest[2] - point.pos[2];
    // The extents describe a box, so its corners reach beyond the radius: with a radius of 0.5, an
    // offset of 0.4 in both x and z gives 0.32 against 0.25 and is refused.
    if (dx * dx + dz * dz > m_params.walkableRadius * m_params.walkableRadius ||
        std::fabs(nearest[1] - point.pos[1]) > m_params.walkableClimb)
        return;
    dtVcopy(point.snappedPos, nearest);
    point.attached = polyRef;

    const int fromConnection = allocLink();
    if (fromConnection != -1)
    {
        dtLink& link = m_links[fromConnection];
        link.ref = polyRef;
        // Here edge holds the end number, not a polygon edge; linkedPortalPoints and
        // getOffMeshConnectionEndPoints read it to pick the end.
        link.edge = (uint8_t)end;
        link.side = kLinkInternal;
        link.bmin = link.bmax = 0;
        link.next = m_offMesh[index].firstLink;
        m_offMesh[index].firstLink = fromConnection;
    }
    // Without bit 0 the connection is one-way: the polygon under end 1 gets no link to it, so a
    // search can step off there but not enter.
    if (end == 1 && (m_offMesh[index].bidirectional & 1) == 0)
        return;
    const int fromPoly = allocLink();
    if (fromPoly == -1)
        return;
    const dtMeshTile* tile = &m_tiles[dtDecodeRefTile(polyRef)];
    const uint32_t polyIndex = dtDecodeRefPoly(polyRef);
    dtLink& link = m_links[fromPoly];
    link.ref = getOffMeshConnectionRef(&m_offMesh[index]);
    link.edge = (uint8_t)end;
    link.side = kLinkInternal;
    link.bmin = link.bmax = 0;
    link.next = tile->firstLink[polyIndex];
    tile->firstLink[polyIndex] = fromPoly;
}

void dtNavMesh::connectOffMeshConnection(int index)
{
    // Attached ends are skipped, so running this again after a tile arrives adds no duplicate
    // links.
    for (int end = 0; end < 2; ++end)
        if (m_offMesh[index].endPoints[end].attached == 0)
            attachOffMeshEnd(index, end);
}

// Frees the connection's own links and the polygons' links back to it. The attached fields stay
// set; the callers clear them afterwards.
void dtNavMesh::unconnectOffMeshConnection(int index)
{
    dtOffMeshConnection& con = m_offMesh[index];
    const dtRef conRef = getOffMeshConnectionRef(&con);
    int32_t l = con.firstLink;
    while (l != -1)
    {
        // Read before freeLink, after which the link's fields no longer belong to this list.
        const int32_t next = m_links[l].next;
        removeLinkBetween(m_links[l].ref, conRef);
        freeLink(l);
        l = next;
    }
    con.firstLink = -1;
}

// Detaches the ends resting on this tile while the connection stays active, ready to be attached
// again. It has to run while the tile still carries the salt stored in the attached references, or
// no end would match.
void dtNavMesh::unconnectOffMeshConnectionsToTile(const dtMeshTile* tile)
{
    const uint32_t tileIndex = (uint32_t)(tile - m_tiles);
    for (int32_t i = m_firstOffMesh; i != -1; i = m_offMesh[i].next)
    {
        dtOffMeshConnection& con = m_offMesh[i];
        const dtRef conRef = getOffMeshConnectionRef(&con);
        for (int end = 0; end < 2; ++end)
        {
            const dtRef attached = con.endPoints[end].attached;
            if (attached == 0 || dtDecodeRefTile(attached) != tileIndex || dtDecodeRefSalt(attached) != tile->salt)
                continue;
            // at points to the field that leads to the current link, so a link is cut out the same
            // way at the head and in the middle. Links of the other end are stepped over and kept.
            int32_t* at = &con.firstLink;
            while (*at != -1)
            {
                const int32_t l = *at;
                if (m_links[l].edge != end)
                {
                    at = &m_links[l].next;
                    continue;
                }
                removeLinkBetween(m_links[l].ref, conRef);
                *at = m_links[l].next;
                freeLink(l);
            }
            con.endPoints[end].attached = 0;
        }
    }
}

void dtNavMesh::connectOffMeshConnectionsToTile(const dtMeshTile*)
{
    // The whole active list is tried, since attachOffMeshEnd looks for the polygon itself.
    for (int32_t i = m_firstOffMesh; i != -1; i = m_offMesh[i].next)
        connectOffMeshConnection(i);
}

dtStatusCode dtNavMesh::removeOffMeshConnection(dtRef ref)
{
    if (!isOffMeshConnectionValid(ref))
        return kStatusInvalid;
    const int32_t index = (int32_t)dtDecodeRefPoly(ref);
    // A running sliced search compares this count with the one it started with and, once they
    // differ, checks its references again.
    ++m_removalCount;
    // Has to come before the salt changes: the polygons' links back are found by a reference built
    // from the current salt.
    unconnectOffMeshConnection(index);
    int32_t* at = &m_firstOffMesh;
    while (*at != -1 && *at != index)
        at = &m_offMesh[*at].next;
    if (*at == index)
        *at = m_offMesh[index].next;
    dtOffMeshConnection& con = m_offMesh[index];
    con.endPoints[0].attached = con.endPoints[1].attached = 0;
    con.active = 0;
    con.salt = dtNextSalt(con.salt);
    // next serves both the active list and the free list, so the slot had to leave the active list
    // first.
    con.next = m_nextFreeOffMesh;
    m_nextFreeOffMesh = index;
    advanceTimeStamp();
    return kStatusSuccess;
}

void dtNavMesh::clearAllOffMeshConnection()
{
    // One step is enough for any number of connections, as searches look just for a difference.
    if (m_firstOffMesh != -1)
        ++m_removalCount;
    while (m_firstOffMesh != -1)
    {
        const int32_t index = m_firstOffMesh;
        unconnectOffMeshConnection(index);
        dtOffMeshConnection& con = m_offMesh[index];
        // The head moves on before next is reused for the free list below.
        m_firstOffMesh = con.next;
        con.endPoints[0].attached = con.endPoints[1].attached = 0;
        con.active = 0;
        con.salt = dtNextSalt(con.salt);
        con.next = m_nextFreeOffMesh;
        m_nextFreeOffMesh = index;
    }
}

// Gives the end points in the direction of travel: the end linked to prevRef becomes the start.
// These are the positions given when the connection was added, not the snapped ones. If both ends
// rest on prevRef, the link closer to the list head decides.
dtStatusCode dtNavMesh::getOffMeshConnectionEndPoints(dtRef prevRef, dtRef conRef, float* startPos, float* endPos) const
{
    const dtOffMeshConnection* con = getOffMeshConnection(conRef);
    if (con == nullptr)
        return kStatusInvalid;
    for (int32_t l = con->firstLink; l != -1; l = m_links[l].next)
    {
        if (m_links[l].ref != prevRef)
            continue;
        const int from = m_links[l].edge & 1;
        dtVcopy(startPos, con->endPoints[from].pos);
        dtVcopy(endPos, con->endPoints[1 - from].pos);
        return kStatusSuccess;
    }
    return kStatusFailure;
}

dtStatusCode dtNavMesh::setOffMeshConnectionCostModifier(dtRef ref, float costModifier)
{
    dtOffMeshConnection* con = getOffMeshConnectionUnsafe(ref);
    if (con == nullptr)
        return kStatusInvalid;
    con->costModifier = costModifier >= 0.0F ? costModifier : -1.0F;
    advanceTimeStamp();
    return kStatusSuccess;
}

dtStatusCode dtNavMesh::setOffMeshConnectionFlags(dtRef ref, uint32_t flags)
{
    dtOffMeshConnection* con = getOffMeshConnectionUnsafe(ref);
    if (con == nullptr)
        return kStatusInvalid;
    con->flags = flags;
    advanceTimeStamp();
    return kStatusSuccess;
}

dtStatusCode dtNavMesh::getOffMeshConnectionUserId(dtRef ref, uint32_t* userId) const
{
    const dtOffMeshConnection* con = getOffMeshConnection(ref);
    if (con == nullptr)
        return kStatusInvalid;
    *userId = con->userId;
    return kStatusSuccess;
}

const dtOffMeshConnection* dtNavMesh::getFirstOffMeshConnection() const
{
    return m_firstOffMesh != -1 ? &m_offMesh[m_firstOffMesh] : nullptr;
}

// Removing con changes its next to a free-list index, so a caller that removes connections while
// walking has to fetch the following one first.
const dtOffMeshConnection* dtNavMesh::getNextOffMeshConnection(const dtOffMeshConnection* con) const
{
    return con != nullptr && con->next != -1 ? &m_offMesh[con->next] : nullptr;
}
