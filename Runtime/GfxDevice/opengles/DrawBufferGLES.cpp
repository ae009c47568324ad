/*
 * Holds the contents of a vertex or index buffer in a data buffer taken from the buffer manager,
 * and swaps that data buffer for another when updating it would stall. Update replaces the whole
 * contents. BeginWrite and EndWrite bracket a partial write, which goes through a GL mapping where
 * that is allowed and otherwise through a staging copy in memory. m_WriteOffset marks an open
 * write, and m_Buffer mirrors the GL name of the current data buffer, so it is refreshed after a
 * swap.
 */
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <algorithm>
#include <climits>

namespace
{
    // Invalidating the range lets the driver drop its old bytes instead of waiting for them. With
    // explicit flushing, only what EndWrite flushes is sure to reach the buffer.
    const GLbitfield kWriteAccess = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT;
}

DrawBufferGLES::DrawBufferGLES(GfxBufferTarget target, DataBufferGLES::BufferUsage usage)
    : m_Usage(usage), m_Staging(kMemGfxDevice)
{
    m_Target = target;
    m_IsDrawBuffer = true;
}

DrawBufferGLES::DrawBufferGLES(GfxBufferTarget target) : DrawBufferGLES(target, UsageFor(target, kGfxBufferModeImmutable))
{
}

