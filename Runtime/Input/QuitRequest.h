#pragma once
// The player's one quit request. Application.Quit, the window's close and
// its quit question, the quit signals, a script's exit and the player's own
// shutdown set it; Application.CancelQuit alone clears it, and the frames,
// the paused poll and the shutdown's agreement all read it. The process
// keeps it rather than the input manager, so it holds before that manager
// exists and a signal handler may set it.

namespace QuitRequest
{
    // Any thread; Set and Clear are also safe from a signal handler.
    bool IsSet();
    void Set();
    void Clear();
}
