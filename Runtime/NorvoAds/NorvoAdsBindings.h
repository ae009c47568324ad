#pragma once
// The internal calls of the script classes NorvoAdsManager (the settings)
// and NorvoAdsInternal (the service bridge, idle in the player).
void ExportNorvoAdsBindings();
void ExportNorvoAdsInternalBindings();
