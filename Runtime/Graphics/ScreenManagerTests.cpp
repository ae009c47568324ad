/*
 * Checks how the screen manager merges requests, switches full screen at once, applies cursor
 * permissions, maps orientations and makes its blit texture. Most tests drive a
 * RecordingScreenManager, whose public fields set the present state and collect the calls that the
 * base class makes on the platform side. The batch-mode manager and the process-wide one are
 * tested directly. State that outlives a test is handled inside it: the switch counter is zeroed
 * before use and the changed player settings are put back.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/Graphics/ScreenManagerBatchMode.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <string>
#include <vector>

namespace
{
    typedef ScreenManager::Resolution Resolution;

    Resolution Mode(int width, int height, int refreshRate = 0)
    {
        Resolution resolution;
        resolution.width = width;
        resolution.height = height;
        resolution.refreshRate = refreshRate;
        return resolution;
    }

    // The callback type takes no argument, so the counting function can report only through a
    // global. It keeps its value between tests, hence the reset before it is used.
    int gDidSwitchCount = 0;
    void CountDidSwitch()
    {
        ++gDidSwitchCount;
    }
}

SUITE(ScreenManagerTests)
{
    TEST(SetRequestedResolution_MergesTheFrameRequestsIntoOneSwitch)
    {
        RecordingScreenManager screen;
        // Nothing is requested yet, so the call returns false and never reaches the switch.
        CHECK(!screen.SetRequestedResolution());
        CHECK(screen.switches.empty());

        screen.RequestResolution(1024, 768, true, 60);
        // Overwrites only the full-screen field of the request above. The 1024, 768 and 60
        // survive, so a single switch to 1024 by 768, windowed, is expected.
        screen.RequestSetFullscreen(false);
        CHECK(screen.SetRequestedResolution());
        CHECK_EQUAL(1u, screen.switches.size());
        CHECK_EQUAL(1024, screen.switches[0].width);
        CHECK_EQUAL(768, screen.switches[0].height);
        CHECK(!screen.switches[0].fullscreen);
        CHECK_EQUAL(60, screen.switches[0].refreshRate);
        // Applying puts all four requests back to -1. That is why the second call below returns
        // false and the number of switches stays at 1.
        CHECK_EQUAL(-1, screen.GetRequestedWidth());
        CHECK_EQUAL(-1, screen.GetRequestedHeight());
        CHECK_EQUAL(-1, screen.GetRequestedFullscreen());
        CHECK_EQUAL(-1, screen.GetRequestedRefreshRate());
        CHECK(!screen.HasFullscreenRequested());
        CHECK(!screen.SetRequestedResolution());
        CHECK_EQUAL(1u, screen.switches.size());
    }

    TEST(SetRequestedResolution_FullscreenAloneKeepsThePresentMode_EvenWhenTheSwitchFails)
    {
        RecordingScreenManager screen;
        // The result of SetRequestedResolution says that a request was pending, not that the
        // switch worked. With a failing switch it is still true, and the request is dropped
        // instead of being tried again at the next frame.
        screen.switchSucceeds = false;
        screen.RequestSetFullscreen(true);
        CHECK(screen.HasFullscreenRequested());
        CHECK(screen.SetRequestedResolution());
        CHECK_EQUAL(1u, screen.switches.size());
        // Width, height and refresh rate were left at -1, so they are filled in from the present
        // mode, here 1280 by 800 at 75.
        CHECK_EQUAL(1280, screen.switches[0].width);
        CHECK_EQUAL(800, screen.switches[0].height);
        CHECK(screen.switches[0].fullscreen);
        CHECK_EQUAL(75, screen.switches[0].refreshRate);
        CHECK_EQUAL(-1, screen.GetRequestedFullscreen());
    }

    TEST(SetIsFullScreenImmediate_SwitchesAtOnceOnlyOnAChange)
    {
        RecordingScreenManager screen;
        // The present state is already full screen, so asking for full screen is no change and
        // must not cause a switch, even with a windowed request pending.
        screen.fullscreen = true;
        screen.RequestResolution(640, 480, false, 30);
        screen.SetIsFullScreenImmediate(true);
        CHECK(screen.switches.empty());
        screen.SetIsFullScreenImmediate(false);
        CHECK_EQUAL(1u, screen.switches.size());
        // The width comes from the present mode, 1280, and not from the pending 640.
        CHECK_EQUAL(1280, screen.switches[0].width);
        CHECK(!screen.switches[0].fullscreen);
        // Pending requests stay for the end of the frame.
        CHECK_EQUAL(640, screen.GetRequestedWidth());
    }

    TEST(FindClosestResolution_SmallestWidthPlusHeightDistance_FirstOfEquals)
    {
        const ScreenManager::Resolutions modes = {Mode(800, 600), Mode(1024, 768), Mode(1280, 720)};
        // The distances are 300 + 100 = 400, 76 + 68 = 144 and 180 + 20 = 200, so index 1 wins.
        CHECK_EQUAL(1, ScreenManager::FindClosestResolution(modes, 1100, 700));
        CHECK_EQUAL(2, ScreenManager::FindClosestResolution(modes, 1300, 720));
        // Without a usable size the smallest sum wins: 1400 against 1792 and 2000.
        CHECK_EQUAL(0, ScreenManager::FindClosestResolution(modes, 0, 0));
        CHECK_EQUAL(-1, ScreenManager::FindClosestResolution(ScreenManager::Resolutions(), 1100, 700));
        const ScreenManager::Resolutions tied = {Mode(100, 100, 60), Mode(300, 100, 30)};
        // Both modes are 100 away in width and 0 in height, so the earlier one is kept.
        CHECK_EQUAL(0, ScreenManager::FindClosestResolution(tied, 200, 100));
    }

    TEST(Cursor_PermissionsAndInsideWindowReapplyTheCursorAndKeepTheGamesWishes)
    {
        RecordingScreenManager screen;
        struct Case
        {
            const char* change;
            void (*apply)(ScreenManager&);
        };
        // The order matters for the check after the loop: each pair ends with the forbidding or
        // outside case, so all three flags must read false at the end. The first case sets a
        // permission that is already true and still has to re-apply the cursor once.
        const Case cases[] = {
            {"lock allowed", [](ScreenManager& s) { s.SetAllowCursorLock(true); }},
            {"lock forbidden", [](ScreenManager& s) { s.SetAllowCursorLock(false); }},
            {"hiding allowed", [](ScreenManager& s) { s.SetAllowCursorHide(true); }},
            {"hiding forbidden", [](ScreenManager& s) { s.SetAllowCursorHide(false); }},
            {"pointer inside", [](ScreenManager& s) { s.SetCursorInsideWindow(true); }},
            {"pointer outside", [](ScreenManager& s) { s.SetCursorInsideWindow(false); }},
        };
        for (const Case& test : cases)
        {
            // Only the counter is reset between cases. The request lists run on, so one stray
            // request fails its own case and the later ones too.
            screen.reapplied = 0;
            screen.showCursor = true;
            screen.lockMode = 1;
            test.apply(screen);
            CHECK_EQUAL(1, screen.reapplied);
            // A lock forbidden or a pointer's place is no wish of the game's.
            CHECK_EQUAL(0u, screen.lockRequests.size() + screen.shownRequests.size());
        }
        CHECK(!screen.GetAllowCursorLock() && !screen.GetAllowCursorHide() && !screen.GetCursorInsideWindow());
    }

    TEST(Orientations_BitsAndTheDefaultOrientationMapping)
    {
        RecordingScreenManager screen;
        screen.SetIsOrientationEnabled(ScreenManager::kAutorotateToPortrait | ScreenManager::kAutorotateToLandscapeRight, true);
        screen.SetIsOrientationEnabled(ScreenManager::kAutorotateToLandscapeLeft, true);
        screen.SetIsOrientationEnabled(ScreenManager::kAutorotateToLandscapeLeft, false);
        // The first argument is a mask, so one call may set several bits. Portrait 1 and landscape
        // right 8 stay, while landscape left 4 is added and removed again: 1 + 8 = 9.
        CHECK_EQUAL(9, screen.GetEnabledOrientations());

        // A request is only stored; the screen orientation keeps its starting value of 1.
        screen.RequestOrientation(3);
        CHECK_EQUAL(1, screen.GetScreenOrientation());
        CHECK_EQUAL(3, screen.GetRequestedOrientation());

        // Pairs of the default orientation in the settings and the orientation it must give. The
        // numbers are not the same on both sides: 0 gives 1, 1 gives 2 and 2 gives 4, while 3
        // stays 3.
        const int mapping[][2] = {{0, 1}, {1, 2}, {2, 4}, {3, 3}};
        for (const auto& test : mapping)
        {
            screen.SetConcreteOrientationFromPlayerSettings(test[0]);
            CHECK_EQUAL(test[1], screen.GetScreenOrientation());
            screen.RequestConcreteOrientationFromPlayerSettings(test[0]);
            CHECK_EQUAL(test[1], screen.GetRequestedOrientation());
        }
        // Values outside 0 to 3 change nothing, so both orientations still hold the 3 left by the
        // last pair of the loop.
        screen.SetConcreteOrientationFromPlayerSettings(4);
        screen.RequestConcreteOrientationFromPlayerSettings(-1);
        CHECK_EQUAL(3, screen.GetScreenOrientation());
        CHECK_EQUAL(3, screen.GetRequestedOrientation());
    }

    TEST(EnableOrientationsFromPlayerSettings_MapsEachPermissionToItsBit)
    {
        PlayerSettings* player = GetPlayerSettingsPtr();
        CHECK(player != nullptr);
        // A failed CHECK records the failure and carries on, so this return is what keeps the null
        // pointer from being read.
        if (player == nullptr)
            return;
        // The settings are shared with the rest of the process. Landscape right comes before
        // landscape left here, and the restoring lines at the end rely on that order.
        const bool saved[] = {player->allowedAutorotateToPortrait, player->allowedAutorotateToPortraitUpsideDown,
                              player->allowedAutorotateToLandscapeRight, player->allowedAutorotateToLandscapeLeft};
        RecordingScreenManager screen;
        player->allowedAutorotateToPortrait = false;
        player->allowedAutorotateToPortraitUpsideDown = true;
        player->allowedAutorotateToLandscapeRight = true;
        player->allowedAutorotateToLandscapeLeft = false;
        // Sets exactly the two bits that the settings forbid, 1 + 4 = 5. The expected result, 2 +
        // 8 = 10, shows that the call clears bits as well as setting them.
        screen.SetIsOrientationEnabled(ScreenManager::kAutorotateToPortrait | ScreenManager::kAutorotateToLandscapeLeft, true);
        screen.EnableOrientationsFromPlayerSettings();
        CHECK_EQUAL(ScreenManager::kAutorotateToPortraitUpsideDown | ScreenManager::kAutorotateToLandscapeRight,
                    screen.GetEnabledOrientations());
        player->allowedAutorotateToPortrait = saved[0];
        player->allowedAutorotateToPortraitUpsideDown = saved[1];
        player->allowedAutorotateToLandscapeRight = saved[2];
        player->allowedAutorotateToLandscapeLeft = saved[3];
    }

    TEST_FIXTURE(TestFixtureBase, BlitTexture_IsMadeOnce_AndItsTexelSizeFollowsTheDataSize)
    {
        RecordingScreenManager screen;
        CHECK(!screen.HasBlitTexture());
        LowerResBlitTexture& texture = screen.GetBlitTexture();
        CHECK(screen.HasBlitTexture());
        // Compares addresses: a second call must hand back the same object.
        CHECK_EQUAL(&texture, &screen.GetBlitTexture());
        CHECK_EQUAL(61, texture.GetHideFlags());
        CHECK(texture.GetInstanceID() != 0);

        texture.SetDataSize(1280, 800);
        CHECK_EQUAL(1280, texture.GetDataWidth());
        CHECK_EQUAL(800, texture.GetDataHeight());
        // The floats are compared exactly, which holds as long as SetDataSize does this same
        // single-precision division.
        CHECK_EQUAL(1.0f / 1280.0f, texture.GetTexelSizeX());
        CHECK_EQUAL(1.0f / 800.0f, texture.GetTexelSizeY());
        // Only the width changes, which proves that the texel size is worked out again on each new
        // size.
        texture.SetDataSize(640, 800);
        CHECK_EQUAL(1.0f / 640.0f, texture.GetTexelSizeX());
    }

    TEST(BatchMode_TakesTheLastSwitchedSize)
    {
        ScreenManagerBatchMode screen;
        CHECK(screen.SwitchToBatchmode());
        CHECK_EQUAL(0, screen.GetWidth());
        CHECK_EQUAL(0, screen.GetHeight());
        gDidSwitchCount = 0;
        screen.RegisterDidSwitchResolutions(&CountDidSwitch);
        // The request goes through the base class, which ends in the batch-mode override of
        // SetResolutionImmediate; that stores the mode and runs the callback once.
        screen.RequestResolution(800, 600, true, 50);
        CHECK(screen.SetRequestedResolution());
        CHECK_EQUAL(800, screen.GetWidth());
        CHECK_EQUAL(600, screen.GetHeight());
        CHECK(screen.IsFullScreen());
        CHECK_EQUAL(50, screen.GetCurrentResolution().refreshRate);
        CHECK_EQUAL(1, gDidSwitchCount);
        screen.RegisterDidSwitchResolutions(nullptr);
        // This switch succeeds as well, but with the callback removed the count stays at 1.
        screen.SetIsFullScreenImmediate(false);
        CHECK(!screen.IsFullScreen());
        CHECK_EQUAL(1, gDidSwitchCount);
    }

    TEST(InitAndRelease_CreateAndDestroyTheProcessManager)
    {
        // Creating and releasing act on the one process-wide pointer, so the test leaves a manager
        // that is already installed alone and passes without checking anything.
        if (GetScreenManagerPtr() != nullptr)
            return;
        InitScreenManager();
        CHECK(GetScreenManagerPtr() != nullptr);
        CHECK_EQUAL(0, GetScreenManager().GetWidth());
        ReleaseScreenManager();
        CHECK(GetScreenManagerPtr() == nullptr);
        // Releasing again with no manager installed must do no harm.
        ReleaseScreenManager();
    }
}
