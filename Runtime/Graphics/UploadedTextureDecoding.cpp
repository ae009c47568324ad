#include "Runtime/Graphics/UploadedTextureDecoding.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Shaders/GraphicsCaps.h"

namespace
{
    GfxDeviceRenderer CurrentRenderer()
    {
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

Vector4f GetUploadedRealtimeLightmapDecodeValues(float exponent)
{
    const bool decoded = GetUploadedUsageMode(kTexDim2D, kTexUsageLightmapRGBM) != kTexUsageLightmapRGBM;
    return Vector4f(decoded ? dLDRMultiplierGamma : float(kLightmapRGBMMax), exponent, 0.0F, 0.0F);
}
