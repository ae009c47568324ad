#pragma once
// Identity of threads and of the main thread, the test every main-thread-only
// call makes.
#include <pthread.h>

typedef pthread_t ThreadId;

namespace CurrentThread
{
    inline ThreadId GetID() { return pthread_self(); }
    bool IsMainThread();
    // Records the calling thread as the main thread (start-up does this).
    void SetMainThread();
    ThreadId GetMainThreadID();
}
