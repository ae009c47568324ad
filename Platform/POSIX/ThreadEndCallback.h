#pragma once
// A function run when a thread that armed it ends, for the per-thread records
// of the allocator and its counters. A thread-local object with a destructor
// would do the same, but the C++ runtime records that destructor at the
// object's first touch with an allocation that ends the process by abort when
// it fails (a new thread's first request on a full address space); here the
// arming fails instead, and the thread goes on without its record.
#include <atomic>
#include <pthread.h>

class ThreadEndCallback
{
public:
    using Function = void (*)();

    // Constant-initialised: armed from the first allocation of the process,
    // before any ordinary static constructor has run.
    constexpr explicit ThreadEndCallback(Function atEnd) : m_AtEnd(atEnd) {}
    ThreadEndCallback(const ThreadEndCallback&) = delete;
    ThreadEndCallback& operator=(const ThreadEndCallback&) = delete;

    // Runs the function when the calling thread ends (the main thread: at the
    // process's exit, before the statics are destroyed); again if it was
    // armed again after a run. False when the system has no room to record it.
    bool Arm();

private:
    static void RunAtThreadEnd(void* self);
    bool CreateKey();

    Function m_AtEnd;
    pthread_key_t m_Key = 0;
    std::atomic<bool> m_HasKey{false};
};
