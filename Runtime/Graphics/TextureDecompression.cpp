/*
 * Turns DXT blocks into 32-bit colours on the CPU and decides when that is needed. The tight entry
 * point decodes into caller-supplied scratch and copies out the visible rows; below it, a switch
 * on the format picks a decoder, which walks the blocks in row order. Colour is decoded first
 * because it writes whole pixels, and the DXT3 and DXT5 alpha then replaces the top byte. Nothing
 * is kept between calls; the capability query alone reads global state.
 */
#include "Runtime/Graphics/TextureDecompression.h"
#include "External/TextureCompressors/Crunch/inc/crn_decomp.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cstring>

// Uncompressed formats answer false even when the device lacks them. The early return also keeps
// numbers such as -5 or 5000 from indexing the table.
bool NeedToDecompressTextureFormat(TextureFormat format)
{
    if (!IsCompressedTextureFormat(format))
        return false;
    // Every compressed number lies inside the capability table.
    return !GetGraphicsCaps().supportsTextureFormat[format];
}

void PrintWarningAboutDecompressingTexture(TextureFormat format)
{
    const char* family = nullptr;
    if (IsDXTTextureFormat(format))
        family = "DXT";
    else if (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4)
        family = "PVRTC";
    else if (format == kTexFormatETC_RGB4)
        family = "ETC";
    else if (format == kTexFormatATC_RGB4 || format == kTexFormatATC_RGBA8)
        family = "ATC";
    else if (format >= kTexFormatEAC_R && format <= kTexFormatEAC_RG_SIGNED)
        family = "EAC";
    else if (format >= kTexFormatETC2_RGB && format <= kTexFormatETC2_RGBA8)
        family = "ETC2";
    else if (IsASTCTextureFormat(format))
        family = "ASTC";
    else if (IsCrunchedTextureFormat(format))
        family = "Crunch";
    // A format outside the listed families leaves the name null and is reported by its number.
    if (family != nullptr)
        printf_console("WARNING: %s texture format is not supported, decompressing texture\n", family);
    else
        printf_console("WARNING: Compressed texture format (%d) is not supported, decompressing texture\n", format);
}

namespace
{
    // Red takes the lowest byte, which gives R, G, B, A in memory on a little-endian machine. The
    // arguments must not exceed 255, or they spill into the next channel.
    inline uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
    {
        return r | g << 8 | b << 16 | a << 24;
    }

    // Built from single bytes, so neither alignment nor the byte order of the machine matters.
    inline uint16_t Load16(const uint8_t* p)
    {
        return uint16_t(p[0] | p[1] << 8);
    }

    // The 8-byte colour block into a 4 × 4 area; three-colour mode when
    // color0 <= color1, for every format. The palette is the crunch
    // library's.
    void DecodeColorBlock(uint32_t* dest, const uint8_t* block, size_t destStride)
    {
        crnd::color_quad_u8 colors[4];
        crnd::dxt1_block::get_block_colors(colors, Load16(block), Load16(block + 2));
        uint32_t palette[4];
        for (size_t i = 0; i < 4; ++i)
            palette[i] = Pack(colors[i].r, colors[i].g, colors[i].b, colors[i].a);
        // One byte per row, two bits per texel, with the leftmost texel in the lowest bits: 0xE4
        // selects entries 0, 1, 2, 3.
        for (size_t row = 0; row < 4; ++row)
        {
            const uint8_t bits = block[4 + row];
            for (size_t column = 0; column < 4; ++column)
                dest[row * destStride + column] = palette[(bits >> (2 * column)) & 3];
        }
    }

    void DecodeExplicitAlpha(uint32_t* dest, const uint8_t* block, size_t destStride)
    {
        for (size_t row = 0; row < 4; ++row)
        {
            const uint16_t bits = Load16(block + 2 * row);
            for (size_t column = 0; column < 4; ++column)
            {
                const uint32_t n = (bits >> (4 * column)) & 0xF;
                uint32_t& pixel = dest[row * destStride + column];
                // Multiplying by 17 spreads 0 to 15 evenly over 0 to 255, so 8 becomes 136. The
                // colour bits stay, so the colour block must already be decoded.
                pixel = (pixel & 0x00FFFFFFu) | (n * 17) << 24;
            }
        }
    }

    template<class DecodeBlock>
    void ForEachBlock(int blocksX, int blocksY, int destStride, const uint32_t* src, uint32_t* dest, size_t blockBytes,
                      DecodeBlock decode)
    {
        // A negative count would become a huge size_t in the loops below.
        if (blocksX <= 0 || blocksY <= 0)
            return;
        const uint8_t* block = reinterpret_cast<const uint8_t*>(src);
        const size_t stride = size_t(destStride);
        // Source blocks follow each other without row padding, while the destination moves by
        // stride: with stride 8, block (1, 1) starts at pixel 4 * 8 + 4 = 36.
        for (size_t by = 0; by < size_t(blocksY); ++by)
            for (size_t bx = 0; bx < size_t(blocksX); ++bx, block += blockBytes)
                decode(dest + 4 * by * stride + 4 * bx, block, stride);
    }
}

