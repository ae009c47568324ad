#pragma once
// The core device's vertex and index buffers over pooled GL buffers. A GL
// buffer that draws may still read is never written: a fresh pooled one
// takes its place (orphaning). Writes go into a mapped range, or into a CPU
// staging copy uploaded at the end.
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/Utilities/dynamic_array.h"

class DrawBufferGLES : public BufferGLES
{
public:
    DrawBufferGLES(GfxBufferTarget target, DataBufferGLES::BufferUsage usage);
    // A device buffer: immutable, empty, its usage from target and mode.
    explicit DrawBufferGLES(GfxBufferTarget target);
    ~DrawBufferGLES() override;

    // Vertex: the mode for modes 0 to 3, else dynamic; index: mode + 4 for
    // modes 0 to 2, else dynamic.
    static DataBufferGLES::BufferUsage UsageFor(GfxBufferTarget target, GfxBufferMode mode);

    void Update(GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data);
    // Size 0 writes from offset to the end. Null when the range leaves the
    // buffer or the map fails.
    void* BeginWrite(size_t offset, size_t size);
    void EndWrite(size_t bytesWritten);
    bool IsMapped() const { return m_Mapped; }
    size_t GetStagingCapacity() const { return m_Staging.capacity(); }

    DataBufferGLES* GetDataBuffer() const { return m_DataBuffer; }
    DataBufferGLES::BufferUsage GetUsage() const { return m_Usage; }

    // Keeps the data buffer when it holds size bytes and writing it would not
    // stall; otherwise gives it back to the pool and takes one of size bytes
    // and this buffer's usage. Either way it has GL storage afterwards. Null
    // without a buffer pool.
    DataBufferGLES* EnsureBuffer(unsigned long size);
    // Gives the data buffer back to the pool.
    void ReleaseDataBuffer();

private:
    // A data buffer of at least size bytes that no draw may still read.
    DataBufferGLES* EnsureWritableBuffer(size_t size);
    // The same for a write of the range: a data buffer taken in place of
    // one draws may still read holds that one's bytes outside the range.
    DataBufferGLES* EnsureWritableBufferKeepingOutside(size_t offset, size_t size);

    DataBufferGLES* m_DataBuffer = nullptr;
    DataBufferGLES::BufferUsage m_Usage;
    dynamic_array<uint8_t> m_Staging;
    static constexpr size_t kNoWrite = ~size_t(0);
    bool m_Mapped = false;
    // kNoWrite outside a write that BeginWrite let start.
    size_t m_WriteOffset = kNoWrite;
    size_t m_WriteSize = 0;
};

namespace gles
{
    // The buffer as the device's own, or null for null and for any other
    // buffer the device is handed. Every buffer the GLES device sees is a
    // BufferGLES.
    inline DrawBufferGLES* AsDrawBuffer(GfxBuffer* buffer)
    {
        BufferGLES* glBuffer = static_cast<BufferGLES*>(buffer);
        return glBuffer != nullptr && glBuffer->IsDrawBuffer() ? static_cast<DrawBufferGLES*>(glBuffer) : nullptr;
    }
    // A draw read the GL buffer behind a vertex or index buffer now.
    inline void RecordBufferRender(GfxBuffer* buffer)
    {
        if (DrawBufferGLES* drawBuffer = AsDrawBuffer(buffer))
            if (DataBufferGLES* data = drawBuffer->GetDataBuffer())
                data->RecordRender();
    }
    // 0 when the buffer has no GL storage.
    GLuint GetBufferGLName(const GfxBuffer* buffer);
}
