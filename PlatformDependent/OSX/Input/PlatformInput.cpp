#include "PlatformDependent/OSX/Input/PlatformInput.h"
#include "PlatformDependent/OSX/Input/HIDInput.h"
#include "PlatformDependent/OSX/Input/KeyboardInput.h"
#include "PlatformDependent/OSX/Input/MouseInput.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/UTF8.h"
#include <SDL2/SDL.h>

namespace
{
    const Uint32 kJoystickSubsystems = SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;
    bool gOpenedJoysticks = false;
}

void InputInit()
{
    InitCocoaScancodeToSDL();
    InitHIDScancodeToSDL();
    ClearMouseMoveState();
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->RegisterDidSwitchResolutions(&ResetInput);
    gHIDKeyboardIsUnreliable = false;

    // Joystick events are read while no window has focus too; reading them
    // is up to the frame, which skips joysticks while inactive.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    gOpenedJoysticks = SDL_InitSubSystem(kJoystickSubsystems) == 0;
    hid::gDevicesChangedHook.Install(&RebuildHIDDeviceList);
    RebuildHIDDeviceList();
}

void InputShutdown()
{
    hid::gDevicesChangedHook.Install(nullptr);
    ShutdownHIDDeviceList();
    if (gOpenedJoysticks)
        SDL_QuitSubSystem(kJoystickSubsystems);
    gOpenedJoysticks = false;
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->RegisterDidSwitchResolutions(nullptr);
}

void ResetUnicodeInput()
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr || input->GetCompositionString().empty())
        return;
    dynamic_array<UTF16> units(kMemTempAlloc);
    const std::string text(input->GetCompositionString().c_str());
    ConvertUTF8toUTF16(text, units);
    for (UTF16 unit : units)
    {
        InputEvent event;
        event.Init(0);
        event.type = InputEvent::kKeyDown;
        event.character = unit;
        GetGUIEventManager().QueueEvent(event);
    }
    input->SetCompositionString(NorvoStr());
}

void ResetInput()
{
    ResetUnicodeInput();
    ClearMouseMoveState();
    ClearInputEvents();
    if (InputManager* input = GetInputManagerPtr())
        input->ResetInputAxes();
    gHIDKeyboardIsUnreliable = false;
}

void ResetInputAfterPause()
{
    ResetInput();
}

void InputGetKeyboardIMEMode()
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetIMEIsSelected(!input->GetCompositionString().empty());
}
