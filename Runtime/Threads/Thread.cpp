/*
 * Runs an entry function on an OS thread and tracks it from Run to join. Run resets the flags,
 * counts the thread and creates it; RunThreadWrapper then attaches it to the memory manager, calls
 * the entry and undoes this in turn. WaitForExit raises the quit flag if asked and joins, after
 * which Run may be used again. The live count is kept apart from the Thread objects, so the exit
 * report can read it without touching them.
 */
#include "Runtime/Threads/Thread.h"
#include "Platform/POSIX/ThreadHelper.h"
#include "Platform/POSIX/ThreadStartFailures.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

ThreadId Thread::mainThreadId;

namespace
{
    // Before every ordinary static constructor, so any of them may already
    // ask whether it runs on the main thread.
    __attribute__((constructor(101))) void RecordLoadingThreadAsMain()
    {
        Thread::mainThreadId = pthread_self();
    }

    void AttachThreadToMemoryManager()
    {
        GetMemoryManager().ThreadInitialize(0);
    }

    void DetachThreadFromMemoryManager()
    {
        GetMemoryManager().ThreadCleanup();
    }

    // Passing null for %s is undefined, so an unnamed thread is logged with an empty name.
    const char* NameForLog(const char* name) { return name ? name : ""; }

    // Threads started and not yet ended, counted from Run: one created but
    // not yet scheduled counts too.
    std::atomic<int> gLiveThreads{0};

    // The process must not end under its own threads: exit() destroys the
    // statics they may still use. Runs before the destructors of every static
    // made before the first thread started.
    void ReportThreadsLiveAtExit()
    {
        const int live = gLiveThreads.load();
        if (live <= 0)
            return;
        char line[128];
        const int length = snprintf(line, sizeof(line), "The process ends with %d of its threads still running\n", live);
        if (length <= 0)
            return;
        const ssize_t written = write(STDERR_FILENO, line, size_t(length));
        (void)written;
    }

    // A forked child has only the thread that forked.
    void ForgetThreadsInForkedChild() { gLiveThreads.store(0); }

    void WatchThreadsAtExit()
    {
        static std::once_flag once;
        std::call_once(once, [] {
            atexit(ReportThreadsLiveAtExit);
            pthread_atfork(nullptr, nullptr, ForgetThreadsInForkedChild);
        });
    }
}

Thread::Thread() = default;

Thread::~Thread()
{
    // Tests for a thread, not m_Running: a body that has already returned still leaves a thread to
    // join.
    if (m_Thread.HasThread())
        WaitForExit(true);
}

void Thread::Run(EntryFunction entry, void* userData, unsigned stackSize, int processor)
{
    char message[256];
    if (m_Thread.HasThread())
    {
        snprintf(message, sizeof(message), "Thread '%s' is already started; wait for it to exit before running it again",
                 NameForLog(m_Name));
        ErrorString(message);
        return;
    }
    if (!entry)
    {
        snprintf(message, sizeof(message), "Thread '%s' cannot run without an entry function", NameForLog(m_Name));
        ErrorString(message);
        return;
    }
    // The flags and entry must be set before Create, because the new thread may read them at once.
    // Setting m_Running afterwards could also overwrite the false stored by a body that has
    // already returned.
    m_QuitRequested = false;
    m_EntryPoint = entry;
    m_UserData = userData;
    m_Running = true;
    WatchThreadsAtExit();
    gLiveThreads.fetch_add(1);
    if (!m_Thread.Create(RunThreadWrapper, this, stackSize, processor, m_Priority.load()))
    {
        // No wrapper will run to undo these two, so a failed start does it here.
        m_Running = false;
        gLiveThreads.fetch_sub(1);
        ThreadStartFailures::Record(m_Name, m_Thread.CreateError());
    }
}

void* Thread::RunThreadWrapper(void* argument)
{
    Thread* thread = static_cast<Thread*>(argument);
    AttachThreadToMemoryManager();
    thread->m_Thread.Enter();
    ThreadHelper::SetCurrentThreadName(thread->m_Name);

    void* result = thread->m_EntryPoint(thread->m_UserData);

    // IsRunning turns false while the thread still has clean-up to do; only a join shows that it
    // is done.
    thread->m_Running = false;
    DetachThreadFromMemoryManager();
    gLiveThreads.fetch_sub(1);
    thread->m_Thread.Exit(result);
    return result;
}

int Thread::GetLiveCount() { return gLiveThreads.load(); }

void Thread::WatchLiveThreadsAtExit() { WatchThreadsAtExit(); }

void Thread::SignalQuit()
{
    m_QuitRequested = true;
}

void Thread::WaitForExit(bool signalQuit)
{
    // If the body has already returned, the quit flag is left as it was.
    if (m_Running && signalQuit)
        SignalQuit();
    Join();
    m_Running = false;
}

void Thread::Join()
{
    if (!m_Thread.HasThread())
        return;
    char message[256];
    if (m_Thread.IsCurrentThread())
    {
        snprintf(message, sizeof(message), "***Thread '%s' tried to join itself!***", NameForLog(m_Name));
        // Only logs: the join below is still tried, and its error is logged as a second line.
        ErrorString(message);
    }
    int error = m_Thread.Join();
    if (error != 0)
    {
        snprintf(message, sizeof(message), "Error joining threads: %d", error);
        ErrorString(message);
    }
}

void Thread::SetPriority(ThreadPriority priority)
{
    // The exchange stores the value even when the thread is idle, and Run passes it to Create
    // later.
    if (m_Priority.exchange(priority) == priority)
        return;
    if (m_Running)
        m_Thread.UpdatePriority(priority);
}

void Thread::Sleep(double seconds)
{
    ThreadHelper::Sleep(seconds);
}

void Thread::SetCurrentThreadProcessor(int processor)
{
    ThreadHelper::SetThreadProcessor(nullptr, processor);
}
