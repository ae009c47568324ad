#include <UnitTest++/UnitTest++.h>
#include "PlatformDependent/OSX/FrameRateReport.h"
#include <string>
#include <utility>
#include <vector>

SUITE(FrameRateReportTests)
{
    TEST(Line_CountsFromTheEndOfTheFirstFrame)
    {
        struct Case
        {
            // Each frame's end: the clock's seconds and the process's CPU seconds.
            std::vector<std::pair<double, double>> frameEnds;
            const char* line;
        };
        const Case cases[] = {
            {{}, "Frame rate: 0 frames in 0.000 s (0.0 fps), 0.0000 ms CPU per frame"},
            // One frame gives no interval to measure.
            {{{7.5, 2.0}}, "Frame rate: 0 frames in 0.000 s (0.0 fps), 0.0000 ms CPU per frame"},
            // A slow first frame (loading) is left out, its CPU time too.
            {{{3.0, 9.0}, {3.25, 9.001}, {3.5, 9.002}, {3.75, 9.003}, {4.0, 9.004}},
             "Frame rate: 4 frames in 1.000 s (4.0 fps), 1.0000 ms CPU per frame"},
            // Frames within one clock tick still count their CPU time.
            {{{2.0, 1.0}, {2.0, 1.0005}, {2.0, 1.001}}, "Frame rate: 2 frames in 0.000 s (0.0 fps), 0.5000 ms CPU per frame"},
        };
        for (const Case& test : cases)
        {
            FrameRateReport report;
            for (const auto& [seconds, cpuSeconds] : test.frameEnds)
                report.FrameEnded(seconds, cpuSeconds);
            CHECK_EQUAL(std::string(test.line), report.Line());
        }
    }

    // Paced frames: the rate follows the clock while the CPU time per frame
    // stays what the work costs, however long the frames wait.
    TEST(FramesAndSeconds_FollowTheClock_CpuTimeTheWork)
    {
        FrameRateReport report;
        for (int frame = 0; frame <= 600; ++frame)
            report.FrameEnded(10.0 + frame / 120.0, 3.0 + frame * 0.0002);
        CHECK_EQUAL(600, report.GetFrames());
        CHECK_CLOSE(5.0, report.GetSeconds(), 1e-9);
        CHECK_CLOSE(0.2, report.GetCpuMillisecondsPerFrame(), 1e-9);
        CHECK_EQUAL(std::string("Frame rate: 600 frames in 5.000 s (120.0 fps), 0.2000 ms CPU per frame"), report.Line());
    }

    // The main thread's share, over the same frames after the first.
    TEST(MainThreadLine_CountsTheMainThreadsOwnTimeFromTheFirstFrameEnd)
    {
        FrameRateReport report;
        CHECK_EQUAL(std::string("Main thread: 0.0000 ms CPU per frame"), report.MainThreadLine());
        report.FrameEnded(1.0, 5.0, 2.0);
        for (int frame = 1; frame <= 4; ++frame)
            report.FrameEnded(1.0 + frame * 0.01, 5.0 + frame * 0.003, 2.0 + frame * 0.00125);
        CHECK_CLOSE(1.25, report.GetMainThreadCpuMillisecondsPerFrame(), 1e-9);
        CHECK_EQUAL(std::string("Main thread: 1.2500 ms CPU per frame"), report.MainThreadLine());
    }
}
