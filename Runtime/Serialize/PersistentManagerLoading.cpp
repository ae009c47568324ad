// Reading objects into the activation queue (on the loading thread or the
// main thread) and integrating them into the object table on the main thread.
#include "Runtime/BaseClasses/ScriptingObjectSeam.h"
#include "Runtime/PreloadManager/TimeSliceAwakeFromLoadQueue.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PersistentManagerLocking.h"
#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>

namespace
{
    // Times the part of ReadObject that reads from the file, and ReloadFromDisk. Integrating an
    // object the loading thread has completed returns before this marker starts.
    ProfilerInformation gReadObjectMarker("Loading.ReadObject", kGroupLoading);
    ProfilerInformation gFindInActivationQueueMarker("Loading.FindInThreadedActivationQueue", kGroupLoading);

    // ProduceObjectInternal checks a resolved script against this class, so a reference that leads
    // to another kind of object counts as no script.
    const ClassIDType kMonoScriptClassID = 115;
    const size_t kActivationQueueInitialBuckets = 32;
    const size_t kPreallocatedIDsInitialRoom = 100;

    // The reading slot for the length of one read; reads nest when a read
    // loads placeholders.
    class ActiveReadingNameSpace
    {
    public:
        // Remembers what the slot held before taking it over. With a read from file 5 that leads
        // to a nested read from file 3, the slot goes -1, 5, 3, 5, -1.
        ActiveReadingNameSpace(PersistentManager& manager, int fileIndex)
            : m_Manager(manager), m_Previous(manager.GetActiveNameSpace(PersistentManager::kActiveNameSpaceReading))
        {
            manager.SetActiveNameSpace(fileIndex, PersistentManager::kActiveNameSpaceReading);
        }
        ~ActiveReadingNameSpace()
        {
            // -1 marks an unused slot. ReadObject tests for exactly that value to detect
            // recursion, so the outermost read has to leave the slot cleared.
            if (m_Previous == -1)
                m_Manager.ClearActiveNameSpace(PersistentManager::kActiveNameSpaceReading);
            else
                m_Manager.SetActiveNameSpace(m_Previous, PersistentManager::kActiveNameSpaceReading);
        }
        // A copy would restore the slot a second time, possibly in the middle of another read.
        ActiveReadingNameSpace(const ActiveReadingNameSpace&) = delete;
        ActiveReadingNameSpace& operator=(const ActiveReadingNameSpace&) = delete;

    private:
        PersistentManager& m_Manager;
        int m_Previous;
    };
}

// Expects the caller to hold the integration mutex. The result points into the table, so it must
// not be used after anything that may insert or erase entries.
ThreadedAwakeData* PersistentManager::FindInActivationQueueInternal(int instanceID)
{
    if (!IsInstanceIDTableKey(instanceID))
        return nullptr;
    ThreadedActivationQueue::iterator found = m_ThreadedActivationQueue.find(instanceID);
    return found != m_ThreadedActivationQueue.end() ? &found->second : nullptr;
}

// Creating and reading entries.

ThreadedAwakeData* PersistentManager::CreateThreadActivationQueueEntry(SerializedFile& file,
                                                                        const SerializedObjectIdentifier& identifier,
                                                                        int instanceID, bool loadStarted)
{
    // The look-up and the insertion share one lock, so two threads cannot both find the ID absent
    // and produce two objects for it.
    AutoLockRecordingWait lock(m_IntegrationMutex, gLockPersistentManagerMarker);
    if (ThreadedAwakeData* existing = FindInActivationQueueInternal(instanceID))
    {
        // Turns a placeholder into an object being read and keeps its address, so references
        // already handed out stay valid. The flag is only raised here: asking for a mere
        // placeholder does not undo a read that has begun.
        if (loadStarted)
            existing->loadStarted = true;
        return existing;
    }
    return CreateAbsentThreadActivationQueueEntryInternal(file, identifier, instanceID, loadStarted);
}

