/*
 * Checks that a requested sample count is fitted to the video memory before a GL context is made,
 * and that a fitting count reaches the pixel format. Each test fakes the memory size for its own
 * scope, makes a context through MakeNewContextGL, reads the count back through the pointer it
 * passed, and destroys the context itself.
 */
#include "Runtime/GfxDevice/opengl/GLContextTestFixture.h"
#include "Runtime/GfxDevice/testing/ScopedIgnoreDriverAllocationsGL.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

#include <string>

namespace GLContextSampleChoiceTestsDetail
{
    // The caps are global, so the old size is put back on scope exit, also when a test is left
    // early.
    struct VideoMemoryScope
    {
        explicit VideoMemoryScope(float megabytes) : saved(GetGraphicsCaps().graphicsMemorySize)
        {
            GetGraphicsCaps().graphicsMemorySize = megabytes;
        }
        ~VideoMemoryScope() { GetGraphicsCaps().graphicsMemorySize = saved; }
        float saved;
    };

    void Destroy(GraphicsContextGL& made)
    {
        // The error text is dropped; a context that was not made is skipped.
        std::string error;
        if (made.context != nullptr)
            glcontext::DestroyContext(static_cast<glcontext::Context*>(made.context), error);
    }
}

using namespace GLContextSampleChoiceTestsDetail;

SUITE(GLContextSampleChoice)
{
    TEST_FIXTURE(GLContextFixture, ContextRequests_AreFittedToTheVideoMemory)
    {
        // 1920 x 1080 with 4-byte colour and depth: 64 MB hold neither 8, 4 nor 2 samples.
        ScopedIgnoreDriverAllocationsGL ignore;
        VideoMemoryScope memory(64);
        int samples = 8;
        GraphicsContextGL made = MakeNewContextGL(kGfxLevelCore21, 1920, 1080, 0, true, true, false, 2, &samples, false);
        CHECK_EQUAL(0, samples);
        CHECK(made.context != nullptr);
        Destroy(made);
    }

    TEST_FIXTURE(GLContextFixture, FourSamplesThatFit_ReachTheContext)
    {
        ScopedIgnoreDriverAllocationsGL ignore;
        VideoMemoryScope memory(256);
        int samples = 4;
        // At 64 x 64 with 4 bytes a pixel, one sample of one buffer takes 16 KB, far below 256 MB,
        // so the count must stay 4.
        GraphicsContextGL made = MakeNewContextGL(kGfxLevelCore21, 64, 64, 0, true, true, false, 2, &samples, false);
        CHECK_EQUAL(4, samples);
        REQUIRE CHECK(made.context != nullptr);
        const glcontext::PixelFormat format = glcontext::GetContextPixelFormat(static_cast<glcontext::Context*>(made.context));
        CHECK_EQUAL(4, format.samples);
        Destroy(made);
    }
}
