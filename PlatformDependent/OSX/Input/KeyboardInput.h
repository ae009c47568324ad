#pragma once
// Platform key numbers as engine key codes, and the keyboard state the
// configuration loop reads. On this host the "virtual key code" of a key
// event is the SDL scancode, which is the HID keyboard usage: `hidkeymap`
// follows the usages, `keymap` is the same table plus forward delete, with
// the printable keys following the user's layout.
#include "Runtime/Core/Hook.h"
#include <cstdint>

// The character a key types on the current layout with no modifiers; 0 for
// keys that type none.
typedef std::uint32_t (*KeyLayoutTranslator)(int scancode);
// Whether the key with that scancode is down now.
typedef bool (*KeyDownSource)(int scancode);
// The keyboard's device-dependent modifier bits now (see below).
typedef std::uint32_t (*ModifierStateSource)();

namespace DeviceModifierFlag
{
    enum : std::uint32_t
    {
        kLeftControl = 0x0001,
        kLeftShift = 0x0002,
        kRightShift = 0x0004,
        kLeftCommand = 0x0008,
        kRightCommand = 0x0010,
        kLeftOption = 0x0020,
        kRightOption = 0x0040,
        kRightControl = 0x2000,
        kAll = 0x207F
    };
}

// The players' sources are SDL's; tests install their own. Null puts SDL's back.
extern HookSlot<KeyLayoutTranslator> gKeyLayoutTranslatorHook;
extern HookSlot<KeyDownSource> gKeyDownSourceHook;
extern HookSlot<ModifierStateSource> gModifierStateSourceHook;

// Built once each; ResetKeyTablesForTests lets a test build them again.
void InitCocoaScancodeToSDL();
void InitHIDScancodeToSDL();
void ResetKeyTablesForTests();

int MapCocoaScancodeToSDL(int code);
int MapHIDScancodeToSDL(int usage);

// The modifier keys' states from a flags-changed event's flags.
void GetKeyStateFromFlagsChangedEvent(std::uint32_t flags);
// The configuration loop's keyboard read.
void InputReadKeyboardState();

// Set when the key map shows a key the HID keyboards never reported.
extern bool gHIDKeyboardIsUnreliable;
