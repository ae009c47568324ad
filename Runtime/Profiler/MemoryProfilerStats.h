#pragma once
// Running counts of the live objects: per class ID, persistent against not,
// non-persistent game objects, and lists of the live objects of the five
// asset classes whose memory the profiler reports. The object model feeds it
// from any thread (loading threads included), the frame collector reads it
// on the main thread.
#include "Runtime/Threads/Mutex.h"
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Object;
struct MemoryStats;

class MemoryProfilerStats
{
public:
    enum ObjectList
    {
        kTextureList,
        kMeshList,
        kMaterialList,
        kAnimationClipList,
        kAudioClipList,
        kObjectListCount
    };

    void RegisterObject(Object* object);
    void UnregisterObject(Object* object);
    // Counted on the main thread only, for an object still in the table.
    void ChangePersistancyflag(int instanceID, bool wasPersistent, bool isPersistent);

    // The object words of a frame's memory record: list lengths and memory,
    // the three object counters, the table size and the class counts.
    void CollectObjectStats(MemoryStats& stats);

    int32_t GetPersistentObjectCount() const { return m_PersistentObjectCount.load(); }
    int32_t GetNonPersistentObjectCount() const { return m_NonPersistentObjectCount.load(); }
    int32_t GetNonPersistentGameObjectCount() const { return m_NonPersistentGameObjectCount.load(); }
    // Copies, taken under the lock: the lists change on loading threads.
    std::vector<Object*> GetList(ObjectList list);
    std::vector<int32_t> GetClassCounts();

    // The list a class is kept in, or kObjectListCount for none.
    static ObjectList ListOfClass(int classID);

private:
    void ChangeDynamicObjectCount(int classID, int delta);

    // Guards the lists and the class counts; the counters are atomic.
    Mutex m_ListsLock;
    std::vector<Object*> m_Lists[kObjectListCount];
    std::vector<int32_t> m_ClassCount;
    std::atomic<int32_t> m_PersistentObjectCount{0};
    std::atomic<int32_t> m_NonPersistentObjectCount{0};
    std::atomic<int32_t> m_NonPersistentGameObjectCount{0};
};

// The one record; null outside engine start-up and clean-up.
MemoryProfilerStats* GetMemoryProfilerStats();
void InitializeMemoryProfilerStats();
void CleanupMemoryProfilerStats();

// The object model's events; without a record they count nothing.
void profiler_register_object(Object* object);
void profiler_unregister_object(Object* object);
void profiler_change_persistancy(int instanceID, bool wasPersistent, bool isPersistent);

// A byte count in 32 bits: above 4 GiB the largest value rather than the low
// bits, which would read as a small figure.
uint32_t SaturatedByteCount(size_t bytes);
// The memory manager's total allocated bytes, saturated.
unsigned GetUsedHeapSize();
// "Allocated: <bytes>Objects: <table entries>".
std::string GetMiniMemoryOverview();
