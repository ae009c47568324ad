/*
 * Runs copies and moves between a temporary folder on the disk and an in-memory handler mounted
 * under "memory:". Since the two sides have different handlers, most calls cannot be a rename or a
 * handler's own copy and have to stream the bytes. The fixture mounts the memory handler before a
 * test body and unmounts it afterwards. Tests of failure either make the memory reads deliver
 * nothing or put an obstacle on the disk, then check what is left on both sides.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/TestMemoryHandler.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <fstream>
#include <sys/stat.h>
#include <vector>

using logtest::TemporaryFolder;

namespace
{
    // The disk and a second handler under "memory:", mounted for the test.
    struct TwoHandlersFixture
    {
        // The handler is mounted once it is fully built, and unmounted in the destructor body,
        // which runs before the members are destroyed. The file system therefore never keeps a
        // pointer to a dead handler.
        TwoHandlersFixture() : memory("memory:") { GetFileSystem().MountHandler(&memory); }
        ~TwoHandlersFixture() { GetFileSystem().UnmountHandler(&memory); }

        FileSystemEntry OnDisk(const char* name) { return FileSystemEntry((folder / name).c_str()); }
        static FileSystemEntry InMemory(const char* name) { return FileSystemEntry((std::string("memory:") + name).c_str()); }
        void WriteOnDisk(const char* name, const std::string& bytes) { std::ofstream(folder / name, std::ios::binary) << bytes; }
        std::string ReadOnDisk(const char* name) { return logtest::ReadFile(folder / name); }

        TemporaryFolder folder;
        TestMemoryHandler memory;
    };

    // A rename keeps a file's inode number, while a copy made beside the existing source gets
    // another, so equal numbers tell the two apart. Gives 0 when the path cannot be examined.
    ino_t Inode(const std::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    }
}

SUITE(FileSystemEntryCopyMoveTests)
{
    TEST_FIXTURE(TwoHandlersFixture, StreamCopy_AcrossHandlers_GoesInChunksOf64KiB)
    {
        // One byte more than a 64 KiB chunk. The pattern's period of 253 does not divide 65536, so
        // the chunks do not start alike: 65536 % 253 is 9, and a last byte left over from the
        // start of the first chunk would be 0.
        std::string bytes(65537, '\0');
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i % 253);
        memory.SetContents("memory:source", bytes);
        FileSystemEntry source = InMemory("source");
        FileSystemEntry destination = OnDisk("copy");
        CHECK(source.CopyTo(destination, FileSystemCopyMoveFlags(0)));
        CHECK(bytes == ReadOnDisk("copy"));
        // The second request is cut to what remains, 65537 - 65536 = 1, and the loop ends on the
        // measured size without another read to find the end.
        const std::vector<uint64_t> expected = {65536, 1};
        CHECK(expected == memory.ReadSizes());
    }

    TEST_FIXTURE(TwoHandlersFixture, StreamCopy_FailsWhenTheSourceGivesNothingBeforeItsEnd)
    {
        memory.SetContents("memory:source", "twelve bytes");
        memory.readsGiveNothing = true;
        FileSystemEntry source = InMemory("source");
        FileSystemEntry destination = OnDisk("copy");
        CHECK(!source.CopyTo(destination, FileSystemCopyMoveFlags(0)));
        // The first empty read ends the copy; asking again would loop forever, as the total would
        // stay at 0 of 12.
        CHECK_EQUAL(1u, memory.ReadSizes().size());
    }

    TEST_FIXTURE(TwoHandlersFixture, CopyOfAnEmptyFile_AcrossHandlers_MakesAnEmptyDestination)
    {
        memory.SetContents("memory:empty", "");
        FileSystemEntry source = InMemory("empty");
        FileSystemEntry destination = OnDisk("empty");
        // The writer is opened before the size is looked at, so the file is created even though a
        // size of 0 returns before the loop.
        CHECK(source.CopyTo(destination, FileSystemCopyMoveFlags(0)));
        CHECK(logtest::FileExists(folder / "empty"));
        CHECK_EQUAL("", ReadOnDisk("empty"));
    }

    TEST_FIXTURE(TwoHandlersFixture, AtomicMove_AcrossHandlers_FailsAsCrossDevice)
    {
        WriteOnDisk("file", "x");
        FileSystemEntry source = OnDisk("file");
        FileSystemEntry destination = InMemory("file");
        // Unlike Move, AtomicMove does not fall back to copying; it leaves the source alone and
        // records the reason on the source entry.
        CHECK(!source.AtomicMove(destination));
        CHECK_EQUAL(kFileSystemErrorCrossDevice, source.LastError());
        CHECK(logtest::FileExists(folder / "file"));
    }

    TEST_FIXTURE(TwoHandlersFixture, MoveWithinTheDisk_IsARename)
    {
        WriteOnDisk("file", "contents");
        const ino_t before = Inode(folder / "file");
        FileSystemEntry source = OnDisk("file");
        FileSystemEntry destination = OnDisk("moved");
        // The backup flag plays no part here: the handler's rename is tried first, and its success
        // returns before a backup is considered.
        CHECK(source.Move(destination, kBackupDestination));
        CHECK_EQUAL(before, Inode(folder / "moved"));
        CHECK(!logtest::FileExists(folder / "file"));
    }

    TEST_FIXTURE(TwoHandlersFixture, MoveWithBackup_AcrossHandlers_ReplacesTheDestinationAndLeavesNoBackup)
    {
        memory.SetContents("memory:source", "new");
        WriteOnDisk("destination", "old");
        FileSystemEntry source = InMemory("source");
        FileSystemEntry destination = OnDisk("destination");
        // The old file is renamed to "destination.bak", the new bytes are streamed, the source is
        // deleted, and the backup goes last.
        CHECK(source.Move(destination, kBackupDestination));
        CHECK_EQUAL("new", ReadOnDisk("destination"));
        CHECK(!logtest::FileExists(folder / "destination.bak"));
        CHECK(!source.Exists());
    }

    TEST_FIXTURE(TwoHandlersFixture, MoveMakesABackupOnlyWhenTheFlagsAreExactlyBackup)
    {
        // A backup cannot be made here: a full folder holds its name.
        for (uint32_t flags : {2u, 3u, 6u})
        {
            // Set up again in each round, because a successful move has removed the source and
            // replaced the destination.
            memory.SetContents("memory:source", "new");
            WriteOnDisk("destination", "old");
            mkdir((folder / "destination.bak").c_str(), 0755);
            WriteOnDisk("destination.bak/blocker", "");
            FileSystemEntry source = InMemory("source");
            FileSystemEntry destination = OnDisk("destination");
            // Only the two lowest bits decide: 2 & 3 and 6 & 3 are both 2 and ask for a backup,
            // while 3 & 3 is 3, which replaces the destination without one.
            const bool wantsBackup = (flags & 3) == 2;
            CHECK_EQUAL(!wantsBackup, source.Move(destination, FileSystemCopyMoveFlags(flags)));
            // When the backup rename fails, Move returns before a byte is copied, so the old
            // contents are untouched.
            CHECK_EQUAL(wantsBackup ? "old" : "new", ReadOnDisk("destination"));
        }
    }

    TEST_FIXTURE(TwoHandlersFixture, FailedMoveWithBackup_PutsTheDestinationBack)
    {
        memory.SetContents("memory:source", "new contents");
        memory.readsGiveNothing = true;
        WriteOnDisk("destination", "old");
        FileSystemEntry source = InMemory("source");
        FileSystemEntry destination = OnDisk("destination");
        // The copy fails after the backup was made, so the partial destination is deleted and the
        // backup renamed back to its name.
        CHECK(!source.Move(destination, kBackupDestination));
        CHECK_EQUAL("old", ReadOnDisk("destination"));
        CHECK(!logtest::FileExists(folder / "destination.bak"));
        CHECK(source.Exists());
    }

    TEST_FIXTURE(TwoHandlersFixture, MovingAFolderAcrossHandlers_CopiesItAndRemovesTheSource)
    {
        memory.SetContents("memory:tree/a.txt", "a");
        memory.SetContents("memory:tree/sub/b.txt", "bb");
        FileSystemEntry source = InMemory("tree");
        FileSystemEntry destination = OnDisk("tree");
        // Each folder level is created on the disk before its children are copied into it, and the
        // source tree is deleted only after the whole copy succeeded.
        CHECK(source.Move(destination, kBackupDestination));
        CHECK_EQUAL("a", ReadOnDisk("tree/a.txt"));
        CHECK_EQUAL("bb", ReadOnDisk("tree/sub/b.txt"));
        CHECK(!source.Exists());
    }

    TEST_FIXTURE(TwoHandlersFixture, FailedCopyInAMove_IsCleanedUp)
    {
        memory.SetContents("memory:source", "twelve bytes");
        memory.readsGiveNothing = true;
        FileSystemEntry source = InMemory("source");
        FileSystemEntry destination = OnDisk("destination");
        CHECK(!source.Move(destination, FileSystemCopyMoveFlags(0)));
        // Opening the writer had already created the file before the first read failed, so its
        // absence shows that the move deleted it.
        CHECK(!logtest::FileExists(folder / "destination"));
        CHECK(source.Exists());
    }

    TEST_FIXTURE(TwoHandlersFixture, FailedCleanup_IsReported)
    {
        // The destination's folder is missing, so the copy fails and nothing can be deleted.
        memory.SetContents("memory:source", "x");
        FileSystemEntry source = InMemory("source");
        FileSystemEntry destination = OnDisk("missing/destination");
        // Has to be announced before the move that logs it. The text stops where the destination's
        // path begins, as that depends on the temporary folder.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unable to cleanup copied data after failed file move operation from 'memory:source' to '");
        CHECK(!source.Move(destination, FileSystemCopyMoveFlags(0)));
    }
}
