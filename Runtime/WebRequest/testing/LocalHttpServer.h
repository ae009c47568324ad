#pragma once
// A test HTTP and HTTPS server on 127.0.0.1 with an ephemeral port. It
// records every raw request and answers from scripted responses: status,
// headers and body, sent whole, chunked, trickled or stalled. HTTPS uses a
// test authority and a 127.0.0.1 certificate made in memory at start. A
// watchdog stops the server once no connection has come for its time (a
// client that hangs): a test as slow as a busy machine makes it is served
// to its end.
#include "Runtime/Testing/EventWait.h"
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LocalHttpServer
{
public:
    struct RecordedRequest
    {
        std::string raw;         // request line, headers and body as received
        std::string method;
        std::string target;      // as on the request line (absolute through a proxy)
        std::string headerBlock; // the header lines, each ending in CR LF
        std::string body;        // de-chunked

        bool HasHeaderLine(const std::string& line) const;
        // Value of the first header of that name (any case); empty when none.
        std::string Header(const std::string& name) const;
        bool HasHeader(const std::string& name) const;
    };

    struct Response
    {
        int status = 200;
        std::string reason = "OK";
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        bool chunked = false;
        // Sent in pieces of this many bytes with a pause between them.
        size_t trickleChunk = 0;
        int trickleDelayMs = 0;
        // Headers only, then the connection stays open without a body until
        // the client gives up or the server stops.
        bool stall = false;
        // Read and recorded, then answered only once ReleaseHeld is called
        // (never when the server stops first): a request stays in flight
        // for as long as a test looks at it.
        bool held = false;
        // Only the body's first this many bytes are sent; the rest follows
        // once ReleaseHeld is called (never when the server stops first): a
        // download stays half-received for as long as a test looks at it.
        size_t holdBodyAfter = 0;
        // Read and recorded, then answered after this many milliseconds
        // (sooner when the server stops).
        int answerDelayMs = 0;
        // Sent as "Content-Length" instead of the body's length; with a
        // chunked body, sent beside "Transfer-Encoding".
        std::string contentLengthOverride;
        // The name the length line is sent under (any case a server uses).
        std::string contentLengthName = "Content-Length";
        // With a chunked body: the "Transfer-Encoding" value sent instead of
        // "chunked" (such as "gzip, chunked" over a body gzipped by the test).
        std::string transferCoding;
        // With a chunked body: trailer lines (each ending in CR LF) sent
        // after the last chunk, then this many more made while sending
        // ("X-Trailer-<n>: t"), so a flood costs the test no memory.
        std::string trailers;
        std::uint64_t generatedTrailerLines = 0;
        // Sent as it is in place of the body and its framing (a broken chunk
        // size, say), with no length line of its own.
        std::string rawBody;
        // A body of this many pattern bytes, made while sending instead of
        // held, in place of body: large replies cost the test no memory.
        std::uint64_t generatedBodySize = 0;
        // The first this many requests of the path are read and recorded,
        // then the connection is closed without an answer.
        int dropFirst = 0;
        // From this request of the path on (counting from 1 since the
        // response was set), the same; 0 never.
        int dropFrom = 0;
        // Requests of the path read since the response was set.
        int received = 0;
    };

    enum Scheme
    {
        kHttp,
        kHttps
    };

    // Starts the thread; the watchdog fires after watchdogSeconds without a
    // connection, by default the bound of an event.
    explicit LocalHttpServer(Scheme scheme = kHttp, double watchdogSeconds = double(testwait::kEventBound.count()));
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool IsRunning() const { return m_ListenSocket >= 0; }
    int GetPort() const { return m_Port; }
    // "http://127.0.0.1:<port>" + path (or https).
    std::string Url(const std::string& path) const;
    // PEM file of the test authority, for the client's trust hook (HTTPS).
    const std::string& GetCAFile() const { return m_CAFile; }

    // Answers requests for path (before any query) with the response; the
    // same path answers the same way until replaced. Unknown paths get 404.
    void SetResponse(const std::string& path, const Response& response);
    static Response Redirect(int status, const std::string& location);
    // The text gzip-compressed, with "Content-Encoding: gzip".
    static Response Gzipped(const std::string& text);
    // The text gzip-compressed and chunked, with "Transfer-Encoding: gzip,
    // chunked" (a transfer coding no client asks for).
    static Response TransferCodedGzip(const std::string& text);
    // The raw bytes in place of the body and its framing, under one header
    // (a framing header spelt wrong, or a broken chunk size).
    static Response Framed(const std::pair<std::string, std::string>& header, const std::string& raw);

    std::vector<RecordedRequest> GetRequests();
    size_t GetRequestCount();
    // Waits for count requests, up to the watchdog's time.
    bool WaitForRequests(size_t count);
    // Lets held responses go, now and from then on.
    void ReleaseHeld();

    bool WatchdogFired() const { return m_WatchdogFired.load(); }
    void Stop();

private:
    struct Connection;

    void Serve();
    void Handle(Connection& connection);
    bool ReadRequest(Connection& connection, RecordedRequest& request);
    void SendResponse(Connection& connection, const Response& response);
    bool SendBodyPart(Connection& connection, const Response& response, const std::string& part);
    // The body's bytes [begin, end), trickled as the response asks.
    bool SendBodyRange(Connection& connection, const Response& response, size_t begin, size_t end);
    void SendGeneratedBody(Connection& connection, const Response& response);
    // The last chunk and the trailers after it.
    void SendLastChunk(Connection& connection, const Response& response);
    bool WaitUntilReleased();
    void WaitBeforeAnswering(int milliseconds);
    void Watch(double seconds);
    // Sets the stop flag under the mutex, so that no wait on the flag misses
    // the change between its check and its sleep; true when it was set before.
    bool RaiseStop();
    bool SetUpTls();

    Scheme m_Scheme;
    int m_ListenSocket = -1;
    int m_Port = 0;
    int m_WakePipe[2] = {-1, -1};
    std::string m_CAFile;
    void* m_TlsContext = nullptr;

    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::map<std::string, Response> m_Responses;
    std::vector<RecordedRequest> m_Requests;
    bool m_HeldReleased = false;
    // When the last connection came (or the server started), for the
    // watchdog.
    std::chrono::steady_clock::time_point m_LastConnection;
    std::atomic<bool> m_Stopping{false};
    std::atomic<bool> m_WatchdogFired{false};
    double m_WatchdogSeconds;
    std::thread m_Thread;
    std::thread m_Watchdog;
};
