// The memory handler as the rest of the engine meets it: paths and keys,
// opening rules, deletes and moves of open files, listings, locked data, and
// the "mem:/" file system of the front end.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    // Each TEST_FIXTURE test runs on a fixture object of its own and so starts with a file system
    // that holds only the root. Locals of a test body go before the fixture does, so accessors and
    // entries do not outlive the handler they use.
    struct MemoryFixture
    {
        MemoryFixture() : memory(kMemoryFileSystemMountPoint) {}

        // Only names a path on this handler; no node is made by it.
        FileSystemEntry At(const char* path) { return FileSystemEntry(path, memory); }

        // Replaces the whole content, as write permission cuts the file to length 0. The closing
        // is part of the result because a node still held for writing would refuse the opens that
        // follow.
        bool WriteFile(const char* path, const std::string& bytes)
        {
            FileSystemEntry entry = At(path);
            FileAccessor writer;
            uint64_t written = 0;
            return writer.Open(entry, kWritePermission) && writer.Write(bytes.size(), bytes.data(), &written) &&
                   written == bytes.size() && writer.Close();
        }

        std::string ReadFile(FileAccessor& reader)
        {
            // Sized from the open file and then cut to the count actually read, so a short read
            // shows as a shorter string and not as trailing zero bytes.
            std::string bytes(size_t(reader.Size()), '\0');
            uint64_t count = 0;
            reader.Read(0, bytes.size(), &bytes[0], &count);
            bytes.resize(size_t(count));
            return bytes;
        }

        // Flattens a listing into strings that can be compared in one go. A folder gets a trailing
        // slash so that its kind is compared too, and a failed call gives "<failed>", which tells
        // it from an empty listing.
        std::vector<std::string> List(const char* folder, bool recursive, FileEnumerationFlag flags = kEnumerateAll)
        {
            dynamic_array<FileEntryInfo> records(kMemDynamicArray);
            void* context = nullptr;
            std::vector<std::string> paths;
            if (!memory.Enumerate(folder, records, recursive, &context, flags))
                paths.push_back("<failed>");
            for (const FileEntryInfo& record : records)
                paths.push_back(std::string(record.path) + (record.isDirectory ? "/" : ""));
            return paths;
        }

        MemoryFileSystem memory;
    };
}

