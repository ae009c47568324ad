/*
 * Drives JobQueue through its public calls: jobs are scheduled, waited for, stepped by hand or
 * shut down, and the records they filled are compared with what should have run, how often and in
 * which order. Records travel as userData, so they have to outlive the groups that use them, and
 * the tests wait or shut the queue down first. A queue without workers runs jobs on the test's own
 * calls alone, which makes the order predictable. With workers, SpinUntil watches the counters
 * from outside, so a lost wake-up ends in a failed check. Tables of cases cover the poll rhythm
 * and the spinner limit.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Jobs/Internal/JobQueue.h"
#include "Runtime/Jobs/Internal/IdlePollRhythm.h"
#include "Platform/POSIX/PlatformInfo.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Testing/TestSkip.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Testing/EventWait.h"
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // Passed where a test expects workers to call the profiler hooks; with kJobQueueNoFlags they
    // make no such calls.
    const JobQueue::JobQueueFlags kPlayerQueueFlags = JobQueue::JobQueueFlags(3);

    // Waits for another thread to get somewhere; gives up after a long while
    // so that a fault fails the test instead of hanging it.
    template<class Predicate>
    bool SpinUntil(Predicate done)
    {
        // The bound counts tries, not time, so how long a failing wait takes depends on the
        // machine and its load.
        for (long i = 0; i < 20000000; ++i)
        {
            if (done())
                return true;
            // Gives the processor away between tries, since the awaited thread may need this very
            // one to make progress.
            sched_yield();
        }
        // One more look, for a condition that came true during the last yield.
        return done();
    }

    // Events from any thread, in the order they happened.
    struct EventLog
    {
        // The lock makes the position in the vector the order of the events, which is what the
        // order checks rely on.
        void Add(const std::string& event)
        {
            std::lock_guard<std::mutex> lock(mutex);
            events.push_back(event);
        }
        // Gives the position of the first match, or -1 if the event is missing. It takes no lock,
        // so call it once the jobs that write to the log have finished.
        int IndexOf(const std::string& event) const
        {
            auto found = std::find(events.begin(), events.end(), event);
            return found == events.end() ? -1 : int(found - events.begin());
        }
        // Complements IndexOf, which cannot tell a single event from a repeated one. The same rule
        // holds: no writer may still be running.
        int Count(const std::string& event) const { return int(std::count(events.begin(), events.end(), event)); }

        std::mutex mutex;
        std::vector<std::string> events;
    };

    // Atomic because several workers may run jobs on one counter at the same time.
    void CountJob(void* userData) { static_cast<std::atomic<int>*>(userData)->fetch_add(1); }
    void CountForEachJob(void* userData, unsigned) { static_cast<std::atomic<int>*>(userData)->fetch_add(1); }

    // Shared by a parallel-for, its completion function and a dependent job, so that one log shows
    // the order of all three.
    struct ForEachRecord
    {
        EventLog log;
        std::atomic<int> badIndices{0};
    };

    void LogIndexJob(void* userData, unsigned index)
    {
        ForEachRecord* record = static_cast<ForEachRecord*>(userData);
        // Five is the widest group logged through here. An index that still carried kForEachBit
        // would be far above it and be counted as bad.
        if (index >= 5)
            record->badIndices.fetch_add(1);
        record->log.Add("index " + std::to_string(index));
    }
    void LogCompletion(void* userData) { static_cast<ForEachRecord*>(userData)->log.Add("completion"); }
    void LogDependent(void* userData) { static_cast<ForEachRecord*>(userData)->log.Add("dependent"); }
}

namespace StubJob
{
    // A plain increment is enough: the one test using it schedules a single job and reads the
    // counter after the queue is gone.
    void MyJobFunc(void* userData) { ++*static_cast<unsigned int*>(userData); }
}

namespace
{
    // Holds pointers so that the test body decides when the queue dies. Nothing is released here;
    // the body deletes both objects.
    struct JobQueueFixture
    {
        unsigned int* counter = nullptr;
        JobQueue* queue = nullptr;
    };
}


namespace
{
    // Tells where and when the main-thread job ran, as seen by the job itself and by a second job
    // on a worker. The atomics are written by jobs; queue and mainJob are filled in before the
    // second job is scheduled, so that job can read them without a lock.
    struct MainThreadRecord
    {
        std::atomic<int> runs{0};
        std::atomic<int> runsOffMainThread{0};
        std::atomic<bool> otherJobStarted{false};
        std::atomic<bool> otherJobSawMainJob{false};
        JobQueue* queue = nullptr;
        JobGroupID mainJob;
    };

    void MainThreadJob(void* userData)
    {
        MainThreadRecord* record = static_cast<MainThreadRecord*>(userData);
        // Counted rather than checked on the spot, so that the verdict is given by the test after
        // the group has completed.
        if (!CurrentThread::IsMainThread())
            record->runsOffMainThread.fetch_add(1);
        record->runs.fetch_add(1);
    }

    // Runs on a worker until the main-thread job has run.
    void WaitForMainJobOnWorker(void* userData)
    {
        MainThreadRecord* record = static_cast<MainThreadRecord*>(userData);
        // Set before the wait begins: the test holds back its own wait until it sees this, which
        // proves that a worker has the job.
        record->otherJobStarted = true;
        SpinUntil([&] { return record->runs.load() != 0; });
        // SpinUntil may have given up, so the outcome is read again instead of assumed.
        record->otherJobSawMainJob = record->runs.load() != 0;
    }

    // A worker that waits for a main-thread group must not run it.
    void WorkerWaitsForMainJob(void* userData)
    {
        MainThreadRecord* record = static_cast<MainThreadRecord*>(userData);
        record->otherJobStarted = true;
        // Passing true changes nothing on a worker: HelpWhileUnfinished touches the main queue
        // only when it runs on the main thread. The call therefore returns once the main thread
        // has run the job.
        record->queue->WaitForJobGroup(record->mainJob, true);
        record->otherJobSawMainJob = record->runs.load() != 0;
    }

    // Leaves the job queued and not yet run. The group's ID goes into the record as well, for jobs
    // that wait for it or depend on it.
    JobGroupID ScheduleMainThreadJob(JobQueue& queue, MainThreadRecord& record)
    {
        record.queue = &queue;
        record.mainJob = queue.ScheduleJob(MainThreadJob, &record, JobGroupID(), JobQueue::kMainThreadQueuePriority);
        return record.mainJob;
    }

    void RunThroughExecuteOneJobOnMainThread(JobQueue& queue, MainThreadRecord& record)
    {
        ScheduleMainThreadJob(queue, record);
        CHECK(queue.ExecuteOneJobOnMainThread());
    }

    void RunByWaitingForTheGroup(JobQueue& queue, MainThreadRecord& record)
    {
        // False still runs the job, since HelpWhileUnfinished also serves the main queue when the
        // awaited group itself belongs to the main thread.
        queue.WaitForJobGroup(ScheduleMainThreadJob(queue, record), false);
    }

    void RunWhileWaitingForAnotherGroup(JobQueue& queue, MainThreadRecord& record)
    {
        ScheduleMainThreadJob(queue, record);
        JobGroupID other = queue.ScheduleJob(WaitForMainJobOnWorker, &record, JobGroupID(), JobQueue::kNormalQueuePriority);
        // Waiting for a group still pending would run it here instead.
        CHECK(SpinUntil([&] { return record.otherJobStarted.load(); }));
        // True is needed here: the awaited group has normal priority, and its job ends only after
        // the main-thread job has run. With false the main thread would leave the main queue
        // alone, and the other job would spin until it gave up.
        queue.WaitForJobGroup(other, true);
        CHECK(record.otherJobSawMainJob.load());
    }

    void RunDuringShutdown(JobQueue& queue, MainThreadRecord& record)
    {
        ScheduleMainThreadJob(queue, record);
        // Nobody has taken the job yet, so the draining shutdown, called on the main thread, is
        // what has to run it.
        queue.Shutdown(JobQueue::kShutdownWaitForAllJobs);
    }

    void NotRunByAWaitingWorker(JobQueue& queue, MainThreadRecord& record)
    {
        ScheduleMainThreadJob(queue, record);
        JobGroupID other = queue.ScheduleJob(WorkerWaitsForMainJob, &record, JobGroupID(), JobQueue::kNormalQueuePriority);
        // Makes sure the worker is already on its way into the wait before the main thread runs
        // the job.
        CHECK(SpinUntil([&] { return record.otherJobStarted.load(); }));
        CHECK(SpinUntil([&] { return queue.ExecuteOneJobOnMainThread(); }));
        queue.WaitForJobGroup(other, false);
        CHECK(record.otherJobSawMainJob.load());
    }

    void NotRunByADependentGroup(JobQueue& queue, MainThreadRecord& record)
    {
        ScheduleMainThreadJob(queue, record);
        // A worker may take the dependent group at once. ScheduleDependencies then leaves the
        // main-thread group where it is and puts the dependent job on the stack, and
        // ResolveDependency waits inside Exec until the main thread has run the other job.
        JobGroupID dependent = queue.ScheduleJob(WaitForMainJobOnWorker, &record, record.mainJob, JobQueue::kNormalQueuePriority);
        CHECK(SpinUntil([&] { return queue.ExecuteOneJobOnMainThread(); }));
        queue.WaitForJobGroup(dependent, false);
        CHECK(record.otherJobStarted.load());
        // The dependent job looks at the run count after its dependency has been resolved, so its
        // own wait should find the count already set.
        CHECK(record.otherJobSawMainJob.load());
    }
}


namespace
{
    // The queue pointer has to be set before the blocking job is scheduled, because that job polls
    // the queue through it.
    struct ShutdownRecord
    {
        JobQueue* queue;
        std::atomic<bool> started{false};
        std::atomic<int> runs{0};
    };

    // Keeps its worker busy until the shutdown has begun.
    void BlockUntilShutdown(void* userData)
    {
        ShutdownRecord* record = static_cast<ShutdownRecord*>(userData);
        // Tells the test that a worker is held, so that jobs scheduled afterwards cannot start on
        // that worker.
        record->started = true;
        SpinUntil([&] { return record->queue->IsShuttingDown(); });
        // Counted after the wait, so the blocking job adds one to the expected runs in both
        // shutdown modes.
        record->runs.fetch_add(1);
    }

    void CountShutdownRun(void* userData) { static_cast<ShutdownRecord*>(userData)->runs.fetch_add(1); }
}


namespace
{
    // Shared between the test and the driving thread: the test sets stop, the thread counts
    // rounds, and jobs must end at 16 times the rounds.
    struct BusyQueueDriver
    {
        JobQueue* queue;
        std::atomic<bool> stop{false};
        std::atomic<int> jobs{0};
        std::atomic<int> rounds{0};
    };

    void* DriveBusyQueue(void* userData)
    {
        BusyQueueDriver* driver = static_cast<BusyQueueDriver*>(userData);
        // Looked at only between rounds. A round that has begun is waited for and counted, which
        // keeps jobs an exact multiple of 16 once the thread has exited.
        while (!driver->stop.load())
        {
            JobGroupID id = driver->queue->ScheduleJobsForEach(CountForEachJob, &driver->jobs, 16, nullptr, JobGroupID(),
                                                               JobQueue::kNormalQueuePriority);
            driver->queue->WaitForJobGroup(id, false);
            driver->rounds.fetch_add(1);
        }
        return nullptr;
    }
}


namespace
{
    // Chains of dependent parallel-fors scheduled and waited for from several
    // threads at once.
    struct ChainRecord
    {
        // Each driver has its own record. Every broken rule lands in outOfOrder: an item before
        // the previous link's completion, a completion before all items, or an ID that does not
        // read completed after the wait.
        std::atomic<int> items{0};
        std::atomic<int> completions{0};
        std::atomic<int> outOfOrder{0};
    };

    // One parallel-for in a chain. It lives on the stack of DriveChains for one round, so its jobs
    // must be finished before that round ends.
    struct ChainLink
    {
        ChainRecord* record;
        ChainLink* previous;
        std::atomic<int> items{0};
        std::atomic<bool> completed{false};
    };

    void ChainItem(void* userData, unsigned)
    {
        ChainLink* link = static_cast<ChainLink*>(userData);
        // The dependency promises that the previous group's completion function has returned
        // before an item here starts. The first link has no previous one to look at.
        if (link->previous != nullptr && !link->previous->completed.load())
            link->record->outOfOrder.fetch_add(1);
        link->items.fetch_add(1);
        link->record->items.fetch_add(1);
    }

    void ChainCompletion(void* userData)
    {
        ChainLink* link = static_cast<ChainLink*>(userData);
        // Eight is the count DriveChains schedules. Fewer here means the completion ran before the
        // last item, more means that an item ran twice.
        if (link->items.load() != 8)
            link->record->outOfOrder.fetch_add(1);
        // Set before the next link may start: Exec calls the completion first and closes the list,
        // which releases the dependents, afterwards.
        link->completed = true;
        link->record->completions.fetch_add(1);
    }

    // One per scheduling thread. Only the queue is shared, so any disorder comes from the queue
    // and not from the bookkeeping.
    struct ChainDriver
    {
        JobQueue* queue;
        ChainRecord record;
        unsigned seed;
    };

    // With eight items a link, one driver runs 150 * 4 * 8 = 4800 items and 600 completions.
    const int kChainRounds = 150;
    const int kChainLength = 4;

    void* DriveChains(void* userData)
    {
        ChainDriver* driver = static_cast<ChainDriver*>(userData);
        for (int round = 0; round < kChainRounds; ++round)
        {
            ChainLink links[kChainLength];
            JobGroupID ids[kChainLength];
            JobGroupID previous;
            for (int i = 0; i < kChainLength; ++i)
            {
                links[i].record = &driver->record;
                links[i].previous = i > 0 ? &links[i - 1] : nullptr;
                // Unsigned arithmetic wraps, so the same seed gives the same series of priorities
                // in every run, while the timing of the threads still varies.
                driver->seed = driver->seed * 1664525u + 1013904223u;
                // Bit 16 is used because the lowest bit would simply alternate: an odd multiplier
                // and an odd increment flip it at each step.
                JobQueue::JobQueuePriority priority =
                    (driver->seed >> 16) & 1 ? JobQueue::kHighQueuePriority : JobQueue::kNormalQueuePriority;
                // The returned ID becomes the next link's dependency. The first one is null, so
                // the head of the chain may start at once.
                previous = driver->queue->ScheduleJobsForEach(ChainItem, &links[i], 8, ChainCompletion, previous, priority);
                ids[i] = previous;
            }
            // Waiting inside the chain first: the wait may start it or help.
            driver->queue->WaitForJobGroup(ids[1], false);
            // The last link depends on all the others, so after this wait no job uses links any
            // longer and the array may go out of scope.
            driver->queue->WaitForJobGroup(ids[kChainLength - 1], false);
            // A completed last link implies that the earlier ones have completed; an ID that says
            // otherwise is counted as disorder.
            for (JobGroupID id : ids)
                if (!driver->queue->HasJobGroupCompleted(id))
                    driver->record.outOfOrder.fetch_add(1);
        }
        return nullptr;
    }
}

namespace
{
    // Profiler calls made by worker threads, in order.
    std::mutex gWorkerCallsMutex;
    // Guarded by the mutex above, since a worker appends while the test reads.
    std::string gWorkerCalls;

    void RecordWorkerCall(const std::string& call)
    {
        // The hooks see calls from all threads. Dropping those of the main thread leaves a log
        // that depends on the workers alone.
        if (CurrentThread::IsMainThread())
            return;
        std::lock_guard<std::mutex> lock(gWorkerCallsMutex);
        // The semicolon ends each entry, so the tests can match a sequence of whole entries as one
        // string.
        gWorkerCalls += call + ";";
    }
    // Returns a copy made under the lock, so the caller can compare it while workers go on
    // appending.
    std::string WorkerCalls()
    {
        std::lock_guard<std::mutex> lock(gWorkerCallsMutex);
        return gWorkerCalls;
    }
    bool WorkerCallsEndWith(const std::string& tail)
    {
        std::string calls = WorkerCalls();
        // The size test comes first because the subtraction is unsigned: with a log shorter than
        // the tail it would wrap to a huge position and compare would throw.
        return calls.size() >= tail.size() && calls.compare(calls.size() - tail.size(), tail.size(), tail) == 0;
    }

    // The entries are matched to the members of ProfilerHooks by position, so their order matters.
    // The first two hooks are left null, and the others turn each call into one line of the log.
    const ProfilerHooks kWorkerHooks = {
        nullptr,
        nullptr,
        [](const char* group, const char* thread) { RecordWorkerCall(std::string("thread ") + group + "/" + thread); },
        [] { RecordWorkerCall("cleanup"); },
        [](bool active) { RecordWorkerCall(active ? "active" : "inactive"); },
        [](ProfilerMode mode) { RecordWorkerCall("frame " + std::to_string(mode)); },
        [](int frameIndex) { RecordWorkerCall("endframe " + std::to_string(frameIndex)); }};

    struct WorkerProfilerFixture
    {
        // Members are initialised before this body runs, so the hooks are already in place when
        // the log is emptied. The test body builds its queue later, and its workers start with an
        // empty log.
        WorkerProfilerFixture() { gWorkerCalls.clear(); }
        ScopedHook<const ProfilerHooks*> workerHooks{gProfilerHooks, &kWorkerHooks};
    };
}

namespace JobQueueBatchTests
{
    void CountRun(void* userData)
    {
        static_cast<std::atomic<int>*>(userData)->fetch_add(1);
    }
}

namespace JobQueueIdleSpinTests
{
    // The limit a queue of the given workers takes when built on a thread
    // narrowed to the first processors of those it may use.
    unsigned SpinnerLimitOnProcessors(unsigned workers, int processors)
    {
        // Stays in place if the thread returns early. It equals none of the expected limits, so a
        // failed setup cannot pass for a result.
        unsigned limit = ~0u;
        // Done on a thread of its own because the narrowing applies to the calling thread, and the
        // test thread must keep its processors for the tests that follow.
        std::thread builder([&] {
            cpu_set_t allowed;
            CPU_ZERO(&allowed);
            if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
                return;
            cpu_set_t narrowed;
            CPU_ZERO(&narrowed);
            int taken = 0;
            // Takes processors from those already allowed, lowest number first. With 2, 3 and 5
            // allowed and two wanted, it picks 2 and 3.
            for (int cpu = 0; cpu < CPU_SETSIZE && taken < processors; ++cpu)
                if (CPU_ISSET(cpu, &allowed))
                {
                    CPU_SET(cpu, &narrowed);
                    ++taken;
                }
            if (taken < processors || sched_setaffinity(0, sizeof(narrowed), &narrowed) != 0)
                return;
            // Has to be built after the narrowing, since the limit is expected to follow from the
            // processors its creating thread may use.
            JobQueue queue(workers, -1, JobQueue::kJobQueueNoFlags, "Test", "Worker");
            limit = queue.GetIdleSpinnerLimit();
            queue.Shutdown(JobQueue::kShutdownImmediate);
        });
        // After the join the thread has ended, so limit can be read without an atomic.
        builder.join();
        return limit;
    }

    void BusyWaitNanoseconds(long nanoseconds)
    {
        // Spins on the clock because a sleep could not hit steps as fine as 40 nanoseconds. The
        // steady clock is not moved by changes to the system time.
        const auto until = std::chrono::steady_clock::now() + std::chrono::nanoseconds(nanoseconds);
        while (std::chrono::steady_clock::now() < until)
        {}
    }
}

SUITE(JobQueueTests)
{
    TEST_FIXTURE(JobQueueFixture, JobQueue_WaitForAllBeforeQuitModeWithOneJob_CheckJobExecuted)
    {
        counter = new unsigned int(0);
        queue = new JobQueue(1, -1, kPlayerQueueFlags, "TestGroup", "kJobQueueTypeName");
        queue->SetThreadPriority(1);
        queue->ScheduleJob(StubJob::MyJobFunc, counter, queue->GetEmptyGroupID(), JobQueue::kNormalQueuePriority);
        // Nothing waits for the job, so draining here is the only thing that guarantees its run.
        queue->Shutdown(JobQueue::kShutdownWaitForAllJobs);
        delete queue;
        queue = nullptr;
        // Read after the queue has been deleted, so that no job is left to change the counter.
        CHECK_EQUAL(1u, *counter);
        delete counter;
    }

    // Without workers only waits run work: each steals its own group and
    // moves one queued group onto the stack for the next wait.
    TEST(ZeroWorkers_WaitsCompleteEveryScheduledGroup)
    {
        JobQueue queue(0, -1, JobQueue::kJobQueueNoFlags, "Test", "Worker");
        const unsigned sizes[] = {1, 5, 64};
        std::atomic<int> counters[3] = {{0}, {0}, {0}};
        JobGroupID ids[3];
        for (int i = 0; i < 3; ++i)
            ids[i] = queue.ScheduleJobsForEach(CountForEachJob, &counters[i], sizes[i], nullptr, JobGroupID(),
                                               JobQueue::kNormalQueuePriority);
        // Scheduling alone runs nothing without workers, so all three groups must still be
        // pending.
        for (int i = 0; i < 3; ++i)
            CHECK(!queue.HasJobGroupCompleted(ids[i]));
        // Waiting in reverse order shows both paths. The first wait takes ids[2] straight from its
        // list, and Cleanup then moves ids[0] from the front of the queue to the stack. The second
        // takes ids[1] the same way, while the last finds ids[0] already running and gets its job
        // from the stack.
        for (int i = 2; i >= 0; --i)
        {
            queue.WaitForJobGroup(ids[i], false);
            CHECK(queue.HasJobGroupCompleted(ids[i]));
            CHECK_EQUAL(int(sizes[i]), counters[i].load());
        }
        // Each of the three waits ended in a Cleanup that dequeued one node, so neither the stack
        // nor the queue has anything left.
        CHECK(!queue.ExecuteOneJob());
    }

    // Once the work is done every worker ends up asleep on the semaphore.
    TEST(IdleWorkers_AllFallAsleepAfterTheWork)
    {
        JobQueue queue(4, -1, JobQueue::kJobQueueNoFlags, "Test", "Worker");
        std::atomic<int> counter{0};
        queue.WaitForJobGroup(queue.ScheduleJobsForEach(CountForEachJob, &counter, 64, nullptr, JobGroupID(),
                                                        JobQueue::kNormalQueuePriority),
                              false);
        CHECK_EQUAL(64, counter.load());
        // The wait above returns when the work is done, which may be well before the workers have
        // gone to sleep.
        testwait::Until([&] { return queue.GetSleepingWorkerCount() >= 4; });
        CHECK_EQUAL(4u, queue.GetSleepingWorkerCount());
        queue.Shutdown(JobQueue::kShutdownImmediate);
    }

    TEST(IdleSpinnerLimit_LeavesTheMainAndRenderThreadsAProcessorEach)
    {
        struct Case
        {
            unsigned workers;
            int processors;
            unsigned limit;
        };
        // The expected limit is the processors less two, held between zero and the number of
        // workers: 15 processors give 13 of 14 workers, 64 give all 4, and 2, 1 or 0 processors
        // give none.
        const Case cases[] = {{14, 15, 13}, {14, 2, 0}, {1, 2, 0}, {3, 4, 2},
                              {4, 64, 4},   {0, 16, 0}, {4, 1, 0}, {4, 0, 0}};
        for (const Case& c : cases)
            CHECK_EQUAL(c.limit, JobQueue::IdleSpinnerLimit(c.workers, c.processors));
    }

    // A process narrowed to two processors (taskset) keeps every idle worker
    // asleep, however many processors the machine has.
    TEST(QueueOnTheProcessorsItMayUse_TakesItsSpinnerLimitFromThem)
    {
        using namespace JobQueueIdleSpinTests;
        // Comes before the first guard, since one processor is there on any machine.
        CHECK_EQUAL(0u, SpinnerLimitOnProcessors(6, 1));
        NORVO_SKIP_TEST_UNLESS(systeminfo::GetAvailableProcessorCount() >= 2, "needs two processors");
        // Each wider check stands behind a guard for the processors it needs; with fewer, the
        // helper would return its starting value and the comparison would fail.
        CHECK_EQUAL(0u, SpinnerLimitOnProcessors(6, 2));
        NORVO_SKIP_TEST_UNLESS(systeminfo::GetAvailableProcessorCount() >= 4, "needs four processors");
        // Four processors less the two kept free leave 2, well below the six workers.
        CHECK_EQUAL(2u, SpinnerLimitOnProcessors(6, 4));
    }

    // A worker polls after its work only when its last wait for work was
    // short and most of its recent ones were.
    TEST(IdlePollRhythm_PollsOnlyWhileTheWorkComesInQuickSuccession)
    {
        struct Case
        {
            const char* name;
            std::vector<long> waits;
            long poll;
        };
        // All waits are in microseconds. The expected poll is either this longest one or zero,
        // nothing in between.
        const long longest = IdlePollRhythm::kLongestPollMicroseconds;
        const long far = 5000;
        const std::vector<long> eightShort(8, 100);
        // Takes the first list by value, so it can be extended and returned without changing
        // eightShort, which several cases share.
        auto then = [](std::vector<long> first, const std::vector<long>& more) {
            first.insert(first.end(), more.begin(), more.end());
            return first;
        };
        // The results fit a window of the last eight waits of which six must be short, the latest
        // among them. Two long and six short ones poll, three long and five short do not. In the
        // case of the forgotten waits, ten of thirteen are short, but only five of the last eight,
        // so the answer is zero. A wait counts as short below the longest poll, not at it.
        const Case cases[] = {
            {"no wait yet", {}, 0},
            {"eight short", eightShort, longest},
            {"six short", std::vector<long>(6, 100), longest},
            {"five short", std::vector<long>(5, 100), 0},
            {"two long, six short", then({far, far}, std::vector<long>(6, 100)), longest},
            {"three long, five short", then({far, far, far}, std::vector<long>(5, 100)), 0},
            {"older waits forgotten", then(then(std::vector<long>(5, 100), {far, far, far}), std::vector<long>(5, 100)),
             0},
            {"last one long", then(std::vector<long>(7, 100), {far}), 0},
            {"one long among short", then(then(eightShort, {far}), {100}), longest},
            {"no wait at all", then(eightShort, {0}), longest},
            {"just short", then(eightShort, {longest - 1}), longest},
            {"the longest poll", then(eightShort, {longest}), 0},
        };
        for (const Case& c : cases)
        {
            // A fresh rhythm for each case, as the waits of one would otherwise count in the next.
            IdlePollRhythm rhythm;
            for (long wait : c.waits)
                rhythm.RecordWait(wait);
            // Compared first and reported as strings, so that a failure prints the name of the
            // case beside both values.
            if (rhythm.PollMicroseconds() != c.poll)
                CHECK_EQUAL(std::string(c.name) + " " + std::to_string(c.poll),
                            std::string(c.name) + " " + std::to_string(rhythm.PollMicroseconds()));
        }
    }

    // Work that comes milliseconds after the work before, as a game's frames
    // do, leaves the worker asleep at once once it is done: it never polls.
    TEST(WorkLongAfterTheWorkBefore_LeavesTheWorkerAsleepWithoutPolling)
    {
        JobQueue queue(1, -1, JobQueue::kJobQueueNoFlags, "Test", "Worker");
        // With a limit of zero no worker may poll at all, and the test would pass without showing
        // anything.
        NORVO_SKIP_TEST_UNLESS(queue.GetIdleSpinnerLimit() > 0, "needs three processors");
        std::atomic<int> counter{0};
        int polled = 0;
        for (int round = 1; round <= 20; ++round)
        {
            // The ID is dropped on purpose. Waiting for it could run the job on this thread and
            // leave the worker without the work whose rhythm is tested.
            queue.ScheduleJobsForEach(CountForEachJob, &counter, 1, nullptr, JobGroupID(),
                                      JobQueue::kNormalQueuePriority);
            CHECK(SpinUntil([&] { return counter.load() == round; }));
            CHECK(SpinUntil([&] {
                // The predicate does the sampling: on each try it notes whether a worker is
                // polling, until the worker is seen asleep.
                polled += queue.GetPollingWorkerCount() != 0;
                return queue.GetSleepingWorkerCount() == 1;
            }));
            // Makes the worker's next wait for work a long one, to which the rhythm should answer
            // with no poll.
            Thread::Sleep(0.002);
        }
        CHECK_EQUAL(0, polled);
        queue.Shutdown(JobQueue::kShutdownImmediate);
    }

    // Work that arrives while workers poll, as their poll ends, or once they
    // sleep is taken by the workers alone: the scheduling thread never helps.
    TEST(WorkScheduledAroundTheEndOfAPoll_RunsWithoutTheSchedulerHelping)
    {
        using namespace JobQueueIdleSpinTests;
        JobQueue queue(3, -1, JobQueue::kJobQueueNoFlags, "Test", "Worker");
        const JobQueue::JobQueuePriority priorities[] = {JobQueue::kNormalQueuePriority, JobQueue::kHighQueuePriority};
        std::atomic<int> counter{0};
        int expected = 0;
        // Ends the sweep at the first loss, since each further round could cost another full
        // SpinUntil.
        int lost = 0;
        // The gaps sweep past the longest poll, in steps of a few instructions
        // where it ends.
        const long pollEnd = IdlePollRhythm::kLongestPollMicroseconds * 1000;
        int round = 0;
        for (long gap = 0; gap < pollEnd + 200000 && lost == 0; ++round)
        {
            // Groups of one to four jobs for three workers, so the fourth size asks for more than
            // there are.
            const unsigned jobs = 1 + unsigned(round % 4);
            expected += int(jobs);
            // Rounds alternate between the queue and the stack. Together with the sizes, groups of
            // one and three jobs take the normal queue, those of two and four the stack.
            queue.ScheduleJobsForEach(CountForEachJob, &counter, jobs, nullptr, JobGroupID(), priorities[round % 2]);
            // A wake-up that got lost leaves the count short until SpinUntil gives up. Watching
            // the counter keeps this thread from running jobs, as a wait on the group would.
            if (!SpinUntil([&] { return counter.load() == expected; }))
                ++lost;
            BusyWaitNanoseconds(gap);
            // Within 20 microseconds of the poll's end the gap grows by 40 nanoseconds, about a
            // thousand rounds; elsewhere 5 microseconds a step keep the sweep short.
            gap += gap > pollEnd - 20000 && gap < pollEnd + 20000 ? 40 : 5000;
        }
        CHECK_EQUAL(0, lost);
        CHECK_EQUAL(expected, counter.load());
        queue.Shutdown(JobQueue::kShutdownImmediate);
    }

    // Jobs that each hold their worker until every one of them runs: they
    // finish only when the wake-ups reach every sleeping worker.
    struct RendezvousRecord
    {
        // expected is set before scheduling and then only read, so it needs no atomic; the
        // counters are raised by several workers at once.
        std::atomic<int> arrived{0};
        std::atomic<int> finished{0};
        std::atomic<int> timedOut{0};
        int expected = 0;
    };

    void RendezvousJob(void* userData, unsigned)
    {
        RendezvousRecord& record = *static_cast<RendezvousRecord*>(userData);
        record.arrived.fetch_add(1);
        // Holds the worker until the others arrive. With six jobs and five awake workers the sixth
        // job would not start, and all five would time out.
        if (!SpinUntil([&record] { return record.arrived.load() >= record.expected; }))
            record.timedOut.fetch_add(1);
        // Counted after a timeout too, so the test can tell a late meeting from jobs that did not
        // run.
        record.finished.fetch_add(1);
    }

    TEST(SleepingWorkers_AllWakeForAGroupAsWideAsTheQueue)
    {
        const unsigned kWorkers = 6;
        JobQueue queue(kWorkers, -1, JobQueue::kJobQueueNoFlags, "Test", "Worker");
        const JobQueue::JobQueuePriority priorities[] = {JobQueue::kNormalQueuePriority, JobQueue::kHighQueuePriority};
        for (int round = 0; round < 6; ++round)
        {
            // Each round must start with all workers asleep, or one still awake could hide a
            // missing wake-up. REQUIRE ends the test if that state is not reached.
            REQUIRE CHECK(SpinUntil([&queue] { return queue.GetSleepingWorkerCount() == kWorkers; }));
            RendezvousRecord record;
            record.expected = int(kWorkers);
            // The scheduling thread never joins in: only the workers can meet.
            const JobGroupID id = queue.ScheduleJobsForEach(RendezvousJob, &record, kWorkers, nullptr, JobGroupID(),
                                                            priorities[round % 2]);
            CHECK(SpinUntil([&record] { return record.finished.load() == int(kWorkers); }));
            CHECK_EQUAL(0, record.timedOut.load());
            // The last job counts itself finished before Exec closes the group. This wait covers
            // that gap, so the group is done before the record goes out of scope.
            queue.WaitForJobGroup(id, false);
        }
        queue.Shutdown(JobQueue::kShutdownImmediate);
    }

    TEST(EmptyGroups_GiveTheNullIDWhichReadsCompleted)
    {
        JobQueue queue(0, -1, JobQueue::kJobQueueNoFlags, "Test", "Worker");
        const JobQueue::JobQueuePriority priorities[] = {JobQueue::kNormalQueuePriority, JobQueue::kHighQueuePriority,
                                                         JobQueue::kMainThreadQueuePriority};
        for (JobQueue::JobQueuePriority priority : priorities)
        {
            // ScheduleGroup finds no first job, recycles the group and returns the null ID before
            // it looks at the priority, so the three priorities must behave alike.
            JobGroupID id = queue.ScheduleGroup(queue.CreateGroup(0, JobGroupID()), priority);
            CHECK(id.IsNull());
            CHECK(queue.HasJobGroupCompleted(id));
            // Returns at once for the null ID; a wait that looked for a group behind it would have
            // none to read.
            queue.WaitForJobGroup(id, true);
            // The null userData is harmless here because no job exists that could use it.
            CHECK(queue.ScheduleJobsForEach(CountForEachJob, nullptr, 0, nullptr, JobGroupID(), priority).IsNull());
        }
        CHECK(queue.HasJobGroupCompleted(queue.GetEmptyGroupID()));
        // Neither the stack nor either queue may have received a node for an empty group.
        CHECK(!queue.ExecuteOneJob());
        CHECK(!queue.ExecuteOneJobOnMainThread());
    }

    // Indices 0-4 once each with bit 31 clear; the completion once, after
    // them all and before the dependent group starts.
    TEST(ParallelFor_CompletionRunsOnceAfterAllJobsAndBeforeDependents)
    {
        struct Case
        {
            unsigned workers;
            JobQueue::JobQueuePriority dependentPriority;
        };
        // Without workers the wait runs everything itself; with one or four it competes with them.
        // The dependent's priority decides whether it goes through the queue or attaches to the
        // first group while being scheduled.
        const Case cases[] = {{0, JobQueue::kNormalQueuePriority}, {0, JobQueue::kHighQueuePriority},
                              {1, JobQueue::kNormalQueuePriority}, {1, JobQueue::kHighQueuePriority},
                              {4, JobQueue::kNormalQueuePriority}, {4, JobQueue::kHighQueuePriority}};
        for (const Case& c : cases)
        {
            JobQueue queue(c.workers, -1, JobQueue::kJobQueueNoFlags, "Test", "Worker");
            ForEachRecord record;
            JobGroupID forEach = queue.ScheduleJobsForEach(LogIndexJob, &record, 5, LogCompletion, JobGroupID(),
                                                           JobQueue::kNormalQueuePriority);
            JobGroupID dependent = queue.ScheduleJob(LogDependent, &record, forEach, c.dependentPriority);
            // Waits for the dependent alone. The check below then shows that the parallel-for had
            // to complete before it.
            queue.WaitForJobGroup(dependent, false);
            CHECK(queue.HasJobGroupCompleted(forEach));

            // Read without the lock: the dependent is the last to write, and its group has
            // completed.
            const std::vector<std::string>& events = record.log.events;
            // Five indices, one completion and one dependent.
            CHECK_EQUAL(7u, events.size());
            CHECK_EQUAL(0, record.badIndices.load());
            for (int i = 0; i < 5; ++i)
                CHECK_EQUAL(1, record.log.Count("index " + std::to_string(i)));
            // The indices may come in any order but fill positions 0 to 4, so the completion has
            // to be at 5 and the dependent at 6.
            CHECK_EQUAL(5, record.log.IndexOf("completion"));
            CHECK_EQUAL(6, record.log.IndexOf("dependent"));
            CHECK_EQUAL(1, record.log.Count("completion"));
        }
    }

    // Scheduling B at high priority takes the jobs of A, still pending in the
    // normal queue: they are on the stack at once, and B follows A's
    // completion there.
    TEST(HighPriorityGroupOnPendingGroup_StartsTheDependencyFirst)
    {
        JobQueue queue(0, -1, JobQueue::kJobQueueNoFlags, "Test", "Worker");
        ForEachRecord record;
        JobGroupID a = queue.ScheduleJobsForEach(LogIndexJob, &record, 2, LogCompletion, JobGroupID(),
                                                 JobQueue::kNormalQueuePriority);
        // ScheduleDependencies sees that A has not started, takes its two jobs, hangs B's job on
        // A's list and pushes A's jobs. B's job reaches the stack when A's list is closed.
        JobGroupID b = queue.ScheduleJob(LogDependent, &record, a, JobQueue::kHighQueuePriority);
        // Runs from the stack alone, so a job of A left in the normal queue would not run here and
        // the checks below would fail.
        while (queue.ExecuteJobFromHighPriorityStack())
        {
        }
        CHECK(queue.HasJobGroupCompleted(a));
        CHECK(queue.HasJobGroupCompleted(b));
        // Two indices, A's completion and B's job.
        CHECK_EQUAL(4u, record.log.events.size());
        CHECK_EQUAL(2, record.log.IndexOf("completion"));
        CHECK_EQUAL(3, record.log.IndexOf("dependent"));
        // A's node is still queued; dequeuing it only drops the reference.
        CHECK(queue.ExecuteJobFromQueue());
        CHECK(!queue.ExecuteOneJob());
        CHECK_EQUAL(4u, record.log.events.size());
    }

    // The same with workers racing for A.
    TEST(HighPriorityGroupOnUnstartedGroup_WaitsForItsCompletion)
    {
        JobQueue queue(4, -1, JobQueue::kJobQueueNoFlags, "Test", "Worker");
        for (int round = 0; round < 20; ++round)
        {
            ForEachRecord record;
            JobGroupID a = queue.ScheduleJobsForEach(LogIndexJob, &record, 2, LogCompletion, JobGroupID(),
                                                     JobQueue::kNormalQueuePriority);
            JobGroupID b = queue.ScheduleJob(LogDependent, &record, a, JobQueue::kHighQueuePriority);
            // By the time B is scheduled, A may be pending, running or completed. B then takes A's
            // jobs along, joins its list or goes straight to the stack; the order in the log must
            // be the same in all three cases.
            queue.WaitForJobGroup(b, false);
            CHECK(queue.HasJobGroupCompleted(a));
            CHECK_EQUAL(4u, record.log.events.size());
            CHECK_EQUAL(2, record.log.IndexOf("completion"));
            CHECK_EQUAL(3, record.log.IndexOf("dependent"));
        }
    }

    TEST(ReusedGroup_OldIDStaysCompleted)
    {
        JobQueue queue(0, -1, JobQueue::kJobQueueNoFlags, "Test", "Worker");
        std::atomic<int> counter{0};
        JobGroupID old = queue.ScheduleJob(CountJob, &counter, JobGroupID(), JobQueue::kNormalQueuePriority);
        // Runs the job on this thread, and the Cleanup at its end dequeues the node and drops the
        // last reference, so the group goes back to the pool.
        queue.WaitForJobGroup(old, false);
        CHECK_EQUAL(1, counter.load());

        // The pools are shared, so another queue may take the group first.
        std::vector<JobGroupID> later;
        // Schedules until the pool hands the same group out again, 64 times at most. The groups
        // stay pending, since no worker exists to run them.
        for (int i = 0; i < 64 && (later.empty() || later.back().group != old.group); ++i)
            later.push_back(queue.ScheduleJob(CountJob, &counter, JobGroupID(), JobQueue::kNormalQueuePriority));
        CHECK(later.back().group == old.group);
        // The tag keeps rising across uses. If the old version was 2, the list now stands at tag 2
        // and the new version is 4, so the old ID matches neither of its own tags 0 and 1 and
        // reads completed.
        CHECK(later.back().version != old.version);
        CHECK(!queue.HasJobGroupCompleted(later.back()));
        CHECK(queue.HasJobGroupCompleted(old));

        // A wait on the old ID must not run the job now in that group. Its Cleanup may move a
        // queued group to the stack, but runs nothing, so the counter stays at 1.
        queue.WaitForJobGroup(old, false);
        CHECK_EQUAL(1, counter.load());
        for (JobGroupID id : later)
            queue.WaitForJobGroup(id, false);
        // The first job and each later one ran exactly once.
        CHECK_EQUAL(1 + int(later.size()), counter.load());
        CHECK(queue.HasJobGroupCompleted(old));
    }

    TEST(MainThreadGroups_RunOnlyOnTheMainThread)
    {
        struct Case
        {
            const char* way;
            void (*run)(JobQueue&, MainThreadRecord&);
        };
        // Each way either runs the job on the main thread or tempts a worker to run it; the name
        // is for the failure message.
        const Case cases[] = {{"ExecuteOneJobOnMainThread", RunThroughExecuteOneJobOnMainThread},
                              {"waiting for the group", RunByWaitingForTheGroup},
                              {"waiting for another group", RunWhileWaitingForAnotherGroup},
                              {"shutdown", RunDuringShutdown},
                              {"a worker waiting for it", NotRunByAWaitingWorker},
                              {"a dependent group", NotRunByADependentGroup}};
        for (const Case& c : cases)
        {
            // Two workers leave one free to take the job wrongly while the other is held by a
            // waiting job.
            JobQueue queue(2, -1, JobQueue::kJobQueueNoFlags, "Test", "Worker");
            MainThreadRecord record;
            c.run(queue, record);
            CHECK_EQUAL(1, record.runs.load());
            CHECK_EQUAL(0, record.runsOffMainThread.load());
            CHECK(queue.HasJobGroupCompleted(record.mainJob));
            // Fails a second time on purpose, because the checks above do not say which way was
            // being tried.
            if (record.runs.load() != 1 || record.runsOffMainThread.load() != 0)
                CHECK_EQUAL("main-thread job run once on the main thread", c.way);
        }
    }

    // Drain runs everything queued, also without workers; stop at once lets
    // the running job finish and drops the rest, whose IDs still complete.
    TEST(Shutdown_DrainsOrStopsAfterTheCurrentJobs)
    {
        struct Case
        {
            unsigned workers;
            JobQueue::ShutdownMode mode;
            int expectedRuns;
        };
        // Draining runs the four counting jobs and, where there are workers, the blocking one: 5
        // or 4. Stopping at once leaves the blocking job alone, 1, or nothing without workers.
        // Four workers are not tried in that mode, as the free ones could have run any number of
        // jobs before the shutdown.
        const Case cases[] = {{1, JobQueue::kShutdownWaitForAllJobs, 5},
                              {4, JobQueue::kShutdownWaitForAllJobs, 5},
                              {0, JobQueue::kShutdownWaitForAllJobs, 4},
                              {1, JobQueue::kShutdownImmediate, 1},
                              {0, JobQueue::kShutdownImmediate, 0}};
        for (const Case& c : cases)
        {
            JobQueue queue(c.workers, -1, JobQueue::kJobQueueNoFlags, "Test", "Worker");
            ShutdownRecord record;
            record.queue = &queue;
            std::vector<JobGroupID> ids;
            if (c.workers > 0)
            {
                ids.push_back(queue.ScheduleJob(BlockUntilShutdown, &record, JobGroupID(), JobQueue::kNormalQueuePriority));
                CHECK(SpinUntil([&] { return record.started.load(); }));
            }
            for (int i = 0; i < 4; ++i)
            {
                // The counting jobs form a chain that does not depend on the blocking job, so free
                // workers may run them before the shutdown.
                JobGroupID previous = i > 0 ? ids.back() : JobGroupID();
                ids.push_back(queue.ScheduleJob(CountShutdownRun, &record, previous, JobQueue::kNormalQueuePriority));
            }
            // Only the blocked worker could have run anything yet.
            if (c.workers == 1)
                CHECK_EQUAL(0, record.runs.load());

            queue.Shutdown(c.mode);
            CHECK_EQUAL(c.expectedRuns, record.runs.load());
            // Dropped jobs still pass through Exec, which skips their functions while discarding
            // but closes their groups, so waiters on these IDs are released.
            for (JobGroupID id : ids)
                CHECK(queue.HasJobGroupCompleted(id));
            // A second shutdown, in draining mode, must not bring dropped jobs back or run any job
            // again.
            queue.Shutdown(JobQueue::kShutdownWaitForAllJobs);
            CHECK_EQUAL(c.expectedRuns, record.runs.load());
        }
    }

    TEST(ConcurrentSchedulersAndWaiters_RunEveryJobOnceInDependencyOrder)
    {
        JobQueue queue(4, -1, JobQueue::kJobQueueNoFlags, "Test", "Worker");
        ChainDriver drivers[4];
        Thread threads[3];
        for (int i = 0; i < 4; ++i)
        {
            drivers[i].queue = &queue;
            // Different seeds give the drivers different series of priorities.
            drivers[i].seed = 17u + unsigned(i);
        }
        for (int i = 0; i < 3; ++i)
            threads[i].Run(DriveChains, &drivers[i + 1]);
        // The test thread is the fourth driver, so the main thread schedules and waits alongside
        // the others.
        DriveChains(&drivers[0]);
        // The records are read only after every driver has returned, and each has waited for its
        // own chains by then.
        for (Thread& thread : threads)
            thread.WaitForExit(false);
        for (const ChainDriver& driver : drivers)
        {
            // 4800 items and 600 completions for each driver: a lost job makes the count too low,
            // a repeated one too high.
            CHECK_EQUAL(kChainRounds * kChainLength * 8, driver.record.items.load());
            CHECK_EQUAL(kChainRounds * kChainLength, driver.record.completions.load());
            CHECK_EQUAL(0, driver.record.outOfOrder.load());
        }
    }

    // Every queue draws on the same pools: shutting one down must leave them
    // to the queues still running.
    TEST(ShuttingDownASecondQueue_LeavesTheSharedPoolsToTheRunningOne)
    {
        JobQueue busy(2, -1, JobQueue::kJobQueueNoFlags, "Busy", "Busy Worker");
        BusyQueueDriver driver;
        driver.queue = &busy;
        Thread driverThread;
        // Keeps allocating and recycling groups and jobs during the whole loop, so damage to the
        // shared pools would show up in its counts.
        driverThread.Run(DriveBusyQueue, &driver);

        std::atomic<int> secondJobs{0};
        for (int round = 0; round < 20; ++round)
        {
            JobQueue* second = new JobQueue(2, -1, kPlayerQueueFlags, "Second", "Second Worker");
            JobGroupID id = second->ScheduleJobsForEach(CountForEachJob, &secondJobs, 32, nullptr, JobGroupID(),
                                                        JobQueue::kNormalQueuePriority);
            second->WaitForJobGroup(id, false);
            // The work is finished by now, so both modes are tried without jobs being dropped, and
            // the sum of 32 a round stays exact.
            second->Shutdown(round % 2 ? JobQueue::kShutdownImmediate : JobQueue::kShutdownWaitForAllJobs);
            delete second;
            // Its group and jobs went back to the pools, which stay.
            CHECK(busy.HasJobGroupCompleted(id));
            CHECK(!JobQueue::g_JobPool.IsEmpty());
        }
        // Asks for progress of the busy queue, so that the test also covers more than a few of its
        // rounds.
        CHECK(SpinUntil([&] { return driver.rounds.load() > 20; }));
        driver.stop = true;
        driverThread.WaitForExit(false);

        CHECK_EQUAL(20 * 32, secondJobs.load());
        // Exact because the driver waits for each group before counting its round, and it has
        // exited.
        CHECK_EQUAL(16 * driver.rounds.load(), driver.jobs.load());
    }

    TEST_FIXTURE(WorkerProfilerFixture, EndProfilerFrame_EachWorkerClosesItsFrameWithTheIndex)
    {
        JobQueue queue(1, -1, kPlayerQueueFlags, "Group", "Worker");
        // The worker has to have registered itself first, or its entry could mix with those of the
        // frames.
        CHECK(SpinUntil([] { return WorkerCallsEndWith("thread Group/Worker;"); }));

        queue.EndProfilerFrame(7);
        // A sleeping worker does not look at the new frame by itself, so it has to be woken.
        queue.Wake(1);
        // The first call has no open frame to close, so the worker just opens one and the 7 does
        // not show up in the log. Waiting here also keeps the two calls apart.
        CHECK(SpinUntil([] { return WorkerCallsEndWith("frame 2;active;"); }));
        queue.EndProfilerFrame(8);
        queue.Wake(1);
        // Now a frame is open: the worker closes it with the new index and opens the next.
        CHECK(SpinUntil([] { return WorkerCallsEndWith("endframe 8;frame 2;active;"); }));

        queue.Shutdown(JobQueue::kShutdownWaitForAllJobs);
        // The whole history in order. At shutdown the worker turns inactive, closes the open frame
        // with index 0 and cleans up last.
        CHECK_EQUAL("thread Group/Worker;frame 2;active;endframe 8;frame 2;active;inactive;endframe 0;cleanup;", WorkerCalls());
    }

    TEST_FIXTURE(WorkerProfilerFixture, WorkersWithoutTheProfilerFlag_MakeNoProfilerCalls)
    {
        JobQueue queue(2, -1, JobQueue::kJobQueueNoFlags, "Group", "Worker");
        // The same calls that make a flagged worker report its frames.
        queue.EndProfilerFrame(3);
        queue.Wake(2);
        std::atomic<int> counter{0};
        queue.WaitForJobGroup(queue.ScheduleJob(CountJob, &counter, JobGroupID(), JobQueue::kNormalQueuePriority), false);
        // Shut down before the log is read, so that calls made by workers on their way out would
        // be caught as well.
        queue.Shutdown(JobQueue::kShutdownWaitForAllJobs);
        CHECK_EQUAL("", WorkerCalls());
    }

    // A chain of batch groups counted, then queued for the main thread: no
    // worker queue sees it, the main thread's steps run each group once.
    TEST(MainEnqueueAll_QueuesTheWholeCountedChainForTheMainThread)
    {
        using namespace JobQueueBatchTests;
        JobQueue queue(0, -1, JobQueue::kJobQueueNoFlags, "Test", "Worker");
        for (int length : {1, 2, 5})
        {
            std::atomic<int> runs{0};
            JobGroup* first = nullptr;
            JobGroup* last = nullptr;
            std::vector<JobGroupID> ids;
            for (int i = 0; i < length; ++i)
            {
                // Passing the previous group links the nodes; the first call passes null and
                // starts a new chain.
                last = queue.CreateJobBatch(CountRun, &runs, JobGroupID(), last);
                first = first != nullptr ? first : last;
                // Taken before the chain is enqueued, while the group is still pending and its tag
                // gives the right version.
                ids.push_back(queue.GetJobGroupID(last));
            }
            // Counted first, since the links between the nodes belong to the queue after
            // MainEnqueueAll.
            CHECK_EQUAL(unsigned(length), JobQueue::CountGroups(first, last));
            queue.MainEnqueueAll(first, last);
            // The normal queue must be empty, or a worker could have run a group meant for the
            // main thread.
            CHECK(!queue.ExecuteJobFromQueue());
            CHECK_EQUAL(0, runs.load());
            int steps = 0;
            // One step takes one group. The bound ends the loop should the steps keep reporting
            // work, and the count of runs then decides.
            while (queue.ExecuteOneJobOnMainThread() && steps < 2 * length)
                ++steps;
            CHECK_EQUAL(length, runs.load());
            for (JobGroupID id : ids)
                CHECK(queue.HasJobGroupCompleted(id));
        }
    }
}
