// The web request calls from script: their checks, messages and results
// against the local test server.
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Graphics/testing/ImageFixtureBuilder.h"
#include "Runtime/Graphics/TextureTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/WebRequest/Bindings/WebRequestBindings.h"
#include "Runtime/WebRequest/Tests/WebRequestLiveFixture.h"
#include "Runtime/WebRequest/testing/ScopedTransferLimits.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <cstdlib>
#include <string>

using namespace runtimebindingstest;

namespace
{
    // Runs one scenario of the script class WebRequestBindingProbe and gives back the text it
    // produced. A script exception arrives as its type name, a colon and its message, so the tests
    // compare refusals and ordinary results alike as plain strings.
    template <class... Adders>
    std::string Web(const char* scenario, Adders... adders)
    {
        return ProbeOf("WebRequestBindingProbe", scenario, adders...);
    }

    // Makes a script array of one-byte elements. An empty string gives an array of length zero,
    // not null; the tests pass Obj(nullptr) for null, and the raw upload handler treats the two
    // differently.
    MonoObject* Bytes(const std::string& bytes)
    {
        MonoArray* array = scripting_array_new(mono_get_byte_class(), 1, uint32_t(bytes.size()));
        // An empty array has no element 0 whose address could be taken, so the copy is skipped.
        if (!bytes.empty())
            std::memcpy(scripting_array_element_ptr(array, 0, 1), bytes.data(), bytes.size());
        return reinterpret_cast<MonoObject*>(array);
    }

    // Lowers the longest script array or string, so that a refusal meets an
    // answer of a few bytes instead of gigabytes.
    struct ScopedScriptingMaxLength
    {
        // The setter hands back the limit it replaces, and the destructor puts that one back.
        // Nested scopes therefore unwind correctly, and a check that leaves the scope early cannot
        // leak the small limit into later tests.
        explicit ScopedScriptingMaxLength(size_t length) : previous(scripting_set_max_length(length)) {}
        ~ScopedScriptingMaxLength() { scripting_set_max_length(previous); }
        size_t previous;
    };

    // Sets up the internal calls and the manager for one test. A test's own locals, such as its
    // LocalHttpServer, are destroyed before this fixture is, so tests that transfer data wait for
    // the jobs themselves while the server is still there.
    struct WebRequestBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        WebRequestBindingsFixture()
        {
            ExportUploadHandlerBindings();
            ExportDownloadHandlerBindings();
            ExportWebRequestBindings();
            NorvoWebRequestManager::Initialize();
        }
        ~WebRequestBindingsFixture() override
        {
            // Waiting comes first, so that Cleanup does not take the manager away beneath a
            // transfer that is still running.
            WebRequestLiveFixture::WaitForJobs();
            NorvoWebRequestManager::Cleanup();
        }
    };
}

