#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleUnloading.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/BackgroundJobQueue.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/CRC.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/AssetBundleFileSystem.h"
#include <vector>

namespace
{
    const std::uint32_t kSerializedFileNodeFlag = 4;
    const std::uint64_t kCrcChunkSize = 32768;
}

AssetBundleLoadFromAsyncOperation::AssetBundleLoadFromAsyncOperation(const NorvoStr& name)
    : m_ArchiveStorage(nullptr),
      m_AssetBundleInstanceID(0),
      m_ExpectedCRC(0),
      m_Result(kLoadSuccess),
      m_Name(name),
      m_TestCompatibility(true)
{
    Retain();
}

AssetBundleLoadFromAsyncOperation::~AssetBundleLoadFromAsyncOperation()
{
    DeleteArchiveStorage();
    DeleteTemporaryFolder();
}

void AssetBundleLoadFromAsyncOperation::DeleteTemporaryFolder()
{
    if (m_TemporaryFolder.empty())
        return;
    DeleteFileOrDirectory(ToStdString(m_TemporaryFolder));
    m_TemporaryFolder.clear();
}

void AssetBundleLoadFromAsyncOperation::DeleteArchiveStorage()
{
    if (m_ArchiveStorage != nullptr)
        m_ArchiveStorage->Release();
    m_ArchiveStorage = nullptr;
}

NorvoStr AssetBundleLoadFromAsyncOperation::GetResultStr(int result) const
{
    const char* format;
    switch (result)
    {
        case kLoadSuccess: return NorvoStr();
        case kLoadCancelled: format = "Cancelled loading AssetBundle '%s'."; break;
        case kLoadCRCMismatch: format = "AssetBundle '%s' has invalid crc!"; break;
        case kLoadCacheFailed: format = "Failed to initialize cache for the AssetBundle '%s'."; break;
        case kLoadNotValidAssetBundle: format = "The '%s' file is not a valid AssetBundle."; break;
        case kLoadNoSerializedData: format = "The AssetBundle '%s' can't be loaded because it doesn't have serialized data."; break;
        case kLoadNotCompatible:
            format = "The AssetBundle '%s' can't be loaded because it was not built with the right version or build target.";
            break;
        case kLoadAlreadyLoaded:
            format = "The AssetBundle '%s' can't be loaded because another AssetBundle with the same files is already loaded.";
            break;
        case kLoadFailedRead: format = "Failed to read data for the AssetBundle '%s'."; break;
        case kLoadFailedDecompression: format = "Failed to decompress data for the AssetBundle '%s'."; break;
        default: format = "The AssetBundle '%s' can't be loaded because of internal error."; break;
    }
    const std::string text = Format(format, m_Name.c_str());
    return NorvoStr(text.c_str(), text.size());
}

void AssetBundleLoadFromAsyncOperation::SetResult(int result, const char* message)
{
    int expected = kLoadSuccess;
    if (result == kLoadSuccess || !m_Result.compare_exchange_strong(expected, result, std::memory_order_seq_cst))
        return;
    NorvoStr text;
    {
        Mutex::AutoLock lock(m_ResultLock);
        m_ResultMessage = message != nullptr ? NorvoStr(message) : GetResultStr(result);
        text = m_ResultMessage;
    }
    if (result != kLoadCancelled)
        ErrorString(text.c_str());
}

void AssetBundleLoadFromAsyncOperation::Cancel()
{
    SetResult(kLoadCancelled);
}

NorvoStr AssetBundleLoadFromAsyncOperation::GetResultStr()
{
    Mutex::AutoLock lock(m_ResultLock);
    return m_ResultMessage;
}

