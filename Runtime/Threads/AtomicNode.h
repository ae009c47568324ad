#pragma once
// The node of the intrusive lock-free containers: a link word and three
// payload words owned by the container's user. Containers only ever touch the
// link; allocate nodes 16-byte aligned.

struct AtomicNode
{
    AtomicNode* volatile _next;
    void* data[3];

    AtomicNode* Next() const { return __atomic_load_n(&_next, __ATOMIC_ACQUIRE); }
    void SetNext(AtomicNode* next) { __atomic_store_n(&_next, next, __ATOMIC_RELEASE); }

    // Sets the next pointer and returns the previous one; not one atomic
    // step. The word itself is read and written atomically (relaxed, a plain
    // move): a container may still read a stale node's link while its new
    // owner sets it up.
    AtomicNode* Link(AtomicNode* next)
    {
        AtomicNode* previous = __atomic_load_n(&_next, __ATOMIC_RELAXED);
        __atomic_store_n(&_next, next, __ATOMIC_RELAXED);
        return previous;
    }
};

static_assert(sizeof(AtomicNode) == 4 * sizeof(void*), "a link and three payload words");
