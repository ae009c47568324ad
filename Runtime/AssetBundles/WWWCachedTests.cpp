/*
 * Tests the order of downloads and cache loads in the cached bundle request against a real disk
 * cache but without a network. A factory hook replaces the download with one that reads a local
 * file in its constructor, so it is finished as soon as it exists. Each such download notes in a
 * shared log whether it was asked to store, and the tests compare that list with the expected
 * sequence. Switches in the same log make the stored entry unusable or keep the downloads from
 * finishing, and must be set before the request is created.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/AssetBundles/AssetBundleCreationTestFixture.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/AssetBundles/WWWCached.h"
#include "Runtime/Misc/CachingTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Testing/EventWait.h"
#include <vector>

using namespace bundletest;

namespace
{
    // "Downloads" the local file named by the URL at once. When asked to
    // store, converts it into the disk cache through the stream operation
    // (and, with corruptStored, damages the stored entry); else makes the
    // bundle from the data.
    class LocalFileWWW : public WWW
    {
    public:
        struct Log
        {
            std::vector<bool> stored;   // one per download: whether storing was asked
            bool corruptStored = false;
            bool unfinished = false;    // the downloads never finish
        };
        // Static because the downloads are created through a plain function pointer deep inside
        // the request, with no way to pass them the fixture. It must be set before the first
        // download is made.
        static Log* s_Log;

        LocalFileWWW(const char* url, bool storeInCache, const Hash128& version, std::uint32_t crc)
            : WWW(version, crc), m_URL(url)
        {
            // Noted before anything can fail, so a download that ends in an error is counted too.
            s_Log->stored.push_back(storeInCache);
            // A download that never finishes has no bundle yet.
            m_Finished = !s_Log->unfinished;
            // Leaves before the file is read: m_Cached stays false and the bundle ID stays 0.
            if (!m_Finished)
                return;
            dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
            if (!ReadBufferFromFile(bytes, m_URL))
            {
                SetError("file not found");
                return;
            }
            AssetBundleLoadFromStreamAsyncOperation* stream = new AssetBundleLoadFromStreamAsyncOperation(NorvoStr(url));
            if (storeInCache)
                stream->SetCachePathFor(m_URL, version);
            stream->FeedStream(bytes.data(), bytes.size());
            stream->FinalizeStream();
            // Asking to store is not enough: without a cache path the download counts as a plain
            // one, and the request takes the bundle from it directly.
            m_Cached = storeInCache && !stream->GetCachePath().empty();
            if (m_Cached)
            {
                // Stored; the bundle comes from the cache.
                stream->Cancel();
                if (s_Log->corruptStored)
                {
                    // Overwrites the entry's info file with two bytes after the stream has stored
                    // it. The entry's folder remains, yet loading from it fails, which leads the
                    // request to its fallback download.
                    Cache& cache = GetCachingManager().GetCurrentCache();
                    const std::string info = cache.GetFolder(cache.URLToPath(m_URL, version), false) + "/__info";
                    WriteBytesToFile("1\n", 2, info);
                }
            }
            stream->IntegrateImmediately();
            m_BundleInstanceID = stream->GetAssetBundleInstanceID();
            stream->Release();
        }

        const std::uint8_t* GetData() override { return nullptr; }
        size_t GetSize() override { return 0; }
        void Cancel() override {}
        float GetProgress() override { return 1.0f; }
        const char* GetUrl() override { return m_URL.c_str(); }
        bool HasDownloadedOrMayBlock() override { return true; }
        void BlockUntilDone() override {}
        // Decides which way the request goes after this download: true makes it load the stored
        // copy, false makes it use this object's bundle.
        bool IsCached() const override { return m_Cached; }
        int GetAssetBundleInstanceId() override { return m_BundleInstanceID; }
        bool IsDownloadingDone() override { return m_Finished; }

        // Has the signature the factory hook expects. The caller gets the first reference and
        // gives it back with Release.
        static WWW* Make(const char* url, bool storeInCache, const Hash128& version, std::uint32_t crc)
        {
            return new LocalFileWWW(url, storeInCache, version, crc);
        }

    private:
        std::string m_URL;
        bool m_Cached = false;
        int m_BundleInstanceID = 0;
        bool m_Finished = true;
    };

    LocalFileWWW::Log* LocalFileWWW::s_Log = nullptr;

    struct CachedDownloadFixture : CreationFixture
    {
        CachedDownloadFixture() : cache(GetCachingManager().GetCurrentCache())
        {
            // A miss stores only when the cache's index is complete, so without this wait the
            // expected store flags would depend on timing.
            testwait::Until([&] { return cache.IsReady(); });
            version.hashData.bytes[5] = 1;
            url = WriteBytes("level.bundle", BundleArchive(kLzmaStream, "CAB-level", BundleFileBytes("level")));
            LocalFileWWW::s_Log = &log;
        }
        // The log is a member that is about to go, so the static pointer must not keep its
        // address.
        ~CachedDownloadFixture() override { LocalFileWWW::s_Log = nullptr; }

        // Console lines of the downloads are expected as they come.
        AssetBundle* Fetch(WWWCached*& www)
        {
            // The request goes out through the parameter, and each test has to release it itself.
            www = new WWWCached(url.c_str(), version, 0);
            AssetBundle* bundle = Keep(www->GetAssetBundle());
            return bundle;
        }
        bool EntryExists() { return GetCachingManager().IsCached(url, version); }

        // Members are built in the order they are declared, so the temporary cache home is in
        // place before the reference below is bound to the current cache.
        cachetest::ScopedCacheHome home;
        Cache& cache;
        Hash128 version;
        std::string url;
        LocalFileWWW::Log log;
        // Declared last and so destroyed first, which ends the replacement before the log and the
        // cache home go.
        ScopedHook<WWW::Factory> localFiles{gWWWFactoryHook, &LocalFileWWW::Make};
    };
}

SUITE(WWWCachedTests)
{
    TEST_FIXTURE(CachedDownloadFixture, CachingOff_IsAPlainDownloadThatStoresNothing)
    {
        GetCachingManager().SetEnabled(false);
        WWWCached* www = nullptr;
        AssetBundle* bundle = Fetch(www);
        CHECK(bundle != nullptr);
        // Comparing the whole list checks both the number of downloads and the flag of each: here
        // one download, not asked to store.
        CHECK(log.stored == std::vector<bool>({false}));
        CHECK(!EntryExists());
        www->Release();
    }

    // The first fetch goes lookup, miss, storing download, load of the stored copy; the second
    // finds the entry at once.
    TEST_FIXTURE(CachedDownloadFixture, Miss_DownloadsAndStoresThenLoadsTheStoredCopy)
    {
        WWWCached* www = nullptr;
        AssetBundle* bundle = Fetch(www);
        CHECK(bundle != nullptr);
        CHECK(log.stored == std::vector<bool>({true}));
        CHECK(EntryExists());
        CHECK_EQUAL(1.0f, www->GetProgress());
        CHECK(www->GetError() == nullptr);
        www->Release();
        // Unloaded before the second fetch, because a bundle that is still loaded would end that
        // request with an error instead of a cache hit.
        if (bundle != nullptr)
            UnloadAssetBundle(*bundle, true);

        // Present: no download at all.
        WWWCached* again = nullptr;
        CHECK(Fetch(again) != nullptr);
        // The count is still the 1 of the first fetch, so the second made no download.
        CHECK_EQUAL(1u, log.stored.size());
        CHECK_EQUAL(1.0f, again->GetProgress());
        again->Release();
    }

    TEST_FIXTURE(CachedDownloadFixture, MissWhileTheIndexIsRead_DoesNotStore)
    {
        // Makes the cache look as if its index were still being read; the miss then starts a
        // download with storing off.
        cache.SetReadyForTests(false);
        WWWCached* www = nullptr;
        CHECK(Fetch(www) != nullptr);
        CHECK(log.stored == std::vector<bool>({false}));
        CHECK(!EntryExists());
        www->Release();
        // Put back so that later users of the cache find it ready.
        cache.SetReadyForTests(true);
    }

    TEST_FIXTURE(CachedDownloadFixture, StoredCopyUnusable_OneMoreDownloadWithoutStoring)
    {
        log.corruptStored = true;
        WWWCached* www = nullptr;
        CHECK(Fetch(www) != nullptr);
        // The first download stores and its copy is damaged. The failed load then asks for a
        // second download, and as the request has already switched to the cache once, that one
        // does not store.
        CHECK(log.stored == std::vector<bool>({true, false}));
        www->Release();
    }

    TEST_FIXTURE(CachedDownloadFixture, CancelBeforeTheBundleIsTaken_UnloadsIt)
    {
        WWWCached* first = nullptr;
        // This first request only fills the cache, so that the next one finds its entry there. The
        // bundle is unloaded again to let it load anew.
        AssetBundle* stored = Fetch(first);
        first->Release();
        if (stored != nullptr)
            UnloadAssetBundle(*stored, true);

        WWWCached* www = new WWWCached(url.c_str(), version, 0);
        // Polling alone would not finish the cache load; the preload manager has to be updated
        // between the checks.
        CHECK(testwait::StepUntil([] { GetPreloadManager().UpdatePreloading(); }, [&] { return www->IsDone(); }));
        // The bundle is loaded although nobody has called GetAssetBundle, which is the case Cancel
        // must clean up.
        CHECK(GetAssetBundleManager().FindAssetBundleWithName("level") != nullptr);
        www->Cancel();
        CHECK(GetAssetBundleManager().FindAssetBundleWithName("level") == nullptr);
        www->Release();
    }

    TEST_FIXTURE(CachedDownloadFixture, RawData_IsRefused)
    {
        GetCachingManager().SetEnabled(false);
        WWWCached* www = nullptr;
        Fetch(www);
        const char* const refused = "WWWCached data can only be accessed using the assetBundle property!";
        // Each expectation covers one message, so it is set again before each call. The partial
        // accessors forward to the full ones and log the same text.
        ExpectLogMessageTriggeredByTest(LogType_Error, refused);
        CHECK(www->GetData() == nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Error, refused);
        CHECK_EQUAL(0u, www->GetSize());
        ExpectLogMessageTriggeredByTest(LogType_Error, refused);
        CHECK(www->GetPartialData() == nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Error, refused);
        CHECK_EQUAL(0u, www->GetPartialSize());
        www->Release();
    }

    TEST_FIXTURE(CachedDownloadFixture, PartialData_IsRefusedWhileTheDownloadRuns)
    {
        GetCachingManager().SetEnabled(false);
        log.unfinished = true;
        // Created directly and not through Fetch, which would wait forever for a download that
        // never finishes.
        WWWCached* www = new WWWCached(url.c_str(), version, 0);
        CHECK(!www->IsDone());
        const char* const refused = "WWWCached data can only be accessed using the assetBundle property!";
        ExpectLogMessageTriggeredByTest(LogType_Error, refused);
        CHECK(www->GetPartialData() == nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Error, refused);
        CHECK_EQUAL(0u, www->GetPartialSize());
        www->Release();
    }
}
