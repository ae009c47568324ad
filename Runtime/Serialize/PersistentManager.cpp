/*
 * Translates between instance IDs, pairs of file index and local ID, and the file-relative
 * references stored in object data, and answers questions about serialized objects without loading
 * them. A path becomes an index through the derived class's path table; that index selects the
 * entry in m_Streams and in both name space maps, and the remapper ties the pair to an instance
 * ID. Queries that need a file's contents open it on demand. The active reading or writing index
 * must be set before references are converted relative to the current file. Locked methods call
 * one another, which relies on m_Mutex being recursive.
 */
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/File/AsyncReadManagerThreaded.h"
#include "Runtime/Serialize/FileIdentifier.h"
#include "Runtime/Serialize/PersistentManagerLocking.h"
#include "Runtime/Serialize/PersistentManagerSeam.h"
#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cstring>

ProfilerInformation gLockPersistentManagerMarker("Loading.LockPersistentManager", kGroupLoading);
ProfilerInformation gLoadingStalledMarker("Loading.LoadFromActivationQueue stalled [wait for loading operation to finish]",
                                          kGroupLoading);

namespace
{
    PersistentManager* gPersistentManager = nullptr;

    ProfilerInformation gIDRemappingMarker("Loading.IDRemapping", kGroupLoading);
    ProfilerInformation gIsObjectAvailableMarker("Loading.IsObjectAvailable", kGroupLoading);

    // The activation queue's table starts with exactly this many buckets.
    const size_t kActivationQueueInitialBuckets = 32;
    // Once the global managers are loaded, file objects continue above it.
    const int kHighestInstanceIDAfterManagers = 10000;

    // Mounted roots whose paths files may name; their handlers decide what
    // lies below.
    const char* const kMountedRoots[] = {"archive:/", "mem:/"};

    // Compares whole components, split at either kind of slash: "a/../b" matches, while "a/..b"
    // and "a/..." do not.
    bool HasParentComponent(const std::string& path)
    {
        size_t start = 0;
        // The bound is inclusive, so a path ending in a separator still yields a last, empty
        // component; start then moves past the size and the loop ends.
        while (start <= path.size())
        {
            size_t end = path.find_first_of("/\\", start);
            if (end == std::string::npos)
                end = path.size();
            if (end - start == 2 && path.compare(start, 2, "..") == 0)
                return true;
            start = end + 1;
        }
        return false;
    }
}

// Paths that differ in letter case alone compare as equal, so they share one entry in m_PathRemap.
bool PathRemapCompare::operator()(const std::string& a, const std::string& b) const
{
    return StrICmp(a.c_str(), b.c_str()) < 0;
}

// The activation queue's constructor argument is an expected item count, and dense_hash_map stays
// at most half full by default. 32 / 2 - 1 gives 15 items, which fit 32 buckets; asking for 16
// would already double the table to 64.
PersistentManager::PersistentManager(int, int cacheBlockCount)
    : m_Streams(kMemSerialization), m_GlobalToLocalNameSpace(kMemSerialization), m_LocalToGlobalNameSpace(kMemSerialization),
      m_Remapper(nullptr), m_CacheBlockCount(cacheBlockCount), m_PreallocateReferences(false),
      m_ThreadedActivationQueue(kActivationQueueInitialBuckets / 2 - 1), m_AbortLoading(false), m_Seam(nullptr)
{
    // -1 stands for no file being read or written. Conversions that rely on the active index give
    // null results until one is set.
    m_ActiveNameSpace[kActiveNameSpaceReading] = -1;
    m_ActiveNameSpace[kActiveNameSpaceWriting] = -1;
    // dense_hash_map needs its empty key before the first insertion and its deleted key before the
    // first erase. Neither value can serve as an instance ID in the queue.
    m_ThreadedActivationQueue.set_empty_key(kInstanceIDEmptyKey);
    m_ThreadedActivationQueue.set_deleted_key(kInstanceIDDeletedKey);
    // Entries leave one by one while the loading thread adds others: a table
    // that shrank on erasing would copy itself over and over. It is set back
    // to its first size whenever it is emptied by an extraction.
    m_ThreadedActivationQueue.min_load_factor(0.0f);
    m_Remapper = NORVO_NEW_AS_ROOT(Remapper, kMemSerialization, "PersistentManager.Remapper", nullptr);
    gPersistentManager = this;
    m_Seam = NORVO_NEW(PersistentManagerSeam, kMemSerialization)(*this);
    InitializeStdConverters();
}

