/*
 * Keeps intrusive node lists under a mutex: the stack swaps its top pointer, while the queue links
 * at the tail and takes from the head. Single-node Push and Enqueue pass the node as both ends of
 * a chain to PushAll and EnqueueAll. The Create functions must be used, since they set the
 * pointers and give the queue its sentinel.
 */
#include "Runtime/Threads/MutexLockedContainers.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include <new>

bool MutexLockedStack::IsEmpty()
{
    Mutex::AutoLock lock(mutex);
    return top == nullptr;
}

void MutexLockedStack::Push(AtomicNode* node)
{
    PushAll(node, node);
}

void MutexLockedStack::PushAll(AtomicNode* first, AtomicNode* last)
{
    Mutex::AutoLock lock(mutex);
    // The old top goes behind the chain's last node: pushing A, B onto C leaves A, B, C.
    last->Link(top);
    top = first;
}

AtomicNode* MutexLockedStack::Pop()
{
    Mutex::AutoLock lock(mutex);
    AtomicNode* node = top;
    if (node != nullptr)
        top = node->_next;
    return node;
}

AtomicNode* MutexLockedStack::PopAll()
{
    Mutex::AutoLock lock(mutex);
    AtomicNode* node = top;
    top = nullptr;
    return node;
}

bool MutexLockedQueue::IsEmpty()
{
    Mutex::AutoLock lock(mutex);
    return head->_next == nullptr;
}

void MutexLockedQueue::Enqueue(AtomicNode* node)
{
    EnqueueAll(node, node);
}

void MutexLockedQueue::EnqueueAll(AtomicNode* first, AtomicNode* last)
{
    Mutex::AutoLock lock(mutex);
    last->Link(nullptr);
    // In an empty queue tail is the sentinel, so this also sets head->_next, which IsEmpty and
    // Dequeue read.
    tail->Link(first);
    tail = last;
}

AtomicNode* MutexLockedQueue::Dequeue()
{
    Mutex::AutoLock lock(mutex);
    AtomicNode* sentinel = head;
    AtomicNode* next = sentinel->_next;
    if (next == nullptr)
        return nullptr;
    // With sentinel S before A(1), the caller gets S carrying 1 and A stays as the new sentinel.
    // Taking the last element therefore needs no change to tail.
    for (int i = 0; i < 3; ++i)
        sentinel->data[i] = next->data[i];
    head = next;
    return sentinel;
}

MutexLockedStack* CreateMutexLockedStack()
{
    void* block = NORVO_MALLOC_ALIGNED(kMemThread, sizeof(MutexLockedStack), 16);
    if (block == nullptr)
        return nullptr;
    MutexLockedStack* stack = new (block) MutexLockedStack();
    stack->top = nullptr;
    return stack;
}

void DestroyMutexLockedStack(MutexLockedStack* stack)
{
    if (stack == nullptr)
        return;
    stack->~MutexLockedStack();
    NORVO_FREE(kMemThread, stack);
}

MutexLockedQueue* CreateMutexLockedQueue()
{
    AtomicNode* sentinel = static_cast<AtomicNode*>(NORVO_MALLOC_ALIGNED(kMemThread, sizeof(AtomicNode), 16));
    void* block = NORVO_MALLOC_ALIGNED(kMemThread, sizeof(MutexLockedQueue), 16);
    if (sentinel == nullptr || block == nullptr)
    {
        NORVO_FREE(kMemThread, sentinel);
        NORVO_FREE(kMemThread, block);
        return nullptr;
    }
    sentinel->Link(nullptr);
    MutexLockedQueue* queue = new (block) MutexLockedQueue();
    queue->head = sentinel;
    queue->tail = sentinel;
    return queue;
}

void DestroyMutexLockedQueue(MutexLockedQueue* queue)
{
    if (queue == nullptr)
        return;
    NORVO_FREE(kMemThread, queue->head);
    queue->~MutexLockedQueue();
    NORVO_FREE(kMemThread, queue);
}
