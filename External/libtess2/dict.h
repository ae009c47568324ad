/*
 * Sweep-line dictionary: a sorted doubly linked list with a head node whose
 * key is null. Searches run linearly from a hint, which is what the sweep
 * needs since it mostly inserts next to a known region.
 */
#ifndef NORVO_LIBTESS2_DICT_H
#define NORVO_LIBTESS2_DICT_H

#include "External/libtess2/tesselator.h"

typedef void* DictKey;
typedef struct Dict Dict;
typedef struct DictNode DictNode;

typedef int (*DictLeq)(void* frame, DictKey key1, DictKey key2);

struct DictNode
{
    DictKey key;
    DictNode* next;
    DictNode* prev;
};

struct Dict
{
    DictNode head;
    void* frame;
    struct BucketAlloc* nodePool;
    DictLeq leq;
};

/* Null when out of memory. */
Dict* dictNewDict(const TESSalloc* alloc, void* frame, DictLeq leq);
void dictDeleteDict(const TESSalloc* alloc, Dict* dict);

/* Inserts key at its place at or before node, searching towards the head.
 * Null when out of memory. */
DictNode* dictInsertBefore(Dict* dict, DictNode* node, DictKey key);
/* First node whose key is not below key (the head if none). */
DictNode* dictSearch(Dict* dict, DictKey key);
void dictDelete(Dict* dict, DictNode* node);

#define dictInsert(d, k) (dictInsertBefore((d), &(d)->head, (k)))
#define dictKey(n) ((n)->key)
#define dictSucc(n) ((n)->next)
#define dictPred(n) ((n)->prev)
#define dictMin(d) ((d)->head.next)
#define dictMax(d) ((d)->head.prev)

#endif
