/*
 * Keeps a crowd's agents and obstacles in slot arrays addressed by index, and manages the path,
 * filter and query objects they need. Free slots form a linked list inside the records: adding
 * takes the head slot and removing pushes the slot back. Growth copies the arrays to larger ones,
 * so handles survive but pointers into the arrays do not. The active lists name the used slots in
 * ascending order, and a proximity index counts through the active agents first and the active
 * obstacles after them. Because init begins with a purge that drops the queries, setNavMesh has to
 * come after it, and addAgent fails until then.
 */
#include "Runtime/AI/Internal/Crowd/Crowd.h"

#include "Runtime/AI/Internal/Crowd/ProximityGrid.h"
#include "Runtime/AI/Internal/HeightMesh/HeightMeshQuery.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshAlloc.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"
#include "Runtime/AI/Internal/Obstacles/HullAvoidance.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

// Shared by all crowds in the process. After AllocateStaticQueries the entries are either all set
// or all null.
dtNavMeshQuery* gMTNavMeshQuery[kCrowdMaxJobs] = {};

namespace
{
    // The crowd whose mesh the job queries were made for; another crowd's
    // purge leaves them alone.
    const dtCrowd* sJobQueryOwner = nullptr;
}

namespace
{
    const int kJobQueryNodes = 500;
    // Limits m_navQuery only; the path queue gets the caller's maxNodes as it is. With maxNodes
    // 2048 the queue is given 2048 and m_navQuery 512.
    const int kCrowdQueryMaxNodes = 512;
    const int kGridItemsPerSlot = 8;

    // Each new array, or null; freed together when any failed.
    template<class T>
    T* AllocSlots(int count)
    {
        // No constructor runs here, so callers must construct or fill each slot before using it.
        return (T*)dtAllocArray((size_t)count, sizeof(T));
    }

    // Agent records are moved bytewise: corridors and boundaries hold no
    // pointers into themselves.
    void RelocateRecords(void* to, const void* from, size_t bytes)
    {
        // On the first growth the source is null and the size 0, and memcpy must not be given a
        // null pointer even for zero bytes.
        if (bytes > 0)
            std::memcpy(to, from, bytes);
    }

    float Infinity()
    {
        return std::numeric_limits<float>::infinity();
    }
}

// Capacities run 0, 1, 2, 4, 8 and so on. The test comes before the doubling so that it cannot
// overflow: 1073741822 gives 2147483644, while 1073741823 and above give 2147483647.
int dtCrowdGrowCapacity(int capacity)
{
    if (capacity >= std::numeric_limits<int32_t>::max() / 2)
        return std::numeric_limits<int32_t>::max();
    return std::max(2 * capacity, 1);
}

bool AllocateStaticQueries(const dtNavMesh* mesh)
{
    // The loop below overwrites the pointers, so the previous set has to be released first or it
    // would leak.
    FreeStaticQueries();
    bool ok = true;
    for (dtNavMeshQuery*& query : gMTNavMeshQuery)
    {
        query = dtAllocNavMeshQuery(mesh, kJobQueryNodes);
        // Once false, ok stays false, but the loop goes on so that each entry holds either a new
        // query or null when the set is freed.
        ok = ok && query != nullptr;
    }
    if (!ok)
        FreeStaticQueries();
    return ok;
}

void FreeStaticQueries()
{
    for (dtNavMeshQuery*& query : gMTNavMeshQuery)
    {
        dtFreeNavMeshQuery(query);
        // Clearing the pointer makes a second call harmless; AllocateStaticQueries depends on this
        // because it starts by freeing.
        query = nullptr;
    }
}

// For an agent at (0,0,0) with corners (3,0,0) and (3,0,4), the last one flagged as the end, the
// result is 3 + 4 = 7.
float CalculateKnownPathLength(const dtCrowdAgent& agent)
{
    if (agent.cornerCount > 0)
    {
        // Without the end flag the path goes on past the last known corner, so a sum would come
        // out too short.
        if ((agent.cornerFlags[agent.cornerCount - 1] & kStraightPathEnd) == 0)
            return Infinity();
        float length = dtVdist(agent.position, agent.cornerPositions[0]);
        for (int i = 1; i < agent.cornerCount; ++i)
            length += dtVdist(agent.cornerPositions[i - 1], agent.cornerPositions[i]);
        return length;
    }
    // Inside a single polygon the straight line to the target is the whole path. With more
    // polygons and no corners the length is not known.
    if (agent.corridor.getPathCount() == 1)
        return dtVdist(agent.position, agent.corridor.getTarget());
    return Infinity();
}

