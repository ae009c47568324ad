#pragma once
// The decode values shaders get for a texture describe the texels the device
// that draws stored, which are not always the asset's: the legacy OpenGL
// device cannot decode RGBM in its shaders and rewrites 2-D RGBM lightmaps as
// double-LDR at upload. Every reader of decode values asks here.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureTypes.h"
#include "Runtime/Math/Vector4.h"

// Whether renderer's upload rewrites a texture of this dimension and usage
// as double-LDR; the legacy device's upload decides by it.
bool UploadDecodesRGBM(GfxDeviceRenderer renderer, TextureDimension dimension, TextureUsageMode usageMode);

// The usage mode of the texels as the device that draws now stores them (a
// client device answers as its real device; without a device, the asset's).
TextureUsageMode GetUploadedUsageMode(TextureDimension dimension, TextureUsageMode usageMode);

// GetTextureDecodeValues and its intensity form for the uploaded texels.
Vector4f GetUploadedTextureDecodeValues(TextureDimension dimension, TextureUsageMode usageMode,
                                        TextureColorSpace colorSpace);
Vector4f GetUploadedTextureDecodeValuesWithIntensity(TextureDimension dimension, TextureUsageMode usageMode,
                                                     TextureColorSpace colorSpace, float intensity);

// The realtime lightmaps' values (x the range, y the exponent of x times
// alpha): RGBM of range 5, or double-LDR's 2 where the device decoded them.
Vector4f GetUploadedRealtimeLightmapDecodeValues(float exponent);
