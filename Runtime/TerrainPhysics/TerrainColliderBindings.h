#pragma once
// Registers the internal calls of NorvoEngine.TerrainCollider.
void ExportTerrainColliderBindings();
