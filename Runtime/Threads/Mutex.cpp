/*
 * Sets up and tears down the recursive pthread mutex, and answers both lock queries by really
 * taking the mutex and releasing it again straight away.
 */
#include "Runtime/Threads/Mutex.h"

PlatformMutex::PlatformMutex()
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_Mutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

PlatformMutex::~PlatformMutex()
{
    pthread_mutex_destroy(&m_Mutex);
}

bool Mutex::IsLocked()
{
    if (TryLock())
    {
        Unlock();
        return false;
    }
    return true;
}

void Mutex::BlockUntilUnlocked()
{
    Lock();
    Unlock();
}
