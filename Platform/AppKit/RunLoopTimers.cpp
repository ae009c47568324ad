/*
 * Keeps a list of repeating timers and tells the run loop how long it may wait. The loop takes its
 * wait from MillisecondsToWait, sleeps any remainder from SecondsToSleepBeforeDeadline, then calls
 * FireDueTimers, which moves each due timer's deadline on before running its callback. Nothing
 * here locks, so all calls belong on one thread.
 */
#include "Platform/AppKit/RunLoopTimers.h"
#include <algorithm>
#include <cmath>
#include <ctime>

double MonotonicSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

RunLoopTimers::RunLoopTimers(Clock clock) : m_Clock(clock != nullptr ? clock : &MonotonicSeconds) {}

RunLoopTimers::TimerID RunLoopTimers::ScheduleRepeating(double interval, Callback callback)
{
    // Written as a negated comparison so that NaN is refused too.
    if (!(interval > 0.0) || !std::isfinite(interval) || !callback)
        return 0;
    const TimerID id = m_NextID++;
    m_Timers.push_back(Timer{id, interval, m_Clock() + interval, std::move(callback)});
    return id;
}

RunLoopTimers::Timer* RunLoopTimers::Find(TimerID timer)
{
    for (Timer& t : m_Timers)
        if (t.id == timer)
            return &t;
    return nullptr;
}

void RunLoopTimers::Invalidate(TimerID timer)
{
    for (size_t i = 0; i < m_Timers.size(); ++i)
        if (m_Timers[i].id == timer)
        {
            m_Timers.erase(m_Timers.begin() + i);
            return;
        }
}

bool RunLoopTimers::IsValid(TimerID timer) const
{
    return const_cast<RunLoopTimers*>(this)->Find(timer) != nullptr;
}

double RunLoopTimers::GetInterval(TimerID timer) const
{
    const Timer* t = const_cast<RunLoopTimers*>(this)->Find(timer);
    return t != nullptr ? t->interval : 0.0;
}

double RunLoopTimers::SecondsUntilNextDeadline() const
{
    if (m_Timers.empty())
        return -1.0;
    double earliest = m_Timers[0].deadline;
    for (const Timer& t : m_Timers)
        earliest = std::min(earliest, t.deadline);
    return std::max(0.0, earliest - m_Clock());
}

int RunLoopTimers::MillisecondsToWait() const
{
    const double seconds = SecondsUntilNextDeadline();
    // Rounded down so the wait ends before the deadline: 2.5 ms left gives 2.
    return seconds < 0.0 ? 100 : int(std::floor(seconds * 1000.0));
}

double RunLoopTimers::SecondsToSleepBeforeDeadline() const
{
    const double seconds = SecondsUntilNextDeadline();
    return seconds > 0.0 && seconds < 0.001 ? seconds : 0.0;
}

void RunLoopTimers::FireDueTimers()
{
    const double now = m_Clock();
    // Collected first: callbacks change the list.
    std::vector<std::pair<double, TimerID> > due;
    for (const Timer& t : m_Timers)
        if (t.deadline <= now)
            due.emplace_back(t.deadline, t.id);
    std::sort(due.begin(), due.end());
    for (const auto& entry : due)
    {
        // Looked up again by id, since an earlier callback may have erased this timer or moved the
        // list's storage.
        Timer* t = Find(entry.second);
        if (t == nullptr)
            continue;
        // With an interval of 0.5, a deadline of 101.0 and now 101.9, missed is 1 and the deadline
        // becomes 102.0.
        const double missed = std::floor((now - t->deadline) / t->interval);
        t->deadline += (missed + 1.0) * t->interval;
        // The callback may invalidate this timer, which frees the copy in the list.
        Callback callback = t->callback;
        callback();
    }
}
