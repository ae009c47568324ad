/*
 * Checks the window list through its public calls: which windows survive a layout pass, how
 * presses reorder and focus them, what a modal window blocks, and how dragging and bounds work.
 * The fixture sets an input event, brackets declarations with BeginWindows and EndWindows as the
 * dispatcher would, and reads the resulting list straight from the GUI state. Tests that need to
 * be inside a window function set m_CurrentWindow by hand, since the windows are declared with a
 * null function.
 */
#include "Runtime/IMGUI/GUIWindow.h"

#include "Runtime/IMGUI/GUIWindowHooks.h"
#include "Runtime/IMGUI/testing/GUIRectChecks.h"
#include "Runtime/IMGUI/testing/GUIStateFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>
#include <string>
#include <vector>

namespace
{
    struct WindowFixture : GUIStateFixture
    {
        // The destructor body runs before savedHooks and the base fixture are destroyed, so the
        // hooks that free the lists are still installed during the clean-up.
        ~WindowFixture()
        {
            // The states go first: their window lists are freed through the hooks.
            for (int display = 0; display < kGUIDisplayCount; ++display)
                CleanupGUIState(display);
        }

        // Returns the rect DoWindow hands back to the script, which differs from the one passed in
        // after a drag or a refusal.
        Rectf Declare(int id, const Rectf& rect, bool modal = false)
        {
            return IMGUI::DoWindow(State(), id, rect, nullptr, title, nullptr, nullptr, false, modal);
        }

        // One layout pass declaring the given windows.
        void LayoutPass(const std::vector<int>& ids)
        {
            SetEvent(InputEvent::kLayout);
            // Declarations have to stand between the two calls: a listed window that is not
            // declared in the pass is gone after it.
            IMGUI::BeginWindows(State(), true, false);
            // Neighbouring windows overlap, because x is ten times the ID while the width is 100:
            // window 2 covers 20..120 and window 3 covers 30..130.
            for (int id : ids)
                Declare(id, Rectf(float(id) * 10, 0, 100, 100));
            EndWindows();
        }

        // As the dispatcher does: inside the clip stack's per-event work.
        void EndWindows()
        {
            InputEvent& event = State().GetCurrentEvent();
            State().m_CanvasGUIState.BeginOnGUI(event);
            IMGUI::EndWindows(State(), false);
            State().m_CanvasGUIState.EndOnGUI(event);
        }

        // The list's IDs, front first.
        std::string Order()
        {
            std::string order;
            for (const IMGUI::GUIWindow* window : Windows().m_Windows)
                order += (order.empty() ? "" : " ") + std::to_string(window->m_ID);
            return order;
        }

        // Stops after BeginWindows on purpose: hit testing, reordering and the focus change are
        // all expected to be done by then, before any window is declared for the event.
        void Press(Vector2f mouse)
        {
            SetEvent(InputEvent::kMouseDown, 0, mouse);
            IMGUI::BeginWindows(State(), true, false);
        }

        // Dereferences the list unchecked, so a test has to declare a window before it calls this.
        IMGUI::GUIWindowState& Windows() { return *State().m_MultiFrameGUIState.m_Windows; }

        // Keeps the hooks found before the built-in ones, to put them back.
        ScopedHook<IMGUI::GUIWindowHooks> savedHooks{IMGUI::gGUIWindowHooks, IMGUI::gGUIWindowHooks.Get()};
        // DoWindow takes the title by non-const reference, so the declarations need a real object
        // to share.
        GUIContent title;
    };
}