SUITE(MemoryFileSystemHandlerTests)
{
    TEST_FIXTURE(MemoryFixture, PathsThatDifferInCaseOrRoot_NameOneFile)
    {
        CHECK(WriteFile("mem:/Docs/A.TXT", "hello"));
        // In turn: other case, no root, a doubled slash with a trailing one, and a leading slash
        // without the root. All reduce to the key docs/a.txt.
        const char* sameFile[] = {"mem:/docs/a.txt", "docs/a.txt", "mem://docs/a.txt/", "/DOCS/a.txt"};
        for (const char* path : sameFile)
        {
            FileSystemEntry entry = At(path);
            CHECK(entry.Exists());
            CHECK_EQUAL(5u, entry.Size());
        }
        CHECK_EQUAL("mem:/docs/a.txt", memory.ToAbsolute("docs/a.txt"));
        CHECK(memory.IsAbsoluteFilePath("mem:/docs"));
        CHECK(!memory.IsAbsoluteFilePath("docs"));
        // The root is looked for anywhere in the path here, unlike in the two checks above.
        CHECK(memory.CanHandle("archive:/mem:/x"));
        CHECK(!memory.CanHandle("/tmp/x"));
    }

    TEST_FIXTURE(MemoryFixture, IsEmpty_UntilSomethingIsCreated_AndAgainOnceAllIsDeleted)
    {
        CHECK(memory.IsEmpty());
        CHECK(At("mem:/").Exists());
        CHECK(At("mem:/").IsDir());
        CHECK(At("a").CreateAsDir());
        CHECK(!memory.IsEmpty());
        // No node is made for a/b, so the handler now holds the root, a and a/b/c.txt. The
        // recursive delete finds the file by its key prefix and leaves the root alone.
        CHECK(WriteFile("a/b/c.txt", "x"));
        CHECK(!At("mem:/").Delete(true));   // never the root
        CHECK(At("a").Delete(true));
        CHECK(memory.IsEmpty());
    }

    // Follows the reference count of one data object: 2 with the node and the reader, 3 once the
    // writer joins, 2 after the writer closes and 1 after the reader closes. Only at 1 does the
    // node count as closed.
    TEST_FIXTURE(MemoryFixture, Writers_AreExclusive_ButReadersSeeTheWriterAdmittedBesideThem)
    {
        CHECK(WriteFile("f", "old"));
        FileSystemEntry entry = At("f");
        FileAccessor reader;
        CHECK(reader.Open(entry, kReadPermission));
        FileAccessor writer;
        CHECK(writer.Open(entry, kReadWritePermission));
        CHECK(entry.IsLocked());
        FileAccessor secondWriter;
        FileAccessor lateReader;
        CHECK(!secondWriter.Open(entry, kWritePermission));
        CHECK(!lateReader.Open(entry, kReadPermission));
        uint64_t count = 0;
        CHECK(writer.Write(0, 3, "new", &count));
        // The reader was opened before the write but shares the data object, so it sees the new
        // bytes.
        CHECK_EQUAL("new", ReadFile(reader));
        // The node stays held until the last file on it is closed.
        CHECK(writer.Close());
        CHECK(entry.IsLocked());
        CHECK(reader.Close());
        CHECK(!entry.IsLocked());
        FileAccessor nextReader;
        CHECK(nextReader.Open(entry, kReadPermission));
    }

    TEST_FIXTURE(MemoryFixture, Open_CreatesMissingFilesForWriting_ButNeverForReading)
    {
        FileSystemEntry missing = At("no/folder/here.bin");
        FileAccessor reader;
        // A marker value that must survive: a refused open does not touch lastError.
        missing.Data().lastError = 77;
        // Calls the handler directly, so that only its own effect on the entry is checked.
        CHECK(!memory.Open(missing.Data(), kReadPermission, kNormalBehavior));
        CHECK_EQUAL(77, missing.LastError());
        CHECK(!missing.Exists());

        FileAccessor writer;
        // Append makes a missing file just as write and read-write do.
        CHECK(writer.Open(missing, kAppendPermission));
        CHECK(missing.Exists());
        CHECK(!At("no/folder").Exists());   // folders are not made
        CHECK(!memory.Open(missing.Data(), FilePermission(7), kNormalBehavior));
    }

    TEST_FIXTURE(MemoryFixture, Folders_CannotBeWritten_AndReadAsEmptyFiles)
    {
        CHECK(At("folder").CreateAsDir());
        FileSystemEntry folder = At("folder");
        FileAccessor writer;
        CHECK(!writer.Open(folder, kWritePermission));
        FileAccessor reader;
        // A folder node has no data, so the reader gets empty data of its own and the folder stays
        // a folder.
        CHECK(reader.Open(folder, kReadPermission));
        CHECK_EQUAL(0u, reader.Size());
        // Any node on the path blocks creation, whichever kind is asked for.
        CHECK(!At("folder").CreateAsFile());
        CHECK(!At("folder").CreateAsDir());
    }

    TEST_FIXTURE(MemoryFixture, OpenPermissions_TruncateAppendOrKeep)
    {
        struct Case
        {
            FilePermission permission;
            uint64_t size;
            uint64_t position;
        };
        // Write cuts the 10 bytes to 0, append keeps them and starts behind them, and read-write
        // keeps them and starts at the front.
        const Case cases[] = {{kWritePermission, 0, 0}, {kAppendPermission, 10, 10}, {kReadWritePermission, 10, 0}};
        for (const Case& c : cases)
        {
            // Written anew in each round because the first case empties the file. This also needs
            // the previous round's accessor to have closed the file on leaving its scope, or the
            // node would still be held by a writer.
            CHECK(WriteFile("p", "0123456789"));
            FileSystemEntry entry = At("p");
            FileAccessor accessor;
            CHECK(accessor.Open(entry, c.permission));
            CHECK_EQUAL(c.size, accessor.Size());
            CHECK_EQUAL(c.position, accessor.Position());
        }
    }

    TEST_FIXTURE(MemoryFixture, Seek_FromTheEnd_CountsBack)
    {
        CHECK(WriteFile("ten", "0123456789"));
        FileSystemEntry entry = At("ten");
        FileAccessor reader;
        CHECK(reader.Open(entry, kReadPermission));
        // 10 - 3 = 7. An offset of -1 from the end would mean 11, which is past the end, so that
        // seek fails and the position stays at 7.
        CHECK(reader.Seek(3, kEnd));
        CHECK_EQUAL(7u, reader.Position());
        CHECK(!reader.Seek(-1, kEnd));
        CHECK_EQUAL(7u, reader.Position());
        char bytes[8];
        // Starts at a value neither read should return, so a read that left it unset would be
        // noticed.
        uint64_t count = 9;
        // Only the 3 bytes from 7 to 9 are left of the 8 asked for. The next read starts at 10,
        // the end, and succeeds with nothing.
        CHECK(reader.Read(8, bytes, &count));
        CHECK_EQUAL(3u, count);
        CHECK(reader.Read(8, bytes, &count));
        CHECK_EQUAL(0u, count);
    }

    TEST_FIXTURE(MemoryFixture, Delete_RemovesAFolderWithItsContentsOnlyWhenRecursive_LeavingSiblings)
    {
        CHECK(At("a").CreateAsDir());
        CHECK(WriteFile("a/x", "1"));
        CHECK(WriteFile("a/b/y", "2"));
        // The siblings a.txt and ab border the folder's run of keys on both sides: '.' sorts just
        // before '/' and 'b' after it. A range that was too wide would take them along.
        CHECK(WriteFile("a.txt", "3"));
        CHECK(WriteFile("ab", "4"));
        CHECK(!At("a").Delete(false));
        CHECK(At("a/x").Exists());
        CHECK(At("a").Delete(true));
        CHECK(!At("a/x").Exists() && !At("a/b/y").Exists() && !At("a").Exists());
        CHECK(At("a.txt").Exists() && At("ab").Exists());
        // The folder's node is gone, so there is nothing left to delete.
        CHECK(!At("a").Delete(true));
    }

    TEST_FIXTURE(MemoryFixture, OpenFiles_KeepTheirDataThroughDeletesAndMoves)
    {
        CHECK(WriteFile("kept", "abc"));
        FileSystemEntry entry = At("kept");
        FileAccessor accessor;
        CHECK(accessor.Open(entry, kReadWritePermission));
        CHECK(entry.Delete(false));
        uint64_t count = 0;
        // After the delete only the open file refers to the data. Writing 3 bytes at offset 3
        // still makes it grow to 6.
        CHECK(accessor.Write(3, 3, "def", &count));
        CHECK_EQUAL("abcdef", ReadFile(accessor));

        CHECK(WriteFile("moving", "123"));
        FileSystemEntry moving = At("moving");
        FileAccessor mover;
        CHECK(mover.Open(moving, kReadPermission));
        FileSystemEntry moved = At("moved");
        // The data object changes nodes while the reader is open on it. The reader therefore still
        // gets 123, and the new path reports the same 3 bytes.
        CHECK(moving.AtomicMove(moved));
        CHECK(!moving.Exists());
        CHECK_EQUAL("123", ReadFile(mover));
        CHECK_EQUAL(3u, moved.Size());
    }

    TEST_FIXTURE(MemoryFixture, AtomicMove_ReplacesAFile_ButNeverMovesOntoFoldersHeldFilesOrItself)
    {
        CHECK(WriteFile("source", "new content"));
        CHECK(WriteFile("target", "old"));
        CHECK(WriteFile("held", "held"));
        CHECK(At("folder").CreateAsDir());
        FileSystemEntry held = At("held");
        FileAccessor writer;
        CHECK(writer.Open(held, kReadWritePermission));

        FileSystemEntry source = At("source");
        // A folder, a file held by a writer, and the source itself in another spelling.
        const char* refused[] = {"folder", "held", "SOURCE"};
        for (const char* path : refused)
        {
            FileSystemEntry destination = At(path);
            CHECK(!source.AtomicMove(destination));
        }
        FileSystemEntry folder = At("folder");
        FileSystemEntry elsewhere = At("elsewhere");
        // Folders cannot be moved. The refusal comes before a target node is made, which the next
        // check confirms.
        CHECK(!folder.AtomicMove(elsewhere));
        CHECK(!elsewhere.Exists());

        FileSystemEntry target = At("target");
        CHECK(source.AtomicMove(target));
        CHECK(!source.Exists());
        // The 11 bytes of "new content" show that the refused moves above left the source whole
        // and that the old 3 bytes were replaced.
        CHECK_EQUAL(11u, target.Size());
    }

    TEST_FIXTURE(MemoryFixture, Enumerate_ListsLowerCaseKeys_TopLevelOrEverything)
    {
        CHECK(At("Dir").CreateAsDir());
        CHECK(WriteFile("Dir/Inner.TXT", ""));
        CHECK(WriteFile("Top.bin", ""));
        CHECK(WriteFile(".hidden", ""));

        // Listings come in key order, where '.' sorts before letters, and in lower case whatever
        // spelling made the nodes. The file inside dir is missing because this listing is not
        // recursive.
        const std::vector<std::string> topLevel = {"mem:/.hidden", "mem:/dir/", "mem:/top.bin"};
        CHECK(List("mem:/", false) == topLevel);
        // The folder is not given as an absolute path here, so the names come back without the
        // root.
        const std::vector<std::string> everything = {".hidden", "dir/", "dir/inner.txt", "top.bin"};
        CHECK(List("", true) == everything);
        const std::vector<std::string> inner = {"mem:/dir/inner.txt"};
        CHECK(List("mem:/DIR/", false) == inner);
        const std::vector<std::string> filesOnly = {"mem:/top.bin"};
        // The first flag drops dir; .hidden is a file, so it is the second flag that drops it.
        CHECK(List("mem:/", false, kSkipDirectories | kSkipBlacklisted) == filesOnly);
        const std::vector<std::string> missing = {"<failed>"};
        CHECK(List("mem:/nothing", false) == missing);
        dynamic_array<FileEntryInfo> records(kMemDynamicArray);
        void* context = nullptr;
        memory.Enumerate("mem:/", records, false, &context, kEnumerateAll);
        for (const FileEntryInfo& record : records)
            CHECK(record.lastModified == DateTime());
    }

    TEST_FIXTURE(MemoryFixture, LockedData_StaysValidAndIsUnlockedThroughItsOwnReference_WhenThePathGoesMeanwhile)
    {
        // The last of these bytes is read through the pointer further down, to show that the whole
        // block stays valid.
        const std::string content(20000, 'q');
        CHECK(WriteFile("locked", content));
        void* pointer = nullptr;
        uint64_t size = 0;
        CHECK(memory.LockFileData("locked", &pointer, &size));
        CHECK_EQUAL(content.size(), size);
        // Takes the node and its reference away; the one LockFileData took keeps the data alive.
        CHECK(At("locked").Delete(false));
        // New content under the same path is another data object.
        CHECK(WriteFile("locked", "other"));
        CHECK_EQUAL('q', static_cast<char*>(pointer)[19999]);
        // The path now names other data, so the unlock has to find the right object by key and
        // pointer in the list of locked data.
        CHECK(memory.UnlockFileData("locked", pointer));
        // The first unlock removed the record.
        CHECK(!memory.UnlockFileData("locked", pointer));
        CHECK(!memory.LockFileData("missing", &pointer, &size));
    }

    TEST_FIXTURE(MemoryFixture, CreateFileFromData_UsesTheBytesInPlace)
    {
        char bytes[4] = {'d', 'a', 't', 'a'};
        // Without ownership, as the array is a local that must not be freed by the file system.
        CHECK(memory.CreateFileFromData("memarchive0", bytes, sizeof(bytes), false));
        FileSystemEntry entry = At("memarchive0");
        CHECK_EQUAL(4u, entry.Size());
        // Changed after the file was made; the reader sees it only because no copy was taken.
        bytes[0] = 'D';
        FileAccessor reader;
        CHECK(reader.Open(entry, kReadPermission));
        CHECK_EQUAL("Data", ReadFile(reader));
    }

    TEST_FIXTURE(MemoryFixture, Queries_OfTheHandler)
    {
        CHECK(WriteFile("q/file.txt", "x"));
        FileSystemEntry file = At("mem:/q/file.txt");
        CHECK_EQUAL("file.txt", file.Filename());
        CHECK(!file.IsDir());
        CHECK(!file.isHidden());
        CHECK(file.LastModified() == DateTime());
        FileSystemEntry parent;
        // Its folder was never made.
        CHECK(!file.Parent(&parent));
        // Once the folder has a node, the same question succeeds and the parent entry gets the
        // absolute path.
        CHECK(At("q").CreateAsDir());
        CHECK(file.Parent(&parent));
        CHECK_EQUAL("mem:/q", parent.Path());
        CHECK(!file.Touch());
        CHECK(!file.Lock(kExclusive));
        CHECK(!file.GetAssetGUID().IsValid());
    }
}

