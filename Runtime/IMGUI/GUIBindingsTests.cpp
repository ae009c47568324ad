/*
 * Checks the GUI and GUILayoutUtility calls by running probe scripts and then looking at the
 * native GUI state of display 0. Plain properties are probed directly, while controls and windows
 * go through a helper that opens and closes an OnGUI pass around the probe with a chosen event.
 * Hot control, focus and window data persist between such passes, which lets one test press and
 * release a button or declare a window and finish it later.
 */
#include "Runtime/IMGUI/IMGUIBindings.h"

#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindow.h"
#include "Runtime/IMGUI/GUIWindowHooks.h"
#include "Runtime/IMGUI/IDList.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>
#include <string>

using namespace runtimebindingstest;

namespace
{
    struct GUIBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        GUIBindingsFixture()
        {
            InitializeModule_IMGUI();
            RegisterModuleICalls_IMGUI();
            // The reload follows the registration, so the scripts a test runs find the calls
            // already in place.
            scope.Reload();
        }
        ~GUIBindingsFixture() override { CleanupModule_IMGUI(); }

        template<class... Adders>
        std::string ControlProbe(const char* scenario, Adders... adders)
        {
            return ProbeOf("GuiControlProbe", scenario, adders...);
        }

        GUIState& State() { return GetSpecificGUIState(0); }

        // One probe call as inside an OnGUI call of one behaviour.
        template<class... Adders>
        std::string InOnGUI(int type, Vector2f mouse, const char* scenario, Adders... adders)
        {
            // The state's own event is edited in place, so the probe, the canvas state and later
            // checks see the same object. It must be filled in before the Begin calls, which work
            // from it.
            InputEvent& event = State().GetCurrentEvent();
            event.Init(0);
            event.type = type;
            event.mousePosition = mouse;
            State().m_CanvasGUIState.BeginOnGUI(event);
            State().BeginOnGUI(owner);
            // An exception inside the probe comes back as text, so the End calls still run, in
            // reverse order of the Begin calls.
            const std::string result = ControlProbe(scenario, adders...);
            State().EndOnGUI();
            State().m_CanvasGUIState.EndOnGUI(event);
            return result;
        }

        // Shared by all InOnGUI calls of a test, so a press and the release after it belong to the
        // same behaviour.
        ObjectGUIState owner;
    };

    // The raising call puts its member name in front of this text.
    const char* const kGUICallMainThreadTail =
        " can only be called from the main thread.\nConstructors and field initializers will be executed from the loading "
        "thread when loading a scene.\nDon't use this function in the constructor or field initializers, instead move "
        "initialization code to the Awake or Start function.";
}

