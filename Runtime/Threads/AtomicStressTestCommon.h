/*
 * Drives one workload over either container through a small Put and Get interface, and supplies
 * the node helpers the single-threaded tests use too. Before spreads the nodes over two
 * containers, ThreadFunc moves them back and forth, and After drains both and compares the
 * identifiers found with the full set. Errors from the threads and from the draining gather in one
 * atomic counter, which After turns into a single check.
 */
#pragma once
// Shared body of the container stress suites: a fixed set of nodes moves
// between two containers from many threads at once. Each node carries its
// identifier in data[0] and an in-use count in data[1], so a node lost,
// duplicated or handed to two threads at the same time is caught.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Testing/MultiThreadedTestFixture.h"
#include "Runtime/Threads/AtomicNode.h"
#include "Runtime/Threads/AtomicOps.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/AtomicStack.h"
#include <algorithm>
#include <cstdint>

class AtomicContainerAdapter
{
public:
    virtual ~AtomicContainerAdapter() {}
    virtual void Put(AtomicNode* node) = 0;
    // Null when the container is empty.
    virtual AtomicNode* Get() = 0;
};

// Get may return another node than Put received, because the queue moves payloads. Identifiers
// survive the trip, addresses do not, so the fixture recognises nodes by identifier.
class AtomicQueueAdapter : public AtomicContainerAdapter
{
public:
    AtomicQueueAdapter() : m_Queue(CreateAtomicQueue()) {}
    ~AtomicQueueAdapter() override { DestroyAtomicQueue(m_Queue); }
    void Put(AtomicNode* node) override { m_Queue->Enqueue(node); }
    AtomicNode* Get() override { return m_Queue->Dequeue(); }

private:
    AtomicQueue* m_Queue;
};

class AtomicStackAdapter : public AtomicContainerAdapter
{
public:
    AtomicStackAdapter() : m_Stack(CreateAtomicStack()) {}
    // The stack must be empty by now; the fixture's After has drained it.
    ~AtomicStackAdapter() override { DestroyAtomicStack(m_Stack); }
    void Put(AtomicNode* node) override { m_Stack->Push(node); }
    AtomicNode* Get() override { return m_Stack->Pop(); }

private:
    AtomicStack* m_Stack;
};

// Test nodes and queue sentinels trade places, so both come from kMemThread: the queue may end up
// freeing a node made here, and FreeTestNode may get a sentinel the queue allocated.
inline AtomicNode* AllocateTestNode(intptr_t identifier)
{
    AtomicNode* node = static_cast<AtomicNode*>(NORVO_MALLOC_ALIGNED(kMemThread, sizeof(AtomicNode), 16));
    node->Link(nullptr);
    node->data[0] = reinterpret_cast<void*>(identifier);
    // Null doubles as an in-use count of 0, the value MoveNodeFromContainerToContainer starts
    // from.
    node->data[1] = nullptr;
    node->data[2] = nullptr;
    return node;
}

inline intptr_t TestNodeIdentifier(const AtomicNode* node)
{
    return reinterpret_cast<intptr_t>(node->data[0]);
}

inline void FreeTestNode(AtomicNode* node)
{
    NORVO_FREE(kMemThread, node);
}

template<class Adapter>
class AtomicContainersStressTestFixtureBase : public MultiThreadedTestFixture
{
public:
    // Must stay below 32: each identifier takes one bit of a 32-bit mask, and After shifts 1u by
    // this count.
    static const int kNodeCount = 30;
    // At least eight threads whatever the machine: contention is the point.
    static unsigned StressThreadCount() { return unsigned(std::max(8, GetSuggestedThreadsCount())); }

    AtomicContainersStressTestFixtureBase()
        : MultiThreadedTestFixture(StressThreadCount(), GetStartProcessor()), m_ErrorCount(0), m_IterationCount(65536)
    {
    }

    // About 268 million rounds per thread instead of 65536.
    void StressTestModeInit() override { m_IterationCount = 1u << 28; }

    void Before() override { PrepareNodes(); }

