#pragma once
// The conversions a browser plug-in host uses: Carbon event references,
// classic event records and plug-in Cocoa events into input events. The
// stand-alone player does not call them; they are pure functions over
// records of our own, filled by a host from its events.
#include "Runtime/Math/Vector2.h"
#include "Runtime/Misc/InputEvent.h"
#include <cstdint>
#include <string>

namespace CarbonModifier
{
    enum : std::uint16_t
    {
        kCommand = 0x0100,
        kShift = 0x0200,
        kCapsLock = 0x0400,
        kOption = 0x0800,
        kControl = 0x1000,
        kRightShift = 0x2000,
        kRightOption = 0x4000,
        kRightControl = 0x8000
    };
}

// A Carbon event reference: its class, kind and the parameters read here.
struct CarbonEventRecord
{
    enum Class : std::uint32_t
    {
        kClassKeyboard = 0x6B657962, // 'keyb'
        kClassTextInput = 0x74657874, // 'text'
        kClassMouse = 0x6D6F7573 // 'mous'
    };
    enum KeyboardKind { kRawKeyDown = 1, kRawKeyRepeat = 2, kRawKeyUp = 3 };
    enum TextKind { kUpdateActiveInputArea = 1, kUnicodeForKeyEvent = 2 };
    enum MouseKind { kMouseDown = 1, kMouseUp = 2, kMouseMoved = 5, kMouseDragged = 6 };

    std::uint32_t eventClass = 0;
    std::uint32_t kind = 0;
    bool hasModifiers = false;
    std::uint16_t modifiers = 0;
    // Keyboard.
    int keyCode = 0;
    std::uint8_t macCharCode = 0;
    // Text input: the text, and the fixed length of a composition (-1 all).
    std::u16string text;
    int fixLength = -1;
    // The raw keyboard event a Unicode-for-key event carries.
    const CarbonEventRecord* keyboardEvent = nullptr;
    // Mouse.
    std::uint16_t mouseButton = 1;
    Vector2f location;
    bool hasClickCount = false;
    int clickCount = 1;
    Vector2f mouseDelta;
};

// A classic event record.
struct ClassicEventRecord
{
    enum What : std::uint16_t { kNullEvent = 0, kMouseDown = 1, kMouseUp = 2, kKeyDown = 3, kKeyUp = 4, kAutoKey = 5 };
    std::uint16_t what = kNullEvent;
    // Key events: virtual key code in bits 8..15, character code in 0..7.
    std::uint32_t message = 0;
    // Ticks (1/60 s).
    std::uint32_t when = 0;
    std::int16_t h = 0;
    std::int16_t v = 0;
    std::uint16_t modifiers = 0;
};

// A plug-in Cocoa event (the NPAPI Cocoa event model).
struct PluginCocoaEvent
{
    enum Type
    {
        kDrawRect = 1, kMouseDown, kMouseUp, kMouseMoved, kMouseEntered, kMouseExited, kMouseDragged,
        kKeyDown, kKeyUp, kFlagsChanged, kFocusChanged, kWindowFocusChanged, kScrollWheel, kTextInput
    };
    int type = 0;
    std::uint32_t modifierFlags = 0;
    double pluginX = 0.0, pluginY = 0.0;
    int buttonNumber = 0;
    int clickCount = 0;
    double deltaX = 0.0, deltaY = 0.0;
    std::u16string characters;
    int keyCode = 0;
    std::u16string text;
};

int CarbonEventModifiersToNorvoModifiers(const CarbonEventRecord& event);
int CarbonModifiersToNorvoModifiers(std::uint16_t modifiers);

void InitEventFromEventRef(InputEvent& event, const CarbonEventRecord& eventRef);
void InitEventFromEventRecord(InputEvent& event, const ClassicEventRecord& record);
// The host's current Carbon event when it matches the record, else the record.
void InitWebplayerInputEvent(InputEvent& event, const ClassicEventRecord& record, const CarbonEventRecord* current);
void InitWebplayerInputEventCocoa(InputEvent& event, const PluginCocoaEvent& cocoaEvent, bool imeActive);

// Ticks between two clicks of a double click.
int GetDoubleClickTreshold();

// Set when the Carbon text path delivered the current key, and when the
// composition changed during it.
extern bool gKeyEventHandledByCarbon;
extern bool gKeyEventHandledByInputManager;

// Key characters of event records. This host has no keyboard-layout data,
// so the character is the record's character code.
class UnicodeEventConverter
{
public:
    std::uint16_t ProcessEvent(const ClassicEventRecord& record);
    void Reset();

private:
    std::uint32_t m_DeadKeyState = 0;
};
UnicodeEventConverter& GetUnicodeEventConverter();

// The click state of event records back to its start.
void ResetPluginClickStateForTests();
