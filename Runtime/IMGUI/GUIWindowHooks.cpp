/*
 * Passes window requests from the dispatcher and the GUI state on to the function pointers held in
 * gGUIWindowHooks. Each call reads the slot afresh, so a replaced hook set is in force from the
 * next call. A request without a hook does nothing, and a query without one answers as if there
 * were no window: false, null or -1.
 */
#include "Runtime/IMGUI/GUIWindowHooks.h"

namespace IMGUI
{
    void BeginWindows(GUIState& state, bool setupClipping, bool ignoreModalWindow)
    {
        if (const auto beginWindows = gGUIWindowHooks.Get().beginWindows)
            beginWindows(state, setupClipping, ignoreModalWindow);
    }

    void EndWindows(GUIState& state, bool ignoreModalWindow)
    {
        if (const auto endWindows = gGUIWindowHooks.Get().endWindows)
            endWindows(state, ignoreModalWindow);
    }

    void RepaintModalWindow(GUIState& state)
    {
        if (const auto repaintModalWindow = gGUIWindowHooks.Get().repaintModalWindow)
            repaintModalWindow(state);
    }

    bool HasModalWindow(GUIState& state)
    {
        const auto hasModalWindow = gGUIWindowHooks.Get().hasModalWindow;
        return hasModalWindow != nullptr && hasModalWindow(state);
    }

    ObjectGUIState* GetFocusedWindow(GUIState& state)
    {
        const auto getFocusedWindow = gGUIWindowHooks.Get().getFocusedWindow;
        return getFocusedWindow != nullptr ? getFocusedWindow(state) : nullptr;
    }

    void FocusWindow(GUIState& state, int windowID)
    {
        if (const auto focusWindow = gGUIWindowHooks.Get().focusWindow)
            focusWindow(state, windowID);
    }

    int GetCurrentWindowID(GUIState& state)
    {
        const auto getCurrentWindowID = gGUIWindowHooks.Get().getCurrentWindowID;
        return getCurrentWindowID != nullptr ? getCurrentWindowID(state) : -1;
    }

    void ReleaseWindowFrameObjects(GUIWindowState* windows)
    {
        const auto releaseFrameObjects = gGUIWindowHooks.Get().releaseFrameObjects;
        // The hook takes a reference, so a null list has to be stopped here, before it is
        // dereferenced.
        if (windows != nullptr && releaseFrameObjects != nullptr)
            releaseFrameObjects(*windows);
    }

    void DestroyWindowState(GUIWindowState* windows)
    {
        const auto destroyWindowState = gGUIWindowHooks.Get().destroyWindowState;
        // Nothing else here frees the list, so the hook must still be installed when the state
        // that owns the windows is cleaned up.
        if (windows != nullptr && destroyWindowState != nullptr)
            destroyWindowState(windows);
    }
}
