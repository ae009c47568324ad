// Lower mip levels of uncompressed 2-D and volume chains: each level is a
// bilinear 2:1 blit of the one above; volumes also average slice pairs.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Math/HalfConversion.h"
#include <algorithm>
#include <cstring>

namespace
{
    void ScaleSlice(uint8_t* source, int width, int height, uint8_t* destination, int newWidth, int newHeight, TextureFormat format)
    {
        // Both views wrap the caller's memory, with the row size the format gives for that width,
        // so the blit's result lands straight in destination.
        ImageReference from(width, height, int(GetRowBytesFromWidthAndFormat(width, format)), format, source);
        ImageReference to(newWidth, newHeight, int(GetRowBytesFromWidthAndFormat(newWidth, format)), format, destination);
        to.BlitImage(from, ImageReference::kBlitScaleBilinear);
    }

    uint32_t LoadWord(const uint8_t* p, int bytes)
    {
        // Only the first bytes of the word are overwritten, so the rest must start as zero. The
        // copy also allows an unaligned pointer.
        uint32_t word = 0;
        std::memcpy(&word, p, size_t(bytes));
        return word;
    }

    // The mean of two slices into the first. Byte-per-channel formats are
    // averaged byte by byte; packed, half and float channels value by value.
    void AverageSlices(uint8_t* into, const uint8_t* other, size_t pixels, TextureFormat format)
    {
        const TextureFormatInfo& info = GetTextureFormatInfo(format);
        const size_t bytes = pixels * size_t(GetBytesPerPixelOfFormat(format));
        if (format == kTexFormatRGB565 || format == kTexFormatARGB4444 || format == kTexFormatRGBA4444)
        {
            for (size_t i = 0; i < bytes; i += 2)
            {
                const uint32_t a = LoadWord(into + i, 2), b = LoadWord(other + i, 2);
                uint32_t mean = 0;
                // Each field is isolated and moved down before the sum, so a carry cannot spill
                // into the neighbouring channel. Two 5-bit values of 31 and 20 add to 51, halve to
                // 25 and are shifted back into place.
                for (const TextureChannelInfo* c : {&info.alpha, &info.red, &info.green, &info.blue})
                    mean |= ((((a & c->mask) >> c->shift) + ((b & c->mask) >> c->shift)) >> 1) << c->shift;
                const uint16_t word = uint16_t(mean);
                std::memcpy(into + i, &word, 2);
            }
        }
        else if (IsFloatTextureFormat(format))
        {
            for (size_t i = 0; i < bytes; i += 4)
            {
                float a, b;
                std::memcpy(&a, into + i, 4);
                std::memcpy(&b, other + i, 4);
                a = (a + b) * 0.5F;
                std::memcpy(into + i, &a, 4);
            }
        }
        else if (IsHalfTextureFormat(format))
        {
            for (size_t i = 0; i < bytes; i += 2)
            {
                uint16_t a, b;
                std::memcpy(&a, into + i, 2);
                std::memcpy(&b, other + i, 2);
                a = FloatToHalf((HalfToFloat(a) + HalfToFloat(b)) * 0.5F);
                std::memcpy(into + i, &a, 2);
            }
        }
        else
        {
            // The sum is made in int, so 255 + 255 does not wrap. The shift rounds down: 255 with
            // 0 gives 127.
            for (size_t i = 0; i < bytes; ++i)
                into[i] = uint8_t((into[i] + other[i]) >> 1);
        }
    }
}

// data must hold level 0 and have room for the whole chain behind it, since levels follow one
// another without gaps. For 8x4x4 pixels of 4 bytes, level 1 starts at byte 512 and level 2 at
// 576. An early return leaves the buffer as it was.
void CreateMipMap(uint8_t* data, int width, int height, int depth, TextureFormat format)
{
    const int pixelBytes = GetBytesFromTextureFormat(format);
    const int levels = CalculateMipMapCount3D(width, height, depth);
    // Without pixel views nothing can be written.
    if (data == nullptr || levels <= 1 || pixelBytes == 0 || !CheckImageFormatValid(width, height, format) || depth < 1)
        return;

    uint8_t* scratch = nullptr;
    if (depth >= 2)
    {
        // Sized for one slice of level 1, the largest that scratch has to hold, so a single
        // allocation serves all passes.
        const size_t sliceBytes = size_t(std::max(width / 2, 1)) * size_t(std::max(height / 2, 1)) * size_t(pixelBytes);
        scratch = static_cast<uint8_t*>(NORVO_MALLOC_NULL(kMemTempAlloc, size_t(pixelBytes) + sliceBytes));
        if (scratch == nullptr)
            return;
    }

    uint8_t* source = data;
    int w = width, h = height, d = depth;
    for (int level = 0; level < levels - 1; ++level)
    {
        const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1), nd = std::max(d / 2, 1);
        const size_t sliceBytes = size_t(w) * size_t(h) * size_t(pixelBytes);
        const size_t newSliceBytes = size_t(nw) * size_t(nh) * size_t(pixelBytes);
        // The next level begins right after the d slices of this one. Each pass reads what the
        // pass before it wrote, so the levels must be made in order.
        uint8_t* destination = source + size_t(d) * sliceBytes;
        // A volume also takes this path once its depth has fallen to 1 while width or height still
        // shrinks.
        if (d < 2)
            ScaleSlice(source, w, h, destination, nw, nh, format);
        else
        {
            // An odd last slice has no partner and does not contribute.
            for (int j = 0; j < nd; ++j)
            {
                ScaleSlice(source + size_t(2 * j) * sliceBytes, w, h, destination + size_t(j) * newSliceBytes, nw, nh, format);
                // The first slice of the pair is already scaled in its final place; the second
                // needs memory of its own until the two are averaged.
                ScaleSlice(source + size_t(2 * j + 1) * sliceBytes, w, h, scratch, nw, nh, format);
                AverageSlices(destination + size_t(j) * newSliceBytes, scratch, size_t(nw) * size_t(nh), format);
            }
        }
        source = destination;
        w = nw;
        h = nh;
        d = nd;
    }
    if (scratch != nullptr)
        NORVO_FREE(kMemTempAlloc, scratch);
}
