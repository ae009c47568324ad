/*
 * Checks the job API end to end against a real global queue, mostly with 0, 1 and 4 workers, so
 * that the same expectations hold when the test thread does all the work and when workers compete
 * for it. Jobs write what they observed into atomic fields of a record on the test's stack, and
 * the test reads them after syncing a fence or polling. Because jobs point into those records,
 * each test has to finish its work before the record leaves scope. Tests with main-thread jobs
 * rely on running on the main thread themselves.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Jobs/Internal/JobQueue.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobSet.h"
#include "Runtime/Jobs/JobSystemForTests.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Threads/CurrentThread.h"
#include <atomic>
#include <sched.h>
#include <thread>

namespace
{
    // Drives the global queue from this thread too, so that handed-over work
    // finishes whatever the worker count; gives up after a long while so that
    // a fault fails instead of hanging.
    template<class Predicate>
    bool RunJobsUntil(Predicate done)
    {
        // The limit counts rounds, not time. A round either runs one piece of work or yields, so
        // with 0 workers this loop is what makes progress, and with more it also lets them run.
        for (long i = 0; i < 20000000; ++i)
        {
            if (done())
                return true;
            if (!ExecuteOneJobQueueJob())
                sched_yield();
        }
        // One last look, since the job run in the final round may have met the condition.
        return done();
    }

    // Leaves the global queue with nothing queued for the next test.
    void DrainGlobalQueue()
    {
        // Stops when nothing is ready to take. A job that a worker is still running is not waited
        // for, so tests sync or poll their own fences as well.
        while (ExecuteOneJobQueueJob())
        {
        }
    }

    // Runs the body with global queues of 0, 1 and 4 workers.
    template<class Body>
    void WithGlobalWorkerCounts(Body body)
    {
        // With 0 workers nothing runs until the test thread waits or takes a job itself; 1 and 4
        // add real concurrency.
        const int counts[] = {0, 1, 4};
        for (int workers : counts)
        {
            JobSystemForTests jobSystem(workers);
            body();
        }
    }

    void Count(void* userData) { static_cast<std::atomic<int>*>(userData)->fetch_add(1); }
    void CountTwice(void* userData) { static_cast<std::atomic<int>*>(userData)->fetch_add(2); }
    void CountForEach(void* userData, unsigned) { static_cast<std::atomic<int>*>(userData)->fetch_add(1); }

    // Records the order of two jobs: the fast one notes whether the slow one had finished by the
    // time it ran.
    struct SlowThenFast
    {
        std::atomic<bool> slowDone{false};
        std::atomic<bool> fastSawSlowDone{false};
        std::atomic<bool> fastRan{false};
    };

    void SlowJob(void* userData)
    {
        // The yields hold the job open long enough that a fast job started too early would very
        // likely see slowDone still false.
        for (int i = 0; i < 2000; ++i)
            sched_yield();
        static_cast<SlowThenFast*>(userData)->slowDone = true;
    }

    void FastJob(void* userData)
    {
        SlowThenFast* record = static_cast<SlowThenFast*>(userData);
        // Stored before fastRan, so whoever sees fastRan true can rely on this value being set.
        record->fastSawSlowDone = record->slowDone.load();
        record->fastRan = true;
    }

    bool SameWork(const JobFence& a, const JobFence& b) { return a.group == b.group && a.version == b.version; }

    // The counters start at -1 so that a callback that never ran can be told apart from one that
    // ran and saw 0 items.
    struct ForEachThenDependent
    {
        std::atomic<int> items{0};
        std::atomic<int> itemsSeenByCompletion{-1};
        std::atomic<int> itemsSeenByDependent{-1};
    };

    void CountItem(void* userData, unsigned) { static_cast<ForEachThenDependent*>(userData)->items.fetch_add(1); }
    void RecordCompletion(void* userData)
    {
        ForEachThenDependent* record = static_cast<ForEachThenDependent*>(userData);
        record->itemsSeenByCompletion = record->items.load();
    }
    void RecordDependent(void* userData)
    {
        ForEachThenDependent* record = static_cast<ForEachThenDependent*>(userData);
        record->itemsSeenByDependent = record->items.load();
    }

    // The value is a plain float on purpose of the checks around it: one main-thread job writes
    // it, and the test reads it after that job is done.
    struct MainThreadWork
    {
        float value = 0.0F;
        std::atomic<bool> ranOnAnotherThread{false};
        JobFence fence;
        std::atomic<bool> waiterStarted{false};
    };

    void AddTenOnTheMainThread(void* userData)
    {
        MainThreadWork* work = static_cast<MainThreadWork*>(userData);
        if (!CurrentThread::IsMainThread())
            work->ranOnAnotherThread = true;
        work->value += 10.0F;
    }

    // A worker job waiting for a main-thread job: only the main thread may run it.
    void WaitForTheMainThreadJob(void* userData)
    {
        MainThreadWork* work = static_cast<MainThreadWork*>(userData);
        work->waiterStarted = true;
        // Runs on a worker, which may not take the main-thread job itself, so it stays in this
        // wait until the main thread has run that job.
        SyncFence(work->fence);
    }
}

SUITE(JobsTests)
{
    // The previous work completes before the new group exists.
    TEST(SchedulingIntoABusyFence_WaitsForItsWorkFirst)
    {
        WithGlobalWorkerCounts([] {
            const JobPriority priorities[] = {kNormalJobPriority, kHighJobPriority, kMainThreadJobPriority};
            for (JobPriority priority : priorities)
            {
                SlowThenFast record;
                JobFence fence;
                ScheduleJobInternal(fence, SlowJob, &record, priority);
                // This call has to block until SlowJob is done, which is why slowDone can be
                // checked right after it, before any explicit wait. With main-thread priority the
                // wait itself runs the job on this thread.
                ScheduleJobInternal(fence, FastJob, &record, priority);
                CHECK(record.slowDone.load());
                CompleteFenceInternal(fence);
                CHECK(record.fastRan.load());
                CHECK(record.fastSawSlowDone.load());
                CHECK(fence.IsNull());
            }
        });
    }

    TEST(ClearedFence_IsDone)
    {
        JobSystemForTests jobSystem;
        JobFence fence;
        CHECK(IsFenceDone(fence));
        // Waiting on a fence that never named any work must return at once and leave it empty.
        CompleteFenceInternal(fence);
        CHECK(fence.IsNull());

        std::atomic<int> counter{0};
        ScheduleJobInternal(fence, Count, &counter);
        // The copy still names the group after the original is cleared. It shows that clearing
        // only forgets the work, and it gives the test a way to wait before the counter leaves
        // scope.
        JobFence copy = fence;
        ClearFenceWithoutSync(fence);
        CHECK(IsFenceDone(fence));
        SyncFence(copy);
        CHECK_EQUAL(1, counter.load());
        CHECK(IsFenceDone(copy));
    }

    TEST(ForEachThroughFences_RunsEveryIndexThenTheCompletionThenTheDependent)
    {
        WithGlobalWorkerCounts([] {
            // The last value is the bit that is masked off before scheduling, so it has to behave
            // like normal priority.
            const JobPriority priorities[] = {kNormalJobPriority, kHighJobPriority, JobPriority(2)};
            for (JobPriority priority : priorities)
            {
                ForEachThenDependent record;
                JobFence items;
                JobFence dependent;
                ScheduleJobForEachInternal(items, CountItem, &record, 40, RecordCompletion, priority);
                ScheduleJobDependsInternal(dependent, RecordDependent, &record, items, priority);
                // Only the dependent is waited for. The items fence must then read as done without
                // a wait of its own, because the dependent could not start before that group had
                // completed.
                SyncFence(dependent);
                CHECK(IsFenceDone(items));
                CHECK_EQUAL(40, record.items.load());
                CHECK_EQUAL(40, record.itemsSeenByCompletion.load());
                CHECK_EQUAL(40, record.itemsSeenByDependent.load());
            }
        });
    }

    TEST(ForEachWithoutJobs_SchedulesNothing)
    {
        JobSystemForTests jobSystem;
        ForEachThenDependent record;
        JobFence fence;
        ScheduleJobForEachInternal(fence, CountItem, &record, 0, RecordCompletion);
        CHECK(fence.IsNull());
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, "Cannot schedule a negative number of jobs (-3)");
            ScheduleJobForEachInternal(fence, CountItem, &record, -3, RecordCompletion);
        }
        CHECK(fence.IsNull());
        // Runs anything that was queued by mistake, so that the zero item count and the untouched
        // -1 below really show that neither items nor completion were scheduled.
        DrainGlobalQueue();
        CHECK_EQUAL(0, record.items.load());
        CHECK_EQUAL(-1, record.itemsSeenByCompletion.load());
    }

    TEST(DifferentJobs_RunOnceEachAndNoJobsLeaveTheFence)
    {
        WithGlobalWorkerCounts([] {
            std::atomic<int> first{0};
            std::atomic<int> second{0};
            const Job jobs[] = {{Count, &first}, {CountTwice, &second}, {Count, &second}};
            JobFence before;
            ScheduleJobInternal(before, Count, &first);
            JobFence fence;
            ScheduleDifferentJobsConcurrentDepends(fence, jobs, 3, before);
            SyncFence(fence);
            // The job in before and the first array entry add 1 each, giving 2. The second counter
            // gets 2 from CountTwice and 1 from Count, giving 3.
            CHECK_EQUAL(2, first.load());
            CHECK_EQUAL(3, second.load());
            CHECK(IsFenceDone(before));

            ScheduleJobInternal(fence, Count, &first);
            const JobFence scheduled = fence;
            // A count of 0 must return before the sync; otherwise the fence would be emptied and
            // no longer match the saved copy.
            ScheduleDifferentJobsConcurrent(fence, jobs, 0);
            CHECK(SameWork(scheduled, fence));
            SyncFence(fence);
            CHECK_EQUAL(3, first.load());
        });
    }

    TEST(JobSet_CompletesAfterEveryMember)
    {
        WithGlobalWorkerCounts([] {
            std::atomic<int> counter{0};
            JobFence set;
            BeginJobSet(set, 3);
            // No member has been added yet, but an open set must not pass for finished work.
            CHECK(!IsFenceDone(set));
            const int sizes[] = {4, 8, 16};
            for (int size : sizes)
                ScheduleJobForEachJobSetInternal(set, CountForEach, &counter, size, JobFence(), nullptr);
            EndJobSet(set);
            CHECK(!IsOpenJobSet(set));
            SyncFence(set);
            // The three groups add 4 + 8 + 16 = 28, and one wait on the set has to cover them all.
            CHECK_EQUAL(28, counter.load());
            CHECK(IsFenceDone(set));
        });
    }

    TEST(JobSet_PastItsCapacityAndWaitedForOpen_StillCoversTheWork)
    {
        JobSystemForTests jobSystem;
        std::atomic<int> counter{0};
        JobFence set;
        BeginJobSet(set, 1);
        ScheduleJobForEachJobSetInternal(set, CountForEach, &counter, 4, JobFence(), nullptr);
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, "The job set is full; waiting for the new jobs at once");
            ScheduleJobForEachJobSetInternal(set, CountForEach, &counter, 8, JobFence(), nullptr);
        }
        // The second group found the single slot taken and was waited for inside the call, so its
        // 8 items are certain here. The first group's 4 may still be pending, hence at least 8 and
        // not exactly 12.
        CHECK_EQUAL(true, counter.load() >= 8);
        // Declared in the test's own scope, so it is in force for the sync below, which ends the
        // open set, waits for the stored group and brings the count to 4 + 8 = 12.
        ExpectLogMessageTriggeredByTest(LogType_Error, "A job set was waited for before EndJobSet; ending it now");
        SyncFence(set);
        CHECK_EQUAL(12, counter.load());
        CHECK(set.IsNull());
    }

    TEST(BatchDispatcher_KicksWhenTheBatchIsFullOrOnDemand)
    {
        WithGlobalWorkerCounts([] {
            struct Case
            {
                int batchSize;
                int jobs;
                int queuedAfterLastJob;  // jobs handed over by the schedules alone
            };
            // With a batch size of 3, two jobs stay back, three go out together, and of four the
            // last one waits for the explicit kick. On demand, all five wait for it.
            const Case cases[] = {{3, 2, 0}, {3, 3, 3}, {3, 4, 3}, {JobBatchDispatcher::kKickOnDemand, 5, 0}};
            for (const Case& c : cases)
            {
                // Completed groups may still sit in the queue; they would read as
                // handed-over work.
                DrainGlobalQueue();
                std::atomic<int> counter{0};
                JobFence fences[8];
                JobBatchDispatcher dispatcher(kNormalJobPriority, c.batchSize);
                for (int i = 0; i < c.jobs; ++i)
                {
                    // Nothing is handed over before the batch is full.
                    if (i < 2 || c.batchSize == JobBatchDispatcher::kKickOnDemand)
                        CHECK(!ExecuteOneJobQueueJob());
                    dispatcher.ScheduleJobDependsInternal(fences[i], Count, &counter, JobFence());
                }
                // Trivially true when nothing was handed over. Otherwise the full batch has to
                // finish before KickJobs is called, as in the four-job case, where 3 of the 4 must
                // run.
                CHECK(RunJobsUntil([&] { return counter.load() >= c.queuedAfterLastJob; }));
                if (c.queuedAfterLastJob == 0)
                {
                    CHECK(!ExecuteOneJobQueueJob());
                    CHECK_EQUAL(0, counter.load());
                }
                dispatcher.KickJobs();
                CHECK(RunJobsUntil([&] { return counter.load() == c.jobs; }));
                // A worker may have run the last job's body and not yet closed
                // its group: the fences are waited for, not read once.
                CHECK(RunJobsUntil([&] {
                    for (int i = 0; i < c.jobs; ++i)
                        if (!IsFenceDone(fences[i]))
                            return false;
                    return true;
                }));
            }
            DrainGlobalQueue();
        });
    }

    TEST(BatchDispatcher_ChainsDependenciesAndKicksOnDestruction)
    {
        WithGlobalWorkerCounts([] {
            ForEachThenDependent record;
            JobFence items;
            JobFence dependent;
            {
                JobBatchDispatcher dispatcher(kNormalJobPriority, JobBatchDispatcher::kKickOnDemand);
                dispatcher.ScheduleJobForEachInternal(items, CountItem, &record, 12, RecordCompletion, JobFence());
                // The dependency names a group that is itself still in the open batch, so the
                // order must survive both being handed over together.
                dispatcher.ScheduleJobDependsInternal(dependent, RecordDependent, &record, items);
                CHECK_EQUAL(0, record.items.load());
            }
            // Polls the record instead of syncing the fence, because waiting on a fence would run
            // the job even without a kick and hide a destructor that handed nothing over.
            CHECK(RunJobsUntil([&] { return record.itemsSeenByDependent.load() != -1; }));
            CHECK_EQUAL(12, record.itemsSeenByCompletion.load());
            CHECK_EQUAL(12, record.itemsSeenByDependent.load());
            // The dependent's body may have stored its value before its group is closed, so the
            // group is still waited for.
            SyncFence(dependent);
            DrainGlobalQueue();
        });
    }

    // Even before its batch is handed over, waiting completes a fence.
    TEST(BatchDispatcher_WaitingOnAFenceBeforeTheKickRunsTheJob)
    {
        WithGlobalWorkerCounts([] {
            std::atomic<int> counter{0};
            JobFence fence;
            {
                JobBatchDispatcher dispatcher(kNormalJobPriority, JobBatchDispatcher::kKickOnDemand);
                dispatcher.ScheduleJobDependsInternal(fence, Count, &counter, JobFence());
                // The dispatcher still holds the batch at this point, and the job must run through
                // the wait alone.
                SyncFence(fence);
                CHECK_EQUAL(1, counter.load());
                // Scheduling into the same fence again waits for nothing left.
                dispatcher.ScheduleJobDependsInternal(fence, Count, &counter, JobFence());
            }
            // The second job was handed over when the dispatcher left the scope above, which
            // brings the count from 1 to 2.
            SyncFence(fence);
            CHECK_EQUAL(2, counter.load());
            DrainGlobalQueue();
        });
    }

    TEST(BatchDispatcher_DefaultBatchSizeIsTheWorkerCount)
    {
        JobSystemForTests jobSystem;
        JobBatchDispatcher dispatcher;
        const int workers = GetJobQueueThreadCount();
        // The fallback of 1 matters on a machine where the job system starts no workers: a batch
        // size of 0 would not be usable.
        CHECK_EQUAL(workers > 0 ? workers : 1, dispatcher.GetBatchSize());
    }

    TEST(MainThreadJob_RunsThroughTheFrameCall)
    {
        WithGlobalWorkerCounts([] {
            std::atomic<int> counter{0};
            JobFence fence;
            ScheduleJobInternal(fence, Count, &counter, kMainThreadJobPriority);
            // Holds even with 4 workers, as none of them may take a main-thread job; the fence
            // stays unfinished until the call below.
            CHECK(!IsFenceDone(fence));
            CHECK(ExecuteOneJobInMainThread());
            CHECK_EQUAL(1, counter.load());
            CHECK(IsFenceDone(fence));
            CHECK(!ExecuteOneJobInMainThread());
        });
    }

    // Inside an active scope each entry point runs its work before it
    // returns, after the queued work its dependency names.
    TEST(InlineJobsScope_RunsEveryKindOfJobAtOnceAfterItsQueuedDependency)
    {
        WithGlobalWorkerCounts([] {
            SlowThenFast record;
            JobFence slow;
            // Scheduled before the scope begins, so it goes to the queue and the inline job below
            // has real queued work to wait for.
            ScheduleJobInternal(slow, SlowJob, &record);
            InlineJobsScope inlineJobs(true);
            JobFence fence;
            ScheduleJobDependsInternal(fence, FastJob, &record, slow);
            CHECK(record.fastRan.load());
            CHECK(record.fastSawSlowDone.load());
            CHECK(fence.IsNull());

            ForEachThenDependent items;
            ScheduleJobForEachInternal(fence, CountItem, &items, 40, RecordCompletion);
            CHECK_EQUAL(40, items.itemsSeenByCompletion.load());
            std::atomic<int> counter{0};
            const Job jobs[] = {{Count, &counter}, {CountTwice, &counter}};
            ScheduleDifferentJobsConcurrent(fence, jobs, 2);
            ScheduleJobInternal(fence, Count, &counter, kMainThreadJobPriority);
            // Count and CountTwice add 1 + 2 = 3, and the main-thread job adds 1 more. It runs
            // inline because this is the main thread, so nothing is left for the frame call below.
            CHECK_EQUAL(4, counter.load());
            CHECK(fence.IsNull());
            CHECK(!ExecuteOneJobInMainThread());
            // Inline jobs wait on a copy of their dependency, so this fence still names the
            // finished group and is emptied here.
            SyncFence(slow);
        });
    }

    // Only active scopes count, nested or not; main-thread jobs scheduled
    // under a scope on another thread still wait for the main thread.
    TEST(InlineJobsScope_InactiveEndedOrOnAnotherThread_LeavesMainThreadJobsQueued)
    {
        JobSystemForTests jobSystem(1);
        std::atomic<int> counter{0};
        JobFence fence;
        {
            InlineJobsScope outer(true);
            // An inactive scope adds nothing to the thread's count and does not cancel the outer
            // one, so the job below still runs at once.
            InlineJobsScope inner(false);
            ScheduleJobInternal(fence, Count, &counter, kMainThreadJobPriority);
            CHECK_EQUAL(1, counter.load());
        }
        {
            InlineJobsScope inactive(false);
            ScheduleJobInternal(fence, Count, &counter, kMainThreadJobPriority);
        }
        CHECK(!IsFenceDone(fence));
        CHECK(ExecuteOneJobInMainThread());
        CHECK_EQUAL(2, counter.load());

        // The fence and counter are shared by reference, which works because the main thread
        // touches neither until the join. The fence still names the finished job from above, so
        // scheduling into it does not block.
        std::thread other([&] {
            InlineJobsScope inlineJobs(true);
            ScheduleJobInternal(fence, Count, &counter, kMainThreadJobPriority);
        });
        other.join();
        // The other thread's scope must not run the job there: the count stays at 2 until the main
        // thread takes it and makes it 3.
        CHECK_EQUAL(2, counter.load());
        CHECK(ExecuteOneJobInMainThread());
        CHECK_EQUAL(3, counter.load());
        CHECK(IsFenceDone(fence));
    }

    // Pools are freed only once every queue is down; without a job system
    // the work runs at once.
    TEST(DestroyingTheJobSystem_FreesThePoolsOnlyWhenEveryQueueIsDown)
    {
        CreateJobSystem();
        // Allocated by hand because it has to outlive the global queue and then be deleted at a
        // chosen point, before the pools are freed.
        JobQueue* other = new JobQueue(1, -1, JobQueue::kJobQueueNoFlags, "Other", "Other Worker");
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, "Job queues are still running; the shared job pools stay allocated");
            DestroyJobSystem();
        }
        CHECK(!JobQueueCreated());
        CHECK_EQUAL(0, GetJobQueueThreadCount());

        std::atomic<int> counter{0};
        // The second queue must still be able to schedule and finish work, which needs the shared
        // pools that DestroyJobSystem left in place.
        other->WaitForJobGroup(other->ScheduleJob(Count, &counter, JobGroupID(), JobQueue::kNormalQueuePriority), false);
        CHECK_EQUAL(1, counter.load());
        delete other;
        JobQueue::FreePools();
        CHECK(JobQueue::g_GroupPool.IsEmpty());
        CHECK(JobQueue::g_JobPool.IsEmpty());

        JobFence fence;
        ScheduleJobInternal(fence, Count, &counter);
        ScheduleJobForEachInternal(fence, CountForEach, &counter, 3, Count);
        // Starting from 1, the single job adds 1, the three items add 3 and the completion adds 1,
        // giving 6. All of it ran inside the calls, as no queue exists.
        CHECK_EQUAL(6, counter.load());
        CHECK(IsFenceDone(fence));
        CHECK(!ExecuteOneJobQueueJob());
        CHECK(!ExecuteOneJobInMainThread());
    }

    TEST(WorkerWaitingForAMainThreadJob_FinishesOnceTheMainThreadRunsIt)
    {
        JobSystemForTests jobSystem(1);
        MainThreadWork work;
        JobFence waitingFence;
        // Has to come before the waiting job is scheduled: the worker reads work.fence, and this
        // thread leaves that fence alone from then on.
        ScheduleJobInternal(work.fence, AddTenOnTheMainThread, &work, kMainThreadJobPriority);
        ScheduleJobInternal(waitingFence, WaitForTheMainThreadJob, &work, kNormalJobPriority);
        // The worker is waiting before the main thread takes its queue.
        for (long i = 0; i < 20000000 && !work.waiterStarted.load(); ++i)
            sched_yield();
        CHECK(work.waiterStarted.load());
        CHECK(ExecuteOneJobInMainThread());
        // Once this returns, the worker has left its wait and no longer uses the record, so the
        // plain float can be read and the record can go out of scope.
        SyncFence(waitingFence);
        CHECK_EQUAL(10.0F, work.value);
        CHECK(!work.ranOnAnotherThread.load());
    }
}
