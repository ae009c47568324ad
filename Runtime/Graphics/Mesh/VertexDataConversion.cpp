/*
 * Moves channel data between interleaved vertex layouts and converts component formats where the
 * two sides differ. CopyVertexDataChannels limits the count to both blocks and passes the raw
 * streams and records to CopyChannels, which checks the records of each masked channel and builds
 * a ChannelWalk from them. CopyOneChannel then picks one loop for the whole channel from the two
 * formats. Clearing and remapping use the same records, the remap through a second block that is
 * swapped in at the end. The last functions only compute packed offsets and strides and touch no
 * vertex data.
 */
#include "Runtime/Graphics/Mesh/VertexDataConversion.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
    // One component of opaque white in the channel's format, in bytes;
    // returns their count.
    int OpaqueWhite(const ChannelInfo& channel, uint8_t out[4])
    {
        switch (channel.format)
        {
            case kChannelFormatFloat:
            {
                const float one = 1.0F;
                memcpy(out, &one, 4);
                return 4;
            }
            case kChannelFormatFloat16:
            {
                // As a half, 0x3C00 has exponent 15 and mantissa 0, which is 1.0.
                const uint16_t one = 0x3C00;
                memcpy(out, &one, 2);
                return 2;
            }
            default: out[0] = 0xFF; return 1;
        }
    }

    ProfilerInformation gCopyChannelsMarker("CopyChannels", kGroupOther, false);

    float BitsToFloat(uint32_t bits)
    {
        float value;
        memcpy(&value, &bits, sizeof(value));
        return value;
    }

    // Start addresses of one channel on both sides. The strides are those of the whole streams,
    // not of the channel, so a step lands on the same channel of the next vertex.
    struct ChannelWalk
    {
        const uint8_t* src;
        size_t srcStride;
        uint8_t* dst;
        size_t dstStride;
    };

    typedef float (*ToFloat)(const uint8_t* component);
    float HalfComponent(const uint8_t* c) { uint16_t h; memcpy(&h, c, 2); return HalfToFloatExact(h); }
    float UNorm8Component(const uint8_t* c) { return c[0] / 255.0f; }
    // The bits are the float nearest to 1/127. Nothing is clamped, so -128 comes out slightly
    // below -1.
    float SNorm8Component(const uint8_t* c) { return int8_t(c[0]) * BitsToFloat(0x3C010204); }

    // Needs equal formats and copyBytes no larger than dstBytes. With a source of dimension 0,
    // copyBytes is 0 and the whole destination channel becomes zero.
    void CopySameFormat(const ChannelWalk& walk, uint32_t vertexCount, int copyBytes, int dstBytes)
    {
        const uint8_t* src = walk.src;
        uint8_t* dst = walk.dst;
        for (uint32_t v = 0; v < vertexCount; ++v, src += walk.srcStride, dst += walk.dstStride)
        {
            memcpy(dst, src, copyBytes);
            memset(dst + copyBytes, 0, dstBytes - copyBytes);
        }
    }

    void ConvertToFloat(const ChannelWalk& walk, uint32_t vertexCount, ToFloat convert, int srcComponentSize, int components,
                        int dstDimension)
    {
        const uint8_t* src = walk.src;
        uint8_t* dst = walk.dst;
        for (uint32_t v = 0; v < vertexCount; ++v, src += walk.srcStride, dst += walk.dstStride)
        {
            // Zeroed anew for each vertex, so components the source lacks are written as 0 instead
            // of keeping the previous vertex's values.
            float values[kMaxVertexChannelDimension] = {};
            for (int i = 0; i < components; ++i)
                values[i] = convert(src + i * srcComponentSize);
            memcpy(dst, values, dstDimension * sizeof(float));
        }
    }

    bool Overlaps(const uint8_t* a, size_t aSize, const uint8_t* b, size_t bSize)
    {
        // The ranges are half-open: blocks that merely touch do not overlap.
        return a < b + bSize && b < a + aSize;
    }

    template<class Byte, Byte (*kConvert)(float), void (*kConvert4)(const float*, Byte*)>
    void ConvertFromFloat(const ChannelWalk& walk, uint32_t vertexCount, int components, int dstDimension)
    {
        const uint8_t* src = walk.src;
        uint8_t* dst = walk.dst;
        for (uint32_t v = 0; v < vertexCount; ++v, src += walk.srcStride, dst += walk.dstStride)
        {
            // Four common components mean that both dimensions are 4, so 16 source bytes can be
            // read and 4 destination bytes written. With fewer, the loop below converts one
            // component at a time and pads with zeros.
            if (components == 4 && !Overlaps(src, 16, dst, 4))
            {
                float x[4];
                memcpy(x, src, sizeof(x));
                kConvert4(x, reinterpret_cast<Byte*>(dst));
                continue;
            }
            Byte values[kMaxVertexChannelDimension] = {};
            for (int i = 0; i < components; ++i)
            {
                float x;
                memcpy(&x, src + i * sizeof(float), sizeof(float));
                values[i] = kConvert(x);
            }
            memcpy(dst, values, dstDimension);
        }
    }

    void ZeroFill(const ChannelWalk& walk, uint32_t vertexCount, int dstBytes)
    {
        uint8_t* dst = walk.dst;
        for (uint32_t v = 0; v < vertexCount; ++v, dst += walk.dstStride)
            memset(dst, 0, dstBytes);
    }

    // Both records must have passed ChannelRecordUsable. The format pair is examined once, before
    // any vertex loop, so an unsupported pair logs one error per channel and leaves the
    // destination bytes as they were.
    void CopyOneChannel(const ChannelWalk& walk, uint32_t vertexCount, const ChannelInfo& src, const ChannelInfo& dst)
    {
        const int components = src.dimension < dst.dimension ? src.dimension : dst.dimension;
        const int dstBytes = GetChannelSize(dst);
        if (src.format == dst.format)
        {
            CopySameFormat(walk, vertexCount, components * GetChannelFormatSize(src.format), dstBytes);
            return;
        }
        // Comes before the choice of conversion, so a channel missing on one side is no error even
        // when its format pair has no conversion. If the destination is the missing side, dstBytes
        // is 0 and nothing is written.
        if (components == 0)
        {
            ZeroFill(walk, vertexCount, dstBytes);
            return;
        }
        if (dst.format == kChannelFormatFloat && src.format == kChannelFormatFloat16)
            ConvertToFloat(walk, vertexCount, HalfComponent, 2, components, dst.dimension);
        else if (dst.format == kChannelFormatFloat && src.format == kChannelFormatColor)
            ConvertToFloat(walk, vertexCount, UNorm8Component, 1, components, dst.dimension);
        else if (dst.format == kChannelFormatFloat && src.format == kChannelFormatByte)
            ConvertToFloat(walk, vertexCount, SNorm8Component, 1, components, dst.dimension);
        else if (src.format == kChannelFormatFloat && dst.format == kChannelFormatColor)
            ConvertFromFloat<uint8_t, FloatToUNorm8, FloatToUNorm8x4>(walk, vertexCount, components, dst.dimension);
        else if (src.format == kChannelFormatFloat && dst.format == kChannelFormatByte)
            ConvertFromFloat<int8_t, FloatToSNorm8, FloatToSNorm8x4>(walk, vertexCount, components, dst.dimension);
        else
            ErrorString("Unsupported conversion of vertex formats");
    }

    // These bounds protect what follows: the stream indexes arrays of kMaxVertexStreams entries,
    // and the dimension limits writes into local arrays of kMaxVertexChannelDimension values.
    bool ChannelRecordUsable(const ChannelInfo& channel)
    {
        return channel.format < kChannelFormatCount && channel.dimension <= kMaxVertexChannelDimension &&
            channel.stream < kMaxVertexStreams;
    }
}

