#pragma once
// Registers the internal calls of NorvoEngine.Terrain and NorvoEngine.Tree.
void ExportTerrainsBindings();
