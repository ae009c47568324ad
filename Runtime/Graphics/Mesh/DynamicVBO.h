#pragma once
// The device's per-frame geometry buffer: callers ask for a chunk of vertex
// and 16-bit index memory, write it, release it with the counts they wrote
// and draw it any number of times in the same frame. Handles die with their
// frame. DynamicVBO keeps the handle bookkeeping, the frame counter and the
// quad-to-triangle translation; GenericDynamicVBO puts chunks into device
// buffers.
//
// The handle helpers below are inline: the device layer under this library
// allocates handles without linking it.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <atomic>
#include <cstdint>

class ChannelAssigns;
class VertexDeclaration;

struct DynamicVBOChunkHandle
{
    enum : uint32_t
    {
        kInvalidChunkID = 0xFFFFFFFFu,
        // Set on handles of a buffer owned by the render thread.
        kRenderThreadFrame = 0x80000000u,
    };

    void* vbPtr = nullptr;
    // 16-bit indices; null when none were asked for.
    void* ibPtr = nullptr;
    uint32_t chunkID = kInvalidChunkID;
    uint32_t frame = 0;
};

// What one chunk holds; buffers and byte offsets are filled as it is
// allocated and released.
struct GenericDynamicVBOChunk
{
    bool indexed = false;
    uint32_t stride = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    GfxPrimitiveType primitiveType = GfxPrimitiveType(-1);
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    uint32_t vertexByteOffset = 0;
    uint32_t indexByteOffset = 0;
};

class DynamicVBO
{
public:
    // A part of a released chunk: byte offsets of the first vertex and the
    // first index, and counts.
    struct DrawParams
    {
        uint32_t stride = 0;
        uint32_t firstVertex = 0;
        uint32_t vertexCount = 0;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    static_assert(sizeof(DrawParams) == 20, "draw parameters travel as 20 bytes");

    DynamicVBO();
    // Every virtual body of the base is inline, so the device layer's
    // callers find its type information without linking this library.
    virtual ~DynamicVBO() = default;
    DynamicVBO(const DynamicVBO&) = delete;
    DynamicVBO& operator=(const DynamicVBO&) = delete;

    // Reserves memory for vertexCount vertices of stride bytes and
    // indexCount indices and points the handle at it; false, with null
    // pointers, when it cannot. A handle of an earlier frame (or none) gets
    // a fresh id first.
    virtual bool GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, GfxPrimitiveType topology,
                          DynamicVBOChunkHandle* handle)
    {
        return GetChunkBase(stride, vertexCount, indexCount, topology, handle);
    }
    // Ends writing with the counts written; larger counts than requested
    // are cut to the requested ones.
    virtual void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
    {
        ReleaseChunkBase(handle, vertexCount, indexCount);
    }
    // Draws a released chunk, or the part params name.
    virtual void DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, uint32_t channelMask,
                           VertexDeclaration* declaration, const DrawParams* params)
    {
        DrawChunkBase(handle, channels, channelMask, declaration, params);
    }
    // The frame frameIndex (16 bits) has ended: its chunks go.
    virtual void SwapBuffers(uint32_t) { s_CurrentRenderThreadChunkId = 0; }
    // The record of a handle, created on request; null when there is none.
    virtual GenericDynamicVBOChunk* HandleToChunk(const DynamicVBOChunkHandle&, bool) { return nullptr; }

    DynamicVBOChunkHandle AllocateHandle()
    {
        DynamicVBOChunkHandle handle;
        if (m_CreatedOffMainThread)
        {
            handle.chunkID = s_CurrentRenderThreadChunkId++;
            handle.frame = DynamicVBOChunkHandle::kRenderThreadFrame;
        }
        else
        {
            handle.chunkID = s_CurrentChunkId.fetch_add(1);
            handle.frame = s_FrameIndex.load() & ~uint32_t(DynamicVBOChunkHandle::kRenderThreadFrame);
        }
        return handle;
    }

    bool IsHandleValid(const DynamicVBOChunkHandle& handle) const
    {
        if (handle.chunkID == DynamicVBOChunkHandle::kInvalidChunkID)
            return false;
        if (m_CreatedOffMainThread || (handle.frame & DynamicVBOChunkHandle::kRenderThreadFrame) != 0)
            return true;
        return handle.frame == (s_FrameIndex.load() & ~uint32_t(DynamicVBOChunkHandle::kRenderThreadFrame));
    }

    // Once at the end of every frame; returns the frame that has ended.
    static uint32_t NextFrame()
    {
        s_CurrentChunkId.store(0);
        return s_FrameIndex.fetch_add(1);
    }
    static uint32_t GetFrameIndex() { return s_FrameIndex.load(); }

    // Ends the frame and swaps the current device's buffer; defined with the
    // device, which this header sits beside.
    static void SwapDynamicVBOBuffersForNextFrame();

    // Two triangles (a, b, c), (a, c, d) per quad; count is the number of
    // quad corners (a multiple of 4), source null for implicit corners.
    static void TranslateQuadsToTriangleList(uint16_t* destination, const uint16_t* source, uint32_t count);

    bool LastChunkSucceeded() const { return m_LastChunkSucceeded; }
    bool IsCreatedOffMainThread() const { return m_CreatedOffMainThread; }

protected:
    virtual void* AllocateVB(size_t bytes, DynamicVBOChunkHandle& handle) = 0;
    virtual void* AllocateIB(size_t bytes, DynamicVBOChunkHandle& handle) = 0;
    virtual void DrawChunkInternal(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, uint32_t channelMask,
                                   VertexDeclaration* declaration, const DrawBuffersRange& range, uint32_t stride) = 0;
    virtual void ReleaseChunkInternal(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) = 0;

    inline static std::atomic<uint32_t> s_FrameIndex{0};
    inline static std::atomic<uint32_t> s_CurrentChunkId{0};
    // Only the render thread touches it.
    inline static uint32_t s_CurrentRenderThreadChunkId = 0;

private:
    bool GetChunkBase(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, GfxPrimitiveType topology,
                      DynamicVBOChunkHandle* handle);
    void ReleaseChunkBase(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount);
    void DrawChunkBase(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, uint32_t channelMask,
                       VertexDeclaration* declaration, const DrawParams* params);
    bool TranslatesQuads(GfxPrimitiveType topology) const;
    void FillQuadIndexBuffer(DynamicVBOChunkHandle& handle, GenericDynamicVBOChunk& chunk);

    // User indices of a quad chunk until they are translated.
    dynamic_array<uint16_t> m_QuadScratch;
    bool m_LastChunkSucceeded = false;
    bool m_CreatedOffMainThread = false;
};
