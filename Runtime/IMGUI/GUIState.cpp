/*
 * Keeps one GUI context per display, created on demand, and answers the questions GUI code asks of
 * it: which ID a control gets, which control has the keyboard, and how the current event looks to
 * a given control. A display index stack picks the context that GetGUIState returns, with display
 * 0 as the fallback. Within a context, BeginOnGUI and EndOnGUI bracket the span in which control
 * IDs come from an object's ID list; outside it they come from the counter that all contexts
 * share. Owned heap data moves between contexts by pointer, so a nested GUI can borrow a context
 * and hand it back.
 */
#include "Runtime/IMGUI/GUIState.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/IMGUI/GUIWindowHooks.h"
#include "Runtime/IMGUI/IDList.h"
#include "Runtime/IMGUI/IMGUIScriptingClasses.h"
#include "Runtime/IMGUI/NamedKeyControlList.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/TextUtil.h"

namespace
{
    GUIState* gGUIState[kGUIDisplayCount] = {};
    EternalGUIState* gEternalGUIState = nullptr;
    int gDisplayIndexStack[kGUIDisplayIndexStackSize];
    // Index of the top entry, not a count: -1 means empty, 127 means full.
    int gStackPtr = -1;

    // Takes the pointer by reference so that it is null afterwards. A second call then does
    // nothing, which lets Reset, EndOnGUI and the destructors run over the same members
    // repeatedly.
    template<class T>
    void DeleteOwned(T*& pointer)
    {
        if (pointer != nullptr)
            NORVO_DELETE(pointer, kMemEditorGui);
        pointer = nullptr;
    }

    // The scripts' "Internal_MakeMasterEventCurrent"; without the GUI's script
    // classes SetEvent only copies.
    void MakeMasterEventCurrent(int display)
    {
        const IMGUIScriptingClasses* classes = GetIMGUIScriptingClasses();
        if (classes == nullptr || classes->makeMasterEventCurrent.IsNull())
            return;
        ScriptingInvocation invocation(classes->makeMasterEventCurrent);
        invocation.arguments.AddInt(display);
        // The exception slot is never looked at, so SetEvent goes on to copy the event whatever
        // the script call leaves here.
        MonoException* ignored = nullptr;
        invocation.Invoke(&ignored);
    }
}

// ---- Multi-frame part ----

MultiFrameGUIState::~MultiFrameGUIState() { Reset(); }

// The list is allocated with the first name, so a state that never names a control keeps a null
// pointer; the readers test for that.
void MultiFrameGUIState::AddNamedControl(const std::string& name, int id, int windowID)
{
    if (m_NamedKeyControlList == nullptr)
        m_NamedKeyControlList = NORVO_NEW(IMGUI::NamedKeyControlList, kMemEditorGui)();
    m_NamedKeyControlList->AddNamedControl(name, id, windowID);
}

const IMGUI::NamedControl* MultiFrameGUIState::GetControlNamed(const std::string& name) const
{
    return m_NamedKeyControlList != nullptr ? m_NamedKeyControlList->GetControlNamed(name) : nullptr;
}

// Empties the list but keeps it allocated for the next names, whereas Reset deletes it.
void MultiFrameGUIState::ClearNamedControls()
{
    if (m_NamedKeyControlList != nullptr)
        m_NamedKeyControlList->Clear();
}

void MultiFrameGUIState::Reset()
{
    m_KeyboardControl = 0;
    IMGUI::DestroyWindowState(m_Windows);
    m_Windows = nullptr;
    DeleteOwned(m_NamedKeyControlList);
}

// ---- Per-OnGUI part ----

OnGUIState::~OnGUIState() { EndOnGUI(); }

// Restores the drawing defaults for a new pass. m_ShowKeyboardControl is not touched and keeps its
// value from one pass to the next; the pending name and the tooltips are dropped by EndOnGUI
// instead.
void OnGUIState::BeginOnGUI()
{
    m_Color = m_BackgroundColor = m_ContentColor = ColorRGBAf(1, 1, 1, 1);
    m_Enabled = 1;
    m_Changed = 0;
    m_Depth = 1;
}

void OnGUIState::EndOnGUI()
{
    ClearNameOfNextKeyboardControl();
    DeleteOwned(m_MouseTooltip);
    DeleteOwned(m_KeyTooltip);
}

