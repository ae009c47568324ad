#pragma once
// The vector with which shaders decode a texture's colour values.
#include "Runtime/Graphics/TextureTypes.h"
#include "Runtime/Math/Vector4.h"

inline Vector4f GetTextureDecodeValues(TextureUsageMode usageMode, TextureColorSpace colorSpace)
{
    const bool sRGB = colorSpace != kTexColorSpaceLinear;
    switch (usageMode)
    {
        case kTexUsageLightmapDoubleLDR:
        case kTexUsageDoubleLDR:
            return sRGB ? Vector4f(4.5947938F, 0.01F, 0.0F, 0.0F) : Vector4f(2.0F, 0.01F, 0.0F, 0.0F);
        case kTexUsageLightmapRGBM:
        case kTexUsageRGBMEncoded:
            return sRGB ? Vector4f(34.493244F, 2.2F, 0.0F, 0.0F) : Vector4f(5.0F, 1.0F, 0.0F, 0.0F);
        case kTexUsageNormalmapPlain:
            return Vector4f(2.0F, 0.01F, -1.0F, 0.0F);
        default:
            return Vector4f(1.0F, 0.01F, 0.0F, 0.0F);
    }
}
