#pragma once
// The terrain module's managed classes, looked up in the loaded engine
// assembly and kept in step with its reloads. A missing class stays null.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

struct TerrainScriptingClasses
{
    MonoClass* detailPrototype = nullptr;
    MonoClass* splatPrototype = nullptr;
    MonoClass* terrain = nullptr;
    MonoClass* treeInstance = nullptr;
    MonoClass* treePrototype = nullptr;
};

const TerrainScriptingClasses& GetTerrainScriptingClasses();
TerrainScriptingClasses* GetTerrainScriptingClassesPtr();
void InitializeTerrainScriptingClasses();
void CleanupTerrainScriptingClasses();
