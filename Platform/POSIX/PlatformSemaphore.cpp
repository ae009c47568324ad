#include "Platform/POSIX/PlatformSemaphore.h"
#include <cerrno>

void PlatformSemaphore::Create()
{
    if (m_IsCreated)
        return;
    m_IsCreated = sem_init(&m_Semaphore, 0, 0) == 0;
}

void PlatformSemaphore::Destroy()
{
    if (!m_IsCreated)
        return;
    sem_destroy(&m_Semaphore);
    m_IsCreated = false;
}

void PlatformSemaphore::WaitForSignal()
{
    if (!m_IsCreated)
        return;
    // A signal handler running on this thread interrupts the wait; returning
    // then would hand out a count nobody signalled.
    while (sem_wait(&m_Semaphore) != 0 && errno == EINTR)
    {
    }
}

void PlatformSemaphore::Signal()
{
    if (m_IsCreated)
        sem_post(&m_Semaphore);
}

bool PlatformSemaphore::TryWaitForSignal()
{
    if (!m_IsCreated)
        return false;
    int result;
    while ((result = sem_trywait(&m_Semaphore)) != 0 && errno == EINTR)
    {
    }
    return result == 0;
}
