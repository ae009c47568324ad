#pragma once
// The one owner of everything that ties engine objects to serialized files:
// a stable index per file path, the files opened on demand behind those
// indices, the mapping of every file object to a process-wide instance ID
// and back, the conversion of file-relative references, and the loading of
// objects on the loading thread with their integration on the main thread.
//
// Locks, always taken in this order: m_Mutex (name spaces, remapper, path
// table), m_IntegrationMutex (the activation queue), then the object-creation
// lock. All three are recursive. Operations ending in "Internal" take none:
// their callers hold m_Mutex.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/InstanceIDHashMap.h"
#include "Runtime/BaseClasses/LocalSerializedObjectIdentifier.h"
#include "Runtime/BaseClasses/PersistentObjectSeam.h"
#include "Runtime/Serialize/LoadProgress.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializedObjectIdentifier.h"
#include "Runtime/Serialize/StreamNameSpace.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/Utilities/vector_map.h"
#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class AwakeFromLoadQueue;
class PersistentManagerSeam;
class Remapper;
class SerializedFile;
class TimeSliceAwakeFromLoadQueue;
class TypeTree;
struct FileIdentifier;

// An object created or read off the main thread and not yet integrated.
struct ThreadedAwakeData
{
    int instanceID;
    // The file's tree for the object's type; null until read.
    const TypeTree* oldType;
    Object* object;
    bool safeLoaded;
    // Read, and AwakeFromLoadThreaded has run.
    bool completed;
    // False for a placeholder made for a reference.
    bool loadStarted;
};

// Whether a file path names one of the built-in resource files, in any
// letter case: paths are registered in the case of their first use.
bool IsBuiltinResourcePath(const std::string& path);

// Orders paths by StrICmp.
struct PathRemapCompare
{
    bool operator()(const std::string& a, const std::string& b) const;
};

class PersistentManager
{
public:
    enum ActiveNameSpaceType
    {
        kActiveNameSpaceReading = 0,
        kActiveNameSpaceWriting = 1,
        kActiveNameSpaceCount = 2
    };

    // Reads of object data go through blocks of this size.
    static const int kCacheBlockSize = 7168;

    typedef vector_map<int, int, std::less<int>, stl_allocator<std::pair<int, int>, kMemSerializationId, 16> > IndexMap;
    typedef google::dense_hash_map<int, ThreadedAwakeData, InstanceIDHashFunctor, std::equal_to<int>,
                                   sparsehash_stl_allocator<std::pair<const int, ThreadedAwakeData>, kMemSerializationId> >
        ThreadedActivationQueue;
    typedef void InOrderDeleteCallback(const std::set<int>& instanceIDs, bool flag);

    // The first argument has no effect. Makes itself the process singleton,
    // installs itself as the object model's persistence seam and registers
    // the standard converters.
    PersistentManager(int unused, int cacheBlockCount);
    virtual ~PersistentManager();
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // The path table (the concrete manager holds it).
    virtual int InsertFileIdentifierInternal(const FileIdentifier& file, bool create) = 0;
    // The file index of the path, folded to lower case; -1 when absent and
    // not created.
    virtual int InsertPathNameInternal(const std::string& path, bool create) = 0;
    // The index must be valid.
    virtual std::string PathIDToPathNameInternal(int index) = 0;
    virtual FileIdentifier PathIDToFileIdentifierInternal(int index) = 0;

