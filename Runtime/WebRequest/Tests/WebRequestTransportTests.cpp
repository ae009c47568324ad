#include "Runtime/Misc/BuildInfo.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/WebRequest/Tests/WebRequestLiveFixture.h"
#include "Runtime/WebRequest/Transports/CurlTransferLimits.h"

#include <UnitTest++/UnitTest++.h>

#include <curl/curl.h>

SUITE(WebErrorTable)
{
    TEST(Successes_AndValuesOutsideTheTable_HaveNoText)
    {
        const int silent[] = {0, 1, 38, -1};
        for (int code : silent)
            CHECK(GetWebErrorString(code) == nullptr);
        CHECK_EQUAL("Encountered invalid redirect (missing Location header?)", GetWebErrorString(30));
        CHECK_EQUAL("Unknown Error", GetWebErrorString(2));
        CHECK_EQUAL("Not implemented", GetWebErrorString(37));
        for (int code = 2; code < kWebErrorCount; ++code)
            CHECK(GetWebErrorString(code) != nullptr);
    }

    TEST(CurlResults_MapOntoTheTable)
    {
        const int table[][2] = {{0, 0},   {1, 2},   {2, 3},   {3, 5},   {5, 6},   {6, 7},   {7, 8},   {9, 9},
                                {22, 10}, {23, 11}, {26, 12}, {27, 13}, {28, 14}, {34, 15}, {35, 16}, {42, 17},
                                {47, 18}, {51, 2},  {52, 19}, {53, 20}, {54, 20}, {55, 21}, {56, 22}, {58, 23},
                                {59, 24}, {60, 25}, {61, 26}, {64, 20}, {66, 20}, {67, 27}, {80, 28}, {81, 2},
                                {4, 2},   {999, 2}};
        for (const int* row : table)
            CHECK_EQUAL(row[1], int(TransportCurl::TransformCurlErrorToWebError(row[0])));
    }
}

