/*
 * Runs the display table against fake screens and checks activation, queries and the list handed
 * to the script side. Each test fills the fake screen list with SetScreens before calling
 * NorvoDisplayManager_Initialize, because the table is built from what is connected at that
 * moment. Tests that open a display also choose a renderer and install a screen manager first. The
 * fixture empties the table afterwards, so no test sees the displays of another.
 */
#include "PlatformDependent/OSX/WindowMode/DisplayManager.h"
#include "PlatformDependent/OSX/WindowMode/WindowModeTestFixture.h"
#include <UnitTest++/UnitTest++.h>

namespace
{
    // A global, because the hook takes a plain function pointer, which cannot carry captured
    // state.
    std::vector<std::intptr_t> gScriptDisplays;
    void ReceiveDisplays(const std::vector<std::intptr_t>& displays) { gScriptDisplays = displays; }

    struct DisplayFixture : WindowModeFixture
    {
        // Runs before the base fixture's destructor, so the table is emptied while the fake
        // services still exist.
        ~DisplayFixture() { NorvoDisplayManager_Reset(); }

        void SetScreens(int count)
        {
            displays.screens.clear();
            for (int i = 0; i < count; ++i)
            {
                FakeDisplayServices::Screen screen =
                    FakeDisplayServices::MakeScreen(1920, 1080, 60, {FakeDisplayServices::Mode(1920, 1080, 60)});
                // The screens stand side by side: screen 7 starts at 1920 * 7 = 13440, which tells
                // it apart from the others by originX.
                screen.frame.x = 1920 * i;
                displays.screens.push_back(screen);
            }
        }
    };
}

SUITE(DisplayManager)
{
    TEST_FIXTURE(DisplayFixture, OneScreen_ActivatingTheMainDisplaySwitchesToFullscreen)
    {
        SetScreens(1);
        UseDevice(kShellRendererLegacyGL);
        ScreenManagerOSXStandalone& screen = InstallScreenManager();
        CHECK(NorvoDisplayManager_Initialize());
        CHECK_EQUAL(1, NorvoDisplayManager_DisplayCount());
        CHECK(NorvoDisplayManager_DisplayActive(0));
        CHECK(NorvoDisplayManager_ActivateDisplay(0));
        CHECK(screen.IsFullScreen());
        CHECK_EQUAL(1920, screen.GetWidth());
        CHECK(screen.IsMultiDisplayEnabled());
        // The main display goes fullscreen through the screen manager, so the device is not asked
        // to open anything.
        CHECK(device.activatedDisplays.empty());
    }

    TEST_FIXTURE(DisplayFixture, SecondaryDisplays_OpenOnTheLegacyDeviceExceptTheMainScreen)
    {
        struct Case
        {
            int renderer;
            int index;
            bool active;
        };
        // Activation answers true in all four cases, so only the active flag tells them apart.
        // Index 1 is the main screen given to Initialize and stays inactive even on the legacy
        // renderer.
        const Case cases[] = {
            {kShellRendererLegacyGL, 1, false},
            {kShellRendererLegacyGL, 2, true},
            {kShellRendererGLCore, 1, false},
            {kShellRendererGLCore, 2, false},
        };
        for (const Case& c : cases)
        {
            SetScreens(3);
            UseDevice(c.renderer);
            InstallScreenManager();
            NorvoDisplayManager_Initialize(1);
            CHECK(NorvoDisplayManager_GetDisplayDeviceAt(1)->main);
            CHECK(NorvoDisplayManager_ActivateDisplay(c.index));
            CHECK_EQUAL(c.active, NorvoDisplayManager_DisplayActive(c.index));
            // Each round installs its own screen manager, so this one is dropped and the saved
            // pointer put back before the next round.
            screen.reset();
            SetScreenManagerPtr(savedScreen);
        }
    }

    TEST_FIXTURE(DisplayFixture, Queries_OutsideTheTableAnswerAsMissing)
    {
        // One screen more than kMaxDisplayDevices: the ninth is left out, which makes index 8 the
        // first missing one.
        SetScreens(9);
        NorvoDisplayManager_Initialize();
        CHECK_EQUAL(8, NorvoDisplayManager_DisplayCount());
        const int indices[] = {8, -1, 100};
        for (int index : indices)
        {
            CHECK(!NorvoDisplayManager_DisplayAvailable(index));
            CHECK(!NorvoDisplayManager_DisplayActive(index));
            CHECK(!NorvoDisplayManager_ActivateDisplay(index));
            CHECK(NorvoDisplayManager_GetDisplayDeviceAt(index) == nullptr);
            // Values no display would have, so the checks show that a missing display leaves both
            // outputs untouched.
            int width = -5, height = -6;
            NorvoDisplayManager_DisplaySystemResolution(index, &width, &height);
            NorvoDisplayManager_DisplayRenderingResolution(index, &width, &height);
            CHECK_EQUAL(-5, width);
            CHECK_EQUAL(-6, height);
        }
        int width = 0, height = 0;
        NorvoDisplayManager_DisplaySystemResolution(7, &width, &height);
        CHECK_EQUAL(1920, width);
        CHECK_EQUAL(1920 * 7, NorvoDisplayManager_GetDisplayDeviceAt(7)->originX);
        CHECK(!NorvoDisplayManager_DisplayActive(7));
        // Without a desktop screen manager nothing can be opened.
        CHECK(!NorvoDisplayManager_ActivateDisplay(3));
    }

    TEST_FIXTURE(DisplayFixture, Scripting_ReceivesOneIndexPerDisplay)
    {
        SetScreens(3);
        NorvoDisplayManager_Initialize();
        {
            ScopedHook receive(gRecreateDisplayListHook, &ReceiveDisplays);
            NorvoDisplayManager_InitScripting();
        }
        CHECK_EQUAL(3u, gScriptDisplays.size());
        for (size_t i = 0; i < gScriptDisplays.size(); ++i)
            CHECK_EQUAL(std::intptr_t(i), gScriptDisplays[i]);
        // Starts at 5 so that the zero checked below must have been written by the call.
        float rx = 5.0f, ry = 5.0f;
        CHECK_EQUAL(0, NorvoDisplayManager_RelativeMouseAt(10.0f, 10.0f, &rx, &ry));
        CHECK_EQUAL(0.0f, rx);
    }
}
