#pragma once
// The one record in which keyboard, mouse, scroll, command and GUI events
// travel from the platform layer to the immediate-mode GUI and to scripts.
// The record owns its command string.
#include "Runtime/Math/Vector2.h"
#include <cstdint>

struct InputEvent
{
    enum Type
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kKeyDown = 4,
        kKeyUp = 5,
        kScrollWheel = 6,
        kRepaint = 7,
        kLayout = 8,
        kDragUpdated = 9,
        kDragPerform = 10,
        kIgnore = 11,
        kUsed = 12,
        kValidateCommand = 13,
        kExecuteCommand = 14,
        kContextClick = 15,
        // Made by producers elsewhere; the queue drops it.
        kUnnamed16 = 16
    };

    enum Modifiers
    {
        kShift = 1,
        kControl = 2,
        kAlt = 4,
        kCommand = 8,
        kNumeric = 16,
        kCapsLock = 32,
        kFunctionKey = 64
    };

    typedef int MouseButton;

    int type;
    Vector2f mousePosition;
    Vector2f delta;
    MouseButton button;
    int modifiers;
    float pressure;
    int clickCount;
    std::uint16_t character;
    std::uint16_t keycode;
    int displayIndex;
    char* commandString;

    // An empty event; Init makes it usable.
    InputEvent() : commandString(nullptr) { Init(0); }
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent();

    // Type kIgnore, every value 0, no command string.
    void Init(int display);
    // kExecuteCommand when execute is set, else kValidateCommand.
    static InputEvent CommandStringEvent(const char* command, bool execute);
    void SetCommandString(const char* command);

    // A multi-line description on the console.
    void Debug() const;
};

// Normalises a key event in place before it is queued: control clears the
// character, keypad keys are not function keys, navigation and function keys
// carry no character, carriage return becomes line feed.
void SanitizeKeyEvent(InputEvent& event);

// Drag handling of GUI views; nothing in the player implements it.
class InputInterface
{
public:
    virtual ~InputInterface() = default;
    virtual bool HandleEvent(InputEvent& event) = 0;
    virtual bool PerformDrag(InputEvent&) { return false; }
    virtual bool UpdateDrag(InputEvent&) { return false; }
};
