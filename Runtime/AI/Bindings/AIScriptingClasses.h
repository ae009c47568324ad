#pragma once
// The navigation module's managed classes, looked up in the loaded engine
// assembly and kept in step with its reloads. A missing class stays null.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

struct AIScriptingClasses
{
    MonoClass* navMeshTriangulation = nullptr;
};

// Null while no script runtime runs.
const AIScriptingClasses* GetAIScriptingClasses();
void InitializeAIScriptingClasses();
void CleanupAIScriptingClasses();
