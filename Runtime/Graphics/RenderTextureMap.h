#pragma once
// Which render texture owns a device surface: the device knows surfaces,
// the engine asks about render textures. Holds the colour and depth surface
// of every created render texture, never resolved or back-buffer surfaces.
// Main thread only; no lock.
#include <cstddef>
#include <cstdint>

class RenderTexture;
struct RenderSurfaceBase;

namespace RenderTextureMap
{
    // Makes the empty map; an update before it makes it too.
    void Initialize();
    // Frees the map and its storage.
    void Cleanup();
    // Enters or replaces the owner; a null surface is ignored.
    void Update(const RenderSurfaceBase* surface, RenderTexture* texture);
    void Remove(const RenderSurfaceBase* surface);
    // Null for a null surface or one the map does not hold.
    RenderTexture* Query(const RenderSurfaceBase* surface);
    size_t GetEntryCount();

    // The multiplicative hash of an address, its two 32-bit halves folded.
    uint32_t HashSurface(const RenderSurfaceBase* surface);
}
