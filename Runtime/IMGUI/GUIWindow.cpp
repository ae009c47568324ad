/*
 * Keeps a GUI state's windows between events and routes the current event to them. DoWindow only
 * records a declaration; the script callback runs later, through GUIWindow::OnGUI. The begin hook
 * hands an input event to at most one window. The end hook paints the listed windows on repaint;
 * on layout it deletes those not declared again and runs the rest. A modal window lives outside
 * the list and is painted by a hook of its own. Script handles are dropped once a non-layout event
 * is finished, so windows have to be declared again for the next one.
 */
#include "Runtime/IMGUI/GUIWindow.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindowHooks.h"
#include "Runtime/IMGUI/IMGUIScriptingClasses.h"
#include "Runtime/Misc/InputEvent.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingIntPtrField.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <limits>

namespace IMGUI
{
    namespace
    {
        // Holds the distance from the window's corner to the mouse at mouse down, in absolute
        // coordinates, not a position. One pair is enough for all windows because a drag needs the
        // single hot control.
        Vector2f s_DragStartPos;
        Vector2f s_DragStartSize;

        // What Begin- and EndWindows put back after their work.
        struct GUIStatePropertiesCache
        {
            Matrix4x4f matrix;
            ColorRGBAf color, contentColor, backgroundColor;
            int enabled = 1;
        };

        GUIStatePropertiesCache CacheGUIStateProperties(const GUIState& state)
        {
            GUIStatePropertiesCache cache;
            cache.matrix = state.m_CanvasGUIState.GetMatrix();
            cache.color = state.m_OnGUIState.m_Color;
            cache.contentColor = state.m_OnGUIState.m_ContentColor;
            cache.backgroundColor = state.m_OnGUIState.m_BackgroundColor;
            cache.enabled = state.m_OnGUIState.m_Enabled;
            return cache;
        }

        void RestoreGUIStateProperties(GUIState& state, const GUIStatePropertiesCache& cache)
        {
            // The matrix goes through SetMatrix with the event because the event's mouse position
            // is expressed in that matrix's space; FindWindowUnderMouse relies on the same effect.
            state.m_CanvasGUIState.SetMatrix(state.GetCurrentEvent(), cache.matrix);
            state.m_OnGUIState.m_Color = cache.color;
            state.m_OnGUIState.m_ContentColor = cache.contentColor;
            state.m_OnGUIState.m_BackgroundColor = cache.backgroundColor;
            state.m_OnGUIState.m_Enabled = cache.enabled;
        }

        GUIWindowState* Windows(GUIState& state) { return state.m_MultiFrameGUIState.m_Windows; }

        bool Inside(const Rectf& rect, const Vector2f& point) { return rect.Contains(point.x, point.y); }

        // Zero means no handle, so passing null simply releases, and releasing twice does no harm.
        void ReplaceHandle(ScriptingGCHandle& handle, MonoObject* object)
        {
            if (handle != 0)
                scripting_gchandle_free(handle);
            handle = object != nullptr ? scripting_gchandle_new(object) : 0;
        }

        MonoObject* Target(ScriptingGCHandle handle) { return handle != 0 ? scripting_gchandle_get_target(handle) : nullptr; }

        void DeleteWindow(GUIWindow* window) { NORVO_DELETE(window, kMemEditorGui); }

        bool IsHot(GUIState& state) { return state.GetEternal().m_HotControl != 0; }

        // The window an event goes to, under the rules of its type.
        GUIWindow* FocusedWindow(GUIWindowState& windows)
        {
            // An id of -1 stands for no focus and is never looked up. An id whose window is gone
            // also gives null, through GetWindow.
            return windows.m_FocusedWindow == -1 ? nullptr : windows.GetWindow(windows.m_FocusedWindow);
        }
    }

    // GUIWindow.

