// The player executable, which its launcher (Launcher/PlayerLauncher.c)
// starts.
#include "Platform/AppKit/MessageBoxProcess.h"
#include "PlatformDependent/OSX/LaunchedPlayer.h"
#include "PlatformDependent/OSX/PlayerMain.h"

int main(int argc, const char** argv)
{
    LaunchedPlayer::TakeHandOver();
    // A process the player started to show a message box is nothing else.
    if (IsMessageBoxProcess())
        return RunMessageBoxProcess(argc, argv);
    ShowMessageBoxesFromOwnProcesses();
    return PlayerMain(argc, argv);
}
