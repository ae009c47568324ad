/*
 * Turns native window events into the GUI's input events and serves copy and paste. MakeInputEvent
 * goes through InitInputEvent, which maps the type first because the type decides which position
 * source and which fields follow. Mouse events are placed through the view when there is one;
 * other events, and those built without a native event, use the input manager's mouse position.
 * HandleKeyEventsLikeWindows is a separate step for the caller to run on a converted key event,
 * and it may add to the GUI event queue. The clipboard functions choose between SDL and a string
 * in the process on each call.
 */
#include "PlatformDependent/OSX/Input/EventConversion.h"
#include "PlatformDependent/OSX/Input/KeyboardInput.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include <SDL2/SDL.h>
#include <cmath>

namespace
{
    // The three buttons share one GUI type, so the button field is what tells them apart. Types
    // not listed, such as kFlagsChanged, become kIgnore.
    int EventType(int platformType)
    {
        switch (platformType)
        {
            case PlatformEventType::kLeftMouseDown:
            case PlatformEventType::kRightMouseDown:
            case PlatformEventType::kOtherMouseDown: return InputEvent::kMouseDown;
            case PlatformEventType::kLeftMouseUp:
            case PlatformEventType::kRightMouseUp:
            case PlatformEventType::kOtherMouseUp: return InputEvent::kMouseUp;
            case PlatformEventType::kMouseMoved: return InputEvent::kMouseMove;
            case PlatformEventType::kLeftMouseDragged:
            case PlatformEventType::kRightMouseDragged:
            case PlatformEventType::kOtherMouseDragged: return InputEvent::kMouseDrag;
            case PlatformEventType::kKeyDown: return InputEvent::kKeyDown;
            case PlatformEventType::kKeyUp: return InputEvent::kKeyUp;
            case PlatformEventType::kScrollWheel: return InputEvent::kScrollWheel;
            default: return InputEvent::kIgnore;
        }
    }

    // Gives 0 before the screen manager exists, which turns a flipped y into -mouse.y.
    float ScreenHeight()
    {
        ScreenManager* screen = GetScreenManagerPtr();
        return screen != nullptr ? float(screen->GetHeight()) : 0.0f;
    }

    // Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
    float RoundToPixel(float v)
    {
        return std::floor(v + 0.5f);
    }

    // The manager's mouse position with y measured from the top.
    Vector2f PositionFromInputManager(const InputView* view)
    {
        // The view lends only its height here; the point itself still comes from the input
        // manager.
        const Vector2f mouse = GetMousePositionFromInputManager();
        const float height = view != nullptr ? view->GetFrameHeight() : ScreenHeight();
        return Vector2f(mouse.x, height - mouse.y);
    }

    // Clears the command string as well, so a caller that wants one must set it afterwards.
    void ClearPointerFields(InputEvent& event)
    {
        event.button = 0;
        event.pressure = 0.0f;
        event.delta = Vector2f();
        event.clickCount = 0;
        event.SetCommandString(nullptr);
    }
}

// Each known bit is tested by itself, so combinations add up; bits that are not listed are
// dropped.
int ConvertCocoaModifierFlags(std::uint32_t flags)
{
    int modifiers = 0;
    if (flags & (1u << 17)) modifiers |= InputEvent::kShift;
    if (flags & (1u << 18)) modifiers |= InputEvent::kControl;
    if (flags & (1u << 19)) modifiers |= InputEvent::kAlt;
    if (flags & (1u << 20)) modifiers |= InputEvent::kCommand;
    if (flags & (1u << 16)) modifiers |= InputEvent::kCapsLock;
    if (flags & (1u << 23)) modifiers |= InputEvent::kFunctionKey;
    return modifiers;
}

Vector2f GetMousePositionFromInputManager()
{
    InputManager* input = GetInputManagerPtr();
    return input != nullptr ? input->GetMousePosition() : Vector2f();
}

// Empty characters leave event.character as it was, so the caller resets the event first.
void ProcessCocoaKeyInput(InputEvent& event, const std::u16string& characters, int keyCode)
{
    if (!characters.empty())
        event.character = std::uint16_t(characters[0]);
    event.keycode = std::uint16_t(MapCocoaScancodeToSDL(keyCode));
    // Comes last because it works on the event once both the character and the key code are in
    // place.
    SanitizeKeyEvent(event);
}

