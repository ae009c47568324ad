#pragma once
// The managed classes and methods of the engine assembly that native code
// uses, looked up once when that assembly is loaded. This holds only what
// exception logging and the wrapper layout need; the script manager adds the
// rest when it lands.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

struct CoreScriptingClasses
{
    MonoClass* object;
    MonoClass* stackTraceUtility;
    ScriptingMethodMono stackTraceUtility_PostprocessStacktrace;
    ScriptingMethodMono stackTraceUtility_ExtractStringFromExceptionInternal;
    ScriptingMethodMono stackTraceUtility_SetProjectFolder;
};

// Stands in for the script manager's load of assembly slot 0: looks the
// members up in the engine image and resolves the wrapper layout. Null clears.
void SetupCoreScriptingClasses(MonoImage* engineImage);
void ClearCoreScriptingClasses();
// Whether the engine assembly is loaded (the script manager exists).
bool HasCoreScriptingClasses();
const CoreScriptingClasses& GetCoreScriptingClasses();
// The first image of the script manager's assembly list; null before load.
MonoImage* GetEngineAssemblyImage();
