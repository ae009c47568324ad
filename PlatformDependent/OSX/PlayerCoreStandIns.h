#pragma once
// Stand-ins for the graphics contexts and the window, until those land.
// Each keeps the real operation's name and signature, so the player entry
// reads as it will; remove a stand-in when its real operation is built (a
// clash of names in PlayerMain.cpp marks it).

namespace PlayerCoreStandIn
{
    void SetAllowCursorLock(bool allow);
    void DestroyMainContextGL();
    bool IsMasterGraphicsContextValid();
    void CleanupMasterContext();
    // The window mode's run loop: launches the player as the application
    // delegate does and then runs its frames.
    int NSApplicationMain(int argc, const char** argv);
}
