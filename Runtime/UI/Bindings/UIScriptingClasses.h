#pragma once
// The script methods native canvas code calls, looked up on first use and
// refilled or cleared with the script domain.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

namespace UI
{
    struct UIScriptingClasses
    {
        // Static NorvoEngine.Canvas.SendWillRenderCanvases().
        ScriptingMethodMono sendWillRenderCanvases;
    };

    UIScriptingClasses& GetUIScriptingClasses();
    void InitializeUIScriptingClasses();
    void CleanupUIScriptingClasses();
    // The canvas manager's script call; installed by the module.
    void SendWillRenderCanvases();
}
