/*
 * Keeps a priority queue in two parts: keys added before pqInit collect in an array that is sorted
 * once, and later ones go into a binary heap. Reading or extracting the minimum compares the
 * sorted array's tail with the heap's root. The sign of a handle tells the parts apart, negative
 * for the array and positive for the heap, so pqDelete knows where to look. Callers insert the
 * bulk of the keys, call pqInit, then mix inserts, deletes and extractions. The queue does not
 * store the allocator, so the same one must be passed to each call that needs it.
 */
#include "External/libtess2/priorityq.h"

#include <assert.h>
#include <limits.h>

/* ---- Binary heap with stable handles ---- */

typedef struct
{
    PQhandle handle;
} PQnode;

/* Handles stay fixed while heap slots move. For a queued handle h, nodes[handles[h].node].handle
   == h, and each move of a node must update both sides. */
typedef struct
{
    PQkey key;     /* null when the handle is free */
    PQhandle node; /* heap slot, or the next free handle */
} PQhandleElem;

struct PriorityQHeap
{
    PQnode* nodes;          /* slots 1..size form the heap */
    PQhandleElem* handles;  /* indexed by handle, 1..max */
    int size, max;
    /* Head of a chain of released handles, linked through their node fields. 0 ends the chain,
       which works because handles start at 1. */
    PQhandle freeList;
    /* While this is 0, inserts only append; pqHeapInit then orders all slots in one pass. */
    int initialized;
    PQleq leq;
};

#define HeapKey(pq, slot) ((pq)->handles[(pq)->nodes[slot].handle].key)

/* Sinks the node at curr by moving smaller children up into the gap. hCurr is written back once,
   at its final slot. */
static void FloatDown(PriorityQHeap* pq, int curr)
{
    PQnode* n = pq->nodes;
    PQhandleElem* h = pq->handles;
    const PQhandle hCurr = n[curr].handle;
    for (;;)
    {
        int child = curr * 2;
        if (child > pq->size)
            break;
        /* The right child exists only if child < size: with size 6, slot 3 has child 6 but no 7. */
        if (child < pq->size && pq->leq(HeapKey(pq, child + 1), HeapKey(pq, child)))
            ++child;
        const PQhandle hChild = n[child].handle;
        if (pq->leq(h[hCurr].key, h[hChild].key))
            break;
        n[curr].handle = hChild;
        h[hChild].node = curr;
        curr = child;
    }
    n[curr].handle = hCurr;
    h[hCurr].node = curr;
}

/* Mirror of FloatDown: larger parents move down until one is no larger than the key. The parent of
   slot 5 is 2, then 1, then 0, which ends the climb. */
static void FloatUp(PriorityQHeap* pq, int curr)
{
    PQnode* n = pq->nodes;
    PQhandleElem* h = pq->handles;
    const PQhandle hCurr = n[curr].handle;
    for (;;)
    {
        const int parent = curr / 2;
        if (parent == 0)
            break;
        const PQhandle hParent = n[parent].handle;
        if (pq->leq(h[hParent].key, h[hCurr].key))
            break;
        n[curr].handle = hParent;
        h[hParent].node = curr;
        curr = parent;
    }
    n[curr].handle = hCurr;
    h[hCurr].node = curr;
}

static PriorityQHeap* pqHeapNewPriorityQ(const TESSalloc* alloc, int size, PQleq leq)
{
    PriorityQHeap* pq = (PriorityQHeap*)alloc->memalloc(alloc->userData, sizeof(PriorityQHeap));
    if (pq == NULL)
        return NULL;
    pq->size = 0;
    pq->max = size < 1 ? 1 : size;
    /* One extra element in both arrays, because slot 0 and handle 0 are not used. */
    pq->nodes = (PQnode*)alloc->memalloc(alloc->userData, ((size_t)pq->max + 1) * sizeof(PQnode));
    pq->handles = (PQhandleElem*)alloc->memalloc(alloc->userData, ((size_t)pq->max + 1) * sizeof(PQhandleElem));
    if (pq->nodes == NULL || pq->handles == NULL)
    {
        if (pq->nodes != NULL)
            alloc->memfree(alloc->userData, pq->nodes);
        if (pq->handles != NULL)
            alloc->memfree(alloc->userData, pq->handles);
        alloc->memfree(alloc->userData, pq);
        return NULL;
    }
    pq->initialized = 0;
    pq->freeList = 0;
    pq->leq = leq;
    pq->nodes[1].handle = 1;
    pq->handles[1].key = NULL;
    return pq;
}

