/*
 * Runs buttons, toggles and labels for the current event of a GUI state. Buttons and toggles share
 * one click handler: a press makes the control hot, and the release counts only for the hot
 * control. An event that a control has acted on is marked used. Labels only react to repaints.
 */
#include "Runtime/IMGUI/GUIControls.h"

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Misc/InputEvent.h"

namespace
{
    const int kButtonHint = 2001146706;
    const int kToggleHint = -1784436876;
    const std::uint16_t kSpace = 32;

    // The rect and the event's mouse must be in the coordinates of the same clip area.
    bool MouseInside(const InputEvent& event, const Rectf& rect)
    {
        return rect.Contains(event.mousePosition.x, event.mousePosition.y);
    }

    // What button and toggle share: true on a click; a repaint draws the
    // control, switched on for a set toggle.
    bool HandleClick(GUIState& state, const Rectf& rect, GUIContent& content, const GUIStyle& style, int controlID, bool on)
    {
        InputEvent& event = state.GetCurrentEvent();
        // A reference into the state, so the press and the later release, which arrive as separate
        // events, see the same value.
        int& hot = state.GetEternal().m_HotControl;
        switch (IMGUI::GetEventTypeForControl(state, event, controlID))
        {
            case InputEvent::kMouseDown:
                if (MouseInside(event, rect))
                {
                    hot = controlID;
                    event.type = InputEvent::kUsed;
                }
                return false;
            case InputEvent::kMouseUp:
                if (hot != controlID)
                    return false;
                // Cleared before the position test, so that a release outside also lets go. Press
                // inside, drag out and release: the event is used, but there is no click.
                hot = 0;
                event.type = InputEvent::kUsed;
                if (!MouseInside(event, rect))
                    return false;
                state.m_OnGUIState.m_Changed = 1;
                return true;
            case InputEvent::kMouseDrag:
                // The hot control keeps the drag even when the mouse has left its rect.
                if (hot == controlID)
                    event.type = InputEvent::kUsed;
                return false;
            case InputEvent::kKeyDown:
                // Space clicks the control with keyboard focus, wherever the mouse is.
                if (event.character != kSpace || state.m_MultiFrameGUIState.m_KeyboardControl != controlID)
                    return false;
                event.type = InputEvent::kUsed;
                state.m_OnGUIState.m_Changed = 1;
                return true;
            case InputEvent::kRepaint:
                style.Draw(state, rect, content, controlID, on);
                return false;
            default:
                return false;
        }
    }
}

namespace IMGUI
{
    bool GUIButton(GUIState& state, const Rectf& rect, GUIContent& content, const GUIStyle& style)
    {
        // The ID is requested on every call, whatever the event type.
        return GUIButton(state, rect, content, style, state.GetControlID(kButtonHint, 0, rect));
    }

    bool GUIButton(GUIState& state, const Rectf& rect, GUIContent& content, const GUIStyle& style, int controlID)
    {
        return HandleClick(state, rect, content, style, controlID, false);
    }

    bool GUIToggle(GUIState& state, const Rectf& rect, bool value, GUIContent& content, const GUIStyle& style)
    {
        return GUIToggle(state, rect, value, content, style, state.GetControlID(kToggleHint, 0, rect));
    }

    bool GUIToggle(GUIState& state, const Rectf& rect, bool value, GUIContent& content, const GUIStyle& style, int controlID)
    {
        // The state keeps no toggle value: the caller gets the flipped one back and must pass it
        // in next time.
        return HandleClick(state, rect, content, style, controlID, value) ? !value : value;
    }

    void GUILabel(GUIState& state, const Rectf& rect, GUIContent& content, const GUIStyle& style)
    {
        const InputEvent& event = state.GetCurrentEvent();
        if (event.type != InputEvent::kRepaint)
            return;
        style.Draw(state, rect, content, false, false, false, false);
        // The rect may extend beyond the clip area, so the mouse must also be in the visible part.
        // Otherwise a label scrolled out of view could still show its tooltip.
        if (content.m_Tooltip.length != 0 && MouseInside(event, rect) &&
            MouseInside(event, state.m_CanvasGUIState.GetVisibleRect()))
            GUIStyle::SetMouseTooltip(state, content.m_Tooltip, rect);
    }
}
