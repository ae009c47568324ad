#include <UnitTest++/UnitTest++.h>
#include "PlatformDependent/OSX/FrameRateReport.h"
#include <string>
#include <vector>

SUITE(FrameRateReportTests)
{
    TEST(Line_CountsFromTheEndOfTheFirstFrame)
    {
        struct Case
        {
            std::vector<double> frameEnds;
            const char* line;
        };
        const Case cases[] = {
            {{}, "Frame rate: 0 frames in 0.000 s (0.0 fps)"},
            // One frame gives no interval to measure.
            {{7.5}, "Frame rate: 0 frames in 0.000 s (0.0 fps)"},
            // A slow first frame (loading) is left out.
            {{3.0, 3.25, 3.5, 3.75, 4.0}, "Frame rate: 4 frames in 1.000 s (4.0 fps)"},
            // Frames within one clock tick.
            {{2.0, 2.0, 2.0}, "Frame rate: 2 frames in 0.000 s (0.0 fps)"},
        };
        for (const Case& test : cases)
        {
            FrameRateReport report;
            for (double seconds : test.frameEnds)
                report.FrameEnded(seconds);
            CHECK_EQUAL(std::string(test.line), report.Line());
        }
    }

    TEST(FramesAndSeconds_FollowTheClock)
    {
        FrameRateReport report;
        for (int frame = 0; frame <= 600; ++frame)
            report.FrameEnded(10.0 + frame / 120.0);
        CHECK_EQUAL(600, report.GetFrames());
        CHECK_CLOSE(5.0, report.GetSeconds(), 1e-9);
        CHECK_EQUAL(std::string("Frame rate: 600 frames in 5.000 s (120.0 fps)"), report.Line());
    }
}