static void pqHeapDeletePriorityQ(const TESSalloc* alloc, PriorityQHeap* pq)
{
    alloc->memfree(alloc->userData, pq->handles);
    alloc->memfree(alloc->userData, pq->nodes);
    alloc->memfree(alloc->userData, pq);
}

/* Goes from the last slot to the first, so both subtrees of a slot are already heaps when it
   sinks. pqInit gets here with an empty heap, since pqInsert sends keys here only afterwards. */
static void pqHeapInit(PriorityQHeap* pq)
{
    for (int i = pq->size; i >= 1; --i)
        FloatDown(pq, i);
    pq->initialized = 1;
}

static int GrowHeap(const TESSalloc* alloc, PriorityQHeap* pq)
{
    /* Keeps the doubled size within int. */
    if (pq->max > INT_MAX / 2 - 1)
        return 0;
    const int newMax = pq->max * 2;
    PQnode* nodes = (PQnode*)alloc->memrealloc(alloc->userData, pq->nodes, ((size_t)newMax + 1) * sizeof(PQnode));
    if (nodes == NULL)
        return 0;
    /* Stored at once because the old block may be gone. If the second reallocation fails, max
       keeps its old value and the larger node array does no harm. */
    pq->nodes = nodes;
    PQhandleElem* handles = (PQhandleElem*)alloc->memrealloc(alloc->userData, pq->handles,
                                                             ((size_t)newMax + 1) * sizeof(PQhandleElem));
    if (handles == NULL)
        return 0;
    pq->handles = handles;
    pq->max = newMax;
    return 1;
}

static PQhandle pqHeapInsert(const TESSalloc* alloc, PriorityQHeap* pq, PQkey keyNew)
{
    if (pq->size + 1 > pq->max && !GrowHeap(alloc, pq))
        return INV_HANDLE;
    const int curr = ++pq->size;
    PQhandle freeHandle;
    if (pq->freeList == 0)
    {
        /* With no released handles, the ones in use are exactly 1..size-1, so the new slot number
           is also an unused handle. */
        freeHandle = curr;
    }
    else
    {
        freeHandle = pq->freeList;
        pq->freeList = pq->handles[freeHandle].node;
    }
    pq->nodes[curr].handle = freeHandle;
    pq->handles[freeHandle].node = curr;
    pq->handles[freeHandle].key = keyNew;
    /* The new node starts in the last slot, so only its path to the root can be out of order. */
    if (pq->initialized)
        FloatUp(pq, curr);
    assert(freeHandle != INV_HANDLE);
    return freeHandle;
}

static int pqHeapIsEmpty(const PriorityQHeap* pq)
{
    return pq->size == 0;
}

static PQkey pqHeapMinimum(const PriorityQHeap* pq)
{
    return pq->size == 0 ? NULL : HeapKey(pq, 1);
}

static void ReleaseHandle(PriorityQHeap* pq, PQhandle handle)
{
    pq->handles[handle].key = NULL;
    pq->handles[handle].node = pq->freeList;
    pq->freeList = handle;
}

static PQkey pqHeapExtractMin(PriorityQHeap* pq)
{
    if (pq->size == 0)
        return NULL;
    const PQhandle hMin = pq->nodes[1].handle;
    PQkey min = pq->handles[hMin].key;
    /* The last node fills the root. With a single node this is hMin itself, so its handle must be
       released after the node field is written, or the free list link would be overwritten. */
    pq->nodes[1].handle = pq->nodes[pq->size].handle;
    pq->handles[pq->nodes[1].handle].node = 1;
    ReleaseHandle(pq, hMin);
    if (--pq->size > 0)
        FloatDown(pq, 1);
    return min;
}

static void pqHeapDelete(PriorityQHeap* pq, PQhandle hCurr)
{
    assert(hCurr >= 1 && hCurr <= pq->max && pq->handles[hCurr].key != NULL);
    if (hCurr < 1 || hCurr > pq->max || pq->handles[hCurr].key == NULL)
        return; /* not queued: nothing to delete */
    const int curr = pq->handles[hCurr].node;
    pq->nodes[curr].handle = pq->nodes[pq->size].handle;
    pq->handles[pq->nodes[curr].handle].node = curr;
    /* If the deleted node was in the last slot, nothing took its place and no reordering is
       needed. */
    if (curr <= --pq->size)
    {
        /* The replacement may come from another subtree and be smaller than its new parent. With
           keys 1, 10, 2, 11, 12, 3, 4 in slots 1 to 7, deleting 11 puts 4 below 10, so it has to
           rise. */
        if (curr <= 1 || pq->leq(HeapKey(pq, curr / 2), HeapKey(pq, curr)))
            FloatDown(pq, curr);
        else
            FloatUp(pq, curr);
    }
    ReleaseHandle(pq, hCurr);
}

