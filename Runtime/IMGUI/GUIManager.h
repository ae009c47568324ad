#pragma once
// Sends queued input events and one repaint per display to every OnGUI
// participant: non-layout behaviours in list order first, then the layout
// behaviours sorted by the depth their OnGUI leaves, with the GUI windows
// bracketed once among them; cycles keyboard focus on Tab.
#include "Runtime/Allocator/MemoryPoolNodeAllocator.h"
#include "Runtime/IMGUI/GUIKeyboardState.h"
#include "Runtime/Misc/InputEvent.h"
#include "Runtime/Utilities/LinkedList.h"
#include <list>
#include <vector>

class IDList;
class MonoBehaviour;
struct ObjectGUIState;

class GUIManager
{
public:
    // One participant of one dispatch. Objects are held by instance ID: a
    // participant destroyed by an earlier call of the same dispatch is
    // skipped.
    struct GUIObjectWrapper
    {
        int instanceID = 0;
        bool (*doGUI)(int instanceID, int layoutType, int skinMode, int display) = nullptr;
        ObjectGUIState* (*getObjectGUIState)(int instanceID) = nullptr;
    };
    struct SortedScript
    {
        int depth;
        GUIObjectWrapper wrapper;
    };
    // Rebuilt by every layout pass; its nodes come from the shared pool, so
    // steady dispatching leaves the heap alone.
    typedef std::list<SortedScript, MemoryPoolNodeAllocator<SortedScript> > SortedScriptList;

    static void InitGUIManager();
    static void CleanupGUIManager();

    void AddGUIScript(ListNode<MonoBehaviour>& node);
    // Algorithm of one event; on return the event carries the type the
    // dispatch left.
    void DoGUIEvent(InputEvent& event, bool isInput);
    static void SendQueuedEvents();
    static void Repaint(int display);

    void ProcessEventForCursorFlash(const InputEvent& event);
    void ResetCursorFlash(int display);
    float GetCursorFlashTime(int display) const;
    bool GetDidGUIWindowsEatLastEvent(int display) const;
    void SetDidGUIWindowsEatLastEvent(bool value, int display);
    GUIKeyboardState& GetMasterGUIState(int display) { return m_MasterState[ClampDisplay(display)]; }
    const InputEvent& GetLastEvent(int display) const { return m_LastEvents[ClampDisplay(display)]; }
    bool GetMouseUsed() const { return m_MouseUsed; }
    size_t GetGUIScriptUserCount() const;
    const SortedScriptList& GetSortedScripts() const { return m_SortedScripts; }

    // Participants outside the behaviour list (the developer console); the
    // one installed joins every dispatch last.
    void SetConsoleParticipant(const GUIObjectWrapper* wrapper, bool (*isVisible)());

private:
    static int ClampDisplay(int display) { return display >= 0 && display < 8 ? display : 0; }
    void CollectParticipants(int display, std::vector<GUIObjectWrapper>& wrappers, bool& used);

    List<ListNode<MonoBehaviour> > m_GUIScriptUsers;
    bool m_MouseUsed = false;
    bool m_DidGUIWindowsEatLastEvent[8] = {};
    SortedScriptList m_SortedScripts;
    // Kept between events so that dispatching reuses their storage; a nested
    // dispatch takes fresh ones.
    std::vector<GUIObjectWrapper> m_Wrappers;
    std::vector<IDList*> m_FocusLists;
    float m_CursorFlashTimes[8] = {};
    InputEvent m_LastEvents[8];
    GUIKeyboardState m_MasterState[8];
    GUIObjectWrapper m_Console;
    bool m_HasConsole = false;
    bool (*m_IsConsoleVisible)() = nullptr;
};

// Null outside module initialisation and clean-up.
GUIManager* GetGUIManagerPtr();
