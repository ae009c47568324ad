#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/NorvoProfilerPerThread.h"

#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <sys/stat.h>
#include <thread>

namespace
{
    // The main thread's recorder with the profiler switched on for a frame;
    // everything is put back afterwards.
    struct ProfilerFixture
    {
        ProfilerFixture() : profiler(NorvoProfiler::Get()), recorder(NorvoProfilerPerThread::GetCurrent()) {}
        ~ProfilerFixture()
        {
            if (recorder != nullptr && recorder->IsActive())
                profiler.EndFrame();
            profiler.ResetForTests();
        }
        void StartRecordingFrame()
        {
            profiler.SetEnabled(true);
            profiler.BeginFrame();
        }
        NorvoProfiler& profiler;
        NorvoProfilerPerThread* recorder;
    };
}

SUITE(NorvoProfilerTests)
{
    TEST_FIXTURE(ProfilerFixture, SampleLimit_AcceptsZeroTo8M_RefusesTheRest_MinusOneOnlyLiftsTheLimit)
    {
        struct Case
        {
            int count;
            bool refused;
            int limitAfter;
            bool unlimitedAfter;
        };
        const Case cases[] = {
            {8388608, false, 8388608, false}, {0, false, 0, false},   {1000, false, 1000, false},
            {8388609, true, 1000, false},     {-2, true, 1000, false}, {-1, false, 1000, true},
            {-2, true, 1000, true},           {5, false, 5, false},
        };
        for (const Case& test : cases)
        {
            if (test.refused)
                ExpectLogMessageTriggeredByTest(LogType_Error, "Profiler.maxNumberOfSamplesPerFrame has to be within the range 0-8M");
            profiler.SetMaxProfilerSamples(test.count);
            CHECK_EQUAL(test.limitAfter, profiler.GetMaxProfilerSamples());
            CHECK_EQUAL(test.unlimitedAfter, profiler.IsUnlimitedSamples());
        }
    }

    TEST_FIXTURE(ProfilerFixture, SetEnabled_TakesEffectWhenTheNextFrameStarts)
    {
        CHECK(!profiler.GetEnabled());
        profiler.SetEnabled(true);
        CHECK(!profiler.GetEnabled());
        profiler.BeginFrame();
        CHECK(profiler.GetEnabled());
        CHECK(recorder->IsActive());
        profiler.EndFrame();
        profiler.SetEnabled(false);
        CHECK(profiler.GetEnabled());
        profiler.BeginFrame();
        CHECK(!profiler.GetEnabled());
        CHECK(!recorder->IsActive());
    }

    TEST_FIXTURE(ProfilerFixture, Frames_BalancedAreKept_UnbalancedAreReportedOnceAndDropped)
    {
        struct Case
        {
            const char* name;
            int begins;
            int ends;
            const char* message;
            size_t kept;
        };
        const Case cases[] = {
            {"balanced", 2, 2, nullptr, 2},
            {"three begins, two ends", 3, 2, "Too many Profiler.BeginSample (BeginSample and EndSample count must match)", 0},
            {"one begin, three ends", 1, 3, "Non matching Profiler.EndSample (BeginSample and EndSample count must match)", 0},
        };
        CHECK(recorder != nullptr);
        for (const Case& test : cases)
        {
            logtest::LogCapture capture;
            const int droppedBefore = recorder->GetDroppedFrameCount();
            StartRecordingFrame();
            for (int i = 0; i < test.begins; ++i)
                recorder->BeginSampleDynamic("Script.Sample", 7);
            for (int i = 0; i < test.ends; ++i)
                recorder->EndSampleDynamic();
            profiler.EndFrame();
            CHECK_EQUAL(test.kept, recorder->GetLastFrameSamples().size());
            CHECK_EQUAL(test.kept == 0 ? droppedBefore + 1 : droppedBefore, recorder->GetDroppedFrameCount());
            const std::string text = capture.Text();
            if (test.message == nullptr)
                CHECK_EQUAL("", text);
            else
            {
                const size_t first = text.find(test.message);
                CHECK(first != std::string::npos);
                CHECK(text.find(test.message, first + 1) == std::string::npos);
            }
        }
    }

    TEST_FIXTURE(ProfilerFixture, Samples_ShareOneMarkerPerName_CarryTheirInstanceID_AndNest)
    {
        StartRecordingFrame();
        recorder->BeginSampleDynamic("Outer", 3);
        recorder->BeginSampleDynamic("Inner", 0);
        CHECK_EQUAL("Inner", std::string(recorder->GetActiveSample(0)));
        CHECK_EQUAL("Outer", std::string(recorder->GetActiveSample(1)));
        CHECK(recorder->GetActiveSample(2) == nullptr);
        recorder->EndSampleDynamic();
        recorder->BeginSampleDynamic("Inner", 0);
        recorder->EndSampleDynamic();
        recorder->EndSampleDynamic();
        profiler.EndFrame();
        const std::vector<NorvoProfilerPerThread::Sample>& samples = recorder->GetLastFrameSamples();
        CHECK_EQUAL(3u, samples.size());
        if (samples.size() != 3)
            return;
        CHECK_EQUAL(3, samples[0].instanceID);
        CHECK_EQUAL(1, samples[1].depth);
        CHECK(samples[1].marker == samples[2].marker);
        CHECK(samples[0].endTime >= samples[2].endTime);
    }

    TEST_FIXTURE(ProfilerFixture, SampleLimit_OverflowDropsTheFrameWithOneError_UnlimitedGrows)
    {
        profiler.SetMaxProfilerSamples(2);
        {
            logtest::LogCapture capture;
            StartRecordingFrame();
            for (int i = 0; i < 4; ++i)
            {
                recorder->BeginSampleDynamic("Many", 0);
                recorder->EndSampleDynamic();
            }
            profiler.EndFrame();
            CHECK_EQUAL(0u, recorder->GetLastFrameSamples().size());
            CHECK_EQUAL(1u, capture.Count());
            CHECK(capture.Text().find("The profiler has run out of samples for this frame. This frame will be skipped.") != std::string::npos);
        }
        profiler.SetMaxProfilerSamples(-1);
        profiler.BeginFrame();
        for (int i = 0; i < 5; ++i)
        {
            recorder->BeginSampleDynamic("Many", 0);
            recorder->EndSampleDynamic();
        }
        profiler.EndFrame();
        CHECK_EQUAL(5u, recorder->GetLastFrameSamples().size());
    }

    TEST_FIXTURE(ProfilerFixture, Inactive_SamplesLeaveNoTrace)
    {
        const size_t markers = recorder->GetMarkerCount();
        const int dropped = recorder->GetDroppedFrameCount();
        profiler.BeginFrame();
        recorder->EndSampleDynamic();
        recorder->BeginSampleDynamic("NeverSeen", 0);
        profiler.EndFrame();
        CHECK_EQUAL(markers, recorder->GetMarkerCount());
        CHECK_EQUAL(dropped, recorder->GetDroppedFrameCount());
    }

    TEST(Recorder_ExistsOnlyOnRegisteredThreads)
    {
        CHECK(NorvoProfilerPerThread::GetCurrent() != nullptr);
        bool before = true, during = false, after = true;
        std::thread worker([&] {
            before = NorvoProfilerPerThread::GetCurrent() != nullptr;
            during = &NorvoProfilerPerThread::Initialize() == NorvoProfilerPerThread::GetCurrent();
            NorvoProfilerPerThread::Cleanup();
            after = NorvoProfilerPerThread::GetCurrent() != nullptr;
        });
        worker.join();
        CHECK(!before);
        CHECK(during);
        CHECK(!after);
    }

    TEST_FIXTURE(ProfilerFixture, LogPath_OpensBothFiles_SamePathDoesNothing_EmptyCloses)
    {
        logtest::TemporaryFolder folder;
        const std::string path = folder / "profile.log";
        logtest::LogCapture capture;
        profiler.SetLogPath(path);
        CHECK_EQUAL("Opening profile log at '" + path + "'\nOpening profile log data at '" + path + ".data'\n", capture.Text());
        struct stat info;
        CHECK_EQUAL(0, stat(path.c_str(), &info));
        CHECK_EQUAL(0, stat((path + ".data").c_str(), &info));
        capture.Clear();
        profiler.SetLogPath(path);
        CHECK_EQUAL(0u, capture.Count());
        profiler.SetLogPath("");
        CHECK_EQUAL("", profiler.GetLogPath());
        CHECK_EQUAL(0u, capture.Count());
    }

    TEST_FIXTURE(ProfilerFixture, LogPath_Unwritable_IsReportedAndStillRecorded)
    {
        const std::string path = "/nonexistent-folder/profile.log";
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to open '/nonexistent-folder/profile.log'");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to open '/nonexistent-folder/profile.log.data'");
        profiler.SetLogPath(path);
        CHECK_EQUAL(path, profiler.GetLogPath());
        // Not retried.
        profiler.SetLogPath(path);
    }
}