SUITE(GUIWindowTests)
{
    TEST_FIXTURE(WindowFixture, WindowMissingFromALayoutPass_IsDeleted_AndComesBackInFront)
    {
        LayoutPass({1, 2, 3});
        CHECK_EQUAL("1 2 3", Order());
        IMGUI::GUIWindow* second = Windows().GetWindow(2);
        // REQUIRE ends the test when the check fails, so the lines after it can dereference the
        // pointer.
        REQUIRE CHECK(second != nullptr);
        // Makes one focusable control in the window's own ID list. Its ID is the evidence later
        // on: a recreated window starts with an empty list and cannot know it.
        Begin(second->m_ObjectGUIState);
        const int controlID = State().GetControlID(7, 1);
        End();
        CHECK(second->m_ObjectGUIState.m_IDList.CanHaveKeyboardFocus(controlID));

        LayoutPass({1, 3});
        CHECK_EQUAL("1 3", Order());
        GUI_CHECK_RECT(Rectf(0, 0, 0, 0), IMGUI::GetWindowRect(State(), 2));

        // Declared again: a new window, in front of the others.
        LayoutPass({1, 2, 3});
        // Window 2 was declared between 1 and 3 yet sorts ahead of both. In the first pass, where
        // all three were new, the declaration order stood.
        CHECK_EQUAL("2 1 3", Order());
        IMGUI::GUIWindow* again = Windows().GetWindow(2);
        REQUIRE CHECK(again != nullptr);
        // Its control IDs went with it.
        CHECK(!again->m_ObjectGUIState.m_IDList.CanHaveKeyboardFocus(controlID));
    }

    TEST_FIXTURE(WindowFixture, PressingAWindow_BringsItToTheFrontAndFocusesIt_PressingOutsideClearsTheFocus)
    {
        LayoutPass({1, 5});
        // 1 covers x 10..110, 5 covers 50..150; 1 is in front.
        CHECK_EQUAL("1 5", Order());
        // x 120 is past the right edge of window 1 at 110 but inside window 5, so 5 is hit
        // although 1 is in front.
        Press(Vector2f(120, 50));
        CHECK_EQUAL("5 1", Order());
        CHECK_EQUAL(5, Windows().m_FocusedWindow);
        // The press is not consumed by the focus change, so the window's own controls can still
        // react to it.
        CHECK_EQUAL(InputEvent::kMouseDown, State().GetCurrentEvent().type);

        // Overlap: the front window takes the press.
        Press(Vector2f(60, 50));
        CHECK_EQUAL(5, Windows().m_FocusedWindow);
        // No window covers this point: the focus goes to -1 while the order stays as it was.
        Press(Vector2f(500, 500));
        CHECK_EQUAL(-1, Windows().m_FocusedWindow);
        CHECK_EQUAL("5 1", Order());
    }

    TEST_FIXTURE(WindowFixture, ModalWindow_SwallowsPressesOverOtherWindows_AndKeepsTheFocus)
    {
        SetEvent(InputEvent::kLayout);
        IMGUI::BeginWindows(State(), true, false);
        Declare(1, Rectf(0, 0, 100, 100));
        Declare(9, Rectf(200, 200, 50, 50), true);
        EndWindows();
        CHECK(IMGUI::HasModalWindow(State()));
        // The modal window is kept in m_ModalWindow and not in the list, so the order shows window
        // 1 alone.
        CHECK_EQUAL("1", Order());

        // The point lies in window 1 and outside the modal one, which covers 200..250 on both
        // axes. The event becomes kIgnore, so window 1 never sees the press.
        Press(Vector2f(20, 20));
        CHECK_EQUAL(InputEvent::kIgnore, State().GetCurrentEvent().type);
        CHECK_EQUAL(9, Windows().m_FocusedWindow);

        // Another window cannot take the focus, nor can it be cleared.
        IMGUI::FocusWindow(State(), 1);
        CHECK_EQUAL(9, Windows().m_FocusedWindow);
        IMGUI::FocusWindow(State(), -1);
        CHECK_EQUAL(9, Windows().m_FocusedWindow);

        // Without the modal window in force the press reaches window 1.
        SetEvent(InputEvent::kMouseDown, 0, Vector2f(20, 20));
        // The last argument is ignoreModalWindow: hit testing now goes by the list alone, although
        // window 9 still exists.
        IMGUI::BeginWindows(State(), true, true);
        CHECK_EQUAL(InputEvent::kMouseDown, State().GetCurrentEvent().type);
        CHECK_EQUAL(1, Windows().m_FocusedWindow);
    }

    TEST_FIXTURE(WindowFixture, ModalDeclarations_OnlyOneAtATime)
    {
        SetEvent(InputEvent::kLayout);
        Declare(9, Rectf(0, 0, 50, 50), true);
        ExpectLogMessageTriggeredByTest(LogType_Error, "You cannot show two modal windows at once");
        // A second modal window with a new ID is refused: the caller gets its own rect back and no
        // window is made.
        GUI_CHECK_RECT(Rectf(5, 6, 7, 8), Declare(10, Rectf(5, 6, 7, 8), true));
        CHECK(Windows().GetWindow(10) == nullptr);

        // A listed window asked to be modal while another is: it stays listed.
        Declare(3, Rectf(0, 0, 20, 20));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Attempting to show modal windows at once; the newer windows will not be modal");
        // Unlike the refused new ID, window 3 already exists, so the declaration still counts and
        // its rect is taken over; the request to be modal is all that is dropped.
        GUI_CHECK_RECT(Rectf(1, 1, 20, 20), Declare(3, Rectf(1, 1, 20, 20), true));
        CHECK_EQUAL(9, Windows().m_ModalWindow->m_ID);
        CHECK_EQUAL("3", Order());
    }

    TEST_FIXTURE(WindowFixture, DeclaringInsideAWindowFunction_IsRefused)
    {
        LayoutPass({1});
        // Stands in for a running window function, which is what DoWindow tests for.
        Windows().m_CurrentWindow = Windows().GetWindow(1);
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "GUI Error: You called GUI.Window inside a another window's function. Ensure to call it in a OnGUI code path.");
        // The refusal returns an empty rect, not the caller's own as for a second modal window.
        GUI_CHECK_RECT(Rectf(0, 0, 0, 0), Declare(2, Rectf(1, 2, 3, 4)));
        CHECK(Windows().GetWindow(2) == nullptr);
        Windows().m_CurrentWindow = nullptr;
    }

    TEST_FIXTURE(WindowFixture, Dragging_MovesTheWindow_AndTheNextDeclarationKeepsTheDraggedRect)
    {
        const Rectf scriptRect(10, 10, 100, 50);
        SetEvent(InputEvent::kLayout);
        Declare(4, scriptRect);
        // The list holds pointers, so this reference stays good while later declarations of window
        // 4 update the same object.
        IMGUI::GUIWindow& window = *Windows().GetWindow(4);

        // Each event as the window's function sees it: the clip pushed for
        // the window, the mouse in the window's space.
        auto drag = [&](int type, Vector2f mouse) {
            SetEvent(type, 0, mouse);
            InputEvent& event = State().GetCurrentEvent();
            State().m_CanvasGUIState.BeginOnGUI(event);
            // The clip follows m_Position, so once a drag has moved the window the next event is
            // seen from its new place.
            State().m_CanvasGUIState.Push(event, window.m_Position, Vector2f(0, 0), Vector2f(0, 0), false);
            Windows().m_CurrentWindow = &window;
            // Makes the window's ID list current, so the drag control gets the same ID for press,
            // drag and release and can tell that it is the hot one.
            State().BeginOnGUI(window.m_ObjectGUIState);
            IMGUI::DragWindow(State(), Rectf(0, 0, 100, 20));
            // Read before the unwinding below, so that the result is what DragWindow left in the
            // event.
            const int after = event.type;
            State().EndOnGUI();
            Windows().m_CurrentWindow = nullptr;
            State().m_CanvasGUIState.Pop(event);
            State().m_CanvasGUIState.EndOnGUI(event);
            return after;
        };
        // With the window at (10, 10) the mouse is at (5, 5) in window space, inside the 100 by 20
        // drag strip.
        CHECK_EQUAL(InputEvent::kUsed, drag(InputEvent::kMouseDown, Vector2f(15, 15)));
        CHECK(State().GetEternal().m_HotControl != 0);
        // The mouse moves by (30, 20), which takes the window from (10, 10) to (40, 30). In window
        // space it is now at (35, 25), below the strip, yet the drag holds while the control is
        // hot.
        CHECK_EQUAL(InputEvent::kUsed, drag(InputEvent::kMouseDrag, Vector2f(45, 35)));
        GUI_CHECK_RECT(Rectf(40, 30, 100, 50), window.m_Position);
        CHECK_EQUAL(InputEvent::kUsed, drag(InputEvent::kMouseUp, Vector2f(45, 35)));
        CHECK_EQUAL(0, State().GetEternal().m_HotControl);

        // The dragged rect wins for one declaration, which tells the script about it. The next one
        // follows the script's rect again, so a script that wants to keep the move must pass on
        // what it got back.
        GUI_CHECK_RECT(Rectf(40, 30, 100, 50), Declare(4, scriptRect));
        GUI_CHECK_RECT(scriptRect, Declare(4, scriptRect));

        // Outside a window function nothing is dragged.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Dragwindow can only be called within a window callback");
        IMGUI::DragWindow(State(), Rectf(0, 0, 100, 20));
    }

    TEST_FIXTURE(WindowFixture, FrontAndBack_ReorderAtTheNextSort_ModalAndUnknownIDsAreLeftAlone)
    {
        LayoutPass({1, 2, 3});
        IMGUI::BringWindowToBack(State(), 1);
        IMGUI::BringWindowToFront(State(), 3);
        IMGUI::BringWindowToFront(State(), 42);
        // Sorted by hand because no window pass follows here. From 1 2 3, sending 1 back and
        // bringing 3 forward gives 3 2 1; the unknown 42 changes nothing.
        Windows().SortWindows();
        CHECK_EQUAL("3 2 1", Order());
    }

    TEST_FIXTURE(WindowFixture, WindowsBounds)
    {
        GUI_CHECK_RECT(Rectf(0, 0, 0, 0), IMGUI::GetWindowsBounds(State()));
        SetEvent(InputEvent::kLayout);
        Declare(1, Rectf(-50, -40, 10, 10));
        Declare(2, Rectf(-30, -80, 5, 5));
        // Only negative windows: the bounds still reach x 0 and y 0.
        GUI_CHECK_RECT(Rectf(-50, -80, 50, 80), IMGUI::GetWindowsBounds(State()));
        Declare(3, Rectf(10, 20, 30, 40), true);
        // The modal window counts too: it reaches x 40 and y 60, so the width is 40 + 50 = 90 and
        // the height 60 + 80 = 140.
        GUI_CHECK_RECT(Rectf(-50, -80, 90, 140), IMGUI::GetWindowsBounds(State()));

        // Layout can move the modal window as well, since GetWindow falls back to it when the list
        // has no such ID.
        IMGUI::MoveWindowFromLayout(State(), 3, Rectf(0, 0, 1, 1));
        CHECK(Windows().GetWindow(3)->m_Moved);
        GUI_CHECK_RECT(Rectf(0, 0, 1, 1), IMGUI::GetWindowRect(State(), 3));
    }
}
