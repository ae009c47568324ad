/*
 * Checks the message loop with jobs that write what happens to them into a shared JobLog.
 * RecordingJob counts its run and its destruction, ChainingJob also posts a follow-up while it
 * runs, and Poster feeds a loop from a second thread. Most tests build their own MessageLoop on
 * the stack and drain it on the test's thread, which must therefore be the main thread. The log
 * has to outlive the loop, since jobs refer to it even in their destructors.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/MessageLoop.h"
#include "Runtime/Threads/Thread.h"
#include <atomic>
#include <vector>

namespace
{
    struct JobLog
    {
        static constexpr int kSlots = 2000;
        std::atomic<int> runs[kSlots] = {};
        std::atomic<int> offMainThread{0};
        std::atomic<int> destroyed{0};
        // Not atomic, unlike the counters: it relies on jobs running on one thread at a time.
        std::vector<int> order;
    };

    class RecordingJob : public MessageLoopJobTypes::MessageLoopJob
    {
    public:
        RecordingJob(JobLog& log, int slot) : m_Log(log), m_Slot(slot) {}
        ~RecordingJob() override { ++m_Log.destroyed; }
        void Execute() override
        {
            ++m_Log.runs[m_Slot];
            if (!CurrentThread::IsMainThread())
                ++m_Log.offMainThread;
            m_Log.order.push_back(m_Slot);
        }

    private:
        JobLog& m_Log;
        int m_Slot;
    };

    // Posts one more job from inside a running job.
    class ChainingJob : public RecordingJob
    {
    public:
        ChainingJob(MessageLoop& loop, JobLog& log, int slot) : RecordingJob(log, slot), m_Loop(loop), m_Log(log), m_Slot(slot) {}
        void Execute() override
        {
            RecordingJob::Execute();
            // The follow-up is posted after this job has logged its slot, and it goes behind
            // whatever is already queued.
            m_Loop.Enqueue(NORVO_NEW(RecordingJob, kMemMessageLoop)(m_Log, m_Slot + 1));
        }

    private:
        MessageLoop& m_Loop;
        JobLog& m_Log;
        int m_Slot;
    };

    // Arguments for one posting thread. It fills the slots from firstSlot to firstSlot + count -
    // 1, so posters with separate ranges never share a slot. The struct is passed by address and
    // must stay alive until the thread has ended.
    struct Poster
    {
        MessageLoop* loop;
        JobLog* log;
        int firstSlot;
        int count;

        static void* Post(void* userData)
        {
            Poster* poster = static_cast<Poster*>(userData);
            for (int i = 0; i < poster->count; ++i)
                poster->loop->Enqueue(NORVO_NEW(RecordingJob, kMemMessageLoop)(*poster->log, poster->firstSlot + i));
            return nullptr;
        }
    };

    // Adapts ExecuteQueuedJobs to the signature that Thread::Run takes, so a test can call it from
    // the wrong thread.
    void* ExecuteOnThisThread(void* loop)
    {
        static_cast<MessageLoop*>(loop)->ExecuteQueuedJobs();
        return nullptr;
    }
}

SUITE(MessageLoopTests)
{
    TEST(JobsPostedFromTwoThreads_RunOnceEach_OnTheMainThread)
    {
        MessageLoop loop;
        JobLog log;
        // More jobs than the loop's initial nodes, so the free list grows.
        Poster posters[2] = {{&loop, &log, 0, 1000}, {&loop, &log, 1000, 1000}};
        Thread threads[2];
        for (int i = 0; i < 2; ++i)
            threads[i].Run(Poster::Post, &posters[i]);
        // Both posters must have finished before the drain below, or jobs posted late would be
        // missing from the counts.
        for (Thread& thread : threads)
            thread.WaitForExit(false);

        loop.ExecuteQueuedJobs();
        int wrongCounts = 0;
        // Each slot that ran zero times or more than once adds one, so a single check covers all
        // 2000.
        for (int slot = 0; slot < JobLog::kSlots; ++slot)
            wrongCounts += log.runs[slot] != 1;
        CHECK_EQUAL(0, wrongCounts);
        CHECK_EQUAL(0, log.offMainThread.load());
        CHECK_EQUAL(JobLog::kSlots, log.destroyed.load());

        // Each poster's jobs keep the order they were posted in.
        int last[2] = {-1, 999};
        bool ordered = true;
        for (int slot : log.order)
        {
            // Slot 1500 gives 1500 / 1000 = 1, the second poster. The starting values -1 and 999
            // lie just below each poster's first slot, so its first job passes the comparison too.
            int& previous = last[slot / 1000];
            ordered = ordered && slot > previous;
            previous = slot;
        }
        CHECK(ordered);

        // A second drain finds the queue empty, so the log must not grow.
        loop.ExecuteQueuedJobs();
        CHECK_EQUAL(JobLog::kSlots, (int)log.order.size());
    }

    TEST(JobPostedWhileRunning_RunsInTheSameCall)
    {
        MessageLoop loop;
        JobLog log;
        loop.Enqueue(NORVO_NEW(ChainingJob, kMemMessageLoop)(loop, log, 0));
        loop.Enqueue(NORVO_NEW(RecordingJob, kMemMessageLoop)(log, 5));
        loop.ExecuteQueuedJobs();
        // Slots 0 and 5 are queued first. Running 0 posts 1 behind 5, and the same call goes on to
        // reach it.
        const std::vector<int> expected = {0, 5, 1};
        CHECK(expected == log.order);
    }

    TEST(OffTheMainThread_JobsAreNotRun_AndStayQueued)
    {
        MessageLoop loop;
        JobLog log;
        loop.Enqueue(NORVO_NEW(RecordingJob, kMemMessageLoop)(log, 0));
        // Set up before the thread starts, because the error is logged from that thread's call.
        ExpectLogMessageTriggeredByTest(LogType_Error, "only be called on the main thread");
        Thread other;
        other.Run(ExecuteOnThisThread, &loop);
        other.WaitForExit(false);
        CHECK_EQUAL(0, log.runs[0].load());

        // The refused call returned before dequeuing anything, so the job is still there to run.
        loop.ExecuteQueuedJobs();
        CHECK_EQUAL(1, log.runs[0].load());
    }

    TEST(DestroyedLoop_DestroysQueuedJobsWithoutRunningThem)
    {
        // Declared outside the inner scope so that the log still exists when the loop's destructor
        // deletes the jobs.
        JobLog log;
        {
            MessageLoop loop;
            for (int i = 0; i < 3; ++i)
                loop.Enqueue(NORVO_NEW(RecordingJob, kMemMessageLoop)(log, i));
        }
        CHECK_EQUAL(3, log.destroyed.load());
        CHECK(log.order.empty());
    }

    TEST(GlobalLoop_ExistsAfterRuntimeInitialization)
    {
        CHECK(GetMessageLoopPtr() != nullptr);
        // CHECK records a failure and carries on, so this return keeps the calls below from
        // dereferencing a null loop.
        if (!GetMessageLoopPtr())
            return;
        JobLog log;
        GetMessageLoop().Enqueue(NORVO_NEW(RecordingJob, kMemMessageLoop)(log, 0));
        GetMessageLoop().ExecuteQueuedJobs();
        CHECK_EQUAL(1, log.runs[0].load());
    }
}
