/*
 * Reads and writes single pixels, bilinear samples and rectangles of pixel buffers in many texture
 * formats, as byte or float colours. Uncompressed access comes down to format switches that report
 * whether they know the format, so ReadPixel and WritePixel try them in turn and log an error when
 * none accepts. The accessors built on these settle bounds first, by wrapping for single pixels
 * and by refusal for rectangles, and then compute an address. DXT data has no address per pixel,
 * so reads decode the covering 4x4 blocks into temporary memory, and block writes refuse it.
 */
#include "Runtime/Graphics/ImagePixels.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Math/HalfConversion.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

const char* const kUnsupportedGetPixelOpFormatMessage =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf or one of supported "
    "compressed formats.";
const char* const kUnsupportedSetPixelOpFormatMessage =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";

int RepeatInt(int x, int size)
{
    // A size of 0 would make the modulo below divide by zero.
    if (size < 1)
        return 0;
    // The same as raising a negative x by whole sizes first, without overflow.
    const int r = x % size;
    // The remainder takes the sign of x: with size 4, x = -5 leaves -1, which becomes 3. The
    // result therefore lies in 0..size-1.
    return r < 0 ? r + size : r;
}

// Modes other than repeat clamp to the edge. With size 4, x = 5 gives 1 under repeat and 3
// otherwise; a size below 1 gives 0 either way.
int TextureWrap(int x, int size, TextureWrapMode wrapMode)
{
    if (wrapMode == kTexWrapRepeat)
        return RepeatInt(x, size);
    if (size < 1 || x < 0)
        return 0;
    return std::min(x, size - 1);
}

namespace
{
    const ColorRGBA32 kWhite32(255, 255, 255, 255);
    const ColorRGBAf kWhite(1.0F, 1.0F, 1.0F, 1.0F);
    // A product with this constant can differ in the last bit from a division by 255, so swapping
    // one for the other may change stored values.
    const float kByteToFloat = 1.0F / 255.0F;

    // Float to an n-bit value: 0 below 0 (and for NaN), the maximum above 1,
    // else rounded to nearest.
    inline uint32_t Quantize(float x, float maximum)
    {
        // The comparison is negated so that NaN, which compares false, ends here and does not
        // reach the integer conversion.
        if (!(x >= 0.0F))
            return 0;
        if (x > 1.0F)
            return uint32_t(maximum);
        // Adding one half before truncation does the rounding: 0.5 becomes 127.5 + 0.5 = 128 with
        // maximum 255, and 7.5 + 0.5 = 8 with maximum 15.
        return uint32_t(x * maximum + 0.5F);
    }
    inline uint8_t Q8(float x) { return uint8_t(Quantize(x, 255.0F)); }
    inline uint32_t Q4(float x) { return Quantize(x, 15.0F); }

