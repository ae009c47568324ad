/*
 * Declares the mesh and the records it is built from. Tiles, links and off-mesh connections live
 * in three growing arrays and refer to each other by index, with -1 as the end mark. A tile has
 * one link chain per polygon and an off-mesh connection has one of its own, all drawn from the
 * same pool, so a path search can step from either kind of node to the next through getFirstLink
 * and getLink. Box queries report what they find through dtQueryCallback.
 */
#pragma once
// The run-time navigation mesh: tile slots holding blobs in place, a hash from
// grid position to tiles, a pool of links between polygons and a table of
// off-mesh connections. Everything is named by salted references so stale
// ones are recognised. No locks: changes must not overlap with readers.
#include "Runtime/AI/Internal/NavMesh/NavMeshStatus.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshTileFormat.h"

struct dtNavMeshParams
{
    // Edge length of a square grid cell. calcTileLoc divides x and z by it, so it must not be
    // zero.
    float tileSize;
    float walkableHeight;
    float walkableRadius;
    float walkableClimb;
    float cellSize;
};

// One step from a polygon or off-mesh connection to another. It goes one way only; the way back is
// a separate link in the target's chain.
struct dtLink
{
    dtRef ref;
    // Index of the next link in the same chain, or -1 at the end.
    int32_t next;
    // Edge of the owning polygon that the link leaves through. getPolyGeometry skips values at or
    // above the corner count.
    uint8_t edge;
    uint8_t side;
    uint8_t bmin;
    uint8_t bmax;
};

// A slot that outlives the tiles put in it. Apart from firstLink, the table pointers lead into
// data, so they are valid only as long as the blob is.
struct dtMeshTile
{
    int32_t layer;
    // Changed when the tile is removed, which is what makes older references to the slot stale.
    uint32_t salt;
    // Null marks an empty slot, so test it before using any other pointer here.
    const dtTileHeader* header;
    // Head of the link chain for each polygon, indexed like polys. Allocated by the mesh and freed
    // with the tile, whoever owns the blob.
    int32_t* firstLink;
    const dtPoly* polys;
    const float* verts;
    const dtDetailMesh* detailMeshes;
    const float* detailVerts;
    const dtDetailTriangle* detailTris;
    // Null when the blob has no tree; queries then test every polygon in turn.
    const dtBoundsNode* bvTree;
    unsigned char* data;
    int32_t dataSize;
    int32_t flags;
    // Next tile in the same hash bucket while in use, next free slot once removed. A slot is never
    // in both lists.
    int32_t next;
};

struct dtOffMeshConnectionParams
{
    float startPos[3];
    float endPos[3];
    float radius;
    float costModifier;
    uint8_t bidirectional;
    uint32_t flags;
    uint8_t area;
    uint16_t linkType;
    uint32_t userId;
};

struct dtOffMeshEndPoint
{
    float pos[3];
    float snappedPos[3];
    dtRef attached;
};

struct dtOffMeshConnection
{
    dtOffMeshEndPoint endPoints[2];
    float radius;
    float costModifier;
    uint8_t bidirectional;
    uint32_t flags;
    uint8_t area;
    uint16_t linkType;
    uint32_t userId;
    // Start of this connection's chain in the shared link pool, or -1.
    int32_t firstLink;
    uint32_t salt;
    int32_t next;
    uint8_t active; // 1 while on the active list
};

class dtQueryCallback
{
public:
    virtual ~dtQueryCallback() {}
    // Can run several times for one tile, with 1 to 32 polygons from it each time. refs and polys
    // are reused by the next batch, so copy what has to last beyond the call.
    virtual void processPolygons(const dtMeshTile* tile, const dtRef* refs, const dtPoly* const* polys, int count) = 0;
};

// Size of the local arrays in addTile and queryPolygons, and so the number of layers at one
// position that they take into account.
const int kMaxTilesPerPosition = 32;

// Owns its arrays, and also the blobs added with kTileFreeData. Call init first: until then
// lookups find nothing and addTile fails.
class dtNavMesh
{
public:
    dtNavMesh();
    ~dtNavMesh();
    // A copy would free the same arrays a second time in its destructor.
    dtNavMesh(const dtNavMesh&) = delete;
    dtNavMesh& operator=(const dtNavMesh&) = delete;

