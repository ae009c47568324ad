#include "Runtime/CloudWebServices/CloudServiceHandler.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/CloudWebServices/CloudServiceTestFiles.h"
#include "Runtime/CloudWebServices/Session/CloudEventInfo.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/WebRequest/testing/LocalHttpServer.h"
#include "Runtime/Testing/EventWait.h"

#include <UnitTest++/UnitTest++.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace NorvoEngine::CloudWebService;

namespace
{
    std::string gPersistentRoot;
    std::string TestPersistentRoot()
    {
        return gPersistentRoot;
    }

    struct DownloadRecord
    {
        std::string fileName;
        std::string entityTag;
        bool changed;
        int status;
    };

    struct RecordingHandlerListener : ICloudServiceHandlerListener
    {
        void OnSaveFileFromServerDone(const NorvoStr& fileName, const NorvoStr& entityTag, bool changed, int status) override
        {
            downloads.push_back({fileName.c_str(), entityTag.c_str(), changed, status});
        }
        void OnRestoreDataFileDone(FileRestore&, const NorvoStr& data, bool success) override
        {
            restored = data.c_str();
            restoreSucceeded = success;
            ++restores;
        }
        std::vector<DownloadRecord> downloads;
        std::string restored;
        bool restoreSucceeded = false;
        int restores = 0;
    };

    struct HandlerFixture
    {
        HandlerFixture()
        {
            gPersistentRoot = TestFiles::FreshSessionDirectory("persistent");
            handler = NORVO_NEW(CloudServiceHandler, kMemCloudService)();
            handler->SetServiceInfo(CloudServiceHandler::Analytics);
            handler->SetICloudServiceHandlerListener(&listener);
        }
        ~HandlerFixture()
        {
            handler->Release();
            FileSystemEntry(gPersistentRoot.c_str()).Delete(true);
        }

        std::string ServicePath(const char* name) { return gPersistentRoot + "/Norvo/p1/Analytics/" + name; }

        // Frames until the listener heard of count downloads (the bound of
        // an event at most).
        bool TickUntilDownloads(size_t count)
        {
            return testwait::StepUntil([&] { handler->PlayerLoopHandler(); },
                                       [&] { return listener.downloads.size() >= count; });
        }

        // Frames until the server took count requests (the bound of an event
        // at most).
        bool TickUntilRequests(size_t count)
        {
            return testwait::StepUntil([&] { handler->PlayerLoopHandler(); },
                                       [&] { return server.GetRequestCount() >= count; });
        }

        LocalHttpServer::Response Answer(int status, const std::string& body, const char* etag)
        {
            LocalHttpServer::Response response;
            response.status = status;
            response.reason = status < 300 ? "OK" : "Not Modified";
            response.body = body;
            if (etag != nullptr)
                response.headers.push_back({"ETag", etag});
            return response;
        }

        LocalHttpServer server;
        RecordingHandlerListener listener;
        ScopedHook<CloudServiceHandler::PersistentDataPathSource> root{gCloudPersistentDataPathHook,
                                                                       TestPersistentRoot};
        CloudServiceHandler* handler = nullptr;
    };
}

