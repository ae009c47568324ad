#include <UnitTest++/UnitTest++.h>
#include "Runtime/Serialize/StoredStreamPath.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <string>

namespace StoredStreamPathTestsDetail
{
    // The player's data folder: the folder relative paths resolve against.
    struct DataFolderScope
    {
        DataFolderScope() : data(folder.Path() + "/Data")
        {
            std::filesystem::create_directories(data + "/sub");
            // Links as a downloaded game may hold them: within the game, to a
            // file and a folder elsewhere, to a deep folder elsewhere (its
            // ".." is not the data folder), and to itself.
            const std::string other = folder.Path() + "/Other";
            std::filesystem::create_directories(other + "/deep/er");
            for (const char* name : {"/secret", "/deep/secret"})
                std::fclose(std::fopen((other + name).c_str(), "wb"));
            std::filesystem::create_directory_symlink(data + "/sub", data + "/alias");
            std::filesystem::create_directory_symlink(other, data + "/elsewhere");
            std::filesystem::create_symlink(other + "/secret", data + "/secret.resS");
            std::filesystem::create_directory_symlink(other + "/deep/er", data + "/hop");
            std::filesystem::create_symlink(data + "/loop", data + "/loop");
            // Files no reader may wait on or read: a pipe and a device.
            mkfifo((data + "/pipe.resS").c_str(), 0600);
            std::filesystem::create_symlink("/dev/zero", data + "/zero.resS");
            // Links to deleted files the player holds open: one that was
            // elsewhere, and one that was inside the game.
            const std::string held = other + "/held";
            std::fclose(std::fopen(held.c_str(), "wb"));
            heldDescriptor = open(held.c_str(), O_RDONLY | O_CLOEXEC);
            unlink(held.c_str());
            std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(heldDescriptor), data + "/held.resS");
            const std::string heldInside = data + "/sub/gone.resS";
            std::fclose(std::fopen(heldInside.c_str(), "wb"));
            heldInsideDescriptor = open(heldInside.c_str(), O_RDONLY | O_CLOEXEC);
            unlink(heldInside.c_str());
            std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(heldInsideDescriptor),
                                            data + "/held-inside.resS");
            saved = File::GetCurrentDirectory();
            File::SetCurrentDirectory(data);
        }
        ~DataFolderScope()
        {
            File::SetCurrentDirectory(saved);
            close(heldDescriptor);
            close(heldInsideDescriptor);
        }
        int heldDescriptor = -1;
        int heldInsideDescriptor = -1;
        logtest::TemporaryFolder folder;
        std::string data;
        std::string saved;
    };
}

