/*
 * Tests the file helpers in two settings: on real files in a TemporaryFolder, and on a
 * StagedFileSystem that the fixture installs in place of the real one to get answers a disk cannot
 * easily be made to give, such as a random name that is already taken. The tests that change the
 * working folder or the environment do so in a child process, so the change ends with the child.
 * Warnings a test provokes are announced beforehand with ExpectLogMessageTriggeredByTest.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/File/CoreFileSystem.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Utilities/Word.h"
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using logtest::FileExists;
using logtest::ReadFile;
using logtest::TemporaryFolder;
using logtest::WriteText;

namespace
{
    // Asks the system directly, so the helpers under test are not used to judge themselves. stat
    // follows links, so a link to a folder counts as one.
    bool IsFolder(const std::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    // A file system with a chosen working folder and chosen folders, in
    // which, when asked, every path exists.
    struct StagedFileSystem : CoreFileSystem
    {
        bool Exists(const char*) override { return everythingExists; }
        bool IsDir(const char*) override { return false; }
        bool IsSymLink(const char*) override { return false; }
        // Operations that would change the disk just report failure and touch nothing.
        bool CreateAsDir(const char*) override { return false; }
        bool CreateAsFile(const char*) override { return false; }
        bool Delete(const char*, bool) override { return false; }
        bool Move(const char*, const char*) override { return false; }
        DateTime LastModified(const char*) override { return DateTime(); }
        bool Touch(const char*) override { return false; }
        bool Target(const char*, std::string&) override { return false; }
        std::string ToAbsolute(const char* path) override { return path; }
        bool CreateDirectory(const char*) override { return false; }
        std::string CurrentDirectory() override { return currentDirectory; }
        std::string GetApplicationPath() override { return applicationPath; }
        // Each folder getter gives a different text, so a helper that forwards to the wrong one
        // shows up in the comparison.
        std::string GetApplicationFolder() override { return "staged application folder"; }
        std::string GetApplicationContentsPath() override { return "staged contents"; }
        std::string GetApplicationManagedPath() override { return "staged managed"; }
        std::string GetUserAppDataFolder() override { return "staged data"; }
        std::string GetUserAppCacheFolder() override { return "staged cache"; }
        std::string GetUserConfigFolder() override { return "staged config"; }
        void SetApplicationPath(const char* path) override { applicationPath = path; }

        std::string currentDirectory;
        std::string applicationPath;
        // Set to true, it makes each random name look taken.
        bool everythingExists = false;
    };

    // Swaps the staged file system in for the length of one test. SetCoreFileSystem hands back the
    // one it replaced, and the destructor restores it.
    struct StagedFileSystemFixture
    {
        StagedFileSystemFixture() : previous(SetCoreFileSystem(&staged)) {}
        ~StagedFileSystemFixture() { SetCoreFileSystem(previous); }

        // Must stay declared before previous: members are initialized in this order, and the
        // initializer of previous already hands out the address of staged.
        StagedFileSystem staged;
        CoreFileSystem* previous;
    };

    // Capital hex digits are refused too, so this also pins the letter case of the names.
    bool IsRandomSuffix(const std::string& text)
    {
        return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
    }
}

SUITE(FileUtilitiesTests)
{
    TEST(CreateIfNotExists_KeepsWhatIsThere)
    {
        TemporaryFolder folder;
        WriteText(folder / "file", "content");
        mkdir((folder / "dir").c_str(), 0755);

        CHECK(!CreateAsDirectoryIfNotExists(folder / "file"));
        // The refused call must not have replaced or emptied the file.
        CHECK_EQUAL("content", ReadFile(folder / "file"));
        CHECK(CreateAsDirectoryIfNotExists(folder / "dir"));
        CHECK(CreateAsDirectoryIfNotExists(folder / "newdir"));
        CHECK(IsFolder(folder / "newdir"));

        CHECK(!CreateAsFileIfNotExists(folder / "dir"));
        // True for a file that was already there; the next line shows that it was not truncated.
        CHECK(CreateAsFileIfNotExists(folder / "file"));
        CHECK_EQUAL("content", ReadFile(folder / "file"));
        CHECK(CreateAsFileIfNotExists(folder / "newfile"));
        CHECK_EQUAL("", ReadFile(folder / "newfile"));
    }

    TEST(DeleteFileOrDirectoryIfExists_Cases)
    {
        TemporaryFolder folder;
        WriteText(folder / "file", "x");
        mkdir((folder / "full").c_str(), 0755);
        mkdir((folder / "full/sub").c_str(), 0755);
        WriteText(folder / "full/sub/deep", "x");

        // Recursive or not, a path with nothing there gives false.
        CHECK(!DeleteFileOrDirectoryIfExists(folder / "missing", true));
        CHECK(DeleteFileOrDirectoryIfExists(folder / "file", false));
        CHECK(!FileExists(folder / "file"));
        // Without recursive a filled folder is refused, and the file deep inside must survive the
        // attempt.
        CHECK(!DeleteFileOrDirectoryIfExists(folder / "full", false));
        CHECK(FileExists(folder / "full/sub/deep"));
        CHECK(DeleteFileOrDirectoryIfExists(folder / "full", true));
        CHECK(!FileExists(folder / "full"));
    }

    TEST(CreateDirectoryRecursive_CreatesTheMissingParents)
    {
        TemporaryFolder folder;
        mkdir((folder / "a").c_str(), 0755);
        WriteText(folder / "file", "x");

        // Two levels are missing here, so one call has to recurse once before it can create the
        // last folder.
        CHECK(CreateDirectoryRecursive(folder / "a/b/c"));
        CHECK(IsFolder(folder / "a/b") && IsFolder(folder / "a/b/c"));
        CHECK(CreateDirectoryRecursive(folder / "a/b/c"));
        // A trailing slash must not get in the way of creating both levels.
        CHECK(CreateDirectoryRecursive(folder / "x/y/"));
        CHECK(IsFolder(folder / "x/y"));
        CHECK(CreateDirectoryRecursive(""));
        CHECK(!CreateDirectoryRecursive(folder / "file"));
        // Here the recursion stops at the parent, which is a file, so nothing is attempted below
        // it.
        CHECK(!CreateDirectoryRecursive(folder / "file/below"));
        CHECK(!FileExists(folder / "file/below"));
    }

    TEST(CreateDirectoryRecursive_ReportsAFolderItCannotMake)
    {
        logtest::LogCapture console;
        // /proc takes no new folders, not even from root, so the failure does not depend on who
        // runs the test.
        CHECK(!CreateDirectoryRecursive("/proc/norvo-cannot-exist/child"));
        // The message names the parent, where the recursion failed, and not the child. The reason
        // after the colon is left open because it is the system's text.
        CHECK(BeginsWith(console.Text(), "CreateDirectory '/proc/norvo-cannot-exist' failed: "));
        // A single report shows that the child folder was not tried after its parent had failed.
        CHECK_EQUAL(1u, console.Count());
    }

    TEST(CreateDirectoryRecursive_WithoutAWorkingFolder_GivesUp)
    {
        TemporaryFolder folder;
        const std::string gone = folder / "gone";
        // The working folder belongs to the whole process; removing it in a child leaves the other
        // tests theirs.
        logtest::ChildResult child = logtest::RunInChildProcess([&] {
            mkdir(gone.c_str(), 0755);
            // Linux lets a process remove its own working folder, after which relative paths have
            // nothing to start from.
            if (chdir(gone.c_str()) != 0 || rmdir(gone.c_str()) != 0)
                _exit(2);
            // Exit code 0 stands for the expected refusal, 3 for a wrongly claimed success and 2
            // for a failed setup. _exit skips the destructors, so removing the temporary folder is
            // left to the parent process.
            _exit(CreateDirectoryRecursive("a/b") ? 3 : 0);
        });
        CHECK_EQUAL(0, child.exitCode);
    }

    TEST(PlayerLogFolderThatCannotBeMade_DoesNotLoopThroughTheConsole)
    {
        // The console makes its log folder with CreateDirectoryRecursive, whose
        // failure report goes back to the console.
        logtest::ChildResult child = logtest::RunInChildProcess([] {
            // With HOME at /proc, no folder can be made below it.
            setenv("HOME", "/proc", 1);
            unsetenv("NORVO_LOG_FILE");
            gPlayerLogSettingsHook.Install([](bool* usePlayerLog) {
                *usePlayerLog = true;
                return true;
            });
            printf_console("into a log that cannot be opened\n");
        });
        // Endless recursion would exhaust the stack and kill the child, so a normal exit is the
        // proof.
        CHECK_EQUAL(0, child.exitCode);
    }

    TEST(MoveFileOrDirectory_Cases)
    {
        TemporaryFolder folder;
        WriteText(folder / "file", "moved");
        WriteText(folder / "old", "replaced");
        mkdir((folder / "Folder").c_str(), 0755);
        mkdir((folder / "other").c_str(), 0755);

        CHECK(!MoveFileOrDirectory(folder / "file", folder / "missing/file"));  // parent missing
        CHECK(!MoveFileOrDirectory(folder / "file", folder / "other"));         // onto a folder
        // Neither refusal may have moved the source away.
        CHECK(FileExists(folder / "file"));
        CHECK(MoveFileOrDirectory(folder / "file", folder / "old"));            // replaces a file
        CHECK_EQUAL("moved", ReadFile(folder / "old"));
        CHECK(!FileExists(folder / "file"));
        // On a disk that tells letter case apart this is a plain move, since "folder" does not
        // exist yet. On a case-blind one the target is found as a folder, and only the exemption
        // for equal names lets the move through.
        CHECK(MoveFileOrDirectory(folder / "Folder", folder / "folder"));       // letter case only
        CHECK(IsFolder(folder / "folder"));
        CHECK(MoveFileOrDirectory(folder / "old", folder / "other/new"));
        CHECK_EQUAL("moved", ReadFile(folder / "other/new"));
        // The parent exists and the target is free, so this failure comes from the file system's
        // own Move.
        CHECK(!MoveFileOrDirectory(folder / "absent", folder / "other/x"));
    }

    TEST(ShouldIgnoreFile_Cases)
    {
        struct Case { const char* name; bool ignored; };
        // Near misses stand beside the hits: "tmp" lacks the dot, "x.tmpl" ends in "tmpl", "cvsx"
        // is too long, "~a" has the tilde in front and "a.tmp.b" ends in "mp.b".
        const Case cases[] = {
            {"", true},          {".DS_Store", true}, {"CVS", true},       {"cvs", true},      {"notes.txt~", true},
            {"a.TMP", true},     {".tmp", true},      {"tmp", false},      {"x.tmpl", false},  {"cvsx", false},
            {"a.txt", false},    {"~a", false},       {"a.tmp.b", false},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.ignored, ShouldIgnoreFile(c.name, strlen(c.name)));
        // Only the given length counts.
        CHECK(ShouldIgnoreFile("a.tmpX", 5));
        // Cut to five characters the name is "a.txt", so the tilde behind it must not be seen.
        CHECK(!ShouldIgnoreFile("a.txt~", 5));
    }

    TEST_FIXTURE(StagedFileSystemFixture, GetProjectRelativePath_IgnoresLetterCaseOfThePrefix)
    {
        staged.currentDirectory = "/Users/me/proj";
        struct Case { const char* path; const char* expected; };
        // The prefix "/users/me/proj/" is 15 characters long. Cutting them from
        // "/Users/me/proj//x" leaves "/x", which is standardized to "x". The working folder
        // itself, with or without a slash at the end, gives the empty text, and so does a relative
        // path.
        const Case cases[] = {
            {"/users/ME/proj/Assets/a.png", "Assets/a.png"},
            {"/Users/me/project2/x", ""},
            {"/Users/me/proj", ""},
            {"/Users/me/proj/", ""},
            {"/Users/me/proj//x", "x"},
            {"relative/path", ""},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, GetProjectRelativePath(c.path));
    }

    TEST(UniqueTempNames_AndWritableFolders)
    {
        TemporaryFolder folder;
        const std::string prefix = folder / "tmp-";
        const std::string first = GetUniqueTempPath(prefix);
        CHECK(BeginsWith(first, prefix));
        CHECK(IsRandomSuffix(first.substr(prefix.size())));
        // The first name was never created, so only the random part can make the second one
        // differ.
        CHECK(first != GetUniqueTempPath(prefix));
        CHECK(BeginsWith(GetUniqueTempPathInProject(), "Temp/NorvoTempFile-"));

        const std::string created = CreateUniqueTempDirectory(prefix, 3);
        CHECK(BeginsWith(created, prefix) && IsFolder(created));
        // No attempts means no folder and no warning either.
        CHECK_EQUAL("", CreateUniqueTempDirectory(prefix, 0));

        CHECK(IsDirectoryWritable(folder.Path()));
        CHECK(!IsDirectoryWritable(folder / "missing"));
        // The probe file is gone again: only the created folder is left.
        int entries = 0;
        // The iterator leaves out "." and "..", so the count covers real entries only. The names
        // from GetUniqueTempPath add none, as nothing was created for them.
        for (const auto& unused : std::filesystem::directory_iterator(folder.Path()))
            entries += unused.exists() ? 1 : 0;
        CHECK_EQUAL(1, entries);
    }

    TEST(CreateUniqueTempDirectory_WarnsAboutEachFailedAttempt)
    {
        // One expectation for each of the two attempts. The text stops where the random digits
        // begin.
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Failed to create temporary cache directory '/proc/norvo-");
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Failed to create temporary cache directory '/proc/norvo-");
        CHECK_EQUAL("", CreateUniqueTempDirectory("/proc/norvo-", 2));
    }

    TEST_FIXTURE(StagedFileSystemFixture, CreateUniqueTempDirectory_WarnsAboutNamesInUse)
    {
        // Each name now counts as taken, so both attempts end at the Exists test and no creation
        // is tried.
        staged.everythingExists = true;
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Temporary cache directory '");
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Temporary cache directory '");
        CHECK_EQUAL("", CreateUniqueTempDirectory("/nowhere/", 2));
    }

    TEST_FIXTURE(StagedFileSystemFixture, Folders_ComeFromTheInstalledFileSystem)
    {
        CHECK_EQUAL("staged data", GetUserAppDataFolder());
        CHECK_EQUAL("staged cache", GetUserAppCacheFolder());
        CHECK_EQUAL("staged config", GetUserConfigFolder());
        CHECK_EQUAL("staged application folder", GetApplicationFolder());
        CHECK_EQUAL("staged contents", GetApplicationContentsPath());
        CHECK_EQUAL("staged managed", GetApplicationManagedPath());
        // Stored in the staged object only, so the real application path stays as it was.
        SetApplicationPath("/opt/game/player");
        CHECK_EQUAL("/opt/game/player", GetApplicationPath());
    }

    TEST(Symlinks_AndModificationTimes)
    {
        TemporaryFolder folder;
        WriteText(folder / "file", "x");
        // The target is absolute, so what the link stores can be compared with the full path.
        CHECK_EQUAL(0, symlink((folder / "file").c_str(), (folder / "link").c_str()));
        CHECK(IsSymlink(folder / "link"));
        CHECK(!IsSymlink(folder / "file"));
        CHECK_EQUAL(folder / "file", ResolveSymlinks(folder / "link"));
        CHECK_EQUAL(folder / "file", ResolveSymlinks(folder / "file"));
        CHECK_EQUAL("", ResolveSymlinks(""));

        CHECK(SetContentModificationDateToCurrentTime(folder / "file"));
        // A lower bound, since the exact time is not known to the test; it shows that the value
        // counts seconds from the Unix epoch.
        CHECK(GetContentModificationDate(folder / "file").GetSecondsSinceEpoch() > 1600000000u);
        // Touching must not create a missing file.
        CHECK(!SetContentModificationDateToCurrentTime(folder / "missing"));
    }
}
