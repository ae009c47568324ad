/*
 * Runs a real DataDispatcher against a memory file system and a local HTTP server, and judges it
 * by the requests the server recorded and the folders left behind. ArchiveSession writes sessions,
 * Start begins the search, and the pump helpers call PlayerLoopHandler until requests finish. For
 * the dispatcher time does not pass by itself: waits end only when a test moves gTestNow, and
 * folder age is measured against gTestEpoch. DispatcherFixture mounts the file system when built
 * and deletes the archive root when destroyed.
 */
#include "Runtime/CloudWebServices/Dispatcher/DataDispatcher.h"

#include "PlatformDependent/OSX/TimeSinceStartup.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Testing/EventWait.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/CloudWebServices/CloudServiceConfig.h"
#include "Runtime/CloudWebServices/CloudServiceTestDoubles.h"
#include "Runtime/CloudWebServices/CloudServiceTestFiles.h"
#include "Runtime/CloudWebServices/WebRequest/WWW/WWWRestClient.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/SpookyV2.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"
#include "Runtime/WebRequest/testing/LocalHttpServer.h"

#include <UnitTest++/UnitTest++.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace NorvoEngine::CloudWebService;

namespace
{
    double gTestNow = 0;
    // Replaces the time since startup through the hook in DispatcherFixture; a test can end a
    // 60-second wait by adding 60 to gTestNow.
    double TestNow()
    {
        return gTestNow;
    }

    uint64_t gTestEpoch = 0;
    uint64_t TestEpoch()
    {
        return gTestEpoch;
    }

    const char* const kRoot = "sticky://archive";

    // A memory file system whose folders can refuse deletion and carry a
    // modification time, which the plain one never does.
    class StickyFileSystem : public MemoryFileSystem
    {
    public:
        StickyFileSystem() : MemoryFileSystem("sticky:/") {}

        // The name is matched anywhere in the path. The empty check matters because strstr finds
        // an empty string in every text, which would make all folders undeletable.
        bool Delete(FileEntryData& entry, bool recursive) override
        {
            if (!undeletable.empty() && std::strstr(entry.path, undeletable.c_str()) != nullptr)
                return false;
            return MemoryFileSystem::Delete(entry, recursive);
        }

        // The same kind of match gives only the chosen folder a set time, so one session can be
        // expired while others next to it are not.
        DateTime LastModified(FileEntryData& entry) override
        {
            if (!aged.empty() && std::strstr(entry.path, aged.c_str()) != nullptr)
                return DateTime::FromSecondsSinceEpoch(agedSeconds);
            return MemoryFileSystem::LastModified(entry);
        }

        std::string undeletable;
        std::string aged;
        uint64_t agedSeconds = 0;
    };

    LocalHttpServer::Response Status(int status)
    {
        LocalHttpServer::Response response;
        response.status = status;
        response.reason = status < 300 ? "OK" : "Failed";
        return response;
    }

    // Works out the id separately from the body the server received, by the same hash as the
    // dispatcher, so a match also shows that the body arrived unchanged.
    std::string DataBlockId(const std::string& body)
    {
        uint64_t first = 0;
        uint64_t second = 0;
        SpookyHash::Hash128(body.data(), body.size(), &first, &second);
        return std::string(Hash128ToString(Hash128(first, second)).c_str());
    }

    struct DispatcherFixture
    {
        // workBytes: how much of the work buffer the dispatcher is given.
        explicit DispatcherFixture(unsigned long workBytes = sizeof(buffer)) : dispatcher(client)
        {
            // The file system has to be mounted before anything under kRoot is touched, and the
            // epoch source set before the first search. Initialize comes last and leaves the
            // dispatcher stopped, so a test can still change config and add sessions before Start.
            GetFileSystem().MountHandler(&files);
            FileSystemEntry(kRoot).CreateAsDir();
            gTestNow = 1000;
            gTestEpoch = 2000000000;
            dispatcher.SetEpochSecondsSource(TestEpoch);
            config.m_EventsUrl = server.Url("/events").c_str();
            server.SetResponse("/events", Status(200));
            initialized = dispatcher.Initialize(kRoot, buffer, workBytes, scheduler);
        }

