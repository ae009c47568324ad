/*
 * Feeds hand-made events to the native button, toggle and label and checks what they report and
 * what they leave in the GUI state. The button and toggle tests go through Step, which puts one
 * event into the state, opens the clip root, calls the control and returns whether it clicked. The
 * state outlives a step, so a press in one step can become a click in a later one, and a case has
 * to reset what the case before it left. The label test sets up its own clip instead, because the
 * clip is what it is about.
 */
#include "Runtime/IMGUI/GUIControls.h"

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/testing/GUIStateFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>
#include <string>

// A check inside a loop over cases, naming the case when it fails.
#define CHECK_EQUAL_IN_CASE(expected, actual, caseName)                                                                \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!((expected) == (actual)))                                                                                 \
            UnitTest::CurrentTest::Results()->OnTestFailure(UnitTest::TestDetails(*UnitTest::CurrentTest::Details(), __LINE__), \
                                                            (std::string(#actual " in ") + (caseName)).c_str());       \
    } while (0)

namespace
{
    // Not zero, because a hot control of 0 stands for none in these checks.
    const int kControl = 5;
    // Covers 10 to 30 on both axes. The edge cases below rely on these numbers: 10 still hits and
    // 30 already misses.
    const Rectf kRect(10, 10, 20, 20);

    // One event and what the control should make of it. The last two fields are read by the table
    // loop, not by Step.
    struct ControlStep
    {
        int type;
        Vector2f mouse;
        std::uint16_t character;
        bool expectClick;
        bool expectUsed;
    };

    // Calls the control with an explicit ID, so the tests can compare the hot and keyboard control
    // with a known number.
    struct ControlsFixture : GUIStateFixture
    {
        // Runs one event through the control; true when it clicked.
        bool Step(const ControlStep& step, bool toggle, bool& value)
        {
            // The event has to be in the state before the character is written, as the character
            // goes straight into the state's current event.
            SetEvent(step.type, 0, step.mouse);
            InputEvent& event = State().GetCurrentEvent();
            event.character = step.character;
            // The clip's root, as in an OnGUI call.
            State().m_CanvasGUIState.BeginOnGUI(event);
            bool clicked = false;
            if (toggle)
            {
                // A toggle returns its value and not a click, so a click is seen as a change: true
                // in and false out counts as clicked.
                const bool before = value;
                value = IMGUI::GUIToggle(State(), kRect, value, content, style, kControl);
                clicked = value != before;
            }
            else
                clicked = IMGUI::GUIButton(State(), kRect, content, style, kControl);
            // Closes the clip root opened above. The event stays in the state, where the caller
            // reads whether it was used.
            State().m_CanvasGUIState.EndOnGUI(event);
            return clicked;
        }

        GUIContent content;
        GUIStyle style;
    };

    // Inside lies within 10 to 30 on both axes; outside misses the rectangle on both.
    const Vector2f kInside(15, 15);
    const Vector2f kOutside(100, 100);
}

SUITE(GUIControlsTests)
{
    // Button and toggle share one table, so both must treat press, release, edges and the space
    // key alike.
    TEST_FIXTURE(ControlsFixture, ButtonAndToggle_ClickOnlyWhenPressedAndReleasedInside)
    {
        struct Case
        {
            const char* name;
            // The control that has keyboard focus when the case starts; 0 and 7 both mean that it
            // is not the tested one.
            int keyboardControl;
            ControlStep steps[3];
            // Cases with fewer than three steps leave the rest zeroed, so the loop must stop at
            // this count.
            int stepCount;
            // The hot control after the last step: kControl when the case ends with the button
            // still held, otherwise 0.
            int hotAfter;
        };
        // In the first case the mouse is dragged out and back in while held. The drag is used
        // although it is outside, and the release still clicks, since the place of the release
        // decides.
        const Case cases[] = {
            {"inside, released inside: clicks", 0,
             {{InputEvent::kMouseDown, kInside, 0, false, true},
              {InputEvent::kMouseDrag, kOutside, 0, false, true},
              {InputEvent::kMouseUp, kInside, 0, true, true}}, 3, 0},
            {"inside, released outside: no click, both used", 0,
             {{InputEvent::kMouseDown, kInside, 0, false, true}, {InputEvent::kMouseUp, kOutside, 0, false, true}}, 2, 0},
            {"outside, released inside: nothing used", 0,
             {{InputEvent::kMouseDown, kOutside, 0, false, false}, {InputEvent::kMouseUp, kInside, 0, false, false}}, 2, 0},
            {"right edge is outside", 0, {{InputEvent::kMouseDown, Vector2f(30, 15), 0, false, false}}, 1, 0},
            {"bottom edge is outside", 0, {{InputEvent::kMouseDown, Vector2f(15, 30), 0, false, false}}, 1, 0},
            {"left and top edges are inside", 0, {{InputEvent::kMouseDown, Vector2f(10, 10), 0, false, true}}, 1, kControl},
            {"space with keyboard focus clicks", kControl, {{InputEvent::kKeyDown, kOutside, 32, true, true}}, 1, 0},
            {"space without focus does nothing", 7, {{InputEvent::kKeyDown, kInside, 32, false, false}}, 1, 0},
            {"another key with focus does nothing", kControl, {{InputEvent::kKeyDown, kInside, 'a', false, false}}, 1, 0},
        };
        for (int toggle = 0; toggle < 2; ++toggle)
        {
            for (const Case& test : cases)
            {
                const std::string name = std::string(toggle ? "toggle: " : "button: ") + test.name;
                // The state is shared by all cases. The edge case that only presses at (10, 10)
                // ends with control 5 hot, and without this reset the next case would start with
                // it.
                State().GetEternal().m_HotControl = 0;
                State().m_MultiFrameGUIState.m_KeyboardControl = test.keyboardControl;
                State().m_OnGUIState.m_Changed = 0;
                // Starts true, so one click must leave false.
                bool value = true;
                bool clicked = false;
                for (int i = 0; i < test.stepCount; ++i)
                {
                    const ControlStep& step = test.steps[i];
                    const bool click = Step(step, toggle != 0, value);
                    // The changed flag is reset once per case and not per step, so it is compared
                    // with a click in any step.
                    clicked = clicked || click;
                    CHECK_EQUAL_IN_CASE(step.expectClick, click, name);
                    CHECK_EQUAL_IN_CASE(step.expectUsed, State().GetCurrentEvent().type == InputEvent::kUsed, name);
                }
                CHECK_EQUAL_IN_CASE(test.hotAfter, State().GetEternal().m_HotControl, name);
                CHECK_EQUAL_IN_CASE(clicked ? 1 : 0, State().m_OnGUIState.m_Changed, name);
                // Holds because no case clicks twice: without a click the value stays true, with
                // one it is false.
                if (toggle)
                    CHECK_EQUAL_IN_CASE(!clicked, value, name);
            }
        }
    }

    // A hot control left behind would keep claiming the mouse, so the release must clear it even
    // when it does not click.
    TEST_FIXTURE(ControlsFixture, ReleaseOutside_LeavesNoHotControl)
    {
        bool value = false;
        Step({InputEvent::kMouseDown, kInside, 0, false, true}, false, value);
        CHECK_EQUAL(kControl, State().GetEternal().m_HotControl);
        Step({InputEvent::kMouseUp, kOutside, 0, false, true}, false, value);
        CHECK_EQUAL(0, State().GetEternal().m_HotControl);
    }

    // The tooltip needs the mouse in both the label and the clip; the cases break one condition at
    // a time.
    TEST_FIXTURE(ControlsFixture, Label_ReportsItsTooltipOnlyInsideTheVisibleClip)
    {
        content.m_Tooltip = UTF16String("tip");
        struct Case
        {
            const char* name;
            Vector2f mouse;
            bool reported;
        };
        // The label covers 40 to 70 and the clip 0 to 50, which leaves 40 to 50 visible. So 45 is
        // in both, 55 is in the label alone and 5 is in the clip alone.
        const Case cases[] = {
            {"inside the label and the clip", Vector2f(45, 45), true},
            {"inside the label, outside the clip", Vector2f(55, 55), false},
            {"outside the label", Vector2f(5, 5), false},
        };
        for (const Case& test : cases)
        {
            SetEvent(InputEvent::kRepaint, 0, test.mouse);
            InputEvent& event = State().GetCurrentEvent();
            GUIClipState& clip = State().m_CanvasGUIState;
            clip.BeginOnGUI(event);
            clip.Push(event, Rectf(0, 0, 50, 50), Vector2f(0, 0), Vector2f(0, 0), false);
            // Replaces the tooltip of the case before, which would otherwise still pass the length
            // check below.
            State().m_OnGUIState.SetMouseTooltip(UTF16String());
            // No font anywhere: drawing says so, the tooltip does not care.
            ExpectLogMessageTriggeredByTest(LogType_Log, "Couldn't load default font or font material!");
            IMGUI::GUILabel(State(), Rectf(40, 40, 30, 30), content, style);
            const UTF16String* tooltip = State().m_OnGUIState.m_MouseTooltip;
            // No tooltip and one of another length both count as not reported; 3 is the length of
            // "tip".
            CHECK_EQUAL_IN_CASE(test.reported, tooltip != nullptr && tooltip->length == 3, test.name);
            // Undone in reverse order, so that the next case starts without this clip.
            clip.Pop(event);
            clip.EndOnGUI(event);
        }
    }
}
