#include "Runtime/CloudWebServices/WebRequest/RestDownloader.h"
#include "Runtime/CloudWebServices/WebRequest/WWW/WWWRestClient.h"
#include "Runtime/WebRequest/testing/LocalHttpServer.h"
#include "Runtime/Testing/EventWait.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

#include <chrono>
#include <string>
#include <thread>

using namespace NorvoEngine::CloudWebService;

namespace
{
    struct CountingListener : IRestDownloaderListener
    {
        void OnRestDownloaderDone(RestDownloader& downloader) override
        {
            ++calls;
            aborted = downloader.IsAborted();
        }
        int calls = 0;
        bool aborted = false;
    };

    struct RecordingDownloader : RestDownloader
    {
        using RestDownloader::RestDownloader;
        unsigned long OnReceiveData(const void* data, unsigned long length) override
        {
            received.append(static_cast<const char*>(data), length);
            return length;
        }
        std::string received;
    };

    struct RestClientFixture
    {
        RestClientFixture() : downloader(&listener) { client.SetDownloader(downloader); }

        // Polls as the frame loop would, until the listener heard (the
        // bound of an event at most).
        bool PollUntilDelivered()
        {
            return testwait::StepUntil([&] { client.PlayerLoopHandler(); }, [&] { return listener.calls > 0; });
        }

        bool Get(const std::string& path)
        {
            client.SetUrl(server.Url(path).c_str());
            client.SetData(nullptr, 0);
            return client.PerformGet() && PollUntilDelivered();
        }

        LocalHttpServer server;
        CountingListener listener;
        RecordingDownloader downloader;
        WWWRestClient client;
    };

    LocalHttpServer::Response Answer(int status, const std::string& body = std::string())
    {
        LocalHttpServer::Response response;
        response.status = status;
        response.reason = status < 300 ? "OK" : "Failed";
        response.body = body;
        return response;
    }
}