SUITE(GUIBindingsTests)
{
    TEST_FIXTURE(GUIBindingsFixture, EveryDeclaredCallResolves)
    {
        struct Case
        {
            const char* className;
            int count;
        };
        const Case cases[] = {{"GUI", 35}, {"GUILayoutUtility", 3}};
        for (const Case& test : cases)
        {
            std::string unresolved;
            CHECK_EQUAL(test.count, bindingstest::CountInternalCalls("NorvoEngine", test.className, &unresolved));
            CHECK_EQUAL("", unresolved);
        }
    }

    TEST_FIXTURE(GUIBindingsFixture, StateProperties_ReachTheCurrentOnGUIState)
    {
        CHECK_EQUAL("5 5 5 True False -4", ControlProbe("StateRoundTrip"));
        // The native fields are read as well, to show that the values reached the state and did
        // not merely survive on the script side.
        const OnGUIState& current = State().m_OnGUIState;
        CHECK_EQUAL(0.5F, current.m_Color.r);
        CHECK_EQUAL(0.5F, current.m_BackgroundColor.g);
        CHECK_EQUAL(0.5F, current.m_ContentColor.b);
        CHECK_EQUAL(1, current.m_Changed);
        CHECK_EQUAL(0, current.m_Enabled);
        CHECK_EQUAL(-4, current.m_Depth);
    }

    TEST_FIXTURE(GUIBindingsFixture, Tooltip_FallsBackToTheKeyboardTooltip_AndSettingSetsBoth)
    {
        CHECK_EQUAL("[]", ControlProbe("Tooltip"));
        State().m_OnGUIState.SetKeyTooltip(UTF16String("key"));
        CHECK_EQUAL("[key]", ControlProbe("Tooltip"));
        State().m_OnGUIState.SetMouseTooltip(UTF16String("mouse"));
        CHECK_EQUAL("[mouse]", ControlProbe("Tooltip"));
        CHECK_EQUAL("both", ControlProbe("SetTooltip", Str("both")));
        REQUIRE CHECK(State().m_OnGUIState.m_KeyTooltip != nullptr);
        // The keyboard slot is checked natively because the getter prefers the mouse tooltip and
        // would hide a missing one. "both" has 4 characters.
        CHECK_EQUAL(4, State().m_OnGUIState.m_KeyTooltip->length);
    }

    TEST_FIXTURE(GUIBindingsFixture, Button_ClicksOnPressAndReleaseInside)
    {
        // The press returns False but uses the event and takes the control; the release at the
        // same point returns True and leaves no hot control behind.
        CHECK_EQUAL("False", InOnGUI(InputEvent::kMouseDown, Vector2f(15, 15), "Button", Float(10), Float(10)));
        CHECK_EQUAL(InputEvent::kUsed, State().GetCurrentEvent().type);
        CHECK_EQUAL("True", InOnGUI(InputEvent::kMouseUp, Vector2f(15, 15), "Button", Float(10), Float(10)));
        CHECK_EQUAL(0, State().GetEternal().m_HotControl);
    }

    TEST_FIXTURE(GUIBindingsFixture, Button_WithAReleasedStyle_RaisesGetRef)
    {
        CHECK_EQUAL("System.NullReferenceException: GetRef",
                    InOnGUI(InputEvent::kMouseDown, Vector2f(5, 5), "ButtonWithReleasedStyle"));
    }

    TEST_FIXTURE(GUIBindingsFixture, ScriptWindow_IsDeclared_AndItsFunctionRunsInTheLayoutPass)
    {
        CHECK_EQUAL("10 20 30 40", InOnGUI(InputEvent::kLayout, Vector2f(0, 0), "DeclareWindow", Int(3)));
        InputEvent& event = State().GetCurrentEvent();
        // InOnGUI has already closed its pass, so the canvas state is opened again for EndWindows.
        // The event is still the layout event, and the window function runs now, reporting the id
        // 3 it was declared with.
        State().m_CanvasGUIState.BeginOnGUI(event);
        IMGUI::EndWindows(State(), false);
        State().m_CanvasGUIState.EndOnGUI(event);
        CHECK_EQUAL("3 ", ControlProbe("WindowCalls"));
        CHECK_EQUAL("10 20 30 40", ControlProbe("Bounds"));
    }

    TEST_FIXTURE(GUIBindingsFixture, UnfocusWindow_WithAModalWindowOpen_ChangesNothing)
    {
        GUIContent title;
        State().GetCurrentEvent().type = InputEvent::kLayout;
        // Window 1 is plain and window 9 is modal, as the last flag says. Their functions are null
        // because no window pass is run here.
        IMGUI::DoWindow(State(), 1, Rectf(0, 0, 10, 10), nullptr, title, nullptr, nullptr, false, false);
        IMGUI::DoWindow(State(), 9, Rectf(0, 0, 10, 10), nullptr, title, nullptr, nullptr, true, true);
        IMGUI::FocusWindow(State(), 9);
        CHECK_EQUAL("done", ControlProbe("Unfocus", Int(1)));
        CHECK_EQUAL(9, State().m_MultiFrameGUIState.m_Windows->m_FocusedWindow);
    }

    TEST_FIXTURE(GUIBindingsFixture, CallOnAWorkerThread_LogsAndRaises)
    {
        const std::string message = std::string("get_changed") + kGUICallMainThreadTail;
        ExpectLogMessageTriggeredByTest(LogType_Error, message.c_str());
        CHECK_EQUAL("System.ArgumentException: " + message, ControlProbe("ChangedOnWorker"));
    }
}
