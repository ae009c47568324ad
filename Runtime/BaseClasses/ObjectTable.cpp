/*
 * Hands out instance IDs, keeps the table from ID to live object and resolves IDs through it.
 * Produce builds an object with its class's factory, gives it an ID and, except for objects loaded
 * under a known ID on a loading thread, enters it in the table. Lookups that miss the table may
 * turn to the persistent object seam. The ID counter and the table are shared state: the functions
 * ending in NoLock, and InsertObjectInMap, rely on the caller to hold the creation lock.
 */
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/InstanceIDHashMap.h"
#include "Runtime/BaseClasses/ObjectTableVersion.h"
#include "Runtime/BaseClasses/PersistentObjectSeam.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/MemoryProfilerStats.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <atomic>
#include <climits>

InstanceIdToObjectPtrHashMap* Object::ms_IDToPointer = nullptr;

namespace
{
    // Compared for change only: a caller that kept an answer from the table can keep using it
    // while this number stands still.
    std::atomic<uint64_t> gObjectTableVersion{0};

    Mutex gCreateObjectMutex;
    ProfilerInformation gCreateObjectMutexMarker("Object.CreateObject mutex lock", kGroupOther, false);

    // Runtime IDs are negative and even: each is the counter minus 2.
    int gLowestInstanceID = -10;
    const int kLowestInstanceIDAfterManagers = -10000;

    // Under the lock. 0 once the counter would pass INT32_MIN.
    int TakeNextLowestInstanceID()
    {
        // Tested before subtracting, as signed overflow is undefined. A counter of INT_MIN + 2
        // still yields INT_MIN; the next call stops here and leaves the counter alone.
        if (gLowestInstanceID < INT_MIN + 2)
        {
            ErrorString("Run-time instance IDs are used up: no further object can be created");
            return 0;
        }
        gLowestInstanceID -= 2;
        return gLowestInstanceID;
    }
}

void LockObjectCreation()
{
    if (gCreateObjectMutex.TryLock())
        return;
    // Only a wait is worth a sample.
    profiler_begin_object(&gCreateObjectMutexMarker, nullptr);
    // The sample is open just for this wait and ends once the lock is held.
    gCreateObjectMutex.Lock();
    profiler_end();
}

void UnlockObjectCreation()
{
    gCreateObjectMutex.Unlock();
}

// Uses up an ID without entering anything in the table. Returns 0 when none are left.
int AllocateNextLowestInstanceID()
{
    ObjectCreationLock lock;
    return TakeNextLowestInstanceID();
}

int GetLowestInstanceIDCounter()
{
    ObjectCreationLock lock;
    return gLowestInstanceID;
}

void SetLowestInstanceIDCounterForTesting(int value)
{
    ObjectCreationLock lock;
    gLowestInstanceID = value;
}

void Object::DoneLoadingManagers()
{
    ObjectCreationLock lock;
    // Only ever lowers the counter. From -14 it goes to -10000, so the next ID is -10002; a
    // counter already at -20000 stays, since raising it would hand out IDs a second time.
    if (gLowestInstanceID >= kLowestInstanceIDAfterManagers + 1)
        gLowestInstanceID = kLowestInstanceIDAfterManagers;
}

void Object::CalculateCachedClassID(Object* object)
{
    // Asks the virtual method, so the object must be fully constructed. The mask keeps 11 bits,
    // which holds class IDs from 0 to 2047.
    object->m_CachedClassID = uint32_t(object->GetClassIDVirtualInternal()) & 0x7FF;
}

uint64_t GetObjectTableVersion()
{
    return gObjectTableVersion.load(std::memory_order_acquire);
}

void BumpObjectTableVersion()
{
    gObjectTableVersion.fetch_add(1, std::memory_order_acq_rel);
}

bool Object::InsertObjectInMap(Object* object)
{
    int instanceID = object->GetInstanceID();
    if (!IsInstanceIDTableKey(instanceID) || ms_IDToPointer == nullptr)
    {
        ErrorString(Format("Instance ID %d cannot be entered into the object table", instanceID));
        return false;
    }
    // The subscript creates an empty entry for a new ID. If another object already stands under
    // the ID, it is replaced in the table but not destroyed.
    Object*& entry = (*ms_IDToPointer)[instanceID];
    // Entering the same object again must not count it twice.
    const bool alreadyEntered = entry == object;
    entry = object;
    if (!alreadyEntered)
    {
        // Moved after the entry is written; the other way round, a reader could pair the new
        // number with the old answer.
        BumpObjectTableVersion();
        profiler_register_object(object);
    }
    return true;
}

bool Object::RegisterInstanceIDNoLock(Object* object)
{
    CalculateCachedClassID(object);
    return InsertObjectInMap(object);
}

void Object::ReserveInstanceIDsNoLock(size_t additional)
{
    // The table is asked for a total, not an increase: with 500 entries and 200 more to come, the
    // request is 700.
    if (ms_IDToPointer != nullptr && additional != 0)
        ms_IDToPointer->resize(ms_IDToPointer->size() + additional);
}

// Leaves the cached class ID alone, so an object registered late, after loading, relies on Produce
// having set it.
bool Object::RegisterInstanceID(Object* object)
{
    ObjectCreationLock lock;
    return InsertObjectInMap(object);
}

