#include "Runtime/AI/Internal/NavMesh/NavMeshNode.h"

#include "Runtime/AI/Internal/NavMesh/NavMeshAlloc.h"

uint32_t dtHashRef(dtRef ref)
{
    uint64_t k = ref;
    k = (k << 18) + ~k;
    k = k ^ (k >> 31);
    k = k * 21;
    k = k ^ (k >> 11);
    k = k * 65;
    k = k ^ (k >> 22);
    return (uint32_t)k;
}

dtNodePool::~dtNodePool()
{
    dtFree(m_nodes);
    dtFree(m_first);
    dtFree(m_next);
}

bool dtNodePool::init(int maxNodes, int bucketCount)
{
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
    for (int i = 0; i < m_hashSize; ++i)
        m_first[i] = kNullNodeIndex;
    m_nodeCount = 0;
}

dtNode* dtNodePool::findNode(dtRef id) const
{
    const uint32_t bucket = dtHashRef(id) & (uint32_t)(m_hashSize - 1);
    for (uint16_t i = m_first[bucket]; i != kNullNodeIndex; i = m_next[i])
        if (m_nodes[i].id == id)
            return &m_nodes[i];
    return nullptr;
}

dtNode* dtNodePool::getNode(dtRef id)
{
    const uint32_t bucket = dtHashRef(id) & (uint32_t)(m_hashSize - 1);
    for (uint16_t i = m_first[bucket]; i != kNullNodeIndex; i = m_next[i])
        if (m_nodes[i].id == id)
            return &m_nodes[i];
    if (m_nodeCount >= m_maxNodes)
        return nullptr;
    const uint16_t index = (uint16_t)m_nodeCount++;
    dtNode& node = m_nodes[index];
    node.cost = 0.0F;
    node.total = 0.0F;
    node.parentAndFlags = 0;
    node.id = id;
    m_next[index] = m_first[bucket];
    m_first[bucket] = index;
    return &node;
}

dtNodeQueue::~dtNodeQueue()
{
    dtFree(m_heap);
}

bool dtNodeQueue::init(int capacity)
{
    if (capacity < 1)
        return false;
    m_heap = (dtNode**)dtAllocArray((size_t)capacity + 1, sizeof(dtNode*));
    if (m_heap == nullptr)
        return false;
    m_capacity = capacity;
    m_size = 0;
    return true;
}

void dtNodeQueue::bubbleUp(int i, dtNode* node)
{
    int parent = (i - 1) / 2;
    while (i > 0 && node->total < m_heap[parent]->total)
    {
        m_heap[i] = m_heap[parent];
        i = parent;
        parent = (i - 1) / 2;
    }
    m_heap[i] = node;
}

void dtNodeQueue::trickleDown(int i, dtNode* node)
{
    int child = i * 2 + 1;
    while (child < m_size)
    {
        if (child + 1 < m_size && m_heap[child]->total > m_heap[child + 1]->total)
            ++child;
        m_heap[i] = m_heap[child];
        i = child;
        child = i * 2 + 1;
    }
    bubbleUp(i, node);
}

dtNode* dtNodeQueue::pop()
{
    dtNode* result = m_heap[0];
    --m_size;
    trickleDown(0, m_heap[m_size]);
    return result;
}

void dtNodeQueue::push(dtNode* node)
{
    if (m_size > m_capacity)
        return;
    ++m_size;
    bubbleUp(m_size - 1, node);
}

void dtNodeQueue::modify(dtNode* node)
{
    for (int i = 0; i < m_size; ++i)
        if (m_heap[i] == node)
        {
            bubbleUp(i, node);
            return;
        }
}
