#pragma once
// Floating GUI windows: the per-GUI-state list kept across frames, their
// order, focus, dragging and the one modal window; events go to the right
// window and window functions are called back from here.
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/IDList.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

#include <vector>

class GUIState;

namespace IMGUI
{
    struct GUIWindow
    {
        GUIWindow() = default;
        ~GUIWindow() { ReleaseScriptingObjects(); }
        GUIWindow(const GUIWindow&) = delete;
        GUIWindow& operator=(const GUIWindow&) = delete;

        // Runs the window function with the window's snapshot of the GUI.
        void OnGUI(GUIState& state);
        void ReleaseScriptingObjects();
        void LoadSnapshot(GUIState& state) const;

        int m_ID = 0;
        ObjectGUIState m_ObjectGUIState;
        Rectf m_Position;
        int m_Depth = -1;
        GUIContent m_Title;
        bool m_Used = false;
        bool m_Moved = false;
        bool m_ForceRect = false;
        ScriptingGCHandle m_Delegate = 0;
        ScriptingGCHandle m_Skin = 0;
        ScriptingGCHandle m_Style = 0;
        ColorRGBAf m_Color = ColorRGBAf(1, 1, 1, 1);
        ColorRGBAf m_BackgroundColor = ColorRGBAf(1, 1, 1, 1);
        ColorRGBAf m_ContentColor = ColorRGBAf(1, 1, 1, 1);
        Matrix4x4f m_Matrix = Matrix4x4f::identity;
        int m_Enabled = 1;
    };

    class GUIWindowState
    {
    public:
        GUIWindowState() = default;
        ~GUIWindowState();
        GUIWindowState(const GUIWindowState&) = delete;
        GUIWindowState& operator=(const GUIWindowState&) = delete;

        // The window of the list with the ID, else the modal one with it.
        GUIWindow* GetWindow(int id);
        void SortWindows();
        GUIWindow* FindWindowUnderMouse(GUIState& state);
        void ReleaseScriptingObjects();

        // Front first after every sort.
        std::vector<GUIWindow*> m_Windows;
        int m_FocusedWindow = -1;
        bool m_LayersChanged = false;
        GUIWindow* m_CurrentWindow = nullptr;
        GUIWindow* m_ModalWindow = nullptr;
    };

    Rectf DoWindow(GUIState& state, int id, const Rectf& clientRect, MonoObject* func, GUIContent& title, MonoObject* style,
                   MonoObject* skin, bool forceRect, bool isModal);
    void DragWindow(GUIState& state, const Rectf& position);
    void BringWindowToFront(GUIState& state, int id);
    void BringWindowToBack(GUIState& state, int id);
    void MoveWindowFromLayout(GUIState& state, int id, const Rectf& rect);
    Rectf GetWindowRect(GUIState& state, int id);
    Rectf GetWindowsBounds(GUIState& state);
}