    void GUIWindow::ReleaseScriptingObjects()
    {
        // Leaves m_Delegate at zero, which makes BeginWindowsInState pass over the window until
        // DoWindow declares it again.
        ReplaceHandle(m_Delegate, nullptr);
        ReplaceHandle(m_Skin, nullptr);
        ReplaceHandle(m_Style, nullptr);
    }

    // The matrix is not included, since setting it also needs the event.
    void GUIWindow::LoadSnapshot(GUIState& state) const
    {
        state.m_OnGUIState.m_Color = m_Color;
        state.m_OnGUIState.m_BackgroundColor = m_BackgroundColor;
        state.m_OnGUIState.m_ContentColor = m_ContentColor;
        state.m_OnGUIState.m_Enabled = m_Enabled;
    }

    // Colours, enabled flag and matrix are left as the window had them; Begin- and
    // EndWindowsInState put the caller's values back from a cache.
    void GUIWindow::OnGUI(GUIState& state)
    {
        GUIWindowState& windows = *Windows(state);
        InputEvent& event = state.GetCurrentEvent();
        LoadSnapshot(state);
        state.m_CanvasGUIState.SetMatrix(event, m_Matrix);
        // Marks the span in which DragWindow is allowed and DoWindow refuses to declare another
        // window.
        windows.m_CurrentWindow = this;
        const bool repaint = event.type == InputEvent::kRepaint;
        // Tested before the clip is pushed below, while the mouse and m_Position are still in the
        // same space.
        if (repaint && Inside(m_Position, event.mousePosition))
            state.m_MouseUsed = 1;
        const bool focused = windows.m_FocusedWindow == m_ID;
        const int savedShowKeyboardControl = state.m_OnGUIState.m_ShowKeyboardControl;
        state.m_OnGUIState.m_ShowKeyboardControl = focused && savedShowKeyboardControl != 0 ? 1 : 0;

        // The window counts its control ids in a list of its own, so the outer list has to come
        // back afterwards. The depth tells later whether our pass is still open.
        IDList* savedList = state.m_ObjectGUIState;
        const int savedDepth = state.m_OnGUIDepth;
        state.BeginOnGUI(m_ObjectGUIState);
        // Beginning the pass resets the colours: the window sees its own.
        LoadSnapshot(state);

        if (repaint)
        {
            // The native style is read from a pointer field of the script object. Without a style
            // object no background or title is drawn.
            if (const GUIStyle* style = static_cast<const GUIStyle*>(
                    Target(m_Style) != nullptr ? Scripting::LoadIntPtrField(Scripting::IntPtrFieldSlot(Target(m_Style))) : nullptr))
                style->Draw(state, m_Position, m_Title, Inside(m_Position, event.mousePosition), false, focused, false);
        }
        // From here on coordinates are relative to the window's corner: with the window at (10,
        // 10), a mouse at (15, 15) becomes (5, 5). The background above is drawn first because it
        // uses m_Position in outer coordinates.
        state.m_CanvasGUIState.Push(event, m_Position, Vector2f(0, 0), Vector2f(0, 0), false);
        state.m_OnGUIState.m_ShowKeyboardControl = focused ? 1 : 0;

        const IMGUIScriptingClasses* classes = GetIMGUIScriptingClasses();
        if (classes != nullptr && !classes->callWindowDelegate.IsNull())
        {
            // Arguments are matched by position, so their order and types have to follow the
            // script method's parameters.
            ScriptingInvocation call(classes->callWindowDelegate);
            call.arguments.AddObject(Target(m_Delegate));
            call.arguments.AddInt(m_ID);
            call.arguments.AddObject(Target(m_Skin));
            call.arguments.AddInt(m_ForceRect ? 1 : 0);
            call.arguments.AddFloat(m_Position.width);
            call.arguments.AddFloat(m_Position.height);
            call.arguments.AddObject(Target(m_Style));
            // Logging is off because the exception is judged below: endGUIFromException may claim
            // it, and only an unclaimed one is logged.
            call.logExceptions = false;
            MonoException* exception = nullptr;
            call.Invoke(&exception);
            if (exception != nullptr)
            {
                bool handled = false;
                if (!classes->endGUIFromException.IsNull())
                {
                    ScriptingInvocation end(classes->endGUIFromException);
                    end.arguments.AddObject(reinterpret_cast<MonoObject*>(exception));
                    MonoException* failed = nullptr;
                    // If the judging call throws as well, the first exception counts as unhandled
                    // and is logged.
                    handled = end.Invoke<bool>(&failed, false) && failed == nullptr;
                }
                if (!handled)
                    Scripting::LogException(exception, 0, std::string());
            }
        }

        // The function may have left the GUI anywhere: close our pass only.
        if (state.m_OnGUIDepth > savedDepth)
            state.EndOnGUI();
        // Restored even when the callback had already closed the pass and EndOnGUI was skipped.
        state.m_ObjectGUIState = savedList;
        // The bottom entry is the root of the clip stack and belongs to whoever began it, so only
        // entries above it are popped.
        if (state.m_CanvasGUIState.GetCount() > 1)
            state.m_CanvasGUIState.Pop(event);
        windows.m_CurrentWindow = nullptr;
        state.m_OnGUIState.m_ShowKeyboardControl = savedShowKeyboardControl;
    }

