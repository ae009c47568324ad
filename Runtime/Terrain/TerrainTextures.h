#pragma once
// Textures the terrain asset builds for itself (base maps, the detail
// atlas): made without an instance ID when built on the loading thread and
// registered on the main thread later.
class Texture2D;

namespace TerrainTextures
{
    const int kHideAndDontSave = 61;

    // The texture with that instance ID, through the thread-safe partial
    // lookup when threaded; null for 0 or another class.
    Texture2D* Resolve(int instanceID, bool threaded);
    // A reset texture that is in no object table yet.
    Texture2D* NewUnregistered(bool onLoadingThread);
    // Destroys a registered texture, frees an unregistered one; null after.
    void DestroyBuilt(Texture2D*& texture);
}
