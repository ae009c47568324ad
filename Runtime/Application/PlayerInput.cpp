/*
 * Gives the player core access to the input manager that tolerates its absence, and keeps the
 * process's exit request. The quit flag lives in QuitRequest, while RequestExit also fills two
 * atomics that nothing here clears, so an exit request outlasts a later SetShouldQuit(false).
 */
#include "Runtime/Application/PlayerInput.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/QuitRequest.h"
#include <atomic>

namespace
{
    std::atomic<bool> gExitRequested{false};
    std::atomic<int> gExitCode{0};
}

namespace PlayerInput
{
    bool GetShouldQuit()
    {
        return QuitRequest::IsSet();
    }

    void SetShouldQuit(bool quit)
    {
        if (quit)
            QuitRequest::Set();
        else
            QuitRequest::Clear();
    }

    void RequestExit(int code)
    {
        // The code is stored before the flag, so a thread that sees IsExitRequested() return true
        // reads a requested code and not the start value. The quit is raised last, when both are
        // in place.
        gExitCode.store(code);
        gExitRequested.store(true);
        SetShouldQuit(true);
    }

    bool IsExitRequested()
    {
        return gExitRequested.load();
    }

    int GetExitCode()
    {
        return gExitCode.load();
    }

    void ProcessInput()
    {
        if (InputManager* input = GetInputManagerPtr())
            input->ProcessInput();
    }

    void InputEndFrame()
    {
        if (InputManager* input = GetInputManagerPtr())
            input->InputEndFrame();
    }

    bool GetTextFieldInput()
    {
        InputManager* input = GetInputManagerPtr();
        return input != nullptr && input->GetTextFieldInput();
    }

    void ResetInputAxes()
    {
        if (InputManager* input = GetInputManagerPtr())
            input->ResetInputAxes();
    }

    float GetMousePositionX()
    {
        InputManager* input = GetInputManagerPtr();
        return input != nullptr ? input->GetMousePosition().x : 0.0f;
    }

    float GetMousePositionY()
    {
        InputManager* input = GetInputManagerPtr();
        return input != nullptr ? input->GetMousePosition().y : 0.0f;
    }
}