    // GUIWindowState.

    GUIWindowState::~GUIWindowState()
    {
        // The state owns its windows. A modal window is taken out of the list when it is promoted,
        // so no window is deleted twice.
        for (GUIWindow* window : m_Windows)
            DeleteWindow(window);
        if (m_ModalWindow != nullptr)
            DeleteWindow(m_ModalWindow);
    }

    GUIWindow* GUIWindowState::GetWindow(int id)
    {
        for (GUIWindow* window : m_Windows)
            if (window->m_ID == id)
                return window;
        return m_ModalWindow != nullptr && m_ModalWindow->m_ID == id ? m_ModalWindow : nullptr;
    }

    // Puts the front window, the one with the lowest depth, at index 0 and renumbers from there.
    // Depths 0, 1, -1 become 1, 2, 0 for the same windows. The sort is stable, so windows of equal
    // depth keep their order.
    void GUIWindowState::SortWindows()
    {
        std::stable_sort(m_Windows.begin(), m_Windows.end(), [](const GUIWindow* a, const GUIWindow* b) { return a->m_Depth < b->m_Depth; });
        for (size_t i = 0; i < m_Windows.size(); ++i)
            m_Windows[i]->m_Depth = int(i);
        m_LayersChanged = false;
    }

    GUIWindow* GUIWindowState::FindWindowUnderMouse(GUIState& state)
    {
        // SetMatrix below rewrites the mouse position of the event it is given, so a copy keeps
        // the real event intact.
        InputEvent copy = state.GetCurrentEvent();
        if (m_ModalWindow != nullptr && Inside(m_ModalWindow->m_Position, copy.mousePosition))
            return m_ModalWindow;
        // The list runs front to back, so the first hit is the topmost window. This holds only
        // while the list is sorted.
        for (GUIWindow* window : m_Windows)
        {
            state.m_CanvasGUIState.SetMatrix(copy, window->m_Matrix);
            if (Inside(window->m_Position, copy.mousePosition))
                return window;
        }
        return nullptr;
    }

    void GUIWindowState::ReleaseScriptingObjects()
    {
        for (GUIWindow* window : m_Windows)
            window->ReleaseScriptingObjects();
        if (m_ModalWindow != nullptr)
            m_ModalWindow->ReleaseScriptingObjects();
    }

    // Declaring windows.

