/*
 * Converts an archive that arrives in pieces and opens the result. FeedStream creates the
 * converter on first use and pushes bytes into it; the converter calls back through the listener
 * methods, where an output folder is chosen, the target archive is started and the directory is
 * checked. FinalizeStream ends the conversion, compares the CRC, moves a cached archive into its
 * entry and opens it. The steps share the result code, the converter, the lock file and the output
 * folder, and OnConversionError clears the last three.
 */
#include "Runtime/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

const char* const AssetBundleLoadFromStreamAsyncOperation::kCachedArchiveFilename = "__data";

namespace
{
    const char* const kLockFilename = "__lock";
    const int kTempDirectoryAttempts = 100;

    // Clamps the operation's integer priority to the two ends of the thread priorities; values
    // between them pass unchanged.
    ThreadPriority ToThreadPriority(int priority)
    {
        return priority <= kLowPriority ? kLowPriority : priority >= kHighPriority ? kHighPriority : ThreadPriority(priority);
    }
}

AssetBundleLoadFromStreamAsyncOperation::AssetBundleLoadFromStreamAsyncOperation(const NorvoStr& name)
    : AssetBundleLoadFromAsyncOperation(name),
      m_Converter(nullptr),
      m_LockFileOpen(false),
      m_ConvertOnOwnThread(false),
      m_SawArchiveHeader(false)
{
}

AssetBundleLoadFromStreamAsyncOperation::~AssetBundleLoadFromStreamAsyncOperation()
{
    // The converter holds this object as its listener, so it goes while the members are still
    // alive. The output folder stays, because after a success the opened archive lies in it.
    ReleaseConverter();
    CloseLockFile();
}

void AssetBundleLoadFromStreamAsyncOperation::ReleaseConverter()
{
    if (m_Converter != nullptr)
    {
        // Remembered beyond the converter's life: FinalizeStream chooses between its two failure
        // results when the converter is already gone.
        m_SawArchiveHeader = m_SawArchiveHeader || m_Converter->IsHeaderProcessed();
        NORVO_DELETE(m_Converter, kMemFile);
    }
}

void AssetBundleLoadFromStreamAsyncOperation::CloseLockFile()
{
    if (!m_LockFileOpen)
        return;
    m_LockFile.Close();
    m_LockFileOpen = false;
}

void AssetBundleLoadFromStreamAsyncOperation::DeleteOutputFolder()
{
    if (m_OutputFolder.empty())
        return;
    DeleteFileOrDirectory(ToStdString(m_OutputFolder));
    // Compared before m_OutputFolder is cleared, so that no second name keeps pointing at the
    // deleted folder.
    if (m_TemporaryFolder == m_OutputFolder)
        m_TemporaryFolder.clear();
    m_OutputFolder.clear();
}

void AssetBundleLoadFromStreamAsyncOperation::OnConversionError()
{
    // The order matters: the converter may still have the target archive open in the folder, and
    // the lock file lies there too, so both are let go before the folder is deleted.
    ReleaseConverter();
    CloseLockFile();
    DeleteOutputFolder();
}