float HalfToFloatExact(uint16_t half)
{
    const uint32_t sign = uint32_t(half & 0x8000) << 16;
    const uint32_t exponent = (half >> 10) & 0x1F;
    const uint32_t mantissa = half & 0x3FF;
    if (exponent == 0)
    {
        // Returning the bare sign bit keeps -0 distinct from +0.
        if (mantissa == 0)
            return BitsToFloat(sign);
        // m x 2^-24, exactly: 2^-14 x (1 + m/1024) - 2^-14.
        const float magnitude = BitsToFloat((mantissa << 13) + 0x38800000u) - BitsToFloat(0x38800000u);
        return sign ? -magnitude : magnitude;
    }
    // Exponent 31 is infinity with a zero mantissa and NaN otherwise; the shifted mantissa keeps
    // the two apart.
    if (exponent == 31)
        return BitsToFloat(sign | 0x7F800000u | (mantissa << 13));
    // The exponent bias changes from 15 to 127, hence 112. For 0x3C00, 15 + 112 = 127, which gives
    // 1.0.
    return BitsToFloat(sign | ((exponent + 112) << 23) | (mantissa << 13));
}

// Clamped first, so that x below -1 gives -127, the same as -1 itself.
int8_t FloatToSNorm8(float value)
{
    if (value < -1.0f)
        value = -1.0f;
    if (value > 1.0f)
        return 127;
    // NaN fails both comparisons above, and only the negated test catches it before the cast to an
    // integer.
    if (!(value >= -1.0f))
        return 0; // NaN
    // Floor, not truncation, rounds negative values to the nearest step: -0.25 gives -31.75 + 0.5
    // = -31.25 and so -32, where truncation would give -31.
    return int8_t(std::floor(value * 127.0f + 0.5f));
}

