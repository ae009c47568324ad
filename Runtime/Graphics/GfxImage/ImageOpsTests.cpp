/*
 * Scales one small fixed picture through BlitImage and compares the top-left corner of each result
 * with stored pixel values. The test builds the source once, loops over destination formats and
 * case tables, and hands each scaled image to CheckCorner. That helper blits the image back to
 * RGBA32, so the same 8-bit tables serve all three formats, with the mask from StoredBits hiding
 * what a narrow format cannot hold.
 */
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageOpsTestSuite.h"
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
        // On a little-endian machine red is the lowest byte of the word and alpha the highest.
        // RGB565 keeps five, six and five bits of colour; its alpha byte stays in the mask because
        // CheckCorner expects it to read back as 255.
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
        // Where only two rows are given, the third is zero-filled and must not be compared, hence
        // the row count.
        uint8_t expected[3][3][4];
    };

    // The first case grows both axes, the second shrinks both. From 4 rows to 7 the step is 3/6,
    // half a source row, so the second expected row starts with 216, midway between 205 and 228,
    // and the third starts with the untouched first pixel of source row 1.
    const ScaleCase kBilinearCases[] = {
        {6, 7, 3,
         {{{205, 221, 248, 81}, {236, 213, 87, 206}, {239, 222, 133, 146}},
          {{216, 208, 132, 52}, {186, 163, 67, 106}, {158, 184, 125, 74}},
          {{228, 196, 16, 24}, {136, 113, 48, 6}, {78, 147, 117, 2}}}},
        {3, 2, 2,
         {{{203, 189, 104, 74}, {145, 205, 174, 43}, {109, 175, 127, 45}},
          {{135, 112, 158, 125}, {22, 160, 169, 118}, {103, 109, 104, 63}}}},
    };

    // The filtered resample: Mitchell where an axis shrinks, the cubic
    // B-spline where it grows, in linear or sRGB space.
    struct QualityCase
    {
        int width, height;
        ImageReference::ColorSpace space;
        // The expected top-left corner, RGBA.
        int columns, rows;
        uint8_t expected[3][3][4];
    };

    // The last two cases shrink one axis while growing the other, so both filters run in one blit.
    // Between the linear and sRGB cases of one size only colour differs: the first blue goes from
    // 184 to 211 while alpha stays 95.
    const QualityCase kQualityCases[] = {
        {6, 7, ImageReference::kColorSpaceLinear, 3, 3,
         {{{217, 218, 184, 95}, {239, 214, 80, 164}, {241, 217, 92, 136}},
          {{217, 215, 167, 70}, {237, 212, 80, 113}, {237, 215, 94, 93}},
          {{190, 196, 134, 45}, {209, 197, 122, 64}, {182, 194, 138, 58}}}},
        {6, 7, ImageReference::kColorSpaceSRGB, 3, 3,
         {{{218, 218, 211, 95}, {239, 214, 116, 164}, {242, 217, 119, 136}},
          {{219, 215, 201, 70}, {238, 213, 117, 113}, {239, 216, 121, 93}},
          {{205, 199, 175, 45}, {217, 199, 158, 64}, {202, 198, 162, 58}}}},
        {3, 2, ImageReference::kColorSpaceLinear, 3, 2,
         {{{216, 211, 126, 90}, {200, 188, 117, 79}, {98, 153, 125, 46}},
          {{172, 112, 165, 116}, {93, 118, 162, 121}, {111, 83, 89, 68}}}},
        {3, 2, ImageReference::kColorSpaceSRGB, 3, 2,
         {{{223, 210, 165, 90}, {214, 199, 145, 79}, {122, 180, 154, 46}},
          {{187, 129, 181, 116}, {119, 140, 180, 121}, {127, 106, 125, 68}}}},
        {2, 7, ImageReference::kColorSpaceLinear, 2, 3,
         {{{235, 216, 114, 124}, {141, 211, 161, 54}},
          {{232, 213, 111, 87}, {137, 194, 144, 49}},
          {{191, 190, 130, 54}, {131, 146, 107, 50}}}},
        {7, 2, ImageReference::kColorSpaceLinear, 3, 2,
         {{{196, 211, 175, 63}, {222, 209, 110, 102}, {221, 209, 103, 112}},
          {{180, 116, 115, 102}, {169, 109, 183, 123}, {130, 118, 210, 127}}}},
    };

    void CheckCorner(const Image& scaled, TextureFormat format, int columns, int rows, const uint8_t (&expected)[3][3][4])
    {
        // The copy has the same size as the scaled image, so this blit converts the format without
        // scaling again.
        Image readBack(scaled.GetWidth(), scaled.GetHeight(), kTexFormatRGBA32);
        readBack.BlitImage(scaled);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
            {
                uint32_t actual, wanted;
                std::memcpy(&actual, readBack.GetRowPtr(y) + x * 4, 4);
                std::memcpy(&wanted, expected[y][x], 4);
                // A format without alpha reads back opaque.
                if (format == kTexFormatRGB565)
                    wanted |= 0xFF000000u;
                // The low bits are cut, not rounded: an expected alpha of 95 (0x5F) needs a stored
                // nibble of 5 in ARGB4444, though 6 would be nearer.
                CHECK_EQUAL(wanted & StoredBits(format), actual & StoredBits(format));
            }
    }
}

namespace SuiteImageOpsTests
{
    // The 5 × 4 picture scaled bilinearly and resampled into each destination
    // format; only the bits the destination stores are compared.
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
                    CheckCorner(scaled, format, 3, c.rows, c.expected);
                }

        for (TextureFormat format : {kTexFormatRGBA32, kTexFormatRGB565, kTexFormatARGB4444})
            for (const QualityCase& c : kQualityCases)
            {
                Image scaled(c.width, c.height, format);
                scaled.BlitImage(source, c.space, ImageReference::kBlitResample);
                CheckCorner(scaled, format, c.columns, c.rows, c.expected);
            }
    }
}
