// Pixel access, wrapping, mip building, decode vectors and conversion blits of
// the image layer, value by value. The scaling rows of this suite live in
// GfxImage/ImageOpsTests.cpp.
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/ImageOpsTestSuite.h"
#include "Runtime/Graphics/ImagePixels.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Graphics/ImageTestChecks.h"
#include <UnitTest++/UnitTest++.h>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
    // The bound is inclusive and applies to each channel by itself. A NaN in either colour makes
    // the result false, because every comparison with NaN fails.
    bool PixelEqualEpsilon(const ColorRGBAf& a, const ColorRGBAf& b, float epsilon)
    {
        return std::fabs(a.r - b.r) <= epsilon && std::fabs(a.g - b.g) <= epsilon && std::fabs(a.b - b.b) <= epsilon &&
               std::fabs(a.a - b.a) <= epsilon;
    }

    using imagetest::CheckColor;

    // The set and get tables below copy these colours while they are initialised, so the
    // definitions have to stay above them. As bytes kC1 is 255, 128, 77, 51: 0.5 × 255 = 127.5
    // rounds up to 128.
    const ColorRGBAf kC1(1.0F, 0.5F, 0.3F, 0.2F), kC2(0.1F, 0.2F, 0.3F, 0.4F), kC3(0.3F, 0.4F, 0.5F, 0.6F);

    // The coordinates may lie outside the image, and wrap says how they are brought back in.
    struct PixelWrite
    {
        int x, y;
        TextureWrapMode wrap;
        ColorRGBAf color;
    };
    struct PixelRead
    {
        int x, y;
        TextureWrapMode wrap;
        ColorRGBA32 expected;
    };
    // One format's full round trip. The writes must land on pixels (0, 0), (1, 0) and (0, 1) in
    // that order, since stored is compared by position. Formats with fewer than 4 bytes fill just
    // the front of each stored row.
    struct SetGetCase
    {
        TextureFormat format;
        int rowBytes;
        PixelWrite writes[3];
        // Stored bytes of pixels (0, 0), (1, 0) and (0, 1) in memory order.
        uint8_t stored[3][4];
        PixelRead reads[3];
    };

    // In a 2 × 2 image (3, 8) repeats to (1, 0), as 3 mod 2 is 1 and 8 mod 2 is 0. (-3, 1) clamps
    // to (0, 1).
    const PixelWrite kWrappedWrites[3] = {{0, 0, kTexWrapRepeat, kC1}, {3, 8, kTexWrapRepeat, kC2}, {-3, 1, kTexWrapClamp, kC3}};
    ColorRGBA32 Bytes(const ColorRGBAf& c) { return ColorRGBA32(c); }
    // The colour expected from RGB24, which stores no alpha and reads back as opaque.
    ColorRGBA32 Opaque(const ColorRGBAf& c) { return ColorRGBA32(ColorRGBAf(c.r, c.g, c.b, 1.0F)); }
    // The colour expected from Alpha8, which stores no colour and reads back as white.
    ColorRGBA32 WhiteWithAlpha(const ColorRGBAf& c) { return ColorRGBA32(ColorRGBAf(1.0F, 1.0F, 1.0F, c.a)); }

    // Three wrapped writes into a 2 × 2 image over a 16-byte guarded buffer,
    // the stored bytes, wrapped reads, and pixel (1, 1) untouched.
    void CheckSetGet(const SetGetCase& c)
    {
        uint8_t buffer[16];
        // 13 appears in none of the expected stored bytes, so a stray write of one of them over a
        // guard byte shows up.
        std::memset(buffer, 13, sizeof(buffer));
        ImageReference image(2, 2, c.rowBytes, c.format, buffer);
        for (const PixelWrite& w : c.writes)
            SetImagePixel(image, w.x, w.y, w.wrap, w.color);

        const int pixelBytes = GetBytesFromTextureFormat(c.format);
        const int positions[3][2] = {{0, 0}, {1, 0}, {0, 1}};
        for (int i = 0; i < 3; ++i)
            CHECK_ARRAY_EQUAL(c.stored[i], buffer + positions[i][1] * c.rowBytes + positions[i][0] * pixelBytes, pixelBytes);
        // Pixel (1, 1) starts one row and one pixel in: for RGB24 that is byte 6 + 3 = 9. The loop
        // after this one guards the rest of the buffer, bytes 12 to 15 for RGB24, and has nothing
        // to do when two rows of 8 fill it.
        for (int i = 0; i < pixelBytes; ++i)
            CHECK_EQUAL(13, buffer[c.rowBytes + pixelBytes + i]);
        // Nothing past the two rows either.
        for (int i = 2 * c.rowBytes; i < 16; ++i)
            CHECK_EQUAL(13, buffer[i]);

        // GetImagePixel is given no row size, so this relies on each case having rowBytes of
        // exactly two pixels. The reads reach the written pixels by other coordinates: (2, 2)
        // repeats to (0, 0), (5, -2) repeats to (1, 0), and (-1, 1) clamps to (0, 1).
        for (const PixelRead& r : c.reads)
            CheckColor(r.expected, GetImagePixel<ColorRGBA32>(buffer, 2, 2, c.format, r.wrap, r.x, r.y));
    }

    // Alpha comes first in memory: kC1 is stored as 51, 255, 128, 77.
    const SetGetCase kARGB = {kTexFormatARGB32, 8, {kWrappedWrites[0], kWrappedWrites[1], kWrappedWrites[2]},
                              {{51, 255, 128, 77}, {102, 26, 51, 77}, {153, 77, 102, 128}},
                              {{2, 2, kTexWrapRepeat, Bytes(kC1)}, {5, -2, kTexWrapRepeat, Bytes(kC2)}, {-1, 1, kTexWrapClamp, Bytes(kC3)}}};
    const SetGetCase kRGBA = {kTexFormatRGBA32, 8, {kWrappedWrites[0], kWrappedWrites[1], kWrappedWrites[2]},
                              {{255, 128, 77, 51}, {26, 51, 77, 102}, {77, 102, 128, 153}},
                              {{2, 2, kTexWrapRepeat, Bytes(kC1)}, {5, -2, kTexWrapRepeat, Bytes(kC2)}, {-1, 1, kTexWrapClamp, Bytes(kC3)}}};
    const SetGetCase kRGB = {kTexFormatRGB24, 6, {{0, 0, kTexWrapClamp, kC1}, {1, 0, kTexWrapClamp, kC2}, {0, 1, kTexWrapClamp, kC3}},
                             {{255, 128, 77}, {26, 51, 77}, {77, 102, 128}},
                             {{2, 2, kTexWrapRepeat, Opaque(kC1)}, {5, -2, kTexWrapRepeat, Opaque(kC2)}, {-1, 1, kTexWrapClamp, Opaque(kC3)}}};
    // Here the writes use other wrapped coordinates: (-3, -2) clamps to (0, 0), (1, -4) repeats to
    // (1, 0) and (-4, 7) repeats to (0, 1).
    const SetGetCase kAlpha = {kTexFormatAlpha8, 2, {{-3, -2, kTexWrapClamp, kC1}, {1, -4, kTexWrapRepeat, kC2}, {-4, 7, kTexWrapRepeat, kC3}},
                               {{51}, {102}, {153}},
                               {{2, 2, kTexWrapRepeat, WhiteWithAlpha(kC1)}, {5, -2, kTexWrapRepeat, WhiteWithAlpha(kC2)},
                                {-1, 1, kTexWrapClamp, WhiteWithAlpha(kC3)}}};

    // CreateMipMap on ARGB32 texels; the texel behind the last level keeps
    // its guard bytes.
    typedef uint8_t Texel[4];
    // level0 holds every depth slice of the top level, and expected holds all smaller levels one
    // after the other, in the order the chain stores them.
    void CheckMipMap(int width, int height, int depth, const std::vector<ColorRGBA32>& level0, const std::vector<ColorRGBA32>& expected)
    {
        // The extra texel at the end is the guard, and the 13s in the levels to be built show up
        // if a level is not written.
        std::vector<ColorRGBA32> chain(level0.size() + expected.size() + 1, ColorRGBA32(13, 13, 13, 13));
        std::copy(level0.begin(), level0.end(), chain.begin());
        CreateMipMap(reinterpret_cast<uint8_t*>(chain.data()), width, height, depth, kTexFormatARGB32);
        for (size_t i = 0; i < expected.size(); ++i)
            CheckColor(expected[i], chain[level0.size() + i]);
        CheckColor(ColorRGBA32(13, 13, 13, 13), chain.back());
    }

    // Each channel drops out at a different texel, so the four averages differ and swapped
    // channels are caught. For 255 the sums are 1020, 765, 510 and 255, and a quarter of each,
    // rounded down, is 255, 191, 127 and 63.
    std::vector<ColorRGBA32> Pattern(uint8_t v)
    {
        return {ColorRGBA32(v, v, v, v), ColorRGBA32(v, v, v, 0), ColorRGBA32(v, v, 0, 0), ColorRGBA32(v, 0, 0, 0)};
    }
    // Builds a volume's top level, with the four texels of each slice following those of the slice
    // before.
    std::vector<ColorRGBA32> Slices(std::initializer_list<uint8_t> values)
    {
        std::vector<ColorRGBA32> all;
        for (uint8_t v : values)
        {
            std::vector<ColorRGBA32> slice = Pattern(v);
            all.insert(all.end(), slice.begin(), slice.end());
        }
        return all;
    }
    // Expected levels for slices 255 and 128 of 4 × 1 texels. The first red is (255 + 255 + 128 +
    // 128) / 4 = 191.5, cut to 191. The last texel averages the two before it, already rounded:
    // green is (191 + 95) / 2 = 143.
    const std::vector<ColorRGBA32> kVolumeLevels = {ColorRGBA32(191, 191, 191, 95), ColorRGBA32(191, 95, 0, 0),
                                                    ColorRGBA32(191, 143, 95, 47)};

    // A conversion blit against single-pixel reads and writes, channel by
    // channel over every value the narrower side can hold.

    void TestBlitAnyToAnyFormat(TextureFormat sourceFormat, TextureFormat destinationFormat)
    {
        const TextureFormatInfo& source = GetTextureFormatInfo(sourceFormat);
        const TextureFormatInfo& destination = GetTextureFormatInfo(destinationFormat);
        const TextureChannelInfo* sourceChannels[4] = {&source.red, &source.green, &source.blue, &source.alpha};
        const TextureChannelInfo* destinationChannels[4] = {&destination.red, &destination.green, &destination.blue, &destination.alpha};
        // Bits of the value ramp written for each channel, or 0 where one of the two formats lacks
        // the channel. An integer source uses its own bit count, a float source with an integer
        // destination uses the destination's, and two float formats use 9 bits, or 512 steps.
        int bits[4];
        int width = 0;
        for (int c = 0; c < 4; ++c)
        {
            if (sourceChannels[c]->mask == 0 || destinationChannels[c]->mask == 0)
                bits[c] = 0;
            else if (source.isInteger)
                bits[c] = int(sourceChannels[c]->bits);
            else if (source.isFloat && destination.isInteger)
                bits[c] = int(destinationChannels[c]->bits);
            else
                bits[c] = 9;
            // The ramps lie side by side in one row, so four 8-bit channels need 4 × 256 = 1024
            // pixels.
            width += bits[c] > 0 ? 1 << bits[c] : 0;
        }

        // Formats with no channel in common give width 0. The images still get one pixel, so the
        // blit runs, but the comparison loops have nothing to visit.
        Image sourceImage(std::max(width, 1), 1, sourceFormat);
        int x = 0;
        for (int c = 0; c < 4; ++c)
            for (int i = 0; bits[c] > 0 && i < (1 << bits[c]); ++i, ++x)
            {
                // The divisor is one more than the number of steps, so v stays below 1: an 8-bit
                // ramp ends at 255 / 257.
                const float v = float(i) / float((1 << bits[c]) + 1);
                // The other colours stay 0 and alpha stays 1 unless alpha is the channel being
                // ramped.
                float channels[4] = {0.0F, 0.0F, 0.0F, c == 3 ? v : 1.0F};
                channels[c] = v;
                // The write already rounds v to what the source format can hold. Both the expected
                // row and the blit start from this stored pixel, so that rounding does not count
                // as a difference.
                WritePixel(sourceImage.GetRowPtr(0) + x * GetBytesFromTextureFormat(sourceFormat),
                           ColorRGBAf(channels[0], channels[1], channels[2], channels[3]), sourceFormat);
            }

        Image expected(std::max(width, 1), 1, destinationFormat);
        const int sourceBytes = GetBytesFromTextureFormat(sourceFormat), destinationBytes = GetBytesFromTextureFormat(destinationFormat);
        for (int i = 0; i < width; ++i)
        {
            const uint8_t* from = sourceImage.GetRowPtr(0) + i * sourceBytes;
            uint8_t* to = expected.GetRowPtr(0) + i * destinationBytes;
            // The expected pixel goes through byte colours when both formats are integer and
            // through float colours when both are float. The mixed pairs are converted by hand
            // below.
            if (source.isInteger && destination.isInteger)
                WritePixel(to, ReadPixel<ColorRGBA32>(from, sourceFormat), destinationFormat);
            else if (!source.isInteger && !destination.isInteger)
                WritePixel(to, ReadPixel<ColorRGBAf>(from, sourceFormat), destinationFormat);
            else if (source.isInteger)
            {
                const ColorRGBA32 bytes = ReadPixel<ColorRGBA32>(from, sourceFormat);
                float out[4];
                for (int c = 0; c < 4; ++c)
                {
                    const int b = int(sourceChannels[c]->bits);
                    // The shift undoes the widening to 8 bits, so the division uses the channel's
                    // own range. A 5-bit 16 reads as 132, and 132 >> 3 = 16 gives 16 / 31 = 0.516,
                    // while 132 / 255 would be 0.518, outside the tolerance. Channels missing from
                    // the source become 1.
                    out[c] = sourceChannels[c]->mask == 0 ? 1.0F : float(bytes[c] >> (8 - b)) / float((1 << b) - 1);
                }
                WritePixel(to, ColorRGBAf(out[0], out[1], out[2], out[3]), destinationFormat);
            }
            else
            {
                const ColorRGBAf floats = ReadPixel<ColorRGBAf>(from, sourceFormat);
                const float in[4] = {floats.r, floats.g, floats.b, floats.a};
                uint8_t out[4];
                for (int c = 0; c < 4; ++c)
                {
                    const int b = int(destinationChannels[c]->bits);
                    // Rounds to the channel's own range and moves the result to the top of the
                    // byte: 0.5 in 5 bits is int(15.5 + 0.5) = 16, stored as 16 << 3 = 128. Values
                    // outside 0 to 1 are clamped first, so they cannot spill past the channel's
                    // bits.
                    out[c] = destinationChannels[c]->mask == 0
                                 ? 0
                                 : uint8_t(int(std::clamp(in[c], 0.0F, 1.0F) * float((1 << b) - 1) + 0.5F) << (8 - b));
                }
                WritePixel(to, ColorRGBA32(out[0], out[1], out[2], out[3]), destinationFormat);
            }
        }

        Image actual(std::max(width, 1), 1, destinationFormat);
        actual.BlitImage(sourceImage, ImageReference::kBlitCopy);
        for (int i = 0; i < width; ++i)
        {
            // Both rows are read back through the destination format, so what that format cannot
            // store is missing from both sides alike.
            const ColorRGBAf e = ReadPixel<ColorRGBAf>(expected.GetRowPtr(0) + i * destinationBytes, destinationFormat);
            const ColorRGBAf a = ReadPixel<ColorRGBAf>(actual.GetRowPtr(0) + i * destinationBytes, destinationFormat);
            if (!PixelEqualEpsilon(e, a, 0.001F))
            {
                UnitTest::MemoryOutStream message;
                message << "format " << sourceFormat << " -> " << destinationFormat << " pixel " << i << ": expected (" << e.r << ", "
                        << e.g << ", " << e.b << ", " << e.a << ") got (" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ")";
                // Reported by hand so that the message can name the format pair and the pixel. The
                // details are copied from the running test with this line number, and the return
                // limits each pair to one failure.
                UnitTest::CurrentTest::Results()->OnTestFailure(UnitTest::TestDetails(*UnitTest::CurrentTest::Details(), __LINE__),
                                                                message.GetText());
                return;
            }
        }
    }

    // BlitImageCopy uses these as sources and TestBlitAnyFormat uses them as destinations, so all
    // 64 pairings are run, including each format with itself.
    const TextureFormat kIntegerFormats[] = {13, 2, 7, 3, 8, 4, 14, 5};

    void TestBlitAnyFormat(TextureFormat source)
    {
        for (TextureFormat destination : kIntegerFormats)
            TestBlitAnyToAnyFormat(source, destination);
        // The packed 16-bit sources are compared with the integer destinations alone and stop
        // before the float ones.
        if (source == kTexFormatARGB4444 || source == kTexFormatRGB565 || source == kTexFormatRGBA4444)
            return;
        // Counting upwards relies on the float formats having consecutive numbers from RHalf to
        // RGBAFloat.
        for (TextureFormat destination = kTexFormatRHalf; destination <= kTexFormatRGBAFloat; ++destination)
            TestBlitAnyToAnyFormat(source, destination);
    }
}