#if defined(__SSE2__)
void FloatToUNorm8x4(const float* src, uint8_t* dst)
{
    // maxps returns its second operand for NaN: NaN becomes 0 as in the scalar rule.
    __m128 x = _mm_max_ps(_mm_loadu_ps(src), _mm_setzero_ps());
    x = _mm_min_ps(x, _mm_set1_ps(1.0f));
    const __m128i i = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
    // The values already lie in 0..255, so neither saturating pack alters them; the four bytes end
    // up in the low word in source order.
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(i, i), _mm_setzero_si128());
    const uint32_t word = uint32_t(_mm_cvtsi128_si32(packed));
    memcpy(dst, &word, 4);
}

void FloatToSNorm8x4(const float* src, int8_t* dst)
{
    const __m128 loaded = _mm_loadu_ps(src);
    // A NaN lane compares as unordered with itself and gets a zero mask, so the AND turns it into
    // 0, the scalar result.
    const __m128 ordered = _mm_cmpord_ps(loaded, loaded);
    __m128 x = _mm_and_ps(loaded, ordered);
    x = _mm_min_ps(_mm_max_ps(x, _mm_set1_ps(-1.0f)), _mm_set1_ps(1.0f));
    const __m128 scaled = _mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(127.0f)), _mm_set1_ps(0.5f));
    // Floor from truncation: step down where truncation went up.
    __m128i i = _mm_cvttps_epi32(scaled);
    const __m128 wentUp = _mm_cmpgt_ps(_mm_cvtepi32_ps(i), scaled);
    // A true comparison lane is all ones, which is -1 as an integer. For -31.25, truncation gives
    // -31, which is greater, so the lane becomes -32.
    i = _mm_add_epi32(i, _mm_castps_si128(wentUp));
    const __m128i packed = _mm_packs_epi16(_mm_packs_epi32(i, i), _mm_setzero_si128());
    const uint32_t word = uint32_t(_mm_cvtsi128_si32(packed));
    memcpy(dst, &word, 4);
}
#else
void FloatToUNorm8x4(const float* src, uint8_t* dst)
{
    for (int i = 0; i < 4; ++i)
        dst[i] = FloatToUNorm8(src[i]);
}

void FloatToSNorm8x4(const float* src, int8_t* dst)
{
    for (int i = 0; i < 4; ++i)
        dst[i] = FloatToSNorm8(src[i]);
}
#endif

uint8_t FloatToUNorm8(float value)
{
    if (value < 0.0f)
        return 0;
    if (value > 1.0f)
        return 255;
    if (!(value >= 0.0f))
        return 0; // NaN
    // Adding a half before truncation rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    return uint8_t(int(value * 255.0f + 0.5f));
}

// The count is not checked here: the caller must make sure that both blocks hold vertexCount
// vertices.
void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo* srcStreams, const ChannelInfo* srcChannels,
                  const uint8_t* srcData, const StreamInfo* dstStreams, const ChannelInfo* dstChannels, uint8_t* dstData)
{
    PROFILER_AUTO(gCopyChannelsMarker);
    // The second condition ends the loop after the highest set bit; an empty mask runs no
    // iteration.
    for (int c = 0; c < kShaderChannelCount && (1u << c) <= channelMask; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        const ChannelInfo& src = srcChannels[c];
        const ChannelInfo& dst = dstChannels[c];
        // An unusable record skips its channel without a message, before its stream number is used
        // as an index.
        if (!ChannelRecordUsable(src) || !ChannelRecordUsable(dst))
            continue;
        const StreamInfo& srcStream = srcStreams[src.stream];
        const StreamInfo& dstStream = dstStreams[dst.stream];
        ChannelWalk walk = {srcData + srcStream.offset + src.offset, srcStream.stride,
                            dstData + dstStream.offset + dst.offset, dstStream.stride};
        CopyOneChannel(walk, vertexCount, src, dst);
    }
}

void CopyVertexDataChannels(uint32_t vertexCount, uint32_t channelMask, const VertexDataInfo& src, VertexDataInfo& dst)
{
    // Never past either block.
    vertexCount = std::min(vertexCount, std::min(src.m_VertexCount, dst.m_VertexCount));
    if (src.m_Data == nullptr || dst.m_Data == nullptr || vertexCount == 0)
        return;
    CopyChannels(vertexCount, channelMask, src.m_Streams, src.m_Channels, src.m_Data, dst.m_Streams, dst.m_Channels,
                 dst.m_Data);
}

