// Opening files on demand and from other streams, their name spaces,
// closing them, detaching objects from their files and the objects of a path.
#include "Runtime/Serialize/FileIdentifier.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PersistentManagerLocking.h"
#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/StoredStreamPath.h"
#include "Runtime/Utilities/FileProblem.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    const char* const kBuiltinResourcePaths[] = {"library/norvo default resources", "library/norvo editor resources"};

    ProfilerInformation gLoadFileHeadersMarker("Loading.LoadFileHeaders", kGroupLoading);
    ProfilerInformation gMakeObjectUnpersistentMarker("Loading.MakeObjectUnpersistent", kGroupLoading);

    PersistentManager::InOrderDeleteCallback* gInOrderDeleteCallback = nullptr;

    // Each image only when its file is there; it is read only as readers ask.
    void AddResourceImageIfPresent(ResourceImageGroup& group, int slot, const std::string& path,
                                   const std::string& objectFile)
    {
        if (IsFileCreated(path))
            group.resourceImages[slot] = NORVO_NEW(ResourceImage, kMemResource)(path, objectFile);
    }

    bool HasStreamFlag(const SerializedFile& file)
    {
        return file.IsMemoryStream() || file.IsCachedFileStream();
    }
}

bool IsBuiltinResourcePath(const std::string& path)
{
    for (const char* builtin : kBuiltinResourcePaths)
    {
        if (StrICmp(path.c_str(), builtin) == 0)
            return true;
    }
    return false;
}

void PersistentManager::AddStream()
{
    // Doubling from one entry.
    if (m_Streams.size() == m_Streams.capacity())
    {
        const size_t capacity = m_Streams.capacity() == 0 ? 1 : m_Streams.capacity() * 2;
        m_Streams.reserve(capacity);
        m_GlobalToLocalNameSpace.reserve(capacity);
        m_LocalToGlobalNameSpace.reserve(capacity);
    }
    m_Streams.push_back(StreamNameSpace());
    m_GlobalToLocalNameSpace.push_back(IndexMap());
    m_LocalToGlobalNameSpace.push_back(IndexMap());
}

