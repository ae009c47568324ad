#pragma once
// The calling thread's share of the processors, as the kernel counts it
// (/proc/thread-self/schedstat): its time running and its time waiting in
// the queue for a processor. A span of wall-clock time less the queue's
// part is what the thread itself did or waited for, which other work on a
// busy machine does not lengthen: the measure of a frame that must stay
// short.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace testwait
{
    struct ThreadSchedule
    {
        uint64_t runningNs = 0;
        uint64_t queuedNs = 0;
        bool known = false;
    };

    inline ThreadSchedule ReadThreadSchedule()
    {
        ThreadSchedule schedule;
        FILE* file = std::fopen("/proc/thread-self/schedstat", "r");
        if (file == nullptr)
            return schedule;
        unsigned long long running = 0, queued = 0;
        schedule.known = std::fscanf(file, "%llu %llu", &running, &queued) == 2;
        std::fclose(file);
        schedule.runningNs = running;
        schedule.queuedNs = queued;
        return schedule;
    }

    // Times a piece of work on the calling thread: its wall-clock time less
    // its turns in the queue for a processor, and the waits among the rest.
    class OwnTime
    {
    public:
        OwnTime() : m_Start(std::chrono::steady_clock::now()), m_Before(ReadThreadSchedule()) {}

        // Milliseconds of work and waits since the start; infinite where the
        // kernel keeps no count, so a bound on it fails rather than passes.
        double OwnMs() const { return Ms(false); }
        // The waits alone: the time neither running nor queued to run.
        double WaitedMs() const { return Ms(true); }

    private:
        double Ms(bool waitsOnly) const
        {
            const uint64_t wall = uint64_t(
                std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - m_Start)
                    .count());
            const ThreadSchedule after = ReadThreadSchedule();
            if (!m_Before.known || !after.known)
                return std::numeric_limits<double>::infinity();
            uint64_t taken = after.queuedNs - m_Before.queuedNs;
            if (waitsOnly)
                taken += after.runningNs - m_Before.runningNs;
            return wall > taken ? double(wall - taken) / 1e6 : 0.0;
        }

        std::chrono::steady_clock::time_point m_Start;
        ThreadSchedule m_Before;
    };
}