namespace SuiteImageOpsTests
{
    TEST(TextureDecodeValues)
    {
        // The two factors are the same intensity in two spaces: 1.8778619 to the power 2.2 is 4.
        const float linearMultiplier = 4.0F, gammaMultiplier = 1.8778619F;
        struct Case
        {
            TextureUsageMode usage;
            TextureColorSpace space;
            Vector4f plain;
            Vector4f intensified;
        };
        // In linear rows intensity multiplies x by 1.8778619, so 2 becomes 3.7557237. In sRGB rows
        // it multiplies x by 4, and the plain values are powers of 2.2 as well: 2 gives 4.594794
        // and 5 gives 34.493244. The normal map and padded rows expect no change from intensity.
        const Case kCases[] = {
            {kTexUsageNone, kTexColorSpaceLinear, Vector4f(1, 0.01F, 0, 0), Vector4f(gammaMultiplier, 0.01F, 0, 0)},
            {kTexUsageNone, kTexColorSpaceSRGB, Vector4f(1, 0.01F, 0, 0), Vector4f(linearMultiplier, 0.01F, 0, 0)},
            {kTexUsageDoubleLDR, kTexColorSpaceLinear, Vector4f(2, 0.01F, 0, 0), Vector4f(3.7557237F, 0.01F, 0, 0)},
            {kTexUsageDoubleLDR, kTexColorSpaceSRGB, Vector4f(4.594794F, 0.01F, 0, 0), Vector4f(18.379175F, 0.01F, 0, 0)},
            {kTexUsageLightmapDoubleLDR, kTexColorSpaceLinear, Vector4f(2, 0.01F, 0, 0), Vector4f(3.7557237F, 0.01F, 0, 0)},
            {kTexUsageLightmapDoubleLDR, kTexColorSpaceSRGB, Vector4f(4.594794F, 0.01F, 0, 0), Vector4f(18.379175F, 0.01F, 0, 0)},
            {kTexUsageRGBMEncoded, kTexColorSpaceSRGB, Vector4f(34.493244F, 2.2F, 0, 0), Vector4f(137.97298F, 2.2F, 0, 0)},
            {kTexUsageRGBMEncoded, kTexColorSpaceSRGBXenon, Vector4f(34.493244F, 2.2F, 0, 0), Vector4f(137.97298F, 2.2F, 0, 0)},
            {kTexUsageRGBMEncoded, kTexColorSpaceLinear, Vector4f(5, 1, 0, 0), Vector4f(9.389309F, 1, 0, 0)},
            {kTexUsageRGBMLightmap, kTexColorSpaceLinear, Vector4f(5, 1, 0, 0), Vector4f(9.389309F, 1, 0, 0)},
            {kTexUsageNormalmapScaleBias, kTexColorSpaceLinear, Vector4f(2, 0.01F, -1, 0), Vector4f(2, 0.01F, -1, 0)},
            {kTexUsageNormalmapScaleBias, kTexColorSpaceSRGB, Vector4f(2, 0.01F, -1, 0), Vector4f(2, 0.01F, -1, 0)},
            {kTexUsageAlwaysPadded, kTexColorSpaceSRGB, Vector4f(1, 0.01F, 0, 0), Vector4f(1, 0.01F, 0, 0)},
        };
        for (const Case& c : kCases)
        {
            CHECK(CompareApproximately(c.plain, GetTextureDecodeValues(c.usage, c.space), 0.001F));
            // Intensity 1 agrees with the plain vector.
            CHECK(CompareApproximately(c.plain, GetTextureDecodeValuesWithIntensity(c.usage, c.space, 1.0F), 0.001F));
            CHECK(CompareApproximately(c.intensified, GetTextureDecodeValuesWithIntensity(c.usage, c.space, gammaMultiplier), 0.001F));
        }
        // An intensity in gamma space: 3.75572 to the power 2.2.
        CHECK(CompareApproximately(Vector4f(std::pow(3.75572F, 2.2F), 0.01F, 0, 0),
                                   GetTextureDecodeValuesWithIntensity(kTexUsageLightmapDoubleLDR, kTexColorSpaceSRGB, 1.87786F), 0.001F));
    }

