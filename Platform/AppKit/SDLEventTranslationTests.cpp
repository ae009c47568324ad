/*
 * Checks which platform event or application notification each SDL event becomes, and which
 * characters typed text adds to a key down. Small builders make an SDL_Event with just the fields
 * a test needs, and each test runs a table of cases through TranslateSDLEvent or AppendTextInput.
 * Each case gets a fresh PlatformEvent, so no result can leak from one case into the next.
 * Expected types and flags are written as plain numbers, so a change of the values themselves
 * fails here too.
 */
#include "Platform/AppKit/SDLEventTranslation.h"
#include <UnitTest++/UnitTest++.h>

namespace
{
    SDL_Event ButtonEvent(std::uint32_t type, std::uint8_t button)
    {
        SDL_Event event = {};
        event.type = type;
        event.button.button = button;
        // Not zero, so the check of windowID shows that the number was carried over from the
        // event.
        event.button.windowID = 3;
        return event;
    }

    SDL_Event KeyEvent(std::uint32_t type, SDL_Scancode code, std::uint16_t mod)
    {
        SDL_Event event = {};
        event.type = type;
        event.key.keysym.scancode = code;
        // The tests pass 0 as the keyboard's state, so the expected flags can come only from this
        // field.
        event.key.keysym.mod = mod;
        return event;
    }

    SDL_Event WindowEvent(std::uint8_t which)
    {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.event = which;
        return event;
    }
}

SUITE(SDLEventTranslation)
{
    TEST(MouseButtons_TakeThePlatformTypesAndButtonNumbers)
    {
        struct Case
        {
            std::uint32_t sdlType;
            std::uint8_t button;
            int type;
            int buttonNumber;
        };
        // SDL numbers the middle button 2 and the right one 3; the platform counts from 0 with
        // right before middle. So SDL_BUTTON_RIGHT must give 1, SDL_BUTTON_MIDDLE 2 and
        // SDL_BUTTON_X1 3.
        const Case cases[] = {
            {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 0},   {SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2, 0},
            {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 3, 1},  {SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 4, 1},
            {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 25, 2}, {SDL_MOUSEBUTTONUP, SDL_BUTTON_X1, 26, 3},
        };
        for (const Case& c : cases)
        {
            PlatformEvent out;
            CHECK(ApplicationEventKind::kInput == TranslateSDLEvent(ButtonEvent(c.sdlType, c.button), 0, out));
            CHECK_EQUAL(c.type, out.type);
            CHECK_EQUAL(c.buttonNumber, out.buttonNumber);
            CHECK_EQUAL(3u, out.windowID);
        }
    }

    TEST(Motion_IsAMoveOrADragOfTheHeldButton)
    {
        struct Case
        {
            std::uint32_t state;
            int type;
        };
        // A motion event carries a mask of the buttons held: an empty mask is a plain move, and
        // each button has a drag type of its own.
        const Case cases[] = {{0, 5}, {SDL_BUTTON_LMASK, 6}, {SDL_BUTTON_RMASK, 7}, {SDL_BUTTON_MMASK, 27}};
        for (const Case& c : cases)
        {
            SDL_Event event = {};
            event.type = SDL_MOUSEMOTION;
            event.motion.state = c.state;
            // The two axes differ in size and sign, so swapping them or flipping y would fail the
            // checks below.
            event.motion.xrel = 4;
            event.motion.yrel = -2;
            PlatformEvent out;
            TranslateSDLEvent(event, 0, out);
            CHECK_EQUAL(c.type, out.type);
            CHECK_EQUAL(4.0f, out.deltaX);
            CHECK_EQUAL(-2.0f, out.deltaY);
        }
    }

    TEST(Keys_ModifierScancodesAreFlagChangesAndSuperIsCommand)
    {
        struct Case
        {
            std::uint32_t sdlType;
            SDL_Scancode code;
            std::uint16_t mod;
            int type;
            std::uint32_t flags;
        };
        // A modifier key gives type 12 whether it goes down or up; the flags tell which. Releasing
        // the right Super key with no modifier left gives 0. Caps lock adds 0x10000 but no low
        // bit: the second case sums to 0x30002.
        const Case cases[] = {
            {SDL_KEYDOWN, SDL_SCANCODE_Q, KMOD_LGUI, 10, 0x100000 | 0x0008},
            {SDL_KEYUP, SDL_SCANCODE_A, KMOD_LSHIFT | KMOD_CAPS, 11, 0x20000 | 0x10000 | 0x0002},
            {SDL_KEYDOWN, SDL_SCANCODE_LCTRL, KMOD_LCTRL, 12, 0x40000 | 0x0001},
            {SDL_KEYUP, SDL_SCANCODE_RGUI, KMOD_NONE, 12, 0},
            {SDL_KEYDOWN, SDL_SCANCODE_RALT, KMOD_RALT, 12, 0x80000 | 0x0040},
            {SDL_KEYDOWN, SDL_SCANCODE_RCTRL, KMOD_RCTRL, 12, 0x40000 | 0x2000},
        };
        for (const Case& c : cases)
        {
            PlatformEvent out;
            TranslateSDLEvent(KeyEvent(c.sdlType, c.code, c.mod), 0, out);
            CHECK_EQUAL(c.type, out.type);
            CHECK_EQUAL(c.flags, out.modifierFlags);
            // The key code is the SDL scancode, unchanged.
            CHECK_EQUAL(int(c.code), int(out.keyCode));
        }
    }

    TEST(WindowAndQuitEvents_BecomeApplicationNotifications)
    {
        struct Case
        {
            SDL_Event event;
            ApplicationEventKind kind;
        };
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        // A moved window stands for the window events the application is not told about.
        const Case cases[] = {
            {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), ApplicationEventKind::kBecomeActive},
            {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), ApplicationEventKind::kResignActive},
            {WindowEvent(SDL_WINDOWEVENT_CLOSE), ApplicationEventKind::kWindowShouldClose},
            {WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), ApplicationEventKind::kWindowDidResize},
            {WindowEvent(SDL_WINDOWEVENT_MOVED), ApplicationEventKind::kNone},
            {quit, ApplicationEventKind::kShouldTerminate},
        };
        for (const Case& c : cases)
        {
            PlatformEvent out;
            CHECK(c.kind == TranslateSDLEvent(c.event, 0, out));
        }
    }

    TEST(TextInput_AppendsUTF16UnitsAndNothingForInvalidBytes)
    {
        struct Case
        {
            const char* utf8;
            std::u16string units;
        };
        // The third case lies above U+FFFF, so one character becomes two UTF-16 units. In the
        // fourth a valid x comes before a cut-off sequence, and still nothing may be appended: a
        // text counts as a whole or not at all.
        const Case cases[] = {
            {"a", u"a"},
            {"\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},
            {"\xF0\x9F\x98\x80", u"\U0001F600"},
            {"x\xC3", u""},
            {"\xFF", u""},
        };
        for (const Case& c : cases)
        {
            PlatformEvent keyDown;
            AppendTextInput(c.utf8, keyDown);
            CHECK(c.units == keyDown.characters);
        }
    }
}
