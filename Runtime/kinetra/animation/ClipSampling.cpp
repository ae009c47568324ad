/*
 * Turns stored animation curves into a flat float array, or one curve's value, at a given time.
 * Streamed curves keep state: a seek walks the word stream forward from the position held in the
 * memory and copies keys into per-curve cubics, which sampling then evaluates. Dense curves
 * interpolate between two stored frames and constants are copied, so neither needs state between
 * calls. The whole-clip functions order their results streamed, dense, constant, and both ways of
 * reading rely on that order.
 */
#include "Runtime/kinetra/animation/Clip.h"
#include "Runtime/Math/Simd/LoadStore.h"
#include "Runtime/Math/Simd/VectorFunctions.h"
#include <cmath>
#include <cstring>
#include <limits>

namespace kinetra
{
namespace animation
{
namespace
{
// The stream's byte length as the read position can hold it.
std::uint64_t StreamedClipByteLength(const StreamedClip& clip)
{
    if (clip.data.IsNull())
        return 0;
    // Widened first: 0x40000000 words times 4 would wrap to 0 in 32 bits.
    const std::uint64_t bytes = std::uint64_t(clip.dataSize) * 4;
    // 0xFFFFFFFC, the largest multiple of four that the 32-bit read position can hold.
    const std::uint64_t limit = std::numeric_limits<std::uint32_t>::max() & ~std::uint64_t(3);
    return bytes < limit ? bytes : limit;
}

float StreamedWordFloat(const std::uint32_t* words, std::uint64_t byteOffset)
{
    float value;
    std::memcpy(&value, &words[byteOffset / 4], sizeof(value));
    return value;
}

// One cubic, in the operation order the four-lane path uses (the build turns off contraction).
inline float EvaluateStreamedCubic(float a, float b, float c, float d, float dt)
{
    return ((a * dt + b) * dt + c) * dt + d;
}

// Time counts from the lane's own key, since curves in one block can have keys at different times.
inline float EvaluateStreamedCacheEntry(const StreamedCacheBlock& block, std::uint32_t lane, float time)
{
    const float dt = time - block.time[lane];
    return EvaluateStreamedCubic(block.a[lane], block.b[lane], block.c[lane], block.d[lane], dt);
}
} // namespace

void SeekClip(const StreamedClip& clip, StreamedClipMemory& memory, float time)
{
    // A NaN time fails this test, the next one and the loop condition, so it reads no frame.
    if (time == memory.time)
        return;
    // Keys overwrite a curve's earlier cubic, so the stream cannot be stepped backwards; it is
    // reset and replayed.
    if (time < memory.time)
        ResetStreamedClipMemory(memory);

    const std::uint32_t* words = clip.data.Get();
    const std::uint64_t bytes = StreamedClipByteLength(clip);
    std::uint64_t position = memory.readByteOffset;
    // A frame that would reach past the words ends the stream, like the +infinity frame.
    while (position + kStreamedFrameHeaderBytes <= bytes && time >= StreamedWordFloat(words, position))
    {
        // Held in 64 bits so that a huge count times the key size cannot wrap and pass the length
        // test below.
        const std::uint64_t keyCount = words[position / 4 + 1];
        const std::uint64_t frameEnd = position + kStreamedFrameHeaderBytes + keyCount * kStreamedKeyBytes;
        if (frameEnd > bytes)
            break;
        const float frameTime = StreamedWordFloat(words, position);
        const std::uint32_t* key = words + (position + kStreamedFrameHeaderBytes) / 4;
        for (std::uint64_t k = 0; k < keyCount; ++k, key += kStreamedKeyBytes / 4)
        {
            const std::uint32_t curve = key[0];
            // The key is skipped but the pointer still moves on, so later keys in the frame stay
            // aligned.
            if (curve >= memory.cacheCount)
                continue;
            // Curve 6 lands in block 1, lane 2. A curve without a key in this frame keeps its
            // older cubic.
            StreamedCacheBlock& block = memory.caches[curve / 4];
            const std::uint32_t lane = curve % 4;
            block.time[lane] = frameTime;
            std::memcpy(&block.a[lane], &key[1], sizeof(float));
            std::memcpy(&block.b[lane], &key[2], sizeof(float));
            std::memcpy(&block.c[lane], &key[3], sizeof(float));
            std::memcpy(&block.d[lane], &key[4], sizeof(float));
        }
        position = frameEnd;
    }
    memory.readByteOffset = std::uint32_t(position);
    memory.time = time;
}

// Writes min(cacheCount, curveCount) floats; output entries past that are left untouched.
void SampleClip(const StreamedClip& clip, StreamedClipMemory& memory, float time, float* out)
{
    SeekClip(clip, memory, time);
    // The output has room for the clip's curves; a memory made for another clip never writes past them.
    const std::uint32_t count = memory.cacheCount < clip.curveCount ? memory.cacheCount : clip.curveCount;
    // Seven curves give one full block for curves 0 to 3, then curves 4 to 6 one at a time.
    const std::uint32_t fullBlocks = count / 4;
    const math::float4 t(time);
    for (std::uint32_t k = 0; k < fullBlocks; ++k)
    {
        const StreamedCacheBlock& block = memory.caches[k];
        const math::float4 dt = t - math::loadAligned(block.time);
        const math::float4 v = ((math::loadAligned(block.a) * dt + math::loadAligned(block.b)) * dt + math::loadAligned(block.c)) * dt +
                               math::loadAligned(block.d);
        math::store(v, out + 4 * k);
    }
    for (std::uint32_t i = fullBlocks * 4; i < count; ++i)
        out[i] = EvaluateStreamedCacheEntry(memory.caches[i / 4], i % 4, time);
}

float SampleClipAtIndex(const StreamedClip& clip, StreamedClipMemory& memory, std::int32_t index, float time)
{
    // Seeks before the index is checked, so a bad index still moves the memory to this time.
    SeekClip(clip, memory, time);
    if (index < 0 || std::uint32_t(index) >= memory.cacheCount)
        return 0.0f;
    return EvaluateStreamedCacheEntry(memory.caches[index / 4], std::uint32_t(index) % 4, time);
}

namespace
{
struct DenseFramePair
{
    // Offsets of the frames' first samples in the array, not frame numbers.
    std::uint64_t first, second;
    float fraction;
};

// The two frames around time and the share of the second; false when the clip has no frame to read.
bool FindDenseFrames(const DenseClip& clip, float time, DenseFramePair& pair)
{
    const std::int32_t frames = clip.m_FrameCount;
    if (frames <= 0 || clip.m_SampleArray.IsNull() ||
        std::uint64_t(std::uint32_t(frames)) * clip.m_CurveCount > clip.m_SampleArraySize)
        return false;
    // With begin 0 and rate 10, time 0.15 gives 1.5: frames 1 and 2, half of each.
    const float f = (time - clip.m_BeginTime) * clip.m_SampleRate;
    const float whole = std::trunc(f);
    // Saturate before converting: huge or NaN positions clamp to the ends.
    const float last = float(frames - 1);
    // Truncation goes toward zero, so position -0.5 uses frames 0 and 1 with fraction -0.5 and
    // extrapolates backwards. From -1 down both indices are 0, and from the last frame on both are
    // the last, so the fraction no longer matters for finite positions.
    const std::int64_t i0 = whole >= last ? frames - 1 : (whole > 0.0f ? std::int64_t(whole) : 0);
    const std::int64_t i1 = whole + 1.0f >= last ? frames - 1 : (whole + 1.0f > 0.0f ? std::int64_t(whole + 1.0f) : 0);
    pair.first = std::uint64_t(i0) * clip.m_CurveCount;
    pair.second = std::uint64_t(i1) * clip.m_CurveCount;
    pair.fraction = std::isnan(f) ? 0.0f : f - whole;
    return true;
}
} // namespace

void SampleClip(const DenseClip& clip, float time, float* out)
{
    DenseFramePair pair;
    if (!FindDenseFrames(clip, time, pair))
    {
        // Zeros are written so that the caller never reads stale values from an unreadable clip.
        for (std::uint32_t c = 0; c < clip.m_CurveCount; ++c)
            out[c] = 0.0f;
        return;
    }
    const float* s0 = clip.m_SampleArray.Get() + pair.first;
    const float* s1 = clip.m_SampleArray.Get() + pair.second;
    for (std::uint32_t c = 0; c < clip.m_CurveCount; ++c)
        out[c] = s0[c] + (s1[c] - s0[c]) * pair.fraction;
}

float SampleClipAtIndex(const DenseClip& clip, std::int32_t index, float time)
{
    DenseFramePair pair;
    // The frame search comes last, so the pair is filled whenever the lines below use it.
    if (index < 0 || std::uint32_t(index) >= clip.m_CurveCount || !FindDenseFrames(clip, time, pair))
        return 0.0f;
    const float v0 = clip.m_SampleArray[pair.first + std::uint32_t(index)];
    const float v1 = clip.m_SampleArray[pair.second + std::uint32_t(index)];
    return v0 + (v1 - v0) * pair.fraction;
}

void SampleClip(const ConstantClip& clip, std::uint32_t count, float* out)
{
    const std::uint32_t n = count < clip.curveCount ? count : clip.curveCount;
    // With no values the data pointer may be null, which memcpy does not allow even for zero
    // bytes.
    if (n != 0)
        std::memcpy(out, clip.data.Get(), sizeof(float) * n);
}

float SampleClipAtIndex(const ConstantClip& clip, std::int32_t index)
{
    return index >= 0 && std::uint32_t(index) < clip.curveCount ? clip.data[std::uint32_t(index)] : 0.0f;
}

void EvaluateClip(const Clip* clip, const ClipInput* input, ClipMemory* memory, ClipOutput* output)
{
    float* out = output->m_Values;
    const std::uint32_t streamed = memory->m_StreamedClipCache.cacheCount;
    if (streamed != 0)
        SampleClip(clip->m_StreamedClip, memory->m_StreamedClipCache, input->m_Time, out);
    // Advances by the clip's curve count, not the memory's, so dense values keep their place when
    // fewer streamed curves are cached.
    out += clip->m_StreamedClip.curveCount;
    if (clip->m_DenseClip.m_CurveCount != 0)
        SampleClip(clip->m_DenseClip, input->m_Time, out);
    out += clip->m_DenseClip.m_CurveCount;
    if (memory->m_ConstantClipValueCount != 0)
        SampleClip(clip->m_ConstantClip, memory->m_ConstantClipValueCount, out);
}

float EvaluateClipAtIndex(const Clip* clip, const ClipInput* input, ClipMemory* memory, std::uint32_t index)
{
    const std::uint32_t streamed = clip->m_StreamedClip.curveCount;
    if (index < streamed)
        return SampleClipAtIndex(clip->m_StreamedClip, memory->m_StreamedClipCache, std::int32_t(index), input->m_Time);
    // With one streamed and one dense curve, index 4 becomes 3, then 2, the third constant. The
    // memory's constant count is not consulted here, so constants that EvaluateClip leaves out can
    // still be read.
    index -= streamed;
    if (index < clip->m_DenseClip.m_CurveCount)
        return SampleClipAtIndex(clip->m_DenseClip, std::int32_t(index), input->m_Time);
    index -= clip->m_DenseClip.m_CurveCount;
    return SampleClipAtIndex(clip->m_ConstantClip, std::int32_t(index));
}
} // namespace animation
} // namespace kinetra