dtCrowd::dtCrowd()
    : avoidancePredictionTime(2.0F), pathfindingIterationsPerFrame(100), collectPathQueryInfo(false), m_maxAgents(0),
      m_agentFreeListHead(0), m_agents(nullptr), m_agentAnims(nullptr), m_agentFilters(nullptr), m_avoidanceParams{},
      m_grid(nullptr), m_pathResult(nullptr), m_maxPathResult(0), m_activeAgents(nullptr), m_activeObstacles(nullptr),
      m_activeAgentCount(0), m_activeObstacleCount(0), m_maxObstacles(0), m_obstacleFreeListHead(0), m_obstacles(nullptr),
      m_pathQueryInfos(nullptr), m_pathQueryInfoCount(0), m_pathQueryInfoCapacity(0), m_queryExtents{0, 0, 0},
      m_pathQueueRequest(0), m_moveRequestQueue(nullptr), m_moveRequestQueueSize(0), m_navQuery(nullptr),
      m_navMesh(nullptr), m_heightMeshQuery(nullptr)
{
}

dtCrowd::~dtCrowd()
{
    purge();
    m_occupiedOffMeshRefs.clear();
}

// Runs the destructor on free slots too, because ReserveAgents constructs every slot. It reads
// m_maxAgents, so purge may zero that count only afterwards.
void dtCrowd::freeAgents()
{
    for (int i = 0; i < m_maxAgents; ++i)
        m_agents[i].~dtCrowdAgent();
    dtFree(m_agents);
    m_agents = nullptr;
}

// Returns the crowd to its empty state and nulls each pointer it frees, so it can run repeatedly:
// init calls it first and the destructor calls it last. The mesh and the height query are not
// freed, as the crowd does not own them.
void dtCrowd::purge()
{
    freeAgents();
    dtFree(m_agentAnims);
    dtFree(m_agentFilters);
    dtFree(m_activeAgents);
    dtFree(m_moveRequestQueue);
    m_agentAnims = nullptr;
    m_agentFilters = nullptr;
    m_activeAgents = nullptr;
    m_moveRequestQueue = nullptr;
    m_maxAgents = 0;
    m_agentFreeListHead = 0;
    m_activeAgentCount = 0;
    m_moveRequestQueueSize = 0;

    dtFree(m_obstacles);
    dtFree(m_activeObstacles);
    m_obstacles = nullptr;
    m_activeObstacles = nullptr;
    m_maxObstacles = 0;
    m_obstacleFreeListHead = 0;
    m_activeObstacleCount = 0;

    dtFreeProximityGrid(m_grid);
    m_grid = nullptr;
    dtFreeNavMeshQuery(m_navQuery);
    m_navQuery = nullptr;
    dtFree(m_pathResult);
    m_pathResult = nullptr;
    m_maxPathResult = 0;

    // The crowd owns each record as well as the list, so the records go before the array that
    // points to them.
    for (int i = 0; i < m_pathQueryInfoCount; ++i)
        dtFreePathQueryInfo(m_pathQueryInfos[i]);
    dtFree(m_pathQueryInfos);
    m_pathQueryInfos = nullptr;
    m_pathQueryInfoCount = 0;
    m_pathQueryInfoCapacity = 0;

    m_pathQueue.clear();
    m_pathQueueRequest = 0;
    // The job queries are shared, so only the crowd that last set them up may free them; otherwise
    // purging one crowd would take them from another.
    if (sJobQueryOwner == this)
    {
        FreeStaticQueries();
        sJobQueryOwner = nullptr;
    }
}

// The capacity must be at least 1: after the purge there are zero slots, and ReserveAgents returns
// false for a capacity that is not above the current one. Agents and obstacles start with the same
// number of slots.
bool dtCrowd::init(int capacity)
{
    purge();
    // All the sets start out equal; setObstacleAvoidanceParams replaces them one at a time.
    for (dtObstacleAvoidanceParams& params : m_avoidanceParams)
    {
        params.desiredVelocityBias = 0.7F;
        params.desiredVelocityWeight = 0.2F;
        params.currentVelocityWeight = 0.1F;
        params.impactTimeWeight = 2.0F;
        params.sampleDirections = 7;
        params.sampleRings = 3;
        params.refineIterations = 3;
    }
    // Drops any area costs that UpdateFilterCost had put into the default, so agents added later
    // start from plain costs.
    m_defaultFilter = dtQueryFilter();
    if (!ReserveAgents(capacity) || !ReserveObstacles(capacity))
        return false;
    m_pathResult = AllocSlots<dtRef>(kCrowdPathGranularity);
    if (m_pathResult == nullptr)
        return false;
    m_maxPathResult = kCrowdPathGranularity;
    return true;
}