// The caller holds the integration mutex and has found no entry for the ID. An existing entry
// would be overwritten here and its object lost from the queue.
ThreadedAwakeData* PersistentManager::CreateAbsentThreadActivationQueueEntryInternal(SerializedFile& file,
                                                                                     const SerializedObjectIdentifier& identifier,
                                                                                     int instanceID, bool loadStarted)
{
    if (!IsInstanceIDTableKey(instanceID))
        return nullptr;
    // The object is produced before the table is touched, so a failure leaves no entry with a null
    // object behind. Code that walks the table dereferences the object without checking it.
    Object* object = ProduceObjectInternal(file, identifier, instanceID, kObjectCreationLoadingThread);
    if (object == nullptr)
        return nullptr;
    ThreadedAwakeData& entry = m_ThreadedActivationQueue[instanceID];
    entry = ThreadedAwakeData{instanceID, nullptr, object, false, false, loadStarted};
    return &entry;
}

// Makes the empty object for a stored identifier without reading its fields. A behaviour is also
// connected to its script here, because its managed fields can only be filled once the managed
// instance exists.
Object* PersistentManager::ProduceObjectInternal(SerializedFile& file, const SerializedObjectIdentifier& identifier, int instanceID,
                                                 ObjectCreationMode mode)
{
    ClassIDType classID = 0;
    LocalSerializedObjectIdentifier scriptReference;
    MemLabelId label = kMemBaseObject;
    if (!file.GetProduceData(identifier.localFileID, classID, scriptReference, label))
        return nullptr;
    Object* object = Object::Produce(classID, instanceID, label, mode);
    if (object == nullptr)
    {
        // The failure is logged and reported as null, and the batch loops then simply go on to the
        // next object.
        ErrorString(Format("Could not produce class with ID %d.", int(classID)));
        return nullptr;
    }
    // Other classes, and behaviours stored without a script reference, need no managed instance
    // and are finished here.
    if (scriptReference.localIdentifierInFile == 0 || !Object::IsClassDerivedFrom(classID, kMonoBehaviourClassID))
        return object;

    // The managed instance must exist before the behaviour's fields are read.
    int scriptInstanceID = 0;
    // The stored reference is relative to the file that contains it, so it is turned into an
    // instance ID first.
    LocalSerializedObjectIdentifierToInstanceIDInternal(identifier.serializedFileIndex, scriptReference, scriptInstanceID);
    // A script read by the loading thread is in the activation queue until it is integrated, so
    // the queue is asked before the table of live objects.
    Object* script = GetFromActivationQueue(scriptInstanceID);
    if (script == nullptr && scriptInstanceID != 0)
    {
        ObjectCreationLock lock;
        script = Object::IDToPointer(scriptInstanceID);
    }
    if (script != nullptr && !script->IsDerivedFrom(kMonoScriptClassID))
        script = nullptr;
    // Called even when no script object was found. The instance ID is still passed on, so the
    // receiver can tell which script was meant.
    objectscripting::RebuildMonoInstance(*object, scriptInstanceID, script);
    return object;
}

// Finishes an entry once its data has been read. The integration mutex is held across the threaded
// awake, so no other thread can integrate the object before that call has returned.
void PersistentManager::PostReadActivationQueue(int instanceID, const TypeTree* oldType, bool safeLoaded)
{
    AutoLockRecordingWait lock(m_IntegrationMutex, gLockPersistentManagerMarker);
    ThreadedAwakeData* entry = FindInActivationQueueInternal(instanceID);
    if (entry == nullptr)
        return;
    entry->object->AwakeFromLoadThreaded();
    // The awake call may have queued further entries: look the entry up again.
    entry = FindInActivationQueueInternal(instanceID);
    entry->oldType = oldType;
    entry->safeLoaded = safeLoaded;
    // Set after the other fields, since this flag is what lets ReadObject integrate the entry and
    // GetPartiallyLoadedObject return it.
    entry->completed = true;
}

