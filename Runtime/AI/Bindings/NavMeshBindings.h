#pragma once
// The navigation module's internal calls.
void ExportNavMeshBindings();
void ExportNavMeshPathBindings();
void ExportNavMeshAgentBindings();
void ExportNavMeshObstacleBindings();
void ExportOffMeshLinkBindings();
