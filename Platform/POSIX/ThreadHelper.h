#pragma once
// Calls about the calling thread (sleep, name, affinity tag) and the CPU time
// of any thread.
#include <ctime>
#include <pthread.h>

class PlatformThread;

class ThreadHelper
{
public:
    // The system keeps at most this many bytes of a thread name.
    static constexpr int kMaxThreadNameLength = 15;

    // Sleeps with microsecond resolution; time left after an interruption is
    // not slept. Negative or NaN durations do not sleep.
    static void Sleep(double seconds);
    // The interval Sleep waits for: single precision, whole seconds rounded
    // down, the rest cut to whole microseconds.
    static timespec SleepInterval(double seconds);

    // Names the calling thread, cut to kMaxThreadNameLength bytes; null does nothing.
    static void SetCurrentThreadName(const char* name);

    // Tags the calling thread with processor + 1. Does nothing for a negative
    // processor, or when thread is given and is not the calling thread. The
    // tag is a hint only: no thread is bound to a processor.
    static void SetThreadProcessor(const PlatformThread* thread, int processor);
    // The calling thread's tag; 0 when none was set.
    static int GetCurrentThreadAffinityTag();

    // CPU seconds the thread has used; 0 when the system cannot tell.
    static double GetThreadRunningTime(pthread_t thread);
};
