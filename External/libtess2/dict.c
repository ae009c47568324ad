#include "External/libtess2/dict.h"

#include "External/libtess2/bucketalloc.h"

Dict* dictNewDict(const TESSalloc* alloc, void* frame, DictLeq leq)
{
    Dict* dict = (Dict*)alloc->memalloc(alloc->userData, sizeof(Dict));
    if (dict == NULL)
        return NULL;
    DictNode* head = &dict->head;
    head->key = NULL;
    head->next = head;
    head->prev = head;
    dict->frame = frame;
    dict->leq = leq;

    int bucketSize = alloc->dictNodeBucketSize;
    bucketSize = bucketSize < 16 ? 16 : bucketSize > 4096 ? 4096 : bucketSize;
    dict->nodePool = createBucketAlloc(alloc, "Dict", sizeof(DictNode), bucketSize);
    if (dict->nodePool == NULL)
    {
        alloc->memfree(alloc->userData, dict);
        return NULL;
    }
    return dict;
}

void dictDeleteDict(const TESSalloc* alloc, Dict* dict)
{
    deleteBucketAlloc(dict->nodePool);
    alloc->memfree(alloc->userData, dict);
}

DictNode* dictInsertBefore(Dict* dict, DictNode* node, DictKey key)
{
    do
    {
        node = node->prev;
    } while (node->key != NULL && !dict->leq(dict->frame, node->key, key));

    DictNode* newNode = (DictNode*)bucketAlloc(dict->nodePool);
    if (newNode == NULL)
        return NULL;
    newNode->key = key;
    newNode->next = node->next;
    node->next->prev = newNode;
    newNode->prev = node;
    node->next = newNode;
    return newNode;
}

void dictDelete(Dict* dict, DictNode* node)
{
    node->next->prev = node->prev;
    node->prev->next = node->next;
    bucketFree(dict->nodePool, node);
}

DictNode* dictSearch(Dict* dict, DictKey key)
{
    DictNode* node = &dict->head;
    do
    {
        node = node->next;
    } while (node->key != NULL && !dict->leq(dict->frame, key, node->key));
    return node;
}
