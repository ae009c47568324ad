#include "PlatformDependent/OSX/Input/KeyboardInput.h"
#include "PlatformDependent/OSX/Input/MouseInput.h"
#include "PlatformDependent/OSX/Input/PlatformInput.h"
#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputTestFixture.h"
#include "Runtime/Input/KeyNames.h"
#include <UnitTest++/UnitTest++.h>
#include <SDL2/SDL_scancode.h>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
    // The letter row of a French keyboard, and two keys typing beyond ASCII.
    std::uint32_t Azerty(int scancode)
    {
        switch (scancode)
        {
            case SDL_SCANCODE_A: return 'q';
            case SDL_SCANCODE_Q: return 'a';
            case SDL_SCANCODE_W: return 'z';
            case SDL_SCANCODE_Z: return 'w';
            case SDL_SCANCODE_SEMICOLON: return 'm';
            case SDL_SCANCODE_2: return 0xE9;
            case SDL_SCANCODE_0: return 0xE0;
            // A layout must not move the keypad.
            case SDL_SCANCODE_KP_0: return '0';
            case SDL_SCANCODE_RETURN: return '\r';
            default: return 0;
        }
    }

    std::uint32_t NoDeviceBits() { return 0; }
    std::uint32_t gDeviceBits = 0;
    std::uint32_t DeviceBits() { return gDeviceBits; }

    bool gKeysDown[256];
    bool KeyDown(int scancode) { return scancode >= 0 && scancode < 256 && gKeysDown[scancode]; }

    int gRelativeDX = 0, gRelativeDY = 0;
    void Relative(int& dx, int& dy)
    {
        dx = gRelativeDX;
        dy = gRelativeDY;
        gRelativeDX = gRelativeDY = 0;
    }

    Vector2f GlobalMouse() { return Vector2f(130.0f, 70.0f); }
    Vector2f WindowAt100x50(const Vector2f& global) { return Vector2f(global.x - 100.0f, global.y - 50.0f); }

    struct KeyboardFixture : InputTestFixture
    {
        KeyboardFixture()
        {
            gKeyLayoutTranslatorHook.Install(&Azerty);
            gModifierStateSourceHook.Install(&NoDeviceBits);
            gKeyDownSourceHook.Install(&KeyDown);
            gRelativeMouseSourceHook.Install(&Relative);
            ResetKeyTablesForTests();
            InitCocoaScancodeToSDL();
            InitHIDScancodeToSDL();
            std::fill(std::begin(gKeysDown), std::end(gKeysDown), false);
            ClearMouseMoveState();
            gHIDKeyboardIsUnreliable = false;
            GetGUIEventManager().ClearEvents();
        }
        ~KeyboardFixture() override
        {
            // SDL's sources back, and the tables of the machine's own layout.
            gKeyLayoutTranslatorHook.Install(nullptr);
            gModifierStateSourceHook.Install(nullptr);
            gKeyDownSourceHook.Install(nullptr);
            gRelativeMouseSourceHook.Install(nullptr);
            ResetKeyTablesForTests();
            InitCocoaScancodeToSDL();
            InitHIDScancodeToSDL();
            ClearMouseMoveState();
            gHIDKeyboardIsUnreliable = false;
            GetGUIEventManager().ClearEvents();
        }
    };
}

