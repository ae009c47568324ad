/*
 * Converts Carbon event records, classic event records and Cocoa plugin events into the engine's
 * InputEvent. Each converter starts with Init, fills in what the kind of source event provides,
 * and leaves one result in the caller's event. Text can yield more than one key event: the earlier
 * ones go straight to the GUI event manager's queue and the last stays with the caller, who has to
 * deliver it after the call to keep the characters in order. Only the classic path uses the click
 * and last-position state, so its records must be converted in the order they occurred.
 */
#include "PlatformDependent/OSX/Input/PluginEventConversion.h"
#include "PlatformDependent/OSX/Input/EventConversion.h"
#include "PlatformDependent/OSX/Input/KeyboardInput.h"
#include "PlatformDependent/OSX/Input/MouseInput.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Misc/UTF8.h"
#include <cmath>

// Raised once the text for a key has been converted, including when Command is held and no
// characters are delivered. The conversions only raise it.
bool gKeyEventHandledByCarbon = false;
// Raised by an input-area update, even one that fixes no text or finds no input manager.
bool gKeyEventHandledByInputManager = false;

namespace
{
    // Tells a drag from a plain move when a classic null event reports motion; set by a press and
    // cleared by a release.
    bool gGotMouseDown = false;
    // Updated by presses and releases as well as by motion, so travel before a click does not show
    // up again in the next move's delta.
    Vector2f gLastMouseEventPosition;
    Vector2f lastClickPos;
    std::uint32_t lastClickTime = 0;
    int lastClickCount = 1;

    void Queue(const InputEvent& event) { GetGUIEventManager().QueueEvent(event); }

    Vector2f MacOSGlobalPointToLocal(std::int16_t h, std::int16_t v)
    {
        return MacOSLocalPointToMousePos(Vector2f(float(h), float(v)));
    }

    Vector2f RoundedLocal(const Vector2f& location)
    {
        // Adding a half and taking the floor rounds halves upwards on both sides of zero: 2.5
        // becomes 3 and -2.5 becomes -2, where a plain cast would cut towards zero.
        return MacOSGlobalPointToLocal(std::int16_t(std::floor(location.x + 0.5f)),
                                       std::int16_t(std::floor(location.y + 0.5f)));
    }

    // The character normalisation and function-key rule of Carbon key events.
    void ApplyCarbonKeyCharacter(InputEvent& event, std::uint16_t character)
    {
        // Enter (3) and return (13) both become a line feed, and delete (127) becomes backspace
        // (8).
        if (character == 3 || character == 13)
            character = 10;
        else if (character == 8 || character == 127)
            character = 8;
        event.character = character;
        // The keycode must be set before this runs, because it decides whether the character
        // survives. Keys 8, 127 and 273 to 322 lose theirs: keycode 8 with character 127 ends with
        // character 0 and the function-key flag.
        const int key = event.keycode;
        if (event.character != 0 && (key == 8 || key == 127 || (key >= 273 && key <= 322)))
        {
            event.modifiers |= InputEvent::kFunctionKey;
            event.character = 0;
        }
        // Catches keys that arrived without a character; they are marked as function keys whatever
        // their keycode.
        if (event.character == 0)
            event.modifiers |= InputEvent::kFunctionKey;
    }

    // Key events carry no location, so the input manager's last position is used. It counts y from
    // the bottom and is flipped back here: with a height of 600, a stored y of 500 gives 100.
    Vector2f PositionForKeys()
    {
        const Vector2f mouse = GetMousePositionFromInputManager();
        ScreenManager* screen = GetScreenManagerPtr();
        return Vector2f(mouse.x, (screen != nullptr ? float(screen->GetHeight()) : 0.0f) - mouse.y);
    }

    // Every unit but the last is queued; the last stays in the event.
    void DeliverUnits(InputEvent& event, const std::u16string& units)
    {
        for (size_t i = 0; i < units.size(); ++i)
        {
            // One event is reused for the whole text, so whatever else it holds carries over from
            // unit to unit. Empty text queues nothing and leaves the event as it came.
            event.character = std::uint16_t(units[i]);
            SanitizeKeyEvent(event);
            if (i + 1 < units.size())
                Queue(event);
        }
    }

    bool IsKeyHeld(const char* name)
    {
        InputManager* input = GetInputManagerPtr();
        // Without an input manager no button counts as held, and the release logic then goes by
        // the control key alone.
        return input != nullptr && input->GetKey(StringToKey(name));
    }
}

