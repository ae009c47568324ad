/*
 * Drops pending signals by destroying the semaphore and creating it anew.
 */
#include "Platform/Dispatch/DispatchSemaphore.h"

void DispatchSemaphore::Reset()
{
    m_Semaphore.Destroy();
    m_Semaphore.Create();
}
