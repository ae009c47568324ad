#include "PlatformDependent/OSX/StartupProbe/ScriptRowsFixture.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>

// The input rows a game's controls read, through the player's frames: the
// batch player has no window, so the keys, buttons, wheel and typed text
// arrive before a frame as the window's delegate hands them to the input
// manager.
namespace PlayerScriptRowsInputTestsDetail
{
    struct InputRowsFixture : startupprobe::ScriptRowsFixture
    {
        InputRowsFixture() : ScriptRowsFixture("Inputs") {}
        ~InputRowsFixture() { GetInputManager().ResetInputAxes(); }

        // A key by its name, as the delegate sets a key event's code.
        static void Key(const char* name, bool down) { GetInputManager().SetKeyState(StringToKey(name), down); }
    };
}

SUITE(PlayerScriptRowsInputTests)
{
    using namespace PlayerScriptRowsInputTestsDetail;

    // Each frame's scripts see what came before it: a press in its frame
    // only, the hold while held, the release in its frame only; the fire
    // button by its key and by the mouse, the arrow by code, by name and by
    // its axis.
    TEST_FIXTURE(InputRowsFixture, KeysButtonsAndAxes_ReadTheFrameTheyCameIn)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Call("BuildWatcher"));
        Key("left ctrl", true);
        Key("right", true);
        RunFrames(1);
        RunFrames(1);
        Key("left ctrl", false);
        Key("right", false);
        RunFrames(1);
        Key("mouse 0", true);
        GetInputManager().AddMouseScroll(0.0f, 2.0f);
        GetInputManager().GetInputString() = "ab";
        RunFrames(1);
        Key("mouse 0", false);
        Key("left", true);
        RunFrames(1);
        // A key pressed and let go between two frames reads as pressed,
        // held and released in the next; with the other arrow held the
        // axis reads both.
        Key("right", true);
        Key("right", false);
        RunFrames(1);
        CHECK_EQUAL("f1:fire110 right110110110 raw1.000 mouse000 any11 wheel(0.000,0.000) text\"\" | "
                    "f2:fire010 right010010010 raw1.000 mouse000 any01 wheel(0.000,0.000) text\"\" | "
                    "f3:fire001 right001001001 raw0.000 mouse000 any00 wheel(0.000,0.000) text\"\" | "
                    "f4:fire110 right000000000 raw0.000 mouse110 any11 wheel(0.000,2.000) text\"ab\" | "
                    "f5:fire001 right000000000 raw-1.000 mouse001 any11 wheel(0.000,0.000) text\"\" | "
                    "f6:fire000 right111111111 raw0.000 mouse000 any11 wheel(0.000,0.000) text\"\"",
                    Call("Watched"));
    }

    // A script's reset lets go of every key at once: a key held across it
    // reads as up until it is pressed again.
    TEST_FIXTURE(InputRowsFixture, ResetInputAxes_LetsGoOfTheKeysHeld)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Call("BuildWatcher"));
        Key("left ctrl", true);
        RunFrames(1);
        Call("ResetInTheNextFrame");
        RunFrames(2);
        CHECK_EQUAL("f1:fire110 right000000000 raw0.000 mouse000 any11 wheel(0.000,0.000) text\"\" | reset | "
                    "f2:fire000 right000000000 raw0.000 mouse000 any00 wheel(0.000,0.000) text\"\" | "
                    "f3:fire000 right000000000 raw0.000 mouse000 any00 wheel(0.000,0.000) text\"\"",
                    Call("Watched"));
    }

    TEST_FIXTURE(InputRowsFixture, KeysOutsideTheirRange_AreRefusedByName)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("18 rows", Call("KeysOutsideTheirRange"));
    }

    // No joystick, gyroscope, compass, location service, accelerometer or
    // touch screen: each answers its neutral value.
    TEST_FIXTURE(InputRowsFixture, DevicesThisPlayerLacks_AnswerNeutralValues)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("31 rows", Call("DevicesThisPlayerLacks"));
    }

    TEST_FIXTURE(InputRowsFixture, TextInputSettings_AreStored)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("6 rows", Call("TextInput"));
    }
}
