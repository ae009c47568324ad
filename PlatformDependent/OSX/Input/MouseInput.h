#pragma once
// The per-frame mouse movement and the mouse position in game-view pixels.
// Movement comes from HID mice when one reported, else from the motion
// events collected since the last read, else from SDL's relative state.
#include "Runtime/Core/Hook.h"
#include "Runtime/Math/Vector2.h"

// SDL's movement since the last call, in pixels (y downwards).
typedef void (*RelativeMouseSource)(int& dx, int& dy);
// The mouse location in global display coordinates (y downwards).
typedef Vector2f (*GlobalMouseSource)();
// A global point in game-view coordinates before the vertical flip; the
// window shell installs the one that knows the window and its scaling.
typedef Vector2f (*MousePointMapping)(const Vector2f& global);

// SDL's sources and the identity mapping; null puts them back.
extern HookSlot<RelativeMouseSource> gRelativeMouseSourceHook;
extern HookSlot<GlobalMouseSource> gGlobalMouseSourceHook;
extern HookSlot<MousePointMapping> gMousePointMappingHook;

void InputProcessMouseMove(float dx, float dy);
void InputReadMouseState(bool readButtons = false);
void InputReadMousePosition();
Vector2f MacOSLocalPointToMousePos(const Vector2f& global);
// The pointer's place in global display coordinates (y downwards); while
// the cursor is locked, the point it is held at.
Vector2f GetGlobalMousePos();

// The accumulator, SDL's relative motion and the HID-mouse flag back to rest.
void ClearMouseMoveState();
// Set while HID mice supply the movement.
extern bool gMouseInput;
