/* Pools of fixed-size items handed out from blocks allocated through the hooks. */
#ifndef NORVO_LIBTESS2_BUCKETALLOC_H
#define NORVO_LIBTESS2_BUCKETALLOC_H

#include "External/libtess2/tesselator.h"

typedef struct BucketAlloc BucketAlloc;

/* Returns null when out of memory. */
BucketAlloc* createBucketAlloc(const TESSalloc* alloc, const char* name, size_t itemSize, int bucketSize);
void* bucketAlloc(BucketAlloc* ba);
void bucketFree(BucketAlloc* ba, void* item);
void deleteBucketAlloc(BucketAlloc* ba);

#endif
