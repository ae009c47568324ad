#pragma once
// Stands in for the desktop input hooks (scancode mapping, modifier keys,
// mouse motion, composed text) until they land.
#include <cstdint>

class InputManager;

// Engine key code of an SDL scancode; 0 for keys without one.
int MapCocoaScancodeToSDL(std::uint16_t scancode);
// Key states of the modifier keys from the flags of a flags-changed event.
void GetKeyStateFromFlagsChangedEvent(InputManager& input, std::uint16_t scancode, std::uint32_t modifierFlags);
void InputProcessMouseMove(InputManager& input, float deltaX, float deltaY);
void ResetUnicodeInput();