    TEST(ReadPixel)
    {
        // 0x17AF has a different digit in each 4-bit channel, so a wrong channel order is visible.
        // 0x090A splits into red 1, green 8 and blue 10.
        const uint16_t word4444 = 0x17AF, word565 = 0x090A;
        const uint8_t* p4444 = reinterpret_cast<const uint8_t*>(&word4444);
        const uint8_t* p565 = reinterpret_cast<const uint8_t*>(&word565);
        // A 4-bit channel widens by repeating its digit, so 0xA becomes 0xAA. The last digit, F,
        // is alpha here, while ARGB4444 takes alpha from the first digit, 1.
        CheckColor(ColorRGBA32(0x11, 0x77, 0xAA, 0xFF), ReadPixel<ColorRGBA32>(p4444, kTexFormatRGBA4444));
        CHECK(PixelEqualEpsilon(ColorRGBAf(0.066666F, 0.466666F, 0.666666F, 1.0F), ReadPixel<ColorRGBAf>(p4444, kTexFormatRGBA4444), 0.001F));
        CheckColor(ColorRGBA32(0x77, 0xAA, 0xFF, 0x11), ReadPixel<ColorRGBA32>(p4444, kTexFormatARGB4444));
        CHECK(PixelEqualEpsilon(ColorRGBAf(0.466666F, 0.666666F, 1.0F, 0.066666F), ReadPixel<ColorRGBAf>(p4444, kTexFormatARGB4444), 0.001F));
        // Widening repeats the top bits below the value: blue 10 gives 80 + 2 = 0x52, and green 8
        // gives 32 + 0 = 0x20.
        CheckColor(ColorRGBA32(0x08, 0x20, 0x52, 0xFF), ReadPixel<ColorRGBA32>(p565, kTexFormatRGB565));
        // The float read divides by each channel's own maximum: 1 / 31, 8 / 63 and 10 / 31.
        CHECK(PixelEqualEpsilon(ColorRGBAf(0.032258F, 0.126984F, 0.322580F, 1.0F), ReadPixel<ColorRGBAf>(p565, kTexFormatRGB565), 0.001F));
    }

