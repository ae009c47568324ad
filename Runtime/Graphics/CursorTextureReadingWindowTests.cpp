#include "PlatformDependent/OSX/Cursors.h"
#include "PlatformDependent/OSX/WindowMode/PlayerCursorHost.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Testing/EventWait.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Testing/TestSkip.h"

#include <UnitTest++/UnitTest++.h>

#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace CursorTextureReadingWindowTestsDetail
{
    // A shown SDL window with the pointer inside it, the player's cursor
    // host, and a connection of our own that sees the cursor the X server
    // shows.
    struct CursorWindowFixture : TestFixtureBase
    {
        CursorWindowFixture()
        {
            Cursors::gCursorHostHook.Install(&host);
            // Opened once for the process and only on an X display, as the
            // player window's suite does; without one the test skips itself.
            static const bool s_Video = getenv("DISPLAY") != nullptr && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            if (!s_Video)
                return;
            window = SDL_CreateWindow("cursor", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
            display = XOpenDisplay(nullptr);
            if (window == nullptr || display == nullptr)
                return;
            int eventBase = 0, errorBase = 0;
            if (!XFixesQueryExtension(display, &eventBase, &errorBase))
                return;
            SDL_PumpEvents();
            SDL_RaiseWindow(window);
            SDL_WarpMouseInWindow(window, 32, 32);
            ready = true;
        }

        ~CursorWindowFixture() override
        {
            Cursors::CleanupCursors();
            if (display != nullptr)
                XCloseDisplay(display);
            if (window != nullptr)
                SDL_DestroyWindow(window);
        }

        // The shown cursor once it has the asked size (and hotspot column,
        // when one is given), within the bound of an event that must come;
        // null otherwise. Freed by the caller with XFree.
        XFixesCursorImage* WaitForCursorOfSize(int width, int height, int hotspotX = -1)
        {
            const auto giveUp = std::chrono::steady_clock::now() + testwait::kEventBound;
            while (std::chrono::steady_clock::now() < giveUp)
            {
                SDL_PumpEvents();
                SDL_WarpMouseInWindow(window, 32, 32);
                XSync(display, False);
                XFixesCursorImage* image = XFixesGetCursorImage(display);
                if (image != nullptr && image->width == width && image->height == height &&
                    (hotspotX < 0 || image->xhot == hotspotX))
                    return image;
                if (image != nullptr)
                    XFree(image);
                SDL_Delay(10);
            }
            return nullptr;
        }

        // An RGBA32 texture of the size, or null when it cannot be made.
        Texture2D* NewCursorTexture(int width, int height)
        {
            Texture2D* texture = NewTestObject<Texture2D>(true);
            return texture->InitTexture(width, height, kTexFormatRGBA32, 0) ? texture : nullptr;
        }

        GfxDeviceRecording device;
        ScopedGfxDeviceForTests scope{&device, &device};
        PlayerCursorHost host;
        ScopedHook<Cursors::CursorHost*> keepHost{Cursors::gCursorHostHook, Cursors::gCursorHostHook.Get()};
        SDL_Window* window = nullptr;
        Display* display = nullptr;
        bool ready = false;
    };

    std::uint32_t OpaqueARGB(const ColorRGBA32& color)
    {
        return 0xff000000u | std::uint32_t(color.r) << 16 | std::uint32_t(color.g) << 8 | std::uint32_t(color.b);
    }
}

using namespace CursorTextureReadingWindowTestsDetail;

SUITE(CursorTextureReadingWindow)
{
    TEST_FIXTURE(CursorWindowFixture, HardwareCursor_TheServerShowsTheTexturesPixelsTopRowFirst)
    {
        NORVO_SKIP_TEST_UNLESS(getenv("DISPLAY") != nullptr, "no display to show a cursor on");
        REQUIRE CHECK(ready);
        // 8 x 8 (the server pads other heights), every pixel its own colour;
        // rows run bottom-up.
        const int width = 8, height = 8;
        Texture2D* texture = NewCursorTexture(width, height);
        REQUIRE CHECK(texture != nullptr);
        std::vector<ColorRGBA32> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(ColorRGBA32(std::uint8_t(x * 30), std::uint8_t(y * 30), 200, 255));
        texture->SetPixels32(0, pixels.data(), int(pixels.size()));

        Cursors::SetCursor(texture, Vector2f(2, 3), Cursors::kHardwareCursor);
        CHECK(Cursors::GetHardwareCursor() != nullptr);
        CHECK_EQUAL(1u, host.GetRegisteredTextureCount());

        XFixesCursorImage* shown = WaitForCursorOfSize(width, height);
        REQUIRE CHECK(shown != nullptr);
        CHECK_EQUAL(2, shown->xhot);
        CHECK_EQUAL(3, shown->yhot);
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < width; ++x)
            {
                // Each pixel is 32 bits in a long, sign-extended by Xlib.
                CHECK_EQUAL(OpaqueARGB(pixels[(height - 1 - row) * width + x]), std::uint32_t(shown->pixels[row * width + x]));
            }
        XFree(shown);
    }

    // A cursor made from a texture whose pixels changed since its first
    // cursor shows the new pixels.
    TEST_FIXTURE(CursorWindowFixture, HardwareCursor_OfATextureWhosePixelsChanged_ShowsTheNewPixels)
    {
        NORVO_SKIP_TEST_UNLESS(getenv("DISPLAY") != nullptr, "no display to show a cursor on");
        REQUIRE CHECK(ready);
        const int width = 8, height = 8;
        Texture2D* texture = NewCursorTexture(width, height);
        REQUIRE CHECK(texture != nullptr);
        std::uint32_t shownFirstPixels[2] = {};
        const ColorRGBA32 colours[2] = {ColorRGBA32(200, 0, 0, 255), ColorRGBA32(0, 0, 200, 255)};
        for (int i = 0; i < 2; ++i)
        {
            const std::vector<ColorRGBA32> pixels(size_t(width * height), colours[i]);
            texture->SetPixels32(0, pixels.data(), int(pixels.size()));
            // Another hotspot: the cursor of the first is not reused.
            Cursors::SetCursor(texture, Vector2f(float(2 + i), 3), Cursors::kHardwareCursor);
            XFixesCursorImage* shown = WaitForCursorOfSize(width, height, 2 + i);
            REQUIRE CHECK(shown != nullptr);
            shownFirstPixels[i] = std::uint32_t(shown->pixels[0]);
            XFree(shown);
        }
        CHECK_EQUAL(OpaqueARGB(colours[0]), shownFirstPixels[0]);
        CHECK_EQUAL(OpaqueARGB(colours[1]), shownFirstPixels[1]);
    }
}
