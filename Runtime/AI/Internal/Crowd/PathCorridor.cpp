/*
 * Keeps an agent's polygon path usable while either end moves, while shortcuts turn up and when a
 * newly planned path replaces it. The buffer lists polygons in walking order, with m_pos belonging
 * to the first and m_target to the last. Moves and shortcuts ask the query for a polygon list and
 * splice it in through one of three merges, which look for a polygon shared with the path. init
 * must run first, since it sets the buffer, the mesh and the growth step the rest rely on. A zero
 * in m_meshStamp marks the path as stale, whatever the state flags say.
 */
#include "Runtime/AI/Internal/Crowd/PathCorridor.h"

#include "Runtime/AI/Internal/NavMesh/NavMeshAlloc.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"

#include <algorithm>
#include <cstring>

namespace
{
    // Surface moves, raycasts and the topology search collect at most this
    // many polygons, on the stack.
    const int kMaxMoveVisited = 16;
    const int kMaxRaycastVisited = 32;
    const int kMaxTopologyPath = 8;
    const int kTopologyIterations = 8;

    // The last path polygon (scanning from `from` in `step` direction) that
    // occurs in the list, with the smallest list index holding it.
    bool FindSharedPolygon(const dtRef* path, int count, const dtRef* list, int listCount, bool fromEnd, int& pathIndex,
                           int& listIndex)
    {
        for (int k = 0; k < count; ++k)
        {
            const int i = fromEnd ? count - 1 - k : k;
            bool found = false;
            // There is no break on a match, because a smaller index found later has to overwrite
            // the earlier one.
            for (int j = listCount - 1; j >= 0; --j)
            {
                if (path[i] == list[j])
                {
                    pathIndex = i;
                    listIndex = j;
                    found = true;
                }
            }
            if (found)
                return true;
        }
        return false;
    }
}

// Puts the polygons crossed by a move at the front of the path. With path A B C D and visited A B
// E, the farthest shared path polygon is B, so i and j are both 1. The visited list supplies E B,
// the old path supplies C D, and the result is E B C D. Without a shared polygon the path stays as
// it was.
int dtMergeCorridorStartMoved(dtRef* path, int count, int capacity, const dtRef* visited, int visitedCount)
{
    int i = -1, j = -1;
    if (!FindSharedPolygon(path, count, visited, visitedCount, true, i, j))
        return count;
    const int req = std::min(visitedCount - j, capacity);
    const int orig = std::min(i + 1, count);
    int size = std::max(0, count - orig);
    // The new front has priority: when both parts do not fit, polygons are lost at the target end.
    if (req + size > capacity)
        size = capacity - req;
    // The tail has to move before the front is written, since both live in the same buffer.
    if (size > 0)
        std::memmove(path + req, path + orig, (size_t)size * sizeof(dtRef));
    // Reversed, so the path starts at the polygon the agent reached.
    for (int k = 0; k < req; ++k)
        path[k] = visited[visitedCount - 1 - k];
    return req + size;
}

// Cuts the path after its first polygon that visited also holds, then appends what visited lists
// beyond it. Path A B C with visited C D becomes A B C D. If the target moved back and visited is
// C B, the first shared polygon is B and the result is A B.
int dtMergeCorridorEndMoved(dtRef* path, int count, int capacity, const dtRef* visited, int visitedCount)
{
    int i = -1, j = -1;
    if (!FindSharedPolygon(path, count, visited, visitedCount, false, i, j))
        return count;
    const int ppos = i + 1;
    const int vpos = j + 1;
    // Additions beyond the capacity are dropped, so the path can then end short of the polygon the
    // target reached.
    const int k = std::max(0, std::min(visitedCount - vpos, capacity - ppos));
    if (k > 0)
        std::memcpy(path + ppos, visited + vpos, (size_t)k * sizeof(dtRef));
    return ppos + k;
}

// Replaces the beginning of the path with a list that rejoins it farther on. For path A B C D and
// visited A E D the match is i = 3 and j = 2: A E is copied to the front and D is kept, giving A E
// D. A match at j = 0 offers nothing to put before the joint, so the path is left alone.
int dtMergeCorridorStartShortcut(dtRef* path, int count, int capacity, const dtRef* visited, int visitedCount)
{
    int i = -1, j = -1;
    if (!FindSharedPolygon(path, count, visited, visitedCount, true, i, j) || j <= 0)
        return count;
    const int req = std::min(j, capacity);
    int size = std::max(0, count - i);
    if (req + size > capacity)
        size = capacity - req;
    if (size > 0)
        std::memmove(path + req, path + i, (size_t)size * sizeof(dtRef));
    std::memcpy(path, visited, (size_t)req * sizeof(dtRef));
    return req + size;
}

