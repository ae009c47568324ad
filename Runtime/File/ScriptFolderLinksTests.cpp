#include "Runtime/File/ScriptFolderLinks.h"

#include "Runtime/Mono/ScriptRuntimeNames.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace ScriptFolderLinksTestsDetail
{
    bool SamePlace(const std::string& a, const std::string& b)
    {
        struct stat first, second;
        return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
               first.st_ino == second.st_ino;
    }

    bool EndsWith(const std::string& text, const std::string& end)
    {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }

    std::string CurrentDirectory()
    {
        char* current = getcwd(nullptr, 0);
        const std::string path = current != nullptr ? current : "";
        free(current);
        return path;
    }
}

SUITE(ScriptFolderLinksTests)
{
    TEST(LinkName_KeepsUTF8_ReadsOtherBytesAsLatin1)
    {
        struct Case
        {
            const char* name;
            std::string bytes;
            std::string expected;
        };
        const Case cases[] = {
            {"ASCII", "Data", "Data"},
            {"UTF-8", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
            {"Latin-1 byte", "caf\xE9", "caf\xC3\xA9"},
            {"stray bytes among UTF-8", "u8\xFF\xFE\xC3(bad", "u8\xC3\xBF\xC3\xBE\xC3\x83(bad"},
            {"sequence cut at the end", "a\xE2\x82", "a\xC3\xA2\xC2\x82"},
            {"surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
        };
        for (const Case& c : cases)
        {
            const std::string name = std::string(c.name) + ": ";
            CHECK_EQUAL(name + c.expected, name + LinkNameFor(c.bytes));
        }
    }

    TEST(FolderPath_IsItselfInUTF8_ElseAUTF8PathToTheSamePlace)
    {
        using namespace ScriptFolderLinksTestsDetail;
        logtest::TemporaryFolder folder;
        const std::string t = folder.Path();
        for (const char* made : {"caf\xE9", "caf\xE9/Data", "caf\xE9/Data/StreamingAssets", "x", "x/caf\xE9", "a\xFF",
                                 "a\xFF/b\xFE", "a\xFF/b\xFE/c", "caf\xC3\xA9"})
            REQUIRE CHECK_EQUAL(0, mkdir((t + "/" + made).c_str(), 0700));

        struct Case
        {
            std::string path;
            // What the path given to scripts ends with.
            std::string end;
        };
        const Case cases[] = {
            {t + "/caf\xC3\xA9", t + "/caf\xC3\xA9"},
            {t + "/caf\xE9", "/caf\xC3\xA9"},
            {t + "/caf\xE9/Data/StreamingAssets", "/caf\xC3\xA9/Data/StreamingAssets"},
            // Another folder of the same name gets a link of its own.
            {t + "/x/caf\xE9", "/caf\xC3\xA9-2"},
            // Through the deepest name that is not UTF-8.
            {t + "/a\xFF/b\xFE/c", "/b\xC3\xBE/c"},
        };
        for (const Case& c : cases)
        {
            const std::string given = FolderPathForScripts(c.path);
            const std::string name = c.path + ": ";
            CHECK_EQUAL(name + "UTF-8", name + (IsWellFormedUTF8(given) ? "UTF-8" : "not UTF-8"));
            CHECK_EQUAL(name + "ends with " + c.end, name + (EndsWith(given, c.end) ? "ends with " + c.end : given));
            CHECK_EQUAL(name + "the same place", name + (SamePlace(given, c.path) ? "the same place" : "elsewhere"));
            CHECK_EQUAL(name + given, name + FolderPathForScripts(c.path));
        }

        // A folder made after its path was given is reached through the same link.
        const std::string later = FolderPathForScripts(t + "/caf\xE9/Saves");
        REQUIRE CHECK_EQUAL(0, mkdir((t + "/caf\xE9/Saves").c_str(), 0700));
        CHECK(SamePlace(later, t + "/caf\xE9/Saves"));

        // The links' folder is this user's alone.
        struct stat info;
        REQUIRE CHECK_EQUAL(0, lstat(GetScriptFolderLinksPath().c_str(), &info));
        CHECK_EQUAL(0u, unsigned(info.st_mode & 0077));
        CHECK_EQUAL(getuid(), info.st_uid);
    }

    // The runtime opens a path in the user's external encodings and lists a
    // folder in UTF-8: both must reach the folder.
    TEST(FolderPath_WithExternalEncodings_ReachesTheFolderAsOpenedAndAsListed)
    {
        using namespace ScriptFolderLinksTestsDetail;
        logtest::TemporaryFolder folder;
        const std::string t = folder.Path();
        for (const char* made : {"caf\xE9", "Spielst\xC3\xA4nde", "Plain"})
        {
            REQUIRE CHECK_EQUAL(0, mkdir((t + "/" + made).c_str(), 0700));
            std::ofstream(t + "/" + made + "/hello.txt") << "hello";
        }
        const char* user = getenv("MONO_EXTERNAL_ENCODINGS");
        const std::string kept = user != nullptr ? user : "";
        setenv("MONO_EXTERNAL_ENCODINGS", "latin1", 1);
        struct Case
        {
            std::string path;
            // What the path given to scripts holds (a link's name may be numbered).
            std::string held;
        };
        const Case cases[] = {
            {t + "/caf\xE9", "/caf\xC3\xA9"},
            // UTF-8 that Latin-1 would make other bytes.
            {t + "/Spielst\xC3\xA4nde", "/Spielst\xC3\xA4nde"},
            {t + "/Plain", t + "/Plain"},
        };
        for (const Case& c : cases)
        {
            const std::string given = FolderPathForScripts(c.path);
            const std::string name = c.path + ": ";
            CHECK_EQUAL(name + "holds " + c.held, name + (given.find(c.held) != std::string::npos ? "holds " + c.held : given));
            CHECK_EQUAL(name + "listed", name + (SamePlace(given, c.path) ? "listed" : "not listed"));
            const std::string opened = ScriptRuntimeExternalName(given + "/hello.txt");
            CHECK_EQUAL(name + "opened", name + (SamePlace(opened, c.path + "/hello.txt") ? "opened" : "not opened"));
        }
        if (user != nullptr)
            setenv("MONO_EXTERNAL_ENCODINGS", kept.c_str(), 1);
        else
            unsetenv("MONO_EXTERNAL_ENCODINGS");
    }

    TEST(CurrentDirectoryNotInUTF8_IsAUTF8PathThroughWhichRelativeAndNewFilesReachIt)
    {
        using namespace ScriptFolderLinksTestsDetail;
        logtest::TemporaryFolder folder;
        const std::string game = folder / "game\xE9";
        REQUIRE CHECK_EQUAL(0, mkdir(game.c_str(), 0700));
        REQUIRE CHECK_EQUAL(0, mkdir((game + "/Data").c_str(), 0700));
        std::ofstream(game + "/Data/settings.txt") << "from the game";

        const std::string previous = CurrentDirectory();
        REQUIRE CHECK_EQUAL(0, chdir(game.c_str()));
        const std::string current = CurrentDirectoryForScripts();
        REQUIRE CHECK_EQUAL(0, chdir(previous.c_str()));

        CHECK(IsWellFormedUTF8(current));
        CHECK(EndsWith(current, "/game\xC3\xA9"));
        CHECK(SamePlace(current, game));
        std::string settings;
        std::getline(std::ifstream(current + "/Data/settings.txt"), settings);
        CHECK_EQUAL("from the game", settings);
        // A file made through the path lands in the folder itself.
        std::ofstream(current + "/saved.txt") << "saved";
        CHECK(SamePlace(current + "/saved.txt", game + "/saved.txt"));
        CHECK_EQUAL(current, FolderPathForScripts(game));
    }
}