    // Identifiers.
    // False, with (-1, 0), for an unmapped ID.
    bool InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& identifier);
    // 0 for file index -1; otherwise made when new.
    int SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier& identifier);
    int GetInstanceIDFromPathAndFileID(const std::string& path, int64_t localID);
    // 0 when unmapped.
    int64_t GetLocalFileID(int instanceID);
    // Empty when unmapped.
    std::string GetPathName(int instanceID);
    // A reference in the data of the file being read.
    void LocalSerializedObjectIdentifierToInstanceIDInternal(const LocalSerializedObjectIdentifier& identifier, int& instanceID);
    // A reference in the data of file fileIndex; 0 for anything that does
    // not resolve.
    void LocalSerializedObjectIdentifierToInstanceIDInternal(int fileIndex, const LocalSerializedObjectIdentifier& identifier,
                                                             int& instanceID);
    // Relative to the file being written; (0, 0) for 0 or unmapped IDs.
    void InstanceIDToLocalSerializedObjectIdentifierInternal(int instanceID, LocalSerializedObjectIdentifier& identifier);
    // Adds the file to the written file's externals when it is new there.
    // (0, 0) while no open file is being written.
    LocalSerializedObjectIdentifier GlobalToLocalSerializedFileIndexInternal(const SerializedObjectIdentifier& identifier);
    void SetActiveNameSpace(int fileIndex, ActiveNameSpaceType type) { m_ActiveNameSpace[type] = fileIndex; }
    void ClearActiveNameSpace(ActiveNameSpaceType type) { m_ActiveNameSpace[type] = -1; }
    int GetActiveNameSpace(ActiveNameSpaceType type) const { return m_ActiveNameSpace[type]; }
    // Once the global managers are loaded: file objects continue from 10002,
    // runtime objects below -10000.
    void DoneLoadingManagers();

    // Queries that load no object.
    int GetSerializedClassID(int instanceID);
    int GetClassIDFromPathAndFileID(const std::string& path, int64_t localID);
    bool IsObjectAvailable(int instanceID);
    bool IsObjectAvailableDontCheckActualFile(int instanceID);
    // The file's instantiable objects in table order, destroyed ones left out.
    void GetAllFileIDs(const std::string& path, dynamic_array<int64_t>& fileIDs);
    void GetAllFileIDsAndClassIDsFromPath(const std::string& path, dynamic_array<int64_t>& fileIDs, dynamic_array<int>& classIDs);
    // Opens and inserts nothing.
    bool IsStreamLoaded(const std::string& path);
    SerializedFile* GetSerializedFileInternal(int index);
    SerializedFile* GetSerializedFileInternal(const std::string& path);
    StreamNameSpace* GetStreamNameSpaceInternal(const std::string& path);
    SerializedFile* GetSerializedFileInternalIfObjectAvailable(int fileIndex, int64_t localID);

    // Path redirections, registered at start-up. The first one of a path
    // (compared case-insensitively) stays; an empty target removes it.
    void SetPathRemap(const std::string& path, const std::string& absolutePath);
    std::string RemapToAbsolutePath(const std::string& path);
    // Whether the file system may be asked for the path when opening on
    // demand: redirected paths, mounted roots and relative paths that never
    // climb with "..". Paths named inside files reach this.
    bool IsPathAllowedOnDemand(const std::string& path);

    // Batch loads (loading thread; each holds m_Mutex throughout).
    void LoadObjectsThreaded(int* instanceIDs, int count, LoadProgress& progress);
    // 0 read, 1 the file does not open. count -1: every object of the file.
    int LoadFileCompletelyThreaded(const std::string& path, int64_t* fileIDs, int* instanceIDs, int count, bool loadAsScene,
                                   LoadProgress& progress);
    // Main thread: reads and integrates the whole file.
    int LoadFileCompletely(const std::string& path);

    // Single objects.
    // Main-thread load behind dereferencing; the mode is not used.
    Object* ReadObject(int instanceID, AwakeFromLoadMode mode = kAwakeDefault);
    Object* ReadObjectThreaded(int instanceID);
    Object* PreallocateObjectThreaded(int instanceID);
    bool ReloadFromDisk(Object& object);
    ThreadedAwakeData* CreateThreadActivationQueueEntry(SerializedFile& file, const SerializedObjectIdentifier& identifier,
                                                        int instanceID, bool loadStarted);
    Object* ProduceObjectInternal(SerializedFile& file, const SerializedObjectIdentifier& identifier, int instanceID,
                                  ObjectCreationMode mode);
    void PostReadActivationQueue(int instanceID, const TypeTree* oldType, bool safeLoaded);
    void LoadRemainingPreallocatedObjectsInternal();
    // Zeroes every listed ID that is queued or live.
    void CheckInstanceIDsLoaded(int* instanceIDs, int count);

    // Integration (main thread).
    // The caller holds m_IntegrationMutex; it is released on every path.
    // The object integrated, null when there was none or its awake destroyed it.
    Object* IntegrateObjectAndUnlockIntegrationMutexInternal(int instanceID);
    void IntegrateAllThreadedObjects();
    void ExtractAwakeFromLoadQueue(AwakeFromLoadQueue& queue);
    void ExtractAwakeFromLoadQueue(const int* instanceIDs, unsigned long count, AwakeFromLoadQueue& queue);
    void ExtractTimeSliceAwakeFromLoadQueue(TimeSliceAwakeFromLoadQueue& queue);
    void LoadAndIntegrateAllPreallocatedObjects();

    // The activation queue.
    Object* GetFromActivationQueue(int instanceID);
    // Completed entries only.
    Object* GetPartiallyLoadedObject(int instanceID);
    bool HasThreadedObjectsToIntegrate() const { return !m_ThreadedActivationQueue.empty(); }
    bool HasPreallocatedObjects();

    void Lock();
    void Unlock();
    Mutex& GetIntegrationMutex() { return m_IntegrationMutex; }

    // Opening and name spaces.
    // Opens the file when it is not open; callers hold m_Mutex.
    StreamNameSpace& GetStreamNameSpaceInternal(int index);
    void PostLoadStreamNameSpace(StreamNameSpace& nameSpace, int index);
    // One name space per new path index.
    void AddStream();
    // Opens the file named path from the bytes of streamPath.
    bool LoadFileStream(const std::string& path, const std::string& streamPath, TransferInstructionFlags flags, int readOffset,
                        int readEndOffset);
    // Exact, case-sensitive bytes.
    bool HasMemoryOrCachedSerializedFile(const std::string& path);
    void ResetHighestFileIDAtPath(const std::string& path);
    // Empty when the file opens or is missing.
    std::string GetLoadErrorMessageFromPath(const std::string& path);
    // Where and why a file that did not open is damaged, worded to follow
    // "The file '<path>' ..."; empty when it opens, is missing or is too new.
    std::string GetLoadDamageFromPath(const std::string& path);

    // Closing; indices and mappings stay.
    void UnloadStream(const std::string& path, bool freeDestroyedObjects);
    void UnloadStreams();
    void UnloadMemoryStreams();
    void UnloadNonDirtyStreams();

    // Detaching objects.
    void MakeObjectUnpersistent(int instanceID, UnpersistMode mode);
    void DestroyFromFileInternal(int instanceID);
    bool RemoveObjectsFromPath(const std::string& path);
    static void RegisterInOrderDeleteCallback(InOrderDeleteCallback* callback);
    static InOrderDeleteCallback* GetInOrderDeleteCallback();

    // Objects of a path.
    void GetLoadedInstanceIDsAtPath(const std::string& path, std::set<int>* out);
    void GetInstanceIDsAtPath(const std::string& path, std::set<int>* out);
    void GetInstanceIDsAtPath(const std::string& path, std::vector<int>* out);
    int CountInstanceIDsAtPath(const std::string& path);

    // Set once by the preload manager's cancel-and-stop; never cleared.
    void SetAbortLoading() { m_AbortLoading.store(true); }
    bool IsAbortingLoading() const { return m_AbortLoading.load(); }
    void SetPreallocateReferences(bool preallocate) { m_PreallocateReferences = preallocate; }
    bool GetPreallocateReferences() const { return m_PreallocateReferences; }

    // For tests and diagnostics.
    Remapper& GetRemapper() { return *m_Remapper; }
    int GetCacheBlockCount() const { return m_CacheBlockCount; }
    size_t GetStreamCount() const { return m_Streams.size(); }