SUITE(MemoryFileSystemFrontEndTests)
{
    // Runs on the front end's shared file system, so it needs the memory handler to be empty at
    // the start and leaves it unmounted at the end.
    TEST(MountMemoryFileSystem_ServesMemPaths_UntilItsLastFileIsDeleted)
    {
        FileSystem& fileSystem = GetFileSystem();
        MemoryFileSystem* memory = fileSystem.MountMemoryFileSystem();
        // Mounting again while mounted gives the same handler.
        CHECK(memory == fileSystem.MountMemoryFileSystem());
        CHECK(fileSystem.GetHandlerForPath("mem:/x") == memory);
        CHECK_EQUAL("mem:/x", fileSystem.ToAbsolute("mem:/x"));

        FileSystemEntry file("mem:/temp/bundle.data");
        // The folder mem:/temp is not made. A node for it would keep the handler from being empty
        // after both files are gone.
        CHECK(file.CreateAsFile());
        FileSystemEntry other("mem:/temp/other.data");
        CHECK(other.CreateAsFile());
        CHECK(file.Delete(false));
        // One file is left, so mem: paths are still served.
        CHECK(fileSystem.GetHandlerForPath("mem:/x") == memory);
        // This delete goes through the front end by path, the one before through an entry; either
        // way the handler counts as empty only when the last file goes.
        CHECK(fileSystem.Delete("mem:/temp/other.data", false));
        CHECK(fileSystem.GetHandlerForPath("mem:/x") != memory);

        // The handler object outlives its unmounting and is used again.
        CHECK(fileSystem.MountMemoryFileSystem() == memory);
        CHECK(fileSystem.GetHandlerForPath("mem:/x") == memory);
        // A failed delete counts too once the handler is empty.
        CHECK(!FileSystemEntry("mem:/nothing").Delete(false));
        CHECK(fileSystem.GetHandlerForPath("mem:/x") != memory);
    }
}