// Mesh and height query are kept as plain pointers, so both must outlive their use by the crowd.
// The height query may be null; positions then keep the height the mesh gives them.
bool dtCrowd::setNavMesh(const dtNavMesh* mesh, const HeightMeshQuery* heightQuery, float scale, int maxNodes)
{
    m_navMesh = mesh;
    if (!m_pathQueue.init(kCrowdPathGranularity, maxNodes, mesh))
        return false;
    dtFreeNavMeshQuery(m_navQuery);
    m_navQuery = dtAllocNavMeshQuery(mesh, std::min(maxNodes, kCrowdQueryMaxNodes));
    if (m_navQuery == nullptr)
        return false;
    // Ownership moves before the allocation, which frees whatever set another crowd had made. From
    // here on that crowd's purge no longer touches the queries.
    sJobQueryOwner = this;
    if (!AllocateStaticQueries(mesh))
        return false;
    // Search box for findNearestPoly in addAgent. A scale of 0.5 gives extents of 1.0, 0.75 and
    // 1.0.
    dtVset(m_queryExtents, 2.0F * scale, 1.5F * scale, 2.0F * scale);
    m_heightMeshQuery = heightQuery;
    return true;
}

// Allocates all five arrays before changing any member, so a failure can release the new ones and
// leave the crowd as it was.
bool dtCrowd::ReserveAgents(int capacity)
{
    // When dtCrowdGrowCapacity has reached its limit it returns the current capacity; the false
    // result here then makes addAgent fail instead of using a slot past the end.
    if (capacity <= m_maxAgents)
        return false;
    dtCrowdAgent* agents = AllocSlots<dtCrowdAgent>(capacity);
    dtCrowdAgentAnimation* anims = AllocSlots<dtCrowdAgentAnimation>(capacity);
    dtQueryFilter* filters = AllocSlots<dtQueryFilter>(capacity);
    int* active = AllocSlots<int>(capacity);
    int* requests = AllocSlots<int>(capacity);
    if (agents == nullptr || anims == nullptr || filters == nullptr || active == nullptr || requests == nullptr)
    {
        dtFree(agents);
        dtFree(anims);
        dtFree(filters);
        dtFree(active);
        dtFree(requests);
        return false;
    }

    const size_t old = (size_t)m_maxAgents;
    // All old slots are copied, free ones included, since their free-list links live in the
    // records. The copies take over what the old records own, which is why the old storage is
    // released below without running destructors.
    RelocateRecords(agents, m_agents, old * sizeof(dtCrowdAgent));
    RelocateRecords(anims, m_agentAnims, old * sizeof(dtCrowdAgentAnimation));
    RelocateRecords(filters, m_agentFilters, old * sizeof(dtQueryFilter));
    // Only the used part of the two index lists is copied; the rest holds nothing of meaning.
    RelocateRecords(active, m_activeAgents, (size_t)m_activeAgentCount * sizeof(int));
    RelocateRecords(requests, m_moveRequestQueue, (size_t)m_moveRequestQueueSize * sizeof(int));
    for (int i = m_maxAgents; i < capacity; ++i)
    {
        std::memset((void*)&agents[i], 0, sizeof(dtCrowdAgent));
        dtCrowdAgent* agent = new (&agents[i]) dtCrowdAgent();
        agent->flags = 0;
        // Links each free slot to the next. The last one holds the capacity itself, which marks
        // the end of the list. Growing from 2 to 4 links slot 2 to 3 and slot 3 to 4.
        agent->neighbourCount = i + 1;
        std::memset(&anims[i], 0, sizeof(dtCrowdAgentAnimation));
        new (&filters[i]) dtQueryFilter();
    }
    // The old free list ends at the old capacity, the first new slot, so it
    // runs on into the new slots and its head stays.
    dtFree(m_agents);
    dtFree(m_agentAnims);
    dtFree(m_agentFilters);
    dtFree(m_activeAgents);
    dtFree(m_moveRequestQueue);
    m_agents = agents;
    m_agentAnims = anims;
    m_agentFilters = filters;
    m_activeAgents = active;
    m_moveRequestQueue = requests;
    m_maxAgents = capacity;
    // Has to follow the update of m_maxAgents, from which the grid's size is worked out.
    ResizeProximityGrid();
    return true;
}

bool dtCrowd::ReserveObstacles(int capacity)
{
    if (capacity <= m_maxObstacles)
        return true;
    // Obstacles are plain data, so zeroing and bytewise copies are enough and no constructors or
    // destructors are involved.
    dtCrowdObstacle* obstacles = AllocSlots<dtCrowdObstacle>(capacity);
    int* active = AllocSlots<int>(capacity);
    if (obstacles == nullptr || active == nullptr)
    {
        dtFree(obstacles);
        dtFree(active);
        return false;
    }
    RelocateRecords(obstacles, m_obstacles, (size_t)m_maxObstacles * sizeof(dtCrowdObstacle));
    RelocateRecords(active, m_activeObstacles, (size_t)m_activeObstacleCount * sizeof(int));
    for (int i = m_maxObstacles; i < capacity; ++i)
    {
        std::memset(&obstacles[i], 0, sizeof(dtCrowdObstacle));
        // The shape doubles as the in-use mark: a slot with no shape is free and is left out of
        // the active list.
        obstacles[i].shape = kObstacleShapeNone;
        obstacles[i].nextFree = i + 1;
    }
    dtFree(m_obstacles);
    dtFree(m_activeObstacles);
    m_obstacles = obstacles;
    m_activeObstacles = active;
    m_maxObstacles = capacity;
    ResizeProximityGrid();
    return true;
}

