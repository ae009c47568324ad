/*
 * Checks the YUV conversion in two stages: single colours through ToRgb, then the placement of
 * whole pictures in an image. Planes builds a picture whose luma tells row and column apart, and
 * GuardedImage supplies a destination filled with 0xEE, so both wrongly placed pixels and stray
 * writes show up. The planar tests take their expected greys from ToRgb itself, which leaves the
 * colour arithmetic to the first test alone.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Video/YuvConversion.h"
#include <cstring>
#include <vector>

namespace
{
    // An image of width x height ARGB pixels with a spare row ahead and a
    // guard row behind, every byte 0xEE.
    struct GuardedImage
    {
        // Two rows more than the picture: for 2 x 3 pixels this is 2 * 5 * 4 = 40 bytes, with the
        // spare row at byte 0 and row 0 at byte 8.
        GuardedImage(int w, int h) : width(w), height(h), bytes(size_t(w) * size_t(h + 2) * 4, 0xEE) {}
        // Accepts -1 for the spare row up to `height` for the guard row; adding 1 before the cast
        // keeps -1 from wrapping around.
        std::uint8_t* Row(int row) { return bytes.data() + size_t(row + 1) * size_t(width) * 4; }
        std::uint8_t* Image() { return Row(0); }
        bool Untouched(int row, int column) { return std::memcmp(Row(row) + column * 4, "\xEE\xEE\xEE\xEE", 4) == 0; }
        int width, height;
        std::vector<std::uint8_t> bytes;
    };

    // Planes of a picture whose luma sample is 10 * row + column + 20 and
    // whose chroma is neutral.
    struct Planes
    {
        // Chroma sizes round up, so a width of 3 still has 2 samples per row. `v` takes its size
        // from `u`, which works because `u` is declared first.
        Planes(int w, int h) : width(w), height(h), y(size_t(w) * size_t(h)), u(size_t((w + 1) / 2) * size_t((h + 1) / 2), 128),
                                  v(u.size(), 128)
        {
            for (int r = 0; r < h; ++r)
                for (int c = 0; c < w; ++c)
                    y[size_t(r * w + c)] = std::uint8_t(10 * r + c + 20);
        }
        // The frame borrows the vectors' memory, so the Planes object must outlive it. The picture
        // may be smaller than the planes, while the strides and plane sizes keep describing the
        // full planes.
        YuvFrame Frame(int pictureWidth, int pictureHeight) const
        {
            YuvFrame frame;
            frame.y = y.data();
            frame.u = u.data();
            frame.v = v.data();
            frame.width = pictureWidth;
            frame.height = pictureHeight;
            frame.y_stride = width;
            frame.uv_stride = (width + 1) / 2;
            frame.y_plane_width = width;
            frame.y_plane_height = height;
            frame.uv_plane_width = (width + 1) / 2;
            frame.uv_plane_height = (height + 1) / 2;
            return frame;
        }
        int width, height;
        std::vector<std::uint8_t> y, u, v;
    };

    std::uint8_t Grey(int luma)
    {
        return yuv::ToRgb(luma, 128, 128).r;
    }
}

SUITE(YuvConversionTests)
{
    TEST(ToRgb_StudioRangeInFixedPoint)
    {
        struct Case
        {
            int y, u, v, r, g, b;
        };
        // Luma 235 gives 254 and only 236 reaches 255, which pins the rounding down. Luma 0 and
        // 255 check the clamping at both ends, and the last three cases clamp single channels.
        const Case cases[] = {
            {16, 128, 128, 0, 0, 0},       {235, 128, 128, 254, 254, 254}, {236, 128, 128, 255, 255, 255},
            {255, 128, 128, 255, 255, 255}, {0, 128, 128, 0, 0, 0},         {81, 90, 240, 254, 0, 0},
            {145, 54, 34, 0, 255, 1},      {41, 240, 110, 0, 0, 255},
        };
        for (const Case& c : cases)
        {
            const yuv::Rgb rgb = yuv::ToRgb(c.y, c.u, c.v);
            CHECK_EQUAL(c.r, int(rgb.r));
            CHECK_EQUAL(c.g, int(rgb.g));
            CHECK_EQUAL(c.b, int(rgb.b));
        }
    }

    // Row 0 of the image is the picture's last row; an odd height writes the
    // decoded row below the picture into the spare row ahead of the image.
    TEST(Planar_OddHeight_FlipsRowsAndUsesTheSpareRow)
    {
        // The planes have four rows for a picture of three, so there is a decoded row below the
        // picture to read.
        const Planes planes(2, 4);
        GuardedImage image(2, 3);
        yuv::PlanarToImage(planes.Frame(2, 3), image.Image(), 2, 3, 8);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 2; ++column)
            {
                // Image row 0 must show picture row 2 (luma 40 and 41), and image row 2 picture
                // row 0 (luma 20 and 21). Red sits at byte 1 because byte 0 is the alpha that
                // stays unwritten.
                CHECK_EQUAL(int(Grey(10 * (2 - row) + column + 20)), int(image.Row(row)[column * 4 + 1]));
                CHECK_EQUAL(0xEE, int(image.Row(row)[column * 4]));
            }
        CHECK_EQUAL(int(Grey(10 * 3 + 20)), int(image.Row(-1)[1]));
        CHECK(image.Untouched(3, 0));
    }

    // Odd widths, pictures larger than the image and offsets past the planes
    // write only inside the image and read only inside the planes.
    TEST(Planar_WritesInsideTheImageAndReadsInsideThePlanes)
    {
        struct Case
        {
            const char* name;
            int pictureWidth, pictureHeight, imageWidth, imageHeight, offsetX, offsetY;
            int writtenColumns, writtenRows;
        };
        // With 8 x 8 planes, an offset of 8 leaves nothing to read, and a row offset of 6 leaves
        // rows 6 and 7, so 4 * 2 = 8 pixels.
        const Case cases[] = {
            {"odd width", 3, 2, 3, 2, 0, 0, 3, 2},
            {"picture larger than the image", 8, 8, 3, 3, 0, 0, 3, 3},
            {"offsets past the planes", 4, 4, 4, 4, 8, 8, 0, 0},
            {"offset leaves two readable rows", 4, 4, 4, 4, 0, 6, 4, 2},
        };
        for (const Case& c : cases)
        {
            const Planes planes(8, 8);
            YuvFrame frame = planes.Frame(c.pictureWidth, c.pictureHeight);
            frame.offset_x = c.offsetX;
            frame.offset_y = c.offsetY;
            GuardedImage image(c.imageWidth, c.imageHeight);
            yuv::PlanarToImage(frame, image.Image(), c.imageWidth, c.imageHeight, c.imageWidth * 4);
            int written = 0;
            // Counts the spare and guard rows too. Luma goes no higher than 97 here, so no written
            // grey can be mistaken for the 0xEE fill.
            for (int row = -1; row <= c.imageHeight; ++row)
                for (int column = 0; column < c.imageWidth; ++column)
                    written += image.Untouched(row, column) ? 0 : 1;
            const int pictureHeight = std::min(c.pictureHeight, c.imageHeight);
            // An odd number of rows adds one row in the spare space: the 3 x 3 image expects 9 + 3
            // = 12 pixels.
            const int expected = c.writtenColumns * c.writtenRows + (c.writtenRows > 0 && pictureHeight % 2 == 1 ? c.writtenColumns : 0);
            CHECK_EQUAL(expected, written);
            if (expected != written)
                printf("case: %s\n", c.name);
            CHECK(image.Untouched(c.imageHeight, 0));
        }
    }

    TEST(Planar_WithoutChroma_WritesNothing)
    {
        const Planes planes(2, 2);
        YuvFrame frame = planes.Frame(2, 2);
        // Only one of the two chroma planes is missing, which must be enough to stop the
        // conversion.
        frame.u = nullptr;
        GuardedImage image(2, 2);
        yuv::PlanarToImage(frame, image.Image(), 2, 2, 8);
        CHECK(image.Untouched(0, 0));
    }

    TEST(YUYV_PairsShareChroma_OneWideImageIsLeft)
    {
        // Two rows of Y0 U Y1 V: 16 128 235 128 and 81 90 81 240.
        const std::uint8_t rows[] = {16, 128, 235, 128, 81, 90, 81, 240};
        std::uint16_t source[4];
        // Copying bytes keeps the Y0 U Y1 V order in memory whatever the byte order of the
        // machine.
        std::memcpy(source, rows, sizeof(rows));
        GuardedImage image(2, 2);
        yuv::YUYVToImage(source, 2, image.Image(), 2, 2, 8);
        // The second source row lands in image row 0, where both pixels share U 90 and V 240 and
        // turn red.
        const std::uint8_t bottom[8] = {255, 254, 0, 0, 255, 254, 0, 0};
        const std::uint8_t top[8] = {255, 0, 0, 0, 255, 254, 254, 254};
        CHECK_ARRAY_EQUAL(bottom, image.Row(0), 8);
        CHECK_ARRAY_EQUAL(top, image.Row(1), 8);

        // With a width of 1 the only pixel is the odd last one, so nothing may be written.
        GuardedImage narrow(1, 2);
        yuv::YUYVToImage(source, 2, narrow.Image(), 1, 2, 4);
        CHECK(narrow.Untouched(0, 0));
        CHECK(narrow.Untouched(1, 0));
    }
}
