/*
 * Exercises a path-based persistent manager: how it numbers paths and instance IDs, translates
 * references between files, decides which paths to open on demand, and opens and closes serialized
 * files. Each test takes its manager and temporary folder from the fixture, so path indices and
 * instance IDs can be checked as exact numbers. Most tests build a small file, write it out, then
 * open it or read from it through the manager and compare the answers. A file's externals become
 * known to the manager when the file is opened, so tests that resolve references by external index
 * open the file first. Refusals that log an error are announced before the call that causes them.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Serialize/FileIdentifier.h"
#include "Runtime/Serialize/PersistentManagerTestFixture.h"
#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializationCaching/ResourceImage.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/FileVFS.h"
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
    // Exposes the name-space maps and on-demand rules of a manager.
    class PersistentManagerTestAccessFixture : public PersistentManagerFixture
    {
    public:
        // Index 0 means the file itself, and 1 upwards its externals in the order they were added.
        // The result starts at -1, so a returned 0 shows that the manager wrote it rather than
        // leaving it alone.
        int ResolveInFile(int fileIndex, int localFileIndex, int64_t localID)
        {
            LocalSerializedObjectIdentifier reference;
            reference.localSerializedFileIndex = localFileIndex;
            reference.localIdentifierInFile = localID;
            int instanceID = -1;
            manager.LocalSerializedObjectIdentifierToInstanceIDInternal(fileIndex, reference, instanceID);
            return instanceID;
        }

        // Opens the file under the manager's lock, as every caller does.
        SerializedFile* Open(const std::string& path)
        {
            manager.Lock();
            SerializedFile* file = manager.GetSerializedFileInternal(path);
            manager.Unlock();
            return file;
        }

        // Gives the error kept with the path, or 0 when the manager has no name space for it, so 0
        // alone does not prove that the file opened. The value is copied before the unlock, so the
        // pointer is not used outside the lock.
        int LoadError(const std::string& path)
        {
            manager.Lock();
            StreamNameSpace* nameSpace = manager.GetStreamNameSpaceInternal(path);
            const int error = nameSpace != nullptr ? nameSpace->loadError : 0;
            manager.Unlock();
            return error;
        }
    };

    // Runs in a sub-folder, restoring the current directory afterwards.
    class CurrentDirectoryScope
    {
    public:
        // The member initialiser runs before the body, so the old directory is read before it is
        // changed. A scope made in a test body ends before the fixture is destroyed, which puts
        // the process back outside the temporary folder before that folder goes.
        explicit CurrentDirectoryScope(const std::string& directory) : m_Previous(File::GetCurrentDirectory())
        {
            File::SetCurrentDirectory(directory);
        }
        ~CurrentDirectoryScope() { File::SetCurrentDirectory(m_Previous); }

    private:
        std::string m_Previous;
    };
}

SUITE(PersistentManagerTests)
{
    // The second argument says whether an unknown path may be added. With false the call is a pure
    // lookup that gives -1 when there is no entry.
    TEST_FIXTURE(PersistentManagerFixture, PathTable_FoldsASCIICaseOnlyAndKeepsTheFirstSpelling)
    {
        const int index = manager.InsertPathNameInternal("Assets/A.asset", true);
        CHECK_EQUAL(index, manager.InsertPathNameInternal("assets/a.ASSET", false));
        CHECK_EQUAL("Assets/A.asset", manager.PathIDToPathNameInternal(index));
        // In UTF-8 this name and the next differ only in the case of one letter outside ASCII.
        // That case is not folded, so the lookup below misses.
        CHECK_EQUAL(index + 1, manager.InsertPathNameInternal("Assets/\xC3\x84.asset", true));
        CHECK_EQUAL(-1, manager.InsertPathNameInternal("Assets/\xC3\xA4.asset", false));
        // Indices run without gaps: the two stored names hold index and index + 1, so the count is
        // index + 2. A failed lookup that left an entry behind would make it larger.
        CHECK_EQUAL(manager.GetStreamCount(), size_t(index + 2));

        // Asking whether a file is open inserts nothing.
        CHECK(!manager.IsStreamLoaded("Never/Seen.asset"));
        CHECK_EQUAL(-1, manager.InsertPathNameInternal("never/seen.asset", false));
    }

    // New IDs go up in steps of two, and asking again for a known pair gives back its ID instead
    // of using up a number.
    TEST_FIXTURE(PersistentManagerFixture, InstanceIDs_AreHandedOutFrom2AndFrom10002AfterTheManagers)
    {
        CHECK_EQUAL(2, manager.GetInstanceIDFromPathAndFileID("p", 1));
        CHECK_EQUAL(2, manager.GetInstanceIDFromPathAndFileID("p", 1));
        CHECK_EQUAL(4, manager.GetInstanceIDFromPathAndFileID("p", 7));
        manager.DoneLoadingManagers();
        CHECK_EQUAL(10002, manager.GetInstanceIDFromPathAndFileID("q", 1));
        // Only the first call moves the counter. The next ID is 10004, straight after 10002, so a
        // repeated call is harmless to the numbering.
        manager.DoneLoadingManagers();
        CHECK_EQUAL(10004, manager.GetInstanceIDFromPathAndFileID("q", 2));
        // The counter for negative IDs has moved as well, to -10000 or lower.
        CHECK(GetLowestInstanceIDCounter() <= -10000);

        CHECK_EQUAL("p", manager.GetPathName(4));
        CHECK_EQUAL(7, manager.GetLocalFileID(4));
    }

    TEST_FIXTURE(PersistentManagerFixture, UnknownIdentifiers_GiveTheNeutralAnswers)
    {
        // Neither a negative file index nor one beyond the path table gets an ID, and the count
        // below shows that asking left no mapping behind.
        CHECK_EQUAL(0, manager.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(-1, 5)));
        CHECK_EQUAL(0, manager.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(40, 5)));
        CHECK_EQUAL(0u, manager.GetRemapper().GetMappedCount());

        // Starts with values that differ from the neutral answer, so the comparison below shows
        // that a failed lookup resets the output to (-1, 0) instead of leaving it untouched.
        SerializedObjectIdentifier identifier(3, 3);
        CHECK(!manager.InstanceIDToSerializedObjectIdentifier(1234, identifier));
        CHECK(identifier == SerializedObjectIdentifier(-1, 0));
        CHECK_EQUAL("", manager.GetPathName(1234));
        CHECK_EQUAL(0, manager.GetLocalFileID(1234));
        CHECK_EQUAL(-1, manager.GetSerializedClassID(1234));
        CHECK(!manager.IsObjectAvailable(1234));
        CHECK_EQUAL(-1, GetClassIDWithoutLoadingObject(0));
    }

    // A preallocated block gives a file's local IDs instance IDs by arithmetic, without storing a
    // mapping for each one.
    TEST_FIXTURE(PersistentManagerFixture, PreallocatedBlock_MapsBothWaysOnlyWhileItExists)
    {
        const int fileIndex = manager.InsertPathNameInternal("scene", true);
        manager.GetRemapper().SetHighestInstanceID(20000);
        manager.GetRemapper().PreallocateIDs(fileIndex, 10);
        // With 20000 as the highest ID and steps of two, 20012 is the sixth ID after it, which
        // fits local ID 0 taking 20002 and local ID 5 taking 20002 + 2 * 5.
        CHECK_EQUAL(20012, manager.GetInstanceIDFromPathAndFileID("scene", 5));
        SerializedObjectIdentifier identifier;
        CHECK(manager.InstanceIDToSerializedObjectIdentifier(20012, identifier));
        CHECK(identifier == SerializedObjectIdentifier(fileIndex, 5));
        // The lookups above stored nothing of their own, so once the block is cleared 20012 leads
        // nowhere.
        manager.GetRemapper().ClearPreallocatedIDs();
        CHECK(!manager.InstanceIDToSerializedObjectIdentifier(20012, identifier));
    }

    // Redirections are found without regard to case. The second call uses another spelling of the
    // same name, so it meets the existing entry and "/a" stays.
    TEST_FIXTURE(PersistentManagerFixture, PathRemap_FirstRedirectionStaysAndAnEmptyTargetRemovesIt)
    {
        manager.SetPathRemap("Library/X", "/a");
        manager.SetPathRemap("library/x", "/b");
        CHECK_EQUAL("/a", manager.RemapToAbsolutePath("LIBRARY/x"));
        manager.SetPathRemap("LIBRARY/X", "");
        // With the entry gone, the name falls back to the ordinary absolute path.
        CHECK_EQUAL(PathToAbsolutePath("Library/X"), manager.RemapToAbsolutePath("Library/X"));
    }

    TEST_FIXTURE(PersistentManagerFixture, IsPathAllowedOnDemand_RefusesPathsThatClimbOrLeaveTheData)
    {
        // A name with a redirection is allowed even though its target is absolute and lies
        // elsewhere. The table below asks for it in another spelling, so this lookup folds case
        // too.
        manager.SetPathRemap("Library/norvo default resources", "/opt/norvo/Resources/default");
        struct Case
        {
            const char* path;
            bool allowed;
        };
        // What counts is ".." as a whole path segment, after either kind of slash and also behind
        // an archive prefix. "x..y.assets" merely contains two dots and passes. The archive and
        // mem prefixes are accepted, while a file prefix, a drive letter, a share or a leading
        // slash is refused.
        const Case cases[] = {
            {"level0", true},
            {"Data/sharedassets0.assets", true},
            {"archive:/CAB-1234/CAB-1234", true},
            {"mem:/bundle/file", true},
            {"ARCHIVE:/CAB-1/x", true},
            {"library/NORVO default resources", true},
            {"x..y.assets", true},
            {"../x.assets", false},
            {"a/../../x.assets", false},
            {"..\\x.assets", false},
            {"archive:/../etc/passwd", false},
            {"/etc/passwd", false},
            {"\\\\server\\share\\x", false},
            {"C:/Windows/x", false},
            {"file:/etc/passwd", false},
            {"..", false},
        };
        for (const Case& c : cases)
        {
            // The check inside runs only on a mismatch and then fails for certain, since no path
            // equals either word. Its message therefore names the path and the expected verdict,
            // which a bare check in a loop would not.
            if (manager.IsPathAllowedOnDemand(c.path) != c.allowed)
                CHECK_EQUAL(c.path, c.allowed ? "allowed" : "refused");
        }
    }

    // The file lists a.assets twice, as externals 1 and 3, so reading maps two local indices to
    // one file while writing has to choose one of them.
    TEST_FIXTURE(PersistentManagerTestAccessFixture, NameSpace_MapsExternalsBothWaysAndTheFileToZero)
    {
        SerializedFileBuilder builder = AssetFile({1});
        builder.AddExternal("a.assets");
        builder.AddExternal("b.assets");
        builder.AddExternal("a.assets");
        WriteFile("scene.assets", builder);

        const int self = manager.InsertPathNameInternal("scene.assets", true);
        CHECK(Open("scene.assets") != nullptr);
        // These are lookups that add nothing, so finding both names proves that opening the scene
        // put its externals into the path table.
        const int a = manager.InsertPathNameInternal("a.assets", false);
        const int b = manager.InsertPathNameInternal("b.assets", false);
        CHECK(a != -1 && b != -1);

        CHECK_EQUAL(manager.GetInstanceIDFromPathAndFileID("a.assets", 9), ResolveInFile(self, 1, 9));
        CHECK_EQUAL(manager.GetInstanceIDFromPathAndFileID("b.assets", 9), ResolveInFile(self, 2, 9));
        CHECK_EQUAL(manager.GetInstanceIDFromPathAndFileID("a.assets", 9), ResolveInFile(self, 3, 9));
        CHECK_EQUAL(manager.GetInstanceIDFromPathAndFileID("scene.assets", 1), ResolveInFile(self, 0, 1));

        // Written references go to the last external naming the file.
        manager.SetActiveNameSpace(self, PersistentManager::kActiveNameSpaceWriting);
        LocalSerializedObjectIdentifier local = manager.GlobalToLocalSerializedFileIndexInternal(SerializedObjectIdentifier(a, 4));
        CHECK_EQUAL(3, local.localSerializedFileIndex);
        CHECK_EQUAL(4, local.localIdentifierInFile);
        local = manager.GlobalToLocalSerializedFileIndexInternal(SerializedObjectIdentifier(self, 6));
        CHECK_EQUAL(0, local.localSerializedFileIndex);

        // A file it did not know yet becomes its fourth external.
        const int c = manager.InsertPathNameInternal("c.assets", true);
        // Translating is not a pure lookup here: the name space gains an external for c.assets.
        // The check after next reads index 4 back and reaches the same object, so both directions
        // were updated.
        local = manager.GlobalToLocalSerializedFileIndexInternal(SerializedObjectIdentifier(c, 2));
        CHECK_EQUAL(4, local.localSerializedFileIndex);
        CHECK_EQUAL(manager.GetInstanceIDFromPathAndFileID("c.assets", 2), ResolveInFile(self, 4, 2));
        manager.ClearActiveNameSpace(PersistentManager::kActiveNameSpaceWriting);
    }

    TEST_FIXTURE(PersistentManagerTestAccessFixture, References_ThatNameNoObjectOrNoExternalResolveToZero)
    {
        SerializedFileBuilder builder = AssetFile({1});
        builder.AddExternal("a.assets");
        builder.AddExternal("b.assets");
        WriteFile("two.assets", builder);
        const int self = manager.InsertPathNameInternal("two.assets", true);
        CHECK(Open("two.assets") != nullptr);
        // Taken after the file is open, so that anything opening it may have mapped is not blamed
        // on the references below.
        const size_t mappedBefore = manager.GetRemapper().GetMappedCount();

        // Local ID 0 names no object, even in the file itself. The next two lines use indices
        // outside the valid range, which is 0 to 2 for a file with two externals.
        CHECK_EQUAL(0, ResolveInFile(self, 0, 0));
        CHECK_EQUAL(0, ResolveInFile(self, 3, 10));
        CHECK_EQUAL(0, ResolveInFile(self, -1, 10));
        // No file is being read.
        LocalSerializedObjectIdentifier reference;
        reference.localSerializedFileIndex = 1;
        reference.localIdentifierInFile = 10;
        int instanceID = -1;
        // This overload takes no file index and depends on the file that is active for reading.
        // With none active, even an external index that would be valid in two.assets gives 0.
        manager.LocalSerializedObjectIdentifierToInstanceIDInternal(reference, instanceID);
        CHECK_EQUAL(0, instanceID);
        // A reference that resolves to nothing must not use up an ID or leave a mapping behind.
        CHECK_EQUAL(mappedBefore, manager.GetRemapper().GetMappedCount());
    }

    // The scene's externals are numbered in the order they are added, and the loops below rely on
    // it: 1 and 2 leave the data by name, 3 is a proper file, 4 to 6 go through links, and 7 to 9
    // are not regular files of the game.
    TEST_FIXTURE(PersistentManagerTestAccessFixture, OpeningOnDemand_NeverFollowsExternalPathsOutOfTheData)
    {
        // The data folder is data/; a valid file lies just outside it.
        const std::string data = folder / "data";
        std::filesystem::create_directory(data);
        CHECK(AssetFile({1}).WriteToFile(folder / "x.assets"));
        CHECK(AssetFile({1}).WriteToFile(data + "/inside.assets"));
        SerializedFileBuilder scene = AssetFile({1});
        scene.AddExternal("../x.assets");
        scene.AddExternal(folder / "x.assets");
        scene.AddExternal("inside.assets");
        // Names without "..", leading out through links the data holds.
        std::filesystem::create_directory_symlink(folder.Path(), data + "/elsewhere");
        std::filesystem::create_symlink(folder / "x.assets", data + "/linked.assets");
        // This link points at itself, so a path through it can never be resolved to a real place.
        std::filesystem::create_symlink(data + "/loop", data + "/loop");
        const char* const linked[] = {"elsewhere/x.assets", "linked.assets", "loop/x.assets"};
        for (const char* path : linked)
            scene.AddExternal(path);
        // No regular file of the game: a pipe, and links to deleted files
        // the player holds open, one from outside the data and one that was
        // inside it (its place still names the data folder).
        mkfifo((data + "/pipe.assets").c_str(), 0600);
        CHECK(AssetFile({1}).WriteToFile(folder / "held.assets"));
        // The descriptor has to be opened before the unlink and kept until the reads below are
        // done. It keeps the deleted file's contents reachable, so the link under /proc still
        // leads to a valid serialized file and only the opener's rules can turn it down.
        const int held = open((folder / "held.assets").c_str(), O_RDONLY | O_CLOEXEC);
        unlink((folder / "held.assets").c_str());
        std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(held), data + "/held.assets");
        CHECK(AssetFile({1}).WriteToFile(data + "/gone.assets"));
        const int heldInside = open((data + "/gone.assets").c_str(), O_RDONLY | O_CLOEXEC);
        unlink((data + "/gone.assets").c_str());
        std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(heldInside), data + "/held-inside.assets");
        const char* const special[] = {"pipe.assets", "held.assets", "held-inside.assets"};
        for (const char* path : special)
            scene.AddExternal(path);
        CHECK(scene.WriteToFile(data + "/level0"));

        // Relative names are looked up from the current directory, so this makes data/ the game's
        // data folder for the rest of the test.
        CurrentDirectoryScope inData(data);
        CHECK(Open("level0") != nullptr);
        const int level = manager.InsertPathNameInternal("level0", false);

        for (int external = 1; external <= 2; ++external)
        {
            const int instanceID = ResolveInFile(level, external, 1);
            // Resolving the reference still gives an ID. The refusal comes only when something
            // tries to open the file behind it.
            CHECK(instanceID != 0);
            CHECK(!manager.IsObjectAvailable(instanceID));
            CHECK(manager.ReadObject(instanceID) == nullptr);
        }
        CHECK(!manager.IsStreamLoaded("../x.assets"));
        CHECK_EQUAL(-1, LoadError("../x.assets"));
        CHECK_EQUAL(-1, LoadError(folder / "x.assets"));
        for (int external = 4; external <= 6; ++external)
        {
            // External 4 is the first entry of the linked array, hence the offset. The second loop
            // does the same from 7.
            const char* path = linked[external - 4];
            // The expectation has to be in place before the read, because the error is logged
            // while the file is being opened.
            ExpectLogMessageTriggeredByTest(
                LogType_Error,
                (std::string("The file '") + path + "' resolves outside the game's data folder").c_str());
            CHECK(manager.ReadObject(ResolveInFile(level, external, 1)) == nullptr);
            CHECK(!manager.IsStreamLoaded(path));
        }
        for (int external = 7; external <= 9; ++external)
        {
            const char* path = special[external - 7];
            ExpectLogMessageTriggeredByTest(
                LogType_Error, (std::string("The file '") + path + "' is no regular file of the game").c_str());
            CHECK(manager.ReadObject(ResolveInFile(level, external, 1)) == nullptr);
            CHECK(!manager.IsStreamLoaded(path));
        }
        close(held);
        close(heldInside);

        // A relative path inside the data opens.
        CHECK(manager.IsObjectAvailable(ResolveInFile(level, 3, 1)));
        CHECK(manager.IsStreamLoaded("inside.assets"));
    }

    TEST_FIXTURE(PersistentManagerTestAccessFixture, CompanionImages_CostNothingUnlessRead_AndOpenAsStoredFilesDo)
    {
        // Beside each file: a 512 MB sparse image, a pipe no writer opens,
        // and a link to a file outside the data.
        const std::string data = folder / "data";
        std::filesystem::create_directory(data);
        CHECK(AssetFile({1}).WriteToFile(folder / "secret.assets"));
        const char* const files[] = {"sparse.assets", "piped.assets", "linked.assets"};
        for (const char* file : files)
            CHECK(AssetFile({1}).WriteToFile(data + "/" + file));
        std::fclose(std::fopen((data + "/sparse.assets.res").c_str(), "wb"));
        // Extending an empty file this way sets its length to 536,870,912 bytes without writing
        // them, so the test needs almost no disk space.
        CHECK_EQUAL(0, truncate((data + "/sparse.assets.res").c_str(), off_t(512) << 20));
        CHECK_EQUAL(0, mkfifo((data + "/piped.assets.resG").c_str(), 0600));
        std::filesystem::create_symlink(folder / "secret.assets", data + "/linked.assets.res");

        CurrentDirectoryScope inData(data);
        const size_t resourceBytesBefore = GetMemoryManager().GetAllocatedMemory(kMemResource);
        for (const char* file : files)
        {
            const int instanceID = manager.GetInstanceIDFromPathAndFileID(file, 1);
            // For piped.assets this would hang if reading an object opened the companion pipe in
            // the ordinary blocking way.
            CHECK(manager.ReadObject(instanceID) != nullptr);
        }
        // The limit of 1 MiB covers all three files together, far below the 512 MiB that loading
        // the sparse image whole would take.
        CHECK(GetMemoryManager().GetAllocatedMemory(kMemResource) - resourceBytesBefore < (size_t(1) << 20));

        // Read as far as a reader asks, each through the opener's rules.
        SerializedFile* sparse = Open("sparse.assets");
        // The pointers are used right after these checks, so a failure has to end the test here.
        REQUIRE CHECK(sparse != nullptr);
        // ".resG" fills the first slot and ".res" the second.
        ResourceImage* image = sparse->GetResourceImage(kGPUResourceImage);
        REQUIRE CHECK(image != nullptr);
        // Starts as true so that the false below must have been written by the fetch.
        bool pastTheEnd = true;
        // The last 16 bytes: offset 536,870,896 plus 16 is exactly the file's length, which still
        // counts as inside it.
        CHECK(image->Fetch((std::uint64_t(512) << 20) - 16, 16, pastTheEnd) != nullptr);
        CHECK(!pastTheEnd);
        // Even a read at the far end must not bring in everything before it.
        CHECK(GetMemoryManager().GetAllocatedMemory(kMemResource) - resourceBytesBefore < (size_t(1) << 20));
        const struct
        {
            const char* file;
            ActiveResourceImage kind;
            const char* line;
        } refused[] = {
            {"piped.assets", kStreamingResourceImage, "piped.assets.resG' of '"},
            {"linked.assets", kGPUResourceImage, "linked.assets.res' of '"},
        };
        for (const auto& companion : refused)
        {
            SerializedFile* file = Open(companion.file);
            REQUIRE CHECK(file != nullptr);
            // The image object is handed out even when its file will be refused. The companion is
            // judged at the first fetch, which logs the error and returns null.
            ResourceImage* refusedImage = file->GetResourceImage(companion.kind);
            REQUIRE CHECK(refusedImage != nullptr);
            ExpectLogMessageTriggeredByTest(LogType_Error, companion.line);
            CHECK(refusedImage->Fetch(0, 4, pastTheEnd) == nullptr);
        }
    }

    TEST_FIXTURE(PersistentManagerTestAccessFixture, LoadFileStream_OpensOncePerPathUntilUnloaded)
    {
        CHECK(AssetFile({1, 2}).WriteToFile(folder / "bundle"));
        const std::string stream = folder / "bundle";
        // The first path is the name the manager knows the file by, and the second is where its
        // bytes are read from.
        CHECK(manager.LoadFileStream("archive:/CAB-1/CAB-1", stream, TransferInstructionFlags(0x100), 0, -1));
        CHECK(manager.HasMemoryOrCachedSerializedFile("archive:/CAB-1/CAB-1"));
        // This query compares names exactly, whereas the stream lookup on the next line ignores
        // case.
        CHECK(!manager.HasMemoryOrCachedSerializedFile("Archive:/cab-1/CAB-1"));
        CHECK(manager.IsStreamLoaded("ARCHIVE:/cab-1/cab-1"));

        ExpectLogMessageTriggeredByTest(LogType_Error, "Tryng to load a stream which is already loaded.");
        CHECK(!manager.LoadFileStream("archive:/CAB-1/CAB-1", stream, TransferInstructionFlags(0x100), 0, -1));

        // Unloading clears both the open file and the memory entry. If either stayed, the load
        // below would be turned away as a duplicate.
        manager.UnloadStream("archive:/CAB-1/CAB-1", true);
        CHECK(!manager.HasMemoryOrCachedSerializedFile("archive:/CAB-1/CAB-1"));
        CHECK(!manager.IsStreamLoaded("archive:/CAB-1/CAB-1"));
        CHECK(manager.LoadFileStream("archive:/CAB-1/CAB-1", stream, TransferInstructionFlags(0x100), 0, -1));
        CHECK(manager.HasMemoryOrCachedSerializedFile("archive:/CAB-1/CAB-1"));

        CHECK(!manager.LoadFileStream("archive:/CAB-2/CAB-2", folder / "missing", TransferInstructionFlags(0x100), 0, -1));
    }

    TEST_FIXTURE(PersistentManagerTestAccessFixture, UnloadNonDirtyStreams_KeepsStreamsAndFilesWithDestroyedObjects)
    {
        CHECK(AssetFile({1}).WriteToFile(folder / "bundle"));
        CHECK(manager.LoadFileStream("archive:/CAB-1/CAB-1", folder / "bundle", TransferInstructionFlags(0x100), 0, -1));
        WriteFile("dirty.assets", AssetFile({1, 2}));
        WriteFile("plain.assets", AssetFile({1}));
        // Destroying a stored object leaves the file with a change that closing would lose. This
        // also opens dirty.assets, which the test never opens itself.
        manager.MakeObjectUnpersistent(manager.GetInstanceIDFromPathAndFileID("dirty.assets", 2), kDestroyFromFile);
        CHECK(Open("plain.assets") != nullptr);

        {
            logtest::LogCapture console;
            manager.UnloadNonDirtyStreams();
            // Three files are open at this point. Only plain.assets has neither a stream behind it
            // nor a pending change, so one is closed and two remain.
            CHECK_EQUAL("Unloading 1 Unused Serialized files (Serialized files now loaded: 2)\n", console.Text());
        }
        CHECK(manager.IsStreamLoaded("archive:/CAB-1/CAB-1"));
        CHECK(manager.IsStreamLoaded("dirty.assets"));
        CHECK(!manager.IsStreamLoaded("plain.assets"));
    }

    TEST_FIXTURE(PersistentManagerFixture, MakeObjectUnpersistent_DestroyFromFileHidesAnObjectThatIsNotLoaded)
    {
        WriteFile("a.assets", AssetFile({1, 3, 5}));
        const int three = manager.GetInstanceIDFromPathAndFileID("a.assets", 3);
        CHECK(manager.IsObjectAvailable(three));

        // The object was never read, so this works on the file's entry and the mapping alone.
        manager.MakeObjectUnpersistent(three, kDestroyFromFile);
        dynamic_array<int64_t> fileIDs(kMemTempAlloc);
        manager.GetAllFileIDs("a.assets", fileIDs);
        CHECK(std::vector<int64_t>(fileIDs.begin(), fileIDs.end()) == std::vector<int64_t>({1, 5}));
        CHECK(!manager.IsObjectAvailable(three));
        // The old mapping is gone, so asking for the same local ID hands out a new, higher number
        // instead of bringing back the old one.
        CHECK(manager.GetInstanceIDFromPathAndFileID("a.assets", 3) > three);
        // The mapping just made for local ID 3 does not count, because the file no longer lists
        // that object. Only 1 and 5 remain.
        CHECK_EQUAL(2, manager.CountInstanceIDsAtPath("a.assets"));
    }

    TEST_FIXTURE(PersistentManagerFixture, MakeObjectUnpersistent_LeavesALiveObjectThatIsNotPersistent)
    {
        WriteFile("a.assets", AssetFile({1}));
        const int one = manager.GetInstanceIDFromPathAndFileID("a.assets", 1);
        LoadTestAsset* asset = static_cast<LoadTestAsset*>(manager.ReadObject(one));
        CHECK(asset != nullptr && asset->IsPersistent());
        // A live object that says it is not persistent makes the call below do nothing: the
        // mapping and the stored object both stay, although destruction was asked for.
        asset->SetIsPersistent(false);

        manager.MakeObjectUnpersistent(one, kDestroyFromFile);
        CHECK_EQUAL("a.assets", manager.GetPathName(one));
        CHECK(manager.IsObjectAvailable(one));
    }

    TEST_FIXTURE(PersistentManagerFixture, RemoveObjectsFromPath_ForgetsTheMappingsButNotTheObjects)
    {
        WriteFile("a.assets", AssetFile({1, 2, 3, 4, 5}));
        CHECK_EQUAL(5, manager.CountInstanceIDsAtPath("a.assets"));
        const int two = manager.GetInstanceIDFromPathAndFileID("a.assets", 2);
        CHECK(manager.ReadObject(two) != nullptr);
        std::set<int> loaded;
        manager.GetLoadedInstanceIDsAtPath("a.assets", &loaded);
        CHECK(loaded == std::set<int>({two}));

        // The result tells whether the path was known. For a name never seen it is false.
        CHECK(manager.RemoveObjectsFromPath("a.assets"));
        CHECK(!manager.RemoveObjectsFromPath("never.assets"));
        loaded.clear();
        manager.GetLoadedInstanceIDsAtPath("a.assets", &loaded);
        CHECK(loaded.empty());
        // The object is still alive under its old ID. It is just no longer found through the path,
        // as the empty set above shows.
        CHECK(Live(two) != nullptr);

        std::vector<int> again;
        manager.GetInstanceIDsAtPath("a.assets", &again);
        CHECK_EQUAL(5u, again.size());
        // The path is mapped afresh, and even the first new ID lies above the old one, so
        // numbering goes on instead of starting over.
        CHECK(again.front() > two);
    }

    TEST_FIXTURE(PersistentManagerFixture, GetLoadErrorMessageFromPath_NamesFilesThatDoNotOpen)
    {
        SerializedFileBuilder tooNew = AssetFile({1});
        // The helper writes format 15. One version higher gets its own message, while version 1
        // fails with the general one.
        tooNew.formatVersion = 16;
        WriteFile("new.assets", tooNew);
        SerializedFileBuilder broken = AssetFile({1});
        broken.formatVersion = 1;
        WriteFile("broken.assets", broken);
        WriteFile("good.assets", AssetFile({1}));

        CHECK_EQUAL("Failed to load 'new.assets' because its serialized file version is higher than what this version of Norvo "
                    "supports.",
                    manager.GetLoadErrorMessageFromPath("new.assets"));
        CHECK_EQUAL("Unknown error occurred while loading 'broken.assets'.", manager.GetLoadErrorMessageFromPath("broken.assets"));
        CHECK_EQUAL("", manager.GetLoadErrorMessageFromPath("good.assets"));
        // A missing file gives an empty text just as a good one does, so an empty answer does not
        // mean that the file exists.
        CHECK_EQUAL("", manager.GetLoadErrorMessageFromPath("missing.assets"));
        // Asking for the message opens the file in order to find out, and a good one stays open.
        CHECK(manager.IsStreamLoaded("good.assets"));
    }

    TEST_FIXTURE(PersistentManagerFixture, ClassQueries_AnswerWithoutLoading)
    {
        SerializedFileBuilder builder = AssetFile({1});
        // An abstract class can be stored but not made; class 7 is unknown.
        builder.AddObject(2, 9, nullptr, 0);
        builder.AddObject(3, 7, nullptr, 0);
        WriteFile("a.assets", builder);
        const int one = manager.GetInstanceIDFromPathAndFileID("a.assets", 1);
        const int two = manager.GetInstanceIDFromPathAndFileID("a.assets", 2);
        const int three = manager.GetInstanceIDFromPathAndFileID("a.assets", 3);

        CHECK_EQUAL(int(LoadTestAsset::kClassID), GetClassIDWithoutLoadingObject(one));
        // The stored number 7 matches no registered class, so this query gives -1. The next one
        // reports the number just as the file holds it.
        CHECK_EQUAL(-1, GetClassIDWithoutLoadingObject(three));
        CHECK_EQUAL(7, manager.GetSerializedClassID(three));
        CHECK_EQUAL(9, manager.GetClassIDFromPathAndFileID("a.assets", 2));
        CHECK_EQUAL(-1, manager.GetClassIDFromPathAndFileID("a.assets", 4));
        CHECK(manager.IsObjectAvailable(one));
        // The entry exists and its class is known, but an abstract class cannot be made, so the
        // object does not count as available.
        CHECK(!manager.IsObjectAvailable(two));
        CHECK(!manager.IsObjectAvailable(three));
        // This variant does not look at what the file holds, so an object of unknown class passes
        // as well.
        CHECK(manager.IsObjectAvailableDontCheckActualFile(three));
        CHECK(Live(one) == nullptr);

        dynamic_array<int64_t> fileIDs(kMemTempAlloc);
        dynamic_array<int> classIDs(kMemTempAlloc);
        // Each list starts with an entry of its own, to show that the call appends and does not
        // clear. Both lists have to stay the same length, since entries are paired by position.
        fileIDs.push_back(77);
        classIDs.push_back(77);
        manager.GetAllFileIDsAndClassIDsFromPath("a.assets", fileIDs, classIDs);
        // Object 3 is left out because its class is unknown, while the abstract one is listed.
        // Being listed therefore does not mean that an object can be loaded.
        CHECK(std::vector<int64_t>(fileIDs.begin(), fileIDs.end()) == std::vector<int64_t>({77, 1, 2}));
        CHECK(std::vector<int>(classIDs.begin(), classIDs.end()) == std::vector<int>({77, int(LoadTestAsset::kClassID), 9}));
    }

    // Closing every open file, or only the ones read from a stream (an
    // archive's), which also forgets the memory paths.
    TEST_FIXTURE(PersistentManagerTestAccessFixture, UnloadMemoryStreamsThenUnloadStreams_CloseWhatEachNames)
    {
        CHECK(AssetFile({1}).WriteToFile(folder / "bundle"));
        CHECK(
            manager.LoadFileStream("archive:/CAB-1/CAB-1", folder / "bundle", TransferInstructionFlags(0x100), 0, -1));
        WriteFile("plain.assets", AssetFile({1, 2}));
        REQUIRE CHECK(Open("plain.assets") != nullptr);
        // Taken while the file is open, to be compared with the answer after it has been closed.
        const int plainObject = manager.GetInstanceIDFromPathAndFileID("plain.assets", 2);

        // Only the file read from a stream is closed. The one opened from its path stays until the
        // call that closes every file.
        manager.UnloadMemoryStreams();
        CHECK(!manager.IsStreamLoaded("archive:/CAB-1/CAB-1"));
        CHECK(!manager.HasMemoryOrCachedSerializedFile("archive:/CAB-1/CAB-1"));
        CHECK(manager.IsStreamLoaded("plain.assets"));

        manager.UnloadStreams();
        CHECK(!manager.IsStreamLoaded("plain.assets"));
        // The mapping outlives the closed file.
        CHECK_EQUAL(plainObject, manager.GetInstanceIDFromPathAndFileID("plain.assets", 2));
    }
}