    Rectf DoWindow(GUIState& state, int id, const Rectf& clientRect, MonoObject* func, GUIContent& title, MonoObject* style,
                   MonoObject* skin, bool forceRect, bool isModal)
    {
        // Taken by reference so that the allocation lands in the GUI state. It stays null until
        // the first window is declared, which is why the other functions check for null.
        GUIWindowState*& windows = state.m_MultiFrameGUIState.m_Windows;
        if (windows == nullptr)
            windows = NORVO_NEW(GUIWindowState, kMemEditorGui)();
        // This refusal also keeps the list from changing while EndWindowsInState walks it and runs
        // callbacks.
        if (windows->m_CurrentWindow != nullptr)
        {
            ErrorString("GUI Error: You called GUI.Window inside a another window's function. Ensure to call it in a OnGUI code path.");
            return Rectf(0, 0, 0, 0);
        }
        GUIWindow* window = windows->GetWindow(id);
        if (window == nullptr && !isModal)
        {
            // A new window joins at the end of the list; the changed flag makes the next begin or
            // end pass sort it into place.
            window = NORVO_NEW(GUIWindow, kMemEditorGui)();
            window->m_ID = id;
            windows->m_Windows.push_back(window);
            windows->m_LayersChanged = true;
        }
        else if (window == nullptr)
        {
            // A second new modal window is not created at all; the caller gets its own rectangle
            // back.
            if (windows->m_ModalWindow != nullptr)
            {
                ErrorString("You cannot show two modal windows at once");
                return clientRect;
            }
            window = NORVO_NEW(GUIWindow, kMemEditorGui)();
            window->m_ID = id;
            windows->m_ModalWindow = window;
        }
        else if (isModal && windows->m_ModalWindow == nullptr)
        {
            // An existing ordinary window turns modal. No modal window exists at this point, so
            // GetWindow found this one in the list and the search can't miss. Erasing it keeps a
            // single owner.
            windows->m_Windows.erase(std::find(windows->m_Windows.begin(), windows->m_Windows.end(), window));
            windows->m_ModalWindow = window;
            windows->m_LayersChanged = true;
        }
        else if (isModal && windows->m_ModalWindow != window)
        {
            // Only reports: the declaration carries on below, and the window stays an ordinary
            // one.
            ErrorString("Attempting to show modal windows at once; the newer windows will not be modal");
        }

        // A position set by a drag or by layout wins over the script's rectangle for one
        // declaration. If the script still passes x = 10 after a drag to x = 40, this call keeps
        // and returns 40, and the following one accepts what it is given.
        if (window->m_Moved)
            window->m_Moved = false;
        else
            window->m_Position = clientRect;
        window->m_Title.m_Text.CopyString(title.m_Text);
        window->m_Title.m_Tooltip.CopyString(title.m_Tooltip);
        window->m_Title.m_Image = title.m_Image;
        ReplaceHandle(window->m_Style, style);
        ReplaceHandle(window->m_Delegate, func);
        ReplaceHandle(window->m_Skin, skin);
        // Set again on each declaration; a window without this mark at the end of a layout event
        // is deleted.
        window->m_Used = true;
        // The callback runs later, when the state may hold other values, so those in force at the
        // declaration are stored.
        window->m_Color = state.m_OnGUIState.m_Color;
        window->m_BackgroundColor = state.m_OnGUIState.m_BackgroundColor;
        window->m_ContentColor = state.m_OnGUIState.m_ContentColor;
        window->m_Matrix = state.m_CanvasGUIState.GetMatrix();
        window->m_Enabled = state.m_OnGUIState.m_Enabled;
        window->m_ForceRect = forceRect;
        return window->m_Position;
    }

