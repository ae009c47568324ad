/*
 * Delivers input events and repaints to the scripts that draw with OnGUI. SendQueuedEvents and
 * Repaint both hand a copy of an event to DoGUIEvent, which loads the display's kept keyboard
 * state, runs a layout pass, sorts the participants by the depth they set and then calls them for
 * the real event. Input goes from the lowest depth up and stops at the first use; a repaint goes
 * from the highest down, so the lowest is drawn last. Scripts may destroy objects or dispatch
 * again in any of these calls, so participants are held by instance ID and the list walk guards
 * itself with markers.
 */
#include "Runtime/IMGUI/GUIManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/DeveloperConsole.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindowHooks.h"
#include "Runtime/IMGUI/IDList.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <iterator>
#include <utility>

namespace
{
    // Null before InitGUIManager and after CleanupGUIManager; the static entry points check it and
    // do nothing then.
    GUIManager* gGUIManager = nullptr;
    ProfilerInformation gGUIRepaintMarker("GUI.Repaint", kGroupGUI);
    ProfilerInformation gGUIProcessEventsMarker("GUI.ProcessEvents", kGroupGUI);

    // Looks the behaviour up again on each call. One destroyed since it was collected gives null
    // and counts as not having used the event.
    bool BehaviourDoGUI(int instanceID, int layoutType, int skinMode, int display)
    {
        MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(Object::IDToPointer(instanceID));
        return behaviour != nullptr && behaviour->DoGUI(layoutType, skinMode, display);
    }

    ObjectGUIState* BehaviourGetObjectGUIState(int instanceID)
    {
        MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(Object::IDToPointer(instanceID));
        return behaviour != nullptr ? behaviour->GetObjectGUIState() : nullptr;
    }

    GUIManager::GUIObjectWrapper BehaviourWrapper(int instanceID)
    {
        GUIManager::GUIObjectWrapper wrapper;
        wrapper.instanceID = instanceID;
        wrapper.doGUI = &BehaviourDoGUI;
        wrapper.getObjectGUIState = &BehaviourGetObjectGUIState;
        return wrapper;
    }

    // The same layout type 1 as in the layout pass; the non-layout behaviours are called with 0 by
    // CollectParticipants instead.
    bool CallWrapper(const GUIManager::GUIObjectWrapper& wrapper, int display)
    {
        return wrapper.doGUI != nullptr && wrapper.doGUI(wrapper.instanceID, 1, 0, display);
    }

    void RepaintOverlays(int display) { GUIManager::Repaint(display); }

    // Closes both markers on every way out.
    class DispatchMarkers
    {
    public:
        // Keeps the marker and the device, so that the destructor ends the events on the same ones
        // that began them.
        explicit DispatchMarkers(bool repaint)
            : m_Marker(repaint ? &gGUIRepaintMarker : &gGUIProcessEventsMarker), m_Device(GetGfxDevice())
        {
            profiler_begin_object(m_Marker, nullptr);
            if (m_Device != nullptr)
                m_Device->BeginProfileEvent(m_Marker->name);
        }
        ~DispatchMarkers()
        {
            if (m_Device != nullptr)
                m_Device->EndProfileEvent();
            profiler_end();
        }
        DispatchMarkers(const DispatchMarkers&) = delete;
        DispatchMarkers& operator=(const DispatchMarkers&) = delete;

    private:
        ProfilerInformation* m_Marker;
        GfxDevice* m_Device;
    };

    // "SendMouseEvents.SetMouseMoved", once the script classes are known.
    void SetMouseMoved()
    {
        const CoreScriptingClasses* core = GetCoreScriptingClassesPtr();
        if (core == nullptr || core->sendMouseEvents_SetMouseMoved.IsNull())
            return;
        ScriptingInvocationNoArgs invocation(core->sendMouseEvents_SetMouseMoved);
        // Receives an exception from the script so that it does not disturb the dispatch; it is
        // then dropped.
        MonoException* ignored = nullptr;
        invocation.Invoke(&ignored);
    }

    // The behaviour allowed alone while a permission dialog shows, or 0.
    int GetAuthorizationDialogID()
    {
        Norvo::Component* dialog = GetUserAuthorizationManager().GetAuthorizationDialog();
        return dialog != nullptr ? dialog->GetInstanceID() : 0;
    }
}

