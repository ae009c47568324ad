/*
 * Looks up the engine assembly's GUI methods and classes and keeps them in one heap-allocated
 * table behind s_Classes. The getter fills the table on demand, then hands the fill and clear
 * functions to SetupModuleScriptingClasses once, so that later refills go through the same code.
 */
#include "Runtime/IMGUI/IMGUIScriptingClasses.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"

namespace
{
    const char* const kAssembly = "NorvoEngine.dll";
    const char* const kNamespace = "NorvoEngine";
    IMGUIScriptingClasses* s_Classes = nullptr;
    bool s_Registered = false;

    void ClearClasses() { NORVO_DELETE(s_Classes, kMemScriptManager); }

    void FillClasses()
    {
        // A refill frees the old table, so a pointer from the getter must not be kept across one.
        ClearClasses();
        IMGUIScriptingClasses* classes = NORVO_NEW(IMGUIScriptingClasses, kMemScriptManager)();
        classes->makeMasterEventCurrent = RequireMethod(kAssembly, kNamespace, "Event", "Internal_MakeMasterEventCurrent");
        classes->callWindowDelegate = RequireMethod(kAssembly, kNamespace, "GUI", "CallWindowDelegate");
        classes->guiSkin = RequireType(kAssembly, kNamespace, "GUISkin");
        classes->guiStyle = RequireType(kAssembly, kNamespace, "GUIStyle");
        classes->getGUITargetAttrValue = RequireMethod(kAssembly, kNamespace, "GUITargetAttribute", "GetGUITargetAttrValue");
        classes->endGUIFromException = RequireMethod(kAssembly, kNamespace, "GUIUtility", "EndGUIFromException");
        classes->beginGUI = RequireMethod(kAssembly, kNamespace, "GUIUtility", "BeginGUI");
        classes->endGUI = RequireMethod(kAssembly, kNamespace, "GUIUtility", "EndGUI");
        classes->sliderState = RequireType(kAssembly, kNamespace, "SliderState");
        // Published last, so s_Classes does not point at a half-filled table during the lookups.
        s_Classes = classes;
    }
}

const IMGUIScriptingClasses* GetIMGUIScriptingClasses()
{
    // Checked before the table, so a missing manager gives null even when a table exists.
    if (GetMonoManagerPtr() == nullptr)
        return nullptr;
    if (s_Classes == nullptr)
        FillClasses();
    if (!s_Registered)
    {
        // Set apart from the table's state, so clearing and refilling the table does not register
        // the pair a second time.
        s_Registered = true;
        SetupModuleScriptingClasses(&FillClasses, &ClearClasses);
    }
    return s_Classes;
}

// The fill pair stays registered: the next assembly load refills the table.
void CleanupIMGUIScriptingClasses() { ClearClasses(); }
