/*
 * Runs the file helpers against real files in temporary folders, and against an in-memory handler
 * where an open has to fail on demand. Most tests prepare the disk with plain helpers or system
 * calls, act through the file system, then check the result, the position or the logged text.
 * State that outlives a test is put back: handlers are unmounted, the current directory is
 * restored, and process limits are changed only in child processes.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/TestMemoryHandler.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <algorithm>
#include <chrono>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

using logtest::TemporaryFolder;
using logtest::WriteText;

namespace
{
    // A file of 4 GiB and 10 bytes that takes no room on the disk.
    bool MakeSparseFile(const std::string& path)
    {
        // The file has to exist before truncate can lengthen it. Cut to 32 bits, the size would be
        // 10, so a reader that narrows it too early would wrongly accept the file.
        WriteText(path, "");
        return truncate(path.c_str(), off_t((4ull << 30) + 10)) == 0;
    }

    // Keeps a handler mounted for one scope. The destructor body runs before the member is
    // destroyed, so the file system is told to drop the handler while it still exists.
    struct MountedHandler
    {
        explicit MountedHandler(const char* prefix) : handler(prefix) { GetFileSystem().MountHandler(&handler); }
        ~MountedHandler() { GetFileSystem().UnmountHandler(&handler); }
        TestMemoryHandler handler;
    };
}

SUITE(FileVFSTests)
{
    TEST(OpenWithRetry_TriesFiveTimesAFifthOfASecondApart_OtherwiseOnce)
    {
        MountedHandler mounted("retry:");
        mounted.handler.refusedKey = "never";
        // A failed open closes what it never opened, which this handler refuses.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Closing file retry:never");
        // Expected once for each of the two Open calls below, not once for each of their six
        // attempts.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Closing file retry:never");

        File file;
        const auto start = std::chrono::steady_clock::now();
        CHECK(!file.Open("retry:never", kReadPermission, File::kRetry));
        const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
        CHECK_EQUAL(5, mounted.handler.openAttempts.load());
        // Five attempts have four waits between them, 4 x 0.2 = 0.8 seconds; the bound sits
        // slightly lower to allow for rounding. There is no upper bound, since a busy machine may
        // take longer.
        CHECK(waited.count() >= 0.79);
        CHECK(!file.IsValid());

        CHECK(!file.Open("retry:never", kReadPermission));
        // The counter runs on from the first call: 5 + 1 = 6, so an open without the retry bit
        // tries once.
        CHECK_EQUAL(6, mounted.handler.openAttempts.load());
    }

    TEST(Read_GivesWhatTheFileHas_AndMovesThePositionByIt)
    {
        TemporaryFolder folder;
        WriteText(folder / "four", "abcd");
        File file;
        CHECK(file.Open(folder / "four", kReadPermission));
        char buffer[10] = {};
        CHECK_EQUAL(4u, file.Read(buffer, 10));
        CHECK_EQUAL(4u, file.GetPosition());
        // A read at a given position sets the position from there: 2 + 2 bytes read = 4. Adding to
        // the old position would have given 6.
        CHECK_EQUAL(2u, file.Read(2, buffer, 10));
        CHECK_EQUAL(4u, file.GetPosition());
        CHECK_EQUAL(4u, file.GetFileLength());
        CHECK(file.Close());
        CHECK(!file.IsValid());
        // Nothing open: nothing to close.
        CHECK(file.Close());
    }

    TEST(Write_TracksThePosition_AndLockHoldsTheKeptEntry)
    {
        TemporaryFolder folder;
        File file;
        CHECK(file.Open(folder / "written", kWritePermission));
        CHECK(file.Write("abc", 3));
        // Written past the end, which was at 3, so bytes 3 to 9 become a gap and the position ends
        // at 10 + 1 = 11.
        CHECK(file.Write(10, "z", 1));
        CHECK_EQUAL(11u, file.GetPosition());
        CHECK(file.Lock(kExclusive, true));
        // The file stays open through both checks, so it is the lock that counts as use here, not
        // the open handle.
        CHECK(IsFileOrDirectoryInUse(folder / "written"));
        CHECK(file.Lock(kNoLock, false));
        CHECK(!IsFileOrDirectoryInUse(folder / "written"));
        file.Close();
        CHECK_EQUAL(11u, GetFileLength(folder / "written"));
    }

    TEST(ReadBufferFromFile_Cases)
    {
        TemporaryFolder folder;
        WriteText(folder / "text", "contents");
        WriteText(folder / "empty", "");
        dynamic_array<uint8_t> buffer;

        CHECK(ReadBufferFromFile(buffer, folder / "text"));
        CHECK_EQUAL("contents", std::string(buffer.begin(), buffer.end()));
        // A file that cannot be opened leaves the buffer as it was.
        CHECK(!ReadBufferFromFile(buffer, folder / "missing"));
        CHECK_EQUAL(8u, buffer.size());
        // An empty file is a successful read that replaces the earlier eight bytes with nothing.
        CHECK(ReadBufferFromFile(buffer, folder / "empty"));
        CHECK(buffer.empty());

        std::string text;
        CHECK(ReadStringFromFile(&text, folder / "text"));
        CHECK_EQUAL("contents", text);
        CHECK(!ReadStringFromFile(&text, folder / "missing"));
        CHECK_EQUAL("contents", text);
    }

    TEST(WholeFileReads_RefuseASizeTheOutputCannotHold)
    {
        TemporaryFolder folder;
        CHECK(MakeSparseFile(folder / "huge"));
        dynamic_array<uint8_t> buffer;
        // Filled beforehand, so that the empty buffer afterwards proves the refusal cleared it.
        // This differs from a file that cannot be opened, where the old contents stay.
        buffer.push_back(1);
        CHECK(!ReadBufferFromFile(buffer, folder / "huge"));
        CHECK(buffer.empty());
        std::string text = "before";
        CHECK(!ReadStringFromFile(&text, folder / "huge"));
        CHECK(text.empty());
    }

    TEST(ReadFromFile_IsTrueOnlyForEveryByte_AndWriteBytesToFileEmptiesFirst)
    {
        TemporaryFolder folder;
        WriteText(folder / "file", "a longer text");
        // The old text has 13 characters. The length of 10 checked at the end shows that no tail
        // of it survived.
        CHECK(WriteBytesToFile("0123456789", 10, folder / "file"));
        char buffer[4] = {};
        // Ends exactly at the end of the file, 6 + 4 = 10. The next read would need 8 + 4 = 12
        // bytes, gets two at most and so fails.
        CHECK(ReadFromFile(folder / "file", buffer, 6, 4));
        CHECK_EQUAL("6789", std::string(buffer, 4));
        CHECK(!ReadFromFile(folder / "file", buffer, 8, 4));
        CHECK(!ReadFromFile(folder / "missing", buffer, 0, 1));
        CHECK_EQUAL(10u, GetFileLength(folder / "file"));
    }

    TEST(CreateDirectory_Cases)
    {
        TemporaryFolder folder;
        WriteText(folder / "file", "");
        logtest::LogCapture console;
        // A file in the way fails without a message, which the count of zero below confirms; only
        // the missing parent prints one.
        CHECK(!CreateDirectory(folder / "file"));
        CHECK(CreateDirectory(folder / "new"));
        CHECK(CreateDirectory(folder / "new"));
        CHECK(IsDirectoryCreated(folder / "new"));
        CHECK_EQUAL(0u, console.Count());
        // Parents are not made.
        CHECK(!CreateDirectory(folder / "missing/child"));
        CHECK(BeginsWith(console.Text(), "CreateDirectory '" + (folder / "missing/child") + "' failed: "));
        CHECK_EQUAL(1u, console.Count());
    }

    TEST(CreateFile_OnlyInAnExistingFolder)
    {
        TemporaryFolder folder;
        CHECK(CreateFile(folder / "made"));
        CHECK(IsFileCreated(folder / "made"));
        CHECK(!CreateFile(folder / "missing/made"));
        // The failed call must not leave the parent folder behind either.
        CHECK(!IsPathCreated(folder / "missing"));
    }

    TEST(MoveReplaceFile_ReplacesAFile_AndRefusesAFolder)
    {
        TemporaryFolder folder;
        WriteText(folder / "from", "new");
        WriteText(folder / "to", "old");
        CHECK(MoveReplaceFile(folder / "from", folder / "to"));
        CHECK_EQUAL("new", logtest::ReadFile(folder / "to"));
        // Neither the source nor a backup of the replaced file may remain.
        CHECK(!IsPathCreated(folder / "from") && !IsPathCreated(folder / "to.bak"));

        mkdir((folder / "folder").c_str(), 0755);
        ExpectLogMessageTriggeredByTest(LogType_Error, ("Path " + (folder / "folder") + " is a directory").c_str());
        CHECK(!MoveReplaceFile(folder / "folder", folder / "elsewhere"));
    }

    TEST(FolderContents_OfAMissingFolderAreEmpty_DeepContentsReachEveryLevel)
    {
        TemporaryFolder folder;
        std::set<std::string> contents;
        CHECK(GetFolderContentsAtPath(folder / "missing", contents));
        CHECK(contents.empty());

        mkdir((folder / "sub").c_str(), 0755);
        WriteText(folder / "sub/deep", "");
        WriteText(folder / "top", "");
        CHECK(GetFolderContentsAtPath(folder.Path(), contents));
        // Only direct entries, as full paths: sub is listed but sub/deep is not. The deep listing
        // below adds it, which makes three.
        CHECK(contents == std::set<std::string>({folder / "sub", folder / "top"}));
        contents.clear();
        CHECK(GetDeepFolderContentsAtPath(folder.Path(), contents));
        CHECK_EQUAL(3u, contents.size());
        CHECK(DeleteFileOrDirectory(folder / "sub"));
        // The folder went with its contents in the line before, so nothing is left here to delete.
        CHECK(!DeleteFile(folder / "sub"));
        CHECK(DeleteFile(folder / "top"));
    }

    TEST(SetupFileLimits_RaisesOnlyTheSoftLimit_NeverPastOrBelowTheHardOne)
    {
        // Cases below the hard limit this process has, which any user may set.
        rlimit own;
        // REQUIRE ends the test if the call fails, because every case below is built from this
        // value.
        REQUIRE CHECK_EQUAL(0, getrlimit(RLIMIT_NOFILE, &own));
        const rlim_t hard = own.rlim_max;
        struct Case
        {
            rlim_t soft, hard, expectedSoft;
        };
        // Starts low at 64: a hard limit of 4096 gives 4096, one of 1048576 gives 10240.
        std::vector<Case> cases = {{64, hard, std::min<rlim_t>(10240, hard)}};
        // A soft limit already above 10240 must not be lowered to it.
        if (hard > 10240)
            cases.push_back({hard, hard, hard});
        // A hard limit between 64 and 10240 becomes the new soft limit and must itself stay at
        // 5000.
        if (hard >= 5000)
            cases.push_back({64, 5000, 5000});
        for (const Case& c : cases)
        {
            // Limits belong to the process, and an ordinary user cannot raise a lowered hard limit
            // again, so each case runs in a child and reports through its output.
            logtest::ChildResult child = logtest::RunInChildProcess([&c] {
                const rlimit start{c.soft, c.hard};
                if (setrlimit(RLIMIT_NOFILE, &start) != 0)
                    printf("cannot start the case\n");
                SetupFileLimits();
                rlimit limit;
                getrlimit(RLIMIT_NOFILE, &limit);
                printf("limits %llu %llu\n", (unsigned long long)limit.rlim_cur, (unsigned long long)limit.rlim_max);
            });
            CHECK_EQUAL(0, child.exitCode);
            const std::string expected = "limits " + std::to_string((unsigned long long)c.expectedSoft) + " " +
                                         std::to_string((unsigned long long)c.hard);
            CHECK(child.output.find(expected) != std::string::npos);
            CHECK(child.output.find("failed") == std::string::npos);
            // Tells a child that could not set its starting limits apart from a wrong result.
            CHECK(child.output.find("cannot start") == std::string::npos);
        }
    }

    TEST(CurrentDirectory_IsTheFileSystems_AndCleanupEmptiesIt)
    {
        // The current directory is shared by the whole process. A failing CHECK does not end the
        // test, so the restore on the last line still runs.
        const std::string previous = File::GetCurrentDirectory();
        File::SetCurrentDirectory("/some/data");
        CHECK_EQUAL("/some/data", File::GetCurrentDirectory());
        CHECK_EQUAL("/some/data/level0", PathToAbsolutePath("level0"));
        File::CleanupClass();
        CHECK_EQUAL("", File::GetCurrentDirectory());
        File::SetCurrentDirectory(previous);
    }
}