// Builds the new grid completely before dropping the old one, so a failure keeps the old grid in
// use. The new grid starts unfilled until UpdateProximityGrid runs.
void dtCrowd::ResizeProximityGrid()
{
    // Computed in 64 bits because two large slot counts times 8 can exceed an int; the result is
    // then capped at the grid's own maximum. For 100 agents and 100 obstacles it is 1600.
    const int64_t items = ((int64_t)m_maxObstacles + m_maxAgents) * kGridItemsPerSlot;
    dtProximityGrid* grid = dtAllocProximityGrid();
    if (grid == nullptr)
        return;
    if (!grid->init((int)std::min<int64_t>(items, dtProximityGrid::kMaxItems)))
    {
        dtFreeProximityGrid(grid);
        return;
    }
    dtFreeProximityGrid(m_grid);
    m_grid = grid;
}

// Checks the range only. The slot of a removed agent passes as well, so code that needs a live
// agent must also test kAgentActive, as removeAgent does.
bool dtCrowd::validAgent(const dtCrowdHandle& handle) const
{
    return handle.index >= 0 && handle.index < m_maxAgents;
}

bool dtCrowd::validObstacle(const dtCrowdHandle& handle) const
{
    return handle.index >= 0 && handle.index < m_maxObstacles;
}

bool dtCrowd::addAgent(dtCrowdHandle& out, const float* position, const dtCrowdAgentParams* params)
{
    // Cleared first, so every failure below leaves the caller with an invalid handle.
    out = dtCrowdHandle();
    if (m_navQuery == nullptr)
        return false;
    // Worked on as a local copy and stored in the slot only after the last step that can fail.
    dtQueryFilter filter = m_defaultFilter;
    filter.setIncludeFlags(params->areaMask);
    dtRef ref = 0;
    float nearest[3];
    m_navQuery->findNearestPoly(position, m_queryExtents, &filter, &ref, nearest);
    // A zero reference means no polygon within the search box that this agent's area mask allows.
    if (ref == 0)
        return false;
    if (m_heightMeshQuery != nullptr)
        m_heightMeshQuery->SetPositionHeight(nearest);
    // A head at or past m_maxAgents means that no slot is free. Growth makes the first new slot
    // the one the head already names.
    if (m_agentFreeListHead >= m_maxAgents && !ReserveAgents(dtCrowdGrowCapacity(m_maxAgents)))
        return false;
    if (m_navMesh == nullptr)
        return false;

    const int index = m_agentFreeListHead;
    dtCrowdAgent& agent = m_agents[index];
    // Done before the slot leaves the free list, so a failure here needs nothing undone and the
    // slot stays available.
    if (!agent.corridor.init(m_navMesh, kCrowdPathGranularity))
        return false;
    m_agentFilters[index] = filter;
    // While the slot is free this field holds the next free index, so it must be read before it is
    // reset to a neighbour count below.
    m_agentFreeListHead = agent.neighbourCount;
    out = dtCrowdHandle(index);

    agent.corridor.reset(ref, nearest);
    agent.boundary.reset();
    agent.params = *params;
    agent.neighbourCount = 0;
    agent.cornerCount = 0;
    dtVcopy(agent.position, nearest);
    agent.topologyOptimizationTime = 0.0F;
    agent.desiredSpeed = 0.0F;
    dtVset(agent.displacement, 0, 0, 0);
    dtVset(agent.desiredVelocity, 0, 0, 0);
    dtVset(agent.velocity, 0, 0, 0);
    dtVset(agent.plannedVelocity, 0, 0, 0);
    dtVset(agent.achievedVelocity, 0, 0, 0);
    // A negative value means unknown and makes CalculateRemainingPath work the distance out.
    agent.remainingDistance = -1.0F;
    agent.state = kAgentStateIdle;
    agent.flags = kAgentActive;
    agent.targetRef = 0;
    agent.targetState = kTargetNone;
    dtVcopy(agent.targetPosition, nearest);
    return true;
}