    inline uint16_t Load16(const uint8_t* p)
    {
        // Copying the bytes keeps the load defined for unaligned pixel addresses. The value is in
        // the machine's own byte order.
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    inline void Store16(uint8_t* p, uint32_t v)
    {
        const uint16_t w = uint16_t(v);
        std::memcpy(p, &w, 2);
    }
    inline float LoadFloat(const uint8_t* p, int index)
    {
        float v;
        std::memcpy(&v, p + 4 * index, 4);
        return v;
    }
    inline void StoreFloat(uint8_t* p, int index, float v) { std::memcpy(p + 4 * index, &v, 4); }
    inline float LoadHalf(const uint8_t* p, int index) { return HalfToFloat(Load16(p + 2 * index)); }
    inline void StoreHalf(uint8_t* p, int index, float v) { Store16(p + 2 * index, FloatToHalf(v)); }

    inline uint32_t Nibble(uint32_t word, int shift) { return (word >> shift) & 0xF; }

    // Reads divide by 255; writes into half and float formats multiply by
    // the float nearest 1/255.
    ColorRGBAf ToFloat(const ColorRGBA32& c)
    {
        return ColorRGBAf(c.r / 255.0F, c.g / 255.0F, c.b / 255.0F, c.a / 255.0F);
    }
    ColorRGBAf ScaleBytes(const ColorRGBA32& c)
    {
        return ColorRGBAf(c.r * kByteToFloat, c.g * kByteToFloat, c.b * kByteToFloat, c.a * kByteToFloat);
    }
    ColorRGBA32 ToBytes(const ColorRGBAf& c) { return ColorRGBA32(Q8(c.r), Q8(c.g), Q8(c.b), Q8(c.a)); }

    // The byte formats and the 4444 formats, read straight to bytes.
    bool ReadBytePixel(const uint8_t* p, TextureFormat format, ColorRGBA32& out)
    {
        switch (format)
        {
            // Alpha8 reads as white with the stored alpha, while formats without alpha read as
            // opaque.
            case kTexFormatAlpha8: out = ColorRGBA32(255, 255, 255, p[0]); return true;
            case kTexFormatRGB24: out = ColorRGBA32(p[0], p[1], p[2], 255); return true;
            case kTexFormatBGR24: out = ColorRGBA32(p[2], p[1], p[0], 255); return true;
            case kTexFormatRGBA32: out = ColorRGBA32(p[0], p[1], p[2], p[3]); return true;
            case kTexFormatARGB32: out = ColorRGBA32(p[1], p[2], p[3], p[0]); return true;
            case kTexFormatBGRA32: out = ColorRGBA32(p[2], p[1], p[0], p[3]); return true;
            case kTexFormatARGB4444:
            {
                const uint32_t w = Load16(p);
                // Multiplying by 17 repeats the nibble in both halves of the byte, so 0xA becomes
                // 0xAA and 0xF becomes the full 255.
                out = ColorRGBA32(uint8_t(Nibble(w, 8) * 17), uint8_t(Nibble(w, 4) * 17), uint8_t(Nibble(w, 0) * 17), uint8_t(Nibble(w, 12) * 17));
                return true;
            }
            case kTexFormatRGBA4444:
            {
                const uint32_t w = Load16(p);
                out = ColorRGBA32(uint8_t(Nibble(w, 12) * 17), uint8_t(Nibble(w, 8) * 17), uint8_t(Nibble(w, 4) * 17), uint8_t(Nibble(w, 0) * 17));
                return true;
            }
            case kTexFormatRGB565:
            {
                const uint32_t w = Load16(p);
                const uint32_t r = w >> 11, g = (w >> 5) & 0x3F, b = w & 0x1F;
                // The top bits of each channel are repeated in the low ones so that the maximum
                // maps to 255: red 31 gives 248 | 7 = 255, and red 16 gives 128 | 4 = 132.
                out = ColorRGBA32(uint8_t(r << 3 | r >> 2), uint8_t(g << 2 | g >> 4), uint8_t(b << 3 | b >> 2), 255);
                return true;
            }
            default: return false;
        }
    }

    // Formats read as floats first.
    bool ReadFloatPixel(const uint8_t* p, TextureFormat format, ColorRGBAf& out)
    {
        // Channels the format lacks read as 1, not 0, so a red-only pixel comes back with full
        // green, blue and alpha.
        switch (format)
        {
            case kTexFormatARGBFloat: out = ColorRGBAf(LoadFloat(p, 1), LoadFloat(p, 2), LoadFloat(p, 3), LoadFloat(p, 0)); return true;
            case kTexFormatRHalf: out = ColorRGBAf(LoadHalf(p, 0), 1.0F, 1.0F, 1.0F); return true;
            case kTexFormatRGHalf: out = ColorRGBAf(LoadHalf(p, 0), LoadHalf(p, 1), 1.0F, 1.0F); return true;
            case kTexFormatRGBAHalf: out = ColorRGBAf(LoadHalf(p, 0), LoadHalf(p, 1), LoadHalf(p, 2), LoadHalf(p, 3)); return true;
            case kTexFormatRFloat: out = ColorRGBAf(LoadFloat(p, 0), 1.0F, 1.0F, 1.0F); return true;
            case kTexFormatRGFloat: out = ColorRGBAf(LoadFloat(p, 0), LoadFloat(p, 1), 1.0F, 1.0F); return true;
            case kTexFormatRGBAFloat: out = ColorRGBAf(LoadFloat(p, 0), LoadFloat(p, 1), LoadFloat(p, 2), LoadFloat(p, 3)); return true;
            case kTexFormatRGBFloat: out = ColorRGBAf(LoadFloat(p, 0), LoadFloat(p, 1), LoadFloat(p, 2), 1.0F); return true;
            default: return false;
        }
    }

    bool CanReadPixel(TextureFormat format)
    {
        ColorRGBA32 bytes;
        ColorRGBAf floats;
        // Sixteen bytes cover the widest pixel, four floats. The read itself is the test, so a
        // format added to either switch is accepted here too, and a wider one would need a larger
        // array.
        static const uint8_t kZero[16] = {};
        return ReadBytePixel(kZero, format, bytes) || ReadFloatPixel(kZero, format, floats);
    }

    // Float colours written to the half and float formats, unclamped.
    bool WriteFloatPixel(uint8_t* p, const ColorRGBAf& c, TextureFormat format)
    {
        // ARGBFloat is not among these; the float WritePixel stores it in a case of its own.
        switch (format)
        {
            case kTexFormatRHalf: StoreHalf(p, 0, c.r); return true;
            case kTexFormatRGHalf: StoreHalf(p, 0, c.r); StoreHalf(p, 1, c.g); return true;
            case kTexFormatRGBAHalf:
                StoreHalf(p, 0, c.r); StoreHalf(p, 1, c.g); StoreHalf(p, 2, c.b); StoreHalf(p, 3, c.a);
                return true;
            case kTexFormatRFloat: StoreFloat(p, 0, c.r); return true;
            case kTexFormatRGFloat: StoreFloat(p, 0, c.r); StoreFloat(p, 1, c.g); return true;
            case kTexFormatRGBAFloat:
                StoreFloat(p, 0, c.r); StoreFloat(p, 1, c.g); StoreFloat(p, 2, c.b); StoreFloat(p, 3, c.a);
                return true;
            case kTexFormatRGBFloat: StoreFloat(p, 0, c.r); StoreFloat(p, 1, c.g); StoreFloat(p, 2, c.b); return true;
            default: return false;
        }
    }

    // Bytes to the byte formats (the 4444 formats keep each channel's top nibble).
    bool WriteBytePixel(uint8_t* p, const ColorRGBA32& c, TextureFormat format)
    {
        switch (format)
        {
            case kTexFormatAlpha8: p[0] = c.a; return true;
            case kTexFormatRGB24: p[0] = c.r; p[1] = c.g; p[2] = c.b; return true;
            case kTexFormatBGR24: p[0] = c.b; p[1] = c.g; p[2] = c.r; return true;
            case kTexFormatRGBA32: p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a; return true;
            case kTexFormatARGB32: p[0] = c.a; p[1] = c.r; p[2] = c.g; p[3] = c.b; return true;
            case kTexFormatBGRA32: p[0] = c.b; p[1] = c.g; p[2] = c.r; p[3] = c.a; return true;
            case kTexFormatABGR32: p[0] = c.a; p[1] = c.b; p[2] = c.g; p[3] = c.r; return true;
            // The shift truncates and does not round: byte 111 (0x6F) keeps nibble 6. A byte that
            // came from reading such a format, like 0xAA, returns to the same nibble.
            case kTexFormatARGB4444: Store16(p, uint32_t(c.a >> 4) << 12 | uint32_t(c.r >> 4) << 8 | uint32_t(c.g >> 4) << 4 | uint32_t(c.b >> 4)); return true;
            case kTexFormatRGBA4444: Store16(p, uint32_t(c.r >> 4) << 12 | uint32_t(c.g >> 4) << 8 | uint32_t(c.b >> 4) << 4 | uint32_t(c.a >> 4)); return true;
            case kTexFormatRGB565: Store16(p, uint32_t(c.r >> 3) << 11 | uint32_t(c.g >> 2) << 5 | uint32_t(c.b >> 3)); return true;
            default: return false;
        }
    }

    ColorRGBAf LerpColor(const ColorRGBAf& a, const ColorRGBAf& b, float t)
    {
        // t is the weight of b, so 0 gives a and 1 gives b. It is not clamped here.
        return ColorRGBAf(t * b.r + (1.0F - t) * a.r, t * b.g + (1.0F - t) * a.g, t * b.b + (1.0F - t) * a.b, t * b.a + (1.0F - t) * a.a);
    }

    bool HasPixels(const uint8_t* data, int width, int height)
    {
        return data != nullptr && width > 0 && height > 0;
    }

    const uint8_t* PixelAddress(const uint8_t* data, int width, int x, int y, int pixelBytes)
    {
        // Rows are taken as packed, width pixels each with no padding. The casts come before the
        // products so that a large image does not overflow int.
        return data + (size_t(y) * size_t(width) + size_t(x)) * size_t(pixelBytes);
    }

    // The rectangle checks shared by both block accessors; logs the last
    // failing test's text.
    bool CheckRectangle(int width, int height, int x, int y, int blockWidth, int blockHeight, bool detailed)
    {
        // The sums are made in 64 bits, as a large x plus blockWidth could overflow int and pass
        // for a fit.
        const bool xFits = int64_t(x) + blockWidth <= width, yFits = int64_t(y) + blockHeight <= height;
        if (x >= 0 && y >= 0 && xFits && yFits)
            return true;
        if (!detailed)
        {
            ErrorString("Texture rectangle is out of bounds");
            return false;
        }
        // With x = 6, a block 4 wide and width 8, the text ends in (6 + 4 > 8). If y fails as
        // well, its text replaces that one.
        char message[256] = {};
        if (x < 0)
            snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", x);
        if (y < 0)
            snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", y);
        if (!xFits)
            snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", x, blockWidth, width);
        if (!yFits)
            snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", y, blockHeight, height);
        ErrorString(message);
        return false;
    }

    // This set is narrower than what ReadPixel accepts: BGR24 and the 4444 formats can be read one
    // pixel at a time but not as a block.
    bool IsBlockReadFormat(TextureFormat format)
    {
        switch (format)
        {
            case kTexFormatAlpha8:
            case kTexFormatRGB24:
            case kTexFormatRGBA32:
            case kTexFormatARGB32:
            case kTexFormatRGB565:
            case kTexFormatBGRA32:
            case kTexFormatRGBAHalf:
            case kTexFormatRGBAFloat: return true;
            default: return false;
        }
    }

    // Narrower than WritePixel, and not the same set as for reads: BGRA32 is only in the read
    // list, RHalf only in this one.
    bool IsBlockWriteFormat(TextureFormat format)
    {
        switch (format)
        {
            case kTexFormatAlpha8:
            case kTexFormatRGB24:
            case kTexFormatRGBA32:
            case kTexFormatARGB32:
            case kTexFormatRGB565:
            case kTexFormatRHalf:
            case kTexFormatRGHalf:
            case kTexFormatRGBAHalf:
            case kTexFormatRFloat:
            case kTexFormatRGFloat:
            case kTexFormatRGBAFloat: return true;
            default: return false;
        }
    }

    // The block-aligned region of a DXT image that covers the rectangle,
    // decoded into temporary RGBA32 memory the caller frees.
    struct DecodedRegion
    {
        // The struct owns this memory and frees it when it goes out of scope. Pass it by
        // reference, since a copy would free the same memory again.
        ColorRGBA32* pixels = nullptr;
        size_t width = 0;
        ~DecodedRegion()
        {
            if (pixels != nullptr)
                NORVO_FREE(kMemTempAlloc, pixels);
        }
        // Meant for pixels of the region's first block. The region starts at multiples of 4, so x
        // % 4 and y % 4 are the offsets inside it.
        const ColorRGBA32& At(int x, int y) const { return pixels[size_t(x % 4) + width * size_t(y % 4)]; }
    };

    // x and y must not be negative and the rectangle must lie inside the image; callers ensure
    // this by wrapping or through CheckRectangle. It returns false when the region is too wide for
    // int or the allocation fails.
    bool DecodeRegion(const uint8_t* data, int width, TextureFormat format, int x, int y, int blockWidth, int blockHeight,
                      DecodedRegion& region)
    {
        const int64_t left = x & ~3, bottom = y & ~3;
        // The edges are rounded outward to whole blocks. For x = 3 and blockWidth = 2, left is 0
        // and the right end is (4 | 3) + 1 = 8, so two blocks are decoded across.
        const int64_t regionWidth = ((int64_t(x) + blockWidth - 1) | 3) + 1 - left;
        const int64_t regionHeight = ((int64_t(y) + blockHeight - 1) | 3) + 1 - bottom;
        if (regionWidth > INT_MAX)
            return false;
        const uint64_t bytes = uint64_t(regionWidth) * uint64_t(regionHeight) * 4;
        region.pixels = static_cast<ColorRGBA32*>(NORVO_MALLOC_NULL(kMemTempAlloc, size_t(bytes)));
        if (region.pixels == nullptr)
            return false;
        region.width = size_t(regionWidth);
        // The bytes to skip within one row of blocks, taken as the size of an image that is left
        // pixels wide and one block high.
        const uint64_t blocksLeft = CalculateImageSize64(int(left), 4, format);
        for (int64_t r = 0; r < regionHeight; r += 4)
        {
            // Source rows of blocks span the whole image while the region may be narrower, so each
            // row is located and decoded by itself. With 8-byte blocks and width 16, the row at
            // height 4 starts at 4 * 8 = 32 bytes, plus blocksLeft.
            const uint64_t offset = blocksLeft + CalculateImageSize64(std::max(width, 4), int(bottom + r), format);
            DecompressNativeTextureFormat(format, int(regionWidth), 4, reinterpret_cast<const uint32_t*>(data + offset), int(regionWidth),
                                          4, reinterpret_cast<uint32_t*>(region.pixels) + size_t(r) * size_t(regionWidth));
        }
        return true;
    }

    // These helpers let the templates below serve both colour types: FromBytes converts decoded
    // bytes to the result type, and White is the result when nothing can be read.
    template<class T> T FromBytes(const ColorRGBA32& c);
    template<> ColorRGBA32 FromBytes<ColorRGBA32>(const ColorRGBA32& c) { return c; }
    template<> ColorRGBAf FromBytes<ColorRGBAf>(const ColorRGBA32& c) { return ToFloat(c); }
    template<class T> T White();
    template<> ColorRGBA32 White<ColorRGBA32>() { return kWhite32; }
    template<> ColorRGBAf White<ColorRGBAf>() { return kWhite; }

    template<class T>
    T GetPixelImpl(const uint8_t* data, int width, int height, TextureFormat format, TextureWrapMode wrapMode, int x, int y)
    {
        if (!HasPixels(data, width, height))
            return White<T>();
        // Wrapping comes first because the steps below, DXT decoding included, rely on coordinates
        // inside the image.
        if (x < 0 || y < 0 || x >= width || y >= height)
        {
            x = TextureWrap(x, width, wrapMode);
            y = TextureWrap(y, height, wrapMode);
        }
        // DXT is handled ahead of the general test for compressed formats, which refuses the
        // others. Each call decodes a whole block for one pixel, so reading a rectangle through
        // the block accessor costs far less.
        if (IsDXTTextureFormat(format))
        {
            DecodedRegion region;
            if (!DecodeRegion(data, width, format, x, y, 1, 1, region))
                return White<T>();
            return FromBytes<T>(region.At(x, y));
        }
        if (IsCompressedTextureFormat(format))
        {
            ErrorString(kUnsupportedGetPixelOpFormatMessage);
            return White<T>();
        }
        const int pixelBytes = GetBytesPerPixelOfFormat(format);
        return ReadPixel<T>(PixelAddress(data, width, x, y, pixelBytes), format);
    }

    // Fills colors row by row without gaps, blockWidth * blockHeight entries. Everything that can
    // fail comes before the first write, so false means colors is untouched.
    template<class T>
    bool GetBlockImpl(const uint8_t* data, int width, int height, TextureFormat format, int x, int y, int blockWidth, int blockHeight,
                      T* colors)
    {
        if (blockWidth < 1 || blockHeight < 1)
        {
            ErrorString("Width and height must be positive");
            return false;
        }
        if (!CheckRectangle(width, height, x, y, blockWidth, blockHeight, true))
            return false;
        if (data == nullptr || colors == nullptr)
            return false;
        if (IsDXTTextureFormat(format))
        {
            DecodedRegion region;
            if (!DecodeRegion(data, width, format, x, y, blockWidth, blockHeight, region))
                return false;
            // The index of (x, y) within the region. Later rows step by region.width, which can
            // exceed blockWidth because of the outward rounding.
            const size_t start = size_t(x % 4) + region.width * size_t(y % 4);
            for (int row = 0; row < blockHeight; ++row)
                for (int column = 0; column < blockWidth; ++column)
                    *colors++ = FromBytes<T>(region.pixels[start + size_t(row) * region.width + size_t(column)]);
            return true;
        }
        // Testing the format once here keeps ReadPixel from logging an error for each pixel in the
        // loop.
        if (!IsBlockReadFormat(format))
        {
            ErrorString(kUnsupportedGetPixelOpFormatMessage);
            return false;
        }
        const int pixelBytes = GetBytesPerPixelOfFormat(format);
        for (int row = 0; row < blockHeight; ++row)
        {
            const uint8_t* pixel = PixelAddress(data, width, x, y + row, pixelBytes);
            for (int column = 0; column < blockWidth; ++column, pixel += pixelBytes)
                *colors++ = ReadPixel<T>(pixel, format);
        }
        return true;
    }

    // fx rounded toward minus infinity, kept well inside int.
    int FloorToInt(float value)
    {
        // NaN is the one value unequal to itself, and converting it to int would be undefined.
        if (!(value == value))
            return 0;
        // The limit is 2 to the power 30, which leaves room for the bilinear sampler to add 1
        // without overflow.
        const float limit = 1073741824.0F;
        value = std::clamp(value, -limit, limit);
        // Conversion truncates toward zero, so a negative value is first moved down by almost 1:
        // -0.25 becomes about -1.25 and then -1.
        return value >= 0.0F ? int(value) : int(value - 0.99999994F);
    }
}

template<> ColorRGBA32 ReadPixel<ColorRGBA32>(const uint8_t* pixel, TextureFormat format)
{
    ColorRGBA32 bytes;
    // Byte and packed formats need no float step. Float formats go through ToBytes, which clamps,
    // so a stored 2.0 comes back as 255.
    if (ReadBytePixel(pixel, format, bytes))
        return bytes;
    ColorRGBAf floats;
    if (ReadFloatPixel(pixel, format, floats))
        return ToBytes(floats);
    ErrorString(kUnsupportedGetPixelOpFormatMessage);
    return kWhite32;
}

template<> ColorRGBAf ReadPixel<ColorRGBAf>(const uint8_t* pixel, TextureFormat format)
{
    ColorRGBAf floats;
    if (ReadFloatPixel(pixel, format, floats))
        return floats;
    switch (format)
    {
        // Packed channels divide by their own maximum, not through a byte.
        case kTexFormatARGB4444:
        case kTexFormatRGBA4444:
        {
            const uint32_t w = Load16(pixel);
            const float n = 1.0F / 15.0F;
            return format == kTexFormatARGB4444
                       ? ColorRGBAf(Nibble(w, 8) * n, Nibble(w, 4) * n, Nibble(w, 0) * n, Nibble(w, 12) * n)
                       : ColorRGBAf(Nibble(w, 12) * n, Nibble(w, 8) * n, Nibble(w, 4) * n, Nibble(w, 0) * n);
        }
        case kTexFormatRGB565:
        {
            const uint32_t w = Load16(pixel);
            // Red 16 gives 16 / 31, about 0.516, where the byte 132 would give about 0.518.
            // ReadBytePixel knows these formats too, so this switch must stay ahead of it.
            return ColorRGBAf((w >> 11) * (1.0F / 31.0F), ((w >> 5) & 0x3F) * (1.0F / 63.0F), (w & 0x1F) * (1.0F / 31.0F), 1.0F);
        }
        default: break;
    }
    ColorRGBA32 bytes;
    if (ReadBytePixel(pixel, format, bytes))
        return ToFloat(bytes);
    ErrorString(kUnsupportedGetPixelOpFormatMessage);
    return kWhite;
}

void WritePixel(uint8_t* pixel, const ColorRGBA32& color, TextureFormat format)
{
    if (WriteBytePixel(pixel, color, format))
        return;
    // Float destinations take each byte times the float nearest 1/255.
    if (format != kTexFormatARGBFloat && WriteFloatPixel(pixel, ScaleBytes(color), format))
        return;
    ErrorString(kUnsupportedSetPixelOpFormatMessage);
}

void WritePixel(uint8_t* pixel, const ColorRGBAf& color, TextureFormat format)
{
    // Half and float targets take values below 0 or above 1 without clamping; the packed and byte
    // formats further down clamp to 0..1.
    if (WriteFloatPixel(pixel, color, format))
        return;
    switch (format)
    {
        case kTexFormatARGBFloat:
            StoreFloat(pixel, 0, color.a);
            StoreFloat(pixel, 1, color.r);
            StoreFloat(pixel, 2, color.g);
            StoreFloat(pixel, 3, color.b);
            return;
        // Quantizing straight to the channel width rounds: 111 / 255 becomes 7 here but would
        // become 6 in WriteBytePixel. These cases must therefore come before the byte path.
        case kTexFormatARGB4444:
            Store16(pixel, Q4(color.a) << 12 | Q4(color.r) << 8 | Q4(color.g) << 4 | Q4(color.b));
            return;
        case kTexFormatRGBA4444:
            Store16(pixel, Q4(color.r) << 12 | Q4(color.g) << 8 | Q4(color.b) << 4 | Q4(color.a));
            return;
        case kTexFormatRGB565:
            Store16(pixel, Quantize(color.r, 31.0F) << 11 | Quantize(color.g, 63.0F) << 5 | Quantize(color.b, 31.0F));
            return;
        default: break;
    }
    if (!WriteBytePixel(pixel, ToBytes(color), format))
        ErrorString(kUnsupportedSetPixelOpFormatMessage);
}

template<> ColorRGBA32 GetImagePixel<ColorRGBA32>(const uint8_t* data, int width, int height, TextureFormat format,
                                                  TextureWrapMode wrapMode, int x, int y)
{
    return GetPixelImpl<ColorRGBA32>(data, width, height, format, wrapMode, x, y);
}

template<> ColorRGBAf GetImagePixel<ColorRGBAf>(const uint8_t* data, int width, int height, TextureFormat format,
                                                TextureWrapMode wrapMode, int x, int y)
{
    return GetPixelImpl<ColorRGBAf>(data, width, height, format, wrapMode, x, y);
}

ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, TextureFormat format, TextureWrapMode wrapMode, float u,
                                 float v)
{
    if (!HasPixels(data, width, height))
        return kWhite;
    // There is no half-pixel shift, so u = 0 lies exactly on column 0. With width 4, u = 0.375
    // gives fx = 1.5, and columns 1 and 2 are blended equally.
    const float fx = float(width) * u, fy = float(height) * v;
    const int x0 = FloorToInt(fx), y0 = FloorToInt(fy);
    // Rounding down keeps the weights right left of zero: fx = -0.25 gives x0 = -1 and tx = 0.75,
    // so column 0 gets three quarters.
    const float tx = fx - float(x0), ty = fy - float(y0);
    ColorRGBAf s00, s10, s01, s11;
    if (IsDXTTextureFormat(format))
    {
        ColorRGBAf block[4];
        // Inside the image one block read fetches all four samples with a single decode. At an
        // edge a neighbour may wrap to the opposite side, so each sample is then read by itself,
        // as it also is when the block read fails.
        if (x0 >= 0 && x0 + 1 < width && y0 >= 0 && y0 + 1 < height &&
            GetImagePixelBlock<ColorRGBAf>(data, width, height, format, x0, y0, 2, 2, block))
        {
            // The block arrives row by row, so entry 1 is the neighbour in x and entry 2 the
            // neighbour in y.
            s00 = block[0];
            s10 = block[1];
            s01 = block[2];
            s11 = block[3];
        }
        else
        {
            s00 = GetImagePixel<ColorRGBAf>(data, width, height, format, wrapMode, x0, y0);
            s10 = GetImagePixel<ColorRGBAf>(data, width, height, format, wrapMode, x0 + 1, y0);
            s01 = GetImagePixel<ColorRGBAf>(data, width, height, format, wrapMode, x0, y0 + 1);
            s11 = GetImagePixel<ColorRGBAf>(data, width, height, format, wrapMode, x0 + 1, y0 + 1);
        }
    }
    else if (IsCompressedTextureFormat(format) || !CanReadPixel(format))
    {
        // Refused once, not once per sample.
        ErrorString(kUnsupportedGetPixelOpFormatMessage);
        return kWhite;
    }
    else
    {
        const int pixelBytes = GetBytesPerPixelOfFormat(format);
        // Each coordinate is wrapped because x0 + 1 can leave the image even for u below 1. With
        // width 4, u = 0.9 gives x0 = 3, and its neighbour 4 becomes 0 under repeat and 3
        // otherwise.
        auto sample = [&](int sx, int sy) {
            return ReadPixel<ColorRGBAf>(
                PixelAddress(data, width, TextureWrap(sx, width, wrapMode), TextureWrap(sy, height, wrapMode), pixelBytes), format);
        };
        s00 = sample(x0, y0);
        s10 = sample(x0 + 1, y0);
        s01 = sample(x0, y0 + 1);
        s11 = sample(x0 + 1, y0 + 1);
    }
    const ColorRGBAf bottom = LerpColor(s00, s10, tx), top = LerpColor(s01, s11, tx);
    return LerpColor(bottom, top, ty);
}

