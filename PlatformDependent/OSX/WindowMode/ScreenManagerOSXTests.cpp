/*
 * Checks mode lists, mode switches, cursor locking and down-scaling against fake displays and a
 * fake graphics device, so no real screen changes. Each test describes a desktop with SetDesktop,
 * adds a device where one is needed, then runs either a plain ScreenManagerOSX or the standalone
 * one from InstallScreenManager. Results are read from the manager, from what the fakes recorded
 * (switches, pointer warps, contexts, blits) and from captured log lines. Tables of cases share
 * one fixture within a test, so state left by one row has to be reset before the next.
 */
#include "PlatformDependent/OSX/WindowMode/WindowModeTestFixture.h"
#include "PlatformDependent/OSX/Input/MouseInput.h"
#include "PlatformDependent/OSX/WindowMode/PlayerCursorHost.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <UnitTest++/UnitTest++.h>

namespace
{
    typedef FakeDisplayServices FD;
    typedef ScreenManager::Resolutions Resolutions;

    // Turns a list into one string, so a single comparison covers sizes, rates and order. Each
    // entry ends in a space, which is why the expected strings do too; an empty list gives an
    // empty string.
    std::string Describe(const Resolutions& list)
    {
        std::string text;
        for (const ScreenManager::Resolution& r : list)
            text += std::to_string(r.width) + "x" + std::to_string(r.height) + "@" + std::to_string(r.refreshRate) + " ";
        return text;
    }

    // A global flag, because the hook takes a plain function and so has nowhere to carry a local
    // variable. The test clears it before use.
    bool gInvalidDisplaySeen = false;
    void NoteInvalidDisplay() { gInvalidDisplaySeen = true; }

    // Looks for a part of a line, so a test need not know what else the line holds.
    bool HasLine(logtest::LogCapture& log, const std::string& text)
    {
        for (const logtest::CapturedLine& line : log.Lines())
            if (line.text.find(text) != std::string::npos)
                return true;
        return false;
    }
}

