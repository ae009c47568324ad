#pragma once
// The small textures the engine computes instead of loading: plain colours,
// a flat normal map, ramps, a random-rotation table, a halo, the light
// attenuation and specular lookup tables, dither masks, default textures of
// each dimension and two cube maps, bound to the device's built-in texture
// properties ("white", "bump", ...). Generated once, on the main thread,
// after the graphics device exists.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Texture2D;
class Texture3D;
class Cubemap;

namespace builtintex
{
    void GenerateBuiltinTextures();
    // Binds the built-in texture properties of the current device.
    void ReinitBuiltinTextures();
    // Destroys what GenerateBuiltinTextures made, so it may run again: for
    // tests and shutdown.
    void CleanupBuiltinTextures();

    Texture2D* GetWhiteTexture();
    Texture2D* GetBlackTexture();
    Texture2D* GetDitherMaskTexture2D();
    Texture3D* GetDitherMaskTexture3D();
    Texture2D* GetAttenuationTexture();
    Texture2D* GetHaloTexture();
    Cubemap* GetBlackCube();
    TextureID GetBlackTextureID();
    TextureID GetBlackCubeTextureID();

    // The 0..1 light falloff the attenuation texture samples.
    float LightAttenuateNormalized(float distanceSquared);
}
