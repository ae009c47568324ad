/*
 * Checks that asking for a Metal device logs the recorded screen size and yields null, and that
 * device selection then falls through to OpenGL. The creation tests capture the log and compare
 * its text, and they share the recorded screen size, which a fixture puts back to zero. The last
 * test covers the proxy that runs one render-thread step, using small classes that note which
 * stream they were given.
 */
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "PlatformDependent/OSX/WindowMode/MetalWindowSurface.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/metal/GfxDeviceWorkerAutoreleasePoolProxy.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <UnitTest++/UnitTest++.h>
#include <string>
#include <vector>

SUITE(GfxDeviceMetalTests)
{
    // Moves on by one character after a hit, so overlapping hits count too: "aa" is found twice in
    // "aaa".
    size_t CountOf(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    // Puts the recorded screen size back to "no main screen".
    struct ScreenSizeFixture
    {
        // The size is set first because the callback is what copies it into the recorded value.
        ~ScreenSizeFixture()
        {
            NorvoSetMainScreenFrameSize(0.0f, 0.0f);
            NorvoInitMainScreenRenderingCallback();
        }
    };

    TEST_FIXTURE(ScreenSizeFixture, CreateRealGfxDevice_MetalLogsTheRecordedSizeAndAnswersNull)
    {
        struct Case { float width, height; bool record; const char* expected; };
        // The order of the cases matters: the third does not record, so it still expects the
        // 1280x720 left by the second.
        const Case cases[] = {
            {0.0f, 0.0f, true, "Init: screen size 0x0\n"},
            // Truncated, not rounded.
            {1280.9f, 720.4f, true, "Init: screen size 1280x720\n"},
            // Only the callback records: a later screen change is not seen.
            {640.0f, 480.0f, false, "Init: screen size 1280x720\n"},
        };
        for (const Case& c : cases)
        {
            NorvoSetMainScreenFrameSize(c.width, c.height);
            if (c.record)
                NorvoInitMainScreenRenderingCallback();
            // Made anew for each case, so the text holds the lines of one creation only.
            logtest::LogCapture capture;
            CHECK(CreateRealGfxDevice(kGfxRendererMetal, false) == nullptr);
            CHECK_EQUAL(c.expected, capture.Text());
        }
    }

    // Global because the creation hook is a plain function pointer and cannot carry state; the
    // test clears it before use.
    std::vector<int> gAttempts;

    // The real creator for every renderer but OpenGL, which stands in.
    GfxDevice* CreateOrStandIn(GfxDeviceRenderer renderer, unsigned)
    {
        gAttempts.push_back(int(renderer));
        if (renderer == kGfxRendererOpenGL)
            return new GfxDeviceRecording(renderer);
        return CreateRealGfxDevice(renderer, false);
    }

    // Listing the same renderer twice gives two attempts, so duplicates are not merged.
    TEST(InitializeGfxDevice_MetalFailsOncePerAttemptAndOpenGLFollows)
    {
        const int32_t apis[] = {16, 16};
        GfxDeviceSelectionEnvironment env;
        env.createClientDevice = &CreateOrStandIn;
        env.processorCount = 1;
        env.humanControlled = 0;
        env.batchRun = 0;
        env.graphicsAPIs = apis;
        env.graphicsAPICount = 2;
        gAttempts.clear();
        logtest::LogCapture capture;
        GfxDevice* device = nullptr;
        {
            // The inner braces end the override before the results are checked.
            ScopedGfxDeviceSelectionForTests scope(env);
            device = InitializeGfxDevice(kGfxCreateNotCurrent);
        }
        // Both listed attempts and the Metal fallback fail, then OpenGL.
        CHECK_EQUAL(3u, CountOf(capture.Text(), "Init: screen size 0x0\n"));
        // Three failed attempts and then renderer 0, the one CreateOrStandIn answers with a
        // device.
        CHECK(gAttempts == std::vector<int>({16, 16, 16, 0}));
        CHECK(device != nullptr && device->GetRenderer() == kGfxRendererOpenGL);
        delete device;
    }

    // The base and the override write to separate lists, which shows which body ran.
    class RecordingStep
    {
    public:
        virtual ~RecordingStep() = default;
        virtual void Run(ThreadedStreamBuffer& stream) { seen.push_back(&stream); }
        std::vector<ThreadedStreamBuffer*> seen;
    };

    class OverridingStep : public RecordingStep
    {
    public:
        void Run(ThreadedStreamBuffer& stream) override { overridden.push_back(&stream); }
        std::vector<ThreadedStreamBuffer*> overridden;
    };

    TEST(AutoreleasePoolProxy_CallsTheMemberOnceWithTheSameStream)
    {
        ThreadedStreamBuffer stream;

        RecordingStep step;
        GfxDeviceWorkerAutoreleasePoolProxy(&step, &RecordingStep::Run, stream);
        CHECK(step.seen == std::vector<ThreadedStreamBuffer*>({&stream}));

        // A virtual member goes through the object's table.
        OverridingStep overriding;
        // The base pointer is needed for the template: its Object is deduced from both the object
        // and the member pointer, and the two must agree on RecordingStep.
        RecordingStep* base = &overriding;
        GfxDeviceWorkerAutoreleasePoolProxy(base, &RecordingStep::Run, stream);
        CHECK(overriding.seen.empty());
        CHECK(overriding.overridden == std::vector<ThreadedStreamBuffer*>({&stream}));
    }
}