// Queues, reads and completes one object; the result waits in the activation queue for
// integration. Null means that no object could be produced for the identifier.
Object* PersistentManager::ReadObjectFromFileInternal(SerializedFile& file, const SerializedObjectIdentifier& identifier,
                                                      int instanceID, bool persistent, LoadProgress* progress)
{
    // The entry is marked as started before any data is read. When objects refer to each other in
    // a circle, ReadObjectThreaded then returns this object instead of reading it again.
    ThreadedAwakeData* entry = CreateThreadActivationQueueEntry(file, identifier, instanceID, true);
    if (entry == nullptr)
        return nullptr;
    // Copied out now, because the read may queue placeholders and so move the entry within the
    // table.
    Object* object = entry->object;
    const TypeTree* oldType = nullptr;
    bool safeLoaded = false;
    {
        // The scope closes before PostReadActivationQueue, so the slot has its former value again
        // when the threaded awake runs.
        ActiveReadingNameSpace reading(*this, identifier.serializedFileIndex);
        file.ReadObject(identifier.localFileID, kObjectCreationLoadingThread, persistent, &oldType, &safeLoaded, *object);
    }
    PostReadActivationQueue(instanceID, oldType, safeLoaded);
    // Reported after completion, so a callback sees an object that has been read and has had its
    // threaded awake.
    if (progress != nullptr)
        progress->ObjectRead(*object);
    return object;
}

// Reads one object unless that has already begun, in which case the queued object is returned even
// if its data is still incomplete. Null means that the ID has no stored identifier, that its file
// or object is unavailable, or that the object could not be produced.
Object* PersistentManager::ReadObjectThreaded(int instanceID)
{
    AutoLockRecordingWait lock(m_Mutex, gLockPersistentManagerMarker);
    {
        AutoLockRecordingWait integrationLock(m_IntegrationMutex, gLoadingStalledMarker);
        // Done, or being read further up this thread's stack.
        if (ThreadedAwakeData* entry = FindInActivationQueueInternal(instanceID))
        {
            // A placeholder does not stop here: it goes on to the read below, which fills the
            // object that is already queued.
            if (entry->loadStarted)
                return entry->object;
        }
    }
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return nullptr;
    SerializedFile* file = GetSerializedFileInternalIfObjectAvailable(identifier.serializedFileIndex, identifier.localFileID);
    if (file == nullptr)
        return nullptr;
    // Without a progress, objects reached this way trigger no callbacks. Placeholders come through
    // here too, so only the objects a batch reads itself are reported.
    return ReadObjectFromFileInternal(*file, identifier, instanceID, true, nullptr);
}

// Gives a reference something to point at before its target has been read: the live object, else
// the queued one, else a new placeholder. The placeholder's data is read later by
// LoadRemainingPreallocatedObjectsInternal, so long or circular chains of references do not deepen
// the call stack.
Object* PersistentManager::PreallocateObjectThreaded(int instanceID)
{
    AutoLockRecordingWait integrationLock(m_IntegrationMutex, gLoadingStalledMarker);
    {
        ObjectCreationLock lock;
        if (Object* live = Object::IDToPointer(instanceID))
            return live;
    }
    // The state of the entry does not matter, as the caller only needs the address.
    if (ThreadedAwakeData* entry = FindInActivationQueueInternal(instanceID))
        return entry->object;

    AutoLockRecordingWait lock(m_Mutex, gLockPersistentManagerMarker);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return nullptr;
    SerializedFile* file = GetSerializedFileInternalIfObjectAvailable(identifier.serializedFileIndex, identifier.localFileID);
    if (file == nullptr)
        return nullptr;
    // Still absent: the integration mutex has been held since the look-up.
    ThreadedAwakeData* entry = CreateAbsentThreadActivationQueueEntryInternal(*file, identifier, instanceID, false);
    return entry != nullptr ? entry->object : nullptr;
}

