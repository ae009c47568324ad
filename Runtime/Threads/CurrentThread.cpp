#include "Runtime/Threads/CurrentThread.h"

namespace
{
    // Static initialisation runs on the thread that loads the program.
    ThreadId gMainThreadId = pthread_self();
}

namespace CurrentThread
{
    bool IsMainThread() { return pthread_equal(pthread_self(), gMainThreadId) != 0; }
    void SetMainThread() { gMainThreadId = pthread_self(); }
    ThreadId GetMainThreadID() { return gMainThreadId; }
}
