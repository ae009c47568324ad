/*
 * Builds small archives, loads them from a file or from memory, and checks the result code, the
 * message text, the registered bundle and the mounted streams. A load runs either to its end
 * inside ExecuteSynchronously, or through Execute followed by RunUntilDone. Bundles stay loaded
 * after their operation has ended, and two bundles with the same files cannot be loaded together,
 * so tests that load an archive again unload the first bundle or expect a refusal. Expected error
 * logs are registered before the load that triggers them.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/AssetBundles/AssetBundleCreationTestFixture.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromFileAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromMemoryAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include <zlib.h>

using namespace bundletest;

namespace
{
    typedef AssetBundleLoadFromAsyncOperation Operation;

    // Each holds the creator's reference of its operation.
    struct FileLoad
    {
        // The destructor gives back the one reference, so pass this holder by reference: a copy
        // would release the same operation a second time.
        explicit FileLoad(const std::string& path) : operation(new AssetBundleLoadFromFileAsyncOperation(NorvoStr(path.c_str()))) {}
        ~FileLoad() { operation->Release(); }
        AssetBundleLoadFromFileAsyncOperation* operation;
    };

    // This form has no path, so the messages expected from it name the bundle 'Memory'. The
    // archive bytes are handed over at execution, not at construction.
    struct MemoryLoad
    {
        MemoryLoad() : operation(new AssetBundleLoadFromMemoryAsyncOperation()) {}
        ~MemoryLoad() { operation->Release(); }
        AssetBundleLoadFromMemoryAsyncOperation* operation;
    };

    // Takes the length from size() rather than from the terminator and gives a std::string, which
    // compares by content with both literals and the results of Format.
    std::string Text(const NorvoStr& text)
    {
        return std::string(text.c_str(), text.size());
    }

    // Every file and folder of the memory file system, sorted.
    std::vector<std::string> MemoryFileSystemEntries()
    {
        dynamic_array<FileEntryInfo> found(kMemTempAlloc);
        GetFileSystem().Enumerate("mem:/", found, true, kEnumerateAll);
        std::vector<std::string> paths;
        for (const FileEntryInfo& entry : found)
            paths.push_back(entry.path);
        // Enumeration order is not part of the comparison: sorting lets two snapshots be compared
        // with == before and after a load.
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    // The heap a string holds beside itself: none while its text fits inside.
    size_t HeapBytesOf(const std::string& text)
    {
        // A string that keeps short text inside itself has data() pointing into its own object, so
        // the address decides and no library's inline limit is assumed. Otherwise the capacity
        // counts, plus one byte for the terminator: a text outside the object with capacity 24
        // counts as 25 bytes.
        const char* inside = reinterpret_cast<const char*>(&text);
        const bool small = text.data() >= inside && text.data() < inside + sizeof(text);
        return small ? 0 : text.capacity() + 1;
    }
}

SUITE(AssetBundleLoadFromAsyncOperationTests)
{
    // Uncompressed and chunk-compressed archives are read where they lie, so neither the bundle
    // nor the operation may name a folder for a converted copy.
    TEST_FIXTURE(CreationFixture, FileInPlace_RegistersTheBundleWithoutAMemoryFolder)
    {
        for (ArchiveForm form : {kUncompressed, kLz4Chunks})
        {
            const std::string path = WriteBytes("inplace.bundle", BundleArchive(form, "CAB-inplace", BundleFileBytes("inplace")));
            FileLoad load(path);
            load.operation->ExecuteSynchronously();
            CHECK(load.operation->IsDone());
            CHECK_EQUAL(int(Operation::kLoadSuccess), load.operation->GetResult());
            AssetBundle* bundle = Keep(load.operation->GetAssetBundle());
            CHECK(bundle != nullptr);
            // CHECK records a failure and carries on, so the null case has to leave the test here
            // before the bundle is dereferenced. The holder still releases its operation on the
            // way out.
            if (bundle == nullptr)
                return;
            CHECK_EQUAL(bundle, GetAssetBundleManager().FindAssetBundleWithName("inplace"));
            CHECK(bundle->m_TemporaryFolder.empty());
            CHECK(load.operation->GetOutputFolder().empty());
            // The path repeats the name because the first part is the mounted archive and the
            // second the file inside it.
            CHECK(manager.IsStreamLoaded("archive:/CAB-inplace/CAB-inplace"));
            // Both rounds use the same archive and bundle names, so the second can succeed only
            // once this unload has removed the first bundle's files.
            UnloadAssetBundle(*bundle, true);
            CHECK(!manager.IsStreamLoaded("archive:/CAB-inplace/CAB-inplace"));
        }
    }

    // An LZMA stream is not opened in place like the chunked forms: the load writes a converted
    // copy under mem:/ and the bundle owns that folder until it is unloaded.
    TEST_FIXTURE(CreationFixture, StreamArchive_IsConvertedIntoAMemoryFolderThatUnloadingDeletes)
    {
        const TestArchive::Bytes archive = BundleArchive(kLzmaStream, "CAB-stream", BundleFileBytes("stream"));
        const std::string path = WriteBytes("stream.bundle", archive);
        FileLoad fromFile(path);
        fromFile.operation->ExecuteSynchronously();
        CHECK_EQUAL(int(Operation::kLoadSuccess), fromFile.operation->GetResult());
        AssetBundle* bundle = Keep(fromFile.operation->GetAssetBundle());
        CHECK(bundle != nullptr);
        if (bundle == nullptr)
            return;
        // Kept as a separate string because the path is still needed after the unload, when the
        // bundle must not be read any more.
        const std::string memoryFolder = bundle->m_TemporaryFolder;
        // Compares just the beginning, so the test does not depend on what may follow the
        // archive's name in the folder name.
        CHECK(BeginsWith(memoryFolder.c_str(), "mem:/CAB-stream"));
        CHECK(IsFileCreated(AppendPathName(memoryFolder, "__data")));
        // Also clears the way for the memory load below, which brings the same files and would be
        // refused while this bundle is loaded.
        UnloadAssetBundle(*bundle, true);
        CHECK(!IsDirectoryCreated(memoryFolder));

        // The same bytes from memory, converted on the converter's own thread.
        MemoryLoad fromMemory;
        fromMemory.operation->ExecuteSynchronously(archive.data(), archive.size());
        CHECK_EQUAL(int(Operation::kLoadSuccess), fromMemory.operation->GetResult());
        CHECK(Keep(fromMemory.operation->GetAssetBundle()) != nullptr);
    }

    TEST_FIXTURE(CreationFixture, AsynchronousLoads_AreIntegratedByThePreloadManager)
    {
        const TestArchive::Bytes archive = BundleArchive(kLzmaStream, "CAB-async", BundleFileBytes("async"));
        FileLoad fromFile(WriteBytes("async.bundle", archive));
        // Execute may return before the load has ended, so the result and the bundle are read
        // after RunUntilDone.
        fromFile.operation->Execute();
        CHECK(RunUntilDone(*fromFile.operation));
        CHECK_EQUAL(int(Operation::kLoadSuccess), fromFile.operation->GetResult());
        AssetBundle* bundle = Keep(fromFile.operation->GetAssetBundle());
        CHECK(bundle != nullptr);
        // Without this unload the memory load of the same archive would end as already loaded.
        if (bundle != nullptr)
            UnloadAssetBundle(*bundle, true);

        MemoryLoad fromMemory;
        // The archive is declared before the operation and so outlives it, which keeps the bytes
        // valid for as long as the load may read them.
        fromMemory.operation->Execute(archive.data(), archive.size());
        CHECK(RunUntilDone(*fromMemory.operation));
        CHECK(Keep(fromMemory.operation->GetAssetBundle()) != nullptr);
    }

    // Runs failing loads through one loop and checks that the logged error and GetResultStr give
    // the same text, with no bundle returned.
    TEST_FIXTURE(CreationFixture, Results_ByCase)
    {
        const TestArchive::Bytes file = BundleFileBytes("cases");
        struct Case
        {
            const char* name;
            TestArchive::Bytes bytes;
            int result;
            // A format whose %s takes the full path of the written file, not the short name above.
            const char* message;
            // A further error logged beneath the operation, or null when the operation's own
            // message is the sole one expected.
            const char* otherLog;
        } cases[] = {
            {"nofile.bundle", BundleArchive(kLz4Chunks, "CAB-nofile", file, 0), Operation::kLoadNoSerializedData,
             "The AssetBundle '%s' can't be loaded because it doesn't have serialized data.", nullptr},
            {"junk.bundle", TestArchive::Bytes(100, 'x'), Operation::kLoadFailedRead, "Failed to read data for the AssetBundle '%s'.",
             "Unable to read header from archive file"},
        };
        // The first case holds the bytes of a valid bundle file, but its node is built with flags
        // 0 instead of kNodeSerializedFile, so the archive opens and no serialized file is found.
        // The second is 100 times the letter x, which fails already at the archive header.
        for (const Case& c : cases)
        {
            const std::string path = WriteBytes(c.name, c.bytes);
            if (c.otherLog != nullptr)
                ExpectLogMessageTriggeredByTest(LogType_Error, c.otherLog);
            const std::string message = Format(c.message, path.c_str());
            ExpectLogMessageTriggeredByTest(LogType_Error, message.c_str());
            FileLoad load(path);
            load.operation->ExecuteSynchronously();
            CHECK_EQUAL(c.result, load.operation->GetResult());
            CHECK_EQUAL(message, Text(load.operation->GetResultStr()));
            CHECK(load.operation->GetAssetBundle() == nullptr);
        }

        // A missing file reads as nothing at all.
        const std::string missing = folder / "missing.bundle";
        // Ends with the same code as the junk file above. The difference shows in the lower error
        // alone: here the archive cannot be opened, there its header cannot be read.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unable to open archive file");
        ExpectLogMessageTriggeredByTest(LogType_Error, Format("Failed to read data for the AssetBundle '%s'.", missing.c_str()).c_str());
        FileLoad load(missing);
        load.operation->ExecuteSynchronously();
        CHECK_EQUAL(int(Operation::kLoadFailedRead), load.operation->GetResult());

        // Never executed, as the message needs just the path given at construction. The codes 10
        // and -3 lie outside the known results on either side, and both must fall back to the
        // internal error text.
        FileLoad named("cases");
        CHECK_EQUAL("The AssetBundle 'cases' can't be loaded because of internal error.", Text(named.operation->GetResultStr(10)));
        CHECK_EQUAL("The AssetBundle 'cases' can't be loaded because of internal error.", Text(named.operation->GetResultStr(-3)));
    }

    // The refusal of the second load must not disturb the first: its name stays registered and its
    // stream stays mounted.
    TEST_FIXTURE(CreationFixture, SameBundleTwice_TheSecondIsRefusedAndTheFirstStays)
    {
        const std::string path = WriteBytes("twice.bundle", BundleArchive(kLz4Chunks, "CAB-twice", BundleFileBytes("twice")));
        FileLoad first(path);
        first.operation->ExecuteSynchronously();
        AssetBundle* bundle = Keep(first.operation->GetAssetBundle());
        CHECK(bundle != nullptr);

        // The message names the path of the refused load, which here equals that of the loaded one
        // because both open the same file.
        const std::string message =
            Format("The AssetBundle '%s' can't be loaded because another AssetBundle with the same files is already loaded.", path.c_str());
        ExpectLogMessageTriggeredByTest(LogType_Error, message.c_str());
        FileLoad second(path);
        second.operation->ExecuteSynchronously();
        CHECK_EQUAL(int(Operation::kLoadAlreadyLoaded), second.operation->GetResult());
        CHECK(second.operation->GetAssetBundle() == nullptr);
        CHECK_EQUAL(bundle, GetAssetBundleManager().FindAssetBundleWithName("twice"));
        CHECK(manager.IsStreamLoaded("archive:/CAB-twice/CAB-twice"));
    }

    // The archives have different names, CAB-v1 and CAB-v2, so their files do not clash and both
    // load. The bundle name 'shared' is the same in both, and the lookup gives the one loaded
    // last.
    TEST_FIXTURE(CreationFixture, ANewerBundleOfTheSameName_StaysRegisteredWhenTheOlderIsUnloaded)
    {
        // A game loads the new build of a bundle, then unloads the old one.
        const std::string older = WriteBytes("v1.bundle",
                                             BundleArchive(kLz4Chunks, "CAB-v1", BundleFileBytes("shared")));
        const std::string newer = WriteBytes("v2.bundle",
                                             BundleArchive(kLz4Chunks, "CAB-v2", BundleFileBytes("shared")));
        FileLoad first(older);
        first.operation->ExecuteSynchronously();
        AssetBundle* oldBundle = first.operation->GetAssetBundle();
        FileLoad second(newer);
        second.operation->ExecuteSynchronously();
        AssetBundle* newBundle = Keep(second.operation->GetAssetBundle());
        // REQUIRE ends the test when the check fails, so the dereferences below are reached with
        // valid pointers.
        REQUIRE CHECK(oldBundle != nullptr);
        REQUIRE CHECK(newBundle != nullptr);
        CHECK_EQUAL(newBundle, GetAssetBundleManager().FindAssetBundleWithName("shared"));

        // Removing the older bundle must compare the registered bundle and not just the name, or
        // the newer one would vanish from the lookup.
        UnloadAssetBundle(*oldBundle, true);
        CHECK_EQUAL(newBundle, GetAssetBundleManager().FindAssetBundleWithName("shared"));
        UnloadAssetBundle(*newBundle, true);
        // The name is then free: the lookup does not fall back to the bundle that was unloaded
        // earlier.
        CHECK(GetAssetBundleManager().FindAssetBundleWithName("shared") == nullptr);
    }

    // The expected CRC must be set before execution. A wrong value gives a mismatch and no bundle,
    // the right one loads, and both in-place and converted archives are covered.
    TEST_FIXTURE(CreationFixture, Crc_ZeroReadsNothingAWrongOneRefuses)
    {
        TestArchive::Layout layout;
        const TestArchive::Bytes archive = BundleArchive(kLz4Chunks, "CAB-crc", BundleFileBytes("crc"), TestArchive::kNodeSerializedFile, &layout);
        // Calculated over the data stream that the builder reports through the layout, not over
        // the bytes of the archive file, so headers do not take part.
        const std::uint32_t crc = std::uint32_t(crc32(0, layout.dataStream.data(), uInt(layout.dataStream.size())));
        const std::string path = WriteBytes("crc.bundle", archive);
        {
            // The message writes %x, which gives lower-case digits without prefix or padding:
            // 0xDEADBEEF reads deadbeef, and a CRC of 0x0000ABCD would read abcd.
            const std::string message =
                Format("CRC Mismatch. Provided deadbeef, calculated %x from data. Will not load AssetBundle '%s'", crc, path.c_str());
            ExpectLogMessageTriggeredByTest(LogType_Error, message.c_str());
            FileLoad wrong(path);
            wrong.operation->SetExpectedCRC(0xDEADBEEFu);
            wrong.operation->ExecuteSynchronously();
            CHECK_EQUAL(int(Operation::kLoadCRCMismatch), wrong.operation->GetResult());
            CHECK_EQUAL(message, Text(wrong.operation->GetResultStr()));
            CHECK(wrong.operation->GetAssetBundle() == nullptr);
        }
        // Loading the same file now also shows that the refused attempt left nothing mounted that
        // would block it.
        FileLoad right(path);
        right.operation->SetExpectedCRC(crc);
        right.operation->ExecuteSynchronously();
        CHECK_EQUAL(int(Operation::kLoadSuccess), right.operation->GetResult());
        CHECK(Keep(right.operation->GetAssetBundle()) != nullptr);

        // After a conversion the converter's CRC is compared.
        TestArchive::Layout streamedLayout;
        // Needs a name of its own, since the bundle from CAB-crc is still loaded at this point.
        const TestArchive::Bytes streamed =
            BundleArchive(kLzmaStream, "CAB-crc2", BundleFileBytes("crc2"), TestArchive::kNodeSerializedFile, &streamedLayout);
        const std::uint32_t streamedCrc = std::uint32_t(crc32(0, streamedLayout.dataStream.data(), uInt(streamedLayout.dataStream.size())));
        const std::string message =
            Format("CRC Mismatch. Provided deadbeef, calculated %x from data. Will not load AssetBundle 'Memory'", streamedCrc);
        ExpectLogMessageTriggeredByTest(LogType_Error, message.c_str());
        MemoryLoad memory;
        memory.operation->SetExpectedCRC(0xDEADBEEFu);
        memory.operation->ExecuteSynchronously(streamed.data(), streamed.size());
        CHECK_EQUAL(int(Operation::kLoadCRCMismatch), memory.operation->GetResult());
    }

    // A file that lacks the bundle object is refused while the compatibility test is on. With the
    // test off, the load gives a bundle whose runtime compatibility is 0.
    TEST_FIXTURE(CreationFixture, FileWithoutBundleObject_GetsAnIncompatibleBundle)
    {
        const std::string path = WriteBytes("bare.bundle", BundleArchive(kLz4Chunks, "CAB-bare", BundleFileBytes("", true)));
        {
            const std::string message = Format("The AssetBundle '%s' could not be loaded because it is not compatible with this newer "
                                               "version of the Norvo runtime. Rebuild the AssetBundle to fix this error.",
                                               path.c_str());
            ExpectLogMessageTriggeredByTest(LogType_Error, message.c_str());
            FileLoad tested(path);
            tested.operation->ExecuteSynchronously();
            CHECK_EQUAL(int(Operation::kLoadNotCompatible), tested.operation->GetResult());
            CHECK(tested.operation->GetAssetBundle() == nullptr);
            // Unloaded with its files.
            CHECK(!manager.IsStreamLoaded("archive:/CAB-bare/CAB-bare"));
        }
        // Opens the same archive again, which works because the refused load has taken its files
        // out again.
        FileLoad untested(path);
        untested.operation->SetTestCompatibility(false);
        untested.operation->ExecuteSynchronously();
        AssetBundle* bundle = Keep(untested.operation->GetAssetBundle());
        CHECK(bundle != nullptr);
        // A null bundle is replaced by 1, so the check fails without dereferencing it.
        CHECK_EQUAL(0u, bundle != nullptr ? bundle->m_RuntimeCompatibility : 1u);
    }

    // Covers three moments: before any work, between opening and integration, and after the load
    // has already failed. The first two drop the load, while the last leaves the failure as it
    // was.
    TEST_FIXTURE(CreationFixture, Cancel_BeforeTheWorkOrAfterAFailure)
    {
        const std::string path = WriteBytes("cancel.bundle", BundleArchive(kLz4Chunks, "CAB-cancel", BundleFileBytes("cancel")));
        {
            FileLoad load(path);
            // Execution still runs after this but keeps the cancelled result and opens no archive.
            load.operation->Cancel();
            load.operation->ExecuteSynchronously();
            CHECK_EQUAL(int(Operation::kLoadCancelled), load.operation->GetResult());
            CHECK_EQUAL(Format("Cancelled loading AssetBundle '%s'.", path.c_str()), Text(load.operation->GetResultStr()));
            CHECK(!load.operation->HasArchiveStorage());
            CHECK(load.operation->GetAssetBundle() == nullptr);
        }
        {
            // Opened on a worker, cancelled before integration: the reader goes.
            FileLoad load(path);
            // Calls the opening step directly, so the test can cancel in the gap before
            // integration without depending on thread timing. It returns 0 here and leaves the
            // operation holding the archive storage.
            CHECK_EQUAL(0, load.operation->LoadArchive());
            CHECK(load.operation->HasArchiveStorage());
            load.operation->Cancel();
            // Integration is what lets go of the storage after a cancel, and it must not mount the
            // files on the way.
            load.operation->IntegrateImmediately();
            CHECK(!load.operation->HasArchiveStorage());
            CHECK(!manager.IsStreamLoaded("archive:/CAB-cancel/CAB-cancel"));
        }
        const std::string missing = folder / "gone.bundle";
        const std::string message = Format("Failed to read data for the AssetBundle '%s'.", missing.c_str());
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unable to open archive file");
        ExpectLogMessageTriggeredByTest(LogType_Error, message.c_str());
        FileLoad failed(missing);
        failed.operation->ExecuteSynchronously();
        // A cancel that arrives late must not replace the result or the message, or the cause of
        // the failure would be lost to the caller.
        failed.operation->Cancel();
        CHECK_EQUAL(int(Operation::kLoadFailedRead), failed.operation->GetResult());
        CHECK_EQUAL(message, Text(failed.operation->GetResultStr()));
    }

    // The same fault as in the 'nofile.bundle' case, a node with flags 0, but in a stream that
    // must be converted. This path ends with kLoadNotValidAssetBundle instead of
    // kLoadNoSerializedData.
    TEST_FIXTURE(CreationFixture, StreamWithoutSerializedFile_IsNotAValidBundle)
    {
        const TestArchive::Bytes archive = BundleArchive(kLzmaStream, "CAB-plain", BundleFileBytes("plain"), 0);
        ExpectLogMessageTriggeredByTest(LogType_Error, "The 'Memory' file is not a valid AssetBundle.");
        MemoryLoad load;
        load.operation->ExecuteSynchronously(archive.data(), archive.size());
        CHECK_EQUAL(int(Operation::kLoadNotValidAssetBundle), load.operation->GetResult());
        CHECK(load.operation->GetAssetBundle() == nullptr);
        CHECK(load.operation->GetOutputFolder().empty());

        // Bytes that are no archive give one error in this form, where the file form also expects
        // the reader's message about the header.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to read data for the AssetBundle 'Memory'.");
        MemoryLoad junk;
        const TestArchive::Bytes bytes(300, 'j');
        junk.operation->ExecuteSynchronously(bytes.data(), bytes.size());
        CHECK_EQUAL(int(Operation::kLoadFailedRead), junk.operation->GetResult());
    }

    // A refused operation may be held by its creator for a long time, so the converted copy has to
    // go at the refusal and not at the final release.
    TEST_FIXTURE(CreationFixture, RefusedMemoryLoads_LeaveNoConvertedCopyWhileTheRequestIsHeld)
    {
        const TestArchive::Bytes archive = BundleArchive(kLzmaStream, "CAB-refused", BundleFileBytes("refused"));
        MemoryLoad first;
        first.operation->ExecuteSynchronously(archive.data(), archive.size());
        CHECK(Keep(first.operation->GetAssetBundle()) != nullptr);
        // Taken while the first bundle is loaded, so the snapshot includes that bundle's own
        // converted copy. Later snapshots must match it exactly, neither larger nor smaller.
        const std::vector<std::string> before = MemoryFileSystemEntries();

        // Refused after the conversion, each time: the files are loaded already.
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            // Registered once per attempt, because each refused load logs its own error.
            ExpectLogMessageTriggeredByTest(LogType_Error, "The AssetBundle 'Memory' can't be loaded because another AssetBundle "
                                                           "with the same files is already loaded.");
            MemoryLoad again;
            again.operation->ExecuteSynchronously(archive.data(), archive.size());
            CHECK_EQUAL(int(Operation::kLoadAlreadyLoaded), again.operation->GetResult());
            CHECK(!again.operation->HasArchiveStorage());
            // Compared while 'again' still holds its reference. Three attempts would make a copy
            // left behind by each load add up.
            CHECK(MemoryFileSystemEntries() == before);
        }

        // Refused as its file cannot be read.
        const TestArchive::Bytes damaged = BundleArchive(kLzmaStream, "CAB-damaged", TestArchive::PatternBytes(600, 7));
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            // The code is kLoadNotCompatible as for a file without a bundle object, yet the text
            // differs, so one code can carry more than one message.
            ExpectLogMessageTriggeredByTest(LogType_Error, "The AssetBundle 'Memory' can't be loaded because it was not built with "
                                                           "the right version or build target.");
            MemoryLoad load;
            load.operation->ExecuteSynchronously(damaged.data(), damaged.size());
            CHECK_EQUAL(int(Operation::kLoadNotCompatible), load.operation->GetResult());
            CHECK(!load.operation->HasArchiveStorage());
            CHECK(MemoryFileSystemEntries() == before);
        }
    }

    // A bundle of many empty nodes lists in memory near its own size: each
    // listed entry holds its path at its own length.
    TEST_FIXTURE(CreationFixture, ListingABundleOfManyEmptyNodes_HoldsMemoryNearTheArchivesSize)
    {
        const size_t kEmptyNodes = 20000;
        TestArchive::Builder builder;
        // The one node with content, marked as the serialized file, without which the load would
        // be refused.
        builder.AddFile("CAB-many", BundleFileBytes("many"), TestArchive::kNodeSerializedFile);
        // The names run from e0 to e19999, so a listed path is short and any waste for each entry
        // dominates the total.
        for (size_t i = 0; i < kEmptyNodes; ++i)
            builder.AddFile("e" + std::to_string(i), TestArchive::Bytes());
        builder.PlanChunks(TestArchive::kNone, 65536);
        const TestArchive::Bytes archive = builder.BuildCurrent();
        FileLoad load(WriteBytes("many.bundle", archive));
        load.operation->ExecuteSynchronously();
        REQUIRE CHECK_EQUAL(int(Operation::kLoadSuccess), load.operation->GetResult());
        REQUIRE CHECK(Keep(load.operation->GetAssetBundle()) != nullptr);

        dynamic_array<FileEntryInfo> listed(kMemTempAlloc);
        REQUIRE CHECK(GetFileSystem().Enumerate("archive:/", listed, true, kEnumerateAll));
        // One entry for each empty node and one for CAB-many, 20001 in all, so the mounted folder
        // itself is not listed.
        CHECK_EQUAL(kEmptyNodes + 1, listed.size());
        // Uses the capacity and not the size, so that unused slots left by the array's growth
        // count as held memory.
        size_t held = listed.capacity() * sizeof(FileEntryInfo);
        for (const FileEntryInfo& entry : listed)
            held += HeapBytesOf(entry.path);
        // The limit grows with the archive: one of 1000000 bytes may list in 16000000, about 800
        // bytes for each of the 20001 entries.
        const size_t bound = 16 * archive.size();
        // The figures are printed when the limit is passed, since the check below reports just
        // that the condition was false.
        if (held > bound)
            printf("%zu listed entries of a %zu-byte archive hold %zu bytes (%zu a record)\n", listed.size(),
                   archive.size(), held, sizeof(FileEntryInfo));
        CHECK(held <= bound);
        // Looks for the last node under its complete path, so memory cannot be saved by dropping
        // entries or cutting names short.
        CHECK(std::find_if(listed.begin(), listed.end(), [](const FileEntryInfo& entry) {
                  return EndsWith(entry.path.c_str(), "/CAB-many/e19999");
              }) != listed.end());
    }
}
