#include <UnitTest++/UnitTest++.h>
#include "Runtime/File/File.h"
#include "Runtime/File/FileSystemEntry.h"
#include "Runtime/File/LocalFileSystem.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using logtest::TemporaryFolder;

namespace
{
    void WriteText(const std::string& path, const char* text) { std::ofstream(path) << text; }

    // Serves no path at all.
    struct NoPathsFileSystem : LocalFileSystem
    {
        bool CanHandle(const char*) override { return false; }
    };

    struct ScopedHome
    {
        explicit ScopedHome(const char* home)
        {
            if (const char* previous = getenv("HOME"))
                saved = previous, hadHome = true;
            if (home != nullptr)
                setenv("HOME", home, 1);
            else
                unsetenv("HOME");
        }
        ~ScopedHome()
        {
            if (hadHome)
                setenv("HOME", saved.c_str(), 1);
            else
                unsetenv("HOME");
        }
        std::string saved;
        bool hadHome = false;
    };
}

SUITE(LocalFileSystemTests)
{
    TEST(Entry_QueriesAndChangesTheDisk)
    {
        TemporaryFolder folder;
        const FileSystemEntry file(folder / "file.txt");
        const FileSystemEntry dir(folder / "dir");
        CHECK(!file.Exists() && !file.IsDir() && !file.FolderExists());

        CHECK(file.CreateAsFile());
        CHECK(file.Exists() && !file.IsDir() && !file.IsSymLink());
        CHECK(dir.CreateAsDir());
        CHECK(dir.FolderExists());
        CHECK(!dir.CreateAsDir());  // one level, and not twice
        CHECK(!FileSystemEntry(folder / "missing/child").CreateAsDir());

        const FileSystemEntry moved(folder / "dir/moved.txt");
        CHECK(file.Move(moved, kBackupDestination));
        CHECK(!file.Exists() && moved.Exists());

        // Without a replacing flag an existing destination stays.
        const FileSystemEntry other(folder / "other.txt");
        WriteText(other.Path(), "other");
        CHECK(!moved.Move(other, 0));
        CHECK(moved.Move(other, kBackupDestination));
        CHECK_EQUAL("", logtest::ReadFile(other.Path()));

        CHECK(FileSystemEntry(folder / "dir/x").CreateAsFile());
        CHECK(!dir.Delete(false));  // not empty
        CHECK(dir.Delete(true));
        CHECK(!dir.Exists());
        CHECK(!FileSystemEntry(folder / "nothing").Delete(true));
    }

    TEST(Entry_LinksTimesAndSeparators)
    {
        TemporaryFolder folder;
        const std::string targetFolder = folder / "target";
        mkdir(targetFolder.c_str(), 0755);
        WriteText(targetFolder + "/kept.txt", "kept");
        CHECK_EQUAL(0, symlink("target", (folder / "link").c_str()));

        const FileSystemEntry link(folder / "link");
        CHECK(link.IsSymLink() && link.IsDir());
        FileSystemEntry target;
        CHECK(link.Target(target));
        CHECK_EQUAL("target", target.Path());  // as stored in the link
        CHECK(FileSystemEntry(targetFolder).Target(target));
        CHECK_EQUAL(targetFolder, target.Path());

        // A link to a folder is removed as a link, even recursively.
        CHECK(link.Delete(true));
        CHECK(!link.IsSymLink());
        CHECK(logtest::FileExists(targetFolder + "/kept.txt"));

        const FileSystemEntry kept(targetFolder + "/kept.txt");
        struct timespec old[2] = {{1000, 0}, {1000, 0}};
        utimensat(AT_FDCWD, kept.Path(), old, 0);
        CHECK_EQUAL(1000u, kept.LastModified().GetSecondsSinceEpoch());
        CHECK(kept.Touch());
        CHECK(kept.LastModified().GetSecondsSinceEpoch() >= uint64_t(time(nullptr)) - 60);
        CHECK(!FileSystemEntry(folder / "missing").Touch());
        CHECK_EQUAL(0u, FileSystemEntry(folder / "missing").LastModified().GetSecondsSinceEpoch());

        CHECK_EQUAL("a/b/c.txt", FileSystemEntry("a\\b\\c.txt").Path());
    }

    TEST(CreateDirectory_MakesOneFolderAtTheAbsolutePath)
    {
        TemporaryFolder folder;
        WriteText(folder / "file", "x");
        {
            logtest::LogCapture console;
            CHECK(CreateDirectory(folder / "new"));
            CHECK(IsDirectoryCreated(folder / "new"));
            CHECK(CreateDirectory(folder / "new"));   // an existing folder
            CHECK(!CreateDirectory(folder / "file"));  // a file, quietly
            CHECK_EQUAL("", console.Text());
        }
        logtest::LogCapture console;
        CHECK(!CreateDirectory(folder / "missing/child"));
        CHECK_EQUAL("CreateDirectory '" + (folder / "missing/child") + "' failed: No such file or directory\n", console.Text());
    }

    TEST(IsDirectoryCreated_IsFileCreated_AndRelativePaths)
    {
        TemporaryFolder folder;
        WriteText(folder / "file", "x");
        mkdir((folder / "dir").c_str(), 0755);
        struct Case { std::string path; bool folder; bool file; };
        const Case cases[] = {
            {folder / "file", false, true},
            {folder / "dir", true, false},
            {folder / "missing", false, false},
            {"", true, false},  // the working folder itself
        };
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.folder, IsDirectoryCreated(c.path));
            CHECK_EQUAL(c.file, IsFileCreated(c.path));
        }

        char* working = getcwd(nullptr, 0);
        CHECK_EQUAL(std::string(working), File::GetCurrentDirectory());
        CHECK_EQUAL(std::string(working) + "/rel/x", PathToAbsolutePath("rel/x"));
        free(working);
        CHECK_EQUAL("/abs/x", PathToAbsolutePath("/abs/x"));
        ScopedHome home("/home/someone");
        CHECK_EQUAL("/home/someone/x", PathToAbsolutePath("~/x"));
    }

    TEST(Folders_FollowThePlatformLayout)
    {
        LocalFileSystem local;
        {
            ScopedHome home("/home/u");
            CHECK_EQUAL("/home/u/Library/Norvo", local.GetUserAppDataFolder());
            CHECK_EQUAL("/home/u/Library/Caches/Norvo", local.GetUserAppCacheFolder());
            CHECK_EQUAL("/home/u/.config/norvo3d", local.GetUserConfigFolder());
        }
        {
            ScopedHome home("");
            CHECK_EQUAL("", local.GetUserAppDataFolder());
            CHECK_EQUAL("", local.GetUserConfigFolder());
        }
        char executable[4096] = {};
        CHECK(readlink("/proc/self/exe", executable, sizeof(executable) - 1) > 0);
        CHECK_EQUAL(std::string(executable), local.GetApplicationPath());

        local.SetApplicationPath("/games/Game/norvo-player");
        CHECK_EQUAL("/games/Game/norvo-player", local.GetApplicationPath());
        CHECK_EQUAL("/games/Game", local.GetApplicationFolder());
        CHECK_EQUAL("/games/Game/Data", local.GetApplicationContentsPath());
        CHECK_EQUAL("/games/Game/Data/Managed", local.GetApplicationManagedPath());
    }

    TEST(SetFileSystem_ReplacesWhatServesThePaths)
    {
        TemporaryFolder folder;
        WriteText(folder / "file", "x");
        NoPathsFileSystem none;
        FileSystem* previous = SetFileSystem(&none);
        CHECK(&GetFileSystem() == &none);
        const FileSystemEntry entry(folder / "file");
        CHECK(entry.GetFileSystem() == nullptr);
        CHECK(!entry.Exists() && !entry.Delete(false) && !entry.Touch());
        CHECK(!IsFileCreated(folder / "file"));
        SetFileSystem(previous);

        CHECK(&GetFileSystem() == &GetLocalFileSystem());
        CHECK(IsFileCreated(folder / "file"));
    }
}
