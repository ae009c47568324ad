/*
 * Drives the bundle and manifest calls from the script side: probe methods in a test game run a
 * scenario and answer a string, which each test compares with the expected text. One fixture fills
 * a bundle by hand to test names, types and lookups, and the other writes a real archive to test
 * loading by file, memory, download and cache. Asynchronous scenarios are started by one probe
 * call, moved on by stepping the preload manager, and read by a later call, so the order of calls
 * within a test matters. Expected log messages are announced before the call that causes them. The
 * offline cache test also starts this same program again as a second process.
 */
#include "Runtime/AssetBundles/AssetBundleCreationTestFixture.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/AssetBundles/AssetBundleTestSupport.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Misc/ApplicationInfo.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Misc/CachingTestFixture.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/PreloadManager/PreloadManagerFirstUseTestSupport.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/WebRequest/testing/LocalHttpServer.h"
#include "Runtime/Testing/EventWait.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/appdomain.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves the declaration of this variable to the program that uses it.
extern char** environ;

using namespace runtimebindingstest;

namespace
{
    // Being set at all is what turns a run of the cache test into the second start; its value is
    // the URL to fetch.
    const char* const kSecondStartVariable = "NORVO_BUNDLE_CACHE_SECOND_START";

    // The second start loads one small bundle from the disk; far longer
    // means it hangs.
    const int kSecondStartSeconds = 120;