GUIManager* GetGUIManagerPtr() { return gGUIManager; }

// A second call does nothing. The callbacks go in before the manager exists, which is harmless as
// both return while it is null.
void GUIManager::InitGUIManager()
{
    if (gGUIManager != nullptr)
        return;
    InitializeDeveloperConsole();
    gPlayerLoopCallbacks.IMGUIRenderOverlays = &RepaintOverlays;
    gPlayerLoopCallbacks.IMGUISendQueuedEvents = &GUIManager::SendQueuedEvents;
    gGUIManager = NORVO_NEW(GUIManager, kMemEditorGui)();
    for (int display = 0; display < kGUIDisplayCount; ++display)
        InitGUIState(display);
}

void GUIManager::CleanupGUIManager()
{
    // First: what the rest of the teardown logs must not reach the console.
    CleanupDeveloperConsole();
    for (int display = 0; display < kGUIDisplayCount; ++display)
        CleanupGUIState(display);
    if (gGUIManager != nullptr)
        NORVO_DELETE(gGUIManager, kMemEditorGui);
    CleanupGlobalGUIState();
    // Clears a callback only while it is still the one installed here, so a replacement set by
    // someone else survives.
    if (gPlayerLoopCallbacks.IMGUIRenderOverlays == &RepaintOverlays)
        gPlayerLoopCallbacks.IMGUIRenderOverlays = nullptr;
    if (gPlayerLoopCallbacks.IMGUISendQueuedEvents == &GUIManager::SendQueuedEvents)
        gPlayerLoopCallbacks.IMGUISendQueuedEvents = nullptr;
}

void GUIManager::AddGUIScript(ListNode<MonoBehaviour>& node)
{
    // The list's end node must not be added to its own list.
    if (static_cast<ListElement*>(&node) == static_cast<ListElement*>(&*m_GUIScriptUsers.end()))
        return;
    // Unlinked first, so adding a node again moves it to the end and does not list it twice.
    node.RemoveFromList();
    m_GUIScriptUsers.push_back(node);
}

size_t GUIManager::GetGUIScriptUserCount() const
{
    size_t count = 0;
    // Nodes without data are the markers of a walk in progress. A script that dispatches again
    // from inside the walk would otherwise count them as behaviours.
    for (auto it = m_GUIScriptUsers.begin(); it != m_GUIScriptUsers.end(); ++it)
        if (it->GetData() != nullptr)
            ++count;
    return count;
}

// Copies the wrapper, so the caller need not keep it. Null removes the participant.
void GUIManager::SetConsoleParticipant(const GUIObjectWrapper* wrapper, bool (*isVisible)())
{
    m_HasConsole = wrapper != nullptr;
    m_Console = wrapper != nullptr ? *wrapper : GUIObjectWrapper();
    m_IsConsoleVisible = isVisible;
}

// Clicks and key presses restart the flashing of the text cursor on the display they came from.
void GUIManager::ProcessEventForCursorFlash(const InputEvent& event)
{
    if (event.type == InputEvent::kMouseDown || event.type == InputEvent::kMouseUp || event.type == InputEvent::kKeyDown)
        ResetCursorFlash(event.displayIndex);
}

void GUIManager::ResetCursorFlash(int display)
{
    if (display < 0 || display >= kGUIDisplayCount)
        return;
    TimeManager* time = GetTimeManagerPtr();
    m_CursorFlashTimes[display] = time != nullptr ? float(time->GetRealtime()) : 0.0F;
}

// Reading an invalid display falls back to display 0, while the setters ignore it, so a bad index
// cannot overwrite the values of display 0.
float GUIManager::GetCursorFlashTime(int display) const { return m_CursorFlashTimes[ClampDisplay(display)]; }

bool GUIManager::GetDidGUIWindowsEatLastEvent(int display) const { return m_DidGUIWindowsEatLastEvent[ClampDisplay(display)]; }

void GUIManager::SetDidGUIWindowsEatLastEvent(bool value, int display)
{
    if (display >= 0 && display < kGUIDisplayCount)
        m_DidGUIWindowsEatLastEvent[display] = value;
}

