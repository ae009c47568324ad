#pragma once
// Captures for the input table: a prompt window, then input is polled
// step by step until a key is pressed or a joystick axis moves.
#include <string>

class InputManager;

// One poll: the frame ends, then the devices are read into the manager.
void ScreenSelectorInputPollStep(InputManager& input);

// The key code pressed after the keys held at the start are released.
int GetConfigureButton(InputManager& input, const std::string& name);
// The first joystick (1 and up) and axis that moved more than 0.3 from
// where it was; false when escape or the left mouse button cancels.
bool GetConfigureJoyAxis(InputManager& input, const std::string& name, int& joystick, int& axis);
