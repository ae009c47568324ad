// The internal calls of the terrain and terrain physics modules, registered
// when the script runtime asks the modules for theirs.
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Terrain/TerrainBindings.h"
#include "Runtime/Terrain/TerrainDataBindings.h"
#include "Runtime/TerrainPhysics/TerrainColliderBindings.h"

void RegisterModuleICalls_Terrain()
{
    ExportTerrainsBindings();
    ExportTerrainDataBindings();
}

void RegisterModuleICalls_TerrainPhysics()
{
    ExportTerrainColliderBindings();
}