// Reads placeholders in rounds until none is left, as reading one may create more. If A refers to
// B and B to C, with A read already, the first round reads B, the second reads C, and the third
// finds nothing and ends the loop.
void PersistentManager::LoadRemainingPreallocatedObjectsInternal()
{
    dynamic_array<int> placeholders(kMemTempAlloc);
    placeholders.reserve(kPreallocatedIDsInitialRoom);
    for (;;)
    {
        placeholders.clear();
        {
            AutoLockRecordingWait integrationLock(m_IntegrationMutex, gLoadingStalledMarker);
            // The IDs are copied out first, because the reads below insert into this table and
            // would invalidate the iteration.
            for (const auto& entry : m_ThreadedActivationQueue)
            {
                if (!entry.second.loadStarted)
                    placeholders.push_back(entry.second.instanceID);
            }
        }
        if (placeholders.empty())
            return;
        for (int instanceID : placeholders)
        {
            // A placeholder that cannot be read would be collected forever.
            if (ReadObjectThreaded(instanceID) == nullptr)
            {
                AutoLockRecordingWait integrationLock(m_IntegrationMutex, gLoadingStalledMarker);
                if (ThreadedAwakeData* entry = FindInActivationQueueInternal(instanceID))
                    entry->loadStarted = true;
            }
        }
    }
}

// Replaces, in place, the IDs that need no loading with 0. With 8 and 12 in the queue, {8, 10, 12}
// becomes {0, 10, 0}, and live objects are then dealt with the same way. Placeholders count as
// queued, since the end of the batch reads them.
void PersistentManager::CheckInstanceIDsLoaded(int* instanceIDs, int count)
{
    {
        Mutex::AutoLock integrationLock(m_IntegrationMutex);
        dynamic_array<int> queued(kMemTempAlloc);
        queued.reserve(m_ThreadedActivationQueue.size());
        for (const auto& entry : m_ThreadedActivationQueue)
            queued.push_back(entry.first);
        // The binary search below needs sorted input. Sorting once is cheaper than walking the
        // unordered keys for every requested ID.
        std::sort(queued.begin(), queued.end());
        for (int i = 0; i < count; ++i)
        {
            if (std::binary_search(queued.begin(), queued.end(), instanceIDs[i]))
                instanceIDs[i] = 0;
        }
    }
    ObjectCreationLock lock;
    Object::CheckInstanceIDsLoaded(instanceIDs, count);
}

// Batch loads.

void PersistentManager::LoadObjectsThreaded(int* instanceIDs, int count, LoadProgress& progress)
{
    if (count <= 0)
        return;
    AutoLockRecordingWait lock(m_Mutex, gLockPersistentManagerMarker);
    dynamic_array<int> toRead(kMemTempAlloc);
    // Works on a copy, as the check below overwrites entries with 0 and the caller's array must
    // keep its IDs.
    toRead.assign(instanceIDs, instanceIDs + count);
    CheckInstanceIDsLoaded(toRead.data(), count);

    for (int i = 0; i < count; ++i)
    {
        // Counted before the tests that skip an ID, so that progress reaches its end even if
        // nothing has to be read.
        progress.ItemProcessed();
        const int instanceID = toRead[i];
        if (instanceID == 0)
            continue;
        SerializedObjectIdentifier identifier;
        if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
            continue;
        SerializedFile* file = GetSerializedFileInternalIfObjectAvailable(identifier.serializedFileIndex, identifier.localFileID);
        if (file == nullptr)
            continue;
        ReadObjectFromFileInternal(*file, identifier, instanceID, true, &progress);
    }
    // Placeholders are read before the main mutex is released, so the batch leaves no reference
    // pointing at an object whose read was not attempted.
    LoadRemainingPreallocatedObjectsInternal();
}

