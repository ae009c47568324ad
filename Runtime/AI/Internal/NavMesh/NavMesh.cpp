/*
 * Stores a navigation mesh as tiles and answers lookups and box queries on it. addTile checks a
 * blob, points a slot straight into it, chains the slot into the hash bucket of its grid position
 * and links it with the tiles around it; removeTile undoes this and renews the slot's salt. Tiles
 * are found by position through m_posLookup, so init must succeed before any can be added. Box
 * queries walk a range of grid cells, test each tile's polygons and hand the hits to a callback in
 * batches.
 */
#include "Runtime/AI/Internal/NavMesh/NavMesh.h"

#include "Runtime/AI/Internal/NavMesh/NavMeshAlloc.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshNearestQuery.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshSlots.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <new>

namespace
{
    // Must be a power of two, because init derives the hash mask as this value minus one.
    const int kLookupSize = 1024;

    // Unsigned arithmetic lets negative coordinates wrap, and the mask keeps the result inside the
    // table. With mask 1023, tile (1, 0) goes to bucket 835, (0, 1) to 65 and (-1, 0) to 189.
    // Different positions can share a bucket, so lookups compare x and y again.
    int ComputeTileHash(int x, int y, int mask)
    {
        const uint32_t h1 = 0x8da6b343u;
        const uint32_t h2 = 0xd8163841u;
        const uint32_t n = h1 * (uint32_t)x + h2 * (uint32_t)y;
        return (int)(n & (uint32_t)mask);
    }

