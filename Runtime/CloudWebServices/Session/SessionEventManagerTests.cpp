#include <UnitTest++/UnitTest++.h>
#include "PlatformDependent/OSX/TimeSinceStartup.h"
#include "Runtime/CloudWebServices/CloudJobScheduler.h"
#include "Runtime/CloudWebServices/CloudServiceTestDoubles.h"
#include "Runtime/CloudWebServices/CloudServiceTestFiles.h"
#include "Runtime/CloudWebServices/Session/SessionEventManager.h"
#include "Runtime/Testing/EventWait.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace NorvoEngine
{
namespace CloudWebService
{
    namespace
    {
        const char* const kManagerEvent = "{\"testEvent\":123}";

        double gTestNow = 0;
        double TestClock() { return gTestNow; }

        // Keeps jobs until the test runs them.
        class HeldJobScheduler : public ICloudJobScheduler
        {
        public:
            bool Initialize() override { return true; }
            bool Close() override { return true; }
            bool ScheduleJob(JobFunction job, void* data) override
            {
                m_Jobs.emplace_back(job, data);
                return true;
            }
            void RunAll()
            {
                std::vector<std::pair<JobFunction, void*>> jobs;
                jobs.swap(m_Jobs);
                for (auto& job : jobs)
                    job.first(job.second);
            }

            std::vector<std::pair<JobFunction, void*>> m_Jobs;
        };

        // A manager with its stub scheduler and listener over a folder of its own.
        struct ManagerRig
        {
            explicit ManagerRig(const char* name) : directory(TestFiles::FreshSessionDirectory(name)) {}

            bool Initialize(ICloudJobScheduler& jobScheduler)
            {
                return manager.Initialize(NorvoStr(directory.c_str()), &jobScheduler);
            }

            bool InitializeAndStart(int eventsPerContainer, int expirySeconds)
            {
                manager.m_CloudDataProducerListener = &listener;
                return Initialize(scheduler) && manager.Start("sessionInfo", eventsPerContainer, expirySeconds);
            }

            bool QueueEvent(CloudEventFlags flags, const char* group = "")
            {
                CloudEventInfo* event = CloudEventInfo::Create(kManagerEvent, strlen(kManagerEvent), flags);
                event->m_GroupData = group;
                const bool queued = manager.QueueEvent(event);
                event->Release();
                return queued;
            }

            bool InitStartAndQueueEvent(int eventsPerContainer, int expirySeconds, CloudEventFlags flags)
            {
                return Initialize(scheduler) && manager.Start("sessionInfo", eventsPerContainer, expirySeconds) &&
                       QueueEvent(flags);
            }

            unsigned Folders() const { return TestFiles::CountFolders(directory); }

            std::string directory;
            SessionEventManager manager;
            StubCloudJobScheduler scheduler;
            StubCloudDataProducerListener listener;
        };

        // A listener that holds the worker inside one of its two calls until
        // the test lets it go.
        struct WorkerHoldingListener : ICloudDataProducerListener
        {
            explicit WorkerHoldingListener(bool holdInArchived_) : holdInArchived(holdInArchived_) {}
            void OnSessionContainerArchived(SessionContainer&) override
            {
                if (holdInArchived)
                    Hold();
            }
            void OnSessionContainerArchivedAndReady(SessionContainer&) override
            {
                if (!holdInArchived)
                    Hold();
            }
            void Hold()
            {
                std::unique_lock<std::mutex> lock(mutex);
                entered = true;
                changed.notify_all();
                changed.wait_for(lock, testwait::kEventBound, [this] { return released; });
            }
            bool WaitUntilHeld()
            {
                std::unique_lock<std::mutex> lock(mutex);
                return changed.wait_for(lock, testwait::kEventBound, [this] { return entered; });
            }
            void Release()
            {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    released = true;
                }
                changed.notify_all();
            }
            const bool holdInArchived;
            std::mutex mutex;
            std::condition_variable changed;
            bool entered = false;
            bool released = false;
        };

        namespace SessionEventManagerTestsDetail
        {
            std::atomic<bool> gStopReturned{false};
            void HoldTheJobUntilTheStopReturned()
            {
                testwait::Until([] { return gStopReturned.load(); });
            }
        }
        using namespace SessionEventManagerTestsDetail;

        struct SessionEventManagerFixture : ManagerRig
        {
            SessionEventManagerFixture() : ManagerRig("sessionEventManager") { gTestNow = 100; }

            // The manager started on a real worker, heard by the listener that
            // holds that worker.
            bool StartOnWorker(CloudJobScheduler& worker, WorkerHoldingListener& blocking, const char* session,
                               int eventsPerContainer, int expirySeconds)
            {
                if (!worker.Initialize())
                    return false;
                manager.m_CloudDataProducerListener = &blocking;
                return Initialize(worker) && manager.Start(session, eventsPerContainer, expirySeconds);
            }

            ScopedHook<TimeSinceStartupSource> clock{gTimeSinceStartupSourceHook, TestClock};
        };
    }

    SUITE(SessionEventManagerTests)
    {
        TEST_FIXTURE(SessionEventManagerFixture, SessionEventManager_StateTable)
        {
            typedef SessionEventManager M;
            enum Call
            {
                kInit,
                kClose,
                kStart,
                kPause,
                kStop,
                kFlush,
                kQueue
            };
            struct Step
            {
                Call call;
                bool result;
                M::State state;
            };
            const Step steps[] = {
                {kStart, false, M::kNotReady}, {kPause, false, M::kNotReady}, {kStop, false, M::kNotReady},
                {kFlush, false, M::kNotReady}, {kClose, false, M::kNotReady}, {kQueue, false, M::kNotReady},
                {kInit, true, M::kStopped},    {kInit, false, M::kStopped},   {kPause, false, M::kStopped},
                {kStop, false, M::kStopped},   {kQueue, false, M::kStopped},  {kStart, true, M::kStarted},
                {kStart, true, M::kStarted},   {kPause, true, M::kPaused},    {kPause, false, M::kPaused},
                {kQueue, true, M::kPaused},    {kStart, true, M::kStarted},   {kStop, true, M::kStopped},
                {kStop, false, M::kStopped},   {kStart, true, M::kStarted},   {kPause, true, M::kPaused},
                {kStop, true, M::kStopped},    {kFlush, true, M::kStopped},   {kClose, true, M::kNotReady},
                {kQueue, false, M::kNotReady}, {kInit, true, M::kStopped},
            };
            CHECK_EQUAL(unsigned(M::kNotReady), unsigned(manager.GetState()));
            for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i)
            {
                const Step& step = steps[i];
                bool result = false;
                switch (step.call)
                {
                    case kInit: result = Initialize(scheduler); break;
                    case kClose: result = manager.Close(); break;
                    case kStart: result = manager.Start("sessionInfo", 10, 0); break;
                    case kPause: result = manager.Pause(false); break;
                    case kStop: result = manager.Stop(); break;
                    case kFlush: result = manager.FlushEvents(); break;
                    case kQueue: result = QueueEvent(kCloudEventFlagsNone); break;
                }
                CHECK_EQUAL(std::to_string(i) + (step.result ? ": true" : ": false"),
                            std::to_string(i) + (result ? ": true" : ": false"));
                CHECK_EQUAL(unsigned(step.state), unsigned(manager.GetState()));
            }
        }

        TEST_FIXTURE(SessionEventManagerFixture, SessionEventManager_RefusedQueueSchedulesNothing)
        {
            REQUIRE CHECK(Initialize(scheduler));
            CloudEventInfo* event = CloudEventInfo::Create(kManagerEvent, strlen(kManagerEvent), kCloudEventFlagsNone);
            CHECK(!manager.QueueEvent(event));
            CHECK_EQUAL(1, event->m_RefCount.load());
            event->Release();
            CHECK_EQUAL(0u, scheduler.m_ScheduleJobCount);
        }

        TEST_FIXTURE(SessionEventManagerFixture, SessionEventManager_StartWhileStartedKeepsItsSettings)
        {
            manager.m_CloudDataProducerListener = &listener;
            REQUIRE CHECK(Initialize(scheduler));
            CHECK(manager.Start("sessionInfo", 10, 0));
            CHECK(manager.Start("other", 1, 0));
            CHECK(QueueEvent(kCloudEventFlagsNone));
            CHECK_EQUAL(0u, listener.m_ArchivedAndReadyCount);
            CHECK_EQUAL("sessionInfo", manager.GetContainer(manager.GetActiveContainerIndex()).GetHeaders().c_str());
        }

        TEST_FIXTURE(SessionEventManagerFixture, SessionEventManager_ContainerClosesWhenFull)
        {
            struct Case
            {
                int eventsPerContainer;
                unsigned events;
                unsigned ready;
                unsigned reportedEvents;
                unsigned folders;
            };
            const Case cases[] = {
                {1, 1, 1, 1, 1},
                {1, 3, 3, 1, 3},
                {2, 2, 1, 2, 1},
                {10, 1, 0, 0, 0},
            };
            for (const Case& c : cases)
            {
                ManagerRig rig("sessionEventManagerCount");
                REQUIRE CHECK(rig.InitializeAndStart(c.eventsPerContainer, 0));
                for (unsigned i = 0; i < c.events; ++i)
                    CHECK(rig.QueueEvent(kCloudEventFlagsNone));
                CHECK_EQUAL(c.ready, rig.listener.m_ArchivedAndReadyCount);
                CHECK_EQUAL(c.reportedEvents, rig.listener.m_EventCount);
                CHECK_EQUAL(c.folders, rig.Folders());
                CHECK_EQUAL(0u, rig.listener.m_ArchivedCount);
                // A plain event that does not fill its container costs one job.
                CHECK_EQUAL(c.events, rig.scheduler.m_ScheduleJobCount);
            }
        }

        TEST_FIXTURE(SessionEventManagerFixture, SessionEventManager_EventFlagsCloseOrArchive)
        {
            struct Case
            {
                uint32_t flags;
                unsigned archived;
                unsigned ready;
                unsigned folders;
                bool stillActive;
            };
            const Case cases[] = {
                {0, 0, 0, 0, true},
                {1, 0, 1, 1, false},
                {2, 1, 0, 1, true},
                // Closing wins over archiving.
                {3, 0, 1, 1, false},
            };
            for (const Case& c : cases)
            {
                ManagerRig rig("sessionEventManagerFlags");
                REQUIRE CHECK(rig.InitializeAndStart(10, 10));
                CHECK(rig.QueueEvent(CloudEventFlags(c.flags)));
                rig.manager.PlayerLoopHandler();

                const std::string label = "flags " + std::to_string(c.flags);
                CHECK_EQUAL(label + " archived " + std::to_string(c.archived) + " ready " + std::to_string(c.ready) +
                                " folders " + std::to_string(c.folders),
                            label + " archived " + std::to_string(rig.listener.m_ArchivedCount) + " ready " +
                                std::to_string(rig.listener.m_ArchivedAndReadyCount) + " folders " +
                                std::to_string(rig.Folders()));
                CHECK_EQUAL(c.stillActive,
                            rig.manager.GetActiveContainerIndex() != SessionEventManager::kNoActiveContainer);
                CHECK_EQUAL(c.flags == 0 ? 0u : 1u, rig.listener.m_EventCount);
            }
        }

        TEST_FIXTURE(SessionEventManagerFixture, SessionEventManager_ArchiveOnAddReportsOnlyTheFirstEvent)
        {
            manager.m_CloudDataProducerListener = &listener;
            REQUIRE CHECK(InitStartAndQueueEvent(10, 10, kArchiveOnAdd));
            CHECK(QueueEvent(kArchiveOnAdd));
            CHECK_EQUAL(1u, listener.m_ArchivedCount);
            CHECK_EQUAL(1u, Folders());
            const SessionContainer& active = manager.GetContainer(manager.GetActiveContainerIndex());
            CHECK_EQUAL("(2){\"testEvent\":123}\n(2){\"testEvent\":123}\n",
                        TestFiles::ReadWholeFile(directory + "/" + active.m_FolderName.c_str() + "/e"));
        }

        TEST_FIXTURE(SessionEventManagerFixture, SessionEventManager_ExpiryCountsWholeSecondsFromTheFirstTick)
        {
            manager.m_CloudDataProducerListener = &listener;
            REQUIRE CHECK(InitStartAndQueueEvent(10, 10, kArchiveOnAdd));
            manager.PlayerLoopHandler();
            CHECK_EQUAL(0u, listener.m_ArchivedAndReadyCount);
            CHECK_EQUAL(1u, listener.m_EventCount);

            gTestNow += 9.9;
            manager.PlayerLoopHandler();
            CHECK_EQUAL(0u, listener.m_ArchivedAndReadyCount);

            gTestNow += 0.1;
            manager.PlayerLoopHandler();
            CHECK_EQUAL(1u, listener.m_ArchivedAndReadyCount);
            CHECK_EQUAL(SessionEventManager::kNoActiveContainer, manager.GetActiveContainerIndex());

            // The timer is disarmed: later ticks schedule nothing.
            const uint32_t jobs = scheduler.m_ScheduleJobCount;
            gTestNow += 100;
            manager.PlayerLoopHandler();
            CHECK_EQUAL(jobs, scheduler.m_ScheduleJobCount);
        }

        TEST_FIXTURE(SessionEventManagerFixture, SessionEventManager_ReusedSlotIsTimedAfresh)
        {
            manager.m_CloudDataProducerListener = &listener;
            REQUIRE CHECK(InitStartAndQueueEvent(10, 10, kCloudEventFlagsNone));
            manager.PlayerLoopHandler();
            gTestNow += 10;
            manager.PlayerLoopHandler();
            REQUIRE CHECK_EQUAL(1u, listener.m_ArchivedAndReadyCount);

            // The same slot again, most likely within the same second.
            CHECK(QueueEvent(kCloudEventFlagsNone));
            CHECK_EQUAL(0u, manager.GetActiveContainerIndex());
            manager.PlayerLoopHandler();
            CHECK_EQUAL(1u, listener.m_ArchivedAndReadyCount);
            gTestNow += 10;
            manager.PlayerLoopHandler();
            CHECK_EQUAL(2u, listener.m_ArchivedAndReadyCount);
        }

        TEST_FIXTURE(SessionEventManagerFixture, SessionEventManager_ExpiryOfZeroClosesOnTheNextTick)
        {
            manager.m_CloudDataProducerListener = &listener;
            REQUIRE CHECK(InitStartAndQueueEvent(10, 0, kCloudEventFlagsNone));
            CHECK_EQUAL(1u, scheduler.m_ScheduleJobCount);
            CHECK_EQUAL(0u, Folders());
            manager.PlayerLoopHandler();
            CHECK_EQUAL(2u, scheduler.m_ScheduleJobCount);
            CHECK_EQUAL(1u, listener.m_ArchivedAndReadyCount);
            CHECK_EQUAL(1u, listener.m_EventCount);
            CHECK_EQUAL(1u, Folders());
        }

        TEST_FIXTURE(SessionEventManagerFixture, SessionEventManager_PausedManagerDoesNotExpire)
        {
            manager.m_CloudDataProducerListener = &listener;
            REQUIRE CHECK(InitStartAndQueueEvent(10, 0, kCloudEventFlagsNone));
            CHECK(manager.Pause(false));
            manager.PlayerLoopHandler();
            CHECK_EQUAL(0u, listener.m_ArchivedAndReadyCount);
            // Start disarms the timer and the started container is not timed again.
            CHECK(manager.Start("sessionInfo", 10, 0));
            manager.PlayerLoopHandler();
            CHECK_EQUAL(0u, listener.m_ArchivedAndReadyCount);
            CHECK(manager.FlushEvents());
            CHECK_EQUAL(1u, listener.m_ArchivedAndReadyCount);
            CHECK_EQUAL(1u, Folders());
        }

        TEST_FIXTURE(SessionEventManagerFixture, SessionEventManager_ContainerHeldByDispatcherIsNotReset)
        {
            listener.m_MarkDispatching = true;
            manager.m_CloudDataProducerListener = &listener;
            REQUIRE CHECK(InitStartAndQueueEvent(1, 0, kCloudEventFlagsNone));
            REQUIRE CHECK(listener.m_SessionContainer != nullptr);
            SessionContainer* first = listener.m_SessionContainer;
            CHECK(first->IsInUse());
            CHECK_EQUAL(1u, first->GetEventCount());

            // Every event goes into another free container until all four are held.
            for (unsigned i = 1; i < SessionEventManager::kContainerCount; ++i)
            {
                CHECK(QueueEvent(kCloudEventFlagsNone));
                CHECK(listener.m_SessionContainer != first);
            }
            CHECK_EQUAL(4u, listener.m_ArchivedAndReadyCount);

            // With none free the event is dropped and its reference released.
            CloudEventInfo* event = CloudEventInfo::Create(kManagerEvent, strlen(kManagerEvent), kCloudEventFlagsNone);
            CHECK(manager.QueueEvent(event));
            CHECK_EQUAL(1, event->m_RefCount.load());
            event->Release();
            CHECK_EQUAL(4u, listener.m_ArchivedAndReadyCount);

            // Once the dispatcher lets one go, events flow again.
            first->ResetData();
            CHECK(QueueEvent(kCloudEventFlagsNone));
            CHECK_EQUAL(5u, listener.m_ArchivedAndReadyCount);
            CHECK(listener.m_SessionContainer == first);
        }

        TEST_FIXTURE(SessionEventManagerFixture, SessionEventManager_GroupChangesSplitContainers)
        {
            REQUIRE CHECK(Initialize(scheduler));
            REQUIRE CHECK(manager.Start("sessionInfo", 2, 0));
            const char* const groups[] = {"group1", "group2", "group3", "group4", "group4"};
            for (const char* group : groups)
                CHECK(QueueEvent(kCloudEventFlagsNone, group));
            CHECK_EQUAL(4u, Folders());

            // An ungrouped event joins the grouped container; a grouped one
            // gives an ungrouped container its group.
            ManagerRig mixed("sessionEventManagerGroups");
            REQUIRE CHECK(mixed.InitializeAndStart(3, 0));
            const char* const mixedGroups[] = {"", "groupA", ""};
            for (const char* group : mixedGroups)
                CHECK(mixed.QueueEvent(kCloudEventFlagsNone, group));
            REQUIRE CHECK_EQUAL(1u, mixed.Folders());
            CHECK_EQUAL(1u, mixed.listener.m_ArchivedAndReadyCount);
            CHECK_EQUAL(3u, mixed.listener.m_EventCount);
            CHECK_EQUAL("groupA", TestFiles::ReadWholeFile(mixed.directory + "/" +
                                                           TestFiles::OnlyFolderName(mixed.directory) + "/g"));
        }

        TEST_FIXTURE(SessionEventManagerFixture, SessionEventManager_StopArchivesPendingEventsWithoutReporting)
        {
            const unsigned eventCounts[] = {1, 2};
            for (unsigned events : eventCounts)
            {
                ManagerRig rig("sessionEventManagerStop");
                REQUIRE CHECK(rig.InitializeAndStart(4, 0));
                for (unsigned i = 0; i < events; ++i)
                    CHECK(rig.QueueEvent(kCloudEventFlagsNone));
                CHECK_EQUAL(0u, rig.Folders());
                CHECK(rig.manager.Stop());
                REQUIRE CHECK_EQUAL(1u, rig.Folders());
                CHECK_EQUAL(0u, rig.listener.m_ArchivedAndReadyCount);
                CHECK_EQUAL(SessionEventManager::kNoActiveContainer, rig.manager.GetActiveContainerIndex());

                SessionContainer restored;
                restored.m_ArchiveRoot = rig.directory;
                char buffer[256];
                REQUIRE CHECK(restored.Restore(TestFiles::OnlyFolderName(rig.directory).c_str(), buffer, sizeof(buffer)));
                CHECK_EQUAL(events, restored.GetEventCount());
                CHECK_EQUAL("sessionInfo", restored.GetHeaders().c_str());
            }
        }

        TEST_FIXTURE(SessionEventManagerFixture, SessionEventManager_LastPendingJobClosesTheContainerAfterStop)
        {
            HeldJobScheduler held;
            REQUIRE CHECK(Initialize(held));
            REQUIRE CHECK(manager.Start("sessionInfo", 10, 0));
            CHECK(QueueEvent(kCloudEventFlagsNone));
            CHECK(QueueEvent(kCloudEventFlagsNone));
            // The jobs have not run: Stop leaves the work to the last of them.
            CHECK(manager.Stop());
            CHECK_EQUAL(0u, Folders());
            held.RunAll();
            CHECK_EQUAL(1u, Folders());
            CHECK_EQUAL(SessionEventManager::kNoActiveContainer, manager.GetActiveContainerIndex());
        }

        TEST_FIXTURE(SessionEventManagerFixture, SessionEventManager_RefusingSchedulerLeavesTheEventToItsCaller)
        {
            CloudJobScheduler stopped;
            REQUIRE CHECK(Initialize(stopped));
            REQUIRE CHECK(manager.Start("sessionInfo", 10, 0));
            CloudEventInfo* event = CloudEventInfo::Create(kManagerEvent, strlen(kManagerEvent), kCloudEventFlagsNone);
            CHECK(!manager.QueueEvent(event));
            CHECK_EQUAL(1, event->m_RefCount.load());
            event->Release();
            // No job is counted as pending, so Stop is not held up.
            CHECK(manager.Stop());
        }

        TEST_FIXTURE(SessionEventManagerFixture, SessionEventManager_StopWaitsForAFlushRunningOnTheWorker)
        {
            // The worker held inside the flush job.
            WorkerHoldingListener blocking(false);
            CloudJobScheduler worker;
            REQUIRE CHECK(StartOnWorker(worker, blocking, "sessionInfo", 10, 0));
            CHECK(QueueEvent(kCloudEventFlagsNone));
            CHECK(manager.FlushEvents());
            REQUIRE CHECK(blocking.WaitUntilHeld());

            std::atomic<bool> stopReturned{false};
            std::thread stopper([&] {
                manager.Stop();
                stopReturned = true;
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            CHECK(!stopReturned.load());
            blocking.Release();
            stopper.join();
            CHECK(stopReturned.load());
            CHECK(worker.Close());
            CHECK_EQUAL(1u, Folders());
            CHECK_EQUAL(unsigned(SessionEventManager::kStopped), unsigned(manager.GetState()));
        }

        // A Stop that waits on the container work of an event job running on
        // the worker gets the work once the job is over: it finds no job
        // pending and archives the container the job added to. The job is
        // held once it let go of the work until the Stop has returned, so
        // the Stop always gets the work before the job's next step.
        TEST_FIXTURE(SessionEventManagerFixture, SessionEventManager_StopWaitingOnARunningEventJob_ArchivesItsContainer)
        {
            // The worker held inside the event job, which holds the work.
            WorkerHoldingListener blocking(true);
            CloudJobScheduler worker;
            REQUIRE CHECK(StartOnWorker(worker, blocking, "sessionInfo", 10, 60));
            gStopReturned = false;
            ScopedHook<SessionEventJobLeftTheWorkHook> holdTheJob(gSessionEventJobLeftTheWorkHook,
                                                                  &HoldTheJobUntilTheStopReturned);
            CHECK(QueueEvent(kArchiveOnAdd));
            REQUIRE CHECK(blocking.WaitUntilHeld());

            std::thread stopper([&] {
                manager.Stop();
                gStopReturned = true;
            });
            while (manager.GetState() != SessionEventManager::kStopped)
                std::this_thread::yield();
            blocking.Release();
            stopper.join();
            CHECK(worker.Close());
            CHECK_EQUAL(1u, Folders());
            CHECK_EQUAL(SessionEventManager::kNoActiveContainer, manager.GetActiveContainerIndex());
        }

        TEST_FIXTURE(SessionEventManagerFixture,
                     SessionEventManager_StartAfterAPauseWaitsForAnEventJobRunningOnTheWorker)
        {
            // The worker held inside the event job that archives the first event.
            WorkerHoldingListener blocking(true);
            CloudJobScheduler worker;
            REQUIRE CHECK(StartOnWorker(worker, blocking, "first session", 10, 60));
            REQUIRE CHECK(manager.Pause(false));
            CHECK(QueueEvent(kArchiveOnAdd));
            REQUIRE CHECK(blocking.WaitUntilHeld());

            std::atomic<bool> startReturned{false};
            std::thread starter([&] {
                manager.Start("second session", 20, 30);
                startReturned = true;
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            CHECK(!startReturned.load());
            blocking.Release();
            starter.join();
            CHECK(worker.Close());
            CHECK(startReturned.load());
            CHECK_EQUAL(unsigned(SessionEventManager::kStarted), unsigned(manager.GetState()));
        }
    }
}
}
