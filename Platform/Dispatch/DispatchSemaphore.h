#pragma once
// The counting semaphore the engine's queues and threads wait on: the POSIX
// semaphore plus Reset, which drops every pending signal.
#include "Platform/POSIX/PlatformSemaphore.h"

class DispatchSemaphore
{
public:
    DispatchSemaphore() = default;
    ~DispatchSemaphore() { Destroy(); }
    DispatchSemaphore(const DispatchSemaphore&) = delete;
    DispatchSemaphore& operator=(const DispatchSemaphore&) = delete;

    // Count starts at 0.
    void Create() { m_Semaphore.Create(); }
    void Destroy() { m_Semaphore.Destroy(); }
    // No time limit; a signal handler interrupting the wait does not end it.
    void WaitForSignal() { m_Semaphore.WaitForSignal(); }
    void Signal() { m_Semaphore.Signal(); }
    // A fresh semaphore at 0. Only while no thread waits on it or signals it.
    void Reset();

    bool IsCreated() const { return m_Semaphore.IsCreated(); }

private:
    PlatformSemaphore m_Semaphore;
};
