#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include <climits>

DrawBufferGLES::DrawBufferGLES(GfxBufferTarget target, DataBufferGLES::BufferUsage usage) : m_Usage(usage)
{
    m_Target = target;
}

DrawBufferGLES::~DrawBufferGLES()
{
    ReleaseDataBuffer();
}

void DrawBufferGLES::ReleaseDataBuffer()
{
    if (m_DataBuffer != nullptr)
        m_DataBuffer->Release();
    m_DataBuffer = nullptr;
    m_Buffer = 0;
}

DataBufferGLES* DrawBufferGLES::EnsureBuffer(unsigned long size)
{
    if (size > (unsigned long)INT_MAX)
        return nullptr;
    if (m_DataBuffer != nullptr && (unsigned long)m_DataBuffer->GetSize() >= size && !BufferUpdateCausesStallGLES(m_DataBuffer))
    {
        m_DataBuffer->EnsureStorage(m_DataBuffer->GetSize());
        m_Buffer = m_DataBuffer->GetBuffer();
        return m_DataBuffer;
    }
    ReleaseDataBuffer();
    BufferManagerGLES* manager = GetBufferManagerGLES();
    if (manager == nullptr)
        return nullptr;
    m_DataBuffer = manager->AcquireBuffer(int(size), m_Usage, false);
    // Captured output needs storage to land in, whatever the usage.
    m_DataBuffer->EnsureStorage(int(size));
    m_Buffer = m_DataBuffer->GetBuffer();
    return m_DataBuffer;
}