    void DragWindow(GUIState& state, const Rectf& position)
    {
        GUIWindowState* windows = Windows(state);
        if (windows == nullptr || windows->m_CurrentWindow == nullptr)
        {
            ErrorString("Dragwindow can only be called within a window callback");
            return;
        }
        GUIWindow& window = *windows->m_CurrentWindow;
        InputEvent& event = state.GetCurrentEvent();
        // Requested for every event type, before the switch, so that the ids of later controls
        // don't shift from one event to the next.
        const int id = state.GetControlID(0, 2);
        // Absolute coordinates are needed because the window moves during the drag and its local
        // coordinates move with it.
        const Vector2f absolute = state.m_CanvasGUIState.GetAbsoluteMousePosition();
        int& hot = state.GetEternal().m_HotControl;
        switch (GetEventTypeForControl(state, event, id))
        {
            case InputEvent::kMouseDown:
                if (Inside(position, event.mousePosition))
                {
                    hot = id;
                    event.type = InputEvent::kUsed;
                    // The corner is taken through the window's matrix into absolute space before
                    // subtracting. With an identity matrix, a corner at x = 10 and a mouse at x =
                    // 15 store an offset of 5.
                    const Vector3f corner = window.m_Matrix.MultiplyPoint3(Vector3f(window.m_Position.x, window.m_Position.y, 0));
                    s_DragStartPos = Vector2f(absolute.x - corner.x, absolute.y - corner.y);
                    s_DragStartSize = Vector2f(window.m_Position.width, window.m_Position.height);
                }
                break;
            case InputEvent::kMouseDrag:
                if (hot == id)
                {
                    Matrix4x4f inverse;
                    // A matrix without an inverse is treated as identity, so the drag still gives
                    // a usable position.
                    if (!InvertMatrix4x4_Full(window.m_Matrix.GetPtr(), inverse.GetPtr()))
                        inverse = Matrix4x4f::identity;
                    // Undoes the step from mouse down: with the stored offset of 5, a mouse at x =
                    // 45 puts the corner at 45 - 5 = 40, which the inverse takes back into the
                    // window's own space.
                    const Vector3f moved = inverse.MultiplyPoint3(Vector3f(absolute.x - s_DragStartPos.x, absolute.y - s_DragStartPos.y, 0));
                    window.m_Position = Rectf(moved.x, moved.y, s_DragStartSize.x, s_DragStartSize.y);
                    // Without this the next DoWindow would overwrite the dragged position with the
                    // script's rectangle.
                    window.m_Moved = true;
                    event.type = InputEvent::kUsed;
                }
                break;
            case InputEvent::kMouseUp:
                if (hot == id)
                {
                    hot = 0;
                    event.type = InputEvent::kUsed;
                }
                break;
            default:
                break;
        }
    }

    // Order and focus.

    namespace
    {
        void FocusWindowInState(GUIState& state, int id)
        {
            // While a modal window is up only its own id can take the focus. Otherwise the id is
            // stored unchecked; the layout pass resets it to -1 if no listed window has it.
            GUIWindowState* windows = Windows(state);
            if (windows != nullptr && (windows->m_ModalWindow == nullptr || windows->m_ModalWindow->m_ID == id))
                windows->m_FocusedWindow = id;
        }

        // The window of the list to move, or null under the guards.
        GUIWindow* OrderedWindow(GUIState& state, int id)
        {
            GUIWindowState* windows = Windows(state);
            // A modal window is not in the list, so it has no place in the depth order.
            if (windows == nullptr || (windows->m_ModalWindow != nullptr && windows->m_ModalWindow->m_ID == id))
                return nullptr;
            return windows->GetWindow(id);
        }
    }

    void BringWindowToFront(GUIState& state, int id)
    {
        GUIWindow* target = OrderedWindow(state, id);
        if (target == nullptr)
            return;
        // Starting from 0 makes the new depth at most -1. With depths 0, 1, 2 the target gets -1,
        // and after the next sort 0. A second call before that sort gives -2, so the latest caller
        // ends up in front.
        int smallest = 0;
        for (const GUIWindow* window : Windows(state)->m_Windows)
            smallest = std::min(smallest, window->m_Depth);
        target->m_Depth = smallest - 1;
        Windows(state)->m_LayersChanged = true;
    }

