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
    dtNode* getNode(dtRef id);
    dtNode* findNode(dtRef id) const;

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
    dtNode* pop();
    void push(dtNode* node);
    // After a node's total fell.
    void modify(dtNode* node);
    int size() const { return m_size; }
    dtNode* at(int index) const { return m_heap[index]; }

private:
    void bubbleUp(int i, dtNode* node);
    void trickleDown(int i, dtNode* node);

    dtNode** m_heap = nullptr;
    int m_capacity = 0;
    int m_size = 0;
};

uint32_t dtHashRef(dtRef ref);
