#pragma once
// What the dispatcher and the GUI state need of GUI windows. The slot starts
// with the window code's own (GUIWindow.cpp); suites put theirs, and without
// them there are no windows and each call is a no-op.
#include "Runtime/Core/Hook.h"

class GUIState;
struct ObjectGUIState;

namespace IMGUI
{
    class GUIWindowState;

    struct GUIWindowHooks
    {
        void (*beginWindows)(GUIState& state, bool setupClipping, bool ignoreModalWindow) = nullptr;
        void (*endWindows)(GUIState& state, bool ignoreModalWindow) = nullptr;
        void (*repaintModalWindow)(GUIState& state) = nullptr;
        bool (*hasModalWindow)(GUIState& state) = nullptr;
        // The focused window's control IDs, or null.
        ObjectGUIState* (*getFocusedWindow)(GUIState& state) = nullptr;
        void (*focusWindow)(GUIState& state, int windowID) = nullptr;
        // The window whose function runs now, or -1.
        int (*getCurrentWindowID)(GUIState& state) = nullptr;
        // Releases the script objects the windows held for this frame.
        void (*releaseFrameObjects)(GUIWindowState& windows) = nullptr;
        void (*destroyWindowState)(GUIWindowState* windows) = nullptr;
    };

    extern HookSlot<GUIWindowHooks> gGUIWindowHooks;

    void BeginWindows(GUIState& state, bool setupClipping, bool ignoreModalWindow);
    void EndWindows(GUIState& state, bool ignoreModalWindow);
    void RepaintModalWindow(GUIState& state);
    bool HasModalWindow(GUIState& state);
    ObjectGUIState* GetFocusedWindow(GUIState& state);
    void FocusWindow(GUIState& state, int windowID);
    int GetCurrentWindowID(GUIState& state);
    void ReleaseWindowFrameObjects(GUIWindowState* windows);
    void DestroyWindowState(GUIWindowState* windows);
}
