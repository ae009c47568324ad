// The window's mode changes on the core device over the software renderer,
// with the player's shell device installed as the window mode installs it.
// Needs a display (Xvfb at 1440 x 900); without one every test returns.
#include "PlatformDependent/OSX/GLContextOSX.h"
#include "PlatformDependent/OSX/PlayerPrefsTestScope.h"
#include "PlatformDependent/OSX/PlayerShellGfxDevice.h"
#include "PlatformDependent/OSX/WindowMode/PlayerScreenSettings.h"
#include "PlatformDependent/OSX/WindowMode/ScreenManagerOSXStandalone.h"
#include "Runtime/Application/PlayerLoopTestSupport.h"
#include "Runtime/GfxDevice/opengles/testing/GfxDeviceGLESFixture.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <SDL2/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>
#include <UnitTest++/UnitTest++.h>

namespace playershelldevicetest
{
    // Opened once for the process, as the other window suites do.
    bool VideoIsOpen()
    {
        static const bool opened = getenv("DISPLAY") != nullptr && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        return opened;
    }

    struct PlayerShellDeviceFixture : GfxDeviceGLESFixture
    {
        PlayerShellDeviceFixture()
        {
            if (!VideoIsOpen())
                return;
            // Window contexts need the SDL back end; the master shares with them.
            glcontext::SetPreferredBackend(glcontext::kBackendSDL);
            if (!CreateOnRealDriver())
                return;
            GetGraphicsCaps().SharedCapsPostInitialize();
            SetPlayerScreenSettingsForTests(&settings);
            windowHook.emplace(gPlayerWindowGLHook, &SetContextWindowGL);
            savedScreen = GetScreenManagerPtr();
            screen.reset(new ScreenManagerOSXStandalone());
            SetScreenManagerPtr(screen.get());
            InstallPlayerShellGfxDevice(shell);
            ready = true;
        }
        ~PlayerShellDeviceFixture()
        {
            if (!ready)
                return;
            {
                ScopedIgnoreDriverAllocationsGL ignore;
                screen->ReleaseMode();
                screen->ReleaseWindow();
            }
            SetScreenManagerPtr(savedScreen);
            screen.reset();
            RemovePlayerShellGfxDevice();
            windowHook.reset();
            SetContextWindowGL(nullptr);
            SetPlayerScreenSettingsForTests(nullptr);
        }

        bool ready = false;
        std::optional<ScopedHook<PlayerWindowGLHook>> windowHook;
        PlayerScreenSettings settings;
        PlayerPrefsTestScope prefs{"com.example.playershelldevice"};
        PlayerShellGfxDevice shell;
        std::unique_ptr<ScreenManagerOSXStandalone> screen;
        ScreenManager* savedScreen = nullptr;
    };

    // With engine objects of the test's own, destroyed before the device goes.
    struct PlayerShellObjectsFixture : PlayerShellDeviceFixture, TestFixtureBase
    {};

    // The RGBA pixel at (x, y) of the window's own framebuffer.
    uint32_t WindowPixel(ApiGLES& api, int x, int y)
    {
        const GLuint previous = api.GetFramebufferBinding(gl::kReadFramebuffer);
        api.BindFramebuffer(gl::kReadFramebuffer, 0);
        uint8_t rgba[4] = {};
        api.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        api.BindFramebuffer(gl::kReadFramebuffer, previous);
        return uint32_t(rgba[0]) << 24 | uint32_t(rgba[1]) << 16 | uint32_t(rgba[2]) << 8 | rgba[3];
    }
}

