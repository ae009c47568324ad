/*
 * Runs requests against a local server that sends broken, oversized or oddly coded replies, and
 * checks the error code, the log line and what reached the handler. Two tests walk a table: each
 * entry is served under its own path, fetched by a new request and compared with the text captured
 * while that request ran. The second table also holds sound replies, which must arrive whole. The
 * last test checks that trailers stay out of the response's headers.
 */
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/WebRequest/WebError.h"
#include "Runtime/WebRequest/testing/MalformedReplies.h"
#include "Runtime/WebRequest/testing/ScopedTransferLimits.h"
#include "Runtime/WebRequest/Tests/WebRequestLiveFixture.h"

#include <UnitTest++/UnitTest++.h>

#include <cstdint>
#include <cstdio>
#include <string>

SUITE(NorvoWebRequestFailureTexts)
{
    // What a hostile or broken server does, each told apart: the request's
    // code and its text from the error table, and one log line that names
    // the URL and what happened.
    TEST_FIXTURE(WebRequestLiveFixture, ServerFailures_EachGetTheirOwnCodeAndLine)
    {
        // 1048576 bytes, which the 2000000 announced by /over-cap exceed.
        ScopedTransferLimits limits(0.0, 1024 * 1024);
        LocalHttpServer server;
        // Sends three bytes under whatever length the case names. With "100" the transfer closes
        // 97 bytes short; with "2000000" the announced length alone is over the limit, though
        // hardly anything is sent.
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
        // The body is framed in chunks as usual; the second coding in the list is what must be
        // noticed and refused.
        custom.transferCoding = "chunked, x-custom";
        LocalHttpServer::Response folded = LocalHttpServer::Gzipped("hello");
        // The line that starts with a blank continues the one before, so the value reads "identity
        // gzip". A check of the first line alone would see only "identity" and let the body
        // through.
        folded.headers = {{"Content-Encoding", "identity\r\n gzip"}};
        LocalHttpServer::Response bigHeader;
        bigHeader.body = "abc";
        // 1048576 characters in one line, about ten times the 102399 bytes allowed.
        bigHeader.headers.push_back({"X-Big", std::string(1 << 20, 'a')});
        // The header parser's class: trailers under the headers' one cap,
        // names without blanks, lengths of digits alone, named chunk errors.
        auto chunkedWith = [](const std::string& trailers, std::uint64_t generatedLines) {
            LocalHttpServer::Response response;
            response.body = "abc";
            response.chunked = true;
            response.trailers = trailers;
            response.generatedTrailerLines = generatedLines;
            return response;
        };
        struct Case
        {
            const char* path;
            LocalHttpServer::Response response;
            WebError code;
            // A part of the expected log line; the loop demands that it appears exactly once.
            const char* line;
        };
        // The lengths are ones a lenient number parser could accept: "+1073741824" as a gigabyte,
        // "1 073741824" as 1. The 23 digits of /past-64-bits exceed the 20 of the largest 64-bit
        // number. The two bad chunk sizes fail differently, "zz" for not being hexadecimal and the
        // row of f's for having more than the 16 digits that 64 bits hold. Both redirects lead to
        // schemes that are refused when the next hop starts, so their lines name the target's URL,
        // not the server's.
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
             "failed (Generic/unknown HTTP error): a header line of the reply is longer than the 102399 bytes libcurl "
             "takes"},
            {"/trailer-flood", chunkedWith("", 2000000), kWebErrorUnknownHTTPError,
             "the reply's header and trailer lines pass the limit of 1000 lines and 262144 bytes together"},
            {"/big-trailer", chunkedWith("X-Big: " + std::string(250000, 'a') + "\r\n", 0), kWebErrorUnknownHTTPError,
             "a trailer line of the reply is longer than the 4095 bytes libcurl takes"},
            {"/bad-trailer", chunkedWith("Bad Name: x\r\n", 0), kWebErrorUnknownHTTPError,
             "the reply's trailer field \"Bad Name\" has a blank in its name or before its colon"},
            {"/plus-length", lying("+1073741824"), kWebErrorUnknownHTTPError,
             "the reply's header field \"Content-Length\" is not a length of digits alone within 64 bits: "
             "\"+1073741824\""},
            {"/split-length", lying("1 073741824"), kWebErrorUnknownHTTPError,
             "the reply's header field \"Content-Length\" is not a length of digits alone within 64 bits: \"1 "
             "073741824\""},
            {"/past-64-bits", lying("99999999999999999999999"), kWebErrorUnknownHTTPError,
             "\"Content-Length\" is not a length of digits alone within 64 bits"},
            {"/blank-before-colon",
             LocalHttpServer::Framed({"Transfer-Encoding ", "gzip, chunked"}, "5\r\nhello\r\n0\r\n\r\n"),
             kWebErrorUnknownHTTPError,
             "the reply's header field \"Transfer-Encoding \" has a blank in its name or before its colon"},
            {"/bad-chunk-size", LocalHttpServer::Framed({"Transfer-Encoding", "chunked"}, "zz\r\nhello\r\n0\r\n\r\n"),
             kWebErrorUnknownHTTPError,
             "the reply's chunked body has a malformed chunk size (Illegal or missing hexadecimal sequence in "
             "chunked-encoding)"},
            {"/long-chunk-size",
             LocalHttpServer::Framed({"Transfer-Encoding", "chunked"}, "fffffffffffffffffff\r\nhello\r\n0\r\n\r\n"),
             kWebErrorUnknownHTTPError,
             "the reply's chunked body has a malformed chunk size (Too long hexadecimal number in chunked-encoding)"},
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
            // Starts just before the run, so the text holds nothing from the cases before.
            logtest::LogCapture capture;
            REQUIRE CHECK(Run(request));
            CHECK_EQUAL(c.code, request->GetErrorCode());
            const std::string text = capture.Text();
            // A failed CHECK shows only its expression, so the path, the code and the whole log
            // are printed as well.
            if (text.find(c.line) == std::string::npos)
                printf("%s: code %d, log: %s\n", c.path, int(request->GetErrorCode()), text.c_str());
            CHECK(text.find(c.line) != std::string::npos);
            // The first and the last match are the same, so the line was logged once. Two misses
            // would be equal as well, which is why the check above is needed.
            CHECK_EQUAL(text.find(c.line), text.rfind(c.line));
            // Several of the refused replies carry "hello", plain or compressed; none of it may
            // reach the handler.
            CHECK(handler->GetText().find("hello") == std::string::npos);
            // Applies to /bomb alone, the 64 MB of zeros: for other paths the first half is true.
            // Comparing with a std::string compares the characters, not the pointers.
            CHECK(c.path != std::string("/bomb") || handler->GetText().empty()); // not a byte decoded
        }
    }

    // The replies the legacy downloader's suite serves too: each refusal
    // names the true limit or cause, and a sound neighbour of each is read.
    TEST_FIXTURE(WebRequestLiveFixture, MalformedReplies_AreRefusedNamingTheirCause)
    {
        LocalHttpServer server;
        // The table mixes both kinds of reply; an entry with a null cause is a sound one.
        for (const webtest::MalformedReply& c : webtest::MalformedReplies())
        {
            server.SetResponse(c.path, c.response);
            NorvoWebRequest* request = NewRequest(server.Url(c.path));
            CountingDownloadHandler* handler = AttachBuffer(request);
            logtest::LogCapture capture;
            REQUIRE CHECK(Run(request));
            const std::string text = capture.Text();
            const WebError expected = c.cause != nullptr ? kWebErrorUnknownHTTPError : kWebErrorOK;
            // Built with the URL and the error's text around the cause, so a cause that appears in
            // some other message does not count.
            const std::string line = c.cause != nullptr ? "Web request to " + server.Url(c.path) +
                                                              " failed (Generic/unknown HTTP error): " + c.cause
                                                        : "";
            if (request->GetErrorCode() != expected || text.find(line) == std::string::npos)
                printf("%s: code %d, log: %s\n", c.path, int(request->GetErrorCode()), text.c_str());
            CHECK_EQUAL(expected, request->GetErrorCode());
            // A refused reply must log its line exactly once; a sound one passes here and is
            // judged by its code and body.
            CHECK(c.cause == nullptr || (text.find(line) != std::string::npos && text.find(line) == text.rfind(line)));
            if (c.cause == nullptr)
                CHECK_EQUAL(c.body, handler->GetText());
        }
    }

    // Trailers come after the body: read, counted, and never taken as the
    // answer's headers, a length among them neither.
    TEST_FIXTURE(WebRequestLiveFixture, Trailers_AreReadButNeverTakenAsHeaders)
    {
        ScopedTransferLimits limits(0.0, 1024 * 1024);
        LocalHttpServer server;
        LocalHttpServer::Response response;
        response.body = "hello";
        response.chunked = true;
        // The length in the trailer is far over the 1 MB limit and does not match the five bytes
        // sent, so taking it for a header would fail the request.
        response.trailers = "Content-Length: 99999999999\r\nX-After-Body: 1\r\n";
        server.SetResponse("/trailers", response);
        NorvoWebRequest* request = NewRequest(server.Url("/trailers"));
        CountingDownloadHandler* handler = AttachBuffer(request);
        REQUIRE CHECK(Run(request));
        CHECK_EQUAL(kWebErrorOK, request->GetErrorCode());
        CHECK_EQUAL("hello", handler->GetText());
        // Calling back on an empty list would be undefined, so the test stops here if there is
        // none.
        REQUIRE CHECK(!request->GetResponses().empty());
        HeaderHelper& headers = request->GetResponses().back().GetHeaders();
        CHECK(headers.Get("X-After-Body") == nullptr);
        // Shows that the real headers were stored, so the missing trailer above is not just the
        // result of an empty list.
        CHECK(headers.Get("Transfer-Encoding") != nullptr);
    }
}