// The derived class and its path table are already destroyed when this runs, so nothing called
// from here may use the virtual path functions.
PersistentManager::~PersistentManager()
{
    NORVO_DELETE(m_Seam, kMemSerialization);
    {
        Mutex::AutoLock lock(m_Mutex);
        for (StreamNameSpace& nameSpace : m_Streams)
        {
            NORVO_DELETE(nameSpace.destroyedObjects, kMemSerialization);
            // A path can be registered without its file being open; its stream is null then.
            if (nameSpace.stream != nullptr)
            {
                nameSpace.stream->Release();
                nameSpace.stream = nullptr;
            }
        }
        NORVO_DELETE(m_Remapper, kMemSerialization);
        CleanupStdConverters();
    }
    // Objects still queued are neither integrated nor destroyed.
    m_ThreadedActivationQueue.clear();
    // If a manager constructed later has replaced the global, destroying this one must leave that
    // pointer alone.
    if (gPersistentManager == this)
        gPersistentManager = nullptr;
}

PersistentManager& GetPersistentManager()
{
    return *gPersistentManager;
}

PersistentManager* GetPersistentManagerPtr()
{
    return gPersistentManager;
}

void CleanupPersistentManager()
{
    // The destructor clears the global itself, so the deletion works from a local copy.
    PersistentManager* manager = gPersistentManager;
    NORVO_DELETE(manager, kMemManager);
    gPersistentManager = nullptr;
    CleanupAsyncReadManager();
}

void PersistentManager::Lock()
{
    LockRecordingWait(m_Mutex, gLockPersistentManagerMarker);
}

void PersistentManager::Unlock()
{
    m_Mutex.Unlock();
}

// Identifiers.

bool PersistentManager::InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& identifier)
{
    PROFILER_AUTO(gIDRemappingMarker);
    AutoLockRecordingWait lock(m_Mutex, gLockPersistentManagerMarker);
    return m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier);
}

// m_Streams has one entry per registered path, so its size bounds the file indices: with three
// paths, 0 to 2 are accepted, while -1 and 3 give 0 and create no mapping.
int PersistentManager::SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier& identifier)
{
    PROFILER_AUTO(gIDRemappingMarker);
    AutoLockRecordingWait lock(m_Mutex, gLockPersistentManagerMarker);
    // Only indices of the path table can name a file.
    if (identifier.serializedFileIndex < 0 || size_t(identifier.serializedFileIndex) >= m_Streams.size())
        return 0;
    return m_Remapper->GetOrCreateInstanceID(identifier);
}

// Registers the path if it is new and maps the object if it has no ID yet. Nothing here checks
// that the file or the object exists, so a nonzero result does not prove that the object can be
// loaded.
int PersistentManager::GetInstanceIDFromPathAndFileID(const std::string& path, int64_t localID)
{
    AutoLockRecordingWait lock(m_Mutex, gLockPersistentManagerMarker);
    const int fileIndex = InsertPathNameInternal(path, true);
    return SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(fileIndex, localID));
}

int64_t PersistentManager::GetLocalFileID(int instanceID)
{
    SerializedObjectIdentifier identifier;
    InstanceIDToSerializedObjectIdentifier(instanceID, identifier);
    return identifier.localFileID;
}

std::string PersistentManager::GetPathName(int instanceID)
{
    AutoLockRecordingWait lock(m_Mutex, gLockPersistentManagerMarker);
    SerializedObjectIdentifier identifier;
    // The range check has to come first, because the path table indexes its array unchecked.
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier) || identifier.serializedFileIndex < 0 ||
        size_t(identifier.serializedFileIndex) >= m_Streams.size())
        return std::string();
    return PathIDToPathNameInternal(identifier.serializedFileIndex);
}

void PersistentManager::LocalSerializedObjectIdentifierToInstanceIDInternal(const LocalSerializedObjectIdentifier& identifier,
                                                                            int& instanceID)
{
    LocalSerializedObjectIdentifierToInstanceIDInternal(m_ActiveNameSpace[kActiveNameSpaceReading], identifier, instanceID);
}

