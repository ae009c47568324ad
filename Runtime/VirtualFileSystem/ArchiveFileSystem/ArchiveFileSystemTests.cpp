// The archive handler over archives from the test builder: how paths find
// items, mounting and unmounting from files, memory and readers, the views
// of opened nodes at their edges and after their archive is gone, and
// listings.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFileSystem.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/testing/TestArchiveBuilder.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using TestArchive::Bytes;
using TestArchive::TextBytes;

namespace
{
    // Nodes of the given paths, each holding its own path as text.
    Bytes ArchiveOf(const std::vector<std::string>& paths, uint32_t compression = TestArchive::kNone)
    {
        // Each test archive is built from scratch, and a node's text is its own path, so a test
        // that reads "a/b" back knows which node it got.
        TestArchive::Builder builder;
        for (const std::string& path : paths)
            builder.AddFile(path, TextBytes(path));
        // 4096 is the chunk size; the builder is told it even for uncompressed data.
        builder.PlanChunks(compression, 4096);
        return builder.BuildCurrent();
    }

    struct ArchiveFileSystemFixture
    {
        // The handler keeps this root as "archive:", so the tests may write a path with or without
        // the slash behind the colon.
        ArchiveFileSystemFixture() : archives("archive:/") {}

        // Mounted from a copy the fixture keeps.
        bool MountBytes(const Bytes& bytes)
        {
            // The mount below borrows the bytes, so the copy has to exist first and stay in place
            // until the archive is unmounted or the handler is gone.
            held.push_back(bytes);
            return archives.MountArchiveFromMemory(held.back().data(), held.back().size(), false);
        }

        std::string WriteToDisk(const std::string& name, const Bytes& bytes)
        {
            const std::string path = folder / name;
            // The stream is a temporary: it is flushed and closed at the end of this statement, so
            // the whole file is on disk before a caller mounts the path.
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            return path;
        }

        // The node's content read through an entry of the handler; "<none>" when it does not open.
        std::string Content(const char* path)
        {
            FileSystemEntry entry(path, archives);
            FileAccessor file;
            if (!file.Open(entry, kReadPermission))
                return "<none>";
            // The buffer takes its length from the size the handler reports and starts out as
            // zeros.
            std::string text(size_t(file.Size()), '\0');
            uint64_t count = 0;
            file.Read(text.size(), text.data(), &count);
            file.Close();
            // Cut to the bytes that were really read: a short read shows up as a shorter text
            // instead of as trailing zeros.
            return text.substr(0, size_t(count));
        }

        std::vector<std::string> List(const char* path, bool recursive, FileEnumerationFlag flags = kEnumerateAll)
        {
            // A failed listing becomes the one entry "<failed>", which keeps it apart from a
            // listing that succeeds and is empty.
            dynamic_array<FileEntryInfo> results(kMemTempAlloc);
            if (!archives.Enumerate(path, results, recursive, nullptr, flags))
                return {"<failed>"};
            // The order of the results is kept, because the tests also check the order in which
            // items are listed.
            std::vector<std::string> paths;
            for (const FileEntryInfo& info : results)
                paths.push_back(info.path);
            return paths;
        }

        logtest::TemporaryFolder folder;
        std::vector<Bytes> held;
        // Declared last and so destroyed first: archives that are still mounted go before the
        // bytes in held and the files in folder that they read from.
        ArchiveFileSystem archives;
    };

    // Puts a comma between parts, so {"a", "b"} gives "a,b" and an empty list gives "". The comma
    // depends on the text so far being empty, not on the index.
    std::string Joined(const std::vector<std::string>& parts)
    {
        std::string text;
        for (const std::string& part : parts)
            text += (text.empty() ? "" : ",") + part;
        return text;
    }
}