        ~DispatcherFixture()
        {
            // Close comes first so the dispatcher no longer reacts to results, then the client is
            // cleaned up. The root is deleted while its file system is still mounted, since the
            // path is resolved through the mount.
            dispatcher.Close();
            client.Cleanup();
            FileSystemEntry(kRoot).Delete(true);
            GetFileSystem().UnmountHandler(&files);
        }

        // Writes one session folder and returns its name. The dispatcher is not told, so only a
        // search finds it: a session archived after the search has ended needs a Stop and another
        // Start.
        std::string ArchiveSession(const std::vector<std::string>& events, const char* group = "")
        {
            SessionContainer container;
            container.m_ArchiveRoot = kRoot;
            container.SetHeaders("{\"h\":1}");
            container.m_GroupData.SetHeaders(group);
            for (const std::string& text : events)
            {
                CloudEventInfo* event = CloudEventInfo::Create(text.data(), text.size(), kCloudEventFlagsNone);
                container.AddEvent(event);
                event->Release();
            }
            container.Archive();
            return std::string(container.m_FolderName.c_str());
        }

        // Frames until the server saw count requests and none is in flight
        // (the bound of an event at most).
        bool PumpUntilRequests(size_t count)
        {
            // The count is the server's total since the fixture was built, not the number of new
            // requests.
            return testwait::StepUntil([&] { dispatcher.PlayerLoopHandler(); },
                                       [&] { return server.GetRequestCount() >= count && !client.HasRequest(); });
        }