// Local file index 0 means the file holding the reference, and other values go through that file's
// external table. While reading file 4, (0, 12) becomes (4, 12); with external 2 mapped to file 7,
// (2, 12) becomes (7, 12). The result is zeroed up front so that each early return leaves a null
// reference.
void PersistentManager::LocalSerializedObjectIdentifierToInstanceIDInternal(int fileIndex,
                                                                            const LocalSerializedObjectIdentifier& identifier,
                                                                            int& instanceID)
{
    instanceID = 0;
    if (identifier.localIdentifierInFile == 0)
        return;
    // Without a file being read only references to the file itself could
    // resolve, and there is none.
    if (fileIndex < 0 || size_t(fileIndex) >= m_Streams.size())
        return;

    int globalIndex = fileIndex;
    if (identifier.localSerializedFileIndex != 0)
    {
        const IndexMap& localToGlobal = m_LocalToGlobalNameSpace[fileIndex];
        IndexMap::const_iterator found = localToGlobal.find(identifier.localSerializedFileIndex);
        if (found == localToGlobal.end())
            return;
        globalIndex = found->second;
    }
    // An external may be listed in the table and still be mapped to no file.
    if (globalIndex == -1)
        return;

    // The target gets an ID even if it has not been loaded, which lets references be stored before
    // their objects exist.
    instanceID = m_Remapper->GetOrCreateInstanceID(SerializedObjectIdentifier(globalIndex, identifier.localIdentifierInFile));
    // With this flag set, resolving a reference also preallocates its target, so the call is then
    // more than a lookup.
    if (instanceID != 0 && m_PreallocateReferences)
        PreallocateObjectFromPersistentManager(instanceID, true);
}

// The writing counterpart of the conversion above: from instance ID to global pair through the
// remapper, then to a pair relative to the file being written. The output is reset first, so a
// failed lookup cannot leave a stale reference behind.
void PersistentManager::InstanceIDToLocalSerializedObjectIdentifierInternal(int instanceID,
                                                                            LocalSerializedObjectIdentifier& identifier)
{
    identifier = LocalSerializedObjectIdentifier();
    if (instanceID == 0)
        return;
    SerializedObjectIdentifier global;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, global))
        return;
    identifier = GlobalToLocalSerializedFileIndexInternal(global);
}

// Can modify the written file: the first reference to another file extends its external list. The
// written file's own index must already be in the table as 0, or the file would be added as an
// external of itself.
LocalSerializedObjectIdentifier PersistentManager::GlobalToLocalSerializedFileIndexInternal(const SerializedObjectIdentifier& identifier)
{
    LocalSerializedObjectIdentifier local;
    const int writing = m_ActiveNameSpace[kActiveNameSpaceWriting];
    if (writing < 0 || size_t(writing) >= m_Streams.size())
        return local;

    IndexMap& globalToLocal = m_GlobalToLocalNameSpace[writing];
    IndexMap::const_iterator found = globalToLocal.find(identifier.serializedFileIndex);
    if (found != globalToLocal.end())
    {
        local.localSerializedFileIndex = found->second;
    }
    else
    {
        // A new external reference needs the written file itself.
        SerializedFile* file = m_Streams[writing].stream;
        if (file == nullptr)
            return local;
        file->AddExternalRef(PathIDToFileIdentifierInternal(identifier.serializedFileIndex));
        // Local indices of externals start at 1, as 0 is the file itself, so the size after
        // appending is the new entry's index: a third external gets 3. This relies on
        // AddExternalRef adding at the end.
        const int localIndex = int(file->GetExternalRefs().size());
        // Both directions must be updated together, or a reference written with this index would
        // not resolve when read back through the same file.
        globalToLocal[identifier.serializedFileIndex] = localIndex;
        m_LocalToGlobalNameSpace[writing][localIndex] = identifier.serializedFileIndex;
        local.localSerializedFileIndex = localIndex;
    }
    local.localIdentifierInFile = identifier.localFileID;
    return local;
}

void PersistentManager::DoneLoadingManagers()
{
    // Raises the mark but does not lower it: 400 becomes 10000, while 12500 stays, so IDs already
    // given out are not issued again.
    if (m_Remapper->GetHighestInstanceID() < kHighestInstanceIDAfterManagers)
        m_Remapper->SetHighestInstanceID(kHighestInstanceIDAfterManagers);
    Object::DoneLoadingManagers();
}