// The name waits here until GetControlID hands out an ID that may take it. A second call before
// that replaces the first name.
void OnGUIState::SetNameOfNextKeyboardControl(const std::string& name)
{
    ClearNameOfNextKeyboardControl();
    m_NameOfNextKeyboardControl = NORVO_NEW(std::string, kMemEditorGui)(name);
}

void OnGUIState::ClearNameOfNextKeyboardControl() { DeleteOwned(m_NameOfNextKeyboardControl); }

// Stores a heap copy that lasts until the next tooltip, EndOnGUI, or a move to another state.
void OnGUIState::SetMouseTooltip(const UTF16String& tooltip)
{
    DeleteOwned(m_MouseTooltip);
    m_MouseTooltip = NORVO_NEW(UTF16String, kMemEditorGui)(tooltip);
}

void OnGUIState::SetKeyTooltip(const UTF16String& tooltip)
{
    DeleteOwned(m_KeyTooltip);
    m_KeyTooltip = NORVO_NEW(UTF16String, kMemEditorGui)(tooltip);
}

// ---- GUIState ----

GUIState::GUIState() : m_EternalGUIState(GetEternalGUIState()) {}

// Frees the event only if this state allocated it; one installed by Internal_SetManagedEvent
// belongs to the scripts. Names, windows and tooltips go with the members' own destructors.
GUIState::~GUIState()
{
    if (m_OwnsEvent)
        DeleteOwned(m_CurrentEvent);
}

void GUIState::SetEvent(const InputEvent& event)
{
    // Must come before the copy: if the script call installs another event through
    // Internal_SetManagedEvent, m_CurrentEvent changes, and the values have to land in the new
    // event rather than the old one.
    MakeMasterEventCurrent(event.displayIndex);
    *m_CurrentEvent = event;
}

void GUIState::Internal_SetManagedEvent(InputEvent* event)
{
    // The pointer comparison keeps an event that is passed in again from being freed just before
    // it is stored.
    if (event != m_CurrentEvent && m_OwnsEvent)
        DeleteOwned(m_CurrentEvent);
    m_CurrentEvent = event;
    m_OwnsEvent = false;
}

// Must run while the event is still alive, because its contents are copied. A state that shows a
// different event, or one of its own, is left alone.
void GUIState::ReleaseManagedEvent(const InputEvent* event)
{
    if (event == nullptr || m_CurrentEvent != event || m_OwnsEvent)
        return;
    m_CurrentEvent = NORVO_NEW(InputEvent, kMemEditorGui)(*event);
    m_OwnsEvent = true;
}

// Keeps a pointer into objectState, which therefore has to outlive the matching EndOnGUI.
void GUIState::BeginOnGUI(ObjectGUIState& objectState)
{
    m_ObjectGUIState = &objectState.m_IDList;
    m_OnGUIState.BeginOnGUI();
    objectState.m_IDList.BeginOnGUI();
    ++m_OnGUIDepth;
}

void GUIState::EndOnGUI()
{
    m_OnGUIState.EndOnGUI();
    m_ObjectGUIState = nullptr;
    --m_OnGUIDepth;
}

// With no object list active, the hint is ignored and each call yields a fresh number from the
// shared counter, so such IDs do not repeat from one pass to the next.
int GUIState::GetControlID(int hint, int focus)
{
    if (m_ObjectGUIState == nullptr)
        return m_EternalGUIState->GetNextUniqueID();
    const bool focusable = IDList::ShouldBeKeyboardControl(focus);
    // A used event gets -1 without asking the list, so the list does not advance for it.
    const int id = m_CurrentEvent->type == InputEvent::kUsed ? -1 : m_ObjectGUIState->CalculateNextFromHintList(*this, hint, focusable);
    // A pending name goes to the first control whose focus value is not 2, then is cleared so that
    // later controls do not inherit it.
    if (focus != 2 && m_OnGUIState.m_NameOfNextKeyboardControl != nullptr)
    {
        m_MultiFrameGUIState.AddNamedControl(*m_OnGUIState.m_NameOfNextKeyboardControl, id, IMGUI::GetCurrentWindowID(*this));
        m_OnGUIState.ClearNameOfNextKeyboardControl();
    }
    return id;
}

