#pragma once
// The device side of a mesh: its index buffer, up to four vertex buffers with
// their strides and the vertex format of the uploaded layout. Shared by
// reference count between the mesh and the frames that draw it.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include <cstddef>
#include <cstdint>

class MeshVertexFormat;

// UpdateBuffer flag: the source memory stays valid until the device consumed
// the write, so the device may keep the pointer instead of copying.
enum { kGfxUpdateBufferSourceStaysValid = 1 << 0 };

class SharedMeshRenderingData
{
public:
    enum { kMaxStreams = 4 };

    SharedMeshRenderingData();
    virtual ~SharedMeshRenderingData();
    SharedMeshRenderingData(const SharedMeshRenderingData&) = delete;
    SharedMeshRenderingData& operator=(const SharedMeshRenderingData&) = delete;

    void AddRef();
    void Release();
    int GetRefCount() const { return __atomic_load_n(&m_RefCount, __ATOMIC_ACQUIRE); }

    // A new record (count 1) naming the same buffers and format. The buffers
    // are shared by their own count and deleted once, by the last record.
    SharedMeshRenderingData* CloneSharingBuffers() const;

    GfxBuffer* GetIndexBuffer() const;
    VertexStreamSource GetVertexStream(int stream) const;
    MeshVertexFormat* GetVertexFormat() const { return m_VertexFormat; }
    void SetVertexFormat(MeshVertexFormat* format) { m_VertexFormat = format; }

    // Create the buffer when there is none and return it.
    GfxBuffer* CreateIndexBuffer();
    GfxBuffer* CreateVertexBuffer(int stream);
    void SetStride(int stream, uint32_t stride);

    void UnloadIndexBuffer();
    void UnloadVertexStream(int stream);
    // Deletes every buffer (or lets go of buffers another record shares) and
    // forgets the format.
    void Unload();

    size_t GetRuntimeMemorySize() const;

private:
    struct BufferSet;
    explicit SharedMeshRenderingData(BufferSet* buffers);

    BufferSet* m_Buffers;
    MeshVertexFormat* m_VertexFormat = nullptr;
    volatile int m_RefCount = 1;
};
