/*
 * Checks the chain's order of asking with a memory handler in front of the disk handler. Files are
 * planted in one or both of them, and sizes, contents, bindings and listings then show which one
 * answered. A chain without links covers the fallback values, and two bare memory handlers cover
 * building and popping.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/HandlerChain.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/LocalFileSystemHandler.h"
#include "Runtime/VirtualFileSystem/TestMemoryHandler.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <fstream>

using logtest::TemporaryFolder;

namespace
{
    // A chain asking the memory handler first and the disk second, as the
    // data archive's chain asks the archive first.
    struct ChainFixture
    {
        ChainFixture() : memory("")
        {
            // Then appends, and the walk starts at the back, so the memory handler is asked before
            // the disk.
            chain.First(GetFileSystem().LocalFileSystem()).Then(&memory);
        }

        FileSystemEntry InChain(const std::string& path) { return FileSystemEntry(path.c_str(), chain); }

        TemporaryFolder folder;
        // Declared before the chain, which keeps only a pointer to it, so that it is destroyed
        // after the chain.
        TestMemoryHandler memory;
        HandlerChain chain;
    };
}

SUITE(HandlerChainTests)
{
    TEST(Name_IsChain_AndTouchAlwaysFails)
    {
        ChainFixture f;
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before the chain looks at it.
        std::ofstream(f.folder / "file") << "x";
        CHECK_EQUAL("Chain", f.chain.Name());
        FileSystemEntry file = f.InChain(f.folder / "file");
        CHECK(file.Handler() == &f.chain);
        // The file exists and the disk handler is in the chain, so the failure comes from the
        // chain itself.
        CHECK(!file.Touch());
    }

    TEST_FIXTURE(ChainFixture, Queries_GoToTheFirstHandlerThatHasTheEntry)
    {
        // The two copies differ in length, 4 bytes on disk and 9 in memory, so the size alone
        // tells which handler answered.
        std::ofstream(folder / "both") << "disk";
        std::ofstream(folder / "diskOnly") << "on the disk";
        memory.SetContents((folder / "both").c_str(), "in memory");

        // Asked first, the memory handler answers for what it holds...
        CHECK_EQUAL(9u, InChain(folder / "both").Size());
        // ...and the disk, asked second, for the rest.
        CHECK_EQUAL(11u, InChain(folder / "diskOnly").Size());
        // No link has this path, so the 0 is the chain's own fallback.
        CHECK_EQUAL(0u, InChain(folder / "nowhere").Size());
        CHECK(InChain(folder.Path()).IsDir());
        CHECK(InChain(folder / "diskOnly").LastModified().GetSecondsSinceEpoch() > 0);
    }

    TEST_FIXTURE(ChainFixture, Open_BindsTheFileToTheHandlerThatOpenedIt)
    {
        std::ofstream(folder / "diskOnly") << "disk";
        memory.SetContents((folder / "both").c_str(), "memory");
        std::ofstream(folder / "both") << "disk";

        FileSystemEntry both = InChain(folder / "both");
        FileAccessor reader;
        CHECK(reader.Open(both, kReadPermission));
        // The accessor's entry is checked because opening rebinds that one; before the open,
        // ioHandler was the chain.
        CHECK(reader.Entry().ioHandler == &memory);
        // One byte more than is read, and zeroed, so the six characters form a terminated string
        // for the comparison.
        char text[7] = {};
        uint64_t bytesRead = 0;
        CHECK(reader.Read(6, text, &bytesRead));
        CHECK_EQUAL("memory", text);

        FileSystemEntry diskOnly = InChain(folder / "diskOnly");
        FileAccessor diskReader;
        CHECK(diskReader.Open(diskOnly, kReadPermission));
        CHECK(diskReader.Entry().ioHandler == static_cast<FileSystemHandler*>(GetFileSystem().LocalFileSystem()));
    }

    TEST_FIXTURE(ChainFixture, Changes_GoToTheFirstHandlerThatSucceeds)
    {
        std::ofstream(folder / "diskOnly") << "disk";
        memory.SetContents("memoryOnly", "memory");
        // Each entry is held by a different handler, yet both are deleted through the same chain:
        // a link that cannot delete passes the call on.
        FileSystemEntry memoryOnly = InChain("memoryOnly");
        FileSystemEntry diskOnly = InChain(folder / "diskOnly");
        CHECK(memoryOnly.Exists() && diskOnly.Exists());
        CHECK(memoryOnly.Delete(false));
        CHECK(diskOnly.Delete(false));
        CHECK(!memoryOnly.Exists() && !diskOnly.Exists());
        // Looks at the disk without the chain, to show that the file itself is gone.
        CHECK(!logtest::FileExists(folder / "diskOnly"));
    }

    TEST_FIXTURE(ChainFixture, Enumerate_ListsTheFirstAskedHandlersEntriesFirst)
    {
        std::ofstream(folder / "disk.txt") << "";
        memory.SetContents((folder / "memory.txt").c_str(), "");
        dynamic_array<FileEntryInfo> records;
        void* context = nullptr;
        CHECK(chain.Enumerate(folder.Path().c_str(), records, false, &context, kEnumerateAll));
        CHECK_EQUAL(2u, records.size());
        // A failed CHECK is recorded and the test runs on, so this guard keeps the indexing below
        // within the array.
        if (records.size() == 2)
        {
            // By name disk.txt would come first; memory.txt leads only because its handler is
            // asked first.
            CHECK_EQUAL(folder / "memory.txt", records[0].path);
            CHECK_EQUAL(folder / "disk.txt", records[1].path);
        }
    }

    TEST(EmptyChain_FailsEveryWalk)
    {
        // Declared before the entry, which is bound to it and calls it once more when destroyed.
        HandlerChain chain;
        FileSystemEntry entry("/tmp", chain);
        FileAccessor accessor;
        CHECK(!entry.Exists());
        CHECK(!entry.IsDir());
        CHECK_EQUAL(0u, entry.Size());
        CHECK(entry.LastModified() == DateTime());
        CHECK(!entry.GetAssetGUID().IsValid());
        CHECK(chain.Filename(entry.Data()) == nullptr);
        CHECK(!accessor.Open(entry, kReadPermission));
        // Close does not walk the links, so it succeeds even here.
        CHECK(chain.Close(entry.Data()));
        CHECK_EQUAL("some/path", chain.ToAbsolute("some/path"));
        CHECK(!chain.CanHandle("/tmp"));
        dynamic_array<FileEntryInfo> records;
        void* context = nullptr;
        CHECK(!chain.Enumerate("/tmp", records, false, &context, kEnumerateAll));
    }

    TEST(FirstAndThen_BuildTheOrder_PopRemovesEveryOccurrence)
    {
        TestMemoryHandler a("a:");
        TestMemoryHandler b("b:");
        HandlerChain chain;
        chain.PushHandler(&b);
        // First drops the b pushed above, leaving a, b, a: three links, not four. Popping a then
        // takes out both ends and leaves b.
        chain.First(&a).Then(&b).Then(&a);
        CHECK_EQUAL(3u, chain.Links().size());
        chain.PopHandler(&a);
        CHECK_EQUAL(1u, chain.Links().size());
        CHECK(chain.Links()[0] == &b);
    }
}
