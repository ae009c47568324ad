/*
 * Waits for the user to press a key or move a joystick axis and reports which one. Both captures
 * open a prompt, poll until the keys already held are released, then alternate between polling the
 * devices and letting the prompt handle its events. They block the caller until there is an
 * answer, and the prompt closes when the capture returns.
 */
#include "PlatformDependent/OSX/ScreenSelector/KeyConfig.h"
#include "PlatformDependent/OSX/ScreenSelector/ScreenSelectorView.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cmath>

namespace
{
    const float kJoystickMoveThreshold = 0.3f;

    // The prompt window of one capture; a prompt that cannot be shown is
    // skipped and the capture waits all the same.
    class KeyConfig
    {
    public:
        KeyConfig(const std::string& name, bool isJoystick)
        {
            if (GetScreenSelectorPlatform().createPrompt)
                m_Prompt = GetScreenSelectorPlatform().createPrompt();
            // A prompt that fails to load is dropped, so the null checks below cover both kinds of
            // failure.
            if (m_Prompt != nullptr && !m_Prompt->Load())
                m_Prompt.reset();
            if (m_Prompt == nullptr)
                printf_console("Can't show input window\n");
            SetControlName(name, isJoystick);
            if (m_Prompt != nullptr)
                m_Prompt->BeginModalSession();
        }

        ~KeyConfig()
        {
            if (m_Prompt != nullptr)
                m_Prompt->EndModalSessionAndClose();
        }

        // The destructor ends the modal session, so a capture has exactly one owner.
        KeyConfig(const KeyConfig&) = delete;
        KeyConfig& operator=(const KeyConfig&) = delete;

        void RunModalSession()
        {
            if (m_Prompt != nullptr)
                m_Prompt->RunModalSession();
        }

    private:
        void SetControlName(const std::string& name, bool isJoystick)
        {
            if (m_Prompt == nullptr)
                return;
            if (isJoystick)
                m_Prompt->SetLabel(Format("Move the Joystick Axis for \"%s\" or press escape.", name.c_str()));
            else
                m_Prompt->SetLabel(Format("Press the button or key for \"%s\"", name.c_str()));
        }

        std::unique_ptr<KeyConfigPrompt> m_Prompt;
    };

    // The keys that opened the capture are let go first.
    void WaitUntilNoKeyPressed(InputManager& input)
    {
        int code = 0;
        // Polls before the first test, so the answer comes from a fresh reading; the code itself
        // is not used.
        do
            ScreenSelectorInputPollStep(input);
        while (input.ConfigureButton(code));
    }
}

void ScreenSelectorInputPollStep(InputManager& input)
{
    input.InputEndFrame();
    if (GetScreenSelectorPlatform().readInputDevices)
        GetScreenSelectorPlatform().readInputDevices();
}

int GetConfigureButton(InputManager& input, const std::string& name)
{
    KeyConfig prompt(name, false);
    WaitUntilNoKeyPressed(input);
    ScreenSelectorInputPollStep(input);
    int code = 0;
    while (!input.ConfigureButton(code))
    {
        ScreenSelectorInputPollStep(input);
        // Runs between polls so that the prompt window keeps handling events while the loop waits.
        prompt.RunModalSession();
    }
    return code;
}

bool GetConfigureJoyAxis(InputManager& input, const std::string& name, int& joystick, int& axis)
{
    KeyConfig prompt(name, true);
    WaitUntilNoKeyPressed(input);

    // Movement is measured from where each axis rested, not from zero: an axis that idles at -1
    // counts only once it is past -0.7.
    float start[InputManager::kJoystickRowCount][InputManager::kJoystickAxisCount];
    for (int row = 0; row < InputManager::kJoystickRowCount; ++row)
        for (int j = 0; j < InputManager::kJoystickAxisCount; ++j)
            start[row][j] = input.GetJoystickPosition(row, j);

    const int escape = StringToKey("escape");
    for (;;)
    {
        // Row 0 combines every joystick, so it names none.
        for (int row = 1; row < InputManager::kJoystickRowCount; ++row)
            for (int j = 0; j < InputManager::kJoystickAxisCount; ++j)
                if (std::fabs(start[row][j] - input.GetJoystickPosition(row, j)) > kJoystickMoveThreshold)
                {
                    // The outputs are written only here, so a cancelled capture leaves the
                    // caller's values alone.
                    joystick = row;
                    axis = j;
                    return true;
                }
        ScreenSelectorInputPollStep(input);
        prompt.RunModalSession();
        // Tested right after the poll and before the next scan, so a cancel wins over a move read
        // in the same step.
        if (input.GetKeyDown(escape) || input.GetKeyDown(kFirstMouseButtonKey))
            return false;
    }
}