template<> bool GetImagePixelBlock<ColorRGBA32>(const uint8_t* data, int width, int height, TextureFormat format, int x, int y,
                                                int blockWidth, int blockHeight, ColorRGBA32* colors)
{
    return GetBlockImpl(data, width, height, format, x, y, blockWidth, blockHeight, colors);
}

template<> bool GetImagePixelBlock<ColorRGBAf>(const uint8_t* data, int width, int height, TextureFormat format, int x, int y,
                                               int blockWidth, int blockHeight, ColorRGBAf* colors)
{
    return GetBlockImpl(data, width, height, format, x, y, blockWidth, blockHeight, colors);
}

void SetImagePixel(ImageReference& image, int x, int y, TextureWrapMode wrapMode, const ColorRGBAf& color)
{
    if (image.IsEmpty())
        return;
    const int width = image.GetWidth(), height = image.GetHeight();
    // A position outside the image is moved, not dropped: x = -1 at width 8 writes column 7 under
    // repeat and column 0 otherwise.
    if (x < 0 || y < 0 || x >= width || y >= height)
    {
        x = TextureWrap(x, width, wrapMode);
        y = TextureWrap(y, height, wrapMode);
    }
    // The row address comes from the image itself, so packed rows are not assumed here as they are
    // in the raw-buffer functions.
    WritePixel(image.GetRowPtr(y) + size_t(x) * size_t(GetBytesPerPixelOfFormat(image.GetFormat())), color, image.GetFormat());
}

