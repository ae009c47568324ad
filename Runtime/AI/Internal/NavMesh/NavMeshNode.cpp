/*
 * Allocates, resets and releases the arrays behind the search's node pool and open list; init has
 * to succeed before the inline methods in the header may use them.
 */
#include "Runtime/AI/Internal/NavMesh/NavMeshNode.h"

#include "Runtime/AI/Internal/NavMesh/NavMeshAlloc.h"

dtNodePool::~dtNodePool()
{
    dtFree(m_nodes);
    dtFree(m_first);
    dtFree(m_next);
}

bool dtNodePool::init(int maxNodes, int bucketCount)
{
    // The power of two lets getNode mask a hash with m_hashSize - 1, and the node limit keeps
    // indices below kNullNodeIndex.
    if (maxNodes < 1 || maxNodes > kMaxPoolNodes || bucketCount < 1 || (bucketCount & (bucketCount - 1)) != 0)
        return false;
    m_nodes = (dtNode*)dtAllocArray((size_t)maxNodes, sizeof(dtNode));
    m_next = (uint16_t*)dtAllocArray((size_t)maxNodes, sizeof(uint16_t));
    m_first = (uint16_t*)dtAllocArray((size_t)bucketCount, sizeof(uint16_t));
    if (m_nodes == nullptr || m_next == nullptr || m_first == nullptr)
        return false;
    m_maxNodes = maxNodes;
    m_hashSize = bucketCount;
    for (int i = 0; i < bucketCount; ++i)
        m_first[i] = kNullNodeIndex;
    for (int i = 0; i < maxNodes; ++i)
        m_next[i] = kNullNodeIndex;
    m_nodeCount = 0;
    return true;
}

void dtNodePool::clear()
{
    // m_next needs no reset: getNode writes a node's link before chaining it into a bucket.
    for (int i = 0; i < m_hashSize; ++i)
        m_first[i] = kNullNodeIndex;
    m_nodeCount = 0;
}

dtNodeQueue::~dtNodeQueue()
{
    dtFree(m_heap);
}

bool dtNodeQueue::init(int capacity)
{
    if (capacity < 1)
        return false;
    // One slot more than capacity, because push still accepts a node when m_size equals
    // m_capacity.
    m_heap = (dtNode**)dtAllocArray((size_t)capacity + 1, sizeof(dtNode*));
    if (m_heap == nullptr)
        return false;
    m_capacity = capacity;
    m_size = 0;
    return true;
}
