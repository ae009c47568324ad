/*
 * Checks the size functions against constants worked out by hand, then the mip chain builder on
 * small buffers. The size tests call the 64-bit and int forms side by side, first where they must
 * agree and then past INT_MAX, where the int form must give 0. The CreateMipMap tests hand it raw
 * memory and look at the bytes afterwards, both for input it must leave alone and for volumes it
 * must average. Each test builds its own data, so their order does not matter.
 */
#include "Runtime/Graphics/ImageSizes.h"
#include <UnitTest++/UnitTest++.h>
#include <climits>
#include <vector>

SUITE(ImageSizesTests)
{
    TEST(CalculateImageSize_PerFormatFamily)
    {
        struct Case
        {
            int width, height;
            TextureFormat format;
            int bytes;
        };
        // The rows pick sizes where rounding shows. 13 × 12 in ASTC 12x12 needs 2 × 1 blocks of 16
        // bytes, and 32 × 32 PVRTC_RGBA2 is 2048 bits. The rows expecting 0 cover formats without
        // a byte size, an empty side and a negative side.
        const Case kCases[] = {
            {1, 1, kTexFormatDXT1, 8},           {5, 5, kTexFormatDXT5, 64},           {5, 5, kTexFormatATC_RGB4, 32},
            {8, 4, kTexFormatDXT3, 32},          {1, 1, kTexFormatPVRTC_RGB2, 32},     {1, 1, kTexFormatPVRTC_RGB4, 32},
            {32, 32, kTexFormatPVRTC_RGBA2, 256}, {1, 1, kTexFormatETC_RGB4, 8},       {1, 1, kTexFormatETC2_RGBA8, 16},
            {8, 8, kTexFormatEAC_RG, 64},        {7, 7, kTexFormatASTC_RGB_6x6, 64},   {4, 4, kTexFormatASTC_RGBA_4x4, 16},
            {13, 12, kTexFormatASTC_RGBA_12x12, 32}, {3, 5, kTexFormatRGB24, 45},      {16, 16, kTexFormatDXT1Crunched, 0},
            {16, 16, 25, 0},                     {2, 2, kTexFormatRGBAFloat, 64},      {0, 8, kTexFormatRGBA32, 0},
            {-4, 4, kTexFormatRGBA32, 0},
        };
        for (const Case& c : kCases)
        {
            CHECK_EQUAL(c.bytes, CalculateImageSize(c.width, c.height, c.format));
            CHECK_EQUAL(uint64_t(c.bytes), CalculateImageSize64(c.width, c.height, c.format));
        }
        CHECK_EQUAL(16, CalculateImageSizeForTypicalGPU(2, 2, kTexFormatRGB24));
        CHECK_EQUAL(16, CalculateImageSizeForTypicalGPU(2, 2, kTexFormatBGR24));
        CHECK_EQUAL(12, CalculateImageSize(2, 2, kTexFormatRGB24));
        // A compressed format is not widened for the device: one DXT1 block stays 8 bytes.
        CHECK_EQUAL(8, CalculateImageSizeForTypicalGPU(4, 4, kTexFormatDXT1));
    }

    // 16384² four-float pixels are exactly 2^32 bytes: the 32-bit sum wraps
    // to 0, so sizes are counted in 64 bits and the int form refuses.
    TEST(Sizes_BeyondInt_AreCountedIn64Bits)
    {
        CHECK_EQUAL(uint64_t(4294967296ull), CalculateImageSize64(16384, 16384, kTexFormatRGBAFloat));
        CHECK_EQUAL(0, CalculateImageSize(16384, 16384, kTexFormatRGBAFloat));
        CHECK_EQUAL(uint64_t(INT_MAX) * 4 * 2, CalculateImageSize64(INT_MAX, 2, kTexFormatRGBA32));
        // INT_MAX rounds up to 536870912 blocks per side, a sum that would already overflow an int
        // when 3 is added.
        CHECK_EQUAL(uint64_t(INT_MAX / 4 + 1) * uint64_t(INT_MAX / 4 + 1) * 16, CalculateImageSize64(INT_MAX, INT_MAX, kTexFormatDXT5));
        // The whole chain: level 0 plus a third of it, as the levels shrink.
        const uint64_t chain = CalculateImageMipMapSize64(16384, 16384, kTexFormatRGBAFloat);
        // The 15 levels add up to 5726623056 bytes, just under the truncated bound before its
        // slack of 64.
        CHECK(chain > 4294967296ull && chain < 4294967296ull / 3 * 4 + 64);
        CHECK_EQUAL(0, CalculateImageMipMapSize(16384, 16384, kTexFormatRGBAFloat));
        // Level 1 starts where level 0 ends, so its offset is the size of level 0.
        CHECK_EQUAL(uint64_t(4294967296ull), CalculateMipMapOffset64(16384, 16384, kTexFormatRGBAFloat, 1));
    }

    TEST(MipCountsOffsetsAndChains)
    {
        // The longest side decides: the highest bits are 2, 0 and 1, so there are 2 + 1 levels.
        CHECK_EQUAL(3, CalculateMipMapCount3D(4, 1, 3));
        CHECK_EQUAL(1, CalculateMipMapCount3D(1, 1, 1));
        CHECK_EQUAL(11, CalculateMipMapCount3D(1024, 2, 1));
        CHECK_EQUAL(0, CalculateMipMapCount3D(0, 0, 0));
        CHECK_EQUAL(-1, HighestBit(0));
        CHECK_EQUAL(1, HighestBit(3));
        CHECK_EQUAL(31, HighestBit(0x80000000u));

        CHECK_EQUAL(28, CalculateImageMipMapSize(4, 1, kTexFormatRGBA32));
        CHECK_EQUAL(0, CalculateImageMipMapSize(0, 8, kTexFormatRGBA32));
        // DXT levels never drop below one block.
        CHECK_EQUAL(64 + 16 + 8 + 8 + 8, CalculateImageMipMapSize(16, 8, kTexFormatDXT1));
        CHECK_EQUAL(0, CalculateMipMapOffset(8, 8, kTexFormatRGBA32, 0));
        // Level 2 lies behind 8 × 8 and 4 × 4 pixels: 256 + 64 bytes.
        CHECK_EQUAL(320, CalculateMipMapOffset(8, 8, kTexFormatRGBA32, 2));
        CHECK_EQUAL(0, CalculateMipMapOffset(0, 8, kTexFormatRGBA32, 2));
        // Levels past 1 × 1 keep the 1 × 1 size, also far past 32.
        CHECK_EQUAL(256 + 64 + 16 + 4 + 4 * 96, CalculateMipMapOffset(8, 8, kTexFormatRGBA32, 100));
        CHECK_EQUAL(64, CalculateImageMipLevelSize(16, 16, kTexFormatRGBA32, 2));
        CHECK_EQUAL(4, CalculateImageMipLevelSize(16, 16, kTexFormatRGBA32, 40));
    }

    TEST(CreateMipMap_OnImagesWithoutPixelViews_WritesNothing)
    {
        // All five calls share this buffer, and the one comparison at the end covers them
        // together. 1 × 1 × 1 is included because it has no smaller level to fill.
        std::vector<uint8_t> chain(64, 0x5A);
        const std::vector<uint8_t> before = chain;
        CreateMipMap(chain.data(), 1, 1, 1, kTexFormatRGBA32);
        CreateMipMap(chain.data(), 4, 4, 1, kTexFormatDXT1);
        CreateMipMap(chain.data(), 2, 2, 1, kTexFormatAlpha16);
        CreateMipMap(chain.data(), 2, 2, 1, kTexFormatABGR32);
        CreateMipMap(nullptr, 2, 2, 1, kTexFormatRGBA32);
        CHECK(chain == before);
    }

    // Packed and float slices are averaged channel by channel, not byte by byte.
    TEST(CreateMipMap_VolumeAveragesPackedAndFloatChannels)
    {
        // 1 × 1 × 2 RGB565: red 31 and 1 average to 16, blue 0 and 31 to 15.
        uint16_t packed[3] = {uint16_t(31 << 11), uint16_t(1 << 11 | 31), 0xEEEE};
        // Level 0 is the first two words, one per slice, so level 1 lands in packed[2], whose
        // 0xEEEE must be replaced.
        CreateMipMap(reinterpret_cast<uint8_t*>(packed), 1, 1, 2, kTexFormatRGB565);
        CHECK_EQUAL(uint16_t(16 << 11 | 15), packed[2]);

        float floats[3] = {1.5F, 0.25F, -1.0F};
        CreateMipMap(reinterpret_cast<uint8_t*>(floats), 1, 1, 2, kTexFormatRFloat);
        // (1.5 + 0.25) / 2 is exact in binary, so no tolerance is needed.
        CHECK_EQUAL(0.875F, floats[2]);
    }
}
