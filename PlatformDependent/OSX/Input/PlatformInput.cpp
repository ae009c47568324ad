/*
 * Brings the platform's raw input up, takes it down and returns it to rest. InputInit builds the
 * scancode tables, registers ResetInput for resolution switches and installs the device-change
 * hook; InputShutdown removes both registrations and gives SDL's joysticks back. A reset first
 * commits a pending composition as key events, then clears motion, events and axes. The input
 * method mode is worked out afresh from the environment and the composition on each call.
 */
#include "PlatformDependent/OSX/Input/PlatformInput.h"
#include "PlatformDependent/OSX/Input/HIDInput.h"
#include "PlatformDependent/OSX/Input/KeyboardInput.h"
#include "PlatformDependent/OSX/Input/MouseInput.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/UTF8.h"
#include <SDL2/SDL.h>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
    const Uint32 kJoystickSubsystems = SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;
    // Remembers whether the joystick subsystems really opened, so shutdown releases only what
    // start-up took; SDL counts these references.
    bool gOpenedJoysticks = false;

    bool NamesAnInputMethod(const char* name)
    {
        // "simple" is the toolkit's own compose table, not an input method.
        return name != nullptr && name[0] != '\0' && std::strcmp(name, "none") != 0 && std::strcmp(name, "simple") != 0;
    }

    // Whether the session routes keys through an input method: the one SDL
    // is told to use, the X input method, or the toolkits' module.
    bool SessionHasInputMethod()
    {
        // A value of "none" here does not settle the matter: the later variables are still tried.
        if (NamesAnInputMethod(std::getenv("SDL_IM_MODULE")))
            return true;
        const char* modifiers = std::getenv("XMODIFIERS");
        const char* method = modifiers != nullptr ? std::strstr(modifiers, "@im=") : nullptr;
        if (method != nullptr)
        {
            // The name ends at the next "@" or at the end of the string: "@im=abc@x=y" gives
            // "abc".
            const std::string name(method + 4, std::strcspn(method + 4, "@"));
            if (NamesAnInputMethod(name.c_str()))
                return true;
        }
        return NamesAnInputMethod(std::getenv("GTK_IM_MODULE")) || NamesAnInputMethod(std::getenv("QT_IM_MODULE"));
    }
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
    // The hook goes in before the first listing, so a change that comes after the listing leads to
    // a rebuild.
    hid::gDevicesChangedHook.Install(&RebuildHIDDeviceList);
    RebuildHIDDeviceList();
}

void InputShutdown()
{
    // Detached before the list is torn down, so a late device change does not fill it again.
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
    // The units are UTF-16, so a character outside the basic plane is queued as two key events,
    // one per surrogate.
    for (UTF16 unit : units)
    {
        InputEvent event;
        event.Init(0);
        event.type = InputEvent::kKeyDown;
        event.character = unit;
        GetGUIEventManager().QueueEvent(event);
    }
    // Once emptied, a second call returns early and does not type the same text twice.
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
        input->SetIMEIsSelected(SessionHasInputMethod() || !input->GetCompositionString().empty());
}
