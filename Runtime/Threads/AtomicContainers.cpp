/*
 * Creates and destroys the lock-free stack and queue in kMemThread memory, using placement new on
 * aligned blocks. A container made by a Create function therefore has to go back through the
 * matching Destroy function, not through delete.
 */
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/AtomicStack.h"
#include <new>

namespace
{
    AtomicNode* CreateSentinel()
    {
        AtomicNode* node = static_cast<AtomicNode*>(NORVO_MALLOC_ALIGNED(kMemThread, sizeof(AtomicNode), 16));
        if (node != nullptr)
            node->Link(nullptr);
        return node;
    }
}

AtomicStack* CreateAtomicStack()
{
    void* block = NORVO_MALLOC_ALIGNED(kMemThread, sizeof(AtomicStack), alignof(AtomicStack));
    return block ? new (block) AtomicStack() : nullptr;
}

void DestroyAtomicStack(AtomicStack* stack)
{
    if (stack == nullptr)
        return;
    stack->~AtomicStack();
    NORVO_FREE(kMemThread, stack);
}

AtomicQueue::AtomicQueue()
{
    // Head and tail start on the same node, so a new queue already holds one node that carries no
    // user's data.
    AtomicNode* sentinel = CreateSentinel();
    m_Head.Reset(sentinel, 0);
    m_Tail = sentinel;
}

AtomicQueue::~AtomicQueue()
{
    NORVO_FREE(kMemThread, m_Tail);
}

AtomicQueue* CreateAtomicQueue()
{
    void* block = NORVO_MALLOC_ALIGNED(kMemThread, sizeof(AtomicQueue), alignof(AtomicQueue));
    return block ? new (block) AtomicQueue() : nullptr;
}

void DestroyAtomicQueue(AtomicQueue* queue)
{
    if (queue == nullptr)
        return;
    // Runs before the free because the destructor still reads m_Tail from this block.
    queue->~AtomicQueue();
    NORVO_FREE(kMemThread, queue);
}
