/*
 * The tests build tiny images by hand, run the pixel operations on them and compare texels with
 * exact expected values. The dilation tests own two buffers and pass pointers to them, so after a
 * call the result has to be read through source, whichever buffer that now names. The expected
 * numbers also pin down rounding: fractions are dropped, so a change to round-to-nearest fails
 * here.
 */
#include "Runtime/GI/GITextureOperations.h"

#include "Runtime/GI/ChartMask.h"
#include "Runtime/Graphics/Image.h"

#include <UnitTest++/UnitTest++.h>

#include <cstring>
#include <vector>

namespace
{
    const ColorRGBA32 kEmpty(0, 0, 0, 0);

    // Comparing the packed value covers all four channels, so two texels with alpha 0 but
    // different colours count as different. The mask test depends on that.
    bool Same(const ColorRGBA32& a, const ColorRGBA32& b) { return a.GetPacked() == b.GetPacked(); }

    int CountValid(const std::vector<ColorRGBA32>& pixels)
    {
        int count = 0;
        for (const ColorRGBA32& p : pixels)
            count += p.a != 0 ? 1 : 0;
        return count;
    }

    // Owns a chart mask for the length of a test. The copy takes its size from values, so the list
    // must have exactly width * height entries, row by row.
    struct MaskHolder
    {
        ChartMask* mask;
        MaskHolder(int width, int height, const std::vector<uint32_t>& values) : mask(ChartMask::Create(width, height))
        {
            std::memcpy(mask->data, values.data(), values.size() * sizeof(uint32_t));
        }
        ~MaskHolder() { mask->Release(); }
    };
}

