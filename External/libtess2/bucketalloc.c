#include "External/libtess2/bucketalloc.h"

#include <stdalign.h>
#include <stdint.h>

typedef struct Bucket
{
    struct Bucket* next;
} Bucket;

struct BucketAlloc
{
    void* freelist;
    Bucket* buckets;
    size_t itemSize;
    size_t bucketSize;
    const char* name;
    const TESSalloc* alloc;
};

/* Items hold pointers and floats; keep every item as aligned as the block itself. */
static size_t RoundUpToAlignment(size_t size)
{
    const size_t alignment = alignof(max_align_t);
    return (size + alignment - 1) / alignment * alignment;
}

static int CreateBucket(BucketAlloc* ba)
{
    const size_t header = RoundUpToAlignment(sizeof(Bucket));
    if (ba->bucketSize > (SIZE_MAX - header) / ba->itemSize)
        return 0;
    Bucket* bucket = (Bucket*)ba->alloc->memalloc(ba->alloc->userData, header + ba->itemSize * ba->bucketSize);
    if (bucket == NULL)
        return 0;
    bucket->next = ba->buckets;
    ba->buckets = bucket;

    /* Thread the new items onto the free list, first item first. */
    unsigned char* first = (unsigned char*)bucket + header;
    unsigned char* item = first + ba->itemSize * ba->bucketSize;
    void* freelist = ba->freelist;
    do
    {
        item -= ba->itemSize;
        *(void**)item = freelist;
        freelist = item;
    } while (item != first);
    ba->freelist = freelist;
    return 1;
}

BucketAlloc* createBucketAlloc(const TESSalloc* alloc, const char* name, size_t itemSize, int bucketSize)
{
    BucketAlloc* ba = (BucketAlloc*)alloc->memalloc(alloc->userData, sizeof(BucketAlloc));
    if (ba == NULL)
        return NULL;
    if (itemSize < sizeof(void*))
        itemSize = sizeof(void*);
    if (bucketSize < 1)
        bucketSize = 1;
    ba->freelist = NULL;
    ba->buckets = NULL;
    ba->itemSize = RoundUpToAlignment(itemSize);
    ba->bucketSize = (size_t)bucketSize;
    ba->name = name;
    ba->alloc = alloc;
    return ba;
}

void* bucketAlloc(BucketAlloc* ba)
{
    if (ba->freelist == NULL && !CreateBucket(ba))
        return NULL;
    void* item = ba->freelist;
    ba->freelist = *(void**)item;
    return item;
}

void bucketFree(BucketAlloc* ba, void* item)
{
    *(void**)item = ba->freelist;
    ba->freelist = item;
}

void deleteBucketAlloc(BucketAlloc* ba)
{
    const TESSalloc* alloc = ba->alloc;
    Bucket* bucket = ba->buckets;
    while (bucket != NULL)
    {
        Bucket* next = bucket->next;
        alloc->memfree(alloc->userData, bucket);
        bucket = next;
    }
    alloc->memfree(alloc->userData, ba);
}