int CarbonModifiersToNorvoModifiers(std::uint16_t m)
{
    // Left and right variants fold into one flag, and bits not tested here are dropped.
    int modifiers = 0;
    if (m & CarbonModifier::kCommand) modifiers |= InputEvent::kCommand;
    if (m & (CarbonModifier::kShift | CarbonModifier::kRightShift)) modifiers |= InputEvent::kShift;
    if (m & (CarbonModifier::kOption | CarbonModifier::kRightOption)) modifiers |= InputEvent::kAlt;
    if (m & (CarbonModifier::kControl | CarbonModifier::kRightControl)) modifiers |= InputEvent::kControl;
    if (m & CarbonModifier::kCapsLock) modifiers |= InputEvent::kCapsLock;
    return modifiers;
}

int CarbonEventModifiersToNorvoModifiers(const CarbonEventRecord& event)
{
    return event.hasModifiers ? CarbonModifiersToNorvoModifiers(event.modifiers) : 0;
}

// Kinds that match no branch return with only the modifiers filled in over Init's defaults.
// Keyboard and text events get no mouse position here.
void InitEventFromEventRef(InputEvent& event, const CarbonEventRecord& e)
{
    event.Init(0);
    event.modifiers = CarbonEventModifiersToNorvoModifiers(e);
    switch (e.eventClass)
    {
        case CarbonEventRecord::kClassKeyboard:
            if (e.kind == CarbonEventRecord::kRawKeyDown || e.kind == CarbonEventRecord::kRawKeyRepeat)
                event.type = InputEvent::kKeyDown;
            else if (e.kind == CarbonEventRecord::kRawKeyUp)
                event.type = InputEvent::kKeyUp;
            else
                return;
            // The keycode comes first because ApplyCarbonKeyCharacter reads it.
            event.keycode = std::uint16_t(MapCocoaScancodeToSDL(e.keyCode));
            ApplyCarbonKeyCharacter(event, e.macCharCode);
            HandleKeyEventsLikeWindows(event);
            return;
        case CarbonEventRecord::kClassTextInput:
            if (e.kind == CarbonEventRecord::kUnicodeForKeyEvent)
            {
                event.type = InputEvent::kKeyDown;
                if (e.keyboardEvent != nullptr)
                {
                    event.keycode = std::uint16_t(MapCocoaScancodeToSDL(e.keyboardEvent->keyCode));
                    // The modifiers of the nested key event replace those read from the text event
                    // itself.
                    event.modifiers = CarbonEventModifiersToNorvoModifiers(*e.keyboardEvent);
                }
                SanitizeKeyEvent(event);
                // With Command held the text is not delivered, and the caller gets the key event
                // with its keycode. Otherwise the key event is queued first and the characters
                // follow with keycode 0: for "ab" the queue receives the key and "a", and "b"
                // stays in the event.
                if (!(event.modifiers & InputEvent::kCommand))
                {
                    Queue(event);
                    event.keycode = 0;
                    DeliverUnits(event, e.text);
                }
                gKeyEventHandledByCarbon = true;
            }
            else if (e.kind == CarbonEventRecord::kUpdateActiveInputArea)
            {
                InputManager* input = GetInputManagerPtr();
                // The old composition goes first; the part that is still unfixed, if there is one,
                // is stored again below.
                if (input != nullptr)
                    input->SetCompositionString(NorvoStr());
                gKeyEventHandledByInputManager = true;
                const int length = int(e.text.size());
                // A negative fixLength means all the text is fixed, and a larger one is cut to the
                // text's length. With 5 units and fixLength 2, unit 0 is queued, unit 1 stays in
                // the event and units 2 to 4 become the composition.
                const int fixed = e.fixLength < 0 ? length : std::min(e.fixLength, length);
                for (int i = 0; i < fixed; ++i)
                {
                    event.type = InputEvent::kKeyDown;
                    event.character = std::uint16_t(e.text[size_t(i)]);
                    SanitizeKeyEvent(event);
                    // The last fixed unit stays in the event for the caller.
                    if (i + 1 < length && i + 1 < fixed)
                        Queue(event);
                }
                if (fixed < length && input != nullptr)
                {
                    std::string composition;
                    ConvertUTF16toUTF8(reinterpret_cast<const UTF16*>(e.text.data()) + fixed, length - fixed,
                                       composition);
                    input->SetCompositionString(NorvoStr(composition.c_str()));
                }
            }
            return;
        case CarbonEventRecord::kClassMouse:
            if (e.kind == CarbonEventRecord::kMouseDown || e.kind == CarbonEventRecord::kMouseUp)
            {
                event.type = e.kind == CarbonEventRecord::kMouseDown ? InputEvent::kMouseDown : InputEvent::kMouseUp;
                // Carbon numbers buttons from 1 and InputEvent from 0.
                event.button = int(e.mouseButton) - 1;
                event.mousePosition = RoundedLocal(e.location);
                event.clickCount = e.kind == CarbonEventRecord::kMouseDown && e.hasClickCount ? e.clickCount : 1;
            }
            else if (e.kind == CarbonEventRecord::kMouseMoved || e.kind == CarbonEventRecord::kMouseDragged)
            {
                event.type = e.kind == CarbonEventRecord::kMouseMoved ? InputEvent::kMouseMove : InputEvent::kMouseDrag;
                event.button = int(e.mouseButton) - 1;
                event.mousePosition = RoundedLocal(e.location);
                // Scaled by the same quarter as the movement read from SDL, but y keeps its sign:
                // a delta of (8, 4) becomes (2, 1).
                event.delta = Vector2f(e.mouseDelta.x * 0.25f, e.mouseDelta.y * 0.25f);
            }
            return;
        default:
            return;
    }
}

