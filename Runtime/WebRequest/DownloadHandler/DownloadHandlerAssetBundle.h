#pragma once
// Streams the response body into a bundle load: the archive is converted
// as it arrives and the bundle is made on the main thread when script asks
// for it. With a version hash the disk cache's entry for the URL serves the
// bundle without a transfer.
#include "Runtime/Threads/Mutex.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandler.h"

#include <atomic>
#include <string>

class AssetBundle;
class AssetBundleLoadFromStreamAsyncOperation;
struct Hash128;

class DownloadHandlerAssetBundle : public DownloadHandler
{
public:
    enum State
    {
        kStateFailed = -1,
        kStateCreated = 0,
        kStateStreaming = 1,
        kStateArchiveReady = 2,
        kStateBundleObtained = 3
    };

    DownloadHandlerAssetBundle(const std::string& url, std::uint32_t crc);
    // Cached: the entry of the current cache for the URL and version.
    DownloadHandlerAssetBundle(const std::string& url, const Hash128& version, std::uint32_t crc);

    // 1 (no transfer) when the cached archive opens.
    WebError Prepare() override;
    size_t OnReceiveData(const void* data, size_t length) override;
    void OnReceiveContentLength(std::uint64_t) override {}
    void OnCompleteContent() override;
    void OnAbort() override;
    const std::uint8_t* GetBytes() override { return nullptr; }
    size_t GetMemorySize() override { return GetLength(); }
    size_t GetLength() override;
    float GetProgress() override;

    // Main thread: makes the bundle once the archive is ready; later calls
    // give the same bundle. Null when none could be made.
    AssetBundle* GetAssetBundle();
    bool ShouldDiscardOperation();
    State GetState() const { return State(m_State.load()); }

protected:
    ~DownloadHandlerAssetBundle() override;

private:
    void CreateOperation(const std::string& url, std::uint32_t crc);
    // Drops the operation's background reference unless integration did,
    // then ours.
    void ReleaseOperation();
    void Fail(const char* prefix);

    // Serialises the worker's feeding with the main thread's progress reads.
    Mutex m_Mutex;
    AssetBundleLoadFromStreamAsyncOperation* m_Operation = nullptr;
    bool m_Integrated = false;
    // By ID: the bundle may be unloaded elsewhere while the handler lives.
    int m_AssetBundleInstanceID = 0;
    std::atomic<int> m_State{kStateCreated};
};