SUITE(ArchiveFileSystemTests)
{
    TEST_FIXTURE(ArchiveFileSystemFixture, Paths_FindAnItemBehindTheRootAndOneSlash_Only)
    {
        CHECK(MountBytes(ArchiveOf({"a/b"})));
        struct Case
        {
            const char* path;
            bool found;
        } cases[] = {
            {"archive:/a/b", true},
            {"archive:a/b", true},
            {"a/b", true},
            {"archive://a/b", false},
            {"A/B", false},
            // Absolute elsewhere: never an item, so a chain goes on to the disk.
            {"/a/b", false},
        };
        // FindItemByPath does not lock by itself; its caller has to hold the lock for the lookup
        // and for as long as it uses the item.
        Mutex::AutoLock lock(archives.GetLock());
        for (const Case& c : cases)
        {
            ArchiveFileSystem::ArchiveItem item = archives.FindItemByPath(c.path);
            // Reader and node are checked apart, since an item has either both pointers or
            // neither.
            CHECK_EQUAL(c.found, item.reader != nullptr);
            CHECK_EQUAL(c.found, item.node != nullptr);
        }
        // The root counts wherever it stands in the path, but it must be there with its colon:
        // "/tmp/archive/x" is not handled.
        CHECK(archives.CanHandle("/tmp/archive:/x"));
        CHECK(!archives.CanHandle("/tmp/archive/x"));
        // Here the root has to come first. "/archive:/x" contains it, so CanHandle's rule would
        // accept that path, yet it is not absolute.
        CHECK(archives.IsAbsoluteFilePath("archive:x"));
        CHECK(!archives.IsAbsoluteFilePath("/archive:/x"));
        CHECK_EQUAL("archive:/a/b", archives.ToAbsolute("a/b"));
        CHECK_EQUAL("Archive", archives.Name());
    }

    // Keys are plain text: a leading '/' or a ".." is neither resolved nor sent to the disk. Since
    // a node holds its own path as text, a match also proves that the content came from the
    // archive and not from a file of that name.
    TEST_FIXTURE(ArchiveFileSystemFixture, NodeNamedLikeADiskPath_IsOnlyAKey)
    {
        CHECK(MountBytes(ArchiveOf({"/etc/hostname", "../outside.txt"})));
        CHECK_EQUAL("<none>", Content("/etc/hostname"));
        // After the root and one '/' the rest is "/etc/hostname", which is the key with its own
        // slash. The bare path in the check before is not looked up as a key.
        CHECK_EQUAL("/etc/hostname", Content("archive://etc/hostname"));
        CHECK_EQUAL("../outside.txt", Content("archive:/../outside.txt"));
        CHECK_EQUAL("../outside.txt", Content("../outside.txt"));
    }

    TEST_FIXTURE(ArchiveFileSystemFixture, MountByPath_Twice_KeepsTheFirst_AndSharedKeysGoToTheLastMounted)
    {
        const std::string first = WriteToDisk("first.norvo3d", ArchiveOf({"shared", "one"}));
        TestArchive::Builder builder;
        // Text that differs from the path, so that the content of "shared" tells which archive
        // served it.
        builder.AddFile("shared", TextBytes("second's"));
        builder.AddFile("two", TextBytes("two"));
        const std::string second = WriteToDisk("second.norvo3d", builder.BuildCurrent());
        CHECK(archives.MountArchive(first.c_str(), "1/"));
        // The path alone decides that the archive is mounted already; another prefix does not make
        // it a new mount. The prefix "1/" of the first mount stays in force, as the next two
        // checks show.
        CHECK(!archives.MountArchive(first.c_str(), nullptr));
        CHECK_EQUAL("one", Content("1/one"));
        CHECK_EQUAL("<none>", Content("one"));

        CHECK(archives.MountArchive(second.c_str(), "1/"));
        CHECK_EQUAL("second's", Content("1/shared"));
        FileSystemEntry shared("archive:/1/shared", archives);
        // 8 is the length of "second's"; the 6 bytes of the first archive's "shared" would show
        // that the wrong node was found.
        CHECK_EQUAL(8u, archives.Size(shared.Data()));

        // Unmounting either archive takes the shared key with it.
        CHECK(archives.UnmountArchive(first.c_str()));
        // The key had gone over to the second archive and still disappears with the first one,
        // while "1/two", which only the second archive has, stays.
        CHECK_EQUAL("<none>", Content("1/shared"));
        CHECK_EQUAL("two", Content("1/two"));
        // The path was forgotten with the first unmount, so a repeated one reports false.
        CHECK(!archives.UnmountArchive(first.c_str()));
        CHECK(archives.UnmountArchive(second.c_str()));
        CHECK(!archives.HasMountedArchives());
    }

    TEST_FIXTURE(ArchiveFileSystemFixture, NodeReadInPiecesFasterThanBlocksGoIdle_KeepsTheBlockCacheBounded)
    {
        // A loader's small reads, one in each of three hundred LZ4 chunks,
        // all within far less than the idle time on any machine that can
        // keep up, and correct either way.
        const uint32_t kChunk = 4096;
        const uint32_t kBlocks = 300;
        // 300 chunks of 4096 bytes make 1228800 bytes.
        const Bytes content = TestArchive::PatternBytes(size_t(kChunk) * kBlocks, 7);
        TestArchive::Builder builder;
        builder.AddFile("level0", content);
        builder.PlanChunks(TestArchive::kLz4, kChunk);
        const std::string path = WriteToDisk("data.norvo3d", builder.BuildCurrent());
        REQUIRE CHECK(archives.MountArchive(path.c_str(), nullptr));

        FileSystemEntry entry("level0", archives);
        FileAccessor file;
        REQUIRE CHECK(file.Open(entry, kReadPermission));
        // Failures are gathered in one flag and checked once after the loop; after the first wrong
        // piece the && chain makes no further reads.
        bool allRight = true;
        for (uint32_t block = 0; block < kBlocks; ++block)
        {
            // Each piece lies inside one chunk: for block 2 it starts at 8192 + 8 = 8200 and ends
            // 520 bytes into the chunk, far from the next one.
            const uint64_t position = uint64_t(block) * kChunk + 8;
            Bytes piece(512);
            uint64_t count = 0;
            allRight = allRight && file.Read(position, piece.size(), piece.data(), &count) && count == piece.size() &&
                       std::equal(piece.begin(), piece.end(), content.begin() + std::ptrdiff_t(position));
        }
        file.Close();
        CHECK(allRight);

        // Taken for the lookup. The reader stays valid because its archive is still mounted.
        Mutex::AutoLock lock(archives.GetLock());
        const ArchiveStorageReader* reader = archives.FindItemByPath("level0").reader;
        REQUIRE CHECK(reader != nullptr);
        // Every read above touched a new chunk, so the count stays within the limit only if older
        // blocks are dropped while reading goes on.
        CHECK(reader->GetCachedBlockCount() <= ArchiveStorageReader::kCachedBlockLimit);
    }

    TEST_FIXTURE(ArchiveFileSystemFixture, MountArchive_OfNoValidArchive_Fails)
    {
        // Announced before the mount, which is the call that logs the error.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unable to read header from archive file");
        const std::string path = WriteToDisk("junk.norvo3d", TextBytes("this is not an archive at all, just junk text"));
        CHECK(!archives.MountArchive(path.c_str(), nullptr));
        // A failed mount leaves no trace: nothing counts as mounted, and the path was not
        // remembered, so unmounting it fails too.
        CHECK(!archives.HasMountedArchives());
        CHECK(!archives.UnmountArchive(path.c_str()));
    }

    TEST_FIXTURE(ArchiveFileSystemFixture, ReaderMountedTwice_StandsTwice_AndOneUnmountTakesAllItsItems)
    {
        held.push_back(ArchiveOf({"x"}));
        // The reader reads through this file system, which is a local object; the Release at the
        // end of the test comes before it is destroyed.
        MemoryFileSystem files("");
        files.CreateFileFromData("a.norvo3d", held.back().data(), held.back().size(), false);
        // The test holds the one reference a new reader starts with. Each mount must give back
        // whatever it takes for the count to be 1 again at the end.
        ArchiveStorageReader* reader = NORVO_NEW(ArchiveStorageReader, kMemFile)();
        CHECK_EQUAL(0, int(reader->Initialize(FileSystemEntry("a.norvo3d", files))));

        CHECK(archives.MountArchive(reader));
        CHECK(archives.MountArchive(reader));
        CHECK(archives.UnmountArchive(reader));
        // One of the two mounts is left, but the items went with the first unmount: "x" is no
        // longer found although an archive still counts as mounted.
        CHECK(archives.HasMountedArchives());
        CHECK_EQUAL("<none>", Content("x"));
        CHECK(archives.UnmountArchive(reader));
        // Unmounting a reader that is no longer mounted still reports true, unlike unmounting by
        // path or by memory address.
        CHECK(archives.UnmountArchive(reader));
        CHECK(!archives.HasMountedArchives());
        // Still the caller's.
        CHECK_EQUAL(1, reader->GetRefCount());
        reader->Release();
    }

    TEST_FIXTURE(ArchiveFileSystemFixture, OpenNode_SurvivesItsArchivesUnmount_ButCannotBeOpenedAgain)
    {
        // Compressed, so the read after the unmount still needs the reader to decode a block.
        const std::string path = WriteToDisk("a.norvo3d", ArchiveOf({"node"}, TestArchive::kLz4));
        CHECK(archives.MountArchive(path.c_str(), nullptr));
        FileSystemEntry entry("node", archives);
        FileAccessor file;
        CHECK(file.Open(entry, kReadPermission));
        CHECK(archives.UnmountArchive(path.c_str()));

        char text[4] = {};
        uint64_t count = 0;
        CHECK(file.Read(0, 4, text, &count));
        CHECK_EQUAL(4u, count);
        CHECK_EQUAL("node", std::string(text, 4));
        CHECK(file.Close());
        // The open view lives on its reference to the reader, but a new open has to find the key
        // among the items, and that is gone.
        CHECK_EQUAL("<none>", Content("node"));
    }

    TEST_FIXTURE(ArchiveFileSystemFixture, NodeView_AtAndPastItsEnd)
    {
        // "mid" lies inside the data stream, "last" ends it.
        CHECK(MountBytes(ArchiveOf({"first", "mid", "last"})));
        // "mid" is 3 bytes long, so reads may start at 0 to 3, while seeks reach only 0 to 2.
        FileSystemEntry mid("mid", archives);
        FileAccessor file;
        CHECK(!file.Open(mid, kReadWritePermission));
        FileAccessor view;
        CHECK(view.Open(mid, kReadPermission));
        char byte = 0;
        // 99 can't come from a read of one byte, so a 0 afterwards proves that the call wrote the
        // count, also when it fails.
        uint64_t count = 99;
        // At the node's end the reader is asked for nothing at a valid offset.
        CHECK(view.Read(3, 1, &byte, &count));
        CHECK_EQUAL(0u, count);
        count = 99;
        CHECK(!view.Read(4, 1, &byte, &count));
        CHECK_EQUAL(0u, count);

        // Stricter than Read, which has just accepted the offset 3: a seek target has to be
        // smaller than the size.
        CHECK(!view.Seek(3, kBeginning));
        // Counts back from the end: 3 - 1 = 2, the position of the 'd'. The one-byte read then
        // moves the position to 3.
        CHECK(view.Seek(1, kEnd));
        CHECK(view.Read(1, &byte, &count));
        CHECK_EQUAL('d', byte);
        CHECK_EQUAL(3u, view.Position());
        // 3 - 2 = 1. The next seek aims at 1 + 5 = 6, past the end, so it fails and leaves the
        // position at 1.
        CHECK(view.Seek(-2, kCurrent));
        CHECK_EQUAL(1u, view.Position());
        CHECK(!view.Seek(5, kCurrent));
        CHECK_EQUAL(1u, view.Position());
        CHECK(!view.Write(1, "x", &count));
        CHECK(!view.SetLength(0));
        CHECK(view.Close());

        // At the end of the whole stream the reader itself refuses.
        FileSystemEntry last("last", archives);
        CHECK(view.Open(last, kReadPermission));
        // Offset 4 equals the node's size and passes the view's own check, just as offset 3 did
        // for "mid". The difference is that the reader is now asked at the end of its data.
        CHECK(!view.Read(4, 1, &byte, &count));
        CHECK(view.Close());
    }

    TEST_FIXTURE(ArchiveFileSystemFixture, Enumerate_ListsChildrenInKeyOrder_AbsoluteOrRelative)
    {
        // With nothing mounted even the root cannot be listed; that is a failure and not an empty
        // result.
        CHECK_EQUAL("<failed>", Joined(List("archive:/", true)));
        TestArchive::Builder builder;
        builder.AddDirectory("abc");
        // '-' sorts before '/', so this key stands between "abc" and its children, and a listing
        // of "abc" has to get past it without stopping. "abcd" follows the children and shares
        // their first letters without being one of them.
        builder.AddFile("abc-1", TextBytes("1"));
        builder.AddDirectory("abc/x");
        builder.AddFile("abc/x/y", TextBytes("y"));
        builder.AddFile("abc/.hidden", TextBytes("h"));
        builder.AddFile("abc/z", TextBytes("z"));
        builder.AddFile("abcd", TextBytes("d"));
        CHECK(MountBytes(builder.BuildCurrent()));

        // Results repeat the form of the question: a relative folder gives relative paths, one
        // with the root gives paths with the root. A trailing '/' changes nothing, and a folder
        // that matches no item fails.
        struct Case
        {
            const char* path;
            bool recursive;
            FileEnumerationFlag flags;
            const char* listed;
        } cases[] = {
            {"abc", false, kEnumerateAll, "abc/.hidden,abc/x,abc/z"},
            {"abc/", true, kEnumerateAll, "abc/.hidden,abc/x,abc/x/y,abc/z"},
            {"archive:/abc", false, kEnumerateAll, "archive:/abc/.hidden,archive:/abc/x,archive:/abc/z"},
            {"abc", true, kSkipDirectories, "abc/.hidden,abc/x/y,abc/z"},
            {"abc", true, kSkipFiles, "abc/x"},
            {"abc", false, kSkipBlacklisted, "abc/x,abc/z"},
            {"", false, kEnumerateAll, "abc,abc-1,abcd"},
            {"abc/z/none", false, kEnumerateAll, "<failed>"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.listed, Joined(List(c.path, c.recursive, c.flags)));

        FileSystemEntry directory("abc/x", archives);
        CHECK(archives.IsDir(directory.Data()));
        CHECK(archives.Exists(directory.Data()));
        std::string parent;
        CHECK(archives.Parent(directory.Data(), parent));
        CHECK_EQUAL("abc", parent);
        // An item at the top level has no parent to name, so the call reports false.
        FileSystemEntry top("abc", archives);
        CHECK(!archives.Parent(top.Data(), parent));
    }

    TEST_FIXTURE(ArchiveFileSystemFixture, UnmountFromMemory_DeletesExactlyItsOwnMemoryFile)
    {
        const Bytes first = ArchiveOf({"one"});
        const Bytes second = ArchiveOf({"two"});
        CHECK(archives.MountArchiveFromMemory(first.data(), first.size(), false));
        // The address of the bytes identifies a memory mount, so the same bytes are refused a
        // second time.
        CHECK(!archives.MountArchiveFromMemory(first.data(), first.size(), false));
        CHECK(archives.MountArchiveFromMemory(second.data(), second.size(), false));
        // Fetched after a mount, because the pointer is null before the first one.
        MemoryFileSystem& files = *archives.GetMemoryFileSystem();
        // Memory files are numbered by mount attempt: the refused one took number 1, so the second
        // archive is memarchive2. Had unmounting gone by the count of mounted archives, it would
        // pick the wrong file.
        FileSystemEntry memarchive0("memarchive0", files), memarchive1("memarchive1", files), memarchive2("memarchive2", files);
        CHECK(memarchive0.Exists() && memarchive1.Exists() && memarchive2.Exists());

        CHECK(archives.UnmountArchiveFromMemory(first.data()));
        CHECK(!memarchive0.Exists());
        CHECK(memarchive1.Exists());
        CHECK(memarchive2.Exists());
        CHECK(!archives.UnmountArchiveFromMemory(first.data()));
        CHECK_EQUAL("two", Content("two"));
        CHECK(archives.UnmountArchiveFromMemory(second.data()));
        CHECK(!memarchive2.Exists());
    }

    TEST_FIXTURE(ArchiveFileSystemFixture, OpenViewOnBorrowedBytes_ReadsNothingOnceTheyAreUnmountedAndFreed)
    {
        // On the heap, so that the bytes can be freed while the view is still open.
        Bytes* bytes = new Bytes(ArchiveOf({"node"}));
        CHECK(archives.MountArchiveFromMemory(bytes->data(), bytes->size(), false));
        FileSystemEntry entry("node", archives);
        FileAccessor view;
        CHECK(view.Open(entry, kReadPermission));
        // Has to come before the delete: only after the unmount has returned do the borrowed bytes
        // belong to the caller alone again.
        CHECK(archives.UnmountArchiveFromMemory(bytes->data()));
        delete bytes;

        char text[4] = {};
        uint64_t count = 99;
        // Only the count is checked. Whether such a read reports success is left open; what
        // matters is that it delivers no byte.
        view.Read(0, 4, text, &count);
        CHECK_EQUAL(0u, count);
        CHECK(view.Close());
    }

    TEST_FIXTURE(ArchiveFileSystemFixture, OwnedBytes_StayReadableForOpenViews_AndAreFreedWithThem)
    {
        Bytes archive = ArchiveOf({"node"});
        // Allocated with the engine's allocator and not with new, because the mount takes the
        // block over and frees it. The test must not free it.
        void* bytes = NORVO_MALLOC(kMemFile, archive.size());
        std::copy(archive.begin(), archive.end(), static_cast<uint8_t*>(bytes));
        CHECK(archives.MountArchiveFromMemory(bytes, archive.size(), true));
        FileSystemEntry entry("node", archives);
        FileAccessor view;
        CHECK(view.Open(entry, kReadPermission));
        // The pointer serves as the key of the mount here. The open view still keeps the bytes
        // alive, as the read below shows.
        CHECK(archives.UnmountArchiveFromMemory(bytes));
        char text[4] = {};
        uint64_t count = 0;
        CHECK(view.Read(0, 4, text, &count));
        CHECK_EQUAL("node", std::string(text, size_t(count)));
        CHECK(view.Close());
    }
}