    void BringWindowToBack(GUIState& state, int id)
    {
        GUIWindow* target = OrderedWindow(state, id);
        if (target == nullptr)
            return;
        // The mirror case: with depths 0, 1, 2 the target gets 3, and the next sort turns that
        // into 2.
        int largest = 0;
        for (const GUIWindow* window : Windows(state)->m_Windows)
            largest = std::max(largest, window->m_Depth);
        target->m_Depth = largest + 1;
        Windows(state)->m_LayersChanged = true;
    }

    // Layout support.

    void MoveWindowFromLayout(GUIState& state, int id, const Rectf& rect)
    {
        GUIWindowState* windows = Windows(state);
        GUIWindow* window = windows != nullptr ? windows->GetWindow(id) : nullptr;
        if (window == nullptr)
            return;
        // Marking an unchanged window as moved would make the next DoWindow ignore the script's
        // rectangle for no reason.
        if (window->m_Position != rect)
        {
            window->m_Position = rect;
            window->m_Moved = true;
        }
    }

    Rectf GetWindowRect(GUIState& state, int id)
    {
        GUIWindowState* windows = Windows(state);
        GUIWindow* window = windows != nullptr ? windows->GetWindow(id) : nullptr;
        return window != nullptr ? window->m_Position : Rectf(0, 0, 0, 0);
    }

    Rectf GetWindowsBounds(GUIState& state)
    {
        GUIWindowState* windows = Windows(state);
        if (windows == nullptr)
            return Rectf(0, 0, 0, 0);
        const float big = std::numeric_limits<float>::max();
        Rectf bounds(big, big, -big, -big);
        // Grows the bounds by one rectangle. Joining (10, 10, 100, 50) and (50, 40, 100, 50) gives
        // (10, 10, 140, 80). Rectangles are taken as stored, without their windows' matrices.
        auto widen = [&bounds](const Rectf& r) {
            const float left = std::min(bounds.x, r.x);
            const float top = std::min(bounds.y, r.y);
            const float right = std::max(bounds.x + bounds.width, r.x + r.width);
            const float bottom = std::max(bounds.y + bounds.height, r.y + r.height);
            bounds = Rectf(left, top, right - left, bottom - top);
        };
        for (const GUIWindow* window : windows->m_Windows)
            widen(window->m_Position);
        if (windows->m_ModalWindow != nullptr)
            widen(windows->m_ModalWindow->m_Position);
        return bounds;
    }

    // Dispatch.