SUITE(TransportCurl)
{
    TEST(Timeout_IsWholeSecondsWithAtLeastOne)
    {
        const unsigned int table[][2] = {{0, 0}, {1, 1}, {500, 1}, {999, 1}, {1999, 1}, {2000, 2}, {2999, 2}};
        for (const unsigned int* row : table)
            CHECK_EQUAL(long(row[1]), TransportCurl::TimeoutSeconds(row[0]));
    }

    TEST(UserAgent_NamesThePlayerVersion)
    {
        CHECK_EQUAL(std::string("NorvoPlayer/") + kNorvoVersion + " (NorvoWebRequest/1.0, libcurl/7.38.0-DEV)",
                    TransportCurl::GetUserAgent());
    }

    TEST_FIXTURE(WebRequestLiveFixture, Get_SendsNoExpectNoTransferEncoding_AndTheVersionAndAgent)
    {
        LocalHttpServer server;
        LocalHttpServer::Response hello;
        hello.body = "hello";
        server.SetResponse("/get", hello);
        NorvoWebRequest* request = NewRequest(server.Url("/get"));
        CountingDownloadHandler* handler = AttachBuffer(request);
        REQUIRE CHECK(Run(request));
        CHECK_EQUAL(kNorvoWebRequestComplete, request->GetStatus());
        CHECK_EQUAL("hello", handler->GetText());
        REQUIRE CHECK_EQUAL(1u, server.GetRequestCount());
        const LocalHttpServer::RecordedRequest sent = server.GetRequests()[0];
        CHECK_EQUAL("GET", sent.method);
        CHECK(!sent.HasHeader("Expect"));
        CHECK(!sent.HasHeader("Transfer-Encoding"));
        CHECK(!sent.HasHeader("Content-Type"));
        CHECK_EQUAL(kNorvoVersion, sent.Header("X-Norvo-Version"));
        CHECK_EQUAL(TransportCurl::GetUserAgent(), sent.Header("User-Agent"));
        CHECK_EQUAL("identity", sent.Header("Accept-Encoding"));
        CHECK(!server.WatchdogFired());
    }

    // The lines handed to libcurl: an empty "Expect:" turns its 100-continue
    // handshake off, so it goes in unless a body is sent with continue on.
    TEST_FIXTURE(WebRequestLiveFixture, HeaderLines_CarryTransferEncodingAndExpectByMethodAndFlags)
    {
        LocalHttpServer server;
        server.SetResponse("/post", LocalHttpServer::Response());
        struct Case
        {
            NorvoWebRequestMethod method;
            bool chunked;
            bool useContinue;
            const char* body;
            std::vector<std::string> lines;
        };
        const Case cases[] = {
            {kHttpVerbGET, true, true, nullptr, {"Expect:"}},
            {kHttpVerbHEAD, true, true, nullptr, {"Expect:"}},
            {kHttpVerbPOST, true, true, "12345", {"Transfer-Encoding: chunked"}},
            {kHttpVerbPOST, true, false, "12345", {"Transfer-Encoding: chunked", "Expect:"}},
            {kHttpVerbPOST, false, true, nullptr, {"Transfer-Encoding: identity", "Expect:"}},
            {kHttpVerbPUT, true, true, "12345", {}},
        };
        for (const Case& c : cases)
        {
            NorvoWebRequest* request = NewRequest(server.Url("/post"), c.method);
            request->SetChunkedTransfer(c.chunked);
            request->SetUseHttpContinue(c.useContinue);
            if (c.body != nullptr)
                AttachBody(request, c.body);
            REQUIRE CHECK(Run(request));
            CHECK_EQUAL(kNorvoWebRequestComplete, request->GetStatus());
            std::vector<std::string> lines = request->GetTransport().GetLastHeaderLines();
            // The request headers follow: the body's type, the version.
            while (!lines.empty() && (lines.back().rfind("X-Norvo-Version: ", 0) == 0 ||
                                      lines.back().rfind("Content-Type: ", 0) == 0))
                lines.pop_back();
            CHECK_EQUAL(c.lines.size(), lines.size());
            for (size_t i = 0; i < c.lines.size() && i < lines.size(); ++i)
                CHECK_EQUAL(c.lines[i], lines[i]);
        }
        REQUIRE CHECK_EQUAL(6u, server.GetRequestCount());
        const std::vector<LocalHttpServer::RecordedRequest> sent = server.GetRequests();
        CHECK(!sent[0].HasHeader("Transfer-Encoding"));
        CHECK(!sent[0].HasHeader("Expect"));
        for (int i = 2; i < 4; ++i)
        {
            CHECK(sent[i].HasHeaderLine("Transfer-Encoding: chunked"));
            CHECK_EQUAL("12345", sent[i].body);
            CHECK_EQUAL("application/octet-stream", sent[i].Header("Content-Type"));
        }
        CHECK_EQUAL("", sent[4].body);
    }

    TEST_FIXTURE(WebRequestLiveFixture, PutAndCustomVerbs_SendTheBody_AndHeadersGoInNameOrder)
    {
        LocalHttpServer server;
        server.SetResponse("/put", LocalHttpServer::Response());
        NorvoWebRequest* put = NewRequest(server.Url("/put"), kHttpVerbPUT);
        AttachBody(put, "payload");
        CHECK_EQUAL(kWebErrorOK, put->SetRequestHeader("b-second", "2"));
        CHECK_EQUAL(kWebErrorOK, put->SetRequestHeader("A-first", "1"));
        NorvoWebRequest* custom = NewRequest(server.Url("/put"), kHttpVerbCUSTOM);
        custom->SetCustomMethod("PATCH");
        AttachBody(custom, "patch");
        REQUIRE CHECK(Run(put));
        REQUIRE CHECK(Run(custom));
        REQUIRE CHECK_EQUAL(2u, server.GetRequestCount());
        const std::vector<LocalHttpServer::RecordedRequest> sent = server.GetRequests();
        CHECK_EQUAL("PUT", sent[0].method);
        CHECK_EQUAL("payload", sent[0].body);
        CHECK(sent[0].headerBlock.find("A-first: 1") < sent[0].headerBlock.find("b-second: 2"));
        CHECK_EQUAL("PATCH", sent[1].method);
        CHECK_EQUAL("patch", sent[1].body);
    }

    TEST_FIXTURE(WebRequestLiveFixture, EmptyCustomVerbOrUnknownMethod_Fails36WithNothingSent)
    {
        LocalHttpServer server;
        NorvoWebRequest* custom = NewRequest(server.Url("/x"), kHttpVerbCUSTOM);
        NorvoWebRequest* unknown = NewRequest(server.Url("/x"), NorvoWebRequestMethod(9));
        CountingDownloadHandler* handler = AttachBuffer(custom);
        REQUIRE CHECK(Run(custom));
        REQUIRE CHECK(Run(unknown));
        CHECK_EQUAL(kWebErrorInvalidHTTPMethod, custom->GetErrorCode());
        CHECK_EQUAL(kWebErrorInvalidHTTPMethod, unknown->GetErrorCode());
        CHECK_EQUAL(kNorvoWebRequestError, custom->GetStatus());
        CHECK_EQUAL(1, handler->GetAbortCount());
        CHECK_EQUAL(0u, server.GetRequestCount());
    }

    TEST_FIXTURE(WebRequestLiveFixture, StalledServer_TimesOutAfterTheWholeSeconds)
    {
        LocalHttpServer server;
        LocalHttpServer::Response stalled;
        stalled.stall = true;
        stalled.contentLengthOverride = "10";
        server.SetResponse("/stall", stalled);
        NorvoWebRequest* request = NewRequest(server.Url("/stall"));
        request->SetTimeout(500);
        // The server holds the connection until the client leaves, and the
        // process's silence limit lies past Run's bound: only the request's
        // own time-out ends it, or the bound runs out.
        CurlTransferLimits::SetIdleTimeoutSeconds(10 * testwait::kEventBound.count());
        const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        const bool ended = Run(request);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        CurlTransferLimits::SetIdleTimeoutSeconds(0);
        REQUIRE CHECK(ended);
        CHECK_EQUAL(kWebErrorRequestTimeout, request->GetErrorCode());
        CHECK_EQUAL(1u, server.GetRequestCount());
        // Never before the whole second (a busy machine only ends it later).
        CHECK(seconds >= 0.9);
    }

    TEST_FIXTURE(WebRequestLiveFixture, Https_VerifiesTheServer_AgainstTrustedAuthoritiesOnly)
    {
        LocalHttpServer server(LocalHttpServer::kHttps);
        REQUIRE CHECK(server.IsRunning());
        LocalHttpServer::Response secret;
        secret.body = "secret";
        server.SetResponse("/tls", secret);

        NorvoWebRequest* untrusted = NewRequest(server.Url("/tls"));
        REQUIRE CHECK(Run(untrusted));
        CHECK_EQUAL(kWebErrorSSLCACertificate, untrusted->GetErrorCode());
        CHECK_EQUAL("SSL CA certificate error", GetWebErrorString(untrusted->GetErrorCode()));

        TransportCurl::SetAdditionalCAFile(server.GetCAFile().c_str());
        NorvoWebRequest* trusted = NewRequest(server.Url("/tls"));
        CountingDownloadHandler* handler = AttachBuffer(trusted);
        REQUIRE CHECK(Run(trusted));
        CHECK_EQUAL(kWebErrorOK, trusted->GetErrorCode());
        CHECK_EQUAL("secret", handler->GetText());
        // The certificate names 127.0.0.1, not this name.
        NorvoWebRequest* wrongName = NewRequest("https://localhost.localdomain:" + std::to_string(server.GetPort()) + "/tls");
        REQUIRE CHECK(Run(wrongName));
        CHECK(wrongName->GetErrorCode() > kWebErrorOKFromCache);
    }

    // A petabyte announcement is more than the download may hold: the
    // request fails at the header, before reserving or reading the body.
    TEST_FIXTURE(WebRequestLiveFixture, HugeContentLength_FailsBeforeTheBody)
    {
        LocalHttpServer server;
        LocalHttpServer::Response liar;
        liar.body = "short body";
        liar.contentLengthOverride = "1000000000000000";
        server.SetResponse("/huge", liar);
        NorvoWebRequest* request = NewRequest(server.Url("/huge"));
        CountingDownloadHandler* handler = AttachBuffer(request);
        ExpectLogMessageTriggeredByTest(LogType_Error, "the body reaches 1000000000000000 bytes, over its limit");
        REQUIRE CHECK(Run(request));
        CHECK_EQUAL(0u, handler->GetMemorySize());
        CHECK_EQUAL("", handler->GetText());
        CHECK_EQUAL(kWebErrorUnableToWriteData, request->GetErrorCode());
        CHECK_EQUAL(1, handler->GetAbortCount());
    }
}
