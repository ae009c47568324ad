#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/NorvoProfilerPerThread.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerFrameData.h"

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
        ProfilerFixture() : profiler(NorvoProfiler::Get()), recorder(NorvoProfilerPerThread::GetCurrent()) { profiler.ResetForTests(); }
        ~ProfilerFixture()
        {
            if (recorder != nullptr && recorder->IsActive())
                profiler.EndFrame();
            profiler.ResetForTests();
        }
        void StartRecordingFrame()
        {
            profiler.SetEnabled(true);
            NorvoProfiler::StartNewFrame(kModePlaying);
        }
        void FinishFrame() { NorvoProfiler::RecordPreviousFrame(kModePlaying); }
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
        CHECK(NorvoProfiler::StartNewFrame(kModePlaying));
        CHECK(profiler.GetEnabled());
        CHECK(recorder->IsActive());
        profiler.SetEnabled(false);
        CHECK(profiler.GetEnabled());
        NorvoProfiler::RecordPreviousFrame(kModePlaying);
        // Disabled: nothing starts and no frame is in progress.
        CHECK(!NorvoProfiler::StartNewFrame(kModePlaying));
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
            bool kept;
        };
        const Case cases[] = {
            {"balanced", 2, 2, nullptr, true},
            {"three begins, two ends", 3, 2, "Too many Profiler.BeginSample (BeginSample and EndSample count must match)", false},
            {"one begin, three ends", 1, 3, "Non matching Profiler.EndSample (BeginSample and EndSample count must match)", false},
        };
        REQUIRE CHECK(recorder != nullptr);
        for (const Case& test : cases)
        {
            logtest::LogCapture capture;
            StartRecordingFrame();
            for (int i = 0; i < test.begins; ++i)
                recorder->BeginSampleDynamic("Script.Sample", 7);
            for (int i = 0; i < test.ends; ++i)
                recorder->EndSampleDynamic();
            FinishFrame();
            const ProfilerFrameData* frame = profiler.GetCurrentFrame();
            CHECK_EQUAL(test.kept, frame != nullptr);
            if (frame != nullptr)
                // Root, the two samples and "Overhead".
                CHECK_EQUAL(4u, frame->m_Threads[0].m_Samples.size());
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
        CHECK_EQUAL("Inner", std::string(recorder->GetActiveSample(0)->information->name));
        CHECK_EQUAL("Outer", std::string(recorder->GetActiveSample(1)->information->name));
        CHECK(recorder->GetActiveSample(2)->information == nullptr);
        CHECK(recorder->GetActiveSample(3) == nullptr);
        recorder->EndSampleDynamic();
        recorder->BeginSampleDynamic("Inner", 0);
        recorder->EndSampleDynamic();
        recorder->EndSampleDynamic();
        FinishFrame();
        REQUIRE CHECK(profiler.GetCurrentFrame() != nullptr);
        const ProfilerFrameData::ThreadData& main = profiler.GetCurrentFrame()->m_Threads[0];
        const std::vector<ProfilerSample>& samples = main.m_Samples;
        REQUIRE CHECK_EQUAL(5u, samples.size());
        CHECK_EQUAL(2, samples[0].childCount);  // Outer and Overhead
        CHECK_EQUAL(2, samples[1].childCount);
        CHECK(samples[2].information == samples[3].information);
        CHECK(samples[1].duration >= samples[2].duration + samples[3].duration);
        REQUIRE CHECK_EQUAL(1u, main.m_InstanceIDs.size());
        CHECK_EQUAL(1u, main.m_InstanceIDs[0].sampleIndex);
        CHECK_EQUAL(3, main.m_InstanceIDs[0].instanceID);
    }

    TEST_FIXTURE(ProfilerFixture, Inactive_SamplesLeaveNoTrace)
    {
        const size_t markers = recorder->GetMarkerCount();
        // Begun but never activated.
        profiler.SetEnabled(true);
        profiler.BeginFrame();
        recorder->EndSampleDynamic();
        recorder->BeginSampleDynamic("NeverSeen", 0);
        CHECK_EQUAL(1u, recorder->GetSampleCount());
        profiler.EndFrame();
        CHECK_EQUAL(markers, recorder->GetMarkerCount());
        CHECK(profiler.GetCurrentFrame() == nullptr);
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
