#pragma once
// The dynamic geometry buffer over device buffers. Buffer mode 2 packs many
// chunks into one large buffer; modes 1 and 4 give every chunk a buffer of
// its exact size; other modes grow buffers to powers of two. The same
// buffers are reused in the same order every frame, so a steady frame
// allocates nothing.
#include "Runtime/Graphics/Mesh/DynamicVBO.h"

class GfxDevice;

class GenericDynamicVBO : public DynamicVBO
{
public:
    GenericDynamicVBO(GfxDevice& device, GfxBufferMode bufferMode, size_t minimumVertexBufferSize,
                      size_t minimumIndexBufferSize);
    ~GenericDynamicVBO() override;

    void SwapBuffers(uint32_t frameIndex) override;
    GenericDynamicVBOChunk* HandleToChunk(const DynamicVBOChunkHandle& handle, bool create) override;

    // Buffer number index holds at least bytes (grown by the sizing rule,
    // without the minimum size); false when the device could not.
    bool ReserveVertexBuffer(size_t index, size_t bytes);
    bool ReserveIndexBuffer(size_t index, size_t bytes);
    // The size the sizing rule would ask for, 0 when the buffer is big enough.
    size_t GetAllocateSize(const GfxBuffer* buffer, size_t bytes) const;

    GfxBufferMode GetBufferMode() const { return m_BufferMode; }
    size_t GetVertexBufferCount() const { return m_Vertices.buffers.size(); }
    size_t GetIndexBufferCount() const { return m_Indices.buffers.size(); }
    GfxBuffer* GetVertexBuffer(size_t index) const { return index < GetVertexBufferCount() ? m_Vertices.buffers[index] : nullptr; }
    GfxBuffer* GetIndexBuffer(size_t index) const { return index < GetIndexBufferCount() ? m_Indices.buffers[index] : nullptr; }
    size_t GetChunkArrayCapacity(bool renderThread, uint32_t frame) const;

protected:
    void* AllocateVB(size_t bytes, DynamicVBOChunkHandle& handle) override;
    void* AllocateIB(size_t bytes, DynamicVBOChunkHandle& handle) override;
    void DrawChunkInternal(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, uint32_t channelMask,
                           VertexDeclaration* declaration, const DrawBuffersRange& range, uint32_t stride) override;
    void ReleaseChunkInternal(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override;

private:
    // One list of buffers with its write position.
    struct BufferList
    {
        dynamic_array<GfxBuffer*> buffers;
        size_t usedBytes = 0;
        int current = -1;
    };

    void* Allocate(BufferList& list, bool vertex, size_t bytes, size_t alignment, GfxBuffer*& chunkBuffer);
    bool Reserve(BufferList& list, bool vertex, size_t index, size_t bytes);
    size_t SizeFor(const GfxBuffer* buffer, size_t want) const;
    dynamic_array<GenericDynamicVBOChunk>& ChunkArrayOf(const DynamicVBOChunkHandle& handle);

    GfxDevice& m_Device;
    GfxBufferMode m_BufferMode;
    BufferList m_Vertices;
    BufferList m_Indices;
    size_t m_MinimumVertexBufferSize;
    size_t m_MinimumIndexBufferSize;
    // Records of the main side by frame parity, and of the render thread.
    dynamic_array<GenericDynamicVBOChunk> m_ChunkArrays[2];
    dynamic_array<GenericDynamicVBOChunk> m_RenderThreadChunkArray;
};