// Reads the listed objects of one file, or the whole file if count is -1, and leaves them in the
// activation queue. Returns 1 if the file cannot be opened and 0 otherwise, also when loading was
// aborted or single objects failed.
int PersistentManager::LoadFileCompletelyThreaded(const std::string& path, int64_t* fileIDs, int* instanceIDs, int count,
                                                  bool loadAsScene, LoadProgress& progress)
{
    AutoLockRecordingWait lock(m_Mutex, gLoadingStalledMarker);
    const int fileIndex = InsertPathNameInternal(path, true);
    if (fileIndex == -1)
        return 1;
    SerializedFile* file = GetStreamNameSpaceInternal(fileIndex).stream;
    if (file == nullptr)
        return 1;

    // These live until the function returns, because fileIDs and instanceIDs may be pointed at
    // their contents below.
    dynamic_array<int64_t> allFileIDs(kMemTempAlloc);
    dynamic_array<int> allInstanceIDs(kMemTempAlloc);
    // For the whole file the caller's arrays are not used and may be null. Only here does the
    // function add to the item total; with an explicit list that is up to the caller.
    if (count == -1)
    {
        GetAllFileIDs(path, allFileIDs);
        count = int(allFileIDs.size());
        progress.totalItems += float(count);
        allInstanceIDs.resize_initialized(count, 0);
        fileIDs = allFileIDs.data();
        instanceIDs = allInstanceIDs.data();
    }

    // Scene objects get IDs of their own that leave the file with the load.
    if (loadAsScene)
    {
        int64_t highestLocalID = 0;
        for (int i = 0; i < count; ++i)
            highestLocalID = std::max(highestLocalID, fileIDs[i]);
        // The remapper has to know the highest local ID before the first instance ID is requested,
        // so that it can reserve one block for the whole scene.
        m_Remapper->PreallocateIDs(fileIndex, highestLocalID);
        for (int i = 0; i < count; ++i)
            instanceIDs[i] = m_Remapper->GetOrCreateInstanceID(SerializedObjectIdentifier(fileIndex, fileIDs[i]));
    }
    else
    {
        for (int i = 0; i < count; ++i)
            instanceIDs[i] = m_Remapper->GetOrCreateInstanceID(SerializedObjectIdentifier(fileIndex, fileIDs[i]));
        // Objects that are live or queued become 0 in instanceIDs, which the caller sees too if
        // the array is its own. The read loop skips them.
        CheckInstanceIDsLoaded(instanceIDs, count);
    }

    {
        // Room for every object of the file at once instead of growing (and
        // copying) the table step by step while reading.
        AutoLockRecordingWait integrationLock(m_IntegrationMutex, gLoadingStalledMarker);
        m_ThreadedActivationQueue.resize(m_ThreadedActivationQueue.size() + size_t(count));
    }
    // The abort flag is looked at before each object. Objects after the abort are neither read nor
    // counted as processed.
    for (int i = 0; i < count && !m_AbortLoading; ++i)
    {
        progress.ItemProcessed();
        if (instanceIDs[i] == 0)
            continue;
        // Scene objects are read as non-persistent; objects of an ordinary file stay tied to it.
        ReadObjectFromFileInternal(*file, SerializedObjectIdentifier(fileIndex, fileIDs[i]), instanceIDs[i], !loadAsScene, &progress);
    }

    LoadRemainingPreallocatedObjectsInternal();
    // Comes after the placeholders, because ReadObjectThreaded finds their place in the file
    // through these IDs. Once they are cleared, the IDs no longer lead to an identifier.
    if (loadAsScene)
        m_Remapper->ClearPreallocatedIDs();
    return 0;
}

int PersistentManager::LoadFileCompletely(const std::string& path)
{
    AutoLockRecordingWait lock(m_Mutex, gLockPersistentManagerMarker);
    LoadProgress progress;
    // Locks the main mutex a second time on this thread, so the mutex has to allow that.
    const int result = LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, false, progress);
    IntegrateAllThreadedObjects();
    return result;
}

// Single objects on the main thread.

Object* PersistentManager::ReadObject(int instanceID, AwakeFromLoadMode)
{
    // Completed by the loading thread: integrating it needs no main lock.
    LockRecordingWait(m_IntegrationMutex, gLoadingStalledMarker);
    // The mutex was locked by hand because the integration call below releases it. Whether the
    // entry is complete must be noted first, as that call erases it.
    const ThreadedAwakeData* entry = FindInActivationQueueInternal(instanceID);
    const bool completed = entry != nullptr && entry->completed;
    IntegrateObjectAndUnlockIntegrationMutexInternal(instanceID);
    // Integrated: what its awake left of it, never read again.
    if (completed)
        return Object::IDToPointer(instanceID);

    PROFILER_AUTO(gReadObjectMarker);
    AutoLockRecordingWait lock(m_Mutex, gLockPersistentManagerMarker);
    // A thread that reads holds the main mutex, so a slot in use at this point means that this
    // same thread is in the middle of a read.
    if (m_ActiveNameSpace[kActiveNameSpaceReading] != -1)
    {
        ErrorString("Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors of C# "
                    "classes may not load objects either eg. EditorGUIUtility.TextContent should be moved to OnEnable. See "
                    "stacktrace.)");
        return nullptr;
    }
    if (ReadObjectThreaded(instanceID) == nullptr)
        return nullptr;
    // Objects the read refers to are only placeholders so far. They are read and integrated along
    // with the requested one, together with anything else in the queue.
    LoadAndIntegrateAllPreallocatedObjects();
    // The awake calls run scripts, which may have destroyed what was read.
    return Object::IDToPointer(instanceID);
}