dtPathCorridor::dtPathCorridor()
    : m_pos{0, 0, 0}, m_target{0, 0, 0}, m_navMesh(nullptr), m_path(nullptr), m_pathCount(0), m_pathCapacity(0),
      m_growthStep(0), m_stateFlags(0), m_meshStamp(0)
{
}

dtPathCorridor::~dtPathCorridor()
{
    freePath();
}

// Without a mesh this gives 0, the value that also marks a stale path, so such a corridor never
// counts as current.
uint32_t dtPathCorridor::meshCounter() const
{
    return m_navMesh != nullptr ? (uint32_t)m_navMesh->timeStamp() : 0u;
}

// The capacity also becomes the step by which setCorridor enlarges the buffer. After success the
// path is flagged valid although it holds no polygon yet; reset or setCorridor has to supply one.
bool dtPathCorridor::init(const dtNavMesh* mesh, int capacity)
{
    freePath();
    m_navMesh = mesh;
    m_growthStep = capacity;
    if (capacity <= 0)
        return false;
    m_path = (dtRef*)dtAllocArray((size_t)capacity, sizeof(dtRef));
    if (m_path == nullptr)
        return false;
    m_pathCapacity = capacity;
    m_pathCount = 0;
    m_stateFlags = kCorridorPathValid;
    m_meshStamp = meshCounter();
    return true;
}

void dtPathCorridor::freePath()
{
    dtFree(m_path);
    m_path = nullptr;
    m_pathCount = 0;
    m_pathCapacity = 0;
}

// Starts over with a one-polygon path whose two ends share a position. A zero ref is still stored
// as one entry, but it clears the flags and leaves both positions untouched.
void dtPathCorridor::reset(dtRef ref, const float* position)
{
    if (m_pathCapacity < 1)
        return;
    m_path[0] = ref;
    m_pathCount = 1;
    if (ref != 0)
    {
        dtVcopy(m_pos, position);
        dtVcopy(m_target, position);
        m_stateFlags = kCorridorPathValid;
    }
    else
    {
        m_stateFlags = 0;
    }
    m_meshStamp = meshCounter();
}

// Leaves a single zero polygon instead of an empty path, so count checks still pass while
// getFirstPoly and getLastPoly return 0. Both positions are kept.
void dtPathCorridor::invalidate()
{
    if (m_pathCapacity < 1)
        return;
    m_path[0] = 0;
    m_pathCount = 1;
    m_stateFlags = 0;
    m_meshStamp = meshCounter();
}

// Jumps to the target and keeps only the last polygon. Flags and mesh stamp do not change.
void dtPathCorridor::setToEnd()
{
    if (m_pathCount < 1)
        return;
    dtVcopy(m_pos, m_target);
    m_path[0] = m_path[m_pathCount - 1];
    m_pathCount = 1;
}

// Lists the next corners to steer at. A failed or empty query result is reported as success with
// zero corners, so callers have to test cornerCount.
dtStatusCode dtPathCorridor::findCorners(float* cornerPositions, uint8_t* cornerFlags, dtRef* cornerPolys, int* cornerCount,
                                         int maxCorners, const dtNavMeshQuery* query) const
{
    const float kMinTargetDistSqr = 0.0001F;
    int count = 0;
    const dtStatusCode status = query->findStraightPath(m_pos, m_target, m_path, m_pathCount, cornerPositions, cornerFlags,
                                                        cornerPolys, &count, maxCorners);
    if (dtStatusFailed(status) || count <= 0)
    {
        *cornerCount = 0;
        return kStatusSuccess;
    }
    count = std::min(count, maxCorners);

    int skip = 0;
    // Corners within 0.01 units of the agent on the ground plane (0.0001 squared) give no useful
    // direction and are dropped. An off-mesh connection stays however near it is, since the agent
    // still has to take it.
    while (skip < count && (cornerFlags[skip] & kStraightPathOffMeshConnection) == 0 &&
           dtVdist2DSqr(&cornerPositions[skip * 3], m_pos) <= kMinTargetDistSqr)
        ++skip;
    if (skip > 0)
    {
        count -= skip;
        if (count > 0)
        {
            std::memmove(cornerPositions, cornerPositions + skip * 3, (size_t)count * 3 * sizeof(float));
            std::memmove(cornerFlags, cornerFlags + skip, (size_t)count);
            std::memmove(cornerPolys, cornerPolys + skip, (size_t)count * sizeof(dtRef));
        }
    }
    // Corners past the first off-mesh connection are cut off, because the link has to be crossed
    // before they matter. The connection itself stays as the last corner.
    for (int i = 0; i < count; ++i)
    {
        if ((cornerFlags[i] & kStraightPathOffMeshConnection) != 0)
        {
            count = i + 1;
            break;
        }
    }
    *cornerCount = count;
    return kStatusSuccess | (status & kStatusPartialResult);
}