SUITE(KeyboardInput)
{
    TEST_FIXTURE(KeyboardFixture, KeyTables_FollowTheLayoutExceptTheFixedKeys)
    {
        struct Case
        {
            int scancode;
            int keymap;
            int hidkeymap;
        };
        const Case cases[] = {
            {SDL_SCANCODE_A, 'q', 'a'},
            {SDL_SCANCODE_Q, 'a', 'q'},
            {SDL_SCANCODE_B, 'b', 'b'},
            {SDL_SCANCODE_SEMICOLON, 'm', ';'},
            // Keys typing beyond ASCII get world keys in scancode order.
            {SDL_SCANCODE_2, 160, '2'},
            {SDL_SCANCODE_0, 161, '0'},
            {SDL_SCANCODE_KP_0, 256, 256},
            {SDL_SCANCODE_KP_ENTER, 271, 271},
            {SDL_SCANCODE_RETURN, 13, 13},
            {SDL_SCANCODE_DELETE, 127, 0},
            {SDL_SCANCODE_F1, 282, 282},
            {SDL_SCANCODE_UP, 273, 273},
            {SDL_SCANCODE_RSHIFT, 303, 303},
            {SDL_SCANCODE_LGUI, 310, 310},
            {SDL_SCANCODE_NONUSBACKSLASH, 0, 0},
            {300, 0, 0},
            {-1, 0, 0},
        };
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.keymap, MapCocoaScancodeToSDL(c.scancode));
            CHECK_EQUAL(c.hidkeymap, MapHIDScancodeToSDL(c.scancode));
        }
        // Built once: another layout changes nothing until the tables reset.
        gKeyLayoutTranslatorHook.Install(nullptr);
        InitCocoaScancodeToSDL();
        CHECK_EQUAL('q', MapCocoaScancodeToSDL(SDL_SCANCODE_A));
    }

    TEST_FIXTURE(KeyboardFixture, ModifierFlags_SetAllEightModifierKeys)
    {
        const char* const names[] = {"left ctrl", "right ctrl", "left alt",   "right alt",
                                     "left cmd",  "right cmd",  "left shift", "right shift"};
        struct Case
        {
            std::uint32_t flags;
            std::uint32_t deviceState;
            const char* pressed;
        };
        const Case cases[] = {
            {0x0004, 0, "right shift"},
            {0x2000, 0, "right ctrl"},
            {0x0040, 0, "right alt"},
            // Only the device-independent command bit: the left key.
            {1u << 20, 0, "left cmd"},
            {1u << 17, 0, "left shift"},
            // Without device bits in the event the keyboard's state decides.
            {1u << 17, 0x0004, "right shift"},
            {0, 0, nullptr},
        };
        ScopedHook deviceBits(gModifierStateSourceHook, &DeviceBits);
        for (const Case& c : cases)
        {
            gDeviceBits = c.deviceState;
            GetKeyStateFromFlagsChangedEvent(c.flags);
            for (const char* name : names)
                CHECK_EQUAL(c.pressed != nullptr && std::string(name) == c.pressed,
                            input->GetKey(StringToKey(name)));
        }
    }

    TEST_FIXTURE(KeyboardFixture, MouseDelta_FromMotionEventsThenFromSDLsRelativeState)
    {
        InputProcessMouseMove(8.0f, 4.0f);
        InputProcessMouseMove(4.0f, 0.0f);
        gRelativeDX = 100;
        InputReadMouseState();
        CHECK_EQUAL(3.0f, input->GetMouseDelta().x);
        CHECK_EQUAL(-1.0f, input->GetMouseDelta().y);
        // The accumulator is empty and the relative state read once already.
        InputReadMouseState();
        CHECK_EQUAL(0.0f, input->GetMouseDelta().x);

        gRelativeDX = 8;
        gRelativeDY = -4;
        input->AddMouseScroll(0.0f, 2.0f);
        InputReadMouseState();
        CHECK_EQUAL(2.0f, input->GetMouseDelta().x);
        CHECK_EQUAL(1.0f, input->GetMouseDelta().y);
        CHECK_EQUAL(2.0f, input->GetMouseDelta().scrollY);
    }

    TEST_FIXTURE(KeyboardFixture, MousePosition_MappedIntoTheViewAndFlippedToABottomLeftOrigin)
    {
        RecordingScreenManager screen;
        screen.height = 300;
        {
            ScopedHook globalMouse(gGlobalMouseSourceHook, &GlobalMouse);
            ScopedHook mapping(gMousePointMappingHook, &WindowAt100x50);
            InputReadMousePosition();
        }
        CHECK_EQUAL(30.0f, input->GetMousePosition().x);
        CHECK_EQUAL(280.0f, input->GetMousePosition().y);
    }

    TEST_FIXTURE(KeyboardFixture, ResetInput_CommitsTheCompositionAndClearsMovementAndKeys)
    {
        input->SetCompositionString(NorvoStr("ab"));
        input->SetKeyState('w', true);
        InputProcessMouseMove(8.0f, 0.0f);
        ResetInput();

        GUIEventManager& queue = GetGUIEventManager();
        REQUIRE CHECK_EQUAL(2u, queue.GetEventCount());
        for (size_t i = 0; i < 2; ++i)
        {
            CHECK_EQUAL(int(InputEvent::kKeyDown), queue.GetEventAtIndex(i).type);
            CHECK_EQUAL(int("ab"[i]), int(queue.GetEventAtIndex(i).character));
            CHECK_EQUAL(0, int(queue.GetEventAtIndex(i).keycode));
        }
        CHECK(input->GetCompositionString().empty());
        CHECK(!input->GetAnyKey());
        InputReadMouseState();
        CHECK_EQUAL(0.0f, input->GetMouseDelta().x);
    }

    TEST_FIXTURE(KeyboardFixture, ConfigurationRead_KeyMapDownKeySwitchesToTheKeyMap)
    {
        gKeysDown[SDL_SCANCODE_B] = true;
        InputReadKeyboardState();
        CHECK(gHIDKeyboardIsUnreliable);
        CHECK(input->GetKey('b'));
        gKeysDown[SDL_SCANCODE_B] = false;
        gKeysDown[SDL_SCANCODE_LSHIFT] = true;
        InputReadKeyboardState();
        CHECK(!input->GetKey('b'));
        CHECK(input->GetKey(StringToKey("left shift")));

        // A text field that eats key presses blocks the read.
        ResetInput();
        input->SetTextFieldInput(true);
        input->SetEatKeyPressOnTextFieldFocus(true);
        gKeysDown[SDL_SCANCODE_B] = true;
        InputReadKeyboardState();
        CHECK(!input->GetAnyKey());
        CHECK(!gHIDKeyboardIsUnreliable);
    }

    // The frame's read: selected while the session has an input method,
    // before anything is composed, and while a composition is in progress.
    TEST_FIXTURE(KeyboardFixture, IMEMode_SelectedWithTheSessionsInputMethod_OrWhileComposing)
    {
        const char* const kVariables[] = {"SDL_IM_MODULE", "XMODIFIERS", "GTK_IM_MODULE", "QT_IM_MODULE"};
        std::vector<std::pair<std::string, const char*>> saved;
        for (const char* name : kVariables)
        {
            const char* value = std::getenv(name);
            saved.emplace_back(value != nullptr ? value : "", value != nullptr ? name : nullptr);
            unsetenv(name);
        }
        struct Case
        {
            const char* variable;
            const char* value;
            const char* composition;
            bool selected;
        };
        const Case cases[] = {
            {nullptr, nullptr, "", false},        {nullptr, nullptr, "k", true},
            {"XMODIFIERS", "@im=ibus", "", true}, {"XMODIFIERS", "@im=none", "", false},
            {"SDL_IM_MODULE", "fcitx", "", true}, {"GTK_IM_MODULE", "simple", "", false},
            {"QT_IM_MODULE", "ibus", "", true},
        };
        for (const Case& c : cases)
        {
            if (c.variable != nullptr)
                setenv(c.variable, c.value, 1);
            input->SetCompositionString(NorvoStr(c.composition));
            InputGetKeyboardIMEMode();
            CHECK_EQUAL(c.selected, input->GetIMEIsSelected());
            if (c.variable != nullptr)
                unsetenv(c.variable);
        }
        input->SetCompositionString(NorvoStr());
        for (size_t i = 0; i < saved.size(); ++i)
            if (saved[i].second != nullptr)
                setenv(kVariables[i], saved[i].first.c_str(), 1);
    }
}