    namespace
    {
        void BeginWindowsInState(GUIState& state, bool setupClipping, bool ignoreModalWindow)
        {
            GUIWindowState* windows = Windows(state);
            if (windows == nullptr)
                return;
            InputEvent& event = state.GetCurrentEvent();
            // Taken before anything below can change the matrix or the colours.
            const GUIStatePropertiesCache cache = CacheGUIStateProperties(state);
            if (setupClipping)
                state.m_CanvasGUIState.BeginOnGUI(event);
            // The hit test takes the first match in list order, so pending changes have to be
            // sorted in first.
            if (windows->m_LayersChanged)
                windows->SortWindows();
            GUIWindow* modal = !ignoreModalWindow ? windows->m_ModalWindow : nullptr;
            GUIWindow* target = nullptr;
            switch (event.type)
            {
                case InputEvent::kMouseDown:
                    // A click that hits no window leaves nothing focused.
                    windows->m_FocusedWindow = -1;
                    target = modal != nullptr ? modal : windows->FindWindowUnderMouse(state);
                    if (target != nullptr)
                    {
                        // Sorted depths start at 0, so -1 beats them all, and the sort that
                        // follows renumbers at once. Clicking C in A 0, B 1, C 2 gives C 0, A 1, B
                        // 2.
                        target->m_Depth = -1;
                        windows->m_FocusedWindow = target->m_ID;
                        windows->SortWindows();
                    }
                    break;
                case InputEvent::kMouseUp:
                case InputEvent::kMouseMove:
                case InputEvent::kMouseDrag:
                    if (modal != nullptr)
                        target = modal;
                    else
                        target = !IsHot(state) ? windows->FindWindowUnderMouse(state) : FocusedWindow(*windows);
                    break;
                case InputEvent::kScrollWheel:
                case InputEvent::kDragUpdated:
                case InputEvent::kDragPerform:
                case InputEvent::kContextClick:
                    target = modal != nullptr ? modal : windows->FindWindowUnderMouse(state);
                    break;
                case InputEvent::kRepaint:
                    // Nothing is painted here. This only decides whether controls behind the
                    // windows may show hover; the windows themselves are painted by
                    // EndWindowsInState.
                    state.GetEternal().m_AllowHover = modal == nullptr && windows->FindWindowUnderMouse(state) == nullptr;
                    return;
                case InputEvent::kLayout:
                    // First half of the cleanup: marks are cleared here, DoWindow sets them again,
                    // and EndWindowsInState deletes the windows still unmarked.
                    for (GUIWindow* window : windows->m_Windows)
                        window->m_Used = false;
                    if (modal != nullptr)
                        modal->m_Used = false;
                    break;
                default:
                    // Remaining types, such as key events, have no place on screen to test and
                    // follow the focus.
                    target = modal != nullptr ? modal : FocusedWindow(*windows);
                    break;
            }
            if (target != nullptr && target->m_Delegate != 0)
                target->OnGUI(state);
            // Nothing outside the modal window reacts to what it was shown;
            // an event the window used stays used.
            if (modal != nullptr && target != nullptr)
            {
                // Read after the callback, so a used event no longer matches any of these types. A
                // mouse up or drag with a hot control is also left alone, for the control that
                // holds it.
                const int type = event.type;
                const bool mouse = type == InputEvent::kMouseUp || type == InputEvent::kMouseMove || type == InputEvent::kMouseDrag;
                if (type == InputEvent::kMouseDown || type == InputEvent::kScrollWheel || (mouse && !IsHot(state)))
                    event.type = InputEvent::kIgnore;
            }
            RestoreGUIStateProperties(state, cache);
            if (setupClipping)
                state.m_CanvasGUIState.EndOnGUI(event);
        }

        void EndWindowsInState(GUIState& state, bool ignoreModalWindow)
        {
            GUIWindowState* windows = Windows(state);
            if (windows == nullptr)
                return;
            InputEvent& event = state.GetCurrentEvent();
            const GUIStatePropertiesCache cache = CacheGUIStateProperties(state);
            if (event.type == InputEvent::kRepaint)
            {
                GUIWindow* hover = windows->m_ModalWindow != nullptr ? windows->m_ModalWindow : windows->FindWindowUnderMouse(state);
                // Index 0 is the front window, so walking down from the last one paints back to
                // front.
                for (size_t i = windows->m_Windows.size(); i-- > 0;)
                {
                    GUIWindow* window = windows->m_Windows[i];
                    // Only the topmost window under the mouse may show hover, and none of the
                    // listed ones may while a modal window is up.
                    state.GetEternal().m_AllowHover = window == hover && windows->m_ModalWindow == nullptr;
                    window->OnGUI(state);
                }
                state.GetEternal().m_AllowHover = ignoreModalWindow || windows->m_ModalWindow == nullptr;
            }
            else if (event.type == InputEvent::kLayout)
            {
                // Walking backwards keeps the indices still to be visited valid after an erase.
                for (size_t i = windows->m_Windows.size(); i-- > 0;)
                {
                    if (windows->m_Windows[i]->m_Used)
                        continue;
                    DeleteWindow(windows->m_Windows[i]);
                    windows->m_Windows.erase(windows->m_Windows.begin() + std::ptrdiff_t(i));
                    windows->m_LayersChanged = true;
                }
                bool focusedRemains = false;
                for (const GUIWindow* window : windows->m_Windows)
                    focusedRemains = focusedRemains || window->m_ID == windows->m_FocusedWindow;
                if (!focusedRemains)
                    windows->m_FocusedWindow = -1;
                if (!ignoreModalWindow && windows->m_ModalWindow != nullptr && !windows->m_ModalWindow->m_Used)
                {
                    DeleteWindow(windows->m_ModalWindow);
                    windows->m_ModalWindow = nullptr;
                }
                // Deleting windows leaves gaps in the depths, so they are renumbered before the
                // callbacks run.
                if (windows->m_LayersChanged)
                    windows->SortWindows();
                // The modal window is laid out here, but its repaint is left to
                // RepaintModalWindowInState.
                if (!ignoreModalWindow && windows->m_ModalWindow != nullptr)
                    windows->m_ModalWindow->OnGUI(state);
                // A window function may declare nothing new: the list is stable.
                for (size_t i = 0; i < windows->m_Windows.size(); ++i)
                    windows->m_Windows[i]->OnGUI(state);
            }
            RestoreGUIStateProperties(state, cache);
            // Kept after layout, and kept while a modal window is up because its repaint still
            // needs its delegate, skin and style. In that case RepaintModalWindowInState releases
            // them.
            if (event.type != InputEvent::kLayout && (ignoreModalWindow || windows->m_ModalWindow == nullptr))
                windows->ReleaseScriptingObjects();
        }