    TEST(WritePixel)
    {
        // A read followed by a write keeps the stored word bit for bit.
        for (TextureFormat format : {kTexFormatRGBA4444, kTexFormatARGB4444, kTexFormatRGB565})
        {
            const uint16_t original = format == kTexFormatRGB565 ? 0x090A : 0x17AF;
            uint16_t word = original;
            uint8_t* p = reinterpret_cast<uint8_t*>(&word);
            WritePixel(p, ReadPixel<ColorRGBA32>(p, format), format);
            CHECK_EQUAL(original, word);
            // The float round trip starts from the word the byte round trip left, which the check
            // above has just compared with the original.
            WritePixel(p, ReadPixel<ColorRGBAf>(p, format), format);
            CHECK_EQUAL(original, word);
        }
    }

    TEST(SetGetImagePixelARGB) { CheckSetGet(kARGB); }
    TEST(SetGetImagePixelRGBA) { CheckSetGet(kRGBA); }
    TEST(SetGetImagePixelRGB) { CheckSetGet(kRGB); }
    TEST(SetGetImagePixelAlpha) { CheckSetGet(kAlpha); }

    TEST(SetGetImagePixelRGB565)
    {
        // The 2 × 2 image takes the first four words, and the last four are guards that the final
        // loop checks.
        uint16_t words[8];
        std::memset(words, 0xAB, sizeof(words));
        ImageReference image(2, 2, 4, kTexFormatRGB565, words);
        SetImagePixel(image, 0, 0, kTexWrapClamp, ColorRGBAf(1, 0, 0, 0.2F));
        SetImagePixel(image, 1, 0, kTexWrapClamp, ColorRGBAf(0, 1, 0, 0.4F));
        SetImagePixel(image, 0, 1, kTexWrapClamp, ColorRGBAf(0, 0, 1, 0.6F));
        // Red fills the top 5 bits, green the middle 6 and blue the low 5. The alpha given to the
        // writes has no place in the word.
        CHECK_EQUAL(0xF800, words[0]);
        CHECK_EQUAL(0x07E0, words[1]);
        CHECK_EQUAL(0x001F, words[2]);
        CHECK_EQUAL(0xABAB, words[3]);
        const uint8_t* data = reinterpret_cast<const uint8_t*>(words);
        CheckColor(ColorRGBA32(255, 0, 0, 255), GetImagePixel<ColorRGBA32>(data, 2, 2, kTexFormatRGB565, kTexWrapClamp, 0, 0));
        CheckColor(ColorRGBA32(0, 255, 0, 255), GetImagePixel<ColorRGBA32>(data, 2, 2, kTexFormatRGB565, kTexWrapClamp, 1, 0));
        CheckColor(ColorRGBA32(0, 0, 255, 255), GetImagePixel<ColorRGBA32>(data, 2, 2, kTexFormatRGB565, kTexWrapClamp, 0, 1));
        // The inputs are 14 / 31, 31 / 63 and 16 / 31, so the word is 14 << 11 | 31 << 5 | 16 =
        // 0x73F0.
        SetImagePixel(image, 1, 1, kTexWrapClamp, ColorRGBAf(0.4516129F, 0.4920635F, 0.516129F, 1));
        CHECK_EQUAL(0x73F0, words[3]);
        // (2, 2) clamps to (1, 1). The 5-bit 14 widens to 112 + 3 = 115, the 6-bit 31 to 124 + 1 =
        // 125 and the 5-bit 16 to 128 + 4 = 132.
        CheckColor(ColorRGBA32(115, 125, 132, 255), GetImagePixel<ColorRGBA32>(data, 2, 2, kTexFormatRGB565, kTexWrapClamp, 2, 2));
        for (int i = 4; i < 8; ++i)
            CHECK_EQUAL(0xABAB, words[i]);
    }