void dtPathCorridor::raycastShortcut(const float* goal, const dtNavMeshQuery* query, const dtQueryFilter* filter)
{
    if (m_pathCount < 1)
        return;
    dtRef visited[kMaxRaycastVisited];
    int visitedCount = 0;
    dtRaycastResult hit;
    // Zeroed so that a raycast which writes nothing leaves t at 0 and reads as blocked.
    std::memset(&hit, 0, sizeof(hit));
    query->raycast(m_path[0], m_pos, goal, filter, &hit, visited, &visitedCount, kMaxRaycastVisited);
    // With a single visited polygon the ray never left the agent's own, so there is nothing to
    // splice.
    if (visitedCount > 1 && hit.t > 0.99F)
        m_pathCount = dtMergeCorridorStartShortcut(m_path, m_pathCount, m_pathCapacity, visited, visitedCount);
}

void dtPathCorridor::optimizePathVisibility(const float* next, float range, const dtNavMeshQuery* query,
                                            const dtQueryFilter* filter)
{
    const float d = std::sqrt(dtVdist2DSqr(m_pos, next));
    if (d < 0.01F)
        return;
    const float scaled = std::min(d + 0.01F, range);
    float goal[3];
    for (int i = 0; i < 3; ++i)
        goal[i] = m_pos[i] + (next[i] - m_pos[i]) * (range / scaled);
    raycastShortcut(goal, query, filter);
}

void dtPathCorridor::optimizePathVisibilitySimple(const float* next, const dtNavMeshQuery* query, const dtQueryFilter* filter)
{
    raycastShortcut(next, query, filter);
}

// Runs a short search between the ends of the path and splices its result over the beginning. The
// current path goes to the finalize step so that the result ends on it and the merge finds a
// joint. True means a list was obtained; the path may still be unchanged.
bool dtPathCorridor::optimizePathTopology(dtNavMeshQuery* query, const dtQueryFilter* filter)
{
    if (m_pathCount < 3)
        return false;
    dtRef found[kMaxTopologyPath];
    int foundCount = 0;
    dtStatusCode status = query->initSlicedFindPath(m_path[0], m_path[m_pathCount - 1], m_pos, m_target, filter);
    if (!dtStatusFailed(status))
        status = query->updateSlicedFindPath(kTopologyIterations, nullptr);
    if (dtStatusSucceed(status))
    {
        int finalCount = 0;
        status = query->finalizeSlicedFindPathPartial(&finalCount, m_path, m_pathCount);
        if (dtStatusSucceed(status))
            status = query->getPath(found, &foundCount, kMaxTopologyPath);
    }
    if (dtStatusSucceed(status) && foundCount > 0)
    {
        m_pathCount = dtMergeCorridorStartShortcut(m_path, m_pathCount, m_pathCapacity, found, foundCount);
        return true;
    }
    return false;
}

// Drops the path up to and including the connection and puts the agent at its far end. For path A
// B C and connection B the loop ends with prevRef A and npos 2, leaving only C. If the connection
// is already first, npos stays 0, prevRef is 0 and nothing is removed.
bool dtPathCorridor::moveOverOffmeshConnection(dtRef connection, float* startPos, float* endPos, const dtNavMeshQuery* query)
{
    if (m_pathCount < 1)
        return false;
    // The walk reads the last entry without comparing it, so a connection
    // that only ends the path counts as absent.
    dtRef prevRef = 0, polyRef = m_path[0];
    int npos = 0;
    while (npos < m_pathCount && polyRef != connection)
    {
        prevRef = polyRef;
        polyRef = m_path[npos];
        ++npos;
    }
    if (npos == m_pathCount)
        return false;
    if (npos > 0)
    {
        std::memmove(m_path, m_path + npos, (size_t)(m_pathCount - npos) * sizeof(dtRef));
        m_pathCount -= npos;
    }
    const dtNavMesh* mesh = query->getAttachedNavMesh();
    // The trim above has already happened, so a failed lookup leaves m_pos unchanged but the path
    // shortened.
    if (mesh == nullptr || !dtStatusSucceed(mesh->getOffMeshConnectionEndPoints(prevRef, connection, startPos, endPos)))
        return false;
    dtVcopy(m_pos, endPos);
    return true;
}

bool dtPathCorridor::containsPolyByRef(dtRef ref) const
{
    for (int i = 0; i < m_pathCount; ++i)
        if (m_path[i] == ref)
            return true;
    return false;
}

