#pragma once

// A path names a serialized file (scene or asset file) when it has no
// extension or the extension "assets" or "sharedAssets" (exact case).
bool IsSerializedFileAssetFilePath(const char* path);
