/*
 * Checks the queue's ordering and node ownership from a single thread, with the node helpers the
 * stress fixture uses. Dequeue hands a payload back in another node than the one that brought it
 * in, so the tests compare identifiers to follow payloads and pointers to follow nodes. The node
 * left as sentinel at the end is the queue's to free.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/AtomicStressTestCommon.h"

SUITE(AtomicQueueTest)
{
    // First in, first out: identifiers 1 to 16 must come back as 1 to 16, with null before and
    // after.
    TEST(AtomicStackOrder)
    {
        AtomicQueue* queue = CreateAtomicQueue();
        CHECK_EQUAL((AtomicNode*)nullptr, queue->Dequeue());
        for (int i = 1; i <= 16; ++i)
            queue->Enqueue(AllocateTestNode(i));
        for (int i = 1; i <= 16; ++i)
        {
            AtomicNode* node = queue->Dequeue();
            CHECK(node != nullptr);
            // A failed CHECK only records the failure and the test runs on, so a null node must
            // not reach the lines below.
            if (node == nullptr)
                break;
            CHECK_EQUAL(i, TestNodeIdentifier(node));
            FreeTestNode(node);
        }
        CHECK_EQUAL((AtomicNode*)nullptr, queue->Dequeue());
        DestroyAtomicQueue(queue);
    }

    // Payloads move, nodes stay: the enqueued node becomes the new sentinel
    // and the caller gets the former one, carrying all three payload words.
    TEST(DequeueHandsBackThePayloadInAnotherNode)
    {
        AtomicQueue queue;
        AtomicNode* a = AllocateTestNode(1);
        a->data[1] = &queue;
        a->data[2] = a;
        AtomicNode* b = AllocateTestNode(2);
        queue.Enqueue(a);
        queue.Enqueue(b);
        CHECK(!queue.IsEmpty());

        // With S as the first sentinel the queue is S, a, b. This call returns S carrying 1, the
        // next returns a carrying 2, and b stays behind as the sentinel.
        AtomicNode* first = queue.Dequeue();
        CHECK(first != nullptr && first != a);
        CHECK_EQUAL(1, TestNodeIdentifier(first));
        CHECK_EQUAL((void*)&queue, first->data[1]);
        CHECK_EQUAL((void*)a, first->data[2]);
        AtomicNode* second = queue.Dequeue();
        CHECK_EQUAL(a, second);
        CHECK_EQUAL(2, TestNodeIdentifier(second));
        CHECK_EQUAL((AtomicNode*)nullptr, queue.Dequeue());
        CHECK(queue.IsEmpty());

        // The queue stays usable after running empty.
        first->data[0] = reinterpret_cast<void*>(intptr_t(3));
        queue.Enqueue(first);
        AtomicNode* third = queue.Dequeue();
        CHECK_EQUAL(b, third);
        CHECK_EQUAL(3, TestNodeIdentifier(third));
        // The node in first is the sentinel again, and the queue's destructor frees it; freeing it
        // here too would be a double free.
        FreeTestNode(second);
        FreeTestNode(third);
    }

    TEST(EnqueueAllAppendsALinkedChainInOrder)
    {
        AtomicQueue queue;
        queue.Enqueue(AllocateTestNode(1));
        AtomicNode* chain[3] = {AllocateTestNode(2), AllocateTestNode(3), AllocateTestNode(4)};
        chain[0]->Link(chain[1]);
        chain[1]->Link(chain[2]);
        queue.EnqueueAll(chain[0], chain[2]);
        for (int i = 1; i <= 4; ++i)
        {
            AtomicNode* node = queue.Dequeue();
            CHECK(node != nullptr);
            if (node == nullptr)
                return;
            CHECK_EQUAL(i, TestNodeIdentifier(node));
            FreeTestNode(node);
        }
        CHECK(queue.IsEmpty());
    }
}
