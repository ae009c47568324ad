/*
 * Renders profiled frames on a real GL driver and checks the GPU times that reach the profiler's
 * frame sender. The fixture installs RecordSent as the sender, so a frame the profiler hands over
 * leaves the GPU samples of its first thread and its total time in two globals, which the tests
 * read afterwards. RunFrames supplies the frames, and the two tests that call it differ in the
 * timer query capabilities in force. The third test renders nothing and only asks the installed
 * timer device about vertical sync.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Application/ProfilerGPUTimerDevice.h"
#include "Runtime/GfxDevice/opengles/testing/GfxDeviceGLESFixture.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerFrameData.h"
#include "Runtime/VR/VRDeviceInterface.h"
#include "Runtime/Testing/TestSkip.h"

#include <vector>

// Profiled frames timed by the core device's queries on the software
// renderer, and what the profiler sees where the driver offers none.
namespace
{
    std::vector<std::vector<ProfilerData::GPUTime>> gSentSamples;
    std::vector<uint32_t> gSentGPUTimes;
    // A frame without threads still adds an empty entry, so both vectors hold one entry per sent
    // frame and share their index.
    void RecordSent(const ProfilerFrameData& frame)
    {
        gSentSamples.push_back(frame.m_Threads.empty() ? std::vector<ProfilerData::GPUTime>() : frame.m_Threads[0].m_GPUSamples);
        gSentGPUTimes.push_back(frame.m_GPUTime);
    }

    ProfilerInformation gClearMarker("Tests.GPUClear", kGroupRender);

    struct ProfiledDeviceFixture : GfxDeviceGLESFixture
    {
        ProfiledDeviceFixture()
        {
            NorvoProfiler::Get().ResetForTests();
            InstallProfilerGPUTimerDevice();
            gProfilerFrameSenderHook.Install(RecordSent);
        }
        ~ProfiledDeviceFixture()
        {
            NorvoProfiler::Get().ResetForTests();
            NorvoProfiler::CleanupGfx();
            // The two vectors are globals and outlive the fixture; left filled, they would upset
            // the size checks of the next test.
            gSentSamples.clear();
            gSentGPUTimes.clear();
        }

        // Three frames of four clears each, a GPU sample point after each.
        void RunFrames()
        {
            ScopedIgnoreDriverAllocationsGL ignore;
            for (int frame = 0; frame < 3; ++frame)
            {
                NorvoProfiler::Get().SetModeFlags(kModeEnabled | kModePlaying | kModeGPU);
                NorvoProfiler::StartNewFrame(kModePlaying);
                {
                    PROFILER_AUTO(gClearMarker);
                    for (int i = 0; i < 4; ++i)
                    {
                        device->Clear(7, ColorRGBAf(0.25F * float(i), 0.5F, 0.0F, 1.0F), 1.0F, 0);
                        gpu_time_sample();
                    }
                }
                NorvoProfiler::RecordPreviousFrame(kModePlaying);
            }
        }

        // Member initialisers run before the constructor body, so both members take the hook
        // values from before the body installs its own. They are destroyed after the destructor
        // body, so the profiler is reset with the test's hooks still in place.
        ScopedHook<GPUProfilerDevice*> keepDevice{gGPUProfilerDeviceHook, gGPUProfilerDeviceHook.Get()};
        ScopedHook<ProfilerFrameSender> keepSender{gProfilerFrameSenderHook, gProfilerFrameSenderHook.Get()};
    };

    struct PacedHeadset : IVRDevice
    {
        void RequestRecreateEyeTextures() override {}
        bool GetDisableVSync() const override { return true; }
    };
}

SUITE(ProfilerGPUTimerDeviceGLESRealDriver)
{
    TEST_FIXTURE(ProfiledDeviceFixture, DriverWithTimerQueries_FramesCarryMeasuredTimes)
    {
        REQUIRE CHECK(CreateOnRealDriver());
        ScopedGfxDeviceForTests installed(device, device);
        // llvmpipe offers GL_ARB_timer_query; a machine without it still checks the other test.
        NORVO_SKIP_TEST_UNLESS(GetGraphicsCaps().supportsTimerQuery, "the GL driver has no timer queries");
        RunFrames();
        // Three frames were recorded, but a frame goes out only after two later ones, so just the
        // first has arrived.
        REQUIRE CHECK_EQUAL(1u, gSentSamples.size());
        const std::vector<ProfilerData::GPUTime>& samples = gSentSamples[0];
        // Four clears and the frame's closing point, all answered and given back.
        REQUIRE CHECK_EQUAL(5u, samples.size());
        // The first point is expected to carry 0, so the total below comes from the other four.
        CHECK_EQUAL(0u, samples[0].gpuTime);
        uint32_t total = 0;
        for (const ProfilerData::GPUTime& sample : samples)
        {
            CHECK(sample.gpuTime != GPUProfiler::kUnknownTime);
            CHECK(sample.query == nullptr);
            total += sample.gpuTime;
        }
        CHECK_EQUAL(total, gSentGPUTimes[0]);
        // The clears under their marker's sample, which follows the
        // profiler's "GPUProfiler.BeginQueries"; the closing point under
        // "GPUProfiler.EndQueries".
        CHECK_EQUAL(2u, samples[1].sampleIndex);
        CHECK_EQUAL(3u, samples[4].sampleIndex);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    TEST_FIXTURE(ProfiledDeviceFixture, TimerQueriesOffOrMarkedUnusable_NoSamplesAndNoGPUTime)
    {
        REQUIRE CHECK(CreateOnRealDriver());
        ScopedGfxDeviceForTests installed(device, device);
        struct Case
        {
            bool supported;
            bool buggy;
        };
        // The first case has no timer queries at all. The second has them but marks them as buggy,
        // which must count the same as having none.
        const Case cases[] = {{false, false}, {true, true}};
        for (const Case& c : cases)
        {
            // Each case starts from a reset profiler and empty vectors, so that the size of 1 and
            // the index 0 below mean this case's own frame.
            NorvoProfiler::Get().ResetForTests();
            gSentSamples.clear();
            gSentGPUTimes.clear();
            GetGraphicsCaps().supportsTimerQuery = c.supported;
            GetGraphicsCaps().buggyTimerQuery = c.buggy;
            CHECK(!gGPUProfilerDeviceHook.Get()->HasTimerQueries());
            RunFrames();
            REQUIRE CHECK_EQUAL(1u, gSentSamples.size());
            // The frame is still sent without timing; it just carries no GPU samples and a total
            // of 0.
            CHECK(gSentSamples[0].empty());
            CHECK_EQUAL(0u, gSentGPUTimes[0]);
            CHECK_EQUAL(0u, GPUProfiler::GetPooledQueryCount());
        }
    }

    TEST_FIXTURE(ProfiledDeviceFixture, HeadsetPacingFrames_IsReportedThroughTheInstalledVRDevice)
    {
        GPUProfilerDevice* timers = gGPUProfilerDeviceHook.Get();
        IVRDevice* previousVR = GetIVRDevice();
        SetIVRDevice(nullptr);
        CHECK(!timers->VRDisablesVSync());
        PacedHeadset headset;
        SetIVRDevice(&headset);
        CHECK(timers->VRDisablesVSync());
        // The headset lives on this function's stack, so the global pointer must be put back
        // before the test returns or it would dangle.
        SetIVRDevice(previousVR);
    }
}
