#pragma once
// Threads the system refused to start (no address space left for a stack, the
// process's thread limit): every thread start of the engine and its kits
// records its refusal here, so the player's start-up can end with the first
// one named instead of running, or waiting, without the thread.
#include <string>

namespace ThreadStartFailures
{
    // The system's error of pthread_create (or std::thread's) for the thread
    // of that name; the first refusal is the one kept.
    void Record(const char* threadName, int error);
    // "The thread '<name>' could not be started: <cause>", or "" while every
    // thread started.
    std::string DescribeFirst();
    // The same line, without a lock or an allocation: for an end of the
    // process that may find either held by a thread stopped where it stood.
    const char* FirstOrEmpty();
}
