#include "Runtime/AssetBundles/AssetBundleCreationTestFixture.h"
#include "Runtime/Jobs/JobSystemForTests.h"
#include "Runtime/Misc/CachingTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerAssetBundle.h"
#include "Runtime/WebRequest/Tests/WebRequestLiveFixture.h"
#include "Runtime/Testing/EventWait.h"

#include <UnitTest++/UnitTest++.h>

#include <thread>

using namespace bundletest;

namespace
{
    typedef DownloadHandlerAssetBundle Handler;

    // A job system for main-thread jobs; it outlives the request manager's
    // queue.
    struct MainThreadJobsScope
    {
        JobSystemForTests jobs{1};
    };

    // Bundles go after the requests that made them.
    struct BundleDownloadFixture : CreationFixture, MainThreadJobsScope, WebRequestLiveFixture
    {
        BundleDownloadFixture()
        {
            testwait::Until([] { return GetCachingManager().GetCurrentCache().IsReady(); });
            version.hashData.bytes[0] = 9;
            const TestArchive::Bytes bytes = BundleArchive(kLz4Chunks, "CAB-castle", BundleFileBytes("castle"));
            archive.assign(bytes.begin(), bytes.end());
        }

        std::string Serve(const std::string& body)
        {
            LocalHttpServer::Response response;
            response.body = body;
            response.trickleChunk = 16384;
            server.SetResponse("/castle.bundle", response);
            return server.Url("/castle.bundle");
        }

        NorvoWebRequest* Download(Handler* handler, const std::string& url)
        {
            NorvoWebRequest* request = NewRequest(url);
            request->SetDownloadHandler(handler);
            handler->Release();
            return Run(request) ? request : nullptr;
        }

        cachetest::ScopedCacheHome home;
        LocalHttpServer server;
        Hash128 version;
        std::string archive;
    };
}

