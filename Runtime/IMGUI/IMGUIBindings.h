#pragma once
// The immediate-mode GUI's internal-call registrations, in the order the
// module registers them.
void ExportEventBindings();
void ExportGUIUtilityBindings();
void ExportGUIStyleBindings();
void ExportGUISkinBindings();
void ExportGUIBindings();
void ExportGUILayoutUtilityBindings();
