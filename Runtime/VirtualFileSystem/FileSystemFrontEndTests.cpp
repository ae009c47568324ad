/*
 * Tests how a path finds its handler and what the entry, accessor and enumerator classes build on
 * that choice. Handlers are mounted in the one global file system, so each test that mounts its
 * own unmounts them before they go out of scope. Paths that no mounted handler claims fall to the
 * local disk, which is why many checks compare with Local(). The last test repeats the choice on
 * several threads while another changes the set of mounts.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/FileSystemEnumerator.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/LocalFileSystemHandler.h"
#include "Runtime/VirtualFileSystem/TestMemoryHandler.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using logtest::TemporaryFolder;

namespace
{
    FileSystemHandler* Local()
    {
        return GetFileSystem().LocalFileSystem();
    }

    FileSystemHandler* ChosenFor(const char* path)
    {
        // The entry is a temporary, gone when this returns, so the result is good for comparing
        // and stays valid only as long as the handler itself lives.
        return FileSystemEntry(path).Handler();
    }

    // Remembers the path the handler choice showed it.
    struct SeeingHandler : TestMemoryHandler
    {
        explicit SeeingHandler(const char* prefix) : TestMemoryHandler(prefix) {}
        bool CanHandle(const char* path) override
        {
            // Keeps the text exactly as it was passed in, before an entry shortens it to fit its
            // buffer.
            seen = path;
            return TestMemoryHandler::CanHandle(path);
        }
        std::string seen;
    };

    // One thread mounts and unmounts a set of handlers over and over while
    // others bind entries; every entry must get a mounted handler or the disk.
    struct MountRace
    {
        static const int kHandlerCount = 8;
        static const int kMountRounds = 5000;
        static const int kBinderCount = 3;

        MountRace()
        {
            // Each handler is allocated on its own, so its address stays the same while the vector
            // grows. The vector is filled before a thread starts and only read afterwards, so it
            // needs no lock.
            for (int i = 0; i < kHandlerCount; ++i)
                handlers.emplace_back(new TestMemoryHandler(Prefix(i).c_str()));
        }

        static std::string Prefix(int i) { return "race" + std::to_string(i) + ":"; }

        static void* Mounter(void* data)
        {
            MountRace& race = *static_cast<MountRace*>(data);
            // Every round ends with all handlers unmounted, so none is left mounted when the
            // thread finishes.
            for (int round = 0; round < kMountRounds; ++round)
            {
                for (auto& handler : race.handlers)
                    GetFileSystem().MountHandler(handler.get());
                for (auto& handler : race.handlers)
                    GetFileSystem().UnmountHandler(handler.get());
            }
            // Set only after the last round, so the binders keep choosing for as long as the
            // mounts change.
            race.stop = true;
            return nullptr;
        }

        static void* Binder(void* data)
        {
            MountRace& race = *static_cast<MountRace*>(data);
            while (!race.stop)
            {
                for (int i = 0; i < kHandlerCount; ++i)
                {
                    FileSystemHandler* chosen = ChosenFor((Prefix(i) + "file").c_str());
                    // Either answer is right, as the handler may or may not be mounted at that
                    // moment. Another handler of the set, or null, would be wrong. The chosen one
                    // may be unmounted already, but it is still alive because the race owns it
                    // until the threads have ended.
                    if (chosen != race.handlers[i].get() && chosen != Local())
                        ++race.wrongChoices;
                }
                // No handler of the set claims this path, so changing mounts must not affect it.
                if (ChosenFor("/nowhere/else") != Local())
                    ++race.wrongChoices;
                ++race.bindRounds;
            }
            return nullptr;
        }

        std::vector<std::unique_ptr<TestMemoryHandler>> handlers;
        std::atomic<bool> stop{false};
        std::atomic<int> wrongChoices{0};
        std::atomic<int> bindRounds{0};
    };
}

SUITE(FileSystemFrontEndTests)
{
    TEST(LaterMountShadowsEarlier_UntilItIsUnmounted)
    {
        TestMemoryHandler earlier("shadow:");
        TestMemoryHandler later("shadow:");
        FileSystem& fileSystem = GetFileSystem();
        fileSystem.MountHandler(&earlier);
        fileSystem.MountHandler(&later);
        // Both handlers claim the prefix, and the one mounted last is asked first.
        CHECK(ChosenFor("shadow:x") == &later);
        CHECK(ChosenFor("other") == Local());
        fileSystem.UnmountHandler(&later);
        CHECK(ChosenFor("shadow:x") == &earlier);
        fileSystem.UnmountHandler(&earlier);
        CHECK(ChosenFor("shadow:x") == Local());
    }

    TEST(MountingNull_ChangesNothing_AndATwiceMountedHandlerIsRemovedTwice)
    {
        TestMemoryHandler handler("twice:");
        FileSystem& fileSystem = GetFileSystem();
        fileSystem.MountHandler(nullptr);
        CHECK(ChosenFor("twice:x") == Local());
        fileSystem.MountHandler(&handler);
        fileSystem.MountHandler(&handler);
        CHECK(ChosenFor("twice:x") == &handler);
        // One call takes out both mounts of the handler, so the path falls to the disk at once.
        fileSystem.UnmountHandler(&handler);
        CHECK(ChosenFor("twice:x") == Local());
        // Not mounted: ignored.
        fileSystem.UnmountHandler(&handler);
    }

    // A backslash is a byte of a name here, as a folder unpacked from an
    // archive made elsewhere holds it.
    TEST(EntryPath_IsStoredAsWrittenAndCut_AsTheChoiceSeesIt)
    {
        SeeingHandler handler("a\\b");
        GetFileSystem().MountHandler(&handler);
        FileSystemEntry entry("a\\b\\c.txt");
        CHECK_EQUAL("a\\b\\c.txt", entry.Path());
        CHECK_EQUAL("a\\b\\c.txt", handler.seen);
        CHECK(entry.Handler() == &handler);

        // One byte of the buffer is kept for the terminator.
        const size_t longest = kFileEntryPathCapacity - 1;
        // Four characters of prefix and separator plus longest + 957 give longest + 961, which is
        // 961 more than an entry can hold.
        const std::string longPath = "a\\b\\" + std::string(longest + 957, 'x');
        FileSystemEntry cut(longPath.c_str());
        // The handler is chosen by the whole path, and only the stored one is cut. Of its
        // characters 4 are the beginning and longest - 4 are x.
        CHECK_EQUAL(longest + 961, handler.seen.size());
        CHECK_EQUAL(longest, strlen(cut.Path()));
        CHECK_EQUAL(("a\\b\\" + std::string(longest - 4, 'x')), cut.Path());
        GetFileSystem().UnmountHandler(&handler);
    }

    TEST(Filename_IsTheLastComponent)
    {
        struct Case { const char* path; const char* name; };
        // A path ending in a slash has an empty last component, and a backslash does not separate
        // components.
        const Case cases[] = {{"file.txt", "file.txt"}, {"a/b/c.txt", "c.txt"}, {"/a/", ""}, {"", ""},
                               {"a/b\\c.txt", "b\\c.txt"}};
        for (const Case& c : cases)
            CHECK_EQUAL(c.name, FileSystemEntry(c.path).Filename());
    }

    TEST(Copies_AreBoundAgainButNeverShareTheOpenFile)
    {
        TemporaryFolder folder;
        FileSystemEntry file((folder / "file").c_str());
        file.CreateAsFile();
        CHECK(file.Lock(kExclusive));
        // The copy has the same path and handler but starts without the open file that the lock
        // put into the original.
        FileSystemEntry copy(file);
        CHECK(copy == file);
        CHECK(copy.Data().handlerData == nullptr);
        // Unlocking needs the open file, which only the original holds.
        CHECK(!copy.Lock(kNoLock));
        // The original can still unlock, so neither the copy nor its failed attempt disturbed the
        // held lock.
        CHECK(file.Lock(kNoLock));
    }

    TEST(CreatePath_MakesEveryMissingFolder)
    {
        TemporaryFolder folder;
        CHECK(GetFileSystem().CreatePath((folder / "x/y/z").c_str()));
        for (const char* path : {"x", "x/y", "x/y/z"})
            CHECK(FileSystemEntry((folder / path).c_str()).FolderExists());
        // Also when everything exists already, or a file is in the way.
        FileSystemEntry((folder / "file").c_str()).CreateAsFile();
        CHECK(GetFileSystem().CreatePath((folder / "x/y/z").c_str()));
        // True does not prove that the folder exists: nothing can be made below a file, and the
        // call still reports success. A caller that depends on the folder has to check for it.
        CHECK(GetFileSystem().CreatePath((folder / "file/below").c_str()));
        CHECK(!FileSystemEntry((folder / "file/below").c_str()).Exists());
    }

    TEST(ToAbsolute_AndIsAbsoluteFilePath_AskMountedHandlersFirst)
    {
        TestMemoryHandler handler("abs:");
        FileSystem& fileSystem = GetFileSystem();
        // Until its handler is mounted, the prefix is just part of a relative name on the disk.
        CHECK(!fileSystem.IsAbsoluteFilePath("abs:x"));
        CHECK(fileSystem.ToAbsolute("abs:x") != "abs:x");
        fileSystem.MountHandler(&handler);
        CHECK(fileSystem.IsAbsoluteFilePath("abs:x"));
        CHECK_EQUAL("abs:x", fileSystem.ToAbsolute("abs:x"));
        // The mounted handler does not claim this path, so the disk answers and leaves an absolute
        // path as it is.
        CHECK_EQUAL("/plain", fileSystem.ToAbsolute("/plain"));
        fileSystem.UnmountHandler(&handler);
    }

    TEST(Enumerator_ReportsAFolderBeforeItsSubfolders_AndEntersOnlyWhereAsked)
    {
        TemporaryFolder folder;
        for (const char* path : {"kept", "skipped"})
            FileSystemEntry((folder / path).c_str()).CreateAsDir();
        for (const char* path : {"kept/inner", "skipped/inner", "top"})
            FileSystemEntry((folder / path).c_str()).CreateAsFile();

        struct Walk
        {
            std::string root;
            std::vector<std::string> reported;

            // Static because the callback is a plain function pointer; the walk's state comes in
            // through the user data.
            static bool Visit(FileEntryInfo& entry, void* data)
            {
                Walk& walk = *static_cast<Walk*>(data);
                // The extra 1 drops the slash after the root: with a root of 6 characters,
                // "/tmp/t/kept/inner" is cut at 7 and leaves "kept/inner".
                const std::string relative = std::string(entry.path).substr(walk.root.size() + 1);
                walk.reported.push_back(relative);
                // False still leaves "skipped" itself reported and only keeps the walk out of it.
                // For files the answer makes no difference.
                return relative != "skipped";
            }
        };
        FileSystemEnumerator enumerator;
        enumerator.Mount(folder.Path(), nullptr);
        Walk walk{folder.Path(), {}};
        CHECK(enumerator.Enumerate(Walk::Visit, &walk, kEnumerateAll));
        // The three top entries first, in the disk's order, then the one folder entered.
        CHECK_EQUAL(4u, walk.reported.size());
        if (walk.reported.size() == 4)
        {
            CHECK_EQUAL("kept/inner", walk.reported[3]);
            // Only the first three are sorted, since the disk may list them in any order. The
            // fourth is checked before that, because its place is what shows that the folder came
            // before its subfolder.
            std::sort(walk.reported.begin(), walk.reported.begin() + 3);
            CHECK_EQUAL("kept", walk.reported[0]);
            CHECK_EQUAL("skipped", walk.reported[1]);
            CHECK_EQUAL("top", walk.reported[2]);
        }
    }

    TEST(AccessorClose_WithoutOpen_IsTrue_AfterAFailedOpen_AsksTheHandler)
    {
        TestMemoryHandler handler("accessor:");
        GetFileSystem().MountHandler(&handler);
        FileAccessor neverOpened;
        CHECK(neverOpened.Close());
        FileAccessor failed;
        // The failed open still leaves the accessor bound to the handler, so the Close below is
        // passed on instead of being answered with true.
        CHECK(!failed.Open("accessor:missing", kReadPermission));
        // The test handler, like the memory handlers, has nothing to close.
        CHECK(!failed.Close());
        GetFileSystem().UnmountHandler(&handler);
    }

    TEST(MountDataFolderFileSystem_WithoutAnArchive_SaysNothing)
    {
        TemporaryFolder folder;
        logtest::LogCapture console;
        // The capture is already in place here, so a message logged by the mounting would be
        // counted.
        GetFileSystem().MountDataFolderFileSystem(folder.Path().c_str(), (folder / "data.norvo3d").c_str());
        CHECK_EQUAL(0u, console.Count());
        CHECK(ChosenFor((folder / "data.norvo3d/level0").c_str()) == Local());
    }

    TEST(MountingWhileOtherThreadsBind_EveryEntryGetsAMountedHandlerOrTheDisk)
    {
        // Declared before the threads, as they use it through a plain pointer and must be finished
        // before it is destroyed.
        MountRace race;
        Thread binders[MountRace::kBinderCount];
        for (Thread& binder : binders)
            binder.Run(MountRace::Binder, &race);
        Thread mounter;
        mounter.Run(MountRace::Mounter, &race);
        // The mounter is waited for first, because the binders leave their loops only after it has
        // set the stop flag.
        mounter.WaitForExit(false);
        for (Thread& binder : binders)
            binder.WaitForExit(false);

        CHECK_EQUAL(0, race.wrongChoices.load());
        // Without a completed round, zero wrong choices would prove nothing.
        CHECK(race.bindRounds.load() > 0);
        for (int i = 0; i < MountRace::kHandlerCount; ++i)
            CHECK(ChosenFor((MountRace::Prefix(i) + "file").c_str()) == Local());
    }
}
