#pragma once
// The crowd: agent and obstacle records in flat slot arrays grown by
// doubling (handles stay valid), one query filter per agent, the single path
// queue, the proximity grid, five avoidance parameter sets, the off-mesh
// connections being crossed and the queue of move requests. Main thread
// only; failures are results, nothing is logged.
#include "Runtime/AI/Internal/Crowd/LocalBoundary.h"
#include "Runtime/AI/Internal/Crowd/ObstacleAvoidance.h"
#include "Runtime/AI/Internal/Crowd/PathCorridor.h"
#include "Runtime/AI/Internal/Crowd/PathQueue.h"

#include <set>

class dtProximityGrid;
class HeightMeshQuery;

// A slot index; -1 names nothing.
struct dtCrowdHandle
{
    dtCrowdHandle() : index(-1) {}
    explicit dtCrowdHandle(int32_t slot) : index(slot) {}
    bool IsValid() const { return index >= 0; }
    int32_t index;
};

enum dtCrowdAgentUpdateFlags : uint8_t
{
    kUpdateObstacleAvoidance = 1,
    kUpdateAutoTraverseOffMeshLinks = 2,
    kUpdateAutoBraking = 4,
    kUpdateAutoRepath = 8
};

enum dtCrowdAgentTargetState : uint8_t
{
    kTargetNone = 0,
    kTargetRequesting = 1,
    kTargetWaitingForPath = 2
};

enum dtCrowdAgentState : uint8_t
{
    kAgentStateIdle = 0,
    kAgentStateWalking = 1,
    kAgentStateOffMeshLink = 2,
    kAgentStateWaitingForOffMeshLink = 3
};

enum dtCrowdAgentFlags : uint8_t
{
    kAgentActive = 1,
    kAgentBraking = 2,
    kAgentRequestPending = 4,
    kAgentStopped = 8,
    kAgentHasTarget = 0x10,
    kAgentNeedsRepath = 0x20,
    // Set by steering on arrival; the main thread moves the agent onto the
    // end once every slice has steered, so no steering job sees the change.
    kAgentArrived = 0x40
};

enum dtCrowdObstacleShape : int32_t
{
    kObstacleShapeNone = 0,
    kObstacleShapeCylinder = 1,
    kObstacleShapeBox = 2
};

const int kCrowdMaxNeighbours = 8;
const int kCrowdMaxCorners = 4;
const int kCrowdAvoidanceSets = 5;
const int kCrowdMaxJobs = 16;
const int kCrowdPathGranularity = 32;

struct dtCrowdAgentParams
{
    float radius;
    float height;
    float maxAcceleration;
    float maxSpeed;
    float stoppingDistance;
    uint32_t areaMask;
    uint8_t avoidancePriority;
    uint8_t updateFlags;
    uint8_t obstacleAvoidanceType;
};

struct dtCrowdNeighbour
{
    int32_t index; // proximity index: agents first, then obstacles
    float timeToContact;
};

struct dtCrowdAgent
{
    dtPathCorridor corridor;
    dtLocalBoundary boundary;
    dtCrowdAgentParams params;
    dtCrowdNeighbour neighbours[kCrowdMaxNeighbours];
    int32_t neighbourCount; // the next free slot while the slot is free
    dtRef cornerPolys[kCrowdMaxCorners];
    float cornerPositions[kCrowdMaxCorners][3];
    uint8_t cornerFlags[kCrowdMaxCorners];
    int32_t cornerCount;
    float position[3];
    float displacement[3];
    float desiredVelocity[3];
    float velocity[3];
    float plannedVelocity[3];
    float achievedVelocity[3];
    float remainingDistance; // -1 unknown, +infinity beyond the known corners
    float topologyOptimizationTime;
    float desiredSpeed;
    float targetPosition[3];
    float targetNearestPosition[3];
    dtRef targetRef;
    uint8_t targetState;
    uint8_t state;
    uint8_t flags;
};

struct dtCrowdAgentAnimation
{
    float initPosition[3];
    float startPosition[3];
    float endPosition[3];
    dtRef polyRef; // the connection being crossed, 0 off links
    float t;
    float tmax;
};

struct dtCrowdObstacle
{
    float position[3];
    float velocity[3];
    float extents[3];
    float worldExtents[3];
    float xAxis[3];
    float yAxis[3];
    float zAxis[3];
    int32_t shape;
    int32_t nextFree;
};

