/*
 * Turns SDL events into PlatformEvent values and tells the caller, by the returned kind, what sort
 * of event it was. TranslateSDLEvent clears the output, sets the modifiers and then fills only the
 * fields its event type has, so the kind decides which fields mean something. Typed text and input
 * method compositions arrive as SDL events separate from the key down; both are decoded from UTF-8
 * to UTF-16 by AppendTextInput. No state is kept between calls, so joining text to its key down is
 * up to the caller.
 */
#include "Platform/AppKit/SDLEventTranslation.h"
#include "Platform/AppKit/X11WindowGeometry.h"
#include <SDL2/SDL_syswm.h>

namespace
{
    // The left and right control, shift, alt and GUI keys have consecutive scancodes. Caps Lock
    // lies outside the range, so it is reported as an ordinary key down and up.
    bool IsModifierScancode(SDL_Scancode code) { return code >= SDL_SCANCODE_LCTRL && code <= SDL_SCANCODE_RGUI; }

    int ButtonNumberFromSDL(std::uint8_t button)
    {
        // SDL counts left 1, middle 2, right 3, while here right is 1 and middle 2. The buttons
        // after those only shift down by one, so SDL's 4 becomes 3.
        switch (button)
        {
            case SDL_BUTTON_LEFT: return 0;
            case SDL_BUTTON_RIGHT: return 1;
            case SDL_BUTTON_MIDDLE: return 2;
            default: return button - 1;
        }
    }

    // SDL types no text for these keys; the desktop toolkit gives them
    // their control characters.
    char16_t ControlCharacter(SDL_Scancode code)
    {
        // Keypad Enter gets a character of its own, so text alone can tell it from Return. 0 means
        // the key has none, and the caller then adds nothing.
        switch (code)
        {
            case SDL_SCANCODE_RETURN: return u'\r';
            case SDL_SCANCODE_KP_ENTER: return 0x03;
            case SDL_SCANCODE_TAB: return u'\t';
            case SDL_SCANCODE_BACKSPACE: return 0x7F;
            case SDL_SCANCODE_ESCAPE: return 0x1B;
            default: return 0;
        }
    }

    int ButtonEventType(int buttonNumber, bool down)
    {
        if (buttonNumber == 0)
            return down ? PlatformEventType::kLeftMouseDown : PlatformEventType::kLeftMouseUp;
        if (buttonNumber == 1)
            return down ? PlatformEventType::kRightMouseDown : PlatformEventType::kRightMouseUp;
        return down ? PlatformEventType::kOtherMouseDown : PlatformEventType::kOtherMouseUp;
    }

    int MotionEventType(std::uint32_t state)
    {
        // The state holds a bit for each button held, and the order of the tests ranks them: with
        // left and right both down, the motion is a left drag.
        if (state & SDL_BUTTON_LMASK)
            return PlatformEventType::kLeftMouseDragged;
        if (state & SDL_BUTTON_RMASK)
            return PlatformEventType::kRightMouseDragged;
        if (state != 0)
            return PlatformEventType::kOtherMouseDragged;
        return PlatformEventType::kMouseMoved;
    }
}

// Each KMOD mask here matches the left or the right key, and the device flags added at the end say
// which one it was. Left shift alone gives 0x20000 | 0x0002 = 0x20002.
std::uint32_t ModifierFlagsFromSDL(std::uint16_t m)
{
    std::uint32_t flags = 0;
    if (m & KMOD_CAPS)
        flags |= PlatformModifierFlag::kCapsLock;
    if (m & KMOD_SHIFT)
        flags |= PlatformModifierFlag::kShift;
    if (m & KMOD_CTRL)
        flags |= PlatformModifierFlag::kControl;
    if (m & KMOD_ALT)
        flags |= PlatformModifierFlag::kOption;
    if (m & KMOD_GUI)
        flags |= PlatformModifierFlag::kCommand;
    return flags | DeviceModifierFlagsFromSDL(m);
}

// One bit for each physical key, all below bit 16, where the PlatformModifierFlag values begin, so
// the two sets can be combined in one number.
std::uint32_t DeviceModifierFlagsFromSDL(std::uint16_t m)
{
    std::uint32_t flags = 0;
    if (m & KMOD_LCTRL) flags |= 0x0001;
    if (m & KMOD_LSHIFT) flags |= 0x0002;
    if (m & KMOD_RSHIFT) flags |= 0x0004;
    if (m & KMOD_LGUI) flags |= 0x0008;
    if (m & KMOD_RGUI) flags |= 0x0010;
    if (m & KMOD_LALT) flags |= 0x0020;
    if (m & KMOD_RALT) flags |= 0x0040;
    if (m & KMOD_RCTRL) flags |= 0x2000;
    return flags;
}