// Clears the handle in every case, and takes the agent's index out of everything that could still
// refer to it, because the next addAgent reuses this slot.
void dtCrowd::removeAgent(dtCrowdHandle& handle)
{
    // An inactive slot is already on the free list. Pushing it a second time would make the list
    // circular and give one slot to two agents.
    if (!validAgent(handle) || (m_agents[handle.index].flags & kAgentActive) == 0)
    {
        handle = dtCrowdHandle();
        return;
    }
    const int index = handle.index;
    dtCrowdAgent& agent = m_agents[index];
    dtCrowdAgentAnimation& anim = m_agentAnims[index];
    // Gives up the off-mesh connection being crossed; left in the set, it would count as occupied
    // for good.
    if (anim.polyRef != 0)
    {
        m_occupiedOffMeshRefs.erase(anim.polyRef);
        anim.polyRef = 0;
        agent.state = kAgentStateWalking;
        agent.remainingDistance = -1.0F;
    }
    agent.flags = 0;
    agent.corridor.freePath();
    // With the head at 5, removing agent 2 links slot 2 to 5 and moves the head to 2.
    agent.neighbourCount = m_agentFreeListHead;
    m_agentFreeListHead = index;

    if (agent.targetState != kTargetNone)
    {
        int* end = m_moveRequestQueue + m_moveRequestQueueSize;
        int* found = std::find(m_moveRequestQueue, end, index);
        if (found != end)
        {
            // Closes the gap and keeps the order of the remaining requests: taking 7 out of 4, 7,
            // 9 leaves 4, 9.
            std::copy(found + 1, end, found);
            --m_moveRequestQueueSize;
        }
        // The crowd has a single path queue, and in this state it is busy with this agent's
        // search. Clearing it keeps the result from reaching a later agent in the same slot.
        if (agent.targetState == kTargetWaitingForPath)
        {
            m_pathQueue.clear();
            m_pathQueueRequest = 0;
        }
    }
    agent.targetState = kTargetNone;
    for (int i = 0; i < m_pathQueryInfoCount; ++i)
    {
        const dtPathQueryRecord* record = m_pathQueryInfos[i]->getRecord();
        // Records are matched by slot index, so an old one would otherwise be taken for the next
        // agent's.
        if (record != nullptr && record->agentIdx == index)
            m_pathQueryInfos[i]->purge();
    }
    handle = dtCrowdHandle();
}

void dtCrowd::updateAgentParameters(const dtCrowdHandle& handle, const dtCrowdAgentParams* params)
{
    if (!validAgent(handle))
        return;
    m_agents[handle.index].params = *params;
    dtQueryFilter& filter = m_agentFilters[handle.index];
    // Only a changed mask can alter which polygons are allowed; other parameters leave the path
    // valid.
    if (filter.getIncludeFlags() != params->areaMask)
    {
        filter.setIncludeFlags(params->areaMask);
        markPathStale(handle.index);
    }
}

// The costs array must hold count values; those beyond kMaxAreas are ignored. The path is not
// marked stale here, as it is in updateAgentFilterCost.
void dtCrowd::initializeAgentFilter(const dtCrowdHandle& handle, const float* costs, int count)
{
    if (!validAgent(handle) || count < 1)
        return;
    dtQueryFilter& filter = m_agentFilters[handle.index];
    for (int area = 0; area < std::min(count, kMaxAreas); ++area)
        filter.setAreaCost(area, costs[area]);
}

void dtCrowd::markPathStale(int agentIndex)
{
    if (agentIndex < 0 || agentIndex >= m_maxAgents)
        return;
    dtCrowdAgent& agent = m_agents[agentIndex];
    // A complete corridor of one polygon without corners has no route that a filter change could
    // alter, so it is not marked.
    if (agent.cornerCount > 0 || agent.corridor.getPathCount() >= 2 || agent.corridor.isPathPartial())
        agent.corridor.SetPathStale(true);
    // A search already under way began with the old filter, so its result has to count as stale
    // too.
    if (agent.targetState == kTargetWaitingForPath)
        m_pathQueue.setStaleInProgress(m_pathQueueRequest);
}

void dtCrowd::updateAgentFilterCost(int agentIndex, int area, float cost)
{
    if (agentIndex < 0 || agentIndex >= m_maxAgents || area < 0 || area >= kMaxAreas)
        return;
    dtQueryFilter& filter = m_agentFilters[agentIndex];
    const float old = filter.getAreaCost(area);
    filter.setAreaCost(area, cost);
    // Setting the same cost again keeps the path, which avoids needless repathing.
    if (!(old == cost))
        markPathStale(agentIndex);
}

void dtCrowd::UpdateFilterCost(int area, float cost)
{
    if (area < 0 || area >= kMaxAreas)
        return;
    // Agents added later copy this default, so free slots need no update in the loop below.
    m_defaultFilter.setAreaCost(area, cost);
    for (int i = 0; i < m_maxAgents; ++i)
        if ((m_agents[i].flags & kAgentActive) != 0)
            updateAgentFilterCost(i, area, cost);
}