SUITE(StoredStreamPathTests)
{
    using namespace StoredStreamPathTestsDetail;

    TEST(Paths_ResolveInsideTheDataFolderOrTheObjectsOwnFolderOnly)
    {
        DataFolderScope scope;
        const std::string data = scope.data;
        const std::string other = scope.folder.Path() + "/Other";
        struct Case
        {
            std::string path;
            std::string objectFile;
            bool inside;
        };
        const Case cases[] = {
            {"sharedassets0.assets.resS", "", true},
            {"sub/pixels.resS", "sharedassets0.assets", true},
            {"sub/../pixels.resS", "", true},
            {data + "/pixels.resS", "", true},
            {data + "/sub/../../Data/pixels.resS", "", true},
            {"../outside.resS", "", false},
            {"../../../../../../etc/passwd", "level0", false},
            {"sub/../../outside.resS", "", false},
            {"/etc/passwd", data + "/level0", false},
            {data + "-elsewhere/pixels.resS", "", false},
            {data, "", false},
            {"~/.ssh/id_rsa", "", false},
            {"", "", false},
            // Beside a file of another folder: that folder's, no other.
            {other + "/pixels.resS", other + "/level0", true},
            {other + "/../secret", other + "/level0", false},
            {other + "/pixels.resS", data + "/level0", false},
            {other + "/pixels.resS", "MemoryStream", false},
            // Asked of the disk: links are followed as the reader's open
            // follows them.
            {"alias/pixels.resS", "", true},
            {"elsewhere/secret", "", false},
            {"secret.resS", "", false},
            {"hop/../secret", "level0", false},
            {"loop/pixels.resS", "", false},
            {"elsewhere/missing.resS", "", true},
            // Opened without waiting, and only as a regular file.
            {"pipe.resS", "", false},
            {"zero.resS", "", false},
            {"held.resS", "", false},
            // Its place still names the game's folder, "(deleted)" after it.
            {"held-inside.resS", "", false},
            {"sub", "", false},
        };
        for (const Case& c : cases)
        {
            const bool inside = !OpenStoredFile(c.path.c_str(), c.objectFile)->IsRefused();
            if (inside != c.inside)
                std::printf("'%s' read from '%s': %s\n", c.path.c_str(), c.objectFile.c_str(),
                            inside ? "taken as inside" : "refused");
            CHECK_EQUAL(c.inside, inside);
        }
        CHECK(OpenStoredFile(nullptr, "")->IsRefused());
    }

    TEST(GameFiles_AreTheirOwnNamesInTheDataFolder_OpenedAsTheirLinksLead_ButOnlyAsRegularFiles)
    {
        DataFolderScope scope;
        const std::string data = scope.data;
        const std::string other = scope.folder.Path() + "/Other";
        struct Name
        {
            std::string path;
            bool gameFile;
        };
        const Name names[] = {
            {"globalgamemanagers", true},
            {"globalgamemanagers.assets", true},
            {"level0", true},
            {"level12", true},
            {"sharedassets3.assets", true},
            {"resources.assets", true},
            {data + "/level1", true},
            {"level", false},
            {"levelX", false},
            {"level0.assets", false},
            {"sharedassets.assets", false},
            {"sharedassets1.resS", false},
            {"sub/level0", false},
            {other + "/level0", false},
            {"Level0", false},
            {"linked.assets", false},
            {"", false},
        };
        for (const Name& name : names)
        {
            if (IsGameFileName(name.path) != name.gameFile)
                std::printf("'%s' taken as %s\n", name.path.c_str(), name.gameFile ? "no game file" : "a game file");
            CHECK_EQUAL(name.gameFile, IsGameFileName(name.path));
        }

        // Linked from anywhere as an install links them; never a pipe, a
        // device, a deleted file or a loop.
        const std::string store = scope.folder.Path() + "/Store";
        std::filesystem::create_directories(store);
        std::fclose(std::fopen((store + "/level0").c_str(), "wb"));
        std::filesystem::create_symlink(store + "/level0", data + "/level0");
        std::fclose(std::fopen((data + "/level1").c_str(), "wb"));
        mkfifo((data + "/level2").c_str(), 0600);
        std::filesystem::create_symlink("/dev/zero", data + "/level3");
        std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(scope.heldDescriptor), data + "/level4");
        std::filesystem::create_symlink(data + "/level5", data + "/level5");
        // Links to what the player was handed: another game's scene held
        // open, and standard input made a regular file.
        const std::string handed = other + "/level0";
        std::fclose(std::fopen(handed.c_str(), "wb"));
        const int handedDescriptor = open(handed.c_str(), O_RDONLY | O_CLOEXEC);
        REQUIRE CHECK(handedDescriptor >= 0);
        std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(handedDescriptor), data + "/level7");
        std::filesystem::create_symlink("/dev/stdin", data + "/level8");
        const int savedInput = dup(STDIN_FILENO);
        REQUIRE CHECK(savedInput >= 0);
        REQUIRE CHECK(dup2(handedDescriptor, STDIN_FILENO) == STDIN_FILENO);
        struct Opened
        {
            const char* path;
            StoredFile::State state;
        };
        const Opened opened[] = {
            {"level0", StoredFile::kOpened},
            {"level1", StoredFile::kOpened},
            {"level2", StoredFile::kRefusedNotRegular},
            {"level3", StoredFile::kRefusedNotRegular},
            {"level4", StoredFile::kRefusedOutside},
            {"level5", StoredFile::kRefusedOutside},
            {"level6", StoredFile::kMissing},
            {"level7", StoredFile::kRefusedOutside},
            {"level8", StoredFile::kRefusedOutside},
        };
        for (const Opened& file : opened)
        {
            const StoredFile::State state = OpenGameFile(file.path)->GetState();
            if (state != file.state)
                std::printf("game file '%s' opened in state %d\n", file.path, int(state));
            CHECK_EQUAL(int(file.state), int(state));
        }
        dup2(savedInput, STDIN_FILENO);
        close(savedInput);
        close(handedDescriptor);

        // Beside a game file as installed, a stream of its records is the
        // game's; another place stays outside, and so do the folders below
        // the one it lies in (a file moved to a user's folder and linked
        // back gives the game that folder, not the user's tree under it).
        std::fclose(std::fopen((store + "/pixels.resS").c_str(), "wb"));
        std::filesystem::create_directories(store + "/Music/Album");
        for (const char* below : {"/Music/song.resource", "/Music/Album/track.resource"})
            std::fclose(std::fopen((store + below).c_str(), "wb"));
        std::filesystem::create_symlink(store + "/pixels.resS", data + "/farmed.resS");
        std::filesystem::create_directory_symlink(store + "/Music", data + "/music");
        std::filesystem::create_symlink(store + "/Music/Album/track.resource", data + "/track.resource");
        CHECK(OpenStoredFile("farmed.resS", "level0")->IsRefused());
        AddGameInstallPlace(*OpenGameFile("level0"));
        CHECK(!OpenStoredFile("farmed.resS", "level0")->IsRefused());
        for (const char* attack : {"secret.resS", "elsewhere/secret", "hop/../secret", "zero.resS", "held.resS",
                                   "music/song.resource", "music/Album/track.resource", "track.resource"})
        {
            if (!OpenStoredFile(attack, "level0")->IsRefused())
                std::printf("'%s' read beside a game file installed elsewhere\n", attack);
            CHECK(OpenStoredFile(attack, "level0")->IsRefused());
        }
    }
}
