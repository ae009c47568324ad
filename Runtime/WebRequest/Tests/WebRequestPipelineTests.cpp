/*
 * Checks the whole request pipeline against a local HTTP server: redirects, aborts, failures,
 * content types, lifetime and parallel requests. A test sets the server's answers by path, builds
 * requests through the fixture, runs them, and then compares the request's status and codes with
 * what the handler received and what the server recorded. Comparing both ends shows not only how a
 * request ended but also how many transfers it took. Expected error logs have to be announced
 * before the call that raises them.
 */
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/WebRequest/Tests/WebRequestLiveFixture.h"

#include <UnitTest++/UnitTest++.h>

SUITE(NorvoWebRequestPipeline)
{
    // The request is never begun, so nothing connects to the URL; only the state after creation is
    // read.
    TEST_FIXTURE(WebRequestLiveFixture, NewRequest_IsUnsentGetWithDefaultLimitAndFlags)
    {
        NorvoWebRequest* request = NewRequest("http://127.0.0.1:1/");
        CHECK_EQUAL(kNorvoWebRequestUnsent, request->GetStatus());
        CHECK_EQUAL(kHttpVerbGET, request->GetMethod());
        CHECK_EQUAL(32u, request->GetRedirectLimit());
        CHECK(request->GetChunkedTransfer());
        CHECK(request->GetUseHttpContinue());
        CHECK_EQUAL(0u, request->GetResponseCount());
        CHECK_EQUAL(1, NorvoWebRequestManager::GetRequestCount());
    }

    // Uses plain TEST instead of the fixture, whose constructor would initialize the manager. The
    // first check also shows that earlier fixtures have cleaned up after themselves.
    TEST(CreateBeforeInitialize_GivesNull)
    {
        CHECK(!NorvoWebRequestManager::IsInitialized());
        ExpectLogMessageTriggeredByTest(LogType_Error, "Cannot create web request without initializing the system");
        CHECK(NorvoWebRequestManager::CreateNorvoWebRequest() == nullptr);
    }

    // Three redirects and the final answer make four attempts: /a, /b, /c, /final. Each leaves its
    // own response record, so the count is 4 and the last record holds 200.
    TEST_FIXTURE(WebRequestLiveFixture, RedirectChain_FollowsLocationsAndKeepsOneRecordPerAttempt)
    {
        LocalHttpServer server;
        server.SetResponse("/a", LocalHttpServer::Redirect(302, server.Url("/b")));
        server.SetResponse("/b", LocalHttpServer::Redirect(301, server.Url("/c")));
        server.SetResponse("/c", LocalHttpServer::Redirect(308, server.Url("/final")));
        LocalHttpServer::Response final;
        final.body = "final body";
        server.SetResponse("/final", final);
        NorvoWebRequest* request = NewRequest(server.Url("/a"), kHttpVerbPOST);
        AttachBody(request, "same body");
        CountingDownloadHandler* handler = AttachBuffer(request);
        REQUIRE CHECK(Run(request));
        CHECK_EQUAL(kNorvoWebRequestComplete, request->GetStatus());
        // Redirect bodies never reach the handler.
        CHECK_EQUAL("final body", handler->GetText());
        CHECK_EQUAL(4u, request->GetResponseCount());
        CHECK_EQUAL(200, request->GetResponses().back().GetStatusCode());
        // The request's URL moves along with the redirects and ends at the last target, not at the
        // address the test set.
        CHECK_EQUAL(server.Url("/final"), request->GetUrl());
        REQUIRE CHECK_EQUAL(4u, server.GetRequestCount());
        // Method and body survive 302 and 301 as well as 308: no hop turns the POST into a GET,
        // and the upload is sent in full again on each attempt.
        for (const LocalHttpServer::RecordedRequest& sent : server.GetRequests())
        {
            CHECK_EQUAL("POST", sent.method);
            CHECK_EQUAL("same body", sent.body);
        }
    }

    TEST_FIXTURE(WebRequestLiveFixture, RedirectFaults_EndWithTheirCodes)
    {
        LocalHttpServer server;
        server.SetResponse("/nowhere", LocalHttpServer::Redirect(302, ""));
        server.SetResponse("/loop1", LocalHttpServer::Redirect(302, server.Url("/loop2")));
        server.SetResponse("/loop2", LocalHttpServer::Redirect(307, server.Url("/loop3")));
        server.SetResponse("/loop3", LocalHttpServer::Redirect(303, server.Url("/loop1")));
        LocalHttpServer::Response notModified;
        notModified.status = 304;
        notModified.reason = "Not Modified";
        server.SetResponse("/cached", notModified);
        // No redirect may leave the web's schemes.
        server.SetResponse("/file", LocalHttpServer::Redirect(302, "file:///etc/passwd"));

        NorvoWebRequest* missing = NewRequest(server.Url("/nowhere"));
        NorvoWebRequest* limited = NewRequest(server.Url("/loop1"));
        // A limit of 2 allows two redirects to be followed: /loop1 to /loop2 and /loop2 to /loop3.
        // The redirect answered by /loop3 is the third and is refused, which leaves three response
        // records.
        CHECK_EQUAL(kWebErrorOK, limited->SetRedirectLimit(2));
        NorvoWebRequest* final = NewRequest(server.Url("/cached"));
        NorvoWebRequest* local = NewRequest(server.Url("/file"));
        CountingDownloadHandler* localHandler = AttachBuffer(local);
        REQUIRE CHECK(Run(missing));
        REQUIRE CHECK(Run(limited));
        REQUIRE CHECK(Run(final));
        // Announced just before the run that logs it, since this error belongs to the last request
        // alone.
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "Web request to file:///etc/passwd failed (Unsupported Protocol)");
        REQUIRE CHECK(Run(local));
        CHECK_EQUAL(kWebErrorInvalidRedirect, missing->GetErrorCode());
        CHECK_EQUAL(kWebErrorRedirectLimitExceeded, limited->GetErrorCode());
        CHECK_EQUAL(3u, limited->GetResponseCount());
        // 304 lies in the 3xx range but is a final answer: the request completes without an error
        // and without looking for a location.
        CHECK_EQUAL(kNorvoWebRequestComplete, final->GetStatus());
        CHECK_EQUAL(304, final->GetResponses().back().GetStatusCode());
        CHECK_EQUAL(kWebErrorUnsupportedProtocol, local->GetErrorCode());
        // The refused file target delivers no bytes to the handler, neither from the file nor from
        // the redirect's own body.
        CHECK_EQUAL(0u, localHandler->GetLength());
        // One transfer for /nowhere, three for the loop, one for /cached and one for /file give 6;
        // the refused file target adds none at the server.
        CHECK_EQUAL(1u + 3u + 1u + 1u, server.GetRequestCount());
    }

    // An abort ahead of the start is remembered. Run still begins the request and its job still
    // ends, but with the abort code, a single OnAbort and nothing sent to the server.
    TEST_FIXTURE(WebRequestLiveFixture, AbortBeforeBegin_Ends17WithoutTransfer)
    {
        LocalHttpServer server;
        NorvoWebRequest* request = NewRequest(server.Url("/x"));
        CountingDownloadHandler* handler = AttachBuffer(request);
        request->Abort();
        REQUIRE CHECK(Run(request));
        CHECK_EQUAL(kWebErrorRequestAborted, request->GetErrorCode());
        CHECK_EQUAL("Request aborted", GetWebErrorString(request->GetErrorCode()));
        CHECK_EQUAL(kNorvoWebRequestError, request->GetStatus());
        CHECK_EQUAL(1, handler->GetAbortCount());
        CHECK_EQUAL(0, handler->GetCompleteCount());
        CHECK_EQUAL(0u, server.GetRequestCount());
    }

    TEST_FIXTURE(WebRequestLiveFixture, FailedRequests_TellTheHandlerOnAbortOnce)
    {
        // A port nothing listens on: taken from a server that has stopped,
        // before the one that answers starts its watchdog's time.
        int closedPort;
        {
            LocalHttpServer gone;
            closedPort = gone.GetPort();
        }
        LocalHttpServer server;
        server.SetResponse("/nowhere", LocalHttpServer::Redirect(302, ""));
        struct Case
        {
            std::string url;
            WebError expected;
        };
        // The cases fail at different points: after an answer has arrived, while connecting, and
        // on the URL itself. The handler's contract is the same for each of them.
        const Case cases[] = {
            {server.Url("/nowhere"), kWebErrorInvalidRedirect},
            {"http://127.0.0.1:" + std::to_string(closedPort) + "/", kWebErrorCannotConnectToDestinationHost},
            {"http://[bad", kWebErrorMalformedURL},
        };
        // Each case gets a new request and handler, so the counters start at zero and an expected
        // 1 means exactly one call for that failure.
        for (const Case& c : cases)
        {
            NorvoWebRequest* request = NewRequest(c.url);
            CountingDownloadHandler* handler = AttachBuffer(request);
            REQUIRE CHECK(Run(request));
            CHECK_EQUAL(c.expected, request->GetErrorCode());
            CHECK_EQUAL(1, handler->GetAbortCount());
            CHECK_EQUAL(0, handler->GetCompleteCount());
        }
    }

    // The order of precedence for a request with a body is a header set by the script, then the
    // upload handler's type, then application/octet-stream. A request without a body gets no
    // Content-Type at all.
    TEST_FIXTURE(WebRequestLiveFixture, ContentType_ComesFromTheUploadHandlerOrTheScriptOrTheDefault)
    {
        LocalHttpServer server;
        server.SetResponse("/post", LocalHttpServer::Response());
        NorvoWebRequest* byDefault = NewRequest(server.Url("/post"), kHttpVerbPOST);
        AttachBody(byDefault, "a");
        NorvoWebRequest* byHandler = NewRequest(server.Url("/post"), kHttpVerbPOST);
        AttachBody(byHandler, "b");
        byHandler->GetUploadHandler()->SetContentType("text/plain");
        NorvoWebRequest* byScript = NewRequest(server.Url("/post"), kHttpVerbPOST);
        AttachBody(byScript, "c");
        // Given in lower case on purpose of the lookup: the name must match Content-Type
        // regardless of case, or the default would be added for this body.
        CHECK_EQUAL(kWebErrorOK, byScript->SetRequestHeader("content-type", "application/json"));
        NorvoWebRequest* noBody = NewRequest(server.Url("/post"), kHttpVerbPUT);
        NorvoWebRequest* versionSpoof = NewRequest(server.Url("/post"));
        // The version header is reserved for the system, so a script cannot set it. This request
        // is only used for that check and is never run, which is why the server sees four requests
        // and not five.
        CHECK_EQUAL(kWebErrorSystemHeaderOverride, versionSpoof->SetRequestHeader("X-Norvo-Version", "0"));
        NorvoWebRequest* requests[] = {byDefault, byHandler, byScript, noBody};
        // Run waits for one request before the next begins, so the server's records are in array
        // order and sent[0] to sent[3] can be matched by index.
        for (NorvoWebRequest* request : requests)
            REQUIRE CHECK(Run(request));
        REQUIRE CHECK_EQUAL(4u, server.GetRequestCount());
        const std::vector<LocalHttpServer::RecordedRequest> sent = server.GetRequests();
        CHECK_EQUAL("application/octet-stream", sent[0].Header("Content-Type"));
        CHECK_EQUAL("text/plain", sent[1].Header("Content-Type"));
        CHECK_EQUAL("application/json", sent[2].Header("Content-Type"));
        CHECK(!sent[3].HasHeader("Content-Type"));
        CHECK_EQUAL("", sent[3].body);
        // Headers are frozen once a request has been sent, even after it has finished.
        CHECK_EQUAL(kWebErrorCannotModifyRequest, byDefault->SetRequestHeader("X-Late", "1"));
    }

    TEST_FIXTURE(WebRequestLiveFixture, SecondBegin_IsRefusedAndChangesNothing)
    {
        LocalHttpServer server;
        server.SetResponse("/once", LocalHttpServer::Response());
        NorvoWebRequest* request = NewRequest(server.Url("/once"));
        REQUIRE CHECK(Run(request));
        // A refused begin returns null, so there is no operation to release here. The wait that
        // follows would drain a job started by mistake before the status and the server's count
        // are read.
        CHECK(request->BeginWithOperation() == nullptr);
        CHECK(WaitForJobs());
        CHECK_EQUAL(kNorvoWebRequestComplete, request->GetStatus());
        CHECK_EQUAL(1u, server.GetRequestCount());
    }

    // The script drops its request while the body still trickles in: the
    // job and the operation keep it alive, and the last of them frees it.
    TEST_FIXTURE(WebRequestLiveFixture, DestroyWhileActive_AbortsAndTheLastHolderFreesTheRequest)
    {
        LocalHttpServer server;
        LocalHttpServer::Response slow;
        // 4000 bytes in chunks of 100 make 40 chunks; at 20 ms each the body takes roughly 800 ms,
        // which leaves time to drop the request in mid-transfer.
        slow.body = std::string(4000, 'x');
        slow.trickleChunk = 100;
        slow.trickleDelayMs = 20;
        server.SetResponse("/slow", slow);
        // Created directly from the manager, since NewRequest would list it and the fixture would
        // release it a second time after DestroyFromScript.
        NorvoWebRequest* request = NorvoWebRequestManager::CreateNorvoWebRequest();
        request->SetUrl(server.Url("/slow"));
        CountingDownloadHandler* handler = AttachBuffer(request);
        // The test's own reference keeps the handler readable after the request is freed; it is
        // given back at the end.
        handler->Retain();
        NorvoWebRequestAsyncOperation* operation = request->BeginWithOperation();
        REQUIRE CHECK(operation != nullptr);
        // Waiting until the server has seen the request makes sure that the destroy hits an active
        // transfer and not one that has yet to start.
        CHECK(server.WaitForRequests(1));
        request->DestroyFromScript();
        CHECK(WaitForJobs());
        CHECK(operation->IsDone());
        // The job has ended and the script has let go, so the operation is the only holder left.
        // Releasing it takes the count from 1 to 0.
        CHECK_EQUAL(1, NorvoWebRequestManager::GetRequestCount());
        operation->Release();
        CHECK_EQUAL(0, NorvoWebRequestManager::GetRequestCount());
        CHECK_EQUAL(1, handler->GetAbortCount());
        // Fewer bytes than the full body prove that the transfer was cut short and did not simply
        // run to its end.
        CHECK(handler->GetLength() < slow.body.size());
        handler->Release();
    }

    TEST_FIXTURE(WebRequestLiveFixture, ManyRequestsAtOnce_AllComplete)
    {
        LocalHttpServer server;
        LocalHttpServer::Response small;
        small.body = "ok";
        server.SetResponse("/many", small);
        std::vector<NorvoWebRequestAsyncOperation*> operations;
        std::vector<CountingDownloadHandler*> handlers;
        // All twenty are begun before any wait, so they can overlap. The loop bypasses Run, so the
        // test owns the operations and releases each one after checking it.
        for (int i = 0; i < 20; ++i)
        {
            NorvoWebRequest* request = NewRequest(server.Url("/many"));
            handlers.push_back(AttachBuffer(request));
            operations.push_back(request->BeginWithOperation());
        }
        CHECK(WaitForJobs());
        for (size_t i = 0; i < operations.size(); ++i)
        {
            CHECK(operations[i]->IsDone());
            CHECK_EQUAL("ok", handlers[i]->GetText());
            operations[i]->Release();
        }
    }
}