Object* Object::AllocateAndAssignInstanceIDNoLock(Object* object)
{
    int instanceID = TakeNextLowestInstanceID();
    if (instanceID == 0)
        return nullptr;
    // The ID must be set first, because the insertion reads it from the object. On failure it goes
    // back to 0, and the object still belongs to the caller.
    object->m_InstanceID = instanceID;
    if (!RegisterInstanceIDNoLock(object))
    {
        object->m_InstanceID = 0;
        return nullptr;
    }
    return object;
}

Object* Object::AllocateAndAssignInstanceID(Object* object)
{
    ObjectCreationLock lock;
    return AllocateAndAssignInstanceIDNoLock(object);
}

Object* Object::Produce(ClassIDType classID, int instanceID, MemLabelId label, ObjectCreationMode mode)
{
    RTTI* rtti = ClassIDToRTTI(classID);
    if (rtti == nullptr || rtti->factory == nullptr)
        return nullptr;
    Object* object = rtti->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    // Stays true for a known ID on a loading thread: that object is left out of the table on
    // purpose and is registered later. With ID 0, even a loading thread's object is entered at
    // once.
    bool entered = true;
    if (instanceID != 0)
    {
        object->m_InstanceID = instanceID;
        CalculateCachedClassID(object);
        if (mode == kObjectCreationMainThread)
            entered = RegisterInstanceID(object);
        else if (mode == kObjectCreationCallerHoldsLock)
            entered = InsertObjectInMap(object);
    }
    else if (mode == kObjectCreationCallerHoldsLock)
        entered = AllocateAndAssignInstanceIDNoLock(object) != nullptr;
    else
        entered = AllocateAndAssignInstanceID(object) != nullptr;

    if (!entered)
    {
        // Never reachable by ID, so nothing but this call knows it.
        object->m_InstanceID = 0;
        // Step one is skipped, as there is no table entry to take out.
        delete_object_internal_step2(object);
        return nullptr;
    }
    return object;
}

// Takes no lock itself; InstanceIDToObjectPartiallyLoadedThreadSafe shows how to hold it around
// the call.
Object* Object::IDToPointer(int instanceID)
{
    // The reserved keys are never found, so they need no test of their own.
    if (ms_IDToPointer == nullptr)
        return nullptr;
    InstanceIdToObjectPtrHashMap::const_iterator found = ms_IDToPointer->find(instanceID);
    return found != ms_IDToPointer->end() ? found->second : nullptr;
}

void Object::CheckInstanceIDsLoaded(int* instanceIDs, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // Loaded IDs become 0 and the others keep their value and position, so {4242, 5} with only
        // 4242 loaded ends as {0, 5}.
        if (IDToPointer(instanceIDs[i]) != nullptr)
            instanceIDs[i] = 0;
    }
}

size_t Object::GetLoadedObjectCount()
{
    return ms_IDToPointer ? ms_IDToPointer->size() : 0;
}

size_t Object::GetObjectTableBucketCount()
{
    return ms_IDToPointer ? ms_IDToPointer->bucket_count() : 0;
}

Object* InstanceIDToObject(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (Object* object = Object::IDToPointer(instanceID))
        return object;
    // Only positive IDs can be read in; a negative ID missing from the table has nothing behind
    // it.
    return instanceID > 0 ? ReadObjectFromPersistentManager(instanceID) : nullptr;
}

Object* ReadObjectFromPersistentManager(int instanceID)
{
    if (instanceID <= 0)
        return nullptr;
    PersistentObjectSeam* seam = GetPersistentObjectSeam();
    return seam ? seam->ReadObject(instanceID) : nullptr;
}

Object* InstanceIDToObjectPartiallyLoadedThreadSafe(int instanceID, bool threaded)
{
    if (!threaded)
        return InstanceIDToObject(instanceID);
    Object* object;
    {
        // The inner block releases the lock before the seam is called, so other threads can create
        // objects meanwhile.
        ObjectCreationLock lock;
        object = Object::IDToPointer(instanceID);
    }
    if (object != nullptr)
        return object;
    PersistentObjectSeam* seam = GetPersistentObjectSeam();
    return seam && instanceID != 0 ? seam->GetPartiallyLoadedObject(instanceID) : nullptr;
}

Object* PreallocateObjectFromPersistentManager(int instanceID, bool threaded)
{
    if (!threaded)
        return InstanceIDToObject(instanceID);
    PersistentObjectSeam* seam = GetPersistentObjectSeam();
    return seam && instanceID != 0 ? seam->PreallocateObjectThreaded(instanceID) : nullptr;
}

// Answers without reading the object in, unlike InstanceIDToObject.
bool IsObjectAvailable(int instanceID)
{
    if (Object::IDToPointer(instanceID) != nullptr)
        return true;
    PersistentObjectSeam* seam = GetPersistentObjectSeam();
    return seam && instanceID != 0 ? seam->IsObjectAvailable(instanceID) : false;
}

void InstanceIDToLocalSerializedObjectIdentifier(int instanceID, LocalSerializedObjectIdentifier& identifier)
{
    // Reset first, so the caller gets a neutral identifier, not its old contents, when no seam is
    // installed.
    identifier = LocalSerializedObjectIdentifier();
    if (PersistentObjectSeam* seam = GetPersistentObjectSeam())
        seam->InstanceIDToLocalSerializedObjectIdentifier(instanceID, identifier);
}

void LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier, int& instanceID)
{
    instanceID = 0;
    if (PersistentObjectSeam* seam = GetPersistentObjectSeam())
        seam->LocalSerializedObjectIdentifierToInstanceID(identifier, instanceID);
}