void ClearVertexDataChannels(uint32_t firstVertex, uint32_t vertexCount, uint32_t channelMask, VertexDataInfo& info)
{
    // Must precede the subtraction below, which would wrap around for a first vertex beyond the
    // count.
    if (info.m_Data == nullptr || firstVertex >= info.m_VertexCount)
        return;
    // Compares with the vertices left instead of forming firstVertex + vertexCount, which could
    // overflow. With 4 vertices, first 3 and count 0xFFFFFFFF, one vertex is cleared.
    vertexCount = std::min(vertexCount, info.m_VertexCount - firstVertex);
    if (vertexCount == 0)
        return;
    for (int c = 0; c < kShaderChannelCount && (1u << c) <= channelMask; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        const ChannelInfo& channel = info.m_Channels[c];
        const int size = GetChannelSize(channel);
        const StreamInfo& stream = info.m_Streams[channel.stream & (kMaxVertexStreams - 1)];
        uint8_t* dst = info.m_Data + stream.offset + channel.offset + size_t(firstVertex) * stream.stride;
        if (c == kShaderChannelColor)
        {
            // Opaque white in the channel's own format: all-ones bytes are NaN
            // as floats.
            uint8_t white[4];
            const int whiteSize = OpaqueWhite(channel, white);
            // The white component repeats over the channel: four floats take 16 bytes, and byte b
            // gets white[b % 4]. An absent colour has size 0 and writes nothing.
            for (uint32_t v = 0; v < vertexCount; ++v, dst += stream.stride)
                for (int b = 0; b < size; ++b)
                    dst[b] = white[b % whiteSize];
            continue;
        }
        for (uint32_t v = 0; v < vertexCount; ++v, dst += stream.stride)
            memset(dst, 0, size);
    }
}

// The old block stays intact while the new one is filled, so remap may repeat, reorder or drop
// vertices. The swap happens even when nothing was copied, so the data takes the new count in that
// case too.
void RemapVertexDataChannels(const uint32_t* remap, uint32_t count, VertexData& data)
{
    VertexData remapped;
    remapped.Resize(count, data.m_CurrentChannels, 0, data.GetStreamsLayout(), data.GetChannelsLayout());
    if (remapped.m_Data != nullptr && data.m_Data != nullptr)
    {
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            const ShaderChannel channel = ShaderChannel(c);
            if (!data.HasChannel(channel))
                continue;
            const int size = GetChannelSize(data.m_Channels[c]);
            for (uint32_t k = 0; k < count; ++k)
            {
                // Tested inside the channel loop, so a bad index logs once per present channel.
                // Its new vertex keeps the zeros of the fresh block.
                if (remap[k] < data.m_VertexCount)
                    memcpy(remapped.GetChannelPointer(channel, k), data.GetChannelPointer(channel, remap[k]), size);
                else
                    ErrorString("Index out of range in RemapVertexDataChannels()");
            }
        }
    }
    data.Swap(remapped);
}

// Packs the masked channels in channel order without padding. offsets may be null; entries of
// channels outside the mask are not written.
uint32_t CalculateVertexSize(uint32_t channelMask, const VertexChannelsLayout& channelsLayout, uint32_t* offsets)
{
    uint32_t size = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        if (offsets != nullptr)
            offsets[c] = size;
        const ChannelFormatDimension& channel = channelsLayout.channels[c];
        size += GetChannelFormatSize(channel.format) * channel.dimension;
    }
    return size;
}

// A channel in both masks takes its format from layoutA. Records outside both masks are left
// alone, so the caller must initialise the array.
uint32_t BuildSingleStreamChannelInfo(uint32_t maskA, const VertexChannelsLayout& layoutA, uint32_t maskB,
                                      const VertexChannelsLayout& layoutB, ChannelInfo* channels)
{
    uint32_t stride = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const uint32_t bit = 1u << c;
        if (((maskA | maskB) & bit) == 0)
            continue;
        const ChannelFormatDimension& source = (maskA & bit) ? layoutA.channels[c] : layoutB.channels[c];
        ChannelInfo& channel = channels[c];
        channel.stream = 0;
        channel.offset = uint8_t(stride);
        channel.format = source.format;
        channel.dimension = source.dimension;
        stride += GetChannelSize(channel);
    }
    return stride;
}

uint32_t BuildSingleStreamChannelInfo(uint32_t channelMask, const VertexChannelsLayout& channelsLayout, ChannelInfo* channels)
{
    // With an empty second mask layoutB is not read, so passing the same layout twice is harmless.
    return BuildSingleStreamChannelInfo(channelMask, channelsLayout, 0, channelsLayout, channels);
}