// Reads the stored data over an existing object, which keeps its address and instance ID. The
// object itself gets no queue entry, so both awake steps are called directly.
bool PersistentManager::ReloadFromDisk(Object& object)
{
    PROFILER_AUTO_OBJECT(gReadObjectMarker, &object);
    AutoLockRecordingWait lock(m_Mutex, gLockPersistentManagerMarker);
    const int instanceID = object.GetInstanceID();
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
    {
        DebugStringToFile("Trying to reload asset from disk that is not stored on disk", 0, __FILE__, __LINE__, kLogModeError,
                          instanceID);
        return false;
    }
    SerializedFile* file = GetSerializedFileInternalIfObjectAvailable(identifier.serializedFileIndex, identifier.localFileID);
    if (file == nullptr)
    {
        DebugStringToFile("Trying to reload asset but can't find object on disk", 0, __FILE__, __LINE__, kLogModeError, instanceID);
        return false;
    }
    {
        ActiveReadingNameSpace reading(*this, identifier.serializedFileIndex);
        file->ReadObject(identifier.localFileID, kObjectCreationLoadingThread, true, nullptr, nullptr, object);
        object.AwakeFromLoadThreaded();
    }
    AwakeFromLoadQueue::PersistentManagerAwakeSingleObject(object, kAwakeLoadedFromFileOnThread);
    // The stored data may refer to objects that are not loaded, for which the read has queued
    // placeholders.
    LoadAndIntegrateAllPreallocatedObjects();
    return true;
}

// Integration.

Object* PersistentManager::IntegrateObjectAndUnlockIntegrationMutexInternal(int instanceID)
{
    // The integration mutex must be held on entry and is released on both paths. A placeholder or
    // an object still being read is left in the queue and gives null.
    ThreadedAwakeData* entry = FindInActivationQueueInternal(instanceID);
    if (entry == nullptr || !entry->completed)
    {
        m_IntegrationMutex.Unlock();
        return nullptr;
    }
    Object* object = entry->object;
    // Erased and registered under the same lock, so a thread that holds the mutex finds the object
    // either in the queue or among the live ones.
    m_ThreadedActivationQueue.erase(instanceID);
    Object::RegisterInstanceID(object);
    // Released before the awake, which may run scripts for a long time; the loading thread can go
    // on queueing meanwhile.
    m_IntegrationMutex.Unlock();
    AwakeFromLoadQueue::PersistentManagerAwakeSingleObject(*object, kAwakeLoadedFromFileOnThread);
    // Its awake may have run a script that destroyed it.
    return Object::IDToPointer(instanceID);
}

void PersistentManager::IntegrateAllThreadedObjects()
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    ExtractAwakeFromLoadQueue(queue);
    // The whole set is registered before the first awake, so that an awake can find the other
    // objects of the same load by their IDs.
    queue.RegisterObjectInstanceIDs();
    queue.PersistentManagerAwakeFromLoad();
}

// Moves the whole table into the queue without looking at the completed flag. The callers in this
// file therefore read the remaining placeholders first.
void PersistentManager::ExtractAwakeFromLoadQueue(AwakeFromLoadQueue& queue)
{
    AutoLockRecordingWait integrationLock(m_IntegrationMutex, gLoadingStalledMarker);
    queue.Reserve(unsigned(m_ThreadedActivationQueue.size()));
    for (const auto& entry : m_ThreadedActivationQueue)
    {
        queue.Add(*entry.second.object, const_cast<TypeTree*>(entry.second.oldType), entry.second.safeLoaded,
                  AwakeFromLoadMode(-1));
    }
    ResetActivationQueueInternal();
}

