/*
 * Runs named scenarios of the UtilsProbe script class through ProbeOf and compares the text each
 * one answers with. Some tests swap the download transport for ScriptedDownload, whose state they
 * set through a shared record; others let the built-in transport read temporary files or talk to a
 * local HTTP server. Start leaves behind a download that later calls such as Bytes, State and
 * Destroy act on, so the order of calls inside a test matters.
 */
#include "Runtime/AssetBundles/WWW.h"
#include "Runtime/Misc/BuildInfo.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/WebRequest/testing/LocalHttpServer.h"
#include "Runtime/Testing/EventWait.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/appdomain.h>

#include <chrono>
#include <fstream>
#include <thread>

using namespace runtimebindingstest;
using scriptframetest::ScriptFrameFixture;

namespace
{
    const char* const kNotFinished = "You are trying to load data from a www stream which has not completed the download yet.\n"
                                     "You need to yield the download or wait until isDone returns true.";

    // A download whose state the test sets; records what it was made with.
    class ScriptedDownload : public WWW
    {
    public:
        // Kept outside the download so that a test can read what the request was made with, and
        // change its progress, without holding the download object itself.
        struct Record
        {
            std::string url;
            int postLength = 0;
            Headers headers;
            bool finished = false;
            std::string data;
        };
        // The constructor and the data, progress and URL overrides dereference this unchecked, so
        // it must be set before a ScriptedDownload is made and stay set until the last one is
        // gone.
        static Record* s_Record;

        ScriptedDownload(const char* url, int postLength, const Headers& headers) : WWW(Hash128(), 0)
        {
            s_Record->url = url;
            s_Record->postLength = postLength;
            s_Record->headers = headers;
        }

        // Points straight into the record's string, so the pointer holds only until the test
        // assigns new data. The length comes from GetSize, which lets the bytes contain a NUL.
        const std::uint8_t* GetData() override { return reinterpret_cast<const std::uint8_t*>(s_Record->data.data()); }
        size_t GetSize() override { return s_Record->data.size(); }
        void Cancel() override { SetError("WWW request was cancelled"); }
        float GetProgress() override { return s_Record->finished ? 1.0f : 0.5f; }
        const char* GetUrl() override { return s_Record->url.c_str(); }
        bool HasDownloadedOrMayBlock() override { return PlainDownloadMayBlock(s_Record->finished); }
        // Returns at once: only the test sets finished, so a wait here would never end.
        void BlockUntilDone() override {}
        bool IsDownloadingDone() override { return s_Record->finished; }

        // Has the signature the request factory hook expects. The post bytes, hash and last number
        // are dropped; only the URL, post length and headers reach the record.
        static WWW* Make(const char* url, const void*, int postLength, const Headers& headers, const Hash128&, std::uint32_t)
        {
            return new ScriptedDownload(url, postLength, headers);
        }
    };
    ScriptedDownload::Record* ScriptedDownload::s_Record = nullptr;

    std::string Utils(const char* scenario) { return ProbeOf("UtilsProbe", scenario); }
    template<class... Adders>
    std::string Utils(const char* scenario, Adders... adders)
    {
        return ProbeOf("UtilsProbe", scenario, adders...);
    }

    // An empty list gives a zero-length array rather than null, which is what the cases with {}
    // pass to StartRaw.
    MonoObject* StringArray(std::initializer_list<const char*> strings)
    {
        MonoArray* array = scripting_array_new(mono_get_string_class(), sizeof(MonoString*), uint32_t(strings.size()));
        uint32_t i = 0;
        for (const char* text : strings)
            Scripting::SetScriptingArrayStringElementImpl(array, i++, scripting_string_new(text));
        return reinterpret_cast<MonoObject*>(array);
    }

    // A zero-length array, which differs from passing null: null means no post data, while this
    // asks for a post without content.
    MonoObject* EmptyBytes() { return reinterpret_cast<MonoObject*>(scripting_array_new(mono_get_byte_class(), 1, 0)); }