SUITE(DownloadHandlerAssetBundle)
{
    TEST_FIXTURE(BundleDownloadFixture, StreamedArchive_BecomesTheBundleOnFirstAsk)
    {
        const std::string url = Serve(archive);
        Handler* handler = NORVO_NEW(Handler, kMemWebRequest)(url, 0u);
        NorvoWebRequest* request = Download(handler, url);
        REQUIRE CHECK(request != nullptr);
        CHECK_EQUAL(kNorvoWebRequestComplete, request->GetStatus());
        CHECK_EQUAL(int(Handler::kStateArchiveReady), int(handler->GetState()));
        CHECK_EQUAL(archive.size(), handler->GetBytesReceived());
        CHECK(!handler->ShouldDiscardOperation());

        AssetBundle* bundle = Keep(handler->GetAssetBundle());
        REQUIRE CHECK(bundle != nullptr);
        CHECK_EQUAL(int(Handler::kStateBundleObtained), int(handler->GetState()));
        CHECK(GetAssetBundleManager().FindAssetBundleWithName("castle") == bundle);
        CHECK(handler->GetAssetBundle() == bundle);
        CHECK(handler->ShouldDiscardOperation());
        // Obtained: further data is refused.
        CHECK_EQUAL(0u, handler->OnReceiveData("more", 4));
    }

    TEST_FIXTURE(BundleDownloadFixture, ArchivesThatDoNotLoad_LogTheLoadsErrorAndGiveNoBundle)
    {
        struct Case
        {
            bool archiveBody;
            std::uint32_t crc;
            const char* loadError;
        };
        const Case cases[] = {
            {false, 0u, "Failed to read data for the AssetBundle"},
            {true, 0x12345678u, "CRC Mismatch. Provided 12345678"},
        };
        for (const Case& c : cases)
        {
            const std::string url = Serve(c.archiveBody ? archive : std::string(100000, 'x'));
            ExpectLogMessageTriggeredByTest(LogType_Error, c.loadError);
            ExpectLogMessageTriggeredByTest(LogType_Error, (std::string("Error while downloading Asset Bundle: ") + c.loadError).c_str());
            Handler* handler = NORVO_NEW(Handler, kMemWebRequest)(url, c.crc);
            handler->Retain();
            NorvoWebRequest* request = Download(handler, url);
            REQUIRE CHECK(request != nullptr);
            // The converter runs on its own thread: it refuses the data while
            // it still arrives (the transfer then fails with "Unable to write
            // data") or at its end (the transfer completes).
            if (request->GetStatus() == kNorvoWebRequestError)
                CHECK_EQUAL(kWebErrorUnableToWriteData, request->GetErrorCode());
            else
                CHECK_EQUAL(kNorvoWebRequestComplete, request->GetStatus());
            CHECK_EQUAL(int(Handler::kStateFailed), int(handler->GetState()));
            CHECK(handler->GetAssetBundle() == nullptr);
            CHECK(handler->ShouldDiscardOperation());
            CHECK_EQUAL(0u, handler->OnReceiveData("more", 4));
            handler->Release();
        }
    }

    TEST_FIXTURE(BundleDownloadFixture, CachedVersion_IsServedWithoutATransfer)
    {
        const std::string url = Serve(archive);
        {
            // A first download stores the archive in the cache's entry.
            Handler* handler = NORVO_NEW(Handler, kMemWebRequest)(url, version, 0u);
            handler->Retain();
            NorvoWebRequest* request = Download(handler, url);
            REQUIRE CHECK(request != nullptr);
            CHECK_EQUAL(kWebErrorOK, request->GetErrorCode());
            AssetBundle* bundle = handler->GetAssetBundle();
            REQUIRE CHECK(bundle != nullptr);
            UnloadAssetBundle(*bundle, true);
            handler->Release();
        }
        REQUIRE CHECK_EQUAL(1u, server.GetRequestCount());

        Handler* handler = NORVO_NEW(Handler, kMemWebRequest)(url, version, 0u);
        NorvoWebRequest* request = Download(handler, url);
        REQUIRE CHECK(request != nullptr);
        CHECK_EQUAL(kNorvoWebRequestComplete, request->GetStatus());
        CHECK_EQUAL(kWebErrorOKFromCache, request->GetErrorCode());
        CHECK_EQUAL(1u, server.GetRequestCount());
        CHECK_EQUAL(int(Handler::kStateArchiveReady), int(handler->GetState()));
        CHECK(Keep(handler->GetAssetBundle()) != nullptr);
    }

    TEST_FIXTURE(BundleDownloadFixture, Abort_UnloadsAnObtainedBundleOnTheMainThreadAndDropsTheLoad)
    {
        const std::string url = Serve(archive);
        for (bool onWorker : {false, true})
        {
            Handler* handler = NORVO_NEW(Handler, kMemWebRequest)(url, 0u);
            handler->Retain();
            REQUIRE CHECK(Download(handler, url) != nullptr);
            REQUIRE CHECK(handler->GetAssetBundle() != nullptr);
            if (onWorker)
            {
                std::thread([handler] { handler->OnAbort(); }).join();
                CHECK(GetAssetBundleManager().FindAssetBundleWithName("castle") != nullptr);
                while (ExecuteOneJobInMainThread())
                {
                }
            }
            else
                handler->OnAbort();
            CHECK(GetAssetBundleManager().FindAssetBundleWithName("castle") == nullptr);
            CHECK(handler->GetAssetBundle() == nullptr);
            CHECK(handler->ShouldDiscardOperation());
            CHECK_EQUAL(0u, handler->GetLength());
            handler->Release();
        }
    }

    TEST_FIXTURE(BundleDownloadFixture, HandlerDroppedBeforeAnyTransfer_LeavesNothingBehind)
    {
        // The load's background reference goes with the handler.
        Handler* handler = NORVO_NEW(Handler, kMemWebRequest)(Serve(archive), 0u);
        CHECK_EQUAL(kWebErrorOK, handler->Prepare());
        CHECK_EQUAL(64u, handler->OnReceiveData(archive.data(), 64));
        handler->Release();
    }
}
