/*
 * Allocates, validates and frees clips along with the per-instance memory and output used to
 * sample them; the sampling itself is not done here. Each block comes from the allocator passed in
 * and has to go back to that same allocator. ClipMemory carries the streamed read position and key
 * cache from one evaluation to the next, while ClipOutput only receives values. The validity
 * checks change nothing and bound every count and curve index that sampling would later rely on.
 */
#include "Runtime/kinetra/animation/Clip.h"
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace kinetra
{
namespace animation
{
namespace
{
// Value-initialises the record in raw memory, so member defaults such as null pointers and zero
// counts hold. Records made this way need an explicit destructor call before Deallocate. Returns
// null when the allocation fails.
template<class T>
T* NewClipRecord(memory::Allocator& alloc)
{
    void* block = alloc.Allocate(sizeof(T), alignof(T) < 16 ? 16 : alignof(T));
    return block == nullptr ? nullptr : new (block) T();
}

float ReadStreamWordAsFloat(const std::uint32_t* words, std::uint64_t wordIndex)
{
    // Copying the bytes avoids reading an integer object through a float pointer, which the
    // aliasing rules forbid.
    float value;
    std::memcpy(&value, &words[wordIndex], sizeof(value));
    return value;
}
} // namespace

Clip* CreateClipSimple(std::uint32_t, memory::Allocator& alloc)
{
    return NewClipRecord<Clip>(alloc);
}

// Clears the pointer and size after freeing, so a second call finds nothing to free.
void DestroyStreamedClip(StreamedClip& clip, memory::Allocator& alloc)
{
    if (!clip.data.IsNull())
        alloc.Deallocate(clip.data.Get());
    clip.data.Reset();
    clip.dataSize = 0;
}

void DestroyDenseClip(DenseClip& clip, memory::Allocator& alloc)
{
    if (!clip.m_SampleArray.IsNull())
        alloc.Deallocate(clip.m_SampleArray.Get());
    clip.m_SampleArray.Reset();
    clip.m_SampleArraySize = 0;
}

// Does not free data the clip already has, so destroy that first. A zero count or a failed
// allocation leaves the part empty, with count and pointer agreeing.
void CreateConstantClip(ConstantClip& clip, std::uint32_t count, memory::Allocator& alloc)
{
    clip.curveCount = 0;
    clip.data.Reset();
    if (count == 0)
        return;
    float* values = static_cast<float*>(alloc.Allocate(sizeof(float) * count, 16));
    if (values == nullptr)
        return;
    std::memset(values, 0, sizeof(float) * count);
    clip.data = values;
    clip.curveCount = count;
}

void DestroyConstantClip(ConstantClip& clip, memory::Allocator& alloc)
{
    if (!clip.data.IsNull())
        alloc.Deallocate(clip.data.Get());
    clip.data.Reset();
    clip.curveCount = 0;
}

// Releases the three curve parts and the record; m_Binding is not freed here.
void DestroyClip(Clip* clip, memory::Allocator& alloc)
{
    if (clip == nullptr)
        return;
    DestroyStreamedClip(clip->m_StreamedClip, alloc);
    DestroyDenseClip(clip->m_DenseClip, alloc);
    DestroyConstantClip(clip->m_ConstantClip, alloc);
    clip->~Clip();
    alloc.Deallocate(clip);
}

std::uint32_t GetClipCurveCount(const Clip& clip)
{
    return clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount + clip.m_ConstantClip.curveCount;
}

bool IsValidStreamedClip(const StreamedClip& clip)
{
    // Sizes are computed in 64 bits so that large counts from data cannot wrap. Each curve must
    // have room for at least one key: 3 curves need 60 bytes, or 15 words. This also limits the
    // key cache later sized from curveCount.
    const std::uint64_t bytes = std::uint64_t(clip.dataSize) * 4;
    if (std::uint64_t(clip.curveCount) * kStreamedKeyBytes > bytes)
        return false;
    if (clip.dataSize == 0)
        return clip.curveCount == 0;
    const std::uint32_t* words = clip.data.Get();
    if (words == nullptr)
        return false;
    std::uint64_t position = 0;
    float previousTime = -std::numeric_limits<float>::infinity();
    // The first frame is exempt from the rising-time test, because a start at -infinity would not
    // be greater than the initial previousTime.
    bool first = true;
    // A frame with one key takes 8 + 20 = 28 bytes and a closing frame 8, so the shortest stream
    // with a key is 36 bytes, or 9 words. Positions stay multiples of 4, so dividing by 4 gives an
    // exact word index.
    while (position + kStreamedFrameHeaderBytes <= bytes)
    {
        const float time = ReadStreamWordAsFloat(words, position / 4);
        const std::uint64_t keyCount = words[position / 4 + 1];
        const std::uint64_t frameEnd = position + kStreamedFrameHeaderBytes + keyCount * kStreamedKeyBytes;
        // NaN is tested separately because the first frame skips the time comparison.
        if (std::isnan(time) || (!first && !(time > previousTime)) || frameEnd > bytes)
            return false;
        // The closing frame must end exactly at the last word; anything after it fails the clip.
        if (time == std::numeric_limits<float>::infinity())
            return keyCount == 0 && frameEnd == bytes;
        // The first word of each key is its curve index.
        for (std::uint64_t k = 0; k < keyCount; ++k)
            if (words[(position + kStreamedFrameHeaderBytes + k * kStreamedKeyBytes) / 4] >= clip.curveCount)
                return false;
        previousTime = time;
        first = false;
        position = frameEnd;
    }
    return false; // no closing frame
}

bool IsValidDenseClip(const DenseClip& clip)
{
    if (clip.m_FrameCount < 0)
        return false;
    if (std::uint64_t(std::uint32_t(clip.m_FrameCount)) * clip.m_CurveCount != clip.m_SampleArraySize)
        return false;
    // Zero frames times any number of curves is 0 and matches an empty sample array, so this case
    // slips past the product test and needs its own check.
    if (clip.m_CurveCount != 0 && clip.m_FrameCount == 0)
        return false;
    return clip.m_SampleArraySize == 0 || !clip.m_SampleArray.IsNull();
}

bool IsValidClip(const Clip& clip)
{
    if (!IsValidStreamedClip(clip.m_StreamedClip) || !IsValidDenseClip(clip.m_DenseClip))
        return false;
    if (clip.m_ConstantClip.curveCount != 0 && clip.m_ConstantClip.data.IsNull())
        return false;
    return clip.m_Binding.IsNull() || IsValidValueArrayConstant(clip.m_Binding.Get());
}

void ResetStreamedClipMemory(StreamedClipMemory& memory)
{
    memory.time = -std::numeric_limits<float>::infinity();
    memory.readByteOffset = 0;
    // Rounds up to whole blocks of four curves: 5 curves clear 2 blocks.
    if (memory.caches != nullptr)
        std::memset(memory.caches, 0, sizeof(StreamedCacheBlock) * ((memory.cacheCount + 3) / 4));
}

void CreateStreamedClipMemory(const StreamedClip& clip, StreamedClipMemory& memory, memory::Allocator& alloc)
{
    memory.caches = nullptr;
    memory.cacheCount = 0;
    if (clip.curveCount != 0)
    {
        const std::size_t blocks = (std::size_t(clip.curveCount) + 3) / 4;
        memory.caches = static_cast<StreamedCacheBlock*>(alloc.Allocate(sizeof(StreamedCacheBlock) * blocks, 16));
        // Set only once the blocks exist, so cacheCount never promises curves without storage
        // behind them.
        if (memory.caches != nullptr)
            memory.cacheCount = clip.curveCount;
    }
    ResetStreamedClipMemory(memory);
}

void DestroyStreamedClipMemory(StreamedClipMemory& memory, memory::Allocator& alloc)
{
    alloc.Deallocate(memory.caches);
    memory.caches = nullptr;
    memory.cacheCount = 0;
}

ClipMemory* CreateClipMemory(const Clip* clip, memory::Allocator& alloc)
{
    return CreateClipMemory(clip, std::int32_t(GetClipCurveCount(*clip)), alloc);
}

ClipMemory* CreateClipMemory(const Clip* clip, std::int32_t totalCurveCount, memory::Allocator& alloc)
{
    ClipMemory* memory = NewClipRecord<ClipMemory>(alloc);
    if (memory == nullptr)
        return nullptr;
    CreateStreamedClipMemory(clip->m_StreamedClip, memory->m_StreamedClipCache, alloc);
    // Whatever the total leaves after streamed and dense curves goes to constants. With a total of
    // 10, 4 streamed and 3 dense, 3 remain, or 2 if the clip holds only 2. Signed 64-bit
    // arithmetic lets a small total go negative and end as 0 instead of wrapping.
    const std::int64_t constants = std::int64_t(totalCurveCount) - clip->m_StreamedClip.curveCount - clip->m_DenseClip.m_CurveCount;
    // Never more constants than the clip holds.
    memory->m_ConstantClipValueCount =
        constants <= 0 ? 0 : std::uint32_t(constants < clip->m_ConstantClip.curveCount ? constants : clip->m_ConstantClip.curveCount);
    return memory;
}

void DestroyClipMemory(ClipMemory* memory, memory::Allocator& alloc)
{
    if (memory == nullptr)
        return;
    DestroyStreamedClipMemory(memory->m_StreamedClipCache, alloc);
    memory->~ClipMemory();
    alloc.Deallocate(memory);
}

ClipOutput* CreateClipOutput(const Clip* clip, memory::Allocator& alloc)
{
    return CreateClipOutput(std::int32_t(GetClipCurveCount(*clip)), alloc);
}

// A count of zero or less, or a failed value allocation, still returns an output, but with
// m_Values null. Only a failed record allocation returns null.
ClipOutput* CreateClipOutput(std::int32_t count, memory::Allocator& alloc)
{
    ClipOutput* output = NewClipRecord<ClipOutput>(alloc);
    if (output == nullptr || count <= 0)
        return output;
    output->m_Values = static_cast<float*>(alloc.Allocate(sizeof(float) * std::size_t(count), 16));
    if (output->m_Values != nullptr)
        std::memset(output->m_Values, 0, sizeof(float) * std::size_t(count));
    return output;
}

void DestroyClipOutput(ClipOutput* output, memory::Allocator& alloc)
{
    if (output == nullptr)
        return;
    alloc.Deallocate(output->m_Values);
    output->~ClipOutput();
    alloc.Deallocate(output);
}
} // namespace animation
} // namespace kinetra
