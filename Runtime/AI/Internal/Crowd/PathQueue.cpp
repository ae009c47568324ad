/*
 * Computes one path at a time, spread over several updates, and holds the result for whoever
 * asked. request stores the inputs and hands out an id, update starts and advances the search and
 * copies the path into m_path, and getPathResult delivers it and frees the slot. m_request is 0
 * while the slot is free, and m_status 0 means that a held request has not started. Later calls
 * must present the matching id, so a dropped request is answered with a failure or an empty path.
 * If asked to, the queue also snapshots the query's nodes through dtPathQueryInfo.
 */
#include "Runtime/AI/Internal/Crowd/PathQueue.h"

#include "Runtime/AI/Internal/NavMesh/NavMeshAlloc.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"

#include <algorithm>
#include <cstring>
#include <new>

void dtPathQueryInfo::purge()
{
    if (m_record == nullptr)
        return;
    dtFree(m_record->parents);
    dtFree(m_record->positions);
    dtFree(m_record);
    m_record = nullptr;
}

void dtPathQueryInfo::setAgentIdx(int agentIdx)
{
    if (m_record != nullptr)
        m_record->agentIdx = agentIdx;
}

// The record starts zeroed, and nodeCount is set only once both arrays exist. A nonzero count
// therefore guarantees that parents and positions can be read.
dtPathQueryRecord* dtPathQueryInfo::allocRecord(int nodeCount)
{
    dtPathQueryRecord* record = (dtPathQueryRecord*)dtAlloc((int)sizeof(dtPathQueryRecord));
    if (record == nullptr)
        return nullptr;
    std::memset(record, 0, sizeof(*record));
    if (nodeCount > 0)
    {
        record->parents = (int*)dtAllocArray((size_t)nodeCount, sizeof(int));
        record->positions = (float*)dtAllocArray((size_t)nodeCount, 3 * sizeof(float));
        if (record->parents == nullptr || record->positions == nullptr)
        {
            // Out of memory: the record keeps its end points but no nodes.
            dtFree(record->parents);
            dtFree(record->positions);
            record->parents = nullptr;
            record->positions = nullptr;
            return record;
        }
        record->nodeCount = nodeCount;
    }
    return record;
}

// Rebuilds the record from the query's node pool but keeps the agent index. The same bucket walk
// runs three times, to count, to number the nodes and to resolve parents, and k agrees between the
// walks only while their order is identical. Numbering comes first because a parent may be listed
// after its child.
void dtPathQueryInfo::set(dtRef startRef, dtRef endRef, const float* startPos, const float* endPos,
                          const dtNavMeshQuery* query)
{
    const int agentIdx = m_record != nullptr ? m_record->agentIdx : 0;
    purge();

    const dtNodePool* pool = query != nullptr ? query->getNodePool() : nullptr;
    int nodeCount = 0;
    if (pool != nullptr)
        for (int b = 0; b < pool->getHashSize(); ++b)
            for (uint16_t i = pool->getFirst(b); i != kNullNodeIndex; i = pool->getNext(i))
                ++nodeCount;

    m_record = allocRecord(nodeCount);
    if (m_record == nullptr)
        return;
    m_record->agentIdx = agentIdx;
    m_record->startRef = startRef;
    m_record->endRef = endRef;
    dtVcopy(m_record->startPos, startPos);
    dtVcopy(m_record->endPos, endPos);
    // Beyond this point nodes were counted, so pool is not null and both arrays exist.
    if (m_record->nodeCount == 0)
        return;

    // Enumeration position of each pool slot, so parents are found at once.
    const int maxNodes = pool->getMaxNodes();
    int* positionOfSlot = (int*)dtAllocArray((size_t)maxNodes, sizeof(int));
    // If this table cannot be allocated the record is still filled, with -1 for every parent.
    if (positionOfSlot != nullptr)
        std::fill(positionOfSlot, positionOfSlot + maxNodes, -1);
    int k = 0;
    for (int b = 0; b < pool->getHashSize(); ++b)
    {
        for (uint16_t i = pool->getFirst(b); i != kNullNodeIndex; i = pool->getNext(i))
        {
            // Slots count from 0, while getNodeAtIdx takes an index that counts from 1.
            const dtNode* node = pool->getNodeAtIdx((uint32_t)i + 1);
            dtVcopy(&m_record->positions[k * 3], node->pos);
            if (positionOfSlot != nullptr)
                positionOfSlot[i] = k;
            ++k;
        }
    }
    k = 0;
    for (int b = 0; b < pool->getHashSize(); ++b)
    {
        for (uint16_t i = pool->getFirst(b); i != kNullNodeIndex; i = pool->getNext(i))
        {
            const uint32_t parent = pool->getNodeAtIdx((uint32_t)i + 1)->parent();
            int position = -1;
            // Parent indexes also count from 1, with 0 for none: parent 5 is slot 4, and
            // positionOfSlot[4] gives its place in the record.
            if (parent != 0 && (int)parent <= maxNodes && positionOfSlot != nullptr)
                position = positionOfSlot[parent - 1];
            m_record->parents[k++] = position;
        }
    }
    dtFree(positionOfSlot);
}

