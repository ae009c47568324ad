#pragma once
// An input event as the shell's delegate sees it: type numbers, modifier
// flags and fields shaped like the desktop toolkit's events, so the event
// feeding reads the same whichever backend produced them.
#include <cstdint>
#include <string>

namespace PlatformEventType
{
    enum
    {
        kLeftMouseDown = 1,
        kLeftMouseUp = 2,
        kRightMouseDown = 3,
        kRightMouseUp = 4,
        kMouseMoved = 5,
        kLeftMouseDragged = 6,
        kRightMouseDragged = 7,
        kKeyDown = 10,
        kKeyUp = 11,
        kFlagsChanged = 12,
        kScrollWheel = 22,
        kOtherMouseDown = 25,
        kOtherMouseUp = 26,
        kOtherMouseDragged = 27
    };
}

namespace PlatformModifierFlag
{
    enum : std::uint32_t
    {
        kCapsLock = 1u << 16,
        kShift = 1u << 17,
        kControl = 1u << 18,
        kOption = 1u << 19,
        kCommand = 1u << 20
    };
}

struct PlatformEvent
{
    int type = 0;
    std::uint32_t modifierFlags = 0;
    // The backend's scancode for key events.
    std::uint16_t keyCode = 0;
    // 0 left, 1 right, 2 and up the others.
    int buttonNumber = 0;
    // Clicks in a row for button events.
    int clickCount = 0;
    float deltaX = 0.0f;
    float deltaY = 0.0f;
    // Window coordinates, top-left origin.
    float x = 0.0f;
    float y = 0.0f;
    std::u16string characters;
    // The input method's composition that came with a key down.
    bool hasMarkedText = false;
    std::u16string markedText;
    // 0 when the event belongs to no window.
    std::uint32_t windowID = 0;
};