void dtPathCorridor::movePosition(const float* newPosition, dtNavMeshQuery* query, const dtQueryFilter* filter)
{
    if (m_pathCount < 1 || dtVdist2DSqr(m_pos, newPosition) == 0.0F)
        return;
    float reached[3];
    dtRef visited[kMaxMoveVisited];
    int visitedCount = 0;
    const dtStatusCode status =
        query->moveAlongSurface(m_path[0], m_pos, newPosition, filter, reached, visited, &visitedCount, kMaxMoveVisited);
    if (dtStatusFailed(status))
    {
        // Polygons and position stay as they were; only the valid flag is cleared.
        SetPathValid(false);
        return;
    }
    if (visitedCount > 0)
        m_pathCount = dtMergeCorridorStartMoved(m_path, m_pathCount, m_pathCapacity, visited, visitedCount);
    // The height is read from the first polygon after the merge, the one the agent now stands on,
    // so the merge has to come first. The old height remains if the query writes none.
    float height = m_pos[1];
    query->getPolyHeight(m_path[0], reached, &height);
    dtVset(m_pos, reached[0], height, reached[2]);
}

// Takes the same steps as movePosition, but from the last polygon and m_target. The last index is
// read again after the merge, which can change the count.
void dtPathCorridor::moveTargetPosition(const float* newTarget, dtNavMeshQuery* query, const dtQueryFilter* filter)
{
    if (m_pathCount < 1)
        return;
    float reached[3];
    dtRef visited[kMaxMoveVisited];
    int visitedCount = 0;
    const dtStatusCode status = query->moveAlongSurface(m_path[m_pathCount - 1], m_target, newTarget, filter, reached, visited,
                                                        &visitedCount, kMaxMoveVisited);
    if (dtStatusFailed(status))
    {
        SetPathValid(false);
        return;
    }
    if (visitedCount > 0)
        m_pathCount = dtMergeCorridorEndMoved(m_path, m_pathCount, m_pathCapacity, visited, visitedCount);
    float height = m_target[1];
    query->getPolyHeight(m_path[m_pathCount - 1], reached, &height);
    dtVset(m_target, reached[0], height, reached[2]);
}

// Moves the target within the polygon the path already ends in, without any search. False means
// that the path ends elsewhere or is stale, and nothing was changed.
bool dtPathCorridor::updateTargetPosition(dtRef ref, const float* position)
{
    if (getLastPoly() != ref || isPathStale())
        return false;
    dtVcopy(m_target, position);
    return true;
}

// Installs a planned path. The mesh stamp is not touched, so the caller has to set the one that
// belongs to this path. An empty list clears the flags and still returns true.
bool dtPathCorridor::setCorridor(const float* target, const dtNavMeshQuery* query, const dtRef* path, int count, bool partial)
{
    count = std::max(count, 0);
    if (m_pathCapacity < count && m_growthStep > 0)
    {
        // Rounds up to whole steps: count 70 with step 32 gives 3 steps and 96 entries. The sum is
        // done in 64 bits so that a count near the int limit cannot overflow it.
        const int64_t steps = ((int64_t)count + m_growthStep - 1) / m_growthStep;
        const int64_t grown = steps * m_growthStep;
        if (grown <= INT32_MAX)
        {
            dtRef* buffer = (dtRef*)dtReallocArray(m_path, (size_t)grown, sizeof(dtRef));
            if (buffer != nullptr)
            {
                m_path = buffer;
                m_pathCapacity = (int)grown;
            }
        }
    }
    // A list the buffer cannot take is cut to what fits and counts as a
    // partial path, since it no longer reaches the target.
    const int kept = std::min(count, m_pathCapacity);
    const bool truncated = kept < count;
    dtVcopy(m_target, target);
    if (kept > 0)
        std::memcpy(m_path, path, (size_t)kept * sizeof(dtRef));
    m_pathCount = kept;
    m_stateFlags = kept != 0 ? kCorridorPathValid : 0;
    if (kept != 0 && (partial || truncated))
        m_stateFlags |= kCorridorPathPartial;
    // Only the height is adjusted, to the surface of the last kept polygon; x and z stay as
    // requested.
    if (kept > 0)
        query->getPolyHeight(m_path[kept - 1], target, &m_target[1]);
    return !truncated;
}

bool dtPathCorridor::isPathStale() const
{
    return m_meshStamp == 0 || m_meshStamp != meshCounter();
}

// Clearing staleness adopts the present counter, which declares the path fit for the mesh as it is
// now.
void dtPathCorridor::SetPathStale(bool stale)
{
    m_meshStamp = stale ? 0u : meshCounter();
}

void dtPathCorridor::setStateFlag(bool on, uint8_t mask)
{
    if (on)
        m_stateFlags |= mask;
    else
        m_stateFlags &= (uint8_t)~mask;
}