// Queries that load no object.

int PersistentManager::GetSerializedClassID(int instanceID)
{
    AutoLockRecordingWait lock(m_Mutex, gLockPersistentManagerMarker);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return -1;
    SerializedFile* file = GetSerializedFileInternalIfObjectAvailable(identifier.serializedFileIndex, identifier.localFileID);
    return file != nullptr ? file->GetClassID(identifier.localFileID) : -1;
}

// A live object answers for itself, which avoids opening its file. Otherwise the class comes from
// the file's object table.
int GetClassIDWithoutLoadingObject(int instanceID)
{
    if (instanceID == 0)
        return -1;
    if (Object* object = Object::IDToPointer(instanceID))
        return object->GetClassID();
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager == nullptr)
        return -1;
    const int classID = manager->GetSerializedClassID(instanceID);
    const Object::RTTI* rtti = classID >= 0 ? Object::ClassIDToRTTI(ClassIDType(classID)) : nullptr;
    // This factory test applies to classes read from a file; a live object has returned above
    // without it.
    return rtti != nullptr && rtti->factory != nullptr ? classID : -1;
}

int PersistentManager::GetClassIDFromPathAndFileID(const std::string& path, int64_t localID)
{
    AutoLockRecordingWait lock(m_Mutex, gLockPersistentManagerMarker);
    const int fileIndex = InsertPathNameInternal(path, true);
    SerializedFile* file = GetSerializedFileInternalIfObjectAvailable(fileIndex, localID);
    return file != nullptr ? file->GetClassID(localID) : -1;
}

// Expects m_Mutex to be held. The object must be mapped, present in a file that opens, not marked
// destroyed, and of a known class that is not abstract.
bool PersistentManager::IsObjectAvailableInternal(int instanceID)
{
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return false;
    SerializedFile* file = GetSerializedFileInternalIfObjectAvailable(identifier.serializedFileIndex, identifier.localFileID);
    if (file == nullptr)
        return false;
    const int classID = file->GetClassID(identifier.localFileID);
    const Object::RTTI* rtti = classID >= 0 ? Object::ClassIDToRTTI(ClassIDType(classID)) : nullptr;
    return rtti != nullptr && !rtti->isAbstract;
}

bool PersistentManager::IsObjectAvailable(int instanceID)
{
    PROFILER_AUTO(gIsObjectAvailableMarker);
    AutoLockRecordingWait lock(m_Mutex, gLockPersistentManagerMarker);
    return IsObjectAvailableInternal(instanceID);
}

// Asks the remapper alone and opens no file, so it can be true for an object that
// IsObjectAvailable rejects. The lookup's result is ignored because an unmapped ID leaves the file
// index at -1.
bool PersistentManager::IsObjectAvailableDontCheckActualFile(int instanceID)
{
    PROFILER_AUTO(gIsObjectAvailableMarker);
    AutoLockRecordingWait lock(m_Mutex, gLockPersistentManagerMarker);
    SerializedObjectIdentifier identifier;
    m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier);
    return identifier.serializedFileIndex != -1;
}

void PersistentManager::GetAllFileIDs(const std::string& path, dynamic_array<int64_t>& fileIDs)
{
    AutoLockRecordingWait lock(m_Mutex, gLockPersistentManagerMarker);
    const int fileIndex = InsertPathNameInternal(path, true);
    if (fileIndex == -1)
        return;
    StreamNameSpace& nameSpace = GetStreamNameSpaceInternal(fileIndex);
    if (nameSpace.stream == nullptr)
        return;
    nameSpace.stream->GetAllFileIDs(fileIDs);
    if (nameSpace.destroyedObjects == nullptr || nameSpace.destroyedObjects->empty())
        return;
    // Destroyed objects are still in the file's own table and have to be filtered out here.
    // remove_if keeps the remaining order, but it scans the whole array, so pass in an empty one.
    fileIDs.erase(std::remove_if(fileIDs.begin(), fileIDs.end(), [&](int64_t localID) { return nameSpace.IsDestroyed(localID); }),
                  fileIDs.end());
}