void InitInputEvent(InputEvent& out, const PlatformEvent& event, const InputView* view, bool ignoreAbove)
{
    out.Init(0);
    out.modifiers = ConvertCocoaModifierFlags(event.modifierFlags);
    out.type = EventType(event.type);
    // Relies on the enum placing down, up, move and drag next to each other, with kIgnore and the
    // key and scroll types outside that range.
    if (out.type >= InputEvent::kMouseDown && out.type <= InputEvent::kMouseDrag)
    {
        if (view != nullptr)
        {
            const Vector2f local = view->ConvertFromWindow(Vector2f(event.x, event.y));
            // y is rounded before it is flipped, which decides the halves: 20.5 in a view 300 high
            // rounds to 21 and gives 279, while flipping first would give 280.
            out.mousePosition = Vector2f(RoundToPixel(local.x), view->GetFrameHeight() - RoundToPixel(local.y));
        }
        else
            out.mousePosition = PositionFromInputManager(nullptr);
        // Only a press is dropped; a release or drag above the top edge still goes through with
        // its negative y.
        if (out.type == InputEvent::kMouseDown && out.mousePosition.y < 0.0f && ignoreAbove)
            out.type = InputEvent::kIgnore;
        out.button = event.buttonNumber;
        out.pressure = 1.0f;
        if (out.type == InputEvent::kMouseMove || out.type == InputEvent::kMouseDrag)
            out.delta = Vector2f(event.deltaX, event.deltaY);
        // A release reports one click whatever the native event counted; moves and drags keep the
        // count from Init.
        if (out.type == InputEvent::kMouseUp)
            out.clickCount = 1;
        else if (out.type == InputEvent::kMouseDown)
            out.clickCount = event.clickCount;
    }
    else
    {
        out.mousePosition = PositionFromInputManager(view);
        if (out.type == InputEvent::kKeyDown || out.type == InputEvent::kKeyUp)
        {
            ProcessCocoaKeyInput(out, event.characters, event.keyCode);
            // The character is removed after the shared key handling, so a key up carries just its
            // key code.
            if (out.type == InputEvent::kKeyUp)
                out.character = 0;
        }
        else if (out.type == InputEvent::kScrollWheel)
        {
            // Scroll deltas change sign, unlike the mouse deltas above. Both axes must be
            // negligible for the event to be ignored, so a purely sideways scroll survives.
            out.delta = Vector2f(-event.deltaX, -event.deltaY);
            if (std::fabs(out.delta.x) <= 0.000001f && std::fabs(out.delta.y) <= 0.000001f)
                out.type = InputEvent::kIgnore;
        }
    }
    out.displayIndex = 0;
}

InputEvent MakeInputEvent(const PlatformEvent& event, const InputView* view, bool ignoreAbove)
{
    InputEvent out;
    InitInputEvent(out, event, view, ignoreAbove);
    return out;
}

// Leaves type and modifiers alone; the callers set the type themselves.
void GetImmediateMousePosition(InputEvent& event, const InputView* view)
{
    event.mousePosition = PositionFromInputManager(view);
    ClearPointerFields(event);
    event.displayIndex = 0;
}

InputEvent RepaintEvent(const InputView* view)
{
    InputEvent event;
    event.Init(0);
    GetImmediateMousePosition(event, view);
    event.type = InputEvent::kRepaint;
    return event;
}

InputEvent CommandStringEvent(const char* command, bool execute, const InputView* view)
{
    InputEvent event;
    event.Init(0);
    GetImmediateMousePosition(event, view);
    event.type = execute ? InputEvent::kExecuteCommand : InputEvent::kValidateCommand;
    // Must follow GetImmediateMousePosition, which clears the command string.
    event.SetCommandString(command);
    return event;
}

void HandleKeyEventsLikeWindows(InputEvent& event)
{
    // Tested first so that a shortcut is never split: it keeps its key code, loses its character
    // and queues nothing.
    if (event.type == InputEvent::kKeyDown && (event.modifiers & InputEvent::kCommand))
        event.character = 0;
    else if (event.keycode == 0)
        return;
    else if (event.character != 0 && event.type == InputEvent::kKeyDown)
    {
        // The copy keeps type and modifiers, so the queued half is still a full key down. Events
        // that reach the last branch, a key up or a key down without a character, are left with
        // the key code alone.
        InputEvent keyPart = event;
        keyPart.character = 0;
        GetGUIEventManager().QueueEvent(keyPart);
        event.keycode = 0;
    }
    else
        event.character = 0;
}

namespace
{
    // Without a display (a batch run) there is no system clipboard: the
    // player keeps the text itself, so copy and paste still work within it.
    std::string& ProcessCopyBuffer()
    {
        static std::string text;
        return text;
    }

    bool HasSystemClipboard()
    {
        // Asked anew on each call, so text stored before video starts stays in the process buffer
        // and is not carried over to the system clipboard.
        return SDL_WasInit(SDL_INIT_VIDEO) != 0;
    }
}

std::string GetCopyBuffer()
{
    if (!HasSystemClipboard())
        return ProcessCopyBuffer();
    char* text = SDL_GetClipboardText();
    if (text == nullptr)
        return std::string();
    // SDL hands over an allocated string, so it is copied first and then given back with SDL_free.
    std::string copy(text);
    SDL_free(text);
    return copy;
}

void SetCopyBuffer(const std::string& text)
{
    // The clipboard takes the text up to its first zero byte.
    if (!HasSystemClipboard())
        ProcessCopyBuffer() = text.c_str();
    else
        SDL_SetClipboardText(text.c_str());
}
