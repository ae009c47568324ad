#pragma once
// The navigation module's internal calls.
void ExportNavMeshObstacleBindings();
void ExportOffMeshLinkBindings();