ApplicationEventKind TranslateSDLEvent(const SDL_Event& event, std::uint16_t sdlModifiers, PlatformEvent& out)
{
    // Reset first, so a caller may reuse one PlatformEvent without an earlier event's text or
    // window showing through.
    out = PlatformEvent();
    out.modifierFlags = ModifierFlagsFromSDL(sdlModifiers);
    switch (event.type)
    {
        case SDL_QUIT:
            return ApplicationEventKind::kShouldTerminate;
        case SDL_SYSWMEVENT:
            // The message pointer is tested before it is dereferenced; a system message that is no
            // window state change is dropped as kNone.
            return event.syswm.msg != nullptr && x11geometry::IsWindowStateChange(*event.syswm.msg)
                       ? ApplicationEventKind::kWindowDidChangeState
                       : ApplicationEventKind::kNone;
        case SDL_WINDOWEVENT:
            out.windowID = event.window.windowID;
            switch (event.window.event)
            {
                case SDL_WINDOWEVENT_FOCUS_GAINED: return ApplicationEventKind::kBecomeActive;
                case SDL_WINDOWEVENT_FOCUS_LOST: return ApplicationEventKind::kResignActive;
                case SDL_WINDOWEVENT_CLOSE: return ApplicationEventKind::kWindowShouldClose;
                // SDL sends this for size changes made by the program as well as by the user.
                // SDL_WINDOWEVENT_RESIZED can follow it for the same change and is left to the
                // default, so one resize is not reported twice.
                case SDL_WINDOWEVENT_SIZE_CHANGED: return ApplicationEventKind::kWindowDidResize;
                default: return ApplicationEventKind::kNone;
            }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out.buttonNumber = ButtonNumberFromSDL(event.button.button);
            // Takes the translated number, not SDL's, so it has to come after the line above.
            out.type = ButtonEventType(out.buttonNumber, event.type == SDL_MOUSEBUTTONDOWN);
            out.clickCount = event.button.clicks;
            out.x = float(event.button.x);
            out.y = float(event.button.y);
            out.windowID = event.button.windowID;
            return ApplicationEventKind::kInput;
        case SDL_MOUSEMOTION:
            out.type = MotionEventType(event.motion.state);
            out.x = float(event.motion.x);
            out.y = float(event.motion.y);
            out.deltaX = float(event.motion.xrel);
            out.deltaY = float(event.motion.yrel);
            out.windowID = event.motion.windowID;
            return ApplicationEventKind::kInput;
        case SDL_MOUSEWHEEL:
        {
            out.type = PlatformEventType::kScrollWheel;
            // SDL marks a wheel whose values are reversed, as with natural scrolling; the sign
            // turns them back, so one direction means the same on either setting.
            const float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            out.deltaX = sign * float(event.wheel.x);
            out.deltaY = sign * float(event.wheel.y);
            out.windowID = event.wheel.windowID;
            return ApplicationEventKind::kInput;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        {
            const SDL_Scancode code = event.key.keysym.scancode;
            out.keyCode = std::uint16_t(code);
            out.windowID = event.key.windowID;
            // A key event carries the modifiers that held when it happened, and these replace the
            // ones passed in by the caller.
            out.modifierFlags = ModifierFlagsFromSDL(event.key.keysym.mod);
            if (IsModifierScancode(code))
                out.type = PlatformEventType::kFlagsChanged;
            else
                out.type = event.type == SDL_KEYDOWN ? PlatformEventType::kKeyDown : PlatformEventType::kKeyUp;
            // Only a key down gets a control character; key ups and modifier changes leave
            // characters empty.
            if (out.type == PlatformEventType::kKeyDown)
                if (const char16_t control = ControlCharacter(code))
                    out.characters.push_back(control);
            return ApplicationEventKind::kInput;
        }
        case SDL_TEXTINPUT:
            out.windowID = event.text.windowID;
            AppendTextInput(event.text.text, out);
            return ApplicationEventKind::kTextInput;
        case SDL_TEXTEDITING:
        {
            out.windowID = event.edit.windowID;
            // AppendTextInput writes to characters, so a scratch event takes the composition and
            // out.characters stays empty. An empty composition still sets hasMarkedText, which
            // lets the caller tell it from no composition at all.
            PlatformEvent composition;
            AppendTextInput(event.edit.text, composition);
            out.hasMarkedText = true;
            out.markedText = composition.characters;
            return ApplicationEventKind::kTextComposition;
        }
        default:
            return ApplicationEventKind::kNone;
    }
}

// Decodes the whole string before touching keyDown: malformed input returns early and adds
// nothing, not even the part already read. Good text is appended, so repeated calls build up one
// string. The pointer must not be null and the text must end in a zero byte.
void AppendTextInput(const char* utf8, PlatformEvent& keyDown)
{
    std::u16string units;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p != 0)
    {
        std::uint32_t code;
        int extra;
        // The lead byte gives the sequence's length and its top bits. For the bytes C3 A9 the code
        // starts as 3 with one byte to follow, and ends as (3 << 6) | 0x29 = 0xE9.
        if (*p < 0x80) { code = *p; extra = 0; }
        else if ((*p & 0xE0) == 0xC0) { code = *p & 0x1F; extra = 1; }
        else if ((*p & 0xF0) == 0xE0) { code = *p & 0x0F; extra = 2; }
        else if ((*p & 0xF8) == 0xF0) { code = *p & 0x07; extra = 3; }
        else return;
        ++p;
        for (int i = 0; i < extra; ++i, ++p)
        {
            // The terminating zero fails this test too, so a sequence cut off at the end of the
            // string is never read past it.
            if ((*p & 0xC0) != 0x80)
                return;
            code = (code << 6) | (*p & 0x3F);
        }
        if (code >= 0x10000)
        {
            // Codes from 0x10000 up need two UTF-16 units, ten bits in each. U+1F600 leaves
            // 0xF600, which gives 0xD83D and 0xDE00.
            code -= 0x10000;
            units.push_back(char16_t(0xD800 + (code >> 10)));
            units.push_back(char16_t(0xDC00 + (code & 0x3FF)));
        }
        else
            units.push_back(char16_t(code));
    }
    keyDown.characters += units;
}
