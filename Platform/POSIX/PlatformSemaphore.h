#pragma once
// Counting semaphore over an unnamed POSIX semaphore. Create() and Destroy()
// are explicit so the owner decides its lifetime; calls on a semaphore that
// is not created do nothing.
#include <semaphore.h>

class PlatformSemaphore
{
public:
    PlatformSemaphore() = default;
    PlatformSemaphore(const PlatformSemaphore&) = delete;
    PlatformSemaphore& operator=(const PlatformSemaphore&) = delete;

    // Count starts at 0.
    void Create();
    void Destroy();
    // Blocks until the count is positive, then takes one; no time limit.
    void WaitForSignal();
    // Adds one, waking one waiter if any.
    void Signal();
    // Takes one when the count is positive; never blocks.
    bool TryWaitForSignal();

    bool IsCreated() const { return m_IsCreated; }

private:
    sem_t m_Semaphore;
    bool m_IsCreated = false;
};
