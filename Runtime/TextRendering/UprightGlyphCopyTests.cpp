#include <UnitTest++/UnitTest++.h>
#include "Runtime/TextRendering/UprightGlyphCopy.h"
#include <cstdint>
#include <vector>

using namespace TextRenderingPrivate;

SUITE(UprightGlyphCopyTests)
{
    // Tiled and pixel-by-pixel parts together give the quarter turn the
    // plain definition gives, for sizes on and off the tile grid and rows
    // wider than the glyph.
    TEST(QuarterTurn_MatchesThePlainDefinition)
    {
        struct Case
        {
            unsigned int width;
            unsigned int rows;
            unsigned int pitch;
        };
        const Case cases[] = {{1, 1, 1},   {2, 1, 4},    {8, 8, 8},    {9, 8, 9},   {16, 8, 20},
                              {17, 9, 17}, {24, 16, 32}, {31, 23, 33}, {40, 7, 40}, {12, 3, 16}};
        for (const Case& c : cases)
        {
            std::vector<std::uint8_t> image(size_t(c.pitch) * c.rows);
            for (size_t i = 0; i < image.size(); ++i)
                image[i] = std::uint8_t(i * 37u + 11u);
            std::vector<std::uint8_t> out(size_t(c.width) * c.rows, 0), plain(out.size(), 0);
            CopyGlyphTurnedUpright(image.data(), c.width, c.rows, c.pitch, out.data());
            for (unsigned int y = 0; y < c.rows; ++y)
            {
                for (unsigned int x = 0; x < c.width; ++x)
                    plain[size_t(c.width - 1 - x) * c.rows + (c.rows - 1 - y)] = image[size_t(y) * c.pitch + x];
            }
            CHECK(out == plain);
        }
    }
}
