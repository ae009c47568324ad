#pragma once
// One POSIX thread under the engine's Thread: creation with an optional stack
// size, the engine priority mapped onto the scheduler's range, the processor
// affinity tag and joining. Engine priorities arrive as plain ints here
// (0 low, 1 below normal, 2 normal, 4 high).
#include <atomic>
#include <pthread.h>

class PlatformThread
{
public:
    typedef void* (*StartRoutine)(void*);

    PlatformThread() = default;
    PlatformThread(const PlatformThread&) = delete;
    PlatformThread& operator=(const PlatformThread&) = delete;

    // Starts routine(argument). A stack size of 0 is the system default; a
    // negative processor means no affinity. False when the system refused,
    // leaving no thread; its error is then CreateError().
    bool Create(StartRoutine routine, void* argument, unsigned stackSize, int processor, int enginePriority);
    // Applies an engine priority to the thread; nothing when there is none.
    void UpdatePriority(int enginePriority);
    // First and last calls on the new thread.
    void Enter() const;
    void Exit(void* result) const;
    // Joins the thread and forgets the handle in every case. Returns 0, or the
    // error of the refused join; a missing thread returns 0 at once.
    int Join();

    bool HasThread() const { return m_HasThread; }
    int CreateError() const { return m_CreateError; }
    bool IsCurrentThread() const;
    pthread_t GetHandle() const { return m_Handle; }
    // Scheduler priority the thread had right after creation (0 if unknown).
    int GetDefaultPriority() const { return m_DefaultPriority; }
    int GetProcessor() const { return m_Processor; }

    static pthread_t GetCurrentThreadID() { return pthread_self(); }

    // Scheduler priority for an engine priority, given the policy's range and
    // the thread's default; unknown values count as low.
    static int MapEnginePriority(int enginePriority, int minPriority, int defaultPriority, int maxPriority);

private:
    static void* StartAfterSetUp(void* self);

    StartRoutine m_Routine = nullptr;
    void* m_Argument = nullptr;
    // The new thread waits for its creator to finish the bookkeeping below,
    // so even a body that joins itself at once finds it complete.
    std::atomic<bool> m_SetUpDone{false};
    pthread_t m_Handle = pthread_t();
    bool m_HasThread = false;
    int m_DefaultPriority = 0;
    int m_Processor = 0;
    int m_CreateError = 0;
};