    // Grid steps for the eight sides in order around the tile, so the opposite side is four
    // entries on: side 1 is (1, 1) and side 5 is (-1, -1). addTile relies on this.
    const int kSideOffsets[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

    // Gathers hits so that the callback runs once per full batch: 70 hits arrive as 32, 32 and 6.
    // All entries must belong to one tile, since flush passes a single tile for the whole batch.
    struct PolyBatch
    {
        dtRef refs[32];
        const dtPoly* polys[32];
        int count = 0;

        void add(const dtMeshTile* tile, dtRef ref, const dtPoly* poly, dtQueryCallback* callback)
        {
            refs[count] = ref;
            polys[count] = poly;
            if (++count == 32)
                flush(tile, callback);
        }

        void flush(const dtMeshTile* tile, dtQueryCallback* callback)
        {
            if (count > 0)
                callback->processPolygons(tile, refs, polys, count);
            count = 0;
        }
    };
}

// Returns null when memory runs out. The object is built in place in dtAlloc memory, so it must go
// back through dtFreeNavMesh and not through delete.
dtNavMesh* dtAllocNavMesh()
{
    void* memory = dtAlloc((int)sizeof(dtNavMesh));
    return memory != nullptr ? new (memory) dtNavMesh : nullptr;
}

void dtFreeNavMesh(dtNavMesh* mesh)
{
    if (mesh == nullptr)
        return;
    mesh->~dtNavMesh();
    dtFree(mesh);
}

// Indices start at -1, the end mark of chains and free lists. The tile bounds start inverted, so a
// query on an empty mesh visits no cells and the first tile added sets them.
dtNavMesh::dtNavMesh()
    : m_lookupSize(0)
    , m_lookupMask(0)
    , m_posLookup(nullptr)
    , m_nextFreeTile(-1)
    , m_tileCapacity(0)
    , m_tiles(nullptr)
    , m_tileCount(0)
    , m_polyCount(0)
    , m_nextFreeLink(-1)
    , m_linkCapacity(0)
    , m_links(nullptr)
    , m_nextFreeOffMesh(-1)
    , m_offMeshCapacity(0)
    , m_offMesh(nullptr)
    , m_firstOffMesh(-1)
    , m_timeStamp(1)
    , m_removalCount(0)
    , m_tileMinX(INT_MAX)
    , m_tileMinY(INT_MAX)
    , m_tileMaxX(INT_MIN)
    , m_tileMaxY(INT_MIN)
    , m_params()
{
}

dtNavMesh::~dtNavMesh()
{
    for (int i = 0; i < m_tileCapacity; ++i)
    {
        dtMeshTile& tile = m_tiles[i];
        if (tile.header == nullptr)
            continue;
        // Without this flag the blob belongs to the caller, who must keep it alive as long as the
        // tile is in the mesh.
        if (tile.flags & kTileFreeData)
            dtFree(tile.data);
        dtFree(tile.firstLink);
    }
    dtFree(m_posLookup);
    dtFree(m_offMesh);
    dtFree(m_links);
    dtFree(m_tiles);
}

dtStatusCode dtNavMesh::init(const dtNavMeshParams& params)
{
    m_params = params;
    int32_t* lookup = (int32_t*)dtAllocArray(kLookupSize, sizeof(int32_t));
    if (lookup == nullptr)
        return kStatusFailure | kStatusOutOfMemory;
    dtFree(m_posLookup);
    m_posLookup = lookup;
    m_lookupSize = kLookupSize;
    m_lookupMask = kLookupSize - 1;
    for (int i = 0; i < kLookupSize; ++i)
        m_posLookup[i] = -1;
    return kStatusSuccess;
}

void dtNavMesh::calcTileLoc(const float* pos, int* tx, int* ty) const
{
    const float limit = 16777216.0F;
    *tx = (int)std::floor(dtClamp(pos[0] / m_params.tileSize, -limit, limit));
    *ty = (int)std::floor(dtClamp(pos[2] / m_params.tileSize, -limit, limit));
}

// At most one tile can match, because addTile refuses a second one with the same position and
// layer.
const dtMeshTile* dtNavMesh::getTileAt(int layer, int x, int y) const
{
    if (m_posLookup == nullptr)
        return nullptr;
    for (int32_t i = m_posLookup[ComputeTileHash(x, y, m_lookupMask)]; i != -1; i = m_tiles[i].next)
    {
        const dtMeshTile& tile = m_tiles[i];
        if (tile.header != nullptr && tile.header->x == x && tile.header->y == y && tile.layer == layer)
            return &tile;
    }
    return nullptr;
}

dtRef dtNavMesh::getTileRefAt(int layer, int x, int y) const
{
    return getTileRef(getTileAt(layer, x, y));
}

// Collects the tiles of all layers at one position. It stops at capacity, so a full result may not
// be the complete set.
int dtNavMesh::getTilesAt(int x, int y, const dtMeshTile** tiles, int capacity) const
{
    if (m_posLookup == nullptr)
        return 0;
    int n = 0;
    for (int32_t i = m_posLookup[ComputeTileHash(x, y, m_lookupMask)]; i != -1; i = m_tiles[i].next)
    {
        const dtMeshTile& tile = m_tiles[i];
        if (tile.header != nullptr && tile.header->x == x && tile.header->y == y)
        {
            if (n >= capacity)
                break;
            tiles[n++] = &tile;
        }
    }
    return n;
}

int dtNavMesh::getNeighbourTilesAt(int x, int y, int side, const dtMeshTile** tiles, int capacity) const
{
    const int* offset = kSideOffsets[side & 7];
    return getTilesAt(x + offset[0], y + offset[1], tiles, capacity);
}

// The index is the tile's place in m_tiles, so tile must point into that array and not at a copy.
// The polygon field is zero, which lets getPolyRefBase reuse the value.
dtRef dtNavMesh::getTileRef(const dtMeshTile* tile) const
{
    if (tile == nullptr)
        return 0;
    const uint32_t index = (uint32_t)(tile - m_tiles);
    return dtEncodeRef(tile->salt, index, kPolyTypeGround, 0);
}

// An off-mesh reference succeeds with both outputs null, so success alone does not mean poly can
// be read. On failure the outputs are not written.
dtStatusCode dtNavMesh::getTileAndPolyByRef(dtRef ref, const dtMeshTile** tile, const dtPoly** poly) const
{
    if (ref == 0)
        return kStatusFailure;
    if (dtDecodeRefType(ref) == kPolyTypeOffMeshConnection)
    {
        if (!isOffMeshConnectionValid(ref))
            return kStatusFailure | kStatusInvalidParam;
        *tile = nullptr;
        *poly = nullptr;
        return kStatusSuccess;
    }
    const dtMeshTile* found = getGroundPolyTile(ref);
    if (found == nullptr)
        return kStatusFailure | kStatusInvalidParam;
    *tile = found;
    *poly = &found->polys[dtDecodeRefPoly(ref)];
    return kStatusSuccess;
}

uint32_t dtNavMesh::getPolyFlags(dtRef ref) const
{
    uint32_t flags = 0;
    getPolyFlagsAndArea(ref, &flags, nullptr);
    return flags;
}

uint8_t dtNavMesh::getPolyArea(dtRef ref) const
{
    uint8_t area = 0;
    getPolyFlagsAndArea(ref, nullptr, &area);
    return area;
}

void dtNavMesh::getPolyFlagsAndArea(dtRef ref, uint32_t* flags, uint8_t* area) const
{
    if (flags != nullptr)
        *flags = 0;
    if (area != nullptr)
        *area = 0;
    // Off-mesh references are handled first because getTileAndPolyByRef would succeed for them
    // with a null poly.
    if (ref != 0 && dtDecodeRefType(ref) == kPolyTypeOffMeshConnection)
    {
        if (const dtOffMeshConnection* con = getOffMeshConnection(ref))
        {
            if (flags != nullptr)
                *flags = con->flags;
            if (area != nullptr)
                *area = con->area;
        }
        return;
    }
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(getTileAndPolyByRef(ref, &tile, &poly)))
        return;
    if (flags != nullptr)
        *flags = poly->flags;
    if (area != nullptr)
        *area = poly->area;
}

