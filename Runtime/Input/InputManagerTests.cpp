#include <UnitTest++/UnitTest++.h>
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/InputTestFixture.h"
#include <cstring>
#include <string>

namespace
{
    InputAxis KeyAxis(const char* name, int positive)
    {
        InputAxis axis{NorvoStr(name)};
        axis.MakeButton(positive, 0);
        return axis;
    }

    InputAxis TypedAxis(const char* name, int type, int positive)
    {
        InputAxis axis = KeyAxis(name, positive);
        axis.SetType(type);
        return axis;
    }
}

SUITE(InputManagerTests)
{
    TEST(KeyNames_TableAndLookups)
    {
        const struct
        {
            int code;
            const char* name;
        } kNames[] = {
            {37, ""},          {570, ""},           {-1, ""},        {0, ""},        {65, ""},
            {160, "world 0"},  {255, "world 95"},   {296, "f15"},    {297, ""},      {299, ""},
            {313, "alt gr"},   {34, "\""},          {92, "\\"},      {96, "`"},      {64, "@"},
            {256, "[0]"},      {266, "[.]"},        {323, "mouse 0"}, {349, "joystick button 19"},
            {350, "joystick 1 button 0"},          {569, "joystick 11 button 19"},
        };
        for (const auto& test : kNames)
            CHECK_EQUAL(test.name, KeyToString(test.code));

        const struct
        {
            const char* name;
            int code;
        } kKeys[] = {{"space", 32}, {"Space", 0}, {"", 0}, {"no such key", 0}, {"A", 0}, {"enter", 271}, {"a", 97}};
        for (const auto& test : kKeys)
            CHECK_EQUAL(test.code, StringToKey(test.name));
        CHECK_EQUAL(0, StringToKey(nullptr));

        const int kJoystickButtons[][3] = {{0, 3, 333}, {2, 0, 370}, {12, 0, 0}, {1, 20, 0}, {11, 19, 569}, {0, 20, 0}};
        for (const auto& test : kJoystickButtons)
            CHECK_EQUAL(test[2], JoystickButtonToKey(test[0], test[1]));
        CHECK_EQUAL("joystick 2 button 5", InputManager::GetJoystickButtonName(2, 5));
    }

    TEST(KeyNames_EveryNamedCodeRoundTripsAndNoNameRepeats)
    {
        int named = 0;
        for (int code = 1; code < kKeyCodeCount; ++code)
        {
            const char* name = KeyToString(code);
            if (name[0] == '\0')
                continue;
            ++named;
            CHECK_EQUAL(code, StringToKey(name));
        }
        CHECK_EQUAL(478, named);
    }

    TEST(NormalizeInputCharacter_FoldsLineEndsAndDelete)
    {
        const std::uint16_t kCases[][2] = {{3, 10}, {13, 10}, {127, 8}, {8, 8}, {'a', 'a'}, {10, 10}, {0x263A, 0x263A}};
        for (const auto& test : kCases)
            CHECK_EQUAL(test[1], NormalizeInputCharacter(test[0]));
    }

    TEST_FIXTURE(InputTestFixture, KeyState_PressAndReleaseInOneFrameCountsAsAButtonThatFrame)
    {
        const int space = StringToKey("space");
        input->SetKeyState(space, true);
        input->SetKeyState(space, false);
        CHECK(!input->GetKey(space));
        CHECK(input->GetButton("Jump"));
        CHECK(input->GetButtonDown("Jump"));
        CHECK(input->GetButtonUp("Jump"));

        input->InputEndFrame();
        CHECK(!input->GetButton("Jump"));
        CHECK(!input->GetButtonUp("Jump"));
        CHECK(!input->GetAnyKey());
    }

    TEST_FIXTURE(InputTestFixture, KeyState_RepeatedDownsGiveOnePress_HeldKeysSurviveTheFrame)
    {
        input->SetKeyState('a', true);
        input->SetKeyState('a', true);
        CHECK(input->GetKeyDown('a'));
        input->InputEndFrame();
        input->SetKeyState('a', true);
        CHECK(!input->GetKeyDown('a'));
        CHECK(input->GetKey('a'));
        CHECK(input->GetAnyKey());
        CHECK(!input->GetAnyKeyThisFrame());
        // An up without a down is no release.
        input->SetKeyState('b', false);
        CHECK(!input->GetKeyUp('b'));
    }

    TEST_FIXTURE(InputTestFixture, KeyState_CodesOutsideTheTableChangeNothing)
    {
        const int kCodes[] = {0, kKeyCodeCount, -1, 100000};
        for (int code : kCodes)
        {
            input->SetKeyState(code, true);
            CHECK(!input->GetAnyKey());
            int configured = -7;
            CHECK(!input->ConfigureButton(configured));
            CHECK_EQUAL(-7, configured);
            input->SetKeyState(code, false);
            CHECK(!input->GetKeyUp(code));
        }
    }

    TEST_FIXTURE(InputTestFixture, ConfigureButton_ReportsTheLowestPressedKeyAndJoystickButtonsByNumber)
    {
        const struct
        {
            const char* pressed[2];
            int expected;
        } kCases[] = {
            {{"joystick button 2", "joystick 1 button 2"}, 352},
            {{"joystick button 2", nullptr}, 0},
            {{"mouse 0", "a"}, 97},
            {{"joystick 11 button 19", "up"}, 273},
        };
        for (const auto& test : kCases)
        {
            for (const char* name : test.pressed)
            {
                if (name != nullptr)
                    input->SetKeyState(StringToKey(name), true);
            }
            int code = 0;
            CHECK_EQUAL(test.expected != 0, input->ConfigureButton(code));
            CHECK_EQUAL(test.expected, code);
            input->ResetInputAxes();
        }
    }

    TEST_FIXTURE(InputTestFixture, GetAxis_TakesTheLargestMagnitudeAndKeepsTheFirstOnTies)
    {
        const float kCases[][3] = {{0.5f, -0.7f, -0.7f}, {0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f}, {0.0f, 0.0f, 0.0f}};
        for (const auto& test : kCases)
        {
            InputManager::Axes& axes = input->GetAxes();
            axes.clear();
            for (int i = 0; i < 2; ++i)
            {
                axes.push_back(InputAxis(NorvoStr("Horizontal")));
                axes.back().SetValue(test[i]);
                axes.back().SetRawValue(-test[i]);
            }
            // A different name sharing nothing else.
            axes.push_back(InputAxis(NorvoStr("Horizontal2")));
            axes.back().SetValue(1.0f);
            CHECK_EQUAL(test[2], input->GetAxis("Horizontal"));
            CHECK_EQUAL(-test[2], input->GetAxisRaw("Horizontal"));
        }
        CHECK_EQUAL(0.0f, input->GetAxis("Horizontal "));
        CHECK(!input->HasAxisOrButton("horizontal"));
        CHECK(input->HasAxisOrButton("Horizontal2"));
    }

    TEST_FIXTURE(InputTestFixture, ButtonQueries_DownAndUpOnlyCountKeyAxes_GetButtonCountsEveryAxis)
    {
        InputManager::Axes& axes = input->GetAxes();
        axes.clear();
        axes.push_back(TypedAxis("Fire1", InputAxis::kMouseMovement, 'x'));
        axes.push_back(TypedAxis("Fire1", InputAxis::kJoystickAxis, 'y'));
        axes.push_back(TypedAxis("Fire1", InputAxis::kKeyOrButton, 'z'));
        axes.back().SetAltNegativeButton('w');

        const struct
        {
            int key;
            bool down;
        } kCases[] = {{'x', false}, {'y', false}, {'z', true}, {'w', true}};
        for (const auto& test : kCases)
        {
            input->SetKeyState(test.key, true);
            CHECK(input->GetButton("Fire1"));
            CHECK_EQUAL(test.down, input->GetButtonDown("Fire1"));
            input->SetKeyState(test.key, false);
            CHECK_EQUAL(test.down, input->GetButtonUp("Fire1"));
            input->InputEndFrame();
            CHECK(!input->GetButton("Fire1"));
        }
        CHECK(!input->GetButton("Fire2"));
    }

    TEST_FIXTURE(InputTestFixture, ProcessInput_RowZeroHoldsTheLargestMagnitudePerAxis_TiesKeepTheLowerJoystick)
    {
        input->GetAxes().clear();
        input->SetJoystickPosition(0, 5, 0.9f);
        input->SetJoystickPosition(1, 0, 0.5f);
        input->SetJoystickPosition(2, 0, -0.7f);
        input->SetJoystickPosition(3, 1, 0.3f);
        input->SetJoystickPosition(11, 1, -0.3f);
        input->SetJoystickPosition(11, 27, -1.0f);
        input->ProcessInput();
        CHECK_EQUAL(-0.7f, input->GetJoystickPosition(0, 0));
        CHECK_EQUAL(0.3f, input->GetJoystickPosition(0, 1));
        CHECK_EQUAL(-1.0f, input->GetJoystickPosition(0, 27));
        // Stale combined values do not survive the fold.
        CHECK_EQUAL(0.0f, input->GetJoystickPosition(0, 5));
    }

    TEST_FIXTURE(InputTestFixture, JoystickPositions_OutsideTheRowsReadZeroAndAreNotStored)
    {
        const int kOutside[][2] = {{-1, 0}, {0, -1}, {12, 0}, {0, 28}, {-2147483647 - 1, 3}};
        for (const auto& index : kOutside)
        {
            input->SetJoystickPosition(index[0], index[1], 0.75f);
            CHECK_EQUAL(0.0f, input->GetJoystickPosition(index[0], index[1]));
        }
        for (int row = 0; row < InputManager::kJoystickRowCount; ++row)
        {
            for (int axis = 0; axis < InputManager::kJoystickAxisCount; ++axis)
                CHECK_EQUAL(0.0f, input->GetJoystickPosition(row, axis));
        }
        input->SetJoystickPosition(11, 27, 0.25f);
        CHECK_EQUAL(0.25f, input->GetJoystickPosition(11, 27));
    }

    TEST_FIXTURE(InputTestFixture, EndFrameDropsOneFrameState_ResetInputAxesDropsAll)
    {
        input->SetKeyState('a', true);
        input->SetKeyState('b', true);
        input->SetKeyState('b', false);
        input->SetMouseDelta(3.0f, 4.0f);
        input->AddMouseScroll(1.0f, 2.0f);
        input->SetMousePosition(Vector2f(10.0f, 20.0f));
        input->SetJoystickPosition(1, 2, 0.5f);
        input->GetInputString() = "typed";
        input->SetCompositionString("comp");
        input->GetAxes()[0].SetValue(0.5f);

        input->InputEndFrame();
        CHECK(input->GetKey('a'));
        CHECK(!input->GetKeyDown('a'));
        CHECK(!input->GetKeyUp('b'));
        CHECK_EQUAL(0.0f, input->GetMouseDelta().x);
        CHECK_EQUAL(0.0f, input->GetMouseDelta().y);
        CHECK_EQUAL(0.0f, input->GetMouseDelta().scrollX);
        CHECK_EQUAL(0.0f, input->GetMouseDelta().scrollY);
        CHECK(input->GetInputString().empty());
        CHECK_EQUAL(10.0f, input->GetMousePosition().x);
        CHECK_EQUAL(0.5f, input->GetJoystickPosition(1, 2));
        CHECK_EQUAL("comp", input->GetCompositionString());
        CHECK_EQUAL(0.5f, input->GetAxis("Horizontal"));

        input->SetKeyState('c', true);
        input->AddMouseScroll(1.0f, 2.0f);
        input->CheckConsistency();
        CHECK(!input->GetAnyKey());
        CHECK_EQUAL(0.0f, input->GetJoystickPosition(1, 2));
        CHECK_EQUAL(0.0f, input->GetMouseDelta().scrollY);
        CHECK_EQUAL(0.0f, input->GetAxis("Horizontal"));
    }

    TEST_FIXTURE(InputTestFixture, Reset_RestoresTheEighteenDefaultAxesAndEmptiesTheComposition)
    {
        const struct
        {
            const char* name;
            const char* keys[4];
            int type;
            int axis;
            float gravity, dead, sensitivity;
            bool snap, invert;
        } kDefaults[] = {
            {"Horizontal", {"right", "left", "d", "a"}, 0, 0, 3, 0.001f, 3, true, false},
            {"Vertical", {"up", "down", "w", "s"}, 0, 0, 3, 0.001f, 3, true, false},
            {"Fire1", {"left ctrl", "", "mouse 0", ""}, 0, 0, 1000, 0.001f, 1000, false, false},
            {"Fire2", {"left alt", "", "mouse 1", ""}, 0, 0, 1000, 0.001f, 1000, false, false},
            {"Fire3", {"left shift", "", "mouse 2", ""}, 0, 0, 1000, 0.001f, 1000, false, false},
            {"Jump", {"space", "", "", ""}, 0, 0, 1000, 0.001f, 1000, false, false},
            {"Mouse X", {"", "", "", ""}, 1, 0, 0, 0, 0.1f, false, false},
            {"Mouse Y", {"", "", "", ""}, 1, 1, 0, 0, 0.1f, false, false},
            {"Mouse ScrollWheel", {"", "", "", ""}, 1, 2, 0, 0, 0.1f, false, false},
            {"Horizontal", {"", "", "", ""}, 2, 0, 0, 0.19f, 1, false, false},
            {"Vertical", {"", "", "", ""}, 2, 1, 0, 0.19f, 1, false, true},
            {"Fire1", {"joystick button 0", "", "", ""}, 0, 0, 1000, 0.001f, 1000, false, false},
            {"Fire2", {"joystick button 1", "", "", ""}, 0, 0, 1000, 0.001f, 1000, false, false},
            {"Fire3", {"joystick button 2", "", "", ""}, 0, 0, 1000, 0.001f, 1000, false, false},
            {"Jump", {"joystick button 3", "", "", ""}, 0, 0, 1000, 0.001f, 1000, false, false},
            {"Submit", {"return", "", "joystick button 0", ""}, 0, 0, 1000, 0.001f, 1000, false, false},
            {"Submit", {"enter", "", "space", ""}, 0, 0, 1000, 0.001f, 1000, false, false},
            {"Cancel", {"escape", "", "joystick button 1", ""}, 0, 0, 1000, 0.001f, 1000, false, false},
        };

        input->GetAxes().assign(3, InputAxis(NorvoStr("Custom")));
        input->SetCompositionString("half-typed");
        input->Reset();
        CHECK(input->GetCompositionString().empty());

        const InputManager::Axes& axes = input->GetAxes();
        CHECK_EQUAL(18u, axes.size());
        for (size_t i = 0; i < axes.size() && i < 18; ++i)
        {
            const InputAxis& axis = axes[i];
            const auto& expected = kDefaults[i];
            CHECK_EQUAL(expected.name, axis.GetName());
            CHECK_EQUAL(StringToKey(expected.keys[0]), axis.GetPositiveButton());
            CHECK_EQUAL(StringToKey(expected.keys[1]), axis.GetNegativeButton());
            CHECK_EQUAL(StringToKey(expected.keys[2]), axis.GetAltPositiveButton());
            CHECK_EQUAL(StringToKey(expected.keys[3]), axis.GetAltNegativeButton());
            CHECK_EQUAL(expected.type, axis.GetType());
            CHECK_EQUAL(expected.axis, axis.GetAxis());
            CHECK_EQUAL(0, axis.GetJoystickNumber());
            CHECK_EQUAL(expected.gravity, axis.GetGravity());
            CHECK_EQUAL(expected.dead, axis.GetDeadZone());
            CHECK_EQUAL(expected.sensitivity, axis.GetSensitivity());
            CHECK_EQUAL(expected.snap, axis.GetSnap());
            CHECK_EQUAL(expected.invert, axis.GetInvert());
            CHECK(axis.GetDescriptiveName().empty());
            CHECK(axis.GetDescriptiveNegativeName().empty());
        }
        // A default key name that is missing from the table would read as no key.
        CHECK(axes[0].GetAltNegativeButton() != 0);
    }

    TEST_FIXTURE(InputTestFixture, IMEComposition_AutomaticFollowsTheTextField)
    {
        const struct
        {
            int mode;
            bool textField;
            bool enabled;
        } kCases[] = {{0, false, false}, {0, true, true}, {1, false, true}, {2, true, false}, {7, true, false}};
        for (const auto& test : kCases)
        {
            input->SetIMECompositionMode(test.mode);
            input->SetTextFieldInput(test.textField);
            CHECK_EQUAL(test.enabled, input->GetEnableIMEComposition());
        }
    }

    TEST_FIXTURE(InputTestFixture, QuitFlag_SetByAQuitRequestAndClearedByARefusal)
    {
        CHECK(!input->ShouldQuit());
        input->QuitApplication();
        CHECK(input->ShouldQuit());
        // The frame's resets leave the request alone.
        input->InputEndFrame();
        input->ResetInputAxes();
        CHECK(input->ShouldQuit());
        input->CancelQuitApplication();
        CHECK(!input->ShouldQuit());
    }

    TEST_FIXTURE(InputTestFixture, ManagerSlot_GetInputManagerReachesTheContextsManager)
    {
        CHECK_EQUAL(input, GetInputManagerPtr());
        CHECK_EQUAL(input, &GetInputManager());
        CHECK_EQUAL(13, input->GetClassID());
        CHECK_EQUAL("InputManager", std::string(input->GetName()));
    }
}
