#include "PlatformDependent/OSX/StartupProbe/ProbeAssemblies.h"
#include "Runtime/Application/PlayerLoop.h"
#include "Runtime/AssetBundles/testing/BundleArchiveWriter.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A game's own files read back through "file://" + path, after the player's
// own start-up and in its frames: the game saves under persistentDataPath,
// whose "Application Support" holds a space, into folders whose names hold
// what a player may type, and reads them with WWW and web requests.
namespace PlayerLocalFileURLTestsDetail
{
    using namespace startupprobe;

    // A read's outcome comes from the transfer's thread: bounded by the
    // wall clock, not by frames, however long a frame takes.
    const int kMostSecondsOfARead = 30;
    // Between the parts of a script call's text: paths may hold a line end.
    const std::string kApart = "\x1f";

    struct LocalFileFixture
    {
        LocalFileFixture() : scripts(LoadProbeAssembly("localFileScripts")) {}

        std::string Call(const char* method, const std::string& text)
        {
            return CallStatic(scripts, "LocalFileProbe", "LocalFiles", method, text.c_str());
        }

        // The folder of persistentDataPath of that name, made by the game.
        std::string Folder(const std::string& name) { return Call("Folder", name); }

        // Read through the player's frames: what the game's coroutine saw.
        std::string Read(const std::string& how, const std::string& url)
        {
            if (Call("Read", how + kApart + url) != "started")
                return "not started";
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kMostSecondsOfARead);
            std::string outcome;
            while (outcome.empty() && std::chrono::steady_clock::now() < deadline)
            {
                PlayerLoop(true, true, nullptr);
                outcome = CallStatic(scripts, "LocalFileProbe", "LocalFiles", "Outcome");
            }
            return outcome.empty() ? "no outcome in " + std::to_string(kMostSecondsOfARead) + " s" : outcome;
        }

        MonoImage* scripts;
    };

    // A pipe without a writer, as a file a game might be pointed at; a
    // read that opened it anyway is let go once the test is done with it.
    struct WriterlessPipe
    {
        explicit WriterlessPipe(const std::string& at) : path(at) { made = mkfifo(path.c_str(), 0600) == 0; }
        ~WriterlessPipe()
        {
            const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                close(writer);
            unlink(path.c_str());
        }
        std::string path;
        bool made;
    };

    void ExpectErrorLine(const std::string& text)
    {
        ExpectLogMessageTriggeredByTest(LogType_Error, text.c_str());
    }

    // The bundle "ships" with its prefab "Ship".
    void WriteShipBundle(const std::string& path)
    {
        BundleArchiveWriter writer("ships", "CAB-ships");
        Transform& ship = writer.AddGameObject("Ship");
        writer.AddComponent(ship, MeshFilter::kClassID);
        writer.AddPrefab("assets/prefabs/ship.prefab", ship);
        const TestArchive::Bytes bytes = writer.Build();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
}

SUITE(PlayerLocalFileURLTests)
{
    using namespace PlayerLocalFileURLTestsDetail;

    // Every name a player may give a save's folder or file reads back
    // through WWW and a web request, the path as the game has it.
    TEST_FIXTURE(LocalFileFixture, SaveUnderPersistentDataPath_ReadsBackThroughFileURLs)
    {
        REQUIRE CHECK(scripts != nullptr);
        struct Case
        {
            const char* folder;
            const char* file;
        };
        const Case cases[] = {
            {"Saved Games", "slot 1.txt"},
            {"Slot #2", "save#2.txt"},
            {"Why?", "what?.txt"},
            {"100% Done", "50%.txt"},
            {"Sauv\xc3\xa9", "partie \xc3\xa0 deux.txt"},
            {"Mods & More", "[v2] {a+b=c;d,e'f!}~.txt"},
            {"Tab\tand", "new\nline.txt"},
        };
        for (const Case& c : cases)
        {
            const std::string path = Folder(c.folder) + "/" + c.file;
            const std::string text = std::string("saved in ") + c.folder;
            REQUIRE CHECK_EQUAL("saved", Call("Save", path + kApart + text));
            CHECK(path.find("/Library/Application Support/") != std::string::npos);
            CHECK_EQUAL("'" + text + "'", Read("www", "file://" + path));
            CHECK_EQUAL("'" + text + "' code 0", Read("get", "file://" + path));
        }
        const std::string sized = Folder("Saved Games") + "/slot 1.txt";
        CHECK_EQUAL("length " + std::to_string(std::string("saved in Saved Games").size()) + " code 0",
                    Read("head", "file://" + sized));
    }

    // A mod's bundle beside the saves loads through the cache's download
    // and through a web request's bundle handler.
    TEST_FIXTURE(LocalFileFixture, BundleUnderPersistentDataPath_LoadsThroughFileURLs)
    {
        REQUIRE CHECK(scripts != nullptr);
        const std::string path = Folder("Mods Folder") + "/ships #1.bundle";
        WriteShipBundle(path);
        CHECK_EQUAL("bundle with Ship", Read("cached bundle", "file://" + path));
        CHECK_EQUAL("bundle with Ship", Read("request bundle", "file://" + path));
    }

    // What is no file to read says so by its path: missing, a folder, a
    // pipe that no one writes (which would hold the download's thread for
    // good); a web request never writes a local file.
    TEST_FIXTURE(LocalFileFixture, FileURLsOfNoReadableFile_FailNamingThePath)
    {
        REQUIRE CHECK(scripts != nullptr);
        const std::string folder = Folder("Saved Games");
        const std::string missing = folder + "/no such save.txt";
        const WriterlessPipe pipe(folder + "/a pipe");
        REQUIRE CHECK(pipe.made);

        CHECK_EQUAL("error: Cannot read file://" + missing + ": '" + missing + "': No such file or directory",
                    Read("www", "file://" + missing));
        CHECK_EQUAL("error: Cannot read file://" + folder + ": '" + folder + "' is a folder, not a file",
                    Read("www", "file://" + folder));
        CHECK_EQUAL("error: Cannot read file://" + pipe.path + ": '" + pipe.path +
                        "' is a pipe, socket or device, not a file",
                    Read("www", "file://" + pipe.path));

        ExpectErrorLine("Web request to file://" + missing + " failed (Unable to read data): '" + missing +
                        "': No such file or directory");
        CHECK_EQUAL("error: Unable to read data", Read("get", "file://" + missing));
        ExpectErrorLine("Web request to file://" + pipe.path + " failed (Unable to read data): '" + pipe.path +
                        "' is a pipe");
        CHECK_EQUAL("error: Unable to read data", Read("get", "file://" + pipe.path));

        const std::string save = folder + "/kept.txt";
        REQUIRE CHECK_EQUAL("saved", Call("Save", save + kApart + "kept"));
        ExpectErrorLine("Web request to file://" + save +
                        " failed (Invalid HTTP Method): a local file is only read, with GET or HEAD");
        CHECK_EQUAL("error: Invalid HTTP Method", Read("put", "file://" + save));
        CHECK_EQUAL("kept", Call("Load", save));
    }
}
