#pragma once
// Search nodes: a fixed pool that finds a reference's node through a small
// hash, and the open list, a binary min-heap on the node totals. Both are
// sized once; a search allocates nothing.
#include "Runtime/AI/Internal/NavMesh/NavMeshStatus.h"

#include <cstdint>

enum dtNodeFlags : uint32_t
{
    kNodeParentMask = 0x3FFFFFFFu,
    kNodeOpen = 0x40000000u,
    kNodeClosed = 0x80000000u
};

struct dtNode
{
    float pos[3];
    float cost;
    float total;
    uint32_t parentAndFlags; // parent index + 1 in bits 0-29 (0: none)
    dtRef id;

    uint32_t parent() const { return parentAndFlags & kNodeParentMask; }
    void setParent(uint32_t parentPlusOne) { parentAndFlags = (parentAndFlags & ~kNodeParentMask) | (parentPlusOne & kNodeParentMask); }
    bool has(uint32_t flag) const { return (parentAndFlags & flag) != 0; }
    void set(uint32_t flag) { parentAndFlags |= flag; }
    void clear(uint32_t flag) { parentAndFlags &= ~flag; }
};

const uint16_t kNullNodeIndex = 0xFFFF;

inline uint32_t dtHashRef(dtRef ref)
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
const int kMaxPoolNodes = 65534;

class dtNodePool
{
public:
    dtNodePool() = default;
    ~dtNodePool();
    dtNodePool(const dtNodePool&) = delete;
    dtNodePool& operator=(const dtNodePool&) = delete;

    // bucketCount must be a power of two; false when out of memory.
    bool init(int maxNodes, int bucketCount);
    void clear();
    // Inline, with the open list below: the path search's inner loop.
    dtNode* getNode(dtRef id)
    {
        const uint32_t bucket = dtHashRef(id) & (uint32_t)(m_hashSize - 1);
        if (dtNode* found = findInBucket(bucket, id))
            return found;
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
    dtNode* findNode(dtRef id) const { return findInBucket(dtHashRef(id) & (uint32_t)(m_hashSize - 1), id); }

    uint32_t getNodeIdx(const dtNode* node) const { return node != nullptr ? (uint32_t)(node - m_nodes) + 1 : 0; }
    dtNode* getNodeAtIdx(uint32_t index) const { return index != 0 ? &m_nodes[index - 1] : nullptr; }
    int getMaxNodes() const { return m_maxNodes; }
    int getNodeCount() const { return m_nodeCount; }
    int getHashSize() const { return m_hashSize; }
    // Walking the hash chains: the first node index of a bucket and the next
    // index in a chain, kNullNodeIndex at the end.
    uint16_t getFirst(int bucket) const { return m_first[bucket]; }
    uint16_t getNext(int index) const { return m_next[index]; }

private:
    dtNode* findInBucket(uint32_t bucket, dtRef id) const
    {
        for (uint16_t i = m_first[bucket]; i != kNullNodeIndex; i = m_next[i])
            if (m_nodes[i].id == id)
                return &m_nodes[i];
        return nullptr;
    }

    dtNode* m_nodes = nullptr;
    uint16_t* m_first = nullptr;
    uint16_t* m_next = nullptr;
    int m_maxNodes = 0;
    int m_hashSize = 0;
    int m_nodeCount = 0;
};

class dtNodeQueue
{
public:
    dtNodeQueue() = default;
    ~dtNodeQueue();
    dtNodeQueue(const dtNodeQueue&) = delete;
    dtNodeQueue& operator=(const dtNodeQueue&) = delete;

    bool init(int capacity);
    void clear() { m_size = 0; }
    bool empty() const { return m_size == 0; }
    dtNode* top() const { return m_heap[0]; }
    dtNode* pop()
    {
        dtNode* result = m_heap[0];
        --m_size;
        trickleDown(0, m_heap[m_size]);
        return result;
    }
    void push(dtNode* node)
    {
        if (m_size > m_capacity)
            return;
        ++m_size;
        bubbleUp(m_size - 1, node);
    }
    // After a node's total fell.
    void modify(dtNode* node)
    {
        const int size = m_size;
        for (int i = 0; i < size; ++i)
            if (m_heap[i] == node)
            {
                bubbleUp(i, node);
                return;
            }
    }
    int size() const { return m_size; }
    dtNode* at(int index) const { return m_heap[index]; }

private:
    // The array and the count are read into locals: without strict aliasing
    // every store into the array would make the compiler read them again.
    void bubbleUp(int i, dtNode* node)
    {
        dtNode** heap = m_heap;
        const float total = node->total;
        int parent = (i - 1) / 2;
        while (i > 0 && total < heap[parent]->total)
        {
            heap[i] = heap[parent];
            i = parent;
            parent = (i - 1) / 2;
        }
        heap[i] = node;
    }
    void trickleDown(int i, dtNode* node)
    {
        dtNode** heap = m_heap;
        const int size = m_size;
        int child = i * 2 + 1;
        while (child < size)
        {
            if (child + 1 < size && heap[child]->total > heap[child + 1]->total)
                ++child;
            heap[i] = heap[child];
            i = child;
            child = i * 2 + 1;
        }
        bubbleUp(i, node);
    }

    dtNode** m_heap = nullptr;
    int m_capacity = 0;
    int m_size = 0;
};

