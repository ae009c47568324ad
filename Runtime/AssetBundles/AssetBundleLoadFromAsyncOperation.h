#pragma once
// The common core of every bundle creation: opens a randomly readable
// archive, checks its CRC and that its files suit the running build, mounts
// them under "archive:/", finds or makes the bundle object and registers it,
// and reports a result code with a message. The source-specific variants
// prepare the archive on background workers; the bundle is made on the main
// thread at integration.
#include "Runtime/PreloadManager/PreloadManagerOperation.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"
#include <atomic>
#include <cstdint>
#include <string>

class ArchiveStorageReader;
class AssetBundle;

class AssetBundleLoadFromAsyncOperation : public PreloadManagerOperation
{
public:
    enum AssetBundleLoadResult
    {
        kLoadSuccess = 0,
        kLoadCancelled = 1,
        kLoadCRCMismatch = 2,
        kLoadCacheFailed = 3,
        kLoadNotValidAssetBundle = 4,
        kLoadNoSerializedData = 5,
        kLoadNotCompatible = 6,
        kLoadAlreadyLoaded = 7,
        kLoadFailedRead = 8,
        kLoadFailedDecompression = 9
    };

    // Holds one reference for the background work, dropped at hand-over.
    explicit AssetBundleLoadFromAsyncOperation(const NorvoStr& name);

    void Perform() override {}
    void IntegrateMainThread() override;
    NorvoStr GetDebugName() override { return NorvoStr("AssetBundleCreateAsyncOperation"); }

    // The first non-zero result wins; every one but 1 is logged as an error.
    void SetResult(int result, const char* message = nullptr);
    int GetResult() const { return m_Result.load(std::memory_order_seq_cst); }
    // Result 1 unless a result is set; logs nothing.
    void Cancel();
    // The result's message; empty when none.
    NorvoStr GetResultStr();
    NorvoStr GetResultStr(int result) const;

    // -1 failed, 0 opened (the operation holds the reader), 1 must be
    // converted first.
    int InitializeAssetBundleStorage(const std::string& archivePath, bool ownsFolder);
    bool IsCrc32Valid();
    static bool IsDirectoryInfoValid(const ArchiveStorageHeader::DirectoryInfo& directory);

    // Hand-over from the background work: queued for main-thread
    // integration, or integrated on this thread.
    void IntegrateWithPreloadManager();
    void IntegrateImmediately();
    // False when refused; the archive and its converted copy are gone then.
    bool TryToLoadAndInitializeAssetBundle();
    bool InitializeAssetBundle(const std::string& firstFilePath);

    // 0 until the bundle was made and registered.
    int GetAssetBundleInstanceID() const { return m_AssetBundleInstanceID.load(std::memory_order_seq_cst); }
    AssetBundle* GetAssetBundle() const;
    const NorvoStr& GetName() const { return m_Name; }
    bool HasArchiveStorage() const { return m_ArchiveStorage != nullptr; }

    void SetExpectedCRC(std::uint32_t crc) { m_ExpectedCRC = crc; }
    void SetTestCompatibility(bool test) { m_TestCompatibility = test; }

protected:
    ~AssetBundleLoadFromAsyncOperation() override;
    // On the background workers, started again when they were shut down.
    static void ScheduleBackgroundJob(void (*job)(void*), void* operation);
    void DeleteArchiveStorage();
    void DeleteTemporaryFolder();
    bool LoadAndInitializeAssetBundle();

    ArchiveStorageReader* m_ArchiveStorage;
    NorvoStr m_TemporaryFolder;
    std::atomic<int> m_AssetBundleInstanceID;
    std::uint32_t m_ExpectedCRC;
    std::atomic<int> m_Result;
    NorvoStr m_ResultMessage;
    Mutex m_ResultLock;
    NorvoStr m_Name;
    bool m_TestCompatibility;
};
