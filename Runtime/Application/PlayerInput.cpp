#include "Runtime/Application/PlayerInput.h"
#include "Runtime/Input/InputManager.h"
#include <atomic>

namespace
{
    std::atomic<bool> gQuitRequested{false};
    std::atomic<bool> gExitRequested{false};
    std::atomic<int> gExitCode{0};
}

namespace PlayerInput
{
    bool GetShouldQuit()
    {
        if (gQuitRequested.load())
            return true;
        InputManager* input = GetInputManagerPtr();
        return input != nullptr && input->ShouldQuit();
    }

    void SetShouldQuit(bool quit)
    {
        gQuitRequested.store(quit);
        // Only the flag is touched from a signal: the manager's is a plain bool.
        if (InputManager* input = GetInputManagerPtr())
        {
            if (quit)
                input->QuitApplication();
            else
                input->CancelQuitApplication();
        }
    }

    void RequestExit(int code)
    {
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
