#pragma once
// The native button, toggle and label: each handles the current event for
// its control and draws through its style on a repaint.
#include "Runtime/Math/Rect.h"

class GUIState;
struct GUIContent;
struct GUIStyle;

namespace IMGUI
{
    // True when clicked (released over it, or space while it has keyboard focus).
    bool GUIButton(GUIState& state, const Rectf& rect, GUIContent& content, const GUIStyle& style);
    bool GUIButton(GUIState& state, const Rectf& rect, GUIContent& content, const GUIStyle& style, int controlID);
    // The value, inverted by a click.
    bool GUIToggle(GUIState& state, const Rectf& rect, bool value, GUIContent& content, const GUIStyle& style);
    bool GUIToggle(GUIState& state, const Rectf& rect, bool value, GUIContent& content, const GUIStyle& style, int controlID);
    // Draws only; reports its tooltip when the mouse is over its visible part.
    void GUILabel(GUIState& state, const Rectf& rect, GUIContent& content, const GUIStyle& style);
}