void dtCrowd::updateAgentPosition(const dtCrowdHandle& handle, const float* position)
{
    if (!validAgent(handle))
        return;
    dtCrowdAgent& agent = m_agents[handle.index];
    dtVcopy(agent.position, position);
    agent.remainingDistance = -1.0F;
    // Outside the idle state only the position is set, and the corridor keeps its route. An idle
    // agent has no route to protect, so its corridor is moved along and cut down to one polygon.
    if (agent.state != kAgentStateIdle || m_navQuery == nullptr)
        return;
    agent.corridor.movePosition(position, m_navQuery, &m_agentFilters[handle.index]);
    // Copied out first, since reset rewrites the corridor whose position is being passed to it.
    const float moved[3] = {agent.corridor.getPos()[0], agent.corridor.getPos()[1], agent.corridor.getPos()[2]};
    agent.corridor.reset(agent.corridor.getFirstPoly(), moved);
    // Takes the position the corridor reached, which can differ from the requested one when the
    // mesh or the filter stops the move.
    dtVcopy(agent.position, agent.corridor.getPos());
    agent.cornerCount = 0;
}

void dtCrowd::moveAgent(const dtCrowdHandle& handle, const float* position)
{
    if (!validAgent(handle) || m_navQuery == nullptr)
        return;
    dtCrowdAgent& agent = m_agents[handle.index];
    // The corridor decides how far the move gets under the agent's filter; the agent is then
    // placed there, not at the requested point. Height is corrected afterwards on the agent's
    // position only.
    agent.corridor.movePosition(position, m_navQuery, &m_agentFilters[handle.index]);
    dtVcopy(agent.position, agent.corridor.getPos());
    if (m_heightMeshQuery != nullptr)
        m_heightMeshQuery->SetPositionHeight(agent.position);
    agent.remainingDistance = -1.0F;
}

void dtCrowd::updateAgentVelocity(const dtCrowdHandle& handle, const float* velocity)
{
    if (validAgent(handle))
        dtVcopy(m_agents[handle.index].velocity, velocity);
}

void dtCrowd::stopExplicit(const dtCrowdHandle& handle, bool stop)
{
    if (!validAgent(handle))
        return;
    uint8_t& flags = m_agents[handle.index].flags;
    // Changes just the stopped bit: flags of 1 become 9 on stop and 1 again on release.
    flags = stop ? (uint8_t)(flags | kAgentStopped) : (uint8_t)(flags & ~kAgentStopped);
}

// The pointer is good only until the agent array grows, which addAgent can cause. Keep the handle
// and fetch the pointer again.
dtCrowdAgent* dtCrowd::getAgent(const dtCrowdHandle& handle)
{
    return validAgent(handle) ? &m_agents[handle.index] : nullptr;
}

const dtCrowdAgent* dtCrowd::getAgent(const dtCrowdHandle& handle) const
{
    return validAgent(handle) ? &m_agents[handle.index] : nullptr;
}

const dtQueryFilter* dtCrowd::getAgentFilter(int agent) const
{
    return agent >= 0 && agent < m_maxAgents ? &m_agentFilters[agent] : nullptr;
}

dtCrowdAgentAnimation* dtCrowd::getAgentAnimation(const dtCrowdHandle& handle)
{
    return validAgent(handle) ? &m_agentAnims[handle.index] : nullptr;
}

// Writes the reference only. The set of occupied connections is kept separately through OccupyRef
// and completeOffMeshLink.
void dtCrowd::setAgentAnimationPolyRef(const dtCrowdHandle& handle, dtRef ref)
{
    if (validAgent(handle))
        m_agentAnims[handle.index].polyRef = ref;
}

// A corridor of one polygon without corners does not count as a path, while crossing an off-mesh
// connection does.
bool dtCrowd::hasPath(int agentIndex) const
{
    if (agentIndex < 0 || agentIndex >= m_maxAgents)
        return false;
    const dtCrowdAgent& agent = m_agents[agentIndex];
    if (agent.cornerCount > 0 || agent.corridor.getPathCount() > 1)
        return true;
    return m_agentAnims[agentIndex].polyRef != 0;
}

void dtCrowd::getMoveTarget(const dtCrowdHandle& handle, float* out) const
{
    if (!validAgent(handle))
        return;
    const dtCrowdAgent& agent = m_agents[handle.index];
    // While a request is pending the corridor still ends at the earlier goal, so the requested
    // point is reported instead.
    dtVcopy(out, (agent.flags & kAgentRequestPending) != 0 ? agent.targetNearestPosition : agent.corridor.getTarget());
}

void dtCrowd::getSteerTarget(const dtCrowdHandle& handle, float* out) const
{
    if (!validAgent(handle))
        return;
    const dtCrowdAgent& agent = m_agents[handle.index];
    const dtCrowdAgentAnimation& anim = m_agentAnims[handle.index];
    // Crossing a connection comes first, since the agent then heads for its far end whatever the
    // corners say. Without corners the corridor's target stands in.
    if (anim.polyRef != 0)
        dtVcopy(out, anim.endPosition);
    else if (agent.cornerCount == 0)
        dtVcopy(out, agent.corridor.getTarget());
    else
        dtVcopy(out, agent.cornerPositions[0]);
}

