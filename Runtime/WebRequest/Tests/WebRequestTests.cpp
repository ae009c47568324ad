/*
 * Tests the stages of the request template one at a time and then as a whole job, with doubles in
 * place of the transport, handlers and helpers. The first suite calls Begin, Prepare, DoRequest,
 * PostRequest, ShouldContinueRequest and Finalize directly, each on a fresh request whose doubles
 * have been given their answers. The second calls Execute, which goes through the stages itself,
 * and checks where a code stops it. Results are read from the request's status and error code and
 * from the doubles' counters.
 */
#include "Runtime/WebRequest/NorvoWebRequestProto.h"
#include "Runtime/WebRequest/Tests/WebRequestTestDoubles.h"

#include <UnitTest++/UnitTest++.h>

#include <cstring>
#include <strings.h>

SUITE(NorvoWebRequestTests)
{
    // With MockManagerHelper as the last argument, Begin schedules a job that never runs. A
    // request therefore stays in the state that Begin left it in until the test calls a stage.
    typedef NorvoWebRequestProto<MockTransport, MockMutex, MockAtomicRefCounter, MockRedirectHelper, MockResponseHelper,
                                 MockDownloadHandler, MockUploadHandler, MockHeaderHelper, MockAsyncOperation,
                                 MockJobFenceHelper, MockManagerHelper>
        MockedBase;

    // Owns the doubles it hands to the base. The base works through their addresses, so an object
    // must not be copied or moved: the copy would still refer to the doubles of the first one.
    class MockedNorvoWebRequest : public MockedBase
    {
    public:
        // By the time this body runs the members below are constructed, so their addresses can be
        // passed on. Passing them to the base's constructor would come too early.
        MockedNorvoWebRequest()
        {
            SetPolicies(&mock_RefCounter, &mock_Mutex, &mock_Transport, &mock_RedirectHelper, &mock_HeaderHelper);
        }
        ~MockedNorvoWebRequest() override = default;

        MockTransport mock_Transport;
        MockMutex mock_Mutex;
        MockAtomicRefCounter mock_RefCounter;
        MockRedirectHelper mock_RedirectHelper;
        // The two handlers are not passed on by the constructor, so a new request has none. Tests
        // that need one attach a local double.
        MockDownloadHandler mock_DownloadHandler;
        MockUploadHandler mock_UploadHandler;
        MockHeaderHelper mock_HeaderHelper;
    };

    // Exactly one reference is taken, which is what keeps a request alive for its job. The
    // scheduled job does not run here, so the status can still be seen as active.
    TEST(Begin_WhenUnsent_ReturnsOKAndSetsStatusToActive)
    {
        MockedNorvoWebRequest request;
        const WebError result = request.Begin();
        CHECK_EQUAL(kNorvoWebRequestActive, request.GetStatus());
        CHECK_EQUAL(kWebErrorOK, result);
        CHECK_EQUAL(1, request.mock_RefCounter.count_Retain);
    }

    // The refusal must come before the reference is taken. A Retain for a job that is never
    // scheduled would have no matching Release.
    TEST(Begin_WhenNotUnsent_ReturnsError)
    {
        MockedNorvoWebRequest request;
        request.SetStatus(kNorvoWebRequestActive);
        CHECK_EQUAL(kWebErrorRequestAlreadyTransmitted, request.Begin());
        CHECK_EQUAL(kNorvoWebRequestActive, request.GetStatus());
        CHECK_EQUAL(0, request.mock_RefCounter.count_Retain);
    }

    // Two things are checked: the getter passes on the helper's answer, and the helper was given
    // 32 exactly once although the test never sets a limit. The two 32s are independent, since the
    // double does not derive its answer from the limit it was given.
    TEST(GetRedirectLimit_IsNonZeroByDefault)
    {
        MockedNorvoWebRequest request;
        request.mock_RedirectHelper.ret_GetRedirectLimit = 32;
        CHECK_EQUAL(32u, request.GetRedirectLimit());
        CHECK_EQUAL(32u, request.mock_RedirectHelper.arg_SetRedirectLimit);
        CHECK_EQUAL(1, request.mock_RedirectHelper.count_SetRedirectLimit);
    }

    // The body may have been read before, so it is rewound before sending.
    TEST(Prepare_ShouldResetUploadHandlerIfPresent)
    {
        MockedNorvoWebRequest request;
        MockUploadHandler mock_UploadHandler;
        request.SetUploadHandler(&mock_UploadHandler);
        request.Prepare();
        CHECK_EQUAL(1, mock_UploadHandler.count_Reset);
    }

    // Without an upload handler there is no body to describe, so the header is not even looked up.
    // A count of 0 for Get is stricter than checking that nothing was overwritten.
    TEST(Prepare_ShouldNotOverrideExistingContentTypeWithoutUploadHandler)
    {
        MockedNorvoWebRequest request;
        const std::string existing = "test/foo";
        request.mock_HeaderHelper.ret_Get = &existing;
        request.Prepare();
        CHECK_NOT_CALLED(request.mock_HeaderHelper.count_Set, "Set");
        CHECK_EQUAL(0, request.mock_HeaderHelper.count_Get);
    }

    // A non-null answer from Get stands for a header that the user has already set, and it wins
    // over anything the upload handler offers.
    TEST(Prepare_WhenUserSetsContentType_ShouldNotOverrideUserContentTypeWithUploadHandler)
    {
        MockedNorvoWebRequest request;
        MockUploadHandler mock_UploadHandler;
        request.SetUploadHandler(&mock_UploadHandler);
        const std::string existing = "test/foo";
        request.mock_HeaderHelper.ret_Get = &existing;
        request.Prepare();
        CHECK_NOT_CALLED(request.mock_HeaderHelper.count_Set, "Set");
    }

    // Get finds no header and the handler offers no type, so Prepare falls back to the generic
    // binary type instead of sending a body without one.
    TEST(Prepare_WhenUploadHandlerHasNoContentType_ShouldSetDefaultContentType)
    {
        MockedNorvoWebRequest request;
        MockUploadHandler mock_UploadHandler;
        mock_UploadHandler.ret_GetContentType = "";
        request.mock_HeaderHelper.ret_Get = nullptr;
        request.SetUploadHandler(&mock_UploadHandler);
        request.Prepare();
        CHECK_CALLED(request.mock_HeaderHelper.count_Set, "Set");
        CHECK(request.mock_HeaderHelper.arg_Set_name.compare("Content-Type") == 0);
        CHECK(request.mock_HeaderHelper.arg_Set_value.compare("application/octet-stream") == 0);
    }

    // Middle case of the three: no header from the user, but a type from the handler, which is
    // used unchanged and not replaced by the default.
    TEST(Prepare_ShouldSetContentTypeFromUploadHandlerIfNotAlreadySet)
    {
        MockedNorvoWebRequest request;
        MockUploadHandler mock_UploadHandler;
        request.mock_HeaderHelper.ret_Get = nullptr;
        mock_UploadHandler.ret_GetContentType = "test/stuff";
        request.SetUploadHandler(&mock_UploadHandler);
        request.Prepare();
        CHECK_CALLED(request.mock_HeaderHelper.count_Set, "Set");
        CHECK(request.mock_HeaderHelper.arg_Set_name.compare("Content-Type") == 0);
        CHECK(request.mock_HeaderHelper.arg_Set_value.compare(mock_UploadHandler.ret_GetContentType) == 0);
    }

    // The transport's code is handed back as it is. The version header goes through SetUnvalidated
    // because the checked way refuses that name: a script that sets X-Norvo-Version gets
    // kWebErrorSystemHeaderOverride.
    TEST(Prepare_ShouldReturnTransportPrepareReturnValue)
    {
        MockedNorvoWebRequest request;
        request.mock_Transport.ret_Prepare = kWebErrorOK;
        const WebError result = request.Prepare();
        CHECK_CALLED(request.mock_Transport.count_Prepare, "Prepare");
        CHECK_EQUAL(result, request.mock_Transport.ret_Prepare);
        // The version header goes in without validation.
        CHECK_EQUAL("X-Norvo-Version", request.mock_HeaderHelper.arg_SetUnvalidated_name);
    }

    TEST(Prepare_WithDownloadHandler_ShouldCallPrepareInDownloadHandler)
    {
        MockedNorvoWebRequest request;
        MockDownloadHandler download;
        request.SetDownloadHandler(&download);
        request.Prepare();
        CHECK_EQUAL(1, download.count_Prepare);
    }

    // The download handler is asked before the transport. Its failure ends Prepare with the same
    // code, and the transport is left untouched.
    TEST(Prepare_WithDownloadHandler_ShouldHaltOnDownloadHandlerPrepareFailure)
    {
        MockedNorvoWebRequest request;
        MockDownloadHandler download;
        download.ret_Prepare = kWebErrorUnknown;
        request.SetDownloadHandler(&download);
        CHECK_EQUAL(kWebErrorUnknown, request.Prepare());
        CHECK_EQUAL(1, download.count_Prepare);
        CHECK_NOT_CALLED(request.mock_Transport.count_Prepare, "Prepare");
    }

    // kWebErrorOKFromCache stops Prepare just as an error does, although it counts as success: the
    // content is already there, so no transfer has to be set up. Code that goes on after Prepare
    // must therefore test for kWebErrorOK exactly, not for success in general.
    TEST(Prepare_WithCachedDownloadHandler_ShouldNotCallTransportPrepareAndReturnCachedStatus)
    {
        MockedNorvoWebRequest request;
        MockDownloadHandler download;
        download.ret_Prepare = kWebErrorOKFromCache;
        request.SetDownloadHandler(&download);
        CHECK_EQUAL(kWebErrorOKFromCache, request.Prepare());
        CHECK_EQUAL(1, download.count_Prepare);
        CHECK_NOT_CALLED(request.mock_Transport.count_Prepare, "Prepare");
    }

    // The reset is repeated for each attempt and not left to Prepare alone. After a redirect the
    // body has already been consumed, and without it the next attempt would send nothing or only a
    // rest.
    TEST(DoRequest_WithUploadHandler_ShouldCallUploadHandlerReset)
    {
        MockedNorvoWebRequest request;
        MockUploadHandler mock_UploadHandler;
        request.SetUploadHandler(&mock_UploadHandler);
        request.DoRequest();
        CHECK_EQUAL(1, mock_UploadHandler.count_Reset);
    }

    // The count grows even though the transport double fails with kWebErrorUnknown, so the record
    // is added for the attempt and not for its success.
    TEST(DoRequest_ShouldAddNewResponseEachTimeCalled)
    {
        MockedNorvoWebRequest request;
        CHECK_EQUAL(0u, request.GetResponseCount());
        request.DoRequest();
        CHECK_EQUAL(1u, request.GetResponseCount());
        request.DoRequest();
        CHECK_EQUAL(2u, request.GetResponseCount());
    }

    TEST(DoRequest_ShouldPassOnlyNewestResponseHelperToTransport)
    {
        MockedNorvoWebRequest request;
        MockResponseHelper firstResponse;
        // Marks the older record. DoRequest adds a new one whose scratchValue is 0, so a transport
        // that received 1000 would have been given the wrong record.
        firstResponse.scratchValue = 1000;
        request.GetResponses().push_back(firstResponse);
        request.DoRequest();
        CHECK_CALLED(request.mock_Transport.count_DoRequest, "DoRequest");
        // REQUIRE ends the test on failure, because the next line dereferences the pointer.
        REQUIRE CHECK(request.mock_Transport.arg_DoRequest_responseHelper != nullptr);
        CHECK(request.mock_Transport.arg_DoRequest_responseHelper->scratchValue != firstResponse.scratchValue);
        // Compares addresses: the transport must write into the stored record itself, since a copy
        // would lose the status and headers it receives.
        CHECK(request.mock_Transport.arg_DoRequest_responseHelper == &request.GetResponses().back());
    }

    // kWebErrorOK differs from the double's default, so the check cannot pass on a result that
    // nobody set.
    TEST(DoRequest_ShouldReturnTransportDoRequestValue)
    {
        MockedNorvoWebRequest request;
        request.GetResponses().push_back(MockResponseHelper());
        request.mock_Transport.ret_DoRequest = kWebErrorOK;
        CHECK_EQUAL(request.DoRequest(), request.mock_Transport.ret_DoRequest);
    }

    TEST(PostRequest_ShouldGetStatusFromTransportAndSetItInNewestResponseHelper)
    {
        MockedNorvoWebRequest request;
        request.GetResponses().push_back(MockResponseHelper());
        request.mock_Transport.ret_GetStatus = 999;
        request.PostRequest();
        // The pushed object was a copy, so the counters have to be read from the record in the
        // request. A reference avoids yet another copy.
        MockResponseHelper& actualResponseHelper = request.GetResponses().back();
        CHECK_CALLED(request.mock_Transport.count_GetStatus, "GetStatus");
        CHECK_EQUAL(1, actualResponseHelper.count_SetStatusCode);
        CHECK_EQUAL(request.mock_Transport.ret_GetStatus, actualResponseHelper.arg_SetStatusCode);
    }

    // ret_GetHeader stays null here, yet the result is the helper's code and not
    // kWebErrorInvalidRedirect. The redirect helper is thus asked first, and its refusal ends the
    // stage whether or not there is a location.
    TEST(PostRequest_OnRedirect_WithLocationHeader_ShouldSignalRedirectHelperAndReturnIfNotOK)
    {
        MockedNorvoWebRequest request;
        MockResponseHelper response;
        response.ret_IsRedirect = true;
        request.GetResponses().push_back(response);
        request.mock_Transport.ret_GetStatus = 999;
        request.mock_RedirectHelper.ret_OnRedirect = kWebErrorRedirectLimitExceeded;
        const WebError result = request.PostRequest();
        MockResponseHelper& actualResponseHelper = request.GetResponses().back();
        CHECK_CALLED(request.mock_Transport.count_GetStatus, "GetStatus");
        CHECK_EQUAL(1, actualResponseHelper.count_IsRedirect);
        CHECK_CALLED(request.mock_RedirectHelper.count_OnRedirect, "OnRedirect");
        CHECK_EQUAL(request.mock_Transport.ret_GetStatus, request.mock_RedirectHelper.arg_OnRedirect);
        CHECK_EQUAL(request.mock_RedirectHelper.ret_OnRedirect, result);
    }

    // The helper allows the redirect, but there is nowhere to go. The stage ends with its own
    // error, leaves the URL as it was, and does not reach the transport's PostRequest.
    TEST(PostRequest_OnRedirect_WithoutLocationHeader_ShouldReturnInvalidRedirect)
    {
        MockedNorvoWebRequest request;
        MockResponseHelper response;
        response.ret_IsRedirect = true;
        response.ret_GetHeader = nullptr;
        request.GetResponses().push_back(response);
        request.mock_Transport.ret_GetStatus = 999;
        // A value unlike the other codes in this test: if it came back as the result, the
        // transport would have been asked after all.
        request.mock_Transport.ret_PostRequest = WebError(13);
        request.mock_RedirectHelper.ret_OnRedirect = kWebErrorOK;
        request.SetUrl("http://dummyhost");
        // Taken as a copy, so the later comparison is with the URL from before the call even if
        // the request changes its own string.
        const std::string oldUrl = request.GetUrl();
        const WebError result = request.PostRequest();
        MockResponseHelper& actualResponseHelper = request.GetResponses().back();
        CHECK_CALLED(request.mock_Transport.count_GetStatus, "GetStatus");
        CHECK_NOT_CALLED(request.mock_Transport.count_PostRequest, "PostRequest");
        CHECK_EQUAL(1, actualResponseHelper.count_IsRedirect);
        CHECK_EQUAL(1, actualResponseHelper.count_GetHeader);
        // A null name would make strcasecmp undefined, so the test stops here if no header was
        // asked for. The comparison ignores case, as HTTP header names do.
        REQUIRE CHECK(actualResponseHelper.arg_GetHeader != nullptr);
        CHECK(strcasecmp(actualResponseHelper.arg_GetHeader, "Location") == 0);
        CHECK(request.GetUrl().compare(oldUrl) == 0);
        CHECK_EQUAL(request.mock_Transport.ret_GetStatus, request.mock_RedirectHelper.arg_OnRedirect);
        CHECK_EQUAL(kWebErrorInvalidRedirect, result);
    }

    // The full path of an accepted redirect: the status goes to the record and to the helper, the
    // Location text replaces the URL, and the transport's PostRequest supplies the result.
    TEST(PostRequest_OnRedirect_WithLocationHeader_ShouldSetUrlToLocationHeader)
    {
        MockedNorvoWebRequest request;
        // Not an absolute URL, and it is still expected to arrive unchanged: with these doubles
        // the stage stores the text as given, without resolving or checking it.
        const std::string locationHeader = "foobzaza";
        MockResponseHelper response;
        response.ret_IsRedirect = true;
        response.ret_GetHeader = &locationHeader;
        request.GetResponses().push_back(response);
        request.mock_Transport.ret_GetStatus = 999;
        request.mock_Transport.ret_PostRequest = WebError(13);
        request.mock_RedirectHelper.ret_OnRedirect = kWebErrorOK;
        const WebError result = request.PostRequest();
        MockResponseHelper& actualResponseHelper = request.GetResponses().back();
        CHECK_CALLED(request.mock_Transport.count_GetStatus, "GetStatus");
        CHECK_CALLED(request.mock_Transport.count_PostRequest, "PostRequest");
        CHECK_EQUAL(1, actualResponseHelper.count_IsRedirect);
        CHECK_EQUAL(1, actualResponseHelper.count_GetHeader);
        REQUIRE CHECK(actualResponseHelper.arg_GetHeader != nullptr);
        CHECK(strcasecmp(actualResponseHelper.arg_GetHeader, "Location") == 0);
        CHECK(request.GetUrl().compare(locationHeader) == 0);
        CHECK_CALLED(request.mock_RedirectHelper.count_OnRedirect, "OnRedirect");
        CHECK_EQUAL(request.mock_Transport.ret_GetStatus, request.mock_RedirectHelper.arg_OnRedirect);
        CHECK_EQUAL(request.mock_Transport.ret_PostRequest, result);
    }

    // The decision comes from the newest response record: a complete one ends the loop of
    // attempts, and the next test shows that an incomplete one asks for another.
    TEST(ShouldContinueRequest_WhenRequestComplete_ReturnsFalse)
    {
        MockedNorvoWebRequest request;
        MockResponseHelper response;
        response.ret_IsComplete = true;
        request.GetResponses().push_back(response);
        CHECK_EQUAL(false, request.ShouldContinueRequest());
    }

    TEST(ShouldContinueRequest_WhenRequestNotComplete_ReturnsTrue)
    {
        MockedNorvoWebRequest request;
        MockResponseHelper response;
        response.ret_IsComplete = false;
        request.GetResponses().push_back(response);
        CHECK_EQUAL(true, request.ShouldContinueRequest());
    }

    // A new request carries no error, so without any set-up Finalize takes the success path and
    // calls both transport methods.
    TEST(Finalize_ShouldCallCleanupAndFinalizeOnTransport)
    {
        MockedNorvoWebRequest request;
        request.Finalize();
        CHECK_CALLED(request.mock_Transport.count_Cleanup, "Cleanup");
        CHECK_CALLED(request.mock_Transport.count_Finalize, "Finalize");
        CHECK_EQUAL(kNorvoWebRequestComplete, request.GetStatus());
    }

    // Cleanup belongs to both outcomes, since the transport has to give up its resources even
    // after a failure. Only the transport's Finalize is reserved for success.
    TEST(Finalize_WithErrorCode_ShouldNotCallFinalizeButShouldCallCleanup)
    {
        MockedNorvoWebRequest request;
        request.SetErrorCode(kWebErrorUnknown);
        request.Finalize();
        CHECK_NOT_CALLED(request.mock_Transport.count_Finalize, "Finalize");
        CHECK_CALLED(request.mock_Transport.count_Cleanup, "Cleanup");
        CHECK_EQUAL(kNorvoWebRequestError, request.GetStatus());
    }

    // Uses a second error code to show that the final status depends on there being an error and
    // not on which one it is.
    TEST(Finalize_WithErrorCode_ShouldSetStatusToError)
    {
        MockedNorvoWebRequest request;
        request.SetErrorCode(kWebErrorRequestAlreadyTransmitted);
        request.Finalize();
        CHECK_EQUAL(request.GetStatus(), kNorvoWebRequestError);
    }

    TEST(Finalize_WithoutErrorCode_ShouldSetRequestToComplete)
    {
        MockedNorvoWebRequest request;
        request.SetErrorCode(kWebErrorOK);
        request.Finalize();
        CHECK_EQUAL(request.GetStatus(), kNorvoWebRequestComplete);
    }

    // The operation is told in the same Finalize call, exactly once, so whoever waits on it can go
    // on.
    TEST(Finalize_WithCoroutine_ShouldInvokeCoroutine)
    {
        MockedNorvoWebRequest request;
        MockAsyncOperation operation;
        request.SetAsyncOperation(&operation);
        request.SetErrorCode(kWebErrorOK);
        request.Finalize();
        CHECK_EQUAL(1, operation.count_InvokeCoroutine);
        // The operation was declared after the request and is destroyed before it, so the link is
        // cut while both still exist.
        request.SetAsyncOperation(nullptr);
    }

    TEST(Finalize_WithDownloadHandler_WithoutError_ShouldCallDownloadHandlerOnCompleteContent)
    {
        MockedNorvoWebRequest request;
        MockDownloadHandler download;
        // With no data pending, OnCompleteContent is due within this Finalize call.
        download.ret_HasPendingData = false;
        request.SetDownloadHandler(&download);
        request.SetErrorCode(kWebErrorOK);
        request.Finalize();
        CHECK_EQUAL(1, download.count_OnCompleteContent);
        CHECK_EQUAL(0, download.count_OnAbort);
    }

    // Counterpart of the test above: one request ends in either OnCompleteContent or OnAbort,
    // never in both.
    TEST(Finalize_WithDownloadHandler_WithError_ShouldCallDownloadHandlerAbort)
    {
        MockedNorvoWebRequest request;
        MockDownloadHandler download;
        request.SetDownloadHandler(&download);
        request.SetErrorCode(kWebErrorUnknown);
        request.Finalize();
        CHECK_EQUAL(0, download.count_OnCompleteContent);
        CHECK_EQUAL(1, download.count_OnAbort);
    }
}

