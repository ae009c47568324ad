#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Thread.h"

// Thread::mainThreadId is the one record of the main thread; these read it.
namespace CurrentThread
{
    bool IsMainThread() { return pthread_equal(pthread_self(), Thread::mainThreadId) != 0; }
    void SetMainThread() { Thread::mainThreadId = pthread_self(); }
    ThreadId GetMainThreadID() { return Thread::mainThreadId; }
}