StreamNameSpace& PersistentManager::GetStreamNameSpaceInternal(int index)
{
    StreamNameSpace& nameSpace = m_Streams[index];
    if (nameSpace.stream != nullptr)
        return nameSpace;

    PROFILER_AUTO(gLoadFileHeadersMarker);
    const std::string path = PathIDToPathNameInternal(index);
    if (path.empty())
        return nameSpace;
    // Paths named by files come from anywhere: never let them climb out of
    // the data or reach arbitrary places on disk.
    if (!IsPathAllowedOnDemand(path))
    {
        nameSpace.loadError = -1;
        return nameSpace;
    }
    const std::string absolutePath = RemapToAbsolutePath(path);
    // A name without ".." may still lead out through a link on the disk: a
    // file there is opened once, judged as opened and read from that
    // descriptor. The player's own redirections are its own, and so are the
    // game's own files, which an install may link from anywhere.
    std::shared_ptr<const StoredFile> opened;
    const bool gameFile = IsGameFileName(path);
    if (m_PathRemap.find(path) == m_PathRemap.end() && !absolutePath.empty() && absolutePath[0] == '/')
    {
        opened = gameFile ? OpenGameFile(path.c_str()) : OpenStoredFile(path.c_str(), std::string());
        if (opened->IsRefused())
        {
            // A game file may link anywhere: what it is refused for is said
            // as the disk says it (a loop, a link through /proc/self/fd).
            const std::string problem = gameFile && opened->GetState() == StoredFile::kRefusedOutside
                                            ? DescribeFileProblem(absolutePath)
                                            : std::string();
            if (nameSpace.loadError != -1 && !problem.empty())
                ErrorString(Format("The file '%s' %s; it is not loaded", path.c_str(), problem.c_str()));
            else if (nameSpace.loadError != -1)
                ErrorString(
                    opened->GetState() == StoredFile::kRefusedNotRegular
                        ? Format("The file '%s' is no regular file of the game (a pipe, a device, a folder or a "
                                 "deleted file); it is not loaded",
                                 path.c_str())
                        : Format("The file '%s' resolves outside the game's data folder on the disk (a link leads "
                                 "out or links loop); it is not loaded",
                                 path.c_str()));
            nameSpace.loadError = -1;
            return nameSpace;
        }
        if (opened->GetState() == StoredFile::kMissing)
            return nameSpace;
        // A file another handler serves is read by name; an unreadable one
        // through its failing reads, which say why.
        if (opened->GetState() == StoredFile::kServedByName)
            opened.reset();
    }
    if (opened == nullptr && !IsFileCreated(absolutePath))
        return nameSpace;

    const TransferInstructionFlags flags = IsBuiltinResourcePath(path) ? kInstrBuiltinResourceFile : kNoTransferInstructionFlags;
    SerializedFile* file = NORVO_NEW_AS_ROOT(SerializedFile, kMemSerialization, "SerializedFile", nullptr);
    nameSpace.stream = file;

    ResourceImageGroup resourceImages;
    {
        const bool pushed = push_allocation_root(file, nullptr, false);
        AddResourceImageIfPresent(resourceImages, 0, AppendPathNameExtension(absolutePath, "resG"), absolutePath);
        AddResourceImageIfPresent(resourceImages, 1, AppendPathNameExtension(absolutePath, "res"), absolutePath);
        if (pushed)
            pop_allocation_root();
    }

    const std::shared_ptr<const StoredFile> installed = gameFile ? opened : nullptr;
    nameSpace.loadError = file->InitializeRead(absolutePath, resourceImages, kCacheBlockSize, m_CacheBlockCount, flags,
                                               0, 0xFFFFFFFFu, std::move(opened));
    if (nameSpace.loadError == 0 && installed != nullptr)
        AddGameInstallPlace(*installed);
    nameSpace.loadDamage = file->GetReadProblem();
    // Whatever the file did not take over.
    resourceImages.Cleanup();
    if (nameSpace.loadError != 0)
    {
        file->Release();
        nameSpace.stream = nullptr;
    }
    else
    {
        PostLoadStreamNameSpace(nameSpace, index);
    }
    return m_Streams[index];
}

void PersistentManager::PostLoadStreamNameSpace(StreamNameSpace& nameSpace, int index)
{
    const bool pushed = push_allocation_root(this, nullptr, false);
    SerializedFile& file = *nameSpace.stream;
    nameSpace.highestID = std::max(nameSpace.highestID, file.GetHighestID());

    // Inserting new paths grows the name-space arrays: index them afresh.
    const SerializedFile::ExternalRefs& externals = file.GetExternalRefs();
    for (size_t k = 0; k < externals.size(); ++k)
    {
        const int globalIndex = InsertFileIdentifierInternal(externals[k], true);
        const int localIndex = int(k + 1);
        m_GlobalToLocalNameSpace[index][globalIndex] = localIndex;
        m_LocalToGlobalNameSpace[index][localIndex] = globalIndex;
    }
    m_GlobalToLocalNameSpace[index][index] = 0;
    m_LocalToGlobalNameSpace[index][0] = index;
    if (pushed)
        pop_allocation_root();
}

bool PersistentManager::LoadFileStream(const std::string& path, const std::string& streamPath, TransferInstructionFlags flags,
                                       int readOffset, int readEndOffset)
{
    PROFILER_AUTO(gLoadFileHeadersMarker);
    AutoLockRecordingWait lock(m_Mutex, gLockPersistentManagerMarker);
    const int index = InsertPathNameInternal(path, true);
    if (index == -1)
        return false;
    if (m_Streams[index].stream != nullptr)
    {
        ErrorString("Tryng to load a stream which is already loaded.");
        return false;
    }
    if (!IsFileCreated(streamPath))
        return false;

    SerializedFile* file = NORVO_NEW_AS_ROOT(SerializedFile, kMemSerialization, "SerializedFile", nullptr);
    m_Streams[index].stream = file;
    ResourceImageGroup noResourceImages;
    m_Streams[index].loadError = file->InitializeRead(streamPath, noResourceImages, kCacheBlockSize, m_CacheBlockCount, flags,
                                                      uint32_t(readOffset), uint32_t(readEndOffset));
    m_Streams[index].loadDamage = file->GetReadProblem();
    if (m_Streams[index].loadError != 0)
    {
        file->Release();
        m_Streams[index].stream = nullptr;
        return false;
    }
    file->SetIsCachedFileStream(true);
    PostLoadStreamNameSpace(m_Streams[index], index);
    Mutex::AutoLock pathsLock(m_MemoryOrCachedPathsMutex);
    m_MemoryOrCachedPaths.insert(path);
    return true;
}

