#pragma once
// Registers the internal calls of NorvoEngine.TerrainData.
void ExportTerrainDataBindings();
