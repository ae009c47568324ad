#pragma once
// Start-up, reset and shutdown of the platform input under the input
// manager, the commit of a pending composition, and the keyboard's input
// method mode.
#include "Runtime/Math/Vector3.h"

struct Touch;

// Builds the key tables, opens SDL's joysticks and lists the devices.
void InputInit();
void InputShutdown();
// Every raw input state back to rest: the composition is committed, the
// mouse movement and device queues are dropped, the axes reset.
void ResetInput();
void ResetInputAfterPause();
// Queues the composition's characters as typed keys and empties it.
void ResetUnicodeInput();
// The input manager's "IME is selected": the session routes keys through an
// input method (SDL_IM_MODULE, XMODIFIERS "@im=", GTK_IM_MODULE or
// QT_IM_MODULE), or a composition is in progress.
void InputGetKeyboardIMEMode();

// The desktop player has no touch screen and no accelerometer.
inline Vector3f GetAcceleration() { return Vector3f::zero; }
inline int GetTouchCount() { return 0; }
inline bool GetTouch(int, Touch&) { return false; }
inline bool IsTouchPressureSupported() { return false; }
inline bool IsStylusTouchSupported() { return false; }
inline bool IsMultiTouchEnabled() { return false; }
inline void SetMultiTouchEnabled(bool) {}
inline bool GetMousePresent() { return true; }
