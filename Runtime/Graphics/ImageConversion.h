#pragma once
// HDR encodings of 8-bit textures (RGBM, double-LDR) and the vector shaders
// decode them with, plus the CPU conversions between encodings, from sRGB to
// linear, alpha premultiplication, alpha edits and the Xbox 360 gamma curve.
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureTypes.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Math/RGBM.h"
#include "Runtime/Math/Vector4.h"

const int kLightmapRGBMMax = 5;
const float gammaRamp = 2.2F;
const float dLDRMultiplierGamma = 2.0F;
// 2 to the power 2.2.
const float dLDRMultiplierLinear = 4.5947938F;
// kLightmapRGBMMax to the power gammaRamp.
const float kRGBMMultiplierGamma = 34.493244F;

// The decode vectors stay inline: the shader property sheets read them
// without linking the image layer.
inline Vector4f GetTextureDecodeValues(TextureUsageMode usageMode, TextureColorSpace colorSpace)
{
    const bool sRGB = colorSpace != kTexColorSpaceLinear;
    switch (usageMode)
    {
        case kTexUsageLightmapDoubleLDR:
        case kTexUsageDoubleLDR:
            return sRGB ? Vector4f(dLDRMultiplierLinear, 0.01F, 0.0F, 0.0F) : Vector4f(dLDRMultiplierGamma, 0.01F, 0.0F, 0.0F);
        case kTexUsageRGBMLightmap:
        case kTexUsageRGBMEncoded:
            return sRGB ? Vector4f(kRGBMMultiplierGamma, gammaRamp, 0.0F, 0.0F) : Vector4f(float(kLightmapRGBMMax), 1.0F, 0.0F, 0.0F);
        case kTexUsageNormalmapScaleBias:
            return Vector4f(2.0F, 0.01F, -1.0F, 0.0F);
        default:
            return Vector4f(1.0F, 0.01F, 0.0F, 0.0F);
    }
}

// The same with an intensity multiplier given in gamma space.
inline Vector4f GetTextureDecodeValuesWithIntensity(TextureUsageMode usageMode, TextureColorSpace colorSpace, float intensity)
{
    const bool sRGB = colorSpace != kTexColorSpaceLinear;
    switch (usageMode)
    {
        case kTexUsageNone:
            return Vector4f(sRGB ? GammaToLinearSpace(intensity) : intensity, 0.01F, 0.0F, 0.0F);
        case kTexUsageLightmapDoubleLDR:
        case kTexUsageDoubleLDR:
            return Vector4f(sRGB ? GammaToLinearSpace(2.0F * intensity) : 2.0F * intensity, 0.01F, 0.0F, 0.0F);
        case kTexUsageRGBMLightmap:
        case kTexUsageRGBMEncoded:
            return sRGB ? Vector4f(kRGBMMultiplierGamma * GammaToLinearSpace(intensity), gammaRamp, 0.0F, 0.0F)
                        : Vector4f(float(kLightmapRGBMMax) * intensity, 1.0F, 0.0F, 0.0F);
        case kTexUsageNormalmapScaleBias:
            return Vector4f(2.0F, 0.01F, -1.0F, 0.0F);
        default:
            return Vector4f(1.0F, 0.01F, 0.0F, 0.0F);
    }
}

// Colour times alpha in place, for ARGB32 and RGBA32; other formats log
// "Unsupported". Each row's width pixels are processed.
void Premultiply(ImageReference& image);
// An invalid run (null, count <= 0, not an image format) is left alone.
void Premultiply(uint8_t* pixels, TextureFormat format, int count);

// The helpers below treat each pixel as one little-endian 32-bit word with
// the channel layout of the format's record, so they act only on the 4-byte
// integer formats (RGBA32, ARGB32, BGRA32, ABGR) and leave every other format
// untouched.

// RGBM pixels rewritten as double-LDR pixels; range is the RGBM maximum.
void DecodeRGBM(int width, int height, uint8_t* data, int rowBytes, TextureFormat format, RGBMRanges range);
void SetAlphaChannel(int width, int height, uint8_t* data, int rowBytes, TextureFormat format, uint8_t alpha);
void SetAlphaToRedChannel(int width, int height, uint8_t* data, int rowBytes, TextureFormat format);
uint8_t XenonToNormalSRGBTexture(uint8_t value);
void XenonToNormalSRGBTexture(int width, int height, uint8_t* data, int rowBytes, TextureFormat format);

// In-place conversions of four-float pixels (alpha first, the ARGBFloat
// layout); images of another pixel size are left alone. The first three cut
// the image into at most 64 row slices run as one job group and wait for it.
void SRGB_GammaToLinear(ImageReference& image);
void SRGB_LinearToGamma(ImageReference& image);
void ConvertImageToRGBM(ImageReference& image);
void ConvertImageToDoubleLDR(ImageReference& image);

struct ImageSliceJobData
{
    ImageReference image;
    int startRow;
    int endRow;
};

const int kMaxImageSliceJobs = 64;
// min(height, 64) slices; the first takes the rows the others leave over.
// Returns the count (0 for an image without rows).
int SliceImageRows(const ImageReference& image, ImageSliceJobData (&slices)[kMaxImageSliceJobs]);