// verts needs three floats per corner, and neighbours needs neighboursPerEdge entries per edge.
// Off-mesh and stale references give 0.
int dtNavMesh::getPolyGeometry(dtRef ref, float* verts, dtRef* neighbours, int neighboursPerEdge) const
{
    const dtMeshTile* tile = getGroundPolyTile(ref);
    if (tile == nullptr)
        return 0;
    const int polyIndex = (int)dtDecodeRefPoly(ref);
    const dtPoly& poly = tile->polys[polyIndex];
    const int nv = poly.vertCount;
    for (int i = 0; i < nv; ++i)
        dtVcopy(&verts[i * 3], &tile->verts[poly.vertexIndices[i] * 3]);
    if (neighbours == nullptr)
        return nv;
    for (int i = 0; i < nv * neighboursPerEdge; ++i)
        neighbours[i] = 0;
    for (int32_t l = tile->firstLink[polyIndex]; l != -1; l = m_links[l].next)
    {
        const dtLink& link = m_links[l];
        // Keeps link.edge inside the table sized by nv and leaves out off-mesh connections.
        if (link.edge >= nv || dtDecodeRefType(link.ref) == kPolyTypeOffMeshConnection)
            continue;
        // With four entries per edge, links on edge 2 fill entries 8 to 11; a fifth link on that
        // edge finds no zero entry and is left out.
        dtRef* row = &neighbours[link.edge * neighboursPerEdge];
        for (int k = 0; k < neighboursPerEdge; ++k)
        {
            if (row[k] == 0)
            {
                row[k] = link.ref;
                break;
            }
        }
    }
    return nv;
}

// Polygons and off-mesh connections share one link pool, so either kind can be walked from the
// returned index. -1 means no links or an invalid reference.
int dtNavMesh::getFirstLinkIndex(dtRef ref) const
{
    if (ref == 0)
        return -1;
    if (dtDecodeRefType(ref) == kPolyTypeOffMeshConnection)
        return isOffMeshConnectionValid(ref) ? m_offMesh[dtDecodeRefPoly(ref)].firstLink : -1;
    const dtMeshTile* tile = getGroundPolyTile(ref);
    return tile != nullptr ? tile->firstLink[dtDecodeRefPoly(ref)] : -1;
}

const dtLink* dtNavMesh::getFirstLink(dtRef ref) const
{
    return getLink(getFirstLinkIndex(ref));
}

