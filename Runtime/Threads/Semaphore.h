#pragma once
// The engine's counting semaphore: a PlatformSemaphore that exists for the
// object's whole lifetime, starting at a count of 0.
#include "Platform/POSIX/PlatformSemaphore.h"

class Semaphore
{
public:
    Semaphore() { m_Semaphore.Create(); }
    ~Semaphore() { m_Semaphore.Destroy(); }
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void WaitForSignal() { m_Semaphore.WaitForSignal(); }
    void Signal() { m_Semaphore.Signal(); }

private:
    PlatformSemaphore m_Semaphore;
};
