#pragma once
// The player process: its entry, the ordered start-up up to the first scene,
// and the common shutdown path. Main thread only.

// Runs the process. Returns 0 only when the window mode's run loop returns;
// in batch mode the process ends inside.
int PlayerMain(int argc, const char** argv);

// PlayerMain's first steps: file limits, the disk handler, the runtime, the
// command line, the device and log options, then the native tests when the
// command line asks for them (the process then ends, after a listing too:
// the player holds no suites). An unknown device level ends the process with
// exit code 1. Returns whether the player runs in batch mode.
bool StartPlayerProcess(int argc, const char** argv);

// Batch mode after SetupNorvoPlayer: frames back to back until the game
// quits, then the shutdown; the process ends inside.
[[noreturn]] void RunBatchModeFrames();

// Application folder as current directory, data folder, script runtime,
// engine, screen selector, graphics, screen options, first scene. Any
// start-up failure prints one console line and ends the process with exit
// code 1.
void SetupNorvoPlayer(bool batchMode, int argc, char** argv);

// Counts one finished frame for the frame-rate line ("log-frame-rate")
// logged once the player has shut down.
void CountPlayerFrame();

// False when the game refused to quit; otherwise the engine is shut down
// and, with exitProcess, the process ends without returning.
bool DoQuit(bool exitProcess);

// Ends the process: with the code of a script's System.Environment.Exit
// when one asked for it, else successfully.
[[noreturn]] void ExitToShell();

extern int s_ArgC;
extern const char** s_ArgV;
// GL contexts on the software renderer ("force-gl-ref").
extern bool g_ForceGLRefDevice;
// A borderless player window ("popupwindow").
extern bool g_PopUpWindow;
// True exactly while the start-up screen selector may run.
extern bool gIsConfiguring;