// On failure the caller still owns data. On success with kTileFreeData the mesh takes it over and
// later releases it with dtFree, so it must come from a matching allocator.
dtStatusCode dtNavMesh::addTile(unsigned char* data, int dataSize, int flags, int layer, dtRef* result)
{
    // The header and tables are read in place, hence the four-byte alignment; a whole header must
    // be present before magic can be read.
    if (data == nullptr || dataSize < (int)sizeof(dtTileHeader) || ((uintptr_t)data & 3) != 0)
        return kStatusFailure | kStatusInvalidParam;
    const dtTileHeader* header = (const dtTileHeader*)data;
    if (header->magic != kNavMeshMagic)
        return kStatusFailure | kStatusWrongMagic;
    if (header->version != kNavMeshVersion)
        return kStatusFailure | kStatusWrongVersion;
    if (m_posLookup == nullptr)
        return kStatusFailure | kStatusInvalidParam;
    if (getTileAt(layer, header->x, header->y) != nullptr)
        return kStatusFailure;
    const dtStatusCode valid = dtValidateTileData(data, (size_t)dataSize);
    if (dtStatusFailed(valid))
        return valid;

    // The first-link table comes before the slot so that a failure leaves the
    // free list untouched.
    int32_t* firstLink = nullptr;
    if (header->polyCount > 0)
    {
        firstLink = (int32_t*)dtAllocArray((size_t)header->polyCount, sizeof(int32_t));
        if (firstLink == nullptr)
            return kStatusFailure | kStatusOutOfMemory;
    }
    // m_tiles starts out null and is filled through this call, so the slot's address is taken only
    // afterwards. The lambda puts a slot in its empty state.
    const int32_t index = dtTakeSlot(m_tiles, m_tileCapacity, m_nextFreeTile, kMaxTileSlots - 1, [](dtMeshTile& slot) {
        slot.salt = 1;
        slot.header = nullptr;
    });
    if (index == -1)
    {
        dtFree(firstLink);
        return kStatusFailure | kStatusOutOfMemory;
    }
    dtMeshTile* tile = &m_tiles[index];
    const int h = ComputeTileHash(header->x, header->y, m_lookupMask);
    tile->next = m_posLookup[h];
    m_posLookup[h] = index;

    // The tables lie back to back, and each offset builds on the counts before it, so this order
    // must match the blob's layout. With 10 vertices the polygons start 120 bytes after the
    // header.
    size_t offset = sizeof(dtTileHeader);
    tile->verts = (const float*)(data + offset);
    offset += 12 * (size_t)header->vertCount;
    tile->polys = (const dtPoly*)(data + offset);
    offset += sizeof(dtPoly) * (size_t)header->polyCount;
    tile->detailMeshes = (const dtDetailMesh*)(data + offset);
    offset += sizeof(dtDetailMesh) * (size_t)header->detailMeshCount;
    tile->detailVerts = (const float*)(data + offset);
    offset += 12 * (size_t)header->detailVertCount;
    tile->detailTris = (const dtDetailTriangle*)(data + offset);
    offset += sizeof(dtDetailTriangle) * (size_t)header->detailTriCount;
    tile->bvTree = header->treeNodeCount != 0 ? (const dtBoundsNode*)(data + offset) : nullptr;
    tile->layer = layer;
    tile->header = header;
    tile->data = data;
    tile->dataSize = dataSize;
    tile->flags = flags;
    tile->firstLink = firstLink;

    connectIntLinks(tile);

    const dtMeshTile* others[kMaxTilesPerPosition];
    int n = getTilesAt(header->x, header->y, others, kMaxTilesPerPosition);
    for (int i = 0; i < n; ++i)
    {
        // The new tile is already in its bucket, so the lookup returns it too.
        if (others[i] == tile)
            continue;
        // Each pair is connected in both directions; -1 stands for a tile at the same position.
        connectExtLinks(tile, others[i], -1);
        connectExtLinks(const_cast<dtMeshTile*>(others[i]), tile, -1);
    }
    for (int side = 0; side < 8; ++side)
    {
        n = getNeighbourTilesAt(header->x, header->y, side, others, kMaxTilesPerPosition);
        for (int i = 0; i < n; ++i)
        {
            connectExtLinks(tile, others[i], side);
            // Seen from the neighbour, the new tile lies on the opposite side: side 6 becomes 2.
            connectExtLinks(const_cast<dtMeshTile*>(others[i]), tile, (side + 4) % 8);
        }
    }
    connectOffMeshConnectionsToTile(tile);

    if (result != nullptr)
        *result = getTileRef(tile);
    ++m_tileCount;
    m_polyCount += header->polyCount;
    m_tileMinX = header->x < m_tileMinX ? header->x : m_tileMinX;
    m_tileMinY = header->y < m_tileMinY ? header->y : m_tileMinY;
    m_tileMaxX = header->x > m_tileMaxX ? header->x : m_tileMaxX;
    m_tileMaxY = header->y > m_tileMaxY ? header->y : m_tileMaxY;
    return kStatusSuccess;
}

