/*
 * Runs script methods by name and compares the text they answer with fixed strings. The fixture
 * gives a local server one canned response per path before a test body starts, so scripts can
 * request them at once. Downloads advance as the test runs frames: a start call comes first, then
 * frames until nothing is pending, and only then is the collected report taken. The server's own
 * record of requests checks the upload from the other side.
 */
#include "PlatformDependent/OSX/StartupProbe/ScriptRowsFixture.h"
#include "Runtime/Graphics/testing/ImageFixtureBuilder.h"
#include "Runtime/WebRequest/testing/LocalHttpServer.h"
#include <UnitTest++/UnitTest++.h>
#include <chrono>
#include <string>

// The web rows a game's leaderboard, news and content downloads call,
// through the player's frames against a local server.
namespace PlayerScriptRowsWebTestsDetail
{
    std::string Png2x2()
    {
        PngFixture png;
        png.width = 2;
        png.height = 2;
        // Three bytes a pixel: 2 * 2 * 3 = 12 bytes, every one 200.
        png.rows.assign(2 * 2 * 3, 200);
        const std::vector<uint8_t> bytes = BuildPng(png);
        // Built from the iterator range because PNG data holds zero bytes, at which a C-string
        // constructor would stop.
        return std::string(bytes.begin(), bytes.end());
    }

    struct WebRowsFixture : startupprobe::ScriptRowsFixture
    {
        WebRowsFixture() : ScriptRowsFixture("Web"), server(LocalHttpServer::kHttp, 60.0)
        {
            LocalHttpServer::Response headers;
            headers.headers = {{"X-Rows", "one"}, {"X-Other", "two"}};
            headers.body = "hello";
            server.SetResponse("/headers", headers);
            LocalHttpServer::Response moved;
            moved.status = 302;
            moved.reason = "Found";
            // X-Rows differs from the "one" of /headers, so a report that kept the redirect's
            // value would fail the www-redirected row.
            moved.headers = {{"Location", "/headers"}, {"X-Rows", "from the redirect"}};
            server.SetResponse("/moved", moved);
            LocalHttpServer::Response image;
            image.body = Png2x2();
            server.SetResponse("/image.png", image);
            LocalHttpServer::Response stream;
            // The request-script row expects this same number as its bytes and its length; change
            // them together.
            stream.generatedBodySize = 20000;
            server.SetResponse("/stream", stream);
            LocalHttpServer::Response upload;
            upload.body = "got";
            server.SetResponse("/upload", upload);
            LocalHttpServer::Response held;
            held.held = true;
            server.SetResponse("/held", held);
        }

        // The player's frames until every download has reported, within a
        // bound no machine needs.
        bool PlayUntilReported()
        {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            // Asked before the first frame, so with nothing pending no frame runs. Any answer
            // other than the text "0" keeps the loop going until the deadline.
            while (Call("Pending") != "0")
            {
                if (std::chrono::steady_clock::now() > giveUp)
                    return false;
                RunFrames(1);
            }
            return true;
        }

        // As a member of the derived fixture, it is destroyed before the ScriptRowsFixture base.
        LocalHttpServer server;
    };
}

SUITE(PlayerScriptRowsWebTests)
{
    using namespace PlayerScriptRowsWebTestsDetail;

    TEST_FIXTURE(WebRowsFixture, Downloads_HeadersHandlersAndUploads)
    {
        REQUIRE CHECK(scripts != nullptr);
        // Seven matches the rows of the report below: four request- and three www-.
        REQUIRE CHECK_EQUAL("started 7", Call("Start", server.Url("").c_str()));
        REQUIRE CHECK(PlayUntilReported());
        // Header names of a download upper case, of a request as sent; a
        // redirect's own headers are not the download's.
        CHECK_EQUAL("request-headers:x-rows=one,X-Other=two code:200 text:hello data:5 | "
                    "request-script:bytes:20000 within the buffer:True chunks>1:True length:20000 | "
                    "request-texture:2x2 readable:True data:True | "
                    "request-upload:sent:12 progress:1.000 type:application/json answer:got | "
                    "www-headers:X-ROWS=one,X-OTHER=two,LOCATION=- body:hello | "
                    "www-image:url:True progress:1.000 upload:1.000 size:True priority:High loaded:2x2 | "
                    "www-redirected:X-ROWS=one,X-OTHER=two,LOCATION=- body:hello",
                    Call("Take"));
        REQUIRE CHECK_EQUAL("started", Call("StartHeld", server.Url("").c_str()));
        RunFrames(2);
        CHECK_EQUAL("done before:False", Call("Abandon"));
        RunFrames(2);
        CHECK_EQUAL("completed:True", Call("ScriptHandlerCompleted"));
        bool sentUpload = false;
        // The last /upload request decides, and none leaves the flag false. The body is 12 bytes,
        // the sent:12 of the report.
        for (const LocalHttpServer::RecordedRequest& request : server.GetRequests())
            if (request.target == "/upload")
                sentUpload = request.body == "{\"score\":42}" && request.Header("Content-Type") == "application/json";
        CHECK(sentUpload);
    }

    // Runs no frames: the answer comes straight from the one call.
    TEST_FIXTURE(WebRowsFixture, Handlers_BeforeTheyAreSent)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("6 rows", Call("UploadRows"));
    }
}