// Not const: when the distance is unknown it refills the agent's corners from the corridor before
// measuring.
float dtCrowd::CalculateRemainingPath(const dtCrowdHandle& handle)
{
    if (!validAgent(handle))
        return Infinity();
    dtCrowdAgent& agent = m_agents[handle.index];
    // Infinity passes this test as well, so a distance already known to be beyond the corners is
    // not worked out again.
    if (agent.remainingDistance >= 0.0F)
        return agent.remainingDistance;
    if (m_agentAnims[handle.index].polyRef != 0)
        return Infinity();
    // Old corners would be measured as if current when there is no query to replace them.
    agent.cornerCount = 0;
    if (m_navQuery != nullptr)
        agent.corridor.findCorners(&agent.cornerPositions[0][0], agent.cornerFlags, agent.cornerPolys, &agent.cornerCount,
                                   kCrowdMaxCorners, m_navQuery);
    return CalculateKnownPathLength(agent);
}

int dtCrowd::getAgentNeighbours(const dtCrowdHandle& handle, dtCrowdHandle* out, int maxCount) const
{
    if (!validAgent(handle))
        return 0;
    const dtCrowdAgent& agent = m_agents[handle.index];
    // In a free slot neighbourCount is a free-list link and can be far larger than the array, for
    // example 41 in slot 40, so it is limited to the array size.
    const int count = std::min(maxCount, std::min(agent.neighbourCount, kCrowdMaxNeighbours));
    int n = 0;
    for (int i = 0; i < count; ++i)
        if (agent.neighbours[i].index < m_activeAgentCount)
            out[n++] = dtCrowdHandle(agent.neighbours[i].index);
    return n;
}

const dtCrowdAgent* dtCrowd::getAgentFromProximityIndex(int index) const
{
    // Goes through two levels: with active agents 0, 3 and 5, proximity index 1 is slot 3.
    return index >= 0 && index < m_activeAgentCount ? &m_agents[m_activeAgents[index]] : nullptr;
}

const dtCrowdObstacle* dtCrowd::getObstacleFromProximityIndex(int index) const
{
    // Obstacles follow the agents: with 3 active agents, proximity index 4 gives k = 1, the second
    // active obstacle.
    const int k = index - m_activeAgentCount;
    return index >= 0 && k >= 0 && k < m_activeObstacleCount ? &m_obstacles[m_activeObstacles[k]] : nullptr;
}

// The list has as many entries as there are slots, so it cannot overflow. An agent added since the
// last rebuild is not in it yet.
void dtCrowd::UpdateActiveAgentIDs()
{
    m_activeAgentCount = 0;
    for (int i = 0; i < m_maxAgents; ++i)
        if ((m_agents[i].flags & kAgentActive) != 0)
            m_activeAgents[m_activeAgentCount++] = i;
}

void dtCrowd::UpdateActiveObstacleIDs()
{
    m_activeObstacleCount = 0;
    for (int i = 0; i < m_maxObstacles; ++i)
        if (m_obstacles[i].shape != kObstacleShapeNone)
            m_activeObstacles[m_activeObstacleCount++] = i;
}

bool dtCrowd::AddObstacle(dtCrowdHandle& out)
{
    out = dtCrowdHandle();
    if (m_obstacleFreeListHead >= m_maxObstacles && !ReserveObstacles(dtCrowdGrowCapacity(m_maxObstacles)))
        return false;
    const int index = m_obstacleFreeListHead;
    dtCrowdObstacle& obstacle = m_obstacles[index];
    // Must be read before the memset below wipes the link.
    m_obstacleFreeListHead = obstacle.nextFree;
    std::memset(&obstacle, 0, sizeof(obstacle));
    // Marks the slot as used at once. Until a shape is set, the obstacle is a cylinder with zero
    // extents at the origin.
    obstacle.shape = kObstacleShapeCylinder;
    out = dtCrowdHandle(index);
    return true;
}

void dtCrowd::RemoveObstacle(dtCrowdHandle& handle)
{
    // The shape test keeps a slot that is already free from being pushed onto the list twice.
    if (validObstacle(handle) && m_obstacles[handle.index].shape != kObstacleShapeNone)
    {
        dtCrowdObstacle& obstacle = m_obstacles[handle.index];
        obstacle.shape = kObstacleShapeNone;
        obstacle.nextFree = m_obstacleFreeListHead;
        m_obstacleFreeListHead = handle.index;
    }
    handle = dtCrowdHandle();
}