/* ---- Sorted array in front of the heap ---- */

struct PriorityQ
{
    PriorityQHeap* heap;
    /* In insertion order; entry i has handle -(i + 1) and becomes null when deleted. */
    PQkey* keys;
    PQkey** order; /* sorted largest first, so the minimum is at the end */
    /* After pqInit, size counts the entries of order still pending, while max stays at the number
       of keys sorted and bounds the valid handles. */
    PQhandle size, max;
    int initialized;
    PQleq leq;
};

PriorityQ* pqNewPriorityQ(const TESSalloc* alloc, int size, PQleq leq)
{
    PriorityQ* pq = (PriorityQ*)alloc->memalloc(alloc->userData, sizeof(PriorityQ));
    if (pq == NULL)
        return NULL;
    pq->heap = pqHeapNewPriorityQ(alloc, size, leq);
    if (pq->heap == NULL)
    {
        alloc->memfree(alloc->userData, pq);
        return NULL;
    }
    pq->max = size < 1 ? 1 : size;
    pq->keys = (PQkey*)alloc->memalloc(alloc->userData, (size_t)pq->max * sizeof(PQkey));
    if (pq->keys == NULL)
    {
        pqHeapDeletePriorityQ(alloc, pq->heap);
        alloc->memfree(alloc->userData, pq);
        return NULL;
    }
    pq->order = NULL;
    pq->size = 0;
    pq->initialized = 0;
    pq->leq = leq;
    return pq;
}

/* Frees the queue's own memory only; what the keys point to is left alone. Works before pqInit
   too, when order is still null. */
void pqDeletePriorityQ(const TESSalloc* alloc, PriorityQ* pq)
{
    if (pq->heap != NULL)
        pqHeapDeletePriorityQ(alloc, pq->heap);
    if (pq->order != NULL)
        alloc->memfree(alloc->userData, pq->order);
    if (pq->keys != NULL)
        alloc->memfree(alloc->userData, pq->keys);
    alloc->memfree(alloc->userData, pq);
}

#define Greater(pq, a, b) (!(pq)->leq(a, b))

static void SwapOrder(PQkey** order, int i, int j)
{
    PQkey* tmp = order[i];
    order[i] = order[j];
    order[j] = tmp;
}

/* Sorts order[0..n-1] by key, largest first. Quicksort with a median-of-three
 * pivot (outlines often arrive already sorted), insertion sort for short runs,
 * and every scan bounded by the range so an odd comparison cannot run off. */
static void SortLargestFirst(PriorityQ* pq, PQkey** order, int n)
{
    /* Ranges still to be sorted. Each push leaves less than half of the range to continue with, so
       an int-sized count needs about 31 entries at most. */
    struct
    {
        int lo, hi;
    } stack[64];
    int top = 0;
    int lo = 0, hi = n - 1;
    for (;;)
    {
        /* Runs of up to 11 entries skip partitioning and go to the insertion sort below. */
        while (hi - lo > 10)
        {
            const int mid = lo + (hi - lo) / 2;
            if (Greater(pq, *order[mid], *order[lo]))
                SwapOrder(order, mid, lo);
            if (Greater(pq, *order[hi], *order[lo]))
                SwapOrder(order, hi, lo);
            if (Greater(pq, *order[hi], *order[mid]))
                SwapOrder(order, hi, mid);
            /* order[lo] >= order[mid] >= order[hi]: use the median as pivot. */
            SwapOrder(order, lo, mid);
            PQkey pivot = *order[lo];
            int i = lo, j = hi + 1;
            for (;;)
            {
                /* Both scans stop at keys equal to the pivot, so many duplicates still split into
                   two similar halves. */
                do
                    ++i;
                while (i <= hi && Greater(pq, *order[i], pivot));
                do
                    --j;
                while (j > lo && Greater(pq, pivot, *order[j]));
                if (i >= j)
                    break;
                SwapOrder(order, i, j);
            }
            /* j ended on the last entry not smaller than the pivot, so this swap puts the pivot in
               its final place and neither side includes it. */
            SwapOrder(order, lo, j);
            /* Continue with the smaller side, keep the larger for later: the stack stays shallow. */
            if (j - lo < hi - j)
            {
                stack[top].lo = j + 1;
                stack[top].hi = hi;
                hi = j - 1;
            }
            else
            {
                stack[top].lo = lo;
                stack[top].hi = j - 1;
                lo = j + 1;
            }
            ++top;
        }
        for (int i = lo + 1; i <= hi; ++i)
        {
            PQkey* item = order[i];
            int j = i - 1;
            while (j >= lo && Greater(pq, *item, *order[j]))
            {
                order[j + 1] = order[j];
                --j;
            }
            order[j + 1] = item;
        }
        if (top == 0)
            break;
        --top;
        lo = stack[top].lo;
        hi = stack[top].hi;
    }
}

