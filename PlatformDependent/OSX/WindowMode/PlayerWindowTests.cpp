// Needs a display (the window label runs it under Xvfb at 1440 x 900, no
// window manager); without one every test returns at once.
#include "PlatformDependent/OSX/WindowMode/PlayerAppDelegate.h"
#include "PlatformDependent/OSX/WindowMode/PlayerWindowModeServices.h"
#include "PlatformDependent/OSX/WindowMode/WindowModeTestFixture.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/InputTestFixture.h"
#include "Runtime/Testing/TestSkip.h"
#include <SDL2/SDL.h>
#include <cmath>
#include <cstdlib>
#include <UnitTest++/UnitTest++.h>
#include "PlatformDependent/OSX/WindowMode/Letterbox.h"

namespace
{
    std::string gAlertMessage;
    int gAlertAnswer = 0;
    // Joins the message and both button titles with bars, so one string comparison checks all
    // three. It returns at once with whatever answer the test has put in gAlertAnswer: 0 for
    // Cancel, 1 for Quit.
    int AnswerAlert(PlatformWindow*, const char* message, const char* defaultButton, const char* cancelButton)
    {
        gAlertMessage = std::string(message) + "|" + defaultButton + "|" + cancelButton;
        return gAlertAnswer;
    }

    // Opened once for the process: closing SDL video puts the desktop mode
    // back through the X server, and a later opening may read it mid-change.
    struct VideoScope
    {
        // Only an X display: other video drivers may start without a screen.
        VideoScope()
        {
            // The static is initialised by the first fixture built, and later fixtures reuse its
            // result. The environment is looked at first, so SDL video is not started at all
            // without DISPLAY.
            static const bool opened = getenv("DISPLAY") != nullptr && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            hasDisplay = opened;
        }
        bool hasDisplay;
    };

    // Real displays and windows; settings and preferences of the test's own.
    struct PlayerWindowFixture : InputTestFixture, VideoScope
    {
        // The members, the screen among them, are already built when this body runs. The screen
        // manager in use is saved before the test's own replaces it, and without a display it is
        // left in place.
        PlayerWindowFixture()
        {
            SetPlayerScreenSettingsForTests(&settings);
            savedScreen = GetScreenManagerPtr();
            if (hasDisplay)
                SetScreenManagerPtr(&screen);
        }
        // The previous manager goes back first, so nothing reaches the test's screen through the
        // global pointer while it is taken down. The mode and window are released with the test
        // settings still installed, and the members are destroyed after that.
        ~PlayerWindowFixture() override
        {
            SetScreenManagerPtr(savedScreen);
            screen.ReleaseMode();
            screen.ReleaseWindow();
            SetPlayerScreenSettingsForTests(nullptr);
        }

        PlayerScreenSettings settings;
        WindowModePrefsScope prefs;
        RecordingGfxDevice device;
        ScreenManagerOSXStandalone screen;
        ScreenManager* savedScreen;
        // Last, so the device goes back before the screen is destroyed.
        ScopedHook<ShellGfxDevice*> keepShellDevice{gShellGfxDeviceHook, gShellGfxDeviceHook.Get()};
    };

    // Player services that count frames and quit requests. DoQuit answers false, the game's
    // refusal, so the process lives on and the test can read the counters.
    struct QuitServices : PlayerWindowModeServices
    {
        void SetupPlayer() override {}
        float GetActualTargetFrameRate() override { return 60.0f; }
        int GetPlayerPause() override { return kPlayerRunning; }
        void SetPlayerPause(int) override {}
        bool GetPlayerRunInBackground() override { return true; }
        void SetPlayerFocus(bool) override {}
        void PlayerLoop() override { ++frames; }
        bool DoQuit() override
        {
            ++quits;
            return false;
        }
        // Declared as not returning, so it cannot just do nothing; a call that no test expects
        // ends the run here.
        void ExitToShell() override { abort(); }
        bool IsConfiguring() override { return false; }
        void PollPlayerConnection() override {}
        void UpdateSystemActivity() override {}
        void ResetCursor() override {}
        void ReadInputState(bool) override {}
        int frames = 0;
        int quits = 0;
    };
}

