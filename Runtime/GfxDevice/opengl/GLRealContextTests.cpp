/*
 * Runs one sequence on a single context: activate the master, load the extensions, build and
 * delete a small framebuffer through legacyGL, raise an error on purpose, then fill the caps. The
 * order matters, since the wrappers and the caps need the loader to have run, and an error left by
 * one step would be blamed on the next.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengl/ErrorCheckGL.h"
#include "Runtime/GfxDevice/opengl/GLContextTestFixture.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGL.h"
#include "Runtime/GfxDevice/opengl/LegacyGL.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <GL/glew.h>

// The same code on the software renderer: the loader, the wrappers, the
// error check and the capability fill against a real legacy-profile context.
SUITE(GLRealContext)
{
    TEST_FIXTURE(GLContextFixture, LegacyContext_LoaderWrappersErrorsAndCaps)
    {
        // A driver without such a context skips the test; once the bare context works, a failing
        // activation below counts as a fault.
        NORVO_SKIP_TEST_UNLESS(DriverMakesContexts(), kNoCompatibilityContextGL);
        REQUIRE CHECK(ActivateMasterContextGL());
        REQUIRE CHECK(IsMasterGraphicsContextValid());
        CHECK(gl::InitializeExtensionLoader());
        CHECK(QueryExtensionGL("GL_EXT_framebuffer_object"));
        // An invented name shows that the query does not simply say yes.
        CHECK(!QueryExtensionGL("GL_NORVO_no_such_extension"));

        unsigned framebuffer = 0, renderbuffer = 0;
        legacyGL::GenFramebuffersEXT(1, &framebuffer);
        legacyGL::GenRenderbuffersEXT(1, &renderbuffer);
        legacyGL::BindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
        legacyGL::BindRenderbufferEXT(GL_RENDERBUFFER_EXT, renderbuffer);
        legacyGL::RenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, 4, 4);
        legacyGL::FramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, renderbuffer);
        // One 4 by 4 RGBA8 colour renderbuffer is enough for a complete framebuffer.
        CHECK_EQUAL(unsigned(GL_FRAMEBUFFER_COMPLETE_EXT), legacyGL::CheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT));
        // Starts at -1, which is no framebuffer name, so a query that writes nothing fails the
        // comparison.
        int bound = -1;
        legacyGL::GetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
        CHECK_EQUAL(int(framebuffer), bound);
        legacyGL::BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        legacyGL::DeleteRenderbuffersEXT(1, &renderbuffer);
        legacyGL::DeleteFramebuffersEXT(1, &framebuffer);
        // Without an expected message, any error left by the wrapper calls would log an assertion
        // here.
        CheckErrorGL("Wrappers", __FILE__, __LINE__);

        // 0x1234 is no GL capability, so a real GL_INVALID_ENUM becomes pending.
        legacyGL::Enable(0x1234);
        ExpectLogMessageTriggeredByTest(LogType_Assert, "Tex: invalid enum");
        CheckErrorGL("Tex", __FILE__, __LINE__);

        // A local object leaves the global caps as they were.
        GraphicsCaps caps;
        {
            // Captures what the fill logs, so its lines do not reach the test's output.
            logtest::LogCapture log;
            caps.InitGL();
        }
        CHECK(caps.glVersion >= 21);
        CHECK(caps.graphicsDeviceName.size() > 0);
        CHECK_EQUAL(0u, caps.graphicsDeviceVersion.find("OpenGL "));
        CHECK(caps.maxTextureSize >= 1024);
        CHECK(caps.maxTextureImageUnits >= 8 && caps.maxTextureImageUnits <= 32);
        CHECK(caps.supportsRenderTextures);
        // The fixture prefers EGL, where no GLX context is current and the video memory query
        // returns 0, so the default of 64 MB shows.
        CHECK_EQUAL(64.0F, caps.graphicsMemorySize);
        // The queries drain their own errors: nothing is left pending.
        CheckErrorGL("InitGL", __FILE__, __LINE__);
    }
}