int GUIState::GetControlID(int hint, int focus, const Rectf& rect)
{
    if (m_ObjectGUIState == nullptr)
        return m_EternalGUIState->GetNextUniqueID();
    const int type = m_CurrentEvent->type;
    const int id = GetControlID(hint, focus);
    // The rect belongs to the control the list handed out last, so it can only be stored after
    // GetControlID. Layout and used events store none, nor do controls that cannot take the
    // keyboard.
    if (type != InputEvent::kLayout && type != InputEvent::kUsed && IDList::ShouldBeKeyboardControl(focus))
        m_ObjectGUIState->StoreRectOfLastControl(rect);
    return id;
}

// Returns 0 for an unknown name, the same value m_KeyboardControl has when nothing is focused.
int GUIState::GetIDOfNamedControl(const std::string& name) const
{
    const IMGUI::NamedControl* control = m_MultiFrameGUIState.GetControlNamed(name);
    return control != nullptr ? control->ID : 0;
}

std::string GUIState::GetNameOfFocusedControl() const
{
    if (m_MultiFrameGUIState.m_NamedKeyControlList == nullptr || m_MultiFrameGUIState.m_KeyboardControl == 0)
        return std::string();
    return m_MultiFrameGUIState.m_NamedKeyControlList->GetNameOfControl(m_MultiFrameGUIState.m_KeyboardControl);
}

// An unknown name is not ignored: it clears the keyboard focus and passes -1 as the window to
// focus.
void GUIState::FocusKeyboardControl(const std::string& name)
{
    const IMGUI::NamedControl* control = m_MultiFrameGUIState.GetControlNamed(name);
    if (control != nullptr)
    {
        m_MultiFrameGUIState.m_KeyboardControl = control->ID;
        IMGUI::FocusWindow(*this, control->windowID);
    }
    else
    {
        m_MultiFrameGUIState.m_KeyboardControl = 0;
        IMGUI::FocusWindow(*this, -1);
    }
}

// Treats the lists as a ring. The first list that holds the keyboard control is the owner; its own
// neighbour is preferred, then the other lists are searched in the chosen direction. An ID of -1
// means a list has nothing to offer, and 0 is returned when none has.
int GUIState::GetNextKeyboardControlID(const std::vector<IDList*>& lists, bool forward) const
{
    const int count = int(lists.size());
    if (count == 0)
        return 0;
    int owner = -1;
    for (int i = 0; i < count; ++i)
    {
        if (lists[i]->HasKeyboardControl())
        {
            owner = i;
            break;
        }
    }
    if (forward)
    {
        if (owner >= 0 && lists[owner]->GetNextKeyboardID() != -1)
            return lists[owner]->GetNextKeyboardID();
        // With 3 lists and owner 2, start is (2 + 1) % 3 = 0 and the visits run 0, 1, 2. The owner
        // comes last, so a lone list wraps round to its own first control.
        const int start = owner >= 0 ? (owner + 1) % count : 0;
        for (int step = 0; step < count; ++step)
        {
            const IDList& list = *lists[(start + step) % count];
            if (list.GetFirstKeyboardID() != -1)
                return list.GetFirstKeyboardID();
        }
        return 0;
    }
    if (owner >= 0 && lists[owner]->GetPreviousKeyboardID() != -1)
        return lists[owner]->GetPreviousKeyboardID();
    // Adding count keeps the remainder from going negative: with 3 lists and owner 0, start is (0
    // - 1 + 3) % 3 = 2, and the visits run 2, 1, 0.
    const int start = owner >= 0 ? (owner - 1 + count) % count : count - 1;
    for (int step = 0; step < count; ++step)
    {
        const IDList& list = *lists[(start - step + count) % count];
        if (list.GetLastKeyboardID() != -1)
            return list.GetLastKeyboardID();
    }
    return 0;
}

void GUIState::CycleKeyboardFocus(const std::vector<IDList*>& lists, bool forward)
{
    m_MultiFrameGUIState.m_KeyboardControl = GetNextKeyboardControlID(lists, forward);
}

