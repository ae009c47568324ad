/*
 * Carries jobs from any thread to the main thread, with the job pointer held in data[0] of an
 * AtomicNode. Enqueue takes a node from the free stack, or allocates one, and puts it on m_Queue;
 * ExecuteQueuedJobs dequeues it, returns the node to the stack, then runs and deletes the job.
 * Nodes thus circulate between the two containers until the destructor frees them. Posting must
 * have stopped by then, since the destructor drains and destroys both containers.
 */
#include "Runtime/Threads/MessageLoop.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RuntimeStatic.h"

namespace
{
    const int kInitialFreeNodes = 8;

    RuntimeStatic<MessageLoop> g_MessageLoop(kMemMessageLoop, 16, nullptr, nullptr, 0);

    // Nodes travel through the queue, which frees its last node as kMemThread,
    // so every node is allocated under that label.
    AtomicNode* AllocateNode()
    {
        return static_cast<AtomicNode*>(NORVO_MALLOC_ALIGNED(kMemThread, sizeof(AtomicNode), 16));
    }

    void FreeNode(AtomicNode* node) { NORVO_FREE(kMemThread, node); }

    MessageLoopJobTypes::MessageLoopJob* JobOf(AtomicNode* node)
    {
        return static_cast<MessageLoopJobTypes::MessageLoopJob*>(node->data[0]);
    }

    void DestroyJob(MessageLoopJobTypes::MessageLoopJob* job) { delete_internal(job, kMemMessageLoop); }
}

MessageLoop::MessageLoop() : m_Queue(CreateAtomicQueue()), m_FreeNodes(CreateAtomicStack())
{
    // A failed allocation here is tolerated: the stack just starts with fewer nodes, and
    // TakeFreeNode allocates when it finds none.
    for (int i = 0; i < kInitialFreeNodes; ++i)
    {
        if (AtomicNode* node = AllocateNode())
            m_FreeNodes->Push(node);
    }
}

MessageLoop::~MessageLoop()
{
    while (AtomicNode* node = m_Queue->Dequeue())
    {
        DestroyJob(JobOf(node));
        FreeNode(node);
    }
    DestroyAtomicQueue(m_Queue);
    while (AtomicNode* node = m_FreeNodes->Pop())
        FreeNode(node);
    DestroyAtomicStack(m_FreeNodes);
}

AtomicNode* MessageLoop::TakeFreeNode()
{
    AtomicNode* node = m_FreeNodes->Pop();
    return node != nullptr ? node : AllocateNode();
}

void MessageLoop::Enqueue(MessageLoopJobTypes::MessageLoopJob* job)
{
    if (job == nullptr)
        return;
    AtomicNode* node = TakeFreeNode();
    if (node == nullptr)
    {
        // Out of memory was reported; the job cannot be kept.
        DestroyJob(job);
        return;
    }
    node->data[0] = job;
    m_Queue->Enqueue(node);
}

void MessageLoop::ExecuteQueuedJobs()
{
    if (!CurrentThread::IsMainThread())
    {
        ErrorString("MessageLoop::ExecuteQueuedJobs may only be called on the main thread");
        return;
    }
    while (AtomicNode* node = m_Queue->Dequeue())
    {
        MessageLoopJobTypes::MessageLoopJob* job = JobOf(node);
        // The job pointer is read out first, because once pushed the node can be popped and
        // overwritten by a posting thread. Pushing before Execute lets a job that posts another
        // one reuse a node instead of allocating.
        m_FreeNodes->Push(node);
        job->Execute();
        DestroyJob(job);
    }
}

MessageLoop& GetMessageLoop()
{
    return *g_MessageLoop;
}

MessageLoop* GetMessageLoopPtr()
{
    return g_MessageLoop.Get();
}
