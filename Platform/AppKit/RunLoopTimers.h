#pragma once
// Repeating timers of the main run loop on a monotonic clock. A timer that
// comes due late fires once and skips the periods it missed; its next
// deadline stays on its original beat.
#include <cstdint>
#include <functional>
#include <vector>

class RunLoopTimers
{
public:
    typedef std::uint32_t TimerID;
    typedef std::function<void()> Callback;
    // Seconds on a monotonic clock.
    typedef double (*Clock)();

    explicit RunLoopTimers(Clock clock);

    // Intervals of 0 or less, or not finite, are refused: 0.
    TimerID ScheduleRepeating(double interval, Callback callback);
    // Unknown or already invalidated IDs are ignored.
    void Invalidate(TimerID timer);
    bool IsValid(TimerID timer) const;
    double GetInterval(TimerID timer) const;
    size_t GetTimerCount() const { return m_Timers.size(); }

    // Seconds until the earliest deadline, 0 when one is due; negative when
    // there are no timers.
    double SecondsUntilNextDeadline() const;
    // Whole milliseconds the run loop may wait for events before the next
    // deadline, never past it: 0 when one is due or less than a millisecond
    // away, 100 without timers (the loop still looks for a stop request).
    int MillisecondsToWait() const;
    // Under a millisecond before the next deadline, the time left, which the
    // loop sleeps (the event wait has no finer step); else 0.
    double SecondsToSleepBeforeDeadline() const;
    // Fires every due timer once, in deadline order; callbacks may schedule
    // and invalidate timers.
    void FireDueTimers();

private:
    struct Timer
    {
        TimerID id;
        double interval;
        double deadline;
        Callback callback;
    };
    Timer* Find(TimerID timer);

    Clock m_Clock;
    TimerID m_NextID = 1;
    std::vector<Timer> m_Timers;
};

// Seconds since an arbitrary start, monotonic.
double MonotonicSeconds();
