/*
 * Keeps one table of the terrain's managed classes, built on first use and shared through a
 * file-level pointer. The first call of the pointer getter builds the table and then hands the
 * initialise and clean-up functions to the scripting module code. Rebuilding frees the old table,
 * so a pointer or reference obtained earlier must not be kept across it.
 */
#include "Runtime/Terrain/TerrainScriptingClasses.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"

namespace
{
    TerrainScriptingClasses* gTerrainScriptingClasses = nullptr;

    TerrainScriptingClasses* NewTerrainScriptingClasses()
    {
        TerrainScriptingClasses* classes = NORVO_NEW(TerrainScriptingClasses, kMemScriptManager)();
        classes->detailPrototype = OptionalType("NorvoEngine.dll", "NorvoEngine", "DetailPrototype");
        classes->splatPrototype = OptionalType("NorvoEngine.dll", "NorvoEngine", "SplatPrototype");
        classes->terrain = OptionalType("NorvoEngine.dll", "NorvoEngine", "Terrain");
        classes->treeInstance = OptionalType("NorvoEngine.dll", "NorvoEngine", "TreeInstance");
        classes->treePrototype = OptionalType("NorvoEngine.dll", "NorvoEngine", "TreePrototype");
        return classes;
    }
}

const TerrainScriptingClasses& GetTerrainScriptingClasses() { return *GetTerrainScriptingClassesPtr(); }

TerrainScriptingClasses* GetTerrainScriptingClassesPtr()
{
    if (gTerrainScriptingClasses != nullptr)
        return gTerrainScriptingClasses;
    gTerrainScriptingClasses = NewTerrainScriptingClasses();
    // Only the call that builds the table gets here, since a table already present returns above.
    SetupModuleScriptingClasses(&InitializeTerrainScriptingClasses, &CleanupTerrainScriptingClasses);
    return gTerrainScriptingClasses;
}

void InitializeTerrainScriptingClasses()
{
    // Replaces a table left from before the reload rather than leaking it.
    CleanupTerrainScriptingClasses();
    gTerrainScriptingClasses = NewTerrainScriptingClasses();
}

void CleanupTerrainScriptingClasses()
{
    if (gTerrainScriptingClasses != nullptr)
        NORVO_DELETE(gTerrainScriptingClasses, kMemScriptManager);
    // Null lets the next getter call build a new table and makes a repeated clean-up do nothing.
    gTerrainScriptingClasses = nullptr;
}
