/*
 * Drives the script-side Event class through a probe script and compares the text it returns with
 * native state. The fixture brings up the IMGUI module, exports the bindings, reloads the
 * scripting side and empties the event queue. A test then prepares native events or GUI states,
 * runs one named scenario, and checks the returned string, the native objects, or both. The queue
 * and the per-display GUI states live outside the fixture, so a test has to set what it relies on.
 */
#include "Runtime/IMGUI/IMGUIBindings.h"

#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>
#include <string>

using namespace runtimebindingstest;

namespace
{
    struct EventBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        EventBindingsFixture()
        {
            InitializeModule_IMGUI();
            ExportEventBindings();
            scope.Reload();
            GetGUIEventManager().ClearEvents();
        }
        ~EventBindingsFixture() override
        {
            // The queue is emptied while the module is still up, so no event is left over for the
            // next test.
            GetGUIEventManager().ClearEvents();
            CleanupModule_IMGUI();
        }

        template<class... Adders>
        std::string EventProbe(const char* scenario, Adders... adders)
        {
            return ProbeOf("GuiEventProbe", scenario, adders...);
        }

        static InputEvent MakeEvent(int type, int display, float x)
        {
            InputEvent event;
            // Init runs before the fields are set, so it cannot overwrite the type or position
            // given here.
            event.Init(display);
            event.type = type;
            event.mousePosition = Vector2f(x, 0);
            return event;
        }
    };
}

SUITE(EventBindingsTests)
{
    TEST_FIXTURE(EventBindingsFixture, EveryDeclaredCallResolves)
    {
        std::string unresolved;
        // Adding or removing an Event call means changing this number. Calls without a binding are
        // named in unresolved, so the next check prints them when it fails.
        CHECK_EQUAL(32, bindingstest::CountInternalCalls("NorvoEngine", "Event", &unresolved));
        CHECK_EQUAL("", unresolved);
    }

    TEST_FIXTURE(EventBindingsFixture, Fields_RoundTrip_CopiesAreApart_UseMarksUsed)
    {
        CHECK_EQUAL("4 3 4 -1 2 2 5 5 2 x 97 Copy 3 | 12 [] 4 Copy", EventProbe("RoundTrip"));
    }

    TEST_FIXTURE(EventBindingsFixture, EmptyCommandName_IsItsTerminatingZeroAlone)
    {
        ScriptingInvocation call(scriptmanagertest::GameClass("", "GuiEventProbe"), "EmptyCommand");
        MonoObject* script = call.Invoke();
        const InputEvent* event = bindings::IntPtrFieldOf<InputEvent>(script);
        // REQUIRE ends the test on a failed check, so a null pointer is not dereferenced further
        // down.
        REQUIRE CHECK(event != nullptr);
        REQUIRE CHECK(event->commandString != nullptr);
        CHECK_EQUAL('\0', event->commandString[0]);
    }

    TEST_FIXTURE(EventBindingsFixture, Type_FiltersWithTheStateOfTheEventsDisplay)
    {
        struct Case
        {
            int display;
            int enabledDisplay;
            const char* expected;
        };
        // A key-down reads as ignored (11) while its display's GUI is disabled.
        const Case cases[] = {{1, 1, "4 4"}, {1, 0, "11 4"}, {0, 0, "4 4"}, {9, 9, "11 4"}};
        for (const Case& test : cases)
        {
            // All states are rewritten for each row, so nothing carries over. In {1, 0} only
            // display 0 is enabled, so an event of display 1 reads 11, while the second number
            // keeps the 4 passed in. {9, 9} expects 11 although display 9 is the one named as
            // enabled.
            for (int display = 0; display < kGUIDisplayCount; ++display)
                GetSpecificGUIState(display).m_OnGUIState.m_Enabled = display == test.enabledDisplay;
            CHECK_EQUAL(test.expected, EventProbe("TypeOf", Int(test.display), Int(InputEvent::kKeyDown)));
        }
    }

    TEST_FIXTURE(EventBindingsFixture, MasterEvent_BecomesTheStatesEvent_AndAFreedOneLeavesACopy)
    {
        GUIState& state = GetSpecificGUIState(1);
        state.SetEvent(MakeEvent(InputEvent::kMouseDown, 1, 42));
        CHECK(!state.OwnsCurrentEvent());
        CHECK_EQUAL("0 42 1", EventProbe("Current"));

        // The state keeps showing the same event through a copy of its own.
        CHECK_EQUAL("freed", EventProbe("FreeCurrent"));
        CHECK(state.OwnsCurrentEvent());
        CHECK_EQUAL(42.0F, state.GetCurrentEvent().mousePosition.x);
        CHECK_EQUAL(InputEvent::kMouseDown, state.GetCurrentEvent().type);
    }

    TEST_FIXTURE(EventBindingsFixture, PopEvent_DrainsTheQueueInOrder_NullIsRefused)
    {
        GetGUIEventManager().QueueEvent(MakeEvent(InputEvent::kMouseDown, 0, 5));
        GetGUIEventManager().QueueEvent(MakeEvent(InputEvent::kKeyDown, 0, 6));
        // Reads as a count of 2, then type@x for each popped event, the mouse-down (0) at 5 before
        // the key-down (4) at 6, then a count of 0.
        CHECK_EQUAL("2 0@5 4@6 0", EventProbe("Drain"));
        CHECK_EQUAL(0u, GetGUIEventManager().GetEventCount());
        CHECK_EQUAL("System.NullReferenceException: GetRef", EventProbe("PopIntoNull"));
    }

    TEST_FIXTURE(EventBindingsFixture, OffTheMainThread_TypeLogsAndRaises)
    {
        const char* const message =
            "get_type can only be called from the main thread.\nConstructors and field initializers will be executed from the loading "
            "thread when loading a scene.\nDon't use this function in the constructor or field initializers, instead move "
            "initialization code to the Awake or Start function.";
        // The expected log is announced first because the probe triggers it. The same text must
        // come back as the exception's message.
        ExpectLogMessageTriggeredByTest(LogType_Error, message);
        CHECK_EQUAL(std::string("System.ArgumentException: ") + message, EventProbe("TypeOnWorker"));
    }
}
