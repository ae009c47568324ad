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
// name or a name outside the table. Answers from the process's start.
int StringToKey(const char* name);
// The key of button `button` of joystick `joystick` (0 any joystick).
int JoystickButtonToKey(int joystick, int button);

// Typed characters as the input string holds them: end-of-text and carriage
// return become line feeds, delete becomes backspace.
std::uint16_t NormalizeInputCharacter(std::uint16_t c);

// Builds the name-to-key index now rather than at the first lookup (the
// input manager's class initialisation). It lives for the process.
void SetupKeyNameMapping();