    dtStatusCode init(const dtNavMeshParams& params);
    const dtNavMeshParams& getParams() const { return m_params; }

    // Tiles.
    dtStatusCode addTile(unsigned char* data, int dataSize, int flags, int layer, dtRef* result);
    dtStatusCode removeTile(dtRef ref, unsigned char** data, int* dataSize);
    const dtMeshTile* getTileAt(int layer, int x, int y) const;
    dtRef getTileRefAt(int layer, int x, int y) const;
    int getTilesAt(int x, int y, const dtMeshTile** tiles, int capacity) const;
    int getNeighbourTilesAt(int x, int y, int side, const dtMeshTile** tiles, int capacity) const;
    dtRef getTileRef(const dtMeshTile* tile) const;
    // Or a polygon index into the result to get that polygon's reference.
    dtRef getPolyRefBase(const dtMeshTile* tile) const { return getTileRef(tile); }
    // Compares only the low 16 bits of the salt, the part a reference carries. It does not look at
    // the header, so code that needs a live tile must test that as well.
    const dtMeshTile* getTileByRef(dtRef ref) const
    {
        const uint32_t index = dtDecodeRefTile(ref);
        if (ref == 0 || index >= (uint32_t)m_tileCapacity)
            return nullptr;
        const dtMeshTile* tile = &m_tiles[index];
        return (tile->salt & 0xFFFFu) == dtDecodeRefSalt(ref) ? tile : nullptr;
    }
    int getMaxTiles() const { return m_tileCapacity; }
    // The index is not checked and the slot may be empty. To visit all tiles, run up to
    // getMaxTiles, not getTileCount, and skip null headers.
    const dtMeshTile* getTile(int index) const { return &m_tiles[index]; }
    int getTileCount() const { return m_tileCount; }
    // Ground polygons of every tile added.
    int getPolyCount() const { return m_polyCount; }
    void calcTileLoc(const float* pos, int* tx, int* ty) const;

    // References. Inline: the path search checks two on every step.
    bool isValidPolyRef(dtRef ref) const
    {
        if (dtDecodeRefType(ref) == kPolyTypeOffMeshConnection)
            return isOffMeshConnectionValid(ref);
        return getGroundPolyTile(ref) != nullptr;
    }
    // The tile of a valid ground polygon reference, else null.
    const dtMeshTile* getGroundPolyTile(dtRef ref) const
    {
        if (dtDecodeRefType(ref) != kPolyTypeGround)
            return nullptr;
        const dtMeshTile* tile = getTileByRef(ref);
        // The order matters: the header can be read only once the slot is known to exist and be in
        // use. The polygon index is checked last, against that tile's own count.
        if (tile == nullptr || tile->header == nullptr || dtDecodeRefPoly(ref) >= (uint32_t)tile->header->polyCount)
            return nullptr;
        return tile;
    }
    dtStatusCode getTileAndPolyByRef(dtRef ref, const dtMeshTile** tile, const dtPoly** poly) const;
    // Skips every check for speed. ref must be a ground reference already known to be valid; an
    // off-mesh one would index the wrong array.
    void getTileAndPolyByRefUnsafe(dtRef ref, const dtMeshTile** tile, const dtPoly** poly) const
    {
        const dtMeshTile* t = &m_tiles[dtDecodeRefTile(ref)];
        *tile = t;
        *poly = &t->polys[dtDecodeRefPoly(ref)];
    }

    // Polygon attributes.
    uint32_t getPolyFlags(dtRef ref) const;
    uint8_t getPolyArea(dtRef ref) const;
    void getPolyFlagsAndArea(dtRef ref, uint32_t* flags, uint8_t* area) const;
    int getPolyGeometry(dtRef ref, float* verts, dtRef* neighbours, int neighboursPerEdge) const;
    const dtLink* getFirstLink(dtRef ref) const;
    // Accepts the -1 of an empty chain and returns null, so a walk can end on the pointer. The
    // upper end is not checked.
    const dtLink* getLink(int index) const { return index >= 0 ? &m_links[index] : nullptr; }
    int getFirstLinkIndex(dtRef ref) const;

