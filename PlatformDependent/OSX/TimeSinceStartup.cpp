#include "PlatformDependent/OSX/TimeSinceStartup.h"
#include <atomic>
#include <chrono>

namespace
{
    std::atomic<TimeSinceStartupSource> gTestSource{nullptr};

    double MonotonicSecondsSinceFirstCall()
    {
        static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
}

double GetTimeSinceStartup()
{
    if (TimeSinceStartupSource source = gTestSource.load(std::memory_order_acquire))
        return source();
    return MonotonicSecondsSinceFirstCall();
}

void SetTimeSinceStartupSourceForTests(TimeSinceStartupSource source)
{
    gTestSource.store(source, std::memory_order_release);
}