int AssetBundleLoadFromAsyncOperation::InitializeAssetBundleStorage(const std::string& archivePath, bool ownsFolder)
{
    ArchiveStorageReader* reader = NORVO_NEW(ArchiveStorageReader, kMemFile)();
    if (reader->Initialize(archivePath.c_str()) != ArchiveStorageHeader::kReadOk)
    {
        reader->Release();
        return -1;
    }
    // A directory packed with the data, or stream blocks, cannot be read at random.
    if (!reader->IsDirectoryLoaded() || reader->HasStreamBlocks())
    {
        reader->Release();
        return 1;
    }
    DeleteArchiveStorage();
    m_ArchiveStorage = reader;
    if (!IsCrc32Valid())
    {
        DeleteArchiveStorage();
        return -1;
    }
    if (ownsFolder)
    {
        const std::string folder = DeleteLastPathNameComponent(archivePath);
        m_TemporaryFolder = NorvoStr(folder.c_str(), folder.size());
    }
    return 0;
}

bool AssetBundleLoadFromAsyncOperation::IsCrc32Valid()
{
    if (m_ArchiveStorage == nullptr)
        return false;
    if (m_ExpectedCRC == 0)
        return true;
    std::uint64_t length = 0;
    for (const auto& block : m_ArchiveStorage->GetBlocksInfo().storageBlocks)
        length += block.uncompressedSize;

    dynamic_array<std::uint8_t> buffer(kMemTempAlloc);
    buffer.resize_uninitialized(size_t(std::min<std::uint64_t>(length, kCrcChunkSize)));
    std::uint32_t crc = CRCBegin();
    for (std::uint64_t offset = 0; offset < length;)
    {
        std::uint64_t bytesRead = 0;
        const std::uint64_t wanted = std::min<std::uint64_t>(length - offset, kCrcChunkSize);
        if (!m_ArchiveStorage->Read(offset, wanted, buffer.data(), &bytesRead) || bytesRead == 0)
            break;
        crc = CRCFeed(crc, buffer.data(), size_t(bytesRead));
        offset += bytesRead;
    }
    crc = CRCDone(crc);
    if (crc == m_ExpectedCRC)
        return true;
    const std::string message = Format("CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'",
                                       m_ExpectedCRC, crc, m_Name.c_str());
    SetResult(kLoadCRCMismatch, message.c_str());
    return false;
}

bool AssetBundleLoadFromAsyncOperation::IsDirectoryInfoValid(const ArchiveStorageHeader::DirectoryInfo& directory)
{
    for (const auto& node : directory.nodes)
    {
        if ((node.flags & kSerializedFileNodeFlag) != 0)
            return true;
    }
    return false;
}

void AssetBundleLoadFromAsyncOperation::ScheduleBackgroundJob(void (*job)(void*), void* operation)
{
    BackgroundJobQueue& queue = GetBackgroundJobQueue();
    if (!queue.IsRunning())
        queue.Initialize();
    queue.ScheduleJob(job, operation);
}

void AssetBundleLoadFromAsyncOperation::IntegrateWithPreloadManager()
{
    GetPreloadManager().AddToQueue(this);
    Release();
}

void AssetBundleLoadFromAsyncOperation::IntegrateImmediately()
{
    TryToLoadAndInitializeAssetBundle();
    SetProgress(1.0f);
    SetStatus(kStatusDone);
    Release();
}

void AssetBundleLoadFromAsyncOperation::IntegrateMainThread()
{
    TryToLoadAndInitializeAssetBundle();
    SetProgress(1.0f);
}

bool AssetBundleLoadFromAsyncOperation::TryToLoadAndInitializeAssetBundle()
{
    if (LoadAndInitializeAssetBundle())
        return true;
    // A refused archive goes at once, with its converted copy: the request
    // may be held long after (a script keeps it until collected), and a
    // damaged bundle loaded again and again must not pile copies up.
    DeleteArchiveStorage();
    DeleteTemporaryFolder();
    return false;
}