        // A few frames, for showing that nothing more is sent, then frames
        // until no request is in flight: one they started has reached the
        // server, however slowly the machine runs.
        void PumpFrames(int frames)
        {
            for (int i = 0; i < frames; ++i)
            {
                dispatcher.PlayerLoopHandler();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            testwait::StepUntil([&] { dispatcher.PlayerLoopHandler(); }, [&] { return !client.HasRequest(); });
        }

        std::string Header(size_t request, const char* name)
        {
            const std::vector<LocalHttpServer::RecordedRequest> requests = server.GetRequests();
            return request < requests.size() ? requests[request].Header(name) : std::string("<none>");
        }

        std::string Body(size_t request)
        {
            const std::vector<LocalHttpServer::RecordedRequest> requests = server.GetRequests();
            return request < requests.size() ? requests[request].body : std::string("<none>");
        }

        bool ArchiveIsEmpty() { return TestFiles::CountFolders(kRoot) == 0; }

        // One archived session of these events, sent a block per event: the
        // bodies the server saw, none unless it saw exactly one per event.
        std::vector<std::string> SendOneBlockEach(const std::vector<std::string>& events)
        {
            ArchiveSession(events);
            if (!dispatcher.Start(config) || !PumpUntilRequests(events.size()))
                return {};
            // Extra frames give a surplus request the chance to show itself; the count is compared
            // again afterwards.
            PumpFrames(20);
            std::vector<std::string> bodies;
            if (server.GetRequestCount() == events.size())
                for (size_t i = 0; i < events.size(); ++i)
                    bodies.push_back(Body(i));
            return bodies;
        }

        // Members are built in this order and destroyed in reverse, so client exists before
        // dispatcher, which keeps a reference to it and still uses it in its destructor.
        char buffer[2048];
        StickyFileSystem files;
        LocalHttpServer server;
        StubCloudJobScheduler scheduler;
        WWWRestClient client;
        DataDispatcher dispatcher;
        CloudServiceConfig config;
        bool initialized = false;
        // Last: the clock goes back before the members above are destroyed.
        ScopedHook<TimeSinceStartupSource> clock{gTimeSinceStartupSourceHook, TestNow};
    };
}

namespace
{
    // Archived sessions are read back through a work buffer of one byte.
    struct OneByteBufferFixture : DispatcherFixture
    {
        OneByteBufferFixture() : DispatcherFixture(1) {}
    };
}

SUITE(DataDispatcherTests)
{
    TEST(StateTable_RefusesCallsInTheWrongState)
    {
        enum Operation
        {
            kInitialize,
            kStart,
            kPause,
            kStop,
            kClose
        };
        struct Step
        {
            Operation operation;
            bool result;
            DataDispatcher::State state;
        };
        // The rows form one sequence: each operation runs in the state the row before left. A
        // second kStart returns true without a change, while a second kInitialize, kPause or kStop
        // is refused.
        const Step steps[] = {
            {kStart, false, DataDispatcher::kNotReady},   {kPause, false, DataDispatcher::kNotReady},
            {kStop, false, DataDispatcher::kNotReady},    {kClose, false, DataDispatcher::kNotReady},
            {kInitialize, true, DataDispatcher::kStopped}, {kInitialize, false, DataDispatcher::kStopped},
            {kPause, false, DataDispatcher::kStopped},    {kStop, false, DataDispatcher::kStopped},
            {kStart, true, DataDispatcher::kStarted},     {kStart, true, DataDispatcher::kStarted},
            {kPause, true, DataDispatcher::kPaused},      {kPause, false, DataDispatcher::kPaused},
            {kStart, true, DataDispatcher::kStarted},     {kStop, true, DataDispatcher::kStopped},
            {kStart, true, DataDispatcher::kStarted},     {kPause, true, DataDispatcher::kPaused},
            {kStop, true, DataDispatcher::kStopped},      {kClose, true, DataDispatcher::kNotReady},
            {kClose, false, DataDispatcher::kNotReady},
        };
        StubCloudJobScheduler scheduler;
        // Searches are counted but not run, so no archive is needed and no container is ever held;
        // each start out of another state therefore schedules one.
        scheduler.m_RunJobs = false;
        WWWRestClient client;
        DataDispatcher dispatcher(client);
        CloudServiceConfig config;
        char buffer[16];
        CHECK_EQUAL(int(DataDispatcher::kNotReady), int(dispatcher.GetState()));
        int index = 0;
        for (const Step& step : steps)
        {
            bool result = false;
            switch (step.operation)
            {
                case kInitialize: result = dispatcher.Initialize("mem://none", buffer, sizeof(buffer), scheduler); break;
                case kStart: result = dispatcher.Start(config); break;
                case kPause: result = dispatcher.Pause(); break;
                case kStop: result = dispatcher.Stop(); break;
                case kClose: result = dispatcher.Close(); break;
            }
            CHECK_EQUAL(step.result, result);
            CHECK_EQUAL(int(step.state), int(dispatcher.GetState()));
            // index is never -1, so this check fails whenever it is reached and its output shows
            // which row went wrong.
            if (result != step.result)
                CHECK_EQUAL(-1, index);
            ++index;
        }
        // Only the starts out of a stopped or paused state searched.
        CHECK_EQUAL(3u, scheduler.m_ScheduleJobCount);
    }

    TEST_FIXTURE(DispatcherFixture, EmptyArchive_OneSearchAndNothingSent)
    {
        REQUIRE CHECK(initialized);
        // The empty listing ends the search and leaves the dispatcher ready. The frames below give
        // a wrong request time to appear.
        REQUIRE CHECK(dispatcher.Start(config));
        CHECK_EQUAL(1u, scheduler.m_ScheduleJobCount);
        PumpFrames(30);
        CHECK_EQUAL(0u, server.GetRequestCount());
        CHECK(dispatcher.IsReady());
    }

    TEST_FIXTURE(DispatcherFixture, OneEvent_OnePostWithTheBlockHeaders)
    {
        REQUIRE CHECK(initialized);
        ArchiveSession({"{\"a\":1}"});
        REQUIRE CHECK(dispatcher.Start(config));
        REQUIRE CHECK(PumpUntilRequests(1));
        PumpFrames(20);
        REQUIRE CHECK_EQUAL(1u, server.GetRequestCount());
        const std::string body = Body(0);
        CHECK_EQUAL("{\"header\":{\"h\":1},\"events\":[{\"a\":1}]}", body);
        CHECK_EQUAL("POST", server.GetRequests()[0].method);
        CHECK_EQUAL("/events", server.GetRequests()[0].target);
        CHECK_EQUAL("application/json", Header(0, "Content-Type"));
        CHECK_EQUAL("*/*", Header(0, "Accept"));
        CHECK_EQUAL("1", Header(0, "event_count"));
        // Both counters are raised before their headers are set, so a first request carries 1, not
        // 0.
        CHECK_EQUAL("1", Header(0, "data_retry_count"));
        CHECK_EQUAL("1", Header(0, "continuous_request"));
        CHECK_EQUAL("0", Header(0, "expired_session_dropped"));
        CHECK_EQUAL(32u, Header(0, "data_block_id").size());
        CHECK_EQUAL(DataBlockId(body), Header(0, "data_block_id"));
        CHECK(ArchiveIsEmpty());
        CHECK(dispatcher.IsReady());
    }

    TEST_FIXTURE(DispatcherFixture, ThreeEvents_ThreeBlocksThenTheFolderIsGone)
    {
        REQUIRE CHECK(initialized);
        const std::vector<std::string> bodies = SendOneBlockEach({"{\"n\":1}", "{\"n\":2}", "{\"n\":3}"});
        REQUIRE CHECK_EQUAL(3u, bodies.size());
        for (size_t i = 0; i < 3; ++i)
        {
            CHECK_EQUAL("{\"header\":{\"h\":1},\"events\":[{\"n\":" + std::to_string(i + 1) + "}]}", bodies[i]);
            // The run count grows with each block, while SetupWebRequest starts the attempt count
            // over, so the second block carries 2 here and 1 below.
            CHECK_EQUAL(std::to_string(i + 1), Header(i, "continuous_request"));
            CHECK_EQUAL("1", Header(i, "data_retry_count"));
        }
        CHECK(ArchiveIsEmpty());
    }

    // Restore is told that its work buffer holds 1 byte, so each event is longer than the buffer
    // and has to come back whole in spite of that. Only the size passed on changes; the array
    // behind it keeps its 2048 bytes.
    TEST_FIXTURE(OneByteBufferFixture, OneByteWorkBuffer_RestoresEveryEventWhole)
    {
        REQUIRE CHECK(initialized);
        const std::vector<std::string> events = {"{\"name\":\"first\"}", "{\"name\":\"second one\"}", "{\"n\":3}"};
        const std::vector<std::string> bodies = SendOneBlockEach(events);
        REQUIRE CHECK_EQUAL(3u, bodies.size());
        for (size_t i = 0; i < 3; ++i)
            CHECK_EQUAL("{\"header\":{\"h\":1},\"events\":[" + events[i] + "]}", bodies[i]);
        CHECK(ArchiveIsEmpty());
    }

    TEST_FIXTURE(DispatcherFixture, AllEventsInOneBlock_WhenTheLimitIsZero)
    {
        REQUIRE CHECK(initialized);
        // 0 switches the cap off, so the count stays at the container's 2 events and one block
        // empties it.
        config.m_MaxEventsPerDataBlock = 0;
        ArchiveSession({"{\"n\":1}", "{\"n\":2}"});
        REQUIRE CHECK(dispatcher.Start(config));
        REQUIRE CHECK(PumpUntilRequests(1));
        PumpFrames(20);
        REQUIRE CHECK_EQUAL(1u, server.GetRequestCount());
        CHECK_EQUAL("2", Header(0, "event_count"));
        CHECK_EQUAL("{\"header\":{\"h\":1},\"events\":[{\"n\":1},{\"n\":2}]}", Body(0));
        CHECK(ArchiveIsEmpty());
    }

    TEST_FIXTURE(DispatcherFixture, FailedPosts_WaitAlongTheRetryList)
    {
        REQUIRE CHECK(initialized);
        // The index moves on before it is read, so the first failure takes the second entry, 10,
        // and the later ones take 20 and stay there.
        config.m_NetworkRetryTimeoutSeconds = {5, 10, 20};
        server.SetResponse("/events", Status(500));
        ArchiveSession({"{\"a\":1}"});
        // Three posts fail in the loop below and a fourth after it, and each failure logs a
        // warning that has to be expected.
        for (int failure = 0; failure < 4; ++failure)
            ExpectLogMessageTriggeredByTest(LogType_Warning, "the request to http://127.0.0.1:");
        REQUIRE CHECK(dispatcher.Start(config));
        const int expectedWaits[] = {10, 20, 20};
        for (size_t attempt = 0; attempt < 3; ++attempt)
        {
            REQUIRE CHECK(PumpUntilRequests(attempt + 1));
            REQUIRE CHECK(dispatcher.IsWaiting());
            CHECK_EQUAL(expectedWaits[attempt], dispatcher.GetWaitDelay());
            // One second short of the wait sends nothing.
            gTestNow += expectedWaits[attempt] - 1;
            PumpFrames(10);
            CHECK_EQUAL(attempt + 1, server.GetRequestCount());
            // The final second makes the block due: after the first failure at 1000, nothing is
            // sent at 1009 and the resend goes out at 1010.
            gTestNow += 1;
        }
        REQUIRE CHECK(PumpUntilRequests(4));
        CHECK_EQUAL("4", Header(3, "data_retry_count"));
        // A resend does not go through SetupWebRequest, so the id stays the same while the attempt
        // count reaches 4.
        CHECK_EQUAL(Header(0, "data_block_id"), Header(3, "data_block_id"));
        CHECK_EQUAL(20, dispatcher.GetWaitDelay());

        // A reset shortens the pending wait to the first entry.
        dispatcher.ResetNetworkRetryIndex();
        CHECK_EQUAL(5, dispatcher.GetWaitDelay());
        CHECK_EQUAL(0u, dispatcher.GetNetworkRetryIndex());
        server.SetResponse("/events", Status(200));
        // The start of the wait is unchanged, so the block that failed at 1050 on the test clock
        // is due at 1055.
        gTestNow += 5;
        REQUIRE CHECK(PumpUntilRequests(5));
        PumpFrames(10);
        CHECK(!dispatcher.IsWaiting());
        CHECK_EQUAL(0u, dispatcher.GetNetworkRetryIndex());
        CHECK(ArchiveIsEmpty());
    }

    TEST_FIXTURE(DispatcherFixture, EmptyRetryList_WaitsSixtySeconds)
    {
        REQUIRE CHECK(initialized);
        server.SetResponse("/events", Status(404));
        ArchiveSession({"{\"a\":1}"});
        ExpectLogMessageTriggeredByTest(LogType_Warning, "events failed: 404");
        REQUIRE CHECK(dispatcher.Start(config));
        REQUIRE CHECK(PumpUntilRequests(1));
        CHECK_EQUAL(DataDispatcher::kDefaultRetrySeconds, dispatcher.GetWaitDelay());
        // The folder stays until its last block is accepted, so a failed post loses nothing.
        CHECK_EQUAL(1u, TestFiles::CountFolders(kRoot));
    }

    TEST_FIXTURE(DispatcherFixture, RunOfRequests_PausesBeforeTheTwentyFirstBlock)
    {
        REQUIRE CHECK(initialized);
        std::vector<std::string> events;
        for (int i = 0; i < 21; ++i)
            events.push_back("{\"n\":" + std::to_string(i) + "}");
        ArchiveSession(events);
        REQUIRE CHECK(dispatcher.Start(config));
        REQUIRE CHECK(PumpUntilRequests(20));
        PumpFrames(20);
        CHECK_EQUAL(20u, server.GetRequestCount());
        CHECK_EQUAL("20", Header(19, "continuous_request"));
        // Block 21 is already built here and only its post is held back, with the run count set
        // back to 1 for it.
        REQUIRE CHECK(dispatcher.IsWaiting());
        CHECK_EQUAL(60, dispatcher.GetWaitDelay());
        gTestNow += 60;
        REQUIRE CHECK(PumpUntilRequests(21));
        CHECK_EQUAL("1", Header(20, "continuous_request"));
        CHECK_EQUAL("{\"header\":{\"h\":1},\"events\":[{\"n\":20}]}", Body(20));
        PumpFrames(10);
        CHECK(ArchiveIsEmpty());
    }

    TEST_FIXTURE(DispatcherFixture, ExpiredFolder_IsDeletedUnsentAndCounted)
    {
        REQUIRE CHECK(initialized);
        config.m_ArchivedSessionExpirySeconds = 100;
        files.aged = ArchiveSession({"{\"old\":1}"});
        // Age 101 against an expiry of 100. The folder name is known only after archiving, so the
        // time is set afterwards, but before Start searches.
        files.agedSeconds = gTestEpoch - 101;
        REQUIRE CHECK(dispatcher.Start(config));
        PumpFrames(20);
        CHECK_EQUAL(0u, server.GetRequestCount());
        CHECK(ArchiveIsEmpty());
        CHECK_EQUAL(1u, dispatcher.GetExpiredSessionsDropped());

        // The next block reports it, and only once.
        ArchiveSession({"{\"new\":1}"});
        ArchiveSession({"{\"new\":2}"});
        // The first search has ended, so a new Start is needed to find the two sessions.
        REQUIRE CHECK(dispatcher.Stop());
        REQUIRE CHECK(dispatcher.Start(config));
        REQUIRE CHECK(PumpUntilRequests(2));
        CHECK_EQUAL("1", Header(0, "expired_session_dropped"));
        // SetupWebRequest moved the count into the first block and cleared it, which leaves 0 for
        // the second.
        CHECK_EQUAL("0", Header(1, "expired_session_dropped"));
    }

    TEST_FIXTURE(DispatcherFixture, FolderAtTheExpiryAge_IsStillSent)
    {
        REQUIRE CHECK(initialized);
        config.m_ArchivedSessionExpirySeconds = 100;
        files.aged = ArchiveSession({"{\"a\":1}"});
        // The comparison is strictly greater, so an age of exactly 100 is not expired.
        files.agedSeconds = gTestEpoch - 100;
        REQUIRE CHECK(dispatcher.Start(config));
        REQUIRE CHECK(PumpUntilRequests(1));
        CHECK_EQUAL(0u, dispatcher.GetExpiredSessionsDropped());
    }

    TEST_FIXTURE(DispatcherFixture, UndeletableFolder_IsMarkedAndReportedOnce)
    {
        REQUIRE CHECK(initialized);
        const std::string folder = ArchiveSession({"{\"a\":1}"});
        files.undeletable = folder;
        REQUIRE CHECK(dispatcher.Start(config));
        // One request carries the event, and one the report that follows when the sent folder
        // cannot be deleted.
        REQUIRE CHECK(PumpUntilRequests(2));
        PumpFrames(30);
        REQUIRE CHECK_EQUAL(2u, server.GetRequestCount());
        CHECK(Body(1).find("delete_failed") != std::string::npos);
        CHECK_EQUAL("1", Header(1, "event_count"));
        CHECK(TestFiles::Exists(std::string(kRoot) + "/" + folder + "/d"));

        // Later searches only try to delete it.
        REQUIRE CHECK(dispatcher.Stop());
        // The folder is in the delete-failure map now, so the search does not restore it. The
        // unchanged request count shows that neither the event nor the report is repeated.
        REQUIRE CHECK(dispatcher.Start(config));
        PumpFrames(30);
        CHECK_EQUAL(2u, server.GetRequestCount());
        files.undeletable.clear();
        // Deletion works again, so this search removes the folder and its map entry, still without
        // a post.
        REQUIRE CHECK(dispatcher.Stop());
        REQUIRE CHECK(dispatcher.Start(config));
        PumpFrames(10);
        CHECK_EQUAL(2u, server.GetRequestCount());
        CHECK(ArchiveIsEmpty());
    }

    TEST(DeleteFailures_AreCountedAsCloudServiceMemory)
    {
        const size_t before = GetMemoryManager().GetAllocCount(kMemCloudService);
        {
            DataDispatcher::DeleteFailureMap failures;
            failures[NorvoStr("1700000000.0000abcd")] = 1;
            // One entry must cost exactly one counted allocation. The inner block ends the map's
            // life, so the last check shows that the allocation is given back under the same
            // label.
            CHECK_EQUAL(before + 1, GetMemoryManager().GetAllocCount(kMemCloudService));
        }
        CHECK_EQUAL(before, GetMemoryManager().GetAllocCount(kMemCloudService));
    }

    TEST_FIXTURE(DispatcherFixture, PerEventMode_PostsTheOldestEventToTheGroupUrl)
    {
        REQUIRE CHECK(initialized);
        struct Case
        {
            const char* group;
            const char* target;
        };
        // After the grouped case the client still holds /events/grp, so the second case also shows
        // that the address is set back.
        const Case cases[] = {{"grp", "/events/grp"}, {"", "/events"}};
        config.m_EventsKey = "";
        server.SetResponse("/events/grp", Status(200));
        size_t sent = 0;
        for (const Case& c : cases)
        {
            ArchiveSession({"first event", "second event"}, c.group);
            // Stop is refused in the first round, where the dispatcher has been stopped since
            // Initialize, so that state is accepted too. The second round needs the stop, because
            // Start on a started dispatcher searches nothing.
            REQUIRE CHECK(dispatcher.Stop() || dispatcher.GetState() == DataDispatcher::kStopped);
            REQUIRE CHECK(dispatcher.Start(config));
            REQUIRE CHECK(PumpUntilRequests(sent + 2));
            const std::vector<LocalHttpServer::RecordedRequest> requests = server.GetRequests();
            REQUIRE CHECK(requests.size() >= sent + 2);
            CHECK_EQUAL(c.target, requests[sent].target);
            // Per-event mode sends the bare event text, with no header or array around it, one
            // event per request whatever the block limit.
            CHECK_EQUAL("first event", requests[sent].body);
            CHECK_EQUAL("second event", requests[sent + 1].body);
            CHECK_EQUAL("1", requests[sent].Header("event_count"));
            sent += 2;
        }
    }

    TEST_FIXTURE(DispatcherFixture, DroppedConnection_ResendsTheBlockAfterTheWait)
    {
        REQUIRE CHECK(initialized);
        LocalHttpServer::Response flaky = Status(200);
        // The server counts the request but drops the connection without an answer, which reaches
        // the dispatcher as an aborted transfer.
        flaky.dropFirst = 1;
        server.SetResponse("/events", flaky);
        ExpectLogMessageTriggeredByTest(LogType_Warning, "events failed: Empty reply from server");
        ArchiveSession({"{\"a\":1}"});
        REQUIRE CHECK(dispatcher.Start(config));
        REQUIRE CHECK(PumpUntilRequests(1));
        REQUIRE CHECK(dispatcher.IsWaiting());
        CHECK_EQUAL(1u, TestFiles::CountFolders(kRoot));
        gTestNow += DataDispatcher::kDefaultRetrySeconds;
        REQUIRE CHECK(PumpUntilRequests(2));
        PumpFrames(20);
        CHECK_EQUAL(2u, server.GetRequestCount());
        CHECK_EQUAL(Body(0), Body(1));
        CHECK_EQUAL(Header(0, "data_block_id"), Header(1, "data_block_id"));
        CHECK_EQUAL("2", Header(1, "data_retry_count"));
        CHECK(!dispatcher.IsWaiting());
        CHECK(ArchiveIsEmpty());
    }

    TEST_FIXTURE(DispatcherFixture, Restart_ResendsAnUnfinishedSessionFromItsFirstEvent)
    {
        REQUIRE CHECK(initialized);
        LocalHttpServer::Response failing = Status(200);
        // The first request is answered and those from the second on are dropped, so the session
        // is left half sent.
        failing.dropFrom = 2;
        server.SetResponse("/events", failing);
        ExpectLogMessageTriggeredByTest(LogType_Warning, "events failed: Empty reply from server");
        ArchiveSession({"{\"n\":1}", "{\"n\":2}"});
        REQUIRE CHECK(dispatcher.Start(config));
        REQUIRE CHECK(PumpUntilRequests(2));
        CHECK(dispatcher.IsWaiting());
        CHECK_EQUAL("{\"header\":{\"h\":1},\"events\":[{\"n\":2}]}", Body(1));
        // Close only changes the state and writes nothing back, so the archive still holds both
        // events although the first was accepted.
        REQUIRE CHECK(dispatcher.Close());
        client.Cleanup();

        // The next run starts the folder over.
        server.SetResponse("/events", Status(200));
        StubCloudJobScheduler scheduler2;
        DataDispatcher restarted(client);
        char buffer2[2048];
        // Initialize gives the shared client the new dispatcher's downloader. The old wait belongs
        // to the closed dispatcher, so the test clock need not move for this one to send.
        REQUIRE CHECK(restarted.Initialize(kRoot, buffer2, sizeof(buffer2), scheduler2));
        REQUIRE CHECK(restarted.Start(config));
        // PumpUntilRequests drives only the fixture's dispatcher, so this one gets its own loop.
        // The server's count goes on from 2, which makes 4 the end of the second run.
        testwait::StepUntil([&] { restarted.PlayerLoopHandler(); },
                            [&] { return server.GetRequestCount() >= 4 && !client.HasRequest(); });
        REQUIRE CHECK_EQUAL(4u, server.GetRequestCount());
        CHECK_EQUAL("{\"header\":{\"h\":1},\"events\":[{\"n\":1}]}", Body(2));
        CHECK_EQUAL("{\"header\":{\"h\":1},\"events\":[{\"n\":2}]}", Body(3));
        CHECK(ArchiveIsEmpty());
        restarted.Close();
    }

    TEST_FIXTURE(DispatcherFixture, OpenFolder_StopsTheSearch)
    {
        REQUIRE CHECK(initialized);
        const std::string open = ArchiveSession({"{\"open\":1}"});
        SessionContainer openContainer;
        // Only the folder name is read from the container, so an otherwise empty one is enough.
        openContainer.m_FolderName = open.c_str();
        dispatcher.OnSessionContainerArchived(openContainer);
        REQUIRE CHECK(dispatcher.Start(config));
        PumpFrames(20);
        CHECK_EQUAL(0u, server.GetRequestCount());
        CHECK_EQUAL(1u, TestFiles::CountFolders(kRoot));
    }

    TEST_FIXTURE(DispatcherFixture, ReadyContainer_IsTakenFromTheEventManager)
    {
        REQUIRE CHECK(initialized);
        REQUIRE CHECK(dispatcher.Start(config));
        // The dispatcher keeps a pointer to this container and resets it after the last block, so
        // it has to outlive the request.
        SessionContainer container;
        container.m_ArchiveRoot = kRoot;
        container.SetHeaders("{\"h\":1}");
        CloudEventInfo* event = CloudEventInfo::Create("{\"live\":1}", 10, kCloudEventFlagsNone);
        container.AddEvent(event);
        event->Release();
        REQUIRE CHECK(container.Archive());
        dispatcher.OnSessionContainerArchivedAndReady(container);
        // Either answer is right: the block may still be under way, or already accepted and the
        // container reset.
        CHECK(container.m_HeldByDispatcher || container.IsEmpty());
        CHECK(!dispatcher.IsReady() || container.IsEmpty());
        REQUIRE CHECK(PumpUntilRequests(1));
        PumpFrames(10);
        CHECK_EQUAL("{\"header\":{\"h\":1},\"events\":[{\"live\":1}]}", Body(0));
        // The reset after the last block hands the container back, empty and no longer in use.
        CHECK(container.IsEmpty());
        CHECK(!container.IsInUse());
        CHECK(ArchiveIsEmpty());
    }
}
