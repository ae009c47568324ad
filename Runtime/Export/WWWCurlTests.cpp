#include "Runtime/AssetBundles/WWW.h"
#include "Runtime/Export/WWWCurl.h"
#include "Runtime/Misc/BuildInfo.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/WebRequest/testing/LocalHttpServer.h"
#include "Runtime/WebRequest/testing/MalformedReplies.h"
#include "Runtime/Testing/ResidentMemory.h"
#include "Runtime/WebRequest/testing/ScopedTransferLimits.h"
#include "Runtime/Testing/EventWait.h"

#include <UnitTest++/UnitTest++.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace
{
    WWWCurl* Start(const std::string& url, const void* post = nullptr, int postLength = -1,
                   const WWW::Headers& headers = WWW::Headers())
    {
        return static_cast<WWWCurl*>(WWW::Create(url.c_str(), post, postLength, headers, Hash128(), 0));
    }

    // Bounded wait; the test server's watchdog bounds the transfer too.
    bool WaitDone(WWW& download)
    {
        return testwait::Until([&] { return download.IsDone(); });
    }

    std::string Body(WWW& download)
    {
        const std::uint8_t* data = download.GetData();
        return data != nullptr ? std::string(reinterpret_cast<const char*>(data), download.GetSize()) : std::string();
    }

    struct ScopedEnvironment
    {
        ScopedEnvironment(const char* name, const std::string& value) : name(name)
        {
            if (const char* old = std::getenv(name))
                previous = old, hadValue = true;
            setenv(name, value.c_str(), 1);
        }
        ~ScopedEnvironment()
        {
            if (hadValue)
                setenv(name, previous.c_str(), 1);
            else
                unsetenv(name);
        }
        const char* name;
        std::string previous;
        bool hadValue = false;
    };
}

