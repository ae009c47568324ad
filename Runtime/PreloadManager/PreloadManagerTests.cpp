/*
 * Checks the loading manager by running its frames on the test's thread and comparing what a
 * shared event log recorded. Most tests queue operations in a manager of their own, step it with
 * UpdatePreloading until a condition holds, drain it or stop it, and then compare the order of the
 * performs and integrations. An operation starts with the test's reference and gains the queue's
 * when added, so its status can be read after the manager has let go of it, and the test releases
 * it at the end. The last test instead races two first uses of the shared manager.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/BackgroundJobQueue.h"
#include "Runtime/PreloadManager/LoadOperation.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/PreloadManager/PreloadManagerFirstUseTestSupport.h"
#include "Runtime/PreloadManager/PreloadManagerTestOperation.h"
#include <atomic>
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Testing/EventWait.h"
#include <vector>

using namespace PreloadTesting;

namespace
{
    // Runs frames until the condition holds; the bound only keeps a broken
    // manager from hanging the run.
    template<class Condition>
    bool RunFramesUntil(PreloadManager& manager, Condition condition)
    {
        // The condition is tested between frames, so a state that a single frame can enter and
        // leave may be missed. The first frame also starts the loading thread.
        return testwait::StepUntil([&] { manager.UpdatePreloading(); }, condition);
    }

    // Waits for the loading thread alone, without integrating anything.
    template<class Condition>
    bool WaitForLoadingThread(Condition condition)
    {
        // Needs a loading thread that earlier frames have started, as no frame is run here to
        // start it.
        return testwait::Until(condition);
    }

    // False again once the operation is integrated, so callers hold integration back while they
    // wait for this state.
    bool IsPerformed(PreloadManagerOperation* operation)
    {
        return operation->GetStatus() == PreloadManagerOperation::kStatusPerformed;
    }

    // Counted apart because a dropped operation must clean up its coroutine without resuming it.
    struct CoroutineCounts
    {
        int resumed = 0;
        int cleanedUp = 0;
    };
    void CountResume(Object*, void* counts) { ++static_cast<CoroutineCounts*>(counts)->resumed; }
    void CountCleanup(void* counts) { ++static_cast<CoroutineCounts*>(counts)->cleanedUp; }

    // Procedural work that stays in flight for a number of its frame steps.
    int g_ProceduralStepsLeft = 0;
    // One entry for each update call, holding the flag it was given; the length is thus the number
    // of steps taken.
    std::vector<bool> g_ProceduralSkips;
    struct ProceduralWorkFixture
    {
        // Clears what an earlier test recorded. The step count is left as it was, so a test sets
        // its own before queuing.
        ProceduralWorkFixture() { g_ProceduralSkips.clear(); }

        // The update lowers the count without looking at it. A manager that steps without asking
        // isProcessing first drives it below zero, which the tests can see.
        static ProceduralWorkHooks CountedSteps()
        {
            ProceduralWorkHooks hooks;
            hooks.isProcessing = [] { return g_ProceduralStepsLeft > 0; };
            hooks.update = [](bool skipAnimation) {
                g_ProceduralSkips.push_back(skipAnimation);
                --g_ProceduralStepsLeft;
            };
            return hooks;
        }
        // As a fixture member it is built before the test body and outlives the manager declared
        // there.
        ScopedHook<ProceduralWorkHooks> countedSteps{gProceduralWorkHooks, CountedSteps()};
    };

    // A load operation with nothing to read: its integration is the load
    // operation's own.
    class NothingToReadLoad : public LoadOperation
    {
    public:
        NothingToReadLoad() : LoadOperation(NorvoStr("Loading nothing")) {}
        void Perform() override {}
    };

    // A background job's first use of the loading manager, as a bundle
    // load's job queues its result.
    struct WorkerFirstUse
    {
        // Null until the job has its manager; atomic because the main thread polls it while the
        // job stores it.
        std::atomic<PreloadManager*> used{nullptr};
        static void Run(void* data) { static_cast<WorkerFirstUse*>(data)->used.store(&GetPreloadManager()); }
    };
}

SUITE(PreloadManager)
{
    TEST(TakeUp_HighestPriorityFirstAndQueuingOrderAmongEquals)
    {
        struct Case
        {
            std::vector<int> priorities;
            const char* performed;
        };
        // Operations are named a, b, c in queuing order. With priorities 0, -1, 0, 3 the highest,
        // d, goes first, then a and c, equal and so in queuing order, then b: "dacb".
        const Case cases[] = {
            {{0, 5, 5}, "bca"},
            {{-1, 0, 0}, "bca"},
            {{0, -1, 0, 3}, "dacb"},
            {{-7, -3}, "ba"},
        };
        for (const Case& test : cases)
        {
            // Declared before the manager and so destroyed after it: an operation whose last
            // reference goes with the queue still writes to the log.
            EventLog log;
            PreloadManager manager;
            std::vector<RecordingOperation*> operations;
            for (size_t i = 0; i < test.priorities.size(); ++i)
            {
                const char name[2] = {char('a' + i), 0};
                operations.push_back(new RecordingOperation(log, name, test.priorities[i]));
                manager.AddToQueue(operations.back());
            }
            // The thread starts only at the first integration step, so it
            // sees every operation pending.
            manager.WaitForAllAsyncOperationsToComplete();

            // Integration has to follow the order in which the loading thread took the operations
            // up, so one string serves for both steps.
            CHECK_EQUAL(test.performed, log.Sequence("perform"));
            CHECK_EQUAL(test.performed, log.Sequence("integrate"));
            for (const Event& event : log.Events())
            {
                // Slices and integration belong to the main thread, performing to the loading
                // thread.
                CHECK_EQUAL(event.step != "perform", event.onMainThread);
                if (event.step == "perform")
                    CHECK_EQUAL("NorvoPreload", event.threadName);
            }
            for (RecordingOperation* operation : operations)
            {
                CHECK(operation->IsDone());
                // The queue's reference is gone after integration; the one left is the test's.
                CHECK_EQUAL(1, operation->GetRefCount());
                operation->Release();
            }
        }
    }

    // Loaded data may start procedural work: the operation is integrated
    // only once that work is done, and its frame steps run meanwhile.
    TEST_FIXTURE(ProceduralWorkFixture, ProceduralWork_HoldsLoadOperationsOnly)
    {
        EventLog log;
        PreloadManager manager;
        RecordingOperation* plain = new RecordingOperation(log, "p");
        LoadOperation* load = new NothingToReadLoad();
        // Generation that goes on until the test lets it end.
        g_ProceduralStepsLeft = 1000000;
        manager.AddToQueue(plain);
        manager.AddToQueue(load);
        // An operation that is no load does not wait for the generation.
        CHECK(RunFramesUntil(manager, [&] { return plain->IsDone(); }));
        // Reaching this state shows that the generation holds back the integration alone, not the
        // reading.
        CHECK(RunFramesUntil(manager, [&] { return load->GetStatus() == PreloadManagerOperation::kStatusPerformed; }));
        for (int frame = 0; frame < 10; ++frame)
            manager.UpdatePreloading();
        CHECK(!load->IsDone());
        // One more update brings the count to zero, which ends the generation and lets the load
        // through.
        g_ProceduralStepsLeft = 1;
        CHECK(RunFramesUntil(manager, [&] { return load->IsDone(); }));
        // Below zero would mean a step was taken after the generation had ended.
        CHECK_EQUAL(0, g_ProceduralStepsLeft);
        for (bool skip : g_ProceduralSkips)
            CHECK(!skip);
        plain->Release();
        load->Release();
    }

    TEST_FIXTURE(ProceduralWorkFixture, ProceduralWork_IsSteppedWhileTheFirstOperationWaits)
    {
        EventLog log;
        PreloadManager manager;
        RecordingOperation* held = new RecordingOperation(log, "h");
        // Set before queuing, so no frame can integrate the operation first.
        held->allowActivation = false;
        g_ProceduralStepsLeft = 2;
        manager.AddToQueue(held);
        // Held back by its activation, the operation integrates nothing; the
        // generation still takes its steps.
        CHECK(RunFramesUntil(manager, [&] { return g_ProceduralStepsLeft == 0; }));
        // Two steps were left, so a third entry would be an update made with nothing in progress.
        CHECK_EQUAL(2u, g_ProceduralSkips.size());
        CHECK(!held->IsDone());
        held->allowActivation = true;
        CHECK(RunFramesUntil(manager, [&] { return held->IsDone(); }));
        held->Release();
    }

    TEST(Integration_WaitsForTheOperationTakenUpEarlierEvenWhenALaterOneIsReady)
    {
        EventLog log;
        PreloadManager manager;
        RecordingOperation* slow = new RecordingOperation(log, "s");
        RecordingOperation* quick = new RecordingOperation(log, "q");
        // IntegrateTimeSliced compares the count before lowering it: 5, 4, 3, 2 and 1 report
        // unfinished and 0 reports finished, six slices in all.
        slow->SetSlicesNeeded(5);
        manager.AddToQueue(slow);
        manager.AddToQueue(quick);

        CHECK(RunFramesUntil(manager, [&] { return quick->IsDone(); }));
        CHECK_EQUAL("sq", log.Sequence("integrate"));
        // The ready one was not even offered slices before the slow one ended.
        CHECK(log.IndexOf("q", "slice") > log.IndexOf("s", "integrate"));
        // Six slices for "s" and at least one for "q" make seven.
        CHECK(log.Sequence("slice").size() >= 7);
        CHECK(!manager.IsLoadingOrQueued());
        slow->Release();
        quick->Release();
    }

    TEST(TimeSliceTimeout_FollowsTheThreadPriority)
    {
        // Pairs of priority value and expected timeout. The timeout does not simply grow with the
        // value: 2 gives 10, 3 falls back to the 4 that 1 gives, and 4 gives 50.
        const int table[][2] = {{0, 2}, {1, 4}, {2, 10}, {3, 4}, {4, 50}, {7, 4}};
        PreloadManager manager;
        CHECK_EQUAL(int(kBelowNormalPriority), int(manager.GetThreadPriority()));
        for (const auto& row : table)
        {
            manager.SetThreadPriority(ThreadPriority(row[0]));
            CHECK_EQUAL(row[1], manager.GetTimeSliceTimeout());
        }
    }

    TEST(HeldBackActivation_BlocksLaterOperationsUntilDrainMustCompleteOrStop)
    {
        // The ways past a held activation. The two must-complete cases differ in where the urgent
        // operation stands when the frame begins: still unperformed in the queue, or already
        // performed.
        enum Release
        {
            kDrain,
            kMustCompletePending,
            kMustCompleteTakenUp,
            kStop
        };
        for (Release release : {kDrain, kMustCompletePending, kMustCompleteTakenUp, kStop})
        {
            EventLog log;
            PreloadManager manager;
            RecordingOperation* held = new RecordingOperation(log, "h");
            RecordingOperation* later = new RecordingOperation(log, "l");
            RecordingOperation* urgent = new RecordingOperation(log, "u");
            // Made in each case but queued in just two; in the others the test's reference is its
            // only one.
            held->allowActivation = false;
            urgent->mustCompleteNextFrame = true;
            manager.AddToQueue(held);
            // Refusing parallel execution parks the thread after "l", so an
            // urgent operation queued now stays pending.
            later->allowParallelExecution = release != kMustCompletePending;
            manager.AddToQueue(later);

            // "l" was queued after "h" at the same priority, so once it is performed, both are
            // ready and the activation alone holds them back.
            CHECK(RunFramesUntil(manager, [&] { return IsPerformed(later); }));
            for (int frame = 0; frame < 30; ++frame)
                manager.UpdatePreloading();
            CHECK(!held->IsDone());
            CHECK(!later->IsDone());
            CHECK(manager.IsLoadingOrQueued());
            CHECK_EQUAL("", log.Sequence("integrate"));

            switch (release)
            {
                case kDrain:
                    manager.WaitForAllAsyncOperationsToComplete();
                    break;
                case kMustCompletePending:
                    manager.AddToQueue(urgent);
                    // A single frame must do it all: integrate "h" and "l", which frees the parked
                    // thread, then have "u" performed and integrated.
                    manager.UpdatePreloading();
                    break;
                case kMustCompleteTakenUp:
                    manager.AddToQueue(urgent);
                    // Waits without frames, since a frame run now could drain the queues before
                    // "u" is performed.
                    CHECK(WaitForLoadingThread([&] { return IsPerformed(urgent); }));
                    manager.UpdatePreloading();
                    break;
                case kStop:
                    // Stopping integrates what has been performed, even with its activation held
                    // back.
                    manager.Stop();
                    break;
            }
            CHECK(held->IsDone());
            CHECK(later->IsDone());
            // The urgent operation hurries those ahead of it but does not overtake them. Where it
            // was not queued, it must not appear.
            CHECK_EQUAL(release == kMustCompletePending || release == kMustCompleteTakenUp ? "hlu" : "hl",
                        log.Sequence("integrate"));
            CHECK(!manager.IsLoadingOrQueued());
            held->Release();
            later->Release();
            urgent->Release();
        }
    }

    TEST(NonParallelOperation_NoPerformStartsBeforeItIsIntegrated)
    {
        EventLog log;
        PreloadManager manager;
        RecordingOperation* exclusive = new RecordingOperation(log, "x");
        RecordingOperation* next = new RecordingOperation(log, "n");
        exclusive->allowParallelExecution = false;
        // Four slices are needed, three unfinished and one finished, which leaves the loading
        // thread several frames in which it could wrongly start "n".
        exclusive->SetSlicesNeeded(3);
        manager.AddToQueue(exclusive);
        manager.AddToQueue(next);

        CHECK(RunFramesUntil(manager, [&] { return next->IsDone(); }));
        // IndexOf gives -1 for a missing event, and any perform of "n" would pass the next check
        // against that.
        CHECK(log.IndexOf("x", "integrate") >= 0);
        CHECK(log.IndexOf("n", "perform") > log.IndexOf("x", "integrate"));
        exclusive->Release();
        next->Release();
    }

    struct StopFixture : TestFixtureBase
    {
        StopFixture() : behaviour(NewTestObject<Norvo::GameObject>(true)) {}
        Norvo::GameObject* behaviour;
    };

    TEST_FIXTURE(StopFixture, Stop_DropsPendingOperationsUnperformedAndALaterQueueRestartsTheThread)
    {
        EventLog log;
        PreloadManager manager;
        RecordingOperation* exclusive = new RecordingOperation(log, "x");
        // Parks the loading thread after "x", so "p" and "q" are certain to be unperformed when
        // the manager stops.
        exclusive->allowParallelExecution = false;
        // Held back, so the frames that start the thread do not integrate it.
        exclusive->allowActivation = false;
        RecordingOperation* pending[2] = {new RecordingOperation(log, "p"), new RecordingOperation(log, "q")};
        CoroutineCounts counts[2];
        manager.AddToQueue(exclusive);
        for (int i = 0; i < 2; ++i)
        {
            pending[i]->SetCoroutineCallback(CountResume, behaviour, &counts[i], CountCleanup);
            manager.AddToQueue(pending[i]);
        }
        CHECK(RunFramesUntil(manager, [&] { return IsPerformed(exclusive); }));

        // "x" is performed and gets integrated; the two behind it are dropped.
        manager.Stop();
        CHECK(exclusive->IsDone());
        CHECK_EQUAL("x", log.Sequence("perform"));
        for (int i = 0; i < 2; ++i)
        {
            // A dropped operation does not count as done: its coroutine is cleaned up once and not
            // resumed, and the callback is detached.
            CHECK(!pending[i]->IsDone());
            CHECK_EQUAL(0, counts[i].resumed);
            CHECK_EQUAL(1, counts[i].cleanedUp);
            CHECK(!pending[i]->HasCoroutineCallback());
            // Only the test's own reference is left.
            CHECK_EQUAL(1, pending[i]->GetRefCount());
        }
        CHECK(!manager.IsLoadingOrQueued());
        // A second stop finds nothing left, so the cleanup count stays at one.
        manager.Stop();
        CHECK_EQUAL(1, counts[0].cleanedUp);

        RecordingOperation* again = new RecordingOperation(log, "a");
        CoroutineCounts againCounts;
        again->SetCoroutineCallback(CountResume, behaviour, &againCounts, CountCleanup);
        manager.AddToQueue(again);
        manager.WaitForAllAsyncOperationsToComplete();
        CHECK(again->IsDone());
        // The dropped operations do not come back when the thread restarts.
        CHECK_EQUAL("xa", log.Sequence("perform"));
        // A completed operation, unlike a dropped one, both resumes its coroutine and cleans it
        // up, once each.
        CHECK_EQUAL(1, againCounts.resumed);
        CHECK_EQUAL(1, againCounts.cleanedUp);

        exclusive->Release();
        again->Release();
        for (RecordingOperation* operation : pending)
            operation->Release();
    }

    TEST(Destruction_StopsAndReleasesTheQueuesReferences)
    {
        EventLog log;
        RecordingOperation* queued = new RecordingOperation(log, "o");
        {
            PreloadManager manager;
            manager.AddToQueue(queued);
            // One reference from creation, one from the queue.
            CHECK_EQUAL(2, queued->GetRefCount());
        }
        CHECK_EQUAL(1, queued->GetRefCount());
        // No frame ran, so the loading thread was not started and nothing could be performed.
        CHECK_EQUAL("", log.Sequence("perform"));
        queued->Release();
        CHECK_EQUAL("o", log.Sequence("destroyed"));
    }

    // A background job and the main thread's frame both find no manager and
    // make it at once: both end up with one manager, the one kept.
    TEST(FirstUses_OnAWorkerAndTheMainThreadAtOnce_GetTheOneManager)
    {
        WorkerFirstUse worker;
        PreloadManager* onMain = nullptr;
        bool met = false;
        {
            // Releases the current manager, so a reference to it taken earlier must not be used
            // from here on.
            preloadfirstusetest::ScopedFirstUseRace race;
            BackgroundJobQueue& jobs = GetBackgroundJobQueue();
            if (!jobs.IsRunning())
                jobs.Initialize();
            // Scheduled before the main thread's own first use, which blocks in the hook until the
            // worker gets there too.
            jobs.ScheduleJob(&WorkerFirstUse::Run, &worker);
            onMain = &GetPreloadManager();
            // The worker may still be on its way out of GetPreloadManager when the main thread has
            // its result.
            testwait::Until([&] { return worker.used.load() != nullptr; });
            met = race.Met();
        }
        // If the two sides did not meet, equal pointers would prove nothing about the race.
        CHECK(met);
        // Ends the test here on a null result, before the comparisons that need it.
        REQUIRE CHECK(worker.used.load() != nullptr);
        CHECK_EQUAL(onMain, worker.used.load());
        CHECK_EQUAL(onMain, GetPreloadManagerPtr());
    }
}
