/*
 * Runs real scripts through the GUI manager and checks whom it calls, in which order and for which
 * event. The probe scripts and the recording window hooks write to one trace, where "a:8@0" is
 * label, event type and display, and "[" and "]" are the begin and end of the windows. Type 8 is
 * the layout pass, 7 a repaint and 0 a mouse press. The fixture starts the module and clears the
 * queue and the trace for each test; a test then queues or repaints, takes the trace and compares
 * it whole.
 */
#include "Runtime/IMGUI/GUIManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/ScopedLogCapture.h"
#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/IMGUI/DeveloperConsole.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindowHooks.h"
#include "Runtime/IMGUI/IDList.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Mono/ScriptFrameFixture.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>
#include <optional>
#include <string>

namespace
{
    // Shared by the scripts and the window hooks, so the order between the two can be seen.
    std::string gTrace;

    // Separates entries by one blank, with none in front of the first, so that tests can compare
    // the full string.
    void Note(const std::string& text) { gTrace += (gTrace.empty() ? "" : " ") + text; }

    int ProbeEventType() { return GetGUIState().GetCurrentEvent().type; }
    int ProbeDisplay() { return GetGUIStateCurrentDisplayIndex(); }
    float ProbeMouseX() { return GetGUIState().GetCurrentEvent().mousePosition.x; }
    // Writes the field the manager reads straight after the call, which is how a script chooses
    // its place in the order.
    void ProbeSetDepth(int depth) { GetGUIState().m_OnGUIState.m_Depth = depth; }
    // Marks the event as a control would, by changing its type in the state.
    void ProbeUseEvent() { GetGUIState().GetCurrentEvent().type = InputEvent::kUsed; }
    int ProbeControlID(int hint, int focus) { return GetGUIState().GetControlID(hint, focus); }
    void ProbeNote(MonoString* text) { Note(scripting_cpp_string_for(text)); }

    // Lets a script destroy an object in the middle of a dispatch. A wrapper with instance ID 0
    // has no native object, so null is passed on.
    void DestroyImmediateCall(MonoObject* target)
    {
        DestroyObjectHighLevel(Scripting::GetInstanceIDFromScriptingWrapper(target) != 0
                                   ? Object::IDToPointer(Scripting::GetInstanceIDFromScriptingWrapper(target))
                                   : nullptr);
    }

    int gNativeCalls = 0;
    // A participant without a script. It leaves depth 2, between the two layout probes of the
    // allocation test, and does not use events.
    bool NativeDoGUI(int, int, int, int)
    {
        ++gNativeCalls;
        GetGUIState().m_OnGUIState.m_Depth = 2;
        return false;
    }
    bool NativeIsVisible() { return true; }

    // Stand in for the real windows: they draw nothing and only leave a bracket in the trace.
    void BeginWindows(GUIState&, bool, bool) { Note("["); }
    void EndWindows(GUIState&, bool) { Note("]"); }

    // Brings up scripting and the GUI module for one test. The order in the constructor matters:
    // the manager has to exist before its console can be taken out, and the trace is cleared last.
    struct GUIManagerFixture : scriptframetest::ScriptFrameFixture
    {
        GUIManagerFixture()
        {
            // Mono finds these functions by class and method name, so they must be registered
            // before a script first calls them.
            mono_add_internal_call("GuiProbe::EventType", reinterpret_cast<const void*>(&ProbeEventType));
            mono_add_internal_call("GuiProbe::Display", reinterpret_cast<const void*>(&ProbeDisplay));
            mono_add_internal_call("GuiProbe::MouseX", reinterpret_cast<const void*>(&ProbeMouseX));
            mono_add_internal_call("GuiProbe::SetDepth", reinterpret_cast<const void*>(&ProbeSetDepth));
            mono_add_internal_call("GuiProbe::UseEvent", reinterpret_cast<const void*>(&ProbeUseEvent));
            mono_add_internal_call("GuiProbe::ControlID", reinterpret_cast<const void*>(&ProbeControlID));
            mono_add_internal_call("GuiProbe::Note", reinterpret_cast<const void*>(&ProbeNote));
            mono_add_internal_call("LifecycleLog::DestroyImmediate", reinterpret_cast<const void*>(&DestroyImmediateCall));
            // The scripts' master events live over native events.
            RegisterModuleICalls_IMGUI();
            scope.Reload();
            InitializeModule_IMGUI();
            // The errors these scripts log would open the developer console,
            // which has its own suite: here it takes no part.
            GetGUIManagerPtr()->SetConsoleParticipant(nullptr, nullptr);
            IMGUI::GUIWindowHooks windowHooks;
            windowHooks.beginWindows = &BeginWindows;
            windowHooks.endWindows = &EndWindows;
            // Held in an optional so that the hooks can go in after the module has started and
            // come out before it stops.
            recordingWindows.emplace(IMGUI::gGUIWindowHooks, windowHooks);
            GetGUIEventManager().ClearEvents();
            gTrace.clear();
        }
        ~GUIManagerFixture() override
        {
            // Undone in order: the hooks first, then the objects while the manager that lists
            // their behaviours still exists, and the module last.
            recordingWindows.reset();
            GetGUIEventManager().ClearEvents();
            for (int id : gameObjects)
                DestroyObjectHighLevel(Object::IDToPointer(id));
            // Their objects are gone, so no one may destroy them again by these IDs.
            gameObjects.clear();
            CleanupModule_IMGUI();
        }