SUITE(WebRequestBindingsTests)
{
    TEST_FIXTURE(WebRequestBindingsFixture, NewRequest_ReadsItsDefaults)
    {
        // One string pins all the printed defaults together, so a change to one of them, or to the
        // order in which the probe prints them, fails here.
        CHECK_EQUAL("GET 32 True True True -1 -100 -100 null", Web("Fresh"));
    }

    TEST_FIXTURE(WebRequestBindingsFixture, Setters_CheckLimitsAndHeaders)
    {
        struct Case
        {
            int limit;
            const char* seen;
        };
        // Both sides of the upper bound: 128 is the last value accepted and 129 the first refused.
        // Zero is a valid limit and reads back as 0, not as some default.
        const Case limits[] = {
            {128, "128"},
            {129, "System.ArgumentException: Cannot set a redirect limit higher than 128 redirects"},
            {0, "0"},
        };
        for (const Case& c : limits)
            CHECK_EQUAL(c.seen, Web("RedirectLimit", Int(c.limit)));

        // Each row holds a name, a value and the expected text. The refusals cover a reserved
        // name, a space in the name and a line break in the value. The last row reuses the name
        // X-Fine from the row before it, which shows that the value alone caused that refusal.
        const char* headers[][3] = {
            {"Host", "example", "System.InvalidOperationException: Cannot override system-specified headers"},
            {"Bad Name", "v", "System.InvalidOperationException: Header name contains invalid characters"},
            {"X-Fine", "bad\nvalue", "System.InvalidOperationException: Header value contains invalid characters"},
            {"X-Fine", "good", "good"},
        };
        for (const auto& row : headers)
            CHECK_EQUAL(row[2], Web("SetHeader", Str(row[0]), Str(row[1])));
    }

    TEST_FIXTURE(WebRequestBindingsFixture, RawUploadHandler_RefusesAnEmptyArrayAndCopiesTheRest)
    {
        CHECK_EQUAL("System.ArgumentException: Cannot create a data handler without payload data",
                    Web("RawHandler", Obj(Bytes(""))));
        // The leading number follows the payload: 3 for "abc", 0 for null. Null is accepted and
        // gives a handler without data, while an array of length zero is refused above.
        CHECK_EQUAL("3 text/plain 0", Web("RawHandler", Obj(Bytes("abc"))));
        CHECK_EQUAL("0 text/plain 100", Web("RawHandler", Obj(nullptr)));
    }

    TEST_FIXTURE(WebRequestBindingsFixture, DestroyedObjects_RaiseTheirMessages)
    {
        // A property of the request and the act of sending must both meet the same destroyed
        // check, so all three members expect one message. A destroyed download handler names its
        // own class instead.
        const char* members[] = {"url", "send", "method"};
        for (const char* member : members)
            CHECK_EQUAL("System.NullReferenceException: NorvoWebRequest has already been destroyed",
                        Web("Destroyed", Str(member)));
        CHECK_EQUAL("System.NullReferenceException: DownloadHandler has already been destroyed", Web("DestroyedHandler"));
    }

    TEST_FIXTURE(WebRequestBindingsFixture, SentRequest_RefusesChanges_AndReportsItsResponse)
    {
        LocalHttpServer server;
        LocalHttpServer::Response answer;
        answer.body = "answered";
        answer.headers.emplace_back("X-Answer", "42");
        // Held until the in-flight checks are done: a loopback answer can
        // otherwise land before the script reads the request back.
        answer.held = true;
        server.SetResponse("/q", answer);
        // Read while the answer is held, so the request is under way but has no response yet. The
        // same probe text would be unpredictable if the server could answer at once.
        CHECK_EQUAL("False -1", Web("Start", Str(server.Url("/q").c_str()), Str("POST"), Obj(Bytes("body"))));
        // Each row pairs a change the probe attempts with the message that must follow the
        // exception type. The whole table has to run before ReleaseHeld, because it checks a
        // request in flight rather than a finished one.
        const char* changes[][2] = {
            {"url", "NorvoWebRequest has already been sent and its URL cannot be altered"},
            {"method", "NorvoWebRequest has already been sent and its request method can no longer be altered"},
            {"header", "NorvoWebRequest has already been sent and its request headers cannot be altered"},
            {"limit", "NorvoWebRequest has already been sent and its redirect limit cannot be altered"},
            {"chunked",
             "NorvoWebRequest has already been sent and its chunked transfer encoding setting cannot be altered"},
            {"timeout", "NorvoWebRequest has already been sent and its time-out cannot be altered"},
            {"continue", "NorvoWebRequest has already been sent and its 100-Continue setting cannot be altered"},
            {"upload", "NorvoWebRequest has already been sent; cannot modify the upload handler"},
            {"download", "NorvoWebRequest has already been sent; cannot modify the download handler"},
            {"send", "NorvoWebRequest has already been sent; cannot begin sending the request again"},
        };
        for (const auto& change : changes)
            CHECK_EQUAL(std::string("System.InvalidOperationException: ") + change[1], Web("AfterSend", Str(change[0])));
        // The transfer cannot complete while its answer is held, so the release must come before
        // the wait.
        server.ReleaseHeld();
        CHECK(WebRequestLiveFixture::WaitForJobs());
        // Here 200 is the status, "answered" the body, 8 its length and 42 the X-Answer header.
        // The third flag tells failure: it is False here and True in the tests whose request
        // fails, where the error text replaces null.
        CHECK_EQUAL("True True False 200 null answered 8 42", Web("Result"));
        // REQUIRE ends the test when the count is wrong, which protects the index 0 below. One
        // request carrying "body" also shows that the refused changes neither sent it again nor
        // replaced its upload.
        REQUIRE CHECK_EQUAL(1u, server.GetRequestCount());
        CHECK_EQUAL("body", server.GetRequests()[0].body);
        CHECK_EQUAL("done", Web("Finish"));
    }

    // A body longer than a script array or string holds is refused with a
    // clear exception, never handed over cut to its low 32 bits; one that
    // fits exactly comes whole.
    TEST_FIXTURE(WebRequestBindingsFixture, ReceivedData_LongerThanAScriptArrayHolds_IsRefusedNotCut)
    {
        LocalHttpServer server;
        LocalHttpServer::Response answer;
        answer.body = "answered";
        server.SetResponse("/long", answer);
        CHECK_EQUAL("False -1", Web("Start", Str(server.Url("/long").c_str()), Str("GET"), Obj(nullptr)));
        REQUIRE CHECK(WebRequestLiveFixture::WaitForJobs());
        struct Case
        {
            size_t limit;
            const char* expected;
        };
        // The body is 8 bytes long. A limit of 8 lets it through whole, and 7 refuses it. The
        // three parts between the bars are the downloaded text, the downloaded data and the upload
        // data, each checked on its own, so one refusal does not hide the others.
        const Case cases[] = {
            {8, "answered | 8 | 8"},
            {7, "System.InvalidOperationException: The downloaded text holds 8 bytes, more than a script array or string can hold (7) | "
                "System.InvalidOperationException: The downloaded data holds 8 bytes, more than a script array or string can hold (7) | "
                "System.InvalidOperationException: The upload data holds 8 bytes, more than a script array or string can hold (7)"},
        };
        for (const Case& c : cases)
        {
            // The transfer is already over, so both passes read the same received bytes and only
            // the limit differs. It ends with each pass, and Finish runs under the usual one.
            ScopedScriptingMaxLength limit(c.limit);
            CHECK_EQUAL(c.expected, Web("Received"));
        }
        CHECK_EQUAL("done", Web("Finish"));
    }

    // A long poll: the server stays silent past the player's silence limit
    // (shortened here to keep the test short); the request whose script set
    // a time-out waits for the answer, the one without fails.
    TEST_FIXTURE(WebRequestBindingsFixture, Timeout_SetByTheScript_LetsItsRequestStaySilentThatLong)
    {
        // The numbers are chosen to separate the two limits: the answer comes after 2500 ms, past
        // the player's 1.0 second and well within the script's time-out of 10. Only the script's
        // value can let the first request succeed.
        ScopedTransferLimits playerLimit(1.0, 0);
        LocalHttpServer server;
        LocalHttpServer::Response poll;
        poll.body = "news";
        poll.answerDelayMs = 2500;
        server.SetResponse("/poll", poll);
        const std::string url = server.Url("/poll");
        CHECK_EQUAL("10", Web("StartWithTimeout", Str(url.c_str()), Int(10)));
        CHECK(WebRequestLiveFixture::WaitForJobs());
        CHECK_EQUAL("True True False 200 null news 4 ", Web("Result"));
        CHECK_EQUAL("done", Web("Finish"));

        // Zero means that the script set no time-out, so the player's limit applies again. The
        // same URL now fails before its answer arrives, with status 0, no text and a length of 0.
        CHECK_EQUAL("0", Web("StartWithTimeout", Str(url.c_str()), Int(0)));
        CHECK(WebRequestLiveFixture::WaitForJobs());
        CHECK_EQUAL("True True True 0 Request timeout  0 ", Web("Result"));
        CHECK_EQUAL("done", Web("Finish"));
        CHECK_EQUAL("System.ArgumentException: Cannot set a negative time-out",
                    Web("StartWithTimeout", Str(url.c_str()), Int(-1)));
        CHECK_EQUAL("done", Web("Finish"));
    }

    TEST_FIXTURE(WebRequestBindingsFixture, FailedRequest_ReportsTheErrorText)
    {
        LocalHttpServer server;
        LocalHttpServer::Response redirect = LocalHttpServer::Redirect(302, "");
        // Held so that the start is read back before the redirect can fail the request.
        redirect.held = true;
        server.SetResponse("/nowhere", redirect);
        CHECK_EQUAL("False -1", Web("Start", Str(server.Url("/nowhere").c_str()), Str("GET"), Obj(nullptr)));
        server.ReleaseHeld();
        CHECK(WebRequestLiveFixture::WaitForJobs());
        // The status stays 302 although the request failed: the server did answer, and it is the
        // redirect that could not be followed.
        CHECK_EQUAL("True True True 302 Encountered invalid redirect (missing Location header?)  0 ", Web("Result"));
        CHECK_EQUAL("done", Web("Finish"));
    }

    // The pump hands chunks of the preallocated buffer's length; a script
    // answering false stops the transfer with "Unable to write data".
    TEST_FIXTURE(WebRequestBindingsFixture, ScriptHandler_GetsChunksAndCanStopTheTransfer)
    {
        LocalHttpServer server;
        LocalHttpServer::Response ten;
        ten.body = "0123456789";
        server.SetResponse("/ten", ten);
        // A buffer of 3 bytes cuts the 10 byte body into 3, 3, 3 and 1. The last chunk is short,
        // since it carries only what is left.
        CHECK_EQUAL("started", Web("StartScripted", Str(server.Url("/ten").c_str()), Int(3), Bool(false)));
        CHECK(WebRequestLiveFixture::WaitForJobs());
        // Calls by hand the pump that the module installs in the player loop.
        NorvoWebRequestManager::InvokeScriptHandlers();
        CHECK_EQUAL("3,3,3,1,done 0 null 10", Web("ScriptedResult"));
        CHECK_EQUAL("done", Web("Finish"));

        // The body comes as 100 byte pieces, 20 ms apart, and the script's buffer of 1000 exceeds
        // all 600 bytes. What splits the body is therefore its arrival, not the buffer, which
        // leaves something to stop after the first chunk.
        LocalHttpServer::Response slow;
        slow.body = std::string(600, 's');
        slow.trickleChunk = 100;
        slow.trickleDelayMs = 20;
        server.SetResponse("/slow", slow);
        CHECK_EQUAL("started", Web("StartScripted", Str(server.Url("/slow").c_str()), Int(1000), Bool(true)));
        CHECK(WebRequestLiveFixture::WaitForJobs());
        // One chunk reaches the script, then the transfer stops. On a busy
        // machine curl may take several trickles in one read, so the chunk is
        // anything short of the whole body.
        const std::string stopped = Web("ScriptedResult");
        const std::string::size_type comma = stopped.find(',');
        // Without a comma, comma + 1 would wrap round to 0 and the comparison below would take the
        // whole text, so the test ends here instead.
        REQUIRE CHECK(comma != std::string::npos);
        const int firstChunk = std::atoi(stopped.substr(0, comma).c_str());
        CHECK(firstChunk > 0 && firstChunk < 600);
        // The refused chunk reached the script, so it counts as downloaded.
        CHECK_EQUAL(" 11 Unable to write data " + std::to_string(firstChunk), stopped.substr(comma + 1));
        CHECK_EQUAL("done", Web("Finish"));
    }

    // The device first: the texture goes before it does.
    struct TextureBindingsFixture : TextureDeviceScope, WebRequestBindingsFixture
    {
    };

    TEST_FIXTURE(TextureBindingsFixture, TextureHandler_RefusesBeforeCompletion_ThenGivesTheTexture)
    {
        PngFixture png;
        png.width = 3;
        png.height = 2;
        // Three bytes for each of the 3 x 2 pixels, 18 in all.
        png.rows.assign(3 * 2 * 3, 50);
        const std::vector<uint8_t> bytes = BuildPng(png);
        LocalHttpServer server;
        LocalHttpServer::Response image;
        image.body.assign(bytes.begin(), bytes.end());
        server.SetResponse("/image", image);
        LocalHttpServer::Response text;
        text.body = "no image";
        server.SetResponse("/text", text);

        // The flag true makes the probe ask for the texture right after starting, which must raise
        // an exception rather than give null.
        CHECK_EQUAL("System.InvalidOperationException: Texture has not yet finished downloading",
                    Web("StartTexture", Str(server.Url("/image").c_str()), Bool(true)));
        CHECK(WebRequestLiveFixture::WaitForJobs());
        // The byte count is that of the encoded PNG file, while 3x2 comes from the decoded
        // texture.
        CHECK_EQUAL("True " + std::to_string(bytes.size()) + " 3x2", Web("TextureResult"));
        CHECK_EQUAL("done", Web("Finish"));

        // The flag false leaves out the early read, so the start has no text worth checking.
        Web("StartTexture", Str(server.Url("/text").c_str()), Bool(false));
        CHECK(WebRequestLiveFixture::WaitForJobs());
        // The 8 bytes of "no image" arrive in full and the download counts as done, yet they
        // decode to nothing. The texture is then null, not an exception.
        CHECK_EQUAL("True 8 null", Web("TextureResult"));
        CHECK_EQUAL("done", Web("Finish"));
    }

    TEST_FIXTURE(WebRequestBindingsFixture, TextureAndBundleHandlers_RaiseTheirMessagesOnceDestroyed)
    {
        // Reading the texture and reading its raw data must name the derived class in the message,
        // not the plain DownloadHandler.
        CHECK_EQUAL("System.NullReferenceException: DownloadHandlerTexture has already been destroyed", Web("DestroyedHandlers", Str("texture")));
        CHECK_EQUAL("System.NullReferenceException: DownloadHandlerTexture has already been destroyed",
                    Web("DestroyedHandlers", Str("texture data")));
        CHECK_EQUAL("System.NullReferenceException: DownloadHandlerAssetBundle has already been destroyed",
                    Web("DestroyedHandlers", Str("bundle")));
        // Asking a live bundle handler too early raises nothing. This agrees with the native
        // GetAssetBundle, which returns null until the archive is ready.
        CHECK_EQUAL("null null False", Web("BundleBeforeTransfer"));
    }
}