SUITE(PlayerShellGfxDevice)
{
    using playershelldevicetest::PlayerShellDeviceFixture;
    using playershelldevicetest::PlayerShellObjectsFixture;
    using playershelldevicetest::WindowPixel;

    TEST_FIXTURE(PlayerShellDeviceFixture, DownscaledFullscreen_IsTheDevicesBackBufferAndStretchesAtPresent)
    {
        if (!ready)
            return;
        ScopedIgnoreDriverAllocationsGL ignore;
        CHECK(screen->SetResolutionImmediate(1280, 720, true, 0));
        CHECK(screen->IsDownscaling());
        RenderSurfaceBase* color = device->GetBackBufferColorSurface().object;
        RenderSurfaceBase* depth = device->GetBackBufferDepthSurface().object;
        REQUIRE CHECK(color != nullptr && depth != nullptr);
        CHECK_EQUAL(1280, color->width);
        CHECK_EQUAL(720, color->height);
        CHECK_EQUAL(1280, depth->width);
        REQUIRE CHECK(shell.GetMainContext() != nullptr);
        CHECK(GetMainGraphicsContext().object == shell.GetMainContext()->platformContext);

        // The frame is stretched over the window before it is shown.
        PresentContextGL(GetMainGraphicsContext());
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());

        // Back in a window, the window's own framebuffer is the back buffer again.
        CHECK(screen->SetResolutionImmediate(800, 600, false, 0));
        CHECK(!screen->IsDownscaling());
        color = device->GetBackBufferColorSurface().object;
        REQUIRE CHECK(color != nullptr);
        CHECK(color->width != 1280);
        CHECK_EQUAL(800, screen->GetWidth());
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    TEST_FIXTURE(PlayerShellDeviceFixture, FourTimesAntiAliasing_ReachesTheWindowContext)
    {
        if (!ready)
            return;
        ScopedIgnoreDriverAllocationsGL ignore;
        settings.antiAliasing = 4;
        settings.vSyncCount = 1;
        CHECK(screen->SetResolutionImmediate(640, 480, false, 0));
        const ShellGLContext* context = shell.GetMainContext();
        REQUIRE CHECK(context != nullptr);
        CHECK_EQUAL(4, context->antiAliasing);
        CHECK_EQUAL(1, context->swapInterval);
        CHECK(GetMainGraphicsContext().object == context->platformContext);
        GLint samples = 0;
        device->GetApi().glGetIntegerv(GL_SAMPLES, &samples);
        // SDL picks the window's visual when the window is made: on a server
        // without multisampled visuals the request is all that can be seen.
        if (samples == 0)
            printf("PlayerShellGfxDevice: the X server offers no multisampled visual; the sample count is not read back\n");
        else
            CHECK_EQUAL(4, samples);
    }

    TEST_FIXTURE(PlayerShellDeviceFixture, AntiAliasedWindow_DownscaledFrameIsReadBackAndStretchedOverIt)
    {
        if (!ready)
            return;
        ScopedIgnoreDriverAllocationsGL ignore;
        ApiGLES& api = device->GetApi();
        // The window is first drawn into by an anti-aliased context, as a
        // game that starts windowed with anti-aliasing has it.
        settings.antiAliasing = 4;
        CHECK(screen->SetResolutionImmediate(640, 480, false, 0));
        ContextGLES::Present();
        CHECK(screen->SetResolutionImmediate(1280, 720, true, 0));
        REQUIRE CHECK(screen->IsDownscaling());
        GLint windowSamples = 0;
        api.BindFramebuffer(gl::kDrawFramebuffer, 0);
        api.glGetIntegerv(GL_SAMPLES, &windowSamples);
        if (windowSamples == 0)
        {
            printf("PlayerShellGfxDevice: the X server offers no multisampled visual; the stretch into one is not "
                   "checked\n");
            return;
        }

        // The frame drawn into the multisampled down-scaled back buffer.
        device->BeginFrame();
        device->SetViewport(RectT<int>(0, 0, 1280, 720));
        device->Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        std::vector<uint8_t> pixels(1280 * 720 * 4, 0x5A);
        REQUIRE CHECK(device->CaptureScreenshot(0, 0, 1280, 720, pixels.data()));
        int wrong = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            wrong += pixels[i] != 255 || pixels[i + 1] != 0 || pixels[i + 2] != 0 || pixels[i + 3] != 255;
        CHECK_EQUAL(0, wrong);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), api.glGetError());

        // Stretched over the window, whose framebuffer held something else.
        api.BindFramebuffer(gl::kDrawFramebuffer, 0);
        api.glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        api.glClear(GL_COLOR_BUFFER_BIT);
        screen->PreBlit();
        CHECK_EQUAL(GLenum(GL_NO_ERROR), api.glGetError());
        CHECK_EQUAL(0xFF0000FFu, WindowPixel(api, 10, 10));
        CHECK_EQUAL(0xFF0000FFu, WindowPixel(api, 300, 200));
        device->EndFrame();

        CHECK(screen->SetResolutionImmediate(800, 600, false, 0));
        CHECK_EQUAL(GLenum(GL_NO_ERROR), api.glGetError());
    }

    TEST_FIXTURE(PlayerShellObjectsFixture, ResolutionAskedForByTheGame_ReleasesRenderTexturesAtTheFrameThatSwitches)
    {
        if (!ready)
            return;
        ScopedIgnoreDriverAllocationsGL ignore;
        CHECK(screen->SetResolutionImmediate(640, 480, false, 0));
        RenderTexture* texture = NewTestObject<RenderTexture>(true);
        texture->SetWidth(32);
        texture->SetHeight(32);
        texture->AwakeFromLoad(kAwakeDefault);
        REQUIRE CHECK(texture->Create());

        // What Screen.SetResolution asks; the player's frame switches.
        playerlooptest::ScopedPlayerLoopCallbacks callbacks;
        playerlooptest::SteppedTimeManager* time = NewTestObject<playerlooptest::SteppedTimeManager>(true);
        playerlooptest::ScopedTimeManager installedTime(time);
        screen->RequestResolution(800, 600, false, 0);
        PlayerLoop(false, true, nullptr);
        CHECK_EQUAL(800, screen->GetWidth());
        CHECK(!texture->IsCreated());
        // Made again at its next use, on the new context.
        CHECK(texture->Create());
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
        texture->Release();
    }
}