bool AssetBundleLoadFromStreamAsyncOperation::FeedStream(const void* bytes, size_t size)
{
    // An archive that is already open takes no more data, and its result is left alone.
    if (m_ArchiveStorage != nullptr)
        return false;
    // A callback or a cancel may have set another result since the last pices; the result is kept
    // and the conversion is cleared up.
    if (GetResult() != kLoadSuccess)
    {
        OnConversionError();
        return false;
    }
    if (m_Converter == nullptr)
    {
        m_Converter = NORVO_NEW(ArchiveStorageConverter, kMemFile)(this, m_ConvertOnOwnThread);
        m_Converter->SetPriority(ToThreadPriority(GetPriority()));
    }
    if (size == 0)
        return true;
    if (m_Converter->ProcessData(bytes, static_cast<unsigned long>(size)) < 0)
    {
        // Asked before OnConversionError deletes the converter. Past the header the content is
        // broken; before it the data could not be read as an archive.
        const bool wasArchive = m_Converter->IsHeaderProcessed();
        SetResult(wasArchive ? kLoadFailedDecompression : kLoadFailedRead);
        OnConversionError();
        return false;
    }
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::FinalizeStream()
{
    if (GetResult() != kLoadSuccess)
    {
        OnConversionError();
        return false;
    }
    if (m_ArchiveStorage != nullptr)
        return false;
    if (FinalizeArchiveCreator())
        return true;
    // Data that never showed an archive header could not be read at all.
    SetResult(m_SawArchiveHeader ? kLoadFailedDecompression : kLoadFailedRead);
    OnConversionError();
    return false;
}

float AssetBundleLoadFromStreamAsyncOperation::GetProgress()
{
    if (IsDone())
        return 1.0f;
    return m_Converter != nullptr ? m_Converter->GetProgress() : 0.0f;
}

void AssetBundleLoadFromStreamAsyncOperation::SetPriority(int priority)
{
    AssetBundleLoadFromAsyncOperation::SetPriority(priority);
    if (m_Converter != nullptr)
        m_Converter->SetPriority(ToThreadPriority(priority));
}

std::uint64_t AssetBundleLoadFromStreamAsyncOperation::GetDownloadedBytes() const
{
    return m_Converter != nullptr ? m_Converter->GetOriginalArchiveSize() : 0;
}

void AssetBundleLoadFromStreamAsyncOperation::SetCachePathFor(const std::string& url, const Hash128& version)
{
    const std::string path = GetCachingManager().GetCurrentCache().URLToPath(url, version);
    m_CachePath = NorvoStr(path.c_str(), path.size());
}

// Every refusal here is at most a warning, since the caller then turns to the memory folder and
// the load can still succeed.
bool AssetBundleLoadFromStreamAsyncOperation::TryInitializeDiskCache(ArchiveStorageConverter& converter)
{
    if (m_CachePath.empty())
        return false;
    CachingManager& caching = GetCachingManager();
    Cache& cache = caching.GetCurrentCache();
    const std::string entry = cache.GetFolder(ToStdString(m_CachePath), false);
    // The old entry goes first, so that MoveFilesToCachePath later finds nothing in its place.
    if (IsPathCreated(entry) && !DeleteFileOrDirectory(entry))
    {
        WarningString(Format("Couldn't remove existing cached file '%s'.", entry.c_str()));
        return false;
    }
    // Sizes of 2 GiB and more stay whole.
    const std::uint64_t need = converter.GetUncompressedArchiveSize();
    const std::int64_t available = cache.GetCachingDiskSpaceFree();
    // FreeSpace is asked for the whole need, not the difference: with 300 MB needed and 100 MB
    // available it is passed 300 MB.
    if (need > std::uint64_t(available) && !cache.FreeSpace(need))
    {
        WarningString("Not enough space in cache to write file.");
        return false;
    }
    const std::string folder = caching.GetTempFolder();
    if (folder.empty())
    {
        WarningString(Format("Couldn't create temporary cache directory '%s'!", GetCachingManagerPath("Temp", false).c_str()));
        return false;
    }
    // The archive is written to a temporary folder and reaches the cache entry only when it is
    // finished.
    m_OutputFolder = NorvoStr(folder.c_str(), folder.size());
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::MoveFilesToCachePath()
{
    // An empty cache path marks an archive kept in memory, which stays where it was written.
    if (m_CachePath.empty())
        return true;
    const std::string output = ToStdString(m_OutputFolder);
    const std::vector<std::string> names(1, kCachedArchiveFilename);
    // The returned header size is zero on failure and otherwise counts towards the size of the
    // entry below.
    const size_t headerSize = CachingManager::WriteInfoFile(output, names, CachingManager::GenerateTimeStamp());
    if (headerSize == 0)
    {
        SetResult(kLoadCacheFailed, Format("Couldn't write cache header file when caching AssetBundle '%s'.", m_Name.c_str()).c_str());
        return false;
    }
    const std::uint64_t dataSize = GetFileLength(AppendPathName(output, kCachedArchiveFilename));
    // An open file can keep a folder from being moved on some platforms, and the lock file is not
    // part of a finished entry.
    CloseLockFile();
    DeleteFile(AppendPathName(output, kLockFilename));

    Cache& cache = GetCachingManager().GetCurrentCache();
    if (cache.GetFolder(std::string(), true).empty())
    {
        SetResult(kLoadCacheFailed, Format("Couldn't create cache folder '%s' when caching AssetBundle '%s'.", output.c_str(),
                                           m_Name.c_str()).c_str());
        return false;
    }
    const std::string entry = cache.GetFolder(ToStdString(m_CachePath), false);
    if (!CachingManager::MoveTempFolder(output, entry))
    {
        SetResult(kLoadCacheFailed, Format("Couldn't move cache data '%s' into place '%s' when caching AssetBundle '%s'.",
                                           output.c_str(), entry.c_str(), m_Name.c_str()).c_str());
        return false;
    }
    // From here on the output folder is the entry itself: the archive is opened there, and if that
    // fails OnConversionError deletes the entry.
    m_OutputFolder = NorvoStr(entry.c_str(), entry.size());
    // The entry counts with both files: a header of 40 bytes and data of 1000 are entered as 1040.
    cache.AddToCache(entry, std::int64_t(headerSize + dataSize));
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::LoadCachedArchive()
{
    if (m_CachePath.empty())
        return false;
    Cache& cache = GetCachingManager().GetCurrentCache();
    const std::string entry = cache.GetFolder(ToStdString(m_CachePath), false);
    std::int32_t stamp = 0;
    std::vector<std::string> names;
    if (CachingManager::ReadInfoFile(entry, &stamp, &names))
    {
        // The same stamp goes into the info file and the cache's record, so both agree on the last
        // use.
        const std::int32_t now = CachingManager::GenerateTimeStamp();
        CachingManager::WriteInfoFile(entry, names, now);
        cache.UpdateTimestamp(entry, now);
        if (InitializeAssetBundleStorage(AppendPathName(entry, kCachedArchiveFilename), false) == 0)
            return true;
    }
    // Reached when the info file cannot be read or the archive does not open with 0. An answer of
    // 1, an archive needing conversion, also costs the entry its place.
    DeleteFileOrDirectory(entry);
    return false;
}

bool AssetBundleLoadFromStreamAsyncOperation::TryInitializeMemoryCache(const ArchiveStorageReader* reader)
{
    // Clearing the path switches the rest of the run to memory: MoveFilesToCachePath returns at
    // once, and the final open gets true as its second argument.
    m_CachePath.clear();
    GetFileSystem().MountMemoryFileSystem();
    std::string name = "NorvoAssetBundle";
    // The first node's path names the folder when the directory is already loaded; otherwise the
    // fixed name is used.
    if (reader != nullptr && reader->IsDirectoryLoaded() && !reader->GetDirectoryInfo().nodes.empty())
        name = reader->GetDirectoryInfo().nodes[0].path.c_str();
    const std::string folder = CreateUniqueTempDirectory(AppendPathName("mem:/", name), kTempDirectoryAttempts);
    m_OutputFolder = NorvoStr(folder.c_str(), folder.size());
    return !folder.empty();
}

bool AssetBundleLoadFromStreamAsyncOperation::OnArchiveStorageBlocksInfoProcessed(ArchiveStorageConverter* converter,
                                                                                  ArchiveStorageReader* reader)
{
    m_SawArchiveHeader = true;
    if (!TryInitializeDiskCache(*converter) && !TryInitializeMemoryCache(reader))
    {
        // The converter is the caller here and must not be deleted, so only lock file and folder
        // are cleared. The next FeedStream or FinalizeStream sees the result and releases the
        // converter.
        SetResult(kLoadCacheFailed);
        CloseLockFile();
        DeleteOutputFolder();
        return false;
    }
    const std::string folder = ToStdString(m_OutputFolder);
    SetFileFlags(folder, 3, 3);

    const std::string lockPath = AppendPathName(folder, kLockFilename);
    // The lock is optional. If it cannot be had, the conversion goes on without it and
    // CloseLockFile later has nothing to do.
    m_LockFileOpen = m_LockFile.Open(lockPath, kWritePermission) && m_LockFile.Lock(kExclusive, false);
    if (!m_LockFileOpen)
        m_LockFile.Close();

    const std::string archivePath = AppendPathName(folder, kCachedArchiveFilename);
    const CachingManager* caching = GetCachingManagerIfExists();
    // The condition covers both tests: without a caching manager LZ4 is used, and the archive
    // stays uncompressed only if a manager exists and has compression turned off.
    const CompressionType compression = caching == nullptr || caching->GetCompressionEnabled() ? kCompressionLz4 : kCompressionNone;
    if (!converter->InitializeTargetArchive(archivePath.c_str(), compression, kCachedArchiveChunkSize))
    {
        SetResult(kLoadFailedDecompression);
        CloseLockFile();
        DeleteOutputFolder();
        return false;
    }
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::OnArchiveStorageDirectoryInfoProcessed(ArchiveStorageConverter*, ArchiveStorageReader* reader)
{
    if (reader != nullptr && reader->IsDirectoryLoaded() && IsDirectoryInfoValid(reader->GetDirectoryInfo()))
        return true;
    SetResult(kLoadNotValidAssetBundle);
    CloseLockFile();
    DeleteOutputFolder();
    return false;
}

bool AssetBundleLoadFromStreamAsyncOperation::FinalizeArchiveCreator()
{
    if (m_Converter == nullptr)
        return false;
    unsigned int computedCRC = 0;
    const bool finished = m_Converter->FinalizeTargetArchive(&computedCRC);
    ReleaseConverter();
    // The result is read again because a callback or a cancel may have changed it since
    // FinalizeStream looked; a failed callback also leaves the output folder empty.
    if (!finished || GetResult() != kLoadSuccess || m_OutputFolder.empty())
        return false;
    // Zero on either side means there is nothing to compare. If the converter calculated no CRC,
    // the expected one stays set; after a match it is cleared.
    if (m_ExpectedCRC != 0 && computedCRC != 0)
    {
        if (computedCRC != m_ExpectedCRC)
        {
            const std::string message = Format("CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'",
                                               m_ExpectedCRC, computedCRC, m_Name.c_str());
            SetResult(kLoadCRCMismatch, message.c_str());
            return false;
        }
        m_ExpectedCRC = 0;
    }
    if (!MoveFilesToCachePath())
        return false;
    // Written: the folder needs no guard any more.
    CloseLockFile();
    const std::string archivePath = AppendPathName(ToStdString(m_OutputFolder), kCachedArchiveFilename);
    return InitializeAssetBundleStorage(archivePath, m_CachePath.empty()) == 0;
}