        // Builds a behaviour by hand. The class has to be set before the fields, as they belong to
        // the script instance, and the awake call comes last so that the script starts with its
        // label and depth in place.
        MonoBehaviour& AddProbe(const char* label, int depth = 1, bool layout = true, const char* className = "GuiProbeBehaviour")
        {
            Norvo::GameObject& gameObject = Make(label);
            MonoBehaviour* behaviour =
                static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
            behaviour->Reset();
            behaviour->SetUseGUILayout(layout);
            gameObject.AddComponentInternal(behaviour);
            behaviour->SetClass(scriptmanagertest::GameClass("", className));
            SetField(*behaviour, "label", reinterpret_cast<MonoObject*>(scripting_string_new(label)));
            SetInt(*behaviour, "depth", depth);
            behaviour->AwakeFromLoad(kAwakeCreatedByCode);
            return *behaviour;
        }

        static MonoClassField* Field(MonoBehaviour& behaviour, const char* name)
        {
            return mono_class_get_field_from_name(mono_object_get_class(behaviour.GetInstance()), name);
        }
        static void SetInt(MonoBehaviour& behaviour, const char* name, int value)
        {
            // Mono wants the address of a plain value here, but the object itself for a reference,
            // hence two helpers.
            mono_field_set_value(behaviour.GetInstance(), Field(behaviour, name), &value);
        }
        static void SetField(MonoBehaviour& behaviour, const char* name, MonoObject* value)
        {
            mono_field_set_value(behaviour.GetInstance(), Field(behaviour, name), value);
        }

        static void Queue(int type, int display = 0, std::uint16_t character = 0, int modifiers = 0)
        {
            InputEvent event;
            event.Init(display);
            event.type = type;
            event.character = character;
            event.modifiers = modifiers;
            // An ordinary position, so that the -10000 of the locked cursor test can come only
            // from the manager.
            event.mousePosition = Vector2f(10, 10);
            GetGUIEventManager().QueueEvent(event);
        }

        // Empties the trace as it returns it, so each check sees just what happened since the one
        // before.
        static std::string Take()
        {
            std::string trace = gTrace;
            gTrace.clear();
            return trace;
        }

        std::optional<ScopedHook<IMGUI::GUIWindowHooks>> recordingWindows;
    };
}

