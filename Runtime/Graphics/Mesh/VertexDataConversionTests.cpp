/*
 * Checks the component conversions first as single functions and then through whole vertex blocks,
 * followed by clearing, remapping and single-stream packing. Most copy tests build a ChannelPair,
 * write raw bytes into its source block, copy with the mask of that one channel and read the
 * destination block back. Destinations are often filled with 0x55 beforehand, so that bytes
 * written as zero can be told from bytes left alone. Tests that expect an error register the
 * message before the call that logs it.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Mesh/VertexDataConversion.h"
#include "Runtime/Graphics/Mesh/VertexDataTestSupport.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cmath>
#include <cstring>
#include <vector>

using namespace VertexDataTesting;

namespace
{
    // One vertex per value: the source holds the channel in fs x ds, the
    // destination in fd x dd, each as the only channel of its block.
    struct ChannelPair
    {
        VertexData src, dst;

        ChannelPair(ShaderChannel channel, uint32_t count, ChannelFormatDimension srcFormat, ChannelFormatDimension dstFormat)
        {
            VertexChannelsLayout srcLayout = VertexLayouts::kVertexChannelsDefault;
            VertexChannelsLayout dstLayout = VertexLayouts::kVertexChannelsDefault;
            srcLayout.channels[channel] = srcFormat;
            dstLayout.channels[channel] = dstFormat;
            // With a single channel the data starts at the beginning of the block, which lets the
            // tests read and write m_Data directly. The mask given to Copy must be the bit of this
            // same channel.
            src.Resize(count, 1u << channel, 0, VertexLayouts::kVertexStreamsDefault, srcLayout);
            dst.Resize(count, 1u << channel, 0, VertexLayouts::kVertexStreamsDefault, dstLayout);
        }

        void Copy(uint32_t mask) { CopyVertexDataChannels(src.m_VertexCount, mask, src, dst); }
    };

    // The index counts floats from the start of the block, not vertices.
    float FloatAt(const VertexDataInfo& data, size_t index)
    {
        float value;
        memcpy(&value, data.m_Data + index * 4, 4);
        return value;
    }
}

SUITE(VertexDataConversionTests)
{
    TEST(FloatToEightBit_RoundsAndClamps)
    {
        struct Case { float in; uint8_t unorm; int8_t snorm; };
        // The case -0.25 shows floor rounding: -31.75 + 0.5 = -31.25 gives -32. The case 0.998
        // lies near a rounding edge: 254.49 + 0.5 stays below 255 and gives 254, while the signed
        // form gives 126.75 + 0.5 and so 127.
        const Case cases[] = {{1.0f, 255, 127}, {0.5f, 128, 64}, {-0.25f, 0, -32}, {2.0f, 255, 127},
                              {-3.0f, 0, -127}, {-1.0f, 0, -127}, {0.0f, 0, 0}, {0.998f, 254, 127}};
        for (const Case& c : cases)
        {
            CHECK_EQUAL(int(c.unorm), int(FloatToUNorm8(c.in)));
            CHECK_EQUAL(int(c.snorm), int(FloatToSNorm8(c.in)));
        }
        // NaN fails every ordered comparison, so the clamps do not catch it and it needs a check
        // of its own.
        CHECK_EQUAL(0, int(FloatToUNorm8(NAN)));
        CHECK_EQUAL(0, int(FloatToSNorm8(NAN)));
    }

    TEST(FourWideConversions_EqualTheScalarRule)
    {
        // Signed zeros, both ends of the range, values around half a step, infinities, NaN and
        // tiny numbers: the inputs where the SIMD and scalar forms could most easily part.
        std::vector<float> values = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -0.5f, 1.0f / 255, 0.5f / 255, 0.5f / 127,
                                     -0.5f / 127, 2.0f, -2.0f, INFINITY, -INFINITY, NAN, 1e-30f, -1e-30f};
        // Samples the whole range of 32-bit patterns, about a million of them, NaNs included. The
        // counter has 64 bits because a 32-bit one could not exceed the bound and the loop would
        // not end. The odd step makes the low bits vary too.
        for (uint64_t bits = 0; bits <= 0xFFFFFFFFull; bits += 4093)
        {
            float value;
            const uint32_t word = uint32_t(bits);
            memcpy(&value, &word, 4);
            values.push_back(value);
        }
        // An even grid over -1..1, where the results are not clamped; many of the bit patterns
        // above lie far outside it.
        for (int i = 0; i <= 2550; ++i)
            values.push_back(i / 2550.0f * 2.0f - 1.0f);
        // Each call reads four floats, so the count must be a multiple of four or the last call
        // would read past the vector.
        while (values.size() % 4 != 0)
            values.push_back(0.25f);

        int mismatches = 0;
        // No new group is started once four mismatches are counted, which keeps a broken
        // conversion from flooding the report.
        for (size_t i = 0; i < values.size() && mismatches < 4; i += 4)
        {
            uint8_t unorm[4];
            int8_t snorm[4];
            FloatToUNorm8x4(&values[i], unorm);
            FloatToSNorm8x4(&values[i], snorm);
            for (int k = 0; k < 4; ++k)
            {
                if (unorm[k] != FloatToUNorm8(values[i + k]) || snorm[k] != FloatToSNorm8(values[i + k]))
                {
                    ++mismatches;
                    CHECK_EQUAL(int(FloatToUNorm8(values[i + k])), int(unorm[k]));
                    CHECK_EQUAL(int(FloatToSNorm8(values[i + k])), int(snorm[k]));
                }
            }
        }
        CHECK_EQUAL(0, mismatches);

        // The copy takes the four-wide path for four components.
        ChannelPair pair(kShaderChannelColor, 1, {kChannelFormatFloat, 4}, {kChannelFormatColor, 4});
        const float colour[4] = {1.0f, 0.5f, -0.25f, 0.2f};
        memcpy(pair.src.m_Data, colour, sizeof(colour));
        pair.Copy(0x04);
        // 0.2 x 255 = 51, 0.5 rounds up to 128 and the negative value clamps to 0.
        const uint8_t expected[4] = {255, 128, 0, 51};
        CHECK_ARRAY_EQUAL(expected, pair.dst.m_Data, 4);
    }

    TEST(CopyChannels_FloatIntoColourAndSigned_ConvertsEachComponent)
    {
        const float values[3] = {1.0f, 0.5f, -0.25f};
        // The colour bytes 255 and 128 are stored as int8_t so that one table serves both formats;
        // the comparison below reads them back as unsigned bytes.
        const struct { uint8_t format; int8_t expected[3]; } cases[] = {
            {kChannelFormatColor, {int8_t(255), int8_t(128), 0}},
            {kChannelFormatByte, {127, 64, -32}},
        };
        for (const auto& entry : cases)
        {
            // Three source components into four: this takes the component loop instead of the
            // four-wide path and leaves the fourth byte for zero padding.
            ChannelPair pair(kShaderChannelNormal, 1, {kChannelFormatFloat, 3}, {entry.format, 4});
            memcpy(pair.src.m_Data, values, sizeof(values));
            pair.Copy(0x02);
            CHECK_ARRAY_EQUAL(reinterpret_cast<const uint8_t*>(entry.expected), pair.dst.m_Data, 3);
            CHECK_EQUAL(0, pair.dst.m_Data[3]);
        }
    }

    TEST(CopyChannels_EightBitAndHalfToFloat_FollowExactRules)
    {
        const int8_t signedBytes[4] = {-128, -127, 127, 0};
        ChannelPair snorm(kShaderChannelNormal, 1, {kChannelFormatByte, 4}, {kChannelFormatFloat, 4});
        memcpy(snorm.src.m_Data, signedBytes, 4);
        snorm.Copy(0x02);
        // Exact equality holds because the decimal literal rounds to the same float as the factor
        // in the conversion.
        CHECK_EQUAL(-128.0f * 0.007874016f, FloatAt(snorm.dst, 0));
        CHECK_CLOSE(-1.0f, FloatAt(snorm.dst, 1), 1e-6f);
        // The lowest byte is not clamped to -1: -128/127 is about -1.008.
        CHECK(FloatAt(snorm.dst, 0) < -1.0f);

        const uint8_t colour[4] = {255, 0, 51, 128};
        ChannelPair unorm(kShaderChannelColor, 1, {kChannelFormatColor, 4}, {kChannelFormatFloat, 4});
        memcpy(unorm.src.m_Data, colour, 4);
        unorm.Copy(0x04);
        CHECK_EQUAL(1.0f, FloatAt(unorm.dst, 0));
        CHECK_EQUAL(0.2f, FloatAt(unorm.dst, 2));

        // In order: 1, negative zero, positive infinity and the smallest subnormal, 2^-24.
        const uint16_t halves[4] = {0x3C00, 0x8000, 0x7C00, 0x0001};
        ChannelPair half(kShaderChannelTexCoord0, 1, {kChannelFormatFloat16, 4}, {kChannelFormatFloat, 4});
        memcpy(half.src.m_Data, halves, sizeof(halves));
        half.Copy(0x08);
        CHECK_EQUAL(1.0f, FloatAt(half.dst, 0));
        // Negative zero compares equal to 0, so only the sign bit shows that the sign survived.
        CHECK(FloatAt(half.dst, 1) == 0.0f && std::signbit(FloatAt(half.dst, 1)));
        CHECK(std::isinf(FloatAt(half.dst, 2)) && FloatAt(half.dst, 2) > 0);
        CHECK_EQUAL(std::ldexp(1.0f, -24), FloatAt(half.dst, 3));
    }

    TEST(HalfToFloatExact_MatchesEveryHalfValue)
    {
        // There are only 65536 halves, so all are tried. The expected value comes from ldexp
        // arithmetic instead of bit shifts, which keeps it independent of the code under test.
        for (uint32_t h = 0; h < 0x10000; ++h)
        {
            const uint32_t exponent = (h >> 10) & 0x1F, mantissa = h & 0x3FF;
            const float sign = (h & 0x8000) ? -1.0f : 1.0f;
            const float value = HalfToFloatExact(uint16_t(h));
            // Handled apart because a NaN is unequal even to itself and would fail the comparison
            // below.
            if (exponent == 31)
            {
                CHECK(mantissa == 0 ? std::isinf(value) : std::isnan(value));
                continue;
            }
            // The exponent is cast to int first, since subtracting 15 from a smaller unsigned
            // value would wrap around.
            const float expected = exponent == 0 ? sign * std::ldexp(float(mantissa), -24)
                                                 : sign * std::ldexp(1.0f + mantissa / 1024.0f, int(exponent) - 15);
            if (value != expected)
            {
                CHECK_EQUAL(expected, value);
                break;
            }
        }
    }

    TEST(CopyChannels_SameFormat_CopiesCommonComponentsAndZeroesTheRest)
    {
        ChannelPair pair(kShaderChannelTexCoord0, 2, {kChannelFormatFloat, 2}, {kChannelFormatFloat, 4});
        const float uv[4] = {1, 2, 3, 4};
        memcpy(pair.src.m_Data, uv, sizeof(uv));
        memset(pair.dst.m_Data, 0x55, pair.dst.m_DataSize);
        pair.Copy(0x08);
        // Each vertex keeps its two source floats; the other two must be zero, not the 0x55
        // pattern.
        const float expected[8] = {1, 2, 0, 0, 3, 4, 0, 0};
        CHECK_ARRAY_EQUAL(expected, reinterpret_cast<const float*>(pair.dst.m_Data), 8);

        // A count beyond either block copies only the vertices both hold.
        VertexData shorter;
        shorter.Resize(1, 0x08, 0, VertexLayouts::kVertexStreamsDefault, VertexLayouts::kVertexChannelsDefault);
        // The count 1000 is cut to the single vertex of the shorter block, whose second float is
        // the 2 of the first source vertex.
        CopyVertexDataChannels(1000, 0x08, pair.src, shorter);
        CHECK_EQUAL(2.0f, FloatAt(shorter, 1));
    }

    TEST(CopyChannels_MissingSourceChannel_ZeroFillsDestination)
    {
        // At most one of these formats can equal that of the absent source record, so the ZeroFill
        // branch is reached as well as, possibly, the same-format copy. Both must give zeros.
        const uint8_t formats[] = {kChannelFormatFloat, kChannelFormatColor, kChannelFormatByte};
        for (uint8_t format : formats)
        {
            VertexData src;
            // The source holds only positions, so its normal record has dimension 0.
            src.Resize(2, 0x01, 0, VertexLayouts::kVertexStreamsDefault, VertexLayouts::kVertexChannelsDefault);
            VertexChannelsLayout dstLayout = VertexLayouts::kVertexChannelsDefault;
            dstLayout.channels[kShaderChannelNormal] = {format, 4};
            VertexData dst;
            dst.Resize(2, 0x03, 0, VertexLayouts::kVertexStreamsDefault, dstLayout);
            memset(dst.m_Data, 0x55, dst.m_DataSize);
            CopyVertexDataChannels(2, 0x02, src, dst);
            for (int v = 0; v < 2; ++v)
                for (int i = 0; i < GetChannelSize(dst.m_Channels[1]); ++i)
                    CHECK_EQUAL(0, dst.GetChannelPointer(kShaderChannelNormal, v)[i]);
        }
    }

    TEST(CopyChannels_UnsupportedPair_LogsOnceAndLeavesOnlyThatChannel)
    {
        // One message is expected for three vertices, because the format pair is judged once per
        // channel.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unsupported conversion of vertex formats");
        VertexChannelsLayout dstLayout = VertexLayouts::kVertexChannelsDefault;
        dstLayout.channels[kShaderChannelNormal] = {kChannelFormatFloat16, 4};
        VertexData src, dst;
        src.Resize(3, 0x03, 0, VertexLayouts::kVertexStreamsDefault, VertexLayouts::kVertexChannelsDefault);
        dst.Resize(3, 0x03, 0, VertexLayouts::kVertexStreamsDefault, dstLayout);
        memset(src.m_Data, 0x3F, src.m_DataSize);
        memset(dst.m_Data, 0x55, dst.m_DataSize);
        CopyVertexDataChannels(3, 0x03, src, dst);
        // The last byte of the last position: the supported channel is copied in full although the
        // other one fails.
        CHECK_EQUAL(0x3F, dst.GetChannelPointer(kShaderChannelVertex, 2)[11]);
        for (int v = 0; v < 3; ++v)
            for (int i = 0; i < 8; ++i)
                CHECK_EQUAL(0x55, dst.GetChannelPointer(kShaderChannelNormal, v)[i]);
    }

    // Colour clears to opaque white in its own format (all-ones bytes would
    // be NaN as floats), every other channel to zero.
    TEST(ClearVertexDataChannels_ColourOpaqueWhiteInItsFormatOtherChannelsZero)
    {
        const float floatOne = 1.0F;
        const uint16_t halfOne = 0x3C00;
        uint8_t floatWhite[16], halfWhite[8], byteWhite[4];
        for (int i = 0; i < 4; ++i)
        {
            memcpy(floatWhite + 4 * i, &floatOne, 4);
            memcpy(halfWhite + 2 * i, &halfOne, 2);
            byteWhite[i] = 0xFF;
        }
        struct Case
        {
            VertexChannelFormat format;
            const uint8_t* white;
            int bytes;
        };
        const Case cases[] = {{kChannelFormatFloat, floatWhite, 16},
                              {kChannelFormatFloat16, halfWhite, 8},
                              {kChannelFormatColor, byteWhite, 4}};
        for (const Case& test : cases)
        {
            // The colour format changes the vertex stride, so each case also clears with a
            // different stride.
            VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
            layout.channels[kShaderChannelColor] = {test.format, 4};
            VertexData data;
            data.Resize(4, 0x07, 0, VertexLayouts::kVertexStreamsDefault, layout);
            memset(data.m_Data, 0x55, data.m_DataSize);
            // Clears the two middle vertices for normal and colour only; vertices 0 and 3 must
            // keep 0x55 in both channels.
            ClearVertexDataChannels(1, 2, 0x06, data);
            // Ranges past the block are cut at its last vertex.
            ClearVertexDataChannels(4, 100, 0x06, data);
            // Starts at the last vertex with the largest count, so exactly one position is
            // cleared. Adding first and count would overflow here.
            ClearVertexDataChannels(3, 0xFFFFFFFFu, 0x01, data);
            for (int v = 0; v < 4; ++v)
            {
                const bool cleared = v == 1 || v == 2;
                for (int i = 0; i < 12; ++i)
                    CHECK_EQUAL(cleared ? 0 : 0x55, data.GetChannelPointer(kShaderChannelNormal, v)[i]);
                for (int i = 0; i < test.bytes; ++i)
                    CHECK_EQUAL(cleared ? test.white[i] : 0x55, data.GetChannelPointer(kShaderChannelColor, v)[i]);
                CHECK_EQUAL(v == 3 ? 0 : 0x55, data.GetChannelPointer(kShaderChannelVertex, v)[0]);
            }
        }
    }

    TEST(RemapVertexDataChannels_DuplicatesAcrossStreams)
    {
        VertexData data;
        // Position goes into stream 0 and colour into stream 1, so the remap has to follow two
        // offsets and two strides.
        data.Resize(2, 0x05, 0, Streams(0x01, 0x04), VertexLayouts::kVertexChannelsDefault);
        for (int v = 0; v < 2; ++v)
        {
            memset(data.GetChannelPointer(kShaderChannelVertex, v), 10 + v, 12);
            memset(data.GetChannelPointer(kShaderChannelColor, v), 20 + v, 4);
        }
        // Vertex 1 is used twice and the count grows from 2 to 3, which an in-place reordering of
        // the old block could not hold.
        const uint32_t remap[3] = {1, 0, 1};
        RemapVertexDataChannels(remap, 3, data);
        CHECK_EQUAL(3u, data.m_VertexCount);
        CHECK_EQUAL(2, data.GetActiveStreamCount());
        const int expected[3] = {1, 0, 1};
        for (int k = 0; k < 3; ++k)
        {
            // Looks at the last byte of each channel, which shows that the whole channel was
            // copied.
            CHECK_EQUAL(10 + expected[k], data.GetChannelPointer(kShaderChannelVertex, k)[11]);
            CHECK_EQUAL(20 + expected[k], data.GetChannelPointer(kShaderChannelColor, k)[3]);
        }
    }

    TEST(RemapVertexDataChannels_IndexAtOldCount_LogsOncePerPresentChannel)
    {
        ExpectLogMessageTriggeredByTest(LogType_Error, "Index out of range in RemapVertexDataChannels()");
        // Vertex and colour are both present, so the one bad index is reported twice.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Index out of range in RemapVertexDataChannels()");
        VertexData data;
        data.Resize(2, 0x05, 0, VertexLayouts::kVertexStreamsDefault, VertexLayouts::kVertexChannelsDefault);
        memset(data.m_Data, 7, data.m_DataSize);
        // Index 2 equals the old count and is the first invalid one.
        const uint32_t remap[2] = {0, 2};
        RemapVertexDataChannels(remap, 2, data);
        CHECK_EQUAL(7, data.GetChannelPointer(kShaderChannelColor, 0)[0]);
        // The rejected vertex reads as zero from the new block; the 7 of the old data does not
        // come through.
        CHECK_EQUAL(0, data.GetChannelPointer(kShaderChannelColor, 1)[0]);
        CHECK_EQUAL(0, data.GetChannelPointer(kShaderChannelVertex, 1)[0]);
    }

    TEST(BuildSingleStreamChannelInfo_PacksInChannelOrder)
    {
        ChannelInfo channels[kShaderChannelCount] = {};
        // Mask 0x0D selects position, colour and the first texture coordinate: 12 + 4 + 8 = 24
        // bytes. The normal is left out and takes no room.
        CHECK_EQUAL(24u, BuildSingleStreamChannelInfo(0x0D, VertexLayouts::kVertexChannelsDefault, channels));
        CHECK_EQUAL(0, channels[kShaderChannelVertex].offset);
        CHECK_EQUAL(12, channels[kShaderChannelColor].offset);
        CHECK_EQUAL(16, channels[kShaderChannelTexCoord0].offset);
        CHECK_EQUAL(0, channels[kShaderChannelNormal].dimension);
        CHECK_EQUAL(0u, BuildSingleStreamChannelInfo(0, VertexLayouts::kVertexChannelsDefault, channels));

        VertexChannelsLayout halves = VertexLayouts::kVertexChannelsDefault;
        halves.channels[kShaderChannelTexCoord0] = {kChannelFormatFloat16, 2};
        halves.channels[kShaderChannelVertex] = {kChannelFormatFloat16, 4};
        ChannelInfo mixed[kShaderChannelCount] = {};
        // Position comes from the first layout with 12 bytes, then the half pair from the second
        // with 4, then the tangent with 16: 32 in all. The half position in the second layout must
        // be ignored, since its mask lacks that bit.
        CHECK_EQUAL(32u, BuildSingleStreamChannelInfo(0x01, VertexLayouts::kVertexChannelsDefault, 0x88, halves, mixed));
        CHECK_EQUAL(kChannelFormatFloat, mixed[kShaderChannelVertex].format);
        CHECK_EQUAL(kChannelFormatFloat16, mixed[kShaderChannelTexCoord0].format);
        CHECK_EQUAL(16, mixed[kShaderChannelTangent].offset);

        // The value 99 marks entries that the call must leave alone, as for the normal below.
        uint32_t offsets[kShaderChannelCount] = {99, 99, 99, 99, 99, 99, 99, 99};
        CHECK_EQUAL(24u, CalculateVertexSize(0x0D, VertexLayouts::kVertexChannelsDefault, offsets));
        CHECK_EQUAL(16u, offsets[kShaderChannelTexCoord0]);
        CHECK_EQUAL(99u, offsets[kShaderChannelNormal]);
    }
}