int pqInit(const TESSalloc* alloc, PriorityQ* pq)
{
    /* The extra element keeps the request above zero bytes for an empty queue. */
    pq->order = (PQkey**)alloc->memalloc(alloc->userData, ((size_t)pq->size + 1) * sizeof(PQkey*));
    if (pq->order == NULL)
        return 0;
    /* Points at the slots of keys rather than copying them, so a key nulled by pqDelete is seen
       through order. The array no longer moves, as later inserts go to the heap. */
    for (int i = 0; i < pq->size; ++i)
        pq->order[i] = &pq->keys[i];
    SortLargestFirst(pq, pq->order, pq->size);
#ifndef NDEBUG
    for (int i = 0; i + 1 < pq->size; ++i)
        assert(pq->leq(*pq->order[i + 1], *pq->order[i]));
#endif
    pq->max = pq->size;
    pq->initialized = 1;
    pqHeapInit(pq->heap);
    return 1;
}

PQhandle pqInsert(const TESSalloc* alloc, PriorityQ* pq, PQkey keyNew)
{
    assert(keyNew != NULL);
    if (pq->initialized)
        return pqHeapInsert(alloc, pq->heap, keyNew);
    if (pq->size == pq->max)
    {
        if (pq->max > INT_MAX / 2)
            return INV_HANDLE;
        PQkey* keys = (PQkey*)alloc->memrealloc(alloc->userData, pq->keys, (size_t)pq->max * 2 * sizeof(PQkey));
        if (keys == NULL)
            return INV_HANDLE;
        pq->keys = keys;
        pq->max *= 2;
    }
    const int curr = pq->size++;
    pq->keys[curr] = keyNew;
    /* Index 0 gives -1 and index 4 gives -5, so array handles never collide with the heap's, which
       start at 1. */
    return -(curr + 1);
}

/* Keeps the last entry of order non-null, so the minimum can be read directly and size == 0 means
   the array is used up. Keys deleted further in stay until they reach the tail. */
static void DropDeletedTail(PriorityQ* pq)
{
    while (pq->size > 0 && *pq->order[pq->size - 1] == NULL)
        --pq->size;
}

PQkey pqExtractMin(PriorityQ* pq)
{
    if (pq->size == 0)
        return pqHeapExtractMin(pq->heap);
    PQkey sortMin = *pq->order[pq->size - 1];
    if (!pqHeapIsEmpty(pq->heap))
    {
        PQkey heapMin = pqHeapMinimum(pq->heap);
        /* On a tie the heap's key goes first and the array's tail stays for the next call. */
        if (pq->leq(heapMin, sortMin))
            return pqHeapExtractMin(pq->heap);
    }
    --pq->size;
    DropDeletedTail(pq);
    return sortMin;
}

PQkey pqMinimum(const PriorityQ* pq)
{
    if (pq->size == 0)
        return pqHeapMinimum(pq->heap);
    PQkey sortMin = *pq->order[pq->size - 1];
    if (!pqHeapIsEmpty(pq->heap))
    {
        PQkey heapMin = pqHeapMinimum(pq->heap);
        if (pq->leq(heapMin, sortMin))
            return heapMin;
    }
    return sortMin;
}

int pqIsEmpty(const PriorityQ* pq)
{
    return pq->size == 0 && pqHeapIsEmpty(pq->heap);
}

/* Needs pqInit to have run for array handles, since trimming the tail reads order. */
void pqDelete(PriorityQ* pq, PQhandle curr)
{
    if (curr >= 0)
    {
        pqHeapDelete(pq->heap, curr);
        return;
    }
    /* Undoes the encoding of pqInsert: -5 becomes index 4. */
    curr = -(curr + 1);
    assert(curr < pq->max && pq->keys[curr] != NULL);
    if (curr >= pq->max || pq->keys[curr] == NULL)
        return;
    pq->keys[curr] = NULL;
    DropDeletedTail(pq);
}