    // Spatial queries.
    dtStatusCode queryPolygons(const float* center, const float* extents, dtQueryCallback* callback) const;
    void queryPolygonsInTile(const dtMeshTile* tile, const float* center, const float* extents, dtQueryCallback* callback) const;
    dtRef findNearestPoly(const float* center, const float* extents, float* nearest) const;
    void closestPointOnPolyInTile(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* closest) const;

    // Links and stitching.
    void connectIntLinks(dtMeshTile* tile);
    void connectExtLinks(dtMeshTile* tile, const dtMeshTile* target, int side);
    dtStatusCode getPolyEdgeDetailPoints(const dtMeshTile* tile, int polyIndex, int edge, float* points, int* count,
                                         int maxCount) const;
    int findConnectingPolys(const float* points, int count, const dtMeshTile* target, int side, dtRef* refs,
                            float* ranges, int maxPolys) const;
    void removeLinkBetween(dtRef from, dtRef to);
    void unconnectLinks(dtMeshTile* tile);
    // Drops the neighbouring tiles' links into the tile that the reverse
    // links of unconnectLinks did not reach.
    void unconnectLinksInto(const dtMeshTile* tile);

    // Off-mesh connections.
    dtRef addOffMeshConnection(const dtOffMeshConnectionParams& params);
    dtStatusCode removeOffMeshConnection(dtRef ref);
    const dtOffMeshConnection* getOffMeshConnection(dtRef ref) const;
    dtOffMeshConnection* getOffMeshConnectionUnsafe(dtRef ref);
    dtStatusCode getOffMeshConnectionEndPoints(dtRef prevRef, dtRef conRef, float* startPos, float* endPos) const;
    dtStatusCode setOffMeshConnectionCostModifier(dtRef ref, float costModifier);
    dtStatusCode setOffMeshConnectionFlags(dtRef ref, uint32_t flags);
    dtStatusCode getOffMeshConnectionUserId(dtRef ref, uint32_t* userId) const;
    void connectOffMeshConnection(int index);
    void unconnectOffMeshConnection(int index);
    void unconnectOffMeshConnectionsToTile(const dtMeshTile* tile);
    void connectOffMeshConnectionsToTile(const dtMeshTile* tile);
    void clearAllOffMeshConnection();
    const dtOffMeshConnection* getFirstOffMeshConnection() const;
    const dtOffMeshConnection* getNextOffMeshConnection(const dtOffMeshConnection* con) const;
    dtRef getOffMeshConnectionRef(const dtOffMeshConnection* con) const;

    int32_t timeStamp() const { return m_timeStamp; }
    // Advanced by every removal of a tile or an off-mesh connection: while it
    // stays the same, a reference that was valid still is.
    uint64_t removalCount() const { return m_removalCount; }

private:
    int allocLink();
    void freeLink(int index);
    bool removeFirstLinkTo(int32_t& head, dtRef target, uint8_t* edge);
    void queryTileTree(const dtMeshTile* tile, const float* qmin, const float* qmax, dtQueryCallback* callback) const;
    bool isOffMeshConnectionValid(dtRef ref) const;
    void attachOffMeshEnd(int index, int end);
    void advanceTimeStamp() { m_timeStamp = dtNextTimeStamp(m_timeStamp); }

    int m_lookupSize;
    int m_lookupMask;
    // First tile index of each hash bucket, or -1 for an empty one.
    int32_t* m_posLookup;

    int32_t m_nextFreeTile;
    // Slots allocated, both used and free; m_tileCount holds the number in use.
    int m_tileCapacity;
    dtMeshTile* m_tiles;
    int m_tileCount;
    int m_polyCount;

    int32_t m_nextFreeLink;
    int m_linkCapacity;
    dtLink* m_links;

    int32_t m_nextFreeOffMesh;
    int m_offMeshCapacity;
    dtOffMeshConnection* m_offMesh;
    int32_t m_firstOffMesh;

    int32_t m_timeStamp;
    uint64_t m_removalCount;

    // Range of grid positions that have ever held a tile. Removal does not narrow it, so it may
    // cover empty cells but does not miss a tile.
    int m_tileMinX, m_tileMinY, m_tileMaxX, m_tileMaxY;

    dtNavMeshParams m_params;
};

dtNavMesh* dtAllocNavMesh();
void dtFreeNavMesh(dtNavMesh* mesh);
