#include "Runtime/Profiler/MemoryProfilerStats.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/InstanceIDHashMap.h"
#include "Runtime/Profiler/MemoryProfiler.h"
#include "Runtime/Profiler/ProfilerObjectStats.h"
#include "Runtime/Profiler/ProfilerStats.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>

namespace
{
    MemoryProfilerStats* gMemoryProfilerStats = nullptr;

    const int kGameObjectClassID = 1;
    // Word 15 of the memory record onwards: count and bytes per list, then the
    // three object counters and the table size.
    const int kListWordsStart = 0;
    const int kAssetCountWord = 10;
    const int kSceneObjectCountWord = 11;
    const int kGameObjectCountWord = 12;
    const int kTotalObjectsWord = 13;

    int ClassIDOf(const Object* object) { return int(object->GetClassID()); }

    // Samples opened with an object carry its instance ID.
    int InstanceIDOf(const Object* object) { return object != nullptr ? object->GetInstanceID() : 0; }
    struct InstanceIDReaderInstaller
    {
        InstanceIDReaderInstaller() { gProfilerObjectInstanceIDHook.Install(InstanceIDOf); }
    } gInstanceIDReaderInstaller;
}

MemoryProfilerStats::ObjectList MemoryProfilerStats::ListOfClass(int classID)
{
    switch (classID)
    {
        case 28: return kTextureList;
        case 43: return kMeshList;
        case 21: return kMaterialList;
        case 74: return kAnimationClipList;
        case 83: return kAudioClipList;
        default: return kObjectListCount;
    }
}

void MemoryProfilerStats::ChangeDynamicObjectCount(int classID, int delta)
{
    m_NonPersistentObjectCount.fetch_add(delta);
    if (classID == kGameObjectClassID)
        m_NonPersistentGameObjectCount.fetch_add(delta);
}

void MemoryProfilerStats::RegisterObject(Object* object)
{
    const int classID = ClassIDOf(object);
    {
        Mutex::AutoLock lock(m_ListsLock);
        const ObjectList list = ListOfClass(classID);
        if (list != kObjectListCount)
        {
            object->SetProfilerStatsIndex(int(m_Lists[list].size()));
            m_Lists[list].push_back(object);
        }
        if (size_t(classID) >= m_ClassCount.size())
            m_ClassCount.resize(size_t(classID) + 1, 0);
        ++m_ClassCount[size_t(classID)];
    }
    if (object->IsPersistent())
        m_PersistentObjectCount.fetch_add(1);
    else
        ChangeDynamicObjectCount(classID, 1);
}

void MemoryProfilerStats::UnregisterObject(Object* object)
{
    const int classID = ClassIDOf(object);
    {
        Mutex::AutoLock lock(m_ListsLock);
        const ObjectList list = ListOfClass(classID);
        const int index = object->GetProfilerStatsIndex();
        if (list != kObjectListCount && index >= 0 && size_t(index) < m_Lists[list].size() && m_Lists[list][size_t(index)] == object)
        {
            std::vector<Object*>& objects = m_Lists[list];
            Object* last = objects.back();
            objects[size_t(index)] = last;
            last->SetProfilerStatsIndex(index);
            objects.pop_back();
            object->SetProfilerStatsIndex(-1);
        }
        if (size_t(classID) < m_ClassCount.size())
            --m_ClassCount[size_t(classID)];
    }
    if (object->IsPersistent())
        m_PersistentObjectCount.fetch_sub(1);
    else
        ChangeDynamicObjectCount(classID, -1);
}

