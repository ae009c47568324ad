#pragma once
// A bundle archive taken in pieces (a download, a file that cannot be read
// at random, bytes in memory): converted into the current archive form in
// an output folder of the disk cache or of "mem:/", then opened. The file,
// memory and cache forms derive from it.
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageConverter.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/Hash128.h"
#include <cstdint>

class AssetBundleLoadFromStreamAsyncOperation : public AssetBundleLoadFromAsyncOperation, public IArchiveStorageConverterListener
{
public:
    static const char* const kCachedArchiveFilename;   // "__data"
    static const std::uint32_t kCachedArchiveChunkSize = 131072;

    explicit AssetBundleLoadFromStreamAsyncOperation(const NorvoStr& name);

    // False when the data is refused.
    bool FeedStream(const void* bytes, size_t size);
    // True when the archive was converted, stored and opened.
    bool FinalizeStream();
    // Opens the cache entry of the cache path; true when it was found,
    // marked as used and opened. A damaged entry is deleted.
    bool LoadCachedArchive();
    // The converted archive goes into the current cache's entry for the URL
    // and version, where there is room.
    void SetCachePathFor(const std::string& url, const Hash128& version);
    const NorvoStr& GetCachePath() const { return m_CachePath; }
    void OnConversionError();

    float GetProgress() override;
    void SetPriority(int priority) override;
    // The source archive's size as its header declares it; 0 before.
    std::uint64_t GetDownloadedBytes() const;
    std::uint64_t GetExpectedStreamSize() const { return GetDownloadedBytes(); }

    bool OnArchiveStorageBlocksInfoProcessed(ArchiveStorageConverter* converter, ArchiveStorageReader* reader) override;
    bool OnArchiveStorageDirectoryInfoProcessed(ArchiveStorageConverter* converter, ArchiveStorageReader* reader) override;

    void SetConvertOnOwnThread(bool ownThread) { m_ConvertOnOwnThread = ownThread; }
    const NorvoStr& GetOutputFolder() const { return m_OutputFolder; }

protected:
    ~AssetBundleLoadFromStreamAsyncOperation() override;

    // Where the converted archive goes; false when nowhere.
    bool TryInitializeDiskCache(ArchiveStorageConverter& converter);
    bool TryInitializeMemoryCache(const ArchiveStorageReader* reader);
    bool FinalizeArchiveCreator();
    // Moves a cached archive into place; nothing for one kept in memory.
    bool MoveFilesToCachePath();
    // The output folder, its lock file and the converter go.
    void ReleaseConverter();
    void CloseLockFile();
    void DeleteOutputFolder();

    ArchiveStorageConverter* m_Converter;
    NorvoStr m_OutputFolder;
    File m_LockFile;
    bool m_LockFileOpen;
    NorvoStr m_CachePath;
    bool m_ConvertOnOwnThread;
    // Whether the converter took the data for an archive at all: unreadable
    // data and failed decompression get different results.
    bool m_SawArchiveHeader;
};