dtStatusCode dtNavMesh::removeTile(dtRef ref, unsigned char** data, int* dataSize)
{
    if (ref == 0 || dtDecodeRefType(ref) != kPolyTypeGround)
        return kStatusFailure | kStatusInvalidParam;
    const uint32_t index = dtDecodeRefTile(ref);
    if (index >= (uint32_t)m_tileCapacity)
        return kStatusFailure | kStatusInvalidParam;
    dtMeshTile* tile = &m_tiles[index];
    if (tile->salt != dtDecodeRefSalt(ref) || tile->header == nullptr)
        return kStatusFailure | kStatusInvalidParam;

    ++m_removalCount;
    m_polyCount -= tile->header->polyCount;
    const int h = ComputeTileHash(tile->header->x, tile->header->y, m_lookupMask);
    // link points at the index that leads to the current tile, either the bucket head or a tile's
    // next, so removing the first tile needs no special case. In a chain 5, 3, removing 3 writes
    // -1 into the next of tile 5.
    int32_t* link = &m_posLookup[h];
    while (*link != -1 && *link != (int32_t)index)
        link = &m_tiles[*link].next;
    if (*link == (int32_t)index)
        *link = tile->next;

    // These calls get the tile with its header and tables still set, so they come before the blob
    // is freed and the pointers are cleared.
    unconnectLinks(tile);
    unconnectLinksInto(tile);
    unconnectOffMeshConnectionsToTile(tile);

    // A blob the mesh owns is freed and reported as null; any other is handed back for the caller
    // to release.
    if (tile->flags & kTileFreeData)
    {
        dtFree(tile->data);
        if (data != nullptr)
            *data = nullptr;
        if (dataSize != nullptr)
            *dataSize = 0;
    }
    else
    {
        if (data != nullptr)
            *data = tile->data;
        if (dataSize != nullptr)
            *dataSize = tile->dataSize;
    }
    dtFree(tile->firstLink);
    tile->firstLink = nullptr;
    tile->flags = 0;
    tile->header = nullptr;
    tile->data = nullptr;
    tile->dataSize = 0;
    tile->verts = nullptr;
    tile->polys = nullptr;
    tile->detailMeshes = nullptr;
    tile->detailVerts = nullptr;
    tile->detailTris = nullptr;
    tile->bvTree = nullptr;
    // The new salt makes references to the removed tile fail, even once the slot holds another
    // tile.
    tile->salt = dtNextSalt(tile->salt);
    tile->next = m_nextFreeTile;
    m_nextFreeTile = (int32_t)index;
    --m_tileCount;
    return kStatusSuccess;
}

// poly must point into tile->polys, since its index there selects the detail mesh. closest stays
// unwritten if that mesh has no triangles.
void dtNavMesh::closestPointOnPolyInTile(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* closest) const
{
    const int polyIndex = (int)(poly - tile->polys);
    const dtDetailMesh& dm = tile->detailMeshes[polyIndex];
    float bestDist = FLT_MAX;
    for (int j = 0; j < dm.triCount; ++j)
    {
        const dtDetailTriangle& tri = tile->detailTris[dm.firstTriangle + j];
        const float* v[3];
        for (int k = 0; k < 3; ++k)
        {
            // Indices below vertCount name polygon corners, the rest extra detail vertices. With 4
            // corners and firstVertex 10, index 5 reads detail vertex 11.
            const int vi = tri.vertexIndices[k];
            v[k] = vi < poly->vertCount ? &tile->verts[poly->vertexIndices[vi] * 3]
                                        : &tile->detailVerts[(dm.firstVertex + (vi - poly->vertCount)) * 3];
        }
        float point[3];
        dtClosestPtPointTriangle(point, pos, v[0], v[1], v[2]);
        const float d = dtVdistSqr(pos, point);
        if (d < bestDist)
        {
            dtVcopy(closest, point);
            bestDist = d;
        }
    }
}

void dtNavMesh::queryTileTree(const dtMeshTile* tile, const float* qmin, const float* qmax, dtQueryCallback* callback) const
{
    const dtTileHeader* header = tile->header;
    const float* tbmin = header->bmin;
    const float* tbmax = header->bmax;
    const float qfac = header->treeQuantFactor;
    uint16_t bmin[3], bmax[3];
    for (int k = 0; k < 3; ++k)
    {
        // The box is cut to the tile, scaled to the tree's 16-bit units and widened to an even low
        // end and an odd high end. With a factor of 10, offsets 1.23 to 2.04 become 12 to 21.
        const float lo = (dtClamp(qmin[k], tbmin[k], tbmax[k]) - tbmin[k]) * qfac;
        const float hi = (dtClamp(qmax[k], tbmin[k], tbmax[k]) - tbmin[k]) * qfac + 1.0F;
        bmin[k] = (uint16_t)((int)dtClamp(lo, 0.0F, 65535.0F) & 0xFFFE);
        bmax[k] = (uint16_t)((int)dtClamp(hi, 0.0F, 65535.0F) | 1);
    }
    const dtRef base = getPolyRefBase(tile);
    PolyBatch batch;
    const dtBoundsNode* node = tile->bvTree;
    const dtBoundsNode* end = tile->bvTree + header->treeNodeCount;
    while (node < end)
    {
        const bool overlap = node->bmin[0] <= bmax[0] && node->bmax[0] >= bmin[0] && node->bmin[1] <= bmax[1] &&
                             node->bmax[1] >= bmin[1] && node->bmin[2] <= bmax[2] && node->bmax[2] >= bmin[2];
        const bool leaf = node->index >= 0;
        if (leaf && overlap)
            batch.add(tile, base | (dtRef)node->index, &tile->polys[node->index], callback);
        // Nodes are stored parent first, so stepping by one enters an overlapping branch or moves
        // past a leaf. A branch that misses the box holds its subtree size as a negative index: -7
        // jumps seven nodes ahead.
        if (overlap || leaf)
            ++node;
        else
            node += -(int64_t)node->index;
    }
    batch.flush(tile, callback);
}

