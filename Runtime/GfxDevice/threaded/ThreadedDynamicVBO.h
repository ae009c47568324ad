#pragma once
// The client device's dynamic geometry buffer. While the client serializes,
// a chunk is filled in staging memory and its bytes go down the command
// stream when it is released; the render thread copies them into a chunk
// of the real device's buffer and draws that. Direct, every call goes to
// the real device's buffer.
#include "Runtime/Graphics/Mesh/DynamicVBO.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <vector>

class GfxDeviceClient;

class ThreadedDynamicVBO : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& client);
    ~ThreadedDynamicVBO() override = default;
    ThreadedDynamicVBO(const ThreadedDynamicVBO&) = delete;
    ThreadedDynamicVBO& operator=(const ThreadedDynamicVBO&) = delete;

    // Gives handle a new chunk of this frame (whatever it held before);
    // several may be open at once.
    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType topology,
                  DynamicVBOChunkHandle* handle) override;
    void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override;
    void DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, uint32_t channelMask,
                   VertexDeclaration* declaration, const DrawParams* params) override;
    void SwapBuffers(uint32_t frameIndex) override;

    // Larger chunks are refused: their bytes could not be streamed.
    enum : uint64_t { kMaxChunkBytes = 64ull * 1024 * 1024 };

protected:
    // Chunks are staged here and placed by the real buffer, so the base's
    // allocation path is never taken.
    void* AllocateVB(size_t, DynamicVBOChunkHandle&) override { return nullptr; }
    void* AllocateIB(size_t, DynamicVBOChunkHandle&) override { return nullptr; }
    void DrawChunkInternal(const DynamicVBOChunkHandle&, const ChannelAssigns&, uint32_t, VertexDeclaration*,
                           const DrawBuffersRange&, uint32_t) override {}
    void ReleaseChunkInternal(const DynamicVBOChunkHandle&, uint32_t, uint32_t) override {}

private:
    // A chunk handed out and not yet released: its staging memory and what
    // the real buffer needs to place it. Geometry jobs keep several open
    // until their fences.
    struct OpenChunk
    {
        uint32_t chunkID = DynamicVBOChunkHandle::kInvalidChunkID;
        dynamic_array<uint8_t> vertices{kMemGfxThread};
        dynamic_array<uint8_t> indices{kMemGfxThread};
        uint32_t stride = 0;
        GfxPrimitiveType topology = kPrimitiveTriangles;
        bool indicesRequested = false;
    };

    DynamicVBO& RealBuffer() const;
    OpenChunk* FindOpen(uint32_t chunkID);
    void Close(OpenChunk* chunk);

    GfxDeviceClient& m_Client;
    std::vector<OpenChunk> m_Open;
    // Closed chunks' records, kept for their memory.
    std::vector<OpenChunk> m_Spare;
    // A chunk whose bytes were sent this frame, with the counts it was
    // released with; only those are drawn.
    struct CommittedChunk
    {
        uint32_t chunkID;
        uint32_t vertexCount;
        uint32_t indexCount;
    };

    const CommittedChunk* FindCommitted(const DynamicVBOChunkHandle& handle) const;

    std::vector<CommittedChunk> m_Committed;
};
