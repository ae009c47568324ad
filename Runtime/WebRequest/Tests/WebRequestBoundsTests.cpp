/*
 * Runs real requests against a local server to check where a transfer is cut off and where a
 * redirect leads. A test gives the server a response for a path, attaches a buffering handler,
 * runs the request to its end and then reads the error code and what the handler kept.
 * ScopedTransferLimits changes the idle time-out and the buffer limit for one scope, so it has to
 * be in place before the request runs. Two tests need no server: one reads the default limits, the
 * other resolves locations directly.
 */
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/WebRequest/Helpers/HttpHelper.h"
#include "Runtime/Testing/ResidentMemory.h"
#include "Runtime/WebRequest/testing/ScopedTransferLimits.h"
#include "Runtime/WebRequest/Tests/WebRequestLiveFixture.h"

#include <UnitTest++/UnitTest++.h>

namespace WebRequestBoundsTestsDetail
{
    const std::uint64_t kMegabyte = 1024 * 1024;
}

SUITE(NorvoWebRequestBounds)
{
    using namespace WebRequestBoundsTestsDetail;

    // No overall time-out is set: only the silence between bytes ends the
    // one whose second byte comes ten seconds after its first (far past the
    // half second's timer on any machine, and short of the 30 s a request
    // waits by default), and a steady one finishes.
    TEST_FIXTURE(WebRequestLiveFixture, IdleTimeout_FailsATrickleThatFallsSilent_AndLetsASteadyOneFinish)
    {
        ScopedTransferLimits limits(0.5, 0);
        struct Case
        {
            const char* path;
            const char* body;
            int delayMs;
            WebError expected;
        };
        // The first reply pauses 10000 ms between its two bytes, twenty times the 500 ms allowed.
        // The second pauses 20 ms between bytes, so each one arrives well before the timer runs
        // out.
        const Case cases[] = {
            {"/one-byte-then-silence", "01", 10000, kWebErrorRequestTimeout},
            {"/steady", "0123456789", 20, kWebErrorOK},
        };
        for (const Case& c : cases)
        {
            // One server each: it answers one connection at a time.
            LocalHttpServer server;
            LocalHttpServer::Response trickle;
            trickle.body = c.body;
            trickle.trickleChunk = 1;
            trickle.trickleDelayMs = c.delayMs;
            server.SetResponse(c.path, trickle);
            NorvoWebRequest* request = NewRequest(server.Url(c.path));
            CountingDownloadHandler* handler = AttachBuffer(request);
            // REQUIRE ends the test when the run fails, as the checks below mean nothing for a
            // request that has not finished.
            REQUIRE CHECK(Run(request));
            CHECK_EQUAL(c.expected, request->GetErrorCode());
            if (c.expected == kWebErrorOK)
                CHECK_EQUAL("0123456789", handler->GetText());
            else
                CHECK(handler->GetLength() <= 2u);
        }
    }

    TEST(IdleTimeout_DefaultsToThirtySeconds_AndIsSettable)
    {
        CHECK_EQUAL(30.0, CurlTransferLimits::GetIdleTimeoutSeconds());
        // 256 MB is 268435456 bytes, the limit that applies wherever a test sets none.
        CHECK_EQUAL(256u * kMegabyte, CurlTransferLimits::GetBufferLimit());
        {
            ScopedTransferLimits limits(2.0, 16 * kMegabyte);
            CHECK_EQUAL(2.0, CurlTransferLimits::GetIdleTimeoutSeconds());
            CHECK_EQUAL(16u * kMegabyte, CurlTransferLimits::GetBufferLimit());
        }
        // The inner scope has ended, so its destructor must have put the default back.
        CHECK_EQUAL(30.0, CurlTransferLimits::GetIdleTimeoutSeconds());
    }

    // A 256 MB reply against a 16 MB limit: without a length, sent chunked
    // past a small length, and announced whole. Each fails at its limit and
    // the process keeps no more than the limit.
    TEST_FIXTURE(WebRequestLiveFixture, BodyOverItsLimit_FailsAndBuffersNothingPastIt)
    {
        ScopedTransferLimits limits(0.0, 16 * kMegabyte);
        LocalHttpServer server;
        struct Case
        {
            const char* path;
            bool chunked;
            const char* contentLength;
            std::uint64_t mostKept;
        };
        // The first reply gives no length, so the 16 MB buffer limit stops it. The second
        // announces 1048576 bytes and sends more, so its own length is the limit. The third
        // announces all 256 MB, which is over the limit before any of the body arrives, so nothing
        // may be kept.
        const Case cases[] = {
            {"/unannounced", true, "", 16 * kMegabyte},
            {"/past-its-length", true, "1048576", kMegabyte},
            {"/announced", false, "", 0},
        };
        for (const Case& c : cases)
        {
            LocalHttpServer::Response huge;
            huge.generatedBodySize = 256 * kMegabyte;
            huge.chunked = c.chunked;
            huge.contentLengthOverride = c.contentLength;
            server.SetResponse(c.path, huge);
            NorvoWebRequest* request = NewRequest(server.Url(c.path));
            CountingDownloadHandler* handler = AttachBuffer(request);
            // Registered before the run, because the error is logged during it.
            ExpectLogMessageTriggeredByTest(LogType_Error, "over its limit of");
            // Taken after the request and its handler exist, so the difference shows what the
            // transfer itself adds.
            const std::uint64_t before = ResidentBytesOfLiveMemory();
            REQUIRE CHECK(Run(request));
            // The growth allowed is 20 MB plus the sanitizer's shadow. In the first case up to 2 *
            // 16 = 32 MB of blocks are touched, whose shadow is an eighth, 4 MB: 24 MB under
            // AddressSanitizer and 20 MB elsewhere, against 256 MB sent.
            const std::uint64_t after = ResidentBytesOfLiveMemory();
            CHECK_EQUAL(kWebErrorUnableToWriteData, request->GetErrorCode());
            // A failed write is no success, so the pipeline's Finalize closes the handler with
            // OnAbort, and does so once.
            CHECK_EQUAL(1, handler->GetAbortCount());
            CHECK(handler->GetLength() <= c.mostKept);
            // The body grew by doubling up to the limit: the blocks it left
            // behind were touched once.
            CHECK(after < before + 20 * kMegabyte + SanitizerShadowOf(2 * c.mostKept));
        }
    }

    // A HEAD answer's or a 304's length describes a body that never comes:
    // no limit applies to it.
    TEST_FIXTURE(WebRequestLiveFixture, LengthsOfBodiesThatDoNotCome_AreNoBodyOverTheLimit)
    {
        LocalHttpServer server;
        LocalHttpServer::Response head;
        // 10 to the 15th bytes, far over the default 256 MB limit that holds here: if the length
        // were measured against it, both requests would fail.
        head.contentLengthOverride = "1000000000000000";
        server.SetResponse("/head", head);
        LocalHttpServer::Response notModified = head;
        notModified.status = 304;
        notModified.reason = "Not Modified";
        server.SetResponse("/cached", notModified);
        struct Case
        {
            const char* path;
            NorvoWebRequestMethod method;
        };
        // The two reach the same result by different routes: the first has no body because of its
        // method, the second because of its status, although it is a plain GET.
        const Case cases[] = {{"/head", kHttpVerbHEAD}, {"/cached", kHttpVerbGET}};
        for (const Case& c : cases)
        {
            NorvoWebRequest* request = NewRequest(server.Url(c.path), c.method);
            CountingDownloadHandler* handler = AttachBuffer(request);
            REQUIRE CHECK(Run(request));
            CHECK_EQUAL(kWebErrorOK, request->GetErrorCode());
            CHECK_EQUAL(kWebErrorOK, handler->GetRefusal());
        }
    }

    TEST_FIXTURE(WebRequestLiveFixture, BodyWithinItsLimit_ArrivesWhole)
    {
        ScopedTransferLimits limits(0.0, kMegabyte);
        LocalHttpServer server;
        LocalHttpServer::Response exact;
        // Exactly as large as the limit, 1048576 bytes, which must still pass: only a body beyond
        // the limit is refused.
        exact.generatedBodySize = kMegabyte;
        server.SetResponse("/exact", exact);
        NorvoWebRequest* request = NewRequest(server.Url("/exact"));
        CountingDownloadHandler* handler = AttachBuffer(request);
        REQUIRE CHECK(Run(request));
        CHECK_EQUAL(kWebErrorOK, request->GetErrorCode());
        CHECK_EQUAL(kMegabyte, handler->GetLength());
    }

    TEST_FIXTURE(WebRequestLiveFixture, RelativeLocations_ResolveAgainstTheRequestUrl)
    {
        LocalHttpServer server;
        // Each hop uses another form of reference: "next" replaces the last part of /dir/start,
        // "/top?x=1" replaces the whole path, and "//host:port/final" keeps only the scheme. The
        // last one has to name the port, since it replaces that along with the host.
        server.SetResponse("/dir/start", LocalHttpServer::Redirect(302, "next"));
        server.SetResponse("/dir/next", LocalHttpServer::Redirect(301, "/top?x=1"));
        server.SetResponse("/top", LocalHttpServer::Redirect(307, "//127.0.0.1:" + std::to_string(server.GetPort()) + "/final"));
        LocalHttpServer::Response final;
        final.body = "reached";
        server.SetResponse("/final", final);
        NorvoWebRequest* request = NewRequest(server.Url("/dir/start"));
        CountingDownloadHandler* handler = AttachBuffer(request);
        REQUIRE CHECK(Run(request));
        CHECK_EQUAL(kWebErrorOK, request->GetErrorCode());
        CHECK_EQUAL("reached", handler->GetText());
        CHECK_EQUAL(server.Url("/final"), request->GetUrl());
        // Three redirects and the final answer make four requests; REQUIRE also guards the index
        // used below.
        REQUIRE CHECK_EQUAL(4u, server.GetRequestCount());
        // The third request must carry its query, although its response is registered under the
        // bare path.
        CHECK_EQUAL("/top?x=1", server.GetRequests()[2].target);
    }

    TEST(ResolveLocation_FollowsTheReferenceRules)
    {
        struct Case
        {
            const char* base;
            const char* location;
            const char* expected;
        };
        // "c" replaces everything after the last slash, query included, and "../c" climbs one
        // level first. "/c?d" keeps host and port, "//other/x" keeps only the scheme, and a full
        // URL replaces the base. The file URL is resolved like the others, because resolving does
        // not judge schemes. A base that is no URL leaves the location as it is.
        const Case cases[] = {
            {"http://h/a/b?q", "c", "http://h/a/c"},
            {"http://h/a/b", "../c", "http://h/c"},
            {"http://h:8/a/b", "/c?d", "http://h:8/c?d"},
            {"https://h/a", "//other/x", "https://other/x"},
            {"http://h/a", "https://other/", "https://other/"},
            {"http://h/a", "file:///etc/passwd", "file:///etc/passwd"},
            {"not a url", "c", "c"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, HttpHelper::ResolveLocation(c.base, c.location));
    }
}
