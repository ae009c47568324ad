#pragma once
// The built-in plain download: until a network transport exists it serves
// "file://" URLs, read whole on a thread of its own; other schemes fail
// with an error. Post data and headers are kept for the transport.
#include "Runtime/AssetBundles/WWW.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <string>
#include <vector>

class WWWCurl : public WWW
{
public:
    WWWCurl(const char* url, const void* postData, int postLength, const Headers& headers, const Hash128& version,
            std::uint32_t crc);

    // Wait for the download thread first.
    const std::uint8_t* GetData() override;
    size_t GetSize() override;
    void Cancel() override;
    float GetProgress() override { return m_Done.load() ? 1.0f : 0.0f; }
    float GetUploadProgress() override { return m_Done.load() ? 1.0f : 0.0f; }
    const char* GetError() override;
    const char* GetUrl() override { return m_URL.c_str(); }
    std::string GetResponseHeaders() override { return std::string(); }
    bool HasDownloadedOrMayBlock() override { return PlainDownloadMayBlock(IsDownloadingDone()); }
    void BlockUntilDone() override;
    void SetThreadPriority(ThreadPriority priority) override;
    bool IsDownloadingDone() override { return m_Done.load(); }
    // A finished download of archive bytes is made into a bundle once, on
    // first request (main thread); 0 for anything else.
    int GetAssetBundleInstanceId() override;

    const Headers& GetRequestHeaders() const { return m_Headers; }

protected:
    ~WWWCurl() override;

private:
    static void* DownloadThread(void* download);
    void Transfer();

    std::string m_URL;
    Headers m_Headers;
    std::vector<std::uint8_t> m_Body;
    bool m_HasBody;
    std::vector<std::uint8_t> m_Data;
    std::atomic<bool> m_Done;
    bool m_BundleMade = false;
    int m_BundleInstanceID = 0;
    std::atomic<bool> m_Abort;
    // The thread's own error, read only once it is done; the base's error
    // is the main thread's (refused requests, cancelling).
    std::string m_TransferError;
    Thread m_Thread;
};
