#pragma once
// The core device's vertex and index buffers over pooled GL buffers. What
// lives here is the data-buffer half that transform feedback needs: the
// pooled buffer behind the device buffer and its replacement when it is too
// small or still in flight. Updates, writes and the usage rules come with the
// device's buffer entry points.
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"

class DrawBufferGLES : public BufferGLES
{
public:
    DrawBufferGLES(GfxBufferTarget target, DataBufferGLES::BufferUsage usage);
    ~DrawBufferGLES() override;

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
    DataBufferGLES* m_DataBuffer = nullptr;
    DataBufferGLES::BufferUsage m_Usage;
};