// Transfers ownership of the heap members and copies the plain values. The current event, the
// display index and the OnGUI depth stay with each state; saveEvent only puts a copy of the event
// into the destination's backup.
void GUIState::MoveAllDataTo(GUIState& destination, bool saveEvent)
{
    MultiFrameGUIState& from = m_MultiFrameGUIState;
    MultiFrameGUIState& to = destination.m_MultiFrameGUIState;
    // Frees what the destination held before its pointers are overwritten, which would otherwise
    // leak.
    to.Reset();
    to.m_KeyboardControl = from.m_KeyboardControl;
    to.m_NamedKeyControlList = from.m_NamedKeyControlList;
    to.m_Windows = from.m_Windows;
    // The source lets go of what it gave away; otherwise both destructors would delete the same
    // objects.
    from.m_NamedKeyControlList = nullptr;
    from.m_Windows = nullptr;

    OnGUIState& on = m_OnGUIState;
    OnGUIState& onTo = destination.m_OnGUIState;
    onTo.EndOnGUI();
    onTo.m_Color = on.m_Color;
    onTo.m_BackgroundColor = on.m_BackgroundColor;
    onTo.m_ContentColor = on.m_ContentColor;
    onTo.m_Enabled = on.m_Enabled;
    onTo.m_Changed = on.m_Changed;
    onTo.m_Depth = on.m_Depth;
    onTo.m_ShowKeyboardControl = on.m_ShowKeyboardControl;
    onTo.m_NameOfNextKeyboardControl = on.m_NameOfNextKeyboardControl;
    onTo.m_MouseTooltip = on.m_MouseTooltip;
    onTo.m_KeyTooltip = on.m_KeyTooltip;
    on.m_NameOfNextKeyboardControl = nullptr;
    on.m_MouseTooltip = nullptr;
    on.m_KeyTooltip = nullptr;

    destination.m_PixelsPerPoint = m_PixelsPerPoint;
    destination.m_ObjectGUIState = m_ObjectGUIState;
    destination.m_CanvasGUIState = m_CanvasGUIState;
    destination.m_MouseUsed = m_MouseUsed;
    destination.m_EternalGUIState = m_EternalGUIState;
    if (saveEvent)
        destination.m_BackupEvent = *m_CurrentEvent;
}

// The display's own state stays registered, emptied of its names, windows and tooltips, and can be
// used by a nested GUI. The caller owns the result and gives it back through PopAndDelete.
GUIState* GUIState::GetPushState(int display)
{
    GUIState& source = GetSpecificGUIState(display);
    GUIState* pushed = NORVO_NEW(GUIState, kMemEditorGui)();
    pushed->m_DisplayIndex = display;
    pushed->m_CurrentEvent = NORVO_NEW(InputEvent, kMemEditorGui)();
    pushed->m_OwnsEvent = true;
    source.MoveAllDataTo(*pushed, true);
    return pushed;
}

void GUIState::PopAndDelete(GUIState* pushed)
{
    if (pushed == nullptr)
        return;
    GUIState& target = GetSpecificGUIState(pushed->m_DisplayIndex);
    // Passes false because the event to restore is already in the pushed state's backup, which is
    // copied into the target's current event next.
    pushed->MoveAllDataTo(target, false);
    *target.m_CurrentEvent = pushed->m_BackupEvent;
    NORVO_DELETE(pushed, kMemEditorGui);
}

// ---- Displays ----

EternalGUIState* GetEternalGUIState()
{
    if (gEternalGUIState == nullptr)
        gEternalGUIState = NORVO_NEW(EternalGUIState, kMemEditorGui)();
    return gEternalGUIState;
}

// Does nothing for an index out of range or a display that already has a state, so repeated calls
// keep the existing one.
void InitGUIState(int display)
{
    if (display < 0 || display >= kGUIDisplayCount || gGUIState[display] != nullptr)
        return;
    GUIState* state = NORVO_NEW(GUIState, kMemEditorGui)();
    state->m_CurrentEvent = NORVO_NEW(InputEvent, kMemEditorGui)();
    state->m_OwnsEvent = true;
    state->m_CurrentEvent->Init(display);
    state->m_DisplayIndex = display;
    gGUIState[display] = state;
}

void CleanupGUIState(int display)
{
    if (display < 0 || display >= kGUIDisplayCount)
        return;
    DeleteOwned(gGUIState[display]);
}

// GUI states take this pointer when they are built and keep it, so call this only once no
// remaining state will be used.
void CleanupGlobalGUIState() { DeleteOwned(gEternalGUIState); }

// Unlike GetSpecificGUIState, this never creates a state or falls back to display 0.
bool HasGUIState(int display) { return display >= 0 && display < kGUIDisplayCount && gGUIState[display] != nullptr; }

