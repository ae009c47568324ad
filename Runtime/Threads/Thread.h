#pragma once
// An engine thread: one OS thread running an entry function with one user
// pointer, named, attached to the memory manager for its lifetime, with an
// engine priority and a cooperative quit flag its body polls.
#include "Platform/POSIX/PlatformThread.h"
#include "Runtime/Threads/CurrentThread.h"
#include <atomic>

enum ThreadPriority
{
    kLowPriority = 0,
    kBelowNormalPriority = 1,
    kNormalPriority = 2,
    kHighPriority = 4
};

class Thread
{
public:
    typedef void* (*EntryFunction)(void*);

    Thread();
    // Joins a thread its owner forgot to wait for (asking it to quit first),
    // so that its body never outlives this object.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts entry(userData) on a new thread. A stack size of 0 is the system
    // default; processor -1 means no affinity. Refused, with an error, while a
    // previous run has not been waited for.
    void Run(EntryFunction entry, void* userData, unsigned stackSize = 0, int processor = -1);
    bool IsRunning() const { return m_Running.load(); }
    bool IsQuitSignaled() const { return m_QuitRequested.load(); }
    void SignalQuit();
    // Joins the thread, first raising its quit flag when asked to.
    void WaitForExit(bool signalQuit = true);

    // Applied at once while running, otherwise when Run starts the thread.
    void SetPriority(ThreadPriority priority);
    ThreadPriority GetPriority() const { return m_Priority.load(); }

    // Set before Run; the text must live as long as the thread.
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }

    static ThreadId GetCurrentThreadID() { return pthread_self(); }
    static void Sleep(double seconds);
    // Affinity tag of the calling thread.
    static void SetCurrentThreadProcessor(int processor);
    // Threads run by this class that have not ended yet; a process that
    // exits with some left says how many on standard error.
    static int GetLiveCount();
    // Registers that report now (it is otherwise registered at the first
    // thread's start), so an exit handler registered after it runs first.
    static void WatchLiveThreadsAtExit();

    // The main thread: the one that loads the program, until start-up sets it
    // again. CurrentThread::IsMainThread() compares against it.
    static ThreadId mainThreadId;

private:
    static void* RunThreadWrapper(void* thread);
    void Join();

    PlatformThread m_Thread;
    void* m_UserData = nullptr;
    EntryFunction m_EntryPoint = nullptr;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_QuitRequested{false};
    std::atomic<ThreadPriority> m_Priority{kNormalPriority};
    const char* m_Name = nullptr;
};
