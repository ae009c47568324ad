#pragma once
// The render-texture format of the texture registered under a device ID,
// for devices that must know what a shader may store into. The texture
// layer, above the devices, installs the lookup.
#include "Runtime/Core/Hook.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

typedef RenderTextureFormat (*RenderTextureFormatLookup)(TextureID texture);
extern HookSlot<RenderTextureFormatLookup> gRenderTextureFormatLookupHook;
// -1 without a lookup, for an unknown ID or a texture that is no render texture.
RenderTextureFormat GetRenderTextureFormatOfTexture(TextureID texture);
