#pragma once
// The device's dynamic geometry buffer: per-frame chunks of vertex and
// index memory that callers fill and then draw. HeapDynamicVBO keeps the
// chunks in plain heap memory and draws nothing: devices without GPU
// buffers (the null device, tests) use it until the real buffers land.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class ChannelAssigns;
class VertexDeclaration;

struct DynamicVBOChunkHandle
{
    enum : uint32_t { kInvalidChunkID = 0xFFFFFFFFu };

    void* vbPtr = nullptr;
    void* ibPtr = nullptr;
    uint32_t chunkID = kInvalidChunkID;
    uint32_t frame = 0;
};

class DynamicVBO
{
public:
    // An explicit part of a committed chunk.
    struct DrawParams
    {
        uint32_t stride = 0;
        uint32_t firstVertex = 0;
        uint32_t vertexCount = 0;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    static_assert(sizeof(DrawParams) == 20, "draw parameters travel as 20 bytes");

    virtual ~DynamicVBO() = default;

    // A new handle of this frame, without memory yet.
    DynamicVBOChunkHandle AllocateHandle();
    bool IsHandleValid(const DynamicVBOChunkHandle& handle) const
    {
        return handle.chunkID != DynamicVBOChunkHandle::kInvalidChunkID && handle.frame == m_Frame;
    }

    // Reserves writable memory for the frame and stores its addresses in the
    // handle; false, with null addresses, when it cannot.
    virtual bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType topology,
                          DynamicVBOChunkHandle* handle) = 0;
    // Commits the counts written.
    virtual void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) = 0;
    // Null params draw the whole committed chunk.
    virtual void DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, uint32_t channelMask,
                           VertexDeclaration* declaration, const DrawParams* params) = 0;
    // Starts frame frameIndex: the previous frame's chunks are given up.
    virtual void SwapBuffers(uint32_t frameIndex);

    uint32_t GetFrame() const { return m_Frame; }

    // Moves the current device's buffer on to the next frame; defined with
    // the device, which this layer sits below.
    static void SwapDynamicVBOBuffersForNextFrame();

protected:
    virtual void OnHandleAllocated(uint32_t chunkID) = 0;

    uint32_t m_Frame = 0;
    uint32_t m_NextChunkID = 0;
};

class HeapDynamicVBO : public DynamicVBO
{
public:
    struct Chunk
    {
        dynamic_array<uint8_t> vertices;
        dynamic_array<uint8_t> indices;
        uint32_t stride = 0;
        uint32_t maxVertices = 0;
        uint32_t maxIndices = 0;
        uint32_t vertexCount = 0;
        uint32_t indexCount = 0;
        GfxPrimitiveType topology = kPrimitiveTriangles;
        bool committed = false;
    };

    // Chunks above this many bytes are refused.
    enum : uint64_t { kMaxChunkBytes = 64ull * 1024 * 1024 };

    HeapDynamicVBO() = default;
    ~HeapDynamicVBO() override;
    HeapDynamicVBO(const HeapDynamicVBO&) = delete;
    HeapDynamicVBO& operator=(const HeapDynamicVBO&) = delete;

    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType topology,
                  DynamicVBOChunkHandle* handle) override;
    void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override;
    void DrawChunk(const DynamicVBOChunkHandle&, const ChannelAssigns&, uint32_t, VertexDeclaration*,
                   const DrawParams*) override {}
    void SwapBuffers(uint32_t frameIndex) override;

    // The chunk of a handle of this frame, or null.
    const Chunk* HandleToChunk(const DynamicVBOChunkHandle& handle) const;

protected:
    void OnHandleAllocated(uint32_t chunkID) override;

private:
    dynamic_array<Chunk*> m_Chunks;
};