// Copies the arrays themselves, so the source can be purged right afterwards. The agent index is
// set to 0 for the receiver to fill in through setAgentIdx.
void dtPathQueryInfo::copyFrom(dtPathQueryInfo& other)
{
    // In a self-copy the purge below would destroy the source.
    if (&other == this)
        return;
    purge();
    const dtPathQueryRecord* source = other.m_record;
    if (source == nullptr)
        return;
    m_record = allocRecord(source->nodeCount);
    if (m_record == nullptr)
        return;
    m_record->agentIdx = 0;
    m_record->startRef = source->startRef;
    m_record->endRef = source->endRef;
    dtVcopy(m_record->startPos, source->startPos);
    dtVcopy(m_record->endPos, source->endPos);
    // The new record's own count decides, as it is 0 when its arrays could not be allocated even
    // though the source has nodes.
    if (m_record->nodeCount > 0)
    {
        std::memcpy(m_record->parents, source->parents, (size_t)m_record->nodeCount * sizeof(int));
        std::memcpy(m_record->positions, source->positions, (size_t)m_record->nodeCount * 3 * sizeof(float));
    }
}

// The storage comes from dtAlloc and the object from placement new, so release has to go through
// dtFreePathQueryInfo, which runs the destructor and with it frees the record.
dtPathQueryInfo* dtAllocPathQueryInfo()
{
    void* memory = dtAlloc((int)sizeof(dtPathQueryInfo));
    return memory != nullptr ? new (memory) dtPathQueryInfo() : nullptr;
}

void dtFreePathQueryInfo(dtPathQueryInfo* info)
{
    if (info == nullptr)
        return;
    info->~dtPathQueryInfo();
    dtFree(info);
}

dtPathQueue::dtPathQueue()
    : m_request(0), m_startPos{0, 0, 0}, m_endPos{0, 0, 0}, m_startRef(0), m_endRef(0), m_path(nullptr), m_pathSize(0),
      m_pathCapacity(0), m_status(0), m_keepAlive(0), m_stamp(0), m_collectInfo(false), m_nextId(1), m_granularity(0),
      m_query(nullptr)
{
}

dtPathQueue::~dtPathQueue()
{
    purge();
}

// granularity is both the first buffer size and the step for later growth. m_nextId carries on
// across calls, so an id from before does not match the next request.
bool dtPathQueue::init(int granularity, int maxNodes, const dtNavMesh* mesh)
{
    purge();
    m_query = dtAllocNavMeshQuery(mesh, maxNodes);
    if (m_query == nullptr)
        return false;
    m_granularity = granularity;
    m_request = 0;
    m_status = 0;
    if (granularity < 1)
        return false;
    m_path = (dtRef*)dtAllocArray((size_t)granularity, sizeof(dtRef));
    if (m_path == nullptr)
        return false;
    m_pathCapacity = granularity;
    return true;
}

// m_request and m_status stay as they are; clear drops those. Without a query, update does nothing
// until init succeeds in creating one.
void dtPathQueue::purge()
{
    dtFreeNavMeshQuery(m_query);
    m_query = nullptr;
    dtFree(m_path);
    m_path = nullptr;
    m_pathCapacity = 0;
    m_pathSize = 0;
}

// The query and the buffer are kept for reuse. Status 0 makes the next request start its search
// afresh.
void dtPathQueue::clear()
{
    m_request = 0;
    m_status = 0;
}

// Returns 0 if the slot is taken. Positions and filter are stored in members because the search
// reads them in later updates.
uint32_t dtPathQueue::request(dtRef startRef, dtRef endRef, const float* startPos, const float* endPos,
                              const dtQueryFilter* filter, bool collectInfo)
{
    if (m_request != 0)
        return 0;
    m_request = m_nextId;
    // Wraps from the largest value to 1, since 0 stands for no request.
    m_nextId = m_nextId == UINT32_MAX ? 1u : m_nextId + 1;
    dtVcopy(m_startPos, startPos);
    dtVcopy(m_endPos, endPos);
    m_startRef = startRef;
    m_endRef = endRef;
    m_filter = *filter;
    m_collectInfo = collectInfo;
    m_status = 0;
    m_pathSize = 0;
    m_keepAlive = 0;
    m_info.purge();
    return m_request;
}