SUITE(GUIManagerTests)
{
    // Each display gets a layout and a repaint of its own, seen only by the behaviours whose mask
    // has its bit.
    TEST_FIXTURE(GUIManagerFixture, DisplayMask_BehavioursSeeOnlyTheirDisplays)
    {
        MonoBehaviour& first = AddProbe("a");
        MonoBehaviour& second = AddProbe("b", 1, true, "GuiSecondDisplay");
        // Bit 0 for display 0 gives 1, and bit 1 for display 1 gives 2.
        CHECK_EQUAL(1, first.GetGUITargetDisplayMask());
        CHECK_EQUAL(2, second.GetGUITargetDisplayMask());
        GUIManager::Repaint(0);
        CHECK_EQUAL("[ a:8@0 ] [ a:7@0 ]", Take());
        GUIManager::Repaint(1);
        CHECK_EQUAL("[ b:8@1 ] [ b:7@1 ]", Take());
        // Displays outside 0..7 are not dispatched at all.
        GUIManager::Repaint(8);
        InputEvent foreign;
        // Display 9 has no GUI state, so the dispatch returns at once and leaves the type alone.
        foreign.Init(9);
        foreign.type = InputEvent::kKeyDown;
        GetGUIManagerPtr()->DoGUIEvent(foreign, true);
        CHECK_EQUAL(int(InputEvent::kKeyDown), foreign.type);
        CHECK_EQUAL("", Take());
    }

    // Three depths on both sides of 0 show both orders and the place of the windows.
    TEST_FIXTURE(GUIManagerFixture, Depth_InputLowestFirst_RepaintHighestFirst_WindowsBetween)
    {
        AddProbe("p5", 5);
        AddProbe("p0", 0);
        AddProbe("m3", -3);
        Queue(InputEvent::kMouseDown);
        GUIManager::SendQueuedEvents();
        // Layout follows the order in which the scripts were added. The press then goes -3, 0, 5,
        // with the windows around 5, the first depth above 0.
        CHECK_EQUAL("[ p5:8@0 p0:8@0 m3:8@0 ] m3:0@0 p0:0@0 [ p5:0@0 ]", Take());
        GUIManager::Repaint(0);
        // Painted 5, 0, -3. The windows close after 5 because the next depth is no longer above 0.
        CHECK_EQUAL("[ p5:8@0 p0:8@0 m3:8@0 ] [ p5:7@0 ] p0:7@0 m3:7@0", Take());
    }

    // The second non-layout script is missing from the trace, while the layout script still gets
    // its layout pass but not the press.
    TEST_FIXTURE(GUIManagerFixture, NonLayoutBehaviourThatUsesTheEventStopsEveryLaterOne)
    {
        MonoBehaviour& first = AddProbe("n1", 1, false);
        SetInt(first, "useOnType", InputEvent::kMouseDown);
        AddProbe("n2", 1, false);
        AddProbe("L", 1, true);
        Queue(InputEvent::kMouseDown);
        GUIManager::SendQueuedEvents();
        CHECK_EQUAL("n1:0@0 [ L:8@0 ]", Take());
    }

    // Four events go in, and only the one a script uses may come out of the queue.
    TEST_FIXTURE(GUIManagerFixture, UsedEventsLeaveTheQueue_UnusedStayInOrder_UnusedClickDropsFocus)
    {
        MonoBehaviour& user = AddProbe("u");
        SetInt(user, "useOnType", InputEvent::kMouseUp);
        // Any number other than 0 will do; it shows whether the focus was dropped.
        GetGUIManagerPtr()->GetMasterGUIState(0).m_KeyboardControl = 99;
        Queue(InputEvent::kKeyDown, 0, 'a');
        Queue(InputEvent::kMouseUp);
        Queue(InputEvent::kMouseMove);
        Queue(InputEvent::kKeyUp, 0, 'a');
        GUIManager::SendQueuedEvents();
        GUIEventManager& queue = GetGUIEventManager();
        // The used release is gone and the other three have moved up in their old order.
        REQUIRE CHECK_EQUAL(3u, queue.GetEventCount());
        CHECK_EQUAL(int(InputEvent::kKeyDown), queue.GetEventAtIndex(0).type);
        CHECK_EQUAL(int(InputEvent::kMouseMove), queue.GetEventAtIndex(1).type);
        CHECK_EQUAL(int(InputEvent::kKeyUp), queue.GetEventAtIndex(2).type);
        // Neither the keys nor the used release drop the focus; that takes an unused press.
        CHECK_EQUAL(99, GetGUIManagerPtr()->GetMasterGUIState(0).m_KeyboardControl);
        // Type 2 is the mouse move, which was queued but must not reach a script.
        CHECK(Take().find(":2@") == std::string::npos);

        queue.ClearEvents();
        // The script uses releases only, so this press goes unused and the focus falls to 0.
        Queue(InputEvent::kMouseDown);
        GUIManager::SendQueuedEvents();
        CHECK_EQUAL(0, GetGUIManagerPtr()->GetMasterGUIState(0).m_KeyboardControl);
    }

    TEST_FIXTURE(GUIManagerFixture, Tab_FocusesTheFirstFocusableControl_ShiftTabTheLast)
    {
        MonoBehaviour& fields = AddProbe("f");
        SetInt(fields, "focusableControls", 3);
        // Character 9 is Tab; with no control focused, the cycle starts at the first.
        Queue(InputEvent::kKeyDown, 0, 9);
        GUIManager::SendQueuedEvents();
        IDList& ids = fields.GetObjectGUIState()->m_IDList;
        const int first = ids.GetFirstKeyboardID();
        CHECK(first > 0);
        CHECK_EQUAL(first, GetGUIManagerPtr()->GetMasterGUIState(0).m_KeyboardControl);

        // Back to no focus, so that going backwards starts from the end and not from the control
        // just focused.
        GetGUIManagerPtr()->GetMasterGUIState(0).m_KeyboardControl = 0;
        // Character 25 with shift is the other form the manager accepts: 25 | 16 is still 25.
        Queue(InputEvent::kKeyDown, 0, 25, InputEvent::kShift);
        GUIManager::SendQueuedEvents();
        CHECK_EQUAL(ids.GetLastKeyboardID(), GetGUIManagerPtr()->GetMasterGUIState(0).m_KeyboardControl);
        // With a single control the two checks above would not tell the directions apart.
        CHECK(ids.GetLastKeyboardID() != first);
    }

    TEST_FIXTURE(GUIManagerFixture, LockedCursorHidesTheMouse)
    {
        AddProbe("a", 1, true, "GuiMouseProbe");
        RecordingScreenManager screen;
        screen.lockMode = 1;
        Queue(InputEvent::kMouseDown);
        GUIManager::SendQueuedEvents();
        // Both the layout pass and the press see the moved position, as it is set before either.
        CHECK_EQUAL("[ mouse -10000 ] [ mouse -10000 ]", Take());
    }

    // A script that throws must not leave its OnGUI open, or the next dispatch would start inside
    // it.
    TEST_FIXTURE(GUIManagerFixture, Exceptions_ExitIsSilentAndKeepsTheUse_OthersAreLogged_StateIsEnded)
    {
        MonoBehaviour& exit = AddProbe("x");
        // Kind 1 is the exit exception, which ends OnGUI early without being logged.
        SetInt(exit, "throwKind", 1);
        SetInt(exit, "useOnType", InputEvent::kMouseDown);
        Queue(InputEvent::kMouseDown);
        GUIManager::SendQueuedEvents();
        // The event was used before the throw, and that still counts, so it has left the queue.
        CHECK_EQUAL(0u, GetGUIEventManager().GetEventCount());
        // Depth, object state and clips are all back to nothing in spite of the exception.
        CHECK_EQUAL(0, GetSpecificGUIState(0).m_OnGUIDepth);
        CHECK(GetSpecificGUIState(0).m_ObjectGUIState == nullptr);
        CHECK_EQUAL(0u, GetSpecificGUIState(0).m_CanvasGUIState.GetCount());

        SetInt(exit, "throwKind", 2);
        // No event has type -1, so the script now throws without using anything.
        SetInt(exit, "useOnType", -1);
        ExpectLogMessageTriggeredByTest(LogType_Log, "InvalidOperationException: OnGUI failed");
        Queue(InputEvent::kMouseDown);
        GUIManager::SendQueuedEvents();
        // Not reported used: the event stays for the scripts.
        CHECK_EQUAL(1u, GetGUIEventManager().GetEventCount());
        CHECK_EQUAL(0, GetSpecificGUIState(0).m_OnGUIDepth);
        CHECK_EQUAL(0u, GetSpecificGUIState(0).m_CanvasGUIState.GetCount());
    }

    // The first script destroys the second while the walk stands on the first, which is what the
    // cursor marker is for.
    TEST_FIXTURE(GUIManagerFixture, Walk_SurvivesABehaviourDestroyedByAnEarlierOne)
    {
        MonoBehaviour& killer = AddProbe("k", 1, false);
        MonoBehaviour& victim = AddProbe("v", 1, false);
        AddProbe("after", 1, false);
        SetField(killer, "victim", victim.GetInstance());
        // The repaint opens the windows even when no layout script will close them.
        GUIManager::Repaint(0);
        // The victim is skipped and the one behind it is still reached. All three are non-layout
        // scripts, so there is no layout pass.
        CHECK_EQUAL("k:7@0 after:7@0 [", Take());
        // A second walk shows that the list is still whole and that the markers have left it.
        GUIManager::Repaint(0);
        CHECK_EQUAL("k:7@0 after:7@0 [", Take());
    }

    TEST_FIXTURE(GUIManagerFixture, NoParticipants_RepaintLeavesTheEventAndDrawsNothing)
    {
        InputEvent event;
        event.Init(0);
        event.type = InputEvent::kRepaint;
        GetGUIManagerPtr()->DoGUIEvent(event, false);
        CHECK_EQUAL(int(InputEvent::kRepaint), event.type);
        CHECK_EQUAL("", Take());
    }

    // Once the first event has filled the kept storage, later dispatches must manage without new
    // memory.
    TEST_FIXTURE(GUIManagerFixture, Dispatch_AllocatesNothingAfterTheFirstEvent)
    {
        MonoBehaviour& user = AddProbe("", 3, true, "GuiQuietProbe");
        SetInt(user, "useOnType", InputEvent::kMouseUp);
        AddProbe("", -1, true, "GuiQuietProbe");
        AddProbe("", 1, false, "GuiQuietProbe");
        GUIManager::GUIObjectWrapper native;
        native.doGUI = &NativeDoGUI;
        GetGUIManagerPtr()->SetConsoleParticipant(&native, &NativeIsVisible);
        // Empty hooks replace the recording ones, whose growing trace would itself allocate.
        ScopedHook noWindows(IMGUI::gGUIWindowHooks, IMGUI::GUIWindowHooks());
        gNativeCalls = 0;

        const int kinds[] = {InputEvent::kMouseDown, InputEvent::kMouseUp, InputEvent::kKeyDown, InputEvent::kKeyUp,
                             InputEvent::kScrollWheel, InputEvent::kRepaint};
        auto dispatch = [&](int i) {
            // Goes through the six kinds in turn, so input and repaints alternate and the storage
            // is reused across both.
            const int type = kinds[i % 6];
            if (type == InputEvent::kRepaint)
            {
                GUIManager::Repaint(0);
                return;
            }
            InputEvent event;
            event.Init(0);
            event.type = type;
            event.character = 'a';
            GetGUIManagerPtr()->DoGUIEvent(event, true);
        };
        // Run before counting starts, as this one may allocate what the others reuse.
        dispatch(0);
        MemoryManager& memory = GetMemoryManager();
        int allocations = 0;
        {
            ScopedLogCapture log;
            memory.StartLoggingAllocations(1);
            // From 1 to 999, so together with the first there are 1000 dispatches.
            for (int i = 1; i < 1000; ++i)
                dispatch(i);
            memory.StopLoggingAllocations();
            // The allocator logs each allocation, so matching lines in the captured log are the
            // count.
            allocations = log.CountOf("Allocate (") + log.CountOf("Reallocate (");
        }
        CHECK_EQUAL(0, allocations);
        // The native participant took part in every layout pass and in the
        // passes nobody used before it.
        CHECK(gNativeCalls > 1000);
        // The two layout probes and the native participant; the non-layout probe is not sorted.
        // The depths are -1, 2 and 3.
        REQUIRE CHECK_EQUAL(3u, GetGUIManagerPtr()->GetSortedScripts().size());
        CHECK_EQUAL(-1, GetGUIManagerPtr()->GetSortedScripts().front().depth);
        CHECK_EQUAL(3, GetGUIManagerPtr()->GetSortedScripts().back().depth);
    }

    // Starting the manager brings up the console, and stopping it takes both down.
    TEST(ManagerLifetime_OwnsTheDeveloperConsole)
    {
        // Leaves if the module is already running, because the clean-up below would pull it away
        // from whoever started it.
        if (GetDeveloperConsolePtr() != nullptr || GetGUIManagerPtr() != nullptr)
            return;
        GUIManager::InitGUIManager();
        CHECK(GetDeveloperConsolePtr() != nullptr);
        CHECK(GetGUIManagerPtr() != nullptr);
        GUIManager::CleanupGUIManager();
        CHECK(GetDeveloperConsolePtr() == nullptr);
        CHECK(GetGUIManagerPtr() == nullptr);
    }

    // Without the module started, both lookups must give null, which also shows that earlier tests
    // cleaned up after themselves.
    TEST(WithoutTheModule_NoInterfaceIsInstalled)
    {
        CHECK(GetIIMGUI() == nullptr);
        CHECK(GetGUIManagerPtr() == nullptr);
    }
}
