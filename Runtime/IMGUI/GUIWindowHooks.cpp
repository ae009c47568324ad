#include "Runtime/IMGUI/GUIWindowHooks.h"

namespace IMGUI
{
    constinit HookSlot<GUIWindowHooks> gGUIWindowHooks;

    void BeginWindows(GUIState& state, bool setupClipping, bool ignoreModalWindow)
    {
        if (gGUIWindowHooks.Get().beginWindows != nullptr)
            gGUIWindowHooks.Get().beginWindows(state, setupClipping, ignoreModalWindow);
    }

    void EndWindows(GUIState& state, bool ignoreModalWindow)
    {
        if (gGUIWindowHooks.Get().endWindows != nullptr)
            gGUIWindowHooks.Get().endWindows(state, ignoreModalWindow);
    }

    void RepaintModalWindow(GUIState& state)
    {
        if (gGUIWindowHooks.Get().repaintModalWindow != nullptr)
            gGUIWindowHooks.Get().repaintModalWindow(state);
    }

    bool HasModalWindow(GUIState& state)
    {
        return gGUIWindowHooks.Get().hasModalWindow != nullptr && gGUIWindowHooks.Get().hasModalWindow(state);
    }

    ObjectGUIState* GetFocusedWindow(GUIState& state)
    {
        return gGUIWindowHooks.Get().getFocusedWindow != nullptr ? gGUIWindowHooks.Get().getFocusedWindow(state) : nullptr;
    }

    void FocusWindow(GUIState& state, int windowID)
    {
        if (gGUIWindowHooks.Get().focusWindow != nullptr)
            gGUIWindowHooks.Get().focusWindow(state, windowID);
    }

    int GetCurrentWindowID(GUIState& state)
    {
        return gGUIWindowHooks.Get().getCurrentWindowID != nullptr ? gGUIWindowHooks.Get().getCurrentWindowID(state) : -1;
    }

    void ReleaseWindowFrameObjects(GUIWindowState* windows)
    {
        if (windows != nullptr && gGUIWindowHooks.Get().releaseFrameObjects != nullptr)
            gGUIWindowHooks.Get().releaseFrameObjects(*windows);
    }

    void DestroyWindowState(GUIWindowState* windows)
    {
        if (windows != nullptr && gGUIWindowHooks.Get().destroyWindowState != nullptr)
            gGUIWindowHooks.Get().destroyWindowState(windows);
    }
}