void dtPathQueue::update(int maxIterations, int* used)
{
    if (used != nullptr)
        *used = 0;
    if (m_request == 0 || m_query == nullptr)
        return;
    if (dtStatusSucceed(m_status) || dtStatusFailed(m_status))
    {
        // Finished but not fetched: kept for two updates, dropped in the third.
        if (m_keepAlive++ >= 2)
        {
            m_request = 0;
            m_status = 0;
        }
        return;
    }

    int left = maxIterations;
    if (m_status == 0)
    {
        m_status = m_query->initSlicedFindPath(m_startRef, m_endRef, m_startPos, m_endPos, &m_filter);
        const dtNavMesh* mesh = m_query->getAttachedNavMesh();
        // The stamp is taken when the search starts, so a mesh change during later slices leaves
        // the path with an outdated stamp.
        m_stamp = mesh != nullptr ? (uint32_t)mesh->timeStamp() : 0u;
    }
    if (dtStatusInProgress(m_status))
    {
        int done = 0;
        m_status = m_query->updateSlicedFindPath(left, &done);
        left -= done;
    }
    if (dtStatusSucceed(m_status))
    {
        // Finalizing overwrites m_status, so detail bits such as a partial result are saved here
        // and merged back below.
        const dtStatusCode detail = m_status & kStatusDetailMask;
        int found = 0;
        m_status = m_query->finalizeSlicedFindPath(&found);
        dtStatusCode cut = 0;
        if (dtStatusSucceed(m_status) && found > m_pathCapacity && m_granularity > 0)
        {
            // Rounds up to whole steps: 300 polygons with granularity 256 need 512 entries.
            const int64_t grown = ((int64_t)found + m_granularity - 1) / m_granularity * m_granularity;
            dtRef* buffer = grown <= INT32_MAX ? (dtRef*)dtReallocArray(m_path, (size_t)grown, sizeof(dtRef)) : nullptr;
            if (buffer != nullptr)
            {
                m_path = buffer;
                m_pathCapacity = (int)grown;
            }
        }
        // A buffer that could not grow holds only the start of the path.
        if (found > m_pathCapacity)
            cut = kStatusBufferTooSmall;
        m_status = m_query->getPath(m_path, &m_pathSize, m_pathCapacity);
        m_status |= detail | (dtStatusSucceed(m_status) ? cut : 0);
        // Recorded now, while the pool still holds the nodes of this search; the next one would
        // replace them.
        if (m_collectInfo)
            m_info.set(m_startRef, m_endRef, m_startPos, m_endPos, m_query);
    }
    if (used != nullptr)
        *used = maxIterations - left;
}

// A request that has not started reports 0, which is neither success nor failure.
dtStatusCode dtPathQueue::getRequestStatus(uint32_t id) const
{
    return id != 0 && id == m_request ? m_status : kStatusFailure;
}

int dtPathQueue::getRequestPathSize(uint32_t id) const
{
    return id != 0 && id == m_request ? m_pathSize : 0;
}

// A corridor that receives stamp 0 counts as stale. A request still waiting needs no mark, since
// update takes a fresh stamp when it starts.
void dtPathQueue::setStaleInProgress(uint32_t id)
{
    if (id != 0 && id == m_request && dtStatusInProgress(m_status))
        m_stamp = 0;
}

// Frees the slot at once, whatever state the search is in, so getRequestStatus has to be checked
// beforehand. The return value is success for a held id plus the detail bits, and does not report
// a failed search. A path longer than maxCount is cut, and pathCount gives the number copied.
dtStatusCode dtPathQueue::getPathResult(uint32_t id, dtRef* path, int* pathCount, float* endPos, uint32_t* stamp,
                                        dtPathQueryInfo* info, int maxCount)
{
    if (id == 0 || id != m_request)
        return kStatusFailure;
    const dtStatusCode status = m_status;
    m_request = 0;
    m_status = 0;
    const int n = std::max(0, std::min(maxCount, m_pathSize));
    if (n > 0)
        std::memcpy(path, m_path, (size_t)n * sizeof(dtRef));
    if (pathCount != nullptr)
        *pathCount = n;
    if (endPos != nullptr)
        dtVcopy(endPos, m_endPos);
    // Running out of nodes can hide a better route, so such a path is handed over with the stale
    // stamp 0.
    if (stamp != nullptr)
        *stamp = dtStatusDetail(status, kStatusOutOfNodes) ? 0u : m_stamp;
    if (info != nullptr)
    {
        // This empties the caller's record even when nothing was collected.
        info->copyFrom(m_info);
        m_info.purge();
    }
    return kStatusSuccess | (status & kStatusDetailMask);
}