bool PersistentManager::HasMemoryOrCachedSerializedFile(const std::string& path)
{
    Mutex::AutoLock lock(m_MemoryOrCachedPathsMutex);
    return m_MemoryOrCachedPaths.count(path) != 0;
}

void PersistentManager::ResetHighestFileIDAtPath(const std::string& path)
{
    AutoLockRecordingWait lock(m_Mutex, gLockPersistentManagerMarker);
    const int index = InsertPathNameInternal(path, true);
    if (index != -1)
        m_Streams[index].highestID = 0;
}

std::string PersistentManager::GetLoadErrorMessageFromPath(const std::string& path)
{
    const int index = InsertPathNameInternal(path, true);
    if (index == -1)
        return Format("Unknown error occurred while loading '%s'.", path.c_str());
    switch (GetStreamNameSpaceInternal(index).loadError)
    {
        case 1:
            return Format("Failed to load '%s' because its serialized file version is higher than what this version of Norvo supports.",
                          path.c_str());
        case -1:
            return Format("Unknown error occurred while loading '%s'.", path.c_str());
        default:
            return std::string();
    }
}

std::string PersistentManager::GetLoadDamageFromPath(const std::string& path)
{
    const int index = InsertPathNameInternal(path, true);
    return index == -1 ? std::string() : GetStreamNameSpaceInternal(index).loadDamage;
}

// Closing.

void PersistentManager::CloseStreamInternal(int index)
{
    StreamNameSpace& nameSpace = m_Streams[index];
    nameSpace.stream->Release();
    nameSpace.stream = nullptr;
    m_GlobalToLocalNameSpace[index].clear();
    m_LocalToGlobalNameSpace[index].clear();
}

void PersistentManager::UnloadStream(const std::string& path, bool freeDestroyedObjects)
{
    AutoLockRecordingWait lock(m_Mutex, gLockPersistentManagerMarker);
    const int index = InsertPathNameInternal(path, false);
    if (index == -1 || m_Streams[index].stream == nullptr)
        return;
    if (freeDestroyedObjects)
        NORVO_DELETE(m_Streams[index].destroyedObjects, kMemSerialization);
    CloseStreamInternal(index);
    Mutex::AutoLock pathsLock(m_MemoryOrCachedPathsMutex);
    m_MemoryOrCachedPaths.erase(path);
}

void PersistentManager::UnloadStreams()
{
    AutoLockRecordingWait lock(m_Mutex, gLockPersistentManagerMarker);
    for (size_t index = 0; index < m_Streams.size(); ++index)
    {
        if (m_Streams[index].stream != nullptr)
            CloseStreamInternal(int(index));
    }
}

void PersistentManager::UnloadMemoryStreams()
{
    AutoLockRecordingWait lock(m_Mutex, gLockPersistentManagerMarker);
    for (size_t index = 0; index < m_Streams.size(); ++index)
    {
        if (m_Streams[index].stream != nullptr && HasStreamFlag(*m_Streams[index].stream))
            CloseStreamInternal(int(index));
    }
    Mutex::AutoLock pathsLock(m_MemoryOrCachedPathsMutex);
    m_MemoryOrCachedPaths.clear();
}

