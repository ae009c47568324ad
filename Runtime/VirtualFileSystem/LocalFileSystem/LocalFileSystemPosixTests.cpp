/*
 * Checks how the local disk behaves behind the file system classes, working on real files,
 * folders, links and locks. Tests that touch the disk build a small tree in a TemporaryFolder, act
 * on it through FileSystemEntry, FileAccessor, GetFileSystem() or a LocalFileSystemPosix of their
 * own, and then compare results with plain system calls or logtest helpers. Where many inputs
 * share one rule, a table of cases is run in a loop. HOME and the front end's current directory
 * belong to the whole process, so two scope objects change them and put them back when a test
 * ends.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/FileSystemEnumerator.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/LocalFileSystemPosix.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using logtest::MakeFolder;
using logtest::TemporaryFolder;
using logtest::WriteText;

namespace
{
    // This is 2^32, the first offset that no longer fits in 32 bits; cut to 32 bits, k4GiB + 2
    // would become 2.
    const uint64_t k4GiB = 4ull << 30;

    FileSystemEntry Entry(const std::string& path)
    {
        return FileSystemEntry(path.c_str());
    }

    // Replaces HOME for the life of the object, or removes it when given null. Declare it before
    // the code that reads HOME, since LocalFileSystemPosix keeps the home folder once it has read
    // it.
    struct ScopedHome
    {
        explicit ScopedHome(const char* home)
        {
            // The text is copied because the pointer from getenv may no longer hold the old value
            // after setenv. The hadHome flag keeps a HOME that was set but empty apart from one
            // that was not set.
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

    // Setting the directory returns the one it replaces, so the initializer both switches and
    // remembers. Nested objects have to end in reverse order, which scopes ensure, or a stale
    // directory would be restored.
    struct ScopedCurrentDirectory
    {
        explicit ScopedCurrentDirectory(const std::string& directory)
            : previous(GetFileSystem().SetCurrentDirectory(directory.c_str())) {}
        ~ScopedCurrentDirectory() { GetFileSystem().SetCurrentDirectory(previous.c_str()); }
        std::string previous;
    };

    // Names of the records, relative to the listed folder, sorted.
    std::vector<std::string> Listed(const std::string& folder, bool recursive, FileEnumerationFlag flags)
    {
        dynamic_array<FileEntryInfo> records;
        GetFileSystem().Enumerate(folder.c_str(), records, recursive, flags);
        std::vector<std::string> names;
        // Cuts the folder and the slash after it: with the folder "/tmp/x", six characters long,
        // "/tmp/x/dir" is cut at 7 and gives "dir". The folder must therefore be passed without a
        // trailing slash.
        for (const FileEntryInfo& record : records)
            names.push_back(std::string(record.path).substr(folder.size() + 1));
        // The system lists a directory in no fixed order, so names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Puts a listing on one line, so that a failed check prints the whole expected and actual
    // lists rather than a single differing name.
    std::string Joined(const std::vector<std::string>& names)
    {
        std::string text;
        for (const std::string& name : names)
            text += (text.empty() ? "" : " ") + name;
        return text;
    }

    // The context must point to an int that outlives the enumeration.
    bool CountHits(FileEntryInfo&, void* counter)
    {
        ++*static_cast<int*>(counter);
        return true;
    }
}

SUITE(LocalFileSystemPosixTests)
{
    TEST(Open_ByPermission)
    {
        TemporaryFolder folder;
        struct Case { const char* name; bool exists; int permission; bool opens; int lastError; bool existsAfter; };
        // A missing file is created by the write, append and read-write rows but not by the read
        // row. Permission 4 is refused for existing and missing files alike, with no error
        // recorded and nothing created.
        const Case cases[] = {
            {"missing-readwrite", false, kReadWritePermission, true, kFileSystemErrorNone, true},
            {"missing-read", false, kReadPermission, false, kFileSystemErrorNotFound, false},
            {"missing-write", false, kWritePermission, true, kFileSystemErrorNone, true},
            {"missing-append", false, kAppendPermission, true, kFileSystemErrorNone, true},
            {"existing-read", true, kReadPermission, true, kFileSystemErrorNone, true},
            {"existing-4", true, 4, false, kFileSystemErrorNone, true},
            {"missing-4", false, 4, false, kFileSystemErrorNone, false},
        };
        for (const Case& c : cases)
        {
            if (c.exists)
                WriteText(folder / c.name, "x");
            FileSystemEntry entry = Entry(folder / c.name);
            FileAccessor accessor;
            CHECK_EQUAL(c.opens, accessor.Open(entry, FilePermission(c.permission)));
            // The error is read from the accessor's own entry, and before Close, so that it is the
            // one Open left.
            CHECK_EQUAL(c.lastError, accessor.Entry().lastError);
            accessor.Close();
            CHECK_EQUAL(c.existsAfter, entry.Exists());
        }
    }

    TEST(ReadWriteKeepsTheContents_AndAppendStartsAtTheEnd)
    {
        TemporaryFolder folder;
        WriteText(folder / "file", "0123456");
        FileSystemEntry file = Entry(folder / "file");
        {
            // The inner scope closes this stream before the file is opened again for appending.
            // The size of 7 shows that opening for read and write did not empty the file.
            FileAccessor readWrite;
            CHECK(readWrite.Open(file, kReadWritePermission));
            CHECK_EQUAL(7u, readWrite.Size());
        }
        FileAccessor append;
        CHECK(append.Open(file, kAppendPermission));
        CHECK_EQUAL(7u, append.Position());
        uint64_t written = 0;
        CHECK(append.Write(2, "89", &written));
        // Closing writes out what the stream still buffers; ReadFile opens the file separately and
        // could otherwise miss the "89".
        append.Close();
        CHECK_EQUAL("012345689", logtest::ReadFile(folder / "file"));
    }

    TEST(ReadAtTheEnd_FailsWithoutAnError_WhileAReadAtAPositionMayBeShort)
    {
        TemporaryFolder folder;
        WriteText(folder / "file", "abcd");
        FileAccessor reader;
        // The temporary entry lives until the end of the full expression, so its path stays valid
        // during Open.
        CHECK(reader.Open(Entry(folder / "file").Data().path, kReadPermission));
        char buffer[16] = {};
        // Starts at a value no read here can give, so the 0 checked below must have been stored by
        // the failing read.
        uint64_t bytesRead = 99;
        // The first read takes all four bytes and succeeds. The second starts at the end, where a
        // read that goes on from the stream's place fails instead of succeeding with 0 bytes.
        CHECK(reader.Read(4, buffer, &bytesRead));
        CHECK(!reader.Read(4, buffer, &bytesRead));
        CHECK_EQUAL(0u, bytesRead);
        CHECK_EQUAL(kFileSystemErrorNone, reader.Entry().lastError);

        // Six bytes lie beyond the end here, and only "cd" comes back. A start at 10, wholly past
        // the four bytes, still succeeds with a count of 0, unlike the read without a position.
        CHECK(reader.Read(2, 10, buffer, &bytesRead));
        CHECK_EQUAL(2u, bytesRead);
        CHECK_EQUAL("cd", std::string(buffer, 2));
        CHECK(reader.Read(10, 4, buffer, &bytesRead));
        CHECK_EQUAL(0u, bytesRead);
    }

    // Reads at a position, reads that go on from the last one and writes in
    // between, on one read-write stream: each sees the bytes at its place.
    TEST(ReadsAtPositionsAndReadsThatGoOn_MixWithWrites)
    {
        TemporaryFolder folder;
        WriteText(folder / "file", "0123456789abcdef");
        FileAccessor stream;
        // REQUIRE ends the test when the open fails, as the steps below need a stream.
        REQUIRE CHECK(stream.Open(Entry(folder / "file").Data().path, kReadWritePermission));
        struct Step { char kind; uint64_t position; uint64_t size; const char* bytes; };
        // The order of the rows matters, since an 'r' row starts where the row before it ended;
        // its position column is not used. C demands a flush or a reposition when a stream turns
        // from reading to writing, and a reposition from writing to reading unless the read met
        // the end. The write at 7 and the read at 9 test this where the stream already stands at
        // the wanted place.
        const Step steps[] = {
            {'p', 0, 4, "0123"},  // at a position
            {'r', 0, 3, "456"},   // goes on
            {'p', 7, 2, "78"},    // where the last read ended
            {'p', 2, 3, "234"},   // back
            {'r', 0, 2, "56"},
            {'w', 7, 2, "XY"},    // a write ending at 9
            {'p', 9, 3, "9ab"},   // right where the write ended
            {'p', 6, 4, "6XY9"},
            {'r', 0, 2, "ab"},
            {'p', 14, 4, "ef"},   // short at the end
        };
        for (const Step& step : steps)
        {
            char buffer[16] = {};
            uint64_t done = 0;
            if (step.kind == 'w')
            {
                CHECK(stream.Write(step.position, step.size, step.bytes, &done));
                continue;
            }
            const bool read = step.kind == 'p' ? stream.Read(step.position, step.size, buffer, &done) : stream.Read(step.size, buffer, &done);
            CHECK(read);
            // The string is built from the count read, so the last row compares two bytes, "ef",
            // although it asked for four.
            CHECK_EQUAL(std::string(step.bytes), std::string(buffer, size_t(done)));
        }
        stream.Close();
        CHECK_EQUAL("0123456XY9abcdef", logtest::ReadFile(folder / "file"));
    }

    // A read at a position reads the file's bytes there, also where the
    // stream stands at that position with a byte pushed back in front.
    TEST(ReadAtAPosition_SkipsNoSeekOverAPushedBackByte)
    {
        TemporaryFolder folder;
        WriteText(folder / "file", "0123456789");
        FileAccessor reader;
        REQUIRE CHECK(reader.Open(Entry(folder / "file").Data().path, kReadPermission));
        char buffer[8] = {};
        uint64_t bytesRead = 0;
        // Leaves the stream at 5. Pushing back one byte moves its reported position to 4, the very
        // place the next read asks for.
        REQUIRE CHECK(reader.Read(0, 5, buffer, &bytesRead));
        // The entry's handlerData is the C stream itself, which lets the test push a byte back
        // behind the accessor's back.
        FILE* stream = static_cast<FILE*>(reader.Entry().handlerData);
        REQUIRE CHECK(ungetc('Z', stream) == 'Z');
        REQUIRE CHECK_EQUAL(4u, reader.Position());
        // A seek drops the pushed-back byte, so the file's own "456" is read. If the seek were
        // left out because the position already matches, the result would be "Z56".
        CHECK(reader.Read(4, 3, buffer, &bytesRead));
        CHECK_EQUAL("456", std::string(buffer, size_t(bytesRead)));
    }

    TEST(PositionsAndSizes_Beyond4GiB)
    {
        TemporaryFolder folder;
        FileAccessor file;
        CHECK(file.Open((folder / "sparse").c_str(), kReadWritePermission));
        // Grows the empty file without writing its content; the bytes in between read as zeros,
        // which the last check of this test relies on.
        CHECK(file.SetLength(k4GiB + 10));
        CHECK_EQUAL(k4GiB + 10, file.Size());
        uint64_t moved = 0;
        CHECK(file.Write(k4GiB + 2, 4, "wxyz", &moved));
        CHECK_EQUAL(k4GiB + 6, file.Position());
        // The fifth byte stays zero and ends the text for the comparison with "wxyz".
        char text[5] = {};
        CHECK(file.Read(k4GiB + 2, 4, text, &moved));
        CHECK_EQUAL("wxyz", text);
        // Offsets from the end are negative to go back: the length k4GiB + 10 less 1 gives k4GiB +
        // 9.
        CHECK(file.Seek(-1, kEnd));
        CHECK_EQUAL(k4GiB + 9, file.Position());
        // A file that wraps at 4 GiB would read "wxyz" at position 2.
        CHECK(file.Read(2, 4, text, &moved));
        CHECK_EQUAL(std::string(4, '\0'), std::string(text, 4));
    }

    TEST(Lock_NeverWaits_AndIsLockedSeesAHeldFileFromEveryFolderAbove)
    {
        TemporaryFolder folder;
        for (const char* path : {"a", "a/b", "a/b/c"})
            MakeFolder(folder / path);
        WriteText(folder / "a/b/c/held", "");
        WriteText(folder / "a/free", "");

        // Two entries for one path act as two holders within this process. That works because
        // flock ties a lock to the open file, not to the process, and each entry opens the file
        // for itself.
        FileSystemEntry holder = Entry(folder / "a/b/c/held");
        FileSystemEntry other = Entry(folder / "a/b/c/held");
        // Releasing a lock that was not taken reports false.
        CHECK(!holder.Lock(kNoLock));
        CHECK(holder.Lock(kExclusive));
        CHECK(!other.Lock(kExclusive));
        // The held file is reported for itself, for the folder around it and for "a", three levels
        // up, while the free file in "a" is not affected by its neighbour.
        for (const char* path : {"a/b/c/held", "a/b/c", "a"})
            CHECK(Entry(folder / path).IsLocked());
        CHECK(!Entry(folder / "a/free").IsLocked());

        // The release has to come first: only then can the second entry take the lock, and a lock
        // left by either would make "a" report as locked.
        CHECK(holder.Lock(kNoLock));
        CHECK(!Entry(folder / "a").IsLocked());
        CHECK(other.Lock(kExclusive));
        CHECK(other.Lock(kNoLock));
    }

    TEST(EnumerationFlags_LeaveOutTheirClasses)
    {
        TemporaryFolder folder;
        MakeFolder(folder / "dir");
        MakeFolder(folder / ".git");
        for (const char* file : {"file.txt", ".ds_store", "__blah.txt"})
            WriteText(folder / file, "");

        struct Case { uint32_t flags; const char* listed; };
        // The expected lists are in byte order, where '.' sorts before '_' and '_' before small
        // letters. Skipping directories leaves ".git" in, just as skipping files leaves
        // ".ds_store" in: the hidden ones have a flag of their own.
        const Case cases[] = {
            {0, ".ds_store .git __blah.txt dir file.txt"},
            {kSkipBlacklisted, "__blah.txt dir file.txt"},
            // Skipping files keeps hidden files; both bits leave out every file.
            {kSkipFiles, ".ds_store .git dir"},
            {kSkipFiles | kSkipHiddenFiles, ".git dir"},
            {kSkipDirectories, ".ds_store .git __blah.txt file.txt"},
            {kSkipHiddenDirectories, ".ds_store __blah.txt dir file.txt"},
            {kSkipHiddenFiles, ".git __blah.txt dir file.txt"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.listed, Joined(Listed(folder.Path(), false, FileEnumerationFlag(c.flags))));
    }

    TEST(HiddenEntries_DotNamesAndTheHiddenFlag_TheEntryAndTheListingAgree)
    {
        TemporaryFolder folder;
        struct Case
        {
            const char* name;
            bool folder;
            uint32_t clear, set;
            bool setFlagsResult;
            bool hidden;
        };
        // The clear column is applied before the set column. The value 1 | 2 | 8 is 11, which
        // lacks bit 4, so that row succeeds without hiding anything.
        const Case cases[] = {
            {"plain.txt", false, 0, 0, true, false},
            {".dotted", false, 0, 0, true, true},
            {"marked.txt", false, 0, 4, true, true},
            {"markedDir", true, 0, 4, true, true},
            {".git", true, 0, 4, true, true},
            // Only bit 4 is a flag here; clearing it again unhides.
            {"others.txt", false, 0, 1 | 2 | 8, true, false},
            {"unmarked.txt", false, 4, 0, true, false},
            // A dot-name stays hidden whatever the flag says.
            {".kept", false, 4, 0, false, true},
        };
        for (const Case& c : cases)
        {
            if (c.folder)
                MakeFolder(folder / c.name);
            else
                WriteText(folder / c.name, "");
            FileSystemEntry entry = Entry(folder / c.name);
            // The flag is set beforehand so that clearing it has something to undo; on a fresh
            // file the row would pass even if clearing did nothing.
            if (std::string(c.name) == "unmarked.txt")
                REQUIRE CHECK(entry.SetFlags(0, 4) && entry.isHidden());
            CHECK_EQUAL(c.setFlagsResult, entry.SetFlags(c.clear, c.set));
            CHECK_EQUAL(c.hidden, entry.isHidden());
        }
        dynamic_array<FileEntryInfo> records;
        REQUIRE CHECK(GetFileSystem().Enumerate(folder.Path().c_str(), records, false, kEnumerateAll));
        // Eight rows must give exactly eight records, so keeping the flag may not leave additional
        // files in the folder.
        CHECK_EQUAL(sizeof(cases) / sizeof(cases[0]), size_t(records.size()));
        for (const FileEntryInfo& record : records)
        {
            // Records arrive in any order, so each is matched to its row by name.
            const std::string name = std::string(record.path).substr(folder.Path().size() + 1);
            for (const Case& c : cases)
                if (name == c.name)
                    CHECK_EQUAL(c.hidden, record.isHidden);
        }
        CHECK_EQUAL("others.txt plain.txt unmarked.txt",
                    Joined(Listed(folder.Path(), false, kSkipHiddenFiles | kSkipHiddenDirectories)));

        // A missing entry is neither hidden nor flagged.
        FileSystemEntry missing = Entry(folder / "missing");
        CHECK(!missing.SetFlags(0, 4));
        CHECK(!missing.isHidden());
    }

    TEST(RecursiveEnumeration_ListsContentsRightAfterTheirFolder_AndSkipsLeftOutFolders)
    {
        TemporaryFolder folder;
        MakeFolder(folder / "dir");
        MakeFolder(folder / ".hidden");
        WriteText(folder / "dir/inner", "");
        WriteText(folder / ".hidden/inner", "");
        WriteText(folder / "top", "");

        dynamic_array<FileEntryInfo> records;
        CHECK(GetFileSystem().Enumerate(folder.Path().c_str(), records, true, kSkipHiddenDirectories));
        std::vector<std::string> order;
        // Not sorted, unlike Listed, because the order of the records is what is tested. The three
        // expected are "dir", "dir/inner" and "top"; ".hidden" is left out together with its
        // content.
        for (const FileEntryInfo& record : records)
            order.push_back(std::string(record.path).substr(folder.Path().size() + 1));
        CHECK_EQUAL(3u, order.size());
        const auto dir = std::find(order.begin(), order.end(), "dir");
        // Both end checks must come before the dereference, or a missing "dir" or one listed last
        // would read past the vector.
        CHECK(dir != order.end() && dir + 1 != order.end() && *(dir + 1) == "dir/inner");
    }

    TEST(LinksIntoTheTree_AreListed_ButEveryDirectoryIsEnteredOnce)
    {
        TemporaryFolder folder;
        MakeFolder(folder / "a");
        MakeFolder(folder / "a/b");
        MakeFolder(folder / "c");
        WriteText(folder / "c/file", "");
        // The first argument is the link's target and the second the link itself. Followed without
        // a check, "up" would lead from a to a/b to a/b/up and round again, and "root" would
        // restart the whole tree.
        CHECK_EQUAL(0, symlink((folder / "a").c_str(), (folder / "a/b/up").c_str()));
        CHECK_EQUAL(0, symlink((folder / "c").c_str(), (folder / "a/b/toC").c_str()));
        CHECK_EQUAL(0, symlink(folder.Path().c_str(), (folder / "root").c_str()));

        // a, a/b, c, root, up, toC and the file once, reached through c or toC.
        const std::vector<std::string> listed = Listed(folder.Path(), true, kEnumerateAll);
        CHECK_EQUAL(7u, listed.size());
        CHECK_EQUAL(1, int(std::count_if(listed.begin(), listed.end(), [](const std::string& name) {
            // The file's name depends on which way the folder was entered first, "c/file" or one
            // through a link, so only the ending is compared. The length check keeps size() - 4
            // from wrapping for short names.
            return name.size() >= 4 && name.compare(name.size() - 4, 4, "file") == 0;
        })));
        CHECK(std::find(listed.begin(), listed.end(), "a/b/up") != listed.end());

        // The mounted enumerator has to reach the same seven records as the direct listing.
        FileSystemEnumerator enumerator;
        enumerator.Mount(folder.Path(), nullptr);
        int reported = 0;
        enumerator.Enumerate(CountHits, &reported, kEnumerateAll);
        CHECK_EQUAL(7, reported);

        // The search for locked files walks the same looped tree and must come to an end as well.
        CHECK(!Entry(folder.Path()).IsLocked());
    }

    TEST(LongRecordPathsAreCut_AndRecordsWithoutStatusHaveNoAttributes)
    {
        TemporaryFolder folder;
        // One place of the record's path buffer is kept for the closing zero.
        const size_t longest = kFileEntryPathCapacity - 1;
        std::string parent = folder.Path();
        // Each level adds a slash and 200 letters. If longest were 1023 and the first path 20
        // long, four levels would reach 824, and a fifth, at 1025, would no longer fit. One more
        // folder below parent is therefore sure to exceed the buffer.
        while (parent.size() + 201 <= longest)
        {
            parent += "/" + std::string(200, 'd');
            MakeFolder(parent);
        }
        // The deepest folder's whole path is longer than a system call takes:
        // it is made, and removed, from its parent's descriptor.
        const std::string name(200, 'd');
        const std::string deep = parent + "/" + name;
        const int parentFolder = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        REQUIRE CHECK(parentFolder >= 0);
        CHECK_EQUAL(0, mkdirat(parentFolder, name.c_str(), 0755));
        dynamic_array<FileEntryInfo> records;
        CHECK(GetFileSystem().Enumerate(parent.c_str(), records, false, kEnumerateAll));
        CHECK_EQUAL(1u, records.size());
        if (records.size() == 1)
        {
            // The path is cut to fill the buffer exactly, yet the record still knows that it
            // stands for a directory.
            CHECK_EQUAL(longest, records[0].path.size());
            CHECK_EQUAL(deep.substr(0, longest), records[0].path);
            CHECK(records[0].isDirectory);
        }
        // The whole tree lists without entering a folder its cut path would miss.
        dynamic_array<FileEntryInfo> all;
        CHECK(GetFileSystem().Enumerate(folder.Path().c_str(), all, true, kEnumerateAll));
        for (const FileEntryInfo& record : all)
            CHECK(record.path.size() <= longest);
        // AT_REMOVEDIR makes this call remove a folder instead of a file. It needs the descriptor,
        // so the close follows it.
        unlinkat(parentFolder, name.c_str(), AT_REMOVEDIR);
        close(parentFolder);

        CHECK_EQUAL(0, symlink((folder / "nowhere").c_str(), (folder / "dangling").c_str()));
        dynamic_array<FileEntryInfo> dangling;
        // The nested folders still exist, so directories are skipped to leave the dangling link as
        // the sole record.
        GetFileSystem().Enumerate(folder.Path().c_str(), dangling, false, kSkipDirectories);
        CHECK_EQUAL(1u, dangling.size());
        if (dangling.size() == 1)
        {
            // Following the link finds nothing to examine, so even isSymLink stays false and the
            // time keeps its default.
            CHECK(!dangling[0].isDirectory && !dangling[0].isSymLink && !dangling[0].isHidden);
            CHECK(dangling[0].lastModified == DateTime());
        }
    }

    TEST(ToAbsolute_ExpandsHome_AndJoinsRelativePaths)
    {
        // None of these folders needs to exist, as the result is worked out from the text of the
        // path alone.
        ScopedHome home("/Users/u");
        LocalFileSystemPosix local;
        CHECK_EQUAL("/Users/u/x", local.ToAbsolute("~/x"));
        CHECK_EQUAL("/Users/u", local.ToAbsolute("~"));
        CHECK_EQUAL("/abs/p", local.ToAbsolute("/abs/p"));
        {
            ScopedCurrentDirectory current("/cur");
            CHECK_EQUAL("/cur/rel/p", local.ToAbsolute("rel/p"));
        }
        // An empty directory means that none is set, which makes the process's working folder the
        // base.
        ScopedCurrentDirectory none("");
        // With a null buffer getcwd allocates the text, and the caller has to free it.
        char* working = getcwd(nullptr, 0);
        CHECK_EQUAL(std::string(working) + "/rel", local.ToAbsolute("rel"));
        free(working);
    }

    TEST(RelativeEntries_AreTakenFromTheCurrentDirectory)
    {
        TemporaryFolder folder;
        ScopedCurrentDirectory current(folder.Path());
        // The relative name must land in the temporary folder, and PathToAbsolutePath has to name
        // that same file; otherwise creating and resolving would use different bases.
        CHECK(FileSystemEntry("rel.txt").CreateAsFile());
        CHECK(logtest::FileExists(folder / "rel.txt"));
        CHECK_EQUAL(folder / "rel.txt", PathToAbsolutePath("rel.txt"));
    }

    TEST(Parent_DropsTheLastComponent)
    {
        struct Case { const char* path; bool found; const char* parent; };
        // The flag tells two empty results apart: "/a" has a parent whose text is empty, "a" has
        // none. For "a//" the trailing slashes go first, which leaves "a". A backslash counts as
        // part of a name, so "Games\\Spin" stays whole.
        const Case cases[] = {
            {"a/b/", true, "a"}, {"a", false, ""}, {"/a", true, ""}, {"a\\b\\c", false, ""}, {"a//", false, ""},
            {"Games\\Spin/Data", true, "Games\\Spin"},
        };
        LocalFileSystemPosix local;
        for (const Case& c : cases)
        {
            FileEntryData entry;
            CopyPathIntoEntryBuffer(entry.path, c.path);
            std::string parent;
            CHECK_EQUAL(c.found, local.Parent(entry, parent));
            CHECK_EQUAL(c.parent, parent);
        }
    }

    TEST(UserConfigFolder_IsMadeOneLevelBelowHome_WithAConsoleLine)
    {
        // The same object serves with HOME missing and then set, so the config folder must follow
        // HOME as it is at each call.
        LocalFileSystemPosix local;
        {
            ScopedHome home(nullptr);
            CHECK_EQUAL("", local.GetUserConfigFolder());
            CHECK_EQUAL("", local.GetUserAppCacheFolder());
        }
        TemporaryFolder folder;
        ScopedHome home(folder.Path().c_str());
        const std::string config = folder / ".config/norvo3d";
        {
            logtest::LogCapture console;
            CHECK_EQUAL(config, local.GetUserConfigFolder());
            // The line is logged and the path returned even though the folder cannot be made while
            // ".config" is missing.
            CHECK_EQUAL("Creating user config folder: " + config + "\n", console.Text());
            // Only the last level is made.
            CHECK(!logtest::FileExists(config));
        }
        MakeFolder(folder / ".config");
        logtest::LogCapture console;
        local.GetUserConfigFolder();
        struct stat info;
        // Masking with 0777 keeps only the access bits; 0700 gives the owner full access and
        // others none.
        CHECK(stat(config.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & 0777) == 0700);
        local.GetUserAppDataFolder();
        // The one line comes from creating the folder; GetUserAppDataFolder adds no second one.
        CHECK_EQUAL(1u, console.Count());
    }

    TEST(Delete_NeedsRecursionForFullFolders_AndRemovesLinksAsLinks)
    {
        TemporaryFolder folder;
        MakeFolder(folder / "full");
        WriteText(folder / "full/file", "");
        CHECK_EQUAL(0, symlink((folder / "full").c_str(), (folder / "link").c_str()));

        // The link goes first, while its target is still full: a recursive delete that followed it
        // would take "full/file" away too.
        CHECK(Entry(folder / "link").Delete(true));
        CHECK(logtest::FileExists(folder / "full/file"));
        // The refused delete must leave the folder in place for the recursive one that follows.
        CHECK(!Entry(folder / "full").Delete(false));
        CHECK(Entry(folder / "full").Delete(true));
        CHECK(!logtest::FileExists(folder / "full"));
        // A named entry is needed here because the error is read back from the same object after
        // the call.
        FileSystemEntry missing = Entry(folder / "missing");
        CHECK(!missing.Delete(true));
        CHECK_EQUAL(kFileSystemErrorNotFound, missing.LastError());
    }

    TEST(Target_IsTheLinkTextAsStored_OrThePathItself)
    {
        TemporaryFolder folder;
        WriteText(folder / "file", "");
        // The stored text is relative, and Target has to return "file" without joining it to the
        // link's folder.
        CHECK_EQUAL(0, symlink("file", (folder / "link").c_str()));
        FileSystemEntry target;
        CHECK(Entry(folder / "link").Target(target));
        CHECK_EQUAL("file", target.Path());
        CHECK(Entry(folder / "file").Target(target));
        CHECK_EQUAL(folder / "file", target.Path());
    }

    TEST(CopyOnTheDisk_CopiesEveryByte)
    {
        TemporaryFolder folder;
        // The length, 131075, is two blocks of 65536 bytes and 3 more, so it is no multiple of a
        // common buffer size.
        std::string bytes(65536 * 2 + 3, '\0');
        // With i * 7 alone the bytes would repeat every 256. Adding i / 251 makes the blocks
        // differ: byte 0 is 0, while byte 65536 is 261 cut to 8 bits, which is 5. A block copied
        // twice or to the wrong place is then noticed.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7 + i / 251);
        // The unnamed stream is closed at the end of the statement, so all bytes are written
        // before the copy starts.
        std::ofstream(folder / "source", std::ios::binary) << bytes;
        FileSystemEntry source = Entry(folder / "source");
        FileSystemEntry destination = Entry(folder / "copy");
        CHECK(source.CopyTo(destination, FileSystemCopyMoveFlags(0)));
        // Compared with == inside CHECK so that a failure does not print both contents.
        CHECK(bytes == logtest::ReadFile(folder / "copy"));
    }
}
