#include <UnitTest++/UnitTest++.h>
#include "Runtime/CloudWebServices/CloudJobScheduler.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace NorvoEngine
{
namespace CloudWebService
{
    namespace
    {
        struct JobLog
        {
            std::vector<int> order;
            std::atomic<int> concurrent{0};
            std::atomic<int> maxConcurrent{0};
            std::atomic<std::thread::id> lastThread{};
        };

        struct LoggedJob
        {
            JobLog* log;
            int id;
        };

        void RunLoggedJob(void* data)
        {
            LoggedJob& job = *static_cast<LoggedJob*>(data);
            const int now = job.log->concurrent.fetch_add(1) + 1;
            int seen = job.log->maxConcurrent.load();
            while (now > seen && !job.log->maxConcurrent.compare_exchange_weak(seen, now))
            {
            }
            // Long enough that a second worker, if there were one, would overlap.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            job.log->order.push_back(job.id);
            job.log->lastThread = std::this_thread::get_id();
            job.log->concurrent.fetch_sub(1);
        }

        void CountJob(void* data) { ++*static_cast<int*>(data); }
    }

    SUITE(CloudJobSchedulerTests)
    {
        TEST(Close_RunsEveryQueuedJobInOrderOnOneWorkerBeforeReturning)
        {
            CloudJobScheduler scheduler;
            REQUIRE CHECK(scheduler.Initialize());
            JobLog log;
            std::vector<LoggedJob> jobs;
            for (int i = 0; i < 20; ++i)
                jobs.push_back(LoggedJob{&log, i});
            for (LoggedJob& job : jobs)
                CHECK(scheduler.ScheduleJob(RunLoggedJob, &job));
            CHECK(scheduler.Close());

            REQUIRE CHECK_EQUAL(20u, log.order.size());
            for (int i = 0; i < 20; ++i)
                CHECK_EQUAL(i, log.order[i]);
            CHECK_EQUAL(1, log.maxConcurrent.load());
            CHECK(log.lastThread.load() != std::this_thread::get_id());
        }

        TEST(StateRules_WrongStateIsRefusedAndRunsNothing)
        {
            CloudJobScheduler scheduler;
            int runs = 0;
            CHECK(!scheduler.Close());
            CHECK(!scheduler.ScheduleJob(CountJob, &runs));

            CHECK(scheduler.Initialize());
            CHECK(!scheduler.Initialize());
            CHECK(!scheduler.ScheduleJob(nullptr, &runs));
            CHECK(scheduler.Close());
            CHECK(!scheduler.Close());
            CHECK(!scheduler.ScheduleJob(CountJob, &runs));
            CHECK_EQUAL(0, runs);

            // The pair may repeat.
            CHECK(scheduler.Initialize());
            CHECK(scheduler.ScheduleJob(CountJob, &runs));
            CHECK(scheduler.Close());
            CHECK_EQUAL(1, runs);
        }

        TEST(Destructor_DrainsLikeClose)
        {
            int runs = 0;
            {
                CloudJobScheduler scheduler;
                CHECK(scheduler.Initialize());
                for (int i = 0; i < 5; ++i)
                    scheduler.ScheduleJob(CountJob, &runs);
            }
            CHECK_EQUAL(5, runs);
        }
    }
}
}
