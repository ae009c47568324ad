/*
 * Sets key and axis state straight on a native InputManager, runs a named InputProbe scenario, and
 * compares the text that comes back with the expected text. The fixture puts its own manager into
 * the context slot for the length of one test and then restores the earlier one, so state set here
 * stays out of other tests. Script errors arrive as text too, which is why refused codes and
 * indices are checked with the same string comparison as values.
 */
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

using namespace runtimebindingstest;

namespace
{
    // An input manager of our own in its slot.
    struct InputBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        // The old manager is read in the initializer list, before the body overwrites the slot;
        // later it would be lost.
        InputBindingsFixture() : saved(GetManagerPtrFromContext(ManagerContext::kInputManager))
        {
            input = NewTestObject<InputManager>(true);
            SetManagerPtrInContext(ManagerContext::kInputManager, input);
            // Starts with no axes, so a test reads only those it adds itself.
            input->GetAxes().clear();
        }
        ~InputBindingsFixture() override { SetManagerPtrInContext(ManagerContext::kInputManager, saved); }

        std::string In(const char* scenario) { return ProbeOf("InputProbe", scenario); }
        template<class Adder>
        std::string In(const char* scenario, Adder adder)
        {
            return ProbeOf("InputProbe", scenario, adder);
        }

        Object* saved;
        InputManager* input;
    };

    const char* const kInvalidKey = "System.ArgumentException: Invalid KeyCode enum.";
    const char* const kInvalidButton = "System.ArgumentException: Invalid mouse button index.";
    const char* const kOutOfBounds = "System.ArgumentException: Index out of bounds.";
}

SUITE(InputBindingsTests)
{
    TEST_FIXTURE(InputBindingsFixture, Keys_CodeRangeAndNames)
    {
        input->SetKeyState(569, true);
        struct Case
        {
            int code;
            const char* held;
        };
        // The three words are held, down and up. 569 is the last code accepted and 570 the first
        // refused.
        const Case cases[] = {{0, "False False False"}, {569, "True True False"}, {570, kInvalidKey}, {-1, kInvalidKey}};
        for (const Case& test : cases)
            CHECK_EQUAL(test.held, In("Key", Int(test.code)));
        CHECK_EQUAL("System.ArgumentException: Input Key named: nokey is unknown", In("KeyNamed", Str("nokey")));
        input->SetKeyState(StringToKey("a"), true);
        CHECK_EQUAL("True", In("KeyNamed", Str("a")));
    }

    TEST_FIXTURE(InputBindingsFixture, Keys_PressedAndReleasedInOneFrame_ReadAsHeldDownAndUpThenNothing)
    {
        const int space = StringToKey("space");
        input->SetKeyState(space, true);
        // Both changes fall before InputEndFrame, so the key still reads as held although it is
        // already released.
        input->SetKeyState(space, false);
        CHECK_EQUAL("True True True", In("Key", Int(space)));
        input->InputEndFrame();
        CHECK_EQUAL("False False False", In("Key", Int(space)));
    }

    TEST_FIXTURE(InputBindingsFixture, MouseButtons_AreKeyCodesFrom323)
    {
        input->SetKeyState(323, true);
        CHECK_EQUAL("True True False", In("Mouse", Int(0)));
        // Button 6 is key code 329. Button 7 would be 330, a valid key code, yet it is refused as
        // a button.
        CHECK_EQUAL("False False False", In("Mouse", Int(6)));
        CHECK_EQUAL(kInvalidButton, In("Mouse", Int(7)));
        CHECK_EQUAL(kInvalidButton, In("Mouse", Int(-1)));
    }

    TEST_FIXTURE(InputBindingsFixture, Axes_LargestMagnitudeOfTheName_UnknownIsZeroWithoutAWord)
    {
        InputManager::Axes& axes = input->GetAxes();
        for (float value : {-0.8f, 0.5f})
        {
            axes.push_back(InputAxis(NorvoStr("Steer")));
            // Two axes share one name: 0.8 beats 0.5 in magnitude, and the winner keeps its sign,
            // giving -8 in tenths.
            axes.back().SetValue(value);
        }
        CHECK_EQUAL("-8 False", In("Axis", Str("Steer")));
        CHECK_EQUAL("0 False", In("Axis", Str("Nothing")));
    }

    TEST_FIXTURE(InputBindingsFixture, Sensors_TouchesAndLocation_GiveTheirFixedAnswers)
    {
        CHECK_EQUAL(kOutOfBounds, In("Touch"));
        CHECK_EQUAL(kOutOfBounds, In("Acceleration"));
        CHECK_EQUAL("0 0 0 10 0 False", In("Gyro"));
        CHECK_EQUAL("7 30 40", In("Ime", Int(7)));

        // The console line comes on every read.
        logtest::LogCapture capture;
        const std::string line = "Location service updates are not enabled. Check LocationService.status before querying last location.\n";
        CHECK_EQUAL("0 0 0 0", In("Location"));
        CHECK_EQUAL("0 0 0 0", In("Location"));
        // Two reads must give the line twice; a warning printed only once would fail here.
        CHECK_EQUAL(line + line, capture.Text());
    }
}