// One search query per update job; job j uses query j.
extern dtNavMeshQuery* gMTNavMeshQuery[kCrowdMaxJobs];
bool AllocateStaticQueries(const dtNavMesh* mesh);
void FreeStaticQueries();

// The next slot capacity: doubled, at least 1, saturating at the largest
// index a handle can hold instead of wrapping.
int dtCrowdGrowCapacity(int capacity);

// With corners: the length through them when the last ends the path, else
// +infinity; without: the distance to a one-polygon corridor's target.
float CalculateKnownPathLength(const dtCrowdAgent& agent);

class dtCrowd
{
public:
    dtCrowd();
    ~dtCrowd();
    dtCrowd(const dtCrowd&) = delete;
    dtCrowd& operator=(const dtCrowd&) = delete;

    bool init(int capacity);
    // Advances every active agent by dt; the phases run as jobs.
    void update(float dt);
    bool setNavMesh(const dtNavMesh* mesh, const HeightMeshQuery* heightQuery, float scale, int maxNodes);
    void purge();

    // Growth is all or nothing: a failure leaves every array as it was.
    bool ReserveAgents(int capacity);
    bool ReserveObstacles(int capacity);
    void ResizeProximityGrid();

    bool addAgent(dtCrowdHandle& out, const float* position, const dtCrowdAgentParams* params);
    void removeAgent(dtCrowdHandle& handle);
    void updateAgentParameters(const dtCrowdHandle& handle, const dtCrowdAgentParams* params);
    void initializeAgentFilter(const dtCrowdHandle& handle, const float* costs, int count);
    void updateAgentFilterCost(int agent, int area, float cost);
    void UpdateFilterCost(int area, float cost);
    void markPathStale(int agent);
    void updateAgentPosition(const dtCrowdHandle& handle, const float* position);
    void moveAgent(const dtCrowdHandle& handle, const float* position);
    void updateAgentVelocity(const dtCrowdHandle& handle, const float* velocity);
    void stopExplicit(const dtCrowdHandle& handle, bool stop);

    // Null for a handle outside the slots.
    dtCrowdAgent* getAgent(const dtCrowdHandle& handle);
    const dtCrowdAgent* getAgent(const dtCrowdHandle& handle) const;
    const dtQueryFilter* getAgentFilter(int agent) const;
    dtCrowdAgentAnimation* getAgentAnimation(const dtCrowdHandle& handle);
    void setAgentAnimationPolyRef(const dtCrowdHandle& handle, dtRef ref);
    bool hasPath(int agent) const;
    void getMoveTarget(const dtCrowdHandle& handle, float* out) const;
    void getSteerTarget(const dtCrowdHandle& handle, float* out) const;
    float CalculateRemainingPath(const dtCrowdHandle& handle);
    int getAgentNeighbours(const dtCrowdHandle& handle, dtCrowdHandle* out, int maxCount) const;
    const dtCrowdAgent* getAgentFromProximityIndex(int index) const;
    const dtCrowdObstacle* getObstacleFromProximityIndex(int index) const;

    // Rebuilt from the slots at the start of every update.
    void UpdateActiveAgentIDs();
    void UpdateActiveObstacleIDs();
    int getActiveAgentCount() const { return m_activeAgentCount; }
    int getActiveObstacleCount() const { return m_activeObstacleCount; }
    const int* getActiveAgentIDs() const { return m_activeAgents; }
    const int* getActiveObstacleIDs() const { return m_activeObstacles; }

    bool AddObstacle(dtCrowdHandle& out);
    void RemoveObstacle(dtCrowdHandle& handle);
    void SetObstaclePositionAndVelocity(const dtCrowdHandle& handle, const float* center, const float* velocity);
    void SetObstacleCylinder(const dtCrowdHandle& handle, const float* extents, const float* xAxis, const float* yAxis,
                             const float* zAxis);
    void SetObstacleBox(const dtCrowdHandle& handle, const float* extents, const float* xAxis, const float* yAxis,
                        const float* zAxis);
    const dtCrowdObstacle* GetObstacle(const dtCrowdHandle& handle) const;

    bool IsRefOccupied(dtRef ref) const { return m_occupiedOffMeshRefs.count(ref) != 0; }
    void OccupyRef(dtRef ref) { m_occupiedOffMeshRefs.insert(ref); }
    void completeOffMeshLink(int agent, bool teleport);
    // Main-thread phases over the active agents in active order: overlapping
    // agents and obstacles pushed apart, agents at a free link start put on
    // it, and automatic traversal along the links being crossed.
    void HandleCollisions();
    void TriggerOffMeshLinks(float dt);
    void UpdateOffMeshLinkMovement(float dt);

