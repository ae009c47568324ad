/*
 * Drives the GUI state through a fixture that plays one event as SetEvent, Begin, a run of
 * GetControlID calls and End. What has to survive between events sits in the ObjectGUIState's ID
 * list, so many tests run several passes over one owner and compare the IDs they get. Keyboard
 * focus sits in the state itself and is set between passes, then moved over one or several ID
 * lists. The remaining tests cover event filtering, the display index stack, a state pushed aside
 * and given back, and stored rectangles, with two small ones at the end that need no fixture.
 */
#include "Runtime/IMGUI/GUIState.h"

#include "Runtime/IMGUI/IDList.h"
#include "Runtime/IMGUI/testing/GUIStateFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>
#include <string>
#include <vector>

SUITE(GUIStateTests)
{
    // Control IDs of one pass: each entry is a hint, 0 skips a control.
    std::vector<int> Pass(GUIStateFixture& fixture, ObjectGUIState& owner, const std::vector<int>& hints, int type = InputEvent::kRepaint)
    {
        // The type is set before Begin and the owner is closed by End, so one call of Pass stands
        // for one whole event over the owner's list.
        fixture.SetEvent(type);
        fixture.Begin(owner);
        std::vector<int> ids;
        // A skipped control still puts a 0 into the result, which keeps the indexes of ids and
        // hints in step: {11, 0, 33} gives an ID, 0 and an ID.
        for (int hint : hints)
            ids.push_back(hint != 0 ? fixture.State().GetControlID(hint, 0) : 0);
        fixture.End();
        return ids;
    }

    TEST_FIXTURE(GUIStateFixture, ControlIDs_StayWithTheirHintsAcrossEvents)
    {
        struct Case
        {
            const char* name;
            std::vector<int> first;
            std::vector<int> skipped;
            // Index into the first pass's IDs each control of the skipped
            // pass gets, -1 for a fresh one (0 entries are skipped).
            std::vector<int> expected;
        };
        // The -2 marks the place of the skipped control and, being negative, is not compared. With
        // three hints, A and C keep their IDs. With one shared hint only the order counts: in {7,
        // 0, 7} the second request made is for the control in third place, and it gets first[1],
        // not first[2].
        const Case cases[] = {
            {"three hints, B skipped", {11, 22, 33}, {11, 0, 33}, {0, -2, 2}},
            {"one hint, B skipped", {7, 7, 7}, {7, 0, 7}, {0, -2, 1}},
        };
        for (const Case& c : cases)
        {
            // Each case starts with an empty owner, so the IDs of the case before cannot be found
            // again.
            ObjectGUIState owner;
            const std::vector<int> first = Pass(*this, owner, c.first);
            CHECK_EQUAL(3u, first.size());
            // All three pairs are compared because the second case uses the same hint three times
            // and must still give three different IDs.
            CHECK(first[0] != first[1] && first[1] != first[2] && first[0] != first[2]);
            // A plain repeat comes first: if the IDs were not stable here, the comparison after
            // skipping B would say nothing.
            CHECK(first == Pass(*this, owner, c.first));
            const std::vector<int> skipped = Pass(*this, owner, c.skipped);
            for (size_t i = 0; i < c.expected.size(); ++i)
                if (c.expected[i] >= 0)
                    CHECK_EQUAL(first[size_t(c.expected[i])], skipped[i]);
            // B comes back with its old ID once the order is restored.
            CHECK(first == Pass(*this, owner, c.first));
        }
    }

    TEST_FIXTURE(GUIStateFixture, ControlIDs_SameHintTwiceGivesTwoIDs_OutsideOnGUIAlwaysNew)
    {
        // Inside Begin and End a repeated hint gives two IDs, and the next pass gives the same two
        // in the same order.
        ObjectGUIState owner;
        const std::vector<int> ids = Pass(*this, owner, {5, 5});
        CHECK(ids[0] != ids[1]);
        CHECK(ids == Pass(*this, owner, {5, 5}));

        // Pass has already called End, so these two requests are made with no owner open.
        const int a = State().GetControlID(5, 0);
        const int b = State().GetControlID(5, 0);
        CHECK(a != b);
        CHECK(a > 0 && b > 0);
    }

    TEST_FIXTURE(GUIStateFixture, ControlIDs_DuringAUsedEventAreMinusOne_AndRecordNothing)
    {
        ObjectGUIState owner;
        const std::vector<int> used = Pass(*this, owner, {3, 4}, InputEvent::kUsed);
        CHECK_EQUAL(-1, used[0]);
        CHECK_EQUAL(-1, used[1]);
        // The count shows that the two requests answered with -1 added no entry that a later pass
        // could match.
        CHECK_EQUAL(0u, owner.m_IDList.GetEntryCount());
    }

    TEST_FIXTURE(GUIStateFixture, ControlIDs_NamesFollowTheNextControl_AndMove)
    {
        ObjectGUIState owner;
        SetEvent(InputEvent::kRepaint);
        Begin(owner);
        // The name waits for the next control that can take it. Here it goes to the control of
        // hint 1.
        State().m_OnGUIState.SetNameOfNextKeyboardControl("field");
        const int first = State().GetControlID(1, 1);
        // Using the name again moves it: the lookup after End answers with second, and first no
        // longer has it.
        State().m_OnGUIState.SetNameOfNextKeyboardControl("field");
        const int second = State().GetControlID(2, 1);
        // A control never takes a name with focus type 2.
        State().m_OnGUIState.SetNameOfNextKeyboardControl("unnamed");
        State().GetControlID(3, 2);
        End();
        CHECK(first != second);
        CHECK_EQUAL(second, State().GetIDOfNamedControl("field"));
        CHECK_EQUAL(0, State().GetIDOfNamedControl("unnamed"));
        // Focusing by name writes the control's ID into m_KeyboardControl, and the name of the
        // focused control is then found from that ID.
        State().FocusKeyboardControl("field");
        CHECK_EQUAL(second, State().m_MultiFrameGUIState.m_KeyboardControl);
        CHECK_EQUAL("field", State().GetNameOfFocusedControl());
        // An unknown name does not leave the old focus in place; it sets the keyboard control to
        // 0.
        State().FocusKeyboardControl("nothing");
        CHECK_EQUAL(0, State().m_MultiFrameGUIState.m_KeyboardControl);
        CHECK_EQUAL("", State().GetNameOfFocusedControl());
    }

    TEST_FIXTURE(GUIStateFixture, Tab_MovesFocusAndWrapsToTheFirstFocusableControl)
    {
        struct Case
        {
            const char* name;
            int focusedIndex;  // -1: nothing focused
            bool forward;
            int expectedIndex;  // -1: focus removed
            bool focusable;
        };
        // The indexes run from 0 to 2 over three controls. Forward from 2 wraps to 0, and backward
        // without a focus starts at 2. In the last case the controls have focus type 0, so none
        // can take the focus and 0 is expected.
        const Case cases[] = {
            {"next", 0, true, 1, true},
            {"last wraps to first", 2, true, 0, true},
            {"no focus, forward takes the first", -1, true, 0, true},
            {"no focus, backward takes the last", -1, false, 2, true},
            {"previous", 1, false, 0, true},
            {"nothing focusable", -1, true, -1, false},
        };
        for (const Case& c : cases)
        {
            ObjectGUIState owner;
            SetEvent(InputEvent::kRepaint);
            Begin(owner);
            std::vector<int> ids;
            for (int i = 0; i < 3; ++i)
                ids.push_back(State().GetControlID(40 + i, c.focusable ? 1 : 0));
            End();
            // The focus is set between the two events, once the IDs of the first pass are known.
            State().m_MultiFrameGUIState.m_KeyboardControl = c.focusedIndex >= 0 ? ids[size_t(c.focusedIndex)] : 0;
            // The second event asks with the same hints in the same order, so its controls get the
            // IDs already held in ids, and the expected index can still be looked up there.
            SetEvent(InputEvent::kKeyDown);
            Begin(owner);
            for (int i = 0; i < 3; ++i)
                State().GetControlID(40 + i, c.focusable ? 1 : 0);
            End();
            // The cycling runs after End, over the finished list of the key event.
            State().CycleKeyboardFocus({&owner.m_IDList}, c.forward);
            const int expected = c.expectedIndex >= 0 ? ids[size_t(c.expectedIndex)] : 0;
            CHECK_EQUAL(expected, State().m_MultiFrameGUIState.m_KeyboardControl);
        }
    }

    TEST_FIXTURE(GUIStateFixture, Tab_CrossesToTheNextOwnerWithFocusableControls)
    {
        ObjectGUIState first, empty, last;
        std::vector<int> firstIDs, lastIDs;
        // Both rounds use the same hints, so the focus set at the end of the repaint round still
        // names a control of the key round.
        for (int type : {int(InputEvent::kRepaint), int(InputEvent::kKeyDown)})
        {
            SetEvent(type);
            Begin(first);
            // The entries of a braced list are evaluated from left to right, so firstIDs[0]
            // belongs to hint 1 and firstIDs[1] to hint 2.
            firstIDs = {State().GetControlID(1, 1), State().GetControlID(2, 1)};
            End();
            Begin(empty);
            State().GetControlID(3, 0);
            End();
            Begin(last);
            lastIDs = {State().GetControlID(4, 1)};
            End();
            if (type == InputEvent::kRepaint)
                State().m_MultiFrameGUIState.m_KeyboardControl = firstIDs[1];
        }
        // The order of this list is the order of the walk. Forward from firstIDs[1] passes over
        // the middle owner, whose one control has focus type 0, and reaches lastIDs[0]; backward
        // stays in the first owner.
        std::vector<IDList*> lists = {&first.m_IDList, &empty.m_IDList, &last.m_IDList};
        CHECK_EQUAL(lastIDs[0], State().GetNextKeyboardControlID(lists, true));
        // This still counts from firstIDs[1], so the forward question before it must not have
        // moved the focus.
        CHECK_EQUAL(firstIDs[0], State().GetNextKeyboardControlID(lists, false));
    }

    TEST_FIXTURE(GUIStateFixture, EventFilters_DisabledAndOutsideAndForeignDisplays)
    {
        ObjectGUIState owner;
        SetEvent(InputEvent::kMouseDown, 0, Vector2f(5, 5));
        Begin(owner);
        GUIState& state = State();
        // The event is held by reference, so the type can be changed below within the same Begin
        // and End.
        InputEvent& event = state.GetCurrentEvent();
        CHECK_EQUAL(int(InputEvent::kMouseDown), IMGUI::GetEventType(state, event));

        // Outside the clip area a click is ignored, a key is not.
        InputEvent& current = state.GetCurrentEvent();
        // The pushed area covers 100 to 110 on both axes, which leaves the mouse at (5, 5)
        // outside. It is popped again before the disabled checks.
        state.m_CanvasGUIState.Push(current, Rectf(100, 100, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
        CHECK_EQUAL(int(InputEvent::kIgnore), IMGUI::GetEventType(state, event));
        event.type = InputEvent::kKeyDown;
        CHECK_EQUAL(int(InputEvent::kKeyDown), IMGUI::GetEventType(state, event));
        // While a control is hot, it still sees the mouse outside.
        event.type = InputEvent::kMouseUp;
        // The number 42 is arbitrary; what counts is that it equals the hot control. Asked for 42,
        // the mouse up comes through, while 43 gets kIgnore.
        state.GetEternal().m_HotControl = 42;
        CHECK_EQUAL(int(InputEvent::kMouseUp), IMGUI::GetEventTypeForControl(state, event, 42));
        CHECK_EQUAL(int(InputEvent::kIgnore), IMGUI::GetEventTypeForControl(state, event, 43));
        state.GetEternal().m_HotControl = 0;
        state.m_CanvasGUIState.Pop(current);

        // Disabled: only repaint, layout and used pass.
        state.m_OnGUIState.m_Enabled = 0;
        const int passes[] = {InputEvent::kRepaint, InputEvent::kLayout, InputEvent::kUsed};
        for (int type : passes)
        {
            event.type = type;
            CHECK_EQUAL(type, IMGUI::GetEventType(state, event));
        }
        event.type = InputEvent::kDragPerform;
        CHECK_EQUAL(int(InputEvent::kIgnore), IMGUI::GetEventType(state, event));
        state.m_OnGUIState.m_Enabled = 1;

        // A script can give an event any display; those are not ours.
        event.type = InputEvent::kKeyDown;
        for (int display : {-1, 8, 1000})
        {
            event.displayIndex = display;
            CHECK_EQUAL(int(InputEvent::kIgnore), IMGUI::GetEventType(state, event));
        }
        // The display is set back before End closes the owner.
        event.displayIndex = 0;
        End();
    }

    TEST_FIXTURE(GUIStateFixture, DisplayIndexStack_RefusesPushesBeyondItsSize)
    {
        CHECK_EQUAL(0, GetGUIStateCurrentDisplayIndex());
        int pushed = 0;
        // The remainder keeps each pushed index within 0 to 7, whatever the size of the stack.
        for (int i = 0; i < kGUIDisplayIndexStackSize; ++i)
            pushed += GUIStatePushDisplayIndex(i % 8) ? 1 : 0;
        CHECK_EQUAL(kGUIDisplayIndexStackSize, pushed);
        // The error is announced before the push that logs it.
        ExpectLogMessageTriggeredByTest(LogType_Error, "GUI display index stack is full; the nested GUI call is refused.");
        CHECK(!GUIStatePushDisplayIndex(3));
        // The refused push left the top alone: it is still the index of the last accepted push.
        CHECK_EQUAL((kGUIDisplayIndexStackSize - 1) % 8, GetGUIStateCurrentDisplayIndex());
        // There is one pop for each accepted push and none for the refused one, which brings the
        // stack back to its starting index of 0.
        for (int i = 0; i < kGUIDisplayIndexStackSize; ++i)
            GUIStatePopDisplayIndex();
        CHECK_EQUAL(0, GetGUIStateCurrentDisplayIndex());
    }

    TEST_FIXTURE(GUIStateFixture, PushedState_TakesEverythingAndGivesItBack)
    {
        GUIState& state = State(2);
        state.m_MultiFrameGUIState.m_KeyboardControl = 17;
        state.m_MultiFrameGUIState.AddNamedControl("x", 17, -1);
        state.GetCurrentEvent().type = InputEvent::kKeyDown;
        GUIState* pushed = GUIState::GetPushState(2);
        CHECK_EQUAL(17, pushed->m_MultiFrameGUIState.m_KeyboardControl);
        // The name list has moved and is not shared, so only the pushed state holds it until the
        // pop.
        CHECK(state.m_MultiFrameGUIState.m_NamedKeyControlList == nullptr);
        CHECK_EQUAL(17, pushed->GetIDOfNamedControl("x"));
        // The type is changed while the state is pushed, so that finding kKeyDown again after the
        // pop shows that the event was given back too.
        state.GetCurrentEvent().type = InputEvent::kRepaint;
        GUIState::PopAndDelete(pushed);
        CHECK_EQUAL(17, state.GetIDOfNamedControl("x"));
        CHECK_EQUAL(int(InputEvent::kKeyDown), state.GetCurrentEvent().type);
    }

    // A stored rectangle is found by its control's ID; a control given none
    // keeps the unset width and is not found.
    TEST_FIXTURE(GUIStateFixture, RectOfControl_FoundForControlsThatStoredOne_AndSearchIndexTakesOnlyEntries)
    {
        ObjectGUIState owner;
        SetEvent(InputEvent::kRepaint);
        Begin(owner);
        const int first = State().GetControlID(11, 0);
        // The rectangle goes to the control whose ID was asked for last, so this call has to come
        // before the next GetControlID. The second control gets none.
        owner.m_IDList.StoreRectOfLastControl(Rectf(1.0F, 2.0F, 30.0F, 40.0F));
        const int second = State().GetControlID(22, 0);
        const int third = State().GetControlID(33, 0);
        owner.m_IDList.StoreRectOfLastControl(Rectf(5.0F, 6.0F, 7.0F, 8.0F));
        End();

        struct RectCase
        {
            int id;
            bool found;
            Rectf rect;
        } const rects[] = {{first, true, Rectf(1.0F, 2.0F, 30.0F, 40.0F)},
                           {second, false, Rectf()},
                           {third, true, Rectf(5.0F, 6.0F, 7.0F, 8.0F)},
                           {third + 1000, false, Rectf()}};
        for (const RectCase& c : rects)
        {
            // The values of -5 match no stored rectangle, so a find that wrote nothing would fail
            // the comparison.
            Rectf rect(-5.0F, -5.0F, -5.0F, -5.0F);
            CHECK_EQUAL(c.found, owner.m_IDList.GetRectOfControl(c.id, rect));
            if (c.found)
                CHECK(rect == c.rect);
        }

        // The search cases below depend on exactly three entries, with indexes 0 to 2, so the test
        // stops here if the count differs.
        REQUIRE CHECK_EQUAL(3u, owner.m_IDList.GetEntryCount());
        struct SearchCase
        {
            int asked;
            int after;
        } const searches[] = {{1, 1}, {0, 0}, {2, 2}, {3, 2}, {-1, 2}, {100, 2}};
        // The cases build on each other: 1, 0 and 2 are taken in turn, then 3, -1 and 100 are
        // refused and the index stays at 2.
        for (const SearchCase& c : searches)
        {
            owner.m_IDList.SetSearchIndex(c.asked);
            CHECK_EQUAL(c.after, owner.m_IDList.GetSearchIndex());
        }
    }

    TEST(IsUserActive_ForTheEventsAUserMakes)
    {
        // Pressing counts as activity and letting go does not. The bare 16 is active while 15 and
        // 17 on either side are passive.
        const int active[] = {InputEvent::kMouseDown,   InputEvent::kMouseDrag,      InputEvent::kKeyDown,
                              InputEvent::kScrollWheel, InputEvent::kExecuteCommand, 16};
        const int passive[] = {InputEvent::kMouseUp,
                               InputEvent::kKeyUp,
                               InputEvent::kRepaint,
                               InputEvent::kLayout,
                               InputEvent::kUsed,
                               InputEvent::kValidateCommand,
                               15,
                               17};
        for (int type : active)
            CHECK(IsUserActive(type));
        for (int type : passive)
            CHECK(!IsUserActive(type));
    }

    TEST(ClearNamedControls_ForgetsEveryNameOfAStandAloneState)
    {
        MultiFrameGUIState state;
        // Clearing has to work before a name was ever added.
        state.ClearNamedControls();
        state.AddNamedControl("name", 4, -1);
        state.AddNamedControl("other", 9, -1);
        REQUIRE CHECK(state.GetControlNamed("name") != nullptr);
        state.ClearNamedControls();
        CHECK(state.GetControlNamed("name") == nullptr);
        CHECK(state.GetControlNamed("other") == nullptr);
        // A cleared state takes names again, even one it held before.
        state.AddNamedControl("name", 5, -1);
        REQUIRE CHECK(state.GetControlNamed("name") != nullptr);
    }
}
