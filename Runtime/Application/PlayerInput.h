#pragma once
// The player core's view of the input manager. The quit request is the
// process's one (Runtime/Input/QuitRequest.h), which the manager's own quit
// calls and Application.CancelQuit reach too; without a manager the frame
// calls do nothing.

namespace PlayerInput
{
    bool GetShouldQuit();
    // Safe from a signal handler.
    void SetShouldQuit(bool quit);
    // A script's System.Environment.Exit: a quit no script can cancel,
    // after which the process ends with the code. From any thread.
    void RequestExit(int code);
    bool IsExitRequested();
    // 0 until an exit is requested.
    int GetExitCode();
    void ProcessInput();
    void InputEndFrame();
    bool GetTextFieldInput();
    void ResetInputAxes();
    float GetMousePositionX();
    float GetMousePositionY();
}
