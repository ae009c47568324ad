#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/ScriptingObjectSeam.h"
#include "Runtime/Profiler/Profiler.h"
#include <algorithm>

namespace
{
    ProfilerInformation gAwakeFromLoadMarker("Loading.AwakeFromLoad", kGroupLoading, false);

    enum : ClassIDType
    {
        kGameObjectClassID = 1,
        kComponentClassID = 2,
        kGameManagerClassID = 9,
        kRigidbody2DClassID = 50,
        kCollider2DClassID = 53,
        kRigidbodyClassID = 54,
        kAnimatorClassID = 95,
        kTerrainDataClassID = 156,
        kCanvasClassID = 223,
        kRectTransformClassID = 224
    };

    // The table's object, else the persistent manager's; null for 0 and for
    // objects that are gone.
    Object* ResolveInstanceID(int instanceID)
    {
        if (instanceID == 0)
            return nullptr;
        return InstanceIDToObject(instanceID);
    }

    int ExecutionOrderOf(int instanceID)
    {
        Object* object = ResolveInstanceID(instanceID);
        if (object == nullptr || !object->IsDerivedFrom(kMonoBehaviourClassID))
            return 0;
        Object* script = ResolveInstanceID(objectscripting::GetBehaviourScriptInstanceID(*object));
        return script != nullptr ? objectscripting::GetScriptExecutionOrder(*script) : 0;
    }

    // Each item's order is looked up once, not once per comparison.
    void SortByExecutionOrderAndReverseInstanceID(AwakeFromLoadQueue::ItemArray& items)
    {
        struct Key
        {
            int order;
            int instanceID;
            AwakeFromLoadQueue::Item item;
        };
        dynamic_array<Key> keys(kMemTempAlloc);
        keys.reserve(items.size());
        for (const AwakeFromLoadQueue::Item& item : items)
            keys.push_back(Key{ExecutionOrderOf(item.instanceID), item.instanceID, item});
        std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
            return a.order != b.order ? a.order < b.order : b.instanceID < a.instanceID;
        });
        for (size_t i = 0; i < keys.size(); ++i)
            items[i] = keys[i].item;
    }
}

bool SortBehaviourByExecutionOrder(int lhs, int rhs)
{
    return ExecutionOrderOf(lhs) < ExecutionOrderOf(rhs);
}

bool SortBehaviourByExecutionOrderAndReverseInstanceID(int lhs, int rhs)
{
    const int lhsOrder = ExecutionOrderOf(lhs);
    const int rhsOrder = ExecutionOrderOf(rhs);
    if (lhsOrder == rhsOrder)
        return rhs < lhs;
    return lhsOrder < rhsOrder;
}

bool SortItemByInstanceID(const AwakeFromLoadQueue::Item& lhs, const AwakeFromLoadQueue::Item& rhs)
{
    return lhs.instanceID < rhs.instanceID;
}

AwakeFromLoadQueue::AwakeFromLoadQueue(MemLabelId label)
{
    for (ItemArray& items : m_ItemArrays)
        items.set_memory_label(label);
}

int AwakeFromLoadQueue::DetermineQueueIndex(ClassIDType classID)
{
    // Only the exact IDs select their queues; derived classes fall to the
    // derivation rules below.
    switch (classID)
    {
        case kAnimatorClassID:
            return kAnimatorQueue;
        case kMonoBehaviourClassID:
            return kMonoBehaviourQueue;
        case kTerrainDataClassID:
            return kTerrainDataQueue;
        case kRigidbody2DClassID:
        case kRigidbodyClassID:
            return kRigidbodyQueue;
        default:
            break;
    }
    if (Object::IsClassDerivedFrom(classID, kCollider2DClassID))
        return kCollider2DQueue;
    if (classID == kGameObjectClassID)
        return kGameObjectAndComponentQueue;
    if (classID == kCanvasClassID)
        return kCanvasQueue;
    if (classID == kRectTransformClassID)
        return kRectTransformQueue;
    if (Object::IsClassDerivedFrom(classID, kComponentClassID))
        return kGameObjectAndComponentQueue;
    if (Object::IsClassDerivedFrom(classID, kGameManagerClassID))
        return kManagersQueue;
    return kAssetQueue;
}

void AwakeFromLoadQueue::Reserve(unsigned n)
{
    for (int queue = kManagersQueue + 1; queue < kMaxQueues; ++queue)
        m_ItemArrays[queue].reserve(n);
}

