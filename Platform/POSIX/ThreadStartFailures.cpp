#include "Platform/POSIX/ThreadStartFailures.h"
#include <cstring>
#include <mutex>

namespace
{
    std::mutex& FailuresMutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    std::string& FirstFailure()
    {
        static std::string first;
        return first;
    }
}

void ThreadStartFailures::Record(const char* threadName, int error)
{
    char cause[128];
    const char* text = strerror_r(error, cause, sizeof(cause));
    std::lock_guard<std::mutex> lock(FailuresMutex());
    if (!FirstFailure().empty())
        return;
    FirstFailure() = std::string("The thread '") + (threadName ? threadName : "") + "' could not be started: " + text;
}

std::string ThreadStartFailures::DescribeFirst()
{
    std::lock_guard<std::mutex> lock(FailuresMutex());
    return FirstFailure();
}
