#pragma once
// The ads module's managed classes, looked up in the loaded engine assembly
// and kept in step with its reloads.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

struct NorvoAdsScriptingClasses
{
    MonoClass* norvoAdsInternal = nullptr;
};

const NorvoAdsScriptingClasses& GetNorvoAdsScriptingClasses();
NorvoAdsScriptingClasses* GetNorvoAdsScriptingClassesPtr();
void InitializeNorvoAdsScriptingClasses();
void CleanupNorvoAdsScriptingClasses();
