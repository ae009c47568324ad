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

// The factor of alpha times colour that gives back the value of an RGBM
// texture of this range, as the device stored it: where the upload decoded it
// (with range 5, into alpha 1), 2/5 of the range.
float GetUploadedRGBMRange(TextureDimension dimension, TextureUsageMode usageMode, float range);

// The realtime lightmaps' values (x the range, y the exponent of x times
// alpha): 2-D RGBM lightmaps of range 5 as the device stored them.
Vector4f GetUploadedRealtimeLightmapDecodeValues(float exponent);
