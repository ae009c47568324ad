/*
 * Turns mouse motion from three sources into one movement delta per read, and turns the pointer's
 * global location into the position handed to the input manager. HID events win once an axis has
 * moved, then the motion gathered by InputProcessMouseMove, then the relative source behind its
 * hook. gMouseInput and the accumulator carry state between calls, and ClearMouseMoveState resets
 * both. Position takes a separate path: the held cursor point or the global source, then the
 * mapping hook, then the vertical flip.
 */
#include "PlatformDependent/OSX/Input/MouseInput.h"
#include "PlatformDependent/OSX/Input/HIDInput.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include <SDL2/SDL.h>

// Stays set through reads in which no HID mouse moves, so those report a zero delta instead of
// falling back to another source.
bool gMouseInput = false;

namespace
{
    float gAccumulatorX = 0.0f;
    float gAccumulatorY = 0.0f;

    void SDLRelativeMouse(int& dx, int& dy)
    {
        SDL_GetRelativeMouseState(&dx, &dy);
    }

    Vector2f SDLGlobalMouse()
    {
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        return Vector2f(float(x), float(y));
    }

    Vector2f IdentityMapping(const Vector2f& global)
    {
        return global;
    }
}

constinit HookSlot<RelativeMouseSource> gRelativeMouseSourceHook(&SDLRelativeMouse);
constinit HookSlot<GlobalMouseSource> gGlobalMouseSourceHook(&SDLGlobalMouse);
constinit HookSlot<MousePointMapping> gMousePointMappingHook(&IdentityMapping);

void ClearMouseMoveState()
{
    gAccumulatorX = gAccumulatorY = 0.0f;
    gMouseInput = false;
    // SDL keeps its own sum of the motion, which a paused player never reads:
    // the first frame after would get all of it at once.
    int dx = 0, dy = 0;
    gRelativeMouseSourceHook.Get()(dx, dy);
}

void InputProcessMouseMove(float dx, float dy)
{
    // Motion arrives with y downwards while the delta counts upwards, so y is subtracted: dx 4 and
    // dy 8 add 1 and -2.
    gAccumulatorX = float(double(gAccumulatorX) + double(dx) * 0.25);
    gAccumulatorY = float(double(gAccumulatorY) - double(dy) * 0.25);
}

void InputReadMouseState(bool readButtons)
{
    // Without an input manager the HID queues and the relative source are still drained, so old
    // motion does not pile up there.
    InputManager* input = GetInputManagerPtr();
    float hidX = 0.0f, hidY = 0.0f;
    {
        Mutex::AutoLock lock(gHIDListMutex);
        for (tHIDDevice& device : gHIDDevices)
        {
            if (GetDeviceUsage(*device.device) != hid::kUsageMouse)
                continue;
            hid::Value value;
            while (hid::GetNextEvent(device.device, value))
            {
                tHIDElement* record = nullptr;
                for (tHIDElement& candidate : device.elements)
                    if (candidate.element == value.element)
                        record = &candidate;
                // An event for an element the device does not list is dropped without ending the
                // drain.
                if (record == nullptr || !HIDElement_GetValue(*record, value))
                    continue;
                const hid::Element& element = *record->element;
                const int v = record->lastValue;
                // A zero axis value does not set gMouseInput, so a mouse at rest does not claim
                // the movement.
                if (element.usagePage == hid::kUsagePageGenericDesktop && element.usage == 0x30 && v != 0)
                {
                    hidX += float(v) * 0.5f;
                    gMouseInput = true;
                }
                else if (element.usagePage == hid::kUsagePageGenericDesktop && element.usage == 0x31 && v != 0)
                {
                    hidY += float(v) * -0.5f;
                    gMouseInput = true;
                }
                else if (readButtons && input != nullptr && element.type == hid::kElementTypeButton &&
                         element.usage >= 1 && element.usage <= 3)
                    input->SetKeyState(322 + int(element.usage), v != 0);
            }
        }
    }
    if (input != nullptr)
    {
        if (gMouseInput)
            input->SetMouseDelta(hidX, hidY);
        else if (gAccumulatorX != 0.0f || gAccumulatorY != 0.0f)
        {
            input->SetMouseDelta(gAccumulatorX, gAccumulatorY);
            gAccumulatorX = gAccumulatorY = 0.0f;
        }
        else
        {
            int dx = 0, dy = 0;
            gRelativeMouseSourceHook.Get()(dx, dy);
            input->SetMouseDelta(float(dx) * 0.25f, float(-dy) * 0.25f);
        }
    }
    // Whatever moved until now is read.
    int dx = 0, dy = 0;
    // The first two branches leave the relative source unread; without this call its sum would be
    // counted again when the third branch next runs.
    gRelativeMouseSourceHook.Get()(dx, dy);
}

Vector2f GetGlobalMousePos()
{
    // A locked cursor stays where it is held however the mouse moves.
    int x = 0, y = 0;
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen != nullptr && screen->GetHeldCursorPoint(x, y))
        return Vector2f(float(x), float(y));
    return gGlobalMouseSourceHook.Get()();
}

Vector2f MacOSLocalPointToMousePos(const Vector2f& global)
{
    return gMousePointMappingHook.Get()(global);
}

void InputReadMousePosition()
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    Vector2f position = MacOSLocalPointToMousePos(GetGlobalMousePos());
    // With a height of 600, a mapped y of 100 becomes 500; without a screen manager y is passed on
    // unflipped.
    if (ScreenManager* screen = GetScreenManagerPtr())
        position.y = float(screen->GetHeight()) - position.y;
    input->SetMousePosition(position);
}
