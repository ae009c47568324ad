/*
 * Rewrites pixels in place along two main paths. Packed 4-byte integer formats go through one word
 * loop that checks the format and hands each 32-bit word to a lambda built on the format's channel
 * masks. Four-float images are cut into row slices, converted by jobs and waited for, so the
 * pixels are finished on return. Alpha premultiplication and the double-LDR conversion walk their
 * rows on the calling thread instead.
 */
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    template<class PixelFunction>
    void ForEachWord(int width, int height, uint8_t* data, int rowBytes, TextureFormat format, PixelFunction function)
    {
        // Packed 32-bit words only: any other pixel size would run past each
        // row, and 4-byte float pixels have no such channels.
        if (data == nullptr || width <= 0 || height <= 0 || GetBytesPerPixelOfFormat(format) != 4 ||
            !GetTextureFormatInfo(format).isInteger || IsHalfTextureFormat(format) || IsFloatTextureFormat(format))
            return;
        for (int y = 0; y < height; ++y)
        {
            uint8_t* row = data + ptrdiff_t(y) * ptrdiff_t(rowBytes);
            for (int x = 0; x < width; ++x)
            {
                // memcpy instead of a pointer cast, because a row may start at an address that is
                // not a multiple of 4.
                uint32_t word;
                std::memcpy(&word, row + size_t(x) * 4, 4);
                word = function(word);
                std::memcpy(row + size_t(x) * 4, &word, 4);
            }
        }
    }

    void PremultiplyRow(uint8_t* pixels, int count, int alphaIndex)
    {
        for (int i = 0; i < count; ++i, pixels += 4)
        {
            // Widened to 32 bits for the product below; the division truncates, alpha 255 leaves a
            // colour unchanged and alpha 0 clears it.
            const uint32_t a = pixels[alphaIndex];
            for (int c = 0; c < 4; ++c)
                if (c != alphaIndex)
                    pixels[c] = uint8_t(pixels[c] * a / 255);
        }
    }

    float* PixelOf(const ImageReference& image, int x, int y)
    {
        return reinterpret_cast<float*>(image.GetRowPtr(y) + size_t(x) * 16);
    }

    bool IsFourFloatImage(const ImageReference& image)
    {
        return !image.IsEmpty() && GetBytesPerPixelOfFormat(image.GetFormat()) == 16;
    }

    typedef void (*PixelConversion)(float* argb);

    void GammaToLinearPixel(float* p)
    {
        for (int c = 1; c < 4; ++c)
            p[c] = GammaToLinearSpace(p[c]);
    }

    void LinearToGammaPixel(float* p)
    {
        for (int c = 1; c < 4; ++c)
            p[c] = LinearToGammaSpace(p[c]);
    }

    // Turns a gamma-space pixel into RGBM: colour divided by a shared multiplier, which replaces
    // the old alpha. For a largest linear channel of 0.5 the multiplier is 0.7297 * 0.2 * 255 =
    // 37.2, rounded up to 38 / 255; scale is then about 0.523 and that channel becomes 0.955
    // before its return to gamma space.
    void RGBMPixel(float* p)
    {
        for (int c = 1; c < 4; ++c)
            p[c] = GammaToLinearSpace(p[c]);
        // The floor keeps the multiplier above zero, so a black pixel does not divide by zero
        // below.
        const float largest = std::max({p[1], p[2], p[3], 0.0100228256F});
        // The multiplier in gamma space over the RGBM range, rounded up to an 8-bit step.
        const float multiplier = std::ceil(std::pow(largest, 0.45454544F) * 0.2F * 255.0F) / 255.0F;
        const float scale = std::pow(multiplier * float(kLightmapRGBMMax), 2.2F);
        for (int c = 1; c < 4; ++c)
        {
            // Because the multiplier was rounded up, v stays at or below 1 apart from float
            // rounding; the clamp also turns negative channels into 0.
            float v = p[c] / scale;
            v = v > 1.0F ? 1.0F : (v <= 0.0F ? 0.0F : v);
            p[c] = std::min(LinearToGammaSpace(v), 1.0F);
        }
        // The cap comes after scale was taken, so a colour beyond the range keeps its channel
        // ratios and only loses brightness.
        p[0] = std::min(multiplier, 1.0F);
    }

    struct SlicedConversion
    {
        ImageSliceJobData slices[kMaxImageSliceJobs];
        PixelConversion convert;
    };

    // Slices cover separate rows, so the jobs write to different pixels and need no lock.
    void ConvertSlice(void* userData, unsigned index)
    {
        SlicedConversion& work = *static_cast<SlicedConversion*>(userData);
        const ImageSliceJobData& slice = work.slices[index];
        for (int y = slice.startRow; y < slice.endRow; ++y)
            for (int x = 0; x < slice.image.GetWidth(); ++x)
                work.convert(PixelOf(slice.image, x, y));
    }

    void RunSliced(ImageReference& image, PixelConversion convert)
    {
        if (!IsFourFloatImage(image))
            return;
        SlicedConversion work;
        work.convert = convert;
        const int count = SliceImageRows(image, work.slices);
        if (count == 0)
            return;
        JobFence fence;
        ScheduleJobForEachInternal(fence, ConvertSlice, &work, count, nullptr, kNormalJobPriority);
        // The wait must come before the return, since the jobs still use work on this stack frame.
        SyncFence(fence);
    }
}

