#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/WebRequest/WebError.h"
#include "Runtime/WebRequest/testing/ScopedTransferLimits.h"
#include "Runtime/WebRequest/Tests/WebRequestLiveFixture.h"

#include <UnitTest++/UnitTest++.h>

#include <cstdio>
#include <string>

SUITE(NorvoWebRequestFailureTexts)
{
    // What a hostile or broken server does, each told apart: the request's
    // code and its text from the error table, and one log line that names
    // the URL and what happened.
    TEST_FIXTURE(WebRequestLiveFixture, ServerFailures_EachGetTheirOwnCodeAndLine)
    {
        ScopedTransferLimits limits(0.0, 1024 * 1024);
        LocalHttpServer server(LocalHttpServer::kHttp, 20.0);
        auto lying = [](const char* length) {
            LocalHttpServer::Response response;
            response.body = "abc";
            response.contentLengthOverride = length;
            return response;
        };
        // Codings no request asks for, however the server spells them: after
        // "chunked", or folded onto a second line.
        LocalHttpServer::Response bomb = LocalHttpServer::TransferCodedGzip(std::string(64u << 20, '\0'));
        LocalHttpServer::Response custom;
        custom.body = "hello";
        custom.chunked = true;
        custom.transferCoding = "chunked, x-custom";
        LocalHttpServer::Response folded = LocalHttpServer::Gzipped("hello");
        folded.headers = {{"Content-Encoding", "identity\r\n gzip"}};
        LocalHttpServer::Response bigHeader;
        bigHeader.body = "abc";
        bigHeader.headers.push_back({"X-Big", std::string(1 << 20, 'a')});
        struct Case
        {
            const char* path;
            LocalHttpServer::Response response;
            WebError code;
            const char* line;
        };
        const Case cases[] = {
            {"/negative", lying("-5"), kWebErrorUnknownHTTPError,
             "failed (Generic/unknown HTTP error): Invalid Content-Length"},
            {"/short", lying("100"), kWebErrorReceiveFailed,
             "failed (Failed to receive data): transfer closed with 97 bytes remaining to read"},
            {"/file", LocalHttpServer::Redirect(302, "file:///etc/passwd"), kWebErrorUnsupportedProtocol,
             "Web request to file:///etc/passwd failed (Unsupported Protocol): only http and https URLs are requested"},
            {"/gopher", LocalHttpServer::Redirect(302, "gopher://127.0.0.1:1/x"), kWebErrorUnsupportedProtocol,
             "Web request to gopher://127.0.0.1:1/x failed (Unsupported Protocol)"},
            {"/big-header", bigHeader, kWebErrorUnknownHTTPError,
             "failed (Generic/unknown HTTP error): the reply's headers are larger than libcurl takes"},
            {"/over-cap", lying("2000000"), kWebErrorUnableToWriteData,
             "the body reaches 2000000 bytes, over its limit of 1048576 bytes"},
            {"/gzip", LocalHttpServer::Gzipped("hello"), kWebErrorUnrecognizedContentEncoding,
             "the reply is in the content encoding \"gzip\", which the request did not ask for"},
            {"/bomb", bomb, kWebErrorUnrecognizedContentEncoding,
             "the reply is in the transfer coding \"gzip\", which the request did not ask for"},
            {"/custom", custom, kWebErrorUnrecognizedContentEncoding,
             "the reply is in the transfer coding \"x-custom\", which the request did not ask for"},
            {"/folded", folded, kWebErrorUnrecognizedContentEncoding,
             "the reply is in the content encoding \"identity gzip\", which the request did not ask for"},
        };
        for (const Case& c : cases)
        {
            server.SetResponse(c.path, c.response);
            NorvoWebRequest* request = NewRequest(server.Url(c.path));
            CountingDownloadHandler* handler = AttachBuffer(request);
            logtest::LogCapture capture;
            REQUIRE CHECK(Run(request));
            CHECK_EQUAL(c.code, request->GetErrorCode());
            const std::string text = capture.Text();
            if (text.find(c.line) == std::string::npos)
                printf("%s: code %d, log: %s\n", c.path, int(request->GetErrorCode()), text.c_str());
            CHECK(text.find(c.line) != std::string::npos);
            CHECK_EQUAL(text.find(c.line), text.rfind(c.line));
            CHECK(handler->GetText().find("hello") == std::string::npos);
            CHECK(c.path != std::string("/bomb") || handler->GetText().empty()); // not a byte decoded
        }
    }
}
