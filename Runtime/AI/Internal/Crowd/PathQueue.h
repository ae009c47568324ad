#pragma once
// One sliced path search at a time on a query of its own, a bounded number
// of iterations per update; the finished path waits for its requester for
// two more updates. A debugging record of the search's nodes can come along.
#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"

class dtNavMesh;

struct dtPathQueryRecord
{
    int agentIdx;
    dtRef startRef;
    dtRef endRef;
    float startPos[3];
    float endPos[3];
    int* parents; // enumeration position of each node's parent, -1 for none
    float* positions; // three floats per node
    int nodeCount;
};

class dtPathQueryInfo
{
public:
    dtPathQueryInfo() = default;
    ~dtPathQueryInfo() { purge(); }
    dtPathQueryInfo(const dtPathQueryInfo&) = delete;
    dtPathQueryInfo& operator=(const dtPathQueryInfo&) = delete;

    void purge();
    void setAgentIdx(int agentIdx);
    // The end points and every node of the query's pool with its parent.
    void set(dtRef startRef, dtRef endRef, const float* startPos, const float* endPos, const dtNavMeshQuery* query);
    void copyFrom(dtPathQueryInfo& other);
    const dtPathQueryRecord* getRecord() const { return m_record; }

private:
    dtPathQueryRecord* allocRecord(int nodeCount);

    dtPathQueryRecord* m_record = nullptr;
};

dtPathQueryInfo* dtAllocPathQueryInfo();
void dtFreePathQueryInfo(dtPathQueryInfo* info);

class dtPathQueue
{
public:
    dtPathQueue();
    ~dtPathQueue();
    dtPathQueue(const dtPathQueue&) = delete;
    dtPathQueue& operator=(const dtPathQueue&) = delete;

    bool init(int granularity, int maxNodes, const dtNavMesh* mesh);
    void purge();
    void clear();

    uint32_t request(dtRef startRef, dtRef endRef, const float* startPos, const float* endPos, const dtQueryFilter* filter,
                     bool collectInfo);
    void update(int maxIterations, int* used);

    dtStatusCode getRequestStatus(uint32_t id) const;
    int getRequestPathSize(uint32_t id) const;
    void setStaleInProgress(uint32_t id);
    dtStatusCode getPathResult(uint32_t id, dtRef* path, int* pathCount, float* endPos, uint32_t* stamp,
                               dtPathQueryInfo* info, int maxCount);

    uint32_t getHeldRequest() const { return m_request; }
    int getPathCapacity() const { return m_pathCapacity; }
    const dtNavMeshQuery* getNavQuery() const { return m_query; }

private:
    uint32_t m_request;
    float m_startPos[3];
    float m_endPos[3];
    dtRef m_startRef;
    dtRef m_endRef;
    dtRef* m_path;
    int m_pathSize;
    int m_pathCapacity;
    dtStatusCode m_status;
    int m_keepAlive;
    uint32_t m_stamp;
    dtQueryFilter m_filter;
    bool m_collectInfo;
    dtPathQueryInfo m_info;
    uint32_t m_nextId;
    int m_granularity;
    dtNavMeshQuery* m_query;
};