// Both markers are locals in the list only while the walk runs; they leave it
// before the function returns, which the compiler cannot see.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
// Does two jobs in one walk. Non-layout behaviours get the event right here, in list order; layout
// behaviours are only collected for the passes that follow.
void GUIManager::CollectParticipants(int display, std::vector<GUIObjectWrapper>& wrappers, bool& used)
{
    // Two markers keep the walk safe while scripts run: a cursor after the
    // node being called (it may remove itself or its successor) and an end
    // marker before which nodes appended during the walk land after.
    ListNode<MonoBehaviour> cursor(nullptr);
    ListNode<MonoBehaviour> endMarker(nullptr);
    m_GUIScriptUsers.push_back(endMarker);
    auto it = m_GUIScriptUsers.begin();
    while (&*it != &endMarker)
    {
        MonoBehaviour* behaviour = it->GetData();
        // Null data is a marker, possibly of an outer walk. The mask has one bit per display:
        // display 1 tests 1 << 1, which is 2.
        if (behaviour == nullptr || (behaviour->GetGUITargetDisplayMask() & (1 << display)) == 0)
        {
            ++it;
            continue;
        }
        if (behaviour->GetUseGUILayout())
        {
            wrappers.push_back(BehaviourWrapper(behaviour->GetInstanceID()));
            ++it;
            continue;
        }
        // Goes in front of the successor, so it sits directly behind the node being called.
        cursor.InsertInList(it->GetNext());
        // After a use the later non-layout behaviours are skipped, but the walk goes on, as the
        // layout behaviours must still be collected.
        if (!used)
            used = behaviour->DoGUI(0, 0, display);
        // Continues from the cursor and not from the old position, whose node may be gone after
        // the call.
        it = typename List<ListNode<MonoBehaviour> >::iterator(cursor.GetNext());
        cursor.RemoveFromList();
    }
    // The marker is a local, so it must be out of the list before the function returns.
    endMarker.RemoveFromList();
}
#pragma GCC diagnostic pop

