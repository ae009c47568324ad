#pragma once
// The REST client over the engine's WWW download object. Requests are made
// on any thread, polled once per frame on the main thread; the downloader
// hears of each request exactly once, after the request was released.
#include "Runtime/CloudWebServices/WebRequest/RestClient.h"
#include "Runtime/CloudWebServices/WebRequest/WWW/WWWRestHeaderMap.h"
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

class WWW;

namespace NorvoEngine
{
namespace CloudWebService
{
    class WWWRestClient : public RestClient<WWWRestHeaderMap>
    {
    public:
        // A response header text above this fails the request: the server
        // decides its size, and it is parsed on the main thread.
        static constexpr size_t kMaxResponseHeaderBytes = 64 * 1024;

        WWWRestClient() = default;
        ~WWWRestClient() override;
        WWWRestClient(const WWWRestClient&) = delete;
        WWWRestClient& operator=(const WWWRestClient&) = delete;

        void Cleanup() override;
        bool PerformGet() override { return PerformWWW(); }
        bool PerformPost() override { return PerformWWW(); }
        bool IsDone() override;
        void Abort() override {}
        bool NeedsPolling() override { return true; }
        void PlayerLoopHandler() override;
        unsigned GetResponseStatus() override;

        WWWRestHeaderMap& GetEditableHeaders() override { return m_RequestHeaders; }
        WWWRestHeaderMap& GetResponseHeaders() override;

        bool PerformWWW();
        void UpdateResponseInfo();
        void ReleaseWWW();
        bool HasRequest() const { return m_Request.load(std::memory_order_acquire) != nullptr; }

        // Status line and headers of a response. Names are stored
        // upper-cased, values as received (a carriage return stays). An
        // error text decides the status (its leading number, else 0); no
        // status line counts as 200. False, with the map untouched and
        // status 0, when the text is above kMaxResponseHeaderBytes.
        static bool ParseHTTPHeaderString(const std::string& headers, WWWRestHeaderMap& map, unsigned& status,
                                          const char* errorText);

    private:
        enum ResponseState
        {
            kResponseNotRead = 0,
            kResponseAccepted = 1,
            kResponseFailed = 2
        };

        // Reads status and headers of a finished request; true when the
        // status is a success.
        bool ReadResponse();

        // Made on the worker, polled on the main thread: published last.
        std::atomic<WWW*> m_Request{nullptr};
        uint32_t m_ResponseStatus = 0;
        int32_t m_ResponseState = kResponseNotRead;
        WWWRestHeaderMap m_RequestHeaders;
        WWWRestHeaderMap m_ResponseHeaders;
    };
}
}
