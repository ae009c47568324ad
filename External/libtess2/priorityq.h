/*
 * Event queue of the sweep. The vertices known before the sweep are sorted
 * once into an array; vertices created during the sweep go into a binary heap.
 * The minimum is the smaller of the two fronts. Handles of array entries are
 * negative, heap handles positive.
 */
#ifndef NORVO_LIBTESS2_PRIORITYQ_H
#define NORVO_LIBTESS2_PRIORITYQ_H

#include "External/libtess2/tesselator.h"

typedef void* PQkey;
typedef int PQhandle;
typedef struct PriorityQHeap PriorityQHeap;
typedef struct PriorityQ PriorityQ;

#define INV_HANDLE 0x0fffffff

typedef int (*PQleq)(PQkey key1, PQkey key2);

/* size is the expected number of keys; both parts grow beyond it when needed. */
PriorityQ* pqNewPriorityQ(const TESSalloc* alloc, int size, PQleq leq);
void pqDeletePriorityQ(const TESSalloc* alloc, PriorityQ* pq);

/* Sorts the keys inserted so far; later inserts go to the heap. Returns 0 when out of memory. */
int pqInit(const TESSalloc* alloc, PriorityQ* pq);
/* Returns INV_HANDLE when out of memory. Keys must not be null. */
PQhandle pqInsert(const TESSalloc* alloc, PriorityQ* pq, PQkey key);
PQkey pqExtractMin(PriorityQ* pq);
PQkey pqMinimum(const PriorityQ* pq);
void pqDelete(PriorityQ* pq, PQhandle handle);
int pqIsEmpty(const PriorityQ* pq);

#endif
