/*
 * Runs script probes against the GUI utility and clip bindings, and checks both the string a probe
 * returns and the native GUI state it leaves behind. The fixture starts the IMGUI module, exports
 * the bindings and reloads the scope before a test body runs, and cleans the module up afterwards.
 * Tests that need a clip stack open it with BeginClip and close it in their own body with
 * EndOnGUI.
 */
#include "Runtime/IMGUI/IMGUIBindings.h"

#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>
#include <string>

using namespace runtimebindingstest;

namespace
{
    struct GUIUtilityBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        GUIUtilityBindingsFixture()
        {
            InitializeModule_IMGUI();
            ExportGUIUtilityBindings();
            scope.Reload();
        }
        ~GUIUtilityBindingsFixture() override { CleanupModule_IMGUI(); }

        template<class... Adders>
        std::string GuiProbe(const char* scenario, Adders... adders)
        {
            return ProbeOf("GuiUtilityProbe", scenario, adders...);
        }

        // The clip stack's root, as at the start of an OnGUI call.
        void BeginClip(int display, Vector2f mouse)
        {
            // The mouse position goes in after Init has set the event up and before BeginOnGUI is
            // handed that event.
            GUIState& state = GetSpecificGUIState(display);
            state.GetCurrentEvent().Init(display);
            state.GetCurrentEvent().mousePosition = mouse;
            state.m_CanvasGUIState.BeginOnGUI(state.GetCurrentEvent());
        }
    };

    // Starts with a space because the member's name is put in front of it.
    const char* const kMainThreadTail =
        " can only be called from the main thread.\nConstructors and field initializers will be executed from the loading "
        "thread when loading a scene.\nDon't use this function in the constructor or field initializers, instead move "
        "initialization code to the Awake or Start function.";
}

