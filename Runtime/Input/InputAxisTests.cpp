#include <UnitTest++/UnitTest++.h>
#include "Runtime/Input/InputAxis.h"
#include "Runtime/Input/InputTestFixture.h"

namespace
{
    struct AxisFixture : InputTestFixture
    {
        AxisFixture() { input->GetAxes().clear(); }

        InputAxis JoystickAxis(float sensitivity, bool invert)
        {
            InputAxis axis{NorvoStr("Stick")};
            axis.MakeJoystick(4);
            axis.SetJoystickNumber(2);
            axis.SetSensitivity(sensitivity);
            axis.SetInvert(invert);
            return axis;
        }

        InputAxis AnalogAxis(bool snap)
        {
            InputAxis axis{NorvoStr("Horizontal")};
            axis.MakeAnalogKey('d', 'a', 0, 0);
            axis.SetSnap(snap);
            return axis;
        }
    };
}

SUITE(InputAxisTests)
{
    TEST_FIXTURE(AxisFixture, JoystickAxis_RemovesTheDeadZoneAndRescales)
    {
        const struct
        {
            float sensitivity;
            bool invert;
            float position;
            float value;
            float raw;
        } kCases[] = {
            {1, false, 0.1f, 0.0f, 0.1f},
            {1, false, 0.19f, 0.0f, 0.19f},
            {1, false, -0.19f, 0.0f, -0.19f},
            {1, false, 0.595f, 0.5f, 0.595f},
            {1, false, -0.595f, -0.5f, -0.595f},
            {1, false, -1.0f, -1.0f, -1.0f},
            {1, false, 1.5f, 1.0f, 1.5f},
            {2, false, 0.6f, 1.0f, 0.6f},
            {1, true, 0.5f, -0.382716f, -0.5f},
        };
        for (const auto& test : kCases)
        {
            InputAxis axis = JoystickAxis(test.sensitivity, test.invert);
            input->SetJoystickPosition(2, 4, test.position);
            // Updating twice shows the stored negation is undone each frame.
            axis.Update();
            axis.Update();
            CHECK_CLOSE(test.value, axis.GetValue(), 1e-5f);
            CHECK_CLOSE(test.raw, axis.GetRawValueField(), 1e-6f);
            CHECK_CLOSE(test.value, axis.GetValueRaw(), 1e-5f);
        }
    }

    TEST_FIXTURE(AxisFixture, JoystickAxis_ANumberOutsideTheRowsReadsZero)
    {
        InputAxis axis = JoystickAxis(1, false);
        input->SetJoystickPosition(0, 4, 1.0f);
        const int kJoysticks[] = {-1, 12};
        for (int joystick : kJoysticks)
        {
            axis.SetJoystickNumber(joystick);
            axis.Update();
            CHECK_EQUAL(0.0f, axis.GetValue());
        }
    }

    TEST_FIXTURE(AxisFixture, MouseAxis_ReadsItsChannelTimesSensitivity)
    {
        input->SetMouseDelta(2.0f, 3.0f);
        input->AddMouseScroll(5.0f, 7.0f);
        const float kExpected[][2] = {{0, 2.0f}, {1, 3.0f}, {2, 7.0f}, {3, 5.0f}, {7, 7.0f}, {-1, 7.0f}};
        for (const auto& test : kExpected)
        {
            InputAxis axis{NorvoStr("Mouse")};
            axis.MakeMouse(int(test[0]));
            axis.SetSensitivity(0.5f);
            axis.Update();
            CHECK_EQUAL(test[1], axis.GetRawValueField());
            CHECK_EQUAL(test[1] * 0.5f, axis.GetValue());
            CHECK_EQUAL(test[1] * 0.5f, axis.GetValueRaw());
        }
    }

    TEST_FIXTURE(AxisFixture, AnalogKey_SnapStartsAReversalFromZero_WithoutSnapGravityHelps)
    {
        SetDeltaTime(0.05f);
        input->SetKeyState('d', true);

        InputAxis snapped = AnalogAxis(true);
        snapped.SetValue(-0.5f);
        snapped.Update();
        CHECK_EQUAL(0.0f, snapped.GetValue());
        CHECK_EQUAL(1.0f, snapped.GetValueRaw());
        snapped.Update();
        CHECK_CLOSE(3 * 0.05f, snapped.GetValue(), 1e-6f);

        InputAxis free = AnalogAxis(false);
        free.SetValue(-0.5f);
        free.Update();
        CHECK_CLOSE(-0.5f + 6 * 0.05f, free.GetValue(), 1e-6f);

        // Held long enough it stops at 1; let go, gravity brings it to 0 and no further.
        for (int i = 0; i < 20; ++i)
            free.Update();
        CHECK_EQUAL(1.0f, free.GetValue());
        input->SetKeyState('d', false);
        input->InputEndFrame();
        for (int i = 0; i < 20; ++i)
            free.Update();
        CHECK_EQUAL(0.0f, free.GetValue());
        CHECK_EQUAL(0.0f, free.GetValueRaw());
    }

    TEST_FIXTURE(AxisFixture, KeyAxis_BothDirectionsFreeze_ButtonReachesFullValueInOneFrame)
    {
        SetDeltaTime(0.02f);
        InputAxis axis = AnalogAxis(true);
        axis.SetValue(0.4f);
        input->SetKeyState('d', true);
        input->SetKeyState('a', true);
        axis.Update();
        CHECK_EQUAL(0.4f, axis.GetValue());
        CHECK_EQUAL(0.0f, axis.GetValueRaw());

        InputAxis button{NorvoStr("Fire1")};
        button.MakeButton('x', 'y');
        // Pressed and released within the frame still drives it.
        input->SetKeyState('y', true);
        input->SetKeyState('y', false);
        button.Update();
        CHECK_EQUAL(1.0f, button.GetValue());
        input->InputEndFrame();
        button.Update();
        CHECK_EQUAL(0.0f, button.GetValue());
    }

    TEST_FIXTURE(AxisFixture, KeyAxis_ADeltaTimeOfZeroMovesNothing)
    {
        SetDeltaTime(0.0f);
        CHECK_EQUAL(0.0f, GetTimeManager().GetDeltaTime());
        const float kStart[] = {0.0f, 0.5f, -0.5f};
        for (float start : kStart)
        {
            InputAxis held = AnalogAxis(false);
            held.SetValue(start);
            input->SetKeyState('d', true);
            held.Update();
            CHECK_EQUAL(start, held.GetValue());
            input->ResetInputAxes();
            held.Update();
            CHECK_EQUAL(start, held.GetValue());
        }
    }

    TEST_FIXTURE(AxisFixture, InvertedKeyAxis_ReportsNegatedValues)
    {
        SetDeltaTime(0.1f);
        InputAxis axis = AnalogAxis(false);
        axis.SetInvert(true);
        input->SetKeyState('d', true);
        axis.Update();
        CHECK_CLOSE(-0.3f, axis.GetValue(), 1e-6f);
        CHECK_EQUAL(-1.0f, axis.GetValueRaw());
        axis.Update();
        CHECK_CLOSE(-0.6f, axis.GetValue(), 1e-6f);
    }

    TEST(DescriptiveName_FallsBackToTheAxisNameAndMarksDirections)
    {
        const struct
        {
            const char* descriptive;
            const char* negativeDescriptive;
            int negativeKey;
            const char* positiveName;
            const char* negativeName;
        } kCases[] = {
            {"", "", 'a', "Horizontal (+)", "Horizontal (-)"},
            {"", "", 0, "Horizontal", "Horizontal (-)"},
            {"Right", "", 'a', "Right (+)", "Right (-)"},
            {"Right", "", 0, "Right", "Right (-)"},
            {"Right", "Left", 'a', "Right", "Left"},
            {"", "Left", 'a', "Horizontal (+)", "Left"},
        };
        for (const auto& test : kCases)
        {
            InputAxis axis{NorvoStr("Horizontal")};
            axis.SetDescriptiveName(test.descriptive);
            axis.SetDescriptiveNegativeName(test.negativeDescriptive);
            axis.SetNegativeButton(test.negativeKey);
            CHECK_EQUAL(test.positiveName, axis.GetDescriptiveName(false));
            CHECK_EQUAL(test.negativeName, axis.GetDescriptiveName(true));
        }
    }

    TEST(NameHash_FollowsTheNameThroughCopiesAndRenames)
    {
        InputAxis axis{NorvoStr("Fire1")};
        InputAxis copy = axis;
        copy.SetName(NorvoStr("Fire2"));
        const char* kName = "Fire2";
        CHECK(copy.HasName(copy.GetNameHash(), kName, 5));
        CHECK(!axis.HasName(copy.GetNameHash(), kName, 5));
        CHECK(axis.GetNameHash() != copy.GetNameHash());
    }
}
