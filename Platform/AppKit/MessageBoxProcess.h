#pragma once
// SDL shows its message box from a child it forks. A fork of a process whose
// other threads may hold a lock at that moment (an allocator's, the address
// sanitizer's in the test tree, the script runtime's) leaves the child
// waiting on that lock for good, and the box never shows. The player asks
// its questions from a fresh process of its own executable instead, started
// with posix_spawn (nothing runs between the fork and the exec): there SDL
// forks from a process of one thread. On X11 the question is not asked at
// all where the X server has no font of the box's pattern, since SDL's box
// cannot be drawn then.
#include <SDL2/SDL_messagebox.h>

// For the player's main, before anything else: true in a process started to
// show a box, which RunMessageBoxProcess then shows and ends.
bool IsMessageBoxProcess();
int RunMessageBoxProcess(int argc, const char** argv);
// The player's main says its executable answers for itself; other programs
// (the test host, the probes) show no box of this kind.
void ShowMessageBoxesFromOwnProcesses();

// The box in a process of the player's own, over data.window if it has
// one; 0 and the pressed button's id (-1 when it was closed without one) in
// answer, or -1 when it could not be shown, which it says on stderr naming
// the message. While it waits, the process group it started is the box's
// (see AlertSignalWatch).
int ShowMessageBoxFromOwnProcess(const SDL_MessageBoxData& data, int& answer);

// The pattern of the font SDL's X11 box draws with (its UTF-8 font set).
extern const char kMessageBoxFontPattern[];