    // This test host started again on the cache test alone, with the bundle's
    // address in kSecondStartVariable; its output goes to logPath. Answers
    // its exit code (-1 when it did not start or end; a start still running
    // after kSecondStartSeconds is killed and says so in output).
    int RunAgainAsSecondStart(const std::string& url, const std::string& logPath, std::string& output)
    {
        // readlink does not terminate what it writes. The buffer is zeroed and one byte is held
        // back, so the path ends in a zero even when it fills the rest.
        char self[PATH_MAX] = {};
        const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
        if (length <= 0)
            return -1;
        // The environment list below points into this string, so it has to live until posix_spawn
        // has been called.
        const std::string variable = std::string(kSecondStartVariable) + "=" + url;
        std::vector<char*> environment;
        // The child gets everything this process has, plus the one variable. No duplicate can
        // arise, because the test reaches this function only when the variable is not set here.
        for (char** entry = environ; *entry != nullptr; ++entry)
            environment.push_back(*entry);
        environment.push_back(const_cast<char*>(variable.c_str()));
        // Both the environment and the argument list must end in a null pointer, which is how
        // posix_spawn finds their ends.
        environment.push_back(nullptr);
        char run[] = "-runNativeTests";
        // This must be the exact name of the test that calls this function. If the test is
        // renamed, the text has to change with it, or the child runs something other than the
        // cache test.
        char test[] = "LoadFromCacheOrDownload_StoresTheBundle_AndANewStartLoadsItOffline";
        char* arguments[] = {self, run, test, nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The order of the two actions matters: descriptor 1 is opened on the log first, and then
        // 2 is made a copy of it. Reversed, errors would still go to the parent's stream.
        posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        // posix_spawn reports failure through its return value, an error number, with 0 for
        // success.
        const bool started = posix_spawn(&pid, self, &actions, nullptr, arguments, environment.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
        if (!started)
            return -1;
        int status = 0;
        bool ended = false;
        // The steady clock is used so that a change of the system time can neither shorten nor
        // lengthen the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kSecondStartSeconds);
        while (!ended && std::chrono::steady_clock::now() < deadline)
        {
            // With WNOHANG the call returns 0 while the child runs, its pid once it has ended, and
            // -1 on an error. Only 0 leads to another round, after a sleep of 0.05 s, so 120 s
            // allow at most about 2400 rounds.
            const pid_t waited = waitpid(pid, &status, WNOHANG);
            if (waited == pid)
                ended = true;
            else if (waited != 0)
                return -1;
            else
                Thread::Sleep(0.05);
        }
        if (!ended)
        {
            // The second, blocking waitpid collects the killed child so that it does not stay
            // behind as a zombie, and makes sure it has stopped writing before the log is read.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        // The log is read only after the child has gone, in the good case as well as after a kill,
        // so it holds all that was written.
        std::ifstream log(logPath);
        output.assign(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
        if (!ended)
        {
            output = "the second start did not end within " + std::to_string(kSecondStartSeconds) +
                     " s and was killed; its log " + logPath + ":\n" + output;
            return -1;
        }
        // An exit code exists only for a normal exit. A child ended by a signal, such as a crash,
        // gives -1 and therefore cannot pass for success.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Bundles(const char* scenario) { return ProbeOf("LoadingProbe", scenario); }
    // Passes the adders on unchanged; each one supplies an argument of the probe method, in the
    // order written.
    template<class... Adders>
    std::string Bundles(const char* scenario, Adders... adders)
    {
        return ProbeOf("LoadingProbe", scenario, adders...);
    }

    MonoObject* Wrapper(Object* object) { return Scripting::ScriptingWrapperFor(object); }

    // The game's bundle identifier, which names its cache and its saves' folder.
    class ScopedBundleIdentifier
    {
    public:
        // The old identifier is copied into m_Saved by the initializer, before the body replaces
        // it. The destructor puts it back, so later tests see the old one even when a test leaves
        // early.
        explicit ScopedBundleIdentifier(const char* identifier) : m_Saved(GetApplicationInfo()->GetBundleIdentifier())
        {
            GetApplicationInfo()->SetBundleIdentifier(identifier);
        }
        ~ScopedBundleIdentifier() { GetApplicationInfo()->SetBundleIdentifier(m_Saved.c_str()); }

    private:
        NorvoStr m_Saved;
    };

    // A bundle filled by hand with live assets: two textures' worth of
    // text assets and a model whose path holds a game object and its notes.
    struct HandMadeBundleFixture : scriptframetest::ScriptFrameFixture
    {
        // The first two entries share one path on purpose, with the game object ahead of its
        // notes. Tests rely on that order: an untyped load of the path must answer "ship", the
        // first of the two.
        HandMadeBundleFixture() : bundle(*NewTestObject<AssetBundle>(true))
        {
            bundletest::AddEntry(bundle, "models/ship.fbx", Make("ship").GetInstanceID());
            bundletest::AddEntry(bundle, "models/ship.fbx", Text("shipNotes")->GetInstanceID());
            bundletest::AddEntry(bundle, "textures/a.png", Text("a")->GetInstanceID());
            bundletest::AddEntry(bundle, "textures/b.png", Text("b")->GetInstanceID());
        }

        // The name is what the probes print for a loaded asset, so each test asset needs one of
        // its own to be told apart.
        TextAsset* Text(const char* name)
        {
            TextAsset* asset = NewTestObject<TextAsset>(true);
            asset->SetName(name);
            return asset;
        }

        AssetBundle& bundle;
    };

    // Bundles read from archives in the fixture's folder, with the test
    // game loaded.
    struct BundleFileFixture : bundletest::CreationFixture
    {
        // Members are built in the order of their declaration at the end of the struct, not in the
        // order of this list. The archive bytes must exist before WriteBytes stores them, and the
        // scripts folder before the scope that works with it.
        BundleFileFixture()
            : scripts(scriptmanagertest::kValidGameAssembly), scope(scriptmanagertest::StandardAssemblyNames()),
              bytes(bundletest::BundleArchive(bundletest::kLz4Chunks, "CAB-level", bundletest::BundleFileBytes("level"))),
              path(WriteBytes("level.bundle", bytes))
        {
            scope.Reload();
        }

        // Makes a new script array for each call, one byte per element, and copies the archive
        // into it. It is returned as a plain object because that is what Obj takes.
        MonoObject* ByteArray()
        {
            MonoArray* array = scripting_array_new(mono_get_byte_class(), 1, uint32_t(bytes.size()));
            std::memcpy(scripting_array_element_ptr(array, 0, 1), bytes.data(), bytes.size());
            return reinterpret_cast<MonoObject*>(array);
        }

        // The creation's own result message names both CRCs; the computed one
        // depends on the builder's bytes.
        void ExpectCrcMismatch()
        {
            // Only the fixed end of the message is given, together with the path of the fixture's
            // own file. The helper therefore suits loads of that file, and has to be called before
            // the load.
            ExpectLogMessageTriggeredByTest(LogType_Error, Format(" from data. Will not load AssetBundle '%s'", path.c_str()).c_str());
        }

        // Each step runs one update of the preload manager and then asks the probe. The result is
        // false when the steps run out first, so callers check it before they read the request.
        bool RunUntilRequestDone()
        {
            return testwait::StepUntil([] { GetPreloadManager().UpdatePreloading(); },
                                       [&] { return Bundles("RequestDone") == "True"; });
        }

        // The server answers the level's URL with the archive; returns the URL.
        std::string ServeLevel(LocalHttpServer& server)
        {
            // The body is a copy, so the server's answer does not depend on the fixture's bytes
            // afterwards.
            LocalHttpServer::Response level;
            level.body.assign(bytes.begin(), bytes.end());
            server.SetResponse("/level.bundle", level);
            return server.Url("/level.bundle");
        }

        // Waits for the cache to report itself ready. Tests require this before their first cached
        // download and stop there if it fails.
        static bool CacheReady()
        {
            return testwait::Until([] { return GetCachingManager().GetIsReady(); });
        }

        // The game's cached download of the URL, run to its end; its result,
        // or "not done" when it still runs after the frames allowed (asking
        // a download that never ends for its bundle would wait for ever).
        std::string FetchThroughCache(const std::string& url, const char* version)
        {
            // Starting, asking whether it is done and reading the result are separate probe calls,
            // with the frame steps in between. The URL and version must be the same in the first
            // and the last.
            CHECK_EQUAL("started", Bundles("CacheOrDownload", Str(url.c_str()), Str(version)));
            const bool done = testwait::StepUntil([] { GetPreloadManager().UpdatePreloading(); },
                                                  [&] { return Bundles("CacheOrDownloadDone") == "True"; });
            if (!done)
                return "not done";
            return Bundles("CacheOrDownloadResult", Str(url.c_str()), Str(version));
        }

        scriptmanagertest::DataFolder scripts;
        scriptmanagertest::ManagerScope scope;
        // Must stay declared before path, whose initializer writes these bytes to disk.
        TestArchive::Bytes bytes;
        std::string path;
    };
}

SUITE(AssetBundleBindingsTests)
{
    TEST_FIXTURE(HandMadeBundleFixture, Contains_IgnoresAsciiCase)
    {
        struct Case
        {
            const char* name;
            const char* expected;
        };
        // The cases cover a full path, a bare file name and a name without extension. The empty
        // name is not contained, although an empty name matches everything when assets with
        // sub-assets are loaded.
        const Case cases[] = {
            {"TEXTURES/A.PNG", "True"}, {"textures/a.png", "True"}, {"B.Png", "True"},
            {"a", "True"},              {"textures/c.png", "False"}, {"", "False"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, Bundles("BundleContains", Obj(Wrapper(&bundle)), Str(c.name)));
    }

    TEST_FIXTURE(HandMadeBundleFixture, ObsoleteLoads_AnswerNull)
    {
        CHECK_EQUAL("null True null", Bundles("BundleObsolete", Obj(Wrapper(&bundle))));
    }

    TEST_FIXTURE(HandMadeBundleFixture, AssetLoads_MatchTheScriptType)
    {
        struct Case
        {
            const char* scenario;
            const char* name;
            const char* type;
            const char* expected;
        };
        // "models/ship.fbx" shows the type choosing between two assets of one path, and a
        // GameObject asked of a text asset's path gives null. The sub-asset cases with an empty
        // name go through the whole bundle in entry order, filtered by type; a missing name gives
        // an empty array.
        const Case cases[] = {
            {"BundleLoadAsset", "textures/a.png", "TextAsset", "a"},
            {"BundleLoadAsset", "A.PNG", "Object", "a"},
            {"BundleLoadAsset", "textures/a.png", "GameObject", "null"},
            {"BundleLoadAsset", "models/ship.fbx", "TextAsset", "shipNotes"},
            {"BundleLoadAsset", "models/ship.fbx", "Object", "ship"},
            {"BundleSubAssets", "models/ship.fbx", "Object", "[GameObject:ship,TextAsset:shipNotes]"},
            {"BundleSubAssets", "", "TextAsset", "[TextAsset:shipNotes,TextAsset:a,TextAsset:b]"},
            {"BundleSubAssets", "", "GameObject", "[GameObject:ship]"},
            {"BundleSubAssets", "missing", "Object", "[]"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, Bundles(c.scenario, Obj(Wrapper(&bundle)), Str(c.name), Str(c.type)));
    }

    TEST_FIXTURE(HandMadeBundleFixture, Names_AssetsForAssetBundlesScenesForSceneBundles)
    {
        // The ship path has two entries but is listed once.
        CHECK_EQUAL("[models/ship.fbx,textures/a.png,textures/b.png] []", Bundles("BundleNames", Obj(Wrapper(&bundle))));
        AssetBundle& scenes = *NewTestObject<AssetBundle>(true);
        scenes.m_IsStreamedSceneAssetBundle = true;
        // Instance ID 0 stands for no asset. Listing scene paths needs only the path, which here
        // keeps its capitals.
        bundletest::AddEntry(scenes, "Assets/Scenes/Level.scene", 0);
        CHECK_EQUAL("[] [Assets/Scenes/Level.scene]", Bundles("BundleNames", Obj(Wrapper(&scenes))));
    }

    TEST_FIXTURE(HandMadeBundleFixture, NullBytesAndEmptyRequests_GiveNullSilently)
    {
        // Both values of the flag must end in null without a log message, since no message is
        // announced to the test host.
        CHECK_EQUAL("True", Bundles("FromMemory", Bool(false)));
        CHECK_EQUAL("True", Bundles("FromMemory", Bool(true)));
        CHECK_EQUAL("null", Bundles("CreationRequestWithoutOperation"));
    }

    TEST_FIXTURE(HandMadeBundleFixture, Manifest_AnswersItsQueriesAndZeroForUnknownNames)
    {
        // Names and infos are joined by index: level is 0, base is 1 and level.hd is 2. The
        // dependencies form a chain from level.hd to level to base. The expected lists are sorted
        // by name, so base comes before level despite its higher index.
        AssetBundleManifest& manifest = *NewTestObject<AssetBundleManifest>(true);
        manifest.AssetBundleNames[0] = "level";
        manifest.AssetBundleNames[1] = "base";
        manifest.AssetBundleNames[2] = "level.hd";
        // The words are stored with their low byte first, so 0x33221100 appears as 00112233 in the
        // text, and 0xffeeddcc as ccddeeff at its end.
        manifest.AssetBundleInfos[0].AssetBundleHash = Hash128(0x33221100u, 0, 0, 0xffeeddccu);
        manifest.AssetBundleInfos[0].AssetBundleDependencies.insert(1);
        // Naming the element is enough to create it: base gets an entry with a zero hash and no
        // dependencies.
        manifest.AssetBundleInfos[1];
        manifest.AssetBundleInfos[2].AssetBundleDependencies.insert(0);
        manifest.AssetBundlesWithVariant.insert(2);

        CHECK_EQUAL("[base,level,level.hd] [level.hd] 001122330000000000000000ccddeeff [base] [base]",
                    Bundles("ManifestQueries", Obj(Wrapper(&manifest)), Str("level")));
        // The query differs in case from the stored "level.hd" and still finds it. Its hash is
        // zero because none was set. The direct dependency is level alone, while the full list
        // also takes in base, which level needs.
        CHECK_EQUAL("[base,level,level.hd] [level.hd] 00000000000000000000000000000000 [level] [base,level]",
                    Bundles("ManifestQueries", Obj(Wrapper(&manifest)), Str("Level.HD")));
        // A zero hash alone could also belong to a known bundle, as in the query before; the
        // warning is what marks the name as unknown.
        ExpectLogMessageTriggeredByTest(LogType_Warning, "AssetBundle with name \"missing\" doesn't exist in the AssetBundleManifest.");
        CHECK_EQUAL("[base,level,level.hd] [level.hd] 00000000000000000000000000000000 [] []",
                    Bundles("ManifestQueries", Obj(Wrapper(&manifest)), Str("missing")));
    }

    TEST_FIXTURE(BundleFileFixture, SynchronousLoads_TestTheCrcAndRefuseTheSameFilesTwice)
    {
        // These loads must leave nothing loaded behind them. A bundle still in memory would make
        // the next load of the same files fail with the error tested further down.
        CHECK_EQUAL("loaded", Bundles("FromFileUnloaded", Str(path.c_str()), Int(0)));
        CHECK_EQUAL("loaded", Bundles("FromMemoryBytes", Obj(ByteArray()), Int(0)));
        ExpectCrcMismatch();
        CHECK_EQUAL("null", Bundles("FromFileUnloaded", Str(path.c_str()), Int(1)));

        // This bundle stays loaded until UnloadKept, which is what the refusal of the copy depends
        // on.
        CHECK_EQUAL("loaded", Bundles("FromFile", Str(path.c_str()), Int(0)));
        // The copy has another path but the same contents. That it is refused shows that bundles
        // are told apart by the files inside them and not by where they were read from.
        const std::string copy = WriteBytes("copy.bundle", bytes);
        ExpectLogMessageTriggeredByTest(
            LogType_Error,
            Format("The AssetBundle '%s' can't be loaded because another AssetBundle with the same files is already loaded.", copy.c_str())
                .c_str());
        CHECK_EQUAL("null", Bundles("FromFileUnloaded", Str(copy.c_str()), Int(0)));
        CHECK_EQUAL("ok", Bundles("UnloadKept"));
    }

    TEST_FIXTURE(BundleFileFixture, CreationRequests_AnswerTheBundleOnlyOnceMade)
    {
        // The null here is the request's bundle straight after the start, before any update of the
        // preload manager has run.
        CHECK_EQUAL("null", Bundles("StartFromFile", Str(path.c_str()), Int(0), Bool(false)));
        CHECK(RunUntilRequestDone());
        CHECK_EQUAL("loaded", Bundles("RequestBundle", Bool(true)));

        // The same files are loaded again, this time from memory, which can succeed only if the
        // first bundle has been unloaded by now.
        CHECK_EQUAL("null", Bundles("StartFromMemory", Obj(ByteArray())));
        CHECK(RunUntilRequestDone());
        CHECK_EQUAL("loaded", Bundles("RequestBundle", Bool(true)));

        ExpectCrcMismatch();
        CHECK_EQUAL("null", Bundles("StartFromFile", Str(path.c_str()), Int(1), Bool(false)));
        CHECK(RunUntilRequestDone());
        // A failed creation still completes its request. The request counts as done and answers
        // null, so a script waiting for it does not hang.
        CHECK_EQUAL("null", Bundles("RequestBundle", Bool(true)));
    }

    TEST_FIXTURE(BundleFileFixture, Downloads_OfBundleFilesGiveTheirBundle)
    {
        const std::string url = "file://" + path;
        CHECK_EQUAL("ok", ProbeOf("UtilsProbe", "Start", Str(url.c_str()), Obj(nullptr), Obj(nullptr)));
        CHECK_EQUAL("loaded", ProbeOf("UtilsProbe", "Bundle"));

        // With caching off a cached download is a plain one.
        CachingManager& caching = GetCachingManager();
        // The setting belongs to the shared caching manager, so it is remembered and put back at
        // the end. A failing CHECK_EQUAL does not leave the test, so the restoring line is still
        // reached.
        const bool wasEnabled = caching.GetEnabled();
        caching.SetEnabled(false);
        CHECK_EQUAL("ok", ProbeOf("UtilsProbe", "StartCached", Str(url.c_str()), Str("01")));
        CHECK_EQUAL("loaded", ProbeOf("UtilsProbe", "Bundle"));
        caching.SetEnabled(wasEnabled);
    }

    TEST_FIXTURE(BundleFileFixture, AssetRequests_CarryTheirBundleNameAndType)
    {
        CHECK_EQUAL("loaded", Bundles("FromFile", Str(path.c_str()), Int(0)));
        // The probe compares the request's bundle with the one it loaded.
        CHECK_EQUAL("AssetBundleRequest True missing.txt TextAsset", Bundles("StartKeptAssetLoad", Str("missing.txt")));
        // The bundle has to stay loaded until the request is done, so UnloadKept comes last. A
        // missing asset is no error: the request completes with null and an empty list.
        CHECK(RunUntilRequestDone());
        CHECK_EQUAL("True null []", Bundles("AssetRequestResult"));
        CHECK_EQUAL("ok", Bundles("UnloadKept"));
    }

    // A game that saved, then cached a bundle, still finds its save, and
    // cleaning the cache leaves the save where it was.
    TEST_FIXTURE(BundleFileFixture, SaveThenCachedBundle_SaveFoundAndCleanCacheKeepsIt)
    {
        // The cache folder below is named after this identifier, so it is set before the cache is
        // used.
        ScopedBundleIdentifier identifier("com.acme.space");
        cachetest::ScopedCacheHome home;
        LocalHttpServer server;
        const std::string url = ServeLevel(server);
        REQUIRE CHECK(CacheReady());

        // The save is written first, so that creating the cache folder afterwards could disturb it
        // if the two shared a place.
        CHECK_EQUAL("saved", ProbeOf("CachingProbe", "Save", Str("level 3")));
        CHECK_EQUAL("loaded null True", FetchThroughCache(url, "0000000000000000000000000000000b"));
        // Shows that the cache folder existed before cleaning; without this the check after Clean
        // could pass on a folder that was not there at all.
        CHECK(IsDirectoryCreated(AppendPathName(home.Base(), "com.acme.space")));
        CHECK_EQUAL("level 3", ProbeOf("CachingProbe", "LoadSave"));

        CHECK_EQUAL("True", ProbeOf("CachingProbe", "Clean", Str(nullptr)));
        CHECK(!IsDirectoryCreated(AppendPathName(home.Base(), "com.acme.space")));
        CHECK_EQUAL("level 3", ProbeOf("CachingProbe", "LoadSave"));
    }

    // A game fetches its level through the disk cache from its server, then
    // starts again with the server gone.
    TEST_FIXTURE(BundleFileFixture, LoadFromCacheOrDownload_StoresTheBundle_AndANewStartLoadsItOffline)
    {
        // Both starts must ask for the same version, as the stored bundle is looked up by URL and
        // version together.
        const char* const kVersion = "0000000000000000000000000000000a";
        // The second start: a new test host on the first one's cache folder.
        if (const char* stored = std::getenv(kSecondStartVariable))
        {
            REQUIRE CHECK(CacheReady());
            CHECK_EQUAL("loaded null True", FetchThroughCache(stored, kVersion));
            return;
        }
        cachetest::ScopedCacheHome home;
        LocalHttpServer server;
        const std::string url = ServeLevel(server);
        REQUIRE CHECK(CacheReady());
        // The answer begins with whether the version is cached, and the first five characters are
        // just enough for "False". It rules out that a bundle left from earlier makes the download
        // below needless.
        CHECK_EQUAL("False", ProbeOf("CachingProbe", "Versions", Str(url.c_str()), Str(kVersion)).substr(0, 5));
        CHECK_EQUAL("loaded null True", FetchThroughCache(url, kVersion));
        CHECK_EQUAL(1u, server.GetRequestCount());

        // The next start is a process of its own, which reads the cache's
        // index from the disk; the server still answers, and is not asked.
        GetCachingManager().Dispose();
        std::string output;
        const int exitCode = RunAgainAsSecondStart(url, home.Base() + "/second-start.log", output);
        // The exit code alone is not enough, since a run that matched no test could also end with
        // 0. The summary line proves that exactly one test ran. The comparison inside can only
        // fail, and is there to print the child's log.
        if (exitCode != 0 || output.find("Ran 1 tests with 0 failures") == std::string::npos)
            CHECK_EQUAL("the second start passes, exit code 0",
                        "exit code " + std::to_string(exitCode) + ":\n" + output);
        // The count is still 1 from the first download, so the second process took the bundle from
        // the disk.
        CHECK_EQUAL(1u, server.GetRequestCount());
        GetCachingManager().Reset();
    }

    // A game starts a cached download before any frame made the loading
    // manager: the download's background job and the frame's integration
    // step both find none and make it at once. The download still ends.
    TEST_FIXTURE(BundleFileFixture, LoadFromCacheOrDownload_WhenItsJobAndTheFrameMakeTheLoadingManagerAtOnce_Ends)
    {
        cachetest::ScopedCacheHome home;
        LocalHttpServer server;
        const std::string url = ServeLevel(server);
        REQUIRE CHECK(CacheReady());

        // Declared outside the block so that the race helper is gone before the result is checked,
        // while the whole download still runs inside its scope.
        std::string result;
        {
            preloadfirstusetest::ScopedFirstUseRace race;
            result = FetchThroughCache(url, "0000000000000000000000000000000c");
            // Without this check the test could pass although the two sides did not meet, and
            // would then say nothing about the race.
            CHECK(race.Met());
        }
        CHECK_EQUAL("loaded null True", result);
        CHECK_EQUAL(1u, server.GetRequestCount());
    }
}