// The whole job body over the doubles: the order of the stages, and where a
// stage's code ends the request.
SUITE(NorvoWebRequestJob)
{
    typedef NorvoWebRequestProto<MockTransport, MockMutex, MockAtomicRefCounter, MockRedirectHelper, MockResponseHelper,
                                 MockDownloadHandler, MockUploadHandler, MockHeaderHelper, MockAsyncOperation,
                                 MockJobFenceHelper, MockManagerHelper>
        MockedBase;

    // A shorter form of the first suite's class, without handlers. It too passes the addresses of
    // its own members and must stay where it was built.
    struct Request : MockedBase
    {
        Request() { SetPolicies(&refs, &mutex, &transport, &redirect, &headers); }
        MockTransport transport;
        MockMutex mutex;
        MockAtomicRefCounter refs;
        MockRedirectHelper redirect;
        MockHeaderHelper headers;
    };

    TEST(Execute_StopsAtTheFirstFailingStageAndEndsInTheMatchingState)
    {
        struct Case
        {
            // The three results a case controls. Everything else keeps the doubles' defaults.
            WebError prepare, doRequest, downloadPrepare;
            int expectedAttempts;
            WebError expectedCode;
            NorvoWebRequestStatus expectedStatus;
        };
        // In row one the transport's Prepare fails, so there are 0 attempts. Row two has the
        // content cached: also 0 attempts, but the request completes. In row three the download
        // handler fails before the transport is prepared. Row four gets as far as DoRequest and
        // fails there, so the count is 1 and there is no second try.
        const Case cases[] = {
            {kWebErrorRequestAborted, kWebErrorOK, kWebErrorOK, 0, kWebErrorRequestAborted, kNorvoWebRequestError},
            {kWebErrorOK, kWebErrorOK, kWebErrorOKFromCache, 0, kWebErrorOKFromCache, kNorvoWebRequestComplete},
            {kWebErrorOK, kWebErrorOK, kWebErrorUnknown, 0, kWebErrorUnknown, kNorvoWebRequestError},
            {kWebErrorOK, kWebErrorSSLCACertificate, kWebErrorOK, 1, kWebErrorSSLCACertificate, kNorvoWebRequestError},
        };
        for (const Case& c : cases)
        {
            Request request;
            MockDownloadHandler download;
            download.ret_Prepare = c.downloadPrepare;
            request.SetDownloadHandler(&download);
            request.transport.ret_Prepare = c.prepare;
            // ret_PostRequest is left at kWebErrorUnknown. In row four the request must end with
            // the certificate code, so a run that went on to PostRequest after the failure would
            // show a different code.
            request.transport.ret_DoRequest = c.doRequest;
            // Called directly and without Begin, so the whole job body runs on the test's thread
            // and has finished when the call returns.
            request.Execute();
            CHECK_EQUAL(c.expectedAttempts, request.transport.count_DoRequest);
            CHECK_EQUAL(c.expectedCode, request.GetErrorCode());
            CHECK_EQUAL(c.expectedStatus, request.GetStatus());
            // The two checks mirror each other: a success code expects 1 completion and 0 aborts,
            // any other code 0 and 1. The cached case counts as success, so its handler is
            // completed although nothing was transferred.
            CHECK_EQUAL(IsWebErrorSuccess(c.expectedCode) ? 1 : 0, download.count_OnCompleteContent);
            CHECK_EQUAL(IsWebErrorSuccess(c.expectedCode) ? 0 : 1, download.count_OnAbort);
        }
    }

    // A response that never becomes final (say endless 100s) ends after a
    // bounded number of attempts instead of looping for ever.
    TEST(Execute_BoundsAttemptsOfResponsesThatNeverComplete)
    {
        Request request;
        // All three transport results must be set to kWebErrorOK, since any one left at its
        // default would end the request in the first round. The records that Execute adds answer
        // false to IsComplete and IsRedirect, so only the bound can stop the loop.
        request.transport.ret_Prepare = kWebErrorOK;
        request.transport.ret_DoRequest = kWebErrorOK;
        request.transport.ret_PostRequest = kWebErrorOK;
        request.Execute();
        CHECK_EQUAL(int(Request::kMaxAttempts), request.transport.count_DoRequest);
        // The bound reports the same code as too many redirects, although no response here was a
        // redirect. A caller cannot tell the two apart by the code alone.
        CHECK_EQUAL(kWebErrorRedirectLimitExceeded, request.GetErrorCode());
        CHECK_EQUAL(kNorvoWebRequestError, request.GetStatus());
    }
}
