#pragma once
// The player as its launcher (Launcher/PlayerLauncher.c) started it: the
// launcher's path stands for the executable's (the data folder beside it,
// the bundle it lies in), and the quit signals it blocked stay blocked until
// the player's handlers are in place.
#include <string>

namespace LaunchedPlayer
{
    struct HandOver
    {
        bool present = false;
        // Bit n-1 for signal n.
        unsigned long blockedSignals = 0;
        std::string launcherPath;
    };

    // The hand-over variable's value; not present when null or malformed.
    HandOver ParseHandOver(const char* value);

    // First in main: reads the hand-over and removes it (a process the
    // player starts is no launcher's), and takes the launcher's path as the
    // executable's, before anything asks for it.
    void TakeHandOver();

    // Once the quit handlers are in place: a signal that came since the
    // launcher's start is taken now.
    void ReleaseHeldSignals();
}
