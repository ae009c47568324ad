// The player executable.
#include "PlatformDependent/OSX/PlayerMain.h"

// Before the libraries' initialisers, which take a good part of a second in
// the sanitizer tree: an interrupt while they run asks the game to quit like
// any other, instead of being ignored (as a shell's background start leaves
// it) or ending the process as killed.
__attribute__((section(".preinit_array"), used)) static void (*const kEarlyQuitSignals)() = &InstallQuitSignals;

int main(int argc, const char** argv)
{
    return PlayerMain(argc, argv);
}