void PersistentManager::ResetActivationQueueInternal()
{
    // Back to the table it started with.
    m_ThreadedActivationQueue.clear();
    // The argument counts entries, not buckets: 32 / 2 - 1 = 15.
    m_ThreadedActivationQueue.resize(kActivationQueueInitialBuckets / 2 - 1);
}

// Takes only the listed objects and leaves the rest queued. IDs without an entry are skipped, and
// so is the second occurrence of a repeated ID, since the first has erased the entry.
void PersistentManager::ExtractAwakeFromLoadQueue(const int* instanceIDs, unsigned long count, AwakeFromLoadQueue& queue)
{
    AutoLockRecordingWait integrationLock(m_IntegrationMutex, gLoadingStalledMarker);
    queue.Reserve(unsigned(count));
    for (unsigned long i = 0; i < count; ++i)
    {
        ThreadedAwakeData* entry = FindInActivationQueueInternal(instanceIDs[i]);
        if (entry == nullptr)
            continue;
        // Has to come before the erase, which ends the life of the entry.
        queue.Add(*entry->object, const_cast<TypeTree*>(entry->oldType), entry->safeLoaded, AwakeFromLoadMode(-1));
        m_ThreadedActivationQueue.erase(instanceIDs[i]);
    }
    // The reset clears the table, so it must wait until no unlisted entry is left.
    if (m_ThreadedActivationQueue.empty())
        ResetActivationQueueInternal();
}

// Copies only the IDs and leaves the entries in place, so ReadObject can still integrate one of
// them before the time-sliced queue gets to it.
void PersistentManager::ExtractTimeSliceAwakeFromLoadQueue(TimeSliceAwakeFromLoadQueue& queue)
{
    AutoLockRecordingWait integrationLock(m_IntegrationMutex, gLoadingStalledMarker);
    for (const auto& entry : m_ThreadedActivationQueue)
        queue.Add(entry.first);
}

void PersistentManager::LoadAndIntegrateAllPreallocatedObjects()
{
    // Held over the entire loop, so no other thread can queue entries between the rounds. The
    // calls inside lock it again on this thread.
    AutoLockRecordingWait integrationLock(m_IntegrationMutex, gLockPersistentManagerMarker);
    // Awake calls can load or queue further objects, so one round may not be enough. In each round
    // the read comes first, as extraction would also take unread placeholders.
    while (!m_ThreadedActivationQueue.empty())
    {
        LoadRemainingPreallocatedObjectsInternal();
        IntegrateAllThreadedObjects();
    }
}

// Queries.

Object* PersistentManager::GetFromActivationQueue(int instanceID)
{
    PROFILER_AUTO(gFindInActivationQueueMarker);
    AutoLockRecordingWait integrationLock(m_IntegrationMutex, gLoadingStalledMarker);
    // Returns the object in any state, even before its fields are read. Use
    // GetPartiallyLoadedObject when the data has to be there.
    ThreadedAwakeData* entry = FindInActivationQueueInternal(instanceID);
    return entry != nullptr ? entry->object : nullptr;
}

Object* PersistentManager::GetPartiallyLoadedObject(int instanceID)
{
    AutoLockRecordingWait integrationLock(m_IntegrationMutex, gLoadingStalledMarker);
    ThreadedAwakeData* entry = FindInActivationQueueInternal(instanceID);
    return entry != nullptr && entry->completed ? entry->object : nullptr;
}

// True while some entry is still waiting for its read to begin. An entry whose read has started no
// longer counts, whether or not it is completed.
bool PersistentManager::HasPreallocatedObjects()
{
    AutoLockRecordingWait integrationLock(m_IntegrationMutex, gLoadingStalledMarker);
    for (const auto& entry : m_ThreadedActivationQueue)
    {
        if (!entry.second.loadStarted)
            return true;
    }
    return false;
}