SUITE(GITextureOperationsTests)
{
    TEST(Dilate_GrowsOneTexelAPassInEveryDirection)
    {
        std::vector<ColorRGBA32> a(25, kEmpty), b(25, kEmpty);
        const ColorRGBA32 seed(200, 100, 50, 255);
        // Index 12 is the centre (2, 2) of the 5 x 5 image, two texels from every edge.
        a[12] = seed;
        ColorRGBA32* source = a.data();
        ColorRGBA32* destination = b.data();
        Dilate(&source, &destination, 5, 5, 5, nullptr);
        // The swap has happened: source now names b's storage, and a becomes the target of the
        // next pass.
        CHECK_EQUAL(b.data(), source);
        std::vector<ColorRGBA32> first(source, source + 25);
        CHECK_EQUAL(9, CountValid(first));
        for (int y = 1; y <= 3; ++y)
            for (int x = 1; x <= 3; ++x)
                CHECK(Same(seed, first[size_t(y * 5 + x)]));

        // This pass writes into a, which still holds the first input. The 3 x 3 block grows by one
        // ring to 5 x 5, so the corners 0 and 24 are reached only now.
        Dilate(&source, &destination, 5, 5, 5, nullptr);
        std::vector<ColorRGBA32> second(source, source + 25);
        CHECK_EQUAL(25, CountValid(second));
        CHECK(Same(seed, second[0]));
        CHECK(Same(seed, second[24]));
    }

    TEST(Dilate_WeighsColourByAlphaAndAveragesAlpha)
    {
        // Row 0: red, empty, faint blue; the middle texel sees both.
        std::vector<ColorRGBA32> a = {ColorRGBA32(255, 0, 0, 255), kEmpty, ColorRGBA32(0, 0, 255, 51)};
        std::vector<ColorRGBA32> b(3, kEmpty);
        ColorRGBA32* source = a.data();
        ColorRGBA32* destination = b.data();
        Dilate(&source, &destination, 3, 1, 3, nullptr);
        // Red is (255 * 255 + 0 * 51) / 306 = 212.5 and blue is 255 * 51 / 306 = 42.5, both with
        // the half dropped. Alpha is a plain mean over the two valid texels, (255 + 51) / 2 = 153;
        // the empty middle texel doesn't count.
        CHECK(Same(ColorRGBA32(212, 0, 42, 153), source[1]));
        CHECK(Same(a[0], source[0]));
        CHECK(Same(a[2], source[2]));
    }

    TEST(Dilate_FullyValidImageStaysAsItIs)
    {
        std::vector<ColorRGBA32> a(12), b(12, kEmpty);
        // Alpha runs from 1 to 12, so even the faintest texel must be treated as covered, and the
        // differing colours would show any mixing.
        for (size_t i = 0; i < a.size(); ++i)
            a[i] = ColorRGBA32(uint8_t(i * 20), uint8_t(255 - i), 7, uint8_t(1 + i));
        // A copy is needed because the second pass writes into a.
        const std::vector<ColorRGBA32> original = a;
        ColorRGBA32* source = a.data();
        ColorRGBA32* destination = b.data();
        // After an odd number of passes the result lies in b, which began empty, so valid texels
        // must be copied across and not merely left alone.
        for (int pass = 0; pass < 3; ++pass)
            Dilate(&source, &destination, 4, 3, 4, nullptr);
        for (size_t i = 0; i < original.size(); ++i)
            CHECK(Same(original[i], source[i]));
    }

    TEST(Dilate_WithAMask_TakesColoursOnlyFromTheTexelsOwnChart)
    {
        // 3 x 3: the centre is chart 1 and empty; its only valid neighbour
        // (left) is chart 2. The right texel, chart 1, is empty too.
        std::vector<ColorRGBA32> a(9, kEmpty);
        a[3] = ColorRGBA32(90, 90, 90, 255);
        // Alpha 0 keeps the marker invalid, while its colour tells a destination texel that was
        // left alone from one overwritten with an empty texel.
        const ColorRGBA32 marker(1, 2, 3, 0);
        std::vector<ColorRGBA32> b(9, marker);
        MaskHolder charts(3, 3, {2, 2, 2, 2, 1, 1, 2, 2, 2});
        ColorRGBA32* source = a.data();
        ColorRGBA32* destination = b.data();
        Dilate(&source, &destination, 3, 3, 3, charts.mask);
        // Texels 4 and 5 are the whole of chart 1 and both are empty, so neither finds a colour,
        // although texel 3 lies right beside the centre.
        CHECK(Same(marker, source[4]));
        CHECK(Same(marker, source[5]));
        // Chart 2 texels around it do take it.
        CHECK(Same(a[3], source[0]));
        // Texel 7 at (1, 2) touches texel 3 at (0, 1) only diagonally, so diagonal neighbours
        // count within a chart too.
        CHECK(Same(a[3], source[7]));
    }

    TEST(Dilate_SingleRowsAndColumnsStayInsideTheImage)
    {
        // Exactly sized buffers: a read outside them is reported.
        struct Size
        {
            int width, height;
        };
        for (const Size size : {Size{1, 4}, Size{4, 1}, Size{1, 1}})
        {
            const int width = size.width, height = size.height;
            std::vector<ColorRGBA32> a(size_t(width * height), kEmpty), b(size_t(width * height), kEmpty);
            a[0] = ColorRGBA32(10, 20, 30, 255);
            ColorRGBA32* source = a.data();
            ColorRGBA32* destination = b.data();
            Dilate(&source, &destination, width, height, width, nullptr);
            std::vector<ColorRGBA32> result(source, source + width * height);
            // In a line of four, one pass fills only texel 1 beside the seed, which makes two
            // valid texels. The 1 x 1 image has no neighbour to fill.
            CHECK_EQUAL(width * height == 1 ? 1 : 2, CountValid(result));
        }
    }

    TEST(Downsample_FloorsTheMeanAndDropsAnOddLastColumnAndRow)
    {
        std::vector<ColorRGBA32> block = {kEmpty, ColorRGBA32(1, 1, 1, 1), ColorRGBA32(1, 1, 1, 1), ColorRGBA32(1, 1, 1, 1)};
        Downsample(block.data(), 2, 2, 2);
        // Each channel is (0 + 1 + 1 + 1) / 4 = 0.75, which floors to 0.
        CHECK(Same(kEmpty, block[0]));

        // 3 x 3, exactly sized: one output texel from the top-left block.
        std::vector<ColorRGBA32> odd(9, ColorRGBA32(255, 255, 255, 255));
        // Indices 0, 1, 3 and 4 form the top-left block at pitch 3. The white texels around it
        // would change the mean if the block were read with a wrong pitch.
        odd[0] = odd[1] = odd[3] = odd[4] = ColorRGBA32(8, 16, 32, 64);
        Downsample(odd.data(), 3, 3, 3);
        CHECK(Same(ColorRGBA32(8, 16, 32, 64), odd[0]));
    }

    TEST(DilateAndDownsample_CopiesDilatesAndHalves)
    {
        // No pass, no halving: the image itself, from rows with padding.
        Image image(3, 2, kTexFormatRGBA32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                reinterpret_cast<ColorRGBA32*>(image.GetRowPtr(y))[x] = ColorRGBA32(uint8_t(x), uint8_t(y), 5, 255);
        std::vector<ColorRGBA32> out(6, kEmpty);
        CHECK(DilateAndDownsample(image, 0, 0, out.data(), nullptr));
        for (int i = 0; i < 6; ++i)
            CHECK(Same(ColorRGBA32(uint8_t(i % 3), uint8_t(i / 3), 5, 255), out[size_t(i)]));

        // 16 x 16 (scratch from the heap): a valid top-left 2 x 2 block of
        // (100, 0, 0, 255), one pass, two halvings to 4 x 4.
        Image large(16, 16, kTexFormatRGBA32);
        large.ClearImage(kEmpty);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                reinterpret_cast<ColorRGBA32*>(large.GetRowPtr(y))[x] = ColorRGBA32(100, 0, 0, 255);
        // The filler differs from an empty texel, so the checks on texels 1 and 15 prove that they
        // were written.
        std::vector<ColorRGBA32> small(16, ColorRGBA32(9, 9, 9, 9));
        CHECK(DilateAndDownsample(large, 2, 1, small.data(), nullptr));
        // The dilated 3 x 3 corner covers 9 of the first 4 x 4 block's 16.
        CHECK(Same(ColorRGBA32(56, 0, 0, 143), small[0]));
        CHECK(Same(kEmpty, small[1]));
        CHECK(Same(kEmpty, small[15]));
    }

    TEST(DilateAndDownsample_RefusesOtherFormatsAndEmptyImages)
    {
        Image rgb(4, 4, kTexFormatRGB24);
        ColorRGBA32 out[16];
        CHECK(!DilateAndDownsample(rgb, 0, 0, out, nullptr));
        CHECK(!DilateAndDownsample(ImageReference(), 0, 0, out, nullptr));
    }

    TEST(Swizzle_MovesTheFirstByteToTheEnd)
    {
        ColorRGBA32 pixels[2] = {ColorRGBA32(10, 20, 30, 40), ColorRGBA32(1, 2, 3, 4)};
        Swizzle(pixels, 2, 1);
        CHECK(Same(ColorRGBA32(20, 30, 40, 10), pixels[0]));
        CHECK(Same(ColorRGBA32(2, 3, 4, 1), pixels[1]));
    }

    TEST(BoostAlbedo_RaisesColourToOneOverBoostAndSkipsEmptyTexels)
    {
        ColorRGBA32 pixels[2] = {ColorRGBA32(64, 255, 0, 200), ColorRGBA32(64, 64, 64, 0)};
        BoostAlbedo(pixels, 2, 1, 2, 2.0f);
        // 255 * (64 / 255) ^ 0.5 is about 127.75, cut to 127. The values 0 and 255 map to
        // themselves under any boost, and alpha isn't boosted.
        CHECK(Same(ColorRGBA32(127, 255, 0, 200), pixels[0]));
        CHECK(Same(ColorRGBA32(64, 64, 64, 0), pixels[1]));
    }
}
