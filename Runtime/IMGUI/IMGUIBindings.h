#pragma once
// The immediate-mode GUI's internal-call registrations, in the order the
// module registers them.
void ExportEventBindings();
void ExportGUIUtilityBindings();
void ExportGUIStyleBindings();
void ExportGUISkinBindings();
void ExportGUIBindings();
void ExportGUILayoutUtilityBindings();

struct GUIStyle;
// A released script style hands over no pointer: refused with a
// NullReferenceException, not followed.
const GUIStyle& GUIStyleOrRaise(const GUIStyle* style);
// Where the caret blink and scroller settings are read from.
extern const char* const kGUIGlobalPreferencesDomain;
