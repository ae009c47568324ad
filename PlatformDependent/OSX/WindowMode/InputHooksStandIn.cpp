/*
 * Translates SDL scancodes into engine key codes and feeds modifier keys and mouse motion into the
 * InputManager. The modifier path takes its key code from the same scancode table as ordinary
 * keys, so a key has one code however it is reported.
 */
#include "PlatformDependent/OSX/WindowMode/InputHooksStandIn.h"
#include "Platform/AppKit/PlatformEvent.h"
#include "Runtime/Input/InputManager.h"
#include <SDL2/SDL_scancode.h>

int MapCocoaScancodeToSDL(std::uint16_t scancode)
{
    // SDL numbers A to Z and 1 to 9 in unbroken runs, so an offset is enough: C is two past A and
    // gives 'c'. SDL puts 0 after 9, so it needs its own case below.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 'a' + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return '1' + (scancode - SDL_SCANCODE_1);
    switch (scancode)
    {
        case SDL_SCANCODE_0: return '0';
        case SDL_SCANCODE_RETURN: return 13;
        case SDL_SCANCODE_ESCAPE: return 27;
        case SDL_SCANCODE_BACKSPACE: return 8;
        case SDL_SCANCODE_TAB: return 9;
        case SDL_SCANCODE_SPACE: return 32;
        case SDL_SCANCODE_UP: return 273;
        case SDL_SCANCODE_DOWN: return 274;
        case SDL_SCANCODE_RIGHT: return 275;
        case SDL_SCANCODE_LEFT: return 276;
        case SDL_SCANCODE_RSHIFT: return 303;
        case SDL_SCANCODE_LSHIFT: return 304;
        case SDL_SCANCODE_RCTRL: return 305;
        case SDL_SCANCODE_LCTRL: return 306;
        case SDL_SCANCODE_RALT: return 307;
        case SDL_SCANCODE_LALT: return 308;
        case SDL_SCANCODE_RGUI: return 309;
        case SDL_SCANCODE_LGUI: return 310;
        default: return 0;
    }
}

void GetKeyStateFromFlagsChangedEvent(InputManager& input, std::uint16_t scancode, std::uint32_t modifierFlags)
{
    // Left and right keys share one flag: the scancode picks the key, the flag says whether it is
    // down.
    std::uint32_t flag = 0;
    switch (scancode)
    {
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT: flag = PlatformModifierFlag::kShift; break;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL: flag = PlatformModifierFlag::kControl; break;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT: flag = PlatformModifierFlag::kOption; break;
        case SDL_SCANCODE_LGUI:
        case SDL_SCANCODE_RGUI: flag = PlatformModifierFlag::kCommand; break;
        default: return;
    }
    input.SetKeyState(MapCocoaScancodeToSDL(scancode), (modifierFlags & flag) != 0);
}

void InputProcessMouseMove(InputManager& input, float deltaX, float deltaY)
{
    const InputManager::MouseDelta& delta = input.GetMouseDelta();
    // Adds to the stored delta, so several moves add up; y is subtracted because its direction is
    // reversed.
    input.SetMouseDelta(delta.x + deltaX, delta.y - deltaY);
}

void ResetUnicodeInput() {}
