#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/NorvoProfilerPerThread.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerFrameData.h"
#include "Runtime/Profiler/ProfilerSampleTreeText.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <chrono>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
    const uint64_t kNotReady = ~uint64_t(0);
    const uint64_t kCannotMeasure = ~uint64_t(0) - 1;

    // Timer queries whose answers the test scripts: each Measure takes the
    // next elapsed value (0 when none is left); every call is counted.
    struct ScriptedTimers : GPUProfilerDevice
    {
        bool HasTimerQueries() override { return hasQueries; }
        void* CreateTimerQuery() override
        {
            owned.push_back(std::make_unique<int>(0));
            ++created;
            return owned.back().get();
        }
        void DeleteTimerQuery(void* query) override
        {
            ++deleted;
            elapsed.erase(query);
        }
        void Measure(void* query) override
        {
            elapsed[query] = script.empty() ? 0 : script.front();
            if (!script.empty())
                script.pop_front();
        }
        uint64_t GetElapsed(void* query, uint32_t flags) override
        {
            flagsSeen.push_back(flags);
            return elapsed[query];
        }
        void BeginTimerQueries() override { ++begun; }
        void EndTimerQueries() override { ++ended; }
        bool VRDisablesVSync() override { return vrDisablesVSync; }

        bool hasQueries = true;
        bool vrDisablesVSync = false;
        std::deque<uint64_t> script;
        std::map<void*, uint64_t> elapsed;
        std::vector<std::unique_ptr<int>> owned;
        std::vector<uint32_t> flagsSeen;
        int created = 0, deleted = 0, begun = 0, ended = 0;
    };

    // The threaded device answers a wait for a query's time only after the
    // render thread has run what was queued before it, such as its own end
    // of frame: the first wait here ends a frame on another thread first.
    struct TimersAnsweredBehindTheRenderThreadsFrameEnd : ScriptedTimers
    {
        uint64_t GetElapsed(void* query, uint32_t flags) override
        {
            if (!renderThread.joinable())
            {
                renderThread = std::thread([this] {
                    profiler_initialize_thread("Tests", "Render Thread");
                    profiler_begin_frame_separate_thread(kModeEnabled | kModePlaying);
                    profiler_end_frame_separate_thread(0);
                    profiler_cleanup_thread();
                    frameEnded.set_value();
                });
                // Bounded so a render thread stopped for good fails the test instead of hanging it.
                renderThreadEndedItsFrame = frameEnded.get_future().wait_for(std::chrono::seconds(60)) ==
                                            std::future_status::ready;
            }
            return ScriptedTimers::GetElapsed(query, flags);
        }

        std::promise<void> frameEnded;
        std::thread renderThread;
        bool renderThreadEndedItsFrame = false;
    };

    struct SentGPUFrame
    {
        uint32_t gpuTime;
        std::vector<ProfilerData::GPUTime> samples;
        std::string tree;
    };
    std::vector<SentGPUFrame> gSent;
    void RecordSent(const ProfilerFrameData& frame)
    {
        if (frame.m_Threads.empty())
        {
            gSent.push_back(SentGPUFrame{frame.m_GPUTime, {}, ""});
            return;
        }
        const ProfilerFrameData::ThreadData& main = frame.m_Threads[0];
        gSent.push_back(SentGPUFrame{frame.m_GPUTime, main.m_GPUSamples, profilersampletree::SampleTreeText(main.m_Samples)});
    }

    // The main thread's tree of a frame of RunFrame's, made before any
    // record was finalised: the profiler's query markers around the draws.
    const char kDrawFrameTree[] = "root(GPUProfiler.BeginQueries Tests.GPUDraw GPUProfiler.EndQueries Overhead)";

    ProfilerInformation gDrawMarker("Tests.GPUDraw", kGroupRender);

    struct GPUProfilerFixture
    {
        GPUProfilerFixture() : profiler(NorvoProfiler::Get())
        {
            profiler.ResetForTests();
            GPUProfiler::FreeAllTimerQueries();
            gGPUProfilerDeviceHook.Install(&timers);
            gProfilerFrameSenderHook.Install(RecordSent);
        }
        ~GPUProfilerFixture()
        {
            gSent.clear();
            profiler.ResetForTests();
            GPUProfiler::FreeAllTimerQueries();
            g_CurrentGPUSection = 0;
        }

        // Queries handed out with the scripted times, as a frame holds them.
        std::vector<ProfilerData::GPUTime> MeasuredSamples(std::initializer_list<uint64_t> times)
        {
            std::vector<ProfilerData::GPUTime> samples;
            for (uint64_t time : times)
            {
                timers.script.push_back(time);
                void* query = GPUProfiler::AllocTimerQuery();
                timers.Measure(query);
                samples.push_back(ProfilerData::GPUTime{0, query, GPUProfiler::kUnknownTime, 0});
            }
            return samples;
        }

        // One profiled frame: two draws under a sample, each followed by a
        // GPU sample point in section 3.
        void RunFrame(int modeFlags)
        {
            profiler.SetModeFlags(modeFlags);
            NorvoProfiler::StartNewFrame(kModePlaying);
            {
                PROFILER_AUTO(gDrawMarker);
                g_CurrentGPUSection = 3;
                gpu_time_sample();
                gpu_time_sample();
                g_CurrentGPUSection = 0;
            }
            NorvoProfiler::RecordPreviousFrame(kModePlaying);
        }

        NorvoProfiler& profiler;
        ScriptedTimers timers;
        ScopedHook<GPUProfilerDevice*> keepDevice{gGPUProfilerDeviceHook, gGPUProfilerDeviceHook.Get()};
        ScopedHook<ProfilerFrameSender> keepSender{gProfilerFrameSenderHook, gProfilerFrameSenderHook.Get()};
    };
}

