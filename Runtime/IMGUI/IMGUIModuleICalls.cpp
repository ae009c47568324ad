// The immediate-mode GUI module's internal calls, registered with the other
// modules' calls; kept apart from the module's start-up so the GUI core
// stays below the script bindings.
#include "Runtime/IMGUI/IMGUIBindings.h"
#include "Runtime/Modules/StaticModules.h"

void RegisterModuleICalls_IMGUI()
{
    ExportEventBindings();
    ExportGUIUtilityBindings();
    ExportGUIStyleBindings();
    ExportGUISkinBindings();
    ExportGUIBindings();
    ExportGUILayoutUtilityBindings();
}
