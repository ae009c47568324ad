/*
 * Exercises real worker threads and the main-thread list, using semaphores where a test must wait
 * for a worker. Steps append letters to a shared Trace, so the resulting text shows both what ran
 * and in which order. The first three tests build a local queue and leave the shared one alone;
 * the last only compares the function pointers installed in AdsIdHandler.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/Dispatch/DispatchSemaphore.h"
#include "Platform/SystemInfo/SystemInfo.h"
#include "Runtime/Misc/AdsIdHandler.h"
#include "Runtime/Misc/BackgroundJobQueue.h"
#include "Runtime/Threads/CurrentThread.h"
#include <atomic>
#include <cstring>
#include <pthread.h>
#include <string>

namespace
{
    // Records which thread a job ran on. The probe lives on the test's stack, so the test must
    // wait on done before reading it or returning.
    struct WorkerProbe
    {
        DispatchSemaphore done;
        char threadName[32] = {};
        bool onMainThread = true;
        WorkerProbe() { done.Create(); }

        static void Run(void* data)
        {
            WorkerProbe* probe = static_cast<WorkerProbe*>(data);
            pthread_getname_np(pthread_self(), probe->threadName, sizeof(probe->threadName));
            probe->onMainThread = CurrentThread::IsMainThread();
            // Signalled last, because the waiting test reads the fields as soon as it wakes.
            probe->done.Signal();
        }
    };

    struct Trace
    {
        BackgroundJobQueue* queue = nullptr;
        std::string text;
    };
    void Append(Trace& trace, const char* step) { trace.text += step; }
    void StepA(void* data) { Append(*static_cast<Trace*>(data), "a"); }
    void StepB(void* data) { Append(*static_cast<Trace*>(data), "b"); }
    void StepThatSchedulesB(void* data)
    {
        Trace* trace = static_cast<Trace*>(data);
        Append(*trace, "s");
        trace->queue->ScheduleMainThreadJob(StepB, trace);
    }

    // On a worker: hands a step back to the main thread.
    struct HandBack
    {
        BackgroundJobQueue* queue;
        Trace* trace;
        DispatchSemaphore scheduled;
        static void Run(void* data)
        {
            HandBack* hand = static_cast<HandBack*>(data);
            // Scheduled before the signal, so the step is in the list when the test wakes.
            hand->queue->ScheduleMainThreadJob(StepA, hand->trace);
            hand->scheduled.Signal();
        }
    };

    void MarkRan(void* flag) { static_cast<std::atomic<bool>*>(flag)->store(true); }
}

SUITE(BackgroundJobQueue)
{
    TEST(Workers_OnePerLogicalProcessorNamedBackgroundWorker)
    {
        BackgroundJobQueue queue;
        CHECK(queue.IsRunning());
        CHECK_EQUAL(unsigned(systeminfo::GetProcessorCount()), queue.GetWorkerCount());
        // A refused start must not add or replace workers, hence the second count.
        CHECK(!queue.Initialize());
        CHECK_EQUAL(unsigned(systeminfo::GetProcessorCount()), queue.GetWorkerCount());

        WorkerProbe probe;
        queue.ScheduleJob(WorkerProbe::Run, &probe);
        probe.done.WaitForSignal();
        CHECK(!probe.onMainThread);
        // The system keeps 15 characters of a thread name.
        CHECK_EQUAL(std::string("BackgroundWorker").substr(0, 15), std::string(probe.threadName));
    }

    TEST(MainThreadJobs_RunInSchedulingOrderAndTheirOwnSchedulingWaitsForTheNextCall)
    {
        BackgroundJobQueue queue;
        Trace trace;
        trace.queue = &queue;
        queue.ExecuteMainThreadJobs();
        queue.ScheduleMainThreadJob(StepA, &trace);
        queue.ScheduleMainThreadJob(StepThatSchedulesB, &trace);
        queue.ScheduleMainThreadJob(StepA, &trace);
        queue.ExecuteMainThreadJobs();
        // The s step has added b to the next list by now, so the first call yields asa, the second
        // adds b, and the third finds nothing.
        CHECK_EQUAL("asa", trace.text);
        queue.ExecuteMainThreadJobs();
        CHECK_EQUAL("asab", trace.text);
        queue.ExecuteMainThreadJobs();
        CHECK_EQUAL("asab", trace.text);

        // StepA is scheduled from a worker this time, yet it runs only when this thread calls
        // ExecuteMainThreadJobs, giving asaba.
        HandBack hand{&queue, &trace, {}};
        hand.scheduled.Create();
        queue.ScheduleJob(HandBack::Run, &hand);
        hand.scheduled.WaitForSignal();
        queue.ExecuteMainThreadJobs();
        CHECK_EQUAL("asaba", trace.text);
    }

    TEST(Shutdown_LaterJobsAreDroppedSilentlyUntilInitializeStartsItAgain)
    {
        BackgroundJobQueue queue;
        Trace trace;
        // Queued before the stop and not run by it: the list outlives the workers.
        queue.ScheduleMainThreadJob(StepA, &trace);
        queue.Shutdown();
        CHECK(!queue.IsRunning());
        CHECK_EQUAL(0u, queue.GetWorkerCount());

        std::atomic<bool> ran{false};
        queue.ScheduleJob(MarkRan, &ran);
        // Dropped rather than kept, so b never shows up after the restart.
        queue.ScheduleMainThreadJob(StepB, &trace);
        queue.ExecuteMainThreadJobs();
        queue.Shutdown();
        CHECK(!ran.load());
        CHECK_EQUAL("", trace.text);

        CHECK(queue.Initialize());
        // The step queued before the stop was kept for the main thread.
        queue.ExecuteMainThreadJobs();
        CHECK_EQUAL("a", trace.text);
        WorkerProbe probe;
        queue.ScheduleJob(WorkerProbe::Run, &probe);
        probe.done.WaitForSignal();
        CHECK(!probe.onMainThread);
    }

    TEST(AdsIdHandler_SchedulesOnTheBackgroundQueue)
    {
        AdsIdHandler* handler = GetAdsIdHandler();
        CHECK(handler != nullptr);
        // CHECK records a failure without leaving the test, so the null case needs its own return.
        if (handler == nullptr)
            return;
        const AdsIdHandlerServices builtIn = AdsIdHandlerServices::BuiltIn();
        CHECK(handler->GetServices().scheduleJob != builtIn.scheduleJob);
        CHECK(handler->GetServices().scheduleMainThreadJob != builtIn.scheduleMainThreadJob);
        // The install replaces only the two scheduling functions, so this one must still be the
        // built-in.
        CHECK(handler->GetServices().invokeDelegate == builtIn.invokeDelegate);
    }
}
