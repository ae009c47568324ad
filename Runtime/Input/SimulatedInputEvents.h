#pragma once
// GUI events made from the input manager's mouse state, for input that does
// not arrive as platform window events (the remote screen), and mouse state
// derived from touches where touches stand in for a mouse.
#include "Runtime/Math/Vector2.h"

struct InputEvent;

// An event for the display at the input manager's mouse, y counted from the top.
void CaptureEventMousePosition(int displayIndex, InputEvent& event);
// A press or a release of the button; a release ends with a second
// mouse-up far outside every control.
void GenerateAndSendInputDownUpEvent(int displayIndex, int button, bool down);
// Queues the events of this frame's mouse keys and movement.
void SendGUIEvents(int displayIndex);
// buttons: three flags, buttons 0, 1 and 2; the third is not read.
void SimulateInputEvents(int displayIndex, const bool* buttons);
void SimulateMouseInput(int displayIndex);
void RestoreMouseState(const Vector2f& position, const bool* buttons);
// Touches neither ended nor cancelled.
int GetActiveTouchCount();
// Tests: the remembered buttons, touches and position back to zero.
void ResetSimulatedInputStateForTests();
