#pragma once
// The engine assembly's GUI members the module calls, looked up when first
// asked for and again after every assembly load.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

struct IMGUIScriptingClasses
{
    ScriptingMethodMono makeMasterEventCurrent;
    ScriptingMethodMono callWindowDelegate;
    MonoClass* guiSkin;
    MonoClass* guiStyle;
    ScriptingMethodMono getGUITargetAttrValue;
    ScriptingMethodMono endGUIFromException;
    ScriptingMethodMono beginGUI;
    ScriptingMethodMono endGUI;
    MonoClass* sliderState;
};

// Null while no engine assembly is loaded.
const IMGUIScriptingClasses* GetIMGUIScriptingClasses();
void CleanupIMGUIScriptingClasses();
