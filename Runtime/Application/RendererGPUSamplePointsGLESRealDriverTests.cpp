/*
 * Renders one profiled frame with target switches, a mesh draw and a pixel grab, then checks under
 * which profiler sample each GPU time was taken. RecordSentNames is installed as the frame sender
 * and turns the index in each GPU sample into a name while the frame is at hand. The test records
 * two further empty frames so that the first one is sent, and compares its names with the expected
 * list position by position. Changing the order of the render calls therefore means changing that
 * list.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Application/ProfilerGPUTimerDevice.h"
#include "Runtime/Camera/testing/SceneGLESFixture.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerFrameData.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Testing/TestSkip.h"

#include <string>
#include <vector>

// The renderers' own GPU sample points in a profiled frame on the core
// device over the software renderer: each one is timed under the sample
// of the work it follows.
namespace
{
    const int kSampledTargetSize = 32;

    // The name of the sample each GPU time was taken under, in order.
    std::vector<std::vector<std::string>> gSentNames;
    void RecordSentNames(const ProfilerFrameData& frame)
    {
        std::vector<std::string> names;
        if (!frame.m_Threads.empty())
        {
            const ProfilerFrameData::ThreadData& thread = frame.m_Threads[0];
            for (const ProfilerData::GPUTime& sample : thread.m_GPUSamples)
            {
                // An index past the end of the samples, or a sample without information, gives the
                // placeholder name. The list thus keeps one entry per GPU time and its positions
                // stay comparable.
                const ProfilerInformation* information =
                    sample.sampleIndex < thread.m_Samples.size() ? thread.m_Samples[sample.sampleIndex].information : nullptr;
                names.push_back(information != nullptr ? information->name : "<root>");
            }
        }
        // Added even for a frame without threads, so that entry 0 is always the first frame sent.
        gSentNames.push_back(names);
    }

    struct RendererSamplesFixture : cameratest::SceneGLESFixture
    {
        RendererSamplesFixture() : SceneGLESFixture(kSampledTargetSize)
        {
            NorvoProfiler::Get().ResetForTests();
            InstallProfilerGPUTimerDevice();
            gProfilerFrameSenderHook.Install(RecordSentNames);
        }
        ~RendererSamplesFixture() override
        {
            NorvoProfiler::Get().ResetForTests();
            // The device is null when the fixture could not create one, and then there is nothing
            // of the GPU's to release.
            if (device != nullptr)
            {
                ScopedIgnoreDriverAllocationsGL ignore;
                NorvoProfiler::CleanupGfx();
                // The back buffer becomes the target first, so that the texture is not the active
                // one when it is destroyed. The texture is still null if the test ended before
                // making it.
                RenderTexture::SetActiveBackBuffer();
                if (texture != nullptr)
                    DestroySingleObject(texture);
            }
            gSentNames.clear();
        }

        // Initialised before the constructor body, so both members take the hook values from
        // before the test's own are installed.
        ScopedHook<GPUProfilerDevice*> keepDevice{gGPUProfilerDeviceHook, gGPUProfilerDeviceHook.Get()};
        ScopedHook<ProfilerFrameSender> keepSender{gProfilerFrameSenderHook, gProfilerFrameSenderHook.Get()};
        // Kept in the fixture and not in the test, so that the destructor also reaches it when a
        // failed requirement ends the test early.
        RenderTexture* texture = nullptr;
    };
}

SUITE(RendererGPUSamplePointsGLESRealDriver)
{
    TEST_FIXTURE(RendererSamplesFixture, TargetSwitchesMeshDrawsAndGrabs_AreTimedUnderTheirOwnSamples)
    {
        REQUIRE CHECK(device != nullptr);
        NORVO_SKIP_TEST_UNLESS(GetGraphicsCaps().supportsTimerQuery, "the GL driver has no timer queries");
        ScopedIgnoreDriverAllocationsGL ignore;
        // The texture, the mesh and the material are prepared before profiling is switched on, so
        // that their set-up adds no samples to the measured frame.
        texture = NewTestObject<RenderTexture>(false);
        texture->SetWidth(kSampledTargetSize);
        texture->SetHeight(kSampledTargetSize);
        texture->SetColorFormat(kRTFormatARGB32);
        texture->SetDepthFormat(kDepthFormatNone);
        texture->AwakeFromLoad(kAwakeDefault);
        REQUIRE CHECK(texture->Create());
        Mesh* plane = kit.Plane();
        Norvo::Material* material = kit.UnlitColor(ColorRGBAf(0, 1, 0, 1));

        NorvoProfiler::Get().SetModeFlags(kModeEnabled | kModePlaying | kModeGPU);
        NorvoProfiler::StartNewFrame(kModePlaying);
        RenderTexture::SetActive(texture);
        const ChannelAssigns* channels = material->SetPassSlow(0, *g_SharedPassContext, 0, true);
        // The draw below dereferences the channels, so a pass that could not be set must end the
        // test here.
        REQUIRE CHECK(channels != nullptr);
        DrawUtil::DrawMeshRaw(*channels, *plane, 0, 0, nullptr);
        RenderTexture::SetActiveBackBuffer();
        // A 16 by 16 corner of the 32 pixel target. The texture being filled is no longer the
        // active target at this point.
        texture->GrabPixels(0, 0, kSampledTargetSize / 2, kSampledTargetSize / 2);
        NorvoProfiler::RecordPreviousFrame(kModePlaying);
        // A frame is sent once the GPU had two more frames to answer it.
        for (int frame = 0; frame < 2; ++frame)
        {
            NorvoProfiler::StartNewFrame(kModePlaying);
            NorvoProfiler::RecordPreviousFrame(kModePlaying);
        }

        REQUIRE CHECK(!gSentNames.empty());
        // The target switch appears twice, once to the texture and once back to the screen. The
        // last entry is the profiler's own closing point and belongs to no renderer.
        const std::vector<std::string> expected = {"RenderTexture.SetActive", "Mesh.DrawVBO", "RenderTexture.SetActive",
                                                   "RenderTexture.GrabPixels", "GPUProfiler.EndQueries"};
        // The sizes must match before the loop, which indexes the sent names by the expected
        // count.
        REQUIRE CHECK_EQUAL(expected.size(), gSentNames[0].size());
        for (size_t i = 0; i < expected.size(); ++i)
            CHECK_EQUAL(expected[i], gSentNames[0][i]);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }
}
