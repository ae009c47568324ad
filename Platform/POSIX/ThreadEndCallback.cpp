#include "Platform/POSIX/ThreadEndCallback.h"
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
    std::mutex gKeyCreation;

    bool OnMainThread()
    {
        return syscall(SYS_gettid) == getpid();
    }

    // The keys' destructors do not run for the main thread, which ends by
    // exit: its callbacks run from one thread-local object instead, recorded
    // while the process starts, where there is room. Other threads never
    // touch it.
    struct MainThreadEnds
    {
        static const int kMaxCallbacks = 8;
        ThreadEndCallback::Function armed[kMaxCallbacks] = {};
        int count = 0;

        bool Add(ThreadEndCallback::Function atEnd)
        {
            for (int i = 0; i < count; ++i)
            {
                if (armed[i] == atEnd)
                    return true;
            }
            if (count == kMaxCallbacks)
                return false;
            armed[count++] = atEnd;
            return true;
        }

        ~MainThreadEnds()
        {
            while (count > 0)
                armed[--count]();
        }
    };
    thread_local MainThreadEnds t_MainThreadEnds;
}

bool ThreadEndCallback::CreateKey()
{
    std::lock_guard<std::mutex> lock(gKeyCreation);
    if (m_HasKey.load(std::memory_order_relaxed))
        return true;
    if (pthread_key_create(&m_Key, RunAtThreadEnd) != 0)
        return false;
    m_HasKey.store(true, std::memory_order_release);
    return true;
}

bool ThreadEndCallback::Arm()
{
    if (OnMainThread())
        return t_MainThreadEnds.Add(m_AtEnd);
    if (!m_HasKey.load(std::memory_order_acquire) && !CreateKey())
        return false;
    if (pthread_getspecific(m_Key) != nullptr)
        return true;
    // Among the first keys of the process the value needs no allocation;
    // a later key's block may be refused (ENOMEM).
    return pthread_setspecific(m_Key, this) == 0;
}

void ThreadEndCallback::RunAtThreadEnd(void* self)
{
    static_cast<ThreadEndCallback*>(self)->m_AtEnd();
}
