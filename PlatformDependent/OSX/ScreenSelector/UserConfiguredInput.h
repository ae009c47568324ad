#pragma once
// Input axes the user redefined in the screen selector, kept as string
// preferences named by a prefix and the axis's name, and applied again at
// every start.
#include <string>

class InputAxis;
class InputManager;

extern const char* const kInputKeyPosPrefix;
extern const char* const kInputKeyNegPrefix;
extern const char* const kInputKeyAltPosPrefix;
extern const char* const kInputKeyAltNegPrefix;
extern const char* const kInputJoystickNumberPrefix;
extern const char* const kInputJoystickAxisPrefix;

// Unknown key names and values that are not numbers leave their field alone.
void LoadUserConfiguredInput(InputManager& input);
void LoadUserConfiguredInput();

// All four key names of a key axis (an empty key stores the empty name).
void StoreUserConfiguredKeys(const InputAxis& axis);
void StoreUserConfiguredJoystickAxis(const InputAxis& axis);