// colors is read row by row, and surplus entries are ignored. Every refusal comes before the first
// write, so false leaves data as it was.
bool SetImagePixelBlock(uint8_t* data, int width, int height, TextureFormat format, int x, int y, int blockWidth, int blockHeight,
                        int colorCount, const ColorRGBAf* colors)
{
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(kUnsupportedSetPixelOpFormatMessage);
        return false;
    }
    if (blockWidth <= 0 || blockHeight < 1)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // The product is made in 64 bits, since a block of 65536 by 65536 would overflow int and spoil
    // the comparison.
    if (int64_t(colorCount) < int64_t(blockWidth) * int64_t(blockHeight))
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    if (!CheckRectangle(width, height, x, y, blockWidth, blockHeight, false))
        return false;
    // Formats that WritePixel cannot store are turned away once, before the loop, so no partly
    // written block results.
    if (!IsBlockWriteFormat(format))
    {
        ErrorString(kUnsupportedSetPixelOpFormatMessage);
        return false;
    }
    // Null pointers fail without a message, unlike the refusals above, which log one.
    if (data == nullptr || colors == nullptr)
        return false;
    const int pixelBytes = GetBytesPerPixelOfFormat(format);
    for (int row = 0; row < blockHeight; ++row)
    {
        uint8_t* pixel = data + (size_t(y + row) * size_t(width) + size_t(x)) * size_t(pixelBytes);
        for (int column = 0; column < blockWidth; ++column, pixel += pixelBytes)
            WritePixel(pixel, *colors++, format);
    }
    return true;
}
