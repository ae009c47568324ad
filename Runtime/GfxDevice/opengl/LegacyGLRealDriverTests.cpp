// The legacy device pieces on a compatibility context of the software renderer.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengl/GLContextTestFixture.h"
#include "Runtime/GfxDevice/opengl/LegacyGL.h"
#include "Runtime/GfxDevice/opengl/TimerQueryGL.h"
#include <GL/glew.h>

// The legacy queries through GLEW on a compatibility context.
SUITE(TimerQueryGLRealDriver)
{
    TEST_FIXTURE(GLContextFixture, LegacyChainedQueries_MeasureNonZeroSpans)
    {
        NORVO_SKIP_TEST_UNLESS(DriverMakesContexts(), kNoCompatibilityContextGL);
        REQUIRE CHECK(ActivateMasterContextGL());
        // Checked separately because ActivateMasterContextGL also returns true when no master
        // could be made. Without a context, the GL calls that follow would have nothing to act on.
        REQUIRE CHECK(IsMasterGraphicsContextValid());
        // Has to follow the activation, since GLEW looks up its entry points against the current
        // context.
        CHECK(gl::InitializeExtensionLoader());
        TimerQueriesGL& queries = GetTimerQueriesGL();
        queries.BeginTimerQueries();
        TimerQueryGL point;
        // Eight clears with red rising from 0 to 0.875 give the GPU some work between the start of
        // the queries and the measurement.
        for (int i = 0; i < 8; ++i)
        {
            glClearColor(float(i) / 8, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        point.Measure();
        queries.EndTimerQueries();
        // Waits for the result, so the test does not depend on how soon the driver delivers it.
        const uint64_t elapsed = point.GetElapsed(GfxTimerQuery::kWaitForResult);
        // Tested on its own because a nonzero marker for an invalid time would pass the next
        // check.
        CHECK(elapsed != GfxTimerQuery::kInvalidTime);
        CHECK(elapsed > 0);
        queries.Cleanup();
        // Read last so that an error raised by the cleanup is caught as well.
        CHECK_EQUAL(GLenum(GL_NO_ERROR), glGetError());
    }
}

#include "Runtime/GfxDevice/GfxDeviceStateEnums.h"
#include "Runtime/GfxDevice/opengl/RenderStatesGL.h"

// The render states with the real GL calls: GL ends up with what was set.
SUITE(RenderStatesGLRealDriver)
{
    TEST_FIXTURE(GLContextFixture, AppliedStatesAreWhatGLReports)
    {
        NORVO_SKIP_TEST_UNLESS(DriverMakesContexts(), kNoCompatibilityContextGL);
        REQUIRE CHECK(ActivateMasterContextGL());
        REQUIRE CHECK(IsMasterGraphicsContextValid());
        CHECK(gl::InitializeExtensionLoader());
        // A full copy, because the capabilities are global and the test overrides two of them.
        const GraphicsCaps saved = GetGraphicsCaps();
        GetGraphicsCaps().supportsSeparateAlphaBlend = GetGraphicsCaps().supportsBlendSubtract = true;
        RenderStatesGL states;
        states.Invalidate();
        GfxBlendState blend;
        blend.srcBlend = kBlendSrcAlpha;
        blend.dstBlend = kBlendOneMinusSrcAlpha;
        blend.blendOp = kBlendOpRevSub;
        // 0xE is binary 1110. The mask read back below is on for red, green and blue and off for
        // alpha, so the clear lowest bit is alpha.
        blend.renderTargetWriteMask = 0xE;
        states.SetBlendState(states.CreateBlendState(blend));
        GfxDepthState depth;
        // Greater, with depth writes off, differs from GL's initial less with writes on, so the
        // checks cannot pass on untouched defaults.
        depth.depthFunc = kFuncGreater;
        depth.depthWrite = false;
        states.SetDepthState(states.CreateDepthState(depth));
        GfxStencilState stencil;
        stencil.stencilEnable = true;
        // Only the back function is set here, and the back-face value is the one queried below.
        stencil.stencilFuncBack = kFuncNotEqual;
        states.SetStencilState(states.CreateStencilState(stencil), 5);
        GfxRasterState raster;
        // GL starts out culling back faces, so reading GL_FRONT later proves the state was
        // applied.
        raster.cullMode = kCullFront;
        states.SetRasterState(states.CreateRasterState(raster));

        GLint value = 0;
        CHECK(glIsEnabled(GL_BLEND));
        glGetIntegerv(GL_BLEND_SRC_RGB, &value);
        CHECK_EQUAL(GL_SRC_ALPHA, value);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &value);
        CHECK_EQUAL(GL_FUNC_REVERSE_SUBTRACT, value);
        GLboolean mask[4] = {};
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        CHECK(mask[0] && mask[1] && mask[2] && !mask[3]);
        CHECK(glIsEnabled(GL_DEPTH_TEST));
        glGetIntegerv(GL_DEPTH_FUNC, &value);
        CHECK_EQUAL(GL_GREATER, value);
        GLboolean depthWrite = GL_TRUE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
        CHECK(!depthWrite);
        CHECK(glIsEnabled(GL_STENCIL_TEST));
        glGetIntegerv(GL_STENCIL_BACK_FUNC, &value);
        CHECK_EQUAL(GL_NOTEQUAL, value);
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &value);
        // The test sets no read mask, so 255 comes from the default of GfxStencilState.
        CHECK_EQUAL(255, value);
        CHECK(glIsEnabled(GL_CULL_FACE));
        glGetIntegerv(GL_CULL_FACE_MODE, &value);
        CHECK_EQUAL(GL_FRONT, value);
        glGetIntegerv(GL_FRONT_FACE, &value);
        // The test never asks for a winding, and GL's own initial value is counter-clockwise, so
        // clockwise must come from the render state code.
        CHECK_EQUAL(GL_CW, value);
        // Clears while depth writes and alpha writes are still off; the result is judged only by
        // the GL error check at the end.
        states.Clear(kGfxClearColor | kGfxClearDepth | kGfxClearStencil, ColorRGBAf(0, 1, 0, 1), 1.0F, 0);
        GetGraphicsCaps() = saved;
        CHECK_EQUAL(GLenum(GL_NO_ERROR), glGetError());
    }
}

