/*
 * Exercises Thread through bodies that run on real threads and report back through a shared Probe
 * or QuitWatcher. A typical test calls Run, opens the go gate or raises quit, waits for exit and
 * then checks what the body recorded, so the join comes before the reads. LogCapture diverts log
 * output for the tests that expect errors. The last suite covers the record of the main thread,
 * which is global and has to be put back after being moved.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/POSIX/ThreadHelper.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Testing/EventWait.h"
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    // Collects logged lines while alive and keeps them off the console.
    class LogCapture
    {
    public:
        // Set in the body, once m_Lines is constructed. s_Lines is one static pointer, so only one
        // capture can be alive at a time.
        LogCapture() { s_Lines = &m_Lines; }
        ~LogCapture() { s_Lines = nullptr; }

        // Index of the first line containing text, or -1.
        int Find(const std::string& text)
        {
            Mutex::AutoLock lock(s_Mutex);
            for (size_t i = 0; i < m_Lines.size(); ++i)
                if (m_Lines[i].find(text) != std::string::npos)
                    return (int)i;
            return -1;
        }
        size_t Count()
        {
            Mutex::AutoLock lock(s_Mutex);
            return m_Lines.size();
        }

    private:
        static bool Record(LogType, const char* format, va_list args)
        {
            char line[2048];
            // Formats into a local buffer before taking the lock; text beyond 2047 characters is
            // cut off.
            vsnprintf(line, sizeof(line), format, args);
            Mutex::AutoLock lock(s_Mutex);
            // Null after the hook is installed but before the constructor body runs, and again
            // while the capture is being destroyed. Lines logged then are dropped.
            if (s_Lines)
                s_Lines->push_back(line);
            return false;
        }

        // Puts the test reporter's handler back for the tests that follow.
        ScopedHook<LogEntryHandler> m_Capture{gLogEntryHandlerHook, Record};
        std::vector<std::string> m_Lines;
        static std::vector<std::string>* s_Lines;
        static Mutex s_Mutex;
    };
    std::vector<std::string>* LogCapture::s_Lines = nullptr;
    Mutex LogCapture::s_Mutex;

    // What a test body saw from inside its thread.
    struct Probe
    {
        Thread thread;
        // The starting values differ from what the tests expect, so a body that never ran cannot
        // pass. For example, sawQuitAtStart begins true where false is expected, and the two
        // scheduler values begin unequal.
        std::atomic<bool> go{false};
        std::atomic<bool> finished{false};
        std::atomic<bool> sawQuitAtStart{true};
        std::atomic<bool> sawQuitAtEnd{true};
        std::atomic<bool> wasMainThread{true};
        std::atomic<int> runs{0};
        std::atomic<int> affinityTag{-1};
        std::atomic<int> schedulerPriority{-1000};
        std::atomic<int> schedulerMaximum{-2000};
        pthread_t selfId = pthread_t();
        char name[32] = {};

        void WaitForGo()
        {
            while (!go.load())
                Thread::Sleep(0.0005);
        }
    };

    void* RecordAndReturn(void* argument)
    {
        Probe* probe = static_cast<Probe*>(argument);
        ++probe->runs;
        probe->sawQuitAtStart = probe->thread.IsQuitSignaled();
        probe->wasMainThread = CurrentThread::IsMainThread();
        probe->affinityTag = ThreadHelper::GetCurrentThreadAffinityTag();
        pthread_getname_np(pthread_self(), probe->name, sizeof(probe->name));
        // Stored last, so a caller that sees it set also sees the results written above, including
        // the plain name array.
        probe->finished = true;
        return argument;
    }

    // Holds the thread alive until released, so the caller can see it running.
    void* WaitForGoThenRecord(void* argument)
    {
        static_cast<Probe*>(argument)->WaitForGo();
        return RecordAndReturn(argument);
    }

    // Returns by itself once released, without looking at the quit flag first.
    void* WaitForGoThenReturn(void* argument)
    {
        Probe* probe = static_cast<Probe*>(argument);
        probe->WaitForGo();
        // Room for a wrongly raised quit flag to arrive before it is read.
        Thread::Sleep(0.01);
        probe->sawQuitAtEnd = probe->thread.IsQuitSignaled();
        probe->finished = true;
        return nullptr;
    }

    void* LoopUntilQuit(void* argument)
    {
        Probe* probe = static_cast<Probe*>(argument);
        ++probe->runs;
        // The quit flag is the only way out, so a quit request that got lost would leave the
        // joining test waiting forever.
        while (!probe->thread.IsQuitSignaled())
            Thread::Sleep(0.0005);
        probe->finished = true;
        return nullptr;
    }

    void* ReadOwnPriority(void* argument)
    {
        Probe* probe = static_cast<Probe*>(argument);
        probe->WaitForGo();
        int policy = 0;
        sched_param parameters = {};
        pthread_getschedparam(pthread_self(), &policy, &parameters);
        probe->schedulerPriority = parameters.sched_priority;
        // Asks for the maximum of the policy the thread really has, so the test need not assume
        // one.
        probe->schedulerMaximum = sched_get_priority_max(policy);
        return nullptr;
    }

#if !defined(__SANITIZE_THREAD__)
    // Only the self-join test uses it, which the ThreadSanitizer tree leaves out.
    void* JoinItself(void* argument)
    {
        Probe* probe = static_cast<Probe*>(argument);
        // Saved before the wait, because the failed join makes the Thread forget its handle and
        // the test still has to join this thread.
        probe->selfId = pthread_self();
        probe->thread.WaitForExit(false);
        probe->finished = true;
        return nullptr;
    }
#endif

    // Outlives the thread it watches.
    struct QuitWatcher
    {
        Thread* thread = nullptr;
        // Kept outside the Thread, since the test reads it after the Thread has been destroyed.
        std::atomic<bool> finished{false};

        static void* Body(void* argument)
        {
            QuitWatcher* watcher = static_cast<QuitWatcher*>(argument);
            while (!watcher->thread->IsQuitSignaled())
                Thread::Sleep(0.0005);
            watcher->finished = true;
            return nullptr;
        }
    };

    void* BecomeMainThread(void* argument)
    {
        Probe* probe = static_cast<Probe*>(argument);
        CurrentThread::SetMainThread();
        // Read on this thread, right after the move, while the thread that was main checks its own
        // side later.
        probe->wasMainThread = CurrentThread::IsMainThread();
        probe->finished = true;
        return nullptr;
    }
}

SUITE(Thread)
{
    TEST(Run_PassesUserData_AndNamesAndTagsTheThread)
    {
        Probe probe;
        probe.thread.SetName("NorvoThreadTestsLongName");
        probe.thread.Run(WaitForGoThenRecord, &probe, 0, 2);
        // The body is still held at the gate, so this cannot race with a thread that finishes at
        // once.
        CHECK(probe.thread.IsRunning());
        probe.go = true;
        probe.thread.WaitForExit(false);
        CHECK(!probe.thread.IsRunning());
        CHECK_EQUAL(1, probe.runs.load());
        // Linux keeps 15 characters of a thread name plus the terminator, so the 24-character name
        // is cut here.
        CHECK_EQUAL("NorvoThreadTest", probe.name);
        // The tag is one more than the processor, which leaves 0 for a thread without affinity, as
        // Run_WithoutProcessor expects.
        CHECK_EQUAL(3, probe.affinityTag.load());   // processor 2
        CHECK(!probe.wasMainThread.load());
    }

    TEST(Run_AfterWaitForExit_StartsAgainWithQuitCleared)
    {
        Probe probe;
        probe.thread.Run(LoopUntilQuit, &probe);
        probe.thread.WaitForExit(true);
        // Joining does not lower the flag; only the next Run clears it, which sawQuitAtStart
        // confirms below.
        CHECK(probe.thread.IsQuitSignaled());

        probe.thread.Run(RecordAndReturn, &probe);
        probe.thread.WaitForExit(false);
        // One run from each body: LoopUntilQuit counted the first and RecordAndReturn the second.
        CHECK_EQUAL(2, probe.runs.load());
        CHECK(!probe.sawQuitAtStart.load());
    }

    TEST(Run_WithoutProcessor_LeavesNoAffinityTag)
    {
        Probe probe;
        probe.thread.Run(RecordAndReturn, &probe);
        probe.thread.WaitForExit(false);
        CHECK_EQUAL(0, probe.affinityTag.load());
    }

    TEST(RunningFlag_IsClearedByTheThreadWhenItsBodyReturns)
    {
        Probe probe;
        probe.thread.Run(RecordAndReturn, &probe);
        // Polls without joining, because WaitForExit clears the flag too and would hide whether
        // the thread did it.
        CHECK(testwait::Until([&] { return !probe.thread.IsRunning(); }));
        // The body sets finished before the wrapper clears m_Running, so it must be true by now.
        CHECK(probe.finished.load());
        probe.thread.WaitForExit(false);
    }

    TEST(WaitForExitFalse_WaitsForTheBody_WithoutRaisingQuit)
    {
        Probe probe;
        probe.thread.Run(WaitForGoThenReturn, &probe);
        probe.go = true;
        probe.thread.WaitForExit(false);
        CHECK(probe.finished.load());
        // Read by the body while WaitForExit could already be waiting; a quit raised by mistake
        // would show here.
        CHECK(!probe.sawQuitAtEnd.load());
        CHECK(!probe.thread.IsQuitSignaled());
        CHECK(!probe.thread.IsRunning());
    }

    // Counted from Run, so a thread not yet scheduled when the process
    // exits is seen too.
    TEST(LiveCount_CountsTheThreadFromRunUntilItsBodyReturns)
    {
        // Compared against a baseline, as other threads of the process may be alive.
        const int before = Thread::GetLiveCount();
        Probe probe;
        probe.thread.Run(WaitForGoThenReturn, &probe);
        // The closed gate keeps the body from ending, so the count cannot have dropped again.
        CHECK_EQUAL(before + 1, Thread::GetLiveCount());
        probe.go = true;
        probe.thread.WaitForExit(false);
        // Exact straight after the join, because the wrapper lowers the count before the thread
        // exits.
        CHECK_EQUAL(before, Thread::GetLiveCount());
    }

    // The child of a fork runs none of the parent's threads: its exit must
    // not count them.
    TEST(LiveCount_InAForkedChild_CountsNoneOfTheParentsThreads)
    {
        Probe probe;
        // Held at the gate across the fork, so the parent's count is at least 1 and a 0 in the
        // child shows the reset.
        probe.thread.Run(WaitForGoThenReturn, &probe);
        int channel[2];
        REQUIRE CHECK_EQUAL(0, pipe(channel));
        const pid_t child = fork();
        if (child == 0)
        {
            // The child only sends its number back and leaves by _exit, which skips exit handlers
            // and static destructors. The checks are left to the parent.
            const int live = Thread::GetLiveCount();
            const ssize_t written = write(channel[1], &live, sizeof(live));
            _exit(written == ssize_t(sizeof(live)) ? 0 : 1);
        }
        // With the parent's write end closed, read returns 0 if the child dies without writing,
        // instead of blocking.
        close(channel[1]);
        // Starts at -1 so that a missing answer is not taken for a count of 0.
        int childLive = -1;
        const ssize_t got = read(channel[0], &childLive, sizeof(childLive));
        close(channel[0]);
        int status = 0;
        waitpid(child, &status, 0);
        probe.go = true;
        probe.thread.WaitForExit(false);
        CHECK_EQUAL(ssize_t(sizeof(childLive)), got);
        CHECK_EQUAL(0, childLive);
    }

    TEST(WaitForExitTrue_RaisesQuit_ForABodyThatPollsIt)
    {
        Probe probe;
        probe.thread.Run(LoopUntilQuit, &probe);
        probe.thread.WaitForExit(true);
        CHECK(probe.finished.load());
        CHECK(probe.thread.IsQuitSignaled());
    }

    TEST(SetPriority_OnIdleThread_IsStoredAndAppliedByRun)
    {
        Probe probe;
        CHECK_EQUAL(kNormalPriority, probe.thread.GetPriority());
        // No thread exists yet, so this only stores the value; the Run below hands it to Create.
        probe.thread.SetPriority(kHighPriority);
        CHECK_EQUAL(kHighPriority, probe.thread.GetPriority());
        CHECK(!probe.thread.IsRunning());

        probe.thread.Run(ReadOwnPriority, &probe);
        probe.go = true;
        probe.thread.WaitForExit(false);
        // kHighPriority is expected to give the top of the range of whichever policy the thread
        // reports.
        CHECK_EQUAL(probe.schedulerMaximum.load(), probe.schedulerPriority.load());
    }

    TEST(SetPriority_OnRunningThread_KeepsItRunning)
    {
        Probe probe;
        probe.thread.Run(LoopUntilQuit, &probe);
        probe.thread.SetPriority(kBelowNormalPriority);
        // Repeats the current value on purpose, to take the early return in SetPriority.
        probe.thread.SetPriority(kBelowNormalPriority);
        probe.thread.SetPriority(kNormalPriority);
        CHECK_EQUAL(kNormalPriority, probe.thread.GetPriority());
        probe.thread.WaitForExit(true);
        CHECK(probe.finished.load());
    }

    // ThreadSanitizer's runtime loses track of a thread that joined itself
    // and stops the process at the second join: that tree leaves this out.
#if !defined(__SANITIZE_THREAD__)
    TEST(Join_FromTheThreadItself_LogsBothErrors_AndForgetsTheThread)
    {
        LogCapture log;
        Probe probe;
        probe.thread.SetName("SelfJoiner");
        probe.thread.Run(JoinItself, &probe);
        // Polls instead of calling WaitForExit, since the thread is itself busy joining through
        // the same object.
        while (!probe.finished.load())
            Thread::Sleep(0.0005);
        // The refused join forgot the handle; join the thread by its own id.
        pthread_join(probe.selfId, nullptr);

        char refused[64];
        // EDEADLK is what pthread_join returns to a thread that joins itself.
        snprintf(refused, sizeof(refused), "Error joining threads: %d", EDEADLK);
        int selfJoinLine = log.Find("***Thread 'SelfJoiner' tried to join itself!***");
        int refusedLine = log.Find(refused);
        CHECK(selfJoinLine >= 0);
        // Join logs the two errors one after the other, so their indexes must be neighbours.
        CHECK_EQUAL(selfJoinLine + 1, refusedLine);

        size_t lines = log.Count();
        probe.thread.WaitForExit(false);   // nothing left to join
        CHECK_EQUAL(lines, log.Count());
    }
#endif

    TEST(Run_WhileStarted_IsRefusedWithAnError)
    {
        LogCapture log;
        Probe probe;
        probe.thread.SetName("Busy");
        probe.thread.Run(LoopUntilQuit, &probe);
        // Refused before any field is changed, so the first body keeps its entry, data and quit
        // flag and ends normally below.
        probe.thread.Run(LoopUntilQuit, &probe);
        probe.thread.WaitForExit(true);
        CHECK_EQUAL(1, probe.runs.load());
        CHECK(log.Find("Thread 'Busy' is already started") >= 0);
    }

    TEST(Run_WithoutEntryFunction_IsRefusedWithAnError)
    {
        LogCapture log;
        Thread thread;
        thread.Run(nullptr, nullptr);
        CHECK(!thread.IsRunning());
        CHECK(log.Find("cannot run without an entry function") >= 0);
        // There is no thread to join, so this must return at once.
        thread.WaitForExit(false);
    }

    TEST(Destructor_JoinsAThreadItsOwnerForgot)
    {
        QuitWatcher watcher;
        {
            Thread thread;
            watcher.thread = &thread;
            // Left without a wait on purpose: the end of this scope runs the destructor, which
            // raises quit and joins.
            thread.Run(QuitWatcher::Body, &watcher);
        }
        CHECK(watcher.finished.load());
    }
}

SUITE(MainThread)
{
    TEST(MainThreadId_IsTheLoadingThread_AndOtherThreadsAreNotMain)
    {
        // The tests run on the thread that loaded the program, so its id must match the one
        // recorded before static constructors.
        CHECK(pthread_equal(Thread::mainThreadId, Thread::GetCurrentThreadID()) != 0);
        CHECK(CurrentThread::IsMainThread());
        CHECK(pthread_equal(CurrentThread::GetMainThreadID(), Thread::mainThreadId) != 0);

        Probe probe;
        probe.thread.Run(RecordAndReturn, &probe);
        probe.thread.WaitForExit(false);
        CHECK(!probe.wasMainThread.load());
    }

    TEST(SetMainThread_MovesTheOneRecordOfTheMainThread)
    {
        ThreadId saved = Thread::mainThreadId;
        Probe probe;
        probe.thread.Run(BecomeMainThread, &probe);
        probe.thread.WaitForExit(false);
        // Both results are taken while the record is still moved, and the checks come after it is
        // restored.
        bool mainAfterMove = CurrentThread::IsMainThread();
        bool recordMoved = pthread_equal(Thread::mainThreadId, saved) == 0;
        Thread::mainThreadId = saved;

        CHECK(probe.wasMainThread.load());
        CHECK(!mainAfterMove);
        CHECK(recordMoved);
        // Confirms the restore, on which later users of IsMainThread depend.
        CHECK(CurrentThread::IsMainThread());
    }
}