    // Pairs come out in the container's own iteration order, and the expected texts rely on it.
    // The separator is added only once text is non-empty, so two pairs give "a=1;b=2" and no
    // headers give "".
    std::string Joined(const WWW::Headers& headers)
    {
        std::string text;
        for (const auto& header : headers)
            text += (text.empty() ? "" : ";") + header.first + "=" + header.second;
        return text;
    }

    struct ScriptedDownloadFixture : ScriptFrameFixture
    {
        ScriptedDownloadFixture() { ScriptedDownload::s_Record = &record; }
        ~ScriptedDownloadFixture() override
        {
            // Destroys the script's download while the record pointer is still set, because its
            // overrides read through that pointer. Clearing the pointer first would leave a live
            // download reading through null.
            Utils("Destroy");
            ScriptedDownload::s_Record = nullptr;
        }

        ScriptedDownload::Record record;
        // Declared after the record, so it is torn down first, while the record its downloads
        // write to still exists.
        ScopedHook<WWW::RequestFactory> scripted{gWWWRequestFactoryHook, &ScriptedDownload::Make};
    };
}

SUITE(UtilsBindingsTests)
{
    TEST_FIXTURE(ScriptFrameFixture, Hash128_ParseAndText)
    {
        struct Case
        {
            const char* text;
            const char* expected;
        };
        // Digits are read in pairs: in "abc" the pair ab is kept and the lone c is dropped, and in
        // "zz12" the unreadable pair becomes 00 while 12 keeps its place. Missing digits become
        // zeros, digits past the 32nd are ignored, and the text comes back in lower case.
        const Case cases[] = {
            {"0123456789ABCDEFfedcba9876543210", "0123456789abcdeffedcba9876543210"},
            {"", "00000000000000000000000000000000"},
            {"abc", "ab000000000000000000000000000000"},
            {"zz12", "00120000000000000000000000000000"},
            {"0123456789abcdef0123456789abcdef99", "0123456789abcdef0123456789abcdef"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, Utils("HashRoundTrip", Str(c.text)));
    }

    TEST_FIXTURE(ScriptedDownloadFixture, InitWWW_SendsWholeHeaderPairsAndTheVersionToHttp)
    {
        struct Case
        {
            const char* url;
            std::initializer_list<const char*> headers;
            std::string sent;
        };
        // A name without a value is dropped, so a,1,b sends only a=1, and a repeated name keeps
        // its last value. The version header is expected for http and https but not for file;
        // "htt" covers a URL shorter than the prefix being looked for.
        const Case cases[] = {
            {"file:///data", {"a", "1", "b"}, "a=1"},
            {"file:///data", {"a", "1", "a", "2"}, "a=2"},
            {"http://host/x", {"a", "1"}, std::string("X-Norvo-Version=") + kNorvoVersion + ";a=1"},
            {"https://host/x", {}, std::string("X-Norvo-Version=") + kNorvoVersion},
            {"htt", {}, ""},
        };
        for (const Case& c : cases)
        {
            CHECK_EQUAL("ok", Utils("StartRaw", Str(c.url), Obj(StringArray(c.headers))));
            CHECK_EQUAL(c.sent, Joined(record.headers));
            // No post data was given, and that arrives as -1 rather than 0, which keeps it
            // distinct from an empty post.
            CHECK_EQUAL(-1, record.postLength);
        }
    }

    TEST_FIXTURE(ScriptedDownloadFixture, DestroyedDownload_EveryAccessorRaisesTheDisposedMessage)
    {
        CHECK_EQUAL("ok", Utils("Start", Str("http://host/x"), Obj(nullptr), Obj(nullptr)));
        CHECK_EQUAL("ok", Utils("Destroy"));
        // The second Destroy must answer "ok" as well: destroying a download twice is allowed.
        CHECK_EQUAL("ok", Utils("Destroy"));
        const std::string disposed = "System.NullReferenceException: WWW class has already been disposed.";
        std::string expected;
        // Builds the message 15 times with "|" between, then the "|True" of the one entry that
        // does not raise. The count has to match the number of raising accessors the Accessors
        // scenario walks through.
        for (int i = 0; i < 15; ++i)
            expected += (i == 0 ? "" : "|") + disposed;
        expected += "|True";
        CHECK_EQUAL(expected, Utils("Accessors"));
    }

    TEST_FIXTURE(ScriptedDownloadFixture, UnfinishedDownload_GivesTheErrorImageAndEmptyBytes)
    {
        CHECK_EQUAL("ok", Utils("Start", Str("http://host/x"), Obj(nullptr), Obj(nullptr)));
        // Registered again before each of the three calls, since each of them is expected to log
        // the error once more.
        ExpectLogMessageTriggeredByTest(LogType_Error, kNotFinished);
        const std::string id = Utils("Texture");
        Texture2D* texture = dynamic_cast<Texture2D*>(Object::IDToPointer(std::atoi(id.c_str())));
        CHECK(texture != nullptr);
        // CHECK records a failure but lets the test go on, so the pointer needs its own guard
        // before it is used.
        if (texture != nullptr)
        {
            CHECK_EQUAL(8, texture->GetDataWidth());
            CHECK_EQUAL(8, texture->GetDataHeight());
            // The scenario hands back only an instance ID, so the test destroys the texture it
            // caused to be made.
            DestroySingleObject(texture);
        }
        ExpectLogMessageTriggeredByTest(LogType_Error, kNotFinished);
        CHECK_EQUAL("0", Utils("Bytes"));
        ExpectLogMessageTriggeredByTest(LogType_Error, kNotFinished);
        CHECK_EQUAL("0", Utils("Size"));

        record.finished = true;
        // The explicit length keeps the bytes after the NUL; built from the literal alone the
        // string would stop at "ab", and both answers below would be 2 instead of 4.
        record.data = std::string("ab\0c", 4);
        CHECK_EQUAL("4", Utils("Bytes"));
        CHECK_EQUAL("4", Utils("Size"));
        // State answers with the done flag, the error or "null", and the URL, separated by spaces.
        CHECK_EQUAL("True null http://host/x", Utils("State"));
    }

    TEST_FIXTURE(ScriptFrameFixture, BuiltInTransport_ReadsFilesAndRefusesEmptyPosts)
    {
        logtest::TemporaryFolder folder;
        const std::string path = folder / "page.txt";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the download opens the file.
        std::ofstream(path) << "hello";
        const std::string url = "file://" + path;

        CHECK_EQUAL("ok", Utils("Start", Str(url.c_str()), Obj(nullptr), Obj(nullptr)));
        CHECK_EQUAL("5", Utils("Bytes"));
        CHECK_EQUAL("True null " + url, Utils("State"));
        CHECK_EQUAL("hello", Utils("Fetch", Str(url.c_str())));

        // A failed download still answers its (empty) data without raising.
        const std::string missing = "file://" + (folder / "missing.txt");
        CHECK_EQUAL("ok", Utils("Start", Str(missing.c_str()), Obj(nullptr), Obj(nullptr)));
        CHECK_EQUAL("0", Utils("Bytes"));
        CHECK_EQUAL("True Cannot read " + missing + ": '" + (folder / "missing.txt") + "': No such file or directory " +
                        missing,
                    Utils("State"));

        // Schemes libcurl does not speak fail once the thread is done.
        CHECK_EQUAL("ok", Utils("Start", Str("nosuch://host/x"), Obj(nullptr), Obj(nullptr)));
        // State is read next without polling, so the test counts on this call to have waited for
        // the download to end.
        CHECK_EQUAL("0", Utils("Downloaded"));
        CHECK_EQUAL("True Protocol \"nosuch\" not supported or disabled in libcurl nosuch://host/x", Utils("State"));

        // An empty array, unlike the null in the calls above, counts as a post and is refused with
        // an error in the finished download; Start itself still answers "ok".
        CHECK_EQUAL("ok", Utils("Start", Str(url.c_str()), Obj(EmptyBytes()), Obj(nullptr)));
        CHECK_EQUAL("True Error when creating request. POST request with a zero-sized post buffer is not supported. " + url,
                    Utils("State"));
        // This fixture is not the one that destroys the download on the way out, so the test does
        // it.
        CHECK_EQUAL("ok", Utils("Destroy"));
    }

    // A followed redirect is judged by the answer the body came from: its
    // error and its headers, never the redirect's Location.
    TEST_FIXTURE(ScriptFrameFixture, BuiltInTransport_RedirectedDownload_TakesTheFinalAnswer)
    {
        LocalHttpServer server;
        LocalHttpServer::Response page;
        page.body = "page";
        server.SetResponse("/page", page);
        LocalHttpServer::Response missing;
        missing.status = 404;
        missing.reason = "Not Found";
        missing.body = "gone";
        server.SetResponse("/missing", missing);
        server.SetResponse("/to-page", LocalHttpServer::Redirect(302, server.Url("/page")));
        server.SetResponse("/to-missing", LocalHttpServer::Redirect(301, server.Url("/missing")));
        struct Case
        {
            const char* path;
            const char* error;
        };
        // The "\r" is the carriage return that ends an HTTP status line; it is expected to stay in
        // the error text.
        const Case cases[] = {
            {"/to-page", "null"}, {"/to-missing", "404 Not Found\r"}, {"/missing", "404 Not Found\r"}};
        for (const Case& c : cases)
        {
            const std::string url = server.Url(c.path);
            // REQUIRE ends the test on failure, so the polling below never runs on a download that
            // did not start.
            REQUIRE CHECK_EQUAL("ok", Utils("Start", Str(url.c_str()), Obj(nullptr), Obj(nullptr)));
            std::string state;
            // Each answer is stored in state, so the comparison below sees the last one polled.
            testwait::Until([&] { return (state = Utils("State")).compare(0, 4, "True") == 0; });
            // The URL stays the one that was asked for: /to-page reports itself and not /page,
            // even though the body came from there.
            CHECK_EQUAL("True " + std::string(c.error) + " " + url, state);
            const std::string headers = Utils("Headers");
            // Both final bodies are four bytes; the redirects' "moved" is five.
            CHECK(headers.find("CONTENT-LENGTH=4") != std::string::npos);
            CHECK(headers.find("LOCATION=") == std::string::npos);
        }
        CHECK_EQUAL("ok", Utils("Destroy"));
    }

    TEST_FIXTURE(ScriptFrameFixture, CachedDownload_RefusesItsData)
    {
        CachingManager& caching = GetCachingManager();
        // The setting belongs to the shared manager, so it is remembered here and put back at the
        // end for the tests that follow.
        const bool wasEnabled = caching.GetEnabled();
        // Off: the cached download makes a plain one, and no transport answers.
        caching.SetEnabled(false);
        CHECK_EQUAL("ok", Utils("StartCached", Str("http://host/level.bundle"), Str("01")));
        ExpectLogMessageTriggeredByTest(LogType_Error, "WWWCached data can only be accessed using the assetBundle property!");
        // The refusal gives null, unlike an unfinished plain download, which gives an empty array
        // and so answers "0".
        CHECK_EQUAL("null", Utils("Bytes"));
        ExpectLogMessageTriggeredByTest(LogType_Error, "WWWCached data can only be accessed using the assetBundle property!");
        CHECK_EQUAL("null", Utils("Texture"));
        CHECK_EQUAL("ok", Utils("Destroy"));
        caching.SetEnabled(wasEnabled);
    }

    TEST_FIXTURE(ScriptFrameFixture, LogWriterAndEventQueue)
    {
        // A null string must be accepted by the log writer without raising.
        CHECK_EQUAL("ok", Utils("Log", Str(nullptr)));
        CHECK_EQUAL("0", Utils("EventQueue"));
    }
}