SUITE(ScreenManagerOSX)
{
    TEST_FIXTURE(WindowModeFixture, ResolutionList_MergesRatesFiltersAndSorts)
    {
        struct Case
        {
            const char* name;
            int desktopWidth, desktopHeight, desktopRate;
            std::vector<DisplayModeDescription> modes;
            int preferredRate;
            bool limitToSystem;
            const char* expected;
        };
        // The desktop's mode is expected in the result even where the display does not list it, as
        // 1440x900@60 in the first row. Each size appears once, and the rows differ in which rate
        // survives. In the limited row 1920 x 1080 is dropped for exceeding 1440 x 900, and 1280 x
        // 800 stays at 60, not the 75 that would win without the limit.
        const Case cases[] = {
            {"larger rate wins without a preference", 1440, 900, 60,
             {FD::Mode(1024, 768, 60), FD::Mode(1024, 768, 75)}, 0, false, "1024x768@75 1440x900@60 "},
            {"the desktop's own mode sets its rate", 1024, 768, 60,
             {FD::Mode(1024, 768, 60), FD::Mode(1024, 768, 75)}, 0, false, "1024x768@60 "},
            {"preferred 60, 60 listed first", 1440, 900, 60,
             {FD::Mode(1024, 768, 60), FD::Mode(1024, 768, 75)}, 60, false, "1024x768@60 1440x900@60 "},
            {"preferred 60, 60 listed last", 1440, 900, 60,
             {FD::Mode(1024, 768, 75), FD::Mode(1024, 768, 60)}, 60, false, "1024x768@60 1440x900@60 "},
            {"preferred 85 keeps the first listed", 1440, 900, 60,
             {FD::Mode(1024, 768, 75), FD::Mode(1024, 768, 60)}, 85, false, "1024x768@75 1440x900@60 "},
            {"16-bit and unsafe modes are never listed", 1440, 900, 60,
             {FD::Mode(800, 600, 60, 16), FD::Mode(1280, 1024, 60, 32, false)}, 0, false, "1440x900@60 "},
            {"limited to the desktop", 1440, 900, 60,
             {FD::Mode(1920, 1080, 60), FD::Mode(1280, 800, 60), FD::Mode(1280, 800, 75)}, 0, true,
             "1280x800@60 1440x900@60 "},
            {"sorted by width, then height", 1280, 800, 60,
             {FD::Mode(1280, 720, 60), FD::Mode(1024, 768, 60)}, 0, false, "1024x768@60 1280x720@60 1280x800@60 "},
        };
        for (const Case& c : cases)
        {
            // The desktop is set before the manager is made, and each row gets a manager of its
            // own, so no row sees another's state.
            SetDesktop(c.desktopWidth, c.desktopHeight, c.desktopRate, c.modes);
            ScreenManagerOSX manager;
            CHECK_EQUAL(std::string(c.expected), Describe(manager.GetResolutionList(c.preferredRate, c.limitToSystem)));
        }
    }

    TEST_FIXTURE(WindowModeFixture, ResolutionList_WithoutModeList_EndsTheProcessWithExitCode1)
    {
        SetDesktop(1440, 900, 60, {});
        displays.screens[0].hasModeList = false;
        // The failure ends the process, so it runs in a child whose exit code and output can be
        // examined while the test runner lives on.
        const logtest::ChildResult child = logtest::RunInChildProcess([] {
            ScreenManagerOSX manager;
            manager.GetResolutionList(0, false);
        });
        CHECK_EQUAL(1, child.exitCode);
        CHECK(child.output.find("Display is invalid") != std::string::npos);

        // In-process the handler sees the same failure, and the list is empty.
        gInvalidDisplaySeen = false;
        {
            // With the handler installed the call returns instead of exiting. The inner block ends
            // the hook's scope before the flag is checked.
            ScopedHook noteInvalid(gInvalidDisplayHook, &NoteInvalidDisplay);
            logtest::LogCapture log;
            ScreenManagerOSX manager;
            CHECK(manager.GetResolutionList(0, false).empty());
        }
        CHECK(gInvalidDisplaySeen);
    }

    TEST_FIXTURE(WindowModeFixture, RobustSwitch_TriesTheNextClosestModeAfterAFailure)
    {
        SetDesktop(1920, 1080, 60, {FD::Mode(1920, 1080, 60), FD::Mode(1280, 720, 60), FD::Mode(1024, 768, 60)});
        // Only 1280 x 720 refuses. Of the others, 1024 x 768 is 256 and 48 pixels away and 1920 x
        // 1080 is 640 and 360 away, so the smaller mode is next. The size comes back through the
        // reference arguments.
        displays.failingSwitches = {{1280, 720}};
        ScreenManagerOSX manager;
        int width = 1280, height = 720;
        logtest::LogCapture log;
        CHECK(manager.SetFullscreenResolutionRobustly(width, height, 0, false, nullptr));
        CHECK_EQUAL(1024, width);
        CHECK_EQUAL(768, height);
        CHECK(HasLine(log, "Switching to 1280 x720 failed! Trying second best guess."));
        CHECK(HasLine(log, "Switching to 1024x768 fullscreen"));
        CHECK(manager.HasCapturedDisplays());
        CHECK_EQUAL(3, manager.GetSystemUIMode());

        displays.allSwitchesFail = true;
        // The first call overwrote both variables, so the request has to be set again. When no
        // mode works, the width must come back as asked, because SetResolutionImmediate goes on to
        // open a window with it.
        width = 1280;
        height = 720;
        CHECK(!manager.SetFullscreenResolutionRobustly(width, height, 0, false, nullptr));
        CHECK_EQUAL(1280, width);
        // One release undoes both effects of the earlier switch: the captured displays and the
        // system UI mode, from 3 back to 0.
        manager.ReleaseMode();
        CHECK(!manager.HasCapturedDisplays());
        CHECK_EQUAL(0, manager.GetSystemUIMode());
    }

    TEST_FIXTURE(WindowModeFixture, ExactSwitch_WithoutThatModeIsAnError)
    {
        SetDesktop(1920, 1080, 60, {FD::Mode(1920, 1080, 60)});
        ScreenManagerOSX manager;
        logtest::LogCapture log;
        // The size exists but only at 60, and the exact switch does not settle for a near rate as
        // the robust one does for a near size. It must give up before touching the display, hence
        // no attempted switches.
        CHECK(!manager.SetFullscreenMode(nullptr, 1920, 1080, 75));
        CHECK(HasLine(log, "Could not find requested mode."));
        CHECK(displays.attemptedSwitches.empty());
    }

    TEST_FIXTURE(WindowModeFixture, CaptureFullscreenFailingEverywhere_FallsBackToAWindow)
    {
        SetDesktop(1920, 1080, 60, {FD::Mode(1920, 1080, 60), FD::Mode(1280, 720, 60)});
        displays.allSwitchesFail = true;
        settings.macFullscreenMode = 0;
        UseDevice(kShellRendererLegacyGL);
        ScreenManagerOSXStandalone& manager = InstallScreenManager();
        logtest::LogCapture log;
        // True although no mode could be set: the request ends in a window, and the reported
        // state, size and stored preferences must all describe that window.
        CHECK(manager.SetResolutionImmediate(1280, 720, true, 0));
        CHECK(!manager.IsFullScreen());
        CHECK_EQUAL(1280, manager.GetWidth());
        CHECK_EQUAL(720, manager.GetHeight());
        // The default of -1 tells a stored 0 from a value that was never written.
        CHECK_EQUAL(0, PlayerPrefs::GetInt("Screenmanager Is Fullscreen mode", -1));
        CHECK_EQUAL(1280, PlayerPrefs::GetInt("Screenmanager Resolution Width"));
        // The context was made for the whole display, then the window took over.
        CHECK_EQUAL(1, int(device.contexts.size()));
    }

    TEST_FIXTURE(WindowModeFixture, FailedContextCreation_FailsTheSwitch)
    {
        SetDesktop(1920, 1080, 60, {FD::Mode(1920, 1080, 60)});
        UseDevice(kShellRendererGLCore).failContextCreation = true;
        ScreenManagerOSXStandalone& manager = InstallScreenManager();
        CHECK(!manager.SetResolutionImmediate(1280, 720, false, 0));
        // The switch returns as soon as the context is missing, before DidChangeScreenMode, so the
        // manager still reports the width it had before and not 1280.
        CHECK_EQUAL(64, manager.GetWidth());
    }

    TEST_FIXTURE(WindowModeFixture, CursorLock_HidesWithoutChangingTheGamesWish)
    {
        struct Case
        {
            bool shown;
            bool visibleAfterUnlock;
        };
        // The second row hides the cursor before locking: the unlock must then leave it hidden, as
        // the lock may not replace what the game asked for.
        const Case cases[] = {{true, true}, {false, false}};
        for (const Case& c : cases)
        {
            SetDesktop(1440, 900, 60, {});
            ScreenManagerOSX manager;
            manager.SetCursorInsideWindow(true);
            manager.SetShowCursor(c.shown);
            manager.SetLockCursor(1);
            // Every windowed frame says where the pointer is.
            for (int frame = 0; frame < 3; ++frame)
                manager.SetCursorInsideWindow(true);
            CHECK(!manager.IsCursorVisible());
            CHECK(displays.relativeMouse);
            CHECK_EQUAL(c.shown, manager.GetShowCursor());
            // Forgets any warps made by locking, so the count below belongs to the unlock alone.
            displays.warps.clear();
            manager.SetLockCursor(0);
            CHECK_EQUAL(c.shown, manager.GetShowCursor());
            CHECK_EQUAL(c.visibleAfterUnlock, manager.IsCursorVisible());
            CHECK(!displays.relativeMouse);
            // Freed where it was held.
            CHECK_EQUAL(1u, displays.warps.size());
        }
    }

    TEST_FIXTURE(WindowModeFixture, CursorLock_ForbiddenKeepsTheGamesModeForWhenItIsAllowedAgain)
    {
        struct Case
        {
            bool lockedBeforeTheBan;
        };
        // Both orders are tried: a lock that is already held when the ban comes, and one requested
        // during the ban. They must end in the same state.
        const Case cases[] = {{true}, {false}};
        for (const Case& c : cases)
        {
            SetDesktop(1440, 900, 60, {});
            // The fake displays outlive a row, and the first row ends locked with relative mouse
            // on. Without this reset, the second row could fail on that leftover.
            displays.relativeMouse = false;
            ScreenManagerOSX manager;
            manager.SetCursorInsideWindow(true);
            int x = 0, y = 0;
            if (c.lockedBeforeTheBan)
            {
                manager.SetLockCursor(1);
                CHECK(manager.GetHeldCursorPoint(x, y));
            }
            manager.SetAllowCursorLock(false);
            if (!c.lockedBeforeTheBan)
            {
                // In this order the request must not move the pointer at all, so earlier warps are
                // cleared before looking for new ones.
                displays.warps.clear();
                manager.SetLockCursor(1);
                CHECK(displays.warps.empty());
            }
            // During the ban the manager reports no lock, holds no point and shows the cursor,
            // whatever the game has asked for.
            CHECK_EQUAL(0, manager.GetLockCursor());
            CHECK(!manager.GetHeldCursorPoint(x, y));
            CHECK(!displays.relativeMouse);
            CHECK(manager.GetShowCursor() && manager.IsCursorVisible());

            // No new SetLockCursor call is made here. The lock returns from the remembered mode
            // alone, and the cursor is hidden again while the game's own wish to show it stays
            // true.
            manager.SetAllowCursorLock(true);
            CHECK_EQUAL(1, manager.GetLockCursor());
            CHECK(manager.GetHeldCursorPoint(x, y));
            CHECK(displays.relativeMouse);
            CHECK(manager.GetShowCursor() && !manager.IsCursorVisible());
        }
    }

    // The pointer's readers while locked: its place is the lock point (the
    // display's middle without a window), and the software cursor is hidden.
    TEST_FIXTURE(WindowModeFixture, CursorLock_HoldsThePointersPlaceAndHidesTheSoftwareCursor)
    {
        SetDesktop(1440, 900, 60, {});
        ScreenManagerOSXStandalone& manager = InstallScreenManager();
        // The unary plus turns the lambda into a plain function pointer, the form in which the
        // hook takes its source. (5, 7) stands for the real pointer.
        ScopedHook pointer(
            gGlobalMouseSourceHook, +[] { return Vector2f(5, 7); });
        PlayerCursorHost host;
        manager.SetCursorInsideWindow(true);
        // The steps run in order on one manager. Locked, the place is half of 1440 x 900, so (720,
        // 450). The last step repeats the first to show that unlocking gives the real pointer and
        // the software cursor back.
        const struct
        {
            int mode;
            Vector2f place;
            bool softwareCursorShown;
        } steps[] = {{0, Vector2f(5, 7), true}, {1, Vector2f(720, 450), false}, {0, Vector2f(5, 7), true}};
        for (const auto& step : steps)
        {
            manager.SetLockCursor(step.mode);
            CHECK(GetGlobalMousePos() == step.place);
            CHECK_EQUAL(step.softwareCursorShown, host.GetShowCursor());
            CHECK(manager.GetShowCursor());
        }
    }

    TEST_FIXTURE(WindowModeFixture, CursorHidingForbidden_ShowsTheCursorAndKeepsTheGamesWish)
    {
        SetDesktop(1440, 900, 60, {});
        ScreenManagerOSX manager;
        manager.SetCursorInsideWindow(true);
        manager.SetShowCursor(false);
        CHECK(!manager.IsCursorVisible());
        // The ban overrides the wish without erasing it: the cursor shows while GetShowCursor
        // still says false, so lifting the ban hides it with no further call from the game.
        manager.SetAllowCursorHide(false);
        CHECK(manager.IsCursorVisible());
        CHECK(!manager.GetShowCursor());
        manager.SetAllowCursorHide(true);
        CHECK(!manager.IsCursorVisible());
    }

    TEST_FIXTURE(WindowModeFixture, DPI_EditorSizeAndBatchSwitch)
    {
        SetDesktop(1440, 900, 60, {});
        ScreenManagerOSX manager;
        // No physical width has been given yet, and the answer is then 0 rather than a division by
        // zero.
        CHECK_EQUAL(0.0f, manager.GetDPI());
        // 381 mm are 15 inches, and 1440 pixels over 15 inches make 96.
        displays.screens[0].widthMillimetres = 381.0f;
        CHECK_CLOSE(96.0f, manager.GetDPI(), 1e-3f);

        // Fractional editor sizes go to the nearest whole pixel: 1023.5 becomes 1024 and 767.4
        // becomes 767. Plain truncation would fail the first check.
        manager.SetupScreenManagerEditor(1023.5f, 767.4f);
        CHECK_EQUAL(1024, manager.GetWidth());
        CHECK_EQUAL(767, manager.GetHeight());

        UseDevice(kShellRendererLegacyGL);
        CHECK(manager.SwitchToBatchmode());
        CHECK_EQUAL(640, manager.GetWidth());
        CHECK_EQUAL(480, manager.GetHeight());
        CHECK(!manager.IsFullScreen());
        // The device must be told of the batch size once, and with the same width that the manager
        // reports.
        CHECK_EQUAL(1u, device.screenParams.size());
        CHECK_EQUAL(640, device.screenParams[0].width);
    }

    TEST_FIXTURE(WindowModeFixture, SystemResolution_UnreadableDesktopIs480By640)
    {
        SetDesktop(1440, 900, 60, {});
        displays.screens[0].hasCurrentMode = false;
        ScreenManagerOSX manager;
        // The fallback is taller than wide: width 480, height 640. The two checks pin that order,
        // so swapping the numbers in the manager breaks this test.
        CHECK_EQUAL(480, manager.GetSystemWidth());
        CHECK_EQUAL(640, manager.GetSystemHeight());
    }

    // Runs a 1280 x 720 full screen on a 1920 x 1080 display for several devices and checks which
    // buffers are made. A resolve surface is expected where the scaled blit is lacking, and a
    // texture framebuffer with the legacy renderer. That one gets a multisample framebuffer only
    // in the row asking for 4 samples; a setting of 1 counts as none and gives 0.
    TEST_FIXTURE(WindowModeFixture, DownscaledFullscreen_BuffersFollowDeviceAndCaps)
    {
        struct Case
        {
            int renderer;
            int antiAliasing;
            bool blitScaled;
            bool resolveSurface;
            bool colorSurface;
            bool textureFramebuffer;
            bool multisampleFramebuffer;
            float videoMemoryMB;
            // What the buffers get: the quality level's count as far as the memory holds it.
            int samples;
        };
        const Case cases[] = {
            {kShellRendererGLCore, 4, false, true, true, false, false, 256, 4},
            {kShellRendererGLCore, 4, true, false, true, false, false, 256, 4},
            {kShellRendererLegacyGL, 1, true, false, false, true, false, 256, 0},
            {kShellRendererLegacyGL, 4, true, false, false, true, true, 256, 4},
            // 1280 x 720 with 8 samples needs 39600 KB, 4 need 21600; 32 MB allow 16384.
            {kShellRendererGLCore, 8, true, false, true, false, false, 32, 2},
        };
        GraphicsCaps& caps = GetGraphicsCaps();
        // The capabilities are global and shared with other tests, so the two values changed here
        // are put back at the end.
        const float savedMemory = caps.graphicsMemorySize;
        const bool savedMultiSampling = caps.supportsMultiSampling;
        caps.supportsMultiSampling = true;
        for (const Case& c : cases)
        {
            // Memory, quality and extension must be in place before SetResolutionImmediate, which
            // chooses the sample count and sets up the buffers during the call.
            caps.graphicsMemorySize = c.videoMemoryMB;
            SetDesktop(1920, 1080, 60, {FD::Mode(1920, 1080, 60)});
            settings.antiAliasing = c.antiAliasing;
            UseDevice(c.renderer).hasBlitScaledExtension = c.blitScaled;
            ScreenManagerOSXStandalone& manager = InstallScreenManager();
            CHECK(manager.SetResolutionImmediate(1280, 720, true, 0));
            CHECK(manager.IsDownscaling());
            CHECK_EQUAL(c.resolveSurface, device.downscaled.resolveSurface);
            if (c.resolveSurface)
            {
                // The resolve surface has the rendering size, not the display's: the stretching
                // comes later, in PreBlit.
                CHECK_EQUAL(1280, device.downscaled.resolveWidth);
                CHECK_EQUAL(720, device.downscaled.resolveHeight);
            }
            CHECK_EQUAL(c.colorSurface, device.downscaled.colorSurface);
            CHECK_EQUAL(c.textureFramebuffer, device.downscaled.textureFramebuffer);
            // The depth and stencil buffer is expected exactly where the texture framebuffer is,
            // so both share one column of the table.
            CHECK_EQUAL(c.textureFramebuffer, device.downscaled.depthStencilRenderbuffer);
            CHECK_EQUAL(c.multisampleFramebuffer, device.downscaled.multisampleFramebuffer);
            CHECK_EQUAL(c.samples, device.downscaled.samples);
            // The off-screen context itself is single-sampled.
            CHECK_EQUAL(0, device.mainContext->antiAliasing);

            // The fake device records the blit: from the 1280 wide picture to the whole 1920 x
            // 1080 display.
            manager.PreBlit();
            CHECK_EQUAL(1u, device.blits.size());
            CHECK_EQUAL(1280, device.blits[0].sourceWidth);
            CHECK_EQUAL(1920, device.blits[0].destinationWidth);
            CHECK_EQUAL(1080, device.blits[0].destinationHeight);

            // At the display's own size nothing is down-scaled, and the buffers go.
            CHECK(manager.SetResolutionImmediate(1920, 1080, true, 0));
            CHECK(!manager.IsDownscaling());
            CHECK(!device.downscaled.Any());
            // Destroys this row's manager and puts the earlier one back as the current manager
            // before the next row installs its own. The blits are cleared too, since each row
            // expects exactly one.
            screen.reset();
            SetScreenManagerPtr(savedScreen);
            device.blits.clear();
        }
        caps.graphicsMemorySize = savedMemory;
        caps.supportsMultiSampling = savedMultiSampling;
    }
}
