#pragma once
// Objects of one loaded or cloned batch, awakened once all of them exist, in
// a fixed class order: game managers, terrain data, other assets, canvases,
// rect transforms, rigid bodies, 2D colliders, game objects and ordinary
// components, animators, and script behaviours last in their scripts'
// execution order. The queue never owns the objects and names them by
// instance ID when it awakes them, so an object destroyed meanwhile is
// skipped.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/dynamic_array.h"

class TypeTree;

class AwakeFromLoadQueue
{
public:
    enum
    {
        kManagersQueue = 0,
        kTerrainDataQueue = 1,
        kAssetQueue = 2,
        kCanvasQueue = 3,
        kRectTransformQueue = 4,
        kRigidbodyQueue = 5,
        kCollider2DQueue = 6,
        kGameObjectAndComponentQueue = 7,
        kAnimatorQueue = 8,
        kMonoBehaviourQueue = 9,
        kMaxQueues = 10
    };

    struct Item
    {
        // Used only to enter the object into the table.
        Object* object;
        int instanceID;
        ClassIDType classID;
    };
    typedef dynamic_array<Item> ItemArray;

    explicit AwakeFromLoadQueue(MemLabelId label);

    // Room for n items in each queue but the managers'.
    void Reserve(unsigned n);
    // Appends to the object's class queue; the loading details are not kept,
    // and an object added twice is awakened twice.
    void Add(Object& object, TypeTree* oldTypeTree = nullptr, bool safeLoaded = false,
             AwakeFromLoadMode mode = kAwakeDefault);
    bool IsInQueue(Object& object) const;

    // Enters every queued object into the object table under one hold of
    // the object-creation lock.
    void RegisterObjectInstanceIDs();
    static void RegisterObjectInstanceIDsInternal(Item* items, unsigned count);

    // Queue by queue: behaviours sorted by execution order, then with
    // checkConsistency every item's CheckConsistency, then every item's
    // AwakeFromLoad(mode).
    void AwakeFromLoad(AwakeFromLoadMode mode, bool checkConsistency);
    // Each queue by ascending instance ID with kAwakeLoadedFromFileOnThread.
    void PersistentManagerAwakeFromLoad();
    void PersistentManagerAwakeFromLoad(int queueIndex, AwakeFromLoadMode mode);
    static void InvokePersistentManagerAwake(Item* items, unsigned count, AwakeFromLoadMode mode);
    static void PersistentManagerAwakeSingleObject(Object& object, AwakeFromLoadMode mode);
    static void InvokeCheckConsistency(Item* items, unsigned count);
    static void InvokeAwakeFromLoad(Item* items, unsigned count, AwakeFromLoadMode mode);

    // Every item, queue by queue, as references.
    void ExtractAllObjects(dynamic_array<PPtr<Object> >& objects) const;
    void ClearQueue(int queueIndex);
    void Clear();

    const ItemArray& GetItemArray(int queueIndex) const { return m_ItemArrays[queueIndex]; }
    static int DetermineQueueIndex(ClassIDType classID);

private:
    ItemArray m_ItemArrays[kMaxQueues];
};

// Comparisons by the execution order of the instance IDs' behaviours' scripts
// (0 for anything else).
bool SortBehaviourByExecutionOrder(int lhs, int rhs);
// Equal orders put the higher instance ID first.
bool SortBehaviourByExecutionOrderAndReverseInstanceID(int lhs, int rhs);
bool SortItemByInstanceID(const AwakeFromLoadQueue::Item& lhs, const AwakeFromLoadQueue::Item& rhs);