    void ThreadFunc(unsigned long threadIndex) override
    {
        // Even and odd threads run in opposite directions, so both containers see puts and gets at
        // the same time.
        AtomicContainerAdapter& source = threadIndex % 2 == 0 ? m_Containers[0] : m_Containers[1];
        AtomicContainerAdapter& destination = threadIndex % 2 == 0 ? m_Containers[1] : m_Containers[0];
        for (unsigned i = 0; i < m_IterationCount; ++i)
        {
            // Adding 0 is an atomic read. One error makes the threads stop at their next round.
            if (AtomicAdd(&m_ErrorCount, 0) > 0)
                return;
            MoveNodeFromContainerToContainer(source, destination);
            MoveNodeFromContainerToContainer(destination, source);
        }
    }

    void After() override
    {
        uint32_t seen = 0;
        VerifyNodesAreValidAndCleanup(m_Containers[0], seen);
        VerifyNodesAreValidAndCleanup(m_Containers[1], seen);
        // The 30 identifiers fill bits 0 to 29, so the full set is 0x3FFFFFFF; a clear bit means a
        // lost node.
        if (seen != (1u << kNodeCount) - 1)
            AtomicAdd(&m_ErrorCount, 1);
        CHECK_EQUAL(false, AtomicAdd(&m_ErrorCount, 0) > 0);
    }

private:
    void PrepareNodes()
    {
        for (int k = 0; k < kNodeCount; ++k)
            m_Nodes[k] = AllocateTestNode(k + 1);
        // Identifiers 1 to 15 start in the first container, 16 to 30 in the second.
        for (int k = 0; k < kNodeCount; ++k)
            m_Containers[k < kNodeCount / 2 ? 0 : 1].Put(m_Nodes[k]);
    }

    static volatile intptr_t* InUseCount(AtomicNode* node) { return reinterpret_cast<volatile intptr_t*>(&node->data[1]); }

    void MoveNodeFromContainerToContainer(AtomicContainerAdapter& from, AtomicContainerAdapter& to)
    {
        AtomicNode* node = from.Get();
        if (node == nullptr)
            return;
        const intptr_t identifier = TestNodeIdentifier(node);
        if (identifier < 1 || identifier > kNodeCount)
        {
            AtomicAdd(&m_ErrorCount, 1);
            return;
        }
        // The count must go from 0 to 1. A result of 2 means another thread was handed the same
        // node and still holds it.
        if (__atomic_add_fetch(InUseCount(node), 1, __ATOMIC_SEQ_CST) != 1)
        {
            AtomicAdd(&m_ErrorCount, 1);
            return;
        }
        // The count must be back at 0 before Put: the next thread to get the node expects that,
        // and a queue carries this word over to another node with the rest of the payload.
        if (__atomic_sub_fetch(InUseCount(node), 1, __ATOMIC_SEQ_CST) != 0)
        {
            AtomicAdd(&m_ErrorCount, 1);
            return;
        }
        to.Put(node);
    }

    // Both calls share seen, so a node that turns up in each container counts as a duplicate, just
    // like one found twice in the same container.
    void VerifyNodesAreValidAndCleanup(AtomicContainerAdapter& container, uint32_t& seen)
    {
        // A broken container may hold a cycle: draining stops after more
        // nodes than exist.
        for (int drained = 0; drained <= 2 * kNodeCount; ++drained)
        {
            AtomicNode* node = container.Get();
            if (node == nullptr)
                return;
            const intptr_t identifier = TestNodeIdentifier(node);
            if (identifier >= 1 && identifier <= kNodeCount)
            {
                const uint32_t bit = 1u << (identifier - 1);
                if (seen & bit)
                {
                    // Possibly the very node seen before: not freed twice.
                    AtomicAdd(&m_ErrorCount, 1);
                    continue;
                }
                seen |= bit;
            }
            else
            {
                AtomicAdd(&m_ErrorCount, 1);
            }
            FreeTestNode(node);
        }
        // Reached when 61 calls to Get in a row brought a node, though only 30 exist.
        AtomicAdd(&m_ErrorCount, 1);
    }

    volatile int m_ErrorCount;
    unsigned m_IterationCount;
    AtomicNode* m_Nodes[kNodeCount];
    Adapter m_Containers[2];
};
