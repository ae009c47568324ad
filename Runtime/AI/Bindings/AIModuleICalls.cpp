// The navigation module's internal calls, registered with the module.
#include "Runtime/AI/Bindings/NavMeshBindings.h"
#include "Runtime/Modules/StaticModules.h"

void RegisterModuleICalls_AI()
{
    ExportNavMeshBindings();
    ExportNavMeshPathBindings();
    ExportNavMeshAgentBindings();
    ExportNavMeshObstacleBindings();
    ExportOffMeshLinkBindings();
}