SUITE(PlayerWindow)
{
    // First: full-screen windows of later tests may leave the desktop mode switching.
    TEST_FIXTURE(PlayerWindowFixture, Displays_AreTheSDLScreensWithXRGBModes)
    {
        NORVO_SKIP_TEST_UNLESS(hasDisplay, "no display to open a window on");
        DisplayServices& displays = GetDisplayServices();
        CHECK(displays.GetScreenCount() >= 1);
        CHECK_EQUAL(1u, displays.GetScreenID(0));
        // An index outside the list gives 0, the value ScreenManagerOSX keeps while no display is
        // chosen, so real IDs start at 1.
        CHECK_EQUAL(0u, displays.GetScreenID(-1));
        DisplayModeDescription current;
        CHECK(displays.GetCurrentMode(1, current));
        // Holds on the 1440 x 900 display these tests are run on; another desktop size fails here.
        CHECK_EQUAL(1440, current.width);
        CHECK_EQUAL(32, current.bitsPerPixel);
        std::vector<DisplayModeDescription> modes;
        CHECK(displays.CopyDisplayModes(1, modes));
        CHECK(!modes.empty());
        // An unknown display must report failure and not an empty success: GetResolutionList calls
        // the invalid-display handler on exactly this answer.
        CHECK(!displays.CopyDisplayModes(9, modes));
    }

    TEST_FIXTURE(PlayerWindowFixture, Windowed_StoresItsSizeAndSitsBelowTheTopEdge)
    {
        NORVO_SKIP_TEST_UNLESS(hasDisplay, "no display to open a window on");
        // The expected tops below are worked out from a height of 900, so a different display
        // shows up here first.
        CHECK_EQUAL(900, GetDisplayServices().GetDisplayBounds(1).height);
        struct Case
        {
            int height;
            int top;
        };
        // 900 - 622 leaves 278 free: 50 below the top. 900 - 860 leaves 40: at the top.
        const Case cases[] = {{622, 50}, {860, 0}};
        for (const Case& c : cases)
        {
            CHECK(screen.SetResolutionImmediate(1280, c.height, false, 0));
            CHECK(screen.GetWindow() != nullptr);
            CHECK_EQUAL(c.top, screen.GetWindow()->GetFrame().y);
            // Centred across the display: (1440 - 1280) / 2 = 80.
            CHECK_EQUAL(80, screen.GetWindow()->GetFrame().x);
            CHECK_EQUAL(1280, PlayerPrefs::GetInt("Screenmanager Resolution Width"));
            CHECK_EQUAL(c.height, PlayerPrefs::GetInt("Screenmanager Resolution Height"));
            // The default of -1 tells a missing key from a stored 0, which means windowed.
            CHECK_EQUAL(0, PlayerPrefs::GetInt("Screenmanager Is Fullscreen mode", -1));
            CHECK(!screen.GetWindow()->IsBorderless());
            // Drops this case's window, so the next height is not tried on a window that has
            // already been placed.
            screen.ReleaseWindow();
        }
        CHECK(screen.SetResolutionImmediate(1280, 720, false, 0));
        // The requested size is that of the content. A title bar or border would add to the frame
        // and must not be taken out of the 720 rows the game draws.
        CHECK_EQUAL(720, screen.GetWindow()->GetContentRect().height);
        CHECK_EQUAL(1280, screen.GetWidth());
    }

    TEST_FIXTURE(PlayerWindowFixture, PopUpWindow_IsBorderless)
    {
        NORVO_SKIP_TEST_UNLESS(hasDisplay, "no display to open a window on");
        // Set before the resolution, because that call opens the window and the style has to be
        // known by then. Without it the window has a border, as the windowed test checks.
        screen.SetPopUpWindow(true);
        CHECK(screen.SetResolutionImmediate(800, 600, false, 0));
        CHECK(screen.GetWindow()->IsBorderless());
    }

    TEST_FIXTURE(PlayerWindowFixture, Resize_RequestsTheNewContentSize)
    {
        NORVO_SKIP_TEST_UNLESS(hasDisplay, "no display to open a window on");
        CHECK(screen.SetResolutionImmediate(800, 600, false, 0));
        // The window is resized directly and the notification is sent by hand, since this test
        // runs no event loop to deliver it.
        screen.GetWindow()->SetContentSize(900, 700);
        screen.WindowDidResize();
        // The new size is read back as a request, and the 0 for full screen shows that a resize
        // keeps the player windowed.
        CHECK_EQUAL(900, screen.GetRequestedWidth());
        CHECK_EQUAL(700, screen.GetRequestedHeight());
        CHECK_EQUAL(0, screen.GetRequestedFullscreen());
    }

    TEST_FIXTURE(PlayerWindowFixture, Close_AsksAndQuitsAtTheNextTickOnlyWithQuit)
    {
        NORVO_SKIP_TEST_UNLESS(hasDisplay, "no display to open a window on");
        CHECK(screen.SetResolutionImmediate(640, 480, false, 0));
        // Replaces the alert for this test, so no dialog opens and waits for a user.
        ScopedHook answer(gAlertPresenterHook, &AnswerAlert);
        QuitServices services;
        PlayerAppDelegate delegate(services, GetMainRunLoopTimers());
        delegate.ApplicationDidFinishLaunching();

        PlatformEvent close;
        // The event names its window by ID, so it has to carry the ID of the window the screen
        // opened.
        close.windowID = screen.GetWindow()->GetID();
        gAlertAnswer = 0;
        DispatchApplicationEvent(delegate, ApplicationEventKind::kWindowShouldClose, close);
        CHECK_EQUAL("Do you really want to quit?|Quit|Cancel", gAlertMessage);
        CHECK(!input->ShouldQuit());
        // A tick after Cancel runs an ordinary frame: the quit count stays 0 and the window stays
        // open.
        delegate.UpdatePlayer();
        CHECK_EQUAL(0, services.quits);
        CHECK(screen.GetWindow() != nullptr);

        gAlertAnswer = 1;
        DispatchApplicationEvent(delegate, ApplicationEventKind::kWindowShouldClose, close);
        CHECK(input->ShouldQuit());
        // Answering Quit has so far set just the input manager's flag. DoQuit is left to the next
        // tick, so the game is not asked from inside event handling.
        CHECK_EQUAL(0, services.quits);
        delegate.UpdatePlayer();
        CHECK_EQUAL(1, services.quits);
        // Both ticks ran the player loop, including the one whose quit the game refused.
        CHECK_EQUAL(2, services.frames);
    }

    // The picture shows in its own proportions, black bars round it: the
    // mouse maps through the rectangle it shows in.
    TEST_FIXTURE(PlayerWindowFixture, DownscaledFullscreen_MouseMapsThroughTheLetterboxedPicture)
    {
        NORVO_SKIP_TEST_UNLESS(hasDisplay, "no display to open a window on");
        // The core GL renderer is not the legacy one. With the default full-screen mode of 1 the
        // picture is drawn at 1280 x 720 inside a window covering the desktop.
        device.renderer = kShellRendererGLCore;
        gShellGfxDeviceHook.Install(&device);
        CHECK(screen.SetResolutionImmediate(1280, 720, true, 0));
        CHECK(screen.IsDownscaling());
        CHECK(screen.IsFullScreen());
        const WindowRect content = screen.GetWindow()->GetContentRect();
        // With 1440 x 900 content, 1280 x 720 grows by 1.125 to 1440 x 810, which leaves bars of
        // 45 above and below.
        const LetterboxRect shown = LetterboxInside(1280, 720, content.width, content.height);
        float x = 0.0f, y = 0.0f;
        screen.GetMouseScale(x, y);
        // The scale turns window distances into game pixels: 1280 / 1440 and 720 / 810 are both
        // about 0.889. Dividing by the content height of 900 would give 0.8 and misplace the mouse
        // vertically.
        CHECK_CLOSE(1280.0f / float(shown.width), x, 1e-6f);
        CHECK_CLOSE(720.0f / float(shown.height), y, 1e-6f);
        CHECK_CLOSE(x, y, 1e-2f);
        screen.GetMouseOrigin(x, y);
        CHECK_CLOSE(float(content.x + shown.x), x, 1e-6f);
        // The picture starts below the upper bar: (900 - 810) / 2 = 45 under the top of the
        // content.
        CHECK_CLOSE(float(content.y + (content.height - shown.height) / 2), y, 1e-6f);
    }

    // A click right after a move: the GUI pass and the input manager get the
    // event's own place, not the one the last frame polled, in a window and
    // in a full screen drawn at another size than the display's.
    TEST_FIXTURE(PlayerWindowFixture, MouseEvents_CarryTheirOwnPlaceToTheGUIAndTheInputManager)
    {
        NORVO_SKIP_TEST_UNLESS(hasDisplay, "no display to open a window on");
        device.renderer = kShellRendererGLCore;
        // Installed before any resolution is set, because the screen asks the device for its
        // renderer when it switches.
        gShellGfxDeviceHook.Install(&device);
        QuitServices services;
        PlayerAppDelegate delegate(services, GetMainRunLoopTimers());
        delegate.ApplicationDidFinishLaunching();
        const struct
        {
            int width, height;
            bool fullscreen;
        } cases[] = {{640, 480, false}, {1280, 720, true}};
        for (const auto& c : cases)
        {
            // Stops the test on failure, since the lines below use the window without a null
            // check.
            REQUIRE CHECK(screen.SetResolutionImmediate(c.width, c.height, c.fullscreen, 0));
            // A window is drawn at its own size, so a scale of 1 and a corner at 0, 0 leave the
            // event's point unchanged.
            float scaleX = 1.0f, scaleY = 1.0f;
            // In full screen from the letterboxed picture's corner.
            LetterboxRect shown = {0, 0, 0, 0};
            if (c.fullscreen)
            {
                screen.GetMouseScale(scaleX, scaleY);
                const WindowRect content = screen.GetWindow()->GetContentRect();
                shown = LetterboxInside(c.width, c.height, content.width, content.height);
            }
            GetGUIEventManager().ClearEvents();
            // Plants an old position far from the event's. If the code used the last polled place,
            // the checks would see 5, 5 and fail.
            input->SetMousePosition(Vector2f(5.0f, 5.0f));
            PlatformEvent move;
            move.type = PlatformEventType::kMouseMoved;
            move.windowID = screen.GetWindow()->GetID();
            move.x = 140.0f;
            move.y = 170.0f;
            // Copied from the move, so the click has the same window and place, and no frame runs
            // between the two.
            PlatformEvent click = move;
            click.type = PlatformEventType::kLeftMouseDown;
            click.clickCount = 1;
            delegate.DidSendEvent(move);
            delegate.DidSendEvent(click);
            // Windowed, this stays 140, 170. In full screen on 1440 x 900 it is 140 x 0.889 =
            // 124.44 across and (170 - 45) x 0.889 = 111.11 down.
            const Vector2f pixels((140.0f - float(shown.x)) * scaleX, (170.0f - float(shown.y)) * scaleY);
            // Stops here unless both events arrived, as the loop reads indices 0 and 1.
            REQUIRE CHECK_EQUAL(2u, GetGUIEventManager().GetEventCount());
            for (unsigned i = 0; i < 2; ++i)
            {
                // GUI events carry whole pixels, rounded to the nearest: 124.44 becomes 124 and
                // 111.11 becomes 111.
                CHECK_CLOSE(std::floor(pixels.x + 0.5f), GetGUIEventManager().GetEventAtIndex(i).mousePosition.x,
                            1e-3f);
                CHECK_CLOSE(std::floor(pixels.y + 0.5f), GetGUIEventManager().GetEventAtIndex(i).mousePosition.y,
                            1e-3f);
            }
            CHECK_CLOSE(pixels.x, input->GetMousePosition().x, 1e-3f);
            // The input manager keeps the fraction and counts y from the bottom: 480 - 170 = 310
            // windowed, 720 - 111.11 = 608.89 in full screen.
            CHECK_CLOSE(float(c.height) - pixels.y, input->GetMousePosition().y, 1e-3f);
            // Leaves the shared queue empty for the next case and for later tests.
            GetGUIEventManager().ClearEvents();
        }
    }
}