// Rounds to the nearest value, where crnd::dxt5_block::get_block_values
// truncates: the two palettes differ.
void DecodeAlpha3BitLinear(uint32_t* dest, const DXTAlphaBlock3BitLinear& block, int destStride, uint32_t keepMask)
{
    const uint32_t a0 = block.alpha0, a1 = block.alpha1;
    uint32_t palette[8] = {a0, a1};
    if (a0 > a1)
    {
        // The weights add up to 7, and adding 3 rounds to nearest. With 251 and 5, entry 2 is (6 *
        // 251 + 5 + 3) / 7 = 216, where truncation gives 215.
        for (uint32_t i = 2; i < 8; ++i)
            palette[i] = ((8 - i) * a0 + (i - 1) * a1 + 3) / 7;
    }
    else
    {
        // Equal end points come here too. The weights add up to 5: 15 and 18 give (4 * 15 + 18 +
        // 2) / 5 = 16 for entry 2.
        for (uint32_t i = 2; i < 6; ++i)
            palette[i] = ((6 - i) * a0 + (i - 1) * a1 + 2) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
    // Filled from the last byte down, so byte 0 ends up lowest. One 64-bit value is needed because
    // an index can cross bytes, as texel 2 does with bits 6 to 8.
    uint64_t indices = 0;
    for (int i = 5; i >= 0; --i)
        indices = indices << 8 | block.indices[i];
    for (size_t texel = 0; texel < 16; ++texel)
    {
        uint32_t& pixel = dest[(texel / 4) * size_t(destStride) + texel % 4];
        const uint32_t alpha = palette[(indices >> (3 * texel)) & 7];
        pixel = (pixel & keepMask) | ((alpha << 24) & ~keepMask);
    }
}

void DecompressDXT1(int blocksX, int blocksY, int destStride, const uint32_t* src, uint32_t* dest)
{
    ForEachBlock(blocksX, blocksY, destStride, src, dest, 8,
                 [](uint32_t* out, const uint8_t* block, size_t stride) { DecodeColorBlock(out, block, stride); });
}

void DecompressDXT3(int blocksX, int blocksY, int destStride, const uint32_t* src, uint32_t* dest)
{
    ForEachBlock(blocksX, blocksY, destStride, src, dest, 16, [](uint32_t* out, const uint8_t* block, size_t stride) {
        // The colour half follows the 8 alpha bytes. It has to be decoded first, since it
        // overwrites all 32 bits of a pixel, alpha included.
        DecodeColorBlock(out, block + 8, stride);
        DecodeExplicitAlpha(out, block, stride);
    });
}

void DecompressDXT5(int blocksX, int blocksY, int destStride, const uint32_t* src, uint32_t* dest)
{
    ForEachBlock(blocksX, blocksY, destStride, src, dest, 16, [](uint32_t* out, const uint8_t* block, size_t stride) {
        DecodeColorBlock(out, block + 8, stride);
        DXTAlphaBlock3BitLinear alpha;
        // The copy avoids reading the struct through a pointer of another type.
        std::memcpy(&alpha, block, sizeof(alpha));
        DecodeAlpha3BitLinear(out, alpha, int(stride), 0x00FFFFFFu);
    });
}

bool DecompressNativeTextureFormat(TextureFormat format, int width, int height, const uint32_t* src, int destStride, int,
                                   uint32_t* dest)
{
    // Rounds up to whole blocks, so 5 gives 2; the 64-bit sum cannot overflow near the int limit.
    // A zero side gives no blocks, yet a DXT format still returns true.
    const int blocksX = int((int64_t(width) + 3) / 4), blocksY = int((int64_t(height) + 3) / 4);
    switch (format)
    {
        case kTexFormatDXT1: DecompressDXT1(blocksX, blocksY, destStride, src, dest); return true;
        case kTexFormatDXT3: DecompressDXT3(blocksX, blocksY, destStride, src, dest); return true;
        case kTexFormatDXT5: DecompressDXT5(blocksX, blocksY, destStride, src, dest); return true;
        default: return false;
    }
}

namespace
{
    // Sides of the decoded area: whole blocks, never below one block.
    int BlockPaddedSide(int side)
    {
        // Rounds up to a multiple of four: 5 becomes 8, and 1 or 2 becomes 4.
        return int((int64_t(std::max(side, 4)) + 3) & ~int64_t(3));
    }
}

size_t GetDecompressScratchSize(int width, int height)
{
    return size_t(BlockPaddedSide(width)) * size_t(BlockPaddedSide(height));
}

bool DecompressNativeTextureFormatTight(TextureFormat format, int width, int height, const void* src, uint32_t* scratch,
                                        uint32_t* dest)
{
    // Checked here because the padded stride would turn an empty side into 4.
    if (width <= 0 || height <= 0)
        return false;
    const int stride = BlockPaddedSide(width);
    if (!DecompressNativeTextureFormat(format, width, height, static_cast<const uint32_t*>(src), stride,
                                       BlockPaddedSide(height), scratch))
        return false;
    // Drops the padding: at width 6 the stride is 8, so row 1 moves from scratch pixel 8 to
    // destination pixel 6.
    for (int y = 0; y < height; ++y)
        memcpy(dest + size_t(y) * size_t(width), scratch + size_t(y) * size_t(stride), size_t(width) * 4);
    return true;
}

// The level number is ignored, so width and height must already be those of the level.
bool DecompressNativeTextureFormatWithMipLevel(TextureFormat format, int width, int height, int, const uint32_t* src,
                                               int destStride, int destHeight, uint32_t* dest)
{
    return DecompressNativeTextureFormat(format, width, height, src, destStride, destHeight, dest);
}