void AwakeFromLoadQueue::Add(Object& object, TypeTree*, bool, AwakeFromLoadMode)
{
    const Item item = {&object, object.GetInstanceID(), object.GetClassID()};
    m_ItemArrays[DetermineQueueIndex(item.classID)].push_back(item);
}

bool AwakeFromLoadQueue::IsInQueue(Object& object) const
{
    const int instanceID = object.GetInstanceID();
    for (const Item& item : m_ItemArrays[DetermineQueueIndex(object.GetClassID())])
    {
        if (item.instanceID == instanceID)
            return true;
    }
    return false;
}

void AwakeFromLoadQueue::RegisterObjectInstanceIDsInternal(Item* items, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        Object::RegisterInstanceIDNoLock(items[i].object);
}

void AwakeFromLoadQueue::RegisterObjectInstanceIDs()
{
    ObjectCreationLock lock;
    size_t count = 0;
    for (const ItemArray& items : m_ItemArrays)
        count += items.size();
    Object::ReserveInstanceIDsNoLock(count);
    for (ItemArray& items : m_ItemArrays)
        RegisterObjectInstanceIDsInternal(items.data(), unsigned(items.size()));
}

void AwakeFromLoadQueue::InvokeCheckConsistency(Item* items, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
    {
        if (Object* object = ResolveInstanceID(items[i].instanceID))
            object->CheckConsistency();
    }
}

void AwakeFromLoadQueue::InvokeAwakeFromLoad(Item* items, unsigned count, AwakeFromLoadMode mode)
{
    for (unsigned i = 0; i < count; ++i)
    {
        if (Object* object = ResolveInstanceID(items[i].instanceID))
            object->AwakeFromLoad(mode);
    }
}

void AwakeFromLoadQueue::AwakeFromLoad(AwakeFromLoadMode mode, bool checkConsistency)
{
    for (int queue = 0; queue < kMaxQueues; ++queue)
    {
        ItemArray& items = m_ItemArrays[queue];
        if (queue == kMonoBehaviourQueue)
            SortByExecutionOrderAndReverseInstanceID(items);
        if (checkConsistency)
            InvokeCheckConsistency(items.data(), unsigned(items.size()));
        InvokeAwakeFromLoad(items.data(), unsigned(items.size()), mode);
    }
}

void AwakeFromLoadQueue::PersistentManagerAwakeSingleObject(Object& object, AwakeFromLoadMode mode)
{
    PROFILER_AUTO_OBJECT(gAwakeFromLoadMarker, &object);
    object.AwakeFromLoad(mode);
}

void AwakeFromLoadQueue::InvokePersistentManagerAwake(Item* items, unsigned count, AwakeFromLoadMode mode)
{
    for (unsigned i = 0; i < count; ++i)
    {
        if (Object* object = ResolveInstanceID(items[i].instanceID))
            PersistentManagerAwakeSingleObject(*object, mode);
    }
}

void AwakeFromLoadQueue::PersistentManagerAwakeFromLoad(int queueIndex, AwakeFromLoadMode mode)
{
    ItemArray& items = m_ItemArrays[queueIndex];
    std::sort(items.begin(), items.end(), SortItemByInstanceID);
    InvokePersistentManagerAwake(items.data(), unsigned(items.size()), mode);
}

void AwakeFromLoadQueue::PersistentManagerAwakeFromLoad()
{
    for (int queue = 0; queue < kMaxQueues; ++queue)
        PersistentManagerAwakeFromLoad(queue, kAwakeLoadedFromFileOnThread);
}

void AwakeFromLoadQueue::ExtractAllObjects(dynamic_array<PPtr<Object> >& objects) const
{
    size_t total = objects.size();
    for (const ItemArray& items : m_ItemArrays)
        total += items.size();
    objects.reserve(total);
    for (const ItemArray& items : m_ItemArrays)
    {
        for (const Item& item : items)
            objects.push_back(PPtr<Object>(item.instanceID));
    }
}

void AwakeFromLoadQueue::ClearQueue(int queueIndex)
{
    m_ItemArrays[queueIndex].clear_and_free();
}

void AwakeFromLoadQueue::Clear()
{
    for (int queue = 0; queue < kMaxQueues; ++queue)
        ClearQueue(queue);
}
