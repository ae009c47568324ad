#pragma once
// The engine's key codes and their names. Settings files, the screen
// selector and scripts name keys by these texts; code 0 is "no key".
#include <cstdint>

enum
{
    kKeyCodeCount = 570,
    kFirstMouseButtonKey = 323,
    kFirstJoystickButtonKey = 330,
    kFirstNumberedJoystickButtonKey = 350,
    kJoystickButtonsPerJoystick = 20,
    kNumberedJoystickCount = 11
};

// The table's name for 0 <= code < 570, the empty text otherwise.
const char* KeyToString(int code);
// The code of an exactly matching (case-sensitive) name; 0 for the empty
// name, a name outside the table, or before the name map exists.
int StringToKey(const char* name);
// The key of button `button` of joystick `joystick` (0 any joystick).
int JoystickButtonToKey(int joystick, int button);

// Typed characters as the input string holds them: end-of-text and carriage
// return become line feeds, delete becomes backspace.
std::uint16_t NormalizeInputCharacter(std::uint16_t c);

// The name-to-key map, built when the input manager's class initialises.
void SetupKeyNameMapping();
void CleanupKeyNameMapping();
