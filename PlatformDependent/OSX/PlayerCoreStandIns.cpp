/*
 * Passes the cursor lock on to the screen manager, treats the OpenGL contexts as absent, and runs
 * the player's frames in a plain loop after its setup.
 */
#include "PlatformDependent/OSX/PlayerCoreStandIns.h"
#include "Runtime/Application/PlayerInput.h"
#include "PlatformDependent/OSX/PlayerMain.h"
#include "PlatformDependent/OSX/Input/PlatformInput.h"
#include "Runtime/Application/PlayerLoop.h"
#include "Runtime/Graphics/ScreenManager.h"

namespace PlayerCoreStandIn
{
    void SetAllowCursorLock(bool allow)
    {
        // Without a screen manager the request is dropped.
        if (ScreenManager* screen = GetScreenManagerPtr())
            screen->SetAllowCursorLock(allow);
    }

    void DestroyMainContextGL() {}
    bool IsMasterGraphicsContextValid() { return false; }
    void CleanupMasterContext() {}

    int NSApplicationMain(int argc, const char** argv)
    {
        SetupNorvoPlayer(false, argc, const_cast<char**>(argv));
        for (;;)
        {
            PlayerLoop(false, true, nullptr);
            // DoQuit ends the process itself once the clean-up goes through; a refused quit gives
            // false and the frames go on.
            if (PlayerInput::GetShouldQuit() && DoQuit(true))
                return 0;
        }
    }
}
