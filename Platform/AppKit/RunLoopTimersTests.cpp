#include "Platform/AppKit/RunLoopTimers.h"
#include <UnitTest++/UnitTest++.h>
#include <cmath>
#include <string>

namespace
{
    double gNow = 0.0;
    double TestClock() { return gNow; }

    struct TimersFixture
    {
        TimersFixture() : timers(&TestClock) { gNow = 100.0; }
        RunLoopTimers timers;
    };
}

SUITE(RunLoopTimers)
{
    TEST_FIXTURE(TimersFixture, LateTimerFiresOnceAndKeepsItsBeat)
    {
        int fired = 0;
        timers.ScheduleRepeating(0.5, [&] { ++fired; });

        struct Step
        {
            double now;
            int firedAfter;
            double untilNext;
        };
        const Step steps[] = {
            {100.4, 0, 0.1},
            {100.5, 1, 0.5},
            // Three periods late: one call, next deadline back on the beat.
            {101.9, 2, 0.1},
            {102.0, 3, 0.5},
        };
        for (const Step& step : steps)
        {
            gNow = step.now;
            timers.FireDueTimers();
            CHECK_EQUAL(step.firedAfter, fired);
            CHECK_CLOSE(step.untilNext, timers.SecondsUntilNextDeadline(), 1e-9);
        }
    }

    TEST_FIXTURE(TimersFixture, DueTimersFireInDeadlineOrderAndMayInvalidateEachOther)
    {
        std::string order;
        RunLoopTimers::TimerID slow = 0;
        timers.ScheduleRepeating(0.3, [&] { order += "b"; });
        timers.ScheduleRepeating(0.1, [&] {
            order += "a";
            timers.Invalidate(slow);
        });
        slow = timers.ScheduleRepeating(0.2, [&] { order += "c"; });

        gNow = 100.35;
        timers.FireDueTimers();
        CHECK_EQUAL("ab", order);
        CHECK(!timers.IsValid(slow));
        CHECK_EQUAL(2u, timers.GetTimerCount());
    }

    TEST_FIXTURE(TimersFixture, TimerReplacingItselfFromItsCallbackIsSafe)
    {
        int fired = 0;
        RunLoopTimers::TimerID current = 0;
        std::function<void()> tick = [&] {
            ++fired;
            timers.Invalidate(current);
            current = timers.ScheduleRepeating(1.0, tick);
        };
        current = timers.ScheduleRepeating(1.0, tick);
        gNow = 101.0;
        timers.FireDueTimers();
        CHECK_EQUAL(1, fired);
        CHECK_EQUAL(1u, timers.GetTimerCount());
        CHECK_CLOSE(1.0, timers.SecondsUntilNextDeadline(), 1e-9);
    }

    TEST_FIXTURE(TimersFixture, UnusableIntervalsAreRefused)
    {
        const double intervals[] = {0.0, -1.0, INFINITY, NAN};
        for (double interval : intervals)
            CHECK_EQUAL(0u, timers.ScheduleRepeating(interval, [] {}));
        CHECK_EQUAL(0u, timers.GetTimerCount());
        CHECK(timers.SecondsUntilNextDeadline() < 0.0);
        timers.Invalidate(12345);
    }
}
