/*
 * Keeps the text of the first thread that could not be started and ignores later ones. Record
 * writes it under a mutex; readers check only an atomic flag and so take no lock.
 */
#include "Platform/POSIX/ThreadStartFailures.h"
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace
{
    std::mutex& FailuresMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    // The first refusal's line, written once: read without a lock or an
    // allocation by an end that may find both held.
    char gFirstFailure[256];
    std::atomic<bool> gFirstWritten{false};
}

void ThreadStartFailures::Record(const char* threadName, int error)
{
    char cause[128];
    // This strerror_r returns the text, which need not be in cause, so only the returned pointer
    // is used.
    const char* text = strerror_r(error, cause, sizeof(cause));
    std::lock_guard<std::mutex> lock(FailuresMutex());
    if (gFirstWritten.load(std::memory_order_relaxed))
        return;
    snprintf(gFirstFailure, sizeof(gFirstFailure), "The thread '%s' could not be started: %s",
             threadName ? threadName : "", text);
    // Stored after the text is complete; a reader that sees true with acquire also sees the whole
    // line, which never changes again.
    gFirstWritten.store(true, std::memory_order_release);
}

std::string ThreadStartFailures::DescribeFirst()
{
    return gFirstWritten.load(std::memory_order_acquire) ? std::string(gFirstFailure) : std::string();
}

const char* ThreadStartFailures::FirstOrEmpty()
{
    return gFirstWritten.load(std::memory_order_acquire) ? gFirstFailure : "";
}
