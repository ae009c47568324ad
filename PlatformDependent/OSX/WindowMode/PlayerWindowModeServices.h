#pragma once
// What the window mode's delegate asks of the player core: start-up, the
// frame, the pause state, focus and quitting. The player installs its own;
// tests record the calls.
class PlayerWindowModeServices
{
public:
    enum PauseState
    {
        kPlayerRunning = 0,
        kPlayerPausing = 1,
        kPlayerPaused = 2
    };

    virtual ~PlayerWindowModeServices() {}
    // Ends the process on failure.
    virtual void SetupPlayer() = 0;
    virtual float GetActualTargetFrameRate() = 0;
    virtual int GetPlayerPause() = 0;
    virtual void SetPlayerPause(int state) = 0;
    virtual bool GetPlayerRunInBackground() = 0;
    virtual void SetPlayerFocus(bool focus) = 0;
    virtual void PlayerLoop() = 0;
    // False when the game refused; otherwise the process ends.
    virtual bool DoQuit() = 0;
    [[noreturn]] virtual void ExitToShell() = 0;
    // The screen selector is open.
    virtual bool IsConfiguring() = 0;
    // One poll of the development-host connection.
    virtual void PollPlayerConnection() = 0;
    // Keeps the display awake.
    virtual void UpdateSystemActivity() = 0;
    virtual void ResetCursor() = 0;
    // Mouse state every tick; joysticks and the keyboard mode when active.
    virtual void ReadInputState(bool active) = 0;
};