SUITE(CloudServiceHandlerTests)
{
    TEST(ExtractHttpHeader_TakesPairsAndDropsAnOddLastElement)
    {
        struct Case
        {
            std::vector<std::string> elements;
            std::vector<std::pair<std::string, std::string>> expected;
        };
        const Case cases[] = {
            {{"A", "1", "B"}, {{"A", "1"}}},
            {{"A"}, {}},
            {{}, {}},
            {{"a", "1", "A", "2", "a", "3"}, {{"A", "2"}, {"a", "3"}}},
        };
        for (const Case& c : cases)
        {
            WWWRestHeaderMap headers;
            headers["stale"] = "x";
            CloudServiceHandler::ExtractHttpHeader(c.elements.data(), c.elements.size(), headers);
            CHECK_EQUAL(c.expected.size(), headers.size());
            for (const std::pair<std::string, std::string>& header : c.expected)
            {
                const std::string* value = headers.get(header.first);
                REQUIRE CHECK(value != nullptr);
                CHECK_EQUAL(header.second, *value);
            }
        }
    }

    TEST_FIXTURE(HandlerFixture, Initialize_MakesTheArchiveFolderOnce)
    {
        REQUIRE CHECK(handler->Initialize("p1"));
        CHECK(FileSystemEntry(ServicePath("ArchivedEvents").c_str()).FolderExists());
        CHECK_EQUAL(gPersistentRoot + "/Norvo/p1/Analytics", std::string(handler->GetServiceFolder().c_str()));
        CHECK(!handler->Initialize("p1"));
        CHECK(handler->CloseService());
        CHECK(!handler->CloseService());
        // A closed service starts again.
        CHECK(handler->Initialize("p1"));
    }

    TEST_FIXTURE(HandlerFixture, Initialize_MovesTheFolderOfThePreviousLayout)
    {
        // On disk: the move is the local file system's.
        logtest::TemporaryFolder disk;
        REQUIRE CHECK(!disk.Path().empty());
        gPersistentRoot = disk.Path();
        const std::string old = gPersistentRoot + "/Norvo/p1/Cloud/Analytics";
        REQUIRE CHECK(CreateDirectoryRecursive(old));
        REQUIRE CHECK(TestFiles::WriteWholeFile(old + "/kept", "old data"));
        REQUIRE CHECK(handler->Initialize("p1"));
        CHECK_EQUAL("old data", TestFiles::ReadWholeFile(ServicePath("kept")));
        CHECK(!TestFiles::Exists(old));
        CHECK(FileSystemEntry(ServicePath("ArchivedEvents").c_str()).FolderExists());
    }

    TEST_FIXTURE(HandlerFixture, Files_RoundTripAndRefuseWhenClosed)
    {
        NorvoStr out = "untouched";
        CHECK(!handler->SaveFile("f", NorvoStr("x")));
        CHECK(!handler->RestoreDataFile("f", out));
        CHECK(!handler->RestoreDataFileAsync("f"));
        CHECK(!handler->SaveFileFromServer("f", server.Url("/f").c_str(), nullptr));
        REQUIRE CHECK(handler->Initialize("p1"));

        CHECK(handler->SaveFile("f", NorvoStr("first text, longer")));
        CHECK(handler->SaveFile("f", NorvoStr("second")));
        REQUIRE CHECK(handler->RestoreDataFile("f", out));
        CHECK_EQUAL("second", out);

        REQUIRE CHECK(TestFiles::WriteWholeFile(ServicePath("empty"), ""));
        out = "untouched";
        CHECK(!handler->RestoreDataFile("empty", out));
        CHECK(!handler->RestoreDataFile("missing", out));
        CHECK_EQUAL("untouched", out);

        // The worker reads and tells the listener; closing waits for it.
        REQUIRE CHECK(handler->RestoreDataFileAsync("f"));
        REQUIRE CHECK(handler->CloseService());
        CHECK_EQUAL(1, listener.restores);
        CHECK(listener.restoreSucceeded);
        CHECK_EQUAL("second", listener.restored);
    }

    TEST_FIXTURE(HandlerFixture, Downloads_ReportChangesByEntityTag)
    {
        REQUIRE CHECK(handler->Initialize("p1"));
        server.SetResponse("/same", Answer(200, "same body", "\"v1\""));
        server.SetResponse("/other", Answer(200, "other body", "\"v2\""));
        server.SetResponse("/untagged", Answer(200, "plain", nullptr));
        server.SetResponse("/kept", Answer(304, "", "\"v1\""));
        REQUIRE CHECK(TestFiles::WriteWholeFile(ServicePath("kept"), "previous"));
        WWWRestHeaderMap ifNoneMatch;
        ifNoneMatch["If-None-Match"] = "\"v1\"";

        struct Case
        {
            const char* path;
            const char* file;
            bool sendTag;
            const char* tag;
            bool changed;
            int status;
            const char* content;
        };
        const Case cases[] = {
            {"/same", "same", true, "\"v1\"", false, 200, "same body"},
            {"/other", "other", true, "\"v2\"", true, 200, "other body"},
            {"/same", "notag", false, "\"v1\"", true, 200, "same body"},
            {"/untagged", "untagged", true, "", true, 200, "plain"},
            {"/kept", "kept", true, "\"v1\"", false, 304, "previous"},
        };
        size_t done = 0;
        for (const Case& c : cases)
        {
            REQUIRE CHECK(handler->SaveFileFromServer(c.file, server.Url(c.path).c_str(), c.sendTag ? &ifNoneMatch : nullptr));
            REQUIRE CHECK(TickUntilDownloads(++done));
            const DownloadRecord& record = listener.downloads.back();
            CHECK_EQUAL(c.file, record.fileName);
            CHECK_EQUAL(c.tag, record.entityTag);
            CHECK_EQUAL(c.changed, record.changed);
            CHECK_EQUAL(c.status, record.status);
            CHECK_EQUAL(c.content, TestFiles::ReadWholeFile(ServicePath(c.file)));
        }
        CHECK_EQUAL(0u, handler->GetQueuedDownloadCount());
    }

    TEST_FIXTURE(HandlerFixture, TwoDownloadsInOneFrame_RunOneAtATime)
    {
        REQUIRE CHECK(handler->Initialize("p1"));
        server.SetResponse("/a", Answer(200, "a", nullptr));
        server.SetResponse("/b", Answer(200, "b", nullptr));
        REQUIRE CHECK(handler->SaveFileFromServer("a", server.Url("/a").c_str(), nullptr));
        REQUIRE CHECK(handler->SaveFileFromServer("b", server.Url("/b").c_str(), nullptr));
        REQUIRE CHECK(server.WaitForRequests(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        CHECK_EQUAL(1u, server.GetRequestCount());
        REQUIRE CHECK(TickUntilDownloads(2));
        REQUIRE CHECK_EQUAL(2u, server.GetRequestCount());
        CHECK_EQUAL("/a", server.GetRequests()[0].target);
        CHECK_EQUAL("/b", server.GetRequests()[1].target);
    }

    TEST_FIXTURE(HandlerFixture, CloseService_DropsQueuedDownloadsUnreported)
    {
        REQUIRE CHECK(handler->Initialize("p1"));
        LocalHttpServer::Response held = Answer(200, "late", nullptr);
        held.held = true;
        server.SetResponse("/held", held);
        REQUIRE CHECK(handler->SaveFileFromServer("a", server.Url("/held").c_str(), nullptr));
        REQUIRE CHECK(handler->SaveFileFromServer("b", server.Url("/held").c_str(), nullptr));
        REQUIRE CHECK(server.WaitForRequests(1));
        server.ReleaseHeld();
        REQUIRE CHECK(handler->CloseService());
        CHECK_EQUAL(0u, handler->GetQueuedDownloadCount());
        CHECK(handler->PlayerLoopHandler());
        CHECK_EQUAL(0u, listener.downloads.size());
    }

    TEST_FIXTURE(HandlerFixture, QueuedEvents_ArePostedThroughTheHandler)
    {
        REQUIRE CHECK(handler->Initialize("p1"));
        server.SetResponse("/events", Answer(200, "", nullptr));
        CloudServiceConfig config;
        config.m_EventsUrl = server.Url("/events").c_str();
        WWWRestHeaderMap headers;
        headers["X-Game"] = "g";
        REQUIRE CHECK(handler->StartEventDispatcher(config, headers));
        REQUIRE CHECK(handler->StartEventHandler("{\"s\":1}", 1, 0));
        CloudEventInfo* event = CloudEventInfo::Create("{\"e\":1}", 7, kCloudEventFlagsNone);
        CHECK(handler->QueueEvent(event));
        event->Release();
        TickUntilRequests(1);
        REQUIRE CHECK_EQUAL(1u, server.GetRequestCount());
        CHECK_EQUAL("{\"header\":{\"s\":1},\"events\":[{\"e\":1}]}", server.GetRequests()[0].body);
        CHECK_EQUAL("g", server.GetRequests()[0].Header("X-Game"));

        // A stopped handler refuses events; the caller's reference is the last.
        REQUIRE CHECK(handler->StopEventHandler());
        CloudEventInfo* refused = CloudEventInfo::Create("{\"e\":2}", 7, kCloudEventFlagsNone);
        CHECK(!handler->QueueEvent(refused));
        CHECK_EQUAL(1, refused->m_RefCount.load());
        refused->Release();
    }

    // The dispatcher's jobs read the settings on the worker while a script
    // starts the dispatcher again: the race checker sees any overlap.
    TEST_FIXTURE(HandlerFixture, QueuedEvents_ArePostedWhileAScriptStartsTheDispatcherAgain)
    {
        REQUIRE CHECK(handler->Initialize("p1"));
        server.SetResponse("/events", Answer(200, "", nullptr));
        CloudServiceConfig config;
        config.m_EventsUrl = server.Url("/events").c_str();
        WWWRestHeaderMap headers;
        REQUIRE CHECK(handler->StartEventDispatcher(config, headers));
        REQUIRE CHECK(handler->StartEventHandler("{\"s\":1}", 1, 0));
        const unsigned kEvents = 20;
        for (unsigned i = 0; i < kEvents; ++i)
        {
            CloudEventInfo* event = CloudEventInfo::Create("{\"e\":1}", 7, kCloudEventFlagsNone);
            CHECK(handler->QueueEvent(event));
            event->Release();
            headers["X-Round"] = std::to_string(i);
            CHECK(handler->StartEventDispatcher(config, headers));
            handler->PlayerLoopHandler();
        }
        TickUntilRequests(kEvents);
        CHECK_EQUAL(kEvents, server.GetRequestCount());
    }
}
