#pragma once
// The float curves of one clip in three encodings: streamed (cubic segments
// read in time order through a per-instance key cache), dense (frames at a
// fixed rate, linear between them) and constant. Evaluating writes one float
// per curve: streamed curves first, then dense, then constant.
#include "Runtime/kinetra/generic/BlobArrayTransfer.h"
#include "Runtime/Serialize/Blobification/OffsetPtr.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/memory/Allocator.h"
#include <cstdint>

namespace kinetra
{
namespace animation
{
// A run of 32-bit words: frames of {time, key count, keys of {curve, a, b, c, d}}
// in rising time, closed by a frame at +infinity with no keys.
struct StreamedClip
{
    std::uint32_t dataSize = 0; // in words
    OffsetPtr<std::uint32_t> data;
    std::uint32_t curveCount = 0;

    static const char* GetTypeString() { return "StreamedClip"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        KINETRA_TRANSFER_BLOB_VECTOR(data, dataSize);
        TRANSFER(curveCount);
    }
};

// Frame-major samples: curve c of frame f at f * m_CurveCount + c.
struct DenseClip
{
    std::int32_t m_FrameCount = 0;
    std::uint32_t m_CurveCount = 0;
    float m_SampleRate = 0.0f;
    float m_BeginTime = 0.0f;
    std::uint32_t m_SampleArraySize = 0;
    OffsetPtr<float> m_SampleArray;

    static const char* GetTypeString() { return "DenseClip"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_FrameCount);
        TRANSFER(m_CurveCount);
        TRANSFER(m_SampleRate);
        TRANSFER(m_BeginTime);
        KINETRA_TRANSFER_BLOB_VECTOR(m_SampleArray, m_SampleArraySize);
    }
};

struct ConstantClip
{
    std::uint32_t curveCount = 0;
    OffsetPtr<float> data;

    static const char* GetTypeString() { return "ConstantClip"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        KINETRA_TRANSFER_BLOB_VECTOR(data, curveCount);
    }
};

struct Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    OffsetPtr<ValueArrayConstant> m_Binding; // null in clips made at run time

    static const char* GetTypeString() { return "Clip"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_StreamedClip);
        TRANSFER(m_DenseClip);
        TRANSFER(m_ConstantClip);
        TRANSFER(m_Binding);
    }
};

// The key cache is kept in blocks of four curves, each block holding the four
// times, then the four a, b, c and d coefficients, so that sampling reads four
// curves with five aligned loads.
struct StreamedCacheBlock
{
    alignas(16) float time[4];
    float a[4];
    float b[4];
    float c[4];
    float d[4];
};

struct StreamedClipMemory
{
    StreamedCacheBlock* caches = nullptr; // (cacheCount + 3) / 4 blocks
    std::uint32_t cacheCount = 0;         // the streamed curve count
    float time = 0.0f;                    // of the last seek; -infinity when fresh
    std::uint32_t readByteOffset = 0;     // of the next unread frame
};

struct ClipMemory
{
    StreamedClipMemory m_StreamedClipCache;
    std::uint32_t m_ConstantClipValueCount = 0;
};

struct ClipInput
{
    float m_Time = 0.0f;
};

struct ClipOutput
{
    float* m_Values = nullptr;
};

// Bytes of a streamed frame's header and of one key.
const std::uint32_t kStreamedFrameHeaderBytes = 8;
const std::uint32_t kStreamedKeyBytes = 20;

Clip* CreateClipSimple(std::uint32_t curveCount, memory::Allocator& alloc);
void DestroyClip(Clip* clip, memory::Allocator& alloc);
void DestroyStreamedClip(StreamedClip& clip, memory::Allocator& alloc);
void DestroyDenseClip(DenseClip& clip, memory::Allocator& alloc);
void CreateConstantClip(ConstantClip& clip, std::uint32_t count, memory::Allocator& alloc);
void DestroyConstantClip(ConstantClip& clip, memory::Allocator& alloc);

// Curves of each part and of the whole clip.
std::uint32_t GetClipCurveCount(const Clip& clip);

// Whether a clip read from data can be sampled as it says: streamed frames fit
// the words, times rise, curve indices lie below the curve count, the curve count
// is no larger than the words allow and the +infinity frame closes the stream;
// dense frames times curves equal the sample count; the binding, when present,
// is a valid constant. Owners drop a clip that fails.
bool IsValidClip(const Clip& clip);
bool IsValidStreamedClip(const StreamedClip& clip);
bool IsValidDenseClip(const DenseClip& clip);

ClipMemory* CreateClipMemory(const Clip* clip, memory::Allocator& alloc);
ClipMemory* CreateClipMemory(const Clip* clip, std::int32_t totalCurveCount, memory::Allocator& alloc);
void DestroyClipMemory(ClipMemory* memory, memory::Allocator& alloc);
void CreateStreamedClipMemory(const StreamedClip& clip, StreamedClipMemory& memory, memory::Allocator& alloc);
void DestroyStreamedClipMemory(StreamedClipMemory& memory, memory::Allocator& alloc);
// Puts a memory back to its fresh state (as at -infinity).
void ResetStreamedClipMemory(StreamedClipMemory& memory);

ClipOutput* CreateClipOutput(const Clip* clip, memory::Allocator& alloc);
ClipOutput* CreateClipOutput(std::int32_t count, memory::Allocator& alloc);
void DestroyClipOutput(ClipOutput* output, memory::Allocator& alloc);

void EvaluateClip(const Clip* clip, const ClipInput* input, ClipMemory* memory, ClipOutput* output);
float EvaluateClipAtIndex(const Clip* clip, const ClipInput* input, ClipMemory* memory, std::uint32_t index);

void SeekClip(const StreamedClip& clip, StreamedClipMemory& memory, float time);
void SampleClip(const StreamedClip& clip, StreamedClipMemory& memory, float time, float* out);
float SampleClipAtIndex(const StreamedClip& clip, StreamedClipMemory& memory, std::int32_t index, float time);
void SampleClip(const DenseClip& clip, float time, float* out);
float SampleClipAtIndex(const DenseClip& clip, std::int32_t index, float time);
void SampleClip(const ConstantClip& clip, std::uint32_t count, float* out);
float SampleClipAtIndex(const ConstantClip& clip, std::int32_t index);
} // namespace animation
} // namespace kinetra
