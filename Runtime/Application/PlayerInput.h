#pragma once
// The player core's view of the input manager. A quit request may arrive
// before the manager exists or from a signal handler, so it is also kept on
// its own; without a manager the frame calls do nothing.

namespace PlayerInput
{
    bool GetShouldQuit();
    // Safe from a signal handler.
    void SetShouldQuit(bool quit);
    void ProcessInput();
    void InputEndFrame();
    bool GetTextFieldInput();
    void ResetInputAxes();
    float GetMousePositionX();
    float GetMousePositionY();
}
