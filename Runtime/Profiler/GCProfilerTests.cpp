#include <UnitTest++/UnitTest++.h>
#include "Runtime/Profiler/GCProfiler.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <chrono>
#include <cstring>
#include <thread>

SUITE(GCProfilerTests)
{
    TEST(DetailedPrinting_OneLinePerCollectionAndDetailsCleared)
    {
        GCProfiler profiler;
        profiler.PrintDetailedStats(true);
        logtest::LogCapture capture;
        const int events[] = {0, 6, 7, 1, 2, 3, 4, 8, 9, 5};
        for (int event : events)
            profiler.RegisterEvent(event, 0);
        REQUIRE CHECK_EQUAL(1u, unsigned(capture.Lines().size()));
        const char prefix[] = "scripting-gc>   stop time:  0.0 mark time:  0.0 reclaim time:  0.0 start time:  0.0 total time: ";
        CHECK(capture.Lines()[0].text.compare(0, std::strlen(prefix), prefix) == 0);
        CHECK(profiler.DetailsAreClear());
        CHECK_EQUAL(1u, profiler.GetGCCount());
    }

    TEST(WithoutPrinting_CountAndTotalStillGrow_ResetClearsThem)
    {
        GCProfiler profiler;
        logtest::LogCapture capture;
        for (int collection = 0; collection < 2; ++collection)
        {
            profiler.RegisterEvent(GCProfiler::kCollectionStart, 0);
            profiler.RegisterEvent(GCProfiler::kMarkStart, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            profiler.RegisterEvent(GCProfiler::kCollectionEnd, 0);
        }
        CHECK_EQUAL(0u, unsigned(capture.Lines().size()));
        CHECK_EQUAL(2u, profiler.GetGCCount());
        CHECK(profiler.GetTotalGCTime() >= 4000000ull);
        CHECK(profiler.GetTotalGCTime() < 10000000000ull);
        CHECK(profiler.DetailsAreClear());
        profiler.ResetStats();
        CHECK_EQUAL(0u, profiler.GetGCCount());
        CHECK_EQUAL(0ull, profiler.GetTotalGCTime());
    }

    TEST(CollectionWithoutMarkEvents_IsTimedFromItsStart)
    {
        // The runtime here reports start, world stops and end only.
        GCProfiler profiler;
        profiler.RegisterEvent(GCProfiler::kCollectionStart, 0);
        profiler.RegisterEvent(GCProfiler::kPreStopWorld, 0);
        profiler.RegisterEvent(GCProfiler::kCollectionEnd, 0);
        CHECK_EQUAL(1u, profiler.GetGCCount());
        CHECK(profiler.GetTotalGCTime() < 1000000000ull);
        profiler.RegisterEvent(42, 0);
        CHECK_EQUAL(1u, profiler.GetGCCount());
    }
}
