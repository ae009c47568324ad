#pragma once
// Lock-free FIFO of AtomicNodes for any number of producers and consumers.
// The head is a sentinel: the queue holds the payloads of the nodes after it.
// Dequeue moves payloads, not nodes: it returns the former sentinel carrying
// the oldest payload, and the node its producer enqueued stays behind as the
// new sentinel. Users that link a node to its owner re-link after dequeuing.
#include "Runtime/Threads/AtomicTaggedPointer.h"

class AtomicQueue
{
public:
    // Allocates the sentinel (kMemThread).
    AtomicQueue();
    // Frees the node the tail points to: the sentinel of an empty queue.
    ~AtomicQueue();
    AtomicQueue(const AtomicQueue&) = delete;
    AtomicQueue& operator=(const AtomicQueue&) = delete;

    // A snapshot.
    bool IsEmpty() const { return m_Head.LoadNode()->Next() == nullptr; }

    void Enqueue(AtomicNode* node) { EnqueueAll(node, node); }

    // Enqueues the linked chain first..last.
    void EnqueueAll(AtomicNode* first, AtomicNode* last)
    {
        last->SetNext(nullptr);
        AtomicNode* previous = __atomic_exchange_n(&m_Tail, last, __ATOMIC_SEQ_CST);
        // Until this store consumers see the queue end at previous and report
        // it empty rather than wait.
        previous->SetNext(first);
    }

    // A node carrying the oldest payload, or null when empty.
    AtomicNode* Dequeue()
    {
        TaggedNode head = m_Head.Load();
        AtomicBackoff backoff;
        for (;;)
        {
            AtomicNode* next = head.node->Next();
            // The head read may be stale: that node may already be handed out
            // and its link reused by its owner. Its link means something only
            // while the head is unchanged, so check before following it.
            TaggedNode current = m_Head.Load();
            if (current.tag != head.tag)
            {
                head = current;
                continue;
            }
            if (next == nullptr)
                return nullptr;
            void* payload0 = __atomic_load_n(&next->data[0], __ATOMIC_RELAXED);
            void* payload1 = __atomic_load_n(&next->data[1], __ATOMIC_RELAXED);
            void* payload2 = __atomic_load_n(&next->data[2], __ATOMIC_RELAXED);
            if (m_Head.CompareExchange(head, TaggedNode{next, head.tag + 1}))
            {
                // The former sentinel is ours alone now.
                head.node->data[0] = payload0;
                head.node->data[1] = payload1;
                head.node->data[2] = payload2;
                return head.node;
            }
            backoff.Wait();
        }
    }

private:
    AtomicTaggedPointer m_Head;
    AtomicNode* volatile m_Tail;
};

// A queue object and its sentinel under kMemThread.
AtomicQueue* CreateAtomicQueue();
void DestroyAtomicQueue(AtomicQueue* queue);
