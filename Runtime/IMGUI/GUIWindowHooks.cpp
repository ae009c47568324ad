#include "Runtime/IMGUI/GUIWindowHooks.h"

namespace IMGUI
{
    GUIWindowHooks& GetGUIWindowHooks()
    {
        static GUIWindowHooks hooks;
        return hooks;
    }

    void BeginWindows(GUIState& state, bool setupClipping, bool ignoreModalWindow)
    {
        if (GetGUIWindowHooks().beginWindows != nullptr)
            GetGUIWindowHooks().beginWindows(state, setupClipping, ignoreModalWindow);
    }

    void EndWindows(GUIState& state, bool ignoreModalWindow)
    {
        if (GetGUIWindowHooks().endWindows != nullptr)
            GetGUIWindowHooks().endWindows(state, ignoreModalWindow);
    }

    void RepaintModalWindow(GUIState& state)
    {
        if (GetGUIWindowHooks().repaintModalWindow != nullptr)
            GetGUIWindowHooks().repaintModalWindow(state);
    }

    bool HasModalWindow(GUIState& state)
    {
        return GetGUIWindowHooks().hasModalWindow != nullptr && GetGUIWindowHooks().hasModalWindow(state);
    }

    ObjectGUIState* GetFocusedWindow(GUIState& state)
    {
        return GetGUIWindowHooks().getFocusedWindow != nullptr ? GetGUIWindowHooks().getFocusedWindow(state) : nullptr;
    }

    void FocusWindow(GUIState& state, int windowID)
    {
        if (GetGUIWindowHooks().focusWindow != nullptr)
            GetGUIWindowHooks().focusWindow(state, windowID);
    }

    int GetCurrentWindowID(GUIState& state)
    {
        return GetGUIWindowHooks().getCurrentWindowID != nullptr ? GetGUIWindowHooks().getCurrentWindowID(state) : -1;
    }

    void ReleaseWindowFrameObjects(GUIWindowState* windows)
    {
        if (windows != nullptr && GetGUIWindowHooks().releaseFrameObjects != nullptr)
            GetGUIWindowHooks().releaseFrameObjects(*windows);
    }

    void DestroyWindowState(GUIWindowState* windows)
    {
        if (windows != nullptr && GetGUIWindowHooks().destroyWindowState != nullptr)
            GetGUIWindowHooks().destroyWindowState(windows);
    }
}
