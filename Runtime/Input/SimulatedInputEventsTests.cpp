#include "Runtime/Input/SimulatedInputEvents.h"

#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputTestFixture.h"
#include "Runtime/Misc/InputEvent.h"

#include <UnitTest++/UnitTest++.h>
#include <limits>
#include <string>

namespace
{
    const int kMouse0 = 323;
    const int kMouse1 = 324;
    const int kMouse2 = 325;

    struct SimulatedInputFixture : InputTestFixture
    {
        SimulatedInputFixture()
        {
            screen.width = 800;
            screen.height = 600;
            ResetSimulatedInputStateForTests();
            GetGUIEventManager().ClearEvents();
        }
        ~SimulatedInputFixture() override
        {
            GetGUIEventManager().ClearEvents();
            ResetSimulatedInputStateForTests();
        }

        // One frame of the bridge: mouse and keys written, events sent.
        void Frame(Vector2f position, Vector2f delta)
        {
            input->SetMousePosition(position);
            input->SetMouseDelta(delta.x, delta.y);
            SendGUIEvents(0);
            input->InputEndFrame();
        }

        // The queued events as "type/button@x,y", oldest first, then drained.
        std::string Drain()
        {
            std::string seen;
            InputEvent event;
            while (GetGUIEventManager().PopEvent(event))
            {
                const bool far = event.mousePosition.x == std::numeric_limits<float>::max() &&
                                 event.mousePosition.y == std::numeric_limits<float>::max();
                seen += (seen.empty() ? "" : " ") + std::to_string(event.type) + "/" + std::to_string(event.button) + "@" +
                        (far ? std::string("far") : std::to_string(int(event.mousePosition.x)) + "," +
                                                         std::to_string(int(event.mousePosition.y)));
            }
            return seen;
        }

        RecordingScreenManager screen;
    };
}

SUITE(SimulatedInputEventsTests)
{
    TEST_FIXTURE(SimulatedInputFixture, ButtonZero_PressMoveDragRelease)
    {
        // Pressed and moved in one call: the move first, then the press.
        input->SetKeyState(kMouse0, true);
        Frame(Vector2f(10, 590), Vector2f(2, 0));
        CHECK_EQUAL("2/0@10,10 0/0@10,10", Drain());
        // Held while moving: one drag.
        Frame(Vector2f(20, 590), Vector2f(10, 0));
        CHECK_EQUAL("3/0@20,10", Drain());
        // Released: at the mouse, then far outside every control.
        input->SetKeyState(kMouse0, false);
        Frame(Vector2f(20, 590), Vector2f(0, 0));
        CHECK_EQUAL("1/0@20,10 1/0@far", Drain());
    }

    TEST_FIXTURE(SimulatedInputFixture, BothButtonsHeld_DragWithButtonOne)
    {
        input->SetKeyState(kMouse0, true);
        input->SetKeyState(kMouse1, true);
        Frame(Vector2f(0, 0), Vector2f(0, 0));
        CHECK_EQUAL("0/0@0,600 0/1@0,600", Drain());
        Frame(Vector2f(5, 0), Vector2f(5, 0));
        CHECK_EQUAL("3/1@5,600", Drain());
    }

    TEST_FIXTURE(SimulatedInputFixture, TinyMovement_QueuesNothing_AndButtonTwoNeverDoes)
    {
        struct Case
        {
            const char* name;
            Vector2f delta;
            int key;
            const char* expected;
        };
        const Case cases[] = {
            {"squared length below 1e-6", Vector2f(0.0005F, 0.0005F), 0, ""},
            {"above it", Vector2f(0.001F, 0.0005F), 0, "2/0@1,599"},
            {"button 2 held", Vector2f(0, 0), kMouse2, ""},
        };
        for (const Case& test : cases)
        {
            if (test.key != 0)
                input->SetKeyState(test.key, true);
            Frame(Vector2f(1, 1), test.delta);
            CHECK_EQUAL(test.expected, Drain());
            if (test.key != 0)
                input->SetKeyState(test.key, false);
        }
    }

    TEST_FIXTURE(SimulatedInputFixture, PressAndReleaseInOneFrame_CountsAsHeldThatFrame)
    {
        input->SetKeyState(kMouse0, true);
        input->SetKeyState(kMouse0, false);
        Frame(Vector2f(3, 597), Vector2f(0, 0));
        CHECK_EQUAL("0/0@3,3", Drain());
        Frame(Vector2f(3, 597), Vector2f(0, 0));
        CHECK_EQUAL("1/0@3,3 1/0@far", Drain());
    }

    TEST_FIXTURE(SimulatedInputFixture, CapturedEvent_CarriesDeltaPressureAndOneClick)
    {
        input->SetMousePosition(Vector2f(7, 100));
        input->SetMouseDelta(4, -3);
        InputEvent event;
        CaptureEventMousePosition(2, event);
        CHECK_EQUAL(2, event.displayIndex);
        CHECK_EQUAL(500.0F, event.mousePosition.y);
        CHECK_EQUAL(-3.0F, event.delta.y);
        CHECK_EQUAL(1.0F, event.pressure);
        CHECK_EQUAL(1, event.clickCount);
    }

    TEST_FIXTURE(SimulatedInputFixture, RestoreMouseState_SetsPositionAndTheThreeMouseKeys)
    {
        const bool buttons[3] = {true, false, true};
        RestoreMouseState(Vector2f(9, 8), buttons);
        CHECK_EQUAL(9.0F, input->GetMousePosition().x);
        CHECK(input->GetKey(kMouse0));
        CHECK(!input->GetKey(kMouse1));
        CHECK(input->GetKey(kMouse2));
        // No touches on this platform: simulating from touches changes nothing.
        input->SetSimulateMouseWithTouches(true);
        SimulateMouseInput(0);
        CHECK(input->GetKey(kMouse0));
        CHECK_EQUAL(9.0F, input->GetMousePosition().x);
        CHECK_EQUAL(0, GetActiveTouchCount());
    }
}