SUITE(WWWCurl)
{
    TEST(RefusedBodies_AreDoneAtOnceWithTheirErrors)
    {
        struct Case
        {
            const void* data;
            int length;
            const char* error;
        };
        const Case cases[] = {
            {nullptr, 5, "Internal error when creating request. Post data is NULL but length is larger than 0"},
            {"x", 0, "Error when creating request. POST request with a zero-sized post buffer is not supported."},
        };
        for (const Case& c : cases)
        {
            WWW* download = Start("http://127.0.0.1:1/", c.data, c.length);
            CHECK(download->IsDone());
            REQUIRE CHECK(download->GetError() != nullptr);
            CHECK_EQUAL(c.error, download->GetError());
            CHECK_EQUAL(1.0f, download->GetProgress());
            download->Release();
        }
    }

    TEST(ErrorStatus_IsTheStatusLineFromTheCodeOn_AndTheBodyStaysReadable)
    {
        LocalHttpServer server;
        WWW* download = Start(server.Url("/missing"));
        REQUIRE CHECK(WaitDone(*download));
        REQUIRE CHECK(download->GetError() != nullptr);
        CHECK_EQUAL("404 Not Found\r", download->GetError());
        CHECK_EQUAL("not found", Body(*download));
        download->Release();
    }

    TEST(Redirects_AreFollowedWithoutError_ButNeverIntoLocalFiles)
    {
        LocalHttpServer server;
        server.SetResponse("/old", LocalHttpServer::Redirect(302, server.Url("/new")));
        LocalHttpServer::Response fresh;
        fresh.body = "fresh";
        server.SetResponse("/new", fresh);
        server.SetResponse("/escape", LocalHttpServer::Redirect(302, "file:///etc/hostname"));
        WWW* followed = Start(server.Url("/old"));
        WWW* refused = Start(server.Url("/escape"));
        REQUIRE CHECK(WaitDone(*followed) && WaitDone(*refused));
        CHECK(followed->GetError() == nullptr);
        CHECK_EQUAL("fresh", Body(*followed));
        CHECK(refused->GetError() != nullptr);
        CHECK_EQUAL("", Body(*refused));
        followed->Release();
        refused->Release();
    }

    // A body in an encoding the caller did not ask for is refused, not
    // decoded; one it asked for is decoded.
    TEST(ContentEncoding_NotAskedForIsRefused_AskedForIsDecoded)
    {
        LocalHttpServer server;
        server.SetResponse("/gzip", LocalHttpServer::Gzipped("hello"));
        WWW::Headers asking;
        asking["Accept-Encoding"] = "gzip";
        WWW* plain = Start(server.Url("/gzip"));
        REQUIRE CHECK(WaitDone(*plain));
        WWW* asked = Start(server.Url("/gzip"), nullptr, -1, asking);
        REQUIRE CHECK(WaitDone(*asked));
        REQUIRE CHECK(plain->GetError() != nullptr);
        CHECK_EQUAL("The response is in the content encoding \"gzip\", which the request did not ask for",
                    std::string(plain->GetError()));
        CHECK_EQUAL("", Body(*plain));
        CHECK(asked->GetError() == nullptr);
        CHECK_EQUAL("hello", Body(*asked));
        plain->Release();
        asked->Release();
    }

    TEST(Eta_IsInfiniteBeforeProgressAndZeroWhenDone_AndHeadersGetAnExtraLineEnd)
    {
        LocalHttpServer server;
        LocalHttpServer::Response slow;
        slow.body = "abcdef";
        slow.trickleChunk = 2;
        slow.trickleDelayMs = 30;
        slow.headers.emplace_back("X-Test", "1");
        server.SetResponse("/slow", slow);
        WWWCurl* download = Start(server.Url("/slow"));
        const float before = download->GetETA();
        CHECK(std::isinf(before) || download->GetProgress() > 0.0f);
        REQUIRE CHECK(WaitDone(*download));
        CHECK_EQUAL(0.0f, download->GetETA());
        CHECK_EQUAL("abcdef", Body(*download));
        const std::string headers = download->GetResponseHeaders();
        CHECK(headers.compare(0, 17, "HTTP/1.1 200 OK\r\n") == 0);
        CHECK(headers.find("X-Test: 1\r\n\r\n") != std::string::npos);
        download->Release();
    }

    // A length within the limit is reserved at once; one past it fails
    // before its body is read.
    TEST(ContentLength_ReservesSmallValuesAtOnce_AndRefusesOnesOverTheLimit)
    {
        LocalHttpServer server;
        LocalHttpServer::Response exact;
        exact.body = std::string(1000, 'e');
        server.SetResponse("/exact", exact);
        LocalHttpServer::Response liar;
        liar.body = "tiny";
        liar.contentLengthOverride = "1000000000000000";
        server.SetResponse("/liar", liar);
        ExpectLogMessageTriggeredByTest(LogType_Error, "over its limit of 268435456 bytes");
        WWWCurl* small = Start(server.Url("/exact"));
        WWWCurl* huge = Start(server.Url("/liar"));
        REQUIRE CHECK(WaitDone(*small) && WaitDone(*huge));
        CHECK_EQUAL(1000u, small->GetSize());
        CHECK_EQUAL(1000u, small->GetCapacity());
        REQUIRE CHECK(huge->GetError() != nullptr);
        CHECK_EQUAL("Response body of 1000000000000000 bytes is over the download limit of 268435456 bytes",
                    std::string(huge->GetError()));
        CHECK_EQUAL(0u, huge->GetCapacity());
        small->Release();
        huge->Release();
    }

    // Codings the download did not ask for, however the server spells them,
    // and length fields of any case: read as the server meant them, and
    // refused from the header. An asked-for encoding is decoded past the
    // encoded length it announces.
    TEST(UnaskedCodingsFoldedFieldsAndLowerCaseLengths_AreRefusedFromTheHeader)
    {
        LocalHttpServer server;
        const LocalHttpServer::Response bomb = LocalHttpServer::TransferCodedGzip(std::string(64u << 20, '\0'));
        LocalHttpServer::Response folded = LocalHttpServer::Gzipped("hello");
        folded.headers = {{"Content-Encoding", "identity\r\n gzip"}};
        LocalHttpServer::Response lowerCase;
        lowerCase.contentLengthName = "content-length";
        lowerCase.generatedBodySize = 300ull << 20;
        const std::string large(100000, 'a');
        WWW::Headers asking;
        asking["Accept-Encoding"] = "gzip";
        struct Case
        {
            const char* path;
            LocalHttpServer::Response response;
            WWW::Headers headers;
            const char* error; // null: read
            std::string body;
        };
        const Case cases[] = {
            {"/bomb", bomb, WWW::Headers(),
             "The response is in the transfer coding \"gzip\", which the request did not ask for", ""},
            {"/folded", folded, asking,
             "The response is in the content encoding \"identity gzip\", which the request did not ask for", ""},
            {"/lower", lowerCase, WWW::Headers(),
             "Response body of 314572800 bytes is over the download limit of 268435456 bytes", ""},
            {"/asked", LocalHttpServer::Gzipped(large), asking, nullptr, large},
        };
        ExpectLogMessageTriggeredByTest(LogType_Error, "over its limit of 268435456 bytes");
        for (const Case& c : cases)
        {
            server.SetResponse(c.path, c.response);
            WWWCurl* download = Start(server.Url(c.path), nullptr, -1, c.headers);
            REQUIRE CHECK(WaitDone(*download));
            const std::string error = download->GetError() != nullptr ? download->GetError() : "";
            if (c.error != nullptr)
                printf("%s: %zu bytes received, %zu reserved: %s\n", c.path, download->GetSize(),
                       download->GetCapacity(), error.c_str());
            CHECK_EQUAL(c.error != nullptr ? c.error : "", error);
            CHECK(Body(*download) == c.body);
            if (c.error != nullptr)
                CHECK_EQUAL(0u, download->GetCapacity());
            download->Release();
        }
    }

    // The header parser the web requests share: trailers under one cap with
    // the headers, names without blanks, lengths of digits alone (refused
    // before a byte of the body), chunk errors and long lines told as such;
    // each with a line naming the URL and the field.
    TEST(HeaderAndTrailerFaults_StopTheDownloadWithALineNamingTheField)
    {
        LocalHttpServer server;
        auto lying = [](const char* length) {
            LocalHttpServer::Response response;
            response.generatedBodySize = 300ull << 20;
            response.contentLengthOverride = length;
            return response;
        };
        LocalHttpServer::Response flood;
        flood.body = "abcde";
        flood.chunked = true;
        flood.generatedTrailerLines = 2000000;
        LocalHttpServer::Response bigTrailer = flood;
        bigTrailer.generatedTrailerLines = 0;
        bigTrailer.trailers = "X-Big: " + std::string(250000, 'a') + "\r\n";
        LocalHttpServer::Response bigHeader;
        bigHeader.body = "abc";
        bigHeader.headers = {{"X-Big", std::string(250000, 'a')}};
        struct Case
        {
            const char* path;
            LocalHttpServer::Response response;
            const char* error;
        };
        const Case cases[] = {
            {"/flood", flood, "the reply's header and trailer lines pass the limit of 1000 lines and 262144 bytes"},
            {"/big-trailer", bigTrailer, "a trailer line of the reply is longer than the 4095 bytes libcurl takes"},
            {"/big-header", bigHeader, "a header line of the reply is longer than the 102399 bytes libcurl takes"},
            {"/plus", lying("+1073741824"),
             "the reply's header field \"Content-Length\" is not a length of digits alone within 64 bits: "
             "\"+1073741824\""},
            {"/split", lying("1 073741824"),
             "the reply's header field \"Content-Length\" is not a length of digits alone within 64 bits: "
             "\"1 073741824\""},
            {"/blank", LocalHttpServer::Framed({"Transfer-Encoding ", "gzip, chunked"}, "5\r\nhello\r\n0\r\n\r\n"),
             "the reply's header field \"Transfer-Encoding \" has a blank in its name or before its colon"},
            {"/chunk", LocalHttpServer::Framed({"Transfer-Encoding", "chunked"}, "zz\r\nhello\r\n0\r\n\r\n"),
             "the reply's chunked body has a malformed chunk size (Illegal or missing hexadecimal sequence in "
             "chunked-encoding)"},
        };
        for (const Case& c : cases)
        {
            server.SetResponse(c.path, c.response);
            logtest::LogCapture log;
            WWWCurl* download = Start(server.Url(c.path));
            REQUIRE CHECK(WaitDone(*download));
            const std::string error = download->GetError() != nullptr ? download->GetError() : "";
            const std::string line = "Download of " + server.Url(c.path) + " stopped: " + c.error;
            const std::string refused = std::string("The response was refused: ") + c.error;
            const bool named = error.compare(0, refused.size(), refused) == 0 &&
                               log.Text().find(line) != std::string::npos;
            if (!named)
                printf("%s: %zu bytes received, %zu reserved: %s\n", c.path, download->GetSize(),
                       download->GetCapacity(), error.c_str());
            CHECK(named);
            CHECK(download->GetCapacity() < (1u << 20));
            CHECK(Body(*download).find("hello") == std::string::npos);
            download->Release();
        }
    }

    // The replies the web requests' suite serves too: each refusal names the
    // true limit or cause, and a sound neighbour of each is read.
    TEST(MalformedReplies_AreRefusedNamingTheirCause)
    {
        LocalHttpServer server;
        for (const webtest::MalformedReply& c : webtest::MalformedReplies())
        {
            server.SetResponse(c.path, c.response);
            logtest::LogCapture log;
            WWWCurl* download = Start(server.Url(c.path));
            REQUIRE CHECK(WaitDone(*download));
            const std::string error = download->GetError() != nullptr ? download->GetError() : "";
            const std::string expected = c.cause != nullptr ? std::string("The response was refused: ") + c.cause : "";
            const std::string line = c.cause != nullptr ? "Download of " + server.Url(c.path) + " stopped: " + c.cause : "";
            if (error != expected || log.Text().find(line) == std::string::npos)
                printf("%s: %s; log: %s\n", c.path, error.c_str(), log.Text().c_str());
            CHECK_EQUAL(expected, error);
            CHECK(c.cause == nullptr || log.Text().find(line) != std::string::npos);
            if (c.cause == nullptr)
                CHECK_EQUAL(c.body, Body(*download));
            download->Release();
        }
    }

    // One byte, then ten seconds of silence (far past the half second's
    // timer on any machine, and short of the 30 s a download waits by
    // default): only the idle limit ends the download with its error.
    TEST(IdleTimeout_FailsAServerThatFallsSilent)
    {
        ScopedTransferLimits limits(0.5, 0);
        LocalHttpServer server;
        LocalHttpServer::Response silent;
        silent.body = "01";
        silent.trickleChunk = 1;
        silent.trickleDelayMs = 10000;
        server.SetResponse("/slow", silent);
        WWW* download = Start(server.Url("/slow"));
        REQUIRE CHECK(WaitDone(*download));
        REQUIRE CHECK(download->GetError() != nullptr);
        CHECK_EQUAL("Download timed out: no data for 0.5 seconds", std::string(download->GetError()));
        CHECK(download->GetSize() <= 2u);
        download->Release();
    }

    // 256 MB against a 16 MB limit, unannounced and past a small length:
    // each stops at its limit and the process keeps no more than that.
    TEST(BodyOverItsLimit_FailsAndBuffersNothingPastIt)
    {
        const std::uint64_t megabyte = 1024 * 1024;
        ScopedTransferLimits limits(0.0, 16 * megabyte);
        LocalHttpServer server;
        struct Case
        {
            const char* path;
            const char* contentLength;
            std::uint64_t limit;
        };
        const Case cases[] = {
            {"/unannounced", "", 16 * megabyte},
            {"/past-its-length", "1048576", megabyte},
        };
        for (const Case& c : cases)
        {
            LocalHttpServer::Response huge;
            huge.generatedBodySize = 256 * megabyte;
            huge.chunked = true;
            huge.contentLengthOverride = c.contentLength;
            server.SetResponse(c.path, huge);
            ExpectLogMessageTriggeredByTest(LogType_Error, "over its limit of");
            const std::uint64_t before = ResidentBytesOfLiveMemory();
            WWW* download = Start(server.Url(c.path));
            REQUIRE CHECK(WaitDone(*download));
            const std::uint64_t after = ResidentBytesOfLiveMemory();
            REQUIRE CHECK(download->GetError() != nullptr);
            CHECK(std::string(download->GetError()).find("over the download limit of " + std::to_string(c.limit)) !=
                  std::string::npos);
            CHECK(download->GetSize() <= c.limit);
            // The body grew by doubling up to the limit: the blocks it left
            // behind were touched once.
            CHECK(after < before + 20 * megabyte + SanitizerShadowOf(2 * c.limit));
            download->Release();
        }
    }

    TEST(RelativeRedirect_ReachesItsTarget)
    {
        LocalHttpServer server;
        server.SetResponse("/dir/old", LocalHttpServer::Redirect(302, "../new"));
        LocalHttpServer::Response fresh;
        fresh.body = "fresh";
        server.SetResponse("/new", fresh);
        WWW* download = Start(server.Url("/dir/old"));
        REQUIRE CHECK(WaitDone(*download));
        CHECK(download->GetError() == nullptr);
        CHECK_EQUAL("fresh", Body(*download));
        download->Release();
    }

    TEST(Post_SendsTheBodyTheVersionAndTheCallersHeaders)
    {
        LocalHttpServer server;
        server.SetResponse("/form", LocalHttpServer::Response());
        WWW::Headers headers;
        headers["X-Caller"] = "yes";
        headers["X-Norvo-Version"] = "spoofed";
        WWW* download = Start(server.Url("/form"), "a=1&b=2", 7, headers);
        REQUIRE CHECK(WaitDone(*download));
        REQUIRE CHECK_EQUAL(1u, server.GetRequestCount());
        const LocalHttpServer::RecordedRequest sent = server.GetRequests()[0];
        CHECK_EQUAL("POST", sent.method);
        CHECK_EQUAL("a=1&b=2", sent.body);
        CHECK_EQUAL("yes", sent.Header("X-Caller"));
        CHECK_EQUAL(kNorvoVersion, sent.Header("X-Norvo-Version"));
        CHECK_EQUAL("7", sent.Header("Content-Length"));
        CHECK(!sent.HasHeader("Expect"));
        download->Release();
    }

    TEST(ProxyVariable_IsAnnouncedAndCarriesTheRequest)
    {
        LocalHttpServer proxy;
        LocalHttpServer::Response relayed;
        relayed.body = "via proxy";
        proxy.SetResponse("/through", relayed);
        ScopedEnvironment environment("NORVO_PROXYSERVER", proxy.Url(""));
        logtest::LogCapture capture;
        WWW* download = Start("http://norvo-proxy-test.invalid/through");
        REQUIRE CHECK(WaitDone(*download));
        CHECK_EQUAL("via proxy", Body(*download));
        REQUIRE CHECK_EQUAL(1u, proxy.GetRequestCount());
        CHECK_EQUAL("http://norvo-proxy-test.invalid/through", proxy.GetRequests()[0].target);
        bool announced = false;
        const std::string expected =
            "Setting up proxyserver from NORVO_PROXYSERVER environment variable. Setting to: " + proxy.Url("");
        for (const logtest::CapturedLine& line : capture.Lines())
            announced = announced || line.text.find(expected) != std::string::npos;
        CHECK(announced);
        download->Release();
    }

    // Callers that hold the base interface (streamed clips, movies) read
    // the body as it arrives, and the lock they take is the one the
    // download thread grows the body under.
    TEST(PartialDataThroughTheBase_GrowsWhileTheServerStillSends_UnderTheDownloadThreadsLock)
    {
        LocalHttpServer server;
        LocalHttpServer::Response halves;
        halves.body = std::string(40000, 'a') + std::string(40000, 'b');
        // Unannounced, so the block grows as the body comes.
        halves.chunked = true;
        halves.trickleChunk = 4000;
        halves.holdBodyAfter = 40000;
        server.SetResponse("/halves", halves);
        WWW* download = Start(server.Url("/halves"));
        size_t arrived = 0;
        testwait::Until([&] {
            download->LockPartialData();
            arrived = download->GetPartialSize();
            download->UnlockPartialData();
            return arrived >= 40000;
        });
        REQUIRE CHECK_EQUAL(40000u, arrived);
        CHECK(!download->IsDone());
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, "has not completed the download yet");
            CHECK(!download->HasDownloadedOrMayBlock());
        }

        download->LockPartialData();
        const std::uint8_t* block = download->GetPartialData();
        REQUIRE CHECK(block != nullptr);
        CHECK_EQUAL(std::string(40000, 'a'), std::string(reinterpret_cast<const char*>(block), 40000));
        // Held, the rest cannot move the block: the download cannot end.
        server.ReleaseHeld();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        CHECK(!download->IsDone());
        CHECK(download->GetPartialData() == block);
        download->UnlockPartialData();

        REQUIRE CHECK(WaitDone(*download));
        CHECK(download->HasDownloadedOrMayBlock());
        download->LockPartialData();
        CHECK_EQUAL(80000u, download->GetPartialSize());
        CHECK_EQUAL(halves.body, std::string(reinterpret_cast<const char*>(download->GetPartialData()), 80000));
        download->UnlockPartialData();
        download->Release();
    }

    TEST(CancelOfAFinishedDownload_OnlySetsTheError)
    {
        LocalHttpServer server;
        LocalHttpServer::Response done;
        done.body = "kept";
        server.SetResponse("/done", done);
        WWW* download = Start(server.Url("/done"));
        REQUIRE CHECK(WaitDone(*download));
        download->Cancel();
        CHECK_EQUAL("WWW request was cancelled", download->GetError());
        CHECK_EQUAL("kept", Body(*download));
        download->Release();
    }

    TEST(DecodeEscapedURL_ReadsHexPairs)
    {
        const char* table[][2] = {{"a%20b", "a b"}, {"%41%42", "AB"}, {"end%4", "end4"}, {"x%", "x"}};
        for (const auto& row : table)
            CHECK_EQUAL(row[1], WWWCurl::DecodeEscapedURL(row[0]));
        const std::string noDigits = WWWCurl::DecodeEscapedURL("%zz!");
        CHECK_EQUAL(2u, noDigits.size());
        CHECK_EQUAL('\0', noDigits[0]);
    }
}