// Vertex modes 0 to 3 are used directly as the usage value, while index modes 0 to 2 count up from
// kStaticIndex. Index mode 2 gives kStaticIndex + 2, and index mode 3 falls back to kDynamicIndex.
DataBufferGLES::BufferUsage DrawBufferGLES::UsageFor(GfxBufferTarget target, GfxBufferMode mode)
{
    const int m = int(mode);
    if (target == kGfxBufferTargetIndex)
        return m >= 0 && m <= 2 ? DataBufferGLES::BufferUsage(DataBufferGLES::kStaticIndex + m)
                                : DataBufferGLES::kDynamicIndex;
    return m >= 0 && m <= 3 ? DataBufferGLES::BufferUsage(m) : DataBufferGLES::kDynamicVertex;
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
    // Sizes are passed on as int, so a larger one is refused before the cast could wrap.
    if (size > (unsigned long)INT_MAX)
        return nullptr;
    // Reuse needs both enough room and no stall; otherwise the old buffer goes back and another is
    // acquired, without carrying over its contents.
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

DataBufferGLES* DrawBufferGLES::EnsureWritableBuffer(size_t size)
{
    if (size > size_t(INT_MAX))
        return nullptr;
    if (m_DataBuffer != nullptr &&
        (size_t(m_DataBuffer->GetSize()) < size || BufferUpdateCausesStallGLES(m_DataBuffer)))
        ReleaseDataBuffer();
    if (m_DataBuffer == nullptr)
    {
        BufferManagerGLES* manager = GetBufferManagerGLES();
        if (manager == nullptr)
            return nullptr;
        m_DataBuffer = manager->AcquireBuffer(int(size), m_Usage, false);
    }
    // Other usages get no storage at this point; Update and EndWrite go on to upload, and
    // BeginWrite to map.
    if (m_Usage == DataBufferGLES::kStaticCopyVertex)
        m_DataBuffer->EnsureStorage(int(size));
    m_Buffer = m_DataBuffer->GetBuffer();
    return m_DataBuffer;
}

// Used for partial writes: if the data buffer has to be swapped, the bytes outside the range are
// copied into the new one. With a size of 100 and a write of 30 at offset 20, bytes 0 to 19 and 50
// to 99 are copied.
DataBufferGLES* DrawBufferGLES::EnsureWritableBufferKeepingOutside(size_t offset, size_t size)
{
    DataBufferGLES* old = m_DataBuffer;
    const bool replaced = old != nullptr && old->HasStorage() &&
                          (size_t(old->GetSize()) < m_BufferSize || BufferUpdateCausesStallGLES(old));
    const size_t end = offset + size;
    // No copy is needed when the buffer stays or the write covers all of it.
    if (!replaced || (offset == 0 && end >= m_BufferSize) || !GetGraphicsCaps().gles.hasCopyBuffer)
        return EnsureWritableBuffer(m_BufferSize);
    // Held past the swap: the fresh storage takes its bytes around the range.
    m_DataBuffer = nullptr;
    DataBufferGLES* fresh = EnsureWritableBuffer(m_BufferSize);
    if (fresh != nullptr)
    {
        fresh->EnsureStorage(int(m_BufferSize));
        // The old buffer may be smaller than the current size, so both copies stop at its end.
        const size_t oldBytes = std::min(size_t(old->GetSize()), m_BufferSize);
        if (offset > 0)
            fresh->CopySubData(old, 0, 0, int(std::min(offset, oldBytes)));
        if (end < oldBytes)
            fresh->CopySubData(old, int(end), int(end), int(oldBytes - end));
    }
    old->Release();
    return fresh;
}

void DrawBufferGLES::Update(GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data)
{
    m_Label = label;
    // A data buffer is acquired for one usage, so a new mode cannot keep the old one.
    if (mode != m_Mode)
    {
        m_Mode = mode;
        m_Usage = UsageFor(m_Target, mode);
        ReleaseDataBuffer();
    }
    m_BufferSize = size;
    if (DataBufferGLES* buffer = EnsureWritableBuffer(size))
    {
        buffer->Upload(0, int(size), data);
        m_Buffer = buffer->GetBuffer();
    }
}

void* DrawBufferGLES::BeginWrite(size_t offset, size_t size)
{
    // Reset first, so that EndWrite does nothing after a BeginWrite that failed.
    m_WriteOffset = kNoWrite;
    m_Mapped = false;
    if (offset > m_BufferSize)
        return nullptr;
    // Zero asks for the rest of the buffer: with 100 bytes and offset 60, the size becomes 40.
    if (size == 0)
        size = m_BufferSize - offset;
    // The caller's range must lie inside the buffer: it may write all of it.
    if (size > m_BufferSize - offset)
        return nullptr;
    const bool circular = m_Mode == kGfxBufferModeCircular;
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    if (gles.hasMapBufferRange && (circular || !gles.avoidBufferMapping))
    {
        // A circular buffer keeps its GL buffer: writes past its start are
        // to parts no draw in flight reads.
        DataBufferGLES* buffer = circular && m_DataBuffer != nullptr ? m_DataBuffer
                                                                     : EnsureWritableBufferKeepingOutside(offset, size);
        if (buffer == nullptr)
            return nullptr;
        // Past the start of a circular buffer the map skips GL's synchronization. At offset 0 it
        // stays synchronized, as draws may still be reading there.
        const GLbitfield access = circular && offset != 0 ? kWriteAccess | GL_MAP_UNSYNCHRONIZED_BIT : kWriteAccess;
        void* mapped = buffer->Map(int(offset), int(size), access);
        if (mapped == nullptr)
            return nullptr;
        m_Mapped = true;
        m_WriteOffset = offset;
        m_WriteSize = size;
        return mapped;
    }
    if (m_Staging.capacity() < m_BufferSize)
        m_Staging.reserve(m_BufferSize);
    // Sized to the whole buffer, so staging offsets match buffer offsets. The bytes start
    // uninitialized, and EndWrite uploads only the written range.
    m_Staging.resize_uninitialized(m_BufferSize);
    m_WriteOffset = offset;
    m_WriteSize = size;
    return m_Staging.data() + offset;
}

void DrawBufferGLES::EndWrite(size_t bytesWritten)
{
    if (m_WriteOffset == kNoWrite)
        return;
    const size_t offset = m_WriteOffset;
    m_WriteOffset = kNoWrite;
    // Never past the range handed out, whatever the caller claims.
    bytesWritten = std::min(bytesWritten, m_WriteSize);
    if (m_Mapped)
    {
        m_Mapped = false;
        // The data buffer may have been released since BeginWrite, for example by an Update with
        // another mode.
        if (m_DataBuffer == nullptr)
            return;
        // The offset counts from the start of the mapped range, hence 0 and not the write offset.
        m_DataBuffer->FlushMappedRange(0, int(bytesWritten));
        m_DataBuffer->Unmap();
        return;
    }
    // Passes the bytes actually written, so the unwritten tail of the requested range counts as
    // outside and is kept in a swap.
    if (DataBufferGLES* buffer = EnsureWritableBufferKeepingOutside(offset, bytesWritten))
    {
        if (bytesWritten > 0)
            buffer->Upload(int(offset), int(bytesWritten), m_Staging.data() + offset);
        m_Buffer = buffer->GetBuffer();
    }
    // Other modes keep the staging memory, which saves an allocation at the next write.
    if (m_Mode == kGfxBufferModeImmutable)
        m_Staging.clear_and_free();
}