// Appends to both arrays in step, so the entries added at the same step belong together. Listing
// into a temporary array keeps the filtering away from IDs the caller already holds.
void PersistentManager::GetAllFileIDsAndClassIDsFromPath(const std::string& path, dynamic_array<int64_t>& fileIDs,
                                                         dynamic_array<int>& classIDs)
{
    AutoLockRecordingWait lock(m_Mutex, gLockPersistentManagerMarker);
    dynamic_array<int64_t> listed(kMemTempAlloc);
    GetAllFileIDs(path, listed);
    if (listed.empty())
        return;
    // No null check is needed: a non-empty list means the file opened, and m_Mutex is still held.
    SerializedFile* file = GetSerializedFileInternal(path);
    for (int64_t localID : listed)
    {
        fileIDs.push_back(localID);
        classIDs.push_back(file->GetClassID(localID));
    }
}

bool PersistentManager::IsStreamLoaded(const std::string& path)
{
    AutoLockRecordingWait lock(m_Mutex, gLockPersistentManagerMarker);
    const int fileIndex = InsertPathNameInternal(path, false);
    // Reads m_Streams directly, since GetStreamNameSpaceInternal would open the file and defeat
    // the question.
    return fileIndex != -1 && m_Streams[fileIndex].stream != nullptr;
}

SerializedFile* PersistentManager::GetSerializedFileInternal(int index)
{
    if (index < 0 || size_t(index) >= m_Streams.size())
        return nullptr;
    return GetStreamNameSpaceInternal(index).stream;
}

// An index of -1 from the path table is turned into null by the range check in the overload above.
SerializedFile* PersistentManager::GetSerializedFileInternal(const std::string& path)
{
    return GetSerializedFileInternal(InsertPathNameInternal(path, true));
}

// The result refers to the manager's own entry for the file. Do not keep it across the
// registration of another path, which adds a stream and may move the array.
StreamNameSpace* PersistentManager::GetStreamNameSpaceInternal(const std::string& path)
{
    const int index = InsertPathNameInternal(path, true);
    return index == -1 ? nullptr : &GetStreamNameSpaceInternal(index);
}

// The common gate for the class and availability queries. It opens the file on demand, then
// requires that the file lists the object and that the name space has not marked it destroyed.
SerializedFile* PersistentManager::GetSerializedFileInternalIfObjectAvailable(int fileIndex, int64_t localID)
{
    if (fileIndex < 0 || size_t(fileIndex) >= m_Streams.size())
        return nullptr;
    StreamNameSpace& nameSpace = GetStreamNameSpaceInternal(fileIndex);
    if (nameSpace.stream == nullptr || !nameSpace.stream->IsAvailable(localID) || nameSpace.IsDestroyed(localID))
        return nullptr;
    return nameSpace.stream;
}

// Path remapping.

void PersistentManager::SetPathRemap(const std::string& path, const std::string& absolutePath)
{
    // Inserting does not overwrite, so changing a target takes two calls: one with an empty
    // target, then one with the new target. No lock is taken, so registration has to be over
    // before other threads look paths up.
    if (absolutePath.empty())
        m_PathRemap.erase(path);
    else
        m_PathRemap.insert(std::make_pair(path, absolutePath));
}

std::string PersistentManager::RemapToAbsolutePath(const std::string& path)
{
    auto found = m_PathRemap.find(path);
    if (found != m_PathRemap.end())
        return found->second;
    return PathToAbsolutePath(path);
}

bool PersistentManager::IsPathAllowedOnDemand(const std::string& path)
{
    // A registered redirection wins over the rules below, so even an absolute path is accepted
    // once it has been redirected.
    if (m_PathRemap.find(path) != m_PathRemap.end())
        return true;
    // Tested before the mounted roots, so "archive:/a/../b" is refused as well.
    if (HasParentComponent(path))
        return false;
    for (const char* root : kMountedRoots)
    {
        if (StrNICmp(path.c_str(), root, strlen(root)) == 0)
            return true;
    }
    // Anything else that is not relative: absolute paths, drives, schemes.
    if (!path.empty() && (path[0] == '/' || path[0] == '\\'))
        return false;
    // A colon before the first separator marks a drive or scheme: "c:/x" is refused, and so is
    // "c:x", where the missing separator counts as the largest position. In "a/b:c" the colon at 3
    // follows the separator at 1, so the path is accepted.
    const size_t colon = path.find(':');
    return colon == std::string::npos || colon > path.find_first_of("/\\");
}