void dtNavMesh::queryPolygonsInTile(const dtMeshTile* tile, const float* center, const float* extents,
                                    dtQueryCallback* callback) const
{
    float qmin[3], qmax[3];
    dtVsub(qmin, center, extents);
    dtVadd(qmax, center, extents);
    if (tile->bvTree != nullptr)
    {
        queryTileTree(tile, qmin, qmax, callback);
        return;
    }
    const dtRef base = getPolyRefBase(tile);
    PolyBatch batch;
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        const dtPoly& poly = tile->polys[i];
        // Without corners there is no first vertex to start the box from.
        if (poly.vertCount == 0)
            continue;
        float bmin[3], bmax[3];
        dtVcopy(bmin, &tile->verts[poly.vertexIndices[0] * 3]);
        dtVcopy(bmax, bmin);
        for (int j = 1; j < poly.vertCount; ++j)
        {
            const float* v = &tile->verts[poly.vertexIndices[j] * 3];
            for (int k = 0; k < 3; ++k)
            {
                bmin[k] = v[k] < bmin[k] ? v[k] : bmin[k];
                bmax[k] = v[k] > bmax[k] ? v[k] : bmax[k];
            }
        }
        bool overlap = true;
        for (int k = 0; k < 3; ++k)
            overlap = overlap && !(qmax[k] < bmin[k] || qmin[k] > bmax[k]);
        if (overlap)
            batch.add(tile, base | (dtRef)i, &poly, callback);
    }
    batch.flush(tile, callback);
}

dtStatusCode dtNavMesh::queryPolygons(const float* center, const float* extents, dtQueryCallback* callback) const
{
    if (!dtVisfinite(center) || !dtVisfinite(extents))
        return kStatusInvalid;
    float qmin[3], qmax[3];
    dtVsub(qmin, center, extents);
    dtVadd(qmax, center, extents);
    int minx, miny, maxx, maxy;
    calcTileLoc(qmin, &minx, &miny);
    calcTileLoc(qmax, &maxx, &maxy);
    // Cutting the range to cells that have held tiles spares a huge box from walking empty ones,
    // and leaves the loops empty while no tile has been added.
    minx = minx < m_tileMinX ? m_tileMinX : minx;
    miny = miny < m_tileMinY ? m_tileMinY : miny;
    maxx = maxx > m_tileMaxX ? m_tileMaxX : maxx;
    maxy = maxy > m_tileMaxY ? m_tileMaxY : maxy;
    const dtMeshTile* tiles[kMaxTilesPerPosition];
    for (int64_t y = miny; y <= maxy; ++y)
        for (int64_t x = minx; x <= maxx; ++x)
        {
            const int n = getTilesAt((int)x, (int)y, tiles, kMaxTilesPerPosition);
            for (int i = 0; i < n; ++i)
                queryPolygonsInTile(tiles[i], center, extents, callback);
        }
    return kStatusSuccess;
}

// Candidates are measured on their detail triangles through closestPointOnPolyInTile. When nothing
// is found the result is 0 and nearest is left alone.
dtRef dtNavMesh::findNearestPoly(const float* center, const float* extents, float* nearest) const
{
    auto query = dtMakeNearestPolyQuery(
        center, [](const dtPoly*) { return true; },
        [this](const dtMeshTile* tile, const dtPoly* poly, dtRef, const float* pos, float* closest) {
            closestPointOnPolyInTile(tile, poly, pos, closest);
        });
    queryPolygons(center, extents, &query);
    if (nearest != nullptr && query.bestRef != 0)
        dtVcopy(nearest, query.bestPoint);
    return query.bestRef;
}