void ReleaseManagedGUIEvent(const InputEvent* event)
{
    for (int display = 0; display < kGUIDisplayCount; ++display)
        if (gGUIState[display] != nullptr)
            gGUIState[display]->ReleaseManagedEvent(event);
}

bool GUIStatePushDisplayIndex(int display)
{
    // With 128 entries the top index is 127, and 127 + 1 >= 128 refuses the next push without
    // changing the stack.
    if (gStackPtr + 1 >= kGUIDisplayIndexStackSize)
    {
        ErrorString("GUI display index stack is full; the nested GUI call is refused.");
        return false;
    }
    gDisplayIndexStack[++gStackPtr] = display;
    return true;
}

// Popping an empty stack yields display 0 and leaves the stack empty.
int GUIStatePopDisplayIndex()
{
    if (gStackPtr < 0)
        return 0;
    return gDisplayIndexStack[gStackPtr--];
}

int GetGUIStateCurrentDisplayIndex() { return gStackPtr < 0 ? 0 : gDisplayIndexStack[gStackPtr]; }

GUIState& GetSpecificGUIState(int display)
{
    // A display without a state shares display 0's: asking for 5 before InitGUIState(5) returns
    // state 0, which is created if needed.
    if (display < 0 || display >= kGUIDisplayCount || gGUIState[display] == nullptr)
        display = 0;
    if (gGUIState[display] == nullptr)
        InitGUIState(display);
    return *gGUIState[display];
}

GUIState& GetGUIState() { return GetSpecificGUIState(GetGUIStateCurrentDisplayIndex()); }

bool IsUserActive(int type)
{
    switch (type)
    {
        case InputEvent::kMouseDown:
        case InputEvent::kMouseDrag:
        case InputEvent::kKeyDown:
        case InputEvent::kScrollWheel:
        case InputEvent::kExecuteCommand:
        case InputEvent::kUnnamed16: return true;
        default: return false;
    }
}

namespace IMGUI
{
    // A disabled GUI still sees repaint, layout and used events, so it can be laid out and drawn
    // but not operated. An enabled one whose clip state is off loses the presses, releases and
    // drops listed below, while key events, for example, still pass.
    int GetEventType(const GUIState& state, const InputEvent& event)
    {
        // Only displays 0..7 have GUI states; anything else is not ours.
        if (event.displayIndex < 0 || event.displayIndex >= kGUIDisplayCount)
            return InputEvent::kIgnore;
        const int type = event.type;
        if (state.m_OnGUIState.m_Enabled != 0)
        {
            if (state.m_CanvasGUIState.GetEnabled())
                return type;
            switch (type)
            {
                case InputEvent::kMouseDown:
                case InputEvent::kMouseUp:
                case InputEvent::kDragUpdated:
                case InputEvent::kDragPerform:
                case InputEvent::kUnnamed16:
                    return InputEvent::kIgnore;
                default:
                    return type;
            }
        }
        if (type == InputEvent::kRepaint || type == InputEvent::kLayout || type == InputEvent::kUsed)
            return type;
        return InputEvent::kIgnore;
    }

    // Without a hot control this is GetEventType. With one, the hot control keeps getting mouse
    // events even when the clip state is off: if 12 is hot, a mouse-up reaches 12 but is ignored
    // for 7.
    int GetEventTypeForControl(const GUIState& state, const InputEvent& event, int controlID)
    {
        const int hot = state.GetEternal().m_HotControl;
        if (hot == 0)
            return GetEventType(state, event);
        if (event.displayIndex < 0 || event.displayIndex >= kGUIDisplayCount)
            return InputEvent::kIgnore;
        const bool enabled = state.m_OnGUIState.m_Enabled != 0;
        const bool inside = state.m_CanvasGUIState.GetEnabled();
        const int type = event.type;
        switch (type)
        {
            case InputEvent::kMouseDown:
            case InputEvent::kMouseUp:
            case InputEvent::kMouseMove:
            case InputEvent::kMouseDrag:
                return enabled && (inside || controlID == hot) ? type : int(InputEvent::kIgnore);
            case InputEvent::kKeyDown:
            case InputEvent::kKeyUp:
            case InputEvent::kScrollWheel:
                // The focused control is let through as well, so typing still reaches it while
                // another control is hot.
                return enabled && (inside || controlID == hot || controlID == state.m_MultiFrameGUIState.m_KeyboardControl)
                           ? type
                           : int(InputEvent::kIgnore);
            default:
                return type;
        }
    }
}
