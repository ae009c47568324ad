#pragma once
// What a display's GUI keeps between events: keyboard control, the windows
// and the named controls. Loaded into the display's GUI state for one
// dispatch and saved back after it.
class GUIState;
namespace IMGUI
{
    class NamedKeyControlList;
    class GUIWindowState;
}

struct GUIKeyboardState
{
    GUIKeyboardState() = default;
    ~GUIKeyboardState();
    GUIKeyboardState(const GUIKeyboardState&) = delete;
    GUIKeyboardState& operator=(const GUIKeyboardState&) = delete;

    void LoadIntoGUIState(GUIState& state);
    void SaveFromGUIState(GUIState& state);
    void EndFrame();
    void Reset();

    int m_KeyboardControl = 0;
    int m_ShowKeyboardControl = 1;
    IMGUI::GUIWindowState* m_Windows = nullptr;
    IMGUI::NamedKeyControlList* m_NamedKeyControlList = nullptr;
};
