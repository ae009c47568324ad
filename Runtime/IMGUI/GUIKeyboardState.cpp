/*
 * Moves one display's keyboard focus, windows and named controls into the GUI state for a dispatch
 * and back afterwards. The two pointers change owner on each move and the giving side is set to
 * null, so one side at a time has to delete them. Each load therefore needs a matching save.
 */
#include "Runtime/IMGUI/GUIKeyboardState.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindowHooks.h"
#include "Runtime/IMGUI/NamedKeyControlList.h"

GUIKeyboardState::~GUIKeyboardState() { Reset(); }

void GUIKeyboardState::LoadIntoGUIState(GUIState& state)
{
    MultiFrameGUIState& multi = state.m_MultiFrameGUIState;
    multi.m_KeyboardControl = m_KeyboardControl;
    // The state holds these only during a dispatch; anything left from an
    // interrupted one is dropped rather than leaked.
    if (multi.m_NamedKeyControlList != m_NamedKeyControlList && multi.m_NamedKeyControlList != nullptr)
        NORVO_DELETE(multi.m_NamedKeyControlList, kMemEditorGui);
    multi.m_NamedKeyControlList = m_NamedKeyControlList;
    // Ownership has passed to the state; keeping the pointer here would let Reset delete it a
    // second time.
    m_NamedKeyControlList = nullptr;
    if (multi.m_Windows != m_Windows)
        IMGUI::DestroyWindowState(multi.m_Windows);
    multi.m_Windows = m_Windows;
    m_Windows = nullptr;
    state.m_OnGUIState.m_ShowKeyboardControl = m_ShowKeyboardControl;
}

void GUIKeyboardState::SaveFromGUIState(GUIState& state)
{
    MultiFrameGUIState& multi = state.m_MultiFrameGUIState;
    m_KeyboardControl = multi.m_KeyboardControl;
    // Deletes a list this object still holds, unless it is the very one coming back.
    if (m_NamedKeyControlList != multi.m_NamedKeyControlList && m_NamedKeyControlList != nullptr)
        NORVO_DELETE(m_NamedKeyControlList, kMemEditorGui);
    m_NamedKeyControlList = multi.m_NamedKeyControlList;
    multi.m_NamedKeyControlList = nullptr;
    if (m_Windows != multi.m_Windows)
        IMGUI::DestroyWindowState(m_Windows);
    m_Windows = multi.m_Windows;
    multi.m_Windows = nullptr;
    m_ShowKeyboardControl = state.m_OnGUIState.m_ShowKeyboardControl;
}

// Works on the windows held here, so it has to follow SaveFromGUIState; during a dispatch the
// pointer is null.
void GUIKeyboardState::EndFrame() { IMGUI::ReleaseWindowFrameObjects(m_Windows); }

void GUIKeyboardState::Reset()
{
    m_KeyboardControl = 0;
    IMGUI::DestroyWindowState(m_Windows);
    m_Windows = nullptr;
    if (m_NamedKeyControlList != nullptr)
        NORVO_DELETE(m_NamedKeyControlList, kMemEditorGui);
}
