/*
 * Downloads a bundle into a disk cache made for the test, then opens the stored entry through the
 * cache operation. The fixture supplies the cache, the version and one LZMA archive, and its
 * Download feeds that archive to a memory load that has a cache path. The tests compare what lies
 * on disk with what the load returns, including a miss, a full cache and a damaged entry. A
 * downloaded bundle must be unloaded before the same files are opened from the cache.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/AssetBundles/AssetBundleCreationTestFixture.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromCacheAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromMemoryAsyncOperation.h"
#include "Runtime/Misc/CachingTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/Testing/EventWait.h"
#include <vector>

using namespace bundletest;

namespace
{
    typedef AssetBundleLoadFromAsyncOperation Operation;
    const char* const kURL = "http://host.example/bundles/castle.bundle?session=4";

    // The arrow is for calls on the operation, while the pointer stays reachable for RunUntilDone,
    // which takes the operation itself. Do not copy a holder, as each copy would release the one
    // reference.
    template<class T>
    struct Held
    {
        // The creator's reference.
        explicit Held(T* made) : operation(made) {}
        ~Held() { operation->Release(); }
        T* operator->() { return operation; }
        T* operation;
    };

    struct CacheFixture : CreationFixture
    {
        CacheFixture() : cache(GetCachingManager().GetCurrentCache())
        {
            version.hashData.bytes[0] = 7;
            // The cache may not be usable straight after its creation, so the fixture waits here
            // and the tests can use it at once.
            testwait::Until([&] { return cache.IsReady(); });
            archive = BundleArchive(kLzmaStream, "CAB-castle", BundleFileBytes("castle"));
        }

        // Working out the path must not create the folder, because one test checks that it is
        // absent after a download that stored nothing.
        std::string EntryFolder() { return cache.GetFolder(cache.URLToPath(kURL, version), false); }

        // A download that stores into the cache: the stream form fed at once.
        AssetBundle* Download()
        {
            Held<AssetBundleLoadFromMemoryAsyncOperation> load(new AssetBundleLoadFromMemoryAsyncOperation());
            // This path is what turns a plain memory load into one that stores, so it has to be
            // set before execution.
            load->SetCachePathFor(kURL, version);
            load->ExecuteSynchronously(archive.data(), archive.size());
            CHECK_EQUAL(int(Operation::kLoadSuccess), load->GetResult());
            // The operation is released on return, and the bundle remains loaded for the caller.
            return Keep(load->GetAssetBundle());
        }

        // Gives one value per storage block, in order. An archive that cannot be read gives an
        // empty list.
        std::vector<std::uint16_t> BlockCompressions(const std::string& path)
        {
            std::vector<std::uint16_t> kinds;
            ArchiveStorageReader* reader = NORVO_NEW(ArchiveStorageReader, kMemFile)();
            if (reader->Initialize(path.c_str()) == ArchiveStorageHeader::kReadOk)
            {
                // The low six bits of the flags hold the compression kind and the mask drops the
                // rest: flags of 0x42 give 2.
                for (const auto& block : reader->GetBlocksInfo().storageBlocks)
                    kinds.push_back(std::uint16_t(block.flags & 0x3F));
            }
            reader->Release();
            return kinds;
        }

        // Must stay above 'cache'. Members are constructed in the order of their declaration, so
        // the current cache is fetched after this home is in place.
        cachetest::ScopedCacheHome home;
        Cache& cache;
        Hash128 version;
        TestArchive::Bytes archive;
    };
}

SUITE(AssetBundleLoadFromCacheAsyncOperationTests)
{
    TEST_FIXTURE(CacheFixture, StoredDownload_IsAnEntryThatTheCacheFormOpensInPlace)
    {
        AssetBundle* downloaded = Download();
        CHECK(downloaded != nullptr);
        const std::string entry = EntryFolder();
        CHECK(IsFileCreated(entry + "/__data"));
        CHECK(!IsFileCreated(entry + "/__lock"));
        std::string info;
        ReadStringFromFile(&info, entry + "/__info");
        // The closing text is ten characters long. The size is tested first, as size() - 10 would
        // wrap around for a shorter file. What lies between beginning and end is not compared.
        CHECK(BeginsWith(info.c_str(), "-1\n") && info.size() > 11 && info.compare(info.size() - 10, 10, "\n1\n__data\n") == 0);
        // The cached bundle does not own its folder.
        CHECK(downloaded != nullptr && downloaded->m_TemporaryFolder.empty());
        CHECK_EQUAL(1u, cache.GetIndexForTests().size());
        // The archive arrived as an LZMA stream but is stored with kind 2, whereas blocks stored
        // with compression off read 0.
        for (std::uint16_t kind : BlockCompressions(entry + "/__data"))
            CHECK_EQUAL(2, int(kind));
        if (downloaded != nullptr)
            UnloadAssetBundle(*downloaded, true);
        // Unlike a folder under mem:/, the entry survives the unload, which is what lets the next
        // load use it.
        CHECK(IsDirectoryCreated(entry));

        Held<AssetBundleLoadFromCacheAsyncOperation> fromCache(new AssetBundleLoadFromCacheAsyncOperation(NorvoStr(kURL), version));
        // Goes by hand through the steps of ExecuteSynchronously, so that the state between
        // opening and integration can be checked.
        fromCache->SetCachePathFor(kURL, version);
        CHECK(fromCache->LoadCachedArchive());
        // Opened: further data is refused.
        CHECK(!fromCache->FeedStream(archive.data(), archive.size()));
        fromCache->IntegrateImmediately();
        CHECK_EQUAL(int(Operation::kLoadSuccess), fromCache->GetResult());
        AssetBundle* cached = Keep(fromCache->GetAssetBundle());
        CHECK(cached != nullptr);
        CHECK(GetAssetBundleManager().FindAssetBundleWithName("castle") == cached);
    }

    TEST_FIXTURE(CacheFixture, CacheForm_AsynchronouslyAndOnAMiss)
    {
        {
            Held<AssetBundleLoadFromCacheAsyncOperation> miss(new AssetBundleLoadFromCacheAsyncOperation(NorvoStr(kURL), version));
            miss->ExecuteSynchronously();
            CHECK(miss->IsDone());
            // A miss reports success as well, so the caller has to look at the bundle pointer to
            // tell it from a hit.
            CHECK_EQUAL(int(Operation::kLoadSuccess), miss->GetResult());
            CHECK(miss->GetAssetBundle() == nullptr);
        }
        AssetBundle* downloaded = Download();
        if (downloaded != nullptr)
            UnloadAssetBundle(*downloaded, true);
        Held<AssetBundleLoadFromCacheAsyncOperation> hit(new AssetBundleLoadFromCacheAsyncOperation(NorvoStr(kURL), version));
        hit->Execute();
        CHECK(RunUntilDone(*hit.operation));
        CHECK(Keep(hit->GetAssetBundle()) != nullptr);
    }

    TEST_FIXTURE(CacheFixture, CompressionOff_StoresUncompressedBlocks)
    {
        GetCachingManager().SetCompressionEnabled(false);
        CHECK(Download() != nullptr);
        const std::vector<std::uint16_t> kinds = BlockCompressions(EntryFolder() + "/__data");
        // An empty list would let the loop below pass without checking a single block.
        CHECK(!kinds.empty());
        for (std::uint16_t kind : kinds)
            CHECK_EQUAL(0, int(kind));
    }

    TEST_FIXTURE(CacheFixture, NoRoom_TheBundleLoadsFromMemoryAndNothingIsStored)
    {
        // The entry does not fit into 1000 bytes, so the load warns and falls back to a folder
        // under mem:/ that the bundle owns.
        GetCachingManager().SetMaximumDiskSpaceAvailable(1000);
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Not enough space in cache to write file.");
        AssetBundle* bundle = Download();
        CHECK(bundle != nullptr);
        CHECK(bundle != nullptr && BeginsWith(bundle->m_TemporaryFolder.c_str(), "mem:/"));
        CHECK(!IsDirectoryCreated(EntryFolder()));
        CHECK(cache.GetIndexForTests().empty());
    }

    TEST_FIXTURE(CacheFixture, DamagedEntry_IsDeletedAndGivesNoBundle)
    {
        const std::string entry = EntryFolder();
        // Builds the entry by hand, since a real download would write a complete info file.
        CHECK(CreateDirectoryRecursive(entry));
        // An info file without its file list.
        const std::string info = "-1\n1700000000\n";
        CHECK(WriteBytesToFile(info.data(), info.size(), entry + "/__info"));
        Held<AssetBundleLoadFromCacheAsyncOperation> load(new AssetBundleLoadFromCacheAsyncOperation(NorvoStr(kURL), version));
        load->ExecuteSynchronously();
        CHECK_EQUAL(int(Operation::kLoadSuccess), load->GetResult());
        CHECK(load->GetAssetBundle() == nullptr);
        // The damaged folder is gone after the attempt, so it cannot spoil the next load of this
        // URL and version.
        CHECK(!IsDirectoryCreated(entry));
    }
}