SUITE(WWWRestClient)
{
    TEST(ParseHTTPHeaderString_ReadsStatusAndHeaders)
    {
        struct Case
        {
            const char* text;
            const char* errorText;
            unsigned status;
            const char* name;  // upper-case key looked up, or null
            const char* value; // its value, or null when it must be absent
        };
        const Case cases[] = {
            {"HTTP/1.1 204 No Content\r\nETag: \"v1\"\r\n", nullptr, 204, "ETAG", "\"v1\"\r"},
            {"HTTP/1.1 301 Moved\r\n", nullptr, 301, nullptr, nullptr},
            {"Content-Type: text/plain\n", nullptr, 200, "CONTENT-TYPE", "text/plain"},
            {"", nullptr, 200, nullptr, nullptr},
            // A later status line is the answer a redirect led to: its status
            // and its headers alone count.
            {"HTTP/1.1 302 Found\nLocation: /b\n\nHTTP/1.1 200 OK\nETag: e\n", nullptr, 200, "ETAG", "e"},
            {"HTTP/1.1 302 Found\nLocation: /b\n\nHTTP/1.1 200 OK\nETag: e\n", nullptr, 200, "LOCATION", nullptr},
            // "HTTP/" only at a line's start begins an answer.
            {"HTTP/1.1 200 OK\nVia: HTTP/1.1 proxy\n", nullptr, 200, "VIA", "HTTP/1.1 proxy"},
            {"HTTP/1.1 200 OK\nX-Dup: one\nx-dup: two\n", nullptr, 200, "X-DUP", "two"},
            {"HTTP/1.1 200 OK\nNoSeparator\nK:v\n", nullptr, 200, "K", nullptr},
            {"HTTP/1.1 200 OK\nKey: a: b\n", nullptr, 200, "KEY", "a: b"},
            // The error text decides: its number, or 0 for a failure without one.
            {"HTTP/1.1 404 Not Found\n", "404 Not Found", 404, nullptr, nullptr},
            {"", "Couldn't connect to server", 0, nullptr, nullptr},
            // Numbers too long for a status are no status.
            {"HTTP/1.1 99999999999999999999 Huge\n", nullptr, 200, nullptr, nullptr},
            {"HTTP/1.1\n", nullptr, 200, nullptr, nullptr},
        };
        for (const Case& c : cases)
        {
            WWWRestHeaderMap map;
            unsigned status = 12345;
            REQUIRE CHECK(WWWRestClient::ParseHTTPHeaderString(c.text, map, status, c.errorText));
            CHECK_EQUAL(c.status, status);
            if (c.name == nullptr)
                continue;
            const std::string* value = map.get(c.name);
            if (c.value == nullptr)
                CHECK(value == nullptr);
            else
            {
                REQUIRE CHECK(value != nullptr);
                CHECK_EQUAL(c.value, *value);
            }
        }
    }

    TEST(ParseHTTPHeaderString_RefusesHeaderTextAboveTheCap)
    {
        const std::string header = "X-Filler: " + std::string(90, 'f') + "\r\n";
        std::string text = "HTTP/1.1 200 OK\r\n";
        while (text.size() <= WWWRestClient::kMaxResponseHeaderBytes)
            text += header;
        WWWRestHeaderMap map;
        unsigned status = 7;
        CHECK(!WWWRestClient::ParseHTTPHeaderString(text, map, status, nullptr));
        CHECK_EQUAL(0u, status);
        CHECK(map.empty());

        text.resize(WWWRestClient::kMaxResponseHeaderBytes);
        CHECK(WWWRestClient::ParseHTTPHeaderString(text, map, status, nullptr));
        CHECK_EQUAL(200u, status);
    }

    TEST_FIXTURE(RestClientFixture, Statuses_CompleteOnlyFrom200To204)
    {
        struct Case
        {
            int status;
            bool aborted;
        };
        const Case cases[] = {{200, false}, {204, false}, {205, true}, {301, true}, {404, true}, {500, true}};
        for (const Case& c : cases)
        {
            server.SetResponse("/status", Answer(c.status, c.status == 204 ? "" : "payload"));
            if (c.aborted)
                ExpectLogMessageTriggeredByTest(LogType_Warning, "/status failed: ");
            listener.calls = 0;
            downloader.received.clear();
            REQUIRE CHECK(Get("/status"));
            CHECK_EQUAL(1, listener.calls);
            CHECK_EQUAL(c.aborted, downloader.IsAborted());
            CHECK(downloader.IsDone());
            CHECK_EQUAL(unsigned(c.status), client.GetResponseStatus());
            CHECK_EQUAL(c.aborted || c.status == 204 ? "" : "payload", downloader.received);
            // Delivered once, and the request is gone.
            CHECK(!client.HasRequest());
            client.PlayerLoopHandler();
            CHECK_EQUAL(1, listener.calls);
        }
    }

    TEST_FIXTURE(RestClientFixture, ResponseHeaders_AreFoundByTheirNameAndInUpperCase)
    {
        LocalHttpServer::Response response = Answer(200, "x");
        response.headers.push_back({"ETag", "\"abc\""});
        server.SetResponse("/file", response);
        REQUIRE CHECK(Get("/file"));
        CHECK(!downloader.IsAborted());
        for (const char* name : {"ETag", "ETAG", "etag"})
        {
            const std::string* value = client.GetResponseHeader(name);
            REQUIRE CHECK(value != nullptr);
            CHECK_EQUAL("\"abc\"", value->substr(0, 5));
        }
        CHECK(client.GetResponseHeader("If-None-Match") == nullptr);
    }

    TEST_FIXTURE(RestClientFixture, Post_SendsBodyAndRequestHeaders)
    {
        server.SetResponse("/events", Answer(200));
        const std::string body = "{\"a\":1}";
        client.SetUrl(server.Url("/events").c_str());
        client.SetData(reinterpret_cast<const unsigned char*>(body.data()), body.size());
        client.SetRequestHeader("Content-Type", "text/plain");
        client.SetRequestHeader("Content-Type", "application/json");
        REQUIRE CHECK(client.GetRequestHeader("Content-Type") != nullptr);
        CHECK(client.GetRequestHeader("content-type") == nullptr);
        REQUIRE CHECK(client.PerformPost());
        REQUIRE CHECK(PollUntilDelivered());
        CHECK(!downloader.IsAborted());
        const std::vector<LocalHttpServer::RecordedRequest> requests = server.GetRequests();
        REQUIRE CHECK_EQUAL(1u, requests.size());
        CHECK_EQUAL("POST", requests[0].method);
        CHECK_EQUAL(body, requests[0].body);
        CHECK_EQUAL("application/json", requests[0].Header("Content-Type"));
    }

    TEST_FIXTURE(RestClientFixture, HugeResponseHeaderBlock_Aborts)
    {
        LocalHttpServer::Response response = Answer(200, "body");
        for (int i = 0; i < 400; ++i)
            response.headers.push_back({"X-Filler-" + std::to_string(i), std::string(500, 'h')});
        server.SetResponse("/huge", response);
        ExpectLogMessageTriggeredByTest(LogType_Warning, "/huge failed: the answer's headers are larger than");
        REQUIRE CHECK(Get("/huge"));
        CHECK(downloader.IsAborted());
        CHECK_EQUAL("", downloader.received);
        CHECK(client.GetResponseHeader("X-Filler-1") == nullptr);
    }

    TEST_FIXTURE(RestClientFixture, DroppedConnection_AbortsAndTheNextRequestWorks)
    {
        LocalHttpServer::Response response = Answer(200, "kept");
        response.dropFirst = 1;
        server.SetResponse("/flaky", response);
        ExpectLogMessageTriggeredByTest(LogType_Warning, "/flaky failed: Empty reply from server");
        REQUIRE CHECK(Get("/flaky"));
        CHECK(downloader.IsAborted());
        CHECK_EQUAL(0u, client.GetResponseStatus());

        listener.calls = 0;
        REQUIRE CHECK(Get("/flaky"));
        CHECK(!downloader.IsAborted());
        CHECK_EQUAL("kept", downloader.received);
        CHECK_EQUAL(2u, server.GetRequestCount());
    }

    TEST_FIXTURE(RestClientFixture, SecondPerform_ReplacesTheFirstWithoutTellingTheDownloader)
    {
        LocalHttpServer slow;
        LocalHttpServer::Response held = Answer(200, "first");
        held.held = true;
        slow.SetResponse("/held", held);
        server.SetResponse("/next", Answer(200, "second"));
        client.SetUrl(slow.Url("/held").c_str());
        REQUIRE CHECK(client.PerformGet());
        REQUIRE CHECK(slow.WaitForRequests(1));
        client.SetUrl(server.Url("/next").c_str());
        REQUIRE CHECK(client.PerformGet());
        REQUIRE CHECK(PollUntilDelivered());
        CHECK_EQUAL(1, listener.calls);
        CHECK(!downloader.IsAborted());
        CHECK_EQUAL("second", downloader.received);
    }

    TEST(Poll_WithoutRequestOrDownloader_DoesNothing)
    {
        CountingListener listener;
        RestDownloader downloader(&listener);
        WWWRestClient client;
        client.PlayerLoopHandler();
        CHECK(!client.IsDone());
        CHECK_EQUAL(0u, client.GetResponseStatus());
        client.SetDownloader(downloader);
        client.PlayerLoopHandler();
        CHECK_EQUAL(0, listener.calls);
    }
}