void PersistentManager::UnloadNonDirtyStreams()
{
    AutoLockRecordingWait lock(m_Mutex, gLockPersistentManagerMarker);
    int unloaded = 0;
    int loaded = 0;
    for (size_t index = 0; index < m_Streams.size(); ++index)
    {
        StreamNameSpace& nameSpace = m_Streams[index];
        if (nameSpace.stream == nullptr)
            continue;
        // Destroyed marks live only as long as the file is open.
        if (HasStreamFlag(*nameSpace.stream) || (nameSpace.destroyedObjects != nullptr && !nameSpace.destroyedObjects->empty()))
        {
            ++loaded;
            continue;
        }
        NORVO_DELETE(nameSpace.destroyedObjects, kMemSerialization);
        CloseStreamInternal(int(index));
        ++unloaded;
    }
    printf_console("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n", unloaded, loaded);
}

// Detaching objects.

void PersistentManager::MakeObjectUnpersistent(int instanceID, UnpersistMode mode)
{
    PROFILER_AUTO(gMakeObjectUnpersistentMarker);
    Object* object = Object::IDToPointer(instanceID);
    if (object != nullptr && !object->IsPersistent())
        return;
    AutoLockRecordingWait lock(m_Mutex, gLockPersistentManagerMarker);
    if (mode == kDestroyFromFile)
        DestroyFromFileInternal(instanceID);
    m_Remapper->Remove(instanceID);
    if (object != nullptr)
        object->SetIsPersistent(false);
}

void PersistentManager::DestroyFromFileInternal(int instanceID)
{
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier) || identifier.serializedFileIndex == -1)
        return;
    StreamNameSpace& nameSpace = GetStreamNameSpaceInternal(identifier.serializedFileIndex);
    if (nameSpace.stream == nullptr)
        return;
    if (nameSpace.destroyedObjects == nullptr)
        nameSpace.destroyedObjects = NORVO_NEW(dynamic_array<int64_t>, kMemSerialization)(kMemSerialization);
    nameSpace.destroyedObjects->push_back(identifier.localFileID);
}

bool PersistentManager::RemoveObjectsFromPath(const std::string& path)
{
    AutoLockRecordingWait lock(m_Mutex, gLockPersistentManagerMarker);
    const int index = InsertPathNameInternal(path, false);
    if (index == -1)
        return false;
    std::vector<int> removed;
    m_Remapper->RemoveCompletePathID(index, removed);
    return true;
}

void PersistentManager::RegisterInOrderDeleteCallback(InOrderDeleteCallback* callback)
{
    gInOrderDeleteCallback = callback;
}

PersistentManager::InOrderDeleteCallback* PersistentManager::GetInOrderDeleteCallback()
{
    return gInOrderDeleteCallback;
}

// Objects of a path.

void PersistentManager::GetLoadedInstanceIDsAtPath(const std::string& path, std::set<int>* out)
{
    AutoLockRecordingWait lock(m_Mutex, gLockPersistentManagerMarker);
    const int index = InsertPathNameInternal(path, false);
    if (index != -1)
        m_Remapper->GetAllLoadedObjectsAtPath(index, out);
}

void PersistentManager::GetInstanceIDsAtPath(const std::string& path, std::set<int>* out)
{
    AutoLockRecordingWait lock(m_Mutex, gLockPersistentManagerMarker);
    const int index = InsertPathNameInternal(path, true);
    if (index == -1)
        return;
    dynamic_array<int64_t> fileIDs(kMemTempAlloc);
    GetAllFileIDs(path, fileIDs);
    for (int64_t localID : fileIDs)
    {
        const int instanceID = m_Remapper->GetOrCreateInstanceID(SerializedObjectIdentifier(index, localID));
        if (instanceID != 0)
            out->insert(instanceID);
    }
    m_Remapper->GetAllLoadedObjectsAtPath(index, out);
}

void PersistentManager::GetInstanceIDsAtPath(const std::string& path, std::vector<int>* out)
{
    std::set<int> instanceIDs;
    GetInstanceIDsAtPath(path, &instanceIDs);
    out->assign(instanceIDs.begin(), instanceIDs.end());
}

int PersistentManager::CountInstanceIDsAtPath(const std::string& path)
{
    std::set<int> instanceIDs;
    GetInstanceIDsAtPath(path, &instanceIDs);
    return int(instanceIDs.size());
}