    // Destinations: false when no polygon lies near the position. The form
    // with a reference takes a point on that polygon.
    bool requestMoveTarget(const dtCrowdHandle& handle, const float* position);
    bool requestMoveTarget(int agent, const float* position);
    void requestMoveTarget(int agent, dtRef ref, const float* position);
    // Runs the queued searches under the per-update iteration budget.
    void UpdateMoveRequest();
    // A path found elsewhere; one that leaves the agent's areas or does not
    // reach it leaves the agent idle with an invalid path.
    void setAgentPath(const dtCrowdHandle& handle, const float* startPosition, const float* endPosition, const dtRef* path,
                      int count, bool partial);
    void resetAgentPath(const dtCrowdHandle& handle);
    // Shortens the one long path that waited longest (over half a second).
    void UpdateTopologyOptimization(float dt);
    // Refills the proximity grid from the active lists, which must be current.
    void UpdateProximityGrid();

    void setObstacleAvoidanceParams(int index, const dtObstacleAvoidanceParams* params);
    const dtObstacleAvoidanceParams* getObstacleAvoidanceParams(int index) const;

    // Keeps one record per agent: replaces the agent's old one (freed) or
    // appends; false (and the record freed) when the list cannot grow.
    bool StorePathQueryInfo(int agent, dtPathQueryInfo* info);

    int getAgentCount() const { return m_maxAgents; }
    int getObstacleCount() const { return m_maxObstacles; }
    const float* getQueryExtents() const { return m_queryExtents; }
    const dtProximityGrid* getGrid() const { return m_grid; }
    const dtPathQueue& getPathQueue() const { return m_pathQueue; }
    int getMoveRequestCount() const { return m_moveRequestQueueSize; }
    const int* getMoveRequestQueue() const { return m_moveRequestQueue; }
    const dtQueryFilter& getDefaultFilter() const { return m_defaultFilter; }
    const dtNavMeshQuery* getNavMeshQuery() const { return m_navQuery; }
    const HeightMeshQuery* getHeightMeshQuery() const { return m_heightMeshQuery; }

    float avoidancePredictionTime;
    int pathfindingIterationsPerFrame;
    bool collectPathQueryInfo;

private:
    friend struct dtCrowdTestAccess;

    bool validAgent(const dtCrowdHandle& handle) const;
    bool validObstacle(const dtCrowdHandle& handle) const;
    dtCrowdObstacle* setObstacleShape(const dtCrowdHandle& handle, int32_t shape, const float* extents, const float* xAxis,
                                      const float* yAxis, const float* zAxis);
    void freeAgents();
    void removeMoveRequest(int agent);
    void dropMoveRequestAt(int position);
    bool growPathResult(int count);
    bool applyPathResult(int agent);
    void resetCorridorInvalid(int agent, dtRef ref);
    void walkInstalledPath(int agent, const float* endPosition);

    int m_maxAgents;
    int m_agentFreeListHead;
    dtQueryFilter m_defaultFilter;
    dtCrowdAgent* m_agents;
    dtCrowdAgentAnimation* m_agentAnims;
    dtQueryFilter* m_agentFilters;
    dtPathQueue m_pathQueue;
    dtObstacleAvoidanceParams m_avoidanceParams[kCrowdAvoidanceSets];
    dtProximityGrid* m_grid;
    dtRef* m_pathResult;
    int m_maxPathResult;
    std::set<dtRef> m_occupiedOffMeshRefs;
    int* m_activeAgents;
    int* m_activeObstacles;
    int m_activeAgentCount;
    int m_activeObstacleCount;
    int m_maxObstacles;
    int m_obstacleFreeListHead;
    dtCrowdObstacle* m_obstacles;
    dtPathQueryInfo** m_pathQueryInfos;
    int m_pathQueryInfoCount;
    int m_pathQueryInfoCapacity;
    float m_queryExtents[3];
    uint32_t m_pathQueueRequest;
    int* m_moveRequestQueue;
    int m_moveRequestQueueSize;
    dtNavMeshQuery* m_navQuery;
    const dtNavMesh* m_navMesh;
    const HeightMeshQuery* m_heightMeshQuery;
};
