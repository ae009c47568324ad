/*
 * Exercises SDL-backed GL contexts against a real display, from creation through window moves to
 * release on a foreign thread. Each test selects the SDL backend before its first CreateContext
 * and sets kBackendNone at its end, so the choice does not carry over to later tests. All three
 * are skipped when no video subsystem can be opened.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/GLContext/GLContextLayer.h"
#include "Runtime/Testing/TestSkip.h"
#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <cstdlib>
#include <string>
#include <thread>

using namespace glcontext;

namespace
{
    // Opened once for the process, as the other window suites do.
    bool VideoIsOpen()
    {
        // The static initialiser runs once, so later tests reuse the first answer. With DISPLAY
        // unset the && stops before SDL is asked to start video at all.
        static const bool opened = getenv("DISPLAY") != nullptr && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        return opened;
    }
}

SUITE(GLContextWindow)
{
    TEST(SDLContext_DrawsIntoItsWindowAndSharesWithTheMaster)
    {
        NORVO_SKIP_TEST_UNLESS(VideoIsOpen(), "no display to open a window on");
        SetPreferredBackend(kBackendSDL);
        PixelFormat format;
        format.colorBits = 32;
        format.depthBits = 24;
        format.stencilBits = 8;
        format.doubleBuffer = true;
        std::string error;
        Context* master = CreateContext(format, nullptr, nullptr, error);
        CHECK_EQUAL("", error);
        SDL_Window* window = SDL_CreateWindow("GL", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 48, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        CHECK(window != nullptr);
        // A failed master leaves this null, which skips the drawing block below while the clean-up
        // at the end still runs.
        Context* context = master != nullptr ? CreateContext(format, master, window, error) : nullptr;
        CHECK_EQUAL("", error);
        if (context != nullptr)
        {
            CHECK_EQUAL(kBackendSDL, GetBackend());
            CHECK(GetContextWindow(context) == window);
            // The master was created without a window, yet it must report one of its own, distinct
            // from the window made here.
            CHECK(GetContextWindow(master) != nullptr && GetContextWindow(master) != window);
            CHECK(MakeCurrent(master, error));
            GLuint texture = 0;
            glGenTextures(1, &texture);
            // glGenTextures only reserves a name; the first bind creates the object. Without it
            // glIsTexture would answer false even between sharing contexts.
            glBindTexture(GL_TEXTURE_2D, texture);
            CHECK(MakeCurrent(context, error));
            // The name was created with the master current, so the second context knows it only if
            // the two share objects.
            CHECK(glIsTexture(texture) == GL_TRUE);
            glClearColor(0.0F, 1.0F, 0.0F, 1.0F);
            glClear(GL_COLOR_BUFFER_BIT);
            CHECK(SetSwapInterval(context, 0));
            FlushDrawable(context);
            CHECK(DestroyContext(context, error));
        }
        if (master != nullptr)
            CHECK(DestroyContext(master, error));
        if (window != nullptr)
            SDL_DestroyWindow(window);
        // Checks that both contexts are really gone, since a leaked one would keep the count above
        // zero.
        CHECK_EQUAL(0, GetLiveContextCount());
        SetPreferredBackend(kBackendNone);
    }

    // The player's window arrives after the device's context: the context
    // moves into it and back into its own hidden window, which alone it
    // destroys.
    TEST(SDLContext_MovesIntoAnotherWindowAndBack)
    {
        NORVO_SKIP_TEST_UNLESS(VideoIsOpen(), "no display to open a window on");
        SetPreferredBackend(kBackendSDL);
        PixelFormat format;
        format.colorBits = 32;
        format.doubleBuffer = true;
        std::string error;
        Context* context = CreateContext(format, nullptr, nullptr, error);
        REQUIRE CHECK(context != nullptr);
        void* own = GetContextWindow(context);
        SDL_Window* window = SDL_CreateWindow("GL", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 32, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        REQUIRE CHECK(window != nullptr);
        CHECK(SetContextWindow(context, window));
        // Setting the same window again must return false: the result tells whether the window
        // changed.
        CHECK(!SetContextWindow(context, window));
        CHECK(GetContextWindow(context) == window);
        CHECK(MakeCurrent(context, error));
        // Asks SDL itself, so the check does not rest on the context's own record of its window.
        CHECK(SDL_GL_GetCurrentWindow() == window);
        CHECK(SetContextWindow(context, nullptr));
        CHECK(GetContextWindow(context) == own);
        // Moves out once more so that the context is destroyed while it sits in a window it does
        // not own; the ID check below then shows that this window survived.
        CHECK(SetContextWindow(context, window));
        CHECK(MakeCurrent(nullptr, error));
        CHECK(DestroyContext(context, error));
        CHECK(SDL_GetWindowID(window) != 0);
        SDL_DestroyWindow(window);
        SetPreferredBackend(kBackendNone);
    }

    // A thread of our own that lets its context go leaves no SDL thread data
    // behind: a value stored beside SDL's own is destroyed with it.
    TEST(SDLContext_ReleasedOnAThreadOfOurOwnFreesTheThreadData)
    {
        NORVO_SKIP_TEST_UNLESS(VideoIsOpen(), "no display to open a window on");
        SetPreferredBackend(kBackendSDL);
        PixelFormat format;
        format.colorBits = 32;
        std::string error;
        Context* context = CreateContext(format, nullptr, nullptr, error);
        REQUIRE CHECK(context != nullptr);
        // SDL takes the destructor as a plain function pointer, so the lambda cannot capture and
        // needs a static counter. It is zeroed explicitly in case the test runs twice in one
        // process.
        static int destroyed;
        destroyed = 0;
        bool made = false;
        bool released = false;
        // The join makes the thread's writes to made, released and destroyed visible before they
        // are checked.
        std::thread([&] {
            static int marker;
            SDL_TLSSet(SDL_TLSCreate(), &marker, [](void*) { ++destroyed; });
            std::string threadError;
            made = MakeCurrent(context, threadError);
            released = MakeCurrent(nullptr, threadError);
        }).join();
        CHECK(made);
        CHECK(released);
        CHECK_EQUAL(1, destroyed);
        CHECK(DestroyContext(context, error));
        SetPreferredBackend(kBackendNone);
    }
}
