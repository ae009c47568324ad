#include "Runtime/Input/SimulatedInputEvents.h"

#include "PlatformDependent/OSX/Input/PlatformInput.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Input/TouchPhaseEmulation.h"
#include "Runtime/Misc/InputEvent.h"

#include <algorithm>
#include <limits>

namespace
{
    // Shared by every display for the life of the process.
    bool s_LastMouseB0 = false;
    bool s_LastMouseB1 = false;
    unsigned s_PrevTouchPointCount = 0;
    Vector2f s_PrevPos;

    bool MouseKeyActive(const InputManager& input, int button)
    {
        return input.GetKey(kFirstMouseButtonKey + button) || input.GetKeyDown(kFirstMouseButtonKey + button);
    }
}

void CaptureEventMousePosition(int displayIndex, InputEvent& event)
{
    event.Init(displayIndex);
    const InputManager& input = GetInputManager();
    const Vector2f& position = input.GetMousePosition();
    const ScreenManager* screen = GetScreenManagerPtr();
    const float height = screen != nullptr ? float(screen->GetHeight()) : 0.0F;
    event.mousePosition = Vector2f(position.x, height - position.y);
    event.delta = Vector2f(input.GetMouseDelta().x, input.GetMouseDelta().y);
    event.pressure = 1.0F;
    event.clickCount = 1;
    const int active = GetActiveTouchCount();
    for (int i = 0; i < active; ++i)
    {
        Touch touch;
        if (GetTouch(i, touch))
            event.clickCount = std::max(event.clickCount, touch.tapCount);
    }
}

void GenerateAndSendInputDownUpEvent(int displayIndex, int button, bool down)
{
    InputEvent event;
    CaptureEventMousePosition(displayIndex, event);
    event.button = button;
    event.type = down ? InputEvent::kMouseDown : InputEvent::kMouseUp;
    GetGUIEventManager().QueueEvent(event);
    if (down)
        return;
    InputEvent farAway;
    farAway.Init(displayIndex);
    farAway.type = InputEvent::kMouseUp;
    const float far = std::numeric_limits<float>::max();
    farAway.mousePosition = Vector2f(far, far);
    farAway.button = 0;
    GetGUIEventManager().QueueEvent(farAway);
}

void SendGUIEvents(int displayIndex)
{
    const InputManager& input = GetInputManager();
    const bool buttons[3] = {MouseKeyActive(input, 0), MouseKeyActive(input, 1), false};
    SimulateInputEvents(displayIndex, buttons);
}

void SimulateInputEvents(int displayIndex, const bool* buttons)
{
    const InputManager::MouseDelta& delta = GetInputManager().GetMouseDelta();
    const double squared = double(delta.x) * delta.x + double(delta.y) * delta.y + double(delta.scrollX) * delta.scrollX +
                           double(delta.scrollY) * delta.scrollY;
    if (squared > 1e-6)
    {
        InputEvent event;
        CaptureEventMousePosition(displayIndex, event);
        event.type = InputEvent::kMouseMove;
        event.button = 0;
        if (buttons[0] && s_LastMouseB0)
            event.type = InputEvent::kMouseDrag;
        if (buttons[1] && s_LastMouseB1)
        {
            event.type = InputEvent::kMouseDrag;
            event.button = 1;
        }
        GetGUIEventManager().QueueEvent(event);
    }
    if (buttons[0] != s_LastMouseB0)
    {
        GenerateAndSendInputDownUpEvent(displayIndex, 0, buttons[0]);
        s_LastMouseB0 = buttons[0];
    }
    if (buttons[1] != s_LastMouseB1)
    {
        GenerateAndSendInputDownUpEvent(displayIndex, 1, buttons[1]);
        s_LastMouseB1 = buttons[1];
    }
}

void SimulateMouseInput(int)
{
    InputManager& input = GetInputManager();
    const unsigned active = unsigned(GetActiveTouchCount());
    if (input.GetSimulateMouseWithTouches())
    {
        for (int i = 0; i < 3; ++i)
        {
            const unsigned needed = unsigned(i + 1);
            if (active >= needed)
                input.SetKeyState(kFirstMouseButtonKey + i, true);
            else if (s_PrevTouchPointCount >= needed)
                input.SetKeyState(kFirstMouseButtonKey + i, false);
        }
    }
    s_PrevTouchPointCount = active;

    const int count = GetTouchCount();
    Vector2f sum(0, 0);
    for (int i = 0; i < count; ++i)
    {
        Touch touch;
        if (GetTouch(i, touch) && touch.phase != 1)
            sum = sum + touch.pos;
    }
    if (count <= 0)
        return;
    const Vector2f position = sum * (1.0F / float(count));
    input.SetMousePosition(position);
    input.SetMouseDelta(InputManager::MouseDelta{position.x - s_PrevPos.x, position.y - s_PrevPos.y, 0.0f, 0.0f});
    s_PrevPos = position;
}

void RestoreMouseState(const Vector2f& position, const bool* buttons)
{
    InputManager& input = GetInputManager();
    input.SetMousePosition(position);
    for (int i = 0; i < 3; ++i)
        input.SetKeyState(kFirstMouseButtonKey + i, buttons[i]);
}

int GetActiveTouchCount()
{
    int active = 0;
    for (int i = 0; i < GetTouchCount(); ++i)
    {
        Touch touch;
        if (GetTouch(i, touch) && touch.phase != kTouchEnded && touch.phase != kTouchCanceled)
            ++active;
    }
    return active;
}

void ResetSimulatedInputStateForTests()
{
    s_LastMouseB0 = s_LastMouseB1 = false;
    s_PrevTouchPointCount = 0;
    s_PrevPos = Vector2f(0, 0);
}
