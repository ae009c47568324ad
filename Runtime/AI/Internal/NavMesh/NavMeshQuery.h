#pragma once
// Questions asked of the mesh: nearest polygons, closest points, heights, the
// sliced A* path search, straight paths and the surface walks. A query object
// holds search state and node pools and serves one thread at a time.
#include "Runtime/AI/Internal/NavMesh/NavMesh.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshNode.h"

class dtQueryFilter
{
public:
    dtQueryFilter();

    bool passFilter(uint32_t flags) const { return (flags & m_includeFlags) != 0; }
    float getAreaCost(int area) const { return m_areaCost[area & (kMaxAreas - 1)]; }
    void setAreaCost(int area, float cost) { m_areaCost[area & (kMaxAreas - 1)] = cost; }
    uint32_t getIncludeFlags() const { return m_includeFlags; }
    void setIncludeFlags(uint32_t flags) { m_includeFlags = flags; }

private:
    float m_areaCost[kMaxAreas];
    uint32_t m_includeFlags;
};

enum dtStraightPathFlags : uint8_t
{
    kStraightPathStart = 1,
    kStraightPathEnd = 2,
    kStraightPathOffMeshConnection = 4
};

struct dtRaycastResult
{
    float t;
    float hitNormalX;
    float hitNormalZ;
    float pathCost;
    dtRef lastPoly;
    dtRef hitPoly;
};

const int kSmallPoolNodes = 64;
const int kSmallPoolBuckets = 32;

class dtNavMeshQuery
{
public:
    dtNavMeshQuery();
    ~dtNavMeshQuery();
    dtNavMeshQuery(const dtNavMeshQuery&) = delete;
    dtNavMeshQuery& operator=(const dtNavMeshQuery&) = delete;

    dtStatusCode initPools(const dtNavMesh* mesh, int maxNodes);
    const dtNavMesh* getAttachedNavMesh() const { return m_nav; }

    // Point queries.
    dtStatusCode findNearestPoly(const float* center, const float* extents, const dtQueryFilter* filter, dtRef* nearestRef,
                                 float* nearestPt) const;
    dtStatusCode queryPolygons(const float* center, const float* extents, const dtQueryFilter* filter, dtRef* polys,
                               int* polyCount, int maxPolys) const;
    dtStatusCode closestPointOnPoly(dtRef ref, const float* pos, float* closest) const;
    dtStatusCode closestPointOnPolyBoundary(dtRef ref, const float* pos, float* closest) const;
    void closestPointOnPolyInTile(const dtMeshTile* tile, const dtPoly* poly, dtRef ref, const float* pos, float* closest) const;
    dtStatusCode getPolyHeight(dtRef ref, const float* pos, float* height) const;

    // Sliced path search.
    dtStatusCode initSlicedFindPath(dtRef startRef, dtRef endRef, const float* startPos, const float* endPos,
                                    const dtQueryFilter* filter);
    dtStatusCode updateSlicedFindPath(int maxIter, int* doneIters);
    dtStatusCode finalizeSlicedFindPath(int* pathCount);
    dtStatusCode finalizeSlicedFindPathPartial(int* pathCount, const dtRef* existing, int existingSize);
    dtStatusCode getPath(dtRef* path, int* pathCount, int maxPath);
    bool isInClosedList(dtRef ref) const;
    dtStatusCode getPortalPoints(dtRef from, dtRef to, float* left, float* right) const;

    // Straight paths and surface queries.
    dtStatusCode findStraightPath(const float* startPos, const float* endPos, const dtRef* path, int pathSize,
                                  float* straightPath, uint8_t* straightPathFlags, dtRef* straightPathRefs,
                                  int* straightPathCount, int maxStraightPath) const;
    dtStatusCode moveAlongSurface(dtRef startRef, const float* startPos, const float* endPos, const dtQueryFilter* filter,
                                  float* resultPos, dtRef* visited, int* visitedCount, int maxVisitedSize);
    dtStatusCode raycast(dtRef startRef, const float* startPos, const float* endPos, const dtQueryFilter* filter,
                         dtRaycastResult* result, dtRef* path, int* pathCount, int maxPath) const;
    dtStatusCode findLocalNeighbourhood(dtRef startRef, const float* centerPos, float radius, const dtQueryFilter* filter,
                                        dtRef* resultRefs, dtRef* resultParents, int* resultCount, int maxResult);
    dtStatusCode getPolyWallSegments(dtRef ref, const dtQueryFilter* filter, float* segmentVerts, dtRef* segmentRefs,
                                     int* segmentCount, int maxSegments) const;
    dtStatusCode findDistanceToWall(dtRef startRef, const float* centerPos, const dtQueryFilter* filter, float* hitDist,
                                    float* hitPos, float* hitNormal, uint32_t* hitFlags);

    const dtNodePool* getNodePool() const { return m_nodePool; }

private:
    struct SlicedState
    {
        dtStatusCode status;
        dtNode* lastBestNode;
        dtNode* pathHead;
        float lastBestNodeCost;
        dtRef startRef;
        dtRef endRef;
        float startPos[3];
        float endPos[3];
        const dtQueryFilter* filter;
        // The mesh's removal count when the search started: while it holds,
        // every node's reference is still valid.
        uint64_t meshRemovals;
    };

    // A polygon the search stands on, decoded once: tile and polygon are
    // null for an off-mesh connection.
    struct SearchPoly
    {
        dtRef ref;
        const dtMeshTile* tile;
        const dtPoly* poly;
    };

    void resetSlicedState();
    // The tile of a search node's ground polygon, null for a connection (and,
    // when checked, for a reference that is no longer valid).
    const dtMeshTile* nodeTile(dtRef ref, bool checked) const;
    float traversalCost(dtRef ref, const dtQueryFilter* filter) const;
    void updateNeighbourLink(const dtLink* link, dtRef parentRef, const SearchPoly& current, dtNode* currentNode,
                             float currentCost);
    // The search's estimate from a polygon or connection to the end; false
    // when the connection is gone.
    bool estimateToEnd(const SearchPoly& poly, float& estimate) const;
    // For references known to be valid (taken from links, or checked).
    dtStatusCode linkedPortalPoints(dtRef from, dtRef to, float* left, float* right) const;
    int linkedPath(dtNode* last);
    bool appendStraightVertex(const float* pos, uint8_t flags, dtRef ref, float* straightPath, uint8_t* straightPathFlags,
                              dtRef* straightPathRefs, int* count, int maxCount, dtStatusCode& status) const;

    const dtNavMesh* m_nav;
    SlicedState m_query;
    dtNodePool* m_tinyNodePool;
    dtNodePool* m_nodePool;
    dtNodeQueue* m_openList;
    // Each main-pool node's estimate to the end, by node index: it depends
    // only on the polygon and the end, so a search works it out once.
    float* m_estimates;
};

dtNavMeshQuery* dtAllocNavMeshQuery(const dtNavMesh* mesh, int maxNodes);
void dtFreeNavMeshQuery(dtNavMeshQuery* query);
