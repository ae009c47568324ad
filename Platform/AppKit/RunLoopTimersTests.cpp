/*
 * Checks the timers against a clock that moves only when a test sets gNow, so deadlines can be
 * hit, missed or overshot without real waiting. The fixture hands TestClock to the timers and
 * starts each test at 100 seconds. The tests cover the beat after late firing, callbacks that
 * change the list, the split between waiting and sleeping, and refused input.
 */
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
        // The deadline starts at 100.5 and moves to 101.0 after the second step. At 101.9 it has
        // also passed 101.5, yet fired rises by one and the next deadline is 102.0.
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
        // The callback above captured slow by reference, so it sees the id assigned here. At
        // 100.35 all three are due in the order a, c, b; a removes c before its turn, which leaves
        // "ab".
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
        // The function is named so it can schedule itself again; each timer holds a copy, while
        // the captures still refer to the locals here.
        std::function<void()> tick = [&] {
            ++fired;
            timers.Invalidate(current);
            current = timers.ScheduleRepeating(1.0, tick);
        };
        current = timers.ScheduleRepeating(1.0, tick);
        gNow = 101.0;
        // The replacement is due at 102.0 and was not among the timers collected for this call, so
        // it does not fire yet.
        timers.FireDueTimers();
        CHECK_EQUAL(1, fired);
        CHECK_EQUAL(1u, timers.GetTimerCount());
        CHECK_CLOSE(1.0, timers.SecondsUntilNextDeadline(), 1e-9);
    }

    // The loop waits for events in whole milliseconds up to the deadline,
    // never past it, and sleeps the last fraction: a due timer fires at
    // once, so a 1000 Hz frame timer keeps its beat.
    TEST_FIXTURE(TimersFixture, WaitBeforeFiring_WholeMillisecondsThenTheRest)
    {
        CHECK_EQUAL(100, timers.MillisecondsToWait());
        CHECK_EQUAL(0.0, timers.SecondsToSleepBeforeDeadline());
        timers.ScheduleRepeating(0.0025, [] {});
        struct Case
        {
            double now;
            int milliseconds;
            double sleep;
        };
        // The deadline is 100.0025. At 100.0012 there are 1.3 ms left, so 1 ms of waiting and no
        // sleep; at 100.0018 the 0.7 ms left is all sleep; at 100.003 it is overdue and both are
        // 0.
        const Case cases[] = {
            {100.0, 2, 0.0}, {100.0012, 1, 0.0}, {100.0018, 0, 0.0007}, {100.003, 0, 0.0}, {99.9, 102, 0.0},
        };
        for (const Case& test : cases)
        {
            gNow = test.now;
            CHECK_EQUAL(test.milliseconds, timers.MillisecondsToWait());
            CHECK_CLOSE(test.sleep, timers.SecondsToSleepBeforeDeadline(), 1e-9);
        }
    }

    TEST_FIXTURE(TimersFixture, UnusableIntervalsAreRefused)
    {
        const double intervals[] = {0.0, -1.0, INFINITY, NAN};
        for (double interval : intervals)
            CHECK_EQUAL(0u, timers.ScheduleRepeating(interval, [] {}));
        CHECK_EQUAL(0u, timers.GetTimerCount());
        CHECK(timers.SecondsUntilNextDeadline() < 0.0);
        // An id that was never given out must be ignored, here with an empty list.
        timers.Invalidate(12345);
    }
}