protected:
    // Both directions of every file's external list.
    const IndexMap& GetGlobalToLocalNameSpace(int index) const { return m_GlobalToLocalNameSpace[index]; }
    const IndexMap& GetLocalToGlobalNameSpace(int index) const { return m_LocalToGlobalNameSpace[index]; }

private:
    friend class PersistentManagerTestAccess;

    void LockMainMutex();
    void LockIntegrationMutexStalled();
    void LockMainMutexStalled();
    bool IsObjectAvailableInternal(int instanceID);
    void CloseStreamInternal(int index);
    ThreadedAwakeData* FindInActivationQueueInternal(int instanceID);
    // The integration mutex is held and the ID has no entry yet.
    ThreadedAwakeData* CreateAbsentThreadActivationQueueEntryInternal(SerializedFile& file, const SerializedObjectIdentifier& identifier,
                                                                      int instanceID, bool loadStarted);
    // Empties the activation queue down to its first size. Integration mutex held.
    void ResetActivationQueueInternal();
    // Creates the entry, reads the object and completes the entry; null when
    // the object cannot be produced.
    Object* ReadObjectFromFileInternal(SerializedFile& file, const SerializedObjectIdentifier& identifier, int instanceID,
                                       bool persistent, LoadProgress* progress);

    dynamic_array<StreamNameSpace> m_Streams;
    dynamic_array<IndexMap> m_GlobalToLocalNameSpace;
    dynamic_array<IndexMap> m_LocalToGlobalNameSpace;
    Remapper* m_Remapper;
    vector_map<std::string, std::string, PathRemapCompare,
               stl_allocator<std::pair<std::string, std::string>, kMemSerializationId, 16> >
        m_PathRemap;
    int m_CacheBlockCount;
    int m_ActiveNameSpace[kActiveNameSpaceCount];
    std::set<std::string, std::less<std::string>, stl_allocator<std::string, kMemSerializationId, 16> > m_MemoryOrCachedPaths;
    Mutex m_Mutex;
    Mutex m_IntegrationMutex;
    Mutex m_MemoryOrCachedPathsMutex;
    bool m_PreallocateReferences;
    ThreadedActivationQueue m_ThreadedActivationQueue;
    // Set from the main thread while the loading thread reads it.
    std::atomic<bool> m_AbortLoading;
    PersistentManagerSeam* m_Seam;
};

// Null before InitPathNamePersistentManager and after cleanup.
PersistentManager& GetPersistentManager();
PersistentManager* GetPersistentManagerPtr();
// Frees the singleton, then the asynchronous read manager.
void CleanupPersistentManager();

// -1 for 0 and for classes that cannot be created; never loads.
int GetClassIDWithoutLoadingObject(int instanceID);
