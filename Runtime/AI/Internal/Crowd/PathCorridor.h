#pragma once
// One agent's polygon path from where it stands to its target, kept
// consistent while either end moves and while shortcuts are found. It owns
// only its polygon buffer; every step after setCorridor is allocation-free.
#include "Runtime/AI/Internal/NavMesh/NavMeshStatus.h"

#include <cstdint>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

enum dtCorridorStateFlags : uint8_t
{
    kCorridorPathValid = 0x01,
    kCorridorPathPartial = 0x02
};

// In-place merges of a visited or found polygon list into a path; each
// returns the new count and never writes past the capacity.
int dtMergeCorridorStartMoved(dtRef* path, int count, int capacity, const dtRef* visited, int visitedCount);
int dtMergeCorridorEndMoved(dtRef* path, int count, int capacity, const dtRef* visited, int visitedCount);
int dtMergeCorridorStartShortcut(dtRef* path, int count, int capacity, const dtRef* visited, int visitedCount);

class dtPathCorridor
{
public:
    dtPathCorridor();
    ~dtPathCorridor();
    dtPathCorridor(const dtPathCorridor&) = delete;
    dtPathCorridor& operator=(const dtPathCorridor&) = delete;

    bool init(const dtNavMesh* mesh, int capacity);
    void freePath();
    void reset(dtRef ref, const float* position);
    void invalidate();
    void setToEnd();

    dtStatusCode findCorners(float* cornerPositions, uint8_t* cornerFlags, dtRef* cornerPolys, int* cornerCount, int maxCorners,
                             const dtNavMeshQuery* query) const;
    void optimizePathVisibility(const float* next, float range, const dtNavMeshQuery* query, const dtQueryFilter* filter);
    void optimizePathVisibilitySimple(const float* next, const dtNavMeshQuery* query, const dtQueryFilter* filter);
    bool optimizePathTopology(dtNavMeshQuery* query, const dtQueryFilter* filter);
    bool moveOverOffmeshConnection(dtRef connection, float* startPos, float* endPos, const dtNavMeshQuery* query);
    bool containsPolyByRef(dtRef ref) const;

    void movePosition(const float* newPosition, dtNavMeshQuery* query, const dtQueryFilter* filter);
    void moveTargetPosition(const float* newTarget, dtNavMeshQuery* query, const dtQueryFilter* filter);
    bool updateTargetPosition(dtRef ref, const float* position);
    // A path longer than the buffer that cannot grow keeps only what fits;
    // the result tells whether the whole list was installed.
    bool setCorridor(const float* target, const dtNavMeshQuery* query, const dtRef* path, int count, bool partial);

    bool isPathStale() const;
    void SetPathStale(bool stale);
    void SetPathValid(bool valid) { setStateFlag(valid, kCorridorPathValid); }
    void SetPathPartial(bool partial) { setStateFlag(partial, kCorridorPathPartial); }
    void setStateFlag(bool on, uint8_t mask);

    bool isPathValid() const { return (m_stateFlags & kCorridorPathValid) != 0; }
    bool isPathPartial() const { return (m_stateFlags & kCorridorPathPartial) != 0; }
    uint8_t getStateFlags() const { return m_stateFlags; }
    uint32_t getMeshStamp() const { return m_meshStamp; }
    void setMeshStamp(uint32_t stamp) { m_meshStamp = stamp; }

    const float* getPos() const { return m_pos; }
    const float* getTarget() const { return m_target; }
    dtRef getFirstPoly() const { return m_pathCount > 0 ? m_path[0] : 0; }
    dtRef getLastPoly() const { return m_pathCount > 0 ? m_path[m_pathCount - 1] : 0; }
    const dtRef* getPath() const { return m_path; }
    int getPathCount() const { return m_pathCount; }
    int getPathCapacity() const { return m_pathCapacity; }
    // Direct position writes by the crowd (teleports, height snapping).
    float* getPosMutable() { return m_pos; }

private:
    uint32_t meshCounter() const;
    void raycastShortcut(const float* goal, const dtNavMeshQuery* query, const dtQueryFilter* filter);

    float m_pos[3];
    float m_target[3];
    const dtNavMesh* m_navMesh;
    dtRef* m_path;
    int m_pathCount;
    int m_pathCapacity;
    int m_growthStep;
    uint8_t m_stateFlags;
    uint32_t m_meshStamp;
};
