#pragma once
// One HTTP attempt of a web request over a libcurl easy handle, reused for
// every attempt of the request. libcurl follows no redirect: the pipeline
// does, one attempt per hop. The request's own URL may also name a local
// file ("file://"), read with GET or HEAD; a redirect may not.
#include "Runtime/Threads/Mutex.h"
#include "Runtime/WebRequest/Helpers/ResponseHelper.h"
#include "Runtime/WebRequest/Transports/CurlHeaderLines.h"
#include "Runtime/WebRequest/Transports/CurlTransferLimits.h"
#include "Runtime/WebRequest/NorvoWebRequestTypes.h"
#include "Runtime/WebRequest/WebError.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

class DownloadHandler;
class HeaderHelper;
class UploadHandler;
struct curl_slist;

class TransportCurl
{
public:
    TransportCurl();
    ~TransportCurl();
    TransportCurl(const TransportCurl&) = delete;
    TransportCurl& operator=(const TransportCurl&) = delete;

    // Any thread, any time; never cleared.
    void Abort() { m_Abort.store(true); }
    bool IsAborted() const { return m_Abort.load(); }
    // Held while response headers are written, shared with the request.
    void SetResponseMutex(Mutex* mutex) { m_ResponseMutex = mutex != nullptr ? mutex : &m_OwnMutex; }

    WebError Prepare() { return IsAborted() ? kWebErrorRequestAborted : kWebErrorOK; }
    WebError DoRequest(const std::string& url, unsigned int timeoutMs, NorvoWebRequestMethod method,
                       const std::string& customMethod, bool chunkedTransfer, bool useHttpContinue,
                       HeaderHelper* headers, UploadHandler* uploadHandler, DownloadHandler* downloadHandler,
                       ResponseHelper* response);
    WebError PostRequest();
    long GetStatus() const;
    void Finalize() {}
    void Cleanup() {}

    // The header lines of the latest attempt as handed to libcurl.
    const std::vector<std::string>& GetLastHeaderLines() const { return m_LastHeaderLines; }

    static WebError TransformCurlErrorToWebError(int code);
    // The whole seconds of CURLOPT_TIMEOUT; 0 sets none.
    static long TimeoutSeconds(unsigned int timeoutMs);
    static std::string GetUserAgent();

    // Tests only: one more trusted authority beside the system's. Null
    // restores the system's alone. Verification is never turned off.
    static void SetAdditionalCAFile(const char* path);

private:
    static size_t CurlWriteDataCallback(char* data, size_t size, size_t count, void* transport);
    static size_t CurlReadDataCallback(char* buffer, size_t size, size_t count, void* transport);
    static size_t CurlReceiveHeaderCallback(char* data, size_t size, size_t count, void* transport);
    static int CurlProgressCallback(void* transport, long long downloadTotal, long long downloadNow,
                                    long long uploadTotal, long long uploadNow);

    size_t WriteDataCallback(const char* data, size_t size, size_t count);
    size_t ReadDataCallback(char* buffer, size_t size, size_t count);
    size_t ReceiveHeaderCallback(const char* data, size_t size, size_t count);
    // One whole header field (or status or blank line); false refuses the reply.
    bool TakeHeaderField(const CurlHeaderLines::Field& field);
    int ProgressCallback(long long downloadTotal, long long downloadNow, long long uploadNow);
    // The attempt's outcome once libcurl returned: a silence or a refused
    // body names its own cause, and so do the results the table leaves
    // unknown that this transport can tell apart; for those, detail gets
    // what happened. url is the one requested.
    WebError ResultOf(int curlCode, const std::string& url, std::string& detail) const;
    // Refuses the response now arriving: the attempt ends with code, and the
    // log says why.
    void RefuseResponse(WebError code, const std::string& why);
    // Ends the attempt with code and an error line naming the URL and why.
    WebError EndWithErrorLine(const std::string& url, WebError code, const std::string& why) const;
    // Whether the response now arriving has a body for the handler.
    bool BodyFollows() const;

    void FreeHeaderList();
    void AddHeaderLine(const std::string& line);

    std::atomic<bool> m_Abort{false};
    void* m_Handle = nullptr;
    curl_slist* m_HeaderList = nullptr;
    std::vector<std::string> m_LastHeaderLines;
    ResponseHelper* m_Response = nullptr;
    UploadHandler* m_UploadHandler = nullptr;
    DownloadHandler* m_DownloadHandler = nullptr;
    Mutex m_OwnMutex;
    Mutex* m_ResponseMutex = &m_OwnMutex;
    bool m_Retained = false;
    CurlIdleWatch m_IdleWatch;
    bool m_HeadRequest = false;
    // The attempt reads the script's own local file (its first attempt,
    // never a redirect's), and whether an attempt came before this one.
    bool m_LocalFile = false;
    bool m_FollowsRedirect = false;
    bool m_AttemptMade = false;
    // Every header and trailer line of the attempt.
    CurlHeaderLines m_HeaderLines;
    WebError m_Refusal = kWebErrorOK;
    std::string m_RefusalText;
    // libcurl's own text of the attempt's failure (CURLOPT_ERRORBUFFER).
    char m_CurlError[256] = {};
};
