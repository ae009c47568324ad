#pragma once
// The legacy download over libcurl: one thread "WWWCurl" per download that
// collects the whole body in memory, readable while it grows. libcurl
// follows redirects itself here (at most 32, only to http and https).
#include "Runtime/AssetBundles/WWW.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/WebRequest/Transports/CurlHeaderLines.h"
#include "Runtime/WebRequest/Transports/CurlTransferLimits.h"

class WWWArchiveStream;

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

struct curl_slist;

class WWWCurl : public WWW
{
public:
    // storeInCache: a bundle that arrives is written into the disk cache.
    WWWCurl(const char* url, const void* postData, int postLength, const Headers& headers, const Hash128& version,
            std::uint32_t crc, bool storeInCache = false);

    // Wait for the download thread first.
    const std::uint8_t* GetData() override;
    size_t GetSize() override;
    // The body so far, without waiting; hold LockPartialData while using
    // it, which keeps the download thread from moving the block.
    const std::uint8_t* GetPartialData() override { return m_Body; }
    size_t GetPartialSize() override { return m_BodySize.load(); }
    size_t GetCapacity();

    // +inf before the first progress report, 0 once done.
    float GetETA() override;
    void Cancel() override;
    float GetProgress() override { return m_Progress.load(); }
    float GetUploadProgress() override { return m_UploadProgress.load(); }
    const char* GetError() override;
    const char* GetUrl() override { return m_URL.c_str(); }
    // Every received line followed by an extra "\r\n".
    std::string GetResponseHeaders() override;
    bool HasDownloadedOrMayBlock() override { return PlainDownloadMayBlock(IsDone()); }
    void BlockUntilDone() override;
    void SetThreadPriority(ThreadPriority priority) override;
    bool IsDownloadingDone() override { return m_Done.load(); }
    // A finished download of archive bytes is made into a bundle once, on
    // first request (main thread); 0 for anything else.
    int GetAssetBundleInstanceId() override;

    const Headers& GetRequestHeaders() const { return m_Headers; }

    // Hands the body to the packed-archive stream as it arrives
    // (gWebStreamFeedHook). Called on the download thread; finished only
    // once a download ended without error or cancellation.
    typedef void (*WebStreamFeed)(WWWCurl& download, bool finished);
    // Download thread, once: the stream the feed made for this download,
    // which takes over its bundle, done, cached and error answers.
    void AttachArchiveStream(WWWArchiveStream* stream);
    WWWArchiveStream* GetArchiveStream() const { return m_ArchiveStream.load(std::memory_order_acquire); }
    const Hash128& GetVersion() const { return m_Version; }
    std::uint32_t GetCRC() const { return m_CRC; }
    bool IsDone() override;
    bool IsCached() const override;
    std::uint64_t GetEstimatedSize() const { return m_EstimatedSize.load(); }

    // Whether the bytes start with a packed archive's signature.
    static bool BeginsWithArchiveSignature(const std::uint8_t* data, size_t size);
    static double CalculateEta(std::uint64_t bytesNow, std::uint64_t bytesTotal, double startTime);
    static std::string DecodeEscapedURL(const std::string& text);

protected:
    ~WWWCurl() override;

private:
    static void* DownloadThread(void* download);
    int Transfer();
    void FeedNorvoWebStream(bool finished);
    void SetErrorFromResponseHeaders();
    void StopWithError(const std::string& error);
    // A reply the header parser refused, or whose lines or chunks libcurl
    // failed on: logged with the URL and kept as the error.
    void RefuseReply(const std::string& why);
    // False once the body would pass its limit, with the error set.
    bool AcceptsBodyOf(std::uint64_t bytes);
    void SetupCurlProxyServerBasedOnEnvironmentVariable(void* handle);
    size_t AppendBody(const char* data, size_t length);

    static size_t WriteCallback(char* data, size_t size, size_t count, void* download);
    static size_t ReadCallback(char* buffer, size_t size, size_t count, void* download);
    static size_t HeaderCallback(char* data, size_t size, size_t count, void* download);
    // One whole header field (or status or blank line); false stops the download.
    bool TakeHeaderField(const CurlHeaderLines::Field& field);
    void ReserveAnnounced(std::uint64_t announced);
    static int ProgressCallback(void* download, long long downloadTotal, long long downloadNow, long long uploadTotal,
                                long long uploadNow);

    std::string m_URL;
    Headers m_Headers;
    std::vector<std::uint8_t> m_Post;
    bool m_HasBody = false;
    size_t m_BytesPosted = 0;

    // The body block moves (grows) only under m_PartialDataMutex, the lock
    // of LockPartialData, which also guards the header text and the errors
    // below; the bytes are copied in and counted outside it. A mapping of
    // its own (MappedBlock.h), so the transfer thread's heap keeps none of
    // the blocks it grew through.
    std::uint8_t* m_Body = nullptr;
    size_t m_Capacity = 0;
    std::atomic<size_t> m_BodySize{0};
    std::atomic<std::uint64_t> m_EstimatedSize{0};
    std::string m_ResponseHeaders;
    // The first error status line; under the mutex.
    std::string m_StatusError;
    // Why the download stopped itself (silence, a body over its limit);
    // under the mutex.
    std::string m_TransferError;
    // The status of the response whose headers are arriving, its announced
    // length and whether its body comes in an asked-for encoding.
    long m_HeaderStatus = 0;
    std::uint64_t m_Announced = 0;
    bool m_EncodedBody = false;
    CurlHeaderLines m_HeaderLines;
    // The caller's headers ask for encodings: libcurl decodes those; without
    // them a body in any encoding but identity is refused.
    bool m_AsksForEncodings = false;
    std::uint64_t m_BodyLimit = CurlTransferLimits::GetBufferLimit();
    CurlIdleWatch m_IdleWatch;

    std::atomic<double> m_ETA;
    double m_StartTime = 0.0;
    std::atomic<float> m_Progress{0.0f};
    std::atomic<float> m_UploadProgress{0.0f};
    std::atomic<bool> m_Abort{false};
    std::atomic<bool> m_Done{false};
    // libcurl's message; read only once the thread is done.
    char m_CurlError[256] = {};
    int m_Result = 0;
    curl_slist* m_HeaderList = nullptr;

    std::atomic<WWWArchiveStream*> m_ArchiveStream{nullptr};
    // The stream's error with the URL, kept for GetError's pointer.
    std::string m_ArchiveStreamError;
    bool m_BundleMade = false;
    int m_BundleInstanceID = 0;
    Thread m_Thread;
};

// Installed by the web stream module.
extern HookSlot<WWWCurl::WebStreamFeed> gWebStreamFeedHook;