        void RepaintModalWindowInState(GUIState& state)
        {
            GUIWindowState* windows = Windows(state);
            if (windows == nullptr)
                return;
            InputEvent& event = state.GetCurrentEvent();
            if (event.type == InputEvent::kRepaint)
            {
                state.GetEternal().m_AllowHover = true;
                // With no modal window there is nothing to paint, only handles to let go.
                if (windows->m_ModalWindow == nullptr)
                {
                    windows->ReleaseScriptingObjects();
                    return;
                }
                windows->m_ModalWindow->OnGUI(state);
            }
            if (event.type != InputEvent::kLayout)
                windows->ReleaseScriptingObjects();
        }

        bool HasModalWindowInState(GUIState& state)
        {
            GUIWindowState* windows = Windows(state);
            return windows != nullptr && windows->m_ModalWindow != nullptr;
        }

        ObjectGUIState* FocusedWindowIDs(GUIState& state)
        {
            GUIWindowState* windows = Windows(state);
            GUIWindow* window = windows != nullptr ? FocusedWindow(*windows) : nullptr;
            // Points into the window itself, so it is valid only until that window is deleted,
            // which a layout event can do.
            return window != nullptr ? &window->m_ObjectGUIState : nullptr;
        }

        int CurrentWindowID(GUIState& state)
        {
            GUIWindowState* windows = Windows(state);
            // Gives -1 outside a window's callback, because OnGUI clears the current window when
            // it finishes.
            return windows != nullptr && windows->m_CurrentWindow != nullptr ? windows->m_CurrentWindow->m_ID : -1;
        }

        void ReleaseFrameObjects(GUIWindowState& windows) { windows.ReleaseScriptingObjects(); }

        // The destructor deletes the windows along with the state.
        void DestroyWindows(GUIWindowState* windows) { NORVO_DELETE(windows, kMemEditorGui); }
    }

    // The functions above are local to this file, so this table is how other code reaches them.
    // constinit has the slot filled before any dynamic initializer runs, and the entries have to
    // follow the order in which GUIWindowHooks declares its members.
    constinit HookSlot<GUIWindowHooks> gGUIWindowHooks(GUIWindowHooks{.beginWindows = &BeginWindowsInState,
                                                                      .endWindows = &EndWindowsInState,
                                                                      .repaintModalWindow = &RepaintModalWindowInState,
                                                                      .hasModalWindow = &HasModalWindowInState,
                                                                      .getFocusedWindow = &FocusedWindowIDs,
                                                                      .focusWindow = &FocusWindowInState,
                                                                      .getCurrentWindowID = &CurrentWindowID,
                                                                      .releaseFrameObjects = &ReleaseFrameObjects,
                                                                      .destroyWindowState = &DestroyWindows});
}
