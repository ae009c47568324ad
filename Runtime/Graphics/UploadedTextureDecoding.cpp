/*
 * Works out which decode values fit a texture's texels after upload. One predicate decides whether
 * the upload rewrites them; the usage mode follows from it, and the value functions pass that mode
 * to the general decode functions or rescale a range by it. The renderer is asked for at every
 * call, so answers can change with the device.
 */
#include "Runtime/Graphics/UploadedTextureDecoding.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Shaders/GraphicsCaps.h"

namespace
{
    GfxDeviceRenderer CurrentRenderer()
    {
        // Get() gives the function and the second pair of parentheses calls it, so a replaced hook
        // counts from the next query on.
        return gGraphicsCapsRendererHook.Get()();
    }
}

bool UploadDecodesRGBM(GfxDeviceRenderer renderer, TextureDimension dimension, TextureUsageMode usageMode)
{
    // Only the legacy device's 2-D upload decodes, and only lightmaps: its
    // cubemaps and RGBM-encoded data reach the shaders as they are.
    return renderer == kGfxRendererOpenGL && dimension == kTexDim2D && usageMode == kTexUsageLightmapRGBM;
}

TextureUsageMode GetUploadedUsageMode(TextureDimension dimension, TextureUsageMode usageMode)
{
    return UploadDecodesRGBM(CurrentRenderer(), dimension, usageMode) ? kTexUsageLightmapDoubleLDR : usageMode;
}

Vector4f GetUploadedTextureDecodeValues(TextureDimension dimension, TextureUsageMode usageMode,
                                        TextureColorSpace colorSpace)
{
    return GetTextureDecodeValues(GetUploadedUsageMode(dimension, usageMode), colorSpace);
}

Vector4f GetUploadedTextureDecodeValuesWithIntensity(TextureDimension dimension, TextureUsageMode usageMode,
                                                     TextureColorSpace colorSpace, float intensity)
{
    return GetTextureDecodeValuesWithIntensity(GetUploadedUsageMode(dimension, usageMode), colorSpace, intensity);
}

float GetUploadedRGBMRange(TextureDimension dimension, TextureUsageMode usageMode, float range)
{
    // An equal mode means the texels were not rewritten, because the predicate holds only for RGBM
    // lightmaps and those always change to the double-LDR mode.
    if (GetUploadedUsageMode(dimension, usageMode) == usageMode)
        return range;
    // For a rewritten lightmap of range 5 this gives 5 * 2 / 5 = 2.
    return range * dLDRMultiplierGamma / float(kLightmapRGBMMax);
}

Vector4f GetUploadedRealtimeLightmapDecodeValues(float exponent)
{
    const float range = GetUploadedRGBMRange(kTexDim2D, kTexUsageLightmapRGBM, float(kLightmapRGBMMax));
    return Vector4f(range, exponent, 0.0F, 0.0F);
}