void MemoryProfilerStats::ChangePersistancyflag(int instanceID, bool wasPersistent, bool isPersistent)
{
    if (wasPersistent == isPersistent || !CurrentThread::IsMainThread() || Object::ms_IDToPointer == nullptr)
        return;
    if (!IsInstanceIDTableKey(instanceID))
        return;
    InstanceIdToObjectPtrHashMap::const_iterator found = Object::ms_IDToPointer->find(instanceID);
    if (found == Object::ms_IDToPointer->end() || found->second == nullptr)
        return;
    const int classID = ClassIDOf(found->second);
    if (wasPersistent)
    {
        m_PersistentObjectCount.fetch_sub(1);
        ChangeDynamicObjectCount(classID, 1);
    }
    else
    {
        m_PersistentObjectCount.fetch_add(1);
        ChangeDynamicObjectCount(classID, -1);
    }
}

std::vector<Object*> MemoryProfilerStats::GetList(ObjectList list)
{
    Mutex::AutoLock lock(m_ListsLock);
    return m_Lists[list];
}

std::vector<int32_t> MemoryProfilerStats::GetClassCounts()
{
    Mutex::AutoLock lock(m_ListsLock);
    return m_ClassCount;
}

void MemoryProfilerStats::CollectObjectStats(MemoryStats& stats)
{
    Mutex::AutoLock lock(m_ListsLock);
    for (int list = 0; list < kObjectListCount; ++list)
    {
        size_t bytes = 0;
        for (const Object* object : m_Lists[list])
            bytes += object->GetRuntimeMemorySize();
        stats.counts[kListWordsStart + 2 * list] = uint32_t(m_Lists[list].size());
        stats.counts[kListWordsStart + 2 * list + 1] = SaturatedByteCount(bytes);
    }
    stats.counts[kAssetCountWord] = uint32_t(m_PersistentObjectCount.load());
    stats.counts[kSceneObjectCountWord] = uint32_t(m_NonPersistentObjectCount.load());
    stats.counts[kGameObjectCountWord] = uint32_t(m_NonPersistentGameObjectCount.load());
    stats.counts[kTotalObjectsWord] = Object::ms_IDToPointer != nullptr ? uint32_t(Object::ms_IDToPointer->size()) : 0;
    stats.classCount.assign(m_ClassCount.begin(), m_ClassCount.end());
}

MemoryProfilerStats* GetMemoryProfilerStats() { return gMemoryProfilerStats; }

void InitializeMemoryProfilerStats()
{
    if (gMemoryProfilerStats != nullptr)
        return;
    // The record belongs to no object's root.
    const bool pushed = push_allocation_root(nullptr, nullptr, false);
    gMemoryProfilerStats = NORVO_NEW_ALIGNED(MemoryProfilerStats, kMemProfiler, 16)();
    if (pushed)
        pop_allocation_root();
}

void CleanupMemoryProfilerStats()
{
    NORVO_DELETE(gMemoryProfilerStats, kMemProfiler);
    gMemoryProfilerStats = nullptr;
}

void profiler_register_object(Object* object)
{
    if (gMemoryProfilerStats != nullptr)
        gMemoryProfilerStats->RegisterObject(object);
}

void profiler_unregister_object(Object* object)
{
    if (gMemoryProfilerStats != nullptr)
        gMemoryProfilerStats->UnregisterObject(object);
}

void profiler_change_persistancy(int instanceID, bool wasPersistent, bool isPersistent)
{
    if (gMemoryProfilerStats != nullptr)
        gMemoryProfilerStats->ChangePersistancyflag(instanceID, wasPersistent, isPersistent);
}

uint32_t SaturatedByteCount(size_t bytes)
{
    return bytes > UINT32_MAX ? UINT32_MAX : uint32_t(bytes);
}

unsigned GetUsedHeapSize()
{
    return SaturatedByteCount(GetMemoryManager().GetTotalAllocatedMemory());
}

std::string GetMiniMemoryOverview()
{
    const size_t objects = Object::ms_IDToPointer != nullptr ? Object::ms_IDToPointer->size() : 0;
    std::string text = "Allocated: ";
    text += FormatBytes(int64_t(GetMemoryManager().GetTotalAllocatedMemory())).c_str();
    text += Format("Objects: %i", int(objects)).c_str();
    return text;
}