    TEST(SetImagePixelBlockARGB)
    {
        std::vector<uint8_t> pixels(1024, 13);
        const ColorRGBAf color(1, 0, 1, 0);
        CHECK(SetImagePixelBlock(pixels.data(), 16, 16, kTexFormatARGB32, 15, 15, 1, 1, 1, &color));
        const uint8_t expected[4] = {0, 255, 0, 255};
        // The last pixel starts at (15 × 16 + 15) × 4 = 1020, so everything before it must still
        // be 13.
        CHECK_ARRAY_EQUAL(expected, &pixels[1020], 4);
        // Checks by hand and stops at the first changed byte, so a block written in the wrong
        // place gives one failure and not hundreds.
        for (size_t i = 0; i < 1020; ++i)
            if (pixels[i] != 13)
            {
                CHECK_EQUAL(13, pixels[i]);
                break;
            }
    }

    TEST(CreateMipMap2x2) { CheckMipMap(2, 2, 1, Pattern(255), {ColorRGBA32(255, 191, 127, 63)}); }
    TEST(CreateMipMap4x1)
    {
        // The height stays at 1 while the width halves, so each texel averages two neighbours: 4 ×
        // 1 gives 2 × 1 and then 1 × 1. Alpha goes 255, 0 to 127, then 127, 0 to 63.
        CheckMipMap(4, 1, 1, Pattern(255), {ColorRGBA32(255, 255, 255, 127), ColorRGBA32(255, 127, 0, 0), ColorRGBA32(255, 191, 127, 63)});
    }
    TEST(CreateMipMap4x1x2) { CheckMipMap(4, 1, 2, Slices({255, 128}), kVolumeLevels); }
    // The odd third slice does not contribute.
    TEST(CreateMipMap4x1x3) { CheckMipMap(4, 1, 3, Slices({255, 128, 64}), kVolumeLevels); }

    TEST(BlitImageCopy)
    {
        for (TextureFormat source : kIntegerFormats)
            TestBlitAnyFormat(source);
        // The integer sources above already cover integer and float destinations. This loop adds
        // every pairing of float formats, again relying on their consecutive numbers.
        for (TextureFormat source = kTexFormatRHalf; source <= kTexFormatRGBAFloat; ++source)
            for (TextureFormat destination = kTexFormatRHalf; destination <= kTexFormatRGBAFloat; ++destination)
                TestBlitAnyToAnyFormat(source, destination);
    }
}
