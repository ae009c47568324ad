// The core device's vertex and index buffers: creation, updates with
// orphaning, writes, deletion and debug names.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

namespace gles
{
    // A null buffer gives 0, the GL name for no buffer. The cast is unchecked, so the argument
    // must really be a BufferGLES.
    GLuint GetBufferGLName(const GfxBuffer* buffer)
    {
        return buffer != nullptr ? static_cast<const BufferGLES*>(buffer)->GetGLName() : 0;
    }
}

GfxBuffer* GfxDeviceGLES::CreateIndexBuffer()
{
    GfxBuffer* buffer = NORVO_NEW_ALIGNED(DrawBufferGLES, kMemGfxDevice, 16)(kGfxBufferTargetIndex);
    // Each buffer announced here is matched by the OnDeleteBuffer call in DeleteBuffer.
    OnCreateBuffer(buffer);
    return buffer;
}

GfxBuffer* GfxDeviceGLES::CreateVertexBuffer()
{
    GfxBuffer* buffer = NORVO_NEW_ALIGNED(DrawBufferGLES, kMemGfxDevice, 16)(kGfxBufferTargetVertex);
    OnCreateBuffer(buffer);
    return buffer;
}

void GfxDeviceGLES::UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, size_t size,
                                 const void* data, uint32_t)
{
    // A buffer that AsDrawBuffer does not recognise is skipped, and its data is dropped without a
    // report.
    if (DrawBufferGLES* drawBuffer = gles::AsDrawBuffer(buffer))
        drawBuffer->Update(mode, label, size, data);
}

void* GfxDeviceGLES::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    DrawBufferGLES* drawBuffer = gles::AsDrawBuffer(buffer);
    // Null means there is nowhere to write, so a caller has to check the pointer before filling
    // it.
    return drawBuffer != nullptr ? drawBuffer->BeginWrite(offset, size) : nullptr;
}

void GfxDeviceGLES::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    if (DrawBufferGLES* drawBuffer = gles::AsDrawBuffer(buffer))
        drawBuffer->EndWrite(bytesWritten);
}

void GfxDeviceGLES::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // The hook runs while the object is still alive, because it receives the pointer that the next
    // line frees.
    OnDeleteBuffer(buffer);
    NORVO_DELETE(buffer, kMemGfxDevice);
}

void GfxDeviceGLES::SetBufferName(GfxBuffer* buffer, const char* name)
{
    // A buffer without GL storage yet has nothing to label.
    const GLuint object = gles::GetBufferGLName(buffer);
    // The length of -1 tells GL that the label ends at its null character.
    if (object != 0 && name != nullptr)
        m_Api.DebugLabel(gl::kBufferObject, object, -1, name);
}