void Premultiply(ImageReference& image)
{
    const TextureFormat format = image.GetFormat();
    if (format != kTexFormatARGB32 && format != kTexFormatRGBA32)
    {
        ErrorString("Unsupported");
        return;
    }
    if (image.IsEmpty())
        return;
    // Row by row: a view into a wider image must not touch its neighbours.
    for (int y = 0; y < image.GetHeight(); ++y)
        PremultiplyRow(image.GetRowPtr(y), image.GetWidth(), format == kTexFormatARGB32 ? 0 : 3);
}

void Premultiply(uint8_t* pixels, TextureFormat format, int count)
{
    // Wraps the run as a one-row image; an empty one returns before the format check and logs
    // nothing.
    ImageReference run(count, 1, int(GetRowBytesFromWidthAndFormat(count, format)), format, pixels);
    if (!run.IsEmpty())
        Premultiply(run);
}

void DecodeRGBM(int width, int height, uint8_t* data, int rowBytes, TextureFormat format, RGBMRanges range)
{
    const TextureFormatInfo& info = GetTextureFormatInfo(format);
    ForEachWord(width, height, data, rowBytes, format, [&](uint32_t p) {
        // The multiplier is range times the alpha value, shared by the three colour channels;
        // alpha has then done its work and is set to full.
        const uint32_t m = uint32_t(range) * ((p & info.alpha.mask) >> info.alpha.shift);
        return DecodeRGBMChannel(p, m, info.red.mask, info.red.shift) | DecodeRGBMChannel(p, m, info.green.mask, info.green.shift) |
               DecodeRGBMChannel(p, m, info.blue.mask, info.blue.shift) | info.alpha.mask;
    });
}

void SetAlphaChannel(int width, int height, uint8_t* data, int rowBytes, TextureFormat format, uint8_t alpha)
{
    const TextureFormatInfo& info = GetTextureFormatInfo(format);
    ForEachWord(width, height, data, rowBytes, format, [&](uint32_t p) {
        return ((uint32_t(alpha) << info.alpha.shift) & info.alpha.mask) | (p & ~info.alpha.mask);
    });
}

void SetAlphaToRedChannel(int width, int height, uint8_t* data, int rowBytes, TextureFormat format)
{
    const TextureFormatInfo& info = GetTextureFormatInfo(format);
    ForEachWord(width, height, data, rowBytes, format, [&](uint32_t p) {
        // Red is moved down to bit 0 and then up to alpha's position, whatever the order of the
        // channels in the word.
        return (((p & info.red.mask) >> info.red.shift) << info.alpha.shift) | (p & ~info.alpha.mask);
    });
}

// The curve's pieces meet at their borders: 0.25 gives 0.0625, 0.375 gives 0.125 and 0.75 gives
// 0.5, so there is no jump between them. The final cast truncates.
uint8_t XenonToNormalSRGBTexture(uint8_t value)
{
    float c = value / 255.0F;
    // The Xbox 360 curve is piecewise linear.
    if (c < 0.25F)
        c = c * 0.25F;
    else if (c < 0.375F)
        c = (c - 0.25F) * 0.5F + 0.0625F;
    else if (c < 0.75F)
        c = c - 0.375F + 0.125F;
    else if (c < 1.0F)
        c = (c - 0.75F) * 2.0F + 0.5F;
    else
        return 255;
    c = LinearToGammaSpace(c);
    if (c == 1.0F)
        return 255;
    const float scaled = c * 255.0F;
    return scaled > 255.0F ? 255 : uint8_t(scaled);
}

void XenonToNormalSRGBTexture(int width, int height, uint8_t* data, int rowBytes, TextureFormat format)
{
    const TextureFormatInfo& info = GetTextureFormatInfo(format);
    ForEachWord(width, height, data, rowBytes, format, [&](uint32_t p) {
        uint32_t result = p & info.alpha.mask;
        for (const TextureChannelInfo* c : {&info.red, &info.green, &info.blue})
            result |= uint32_t(XenonToNormalSRGBTexture(uint8_t((p & c->mask) >> c->shift))) << c->shift;
        return result;
    });
}

int SliceImageRows(const ImageReference& image, ImageSliceJobData (&slices)[kMaxImageSliceJobs])
{
    const int height = image.GetHeight();
    if (height <= 0)
        return 0;
    const int count = std::min(height, kMaxImageSliceJobs);
    const int rowsEach = height / count;
    int start = 0;
    for (int i = 0; i < count; ++i)
    {
        // 100 rows make 64 slices of 100 / 64 = 1 row, and the first takes 100 - 63 = 37, so no
        // row is lost. With fewer than 64 rows each slice holds one row.
        const int rows = i == 0 ? height - rowsEach * (count - 1) : rowsEach;
        slices[i].image = image;
        slices[i].startRow = start;
        slices[i].endRow = start + rows;
        start += rows;
    }
    return count;
}

void SRGB_GammaToLinear(ImageReference& image)
{
    RunSliced(image, GammaToLinearPixel);
}

void SRGB_LinearToGamma(ImageReference& image)
{
    RunSliced(image, LinearToGammaPixel);
}

void ConvertImageToRGBM(ImageReference& image)
{
    RunSliced(image, RGBMPixel);
}

// Halving leaves room for values up to 2, which a decode multiplier of 2 brings back; anything
// brighter is cut to 1. The old alpha is discarded.
void ConvertImageToDoubleLDR(ImageReference& image)
{
    if (!IsFourFloatImage(image))
        return;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            float* p = PixelOf(image, x, y);
            p[0] = 0.0F;
            for (int c = 1; c < 4; ++c)
                p[c] = std::min(p[c] * 0.5F, 1.0F);
        }
}