SUITE(GPUProfiler)
{
    TEST_FIXTURE(GPUProfilerFixture, ComputeGPUTime_FirstSampleIsZero_UnmeasurableTakesOneOffTheSum)
    {
        struct Case
        {
            std::vector<uint64_t> nanoseconds;
            std::vector<uint32_t> micros;
            int total;
        };
        const Case cases[] = {
            {{2000, 5000, 7000}, {0, 5, 7}, 12},
            {{9000}, {0}, 0},
            // 1999 ns are one microsecond: integer division.
            {{100, 1999, kCannotMeasure}, {0, 1, 0xFFFFFFFF}, 0},
            {{100, kNotReady, 4000}, {0, 0xFFFFFFFF, 4}, 3},
        };
        for (const Case& c : cases)
        {
            std::vector<ProfilerData::GPUTime> samples;
            for (uint64_t ns : c.nanoseconds)
            {
                std::vector<ProfilerData::GPUTime> one = MeasuredSamples({ns});
                samples.push_back(one[0]);
            }
            CHECK_EQUAL(c.total, GPUProfiler::ComputeGPUTime(samples));
            REQUIRE CHECK_EQUAL(c.micros.size(), samples.size());
            for (size_t i = 0; i < samples.size(); ++i)
            {
                CHECK_EQUAL(c.micros[i], samples[i].gpuTime);
                // Waiting for all gives every query back.
                CHECK(samples[i].query == nullptr);
            }
        }
        CHECK_EQUAL(size_t(timers.created), GPUProfiler::GetPooledQueryCount());
    }

    TEST_FIXTURE(GPUProfilerFixture, CollectWithoutWaiting_KeepsTheQueryNotReady_ALaterWaitReadsAndReleasesIt)
    {
        std::vector<ProfilerData::GPUTime> samples = MeasuredSamples({3000, kNotReady, kCannotMeasure});
        void* pending = samples[1].query;
        CHECK(GPUProfiler::CollectGPUTime(samples, false));
        CHECK_EQUAL(3u, samples[0].gpuTime);
        CHECK(samples[0].query == nullptr);
        CHECK_EQUAL(0xFFFFFFFFu, samples[1].gpuTime);
        CHECK(samples[1].query == pending);
        // Not measurable is an answer: that query goes back too.
        CHECK(samples[2].query == nullptr);
        CHECK_EQUAL(2u, GPUProfiler::GetPooledQueryCount());

        timers.elapsed[pending] = 8000;
        CHECK(GPUProfiler::CollectGPUTime(samples, true));
        CHECK_EQUAL(8u, samples[1].gpuTime);
        CHECK(samples[1].query == nullptr);
        CHECK_EQUAL(3u, GPUProfiler::GetPooledQueryCount());
        // Wait for the GPU only, then also for the render thread.
        const std::vector<uint32_t> flags = {1, 1, 1, 3};
        CHECK(flags == timers.flagsSeen);
    }

    TEST_FIXTURE(GPUProfilerFixture, VRDeviceWithoutVSync_NeverWaitsForTheRenderThread)
    {
        timers.vrDisablesVSync = true;
        std::vector<ProfilerData::GPUTime> samples = MeasuredSamples({1000, 2000});
        CHECK_EQUAL(2, GPUProfiler::ComputeGPUTime(samples));
        const std::vector<uint32_t> flags = {1, 1};
        CHECK(flags == timers.flagsSeen);
    }

    TEST_FIXTURE(GPUProfilerFixture, NoTimerQueries_CollectReadsNothing_ComputeIsZero)
    {
        std::vector<ProfilerData::GPUTime> samples = MeasuredSamples({2000, 5000});
        timers.hasQueries = false;
        CHECK(!GPUProfiler::CollectGPUTime(samples, true));
        CHECK_EQUAL(0, GPUProfiler::ComputeGPUTime(samples));
        CHECK(timers.flagsSeen.empty());
        CHECK_EQUAL(0xFFFFFFFFu, samples[1].gpuTime);
        // Still held: ClearTimerQueries gives them back, times untouched.
        GPUProfiler::ClearTimerQueries(samples);
        CHECK(samples[0].query == nullptr && samples[1].query == nullptr);
        CHECK_EQUAL(2u, GPUProfiler::GetPooledQueryCount());
    }

    TEST_FIXTURE(GPUProfilerFixture, ProfiledFrames_CarryTheGPUTimesOfTheirSamplePoints_ThePoolStaysFlat)
    {
        // Per frame: two draws and the closing point at the frame's end.
        for (int frame = 0; frame < 4; ++frame)
            for (uint64_t ns : {4000, 6000, 1000})
                timers.script.push_back(ns);
        for (int frame = 0; frame < 4; ++frame)
            RunFrame(kModeEnabled | kModePlaying | kModeGPU);
        CHECK_EQUAL(4, timers.begun);
        CHECK_EQUAL(4, timers.ended);
        REQUIRE CHECK_EQUAL(2u, gSent.size());
        const SentGPUFrame& sent = gSent[0];
        CHECK_EQUAL(7u, sent.gpuTime);
        CHECK_EQUAL(kDrawFrameTree, sent.tree);
        REQUIRE CHECK_EQUAL(3u, sent.samples.size());
        // The draws ran under the marker's sample (index 2), the closing
        // point under "GPUProfiler.EndQueries" (index 3).
        const uint32_t micros[] = {0, 6, 1};
        const uint32_t indices[] = {2, 2, 3};
        const int sections[] = {3, 3, 0};
        for (size_t i = 0; i < 3; ++i)
        {
            CHECK_EQUAL(micros[i], sent.samples[i].gpuTime);
            CHECK_EQUAL(indices[i], sent.samples[i].sampleIndex);
            CHECK_EQUAL(sections[i], sent.samples[i].section);
        }
        // Three frames' worth before the first was read; the fourth reused them.
        CHECK_EQUAL(9, timers.created);
        CHECK_EQUAL(0, timers.deleted);

        NorvoProfiler::CleanupGfx();
        CHECK_EQUAL(9, timers.deleted);
        CHECK_EQUAL(0u, GPUProfiler::GetPooledQueryCount());
    }

    TEST_FIXTURE(GPUProfilerFixture, FinalisingAFrame_WaitsForItsGPUTimesWhileTheRenderThreadEndsItsFrame)
    {
        TimersAnsweredBehindTheRenderThreadsFrameEnd renderThreadTimers;
        ScopedHook<GPUProfilerDevice*> device(gGPUProfilerDeviceHook, &renderThreadTimers);
        for (int frame = 0; frame < 3; ++frame)
            for (uint64_t ns : {4000, 6000, 1000})
                renderThreadTimers.script.push_back(ns);
        for (int frame = 0; frame < 3; ++frame)
            RunFrame(kModeEnabled | kModePlaying | kModeGPU);
        REQUIRE CHECK(renderThreadTimers.renderThread.joinable());
        renderThreadTimers.renderThread.join();
        CHECK(renderThreadTimers.renderThreadEndedItsFrame);
        REQUIRE CHECK_EQUAL(1u, gSent.size());
        CHECK_EQUAL(7u, gSent[0].gpuTime);
        GPUProfiler::FreeAllTimerQueries();
    }

    TEST_FIXTURE(GPUProfilerFixture, WithoutGPUModeOrTimerQueries_FramesHaveNoGPUSamples)
    {
        struct Case
        {
            int mode;
            bool hasQueries;
        };
        const Case cases[] = {
            {kModeEnabled | kModePlaying, true},
            {kModeEnabled | kModePlaying | kModeGPU, false},
        };
        for (const Case& c : cases)
        {
            profiler.ResetForTests();
            gSent.clear();
            timers.hasQueries = c.hasQueries;
            for (int frame = 0; frame < 3; ++frame)
                RunFrame(c.mode);
            REQUIRE CHECK_EQUAL(1u, gSent.size());
            // Untimed frames still show what the profiler's query steps cost.
            CHECK_EQUAL(kDrawFrameTree, gSent[0].tree);
            CHECK(gSent[0].samples.empty());
            CHECK_EQUAL(0u, gSent[0].gpuTime);
            CHECK_EQUAL(0, timers.begun);
            CHECK_EQUAL(0, timers.created);
            CHECK(!GPUProfiler::IsCollectingThisFrame());
        }
    }

    TEST_FIXTURE(GPUProfilerFixture, DiscardedThreadFrame_GivesEveryQueryBack)
    {
        for (int frame = 0; frame < 3; ++frame)
        {
            // A sample left open: the frame is reported and thrown away.
            profiler.SetModeFlags(kModeEnabled | kModePlaying | kModeGPU);
            NorvoProfiler::StartNewFrame(kModePlaying);
            NorvoProfilerPerThread* recorder = NorvoProfilerPerThread::GetCurrent();
            REQUIRE CHECK(recorder != nullptr);
            profiler_begin_object(&gDrawMarker, nullptr);
            gpu_time_sample();
            CHECK_EQUAL(1u, recorder->GetGPUSamples().size());
            logtest::LogCapture log;
            NorvoProfiler::RecordPreviousFrame(kModePlaying);
            CHECK(log.Text().find("Too many Profiler.BeginSample") != std::string::npos);
        }
        CHECK(gSent.empty());
        CHECK(profiler.GetCurrentFrame() == nullptr);
        // Two points a frame, the same two queries every time.
        CHECK_EQUAL(2, timers.created);
        CHECK_EQUAL(2u, GPUProfiler::GetPooledQueryCount());
    }
}