// Works on the state's own copy of the event and writes only the type back at the end. The early
// returns leave the caller's event as it was.
void GUIManager::DoGUIEvent(InputEvent& callerEvent, bool isInput)
{
    const int d = callerEvent.displayIndex;
    // Only displays 0..7 have GUI states.
    if (d < 0 || d >= kGUIDisplayCount)
        return;
    DispatchMarkers markers(callerEvent.type == InputEvent::kRepaint);
    GUIState& state = GetSpecificGUIState(d);
    state.SetEvent(callerEvent);
    InputEvent& event = state.GetCurrentEvent();
    if (!GUIStatePushDisplayIndex(d))
        return;
    GUIKeyboardState& master = m_MasterState[d];
    // Moves the kept windows and named controls into the state. Both ways out below must save them
    // back.
    master.LoadIntoGUIState(state);
    state.BeginFrame(1.0F);

    const int dialog = GetAuthorizationDialogID();
    const bool consoleVisible = m_HasConsole && m_IsConsoleVisible != nullptr && m_IsConsoleVisible();
    const size_t userCount = GetGUIScriptUserCount();
    // Nobody to call: the loaded state is put back and the display index popped, with no layout
    // pass and no change to the event.
    if (dialog == 0 && userCount == 0 && !consoleVisible)
    {
        master.SaveFromGUIState(state);
        master.EndFrame();
        m_MouseUsed = false;
        GUIStatePopDisplayIndex();
        return;
    }

    ScreenManager* screen = GetScreenManagerPtr();
    // Puts the mouse far outside every ordinary control while the cursor is locked, so that
    // nothing is hovered or hit.
    if (screen != nullptr && screen->GetLockCursor() == 1)
        event.mousePosition = Vector2f(-10000.0F, -10000.0F);

    int tabDirection = 0;
    // Accepts the characters 9 and 25: 9 | 16 is 25 and 25 | 16 stays 25, while 8 | 16 gives 24.
    // The direction comes from the shift modifier, not from which of the two arrived.
    if (event.type == InputEvent::kKeyDown && (event.character | 16) == 25)
        tabDirection = (event.modifiers & InputEvent::kShift) != 0 ? -1 : 1;

    bool used = false;
    // Taken out of the manager for the dispatch: scripts may dispatch again.
    std::vector<GUIObjectWrapper> wrappers = std::move(m_Wrappers);
    // Drops the participants of the last event but keeps their storage.
    wrappers.clear();
    // One more than the behaviours, for the console. Behaviours added during the walk land behind
    // its end marker, so they do not raise the number.
    wrappers.reserve(userCount + 1);
    // While a permission dialog shows, the other behaviours get neither layout nor the event.
    if (dialog != 0)
        wrappers.push_back(BehaviourWrapper(dialog));
    else
        CollectParticipants(d, wrappers, used);
    if (m_HasConsole)
        wrappers.push_back(m_Console);

    // Read once, so that each begin and end of the windows in this dispatch is given the same
    // answer.
    const bool modal = IMGUI::HasModalWindow(state);
    // Read after the walk above. If a non-layout behaviour turned the event into a used one, that
    // is the type restored after the layout pass and passed to the caller.
    const int originalType = event.type;
    m_SortedScripts.clear();
    if (!wrappers.empty())
    {
        // Everyone collected gets a layout pass, even when the event is already used, because the
        // order and the control lists depend on it.
        event.type = InputEvent::kLayout;
        IMGUI::BeginWindows(state, true, !modal);
        for (const GUIObjectWrapper& wrapper : wrappers)
        {
            if (wrapper.doGUI == nullptr)
                continue;
            wrapper.doGUI(wrapper.instanceID, 1, 0, d);
            // The depth has to be taken right after the call, as the next participant writes to
            // the same field.
            m_SortedScripts.push_back(SortedScript{GetSpecificGUIState(d).m_OnGUIState.m_Depth, wrapper});
        }
        // The windows end outside any script's OnGUI, so they need a clip root of their own here.
        state.m_CanvasGUIState.BeginOnGUI(event);
        IMGUI::EndWindows(state, !modal);
        state.m_CanvasGUIState.EndOnGUI(event);
        // Stable: equal depths keep the order the layout pass added them in.
        m_SortedScripts.sort([](const SortedScript& a, const SortedScript& b) { return a.depth < b.depth; });
        // The passes below must see the real event and not the layout one.
        event.type = originalType;
    }
    m_Wrappers = std::move(wrappers);

    if (isInput)
    {
        // Carries over whether an earlier mouse event was used, so that scripts can tell during
        // this one.
        state.m_MouseUsed = m_MouseUsed ? 1 : 0;
        SortedScriptList::const_iterator windowsAround = m_SortedScripts.begin();
        // Picks the script around which the windows get the event: the first with a depth above 0,
        // or the last if there is none. Depths -3, 0, 5 pick 5; depths -3, 0 pick 0. With a modal
        // window it stays the first script, so the window comes before the other scripts.
        if (!modal && !m_SortedScripts.empty())
        {
            windowsAround = std::prev(m_SortedScripts.end());
            for (auto it = m_SortedScripts.begin(); it != m_SortedScripts.end(); ++it)
            {
                if (it->depth > 0)
                {
                    windowsAround = it;
                    break;
                }
            }
        }
        // A use in the walk above already keeps this loop from starting.
        for (auto it = m_SortedScripts.cbegin(); it != m_SortedScripts.cend() && !used; ++it)
        {
            const bool bracket = it == windowsAround;
            if (bracket)
                IMGUI::BeginWindows(state, true, !modal);
            used = CallWrapper(it->wrapper, d);
            if (bracket)
                IMGUI::EndWindows(state, !modal);
        }
        // A click that nobody wanted takes the keyboard focus away. One used by a non-layout
        // behaviour does not get here.
        if (originalType == InputEvent::kMouseDown && !used)
            state.m_MultiFrameGUIState.m_KeyboardControl = 0;
        // Once set it stays set through later input events, until a repaint or a dispatch without
        // participants clears it.
        if (originalType == InputEvent::kMouseDown || originalType == InputEvent::kMouseUp)
            state.m_MouseUsed = (state.m_MouseUsed != 0 || used) ? 1 : 0;
    }
    else
    {
        state.m_MouseUsed = 0;
        m_MouseUsed = false;
        IMGUI::BeginWindows(state, true, !modal);
        bool windowsDrawn = false;
        // Highest depth first, so that lower depths are painted over higher ones.
        for (auto it = m_SortedScripts.crbegin(); it != m_SortedScripts.crend(); ++it)
        {
            CallWrapper(it->wrapper, d);
            const auto next = std::next(it);
            // Draws the windows once, after the last script with a depth above 0. Depths 5, 0, -3
            // draw them after 5. If none is above 0 they follow the first script called, and if
            // all are, the last.
            if (!windowsDrawn && (next == m_SortedScripts.crend() || next->depth <= 0))
            {
                windowsDrawn = true;
                state.m_CanvasGUIState.BeginOnGUI(event);
                IMGUI::EndWindows(state, !modal);
                state.m_CanvasGUIState.EndOnGUI(event);
            }
        }
        // Drawn after all scripts, so that it lies on top of them.
        if (modal)
        {
            state.m_CanvasGUIState.BeginOnGUI(event);
            IMGUI::RepaintModalWindow(state);
            state.m_CanvasGUIState.EndOnGUI(event);
        }
    }

    // Tab moves the focus only if no script used the key, so a text field can keep it for itself.
    if (tabDirection != 0 && !used && !m_SortedScripts.empty())
    {
        m_FocusLists.clear();
        // With a focused window the cycle stays among its controls.
        if (ObjectGUIState* focused = IMGUI::GetFocusedWindow(state))
        {
            m_FocusLists.push_back(&focused->m_IDList);
        }
        else
        {
            // Otherwise the lists are joined in depth order, lowest first, and the focus passes
            // from one script to the next.
            for (const SortedScript& script : m_SortedScripts)
            {
                // Null for a participant without such a function and for a behaviour destroyed
                // during the passes; both are left out.
                ObjectGUIState* objectState =
                    script.wrapper.getObjectGUIState != nullptr ? script.wrapper.getObjectGUIState(script.wrapper.instanceID) : nullptr;
                if (objectState != nullptr)
                    m_FocusLists.push_back(&objectState->m_IDList);
            }
        }
        state.CycleKeyboardFocus(m_FocusLists, tabDirection == 1);
    }
    master.SaveFromGUIState(state);
    // Has to follow the save, which brings the windows back to the object whose frame ends here.
    master.EndFrame();
    state.EndFrame();
    m_MouseUsed = state.m_MouseUsed != 0;
    if (m_MouseUsed)
        SetMouseMoved();
    callerEvent.type = event.type;
    GUIStatePopDisplayIndex();
}