void dtCrowd::SetObstaclePositionAndVelocity(const dtCrowdHandle& handle, const float* center, const float* velocity)
{
    if (!validObstacle(handle))
        return;
    dtVcopy(m_obstacles[handle.index].position, center);
    dtVcopy(m_obstacles[handle.index].velocity, velocity);
}

// Shared by the cylinder and box setters. A null result tells them to skip the world extents,
// which depend on the extents and axes and so are recomputed with each change of shape.
dtCrowdObstacle* dtCrowd::setObstacleShape(const dtCrowdHandle& handle, int32_t shape, const float* extents,
                                           const float* xAxis, const float* yAxis, const float* zAxis)
{
    if (!validObstacle(handle))
        return nullptr;
    dtCrowdObstacle& obstacle = m_obstacles[handle.index];
    obstacle.shape = shape;
    dtVcopy(obstacle.extents, extents);
    dtVcopy(obstacle.xAxis, xAxis);
    dtVcopy(obstacle.yAxis, yAxis);
    dtVcopy(obstacle.zAxis, zAxis);
    return &obstacle;
}

void dtCrowd::SetObstacleCylinder(const dtCrowdHandle& handle, const float* extents, const float* xAxis, const float* yAxis,
                                  const float* zAxis)
{
    if (dtCrowdObstacle* obstacle = setObstacleShape(handle, kObstacleShapeCylinder, extents, xAxis, yAxis, zAxis))
        CalcCapsuleWorldExtents(obstacle->worldExtents, extents, xAxis, yAxis);
}

void dtCrowd::SetObstacleBox(const dtCrowdHandle& handle, const float* extents, const float* xAxis, const float* yAxis,
                             const float* zAxis)
{
    if (dtCrowdObstacle* obstacle = setObstacleShape(handle, kObstacleShapeBox, extents, xAxis, yAxis, zAxis))
        CalcBoxWorldExtents(obstacle->worldExtents, extents, xAxis, yAxis, zAxis);
}

const dtCrowdObstacle* dtCrowd::GetObstacle(const dtCrowdHandle& handle) const
{
    return validObstacle(handle) ? &m_obstacles[handle.index] : nullptr;
}

void dtCrowd::completeOffMeshLink(int agentIndex, bool teleport)
{
    if (agentIndex < 0 || agentIndex >= m_maxAgents)
        return;
    dtCrowdAgentAnimation& anim = m_agentAnims[agentIndex];
    // A second call for the same crossing ends here, as the first one cleared the reference.
    if (anim.polyRef == 0)
        return;
    dtCrowdAgent& agent = m_agents[agentIndex];
    // The reference is needed to release the connection, so it is cleared only afterwards.
    m_occupiedOffMeshRefs.erase(anim.polyRef);
    anim.polyRef = 0;
    agent.state = kAgentStateWalking;
    agent.remainingDistance = -1.0F;
    if (teleport)
        dtVcopy(agent.position, anim.endPosition);
}

void dtCrowd::setObstacleAvoidanceParams(int index, const dtObstacleAvoidanceParams* params)
{
    if (index >= 0 && index < kCrowdAvoidanceSets)
        m_avoidanceParams[index] = *params;
}

const dtObstacleAvoidanceParams* dtCrowd::getObstacleAvoidanceParams(int index) const
{
    return index >= 0 && index < kCrowdAvoidanceSets ? &m_avoidanceParams[index] : nullptr;
}

// Takes ownership of the record. The search goes by agent index, which is stamped on the new
// record first so that later calls can find it.
bool dtCrowd::StorePathQueryInfo(int agent, dtPathQueryInfo* info)
{
    if (info == nullptr)
        return false;
    info->setAgentIdx(agent);
    for (int i = 0; i < m_pathQueryInfoCount; ++i)
    {
        const dtPathQueryRecord* record = m_pathQueryInfos[i]->getRecord();
        if (record != nullptr && record->agentIdx == agent)
        {
            dtFreePathQueryInfo(m_pathQueryInfos[i]);
            m_pathQueryInfos[i] = info;
            return true;
        }
    }
    if (m_pathQueryInfoCount == m_pathQueryInfoCapacity)
    {
        const int grown = dtCrowdGrowCapacity(m_pathQueryInfoCapacity);
        // Growth fails when the capacity can rise no further. The result is held in a local so
        // that a failed reallocation does not lose the existing list.
        dtPathQueryInfo** list = grown > m_pathQueryInfoCapacity
                                     ? (dtPathQueryInfo**)dtReallocArray(m_pathQueryInfos, (size_t)grown, sizeof(dtPathQueryInfo*))
                                     : nullptr;
        if (list == nullptr)
        {
            dtFreePathQueryInfo(info);
            return false;
        }
        m_pathQueryInfos = list;
        m_pathQueryInfoCapacity = grown;
    }
    m_pathQueryInfos[m_pathQueryInfoCount++] = info;
    return true;
}
