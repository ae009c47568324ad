// The terrain module's entries in the module lists: its three classes,
// start-up installs the terrain manager and the terrain's reactions to its
// data's notices; clean-up removes the manager again.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/Tree.h"

namespace
{
    TerrainManager* gModuleManager = nullptr;
}

void RegisterModuleClasses_Terrain(ClassRegistrationContext& context)
{
    NORVO_MODULE_CLASS(context, TerrainData);
    NORVO_MODULE_CLASS(context, Terrain);
    NORVO_MODULE_CLASS(context, Tree);
}

void InitializeModule_Terrain()
{
    if (gModuleManager != nullptr)
        return;
    gModuleManager = NORVO_NEW_AS_ROOT(TerrainManager, kMemTerrain, "TerrainModuleInterface", "");
    SetITerrainManager(gModuleManager);
}

void CleanupModule_Terrain()
{
    if (gModuleManager == nullptr)
        return;
    if (GetITerrainManager() == gModuleManager)
        SetITerrainManager(nullptr);
    NORVO_DELETE(gModuleManager, kMemTerrain);
    gModuleManager = nullptr;
}