void InitEventFromEventRecord(InputEvent& event, const ClassicEventRecord& record)
{
    event.Init(0);
    const Vector2f point = MacOSGlobalPointToLocal(record.h, record.v);
    // Position and modifiers are set before the switch, so even a record that matches no case
    // carries them.
    event.mousePosition = point;
    event.modifiers = CarbonModifiersToNorvoModifiers(record.modifiers);
    const bool control = (record.modifiers & (CarbonModifier::kControl | CarbonModifier::kRightControl)) != 0;
    switch (record.what)
    {
        case ClassicEventRecord::kKeyDown:
        case ClassicEventRecord::kAutoKey:
        case ClassicEventRecord::kKeyUp:
        {
            event.type = record.what == ClassicEventRecord::kKeyUp ? InputEvent::kKeyUp : InputEvent::kKeyDown;
            const std::uint16_t character = GetUnicodeEventConverter().ProcessEvent(record);
            // The key code sits in bits 8 to 15 of the message and the character in the low byte:
            // message 0x0C71 holds key 0x0C and character 0x71.
            event.keycode = std::uint16_t(MapCocoaScancodeToSDL(int((record.message >> 8) & 0xFF)));
            ApplyCarbonKeyCharacter(event, character);
            HandleKeyEventsLikeWindows(event);
            return;
        }
        case ClassicEventRecord::kMouseDown:
        {
            event.type = InputEvent::kMouseDown;
            // A press with control held stands for the second button.
            event.button = control ? 1 : 0;
            gGotMouseDown = true;
            gLastMouseEventPosition = point;
            const bool samePlace = point.x == lastClickPos.x && point.y == lastClickPos.y;
            // Time is measured from the previous press, not the first of the series, so a run goes
            // on while each gap is short enough. With a press at 100, one at 130 in the same spot
            // counts as a second click, and one at 131 starts again at 1.
            const bool soon = record.when - lastClickTime <= std::uint32_t(GetDoubleClickTreshold());
            lastClickCount = samePlace && soon ? lastClickCount + 1 : 1;
            lastClickPos = point;
            lastClickTime = record.when;
            event.clickCount = lastClickCount;
            return;
        }
        case ClassicEventRecord::kMouseUp:
        {
            event.type = InputEvent::kMouseUp;
            // Control may have changed since the press, so the held buttons are asked first. If
            // only mouse 1 is held the result is 1 with or without control; if only mouse 0 is
            // held it is 0, even with control down. Control decides when both or neither are held.
            const bool mouse0 = IsKeyHeld("mouse 0");
            const bool mouse1 = IsKeyHeld("mouse 1");
            if (mouse1 && !control && !mouse0)
                event.button = 1;
            else if (mouse0)
                event.button = control && mouse1 ? 1 : 0;
            else
                event.button = control ? 1 : 0;
            gGotMouseDown = false;
            gLastMouseEventPosition = point;
            event.clickCount = 1;
            return;
        }
        case ClassicEventRecord::kNullEvent:
        {
            ScreenManager* screen = GetScreenManagerPtr();
            const bool fullScreen = screen != nullptr && screen->IsFullScreen();
            // Null events bring no motion of their own, so it is derived from the last position:
            // from (10, 10) to (13, 8) gives a delta of (3, -2). In full screen, or with no
            // change, the type stays as Init left it and the stored position is kept.
            if (!fullScreen && (point.x != gLastMouseEventPosition.x || point.y != gLastMouseEventPosition.y))
            {
                event.delta = Vector2f(point.x - gLastMouseEventPosition.x, point.y - gLastMouseEventPosition.y);
                gLastMouseEventPosition = point;
                event.type = gGotMouseDown ? InputEvent::kMouseDrag : InputEvent::kMouseMove;
            }
            return;
        }
        default:
            return;
    }
}

