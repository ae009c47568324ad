#pragma once
// A lock that sleeps instead of spinning: a counter of holders and waiters
// and a semaphore that hands the lock from one holder to the next waiter. Not
// recursive.
#include "Platform/POSIX/PlatformSemaphore.h"
#include "Runtime/Threads/AtomicOps.h"

class SimpleLock
{
public:
    class AutoLock
    {
    public:
        explicit AutoLock(SimpleLock& lock) : m_Lock(lock) { m_Lock.Lock(); }
        ~AutoLock() { m_Lock.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;
    private:
        SimpleLock& m_Lock;
    };

    SimpleLock() { m_Semaphore.Create(); }
    ~SimpleLock() { m_Semaphore.Destroy(); }
    SimpleLock(const SimpleLock&) = delete;
    SimpleLock& operator=(const SimpleLock&) = delete;

    void Lock()
    {
        // Someone held or awaited the lock before us: wait for our turn.
        if (AtomicIncrement(&m_Count) > 1)
            m_Semaphore.WaitForSignal();
    }

    void Unlock()
    {
        // Someone is waiting: hand the lock over.
        if (AtomicDecrement(&m_Count) > 0)
            m_Semaphore.Signal();
    }

private:
    volatile int m_Count = 0;
    PlatformSemaphore m_Semaphore;
};