SUITE(GUIUtilityBindingsTests)
{
    TEST_FIXTURE(GUIUtilityBindingsFixture, EveryDeclaredCallResolves)
    {
        struct Case
        {
            const char* className;
            int count;
        };
        // The counts are exact, so declaring or removing a call in either class means changing the
        // number here.
        const Case cases[] = {{"GUIUtility", 21}, {"GUIClip", 14}};
        for (const Case& test : cases)
        {
            std::string unresolved;
            CHECK_EQUAL(test.count, bindingstest::CountInternalCalls("NorvoEngine", test.className, &unresolved));
            CHECK_EQUAL("", unresolved);
        }
    }

    TEST_FIXTURE(GUIUtilityBindingsFixture, ScrolledArea_ReadsBackThroughEveryClipQuery_AndPopsBalanced)
    {
        // With the mouse at (15, 15), an area at (10, 10) scrolled down by 20 gives the "5 25"
        // below: 15 - 10 = 5 across and 15 - 10 + 20 = 25 down.
        BeginClip(0, Vector2f(15, 15));
        CHECK_EQUAL("10 10 100 50 | 0 20 100 50 | 5 25 | 15 15 | 10 10 10 10 | 0 20 10 10 | 10 10 100 50 | 15 15 | True",
                    GuiProbe("ScrolledArea"));
        GUIClipState& clip = GetSpecificGUIState(0).m_CanvasGUIState;
        // Only the root entry from BeginClip may remain, and the event's mouse must be back in
        // root coordinates.
        CHECK_EQUAL(1u, clip.GetCount());
        CHECK_EQUAL(15.0F, GetSpecificGUIState(0).GetCurrentEvent().mousePosition.x);
        clip.EndOnGUI(GetSpecificGUIState(0).GetCurrentEvent());
    }

    TEST_FIXTURE(GUIUtilityBindingsFixture, NonInvertibleMatrix_IsLoggedAndRefused)
    {
        BeginClip(0, Vector2f(0, 0));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be "
                                                       "invertible. Did you scale by 0 on Z-axis?");
        CHECK_EQUAL("1 1 2 1", GuiProbe("FlatMatrix"));
        // The scale of 2 set before the refused matrix must still be in force.
        CHECK_EQUAL(2.0F, GetSpecificGUIState(0).m_CanvasGUIState.GetMatrix().Get(0, 0));
        GetSpecificGUIState(0).m_CanvasGUIState.EndOnGUI(GetSpecificGUIState(0).GetCurrentEvent());
    }

    TEST_FIXTURE(GUIUtilityBindingsFixture, OutsideOnGUI_EveryIdIsNew)
    {
        CHECK_EQUAL("True True True", GuiProbe("Ids"));
    }

    TEST_FIXTURE(GUIUtilityBindingsFixture, StateCalls_ReachOnlyTheCurrentDisplay)
    {
        struct Case
        {
            int display;
            int hot;
            int keyboard;
            bool mouseUsed;
            const char* expected;
        };
        const Case cases[] = {
            {0, 12, 34, true, "12 34 True 0 False 1"},
            {1, 56, 78, false, "56 78 False 0 False 1"},
            {7, 9, 10, true, "9 10 True 0 False 1"},
        };
        for (const Case& test : cases)
        {
            // No row uses -5, so a write that reaches the wrong display shows up as a changed
            // value.
            for (int display = 0; display < kGUIDisplayCount; ++display)
            {
                GetSpecificGUIState(display).m_MultiFrameGUIState.m_KeyboardControl = -5;
                GetSpecificGUIState(display).m_MouseUsed = 0;
            }
            // The probe acts on whichever display is pushed. A refused index ends the test here,
            // before anything is written to another display.
            REQUIRE CHECK(GUIStatePushDisplayIndex(test.display));
            CHECK_EQUAL(test.expected, GuiProbe("SetState", Int(test.hot), Int(test.keyboard), Bool(test.mouseUsed)));
            GUIStatePopDisplayIndex();
            for (int display = 0; display < kGUIDisplayCount; ++display)
            {
                const GUIState& state = GetSpecificGUIState(display);
                const bool current = display == test.display;
                CHECK_EQUAL(current ? test.keyboard : -5, state.m_MultiFrameGUIState.m_KeyboardControl);
                // In the row for display 1 the mouse flag is false, so 0 is expected on every
                // display, while the keyboard value is 78 on display 1 and -5 elsewhere.
                CHECK_EQUAL(current && test.mouseUsed ? 1 : 0, state.m_MouseUsed);
                CHECK_EQUAL(current, GetGUIManagerPtr()->GetDidGUIWindowsEatLastEvent(display));
                // The seeding loop doesn't touch this flag, so it is cleared here for the next
                // row.
                GetGUIManagerPtr()->SetDidGUIWindowsEatLastEvent(false, display);
            }
            // The hot control lives in the state every display shares.
            CHECK_EQUAL(test.hot, GetSpecificGUIState(3).GetEternal().m_HotControl);
        }
    }

    TEST_FIXTURE(GUIUtilityBindingsFixture, BuiltinSkins_OnlySlotZeroCanHoldOne)
    {
        CHECK_EQUAL("True True", GuiProbe("Skins"));
    }

    TEST_FIXTURE(GUIUtilityBindingsFixture, ExitGUI_ThrowsTheSilentExit)
    {
        CHECK_EQUAL("NorvoEngine.ExitGUIException: Exception of type 'NorvoEngine.ExitGUIException' was thrown.", GuiProbe("ExitGUI"));
    }

    TEST_FIXTURE(GUIUtilityBindingsFixture, OffTheMainThread_LogsAndRaisesNamingTheMember)
    {
        struct Case
        {
            int which;
            const char* member;
        };
        const Case cases[] = {{0, "GetControlID"}, {1, "INTERNAL_CALL_Push"}};
        for (const Case& test : cases)
        {
            // One text serves twice: as the logged error, which has to be announced before the
            // probe runs, and as the message of the exception that reaches the script.
            const std::string message = std::string(test.member) + kMainThreadTail;
            ExpectLogMessageTriggeredByTest(LogType_Error, message.c_str());
            CHECK_EQUAL("System.ArgumentException: " + message, GuiProbe("OnWorker", Int(test.which)));
        }
        // No clip was begun in this test, so a count of zero shows that the refused push added
        // nothing.
        CHECK_EQUAL(0u, GetSpecificGUIState(0).m_CanvasGUIState.GetCount());
    }
}