#include "Runtime/GfxDevice/opengl/ReadPixelsGL.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <vector>

// Readback: straight reads, resolves through a blit, and the refusal when
// no blit exists.
SUITE(ReadPixelsGLRealDriver)
{
    TEST_FIXTURE(GLContextFixture, ReadsTheClearedColour_DirectlyAndThroughTheWindowFramebuffer)
    {
        NORVO_SKIP_TEST_UNLESS(DriverMakesContexts(), kNoCompatibilityContextGL);
        REQUIRE CHECK(ActivateMasterContextGL());
        REQUIRE CHECK(IsMasterGraphicsContextValid());
        CHECK(gl::InitializeExtensionLoader());
        const GraphicsCaps saved = GetGraphicsCaps();
        GLuint color = 0, framebuffer = 0;
        glGenRenderbuffersEXT(1, &color);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, color);
        // An 8 by 8 target leaves room to read a 2 by 2 block away from the corner.
        glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, 8, 8);
        glGenFramebuffersEXT(1, &framebuffer);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, color);
        glViewport(0, 0, 8, 8);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);

        // Four pixels of four bytes each, 16 bytes in all.
        std::vector<unsigned char> pixels(4 * 4, 0);
        CHECK(CaptureScreenshotGL(2, 2, 2, 2, pixels.data()));
        // The first pixel must be opaque red, the colour just cleared.
        CHECK((std::vector<unsigned char>{ 255, 0, 0, 255 }) == std::vector<unsigned char>(pixels.begin(), pixels.begin() + 4));

        // The same framebuffer standing for the window goes through a resolve.
        gDefaultFBOGL = framebuffer;
        // Set by hand so that the resolve path is taken whatever the capabilities reported.
        GetGraphicsCaps().hasFramebufferBlit = true;
        // Zeroed so that red left over from the first read cannot satisfy the checks.
        std::fill(pixels.begin(), pixels.end(), 0);
        CHECK(GLReadPixelsWrapper(0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data()));
        // Byte 12 is the red of the fourth pixel (3 * 4) and byte 15 its alpha, so the block was
        // filled to its end.
        CHECK_EQUAL(255, int(pixels[12]));
        CHECK_EQUAL(255, int(pixels[15]));
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
        // The resolve may bind other framebuffers, but the caller's binding has to be back
        // afterwards.
        CHECK_EQUAL(int(framebuffer), bound);

        GetGraphicsCaps().hasFramebufferBlit = false;
        // Filling with 7, which is neither the cleared colour nor zero, shows that a refused read
        // leaves the buffer alone.
        std::fill(pixels.begin(), pixels.end(), 7);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Cannot read from image without framebuffer blit extension!");
        CHECK(!GLReadPixelsWrapper(0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data()));
        CHECK_EQUAL(7, int(pixels[0]));

        // The global must stop naming this framebuffer before it is deleted, or later tests would
        // treat a dead name as the window.
        gDefaultFBOGL = 0;
        GetGraphicsCaps() = saved;
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glDeleteFramebuffersEXT(1, &framebuffer);
        glDeleteRenderbuffersEXT(1, &color);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), glGetError());
    }
}
