#pragma once
// Mutex-guarded counterparts of AtomicStack and AtomicQueue, for comparison
// and for code that prefers a lock. Same element operations, each under the
// container's mutex; the queue keeps a sentinel like AtomicQueue.
#include "Runtime/Threads/AtomicNode.h"
#include "Runtime/Threads/Mutex.h"

struct MutexLockedStack
{
    AtomicNode* top;
    Mutex mutex;

    bool IsEmpty();
    void Push(AtomicNode* node);
    void PushAll(AtomicNode* first, AtomicNode* last);
    AtomicNode* Pop();
    AtomicNode* PopAll();
};

struct MutexLockedQueue
{
    AtomicNode* head;
    AtomicNode* tail;
    Mutex mutex;

    bool IsEmpty();
    void Enqueue(AtomicNode* node);
    void EnqueueAll(AtomicNode* first, AtomicNode* last);
    // The former sentinel carrying the oldest payload, or null when empty.
    AtomicNode* Dequeue();
};

MutexLockedStack* CreateMutexLockedStack();
void DestroyMutexLockedStack(MutexLockedStack* stack);
MutexLockedQueue* CreateMutexLockedQueue();
// Frees the head node (the sentinel of an empty queue).
void DestroyMutexLockedQueue(MutexLockedQueue* queue);