void InitWebplayerInputEvent(InputEvent& event, const ClassicEventRecord& record, const CarbonEventRecord* current)
{
    if (current != nullptr && current->eventClass == CarbonEventRecord::kClassMouse)
    {
        // The Carbon event is preferred when it describes the same action, since it has its own
        // button number, click count and delta. A null event pairs only with a drag; plain moves
        // go through the classic record. The Carbon route does not touch the stored click state.
        const bool matches =
            (record.what == ClassicEventRecord::kMouseDown && current->kind == CarbonEventRecord::kMouseDown) ||
            (record.what == ClassicEventRecord::kMouseUp && current->kind == CarbonEventRecord::kMouseUp) ||
            (record.what == ClassicEventRecord::kNullEvent && current->kind == CarbonEventRecord::kMouseDragged);
        if (matches)
        {
            InitEventFromEventRef(event, *current);
            return;
        }
    }
    InitEventFromEventRecord(event, record);
}

void InitWebplayerInputEventCocoa(InputEvent& event, const PluginCocoaEvent& e, bool imeActive)
{
    event.Init(0);
    switch (e.type)
    {
        case PluginCocoaEvent::kMouseDown:
        case PluginCocoaEvent::kMouseUp:
        case PluginCocoaEvent::kMouseMoved:
        case PluginCocoaEvent::kMouseDragged:
        case PluginCocoaEvent::kScrollWheel:
        {
            static const int kTypes[] = {InputEvent::kMouseDown, InputEvent::kMouseUp, InputEvent::kMouseMove};
            if (e.type == PluginCocoaEvent::kMouseDragged)
                event.type = InputEvent::kMouseDrag;
            else if (e.type == PluginCocoaEvent::kScrollWheel)
                event.type = InputEvent::kScrollWheel;
            else
                event.type = kTypes[e.type - PluginCocoaEvent::kMouseDown];
            event.modifiers = ConvertCocoaModifierFlags(e.modifierFlags);
            event.button = e.buttonNumber;
            // Plugin coordinates are taken as they are, without the mapping hook that the Carbon
            // and classic paths go through.
            event.mousePosition = Vector2f(float(e.pluginX), float(e.pluginY));
            event.clickCount = event.type == InputEvent::kMouseDown ? e.clickCount
                                : event.type == InputEvent::kMouseUp ? 1 : 0;
            // Scrolling is negated on both axes: a deltaY of 3 becomes -3. Other mouse deltas pass
            // unchanged and unscaled.
            const float sign = event.type == InputEvent::kScrollWheel ? -1.0f : 1.0f;
            event.delta = Vector2f(sign * float(e.deltaX), sign * float(e.deltaY));
            return;
        }
        case PluginCocoaEvent::kKeyDown:
        case PluginCocoaEvent::kKeyUp:
            event.type = e.type == PluginCocoaEvent::kKeyDown ? InputEvent::kKeyDown : InputEvent::kKeyUp;
            event.modifiers = ConvertCocoaModifierFlags(e.modifierFlags);
            event.mousePosition = PositionForKeys();
            ProcessCocoaKeyInput(event, e.characters, e.keyCode);
            // While an input method is active the key keeps its keycode but gives up its
            // character, so that typed text comes from the kTextInput events alone.
            if (imeActive)
                event.character = 0;
            else
                HandleKeyEventsLikeWindows(event);
            return;
        case PluginCocoaEvent::kTextInput:
            event.type = InputEvent::kKeyDown;
            event.mousePosition = PositionForKeys();
            // For "abc", "a" and "b" are queued and "c" is returned in the event.
            DeliverUnits(event, e.text);
            return;
        default:
            event.type = InputEvent::kIgnore;
            return;
    }
}

// The result is in the unit of ClassicEventRecord's when, of which 30 make half a second. The
// press handling compares inclusively.
int GetDoubleClickTreshold()
{
    // No system preference on this host: the desktop default of half a second.
    return 30;
}

std::uint16_t UnicodeEventConverter::ProcessEvent(const ClassicEventRecord& record)
{
    // No layout data on this host: the record's character code is the
    // character, and no dead key is pending.
    m_DeadKeyState = 0;
    return std::uint16_t(record.message & 0xFF);
}

void UnicodeEventConverter::Reset()
{
    m_DeadKeyState = 0;
}

UnicodeEventConverter& GetUnicodeEventConverter()
{
    // Built on first use and shared by all callers, so the dead-key state is common to them.
    static UnicodeEventConverter converter;
    return converter;
}

// Puts back the values the click state starts with; the two key-handled flags are not touched.
void ResetPluginClickStateForTests()
{
    gGotMouseDown = false;
    gLastMouseEventPosition = Vector2f();
    lastClickPos = Vector2f();
    lastClickTime = 0;
    lastClickCount = 1;
}
