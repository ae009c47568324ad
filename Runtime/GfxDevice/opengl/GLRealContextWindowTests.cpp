#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengl/GLContextTestFixture.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Testing/TestSkip.h"
#include <SDL2/SDL.h>
#include <cstdlib>

namespace
{
    // Opened once for the process, as the other window suites do.
    bool VideoIsOpen()
    {
        static const bool opened = getenv("DISPLAY") != nullptr && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        return opened;
    }
}

// On an SDL window context (GLX under Xvfb) the renderer query gives the
// video memory instead of the 64 MB default.
SUITE(GLRealContextWindow)
{
    TEST_FIXTURE(GLContextFixture, SDLMasterContext_ReportsVideoMemory)
    {
        NORVO_SKIP_TEST_UNLESS(VideoIsOpen(), "no display to open a window on");
        glcontext::SetPreferredBackend(glcontext::kBackendSDL);
        NORVO_SKIP_TEST_UNLESS(DriverMakesContexts(), kNoCompatibilityContextGL);
        REQUIRE CHECK(ActivateMasterContextGL());
        REQUIRE CHECK(IsMasterGraphicsContextValid());
        CHECK_EQUAL(glcontext::kBackendSDL, glcontext::GetBackend());
        GraphicsCaps caps;
        {
            logtest::LogCapture log;
            caps.InitGL();
        }
        CHECK(caps.glVersion >= 21);
        CHECK(caps.graphicsMemorySize >= 32.0F);
        CHECK(caps.graphicsMemorySize != 64.0F);
    }
}
