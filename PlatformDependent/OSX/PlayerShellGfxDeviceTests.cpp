// The window's mode changes on the core device (and, for the down-scaled
// full screen, the legacy device, and both through the client device) over
// the software renderer, with the player's shell device installed as the
// window mode installs it.
// Needs a display (Xvfb at 1440 x 900) and the GL driver; without them every
// test skips itself, naming which was missing, and where the driver gives
// what a test needs when asked directly, a device that does not start fails.
#include "PlatformDependent/OSX/GLContextOSX.h"
#include "PlatformDependent/OSX/PlayerPrefsTestScope.h"
#include "PlatformDependent/OSX/PlayerShellGfxDevice.h"
#include "PlatformDependent/OSX/WindowMode/PlayerScreenSettings.h"
#include "PlatformDependent/OSX/WindowMode/ScreenManagerOSXStandalone.h"
#include "Runtime/Application/PlayerLoopTestSupport.h"
#include "Runtime/GfxDevice/BackBufferDepthFormat.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/testing/GfxDeviceGLESFixture.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGL.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Testing/TestSkip.h"
#include "Runtime/Utilities/Word.h"
#include <SDL2/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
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

    // What the display's driver gives a program that asks it directly,
    // without any of the code under test: a test may skip for what this
    // lacks, and fails where its own devices fall short of it.
    struct DisplayOffer
    {
        bool coreContext = false;
        bool compatibilityContext = false;
        bool multisampledWindow = false;
    };

    // A hidden window made with the attributes and a context on it; the
    // window's sample count when asked for.
    bool DriverMakesContext(bool core, int samples, bool* multisampled)
    {
        SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
        SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            core ? SDL_GL_CONTEXT_PROFILE_CORE : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, core ? 3 : 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, core ? 2 : 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16, 16,
                                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
        if (context != nullptr && multisampled != nullptr)
        {
            GLint windowSamples = 0;
            auto getIntegerv = reinterpret_cast<void (*)(GLenum, GLint*)>(SDL_GL_GetProcAddress("glGetIntegerv"));
            if (getIntegerv != nullptr)
                getIntegerv(GL_SAMPLES, &windowSamples);
            *multisampled = windowSamples > 0;
        }
        if (context != nullptr)
            SDL_GL_DeleteContext(context);
        if (window != nullptr)
            SDL_DestroyWindow(window);
        SDL_GL_ResetAttributes();
        SDL_GL_MakeCurrent(previousWindow, previousContext);
        return context != nullptr;
    }

    const DisplayOffer& WhatTheDisplayOffers()
    {
        static const DisplayOffer offer = [] {
            DisplayOffer found;
            if (!VideoIsOpen())
                return found;
            ScopedIgnoreDriverAllocationsGL ignore;
            found.coreContext = DriverMakesContext(true, 0, nullptr);
            found.compatibilityContext = DriverMakesContext(false, 0, nullptr);
            if (found.coreContext)
                DriverMakesContext(true, 4, &found.multisampledWindow);
            return found;
        }();
        return offer;
    }

    // The player's shell device and screen manager over the current
    // device, installed as the window mode installs them.
    struct ShellScreenScope
    {
        void Install()
        {
            GetGraphicsCaps().SharedCapsPostInitialize();
            SetPlayerScreenSettingsForTests(&settings);
            windowHook.emplace(gPlayerWindowGLHook, &SetContextWindowGL);
            savedScreen = GetScreenManagerPtr();
            screen.reset(new ScreenManagerOSXStandalone());
            SetScreenManagerPtr(screen.get());
            InstallPlayerShellGfxDevice(shell);
        }
        ~ShellScreenScope()
        {
            if (screen == nullptr)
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

        std::optional<ScopedHook<PlayerWindowGLHook>> windowHook;
        PlayerScreenSettings settings;
        PlayerPrefsTestScope prefs{"com.example.playershelldevice"};
        PlayerShellGfxDevice shell;
        std::unique_ptr<ScreenManagerOSXStandalone> screen;
        ScreenManager* savedScreen = nullptr;
    };

    struct PlayerShellDeviceFixture : GfxDeviceGLESFixture
    {
        PlayerShellDeviceFixture()
        {
            if (!VideoIsOpen())
                return;
            // Window contexts need the SDL back end; the master shares with them.
            glcontext::SetPreferredBackend(glcontext::kBackendSDL);
            missing = "no GL core context on the display's driver";
            if (!CreateOnRealDriver())
            {
                if (WhatTheDisplayOffers().coreContext)
                    fault = "the display's driver makes core contexts, but the core device did not start on it";
                return;
            }
            shellScope.Install();
            missing = "";
            ready = true;
        }

        bool ready = false;
        const char* missing = "no display to open a window on";
        // Set where the machine has what the device needs: not a skip.
        std::string fault;
        ShellScreenScope shellScope;
        PlayerScreenSettings& settings = shellScope.settings;
        PlayerShellGfxDevice& shell = shellScope.shell;
        std::unique_ptr<ScreenManagerOSXStandalone>& screen = shellScope.screen;
    };

    GfxDevice* gLegacyForClient = nullptr;
    GfxDevice* HandOutLegacy(GfxDeviceRenderer, bool)
    {
        return gLegacyForClient;
    }
    void KeepLegacy(GfxDevice*) {}

    // The legacy device (-force-opengl) on a compatibility master of the SDL
    // back end, with the same shell; optionally behind the client device
    // without its render thread (-force-gfx-st), as a machine with a graphics
    // card runs it.
    struct PlayerShellLegacyFixture : GLContextFixture
    {
        explicit PlayerShellLegacyFixture(bool throughClient = false)
            : savedCaps(GetGraphicsCaps()), savedPluginRenderer(GetNorvoGraphicsRenderer()),
              savedThreading(GetGfxThreadingMode())
        {
            if (!VideoIsOpen())
                return;
            glcontext::SetPreferredBackend(glcontext::kBackendSDL);
            {
                // The capability fill reports what it found.
                logtest::LogCapture capture;
                device = CreateGLGfxDevice();
            }
            if (device == nullptr)
                return;
            device->InvalidateState();
            if (throughClient)
            {
                gLegacyForClient = device;
                RealGfxDeviceFactory factory;
                factory.create = &HandOutLegacy;
                factory.destroy = &KeepLegacy;
                client = CreateClientGfxDevice(kGfxRendererOpenGL, 0u, factory);
                if (client == nullptr)
                    return;
            }
            scope.reset(new ScopedGfxDeviceForTests(client != nullptr ? client : device, device));
            shellScope.emplace();
            shellScope->Install();
            ready = true;
        }
        ~PlayerShellLegacyFixture()
        {
            shellScope.reset();
            if (device != nullptr)
            {
                ScopedIgnoreDriverAllocationsGL ignore;
                scope.reset();
                if (client != nullptr)
                    NORVO_DELETE(client, kMemGfxDevice);
                NORVO_DELETE(device, kMemGfxDevice);
            }
            gLegacyForClient = nullptr;
            SetGpuProgramMaker(kGpuProgramFamilyGLLegacy, nullptr);
            GetGraphicsCaps() = savedCaps;
            SetNorvoGraphicsRenderer(savedPluginRenderer);
            SetGfxThreadingMode(savedThreading);
        }

        bool ready = false;
        GraphicsCaps savedCaps;
        NorvoGfxRenderer savedPluginRenderer;
        // Left as the client's, a later direct device would let go of its
        // window context at every release.
        GfxThreadingMode savedThreading;
        GfxDevice* device = nullptr;
        // The device the shell and the game see: the client, or the device.
        GfxDevice* client = nullptr;
        std::unique_ptr<ScopedGfxDeviceForTests> scope;
        std::optional<ShellScreenScope> shellScope;
        GfxDevice& Current() { return client != nullptr ? *client : *device; }
    };

    // A device of the player's own start-up with -force-glcore or
    // -force-opengl and -force-gfx-mt: the selection makes the client with
    // its render thread, which takes the real device over, as a machine with
    // a graphics card runs it. The shell is installed as for the others.
    struct PlayerShellStartedFixture : GfxDeviceGLESFixture
    {
        explicit PlayerShellStartedFixture(GfxDeviceRenderer renderer)
            : savedRenderer(g_ForcedGfxRenderer), savedLevel(g_ForcedGLLevel), savedMode(g_ForcedGfxThreadingMode)
        {
            if (!VideoIsOpen())
                return;
            glcontext::SetPreferredBackend(glcontext::kBackendSDL);
            // What ParseGfxDeviceArgs leaves for the two options.
            g_ForcedGfxRenderer = renderer;
            g_ForcedGLLevel = renderer == kGfxRendererOpenGL ? kGfxLevelCore21 : kGfxLevelCore45;
            g_ForcedGfxThreadingMode = 1;
            // The host's devices come back after.
            hostDevices.emplace(nullptr);
            {
                logtest::LogCapture capture;
                client = InitializeGfxDevice(kGfxCreateNotCurrent);
            }
            if (client == nullptr)
                return;
            RealDriverFixtureGLES::KeepDriverLoaded();
            // Current as start-up makes it, the render thread still its owner.
            SetGfxDeviceForTests(client);
            client->InvalidateState();
            shellScope.emplace();
            shellScope->Install();
            ready = dynamic_cast<GfxDeviceClient*>(client) != nullptr &&
                    static_cast<GfxDeviceClient*>(client)->IsThreaded();
        }
        ~PlayerShellStartedFixture()
        {
            shellScope.reset();
            if (client != nullptr)
            {
                ScopedIgnoreDriverAllocationsGL ignore;
                // The render thread ends and the real device goes with it.
                NORVO_DELETE(client, kMemGfxDevice);
                TimerQueriesGLES::Get().Cleanup();
            }
            hostDevices.reset();
            SetGpuProgramMaker(kGpuProgramFamilyGLLegacy, nullptr);
            g_ForcedGfxRenderer = savedRenderer;
            g_ForcedGLLevel = savedLevel;
            g_ForcedGfxThreadingMode = savedMode;
        }

        bool ready = false;
        GfxDeviceRenderer savedRenderer;
        // The level decides the profile of every later window context.
        GfxDeviceLevelGL savedLevel;
        int savedMode;
        std::optional<ScopedGfxDeviceForTests> hostDevices;
        GfxDevice* client = nullptr;
        std::optional<ShellScreenScope> shellScope;
    };

    // With engine objects of the test's own, destroyed before the device goes.
    struct PlayerShellObjectsFixture : PlayerShellDeviceFixture, TestFixtureBase
    {};

    // The window's framebuffer through the driver's entry points, which
    // both devices' contexts have.
    struct WindowGL
    {
        WindowGL()
        {
            bindFramebuffer = reinterpret_cast<decltype(bindFramebuffer)>(
                glcontext::GetProcAddress("glBindFramebuffer"));
            readPixels = reinterpret_cast<decltype(readPixels)>(glcontext::GetProcAddress("glReadPixels"));
            clearColor = reinterpret_cast<decltype(clearColor)>(glcontext::GetProcAddress("glClearColor"));
            clear = reinterpret_cast<decltype(clear)>(glcontext::GetProcAddress("glClear"));
            disable = reinterpret_cast<decltype(disable)>(glcontext::GetProcAddress("glDisable"));
        }
        bool Loaded() const { return bindFramebuffer && readPixels && clearColor && clear && disable; }
        void Fill(float r, float g, float b)
        {
            bindFramebuffer(GL_FRAMEBUFFER, 0);
            disable(GL_SCISSOR_TEST);
            clearColor(r, g, b, 1.0f);
            clear(GL_COLOR_BUFFER_BIT);
        }
        uint32_t Pixel(int x, int y)
        {
            bindFramebuffer(GL_FRAMEBUFFER, 0);
            uint8_t rgba[4] = {};
            readPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
            return uint32_t(rgba[0]) << 24 | uint32_t(rgba[1]) << 16 | uint32_t(rgba[2]) << 8 | rgba[3];
        }

        void (*bindFramebuffer)(GLenum, GLuint) = nullptr;
        void (*readPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) = nullptr;
        void (*clearColor)(GLfloat, GLfloat, GLfloat, GLfloat) = nullptr;
        void (*clear)(GLbitfield) = nullptr;
        void (*disable)(GLenum) = nullptr;
    };

    // The stretch at present, seen from where it runs: the window's
    // framebuffer is filled blue, the installed stretch runs, and the
    // window's corners are read before the frame is shown.
    struct StretchProbe
    {
        static StretchProbe*& Active()
        {
            static StretchProbe* probe = nullptr;
            return probe;
        }
        static void PreBlit()
        {
            StretchProbe* probe = Active();
            if (probe == nullptr)
                return;
            WindowGL window;
            if (!window.Loaded())
                return;
            window.Fill(0.0f, 0.0f, 1.0f);
            if (probe->stretch != nullptr)
                probe->stretch();
            // 1280 x 720 on 1440 x 900 shows at 1440 x 810, bars of 45 above
            // and below.
            probe->nearCorner = window.Pixel(10, 55);
            probe->farCorner = window.Pixel(1430, 845);
            probe->lowerBar = window.Pixel(720, 10);
            probe->upperBar = window.Pixel(720, 890);
            probe->onDeviceOwner = IsRealGfxDeviceThreadOwner();
            ++probe->runs;
        }

        void (*stretch)() = nullptr;
        int runs = 0;
        bool onDeviceOwner = false;
        uint32_t nearCorner = 0;
        uint32_t farCorner = 0;
        uint32_t lowerBar = 0;
        uint32_t upperBar = 0;
    };

    // A game's frame at 1280 x 720 in full screen on the 1440 x 900 display:
    // drawn (a clear inside the rendering rectangle) into the device's back
    // buffer and presented through the device, as the player presents it
    // (through the client, on its render thread); the picture's corners and
    // the bars above and below it are read as the present leaves them (blue
    // before it). "ok", or what went wrong.
    std::string DrawDownscaledFullscreenFrame(GfxDevice& device, ScreenManagerOSXStandalone& screen)
    {
        // Windowed first, as a game starts: the window then exists for the
        // context to draw into.
        if (!screen.SetResolutionImmediate(640, 480, false, 0))
            return "no window";
        device.PresentFrame();
        if (!screen.SetResolutionImmediate(1280, 720, true, 0))
            return "no full screen";
        if (!screen.IsDownscaling())
            return "not down-scaling";
        const RenderSurfaceBase* color = device.GetBackBufferColorSurface().object;
        if (color == nullptr || color->width != 1280 || color->height != 720)
            return "the back buffer is not of the rendering size";
        if (!WindowGL().Loaded())
            return "no driver entry points";
        StretchProbe probe;
        GraphicsContextHooksGL hooks = gGraphicsContextGLHooks.Get();
        probe.stretch = hooks.preBlit;
        hooks.preBlit = &StretchProbe::PreBlit;
        StretchProbe::Active() = &probe;
        {
            ScopedHook<GraphicsContextHooksGL> probed(gGraphicsContextGLHooks, hooks);
            device.BeginFrame();
            GfxRenderTargetSetup target;
            target.color[0] = device.GetBackBufferColorSurface();
            target.colorCount = 1;
            target.depth = device.GetBackBufferDepthSurface();
            device.SetRenderTargets(target);
            device.SetViewport(RectT<int>(0, 0, 1280, 720));
            device.SetScissorRect(RectT<int>(0, 0, 1280, 720));
            device.Clear(kGfxClearAll, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
            device.DisableScissor();
            device.EndFrame();
            device.PresentFrame();
            // The render thread has presented once this returns.
            device.FinishRendering();
        }
        StretchProbe::Active() = nullptr;
        if (probe.runs != 1)
            return Format("the present stretched %d times, not once", probe.runs);
        if (!probe.onDeviceOwner)
            return "the stretch ran on a thread that does not own the device";
        if (probe.nearCorner != 0xFF0000FFu || probe.farCorner != 0xFF0000FFu)
            return Format("the picture's corners %08x and %08x, not red", probe.nearCorner, probe.farCorner);
        if (probe.lowerBar != 0x000000FFu || probe.upperBar != 0x000000FFu)
            return Format("the bars %08x and %08x, not black", probe.lowerBar, probe.upperBar);
        return "ok";
    }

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
    using playershelldevicetest::DrawDownscaledFullscreenFrame;
    using playershelldevicetest::PlayerShellDeviceFixture;
    using playershelldevicetest::PlayerShellLegacyFixture;
    using playershelldevicetest::PlayerShellObjectsFixture;
    using playershelldevicetest::PlayerShellStartedFixture;
    using playershelldevicetest::WindowPixel;

    TEST_FIXTURE(PlayerShellDeviceFixture, DownscaledFullscreen_IsTheDevicesBackBufferAndStretchesAtPresent)
    {
        REQUIRE CHECK_EQUAL("", fault);
        NORVO_SKIP_TEST_UNLESS(ready, missing);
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

    // RenderTexture.SupportsStencil(null) answers for the window the device
    // draws into, as its pixel format was made: the player's window has
    // depth and stencil, one made with a 16-bit or no depth buffer has no
    // stencil; down-scaling draws into a buffer with both.
    TEST_FIXTURE(PlayerShellDeviceFixture, SupportsStencilOfTheScreen_FollowsTheWindowsDepthFormat)
    {
        REQUIRE CHECK_EQUAL("", fault);
        NORVO_SKIP_TEST_UNLESS(ready, missing);
        ScopedIgnoreDriverAllocationsGL ignore;
        REQUIRE CHECK(GetGraphicsCaps().supportsStencil);
        REQUIRE CHECK(screen->SetResolutionImmediate(640, 480, false, 0));
        CHECK_EQUAL(int(kDepthFormat24), int(GetBackBufferDepthFormat()));
        CHECK(RenderTextureSupportsStencil(nullptr));
        REQUIRE CHECK(screen->SetResolutionImmediate(1280, 720, true, 0));
        CHECK(screen->IsDownscaling());
        CHECK(RenderTextureSupportsStencil(nullptr));
        REQUIRE CHECK(screen->SetResolutionImmediate(800, 600, false, 0));
        CHECK_EQUAL(int(kDepthFormat24), int(GetBackBufferDepthFormat()));

        struct Case
        {
            DepthBufferFormat requested;
            bool stencil;
        };
        const Case cases[] = {{kDepthFormatNone, false}, {kDepthFormat16, false}, {kDepthFormat24, true}, {kDepthFormatNone, false}};
        // Each in a window of its own: the driver keeps the buffers a window
        // was first drawn with.
        void* playerWindow = glcontext::GetContextWindow(static_cast<glcontext::Context*>(GetMainGraphicsContext()->context));
        SetContextWindowGL(nullptr);
        int id = 100;
        for (const Case& c : cases)
        {
            int samples = 0;
            GraphicsContextGL* made =
                MakeNewContext(GetRequestedDeviceLevel(), 640, 480, 0, true, false, c.requested, &samples, true);
            REQUIRE CHECK(made != nullptr);
            ShellGLContext* context = new ShellGLContext(id++, 640, 480, false, 0);
            context->platformContext = made;
            // As a mode change hands the window over: the old context goes,
            // the new one becomes the main one.
            shell.DestroyMainContext(context);
            shell.SetMainContext(context);
            CHECK_EQUAL(int(c.requested), int(GetBackBufferDepthFormat()));
            CHECK_EQUAL(c.stencil, RenderTextureSupportsStencil(nullptr));
        }
        SetContextWindowGL(playerWindow);
    }

    // Both devices scale a down-scaled full screen over the display in its
    // own proportions, black bars round it, directly, the legacy one through
    // the client without its render thread (-force-gfx-st), and both through
    // the client with its render thread (-force-gfx-mt) as the player's
    // start-up makes it.
    TEST(DownscaledFullscreen_ShowsInItsOwnProportionsOverTheDisplay_OnTheCoreAndTheLegacyDevice)
    {
        struct Case
        {
            const char* device;
            std::string result;
        };
        Case cases[] = {{"core", ""},
                        {"legacy", ""},
                        {"legacy through the client", ""},
                        {"core through the client's render thread", ""},
                        {"legacy through the client's render thread", ""}};
        int drawn = 0;
        std::string lacking;
        for (Case& c : cases)
        {
            const std::string name = c.device;
            const bool threaded = name.find("render thread") != std::string::npos;
            const bool legacy = name.find("legacy") != std::string::npos;
            std::optional<PlayerShellDeviceFixture> core;
            std::optional<PlayerShellLegacyFixture> old;
            std::optional<PlayerShellStartedFixture> started;
            if (threaded)
                started.emplace(legacy ? kGfxRendererOpenGL : kGfxRendererOpenGLCore);
            else if (legacy)
                old.emplace(name == "legacy through the client");
            else
                core.emplace();
            const bool ready = threaded ? started->ready : legacy ? old->ready : core->ready;
            // The device drew directly on this display: its client must start too.
            const bool directDrew = threaded && !cases[legacy ? 1 : 0].result.empty();
            if (!ready && directDrew)
            {
                c.result = "the start-up made no client with a render thread";
                continue;
            }
            const playershelldevicetest::DisplayOffer& offer = playershelldevicetest::WhatTheDisplayOffers();
            if (!ready && (legacy ? offer.compatibilityContext : offer.coreContext))
            {
                c.result = "no device started on a display whose driver makes contexts of its profile";
                continue;
            }
            if (!ready)
            {
                lacking += (lacking.empty() ? "" : ", ") + name;
                continue;
            }
            ScopedIgnoreDriverAllocationsGL ignore;
            GfxDevice& device = threaded ? *started->client
                                : legacy ? old->Current()
                                         : static_cast<GfxDevice&>(*core->device);
            ScreenManagerOSXStandalone& screen = threaded ? *started->shellScope->screen
                                                 : legacy ? *old->shellScope->screen
                                                          : *core->screen;
            c.result = DrawDownscaledFullscreenFrame(device, screen);
            ++drawn;
            CHECK(screen.SetResolutionImmediate(800, 600, false, 0));
        }
        for (const Case& c : cases)
            if (!c.result.empty())
                CHECK_EQUAL(std::string(c.device) + ": ok", std::string(c.device) + ": " + c.result);
        const std::string skipped = "no display, or no GL context of the profile on its driver, for: " + lacking;
        NORVO_SKIP_TEST_UNLESS(lacking.empty(), skipped.c_str());
    }

    TEST_FIXTURE(PlayerShellDeviceFixture, FourTimesAntiAliasing_ReachesTheWindowContext)
    {
        REQUIRE CHECK_EQUAL("", fault);
        NORVO_SKIP_TEST_UNLESS(ready, missing);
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
        NORVO_SKIP_TEST_UNLESS(playershelldevicetest::WhatTheDisplayOffers().multisampledWindow,
                               "the X server offers no multisampled visual; the sample count is not read back");
        CHECK_EQUAL(4, samples);
    }

    TEST_FIXTURE(PlayerShellDeviceFixture, AntiAliasedWindow_DownscaledFrameIsReadBackAndScaledOverItInItsProportions)
    {
        REQUIRE CHECK_EQUAL("", fault);
        NORVO_SKIP_TEST_UNLESS(ready, missing);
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
        NORVO_SKIP_TEST_UNLESS(playershelldevicetest::WhatTheDisplayOffers().multisampledWindow,
                               "the X server offers no multisampled visual to stretch into");
        REQUIRE CHECK(windowSamples != 0);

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

        // Scaled over the window, whose framebuffer held something else: the
        // picture at 1440 x 810, black bars of 45 above and below it.
        api.BindFramebuffer(gl::kDrawFramebuffer, 0);
        api.glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        api.glClear(GL_COLOR_BUFFER_BIT);
        screen->PreBlit();
        CHECK_EQUAL(GLenum(GL_NO_ERROR), api.glGetError());
        CHECK_EQUAL(0x000000FFu, WindowPixel(api, 10, 10));
        CHECK_EQUAL(0xFF0000FFu, WindowPixel(api, 10, 55));
        CHECK_EQUAL(0xFF0000FFu, WindowPixel(api, 300, 200));
        device->EndFrame();

        CHECK(screen->SetResolutionImmediate(800, 600, false, 0));
        CHECK_EQUAL(GLenum(GL_NO_ERROR), api.glGetError());
    }

    TEST_FIXTURE(PlayerShellObjectsFixture, ResolutionAskedForByTheGame_ReleasesRenderTexturesAtTheFrameThatSwitches)
    {
        REQUIRE CHECK_EQUAL("", fault);
        NORVO_SKIP_TEST_UNLESS(ready, missing);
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
