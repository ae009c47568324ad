// The player executable.
#include "Platform/AppKit/MessageBoxProcess.h"
#include "PlatformDependent/OSX/PlayerMain.h"

int main(int argc, const char** argv)
{
    // A process the player started to show a message box is nothing else.
    if (IsMessageBoxProcess())
        return RunMessageBoxProcess(argc, argv);
    ShowMessageBoxesFromOwnProcesses();
    return PlayerMain(argc, argv);
}
