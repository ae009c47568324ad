/*
 * Checks on a single thread that the stack returns nodes in reverse order and the queue in arrival
 * order, and that both give null once drained. Nodes are freed as they come out, so the containers
 * are empty when destroyed.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Threads/AtomicStressTestCommon.h"
#include "Runtime/Threads/MutexLockedContainers.h"

SUITE(MutexLockedContainersTests)
{
    TEST(StackIsLastInFirstOut)
    {
        MutexLockedStack* stack = CreateMutexLockedStack();
        CHECK(stack->IsEmpty());
        for (int i = 1; i <= 3; ++i)
            stack->Push(AllocateTestNode(i));
        for (int i = 3; i >= 1; --i)
        {
            AtomicNode* node = stack->Pop();
            CHECK_EQUAL(i, TestNodeIdentifier(node));
            FreeTestNode(node);
        }
        CHECK_EQUAL((AtomicNode*)nullptr, stack->Pop());
        DestroyMutexLockedStack(stack);
    }

    // Same contract as AtomicQueue: the payload comes back in the former sentinel.
    TEST(QueueIsFirstInFirstOut)
    {
        MutexLockedQueue* queue = CreateMutexLockedQueue();
        CHECK(queue->IsEmpty());
        for (int i = 1; i <= 3; ++i)
            queue->Enqueue(AllocateTestNode(i));
        for (int i = 1; i <= 3; ++i)
        {
            // The first node returned is the queue's original sentinel; the node enqueued with 3
            // stays behind as sentinel for DestroyMutexLockedQueue to free.
            AtomicNode* node = queue->Dequeue();
            CHECK_EQUAL(i, TestNodeIdentifier(node));
            FreeTestNode(node);
        }
        CHECK_EQUAL((AtomicNode*)nullptr, queue->Dequeue());
        DestroyMutexLockedQueue(queue);
    }
}
