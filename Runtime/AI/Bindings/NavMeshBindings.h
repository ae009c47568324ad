#pragma once
// The navigation module's internal calls.
void ExportNavMeshBindings();
void ExportNavMeshPathBindings();
void ExportNavMeshObstacleBindings();
void ExportOffMeshLinkBindings();