bool AssetBundleLoadFromAsyncOperation::LoadAndInitializeAssetBundle()
{
    if (GetResult() != kLoadSuccess)
        return false;
    if (m_ArchiveStorage == nullptr)
        return false;

    const auto& nodes = m_ArchiveStorage->GetDirectoryInfo().nodes;
    const std::string firstNode = nodes.empty() ? std::string() : std::string(nodes[0].path.c_str());
    const std::string prefix = GetAssetBundlePrefix(firstNode);
    m_ArchiveStorage->SetMountPrefix(core::string(prefix.c_str()));
    const std::string absolutePrefix = GetAbsoluteAssetBundlePrefix(firstNode);

    std::vector<std::string> paths;
    for (const auto& node : nodes)
    {
        if ((node.flags & kSerializedFileNodeFlag) != 0)
            paths.push_back(absolutePrefix + node.path.c_str());
    }
    if (paths.empty())
    {
        SetResult(kLoadNoSerializedData);
        return false;
    }

    PersistentManager& manager = GetPersistentManager();
    manager.Lock();
    for (const std::string& path : paths)
    {
        if (manager.IsStreamLoaded(path))
        {
            manager.Unlock();
            SetResult(kLoadAlreadyLoaded);
            return false;
        }
    }
    AssetBundleFileSystem& bundles = *GetAssetBundleFileSystem();
    bundles.AddArchive(m_ArchiveStorage);
    for (const std::string& path : paths)
    {
        if (!manager.LoadFileStream(path, path, kInstrReadingSerializedFile, 0, -1))
        {
            manager.Unlock();
            SetResult(kLoadNotCompatible);
            UnloadAssetBundleFileStreams(paths);
            bundles.RemoveArchive(m_ArchiveStorage);
            return false;
        }
    }
    if (m_TestCompatibility)
    {
        for (const std::string& path : paths)
        {
            std::string message;
            if (!TestAssetBundleCompatibility(path, ToStdString(m_Name), message))
            {
                manager.Unlock();
                SetResult(kLoadNotCompatible, message.c_str());
                UnloadAssetBundleFileStreams(paths);
                bundles.RemoveArchive(m_ArchiveStorage);
                return false;
            }
        }
    }
    manager.Unlock();
    return InitializeAssetBundle(paths.front());
}

bool AssetBundleLoadFromAsyncOperation::InitializeAssetBundle(const std::string& firstFilePath)
{
    PersistentManager& manager = GetPersistentManager();
    AssetBundle* bundle = nullptr;
    for (std::int64_t localID : {std::int64_t(1), std::int64_t(2)})
    {
        if (manager.GetClassIDFromPathAndFileID(firstFilePath, localID) != AssetBundle::kClassID)
            continue;
        const int instanceID = manager.GetInstanceIDFromPathAndFileID(firstFilePath, localID);
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr)
            object = ReadObjectFromPersistentManager(instanceID);
        if (object != nullptr && object->IsDerivedFrom(AssetBundle::kClassID))
            bundle = static_cast<AssetBundle*>(object);
        break;
    }
    if (bundle == nullptr)
    {
        // No table of contents: an empty bundle that reads as built for
        // another runtime.
        Object* made = Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kObjectCreationMainThread);
        bundle = static_cast<AssetBundle*>(made);
        bundle->Reset();
        bundle->AwakeFromLoad(kAwakeCreatedByCode);
        bundle->m_RuntimeCompatibility = 0;
    }

    bundle->m_ArchiveStorage = m_ArchiveStorage;
    m_ArchiveStorage = nullptr;
    bundle->m_TemporaryFolder = ToStdString(m_TemporaryFolder);
    m_TemporaryFolder.clear();

    if (m_TestCompatibility)
    {
        std::string message;
        if (!TestAssetBundleCompatibility(*bundle, ToStdString(m_Name), message))
        {
            SetResult(kLoadNotCompatible, message.c_str());
            UnloadAssetBundle(*bundle, true);
            return false;
        }
    }
    GetAssetBundleManager().RegisterAssetBundle(bundle);
    m_AssetBundleInstanceID.store(bundle->GetInstanceID(), std::memory_order_seq_cst);
    return true;
}

AssetBundle* AssetBundleLoadFromAsyncOperation::GetAssetBundle() const
{
    const int instanceID = GetAssetBundleInstanceID();
    if (instanceID == 0)
        return nullptr;
    Object* object = Object::IDToPointer(instanceID);
    if (object == nullptr)
        object = ReadObjectFromPersistentManager(instanceID);
    return object != nullptr && object->IsDerivedFrom(AssetBundle::kClassID) ? static_cast<AssetBundle*>(object) : nullptr;
}