void GUIManager::SendQueuedEvents()
{
    GUIManager* manager = gGUIManager;
    if (manager == nullptr)
        return;
    GUIEventManager& queue = GetGUIEventManager();
    // Remembers the newest event per display before any is sent, mouse moves included, as Repaint
    // takes its mouse position from there.
    for (int display = 0; display < kGUIDisplayCount; ++display)
        if (const InputEvent* last = queue.GetLastEventForDisplay(display))
            manager->m_LastEvents[display] = *last;

    // Removal waits until the loop is done, because taking out an event at once would shift those
    // not yet sent. Indices 1 and 3 are later removed as 3, then 1.
    dynamic_array<size_t> usedIndices(kMemDynamicArray);
    for (size_t index = 0; index < queue.GetEventCount(); ++index)
    {
        // A copy, since scripts may change the queue while the event is being sent.
        InputEvent copy = queue.GetEventAtIndex(index);
        // Mouse moves are not sent to OnGUI; they stay in the queue.
        if (copy.type == InputEvent::kMouseMove)
            continue;
        manager->ProcessEventForCursorFlash(copy);
        manager->DoGUIEvent(copy, true);
        if (copy.type == InputEvent::kUsed)
            usedIndices.push_back(index);
        // A script may have shut the manager down. The pointer is then dead, so the function
        // leaves at once without removing anything.
        if (gGUIManager != manager)
            return;
    }
    // Highest first, so the lower indices stay valid.
    for (size_t i = usedIndices.size(); i-- > 0;)
        if (usedIndices[i] < queue.GetEventCount())
            queue.RemoveEventAtIndex(usedIndices[i]);
}

void GUIManager::Repaint(int display)
{
    GUIManager* manager = gGUIManager;
    if (manager == nullptr || display < 0 || display >= kGUIDisplayCount)
        return;
    // Switched off before the scripts run, so that what they set during this repaint is what
    // stands afterwards.
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(false);
    InputEvent copy = manager->m_LastEvents[display];
    copy.type = InputEvent::kRepaint;
    // Set explicitly, because a display that has had no event yet still holds a default one.
    copy.displayIndex = display;
    manager->DoGUIEvent(copy, false);
}
