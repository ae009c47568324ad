#include "Runtime/Graphics/Image.h"
#include <UnitTest++/UnitTest++.h>
#include <cstring>
#include <vector>

namespace
{
    const uint8_t kPicture5x4[4][5][4] = {
        {{205, 221, 248, 81}, {245, 212, 46, 239}, {235, 229, 192, 85}, {224, 148, 47, 9}, {20, 213, 218, 61}},
        {{228, 196, 16, 24}, {113, 93, 57, 2}, {55, 184, 158, 3}, {88, 50, 112, 39}, {152, 216, 85, 53}},
        {{12, 137, 166, 52}, {187, 176, 226, 223}, {38, 180, 181, 159}, {174, 15, 2, 187}, {142, 151, 20, 6}},
        {{227, 113, 82, 151}, {147, 4, 230, 126}, {7, 143, 157, 77}, {67, 129, 151, 110}, {49, 107, 219, 36}},
    };

    // The bits a destination format stores, as an RGBA mask.
    uint32_t StoredBits(TextureFormat format)
    {
        switch (format)
        {
            case kTexFormatRGB565: return 0xFFF8FCF8u;
            case kTexFormatARGB4444: return 0xF0F0F0F0u;
            default: return 0xFFFFFFFFu;
        }
    }

    struct ScaleCase
    {
        int width, height;
        // The expected top-left corner: 3 × 3 or 3 × 2, RGBA.
        int rows;
        uint8_t expected[3][3][4];
    };

    const ScaleCase kBilinearCases[] = {
        {6, 7, 3,
         {{{205, 221, 248, 81}, {236, 213, 87, 206}, {239, 222, 133, 146}},
          {{216, 208, 132, 52}, {186, 163, 67, 106}, {158, 184, 125, 74}},
          {{228, 196, 16, 24}, {136, 113, 48, 6}, {78, 147, 117, 2}}}},
        {3, 2, 2,
         {{{203, 189, 104, 74}, {145, 205, 174, 43}, {109, 175, 127, 45}},
          {{135, 112, 158, 125}, {22, 160, 169, 118}, {103, 109, 104, 63}}}},
    };
}

SUITE(ImageOpsTests)
{
    // The 5 × 4 picture scaled bilinearly into each destination format; only
    // the bits the destination stores are compared.
    TEST(BlitImageScale)
    {
        Image source(5, 4, kTexFormatRGBA32);
        for (int y = 0; y < 4; ++y)
            std::memcpy(source.GetRowPtr(y), kPicture5x4[y], sizeof(kPicture5x4[y]));

        for (TextureFormat format : {kTexFormatRGBA32, kTexFormatRGB565, kTexFormatARGB4444})
            for (const ScaleCase& c : kBilinearCases)
                for (ImageReference::ColorSpace space : {ImageReference::kColorSpaceLinear, ImageReference::kColorSpaceSRGB})
                {
                    Image scaled(c.width, c.height, format);
                    scaled.BlitImage(source, space, ImageReference::BLIT_BILINEAR_SCALE);
                    Image readBack(c.width, c.height, kTexFormatRGBA32);
                    readBack.BlitImage(scaled);
                    for (int y = 0; y < c.rows; ++y)
                        for (int x = 0; x < 3; ++x)
                        {
                            uint32_t actual, expected;
                            std::memcpy(&actual, readBack.GetRowPtr(y) + x * 4, 4);
                            std::memcpy(&expected, c.expected[y][x], 4);
                            // A format without alpha reads back opaque.
                            if (format == kTexFormatRGB565)
                                expected |= 0xFF000000u;
                            CHECK_EQUAL(expected & StoredBits(format), actual & StoredBits(format));
                        }
                }
    }
}
