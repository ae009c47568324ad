#include <UnitTest++/UnitTest++.h>
#include "PlatformDependent/OSX/TimeSinceStartup.h"
#include "Runtime/Testing/EventWait.h"

namespace
{
    double FixedSource() { return 42.0; }
}

SUITE(TimeSinceStartupTests)
{
    TEST(ElapsedTime_AbsorbsEveryStepBackward)
    {
        // Readings of a clock that is set back by an hour, then by half a
        // second: the result holds and then grows at the clock's rate.
        struct Step { double reading; double expected; };
        const Step steps[] = {{5000.0, 0.0}, {5000.5, 0.5}, {5001.0, 1.0}, {1401.0, 1.0}, {1402.0, 2.0},
                              {1401.5, 2.0}, {1403.0, 3.5}, {9000.0, 7600.5}, {9000.0, 7600.5}};
        NonDecreasingElapsedTime elapsed;
        for (const Step& step : steps)
            CHECK_CLOSE(step.expected, elapsed.Next(step.reading), 1e-9);
    }

    TEST(GetTimeSinceStartup_NeverDecreasesAndHonoursTheTestSource)
    {
        double previous = GetTimeSinceStartup();
        CHECK(previous >= 0.0);
        for (int i = 0; i < 1000; ++i)
        {
            const double now = GetTimeSinceStartup();
            CHECK(now >= previous);
            previous = now;
        }
        {
            ScopedHook fixed(gTimeSinceStartupSourceHook, FixedSource);
            CHECK_EQUAL(42.0, GetTimeSinceStartup());
        }
        CHECK(GetTimeSinceStartup() >= previous);
    }

    // Work advances the process's CPU clock; the engine clock bounds the wait.
    TEST(GetProcessCpuSeconds_GrowsWithWork)
    {
        const double cpuStart = GetProcessCpuSeconds();
        const double wallStart = GetTimeSinceStartup();
        double cpu = cpuStart;
        volatile double sink = 0.0;
        while (cpu - cpuStart < 0.01 && GetTimeSinceStartup() - wallStart < double(testwait::kEventBound.count()))
        {
            for (int i = 0; i < 10000; ++i)
                sink = sink + 1.0;
            const double now = GetProcessCpuSeconds();
            CHECK(now >= cpu);
            cpu = now;
        }
        CHECK(cpu - cpuStart >= 0.01);
    }
}
